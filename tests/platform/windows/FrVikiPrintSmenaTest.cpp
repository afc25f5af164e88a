// The VikiPrint driver's shift operations, reports and counters against
// scripted answers: what is sent, which numbers a report gives back, the
// shift totals by kind, the cash in the drawer and the named registers.
#include "VikiEnv.h"

#include "journal/JrnCurCh.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// Seventeen answer fields: the request number, the amounts of payment
// kinds 1 to 4, and eleven more.
QStringList counters17(const QString &req, const QStringList &amounts)
{
    // With request 5 and the single amount 5.00 the list is "5", "5.00" and fourteen times "0.00",
    // sixteen entries in all. The request number takes index 0, so payment kind n stands at index
    // n.
    QStringList f{req};
    f << amounts;
    while (f.size() < 16)
        f << QStringLiteral("0.00");
    return f;   // sixteen data fields and the empty one after the last FS
}

class VikiSmena : public ::testing::Test
{
protected:
    VikiEnv env;
    FrVikiPrint &fr = *env.fr;
    PiritDouble &lib = env.lib;
    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
        // There is no init here, and setFrParam sends nothing, so a test may compare the complete
        // call log from its first operation.
        fr.setFrParam(VikiEnv::serial());
    }
};

TEST_F(VikiSmena, OpeningTheShiftSendsTheCashierInIbm866)
{
    EXPECT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова А.П."), true), 0);
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("libOpenShift(\"Иванова А.П.\")"),
                                      QStringLiteral("libGetInfoFromECT(3, 0, 0)")}));
    // FIXED: the opening set the last document to 1, an invented number
    EXPECT_EQ(fr.lastFdNom, 15);
    lib.codes[QStringLiteral("libOpenShift")] = 1008;
    fr.lastFdNom = 9;
    // 1008 comes back as it is, not turned into 201 as in the Z report's status check. No number
    // is asked for after a failed opening, so 9 stays.
    EXPECT_EQ(fr.smenaOtkr(3, QStringLiteral("x"), true), 1008);
    EXPECT_EQ(fr.lastFdNom, 9);
}

TEST_F(VikiSmena, TheShiftDocumentsCarryNoInventedNumbers)
{
    // After a receipt, the sign of which stat reports with the last FD.
    const struct {
        // The text also picks the operation: its beginning is compared, "opening" or X, and
        // whatever else runs the Z report. Renaming a case can therefore change what it tests.
        const char *what;
        bool fn, readFails;
        int fdNom;
    } cases[] = {
        {"opening", true, false, 15},
        {"opening, the number unread", true, true, 0},
        {"opening without an FN", false, false, 0},
        {"X report", true, false, 15},
        {"Z report", true, false, 15},
    };
    for (const auto &c : cases) {
        fr.flFN = c.fn;
        // The old sign and the FD number 14 are set anew for each case, so a value that the
        // operation failed to replace would be visible. An unread number must become 0, not stay
        // 14.
        fr.fiscalSign = 4000123456u;
        fr.lastFdNom = 14;
        // Scripts the register again, because the failed answer of the second case would otherwise
        // remain for the cases after it.
        env.scriptRegister();
        if (c.readFails)
            lib.answers[QStringLiteral("libGetInfoFromECT:3")] = PiritDouble::failed(1008);
        lib.current = 4;
        const QString what = QString::fromLatin1(c.what);
        FrTypeDokRez r;
        // smenaOtkr returns a bare code, so r.fiscalSign keeps its initial 0 here; for the
        // openings the check of fr.fiscalSign is the one that counts.
        if (what.startsWith(QLatin1String("opening")))
            r.rc = fr.smenaOtkr(3, QStringLiteral("Петров"), true);
        else
            r = what.startsWith(QLatin1Char('X')) ? fr.xRpt(nullptr) : fr.zRpt(nullptr);
        EXPECT_EQ(r.rc, 0) << c.what;
        EXPECT_EQ(fr.lastFdNom, c.fdNom) << c.what;
        EXPECT_EQ(r.fiscalSign, 0) << c.what;
        EXPECT_EQ(fr.fiscalSign, 0u) << c.what << ": no sign of an earlier document";
    }
}

