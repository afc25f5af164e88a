// The Shtrih register's documents other than receipts against a register
// with a state: text, feed and cut, cash, corrections, the shift, the
// reports, the archive reads and the cancel.
#include "devices/shtrih/FrShtrih.h"

#include "ShtrihRegister.h"
#include "ShtrihTables.h"
#include "admin/RptNi.h"
#include "common/OperatorMessage.h"
#include "directories/Nalogi.h"
#include "fiscal/FrHelpers.h"
#include "support/GlobalsGuard.h"

#include <gtest/gtest.h>

using z7test::GlobalsGuard;
using z7test::ShtrihRegister;

namespace {

// Checks a FrShtrih against a register double by return code and by the exact bytes that reached
// the double. A test puts the double into a state (mode, submode, a scripted answer or a respond
// handler), calls an operation on the driver, then picks the received commands by their hex
// prefix. These lists grow during a test, so repeated calls are compared with a count taken
// before. The wait scale and the question and message hooks outlive a test, so whoever sets them
// must put them back. The link-loss case stands outside the fixture and does its own set-up.
struct DocFx : ::testing::Test
{
    // Declared before reg and fr, so it is destroyed after them: members go in reverse order.
    GlobalsGuard guard;
    ShtrihRegister reg;
    FrShtrih fr;
    // SetUp reads this before the test body runs, so a change in the body comes too late. A case
    // that needs the other link builds its own objects, as ZReportLinkLost does.
    bool tcp = false;
    void SetUp() override
    {
        ShtrihLink::setWaitScale(0.002);
        // A failed assertion here skips the test body, but TearDown still runs and puts the wait
        // scale back.
        ASSERT_EQ(reg.start(fr, tcp), 0);
    }
    void TearDown() override
    {
        fr.rs.close();
        ShtrihLink::setWaitScale(1.0);
    }
    // The data after the command code and the password.
    static QByteArray args(const QByteArray &cmd)
    {
        // One code byte and four password bytes make 5; the codes that begin with FFh have two
        // bytes, which makes 6. The uchar cast matters where char is signed: FFh would otherwise
        // read as -1 and never match. The command must not be empty.
        return cmd.mid(uchar(cmd.at(0)) == 0xFF ? 6 : 5);
    }
};

// Shared by the tests that record messages, so each of them clears it before its first operation.
QStringList g_messages;
void recordMessage(const QString &title, const QString &text)
{
    g_messages << title + QLatin1Char('|') + text;
}

} // namespace

TEST_F(DocFx, Printing)
{
    fr.cpl = 36;
    fr.cplFld = 40;
    fr.cpb = 18;
    fr.cpbFld = 20;
    EXPECT_EQ(fr.printLine(QString(50, QLatin1Char('a')), 0), 0);
    EXPECT_EQ(fr.printLine(QStringLiteral("abcd"), 4), 0);
    EXPECT_EQ(fr.printBold(QString(19, QLatin1Char('b')), 0), 0);
    EXPECT_EQ(fr.printBold(QStringLiteral("Итог"), 0), 0);
    // Three, although printLine ran twice: the bold text of 19 characters exceeds the 18 of cpb
    // and goes out as a plain line.
    const QList<QByteArray> lines = reg.sent("17");
    ASSERT_EQ(lines.size(), 3);
    // The 50 characters are cut to the 36 of cpl, then filled with zero bytes to the 40 of cplFld.
    EXPECT_EQ(args(lines.at(0)), QByteArray(1, 2) + QByteArray(36, 'a') + QByteArray(4, '\0'));
    // Mode 4 centres by the visible width, not by the field: (36 - 4) / 2 = 16 spaces, 4
    // characters, then 20 zero bytes up to 40.
    EXPECT_EQ(args(lines.at(1)), QByteArray(1, 2) + QByteArray(16, ' ') + "abcd" + QByteArray(20, '\0'));
    EXPECT_EQ(args(lines.at(2)).mid(1, 19), QByteArray(19, 'b'));
    const QList<QByteArray> bold = reg.sent("12");
    ASSERT_EQ(bold.size(), 1);
    // Four Windows-1251 bytes and 16 zeros fill the 20 of cpbFld.
    EXPECT_EQ(args(bold.at(0)), QByteArray::fromHex("02c8f2eee3") + QByteArray(16, '\0'));

    // The cut waits for the end of printing first.
    reg.printingFor = 1;
    EXPECT_EQ(fr.otrezka(false), 0);
    EXPECT_EQ(fr.otrezka(true), 0);
    const QList<QByteArray> all = reg.peer.executed();
    QList<QByteArray> cuts = reg.sent("25");
    ASSERT_EQ(cuts.size(), 2);
    // The argument is inverted on the wire: false sends 1, true sends 0.
    EXPECT_EQ(args(cuts.at(0)), QByteArray(1, 1));
    EXPECT_EQ(args(cuts.at(1)), QByteArray(1, 0));
    const int firstCut = all.indexOf(cuts.at(0));
    // indexOf gives -1 for a missing command, so this has to stop the test before the index
    // firstCut - 1 is used.
    ASSERT_GE(firstCut, 2);
    EXPECT_EQ(uchar(all.at(firstCut - 1).at(0)), 0x11);
    // Counts the 11h requests of both cuts and whatever came before them, so an extra status
    // request anywhere above changes the number.
    EXPECT_EQ(reg.sent("11").size(), 3);

    fr.progonLines = 2;
    EXPECT_EQ(fr.progon(), 0);
    EXPECT_EQ(args(reg.sent("29").value(0)), QByteArray::fromHex("0202"));
}

