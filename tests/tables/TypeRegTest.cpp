/*
 * Checks registers, which tie a name and a value kind to a pointer to a variable, and the text
 * made from them. The fixture registers its own members, and the tests look registers up by name
 * and format them. Since a register holds an address, changing a member changes the text of a
 * register fetched earlier. The decimal settings are global, so they are saved and restored around
 * each test.
 */
#include <gtest/gtest.h>

#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TypeReg.h"

#include <QStringList>

namespace {

// Lives outside the fixture because a Qt message handler is a plain function and cannot carry an
// object with it.
QStringList capturedLines;

void captureHandler(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    capturedLines << msg;
}

class TypeRegs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before being set to known values, on which the expected texts depend: with 2
        // decimals 12345 reads as "123.45".
        oldSumma = dpSumma;
        oldKolvo = dpKolvo;
        dpSumma = 2;
        dpKolvo = 3;
        // "итог" is registered twice, first as a sum and last as an integer bound to tovNom. A
        // lookup must return the first.
        regs << creRegSumma("итог", &itog) << creRegEnum("тип", &tip, &types)
             << creRegInteger("товном", &tovNom) << creRegString("доктекст", &text)
             << creRegDate("дата", &date) << creRegKolich("кол", &kol) << creRegBigSumma("оборот", &big)
             << creRegInteger("итог", &tovNom);
    }
    void TearDown() override
    {
        dpSumma = oldSumma;
        dpKolvo = oldKolvo;
    }

    int oldSumma = 2;
    int oldKolvo = 3;
    int itog = 12345;
    int tip = 1;
    QStringList types{"Продажа", "Возврат"};
    int tovNom = 7;
    QString text = "Текст";
    QDate date{2025, 12, 31};
    int kol = 1500;
    // Larger than a 32-bit int can hold, so a value read through an int pointer would come out
    // wrong.
    qint64 big = 5000000000LL;
    QList<TypeReg> regs;
};

} // namespace

TEST_F(TypeRegs, MakersFillTheRecord)
{
    const TypeReg s = getRegFrom(&regs, "итог");
    EXPECT_EQ(s.kind, BinFldDsr::SUMMA);
    EXPECT_EQ(s.value, &itog);
    // A sum has no list, an enum refers to the caller's list, and a date has an empty list that is
    // not null.
    EXPECT_EQ(s.items, nullptr);
    const TypeReg e = getRegFrom(&regs, "тип");
    EXPECT_EQ(e.kind, BinFldDsr::ENUM);
    EXPECT_EQ(e.items, &types);
    const TypeReg d = getRegFrom(&regs, "дата");
    EXPECT_EQ(d.kind, BinFldDsr::DATE);
    ASSERT_NE(d.items, nullptr);
    EXPECT_TRUE(d.items->isEmpty());
    EXPECT_EQ(getRegFrom(&regs, "оборот").kind, BinFldDsr::BIGSUMMA);
    EXPECT_EQ(getRegFrom(&regs, "кол").kind, BinFldDsr::KOLICH);
    EXPECT_EQ(getRegFrom(&regs, "доктекст").kind, BinFldDsr::TEXT);
}

TEST_F(TypeRegs, ValuesAreReadLive)
{
    struct Case
    {
        const char *name;
        const char *fmt;
        const char *expected;
    };
    const Case cases[] = {
        {"итог", "0,r, ", "123.45"},   // the first of two registers of that name
        {"итог", "10,r", "    123.45"},
        {"тип", "", "Возврат"},
        {"товном", "0,r,999", "007"},
        {"доктекст", "10,r", "Текст"},
        {"дата", "", "31-12-25"},
        {"кол", "0,r,m", "1.5"},
        {"оборот", "20,r", "50000000.00"},  // a big amount ignores the format
        {"нет такого", "5,r", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(reprFromReg(getRegFrom(&regs, QString::fromUtf8(c.name)), QString::fromUtf8(c.fmt)),
                  QString::fromUtf8(c.expected))
            << c.name;
    // Fetched before itog changes, so the new text shows that the value is read through the
    // pointer at formatting time.
    const TypeReg s = getRegFrom(&regs, "итог");
    itog = -5;
    EXPECT_EQ(reprFromReg(s, ""), "-0.05");
    // With two items the valid indexes are 0 and 1. The values just outside them must give an
    // empty text.
    for (int bad : {-1, 2}) {
        tip = bad;
        EXPECT_EQ(reprFromReg(getRegFrom(&regs, "тип"), ""), "") << bad;
    }
}

TEST_F(TypeRegs, AbsentNameGivesAReadableEmptyRegister)
{
    // The returned register has kind 0, but its value and items point to a real zero and an empty
    // list, so both can be dereferenced. A null register list gives the same kind and zero value.
    const TypeReg r = getRegFrom(&regs, "Итог");  // names are case-sensitive
    EXPECT_TRUE(r.name.isEmpty());
    EXPECT_EQ(r.kind, 0);
    ASSERT_NE(r.value, nullptr);
    EXPECT_EQ(*static_cast<int *>(r.value), 0);
    ASSERT_NE(r.items, nullptr);
    EXPECT_TRUE(r.items->isEmpty());
    EXPECT_EQ(reprFromReg(r, "0,r, "), "");
    const TypeReg none = getRegFrom(nullptr, "итог");
    EXPECT_EQ(none.kind, 0);
    EXPECT_EQ(*static_cast<int *>(none.value), 0);
}

TEST_F(TypeRegs, DebugLineNamesTheRegister)
{
    capturedLines.clear();
    QtMessageHandler old = qInstallMessageHandler(captureHandler);
    dbgTypeReg(getRegFrom(&regs, "итог"));
    // The handler is process-wide. It is put back before the assertions, because a failing ASSERT
    // leaves the function at once.
    qInstallMessageHandler(old);
    ASSERT_EQ(capturedLines.size(), 1);
    EXPECT_EQ(capturedLines.first(), QString::fromUtf8("\"Регистр \" \"итог\" \"123.45\""));
}
