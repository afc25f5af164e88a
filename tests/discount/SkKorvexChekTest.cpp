// The end of a Korvex receipt with a bonus card over the real shift journal:
// the shift's bonus file, the card balance and the receipt's write-off file,
// exactly once, also when the work is cut at any of its steps and finished
// at the next start.
#include "SkKorvexChekTestUtil.h"

#include "common/Globals.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "support/KillChild.h"

#include <memory>

namespace {

using z7test::SkKorvexChek;

struct Cut {
    QString step;
};

const char *WantLines = "10;1;5550001;1000.00;30.00;\n10;;5550001;-50.00;-50.00;\n";

} // namespace

TEST_F(SkKorvexChek, LocalCardAtTheEndOfAReceipt)
{
    // no bonus card: no file touched
    sale(9, 0, false);
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_FALSE(QFile::exists(SkKorvex::bonFileName()));
    EXPECT_FALSE(QFile::exists(SkKorvex::chekStateFileName()));
    EXPECT_FALSE(QDir(work.path() + QStringLiteral("/unld")).exists());

    sale(10, 5000);
    ASSERT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(balance(), 12000 + 3000 - 5000);
    EXPECT_EQ(bnn(), QString::fromUtf8(WantLines));
    EXPECT_EQ(bon(10), QStringLiteral("10;16.12.2026;10:00:00;5550001;50.00;"));
    // the same receipt again (a repair runs it once more): nothing twice
    ASSERT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(balance(), 10000);
    EXPECT_EQ(bnn(), QString::fromUtf8(WantLines));
}

// The card's new balance and the removal of its undo are on the disk when
// the receipt's state records the balance step: a power cut after it finds
// the new balance, not the old one (nor the undo putting it back) under a
// step taken as done.
TEST_F(SkKorvexChek, TheBalanceIsOnTheDiskWhenItsStepIsRecorded)
{
    sale(30, 5000);
    const QString card = QLatin1Char('/') + QFileInfo(fileOf("Бонус. карты")).fileName();
    QStringList atStep;
    bool stepSeen = false;
    {
        z7test::FsyncLog log;
        SkKorvex::chekStepHook = [&](const QString &s) {
            if (s == QLatin1String("balance")) {
                atStep = log.synced();
                stepSeen = true;
            }
        };
        const int rc = k->chekRpt(&chek);
        SkKorvex::chekStepHook = nullptr;
        ASSERT_EQ(rc, 0);
    }
    ASSERT_TRUE(stepSeen);
    EXPECT_EQ(balance(), 12000 + 3000 - 5000);
    int cardAt = -1;
    for (int i = 0; i < atStep.size() && cardAt < 0; ++i)
        if (atStep.at(i).endsWith(card))
            cardAt = i;
    ASSERT_GE(cardAt, 0) << atStep.join(QLatin1Char('\n')).toStdString();
    const QString folder = atStep.at(cardAt).left(atStep.at(cardAt).size() - card.size());
    EXPECT_TRUE(atStep.mid(cardAt + 1).contains(folder)) << atStep.join(QLatin1Char('\n')).toStdString();
}