TEST_F(DocFx, CashInAndOut)
{
    // The mask leaves 02030405h, sent as five bytes with the lowest first: 05 04 03 02 00.
    FrTypeDokRez r = fr.vnes(0x0102030405LL & 0x7FFFFFFF, nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(args(reg.sent("50").value(0)), QByteArray::fromHex("0504030200"));
    r = fr.vipl(123456, nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(args(reg.sent("51").value(0)), QByteArray::fromHex("40e2010000"));
    // A zero sum is not skipped: the command still goes out, with five zero bytes.
    EXPECT_EQ(fr.vnes(0, nullptr).rc, 0);
    EXPECT_EQ(args(reg.sent("50").value(1)), QByteArray(5, '\0'));

    // The paper runs out once the register took the cash-in: registered,
    // the paper code goes to the status for the desk's question.
    reg.paperOutAfter50 = true;
    const int before = reg.cashIns;
    r = fr.vnes(1000, nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, reg.docNom);
    // Exactly one more cash-in: running out of paper afterwards must not make the driver repeat
    // the operation, or the money would be counted twice.
    EXPECT_EQ(reg.cashIns, before + 1);
    EXPECT_EQ(fr.frStat.rcBak, 107);
    EXPECT_EQ(fr.frStat.errFlags & 1, 1);

    // A refusal of the register is the result.
    reg.peer.respond = nullptr;
    // The second byte of the answer is the error code: 46h is 70.
    reg.peer.script(QByteArray::fromHex("51"), {QByteArray::fromHex("5146")});
    EXPECT_EQ(fr.vipl(100, nullptr).rc, 70);
}

TEST_F(DocFx, Corrections)
{
    // After the zero result come two bytes, the document number and the fiscal sign, both four
    // bytes with the lowest first; hence 7 and 44332211h below.
    reg.peer.script(QByteArray::fromHex("ff36"), {QByteArray::fromHex("ff3600") + QByteArray::fromHex("0000") +
                                                       QByteArray::fromHex("07000000") + QByteArray::fromHex("11223344")});
    FrTypeDokRez r = fr.korr10(31, 500, QString(), 0);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.fdNom, 7);
    EXPECT_EQ(r.fiscalSign, 0x44332211);
    EXPECT_EQ(fr.lastDokType, 31);
    fr.korr10(30, 500, QString(), 0);
    const QList<QByteArray> k = reg.sent("ff36");
    ASSERT_EQ(k.size(), 2);
    // 500 is 01F4h, so the sum is f4 01 00 00 00. The last byte follows the document type: 3 for
    // 31, 1 for 30.
    EXPECT_EQ(args(k.at(0)), QByteArray::fromHex("f40100000003"));
    EXPECT_EQ(args(k.at(1)), QByteArray::fromHex("f40100000001"));
    EXPECT_EQ(reg.sent("ff35").size(), 2);
}

TEST_F(DocFx, ShiftOpening)
{
    z7test::ShtrihTables tabs(guard);
    z7test::TermOpts nt(guard);
    fr.flFN = true;
    struct Case { int mode; int fnShift; int fnPhaseOk; int rc; } cases[] = {
        {2, 1, 1, 0}, {2, 0, 1, 298}, {3, 1, 1, 78}, {4, 1, 1, 299}, {4, 0, 1, 298},
    };
    // The code depends on the mode and the FN's shift together. With fnShift 0 the answer is 298
    // in mode 2 and in mode 4 alike; with fnShift 1 mode 2 succeeds, mode 3 gives 78 and mode 4
    // gives 299.
    for (const Case &c : cases) {
        reg.mode = c.mode;
        reg.fnShift = c.fnShift;
        const int e0 = reg.sent("e0").size();
        EXPECT_EQ(fr.smenaOtkr(1, QStringLiteral("Кассир"), false), c.rc) << c.mode << " " << c.fnShift;
        // The opening command goes out once in each case, also where the result is an error.
        EXPECT_EQ(reg.sent("e0").size(), e0 + 1);
    }
    // Without an FN nothing is sent.
    fr.flFN = false;
    // Counts commands of every kind, so a mere status request would be noticed too.
    const int n = reg.peer.executed().size();
    EXPECT_EQ(fr.smenaOtkr(1, QString(), false), 0);
    EXPECT_EQ(reg.peer.executed().size(), n);
}

TEST_F(DocFx, ZReport)
{
    // The shift closes at the third poll.
    reg.mode = 2;
    int polls = 0;
    bool zSent = false;
    reg.peer.respond = [&](const QByteArray &cmd) {
        if (uchar(cmd.at(0)) == 0x41)
            zSent = true;
        // The order of the conditions matters: polls grows only for a status request after the Z
        // command, so earlier requests don't count. The mode changes before the answer is built,
        // so the third poll already reports the closed shift.
        if (uchar(cmd.at(0)) == 0x11 && zSent && ++polls >= 3)
            reg.mode = 4;
        return reg.answer(cmd);
    };
    FrTypeDokRez r = fr.zRpt(nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 17);
    EXPECT_EQ(polls, 3);
    // Before the report a table field is written: table 17, row 1 in two bytes with the lowest
    // first, field 7, value 0.
    EXPECT_EQ(args(reg.sent("1e").value(0)), QByteArray::fromHex("11010007") + QByteArray(1, '\0'));

    // Never closing: 254 after the 60 polls.
    reg.peer.respond = [&](const QByteArray &cmd) { return reg.answer(cmd); };
    reg.mode = 2;
    EXPECT_EQ(fr.zRpt(nullptr).rc, 254);
}

// The register falls silent during the polls of the Z report: the link
// code passes the continuation question and ends the report.
TEST(FrShtrihDoc, ZReportLinkLost)
{
    GlobalsGuard guard;
    ShtrihLink::setWaitScale(0.002);
    ShtrihRegister reg;
    FrShtrih fr;
    ASSERT_EQ(reg.start(fr, true), 0);
    reg.mode = 2;
    reg.peer.respond = [&](const QByteArray &cmd) {
        // Silence starts with the report command itself, so the start-up and the requests before
        // it are still answered.
        if (uchar(cmd.at(0)) == 0x41)
            reg.peer.silent = true;
        return reg.answer(cmd);
    };
    fr.cmdTmt = 100;
    EXPECT_EQ(fr.zRpt(nullptr).rc, 258);
    ShtrihLink::setWaitScale(1.0);
}

TEST_F(DocFx, ArchiveAndLimits)
{
    // An end equal to the start and an end of -1 both mean a single document.
    for (int n : {5, -1}) {
        const int dok = reg.sent("ff0a").size();
        const int tlv = reg.sent("ff3a").size();
        EXPECT_EQ(fr.rptNomDok(5, n), 0);
        EXPECT_EQ(reg.sent("ff0a").size(), dok + 1);
        EXPECT_EQ(reg.sent("ff3a").size(), tlv + 1);
        EXPECT_EQ(args(reg.sent("ff0a").last()), QByteArray::fromHex("05000000"));
    }
    const int before = reg.sent("ff0a").size();
    EXPECT_EQ(fr.rptNomDok(5, 7), 0);
    const QList<QByteArray> docs = reg.sent("ff0a").mid(before);
    // The range includes both ends: 5, 6 and 7.
    ASSERT_EQ(docs.size(), 3);
    EXPECT_EQ(args(docs.at(2)), QByteArray::fromHex("07000000"));

    // A register that answers data for ever is cut off.
    reg.peer.script(QByteArray::fromHex("ff3a"), {QByteArray::fromHex("ff3a00010000")});
    reg.peer.respond = [&](const QByteArray &cmd) {
        if (cmd.startsWith(QByteArray::fromHex("ff3b")))
            return QByteArray::fromHex("ff3b00aabb");
        return reg.answer(cmd);
    };
    const int reads = reg.sent("ff3b").size();
    // Each read brings two more bytes and no end, so the driver gives up after 64 reads with 284.
    EXPECT_EQ(fr.rptNomDokTlv(5), 284);
    EXPECT_EQ(reg.sent("ff3b").size(), reads + 64);
    // The announced length ends the reads.
    reg.peer.script(QByteArray::fromHex("ff3a"), {QByteArray::fromHex("ff3a0001000400")});
    // The length field 04 00 announces 4 bytes; at two bytes a read that takes two reads.
    EXPECT_EQ(fr.rptNomDokTlv(5), 0);
    EXPECT_EQ(reg.sent("ff3b").size(), reads + 64 + 2);

    // The expected limits fit the reported length less 21, but not below 40: 148 gives 127, 61
    // gives 40, and 60 would give 39 and is raised to 40.
    for (auto c : {std::make_pair(60, 40), std::make_pair(61, 40), std::make_pair(148, 127)}) {
        QByteArray a = QByteArray::fromHex("f700") + QByteArray(25, '\0');
        a += char(c.first & 0xFF);
        a += char(c.first >> 8);
        reg.peer.script(QByteArray::fromHex("f7"), {a});
        EXPECT_EQ(fr.rashZapros(), 0);
        EXPECT_EQ(fr.nameLimit, c.second) << c.first;
    }
    // Compared whole, not through args: this command carries no password.
    EXPECT_EQ(reg.sent("f7").value(0), QByteArray::fromHex("f701"));
    // An answer too short for the length: the limit stays 40.
    reg.peer.script(QByteArray::fromHex("f7"), {QByteArray::fromHex("f70001")});
    EXPECT_EQ(fr.rashZapros(), 284);
    // The last good answer had left 127, so 40 here shows that a failed request sets the limit
    // back.
    EXPECT_EQ(fr.nameLimit, 40);

    fr.flFN = true;
    EXPECT_EQ(fr.rptArhFN(0), 0);
    EXPECT_EQ(reg.sent("ff09").size(), 1);
    fr.isMstar = true;
    EXPECT_EQ(fr.rptArhFN(2), 55);
    // The 55 comes from the driver itself, as the command never reaches the register.
    EXPECT_EQ(reg.sent("ff4c").size(), 0);
}

TEST_F(DocFx, Cancel)
{
    OperatorMessageHook prev = setOperatorMessageHook(recordMessage);
    g_messages.clear();
    reg.mode = 2;
    EXPECT_EQ(fr.otmena(nullptr), 0);
    EXPECT_EQ(fr.otmenChekWithMsg(), 0);
    EXPECT_EQ(reg.sent("88").size(), 0);
    EXPECT_TRUE(g_messages.isEmpty());

    // An open receipt: 88h, then the wait until it is gone.
    reg.mode = 0x08;
    reg.peer.respond = [&](const QByteArray &cmd) {
        if (uchar(cmd.at(0)) == 0x88)
            reg.mode = 2;
        return reg.answer(cmd);
    };
    EXPECT_EQ(fr.otmena(nullptr), 0);
    EXPECT_EQ(reg.sent("88").size(), 1);
    const QList<QByteArray> all = reg.peer.executed();
    // The last command is a status request: the cancel does not return on the answer to 88h alone.
    EXPECT_EQ(uchar(all.last().at(0)), 0x11);
    reg.mode = 0x08;
    EXPECT_EQ(fr.otmenChekWithMsg(), 0);
    // One message after two cancels: otmena works silently, and the text comes from
    // otmenChekWithMsg.
    ASSERT_EQ(g_messages.size(), 1);
    EXPECT_TRUE(g_messages.first().contains(QStringLiteral("ФР: чек отменён.")));
    setOperatorMessageHook(prev);
}

// The paper question before the reports: the operator's refusal with an
// open receipt cancels it; without a hook the refusal is taken.
TEST_F(DocFx, PaperQuestion)
{
    OperatorMessageHook prev = setOperatorMessageHook(recordMessage);
    g_messages.clear();
    QStringList asked;
    frErrCaseHook = [&](const QString &, const QString &text, const QString &, const QString &, QWidget *) {
        asked << text;
        return 2;
    };
    reg.mode = 0x08;
    reg.submode = 2;
    bool paper = true;
    reg.peer.respond = [&](const QByteArray &cmd) {
        if (uchar(cmd.at(0)) == 0x88)
            reg.mode = 2;
        return reg.answer(cmd);
    };
    // FIXED: "Отменить" stops the operation with the no-paper code (it
    // answered 0 and the report went on without paper).
    EXPECT_EQ(fr.testBumaga(&paper), FrShtrih::kNoPaper);
    // It started as true, so the call itself must have written the refusal.
    EXPECT_FALSE(paper);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral("ФР: нет бумаги.\n")));
    EXPECT_EQ(reg.sent("88").size(), 1);
    EXPECT_EQ(g_messages.size(), 1);

    // The X and Z reports at no paper: "Продолжить" prints; "Отменить" or
    // no question window sends no report command, a refused cancellation
    // of the open receipt is the answer.
    struct Case { int choice; bool open; int cancelRc; bool z; int rc; } cases[] = {
        {2, false, 0, false, FrShtrih::kNoPaper}, {2, true, 0, true, FrShtrih::kNoPaper},
        {0, false, 0, true, FrShtrih::kNoPaper}, {2, true, 0x4A, false, 0x4A}, {1, false, 0, false, 0},
    };
    for (const Case &c : cases) {
        // Choice 0 stands for no question window, an empty hook. Choice 1 also clears the submode,
        // as if paper had been loaded, so that the report can go on. The lambda refers to the
        // current case and must be replaced or cleared once the loop moves on.
        frErrCaseHook = c.choice == 0 ? FrErrCaseHook() : FrErrCaseHook([&](const QString &, const QString &, const QString &, const QString &, QWidget *) {
            if (c.choice == 1)
                reg.submode = 0;
            return c.choice;
        });
        // Each case sets the whole state anew, because the one before may have cancelled the
        // receipt, loaded paper or left a refusal behind.
        reg.mode = c.open ? 0x08 : 2;
        reg.submode = 2;
        reg.refuse.clear();
        reg.seen.clear();
        if (c.cancelRc)
            reg.refuse["88"] = qMakePair(1, c.cancelRc);
        // X and Z commands are summed, so a report of the wrong kind after a refusal would be
        // counted as well.
        const int reports = reg.sent("40").size() + reg.sent("41").size();
        const FrTypeDokRez r = c.z ? fr.zRpt(nullptr) : fr.xRpt(nullptr);
        EXPECT_EQ(r.rc, c.rc) << c.choice << c.open << c.cancelRc << c.z;
        EXPECT_EQ(reg.sent("40").size() + reg.sent("41").size() - reports, c.rc == 0 ? 1 : 0)
            << c.choice << c.open << c.cancelRc << c.z;
    }
    // The hook outlives this function while its lambda holds references to locals, so it has to be
    // cleared before they go.
    frErrCaseHook = nullptr;
    reg.submode = 0;
    reg.mode = 2;

    // Waiting for the continuation: "Продолжить" sends B0h.
    frErrCaseHook = [&](const QString &title, const QString &, const QString &, const QString &, QWidget *) {
        asked << title;
        return 1;
    };
    reg.submode = 0;
    EXPECT_EQ(fr.testProdPech(88, nullptr), 0);
    EXPECT_EQ(asked.last(), QStringLiteral("Ожидание продолжения печати"));
    EXPECT_EQ(reg.sent("b0").size(), 1);
    frErrCaseHook = nullptr;
    // With nobody to ask, the code passed in comes back unchanged and no further B0h is expected
    // of the operator.
    EXPECT_EQ(fr.testProdPech(88, nullptr), 88);
    setOperatorMessageHook(prev);
}

