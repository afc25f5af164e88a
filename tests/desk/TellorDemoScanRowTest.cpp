// The receipt's table at a scan in the whole program on the demo folder:
// the new line is made current once, straight from the line before it, and
// the rows drawn current on the way are those of the receipt's lines only;
// goods scanned again add to their own line wherever it stands.

#include "DemoStartTest.h"
#include "support/DebugLog.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QItemSelectionModel>
#include <QTableWidget>
#include <QTest>

#include <vector>

namespace {

const char *const kGoods[] = {"4600000000015", "4600000000022", "4600000000039", "4600000000046", "4600000000053"};

class TellorDemoScanRowTest : public z7test::DemoStartTest
{
};

TEST_F(TellorDemoScanRowTest, TheNewLineIsMadeCurrentOnce)
{
    ASSERT_NO_FATAL_FAILURE(openDesk(1111));
    desk->kasWin->show();
    QTableWidget *table = desk->tabChek;
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->selectionModel(), nullptr);
    std::vector<int> rows;
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged,
                     [&rows](const QModelIndex &now, const QModelIndex &) { rows.push_back(now.row()); });
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kGoods[i]);
        rows.clear();
        for (const char *c = kGoods[i]; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        QCoreApplication::processEvents();
        ASSERT_EQ(desk->lastErrText, QString());
        EXPECT_EQ(table->currentRow(), i);
        EXPECT_EQ(desk->pjcc->getCurRow(), i);
        // The first line comes to a table with no current row (or row 0
        // current already): no step back to the line before.
        EXPECT_LE(rows.size(), 1u);
        if (!rows.empty()) {
            EXPECT_EQ(rows.back(), i);
        }
    }
}

TEST_F(TellorDemoScanRowTest, GoodsScannedAgainAddToTheirOwnLine)
{
    ASSERT_NO_FATAL_FAILURE(openDesk(1111));
    desk->kasWin->show();
    for (const int i : {0, 1, 2, 1, 0, 1}) {
        SCOPED_TRACE(kGoods[i]);
        for (const char *c = kGoods[i]; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        QCoreApplication::processEvents();
        ASSERT_EQ(desk->lastErrText, QString());
    }
    QList<int> kolvo;
    for (int r = 0; r < desk->pjcc->getRecCount(); ++r) {
        QByteArray rec = desk->pjcc->getRec(r);
        if (jrn->getOper(&rec) == jrn->kopTOV)
            kolvo << TabDsr::intFromRec(&rec, jrn->tovKolvo);
    }
    EXPECT_EQ(kolvo, (QList<int>{2000, 3000, 1000}));
}

// The trace lines a scan writes, word for word: the lines of the
// weighted-barcode table, the agents' check and the journal's append.
TEST_F(TellorDemoScanRowTest, AScanWritesItsTraceLines)
{
    ASSERT_NO_FATAL_FAILURE(openDesk(1111));
    desk->kasWin->show();
    const auto scan = [this](const char *code) {
        z7test::DebugLog log;
        for (const char *c = code; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        QCoreApplication::processEvents();
        QStringList traced;
        for (const QString &l : log.lines())
            for (const char *from : {"find ", "SpravWgtBar::typeDiscWgt", "AgtPrd::", "DusZelmar::findAgt",
                                     "JrnCurCh::putNewRecTov"})
                if (l.startsWith(QLatin1String(from)))
                    traced << l;
        return traced;
    };
    const QStringList head = {
        QStringLiteral("SpravWgtBar::typeDiscWgt: 13 2 true"),
        QStringLiteral("find 13"),
        QStringLiteral("SpravWgtBar::typeDiscWgt row: -1"),
        QStringLiteral("AgtPrd::ifTovAGT: \"1\""),
        QStringLiteral("DusZelmar::findAgt: \"1\""),
        QStringLiteral("DusZelmar::findAgt rez: false"),
    };
    // The receipt's first line: no receipt to check the agents against.
    const QStringList first = scan(kGoods[0]);
    ASSERT_EQ(desk->lastErrText, QString());
    EXPECT_EQ(first.join(QLatin1Char('\n')),
              (head + QStringList{QStringLiteral("JrnCurCh::putNewRecTov newRec 1: false true"),
                                  QStringLiteral("JrnCurCh::putNewRecTov newRec: -1 1000")})
                  .join(QLatin1Char('\n')));
    // The same goods again: found at its line.
    const QStringList again = scan(kGoods[0]);
    ASSERT_EQ(desk->lastErrText, QString());
    EXPECT_EQ(again.join(QLatin1Char('\n')),
              (head + QStringList{QStringLiteral("AgtPrd::testTovAGT: false true false"),
                                  QStringLiteral("JrnCurCh::putNewRecTov newRec 1: false true"),
                                  QStringLiteral("JrnCurCh::putNewRecTov newRec: 1 1000")})
                  .join(QLatin1Char('\n')));
}

} // namespace
