// The ATOL driver's shift and cash operations against the scripted library:
// the shift opened and closed with the report read back, the reports, the
// cash in the drawer, the drawer pulse, the shift totals and the service
// programs that reach them.
#include "Fptr10Double.h"
#include "platform/windows/atol/FrAtolDrv.h"

#include "fiscal/TypeTrNrVrDok.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// The shift sums by payment kind: 15.00 in cash (or as set), 2.50 by card; a
// failure of the card query when scripted.
struct SumLib : Fptr10Double {
    int cardFailure = 0;
    double cash = 15.0;
    int libfptr_query_data(Handle h) override
    {
        if (params.value(65587).toInt() == 7) {
            const bool card = params.value(65564).toInt() == 1;
            answers[QStringLiteral("query_data:7")] = {{65613, card ? 2.5 : cash}};
            if (card && cardFailure)
                fail(QStringLiteral("query_data:7"), cardFailure, QStringLiteral("Нет данных"));
        }
        return Fptr10Double::libfptr_query_data(h);
    }
};

class AtolSmena : public ::testing::Test
{
protected:
    SumLib lib;
    FrAtolDrv fr;

    void SetUp() override
    {
        fr.flFN = true;
        fr.tellorName = QStringLiteral("Иванов");
        lib.scriptRecords = true;
        lib.answers[QStringLiteral("check_document_closed")] = {{65644, true}, {65709, true}};
        lib.answers[QStringLiteral("fn_query_data:5")] = {{65598, 321}, {65626, QStringLiteral("4000123456")}};
        lib.answers[QStringLiteral("begin_read_records")] = {{65697, 5}, {65764, QStringLiteral("R1")}};
    }
    void shiftAfter(int state) { lib.answers[QStringLiteral("query_data:14")] = {{65592, state}, {65599, 7}}; }
};

TEST_F(AtolSmena, OpeningTheShiftReadsTheLastDocumentEvenWhenTheShiftStaysClosed)
{
    shiftAfter(0);
    EXPECT_EQ(fr.smenaOtkr(3, QStringLiteral("Петров"), true), 1214);
    EXPECT_EQ(fr.getErrText(1214), QStringLiteral("Смена не открыта"));
    EXPECT_EQ(fr.tellorName, QStringLiteral("Петров"));
    EXPECT_TRUE(lib.callLog().startsWith(QStringLiteral("operator_login [1021=\"Петров\"]\nopen_shift\n"
                                                        "check_document_closed\nquery_data [65587=14]\n"
                                                        "fn_query_data [65622=5]\n"
                                                        "begin_read_records [65598=321 65668=1]\n")))
        << lib.callLog().toStdString();

    shiftAfter(1);
    EXPECT_EQ(fr.smenaOtkr(3, QStringLiteral("Петров"), true), 0);
    EXPECT_EQ(fr.curSmena, 7);
    // A cashier who cannot be registered opens nothing.
    lib.calls.clear();
    lib.fail(QStringLiteral("operator_login"), 12, QStringLiteral("Нет связи"));
    EXPECT_EQ(fr.smenaOtkr(3, QStringLiteral("Петров"), true), 12);
    EXPECT_EQ(lib.calls.size(), 1);
}

TEST_F(AtolSmena, TheClosingReportGivesItsFdAndBecomesTheCurrentDocument)
{
    // Still open after the report: 1215, no document read.
    shiftAfter(1);
    FrTypeDokRez r = fr.zRpt(nullptr);
    EXPECT_EQ(r.rc, 1215);
    EXPECT_EQ(fr.getErrText(1215), QStringLiteral("Смена не закрыта"));
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("begin_read_records")));
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("report [65546=0]")));

    shiftAfter(0);
    r = fr.zRpt(nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.fdNom, 321);
    EXPECT_EQ(r.fiscalSign, 4000123456LL);
    ASSERT_TRUE(fr.curDok);
    EXPECT_EQ(fr.curDok->name, QStringLiteral("Отчет о закрытии смены"));

    // Without an FN a closing report the register answers "no FN" for is done.
    fr.flFN = false;
    lib.fail(QStringLiteral("check_document_closed"), 159, QStringLiteral("ФН отсутствует"));
    EXPECT_EQ(fr.zRpt(nullptr).rc, 0);
}