// The correction of FFD 1.05 from its table file.
TEST_F(DocFx, CorrectionFromTable)
{
    z7test::ShtrihTables tabs(guard);
    QFile f(QStringLiteral(":/data/tab/kaschekkorr.xml"));
    ASSERT_EQ(tabs.reg.xmlFileParser(&f), 0);
    Nalogi nl;
    nl.systNames = QStringList{QStringLiteral("Общая"), QStringLiteral("Упрощенная Доход")};
    nl.systBits = QList<int>{1, 2};
    // Must come before the assignment, which overwrites the old pointer with the address of a
    // local.
    guard.keep(nalogi);
    nalogi = &nl;
    const QString fn = QStringLiteral("/prm/korr.tab");
    z7test::TermOpts::make(fn, "Чек коррекции ФФД 1.05");
    // A failed assertion in here leaves only the lambda; the test itself goes on with the next
    // field.
    auto set = [&](const char *field, const char *v) {
        ASSERT_TRUE(fileKesh->setReprToFile(fn, 0, QString::fromUtf8(field), QString::fromUtf8(v))) << field;
    };
    set("Тип коррекции", "по предписанию");
    set("Признак расчета", "коррекция расхода");
    set("Применяемая система налогообложения", "Упрощенная Доход");
    set("Сумма расчёта", "123.45");
    set("Сумма по чеку наличными", "100.00");
    set("Сумма расчёта по расч. ставке 10/110", "0.01");
    reg.peer.script(QByteArray::fromHex("ff4a"), {QByteArray::fromHex("ff4a000000") + QByteArray::fromHex("09000000") +
                                                       QByteArray::fromHex("01020304")});
    const FrTypeDokRez r = fr.korr105(fn, 1);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.fdNom, 9);
    EXPECT_EQ(fr.lastDokType, 31);
    const QByteArray a = args(reg.sent("ff4a").value(0));
    // Two type bytes, twelve sums of five bytes and one byte for the tax system: 63 in all.
    ASSERT_EQ(a.size(), 2 + 12 * 5 + 1);
    EXPECT_EQ(a.left(2), QByteArray::fromHex("0103"));
    // Sums go out in kopecks: 123.45 is 12345, or 3039h, with the lowest byte first.
    EXPECT_EQ(a.mid(2, 5), QByteArray::fromHex("3930000000"));
    EXPECT_EQ(a.mid(7, 5), QByteArray::fromHex("1027000000"));
    // The twelfth and last sum, at offset 57: 0.01 is one kopeck.
    EXPECT_EQ(a.mid(2 + 11 * 5, 5), QByteArray::fromHex("0100000000"));
    // The table holds the name of the tax system; the byte sent is the entry of systBits at the
    // same index, here 2.
    EXPECT_EQ(a.right(1), QByteArray(1, 2));
}

