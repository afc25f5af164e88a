// The ATOL register's state as the desk reads it: status blocks, shift and
// receipt states, fiscal documents, the FN, the data operator's exchange and
// the registration data, each scripted in the library.
#include "AtolEnv.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// Reads the register's state through stat and the single getters, each test changing the scripted
// answers first and then checking the returned record together with the driver's fields. The
// fixture sets the connection parameters but does not run init, so a test starts from the driver's
// state before start-up. That state carries over between calls: the shift, the receipt type and
// the exchange count of one status influence the next, so the order of the stat calls within a
// test matters.
class AtolStat : public ::testing::Test
{
protected:
    AtolEnv env;
    FrAtolDrv &fr = *env.fr;
    Fptr10Double &lib = env.lib;

    void SetUp() override
    {
        ASSERT_TRUE(env.parsed);
        env.scriptRegister();
        fr.setFrParam(AtolEnv::serial());
    }
    // Changes three fields of the status answer in place and leaves the others, such as the line
    // width and the clock, as they were scripted. The receipt type defaults to 0, no open receipt.
    void status(int shiftState, int shiftNumber, int chekType = 0)
    {
        lib.answers[QStringLiteral("query_data:0")][65592] = shiftState;
        lib.answers[QStringLiteral("query_data:0")][65599] = shiftNumber;
        lib.answers[QStringLiteral("query_data:0")][65545] = chekType;
    }
};

TEST_F(AtolStat, TheShiftStateComesFromTheStatusBlock)
{
    struct Case {
        int libState, number;
        // The register gives one number whose meaning depends on the state. Closed (0), 7 is the
        // last closed shift and 8 comes next; open (1) or expired (2), 7 is the current one and 6
        // was closed last.
        int state, lastClosed, current, errFlags, rcBak;
    } cases[] = {{2, 7, 2, 6, 7, 0x20, 68}, {0, 7, 0, 7, 8, 0, 0}, {1, 7, 1, 6, 7, 0, 0}};
    for (const Case &c : cases) {
        status(c.libState, c.number);
        const FrTypeStat s = fr.stat(QStringLiteral("test"));
        // An expired shift is reported in errFlags and rcBak while rc stays 0. The cases share one
        // driver, so the flags of the first must also be gone in the second.
        EXPECT_EQ(s.rc, 0) << c.libState;
        EXPECT_EQ(s.shiftState, c.state) << c.libState;
        EXPECT_EQ(s.lastShift, c.lastClosed) << c.libState;
        EXPECT_EQ(fr.curSmena, c.current) << c.libState;
        EXPECT_EQ(s.errFlags, c.errFlags) << c.libState;
        EXPECT_EQ(s.rcBak, c.rcBak) << c.libState;
    }
    EXPECT_EQ(fr.getErrText(68), QStringLiteral("Смена превысила 24 часа"));
}

TEST_F(AtolStat, TheOpenReceiptTypesAreTheReverseOfTheOpeningTable)
{
    struct Case {
        // Left the library's receipt type, right the driver's. The numbers follow no formula, 4
        // and 5 even keep their value, so a new type needs its own row.
        int lib, type;
    } cases[] = {{1, 2}, {2, 3}, {4, 4}, {5, 5}, {7, 30}, {9, 31}};
    for (const Case &c : cases) {
        status(1, 7, c.lib);
        const FrTypeStat s = fr.stat(QString());
        EXPECT_EQ(s.chekState, 1) << c.lib;
        EXPECT_EQ(s.chekType, c.type) << c.lib;
    }
    status(1, 7, 1);
    // Called for its effect: it leaves type 2 in the driver, which the following status without an
    // open receipt must keep.
    fr.stat(QString());
    status(1, 7, 0);
    const FrTypeStat s = fr.stat(QString());
    EXPECT_EQ(s.chekState, 0);
    EXPECT_EQ(s.chekType, 2);
    // Asked of the device, the receipt state has its own query.
    lib.answers[QStringLiteral("query_data:15")][65545] = 7;
    EXPECT_EQ(fr.getChekStat(true), 0);
    EXPECT_EQ(fr.chekType, 30);
}

