// The driver of an installation without a register: every operation of the
// interface, as a table.
#include "fiscal/FrNo.h"
#include "journal/JrnCurCh.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Calls the operations of the driver FrNo through a numbered table and checks that each gives its
// fixed, neutral answer. Every table entry reduces its result, whatever its type, to one integer:
// the operation's own code if the rest of the answer has the expected shape, otherwise kBad. One
// test walks the table with a new driver for each entry and a shared receipt, and compares the
// entries that answer 1 with a separate list. A second test covers the prefixes that init chooses.
const int kBad = 999;   // an answer that is not the expected shape

// A document answer counts only if its numbers and its sign are zero; a code next to a leftover
// document number becomes 999.
int dokRc(const FrTypeDokRez &r) { return r.dokNom || r.fdNom || r.rezerv || r.fiscalSign ? kBad : r.rc; }
// The change given back has to be zero too, so that nothing is paid out for a receipt that was not
// registered.
int itogRc(const FrTypeItogRez &r) { return r.dokNom || r.sdacha || r.rezerv ? kBad : r.rc; }
// The second value is passed in because it differs: poditog has to return the receipt total, the
// copies 0.
int pairRc(const QPair<int, int> &p, int second) { return p.second == second ? p.first : kBad; }

int statRc(const FrTypeStat &s)
{
    // Names the status fields one by one, so a new field in FrTypeStat is not checked until it is
    // added here. The code rc is left out because it is the value returned.
    const bool neutral = s.date.isNull() && s.time.isNull() && s.dateTime.isNull() && !s.fnPresent
                         && !s.shiftState && !s.chekState && !s.chekType && !s.lastChek && !s.lastShift
                         && !s.errFlags && !s.drawer && !s.rcBak && !s.fdCount && !s.lastFd && !s.fiscalSign
                         && !s.start;
    return neutral ? s.rc : kBad;
}

// One row of the table. The number is the row's position counted from 1, and the list of failing
// operations refers to it.
struct Op {
    int no;
    const char *name;
    std::function<int(FrNo &, JrnCurCh *)> run;
    int expect;
};

// Answers 0 after calling an operation without a result.
template <typename F> std::function<int(FrNo &, JrnCurCh *)> voidOp(F f)
{
    // The callable is captured by value, since the returned function is stored in the table and
    // outlives the argument. The 0 only shows that the call returned.
    return [f](FrNo &fr, JrnCurCh *ch) { f(fr, ch); return 0; };
}