TEST_F(AtolSmena, ReportsAndTheServicePrograms)
{
    lib.calls.clear();
    EXPECT_EQ(fr.xRpt(nullptr).rc, 0);
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("report [65546=1]")});

    lib.calls.clear();
    EXPECT_EQ(fr.tabProg(QStringLiteral("sostRasch"), nullptr), qMakePair(0, QString()));
    EXPECT_TRUE(lib.callLog().startsWith(QStringLiteral("report [65546=3]\ncheck_document_closed\nfn_query_data")));
    lib.fail(QStringLiteral("report"), 44, QStringLiteral("Нет бумаги"));
    EXPECT_EQ(fr.tabProg(QStringLiteral("sostRasch"), nullptr), qMakePair(44, QStringLiteral("Нет бумаги")));

    shiftAfter(1);
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnOtkr"), nullptr), qMakePair(0, QStringLiteral("Открытие смены выполнено")));
    shiftAfter(0);
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnZakr"), nullptr), qMakePair(0, QStringLiteral("Закрытие смены выполнено")));
    shiftAfter(1);
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnZakr"), nullptr), qMakePair(1215, QStringLiteral("Смена не закрыта")));

    fr.optPulse = false;
    lib.calls.clear();
    EXPECT_EQ(fr.tabProg(QStringLiteral("djaOtkr"), nullptr).first, 0);
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("open_drawer")});
}

TEST_F(AtolSmena, CashInOutAndTheDrawer)
{
    FrTypeDokRez r = fr.vnes(12345, nullptr);
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("cash_income [65613=123.45]\nfn_query_data [65622=5]")));
    // FIXED: every cash document answered FD 1 and fiscal sign 1; the
    // numbers are the register's, or none when it gives none
    const struct {
        const char *what;
        bool in, fn;
        int docFailure, readFailure;
        int rc, fdNom;
        qint64 sign;
    } cases[] = {
        {"cash in", true, true, 0, 0, 0, 321, 4000123456},
        {"cash out", false, true, 0, 0, 0, 321, 4000123456},
        {"without an FN", true, false, 0, 0, 0, 0, 0},
        {"the numbers unread", false, true, 0, 2, 0, 0, 0},
        {"refused", false, true, 30, 0, 30, 0, 0},
    };
    for (const auto &c : cases) {
        fr.flFN = c.fn;
        if (c.docFailure)
            lib.fail(c.in ? QStringLiteral("cash_income") : QStringLiteral("cash_outcome"), c.docFailure,
                     QStringLiteral("Недостаточно наличности"));
        if (c.readFailure)
            lib.fail(QStringLiteral("fn_query_data:5"), c.readFailure, QStringLiteral("Нет связи"));
        r = c.in ? fr.vnes(500, nullptr) : fr.vipl(500, nullptr);
        EXPECT_EQ(r.rc, c.rc) << c.what;
        EXPECT_EQ(r.fdNom, c.fdNom) << c.what;
        EXPECT_EQ(r.fiscalSign, c.sign) << c.what;
    }
    fr.flFN = true;

    lib.answers[QStringLiteral("query_data:1")] = {{65613, 1234.56}};
    long long nal = -1;
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 123456);
    bool found = false;
    EXPECT_EQ(*static_cast<qint64 *>(fr.getReg(QStringLiteral("наличных в кассе"), &found).value), 123456);
    EXPECT_TRUE(found);
    lib.fail(QStringLiteral("query_data:1"), 2, QStringLiteral("Нет связи"));
    EXPECT_EQ(fr.getNal(&nal), 2);
    EXPECT_EQ(nal, 0);
    // FIXED: a failed query was read as an empty drawer; it is no entry
    lib.fail(QStringLiteral("query_data:1"), 2, QStringLiteral("Нет связи"));
    found = true;
    const TypeReg unread = fr.getReg(QStringLiteral("наличных в кассе"), &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(unread.name, QStringLiteral("наличных в кассе"));
    EXPECT_EQ(unread.value, nullptr);
    EXPECT_EQ(fr.lastErrText, QStringLiteral("Нет связи"));

    // The pulse with its option.
    fr.optPulse = true;
    fr.pulseOn = 50;
    fr.pulseDelay = 20;
    fr.pulseCount = 2;
    lib.fail(QStringLiteral("open_drawer"), 100, QStringLiteral("Нет ящика"));
    // FIXED: a drawer the register did not open is told to the caller with its text.
    EXPECT_EQ(fr.djaOtkr(nullptr), 100);
    EXPECT_EQ(fr.lastErrText, QStringLiteral("Нет ящика"));
    EXPECT_EQ(lib.calls.last(), QStringLiteral("open_drawer [65553=50 65554=20 65555=2] -> -1 (100)"));
}

