// A register's rejection of a marking code lands in the open receipt after
// the goods line it belongs to.

#include "journal/ReceiptTestUtil.h"

#include "fiscal/FrHelpers.h"

#include <gtest/gtest.h>

namespace {

class FrTovKtnErr : public z7test::ReceiptTest
{
};

TEST_F(FrTovKtnErr, ErrorRecordFollowsTheGoodsLine)
{
    struct Case {
        const char *name;
        bool subRecord;   // the line carries a marking-code record
        bool nextLine;    // another goods line follows
        int code;
        QList<const char *> ops; // the receipt afterwards
    };
    const Case cases[] = {
        {"code 0 leaves the receipt", true, true, 0, {"CHEKNACH", "TOV", "TOVKTN", "TOV"}},
        {"last line", false, false, 7, {"CHEKNACH", "TOV", "FRKTNERR"}},
        {"before the next line", false, true, 7, {"CHEKNACH", "TOV", "FRKTNERR", "TOV"}},
        {"after the sub-record", true, true, 0x1F, {"CHEKNACH", "TOV", "TOVKTN", "FRKTNERR", "TOV"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chek.clear();
        ASSERT_GE(chek.putRec(header()), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
        if (c.subRecord) {
            ASSERT_GE(chek.putRec(j().creTXT(QStringLiteral("TOVKTN"), QStringLiteral("0104600000000017215abc"))), 0);
        }
        if (c.nextLine) {
            ASSERT_GE(chek.putRec(tov(goodsB, 1000, 3000)), 0);
        }

        ASSERT_TRUE(frTovKtnErr(&chek, 1, c.code, QStringLiteral("код 0x%1").arg(c.code, 0, 16), QStringLiteral("id-1")));

        QList<int> want;
        for (const char *op : c.ops)
            want.append(j().getKop(QString::fromLatin1(op)));
        EXPECT_EQ(ops(), want);
        chek.examineLine(1);
        if (c.code == 0) {
            EXPECT_EQ(chek.getFlagKTNFR(), 0);
            EXPECT_TRUE(chek.getKTNERR().isEmpty());
        } else {
            // The goods line reads the error back as its own.
            EXPECT_EQ(chek.getFlagKTNFR(), c.code);
            EXPECT_EQ(chek.getKTNERR(), QStringLiteral("ФР не подтвердил марку. код 0x%1").arg(c.code, 0, 16));
        }
    }
}

// A refusal record the receipt cannot take is answered as a failure (the
// caller is told), and the receipt stays as it was.
TEST_F(FrTovKtnErr, ARecordNotTakenIsAFailure)
{
    chek.clear();
    ASSERT_GE(chek.putRec(header()), 0);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 6250)), 0);
    const QList<int> before = ops();
    EXPECT_FALSE(frTovKtnErr(&chek, 5, 7, QStringLiteral("код 7"), QStringLiteral("id-1")));   // no such line
    EXPECT_FALSE(frTovKtnErr(nullptr, 1, 7, QStringLiteral("код 7"), QStringLiteral("id-1"))); // no receipt
    EXPECT_EQ(ops(), before);
    EXPECT_TRUE(frTovKtnErr(nullptr, 1, 0, QString(), QString()));   // nothing to record
}

} // namespace
