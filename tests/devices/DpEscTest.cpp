// The serial character displays (ESC, PARTNER CD7220, POSIFLEX PD2600, ATOL
// PD-2800): the bytes read on the far end of a pseudo-terminal, under
// shortened waits.
#include "common/CodePages.h"
#include "common/SysLog.h"
#include "devices/display/DpAtolPD2800.h"
#include "devices/display/DpEsc.h"
#include "devices/display/DpPartner.h"
#include "devices/display/DpPosiflex.h"
#include "support/DebugLog.h"
#include "support/PtyPeer.h"
#include "SerialDeviceUtil.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <functional>
#include <memory>
#include <gtest/gtest.h>

using z7test::PtyPeer;

namespace {

// The bursts of bytes the display got, split where the line was quiet for
// at least gapMs, with the quiet time before each.
struct Bursts
{
    // One run of bytes and the quiet time in milliseconds before it; for the first run the time
    // counts from the call of rule().
    struct Burst {
        qint64 gap;
        QByteArray bytes;
    };
    // Guards the list and the time of the last byte: the rule adds to them while a test may be
    // reading.
    QMutex lock;
    QList<Burst> list;
    QElapsedTimer clock;
    qint64 last = 0;
    // Has to be shorter than the shortened pauses between start commands, or two commands would
    // merge into one burst, and longer than the breaks within a single write.
    int gapMs = 40;

    PtyPeer::Rule rule()
    {
        clock.start();
        return [this](QByteArray &p) {
            QMutexLocker l(&lock);
            const qint64 now = clock.elapsed();
            // The first bytes open a burst in any case. After that the distance to the previous
            // bytes decides: arrivals at 100, 110 and 160 ms give two bursts, since 10 is below 40
            // and 50 is not; the second burst records a gap of 50.
            if (list.isEmpty() || now - last >= gapMs)
                list.append({now - last, QByteArray()});
            list.last().bytes += p;
            last = now;
            // Takes the bytes out of the peer's buffer, so the next call sees only new ones; the
            // empty answer sends nothing back to the display.
            p.clear();
            return QByteArray();
        };
    }
    QList<QByteArray> bytes()
    {
        QMutexLocker l(&lock);
        QList<QByteArray> b;
        for (const Burst &x : list)
            b << x.bytes;
        return b;
    }
};

// A global because the log hook is a plain function pointer: a lambda that captured a local
// counter could not be assigned to it.
int g_dots = 0;

// A display with the settings of a test.
TypeDopOborudDpParam parmOf(const PtyPeer &peer, const char *codec = "WIN1251", int level = 0)
{
    TypeDopOborudDpParam p;
    p.port = peer.slave();
    p.speed = 9600;
    p.codec = QString::fromLatin1(codec);
    p.msgLevel = level;
    p.advText = QStringLiteral("Реклама");
    p.advPauseMs = 60000;
    p.advPeriodMs = 100;
    return p;
}

// The list is made with new and belongs to the caller, who deletes it after use.
QList<TypeFrDpStr> *linesOf(const QStringList &texts)
{
    return new QList<TypeFrDpStr>(DplPok::plainLines(texts));
}

} // namespace

