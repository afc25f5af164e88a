// The customer-display factory of the start-up: the model names with and
// without a driver, an unknown name, the second-screen displays with one and
// with two screens, and a display whose description file does not load.
#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "devices/display/DpNo.h"
#include "devices/display/win/DpSecond1.h"
#include "devices/display/win/DpSimul.h"
#include "support/DeviceRoot.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace {

class DisplayFactory : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        TermTablesEnv::SetUp();
        savedScreens = screenCount;
        savedSecond = pSecondScreen;
        ASSERT_TRUE(loader.testDopObor());
        fn = sa.getBinFileName(QStringLiteral("Доп. оборудование/"), QStringLiteral("Диспл.покупателя"));
        ASSERT_FALSE(fn.isEmpty());
    }
    void TearDown() override
    {
        delete dplPok;
        dplPok = nullptr;
        screenCount = savedScreens;
        pSecondScreen = savedSecond;
        TermTablesEnv::TearDown();
    }
    bool name(const char *model)
    {
        return fk.setReprToFile(fn, 0, QStringLiteral("название"), QString::fromUtf8(model));
    }

    SysLoad loader;
    QString fn;
    // No device files: the built-in display does not open.
    z7test::DeviceRoot root;

private:
    int savedScreens = 0;
    QWidget *savedSecond = nullptr;
};

} // namespace

TEST_F(DisplayFactory, ModelNamesWithoutADriver)
{
    // a known name without a driver runs as the absent display, no error
    ASSERT_TRUE(name("АТОЛ PD-280"));
    EXPECT_TRUE(loader.doDpPok());
    EXPECT_NE(qobject_cast<DpNo *>(dplPok), nullptr);
    EXPECT_FALSE(logged(QStringLiteral("Ошибка инициализации драйвера")));

    // a name outside the list becomes the built-in display, which has no
    // device here: the absent display with its message
    ASSERT_TRUE(fk.setIntToFile(fn, 0, QStringLiteral("название"), 99));
    EXPECT_FALSE(loader.doDpPok());
    EXPECT_TRUE(logged(QStringLiteral("Дисплей покупателя отсутствует. По умолчанию установлен Встроенный")));
    EXPECT_TRUE(logged(QStringLiteral("Встроенный, порт /dev/lcd0, имя порта , скорость")));
    EXPECT_TRUE(logged(QStringLiteral("    Ошибка инициализации драйвера. Дисплей покупателя отсутствует.")));
    EXPECT_NE(qobject_cast<DpNo *>(dplPok), nullptr);
    EXPECT_EQ(curDp.name, QStringLiteral("Отсутствует"));
}

TEST_F(DisplayFactory, SecondScreensWithOneScreen)
{
    screenCount = 1;
    pSecondScreen = nullptr;
    // the table display stays installed and shows nothing
    ASSERT_TRUE(name("Второй экран1"));
    EXPECT_TRUE(loader.doDpPok());
    ASSERT_NE(qobject_cast<DpSecond1 *>(dplPok), nullptr);
    EXPECT_EQ(dp_type, QStringLiteral("scr2_1"));
    // the pane display needs a second monitor
    ASSERT_TRUE(name("Второй экран2"));
    EXPECT_FALSE(loader.doDpPok());
    EXPECT_NE(qobject_cast<DpNo *>(dplPok), nullptr);
    EXPECT_TRUE(logged(QStringLiteral("    Ошибка инициализации драйвера. Дисплей покупателя отсутствует.")));
}

TEST_F(DisplayFactory, ADescriptionThatDoesNotLoadGivesNoDisplay)
{
    // the simulator is one of the table's names and works from its own list
    ASSERT_TRUE(name("Симулятор"));
    EXPECT_TRUE(loader.doDpPok());
    EXPECT_NE(qobject_cast<DpSimul *>(dplPok), nullptr);
    ASSERT_TRUE(QDir().mkpath(wd.path(QStringLiteral("usr"))));
    QFile broken(wd.path(QStringLiteral("usr/dpfmtusr.xml.dp2")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<chd n=\"дисплей покупателя/формат\">\n");
    broken.close();
    EXPECT_FALSE(loader.doDpPok());
    EXPECT_NE(qobject_cast<DpNo *>(dplPok), nullptr);
    EXPECT_EQ(curDp.name, QStringLiteral("Отсутствует"));
}