// The table is built on the first call and shared afterwards. Rows must not keep state between
// runs, which is why each takes the driver and the receipt as arguments.
const QList<Op> &ops()
{
    // Rows cannot rely on one another, as each gets its own driver; the getINN row therefore sets
    // the number itself before reading it. Where an operation writes through a pointer, the row
    // fills the variable first to show what happens to it: getNal turns 77 into 0, specOper
    // empties the old text, and test leaves its text as it was. The expected code is 0 for most
    // settings and print calls and 1 where a document, a shift or a status would need a real
    // register.
    static const QList<Op> list = {
        {1, "init", [](FrNo &f, JrnCurCh *) { return f.init(TypeDopOborudFrParam()); }, 0},
        {2, "startAvtoriz", [](FrNo &f, JrnCurCh *) { return f.startAvtoriz(); }, 0},
        {3, "stopAvtoriz", [](FrNo &f, JrnCurCh *) { return f.stopAvtoriz(); }, 0},
        {4, "term", [](FrNo &f, JrnCurCh *) { return f.term(nullptr); }, 0},
        {5, "initDopCp", voidOp([](FrNo &f, JrnCurCh *) { f.initDopCp(&f); }), 0},
        {6, "setCodec", [](FrNo &f, JrnCurCh *) { return f.setCodec("IBM866"); }, 0},
        {7, "tehnObnul", [](FrNo &f, JrnCurCh *) { return f.tehnObnul(0, "x"); }, 0},
        {8, "stat", [](FrNo &f, JrnCurCh *) { return statRc(f.stat("t")); }, 1},
        {9, "errToStat", [](FrNo &f, JrnCurCh *) { return statRc(f.errToStat(13)); }, 1},
        {10, "setTellor", [](FrNo &f, JrnCurCh *) { return f.setTellor(3, "Иванов", true); }, 0},
        {11, "openChek", [](FrNo &f, JrnCurCh *) { return f.openChek(2, 1); }, 1},
        {12, "openNfcChek", [](FrNo &f, JrnCurCh *) { return f.openNfcChek(6); }, 1},
        {13, "enOpenChek", [](FrNo &f, JrnCurCh *) { return f.enOpenChek(); }, 1},
        {14, "closeChek", [](FrNo &f, JrnCurCh *) { return f.closeChek(); }, 1},
        {15, "closeNfcChek", [](FrNo &f, JrnCurCh *) { return f.closeNfcChek(); }, 1},
        {16, "closeAnyDoc", [](FrNo &f, JrnCurCh *) { return f.closeAnyDoc(); }, 1},
        {17, "poditog", [](FrNo &f, JrnCurCh *c) { return pairRc(f.poditog(c), 12345); }, 0},
        {18, "testChek", [](FrNo &f, JrnCurCh *c) { return f.testChek(c); }, 0},
        {19, "itog", [](FrNo &f, JrnCurCh *c) { return itogRc(f.itog(c)); }, 1},
        {20, "tovChek", [](FrNo &f, JrnCurCh *c) { return pairRc(f.tovChek(c), 0); }, 1},
        {21, "povtChek", [](FrNo &f, JrnCurCh *c) { return pairRc(f.povtChek(c), 0); }, 1},
        {22, "otmena", [](FrNo &f, JrnCurCh *c) { return f.otmena(c); }, 0},
        {23, "djaOtkr", [](FrNo &f, JrnCurCh *) { return f.djaOtkr(nullptr); }, 0},
        {24, "vnes", [](FrNo &f, JrnCurCh *c) { return dokRc(f.vnes(100, c)); }, 1},
        {25, "vipl", [](FrNo &f, JrnCurCh *c) { return dokRc(f.vipl(100, c)); }, 1},
        {26, "testVipl", [](FrNo &f, JrnCurCh *) { return f.testVipl(100); }, 1},
        {27, "getNal", [](FrNo &f, JrnCurCh *) { long long n = 77; const int rc = f.getNal(&n); return n == 0 ? rc : kBad; }, 0},
        {28, "dekl", [](FrNo &f, JrnCurCh *c) { return dokRc(f.dekl(c)); }, 1},
        {29, "korr10", [](FrNo &f, JrnCurCh *) { return dokRc(f.korr10(30, 100, "к", 0)); }, 0},
        {30, "korr105", [](FrNo &f, JrnCurCh *) { return dokRc(f.korr105("к", 0)); }, 0},
        {31, "smenaOtkr", [](FrNo &f, JrnCurCh *) { return f.smenaOtkr(1, "Иванов", false); }, 1},
        {32, "xRpt", [](FrNo &f, JrnCurCh *c) { return dokRc(f.xRpt(c)); }, 1},
        {33, "zRpt", [](FrNo &f, JrnCurCh *c) { return dokRc(f.zRpt(c)); }, 1},
        {34, "getSmenaItogi", [](FrNo &f, JrnCurCh *) {
             // Starts as true so that a change by the call would be noticed; the row requires it
             // to stay true.
             bool flag = true;
             const FrTypeSmenaItogi r = f.getSmenaItogi(2, &flag);
             // Samples the first and fourth sums and the first count, and requires the totals to
             // be zero.
             const bool zero = !r.type && !r.count && !r.total && !r.sums[0] && !r.sums[3] && !r.counts[0] && !r.kop;
             // The expected code is -1, neither 0 nor 1, so this operation is not in the list of
             // those that answer 1.
             return zero && flag ? r.rc : kBad; }, -1},
        {35, "charPerLine", [](FrNo &f, JrnCurCh *) { return f.charPerLine(); }, 0},
        {36, "charPerBold", [](FrNo &f, JrnCurCh *) { return f.charPerBold(); }, 0},
        {37, "printLine", [](FrNo &f, JrnCurCh *) { return f.printLine("строка", 1); }, 0},
        {38, "printBold", [](FrNo &f, JrnCurCh *) { return f.printBold("строка", 4); }, 0},
        {39, "otrezka", [](FrNo &f, JrnCurCh *) { return f.otrezka(true); }, 0},
        {40, "progon", [](FrNo &f, JrnCurCh *) { return f.progon(); }, 0},
        {41, "waitEndPech", [](FrNo &f, JrnCurCh *) { return f.waitEndPech(); }, 0},
        {42, "setKKM", [](FrNo &f, JrnCurCh *) { const int rc = f.setKKM("07"); return f.kkmNumber == "07" && f.serialNumber == "07" ? rc : kBad; }, 0},
        {43, "setINN", [](FrNo &f, JrnCurCh *) { return f.setINN("7701234567"); }, 0},
        {44, "getINN", [](FrNo &f, JrnCurCh *) { f.setINN("7701234567"); const auto p = f.getINN(); return p.second == "7701234567" ? p.first : kBad; }, 0},
        {45, "getBaudRate", [](FrNo &f, JrnCurCh *) { return f.getBaudRate(); }, 0},
        {46, "setBaudRate", [](FrNo &f, JrnCurCh *) { return f.setBaudRate(9600); }, 0},
        {47, "getReg", [](FrNo &f, JrnCurCh *) {
             // Again preset to true, because the call has to leave the flag alone.
             bool flag = true;
             const TypeReg r = f.getReg("наличных в кассе", &flag);
             // The register comes back under the requested name but without a value, a kind or
             // items. There is no code to pass on, so the row answers 0 for the right shape.
             return r.name == "наличных в кассе" && !r.value && !r.kind && !r.items && flag ? 0 : kBad; }, 0},
        {48, "tabToFile", [](FrNo &f, JrnCurCh *) { return f.tabToFile("Модель"); }, 0},
        {49, "tabFromFile", [](FrNo &f, JrnCurCh *) { return f.tabFromFile("Модель"); }, 0},
        {50, "tabNoFile", [](FrNo &f, JrnCurCh *) { return f.tabNoFile("Модель"); }, 0},
        {51, "tabProg", [](FrNo &f, JrnCurCh *) { const auto p = f.tabProg("smnOtkr", nullptr); return p.second.isEmpty() ? p.first : kBad; }, 0},
        {52, "drvName", [](FrNo &f, JrnCurCh *) { return f.drvName() == "Отсутствует." ? 0 : kBad; }, 0},
        {53, "frName", [](FrNo &f, JrnCurCh *) { return f.frName() == "Отсутствует." ? 0 : kBad; }, 0},
        {54, "setErrList", voidOp([](FrNo &f, JrnCurCh *) { f.setErrList(); }), 0},
        {55, "getErrText", [](FrNo &f, JrnCurCh *) { return f.getErrText(0) == "ФР отсутствует." && f.getErrText(-7) == "ФР отсутствует." ? 0 : kBad; }, 0},
        {56, "getErr24chasa", [](FrNo &f, JrnCurCh *) { return f.getErr24chasa(); }, 1},
        {57, "printEgaisKvit", [](FrNo &f, JrnCurCh *c) { return f.printEgaisKvit(c); }, 0},
        {58, "printQRcode", [](FrNo &f, JrnCurCh *) { return f.printQRcode("t=1"); }, 0},
        {59, "getFlFN", [](FrNo &f, JrnCurCh *) { return f.getFlFN(); }, 0},
        {60, "testIoOFD", [](FrNo &f, JrnCurCh *) { return f.testIoOFD(); }, 0},
        {61, "getLastFdRekv", [](FrNo &f, JrnCurCh *) {
             FrTypeFdRekv r;
             // Preset to 5 to see whether the call fills the record.
             r.fdNumber = 5;
             const int rc = f.getLastFdRekv(&r);
             // The answer is 0 although the record still holds 5, so with this driver a 0 does not
             // mean that document details were read.
             return r.fdNumber == 5 ? rc : kBad; }, 0},
        {62, "getItogFr", [](FrNo &f, JrnCurCh *c) { return f.getItogFr(c) == 12345 ? 0 : kBad; }, 0},
        {63, "fiscRpt", [](FrNo &f, JrnCurCh *) { return f.fiscRpt("r", nullptr); }, 0},
        {64, "fiscaliz", [](FrNo &f, JrnCurCh *) { return f.fiscaliz("a", "b", "c", "d"); }, 0},
        {65, "fiscRptDat", [](FrNo &f, JrnCurCh *) { return f.fiscRptDat("r", QDate(2026, 1, 1), QDate(2026, 2, 1), true); }, 0},
        {66, "fiscRptSmen", [](FrNo &f, JrnCurCh *) { return f.fiscRptSmen("r", 1, 9, false); }, 0},
        {67, "fiscGetParm", [](FrNo &f, JrnCurCh *) { const auto r = f.fiscGetParm("ИНН"); return r.text1.isEmpty() && r.text2.isEmpty() ? r.rc : kBad; }, 0},
        {68, "execRptReg", [](FrNo &f, JrnCurCh *) { return f.execRptReg(nullptr); }, 0},
        {69, "execRptPere", [](FrNo &f, JrnCurCh *) { return f.execRptPere(nullptr); }, 0},
        {70, "getItogiReg", [](FrNo &f, JrnCurCh *) { return f.getItogiReg(nullptr); }, 0},
        {71, "rptNomDok", [](FrNo &f, JrnCurCh *) { return f.rptNomDok(5, -1); }, 0},
        {72, "rptArhFN", [](FrNo &f, JrnCurCh *) { return f.rptArhFN(0); }, 0},
        {73, "initDopPrn", [](FrNo &f, JrnCurCh *) { return f.initDopPrn(TypeDopOborudDopPrnParam()); }, 0},
        {74, "printTovNfc", [](FrNo &f, JrnCurCh *c) { return f.printTovNfc(c, 2, "КОПИЯ"); }, 0},
        {75, "setProvBumagi", voidOp([](FrNo &f, JrnCurCh *) { f.setProvBumagi(1); }), 0},
        {76, "test", [](FrNo &f, JrnCurCh *) { QString t = "как было"; const int rc = f.test(TypeDopOborudFrParam(), &t); return t == "как было" ? rc : kBad; }, 0},
        {77, "setNalogi", [](FrNo &f, JrnCurCh *) { return f.setNalogi(); }, 0},
        {78, "servOper", [](FrNo &f, JrnCurCh *) { return f.servOper(); }, 0},
        {79, "specOper", [](FrNo &f, JrnCurCh *) { QString r = "старое"; const int rc = f.specOper("qr", &r); return r.isEmpty() ? rc : kBad; }, 0},
        {80, "testKtn", [](FrNo &f, JrnCurCh *c) {
             // Starts at 0, so the 1 checked below must come from the call.
             int st = 0;
             QString msg;
             // The state and the message are passed by reference and filled in, while the code
             // itself is 1.
             const int rc = f.testKtn(c, "010460", st, msg);
             // All three parts have to agree: state 1, this exact message and code 1. If the state
             // or the message differs, the row gives 999.
             return st == 1 && msg == "Проверка марки товара при вводе не реализована" ? rc : kBad; }, 1},
        {81, "testOptKtn", [](FrNo &f, JrnCurCh *) { return f.testOptKtn("x").isEmpty() ? 0 : kBad; }, 0},
        {82, "testLink", [](FrNo &f, JrnCurCh *) { return f.testLink(); }, 0},
        {83, "setDbgParm", voidOp([](FrNo &f, JrnCurCh *) { f.setDbgParm(5); }), 0},
    };
    return list;
}

