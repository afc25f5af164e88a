// A program stopped between the service's "ok" and the removal of the
// queue file: this test program runs again as a child that closes a
// receipt with the immediate send to the parent's peer and kills itself
// (SIGKILL) right after the answer; the next run sends the same
// transaction once and then nothing more.
#include "GetMeBackTestUtil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

using namespace z7test;

namespace {

const char *kDir = "Z7_GMB_KILL_DIR";
const char *kAdr = "Z7_GMB_KILL_ADR";

using GetMeBackKill = GetMeBackTest;

TEST_F(GetMeBackKill, ChildSendsAndIsKilled)
{
    const QString dir = qEnvironmentVariable(kDir);
    if (dir.isEmpty())
        GTEST_SKIP() << "run by GetMeBackKill.AKillAfterOkSendsTheTransactionOnceMore";
    dez().dezDir = dir;
    dez().srvAdr = qEnvironmentVariable(kAdr);
    // the child's own work folder goes first: nothing removes it afterwards
    dez().afterOkHook = [this]() {
        QDir(work.path()).removeRecursively();
        std::raise(SIGKILL);
    };
    // the receipt closes with "отправка по концу чека"
    header(2, 12, QStringLiteral("Петрова"));
    line(item("100", "62.50", "Молоко"));
    dezCard("123456789", 1050);
    sum1("ITOG", 6250);
    chek.tovReport();
    dez().userKrt.id_client = 5;
    dez().setPrdBon(&chek);
    static_cast<void>(dez().bonChekRpt(&chek)); // the parent kills the child during it
    FAIL() << "not killed";
}

TEST_F(GetMeBackKill, AKillAfterOkSendsTheTransactionOnceMore)
{
    peer.answer.clear();
    peer.queue = {httpOk("{\"result\":\"ok\"}")};

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDir), qdir());
    env.insert(QString::fromLatin1(kAdr), QStringLiteral("127.0.0.1:%1").arg(peer.server.serverPort()));
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GetMeBackKill.ChildSendsAndIsKilled")});
    ASSERT_TRUE(child.waitForStarted(5000));
    // the peer answers the child while the parent waits
    EXPECT_TRUE(nettest::spin([&]() { return child.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    ASSERT_EQ(peer.requests.size(), 1);
    const QByteArray sent = bodyOf(peer.requests.at(0));
    EXPECT_TRUE(peer.requests.at(0).startsWith("POST /rest/base/v33/validator/bonus "));
    // the file stayed: the next run sends it again, the same transaction
    ASSERT_EQ(filesIn(qdir()), QStringList{QStringLiteral("000001.prd.txt")});
    peer.queue = {usersAnswer({userJson(5, "123456789", "7900", "A", "1")}, 1), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 0);
    ASSERT_EQ(peer.requests.size(), 3);
    EXPECT_EQ(jsonOf(bodyOf(peer.requests.at(2))), jsonOf(sent)) << sent.constData();
    EXPECT_EQ(jsonOf(sent).value("invoice_num").toInt(), 12);
    EXPECT_EQ(jsonOf(sent).value("id_branch").toString(), QStringLiteral("01"));
    // and after its "ok" nothing more
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
    EXPECT_EQ(dez().setAllDezBonusPeriod(), 0);
    EXPECT_EQ(dez().setAllDezBonus(), 0);
    EXPECT_EQ(peer.requests.size(), 3);
}

} // namespace
