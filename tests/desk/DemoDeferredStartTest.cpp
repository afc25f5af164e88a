// The demo's start as the program runs it: the login window is up before
// its modes are built, and what that build finds wrong is told before the
// first login is taken.

#include "DemoStartTest.h"

#include "common/MLogSystem.h"
#include "tables/XmlNamRel.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DemoDeferredStartTest : public z7test::DemoStartTest
{
protected:
    DemoDeferredStartTest() { completeStart = false; }

    // The log of this start so far.
    static QString logText()
    {
        MLogSystem::instance().sync();
        QFile f(MLogSystem::instance().logFileName());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

// The desk's key table is missing when its deferred build runs: the cashier
// who types his code at once is told the desk did not start, and the log has
// the desk's own error before his login.
TEST_F(DemoDeferredStartTest, TheDesksStartUpErrorStandsBeforeTheFirstLogin)
{
    AvtMain *avt = loader->avtMain;
    ASSERT_TRUE(avt->isStartPending());
    QWidget *login = avt->window();
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(avt->tellor(), nullptr);
    XmlNamRel *keys = tabDsr->findNRelation(QStringLiteral("Кассир/Внешн.клавиатура"));
    ASSERT_NE(keys, nullptr);
    const QString name = keys->n;
    keys->n += QStringLiteral(" (нет)");

    QTest::keyClicks(login, QStringLiteral("1111"));
    QTest::keyClick(login, Qt::Key_Return);
    keys->n = name;
    EXPECT_FALSE(avt->isStartPending());
    EXPECT_TRUE(avt->kasInitErr);
    EXPECT_EQ(avt->errorText(), QStringLiteral("Ошибка инициализации кассира. См. log."));
    const QString log = logText();
    const int deskErr = log.indexOf(QStringLiteral("Кассир: Ошибки инициализации интерфейса"));
    const int done = log.indexOf(QStringLiteral("AvtMain: запуск завершён."));
    const int login1 = log.indexOf(QStringLiteral("AvtMain::avMain: пользователь"));
    EXPECT_GE(deskErr, 0);
    EXPECT_GT(done, deskErr);
    EXPECT_GT(login1, done);
}

// Left to the event loop, the modes are built right after the window's
// first paint and the demo cashier then opens the desk.
TEST_F(DemoDeferredStartTest, TheModesFollowTheFirstPaintAndTheCashierOpensTheDesk)
{
    AvtMain *avt = loader->avtMain;
    ASSERT_TRUE(avt->isStartPending());
    QElapsedTimer t;
    t.start();
    while (avt->isStartPending() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(avt->isStartPending());
    const QString log = logText();
    const int shown = log.indexOf(QStringLiteral("AvtMain: окно авторизации показано."));
    EXPECT_GE(shown, 0);
    EXPECT_GT(log.indexOf(QStringLiteral("Кассир: инициализация")), shown);
    ASSERT_NE(avt->tellor(), nullptr);
    EXPECT_FALSE(avt->kasInitErr);
    EXPECT_FALSE(avt->isErrorShown()) << avt->errorText().toStdString();
    // what the modes made in the work folder is the program's alone
    ASSERT_TRUE(QFileInfo::exists(srabPath + QStringLiteral("/sup")));
    QStringList open;
    QDirIterator work(srabPath, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (work.hasNext()) {
        const QString f = work.next();
        if (!(!sobmPath.isEmpty() && f.startsWith(sobmPath)) && (QFile::permissions(f) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
            open << f;
    }
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char(' ')).toStdString();

    QWidget *login = avt->window();
    QTest::keyClicks(login, QStringLiteral("1111"));
    QTest::keyClick(login, Qt::Key_Return);
    ASSERT_NE(avt->tellor()->kasWin, nullptr);
    EXPECT_TRUE(avt->tellor()->kasWin->isVisible()) << avt->errorText().toStdString();
    QTest::keyClick(avt->tellor()->kasWin, Qt::Key_Escape);
}
