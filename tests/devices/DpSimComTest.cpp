// The character-display base: fitting, code pages, the closed-desk text and
// the running-line advert, driven by hand.
#include "devices/display/DpNo.h"
#include "devices/display/DpSimCom.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A character display that keeps what it was asked to show.
class RecDp : public DpSimCom
{
public:
    // Grows in step with clears: entry i of both lists comes from the same setLines call, oldest
    // first.
    QList<QStringList> shown;
    QList<bool> clears;
    void setLines(QList<TypeFrDpStr> *lines, bool clear) override
    {
        QStringList t;
        // The texts are copied out, so nothing recorded here depends on the caller's list after
        // the call. A non-zero attribute fails whichever test is running.
        for (const TypeFrDpStr &s : *lines) {
            EXPECT_EQ(s.attr, 0);
            t << s.text;
        }
        shown << t;
        clears << clear;
    }
    // The top line of the latest call. No call at all and a call with an empty list both give an
    // empty string, so tests that must tell them apart look at shown itself.
    QString first() const { return shown.isEmpty() ? QString() : shown.last().value(0); }
};

// The 60-second pause keeps the real timer from firing during a test, which lets the tests step
// the advert by calling slTimeout themselves. The default text has 19 characters, one less than
// the display width, so with its one-blank gap it fills a line exactly.
TypeDopOborudDpParam parm(const QString &text = QStringLiteral("Спасибо за покупку."))
{
    TypeDopOborudDpParam p;
    p.name = QStringLiteral("Симулятор");
    p.codec = QStringLiteral("WIN1251");
    p.advPauseMs = 60000;
    p.advPeriodMs = 100;
    p.advText = text;
    return p;
}

// Pads only: a text already longer than w comes back uncut.
QString pad(const QString &s, int w = 20)
{
    return s + QString(w - s.size(), QLatin1Char(' '));
}

} // namespace

TEST(DpSimCom, FitsTextsAndChoosesCodePages)
{
    RecDp dp;
    EXPECT_EQ(dp.dplL(QString(25, QLatin1Char('x'))), QString(20, QLatin1Char('x')));
    EXPECT_EQ(dp.dplL(QStringLiteral("абв")), pad(QStringLiteral("абв")));
    EXPECT_EQ(dp.dplL(QString(20, QLatin1Char('y'))), QString(20, QLatin1Char('y')));
    // Names match exactly, case included: "utf8" gives 1 where "UTF8" gives 3. An unknown or empty
    // name also falls back to 1.
    const struct {
        const char *name;
        int kind;
    } cases[] = {{"WIN1251", 1}, {"IBM866", 2}, {"UTF8", 3}, {"PD320", 1}, {"win1251", 1}, {"utf8", 1}, {"", 1}};
    for (const auto &c : cases) {
        // No case expects 0, so a setCodec that left the field untouched would fail instead of
        // passing on the previous case's value.
        dp.codecKind = 0;
        dp.setCodec(QString::fromLatin1(c.name));
        EXPECT_EQ(dp.codecKind, c.kind) << c.name;
    }
}

TEST(DpSimCom, InitTakesTheSettingsEvenWhenTheDeviceFails)
{
    // Only the device step fails here; the rest of init runs as usual, which shows that the
    // settings and the timer do not depend on its result.
    struct DeadDp : RecDp {
        bool initDp(const QString &, int) override { return false; }
    } dp;
    TypeDopOborudDpParam p = parm();
    p.codec = QStringLiteral("IBM866");
    p.msgLevel = 1;
    EXPECT_FALSE(dp.init(p));
    EXPECT_EQ(dp.codecKind, 2);
    EXPECT_EQ(dp.rekText, p.advText);
    EXPECT_EQ(dp.rekPause, 60000);
    EXPECT_EQ(dp.dpParm.name, p.name);
    EXPECT_TRUE(dp.dbg);
    ASSERT_NE(dp.rekTimer, nullptr);
}

TEST(DpSimCom, NotWorkShowsTheClosedDeskAndStopsTheAdvert)
{
    RecDp dp;
    ASSERT_TRUE(dp.init(parm()));
    // The advert has to be started first, otherwise the checks for state 0 and a stopped timer
    // would hold without notWork doing anything.
    dp.reklama(0);
    dp.notWork();
    EXPECT_EQ(dp.shown.last(), (QStringList{pad(QStringLiteral("Касса временно")), pad(QStringLiteral("не работает"))}));
    EXPECT_TRUE(dp.clears.last());
    EXPECT_EQ(dp.rekState, 0);
    EXPECT_FALSE(dp.rekTimer->isActive());
}