// The steps done but their record not kept: the receipt's end says so,
// naming the state file, and the steps themselves are done once.
TEST_F(SkKorvexChek, AStateThatCannotBeWrittenIsTold)
{
    sale(20, 5000);
    int rc = 0;
    {
        z7test::FailingPath failing(SkKorvex::chekStateFileName(), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(failing.ready());
        rc = k->chekRpt(&chek);
    }
    EXPECT_EQ(rc, 94);
    EXPECT_EQ(k->getErrText(rc), QStringLiteral("Не записано состояние бонусов чека <%1>.").arg(SkKorvex::chekStateFileName()));
    EXPECT_EQ(balance(), 12000 + 3000 - 5000);
    EXPECT_EQ(bnn().count(QStringLiteral("-50.00;-50.00;")), 1);
    EXPECT_EQ(bon(20), QStringLiteral("20;16.12.2026;10:00:00;5550001;50.00;"));
    // written again, the next receipt's end answers 0
    sale(21, 0);
    EXPECT_EQ(k->chekRpt(&chek), 0);
}

TEST_F(SkKorvexChek, CardGoneAndNothingPaid)
{
    // the card deleted between its entry and the close: no balance, no
    // write-off file
    rows("Бонус. карты", {{"5550002", "Другая", "", "7.00", "1", "0", ""}});
    sale(11, 5000);
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(fk.getIntFromFile(fileOf("Бонус. карты"), 0, QStringLiteral("сумма бонуса")), 700);
    EXPECT_FALSE(QFile::exists(work.path() + QStringLiteral("/unld/01-11-161226.bon")));
    // paid wholly with bonuses and earning nothing: one write-off line
    rows("Бонус. карты", {{"5550001", "Бонус", "", "120.00", "1", "0", ""}});
    QFile::remove(SkKorvex::bonFileName());
    Jrn &jj = j();
    QByteArray all = kas("CHEKNACH", 12) + jj.creDK(QStringLiteral("BK"), "5550001", 0, 12000, 0, 3, QStringLiteral("Бонус"))
                     + tov(item("1", "50.00"), 1000, 5000) + jj.creSum1Rec(QStringLiteral("OPLBON"), 5000, 0)
                     + jj.creSum1Rec(QStringLiteral("ITOG"), 5000, 0) + kas("CHEKKON", 12);
    ASSERT_TRUE(js.putRec(all));
    chek.clearServ();
    chek.putChek(all, false);
    chek.trChekNach();
    chek.tovReport();
    ASSERT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(bnn(), QStringLiteral("12;;5550001;-50.00;-50.00;\n"));
    EXPECT_EQ(balance(), 7000);
}

// The work cut at every step (and before it began): after the restart the
// balance has changed once, the lines are there once, the write-off file
// is there; a later run of the same receipt adds nothing.
TEST_F(SkKorvexChek, CutAtAnyStepIsFinishedOnceAtTheNextStart)
{
    for (const char *step : {"", "start", "lines", "balance", "bon", "torn"}) {
        SCOPED_TRACE(step);
        QFile::remove(SkKorvex::bonFileName());
        QFile::remove(SkKorvex::chekStateFileName());
        QDir(work.path() + QStringLiteral("/unld")).removeRecursively();
        ASSERT_TRUE(z7test::writeBytes(work.path() + QStringLiteral("/dat/pkm.jrn"), QByteArray()));
        rows("Бонус. карты", {{"5550001", "Бонус", "", "120.00", "1", "0", ""}});
        ASSERT_EQ(restart(), 0);
        sale(10, 5000);
        const QString cut = QString::fromLatin1(step);
        if (cut == QLatin1String("torn")) {
            // the append of the lines cut in the middle of a line
            ASSERT_TRUE(z7test::writeBytes(SkKorvex::bonFileName(), "7;;5550009;-1.00;-1.00;\n10;1;555"));
        } else if (cut == QLatin1String("start")) {
            // the receipt registered, its end not begun: the state of the
            // receipt before
            ASSERT_TRUE(z7test::writeBytes(SkKorvex::chekStateFileName(), "chek=01;5;9;20261216\nsteps=done\n"));
        } else if (!cut.isEmpty()) {
            SkKorvex::chekStepHook = [cut](const QString &s) {
                if (s == cut)
                    throw Cut{s};
            };
            bool thrown = false;
            try {
                k->chekRpt(&chek);
            } catch (const Cut &) {
                thrown = true;
            }
            ASSERT_TRUE(thrown);
        }
        ASSERT_EQ(restart(), 0);
        EXPECT_EQ(balance(), 10000);
        const QString lines = bnn();
        EXPECT_EQ(lines.count(QStringLiteral("10;1;5550001;1000.00;30.00;\n")), 1) << lines.toStdString();
        EXPECT_EQ(lines.count(QStringLiteral("10;;5550001;-50.00;-50.00;\n")), 1) << lines.toStdString();
        if (cut == QLatin1String("torn")) {
            EXPECT_TRUE(lines.startsWith(QStringLiteral("7;;5550009;-1.00;-1.00;\n"))) << lines.toStdString();
        }
        EXPECT_EQ(bon(10), QStringLiteral("10;16.12.2026;10:00:00;5550001;50.00;"));
        // the desk or a repair running the receipt again
        ASSERT_EQ(k->chekRpt(&chek), 0);
        ASSERT_EQ(restart(), 0);
        EXPECT_EQ(balance(), 10000);
        EXPECT_EQ(bnn(), lines);
    }
}

namespace {

const char *kKillDir = "Z7_SKKORVEX_KILL_DIR";

} // namespace

// The child: sells receipt after receipt, each registered in the journal and
// then ended, until it is killed.
TEST_F(SkKorvexChek, KillChildLoop)
{
    const QString root = qEnvironmentVariable(kKillDir);
    if (root.isEmpty())
        GTEST_SKIP() << "run by SkKorvexChek.KilledAtRandomMomentsEachReceiptOnce";
    ASSERT_TRUE(z7test::useSharedDat(work.path(), root));
    link.localUnldDir = work.path() + QStringLiteral("/dat/unld");
    QFile progress(root + QStringLiteral("/progress.txt"));
    ASSERT_TRUE(progress.open(QIODevice::WriteOnly | QIODevice::Append));
    progress.write("S\n");
    progress.flush();
    // a sale of 100.00 (coefficient 100, card 3 %: 3.00 earned), 1.00 paid
    // with bonuses, the card entered with its balance of the moment
    auto sale = [this](int nom, int bal) {
        Jrn &jj = j();
        auto kas = [&](const char *op) {
            return jj.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 1, nom, 2, 0, QDate(2026, 12, 16),
                                   QTime(10, 0, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
        };
        return kas("CHEKNACH") + jj.creDK(QStringLiteral("BK"), "5550001", 300, bal, 300, 3, QStringLiteral("Бонус"))
               + tov(item("1", "100.00", "Молоко", "100"), 1000, 10000)
               + jj.creSum1Rec(QStringLiteral("OPLBON"), 100, 0) + jj.creSum1Rec(QStringLiteral("ITOG"), 10000, 0)
               + kas("CHEKKON");
    };
    for (int nom = 1; nom < 2000; ++nom) {
        const QByteArray all = sale(nom, balance());
        ASSERT_TRUE(js.putRec(all));
        chek.clearServ();
        chek.putChek(all, false);
        chek.trChekNach();
        chek.tovReport();
        k->chekRpt(&chek);
    }
}

TEST_F(SkKorvexChek, KilledAtRandomMomentsEachReceiptOnce)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    ASSERT_TRUE(z7test::useSharedDat(work.path(), shared.path()));
    link.localUnldDir = work.path() + QStringLiteral("/dat/unld");
    const int trials = z7test::killTrials("Z7_SKKORVEX_KILL_TRIALS", 12);
    QRandomGenerator rng(20261219);
    int cutInside = 0, total = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        QFile::remove(SkKorvex::bonFileName());
        QFile::remove(SkKorvex::chekStateFileName());
        QDir(link.localUnldDir).removeRecursively();
        ASSERT_TRUE(z7test::writeBytes(work.path() + QStringLiteral("/dat/pkm.jrn"), QByteArray()));
        rows("Бонус. карты", {{"5550001", "Бонус", "", "120.00", "1", "0", ""}});
        const QString progress = shared.path() + QStringLiteral("/progress.txt");
        QFile::remove(progress);
        ASSERT_TRUE(z7test::killChildLater(QStringLiteral("SkKorvexChek.KillChildLoop"), kKillDir, shared.path(),
                                           progress, rng.bounded(2000, 120000)))
            << "the child ended by itself";
        const QByteArray cutState = z7test::readBytes(SkKorvex::chekStateFileName());
        if (!cutState.contains("done"))
            ++cutInside;
        // a new start reads the files afresh: the shift journal's own start
        // drops a last record the kill cut in the middle of its write
        ASSERT_TRUE(js.init());
        js.setCurZ(5);
        ASSERT_TRUE(fk.changeFile(fileOf("Бонус. карты")));
        ASSERT_EQ(restart(), 0);
        ASSERT_TRUE(fk.changeFile(fileOf("Бонус. карты")));
        // every receipt of the journal: its balance change once, its two
        // lines once, its write-off file
        int receipts = 0;
        ASSERT_TRUE(js.begRdJrn(ParaZI()));
        QList<int> kinds{2};
        int pos = 0;
        for (;;) {
            int kind = 0, err = 0;
            std::unique_ptr<QByteArray> d(js.nextChek(&pos, &kind, &err, &kinds));
            if (err != 0 || !d || d->isEmpty())
                break;
            ++receipts;
        }
        js.endRdJrn();
        const QString text = bnn();
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(balance(), 12000 + receipts * 200) << receipts;
        EXPECT_EQ(lines.size(), 2 * receipts) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n')) || text.isEmpty());
        for (int n = 1; n <= receipts; ++n) {
            EXPECT_EQ(lines.count(QStringLiteral("%1;1;5550001;100.00;3.00;").arg(n)), 1) << n;
            EXPECT_EQ(lines.count(QStringLiteral("%1;;5550001;-1.00;-1.00;").arg(n)), 1) << n;
            EXPECT_TRUE(QFile::exists(link.localUnldDir + QStringLiteral("/01-%1-161226.bon").arg(n))) << n;
        }
        total += receipts;
        if (HasFailure())
            break;
    }
    std::printf("receipt ends cut: %d trials, %d receipts, %d cut inside a receipt's end\n", trials, total, cutInside);
}
