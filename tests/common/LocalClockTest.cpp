#include <gtest/gtest.h>

#include "common/LocalClock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <ctime>

// The clock read without asking the time zone each time gives the moment
// the zone gives, in the zone of the process: far from UTC and from this
// machine's own zone, so that a moment read in another zone shows.
TEST(LocalClockTest, TheZonesMomentInLocalTime)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Asia/Kamchatka")))
        GTEST_SKIP() << "no time zone data on this machine";
    qputenv("TZ", "Asia/Kamchatka");
    tzset();
    for (int i = 0; i < 3; ++i) {
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = LocalClock::now();
        const QString stamp = LocalClock::stamp();
        const QDateTime after = QDateTime::currentDateTime();
        ASSERT_LE(before, now);
        ASSERT_LE(now, after);
        EXPECT_EQ(now.offsetFromUtc(), 12 * 3600);
        EXPECT_EQ(now.offsetFromUtc(), before.offsetFromUtc());
        // the date and time shown are those of the zone, to the millisecond
        const QDateTime shownNow = QDateTime(now.date(), now.time(), Qt::LocalTime);
        EXPECT_EQ(shownNow.toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
        const QDate today = LocalClock::today();
        EXPECT_TRUE(today == now.date() || today == now.date().addDays(1));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d $"))
                        .match(stamp)
                        .hasMatch())
            << stamp.toStdString();
        const QDateTime stamped = QDateTime::fromString(stamp.trimmed(), QStringLiteral("dd/MM/yy HH:mm:ss.zzz"));
        ASSERT_TRUE(stamped.isValid()) << stamp.toStdString();
        // two-digit years read back in the 1900s
        const qint64 apart = stamped.addYears(100).msecsTo(after);
        EXPECT_GE(apart, 0);
        EXPECT_LT(apart, 60000);
    }
}