TEST(DpSimCom, RunningLineScrollsOneCharacterPerStep)
{
    RecDp dp;
    ASSERT_TRUE(dp.init(parm()));
    // The running line is a loop of the text plus one blank, here 19 + 1 = 20 positions. Step k
    // shows 20 characters from position k, so step 20 looks like step 0 again.
    const QString t = QStringLiteral("Спасибо за покупку.");
    // a timeout while the advert is off changes nothing
    dp.slTimeout();
    EXPECT_TRUE(dp.shown.isEmpty());
    dp.reklama(0);
    // The repeated call falls into the pause: it must neither restart nor skip it, and still
    // nothing is shown.
    dp.reklama(0);
    EXPECT_EQ(dp.rekState, 1);
    EXPECT_EQ(dp.rekTimer->interval(), 60000);
    EXPECT_TRUE(dp.shown.isEmpty());
    // The first timeout ends the pause: it draws the text unshifted and changes the interval from
    // the pause to the step period.
    dp.slTimeout();
    EXPECT_EQ(dp.rekState, 2);
    EXPECT_EQ(dp.rekTimer->interval(), 100);
    EXPECT_EQ(dp.first(), t + QLatin1Char(' '));
    EXPECT_EQ(dp.shown.last().value(1), QString(20, QLatin1Char(' ')));
    EXPECT_FALSE(dp.clears.last());
    dp.slTimeout();
    EXPECT_EQ(dp.first(), t.mid(1) + QLatin1Char(' ') + t.left(1));
    // Steps 2 to 19 bring the start to position 19, the gap, so the blank comes first and the
    // whole text follows.
    for (int step = 2; step <= 19; ++step)
        dp.slTimeout();
    EXPECT_EQ(dp.first(), QLatin1Char(' ') + t);
    dp.slTimeout();
    EXPECT_EQ(dp.first(), t + QLatin1Char(' '));
    // a second reklama while running changes nothing
    dp.reklama(0);
    EXPECT_EQ(dp.rekState, 2);
}

TEST(DpSimCom, AReceiptLineCancelsTheAdvertAndTheNextStartsAfresh)
{
    RecDp dp;
    ASSERT_TRUE(dp.init(parm()));
    dp.reklama(0);
    dp.chekPosReg(QByteArray(), nullptr, 1);
    EXPECT_EQ(dp.rekState, 0);
    EXPECT_FALSE(dp.rekTimer->isActive());
    // without templates a record forms an empty list, shown cleared
    EXPECT_TRUE(dp.shown.last().isEmpty());
    EXPECT_TRUE(dp.clears.last());
    // a late timeout after the receipt line is ignored
    const int n = dp.shown.size();
    dp.slTimeout();
    EXPECT_EQ(dp.shown.size(), n);
    dp.reklama(0);
    dp.slTimeout();
    dp.slTimeout();
    // The advert had scrolled to position 1 by now. A position of -1 cancels it like any other,
    // and the next run must begin at position 0 rather than go on from there.
    dp.chekPosReg(QByteArray(), nullptr, -1);
    dp.reklama(0);
    dp.slTimeout();
    EXPECT_EQ(dp.first(), QStringLiteral("Спасибо за покупку. "));
}

TEST(DpSimCom, LongAndEmptyAdvertTexts)
{
    RecDp empty;
    // With no text the loop is the gap alone, and each step must still give two full lines of
    // blanks.
    ASSERT_TRUE(empty.init(parm(QString())));
    empty.reklama(0);
    for (int i = 0; i < 3; ++i) {
        empty.slTimeout();
        EXPECT_EQ(empty.shown.last(), (QStringList{QString(20, QLatin1Char(' ')), QString(20, QLatin1Char(' '))}));
    }
    // 30 characters, so the loop has 31 positions and the 20-character window shows only part of
    // it.
    const QString longText = QStringLiteral("Скидки на всё до конца месяца!");
    RecDp dp;
    ASSERT_TRUE(dp.init(parm(longText)));
    dp.reklama(0);
    dp.slTimeout();
    EXPECT_EQ(dp.first(), longText.left(20));
    for (int i = 1; i <= 15; ++i)
        dp.slTimeout();
    // step 15: the last 15 characters, the gap and the start again
    EXPECT_EQ(dp.first(), longText.mid(15) + QLatin1Char(' ') + longText.left(4));
}

TEST(DpSimCom, RealTimerStepsAfterThePause)
{
    RecDp dp;
    TypeDopOborudDpParam p = parm();
    p.advPauseMs = 10;
    p.advPeriodMs = 10;
    ASSERT_TRUE(dp.init(p));
    dp.reklama(0);
    // Bounded wait: it stops at the second step, or gives up after 200 rounds so that a dead timer
    // fails the test instead of hanging it.
    for (int i = 0; i < 200 && dp.shown.size() < 2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    ASSERT_GE(dp.shown.size(), 2);
    // Reads the second record, not the last, because the timer may have fired more often than
    // twice by the time the loop ends.
    EXPECT_EQ(dp.shown.at(1).value(0), QStringLiteral("пасибо за покупку. С"));
}

TEST(DpNo, AcceptsEverythingAndShowsNothing)
{
    DpNo dp;
    // Values that differ from the expected ones, so the checks below prove that init resets the
    // size to 20 by 2 and empties the type name.
    dp.dpCl = 40;
    dp.dpTypeName = QStringLiteral("dp4");
    EXPECT_TRUE(dp.init(parm()));
    EXPECT_EQ(dp.dpCl, 20);
    EXPECT_EQ(dp.dpLp, 2);
    EXPECT_TRUE(dp.dpTypeName.isEmpty());
    EXPECT_TRUE(dp.initDp(QString(), 0));
    EXPECT_TRUE(dp.initDpFmt());
    // From here on there is nothing to compare: the calls only have to return, with a null record
    // pointer and empty texts among their arguments.
    QList<TypeFrDpStr> lines = DplPok::plainLines({QStringLiteral("x")});
    dp.setLines(&lines, true);
    dp.notWork();
    dp.chekPosReg(QByteArray("x"), nullptr, 0);
    dp.reklama(0);
    dp.slTimeout();
    dp.widOtkr(2, QStringLiteral("a"), 1, QString(), 0, QString(), 0, QString(), 0);
    dp.widZakr();
    dp.term();
}