TEST_F(VikiSmena, XReportNumbers)
{
    JrnCurCh chek;
    chek.fio = QStringLiteral("Петров");
    FrTypeDokRez r = fr.xRpt(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 15);
    EXPECT_EQ(r.fdNom, 15);
    // FIXED: the reports answered fiscal sign 1; the library gives none
    EXPECT_EQ(r.fiscalSign, 0);
    EXPECT_EQ(fr.fiscalSign, 0u);
    EXPECT_EQ(lib.calls, (QStringList{QStringLiteral("libPrintXReport(\"Петров\")"),
                                      QStringLiteral("libGetInfoFromECT(3, 0, 0)")}));
    // Without an FN there is no FD number to ask for, so both numbers come from nextChekNom, 42.
    fr.flFN = false;
    fr.nextChekNom = 42;
    r = fr.xRpt(&chek);
    EXPECT_EQ(r.dokNom, 42);
    EXPECT_EQ(r.fdNom, 42);
    lib.codes[QStringLiteral("libPrintXReport")] = 8;
    r = fr.xRpt(&chek);
    EXPECT_EQ(r.rc, 8);
    EXPECT_EQ(r.dokNom, 0);
}

TEST_F(VikiSmena, ZReportOnlyOnAnOpenShift)
{
    JrnCurCh chek;
    chek.fio = QStringLiteral("Петров");
    lib.current = 0;
    FrTypeDokRez r = fr.zRpt(&chek);
    EXPECT_EQ(r.rc, 235);
    EXPECT_EQ(lib.count(QStringLiteral("libPrintZReport")), 0);
    lib.calls.clear();
    lib.current = 4;
    r = fr.zRpt(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.fdNom, 15);
    // The first five calls precede the report and are skipped; what matters is that the FD number
    // is asked after printing, since the report itself produces it.
    EXPECT_EQ(lib.calls.mid(5), (QStringList{QStringLiteral("libPrintZReport(\"Петров\", 11)"),
                                             QStringLiteral("libGetInfoFromECT(3, 0, 0)")}));
    // A failed status: a lost link is "no link", another code stays.
    const struct {
        int statusCode, rc;
    } failures[] = {{1008, 201}, {2001, 201}, {8, 8}};
    for (const auto &c : failures) {
        lib.statusCode = c.statusCode;
        lib.calls.clear();
        EXPECT_EQ(fr.zRpt(&chek).rc, c.rc) << c.statusCode;
        EXPECT_EQ(lib.count(QStringLiteral("libPrintZReport")), 0) << c.statusCode;
    }
    lib.statusCode = 0;
}