TEST_F(AtolSmena, ShiftTotalsByKind)
{
    FrTypeSmenaItogi t = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(t.rc, 0);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.sums[0], 1500);
    EXPECT_EQ(t.sums[1], 250);
    EXPECT_EQ(t.total, 1750);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("query_data [65545=1 65564=1 65587=7]")));
    fr.getSmenaItogi(5, nullptr);
    EXPECT_TRUE(lib.callLog().contains(QStringLiteral("query_data [65545=5 65564=0 65587=7]")));

    lib.answers[QStringLiteral("query_data:9")] = {{65625, 4}};
    lib.answers[QStringLiteral("query_data:8")] = {{65613, 300.0}};
    t = fr.getSmenaItogi(7, nullptr);
    EXPECT_EQ(t.count, 4);
    EXPECT_EQ(t.sums[0], 30000);
    EXPECT_EQ(t.total, 0);
    t = fr.getSmenaItogi(6, nullptr);
    EXPECT_EQ(t.type, 6);
    EXPECT_EQ(t.count + t.total + t.sums[0] + t.rc, 0);

    // Code 11 of one query is nothing to count; any other code stops.
    lib.cardFailure = 11;
    t = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(t.rc, 0);
    EXPECT_EQ(t.sums[1], 0);
    EXPECT_EQ(t.total, 1500);
    lib.cardFailure = 3;
    t = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(t.rc, 3);
    EXPECT_EQ(t.total, 0);
    lib.fail(QStringLiteral("query_data:11"), 11, QStringLiteral("Нет данных"));
    lib.answers[QStringLiteral("query_data:10")] = {{65613, 5.0}};
    t = fr.getSmenaItogi(8, nullptr);
    EXPECT_EQ(t.rc, 0);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.sums[0], 500);
}

// FIXED: a sum past what an int holds came back negative, and the shift's
// totals took it for the register's error code.
TEST_F(AtolSmena, ShiftAndDrawerSumsPastWhatAnIntHolds)
{
    lib.cash = 30000000.0;
    FrTypeSmenaItogi t = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(t.rc, 0);
    EXPECT_EQ(t.sums[0], Q_INT64_C(3000000000));
    EXPECT_EQ(t.total, Q_INT64_C(3000000250));

    lib.answers[QStringLiteral("query_data:9")] = {{65625, 1}};
    lib.answers[QStringLiteral("query_data:8")] = {{65613, 22000000.01}};
    t = fr.getSmenaItogi(7, nullptr);
    EXPECT_EQ(t.rc, 0);
    EXPECT_EQ(t.sums[0], Q_INT64_C(2200000001));

    lib.answers[QStringLiteral("query_data:1")] = {{65613, 25000000.99}};
    long long nal = 0;
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, Q_INT64_C(2500000099));
    bool found = false;
    const TypeReg reg = fr.getReg(QStringLiteral("наличных в кассе"), &found);
    ASSERT_TRUE(found);
    ASSERT_EQ(reg.kind, 23); // the 64-bit amount
    EXPECT_EQ(*static_cast<qint64 *>(reg.value), Q_INT64_C(2500000099));
}

} // namespace
