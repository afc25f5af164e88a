// The Shtrih register's status record, the FN status, the waits and the
// counters against a register with a state.
#include "devices/shtrih/FrShtrih.h"

#include "ShtrihRegister.h"
#include "ShtrihTables.h"
#include "fiscal/FrTexts.h"
#include "directories/Nalogi.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "support/GlobalsGuard.h"

#include <gtest/gtest.h>

#include <functional>

using z7test::GlobalsGuard;
using z7test::ShtrihRegister;

namespace {

struct StatFx : ::testing::Test
{
    GlobalsGuard guard;
    ShtrihRegister reg;
    FrShtrih fr;
    void SetUp() override
    {
        ShtrihLink::setWaitScale(0.002);
        ASSERT_EQ(reg.start(fr), 0);
    }
    void TearDown() override
    {
        fr.rs.close();
        ShtrihLink::setWaitScale(1.0);
    }
};

} // namespace

TEST_F(StatFx, ModeAndSubmode)
{
    struct Case { int mode; int sub; int rc; int shift; int chek; int type; int rcBak; int flags; } cases[] = {
        {0x08, 0, 0, 1, 1, 2, 0, 0},  {0x18, 0, 0, 1, 1, 4, 0, 0},  {0x28, 0, 0, 1, 1, 3, 0, 0},
        {0x38, 0, 0, 1, 1, 5, 0, 0},  {3, 0, 0, 2, 0, 2, 78, 32},   {4, 0, 0, 0, 0, 2, 0, 0},
        {5, 0, 0, 0, 0, 2, 0, 2},     {2, 0, 0, 1, 0, 2, 0, 0},
    };
    for (const Case &c : cases) {
        reg.mode = c.mode;
        reg.submode = c.sub;
        const FrTypeStat st = fr.stat(QStringLiteral("test"));
        EXPECT_EQ(st.rc, c.rc) << std::hex << c.mode;
        EXPECT_EQ(st.shiftState, c.shift) << std::hex << c.mode;
        EXPECT_EQ(st.chekState, c.chek) << std::hex << c.mode;
        EXPECT_EQ(st.chekType, c.type) << std::hex << c.mode;
        EXPECT_EQ(st.rcBak, c.rcBak) << std::hex << c.mode;
        EXPECT_EQ(st.errFlags, c.flags) << std::hex << c.mode;
        EXPECT_EQ(st.lastChek, 17);
        EXPECT_EQ(st.lastShift, 3);
        EXPECT_EQ(st.date, QDate(2026, 12, 17));
        EXPECT_EQ(st.time, QTime(10, 20, 30));
    }
    EXPECT_EQ(fr.curSmena, 4);
    EXPECT_EQ(fr.chekNom, 18);

    // Waiting for the continuation of printing: 88, the rest as before.
    reg.mode = 0x18;
    fr.stat(QString());
    reg.mode = 4;
    reg.submode = 3;
    FrTypeStat st = fr.stat(QString());
    EXPECT_EQ(st.rc, 88);
    EXPECT_EQ(st.chekType, 4);
    EXPECT_EQ(st.shiftState, 1);

    // No paper: flag 1 and the paper code as the second code.
    reg.submode = 0;
    reg.flags = 0x0200;
    st = fr.stat(QString());
    EXPECT_EQ(st.rc, 0);
    EXPECT_EQ(st.rcBak, 107);
    EXPECT_EQ(st.errFlags & 1, 1);
    reg.flags = 0x0280 | 0x0800;
    EXPECT_EQ(fr.stat(QString()).drawer, 1);

}

// A register that falls silent on TCP: 258, flag 1024, the previous date.
TEST(FrShtrihStat, SilentRegister)
{
    GlobalsGuard guard;
    ShtrihLink::setWaitScale(0.002);
    ShtrihRegister reg;
    FrShtrih fr;
    ASSERT_EQ(reg.start(fr, true), 0);
    EXPECT_EQ(fr.stat(QString()).rc, 0);
    reg.peer.silent = true;
    fr.cmdTmt = 100;
    const FrTypeStat st = fr.stat(QString());
    EXPECT_EQ(st.rc, 258);
    EXPECT_EQ(st.errFlags, 1024);
    EXPECT_EQ(st.date, QDate(2026, 12, 17));
    ShtrihLink::setWaitScale(1.0);
}

