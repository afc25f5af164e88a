// The source receipt's table in a return by receipt: the line the cashier
// returned stays the current one when the table is drawn again, after the
// return and after an error is cleared. The receipt's first records are no
// rows of the table, so its rows and records part.

#include "StornoDeskTest.h"

#include "journal/JrnCurCh.h"
#include "ui/KasWin.h"

#include <QItemSelectionModel>
#include <QTableWidget>

#include <vector>

namespace {

using z7test::StornoDeskTest;

class TellorVzvRowTest : public StornoDeskTest
{
protected:
    void SetUp() override
    {
        StornoDeskTest::SetUp();
        desk->kasWin->show();
    }
    QString nameAt(int row)
    {
        QTableWidgetItem *it = desk->tabChek ? desk->tabChek->item(row, 1) : nullptr;
        return it ? it->text().trimmed() : QString();
    }
};

TEST_F(TellorVzvRowTest, TheReturnedLineStaysCurrent)
{
    ASSERT_NO_FATAL_FAILURE(
        registered(12, 2, {tov(goodsA, 1000, 6250), tov(goodsB, 1000, 3000), tov(kettle, 1000, 25000)}, 34250, 0));
    desk->vvNomer = 12;
    ASSERT_EQ(desk->koHandle(QStringLiteral("NOMVZVCHEK")), 0);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    QTableWidget *table = desk->tabChek;
    ASSERT_NE(table, nullptr) << "the receipt table of the built-in desk screen";
    ASSERT_NE(table->selectionModel(), nullptr);
    ASSERT_EQ(desk->pvcjcc->getCntRow(), 4);  // the lines and the total
    // The second line's record is not the receipt's second record.
    ASSERT_NE(desk->pvcjcc->getCurRecNum(1), 1);
    // The cashier moves the cursor to the second line.
    desk->slVcCurChek(1, 0);
    ASSERT_EQ(desk->vcCurRow, 1);
    ASSERT_EQ(table->currentRow(), 1);
    const QString line = nameAt(1);
    ASSERT_FALSE(line.isEmpty());
    std::vector<int> rows;
    // Gone before the rows, and so is the connection with it.
    QObject watch;
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, &watch,
                     [&rows](const QModelIndex &now, const QModelIndex &) { rows.push_back(now.row()); });
    const auto onTheLine = [&]() {
        EXPECT_EQ(desk->vcCurRow, 1);
        EXPECT_EQ(table->currentRow(), 1);
        EXPECT_EQ(desk->pvcjcc->getCurRow(), 1);
        EXPECT_EQ(nameAt(table->currentRow()), line);
        if (!rows.empty()) {
            EXPECT_EQ(rows.back(), 1);
        }
    };
    {
        SCOPED_TRACE("the line returned");
        ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVTOV")), 0);
        ASSERT_EQ(err(), QString());
        onTheLine();
    }
    {
        SCOPED_TRACE("the line asked for again, the error cleared");
        ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVTOV")), 0);
        ASSERT_EQ(err(), QStringLiteral("Возврат по чеку. / В чеке нет такого количества."));
        rows.clear();
        ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
        EXPECT_TRUE(desk->vcMode);
        onTheLine();
    }
}

} // namespace
