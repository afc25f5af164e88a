// The end of a Korvex receipt with a bonus card over the real shift journal:
// the shift's bonus file, the card balance and the receipt's write-off file,
// exactly once, also when the work is cut at any of its steps and finished
// at the next start.
#include "SkKorvexChekTestUtil.h"

#include "common/Globals.h"
#include "support/TestFiles.h"

#include <QDir>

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
        if (cut == QLatin1String("torn"))
            EXPECT_TRUE(lines.startsWith(QStringLiteral("7;;5550009;-1.00;-1.00;\n"))) << lines.toStdString();
        EXPECT_EQ(bon(10), QStringLiteral("10;16.12.2026;10:00:00;5550001;50.00;"));
        // the desk or a repair running the receipt again
        ASSERT_EQ(k->chekRpt(&chek), 0);
        ASSERT_EQ(restart(), 0);
        EXPECT_EQ(balance(), 10000);
        EXPECT_EQ(bnn(), lines);
    }
}