TEST_F(StatFx, FnNumbers)
{
    z7test::ShtrihTables tabs(guard);
    z7test::TermOpts nt(guard);
    fr.flFN = true;
    nt.opt("номер чека", QStringLiteral("номер ФР"));
    FrTypeStat st = fr.stat(QString());
    EXPECT_EQ(st.rc, 0);
    EXPECT_EQ(st.lastChek, 17);
    EXPECT_EQ(st.lastFd, 345);
    EXPECT_EQ(fr.fnNumber, QStringLiteral("9999078900012345"));
    EXPECT_EQ(fr.fnShift, 0);
    nt.opt("номер чека", QStringLiteral("номер ФД"));
    st = fr.stat(QString());
    EXPECT_EQ(st.lastChek, 345);
    EXPECT_EQ(fr.chekNom, 346);

    // An FN status of 31 bytes is no answer.
    reg.peer.respond = nullptr;
    reg.peer.script(QByteArray::fromHex("ff01"), {reg.fnStatus().left(31)});
    EXPECT_EQ(fr.getStatFN(), 284);
}

TEST_F(StatFx, Counters)
{
    // Shift totals of no type send nothing.
    const int before = reg.peer.executed().size();
    EXPECT_EQ(fr.getSmenaItogi(-1, nullptr).rc, 0);
    EXPECT_EQ(reg.peer.executed().size(), before);

    reg.money[241] = 9999;
    EXPECT_EQ(fr.testVipl(10000), 46);
    EXPECT_EQ(fr.testVipl(9999), 0);
    long long nal = 0;
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 9999);

    reg.oper[146] = 3;
    reg.money[195] = 100;
    reg.money[199] = 20;
    reg.money[207] = 3;
    FrTypeSmenaItogi it = fr.getSmenaItogi(3, nullptr);
    EXPECT_EQ(it.rc, 0);
    EXPECT_EQ(it.count, 3);
    EXPECT_EQ(it.total, 123);
    EXPECT_EQ(it.sums[1], 20);
    reg.money[154] = 2;
    reg.money[243] = 5000;
    it = fr.getSmenaItogi(8, nullptr);
    EXPECT_EQ(it.count, 2);
    EXPECT_EQ(it.total, 5000);
    EXPECT_EQ(it.sums[0], 5000);
}

// An answer cut before its value is no value: the status, the drawer's
// cash, the payout check, a shift's count and the subtotal fail with 284,
// never read as the bytes that came.
TEST_F(StatFx, AnswersCutShortAreNoAnswer)
{
    const QByteArray status = reg.status().left(39);
    reg.peer.respond = nullptr;
    struct Case { const char *code; QByteArray answer; std::function<int()> read; } cases[] = {
        {"11", status, [&] { return fr.stat(QString()).rc; }},
        {"1a", QByteArray::fromHex("1a001e05040302"),
         [&] { long long nal = -1; const int rc = fr.getNal(&nal); return nal == -1 ? rc : -2; }},
        {"1a", QByteArray::fromHex("1a001e0504030201"), [&] { return fr.testVipl(100); }},
        {"1b", QByteArray::fromHex("1b001e03"), [&] { return fr.getSmenaItogi(3, nullptr).rc; }},
        {"89", QByteArray::fromHex("89000105040302"), [&] { return fr.poditogFN().first; }},
    };
    for (const Case &c : cases) {
        reg.peer.script(QByteArray::fromHex(c.code), {c.answer});
        EXPECT_EQ(c.read(), 284) << c.answer.toHex().constData();
    }
}