TEST_F(DocFx, RegistrationReports)
{
    struct Case { const char *inn; QByteArray sent; } cases[] = {
        {"7701234567", QByteArray("7701234567  ")},
        {"770123456789", QByteArray("770123456789")},
        {"77012345678", QByteArray("077012345678")},
    };
    RptNi rpt(nullptr, &fr, nullptr);
    rpt.rnm = QStringLiteral("12345");
    rpt.sno = 3;
    rpt.rrkt = 1;
    // FIXED: the re-registration sends the INN and the number in the form
    // of the registration (they were zero-padded to 12 and 20).
    for (const Case &c : cases) {
        rpt.innPolz = QString::fromLatin1(c.inn);
        for (bool pere : {false, true}) {
            EXPECT_EQ(pere ? fr.execRptPere(&rpt) : fr.execRptReg(&rpt), 0);
            const QByteArray a = args(reg.sent("ff06").last());
            // Ten digits get two spaces on the right, twelve go as they are, and eleven get a
            // leading zero.
            EXPECT_EQ(a.left(12), c.sent) << c.inn << pere;
            // The number is filled with zeros on the left to 16 digits, then with spaces to 20;
            // the tax system and the mode byte follow.
            EXPECT_EQ(a.mid(12), QByteArray("0000000000012345    ") + char(3) + char(1)) << c.inn << pere;
        }
    }
    EXPECT_EQ(args(reg.sent("ff05").value(0)), QByteArray(1, 0));
    EXPECT_EQ(args(reg.sent("ff05").last()), QByteArray(1, 1));
    rpt.prichPere = 4;
    EXPECT_EQ(fr.execRptPere(&rpt), 0);
    // Reason 4 changes the byte of the re-registration from 1 to 2.
    EXPECT_EQ(args(reg.sent("ff05").last()), QByteArray(1, 2));

    // The registration totals read back into the report object.
    fr.flFN = true;
    // The first five data bytes are year, month, day, hour and minute in binary: 1a 0c 11 0a 14 is
    // 26, 12, 17, 10, 20.
    QByteArray arh = QByteArray::fromHex("ff0900") + QByteArray::fromHex("1a0c110a14") + QByteArray("770123456789") +
                     QByteArray("0000000000012345    ") + char(2) + char(0x10);
    reg.peer.script(QByteArray::fromHex("ff09"), {arh});
    EXPECT_EQ(fr.getItogiReg(&rpt), 0);
    EXPECT_EQ(rpt.itogiInn, QStringLiteral("770123456789"));
    EXPECT_EQ(rpt.itogiSno, 2);
    EXPECT_EQ(rpt.itogiRrkt, 0x10);
    EXPECT_EQ(rpt.itogiDatTim, QDateTime(QDate(2026, 12, 17), QTime(10, 20)));
}