// The operations that register, print or open a document, whose code 1 the
// cashier sees as "ФР отсутствует.".
const QList<int> failing = {8, 9, 11, 12, 13, 14, 15, 16, 19, 20, 21, 24, 25, 26, 28, 31, 32, 33, 56, 80};

} // namespace

TEST(FrNo, EveryOperationAnswersAsADriverWithoutARegister)
{
    // Stops the test if a row was added or removed without changing this number, before the loop
    // relies on the numbering.
    ASSERT_EQ(ops().size(), 83);
    JrnCurCh chek;
    // The total that poditog and getItogFr have to return. Being nonzero, it tells an answer taken
    // from the receipt from a plain 0.
    chek.itog = 12345;
    for (int i = 0; i < ops().size(); ++i) {
        const Op &op = ops().at(i);
        // Catches a missing, repeated or moved row: the row at index 0 must be number 1, the one
        // at index 82 number 83. Otherwise the list of failing numbers would point at other
        // operations.
        EXPECT_EQ(op.no, i + 1) << op.name;
        // A new driver for each row, so a number set by setKKM or setINN cannot reach the next
        // one. init is not called first, which means the answers must hold for a driver that was
        // only constructed.
        FrNo fr;
        const int rc = op.run(fr, &chek);
        EXPECT_EQ(rc, op.expect) << op.no << " " << op.name;
        // Compares the table with the separate list: a listed row must answer 1 even if its
        // expected value were changed. A row that answers 1 but is missing from the list is not
        // noticed here.
        if (failing.contains(op.no)) {
            EXPECT_EQ(rc, 1) << op.name;
            // The text is fetched with the code just returned, the way a caller would do it. The
            // getErrText row shows that the text does not depend on the code, since 0 and -7 give
            // the same one.
            EXPECT_EQ(fr.getErrText(rc), QStringLiteral("ФР отсутствует.")) << op.name;
        }
    }
}