TEST_F(AtolStat, TheFdNumberAndTheOperatorsCountAreReadAsTheyShouldBe)
{
    // With this option the receipt number is the FD number: the last receipt is 321 and the next
    // one 321 + 1 = 322.
    env.setChekNomOption(QStringLiteral("номер ФД"));
    status(1, 7);
    FrTypeStat s = fr.stat(QString());
    EXPECT_EQ(s.lastFd, 321);
    EXPECT_EQ(s.lastChek, 321);
    EXPECT_EQ(fr.chekNom, 322);
    EXPECT_EQ(s.fdCount, 4);
    EXPECT_EQ(s.fnPresent, 0);   // decided on the status before this one
    lib.answers[QStringLiteral("fn_query_data:1")][65625] = 9;
    s = fr.stat(QString());
    // Still 4 although the script now says 9: an answered count is kept and not asked for again.
    EXPECT_EQ(s.fdCount, 4);
    EXPECT_EQ(s.fnPresent, 1);
    // The closing bracket belongs to the pattern: without it a query with a two-digit number
    // beginning with 1 would be counted as well.
    EXPECT_EQ(lib.callLog().count(QStringLiteral("65622=1]")), 1);
    // After a start-up the count is read once more.
    ASSERT_EQ(fr.init(AtolEnv::serial()), 0);
    EXPECT_EQ(fr.stat(QString()).fdCount, 9);
    // One query from before and one from the stat after init; start-up itself does not ask, it
    // only makes the next status do so.
    EXPECT_EQ(lib.callLog().count(QStringLiteral("65622=1]")), 2);

    env.setChekNomOption(QStringLiteral("номер ФР"));
    // With the other option the number comes from this field, and the FD number 321 plays no part.
    fr.lastChekNom = 17;
    EXPECT_EQ(fr.stat(QString()).lastChek, 17);
}

TEST_F(AtolStat, AFailingStatusIsTheRecordsCode)
{
    lib.fail(QStringLiteral("query_data:0"), 2, QStringLiteral("Нет связи"));
    EXPECT_EQ(fr.stat(QString()).rc, 2);
    // A scripted failure serves one call, so this status gets past the block that failed just
    // before and stops at the exchange query.
    lib.fail(QStringLiteral("fn_query_data:1"), 235, QStringLiteral("Ошибка ФН"));
    const FrTypeStat s = fr.stat(QString());
    EXPECT_EQ(s.rc, 235);
    EXPECT_EQ(s.lastShift, 6);   // the record is filled all the same
    // FIXED: the failed exchange query was taken as done, and the next
    // statuses answered 0 with the count of before without asking
    lib.answers[QStringLiteral("fn_query_data:1")][65625] = 9;
    // Taken after the failure, because the failed query is in the log too; the checks below count
    // from here.
    const int asked = lib.callLog().count(QStringLiteral("65622=1]"));
    const FrTypeStat again = fr.stat(QString());
    EXPECT_EQ(again.rc, 0);
    EXPECT_EQ(again.fdCount, 9);
    EXPECT_EQ(lib.callLog().count(QStringLiteral("65622=1]")), asked + 1);
    // once answered, it is not asked again until a document clears it
    EXPECT_EQ(fr.stat(QString()).fdCount, 9);
    EXPECT_EQ(lib.callLog().count(QStringLiteral("65622=1]")), asked + 1);
}

TEST_F(AtolStat, TheFiscalSignAndTheLastDocumentsRequisites)
{
    lib.answers[QStringLiteral("fn_query_data:5")][65590] = QDateTime(QDate(2026, 12, 18), QTime(11, 5, 7));
    FrTypeFdRekv r;
    // Unlike most getters called here, this one answers 1 for success and 0 for failure; the
    // library's code is in the record's rc.
    EXPECT_EQ(fr.getLastFdRekv(&r), 1);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.fdNumber, 321);
    // Larger than 2147483647, so a signed 32-bit field could not hold it.
    EXPECT_EQ(r.fiscalSign, 4000123456LL);
    EXPECT_EQ(r.date, QDate(2026, 12, 18));
    EXPECT_EQ(r.time, QTime(11, 5, 7));
    // A sign that is no number becomes 0, and the read still counts as successful.
    lib.answers[QStringLiteral("fn_query_data:5")][65626] = QStringLiteral("abc");
    EXPECT_EQ(fr.getLastFnDoc(), 0);
    EXPECT_EQ(fr.fdSign, 0u);
    lib.fail(QStringLiteral("fn_query_data:5"), 2, QStringLiteral("Нет связи"));
    // A fresh record, so that the 321 read before cannot be mistaken for an answer of the failed
    // call.
    FrTypeFdRekv bad;
    EXPECT_EQ(fr.getLastFdRekv(&bad), 0);
    EXPECT_EQ(bad.rc, 2);
    EXPECT_EQ(bad.fdNumber, 0);
}