TEST(DpEsc, EachModelStartsWithItsOwnSequence)
{
    devtest::ShortWaits waits;
    // The hook is global, so the old one is put back at the end. The loop uses EXPECT and not
    // ASSERT, which would leave the test before that line.
    void (*saved)() = SysLog::logPointHook;
    SysLog::logPointHook = [] { ++g_dots; };
    const QByteArray rus = QByteArray::fromHex("1B7406");
    const QByteArray cd7220 = QByteArray::fromHex("0205533C03");
    const QByteArray emul = QByteArray::fromHex("0205433703");
    const struct {
        const char *model;
        std::function<DpEsc *()> make;
        QList<QByteArray> bursts;
        QList<int> seconds; // the pause before each burst after the first
        int dots;
    } cases[] = {
        {"По ESC-протоколу", [] { return new DpEsc(); }, {"\x1B\x40", rus, "\x0C"}, {1, 1}, 4},
        {"PARTNER CD7220", [] { return new DpPartner(); }, {"\x1B\x40", cd7220, emul, "\x0C"}, {1, 5, 5}, 22},
        {"POSIFLEX PD2600", [] { return new DpPosiflex(); }, {"\x1B\x40", rus, emul, "\x0C"}, {1, 5, 5}, 22},
        {"АТОЛ PD-2800",
         [] { return new DpAtolPD2800(); },
         {QByteArray::fromHex("1B520C1B74070C"), QByteArray::fromHex("1B520C1B74070B"), "\x0C"},
         {1, 1},
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        PtyPeer peer;
        Bursts got;
        peer.answer(got.rule());
        std::unique_ptr<DpEsc> dp(c.make());
        dp->setDpType();
        EXPECT_EQ(dp->dpCl, 20);
        EXPECT_EQ(dp->dpLp, 2);
        EXPECT_EQ(dp->dpTypeName, QStringLiteral("dp2"));
        // Set to zero right before the start, so that the count covers this model alone.
        g_dots = 0;
        EXPECT_TRUE(dp->initDp(peer.slave(), 9600));
        // Gives the last bytes time to arrive before the bursts are compared.
        QThread::msleep(60);
        EXPECT_EQ(got.bytes(), c.bursts);
        // The expected counts come to two dots for each second of nominal pause: 1 + 1 gives 4,
        // and 1 + 5 + 5 gives 22. Shortened waits do not lower the count.
        EXPECT_EQ(g_dots, c.dots);
        QMutexLocker l(&got.lock);
        // Both lists limit the loop, so a missing burst shows as a failed comparison above and not
        // as an access past the end. The gap may be a fifth shorter than the shortened pause,
        // because arrival times on the line vary.
        for (int i = 1; i < got.list.size() && i <= c.seconds.size(); ++i)
            EXPECT_GE(got.list.at(i).gap, qint64(Z7Time::waitMs(c.seconds.at(i - 1) * 1000) * 8 / 10)) << i;
    }
    SysLog::logPointHook = saved;
}

TEST(DpEsc, PicturesOnTheLine)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    DpEsc dp;
    dp.setDpType();
    ASSERT_TRUE(dp.init(parmOf(peer)));
    // Takes the start sequence off the line, so that the first step sees its own bytes alone.
    peer.readQuiet(50);
    const QString a = QStringLiteral("Молоко 3,2%");
    const QString b = QStringLiteral("Итого: 89.90");
    const QByteArray fa = fromUnicode(1, a), fb = fromUnicode(1, b);
    const QByteArray blank(20, ' ');
    // The steps build on each other, as the display remembers its last picture, so their order
    // matters. An unchanged picture sends nothing; a missing second line goes out as 20 blanks, to
    // wipe the old one; a third line is dropped; an empty list sends nothing even with clear set;
    // 25 characters are cut to 20.
    const struct {
        const char *what;
        QStringList lines;
        bool clear;
        QByteArray sent;
    } steps[] = {
        {"two lines", {a, b}, true, "\x0C" + fa + fb},
        {"the same again", {a, b}, true, QByteArray()},
        {"one line", {b}, false, fb + blank},
        {"three lines", {a, b, a}, false, fa + fb},
        {"none", {}, true, QByteArray()},
        {"too long", {QString(25, QLatin1Char('x')), b}, false, QByteArray(20, 'x') + fb},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        QList<TypeFrDpStr> *l = linesOf(s.lines);
        dp.setLines(l, s.clear);
        // Deleted at once after the call, so the display may not hold on to the list.
        delete l;
        EXPECT_EQ(peer.readQuiet(40), s.sent);
    }
    // after a new start the picture goes out again
    ASSERT_TRUE(dp.initDp(peer.slave(), 9600));
    peer.readQuiet(50);
    QList<TypeFrDpStr> *l = linesOf({a, b});
    dp.setLines(l, false);
    EXPECT_EQ(peer.readQuiet(40), fa + fb);
    // The same picture a second time stays off the line.
    dp.setLines(l, false);
    EXPECT_TRUE(peer.readQuiet(40).isEmpty());
    delete l;

    // advert steps: no FF, two lines of 20
    dp.rekText = QStringLiteral("Скидки на молоко");
    for (int i = 0; i < 3; ++i) {
        dp.putReklama();
        const QByteArray step = peer.readQuiet(40);
        EXPECT_EQ(step.size(), 40) << i;
        EXPECT_FALSE(step.contains('\x0C')) << i;
    }
}

