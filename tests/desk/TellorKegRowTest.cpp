// The receipt table at a keg line sold or returned: the new line is the one
// made current, once. A marked keg line takes four records of the receipt
// (its mark, tag-1265 and link records are no rows of the table), so after
// the first keg line the rows and the records part.

#include "KegDeskTest.h"

#include "journal/JrnCurCh.h"
#include "ui/KasWin.h"

#include <QItemSelectionModel>
#include <QTableWidget>

#include <vector>

namespace {

using z7test::KegDeskTest;

class TellorKegRowTest : public KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        kegOpt(QStringLiteral("продажа по объёму"), QStringLiteral("+"));
        desk->kasWin->show();
    }
    // The goods name of a row of the receipt table.
    QString nameAt(int row)
    {
        QTableWidgetItem *it = desk->tabChek ? desk->tabChek->item(row, 1) : nullptr;
        return it ? it->text().trimmed() : QString();
    }
};

TEST_F(TellorKegRowTest, TheNewKegLineIsMadeCurrentOnce)
{
    const struct {
        const char *name;
        bool vzv;           // a return receipt
        const char *plain;  // "возврат пива" (empty: as it is)
        const char *keys;   // the second line
        const char *goods;  // its name in the table
    } cases[] = {
        {"a marked keg line after another", false, "", "0.2 UMNOG 500 TOVAR", "Пиво светлое"},
        {"an unmarked keg line after a marked one", false, "", "0.2 UMNOG 520 TOVAR", "Пиво без марки"},
        {"a keg line returned as marked after another", true, "возвратить как маркированный", "0.2 UMNOG 500 TOVAR",
         "Пиво светлое"},
        {"a keg line returned as unmarked after another", true, "возвратить как немаркированный",
         "0.2 UMNOG 500 TOVAR", "Пиво светлое"},
    };
    QTableWidget *table = desk->tabChek;
    ASSERT_NE(table, nullptr) << "the receipt table of the built-in desk screen";
    ASSERT_NE(table->selectionModel(), nullptr);
    std::vector<int> rows;
    // Gone before the rows, and so is the connection with it.
    QObject watch;
    QObject::connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, &watch,
                     [&rows](const QModelIndex &now, const QModelIndex &) { rows.push_back(now.row()); });
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 10000);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(fresh());
        if (*c.plain) {
            kegOpt(QStringLiteral("возврат пива"), QString::fromUtf8(c.plain));
        }
        desk->flVzv = c.vzv;
        type(QStringLiteral("0.3 UMNOG 500 TOVAR"));
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->chekTip, c.vzv ? 3 : 2);
        ASSERT_EQ(table->currentRow(), 0);
        rows.clear();
        type(QString::fromUtf8(c.keys));
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->getCntRow(), 2);
        // The second line's record is not the table's second record.
        ASSERT_NE(desk->pjcc->getCurRecNum(1), 1);
        EXPECT_EQ(table->currentRow(), 1);
        EXPECT_EQ(nameAt(table->currentRow()), QString::fromUtf8(c.goods));
        EXPECT_EQ(desk->curRow, 1);
        EXPECT_EQ(desk->pjcc->getCurRow(), 1);
        // From the line before to the new one, by no other line on the way
        // (the receipt takes the marked line's records in one piece and is
        // drawn then with none of its rows current).
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back(), 1);
        for (int r : rows)
            EXPECT_TRUE(r == 1 || r == -1) << r;
    }
}

} // namespace
