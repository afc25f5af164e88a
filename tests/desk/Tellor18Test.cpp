// The age check: the latest birth date allowed, the countdown during which
// no key closes the window, and the keys that close it afterwards.

#include "DeskTestUtil.h"
#include "../ui/UiTestUtil.h"

#include <QLabel>
#include <QTimer>

namespace {

QDateTime clockNow;
QDateTime testClock()
{
    return clockNow;
}

class Tellor18Test : public z7test::DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        ASSERT_EQ(z7test::parseSys(work.path(), QStringLiteral("kas18plus.xml.dk10")), 0);
        ASSERT_TRUE(desk->pred18plusInit());
        savedClock = Tellor::tovClock;
        clockNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
        Tellor::tovClock = testClock;
    }
    void TearDown() override
    {
        Tellor::tovClock = savedClock;
        DeskTest::TearDown();
    }
    void delay(const char *v) { ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("задержка для предупреждения 18+"), QString::fromLatin1(v))); }
    QDateTime (*savedClock)() = nullptr;
};

TEST_F(Tellor18Test, CountdownThenConfirm)
{
    delay("1");
    QStringList seen;
    bool shownDuring = false;
    // During the countdown: Enter, a scan and the reset do nothing.
    QTimer::singleShot(300, [&] {
        shownDuring = desk->okno18.widget->isVisible();
        shootWidget(desk->okno18.widget, QStringLiteral("w18"));
        seen << desk->lblBfd->text() << desk->lblDelay->text();
        key(QStringLiteral("VVOD"));
        scan("4600000000015");
        key(QStringLiteral("SBROS"));
    });
    // After it the reset still does nothing; the OK key closes the window.
    QTimer::singleShot(1400, [&] {
        seen << desk->lblDelay->text();
        key(QStringLiteral("SBROS"));
        QTimer::singleShot(100, [&] {
            seen << (desk->okno18.widget->isVisible() ? "open" : "closed");
            key(QStringLiteral("VVOD"));
        });
    });
    desk->kasWin->show();
    desk->pred18plusOtkr();
    EXPECT_TRUE(shownDuring);
    EXPECT_EQ(seen, (QStringList{"Дата: 28.02.2008", "1", "0", "open"}));
    EXPECT_FALSE(desk->okno18.widget->isVisible());
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_FALSE(desk->keyLock);
}

TEST_F(Tellor18Test, NoDelayClosesAtOnceAndAsksOncePerReceipt)
{
    delay("0");
    QString shown;
    QTimer::singleShot(0, [&] {
        shown = desk->lblDelay->text();
        scan("1");  // a scan confirms as the OK key does
    });
    desk->pred18plusOtkr();
    EXPECT_EQ(shown, QStringLiteral("0"));
    EXPECT_FALSE(desk->okno18.widget->isVisible());

    // The question already asked in this receipt: the total asks nothing.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("когда выдавать предупреждение 18+"), QStringLiteral("по подитогу")));
    desk->flAsk18 = false;
    bool opened = false;
    QTimer::singleShot(0, [&] { opened = desk->okno18.widget->isVisible(); });
    desk->pred18plusItog();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

} // namespace