// Money registers above what 32 bits hold are read whole and summed in 64
// bits: the drawer's cash, the payout check and a shift's totals.
TEST_F(StatFx, LargeMoneyRegisters)
{
    reg.money[241] = 3000000000LL;
    long long nal = 0;
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 3000000000LL);
    EXPECT_EQ(fr.testVipl(2000000000), 0);
    fr.creRegs(true);
    const TypeReg cash = fr.getReg(QStringLiteral("наличных в кассе"), nullptr);
    ASSERT_EQ(cash.kind, int(BinFldDsr::BIGSUMMA));
    EXPECT_EQ(*static_cast<qint64 *>(cash.value), 3000000000LL);

    // A drawer that does not read is no amount: the reconciliation writes
    // no cash for it rather than an empty drawer.
    reg.peer.respond = nullptr;
    reg.peer.script(QByteArray::fromHex("1a"), {QByteArray::fromHex("1a33")});
    bool flag = true;
    const TypeReg unread = fr.getReg(QStringLiteral("наличных в кассе"), &flag);
    EXPECT_EQ(unread.name, QStringLiteral("наличных в кассе"));
    EXPECT_EQ(unread.value, nullptr);
    EXPECT_FALSE(flag);
    reg.peer.respond = [this](const QByteArray &cmd) { return reg.answer(cmd); };

    struct Case { int type; qint64 regs[4]; } cases[] = {
        {2, {117901063, 2122188808, 0, 0}},
        {5, {5000000000LL, 1, 2, 3}},
        {4, {0x7FFFFFFFFFLL, 0, 0, 0}},
    };
    const int base[] = {0, 0, 193, 195, 194, 196};
    for (const Case &c : cases) {
        qint64 total = 0;
        for (int i = 0; i < 4; ++i) {
            reg.money[base[c.type] + 4 * i] = c.regs[i];
            total += c.regs[i];
        }
        const FrTypeSmenaItogi it = fr.getSmenaItogi(c.type, nullptr);
        EXPECT_EQ(it.rc, 0) << c.type;
        EXPECT_EQ(it.total, total) << c.type;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(it.sums[i], c.regs[i]) << c.type << " " << i;
    }
}

TEST_F(StatFx, WaitEndOfPrinting)
{
    // Printing ends at the third status.
    reg.printingFor = 2;
    EXPECT_EQ(fr.waitEndPech(), 0);
    // Printing for 50 seconds: the wait gives up after its 80 half seconds.
    reg.printingFor = 100;
    EXPECT_EQ(fr.waitEndPech(), 254);
    EXPECT_EQ(reg.sent("11").size(), 3 + 80);
    // A paper fault ends it with the paper code.
    reg.printingFor = 0;
    reg.flags = 0x0200;
    EXPECT_EQ(fr.waitEndPech(), 107);
}

TEST_F(StatFx, StateText)
{
    Nalogi nl;
    guard.keep(nalogi);
    nalogi = &nl;
    fr.fnPhase = 3;
    fr.ofdCount = 0;
    fr.taxSystems = 1;
    fr.regModes = 0x13;
    fr.toSostStat();
    const QStringList &t = fr.sostText;
    EXPECT_FALSE(t.join('\n').contains(QStringLiteral("первого в очереди")));
    const int sno = t.indexOf(QStringLiteral("Код налогообложения: ") + nl.getNamsSystNalogObl(1).value(0));
    ASSERT_GE(sno, 0) << t.join('\n').toStdString();
    const QStringList modes = getNamsRegRabKKT(0x13);
    ASSERT_EQ(modes.size(), 2);
    ASSERT_EQ(t.size(), sno + 4);
    EXPECT_EQ(t.at(sno + 1), QStringLiteral("Режим работы ККТ: "));
    EXPECT_EQ(t.at(sno + 2), QStringLiteral("    ") + modes.at(0));
    EXPECT_EQ(t.at(sno + 3), QStringLiteral("    ") + modes.at(1));
    fr.ofdCount = 2;
    fr.fnCurDoc = 99;
    fr.toSostStat();
    EXPECT_TRUE(fr.sostText.join('\n').contains(QStringLiteral("первого в очереди")));
    EXPECT_TRUE(fr.sostText.contains(QStringLiteral("Текущий документ: неизвестный документ 99")));
}
