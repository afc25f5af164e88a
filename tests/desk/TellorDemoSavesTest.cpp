// What a scanned line costs the disk: the program's whole start-up on the
// demo folder (the software register "Симулятор" printing every receipt),
// goods scanned at the desk window as the scanner types them, ten lines to a
// receipt paid in cash. Counted in this process: the disk syncs, the whole
// rewrites of the open receipt, and the opens of the register's tape file,
// of the program log and of the stock settings.
//
// The figures of a run are printed ("saves per line: ..."); z7bench shows
// them.

#include "DemoStartTest.h"

#include "SyscallCounter.h"

#include "common/SysLog.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"

#include <QFileInfo>
#include <QTest>

#include <cstdio>

namespace {

const char *const kGoods[] = {"4600000000015", "4600000000022", "4600000000039", "4600000000046", "4600000000053"};

class TellorDemoSavesTest : public z7test::DemoStartTest
{
protected:
    void keys(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
    }
    void scan(const char *barcode)
    {
        const QByteArray before = desk->pjcc->getChek();
        keys(barcode);
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        // a new line, or one more of the line of the same goods
        ASSERT_NE(desk->pjcc->getChek(), before) << desk->lastErrText.toStdString();
    }
    void pay()
    {
        keys("5000");
        QTest::keyClick(desk->kasWin, Qt::Key_Plus);
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrTitle.toStdString() << ": "
                                                << desk->lastErrText.toStdString();
        QTest::keyClick(desk->kasWin, Qt::Key_Escape);
    }
    std::string logName() const { return QFileInfo(SysLog::logFileName()).fileName().toStdString(); }
};

TEST_F(TellorDemoSavesTest, OneDiskSyncPerScannedLine)
{
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    ASSERT_NO_FATAL_FAILURE(openDesk(1111));
    desk->kasWin->show();
    ASSERT_FALSE(SysLog::logFileName().isEmpty());
    // A first receipt: what is done once a run is not counted.
    ASSERT_NO_FATAL_FAILURE(scan(kGoods[0]));
    ASSERT_NO_FATAL_FAILURE(pay());

    // Each receipt: the five goods, then the first of them once more.
    const int receipts = 3, perReceipt = 6;
    int lines = 0, worstSyncs = 0;
    z7test::SyscallCounts scans, pays;
    for (int r = 0; r < receipts; ++r) {
        for (int i = 0; i < perReceipt; ++i) {
            const z7test::SyscallCounts before = z7test::syscallCounts();
            ASSERT_NO_FATAL_FAILURE(scan(kGoods[i % 5]));
            const z7test::SyscallCounts d = z7test::syscallCounts().since(before);
            SCOPED_TRACE(d.text());
            if (i == 0 || i == 5) {
                // The first line opens the receipt too (its heading record
                // and the line); one more of a line changes the line: the
                // receipt is written whole, a new file and its folder synced.
                EXPECT_EQ(d.syncs, 2);
                EXPECT_EQ(d.opens("curchek.jrn.z7save"), 1);
            } else {
                // A line added is on the disk by one sync of the open receipt.
                EXPECT_EQ(d.syncs, 1);
                EXPECT_EQ(d.syncsOf("curchek.jrn"), 1);
                EXPECT_EQ(d.opens("curchek.jrn.z7save"), 0);
                EXPECT_EQ(d.opens("curchek.jrn"), 0);
            }
            worstSyncs = std::max(worstSyncs, d.syncs);
            ++lines;
            scans.add(d);
        }
        const z7test::SyscallCounts before = z7test::syscallCounts();
        ASSERT_NO_FATAL_FAILURE(pay());
        pays.add(z7test::syscallCounts().since(before));
    }
    // Kept open: the tape file and the log; read once: the settings.
    EXPECT_EQ(scans.opensEnding(".cht"), 0) << scans.text();
    EXPECT_EQ(scans.opens(logName()), 0) << scans.text();
    EXPECT_EQ(scans.tries("nastr.ost"), 0) << scans.text();
    const double n = lines;
    std::printf("saves per line: syncs %.2f (worst %d), with the payment %.2f; whole rewrites of the open receipt %.2f; "
                "opens of the tape %.2f, of the log %.2f, of nastr.ost %.2f (payment included: %.2f, %.2f, %.2f)\n",
                scans.syncs / n, worstSyncs, (scans.syncs + pays.syncs) / n,
                (scans.opens("curchek.jrn.z7save") + pays.opens("curchek.jrn.z7save")) / n,
                scans.opensEnding(".cht") / n, scans.opens(logName()) / n, scans.tries("nastr.ost") / n,
                (scans.opensEnding(".cht") + pays.opensEnding(".cht")) / n,
                (scans.opens(logName()) + pays.opens(logName())) / n,
                (scans.tries("nastr.ost") + pays.tries("nastr.ost")) / n);
    std::printf("saves per line, scans: %s\nsaves per receipt, payments (%d): %s\n", scans.text().c_str(), receipts,
                pays.text().c_str());
    std::fflush(stdout);
}

} // namespace
