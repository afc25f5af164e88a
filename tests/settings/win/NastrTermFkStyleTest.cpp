// Function-key and keyboard styles with the program's style store.

#include "settings/NastrTermKlavTestUtil.h"

#include "settings/KasStyleSource.h"
#include "ui/ProgStyles.h"

using namespace z7test;

namespace {

// Adds a live style store to the keyboard environment. SetUp runs the base first, then the store,
// and only then loads the function keys, whose styles are looked up by name.
class FkStyle : public KlavEnv {
protected:
    void SetUp() override
    {
        KlavEnv::SetUp();
        ASSERT_TRUE(styles.init());
        ASSERT_NE(kasStyleSource, nullptr);
        ASSERT_TRUE(nt->initFkFn());
        ASSERT_TRUE(nt->dopInitFk());
    }
    ProgStyles styles;
};

} // namespace

TEST_F(FkStyle, AnUnsetKeyTakesTheColoursOfTheBlockStyle)
{
    EXPECT_EQ(nt->kasStyleNames.first(), "Неустановлен");
    EXPECT_TRUE(nt->kasStyleNames.contains("Функции"));
    // The block's style "Неустановлен" becomes "Функции".
    EXPECT_EQ(nt->fkStyle, "Функции");
    EXPECT_EQ(nt->getFkStyle("FK01"), "color: rgb(047,046,046); background: rgb(204,204,204)");

    // Records count from 0 and keys from 1, so record 1 is FK02 and record 2 below is FK03.
    ASSERT_TRUE(fk.setReprToFile(nt->fnFkFunk, 1, "стиль", "Итог"));
    EXPECT_EQ(nt->getFkStyle("FK02"), "color: rgb(243,239,239); background: rgb(121,171,132)");
    // A key of its own colours without a style.
    ASSERT_TRUE(fk.setReprToFile(nt->fnFkFunk, 2, "цвет текста клавиши", "Белый"));
    ASSERT_TRUE(fk.setReprToFile(nt->fnFkFunk, 2, "цвет фона клавиши", "Красный"));
    EXPECT_EQ(nt->getFkStyle("FK03"), "color: rgb(243,239,239); background: rgb(201,004,004)");
}

TEST_F(FkStyle, AKeyOfTheStandardLayoutTakesTheStyleOfItsAlternativeName)
{
    ASSERT_EQ(nt->creKasPoStd(true).code, 0);
    ParaXY tovar;
    tovar.x = 2;
    tovar.y = 1;
    EXPECT_EQ(nt->getKkStyle(tovar, true), "Функции");
}

TEST_F(FkStyle, TheStyleStoreGoingAwayTakesItsSourceAlong)
{
    {
        ProgStyles other;
        ASSERT_TRUE(other.init());
    }
    // kasStyleSource is a single global pointer. It is null once `other` is destroyed, even though
    // the fixture's own `styles` still exists, so a second store must not be short-lived while the
    // first is needed.
    EXPECT_EQ(kasStyleSource, nullptr);
}