TEST_F(AtolStat, TheRegistrationDataGiveTaxationAndFfd)
{
    struct Case {
        int mask, v1209;
        int tax, ffd;
    } cases[] = {{0x05, 105, 1 + 4, 2}, {0, 120, 0, 4}, {0x01, 115, 1, 0}, {0x20, 100, 32, 1}};
    for (const Case &c : cases) {
        lib.answers[QStringLiteral("fn_query_data:9")][1062] = c.mask;
        lib.answers[QStringLiteral("fn_query_data:9")][1209] = c.v1209;
        EXPECT_EQ(fr.getItogiRegLoc(), 0);
        EXPECT_EQ(fr.taxSystems, c.tax) << c.mask;
        EXPECT_EQ(fr.ffdVersion, c.ffd) << c.v1209;
    }
    EXPECT_EQ(fr.inn, QStringLiteral("7701234567"));
    EXPECT_EQ(fr.regNumber, QStringLiteral("0000000001012345"));
}

TEST_F(AtolStat, WithoutAnFnNothingIsAskedOfIt)
{
    TypeDopOborudFrParam p = AtolEnv::serial();
    p.hasFn = false;
    // Replaces the parameters from SetUp. The FN answers stay scripted, so a query sent by mistake
    // would succeed and show up in the values and the log.
    fr.setFrParam(p);
    EXPECT_EQ(fr.getFnInfo(), 0);
    EXPECT_EQ(fr.fnNumber, QStringLiteral("отсутствует"));
    EXPECT_EQ(fr.getItogiRegLoc(), 0);
    // Fixed values stand in for the registration data: taxation 1 and ffdVersion 2.
    EXPECT_EQ(fr.taxSystems, 1);
    EXPECT_EQ(fr.ffdVersion, 2);
    status(1, 7);
    const FrTypeStat s = fr.stat(QString());
    EXPECT_EQ(s.rc, 0);
    EXPECT_EQ(s.lastFd, 0);
    // Covers the whole log, so the status above must leave out its FN queries as well, not just
    // the two getters.
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("fn_query_data")));
}

TEST_F(AtolStat, TheStatusBlockGivesTheLineWidths)
{
    lib.answers[QStringLiteral("query_data:0")][65601] = 57;
    EXPECT_EQ(fr.getStatus(true), 0);
    EXPECT_EQ(fr.charPerLine(), 57);
    // An odd width is rounded down: 57 / 2 = 28.
    EXPECT_EQ(fr.charPerBold(), 28);
    EXPECT_EQ(fr.devDate, QDate(2026, 12, 18));
    EXPECT_EQ(fr.devTime, QTime(10, 30, 15));
    EXPECT_EQ(fr.modelNumber, 57);
}

TEST_F(AtolStat, TheFnIdentityAndPhase)
{
    EXPECT_EQ(fr.getFnInfo(), 0);
    EXPECT_EQ(fr.fnNumber, QStringLiteral("9999078900001234"));
    EXPECT_EQ(fr.fnType, QStringLiteral("серийная"));
    EXPECT_EQ(fr.fnPhase, 3);
    EXPECT_EQ(fr.getFndtFfdVer(), 0);
    // Compared at the end of the log, since the queries of getFnInfo come before it; the version
    // has a query of its own, number 7.
    EXPECT_TRUE(lib.callLog().endsWith(QStringLiteral("fn_query_data [65622=7]\n")));
}

} // namespace
