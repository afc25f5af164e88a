// The receipt's table at a scan in the whole program on the demo folder:
// the new line is made current once, straight from the line before it, and
// the rows drawn current on the way are those of the receipt's lines only;
// goods scanned again add to their own line wherever it stands.

#include "DemoStartTest.h"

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

} // namespace
