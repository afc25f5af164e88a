// Power cuts of the demo: the program's whole start-up on one start folder
// (the software register "Симулятор"), the desk opened for the demo cashier
// and goods sold by the keys, killed (SIGKILL) at a random moment and
// started again on the same folder. After every start the register counts
// exactly the sale receipts of the shift journal, with the same totals, and
// the text journal has a line for every record.
//
// The suite runs a short series; a long one by hand:
//     Z7_DEMOCUT_TRIALS=50 build/tests/test_desk --gtest_filter='TellorDemoPowerCut*'

#include "DemoStartTest.h"

#include "support/KillChild.h"

#include "devices/FrSimPrn.h"
#include "directories/ParaZI.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

namespace {

const char *const kDirVar = "Z7_DEMOCUT_DIR";

class TellorDemoPowerCutTest : public z7test::DemoStartTest
{
protected:
    void SetUp() override
    {
        startRoot = qEnvironmentVariable(kDirVar);
        if (startRoot.isEmpty())
            return;  // the series itself: its children start the program
        z7test::DemoStartTest::SetUp();
    }
    void TearDown() override
    {
        if (!startRoot.isEmpty())
            z7test::DemoStartTest::TearDown();
    }
    void keys(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
    }
    // Runs this program again as the given test on the folder; for the
    // check, the first line it printed that starts with "demo cut:".
    static QString runCheck(const QString &dir)
    {
        QProcess check;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDirVar), dir);
        check.setProcessEnvironment(env);
        check.setStandardErrorFile(QProcess::nullDevice());
        check.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=TellorDemoPowerCutTest.Check")});
        if (!check.waitForFinished(60000)) {
            check.kill();
            check.waitForFinished(5000);
            return QStringLiteral("the check did not end");
        }
        for (const QString &l : QString::fromUtf8(check.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("demo cut:")))
                return l.mid(9).trimmed();
        return QStringLiteral("no answer, exit code %1").arg(check.exitCode());
    }
};

// A child: the program started on the folder sells until it is killed.
TEST_F(TellorDemoPowerCutTest, ChildLoop)
{
    if (startRoot.isEmpty())
        GTEST_SKIP() << "run by TellorDemoPowerCutTest.NoReceiptLostOrRegisteredTwice";
    // Receipts printed, as in a shop: an unprinted one asks the buyer's address.
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    ASSERT_NO_FATAL_FAILURE(openDesk(1111));
    desk->kasWin->show();
    QFile progress(startRoot + QStringLiteral("/progress.txt"));
    ASSERT_TRUE(progress.open(QIODevice::Append | QIODevice::Unbuffered));
    progress.write("S\n");
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 30000) {
        keys("4600000000015");
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        keys("100");
        QTest::keyClick(desk->kasWin, Qt::Key_Plus);
        QTest::keyClick(desk->kasWin, Qt::Key_Escape);
        if (desk->pjcc->getRecCount() > 0)
            static_cast<void>(desk->koHandle(QStringLiteral("OTMCHEK"))); // a receipt the cut left open; the journal is read after
        QTest::keyClick(desk->kasWin, Qt::Key_Escape);
        progress.write("E\n");
    }
}

// A child: the program started on the folder after a kill; the register
// and the shift journal compared.
TEST_F(TellorDemoPowerCutTest, Check)
{
    if (startRoot.isEmpty())
        GTEST_SKIP() << "run by TellorDemoPowerCutTest.NoReceiptLostOrRegisteredTwice";
    ASSERT_NO_FATAL_FAILURE(openDesk(1111));
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(jrnsmen, nullptr);
    QString answer;
    if (!jrnsmen->smenaOpened()) {
        answer = sim->r.kolprd == 0 ? QStringLiteral("ok 0") : QStringLiteral("no journal, %1 sales").arg(sim->r.kolprd);
    } else if (jrnsmen->itgReport(ParaZI(0, 0), true) != 0) {
        answer = QStringLiteral("the journal's totals are not read");
    } else {
        const JrnItgGroup &p = jrnsmen->itgPrd;
        // The text journal: a line for every record.
        const int recs = z7test::readBytes(srabPath + QStringLiteral("/dat/pkm.jrn")).size() / jrn->recLen;
        const int lines = z7test::readBytes(srabPath + QStringLiteral("/dat/pkm.jrn.txt")).count("\r\n");
        if (recs != lines)
            answer = QStringLiteral("%1 records, %2 text lines").arg(recs).arg(lines);
        else if (p.cnt == sim->r.kolprd && p.total == sim->r.sumprd && p.nal == sim->r.sumnal)
            answer = QStringLiteral("ok %1").arg(p.cnt);
        else
            answer = QStringLiteral("register %1 sales %2 cash %3, journal %4 sales %5 cash %6")
                         .arg(sim->r.kolprd).arg(sim->r.sumprd).arg(sim->r.sumnal)
                         .arg(p.cnt).arg(p.total).arg(p.nal);
    }
    std::printf("demo cut: %s\n", answer.toUtf8().constData());
    std::fflush(stdout);
}

TEST_F(TellorDemoPowerCutTest, NoReceiptLostOrRegisteredTwice)
{
    if (!startRoot.isEmpty())
        GTEST_SKIP() << "a child";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int trials = z7test::killTrials("Z7_DEMOCUT_TRIALS", 4);
    QRandomGenerator rng(20261218);
    QString last;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        const QString progress = dir.filePath(QStringLiteral("progress.txt"));
        QFile::remove(progress);
        ASSERT_TRUE(z7test::killChildLater(QStringLiteral("TellorDemoPowerCutTest.ChildLoop"), kDirVar, dir.path(),
                                           progress, rng.bounded(1000, 1500000)))
            << "the program ended by itself";
        last = runCheck(dir.path());
        ASSERT_TRUE(last.startsWith(QLatin1String("ok"))) << last.toStdString();
    }
    std::printf("demo power cuts: %d trials, %s\n", trials, last.toUtf8().constData());
}

} // namespace
