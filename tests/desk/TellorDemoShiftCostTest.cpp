// What a document of the shift reads of the disk early in the shift and at
// its 10,000th document: the program's whole start-up on the demo folder
// (the software register "Симулятор"), then, through the desk's keys, a
// sale of two goods paid in cash, its return by its number, a return
// without a receipt and a cash-in, each counted by the bytes it reads of
// each file. In between, the shift is given ten thousand documents more
// directly on the disk: every file the documents appended to gets the bytes
// they appended again, as the shift's own documents add them (the journal,
// its text, the receipt protocol, the register's tape).

#include "DemoStartTest.h"

#include "journal/JrnSmen.h"
#include "support/ReadCounter.h"
#include "support/TestFiles.h"

#include <QTest>

#include <map>

namespace {

using Reads = std::map<std::string, unsigned long long>;

class TellorDemoShiftCostTest : public z7test::DemoStartTest
{
protected:
    void scan(const char *barcode)
    {
        type(barcode);
        press(Qt::Key_F35);
    }
    std::string err() const { return (desk->lastErrTitle + QStringLiteral(": ") + desk->lastErrText).toStdString(); }
    // The receipt registered, its change window closed.
    void registered()
    {
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err();
        press(Qt::Key_Escape);
    }
    void sale()
    {
        scan("4600000000015");
        scan("4600000000022");
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << err();
        type("500");
        press(Qt::Key_Plus);
        ASSERT_NO_FATAL_FAILURE(registered());
    }
    // The last sale back by its number (Возврат, the return view, Итог,
    // Итог).
    void returnOfLast()
    {
        const QVector<JrnSmen::ChekRef> *refs = jrnsmen->chekRefs();
        ASSERT_TRUE(refs && !refs->isEmpty());
        ASSERT_EQ(refs->last().type, 2);
        type(QByteArray::number(refs->last().number).constData());
        press(Qt::Key_F7);
        ASSERT_TRUE(desk->vcMode) << err();
        press(Qt::Key_Plus);
        ASSERT_FALSE(desk->vcMode) << err();
        press(Qt::Key_Plus);
        ASSERT_NO_FATAL_FAILURE(registered());
    }
    void freeReturn()
    {
        press(Qt::Key_F7);
        scan("4600000000015");
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << err();
        press(Qt::Key_Plus);
        ASSERT_NO_FATAL_FAILURE(registered());
    }
    // 500.00 in through the cashier's menu, the administrator's code asked.
    void cashIn()
    {
        press(Qt::Key_F9);
        ASSERT_TRUE(desk->rptList && desk->rptList->isVisible()) << err();
        const int row = desk->pkasrptnames.indexOf(QStringLiteral("Внесение"));
        ASSERT_GE(row, 0);
        for (int i = 0; i < row; ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        ASSERT_EQ(desk->chekType, 7) << err();
        type("500");
        press(Qt::Key_Plus);
        press(Qt::Key_Plus);
        ASSERT_EQ(desk->lastErrCode, 0) << err();
        ASSERT_NO_FATAL_FAILURE(registered());
    }
    // The four documents, each with what it read.
    void cycle(std::vector<Reads> *reads)
    {
        const std::vector<void (TellorDemoShiftCostTest::*)()> docs{
            &TellorDemoShiftCostTest::sale, &TellorDemoShiftCostTest::returnOfLast,
            &TellorDemoShiftCostTest::freeReturn, &TellorDemoShiftCostTest::cashIn};
        for (auto doc : docs) {
            z7test::ReadCounter counter(root);
            ASSERT_NO_FATAL_FAILURE((this->*doc)());
            reads->push_back(counter.byFile());
        }
    }
};

TEST_F(TellorDemoShiftCostTest, ADocumentReadsNoMoreAtTheShiftsTenThousandthThanAtItsTenth)
{
    ASSERT_NO_FATAL_FAILURE(openDesk(1111));
    desk->kasWin->show();
    whenAdminAsked([this] {
        type("5555");
        press(Qt::Key_Plus);
    });
    std::vector<Reads> warm, early, again, late;
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(sale());
    ASSERT_NO_FATAL_FAILURE(cycle(&warm));
    const std::map<QString, QByteArray> before = workFiles();
    ASSERT_NO_FATAL_FAILURE(cycle(&early));

    // 2,500 times the four documents, on the disk.
    const QString journal = srabPath + QStringLiteral("/dat/pkm.jrn");
    const qint64 journalBefore = QFileInfo(journal).size();
    const QStringList grown = appendAgain(before, 2500);
    EXPECT_EQ(grown.join(QLatin1Char(' ')).toStdString(), "00frsimul1.cht pkm.jrn pkm.jrn.log pkm.jrn.txt");
    const qint64 journalAdded = QFileInfo(journal).size() - journalBefore;

    // The journal grew behind the program's back: the first look at its
    // receipts reads what was added, once; its own writes it takes as it
    // writes them.
    ASSERT_NO_FATAL_FAILURE(cycle(&again));
    unsigned long long journalRead = 0;
    for (const Reads &r : again)
        journalRead += r.count("data/dat/pkm.jrn") ? r.at("data/dat/pkm.jrn") : 0;
    EXPECT_LE(journalRead, (unsigned long long)journalAdded + 64 * 1024);
    ASSERT_NO_FATAL_FAILURE(cycle(&late));

    // Each document reads each file of the shift no more than early in the
    // shift. The other files it reads are of their own size whatever the
    // shift, a few kilobytes (the open receipt, the register's copy of the
    // receipt and its memory, the last write): it may read one of them once
    // more than early in the shift (a save reads the file it replaces when
    // its size is the same, to leave it as it is when unchanged; a file
    // saved within the file system's clock tick is read to see it is the
    // one written), and the shift's counts in them have more digits (the
    // register's copy ends with the journal's count of records).
    const char *const names[] = {"the sale", "the return by its number", "the return without a receipt", "the cash-in"};
    ASSERT_EQ(late.size(), early.size());
    for (size_t d = 0; d < late.size(); ++d) {
        SCOPED_TRACE(names[d]);
        for (const auto &r : late[d]) {
            const QString name = QString::fromStdString(r.first);
            const unsigned long long was = early[d].count(r.first) ? early[d].at(r.first) : 0;
            if (grown.contains(QFileInfo(name).fileName())) {
                EXPECT_LE(r.second, was) << r.first;
            } else {
                EXPECT_LE(r.second, was + 16 * 1024) << r.first;
            }
        }
    }
}

} // namespace