TEST_F(VikiSmena, ShiftTotalsByKind)
{
    // Amounts arrive as text in roubles and are kept in kopecks: 100.00, 20.50, 0.00 and 1.01
    // become 10000, 2050, 0 and 101, together 12151.
    env.answer(QStringLiteral("libGetCountersAndRegisters:3"),
               counters17(QStringLiteral("3"), {QStringLiteral("100.00"), QStringLiteral("20.50"),
                                                QStringLiteral("0.00"), QStringLiteral("1.01")}));
    env.answer(QStringLiteral("libGetCountersAndRegisters:5"),
               counters17(QStringLiteral("5"), {QStringLiteral("5.00")}));
    env.answer(QStringLiteral("libGetCountersAndRegisters:16"),
               counters17(QStringLiteral("16"), {QStringLiteral("7.00")}));
    env.answer(QStringLiteral("libGetCountersAndRegisters:17"),
               counters17(QStringLiteral("17"), {QStringLiteral("0.00"), QStringLiteral("3.00")}));
    // Kinds 7 and 8 share this answer: index 2 gives 30000 for kind 7 and index 3 gives 4500 for
    // kind 8, both placed in the first sum. Their counts, 3 and 4, stand at indices 4 and 5 of
    // request 7.
    env.answer(QStringLiteral("libGetCountersAndRegisters:8"),
               {QStringLiteral("8"), QStringLiteral("0.00"), QStringLiteral("300.00"), QStringLiteral("45.00")});
    env.answer(QStringLiteral("libGetCountersAndRegisters:7"),
               {QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("0"),
                QStringLiteral("3"), QStringLiteral("4")});
    env.answer(QStringLiteral("libGetCountersAndRegisters:15"),
               {QStringLiteral("15"), QStringLiteral("5"), QStringLiteral("6")});
    struct Case {
        int kind;
        int total;
        int sums[4];
        int count;
    } cases[] = {
        {2, 12151, {10000, 2050, 0, 101}, 7},   // field 0 of request 7 is its number
        {3, 500, {500, 0, 0, 0}, 12},
        {4, 700, {700, 0, 0, 0}, 15},
        {5, 300, {0, 300, 0, 0}, 5},
        {7, 30000, {30000, 0, 0, 0}, 3},
        {8, 4500, {4500, 0, 0, 0}, 4},
    };
    for (const Case &c : cases) {
        const FrTypeSmenaItogi r = fr.getSmenaItogi(c.kind, nullptr);
        EXPECT_EQ(r.rc, 0) << c.kind;
        EXPECT_EQ(r.type, c.kind);
        EXPECT_EQ(r.total, c.total) << c.kind;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.sums[i], c.sums[i]) << c.kind << " " << i;
        EXPECT_EQ(r.count, c.count) << c.kind;
    }
    lib.calls.clear();
    // These kinds have no counters: the answer is a zero total with code 0 and the kind repeated,
    // and the register is not asked.
    for (int kind : {6, 9, -1}) {
        const FrTypeSmenaItogi r = fr.getSmenaItogi(kind, nullptr);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.type, kind);
        EXPECT_EQ(r.total, 0);
    }
    EXPECT_TRUE(lib.calls.isEmpty());
    // Sixteen fields are too few.
    QStringList f16 = counters17(QStringLiteral("3"), {QStringLiteral("100.00")});
    // With the last entry gone the answer is refused as a whole with code 1, and even the 100.00
    // that did arrive is not taken over.
    f16.removeLast();
    env.answer(QStringLiteral("libGetCountersAndRegisters:3"), f16);
    FrTypeSmenaItogi r = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.sums[0], 0);
    // A failing count request keeps the amounts with its code.
    lib.answers[QStringLiteral("libGetCountersAndRegisters:7")] = PiritDouble::failed(1008);
    // The amounts are read first, so the 300.00 is already in r when request 7 fails; a caller has
    // to look at rc before using the count.
    r = fr.getSmenaItogi(7, nullptr);
    EXPECT_EQ(r.rc, 1008);
    EXPECT_EQ(r.total, 30000);
}

