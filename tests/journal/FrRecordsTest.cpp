// Copies of the shift-report records are records of their own.
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/FrTypeSmnRpt.h"

#include <gtest/gtest.h>

TEST(FrRecords, ShiftReportCopyIsIndependent)
{
    FrTypeSmnRpt a;
    a.oper[0].name = QStringLiteral("ПРОДАЖА       ");
    a.reg[3].name = QStringLiteral("ВНЕСЕНИЙ      ");
    a.reg[3].total = 500;
    a.text = QStringLiteral("смена");
    FrTypeSmnRpt b = a;
    b.oper[0].name = QStringLiteral("ИЗМЕНЕНО");
    b.reg[3].name.replace(0, 1, QLatin1Char('X'));
    b.reg[3].total = 1;
    b.text.append(QLatin1Char('!'));
    EXPECT_EQ(a.oper[0].name, QStringLiteral("ПРОДАЖА       "));
    EXPECT_EQ(a.reg[3].name, QStringLiteral("ВНЕСЕНИЙ      "));
    EXPECT_EQ(a.reg[3].total, 500);
    EXPECT_EQ(a.text, QStringLiteral("смена"));

    FrTypeSmnRpt c;
    c = a;
    c.oper[3].name = QStringLiteral("ВОЗВР.ПОКУПКИ ");
    EXPECT_TRUE(a.oper[3].name.isEmpty());
    EXPECT_TRUE(FrTypeSmnRpt().firstDate.isNull());
}

TEST(FrRecords, CardReportCopyHasItsOwnBankReceipts)
{
    FrTypeSmnBeznalRpt a;
    FrTypeBankChek ch;
    ch.lines << QStringLiteral("ОПЛАТА");
    a.cheks << ch;
    a.messages << QStringLiteral("сообщение");
    FrTypeSmnBeznalRpt b(a);
    b.cheks[0].lines << QStringLiteral("ОДОБРЕНО");
    b.messages[0] = QStringLiteral("другое");
    EXPECT_EQ(a.cheks[0].lines, QStringList{QStringLiteral("ОПЛАТА")});
    EXPECT_EQ(a.messages, QStringList{QStringLiteral("сообщение")});

    FrTypeSmnBeznalRpt c;
    c = a;
    c.cheks.append(ch);
    c.cheks[0].lines.clear();
    EXPECT_EQ(a.cheks.size(), 1);
    EXPECT_EQ(a.cheks[0].lines.size(), 1);
}