TEST(FrNo, InitSetsPrefixesForTheMainAndTheAdditionalRegister)
{
    FrNo main;
    TypeDopOborudFrParam p;
    p.name = QStringLiteral("Отсутствует");
    // This flag selects the prefixes; the name stays the same for both drivers.
    p.isMain = true;
    EXPECT_EQ(main.init(p), 0);
    EXPECT_EQ(main.tabPrefix, QStringLiteral("ФР/"));
    EXPECT_EQ(main.filePrefix, QStringLiteral("frno"));
    EXPECT_EQ(main.dopFlag, 0);
    // The parameters are kept in the driver and can be read back after init.
    EXPECT_EQ(main.frParam.name, p.name);

    FrNo dop;
    // Only the flag changes, so every difference in the checks below comes from it: the table
    // prefix, the "dop" before the file prefix and dopFlag 1 instead of 0. Separate prefixes keep
    // the two registers' tables and files apart.
    p.isMain = false;
    EXPECT_EQ(dop.init(p), 0);
    EXPECT_EQ(dop.tabPrefix, QStringLiteral("Доп. ФР/"));
    EXPECT_EQ(dop.filePrefix, QStringLiteral("dopfrno"));
    EXPECT_EQ(dop.dopFlag, 1);
    // init leaves the number empty; it is filled only by setINN, as the getINN row of the table
    // does.
    EXPECT_TRUE(dop.inn.isEmpty());
}