// FIXED: an amount past what an int holds read as 0.
TEST_F(VikiSmena, ShiftTotalsPastWhatAnIntHolds)
{
    // 30000000.00 is 3000000000 kopecks, above the int limit of 2147483647. The 0.01 in the next
    // field shows that the total is added up exactly past that limit: 3000000001.
    env.answer(QStringLiteral("libGetCountersAndRegisters:3"),
               counters17(QStringLiteral("3"), {QStringLiteral("30000000.00"), QStringLiteral("0.01")}));
    env.answer(QStringLiteral("libGetCountersAndRegisters:8"),
               {QStringLiteral("8"), QStringLiteral("0.00"), QStringLiteral("22000000.05"), QStringLiteral("0.00")});
    env.answer(QStringLiteral("libGetCountersAndRegisters:7"),
               {QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")});
    FrTypeSmenaItogi r = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.sums[0], Q_INT64_C(3000000000));
    EXPECT_EQ(r.total, Q_INT64_C(3000000001));
    r = fr.getSmenaItogi(7, nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.total, Q_INT64_C(2200000005));
}

TEST_F(VikiSmena, CashInTheDrawer)
{
    long long nal = 0;
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 123456);
    // The limit is inclusive: the whole drawer may be paid out, one kopeck more is refused with
    // 211.
    EXPECT_EQ(fr.testVipl(123456), 0);
    EXPECT_EQ(fr.testVipl(123457), 211);
    EXPECT_EQ(fr.getErrText(211), QStringLiteral("Ошибка 211 В ФР недостаточно денег для выплаты"));
    bool flag = false;
    TypeReg reg = fr.getReg(QStringLiteral("наличных в кассе"), &flag);
    EXPECT_EQ(reg.kind, 23);
    // value points into the driver, at cashAmount, so it follows each later read and is valid only
    // as long as fr lives.
    EXPECT_EQ(reg.value, &fr.cashAmount);
    EXPECT_EQ(fr.cashAmount, 123456);
    lib.answers[QStringLiteral("libGetKKTInfo:7")] = PiritDouble::failed(1008);
    EXPECT_EQ(fr.testVipl(1), 1008);
    // After a failed read cashAmount is 0, which looks like an empty drawer; the null value and
    // the false flag are what tell the caller that nothing was read.
    reg = fr.getReg(QStringLiteral("наличных в кассе"), &flag);
    EXPECT_EQ(fr.cashAmount, 0);
    // FIXED: the failed read was a drawer of 0 to the shift's reconciliation.
    EXPECT_FALSE(flag);
    EXPECT_EQ(reg.value, nullptr);
    EXPECT_TRUE(fr.getReg(QStringLiteral("нет такого"), &flag).name.isEmpty());
    // FIXED: a cash field that is no sum read as 0, and every payout was
    // refused as more than the drawer holds.
    for (const char *bad : {"12a.00", "", "  ", "1.2.3"}) {
        env.answer(QStringLiteral("libGetKKTInfo:7"), {QStringLiteral("7"), QString::fromLatin1(bad)});
        // 77 marks the caller's variable: on a field that is no sum, getNal must leave it alone.
        nal = 77;
        EXPECT_EQ(fr.getNal(&nal), int(FrVikiPrint::RcText)) << bad;
        EXPECT_EQ(nal, 77) << bad;
        EXPECT_EQ(fr.testVipl(1), int(FrVikiPrint::RcText)) << bad;
        EXPECT_EQ(fr.getErrText(FrVikiPrint::RcText),
                  QStringLiteral("Сумма наличных в кассе не прочитана из ФР: '%1'").arg(QLatin1String(bad)));
        flag = true;
        EXPECT_EQ(fr.getReg(QStringLiteral("наличных в кассе"), &flag).value, nullptr) << bad;
        EXPECT_FALSE(flag) << bad;
    }
}

TEST_F(VikiSmena, DrawerCashierAndOperationsNotProvided)
{
    EXPECT_EQ(fr.djaOtkr(nullptr), 0);
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("libOpenCashDrawer(150)")});
    lib.codes[QStringLiteral("libOpenCashDrawer")] = 1008;
    // FIXED: a drawer the register did not open is told to the caller.
    EXPECT_NE(fr.djaOtkr(nullptr), 0);
    EXPECT_EQ(fr.setTellor(4, QStringLiteral("Сидоров"), false), 0);
    EXPECT_EQ(fr.tellorName, QStringLiteral("Сидоров"));
    EXPECT_EQ(fr.tellorNom, 4);
    lib.calls.clear();
    EXPECT_EQ(fr.korr105(QString(), 0).rc, 239);
    EXPECT_EQ(fr.korr10(0, 100, QString(), 0).rc, 239);
    // The list is built before the loop starts, so all five operations run even if the first
    // answer is wrong, and a failure message does not say which one it was.
    for (int rc : {fr.execRptReg(nullptr), fr.execRptPere(nullptr), fr.getItogiReg(nullptr), fr.rptNomDok(1, 2),
                   fr.rptArhFN(1)})
        EXPECT_EQ(rc, 239);
    // The refusals come from the driver alone; the register is not asked even once.
    EXPECT_TRUE(lib.calls.isEmpty());
    EXPECT_EQ(fr.getErr24chasa(), 208);
    EXPECT_EQ(fr.getErrText(239), QStringLiteral("Ошибка 239 Операция не поддерживается ФР"));
}

} // namespace