TEST(DpEsc, CodePages)
{
    devtest::ShortWaits waits;
    // Exactly 20 characters, the width of a line. In a one-byte code page that is 20 bytes; in
    // UTF-8 it is 39, of which the first 20 go out, so the limit counts bytes and not characters.
    const QString cyr = QStringLiteral("Сметана двадцатипроц");
    const struct {
        const char *what;
        std::function<DpEsc *()> make;
        const char *codec;
        QByteArray first;
    } cases[] = {
        {"ESC in WIN1251", [] { return new DpEsc(); }, "WIN1251", fromUnicode(1, cyr)},
        {"ESC in IBM866", [] { return new DpEsc(); }, "IBM866", fromUnicode(2, cyr)},
        {"ESC in UTF8: 20 bytes", [] { return new DpEsc(); }, "UTF8", fromUnicode(3, cyr).left(20)},
        {"PARTNER: always IBM866", [] { return new DpPartner(); }, "WIN1251", fromUnicode(2, cyr)},
        {"POSIFLEX: always IBM866", [] { return new DpPosiflex(); }, "UTF8", fromUnicode(2, cyr)},
        {"PD-2800 in WIN1251", [] { return new DpAtolPD2800(); }, "WIN1251", fromUnicode(1, cyr)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer;
        std::unique_ptr<DpEsc> dp(c.make());
        dp->setDpType();
        ASSERT_TRUE(dp->init(parmOf(peer, c.codec)));
        peer.readQuiet(50);
        QList<TypeFrDpStr> *l = linesOf({cyr, QStringLiteral("x")});
        dp->setLines(l, false);
        // PARTNER and POSIFLEX send a repeated picture again
        dp->setLines(l, false);
        delete l;
        // a line shorter than the display goes out as it is
        const QByteArray once = c.first + "x";
        // Has to be true for both models named above, so the check relies on DpPosiflex being
        // derived from DpPartner.
        const bool again = qobject_cast<DpPartner *>(dp.get()) != nullptr;
        EXPECT_EQ(peer.readQuiet(40), again ? once + once : once);
    }
}

TEST(DpAtolPD2800, TraceOfClearsAndOutput)
{
    devtest::ShortWaits waits;
    PtyPeer peer;
    DpAtolPD2800 dp;
    dp.setDpType();
    z7test::DebugLog log;
    ASSERT_TRUE(dp.init(parmOf(peer, "WIN1251", 0)));
    // The start itself clears the display once; notWork() below adds the second entry.
    EXPECT_EQ(log.with(QStringLiteral("putClear")).size(), 1);
    dp.notWork(); // a cleared picture at level 0
    EXPECT_EQ(log.with(QStringLiteral("putClear")).size(), 2);
    EXPECT_FALSE(log.has(QStringLiteral("DpAtolPD2800::setLines")));
    peer.readQuiet(50);

    DpAtolPD2800 dbg;
    dbg.setDpType();
    ASSERT_TRUE(dbg.init(parmOf(peer, "WIN1251", 1)));
    peer.readQuiet(50);
    // Drops the entries of the start, so that the counts below belong to the one setLines() call.
    log.clear();
    QList<TypeFrDpStr> *l = linesOf({QStringLiteral("Хлеб"), QStringLiteral("23.50")});
    dbg.setLines(l, false);
    delete l;
    const QByteArray sent = peer.readQuiet(40);
    // One byte for each character in WIN1251, 4 for "Хлеб" and 5 for "23.50"; short lines go out
    // without padding.
    ASSERT_EQ(sent.size(), 4 + 5);
    EXPECT_TRUE(log.has(QStringLiteral("DpAtolPD2800::setLines: \"WIN1251\"")));
    EXPECT_EQ(log.with(QStringLiteral("DpAtolPD2800::setLines i:")).size(), 2);
    EXPECT_TRUE(log.has(QStringLiteral("DpAtolPD2800::setLines write:")));
    const QStringList w1 = log.with(QStringLiteral("DpAtolPD2800::setLines write l:"));
    const QStringList w2 = log.with(QStringLiteral("DpAtolPD2800::setLines write 2:"));
    ASSERT_EQ(w1.size(), 1);
    ASSERT_EQ(w2.size(), 1);
    // The trace ends with the byte count and the bytes in hex. It is compared with what really
    // came over the line: the first 4 bytes here, the remaining 5 in the next check.
    EXPECT_TRUE(w1.first().endsWith(QStringLiteral("4 \"") + QString::fromLatin1(sent.left(4).toHex()) + '"'))
        << w1.first().toStdString();
    EXPECT_TRUE(w2.first().endsWith(QStringLiteral("5 \"") + QString::fromLatin1(sent.mid(4).toHex()) + '"'))
        << w2.first().toStdString();
}

TEST(DpEsc, DeadOrMissingPort)
{
    devtest::ShortWaits waits;
    // a port that is not there: false at once, nothing shown afterwards
    DpPartner none;
    none.setDpType();
    const qint64 ms = devtest::timed([&] { EXPECT_FALSE(none.initDp(QStringLiteral("/nonexistent/ttyS7"), 9600)); });
    EXPECT_LT(ms, 500);
    EXPECT_FALSE(none.portOpen);
    QList<TypeFrDpStr> *l = linesOf({QStringLiteral("a"), QStringLiteral("b")});
    // No expectation is needed: with the port closed, the call just has to return without a crash.
    none.setLines(l, true);

    // unplugged in the middle of a receipt: every picture returns at once
    PtyPeer peer;
    DpEsc dp;
    dp.setDpType();
    ASSERT_TRUE(dp.initDp(peer.slave(), 9600));
    peer.readQuiet(50);
    peer.hangUp();
    const qint64 dead = devtest::timed([&] {
        // The text changes on each turn; an unchanged picture would be skipped and would not try
        // the dead line at all.
        for (int i = 0; i < 20; ++i) {
            (*l)[0].text = QString::number(i);
            dp.setLines(l, true);
            dp.notWork();
        }
    });
    // 20 turns with two calls each leave 50 ms a call on average, too little for a long wait on
    // each write.
    EXPECT_LT(dead, 2000);
    delete l;
    // Called twice on purpose: ending a display that has already ended must do no harm.
    dp.term();
    dp.term();
}
