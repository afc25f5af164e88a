// The FFD 1.2 register driver against the register double on a loopback
// port: the framed channel and its attempts, the session hash and what the
// trace shows, the escaping of texts, the status, receipts, shift and cash.
#include "devices/mercury/FrMerkurFn12.h"

#include "support/ClosedPort.h"
#include "support/Ffd12Peer.h"
#include "support/TestFiles.h"
#include "common/Globals.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTexts.h"
#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "journal/FrTypeSmenaItogi.h"
#include "journal/FrTypeSmnRpt.h"
#include "journal/ReceiptTestUtil.h"
#include "net/TcpWithEvent.h"
#include "platform/linux/KordAES256.h"
#include "common/MRunner.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using z7test::Ffd12Peer;

namespace {

// Collects the program's debug lines while it lives.
struct LogCapture
{
    // qInstallMessageHandler takes a plain function pointer, so its lambda can capture nothing and
    // reaches the living capture through this static. It is null while no capture lives. One
    // capture at a time is the rule: a nested one would null the pointer when it dies, and the
    // outer one would collect nothing more.
    static QStringList *lines;
    QStringList mine;
    QtMessageHandler old;
    LogCapture()
    {
        // The target is set before the handler is installed, so a message that comes right after
        // the installation already has a list to go to.
        lines = &mine;
        // The handler keeps the line for the test and does not pass it to the previous handler, so
        // captured output does not reach the console as well.
        old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            if (lines)
                lines->append(m);
        });
    }
    ~LogCapture()
    {
        // The previous handler goes back first and the pointer is cleared after it. In the other
        // order, a message between the two steps would rest on the null check in the lambda alone.
        qInstallMessageHandler(old);
        lines = nullptr;
    }
    QString all() const { return mine.join(QLatin1Char('\n')); }
};
QStringList *LogCapture::lines = nullptr;

// A runner that records what it was asked to run and answers a status.
struct RecRunner : MRunner
{
    QStringList progs;
    QList<QStringList> args;
    // Handed back for a run until the test changes it: the link tests use 256 for a failed check
    // and 0 for a good one.
    int status = 0;
    // Nothing is started. The parameters left unnamed are ignored, so a test can judge the program
    // and its argument list and nothing else of the call.
    int run(const QString &program, const QStringList &a, const QString &, int, const QString &,
            const QStringList &, bool) override
    {
        progs << program;
        args << a;
        return status;
    }
};

// Gives a test its own register double, driver and receipt, joined over the loopback port. SetUp
// replaces process-wide hooks with ones that point into this object, so whatever is replaced there
// must be put back in TearDown, or the next test would call into a destroyed fixture.
class Ffd12Fx : public z7test::ReceiptTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the work folder, srabPath, has to be this test's own before
        // anything is copied under it.
        z7test::ReceiptTest::SetUp();
        // The request templates are copied out of the program's resources into real files, so that
        // a test may remove or replace one without touching the others' source.
        QDir().mkpath(srabPath + QStringLiteral("/mercury12"));
        QDirIterator it(QStringLiteral(":/data/mercury12"));
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), srabPath + QStringLiteral("/mercury12/") + it.fileName());
        }
        // The driver was made before this test's work folder was set.
        fr.obrDir = srabPath + QStringLiteral("/mercury12/");
        // The seam is a static of the driver. Its replacement notes the length of a pause and
        // returns at once, so the tests of repeated attempts check the delays without spending
        // them.
        savedWait = FrMerkurFn12::waitSeam;
        FrMerkurFn12::waitSeam = [this](int ms) { pauses << ms; };
        savedHook = frErrCaseHook;
        // No question to the operator is answered by a hook unless the test installs one itself.
        frErrCaseHook = nullptr;
        // Both passwords have to stand in the double before options() runs at the end of SetUp,
        // since options() copies them from there into the driver's tables. That is how the two
        // sides agree.
        peer.password = QStringLiteral("секрет1");
        peer.conPassword = QStringLiteral("связь2");
        savedAdm = sysAdm;
        // The global points at a member of the fixture while the test runs, and TearDown puts the
        // old pointer back before that member is destroyed.
        sysAdm = &adm;
        QFile x(QStringLiteral(":/data/tab/kfrmerc11912.xml"));
        // The table layouts are parsed before options() is called, because it looks its layout up
        // by name and stops if there is none.
        ASSERT_EQ(tabDsr->xmlFileParser(&x), 0);
        options(QStringLiteral("admin"));
    }
    // The options table of both roles: the credentials the register accepts.
    void options(const QString &login, const QString &check = QString())
    {
        // The main and the additional register get the same credentials, so a test may start the
        // driver in either role. The function returns void because the ASSERT macros leave by a
        // plain return; a failure here ends this helper, not its caller.
        for (const char *role : {"ФР/", "Доп. ФР/"}) {
            BinTabDsr *dsr = tabDsr->getBinTabDsr(QString::fromUtf8(role) + QStringLiteral("Меркурий-119Ф1.2/Опции"));
            ASSERT_NE(dsr, nullptr);
            // The role chooses the file: a role that begins with "Доп" gives
            // /prm/dopfrmerkurfn12.opt, the main one /prm/frmerkurfn12.opt.
            const QString fn = QStringLiteral("/prm/%1frmerkurfn12.opt").arg(QString::fromUtf8(role).startsWith(QStringLiteral("Доп")) ? QStringLiteral("dop") : QString());
            ASSERT_GE(fk.setFileAttrIfNew(fn, dsr), 0);
            ASSERT_GE(fk.setFileDsr(fn, dsr), 0);
            // The file is created with defaults just once. A second call in the same test, made
            // after peer.login was changed, finds the file and rewrites the fields in place.
            if (!fk.isFileExists(fn)) {
                ASSERT_EQ(fk.creFileDflt(fn), 0);
            }
            ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("логин"), login));
            ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("пароль"), peer.password));
            ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("пароль на связь"), peer.conPassword));
            // The link check option is written for the main role alone.
            if (QString::fromUtf8(role) == QStringLiteral("ФР/")) {
                ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("проверка связи"), check));
            }
        }
    }
    void TearDown() override
    {
        // The replaced hooks capture this fixture or locals of a test body, so they are put back
        // before the base class tears down and the members die.
        FrMerkurFn12::waitSeam = savedWait;
        frErrCaseHook = savedHook;
        // A runner set by a test was a local of its body and is gone by now, so the global pointer
        // to it must be dropped.
        MRunner::setCurrent(nullptr);
        sysAdm = savedAdm;
        z7test::ReceiptTest::TearDown();
    }
    // The parameters of a main register with fiscal storage at the double's port. Tests change one
    // field of the returned copy to provoke a refusal: interface, ipPort, isMain or hasFn.
    TypeDopOborudFrParam record(int level = 0) const
    {
        TypeDopOborudFrParam p;
        p.name = QStringLiteral("Меркурий-119Ф1.2");
        p.interface = 0;
        p.ipAddress = QStringLiteral("127.0.0.1");
        p.ipPort = peer.port();
        p.searchTimeoutMs = 2000;
        p.commandTimeoutMs = 1000;
        p.msgLevel = unsigned(level);
        p.hasFn = true;
        return p;
    }
    // Starts the driver and then clears what the double has recorded, so the command lists a test
    // compares hold its own commands and not those of init. The code of init is returned and has
    // to be checked by the caller.
    int start(int level = 0)
    {
        const int rc = fr.init(record(level));
        peer.clear();
        return rc;
    }
    // A sale of one goods line (quantity in thousandths, sum in kopecks).
    void sale(int type, int kolvo, int summa)
    {
        // The header becomes record 0 and the goods line record 1, which a test relies on when it
        // replaces the line by its index. For example, 1000 and 10000 stand for one piece at
        // 100.00. The payment is left to the caller, who sets nal, opl2 or opl3.
        chek.clear();
        ASSERT_GE(chek.putRec(header(type)), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, kolvo, summa)), 0);
        chek.chekType = type;
        chek.itog = summa;
        chek.printChek = 1;
    }
    static QVariantMap obj(const QString &text)
    {
        // Text that is not a JSON object gives an empty map, so a badly escaped request shows as a
        // field that does not match and not as a crash.
        return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
    }

    // Declared before the driver on purpose of order: members are destroyed in reverse, so the
    // driver goes first and its link ends while the double still exists.
    Ffd12Peer peer;
    FrMerkurFn12 fr;
    QList<int> pauses;
    std::function<void(int)> savedWait;
    FrErrCaseHook savedHook;
    SysAdm adm;
    SysAdm *savedAdm = nullptr;
};

// ---- channel ----

TEST_F(Ffd12Fx, ChannelFaultsAsATable)
{
    ASSERT_EQ(start(), 0);
    struct Case
    {
        // A row names the command, the fault, how many answers in a row suffer from it, the code
        // the driver has to give, and how often the command may reach the register. GetStatus is
        // repeated, up to three times here. AddGoods, BringMoney and CloseCheck are sent once
        // whatever happens, since the register may have carried them out already.
        const char *cmd;
        Ffd12Peer::Fault fault;
        int times;
        int rc;
        int sent;
    } cases[] = {
        {"GetStatus", Ffd12Peer::Split, 1, 0, 1},
        {"GetStatus", Ffd12Peer::NegLen, 1, 0, 2},       // -3, then the second attempt
        {"GetStatus", Ffd12Peer::TopLen, 1, 0, 2},       // never whole: as NegLen
        {"GetStatus", Ffd12Peer::Longer, 1, 0, 2},
        {"GetStatus", Ffd12Peer::Garble, 3, FrMerkurFn12::ErrExchange, 3},
        {"AddGoods", Ffd12Peer::Garble, 3, FrMerkurFn12::ErrAnswer, 1},
        {"BringMoney", Ffd12Peer::Close, 1, FrMerkurFn12::ErrClosed, 1},
        {"GetStatus", Ffd12Peer::NoResult, 1, 0, 1},
        // JSON that is no object is no answer: never a success.
        {"GetStatus", Ffd12Peer::NotObject, 1, 0, 2},
        {"CloseCheck", Ffd12Peer::NotObject, 1, FrMerkurFn12::ErrAnswer, 1},
    };
    for (const Case &c : cases) {
        const QString cmd = QString::fromLatin1(c.cmd);
        // A fresh session is opened for the row, and the records are cleared after it, so neither
        // its commands nor its pauses enter the counts below.
        ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0);
        peer.clear();
        pauses.clear();
        peer.fault(cmd, c.fault, c.times);
        QString parm;
        // GetStatus goes without parameters and ignores this text; the other commands of the table
        // need some body and share this one.
        FrMerkurFn12::appJsonIntPos(&parm, QStringLiteral("cash"), 100);
        const int rc = cmd == QStringLiteral("GetStatus") ? fr.cmdNoParm(cmd) : fr.cmdWithParm(cmd, parm);
        EXPECT_EQ(rc, c.rc) << c.cmd << " fault " << c.fault;
        EXPECT_EQ(peer.commands().count(cmd), c.sent) << c.cmd << " fault " << c.fault;
        if (c.rc == FrMerkurFn12::ErrExchange) {
            // Three garbled answers use up the attempts and leave four pauses of 500 ms, 2000 ms
            // in all, noted by the seam.
            EXPECT_EQ(pauses, (QList<int>{500, 500, 500, 500}));
        }
        if (c.fault == Ffd12Peer::NoResult) {
            // An answer without a result field passes as success, so its description must not
            // carry an error text.
            EXPECT_TRUE(fr.rplDescr.isEmpty() || fr.rplDescr == QStringLiteral("Ошибок нет"));
        }
        static_cast<void>(fr.closeSession(QStringLiteral("t"))); // after the fault; the next case opens its own
        // The fault is taken off by hand, because a row may set more faulty answers than the
        // driver asked for: AddGoods is set to three and sent once.
        peer.fault(cmd, Ffd12Peer::None, 0);
    }
}

// A result that is no int is no answer, never the register's success.
TEST_F(Ffd12Fx, AResultThatIsNoIntIsNoAnswer)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0);
    QString parm;
    FrMerkurFn12::appJsonIntPos(&parm, QStringLiteral("cash"), 100);
    // Three ways to miss an int: a text, a fraction, and a whole number above 2147483647.
    // Converted carelessly, the text would read as 0, which is the register's code for success.
    for (const QVariant &bad : {QVariant(QStringLiteral("E1")), QVariant(1.5), QVariant(3000000000.0)}) {
        peer.extra(QStringLiteral("BringMoney"), {{QStringLiteral("result"), bad}});
        EXPECT_EQ(fr.cmdWithParm(QStringLiteral("BringMoney"), parm), FrMerkurFn12::ErrAnswer)
            << bad.toString().toStdString();
    }
    // An empty map takes the override off. The same command with the same parameters then
    // succeeds, so the refusals above came from the result field alone.
    peer.extra(QStringLiteral("BringMoney"), {});
    EXPECT_EQ(fr.cmdWithParm(QStringLiteral("BringMoney"), parm), 0);
    static_cast<void>(fr.closeSession(QStringLiteral("t"))); // the case is over; the fixture ends the link
}

TEST_F(Ffd12Fx, RegisterErrorIsFinalAndSilenceDependsOnTheSocket)
{
    ASSERT_EQ(start(), 0);
    // 646 without a session: at once, with its own text.
    EXPECT_EQ(fr.cmdNoParm(QStringLiteral("GetStatus")), FrMerkurFn12::ErrNoSession);
    // One command on the wire means that an error code the register itself gives is not tried
    // again, unlike a broken exchange.
    EXPECT_EQ(peer.commands().size(), 1);
    EXPECT_EQ(fr.getErrText(646), QStringLiteral("Нет открытой сессии"));
    // Silence with the socket open: -3 on each attempt, -7 at last.
    ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0);
    peer.fault(QStringLiteral("GetStatus"), Ffd12Peer::Silent, 3);
    // The call goes below the repeating layer, because cmdNoParm would hide the code of a single
    // attempt behind the final one.
    EXPECT_EQ(fr.execTcpCmdOne(fr.fillObr(QStringLiteral("cmdnoparm"), {{QStringLiteral("command"), QStringLiteral("GetStatus")}}),
                               QStringLiteral("x"), 1000),
              FrMerkurFn12::ErrTcpRead);
    // The connection closed without an answer: -5.
    peer.fault(QStringLiteral("GetStatus"), Ffd12Peer::None, 0);
    // ResetCheck gets a connection that ends with no answer. The code differs from that of
    // silence, so a caller can tell a closed socket from a register that is still thinking.
    peer.fault(QStringLiteral("ResetCheck"), Ffd12Peer::Empty, 1);
    EXPECT_EQ(fr.execTcpCmdOne(fr.fillObr(QStringLiteral("cmdnoparm"), {{QStringLiteral("command"), QStringLiteral("ResetCheck")}}),
                               QStringLiteral("x"), 1000),
              FrMerkurFn12::ErrClosed);
}

TEST_F(Ffd12Fx, LateAnswerIsNotTakenForTheNextCommands)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0);
    // The double holds back one answer, so the driver gives up after its 1000 ms while the
    // connection stays open.
    peer.fault(QStringLiteral("GetStatus"), Ffd12Peer::Late, 1);
    EXPECT_EQ(fr.execTcpCmdOne(fr.fillObr(QStringLiteral("cmdnoparm"), {{QStringLiteral("command"), QStringLiteral("GetStatus")}}),
                               QStringLiteral("x"), 1000),
              FrMerkurFn12::ErrTcpRead);
    // The "result 0" of the late answer reaches the driver's socket while
    // the driver is busy elsewhere...
    ASSERT_TRUE(peer.sendLate());
    // Blocks this thread long enough for the late bytes to arrive over the loopback. They then lie
    // unread before the next command, which is the situation under test.
    QThread::msleep(100);
    // ...and is no success of the receipt's closing the register refuses.
    peer.result(QStringLiteral("CloseCheck"), 601, QStringLiteral("Недостаточно оплаты"));
    QString parm;
    FrMerkurFn12::appJsonIntPos(&parm, QStringLiteral("cash"), 100);
    // The stale answer carries result 0. If the driver read it as the reply to CloseCheck, this
    // would be 0 and a receipt the register refused would pass as closed.
    EXPECT_EQ(fr.cmdWithParm(QStringLiteral("CloseCheck"), parm), 601);
    EXPECT_EQ(fr.rplDescr, QStringLiteral("Недостаточно оплаты"));
    EXPECT_EQ(peer.commands().count(QStringLiteral("CloseCheck")), 1);
}

TEST_F(Ffd12Fx, LinkCheckRunsNoShellAndRefusesAStrangeHost)
{
    RecRunner runner;
    MRunner::setCurrent(&runner);
    // The parameters are set without init, since the link check needs no connection. The command
    // and the host are filled in after it.
    fr.setFrParam(record());
    fr.linkCheck = QStringLiteral("ping -c 1");
    fr.host = QStringLiteral("127.0.0.1");
    runner.status = 256;
    EXPECT_EQ(fr.testLink(), FrMerkurFn12::ErrLink);
    ASSERT_EQ(runner.progs, QStringList{QStringLiteral("ping")});
    // The option's text is split into a program and separate arguments, and the host is added as
    // the last of them: "ping -c 1" becomes ping with -c, 1 and the address. No shell reads the
    // line.
    EXPECT_EQ(runner.args.at(0), (QStringList{QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("127.0.0.1")}));
    runner.status = 0;
    EXPECT_EQ(fr.testLink(), 0);
    // The host holds a semicolon and a blank, so it is refused before the runner is asked; the
    // count of runs below stays at the two made earlier.
    fr.host = QStringLiteral("10.0.0.1;touch x");
    EXPECT_EQ(fr.testLink(), FrMerkurFn12::ErrLink);
    EXPECT_EQ(runner.progs.size(), 2);
    // The host is still the refused one, so the 0 shows that a command starting with "//" switches
    // the check off altogether.
    fr.linkCheck = QStringLiteral("//ping");
    EXPECT_EQ(fr.testLink(), 0);
}

TEST_F(Ffd12Fx, SilentRegisterWithAFailingLinkCheckGivesMinusFour)
{
    ASSERT_EQ(start(), 0);
    RecRunner runner;
    runner.status = 256;
    MRunner::setCurrent(&runner);
    // Set after the start, so init itself runs without the check.
    fr.linkCheck = QStringLiteral("ping -c 1");
    ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0);
    peer.fault(QStringLiteral("GetStatus"), Ffd12Peer::Silent, 3);
    // The same silence gives ErrTcpRead when no link check is set. Here the failing check runs
    // after the silence and its own code replaces that one.
    EXPECT_EQ(fr.execTcpCmdOne(fr.fillObr(QStringLiteral("cmdnoparm"), {{QStringLiteral("command"), QStringLiteral("GetStatus")}}),
                               QStringLiteral("x"), 1000),
              FrMerkurFn12::ErrLink);
}

TEST_F(Ffd12Fx, MissingTemplateSendsAnEmptyFrameAndTraceCarriesTheAttempt)
{
    ASSERT_EQ(start(), 0);
    // With the template file gone, fillObr has nothing to fill and returns an empty text.
    QFile::remove(srabPath + QStringLiteral("/mercury12/cmdnoparm.txt"));
    QTcpServer raw;
    ASSERT_TRUE(raw.listen(QHostAddress::LocalHost, 0));
    // The empty frame as the wire carries it.
    TcpWithEvent t(QStringLiteral("t"));
    fr.setFrParam(record());
    EXPECT_TRUE(fr.fillObr(QStringLiteral("cmdnoparm"), {}).isEmpty());
    static_cast<void>(fr.execTcpCmdOne(QString(), QStringLiteral("e"), 1000)); // the case reads the command buffer
    // An empty body still goes out as a frame: four zero bytes, which are the length prefix with
    // nothing after it.
    EXPECT_EQ(fr.cmdBuf, QByteArray(4, '\0'));

    QFile::copy(QStringLiteral(":/data/mercury12/cmdnoparm.txt"), srabPath + QStringLiteral("/mercury12/cmdnoparm.txt"));
    LogCapture log;
    fr.setDbgParm(FrMerkurFn12::DbgCmd);
    ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0);
    // Garbled answers force repeated attempts, and the trace marks them by a number after the
    // command's name, which is what the search below looks for.
    peer.fault(QStringLiteral("GetStatus"), Ffd12Peer::Garble, 3);
    static_cast<void>(fr.cmdNoParm(QStringLiteral("GetStatus"))); // the case reads the retries in the log
    EXPECT_TRUE(log.all().contains(QStringLiteral("GetStatus_2"))) << log.all().toStdString();
}

// A driver built while another work folder was current reads no template
// before init and those of the work folder init takes after it.
TEST_F(Ffd12Fx, TemplatesComeFromTheWorkFolderInitTakes)
{
    QTemporaryDir other;
    ASSERT_TRUE(QDir().mkpath(other.path() + QStringLiteral("/mercury12")));
    // This template has no placeholder and names the command "Other". If the driver kept the
    // folder it was built in, the request below would show that name and not GetStatus.
    ASSERT_TRUE(z7test::writeBytes(other.path() + QStringLiteral("/mercury12/cmdnoparm.txt"),
                                   "{\"command\": \"Other\"}"));
    const QString mine = srabPath;
    // The global folder is changed for the length of the constructor alone and put back before
    // anything is read.
    srabPath = other.path();
    FrMerkurFn12 late;
    srabPath = mine;
    // Before init the driver has taken no folder, so even the template that exists in both folders
    // is not read.
    EXPECT_TRUE(late.fillObr(QStringLiteral("cmdnoparm"), {}).isEmpty());
    ASSERT_EQ(late.init(record()), 0);
    const QString req = late.fillObr(QStringLiteral("cmdnoparm"), {{QStringLiteral("command"), QStringLiteral("GetStatus")}});
    EXPECT_TRUE(req.contains(QStringLiteral("GetStatus"))) << req.toStdString();
}

// ---- hash and secrets ----

TEST_F(Ffd12Fx, SessionHashAndMaskedTrace)
{
    // The digest is checked first with the well-known vector for "abc". If this line fails, the
    // session hash below fails because of the digest and not because of the way its input is put
    // together.
    EXPECT_EQ(KordAES256::sha256("abc"),
              QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // A Cyrillic login makes the encoding matter: the hash is taken over the UTF-8 bytes. The
    // options are written again and the driver started after that, so both sides use the new
    // login.
    peer.login = QStringLiteral("кассир");
    options(peer.login);
    LogCapture log;
    ASSERT_EQ(start(0x1 | 0x2 | 0x20 | 0x100 | 0x200 | 0x1000), 0);
    ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0);
    // The expected value is built from the login, the password and the key the register gave for
    // this session, joined in that order without separators.
    const QString want = QString::fromLatin1(
        KordAES256::sha256((QStringLiteral("кассир") + peer.password + peer.lastKey).toUtf8()));
    EXPECT_EQ(fr.hash, want);
    EXPECT_EQ(fr.hash.size(), 64);
    EXPECT_EQ(fr.cmdNoParm(QStringLiteral("GetStatus")), 0);  // the register accepted the hash
    // A refused session is traced too.
    peer.conPassword = QStringLiteral("другой");
    EXPECT_EQ(fr.openSession(QStringLiteral("t")), 403);
    const QString all = log.all();
    // Without this check an empty log would satisfy the search for secrets.
    EXPECT_FALSE(all.isEmpty());
    // The connection password is written out because the double's own field was changed above. The
    // session key and the hash are searched for too, since either would be enough to work inside
    // the session.
    for (const QString &secret : {peer.password, QStringLiteral("связь2"), peer.lastKey, want})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString() << all.toStdString();
}

// ---- escaping ----

TEST_F(Ffd12Fx, TextsGoOutAsValidJsonWithOneKeyEach)
{
    // The templates are read from the work folder init takes.
    ASSERT_EQ(start(), 0);
    // Control characters of a goods name (ESC, SOH) go escaped too.
    const QString name = QStringLiteral("Сок \"Яблоко\" 1\\2 & %qty %price") + QChar(0x1B) + QChar(0x01);
    // The name carries "%qty" and "%price", which look like the template's own placeholders. The
    // filling must not expand them inside a value that was already put in.
    const QString req = fr.fillObr(QStringLiteral("addgoods"),
                                   {{QStringLiteral("name"), FrMerkurFn12::sanitizeStringObr(name)},
                                    {QStringLiteral("qty"), QStringLiteral("10000")},
                                    {QStringLiteral("mu"), QStringLiteral("0")},
                                    {QStringLiteral("taxcode"), QStringLiteral("1")},
                                    {QStringLiteral("psr"), QStringLiteral("4")},
                                    {QStringLiteral("ppr"), QStringLiteral("1")},
                                    {QStringLiteral("price"), QStringLiteral("100")},
                                    {QStringLiteral("sum"), QStringLiteral("100")},
                                    {QStringLiteral("dopparam"), QString()}});
    // JSON allows no raw control character in a string (Qt's reader takes
    // one, a register's need not).
    EXPECT_FALSE(std::any_of(req.cbegin(), req.cend(), [](QChar c) {
        // Line feeds, carriage returns and tabs are let through because the template may hold them
        // between its tokens, where JSON allows them.
        return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t');
    }));
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(req.toUtf8(), &e);
    ASSERT_EQ(e.error, QJsonParseError::NoError) << req.toStdString();
    // The quote, the backslash, the percent signs and both control characters come back as they
    // were. The ampersand alone changes, to "&amp;".
    EXPECT_EQ(d.object().value(QStringLiteral("productName")).toString(),
              QString(name).replace(QStringLiteral("&"), QStringLiteral("&amp;")));
    // A second key "qty" would show that the name's text had been expanded or had broken out of
    // its quotes.
    EXPECT_EQ(req.count(QStringLiteral("\"qty\"")), 1);
    EXPECT_EQ(d.object().value(QStringLiteral("qty")).toInt(), 10000);

    // The function returns JSON text for an object, so it is parsed here. A quote that was not
    // escaped would make the text invalid and the field empty.
    const QString kas = fr.setCashierInfo(QStringLiteral("Иванова \"И\""), QString());
    EXPECT_EQ(obj(kas).value(QStringLiteral("cashierName")).toString(), QStringLiteral("Иванова \"И\""));

    // A login with a quote still opens a session.
    peer.login = QStringLiteral("ad\"min");
    // The new login has to reach the tables before the driver starts again.
    options(peer.login);
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(fr.openSession(QStringLiteral("t")), 0);
    EXPECT_EQ(peer.last(QStringLiteral("OpenSession")).obj.value(QStringLiteral("login")).toString(), peer.login);
}

// ---- status and set-up ----

TEST_F(Ffd12Fx, StatusAsATable)
{
    ASSERT_EQ(start(), 0);
    struct Case
    {
        // The first seven fields are what the double reports, the last six what the driver must
        // make of it. An open shift 7 gives last 6 and current 7, a closed one last 7 and current
        // 8, and an open shift 0 gives 0 for both, not -1. With several troubles at once, lack of
        // paper is the code reported, while the flags add up: 32 and 1 give 33.
        bool open;
        int num;
        bool expired, paper, lid;
        int status, checkType;
        int smenaStat, lastZ, cur, rcbak, errFlag, chekType;
    } cases[] = {
        {false, 7, false, true, true, 0, 0, 0, 7, 8, 0, 0, 0},
        {true, 7, false, true, true, 0, 0, 1, 6, 7, 0, 0, 0},
        {true, 0, false, true, true, 0, 0, 1, 0, 0, 0, 0, 0},
        {true, 7, true, true, true, 0, 0, 2, 6, 7, FrMerkurFn12::Err24, 32, 0},
        {true, 7, true, false, false, 0, 0, 2, 6, 7, FrMerkurFn12::ErrNoPaper, 33, 0},
        {true, 7, false, true, false, 0, 0, 1, 6, 7, FrMerkurFn12::ErrCover, 1, 0},
        {true, 7, false, true, true, 1, 8, 1, 6, 7, 0, 0, 2},
        {true, 7, false, true, true, 1, -1, 1, 6, 7, 0, 0, 2},
        {true, 7, false, true, true, 1, 5, 1, 6, 7, 0, 0, 31},
    };
    for (const Case &c : cases) {
        peer.shiftOpen = c.open;
        peer.shiftNum = c.num;
        peer.expired = c.expired;
        peer.paper = c.paper;
        peer.lid = c.lid;
        peer.chekStatus = c.status;
        peer.chekType = c.checkType;
        // The query itself succeeds with rc 0 even when the register is in trouble. The trouble
        // goes into rcBak and errFlags.
        const FrTypeStat st = fr.stat(QStringLiteral("t"));
        EXPECT_EQ(st.rc, 0);
        EXPECT_EQ(st.shiftState, c.smenaStat) << c.num << c.open;
        EXPECT_EQ(st.lastShift, c.lastZ) << c.num << c.open;
        EXPECT_EQ(fr.curSmena, c.cur);
        EXPECT_EQ(st.rcBak, c.rcbak);
        EXPECT_EQ(st.errFlags, c.errFlag);
        EXPECT_EQ(st.chekType, c.chekType);
        peer.chekStatus = 0;
    }
    // A number there but no int is no status: it fails and the numbers of
    // before stay.
    peer.shiftOpen = true;
    ASSERT_EQ(fr.stat(QStringLiteral("t")).rc, 0);
    // These are the numbers of the last good status. The bad answers below have to leave them
    // alone.
    const int lastChek = fr.frStat.lastChek, lastFd = fr.frStat.lastFd, cur = fr.curSmena;
    const QVariantMap fnInfo{{QStringLiteral("status"), 3},
                             {QStringLiteral("lastDoc"), QVariantMap{{QStringLiteral("num"), QStringLiteral("15x")}}}};
    // One section of the answer is replaced at a time: a shift number with a fraction, a receipt
    // number above the int range, a status given as text, and a document number with a letter in
    // it.
    struct Bad { const char *key; QVariant value; } bads[] = {
        {"shiftInfo", QVariantMap{{QStringLiteral("isOpen"), true}, {QStringLiteral("num"), 1.5}}},
        {"checkInfo", QVariantMap{{QStringLiteral("num"), 3000000000.0}, {QStringLiteral("status"), 0}}},
        {"checkInfo", QVariantMap{{QStringLiteral("num"), 7}, {QStringLiteral("status"), QStringLiteral("open")}}},
        {"fnInfo", fnInfo},
    };
    for (const Bad &b : bads) {
        peer.extra(QStringLiteral("GetStatus"), {{QString::fromLatin1(b.key), b.value}});
        const FrTypeStat st = fr.stat(QStringLiteral("t"));
        EXPECT_EQ(st.rc, FrMerkurFn12::ErrAnswer) << b.key;
        EXPECT_EQ(st.lastChek, lastChek) << b.key;
        EXPECT_EQ(st.lastFd, lastFd) << b.key;
        EXPECT_EQ(fr.curSmena, cur) << b.key;
    }
    peer.extra(QStringLiteral("GetStatus"), {});

    // The login and the desk show the text of the shift over 24 hours.
    EXPECT_EQ(fr.getErr24chasa(), FrMerkurFn12::Err24);
    EXPECT_EQ(fr.getErrText(fr.getErr24chasa()), QStringLiteral("Смена превысила 24 часа"));
}

TEST_F(Ffd12Fx, StatusSessionRepeatsAndRecovers)
{
    ASSERT_EQ(start(), 0);
    // Receipt numbers follow the fiscal documents.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФД")));
    // With numbering by fiscal document the last receipt is 120 and the counter for the next one
    // 121.
    peer.fdNum = 120;
    FrTypeStat st = fr.stat(QStringLiteral("t"));
    EXPECT_EQ(st.lastChek, 120);
    EXPECT_EQ(fr.chekCnt, 121);
    // The other numbering goes back for the steps below, which look at commands and not at
    // numbers.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФР")));

    // A refused session: CloseSession still goes, and the query runs twice.
    peer.clear();
    // The refusal is set for two answers, so the repeated query is refused as well and the final
    // code is the register's 403.
    peer.result(QStringLiteral("OpenSession"), 403, QStringLiteral("нет"), 2);
    st = fr.stat(QStringLiteral("t"));
    EXPECT_EQ(st.rc, 403);
    EXPECT_EQ(peer.commands(), (QStringList{QStringLiteral("OpenSession"), QStringLiteral("CloseSession"),
                                             QStringLiteral("OpenSession"), QStringLiteral("CloseSession")}));

    // An unfinished document is printed again.
    peer.clear();
    // Status 2 stands for a document the register has not finished; stat answers it with
    // RepeatPrint, without being asked to.
    peer.chekStatus = 2;
    fr.stat(QStringLiteral("t"));
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("RepeatPrint")));

    // 639 clears the unfinished correction.
    peer.clear();
    peer.result(QStringLiteral("GetStatus"), 639, QStringLiteral("нет данных"));
    fr.stat(QStringLiteral("t"));
    const QStringList c = peer.commands();
    const int i = c.indexOf(QStringLiteral("OpenCheck"));
    ASSERT_GE(i, 0);
    // The two commands have to follow one another directly: the receipt is opened and then
    // printed, which clears what blocked the status.
    EXPECT_EQ(c.mid(i, 2), (QStringList{QStringLiteral("OpenCheck"), QStringLiteral("RepeatPrint")}));
}

TEST_F(Ffd12Fx, InitChecksAsATable)
{
    // FFD 1.1 storage.
    peer.ffdTotalVer = QStringLiteral("1.1");
    EXPECT_EQ(fr.init(record()), FrMerkurFn12::ErrFfd);
    // The version read from the register is kept although the start is refused, so the reason can
    // still be shown.
    EXPECT_EQ(fr.ffdVersion, 2);
    peer.ffdTotalVer = QStringLiteral("1.2");
    // Another interface.
    TypeDopOborudFrParam p = record();
    p.interface = 1;
    EXPECT_EQ(fr.init(p), FrMerkurFn12::ErrInterface);
    // No register at the address.
    const z7test::ClosedPort gone;
    // A port of 0 would mean that no port was obtained, and the refusal below would then prove
    // nothing.
    ASSERT_NE(gone.port(), 0);
    p = record();
    p.ipPort = gone.port();
    EXPECT_EQ(fr.init(p), FrMerkurFn12::ErrTcpOpen);
    // The additional register, twice (one transport).
    p = record();
    // The same class serves the additional register. The flag changes the prefixes of its tables
    // and files, which keeps its settings apart from the main one's.
    p.isMain = false;
    ASSERT_EQ(fr.init(p), 0);
    TcpWithEvent *first = fr.transport();
    ASSERT_EQ(fr.init(p), 0);
    EXPECT_NE(fr.transport(), nullptr);
    (void)first;
    EXPECT_EQ(fr.tabPrefix, QStringLiteral("Доп. ФР/"));
    EXPECT_EQ(fr.filePrefix, QStringLiteral("dopfrmerkurfn12"));
    EXPECT_EQ(fr.serialNumber, QStringLiteral("00112233"));
    EXPECT_EQ(fr.taxSystems, 1);
    // A tax system entry that is no index fails the start and keeps the
    // systems of before, not read as ОСН.
    peer.taxSystem = {1};
    ASSERT_EQ(fr.init(record()), 0);
    ASSERT_EQ(fr.taxSystems, 2);
    // A text, a fraction and a null. The valid 1 in front of the bad entry does not rescue the
    // list: the whole answer is refused and the mask of 2 stays.
    for (const QVariant &bad : {QVariant(QStringLiteral("УСН")), QVariant(1.5), QVariant()}) {
        peer.extra(QStringLiteral("GetRegistrationInfo"), {{QStringLiteral("taxSystem"), QVariantList{1, bad}}});
        EXPECT_EQ(fr.init(record()), FrMerkurFn12::ErrAnswer) << bad.toString().toStdString();
        EXPECT_EQ(fr.taxSystems, 2) << bad.toString().toStdString();
    }
    peer.extra(QStringLiteral("GetRegistrationInfo"), {});
}

TEST_F(Ffd12Fx, InitRefusalsAndWhatTheyLeave)
{
    // An FFD 1.1 storage: the device data are in the tables before the refusal.
    peer.ffdTotalVer = QStringLiteral("1.1");
    EXPECT_EQ(fr.init(record()), FrMerkurFn12::ErrFfd);
    EXPECT_EQ(fk.getReprFromFile(fr.tabFile(QStringLiteral("ФФД")), 0, QStringLiteral("итоговая версия"), QString())
                  .trimmed(),
              QStringLiteral("1.1"));
    EXPECT_EQ(fk.getReprFromFile(fr.tabFile(QStringLiteral("Модель")), 0, QStringLiteral("название модели"),
                                 QString()).trimmed(),
              QStringLiteral("Меркурий-119Ф"));
    peer.ffdTotalVer = QStringLiteral("1.2");

    // A second start closes the link of the first: one connection at a time.
    ASSERT_EQ(fr.init(record()), 0);
    ASSERT_EQ(fr.init(record()), 0);
    QElapsedTimer t;
    t.start();
    // The double notices the closed link only when events are processed, so the loop runs them for
    // up to two seconds and stops as soon as one connection is left.
    while (peer.live() > 1 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(peer.live(), 1);

    // A table file that cannot be made: nothing is sent to the register.
    const QString blocked = srabPath + QStringLiteral("/prm/frmerkurfn12.ktn");
    QFile::remove(blocked);
    ASSERT_TRUE(fk.removeFile(QStringLiteral("/prm/frmerkurfn12.ktn")));
    // A folder with another folder inside takes the place of the table file, so the driver cannot
    // create a file under that name.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/x")));
    peer.clear();
    EXPECT_EQ(fr.init(record()), FrMerkurFn12::ErrNoFile);
    // The refusal comes before the first command, so a failure on this side leaves the register
    // untouched.
    EXPECT_TRUE(peer.commands().isEmpty());
    QDir(blocked).removeRecursively();

    // A missing layout: -1501 before any connection, and the text names the table.
    const QString table = QStringLiteral("ФР/Меркурий-119Ф1.2/Маркированные товары");
    ASSERT_TRUE(tabDsr->removeBinTabDsr(table));
    peer.clear();
    EXPECT_EQ(fr.init(record()), FrMerkurFn12::ErrNoLayout);
    EXPECT_TRUE(peer.commands().isEmpty());
    EXPECT_TRUE(fr.getErrText(FrMerkurFn12::ErrNoLayout).startsWith(QStringLiteral("Ошибка ")))
        << fr.getErrText(FrMerkurFn12::ErrNoLayout).toStdString();
    EXPECT_TRUE(fr.getErrText(FrMerkurFn12::ErrNoLayout).contains(table))
        << fr.getErrText(FrMerkurFn12::ErrNoLayout).toStdString();
    // The layouts are parsed again to bring back the one just removed.
    QFile x(QStringLiteral(":/data/tab/kfrmerc11912.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&x), 0);
}

// The session hash of a known sample, worked out apart from the program.
TEST(Ffd12Hash, KnownSample)
{
    // The arguments are the login, the password and the session key, in that order. The fixed
    // result pins the recipe, while the fixture's hash test builds its expectation with the
    // program's own digest.
    EXPECT_EQ(FrMerkurFn12::sessionHash(QStringLiteral("Администратор"), QStringLiteral("пароль1"),
                                        QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")),
              QStringLiteral("fc8d98f4b73aea04daf0427d38ef5d78cfad1cb5060fd5bfeab5eaadfaab395d"));
}

TEST_F(Ffd12Fx, ClockAndStateWindow)
{
    ASSERT_EQ(start(), 0);
    // The register's clock, in a session of its own that the command ends.
    fr.frDate = QDate(2000, 1, 1);
    EXPECT_EQ(fr.getDateTime(), 0);
    // No CloseSession follows. The command carries closeSession, checked below, and the register
    // ends the session with it.
    EXPECT_EQ(peer.commands(), (QStringList{QStringLiteral("OpenSession"), QStringLiteral("GetDateTime")}));
    EXPECT_TRUE(peer.last(QStringLiteral("GetDateTime")).obj.value(QStringLiteral("closeSession")).toBool());
    EXPECT_EQ(fr.frDate, QDate(2026, 12, 18));
    EXPECT_EQ(fr.frTime, QTime(10, 20, 30));

    // The state window shows every section, with what the base holds.
    static QString shownTitle, shownText;
    shownTitle.clear();
    shownText.clear();
    const OperatorMessageHook old = setOperatorMessageHook([](const QString &title, const QString &text) {
        shownTitle = title;
        shownText = text;
    });
    // Two bits of the exchange status give two lines in the window below: the connection is
    // established and there is a command waiting.
    fr.ofdStatus = 0x01 | 0x08;
    fr.fnSoftVer = QStringLiteral("fn-2.0");
    fr.docData = true;
    peer.clear();
    const auto r = fr.tabProg(QStringLiteral("sostFR"), nullptr);
    // The old hook goes back before the checks, so a failed one cannot leave this test's hook
    // installed.
    setOperatorMessageHook(old);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(peer.commands(), (QStringList{QStringLiteral("OpenSession"), QStringLiteral("GetCommonInfo"),
                                             QStringLiteral("GetStatus"), QStringLiteral("CloseSession")}));
    EXPECT_EQ(shownTitle, QStringLiteral("Состояние ККТ"));
    for (const char *line : {"1. ВЕРСИЯ  ПО ККМ\r\n", "Серийный номер: 00112233\r\n", "4. Версия ФН\r\n",
                             "Версия программного обеспечения ФН: fn-2.0\r\n", "Версия ФФД ФН: 1.2\r\n",
                             "Статус инф.обмена:\r\n   транспортное соединение установлено\r\n   есть команда от ОФД\r\n"
                             "Состояние чтения сообщения для ОФД: ..............нет\r\n",
                             "Данные документа: данные получены\r\n",
                             "Дата и время последнего документа: 18-12-26 10:00\r\n", "7. Итоги регистрации\r\n"})
        EXPECT_TRUE(shownText.contains(QString::fromUtf8(line))) << line << "\n" << shownText.toStdString();

    // A failed step shows no window and gives its code and text.
    shownText.clear();
    setOperatorMessageHook([](const QString &, const QString &text) { shownText = text; });
    // GetStatus is the second step of the program. Its failure has to suppress the window though
    // the first section was already read.
    peer.result(QStringLiteral("GetStatus"), 646, QStringLiteral("Нет открытой сессии"));
    const auto f = fr.tabProg(QStringLiteral("sostFR"), nullptr);
    setOperatorMessageHook(old);
    EXPECT_EQ(f.first, 646);
    EXPECT_FALSE(f.second.isEmpty());
    EXPECT_TRUE(shownText.isEmpty());
}

// ---- receipts ----

TEST_F(Ffd12Fx, ReceiptPaymentsAndRoundingAsATable)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Иванова"), false), 0);
    struct Case
    {
        // The line costs 10000. With 50 added the cash is 10050 and the rounding record -50; 99 is
        // still taken, while 100, a whole rouble, is refused. With the register 10 cheaper the
        // payment stays 10000 and no new rounding is written.
        int adjust;      // what the register adds to the goods line
        bool card;
        int rc;
        int cash, ecash, nalokr;
    } cases[] = {
        // The register's dearer total stands in the receipt as a rounding
        // with its sign: the receipt reads what the register counted.
        {50, false, 0, 10050, 0, -50},
        // Paid by card alone it is refused: the card is never recorded above
        // what the bank approved.
        {50, true, FrMerkurFn12::ErrDearer, -1, -1, 0},
        {99, false, 0, 10099, 0, -99},
        {100, false, FrMerkurFn12::ErrItog, -1, -1, 0},
        {-10, false, 0, 10000, 0, 0},
    };
    for (const Case &c : cases) {
        peer.clear();
        peer.sumAdjust = c.adjust;
        sale(2, 1000, 10000);
        if (c.card)
            chek.opl2 = 10000;
        else
            chek.nal = 10000;
        // An earlier rounding record is replaced, not doubled.
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), 7, 0)), 0);
        const FrTypeItogRez r = fr.itog(&chek);
        EXPECT_EQ(r.rc, c.rc) << c.adjust;
        const Ffd12Peer::Req close = peer.last(QStringLiteral("CloseCheck"));
        if (c.rc != 0) {
            // On a refusal nothing was closed, so the receipt is cancelled to leave the register
            // free for the next row.
            EXPECT_TRUE(close.cmd.isEmpty());
            ASSERT_EQ(fr.otmena(&chek), 0);
            continue;
        }
        const QVariantMap pay = close.obj.value(QStringLiteral("payment")).toMap();
        EXPECT_EQ(pay.value(QStringLiteral("cash")).toInt(), c.cash) << c.adjust;
        EXPECT_EQ(pay.value(QStringLiteral("ecash")).toInt(), c.ecash) << c.adjust;
        int n = 0, amount = 0;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray rec = chek.getRec(i);
            if (j().getOper(&rec) == j().kopNALOKRRM) {
                ++n;
                amount = int(TabDsr::int64FromRec(&rec, j().jrnOprFld(j().kopNALOKRRM, QStringLiteral("сумма"))));
            }
        }
        EXPECT_EQ(n, 1);
        // A row with nalokr 0 expects the planted 7, which shows that the old record was not
        // touched.
        EXPECT_EQ(amount, c.nalokr ? c.nalokr : 7);
        EXPECT_EQ(r.dokNom, peer.chekNum);
        // The sign is above the range of a signed int, so this also checks that it is kept as an
        // unsigned number.
        EXPECT_EQ(fr.fiscalSign, 3000000000u);
    }
    peer.sumAdjust = 0;
}

// A round amount comes from the register as a JSON number the reader once
// took for no number at all ("1e+06"): the receipt's sum after its line,
// the drawer and the shift's totals read the register's amount.
TEST_F(Ffd12Fx, RoundAmountsReadAsTheRegisterCountedThem)
{
    ASSERT_EQ(start(), 0);
    for (int summa : {1000000, 5000000, 120000000}) {
        SCOPED_TRACE(summa);
        // The drawer and the sales counter start from zero for each amount, so the totals below
        // equal this one receipt.
        peer.cash = 0;
        peer.counters[0] = Ffd12Peer::Counter();
        sale(2, 1000, summa);
        chek.nal = summa;
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        EXPECT_EQ(fr.getItogFr(&chek), summa);
        long long nal = 0;
        // getNal goes before getSmenaItogi on purpose: the latter answers from fields the driver
        // already holds, as ShiftAndCash shows by planting them.
        ASSERT_EQ(fr.getNal(&nal), 0);
        EXPECT_EQ(nal, summa);
        const FrTypeSmenaItogi s = fr.getSmenaItogi(2, nullptr);
        EXPECT_EQ(s.total, summa);
        EXPECT_EQ(s.sums[0], summa);
    }
}

// A big shop's shift passes an int's 21 474 836.47: the drawer, the cash
// put in and the shift's sales read whole.
TEST_F(Ffd12Fx, ShiftAmountsPastAnIntReadWhole)
{
    ASSERT_EQ(start(), 0);
    // Each amount is above 2147483647, where an int would wrap.
    peer.cash = 3000000000LL;
    peer.bring = 2200000000LL;
    peer.counters[0].cash = 2500000123LL;
    peer.counters[0].ecash = 2200000000LL;
    long long nal = 0;
    ASSERT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 3000000000LL);
    EXPECT_EQ(fr.getSmenaItogi(7, nullptr).total, 2200000000LL);
    const FrTypeSmenaItogi s = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(s.sums[0], 2500000123LL);
    EXPECT_EQ(s.sums[1], 2200000000LL);
    // 2500000123 and 2200000000 make 4700000123, which passes even an unsigned 32-bit number, so
    // the addition has to be done in 64 bits too.
    EXPECT_EQ(s.total, 4700000123LL);
}

// The register counts a receipt 0.50 dearer than its lines (100.00): paid
// exactly in cash, in cash with change, and in cash and by card (the cash
// pays the difference, the card stays as approved). The receipt, its cash
// and card, the register, and the shift's totals and report all read 100.50.
TEST_F(Ffd12Fx, TheRegistersDearerTotalIsTheReceiptsAndTheShifts)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Иванова"), false), 0);
    nt.nomKkm2 = QStringLiteral("01");
    peer.sumAdjust = 50;
    struct Case
    {
        const char *what;
        // First what the cashier took, then what the receipt must say after closing. For 200.00 in
        // cash the due sum grows to 100.50, so the change falls from 100.00 to 99.50. For the
        // mixed payment the cash grows to 50.50 and the card stays at 50.00.
        int received, card;
        int nal, poluch, sdacha, opl2;
    } cases[] = {
        {"cash paid exactly", 10000, 0, 10050, 10050, 0, 0},
        {"200.00 in cash", 20000, 0, 10050, 20000, 9950, 0},
        {"50.00 in cash, 50.00 by card", 5000, 5000, 5050, 5050, 0, 5000},
    };
    // The closed receipts are gathered here and written as one journal further down, so that the
    // journal's totals can be set against the register's.
    QByteArray shift;
    // The drawer may hold money already, so later sums are compared with the difference.
    const int drawer = peer.cash;
    int cash = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        cash += c.nal;
        chek.clear();
        ASSERT_GE(chek.putRec(header(2)), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10000)), 0);
        // The total, the payments and the change are recorded as they stood before the register
        // counted, based on 100.00. The driver has to correct these records while closing.
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("ITOG"), 10000, 0)), 0);
        if (c.received) {
            const int change = qMax(0, c.received - 10000);
            ASSERT_GE(chek.putRec(j().creSum2Rec(QStringLiteral("NAL"), c.received, QStringLiteral("SDACHANAL"), change)),
                      0);
        }
        if (c.card) {
            ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("OPL2"), c.card, 0)), 0);
        }
        ASSERT_GE(chek.putRec(j().creDokNom(QStringLiteral("CHEKPRINT"), 1)), 0);
        // Computes the receipt's totals from its records, so itog() starts with what the records
        // say and not with fields set by hand.
        chek.tovReport();
        ASSERT_EQ(chek.itog, 10000);
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const QVariantMap pay = peer.last(QStringLiteral("CloseCheck")).obj.value(QStringLiteral("payment")).toMap();
        // Cash and card together make the register's total, whichever way it was paid.
        EXPECT_EQ(pay.value(QStringLiteral("cash")).toInt() + pay.value(QStringLiteral("ecash")).toInt(), 10050);
        // Read back as every later reader reads it.
        chek.tovReport();
        EXPECT_EQ(chek.itog, 10050);
        EXPECT_EQ(chek.nal, c.nal);
        EXPECT_EQ(chek.poluch, c.poluch);
        EXPECT_EQ(chek.sdacha, c.sdacha);
        EXPECT_EQ(chek.opl2, c.opl2);
        EXPECT_EQ(chek.okrDoRubM, -50);
        EXPECT_EQ(pay.value(QStringLiteral("cash")).toInt(), chek.nal);
        EXPECT_EQ(pay.value(QStringLiteral("ecash")).toInt(), chek.opl2);
        shift += closedReceipt();
    }
    EXPECT_EQ(peer.cash - drawer, cash);
    ASSERT_TRUE(z7test::writeBytes(dat(QStringLiteral("pkm.jrn")), shift));
    // The shift's totals (the X) of the register and of the journal.
    long long nal = 0;
    ASSERT_EQ(fr.getNal(&nal), 0);
    const FrTypeSmenaItogi reg = fr.getSmenaItogi(2, nullptr);
    const FrTypeSmenaItogi jrnX = js.getSmenaItogi(2, true);
    ASSERT_EQ(jrnX.rc, 0);
    // Three receipts of 100.50 make 301.50: 251.50 in cash (100.50, 100.50 and 50.50) and 50.00 by
    // card.
    EXPECT_EQ(reg.total, 3 * 10050);
    EXPECT_EQ(reg.count, 3);
    // The journal must come to the same totals as the register, or the shift's report would differ
    // from the fiscal one.
    EXPECT_EQ(jrnX.total, reg.total);
    EXPECT_EQ(jrnX.sums[0], reg.sums[0]);
    EXPECT_EQ(jrnX.sums[1], reg.sums[1]);
    EXPECT_EQ(jrnX.count, reg.count);
    EXPECT_EQ(js.itgKasNal, nal - drawer);
    // The shift's report (the Z) from the journal.
    const FrTypeSmnRpt z = js.getSmnRpt(ParaZI());
    ASSERT_EQ(z.rc, 0);
    EXPECT_EQ(z.oper[0].total, reg.total);
    EXPECT_EQ(z.oper[0].nalTotal, reg.sums[0]);
    EXPECT_EQ(z.oper[0].opl2Total, reg.sums[1]);
    EXPECT_EQ(z.dopInt[1], reg.sums[0]);
    peer.sumAdjust = 0;
}

// The register counts a card receipt 0.50 dearer than its lines (100.00),
// the bank having approved 100.00: nothing is closed, the cashier is told
// why, and the receipt keeps its card payment as approved, with no rounding;
// cancelled, the register's receipt is reset.
TEST_F(Ffd12Fx, ADearerTotalPaidByCardAloneIsRefused)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Иванова"), false), 0);
    peer.sumAdjust = 50;
    // Two kinds of card payment are tried, because the rule rests on there being no cash to take
    // the difference and not on one kind of record.
    for (const char *kind : {"OPL2", "OPL4"}) {
        SCOPED_TRACE(kind);
        peer.clear();
        chek.clear();
        ASSERT_GE(chek.putRec(header(2)), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10000)), 0);
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("ITOG"), 10000, 0)), 0);
        ASSERT_GE(chek.putRec(j().creSum1Rec(QString::fromLatin1(kind), 10000, 0)), 0);
        chek.tovReport();
        const FrTypeItogRez r = fr.itog(&chek);
        EXPECT_EQ(r.rc, FrMerkurFn12::ErrDearer);
        EXPECT_TRUE(fr.getErrText(r.rc).contains(QStringLiteral("отмените чек"))) << fr.getErrText(r.rc).toStdString();
        EXPECT_TRUE(peer.last(QStringLiteral("CloseCheck")).cmd.isEmpty());
        // The totals are computed afresh from the records, so a record changed during the refused
        // closing would show here.
        chek.tovReport();
        EXPECT_EQ(chek.itog, 10000);
        EXPECT_EQ(chek.opl2 + chek.opl4, 10000);
        // A negative index means that no such record was found: the refusal came before a rounding
        // was written.
        EXPECT_LT(chek.findRecKop(j().kopNALOKRRM), 0);
        ASSERT_EQ(fr.otmena(&chek), 0);
        EXPECT_FALSE(peer.last(QStringLiteral("ResetCheck")).cmd.isEmpty());
    }
    peer.sumAdjust = 0;
}

// A line goes with its exact amount beside the rounded unit price: three
// pieces of 10.00 less 0.01 are 29.99, where 10.00 times three is 30.00; the
// register's sum is the receipt's total, paid as it is, with no rounding.
TEST_F(Ffd12Fx, TheLinesExactAmountReachesTheRegister)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Иванова"), false), 0);
    sale(2, 3000, 3000);
    bool ok = false;
    // Record 1 is the goods line, after the header. It is replaced by itself with a discount of
    // one kopeck, so the exact sum no longer divides by three pieces.
    chek.replRec(1, withDiscount(chek.getRec(1), j().kopSKDTOV, 1), &ok);
    ASSERT_TRUE(ok);
    chek.itog = 2999;
    chek.nal = 2999;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    const QVariantMap add = peer.last(QStringLiteral("AddGoods")).obj;
    // Both numbers go out: 1000 as the unit price and 2999 as the sum. From the price alone the
    // register would count 3000.
    EXPECT_EQ(add.value(QStringLiteral("price")).toInt(), 1000);
    EXPECT_EQ(add.value(QStringLiteral("sum")).toInt(), 2999);
    EXPECT_EQ(fr.getItogFr(&chek), 2999);
    const QVariantMap pay = peer.last(QStringLiteral("CloseCheck")).obj.value(QStringLiteral("payment")).toMap();
    EXPECT_EQ(pay.value(QStringLiteral("cash")).toInt(), 2999);
    EXPECT_LT(chek.findRecKop(j().kopNALOKRRM), 0);
}

// The receipt's sign that came as no number gives no requisites with sign
// 0 or a wrapped one; the receipt stands.
TEST_F(Ffd12Fx, AReceiptSignThatIsNoNumberGivesNoRequisites)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Иванова"), false), 0);
    // The second sign, 4294967296, is 2 to the 32nd and would wrap to 0 in a 32-bit number. The
    // last, 4294967295, is the largest that fits and has to be accepted.
    struct Case { const char *sign; int rc; quint32 fp; } cases[] = {
        {"30000000x0", FrMerkurFn12::ErrAnswer, 0},
        {"4294967296", FrMerkurFn12::ErrAnswer, 0},
        {"4294967295", 0, 4294967295u},
    };
    for (const Case &c : cases) {
        peer.extra(QStringLiteral("CloseCheck"), {{QStringLiteral("fiscalSign"), QString::fromLatin1(c.sign)}});
        sale(2, 1000, 1000);
        chek.nal = 1000;
        // The closing succeeds in all three rows. The unreadable sign shows up later, in the code
        // of the requisites.
        ASSERT_EQ(fr.itog(&chek).rc, 0) << c.sign;
        FrTypeFdRekv rekv;
        EXPECT_EQ(fr.getLastFdRekv(&rekv), 1) << c.sign;
        EXPECT_EQ(rekv.rc, c.rc) << c.sign;
        EXPECT_EQ(rekv.fiscalSign, qint64(c.fp)) << c.sign;
    }
    peer.extra(QStringLiteral("CloseCheck"), {});
}

// FIXED: the closing's number and change and the running sum of a line
// that came as no number read as 0. The closed receipt stands, the error
// log names what came and the receipt's number comes with the next status;
// a running sum not read fails the line before the receipt closes.
TEST_F(Ffd12Fx, NumbersOfTheReceiptThatAreNoNumber)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Иванова"), false), 0);
    // The receipt's number is taken from the register's own counter, which is what the last check
    // of the loop compares.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФР")));
    // Makes the log keep its lines in loadMsgList, where the test can search them. It is switched
    // off again at the end because both are static.
    SysLog::flLoadMsg = true;
    const struct {
        const char *cmd, *key;
        QVariant value;
        int rc;
        const char *logged;
    } cases[] = {
        {"CloseCheck", "checkNum", QStringLiteral("12x"), 0, "Номер закрытого чека не прочитан из ответа ФР: '12x'"},
        {"CloseCheck", "checkNum", QVariant(), 0, "Номер закрытого чека не прочитан из ответа ФР: ''"},
        {"CloseCheck", "changeSum", QStringLiteral("5.5"), 0, "Сдача закрытого чека не прочитана из ответа ФР: '5.5'"},
        {"AddGoods", "checkSum", QStringLiteral("1000?"), FrMerkurFn12::ErrAnswer,
         "Сумма чека не прочитана из ответа ФР: '1000?'"},
    };
    for (const auto &c : cases) {
        SysLog::loadMsgList.clear();
        peer.extra(QString::fromLatin1(c.cmd), {{QString::fromLatin1(c.key), c.value}});
        sale(2, 1000, 1000);
        // The customer gives 15.00 for 10.00, so the answer to the closing has some change to
        // speak of.
        chek.nal = 1500;
        const int before = peer.chekNum;
        const FrTypeItogRez r = fr.itog(&chek);
        // The override is removed before the status and the cancelling below, so they talk to a
        // register that answers normally again.
        peer.extra(QString::fromLatin1(c.cmd), {});
        EXPECT_EQ(r.rc, c.rc) << c.key;
        EXPECT_TRUE(SysLog::loadMsgList.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.logged)))
            << c.key << SysLog::loadMsgList.join(QLatin1Char('\n')).toStdString();
        // The line failed before the closing, so the register's counter has not moved and the open
        // receipt is cancelled. In the other rows the receipt is closed, and the counter has grown
        // by one.
        if (c.rc != 0) {
            EXPECT_EQ(peer.chekNum, before) << c.key;
            ASSERT_EQ(fr.otmena(&chek), 0);
            continue;
        }
        EXPECT_EQ(peer.chekNum, before + 1) << c.key;
        // The status supplies the number the closing's answer did not give; after it the driver
        // and the register agree.
        EXPECT_EQ(fr.stat(QStringLiteral("test")).rc, 0) << c.key;
        EXPECT_EQ(fr.chekNom, peer.chekNum) << c.key;
    }
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
}

// The closing has no rounding: a receipt whose cash rounding lowered its
// total (92.50 taken as 92.00) is refused before anything is sent, where it
// was paid 92.50 in cash; paid in full it goes.
TEST_F(Ffd12Fx, ACashRoundingIsRefusedBeforeAnythingIsSent)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Иванова"), false), 0);
    sale(2, 1000, 9250);
    // A positive record lowers the total: 92.50 less 0.50 is 92.00. The roundings written for a
    // dearer register carry the opposite sign. The fields below are set to match, since the
    // receipt's totals are not computed here.
    ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0)), 0);
    chek.okrDoRubM = 50;
    chek.itog = 9200;
    chek.nal = 9200;
    peer.clear();
    EXPECT_EQ(fr.itog(&chek).rc, FrMerkurFn12::ErrOkr);
    EXPECT_TRUE(peer.commands().isEmpty());
    EXPECT_TRUE(fr.getErrText(FrMerkurFn12::ErrOkr).contains(QStringLiteral("округление чека")));

    // sale() builds the receipt anew without a rounding record, and the full 92.50 is paid.
    sale(2, 1000, 9250);
    chek.nal = 9250;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    const QVariantMap pay = peer.last(QStringLiteral("CloseCheck")).obj.value(QStringLiteral("payment")).toMap();
    EXPECT_EQ(pay.value(QStringLiteral("cash")).toInt(), 9250);
}

TEST_F(Ffd12Fx, OpenCheckKeysAndQuantity)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Петрова \"П\""), false), 0);
    struct Case
    {
        // The receipt types 2, 3 and 4 go out as check types 0, 1 and 2. The key printDoc is sent
        // for types 2 and 4 with printChek 0; it is left out for type 2 with printChek 1 and for
        // type 3.
        int type;
        int print;
        int checkType;
        bool hasPrintDoc;
    } cases[] = {{2, 0, 0, true}, {2, 1, 0, false}, {3, 0, 1, false}, {4, 0, 2, true}};
    for (const Case &c : cases) {
        peer.clear();
        sale(c.type, 1000, 10000);
        chek.nal = 10000;
        // sale() has set printing on, so the row's value is written after it. The buyer's address
        // of 70 characters is longer than the 64 that may go out, and has to be cut in both places
        // that carry it.
        chek.printChek = c.print;
        chek.adrPok = QString(70, QLatin1Char('a'));
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const QVariantMap o = peer.last(QStringLiteral("OpenCheck")).obj;
        EXPECT_EQ(o.value(QStringLiteral("checkType")).toInt(), c.checkType);
        EXPECT_EQ(o.contains(QStringLiteral("printDoc")), c.hasPrintDoc) << c.type << c.print;
        EXPECT_EQ(o.value(QStringLiteral("sendCheckTo")).toString().size(), 64);
        EXPECT_EQ(o.value(QStringLiteral("buyerInfo")).toMap().value(QStringLiteral("address")).toString().size(), 64);
        EXPECT_EQ(o.value(QStringLiteral("cashierInfo")).toMap().value(QStringLiteral("cashierName")).toString(),
                  QStringLiteral("Петрова \"П\""));
        // The line holds 1000 thousandths, one piece, and the register counts ten-thousandths. In
        // the same way 1500 with three decimals becomes 15000 below, and 10 with one decimal
        // becomes 10000.
        EXPECT_EQ(peer.last(QStringLiteral("AddGoods")).obj.value(QStringLiteral("qty")).toInt(), 10000);
    }
    EXPECT_EQ(fr.chekTypeRtoM(33), 7);
    EXPECT_EQ(fr.chekTypeRtoM(6), 0);
    // The register counts 1/10000 of a unit, whatever the journal's decimals.
    for (const auto &c : {std::make_pair(1000, 3), std::make_pair(10000, 4), std::make_pair(1500, 3),
                          std::make_pair(10, 1)})
        EXPECT_EQ(FrMerkurFn12::qtyToReg(c.first, c.second), 10000 * c.first / int(std::pow(10, c.second)));
}

// An "&" in a value reaches the register written once as "&amp;", as in the
// goods name, also where the value sits in an object of its own inside the
// request (the cashier of a receipt and of a cash-in).
TEST_F(Ffd12Fx, AnAmpersandIsWrittenOnceInsideAnInnerObject)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.setTellor(1, QStringLiteral("Рога & Копыта"), false), 0);
    // Escaping the inner object and then the request around it would turn the ampersand into
    // "&amp;amp;", which this comparison would catch.
    const QString once = QStringLiteral("Рога &amp; Копыта");
    sale(2, 1000, 10000);
    chek.nal = 10000;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(peer.last(QStringLiteral("OpenCheck")).obj.value(QStringLiteral("cashierInfo")).toMap()
                  .value(QStringLiteral("cashierName")).toString(),
              once);
    ASSERT_EQ(fr.vnes(50000, nullptr).rc, 0);
    EXPECT_EQ(peer.last(QStringLiteral("BringMoney")).obj.value(QStringLiteral("cashierInfo")).toMap()
                  .value(QStringLiteral("cashierName")).toString(),
              once);
}

TEST_F(Ffd12Fx, KindThreeIsNonCashAndPaperRecovery)
{
    ASSERT_EQ(start(), 0);
    sale(2, 1000, 10000);
    // The receipt is paid by the third kind alone, and the register knows just cash and non-cash,
    // so the sum has to appear as ecash.
    chek.opl3 = 10000;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(peer.last(QStringLiteral("CloseCheck")).obj.value(QStringLiteral("payment")).toMap().value(QStringLiteral("ecash")).toInt(),
              10000);

    for (bool yes : {true, false}) {
        peer.clear();
        // The hook answers the question about the failed closing: 1 for going on, 0 for giving up.
        frErrCaseHook = [yes](const QString &, const QString &, const QString &, const QString &, QWidget *) {
            return yes ? 1 : 0;
        };
        sale(2, 1000, 10000);
        chek.nal = 10000;
        // The closing reports lack of paper while the status below says the document is
        // unfinished. If the cashier goes on, RepeatPrint completes it and the receipt counts as
        // closed; if not, the paper code is returned.
        peer.result(QStringLiteral("CloseCheck"), FrMerkurFn12::ErrNoPaper, QStringLiteral("Нет бумаги"));
        peer.chekStatus = 2;
        const FrTypeItogRez r = fr.itog(&chek);
        EXPECT_EQ(r.rc, yes ? 0 : FrMerkurFn12::ErrNoPaper);
        EXPECT_EQ(peer.commands().contains(QStringLiteral("RepeatPrint")), yes);
        peer.chekStatus = 0;
        ASSERT_EQ(fr.otmena(&chek), 0);
    }
}

// ---- shift and cash ----

TEST_F(Ffd12Fx, ShiftAndCash)
{
    ASSERT_EQ(start(), 0);
    // The driver's own fields are filled without asking the register. getSmenaItogi has to answer
    // from them: 150000 in cash and 50000 by card make 200000.
    fr.grp[0][1] = 150000;
    fr.grp[0][2] = 50000;
    fr.grpQty[0] = 12;
    FrTypeSmenaItogi s = fr.getSmenaItogi(2, nullptr);
    EXPECT_EQ(s.count, 12);
    EXPECT_EQ(s.total, 200000);
    EXPECT_EQ(s.sums[0], 150000);
    EXPECT_EQ(s.sums[1], 50000);
    fr.vnesSum = 3000;
    s = fr.getSmenaItogi(7, nullptr);
    EXPECT_EQ(s.count, 1);
    EXPECT_EQ(s.total, 3000);
    // A type the driver keeps no totals for gives zeros.
    s = fr.getSmenaItogi(9, nullptr);
    EXPECT_EQ(s.count + s.total + s.sums[0], 0);

    // One kopeck short of the payout is refused and the exact sum is enough, so the comparison
    // allows the drawer to be emptied.
    peer.cash = 99999;
    EXPECT_EQ(fr.testVipl(100000), FrMerkurFn12::ErrNoMoney);
    EXPECT_EQ(fr.getErrText(FrMerkurFn12::ErrNoMoney),
              QStringLiteral("Недостаточно денег для выплаты.\r\n В кассе 999.99 руб."));
    peer.cash = 100000;
    EXPECT_EQ(fr.testVipl(100000), 0);
    long long nal = 0;
    EXPECT_EQ(fr.getNal(&nal), 0);
    EXPECT_EQ(nal, 100000);

    peer.clear();
    // The shift's opening is refused once because an earlier document waits for printing. The
    // driver prints it and sends the opening a second time.
    peer.result(QStringLiteral("OpenShift"), FrMerkurFn12::ErrRepeat, QStringLiteral("допечатать"));
    EXPECT_EQ(fr.smenaOtkr(1, QStringLiteral("Иванова"), false), 0);
    EXPECT_EQ(peer.commands().count(QStringLiteral("OpenShift")), 2);
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("RepeatPrint")));

    peer.clear();
    EXPECT_EQ(fr.vnes(50000, nullptr).rc, 0);
    const QVariantMap b = peer.last(QStringLiteral("BringMoney")).obj;
    EXPECT_EQ(b.value(QStringLiteral("cash")).toInt(), 50000);
    EXPECT_TRUE(b.value(QStringLiteral("printDoc")).toBool());
    // The name comes from the opening of the shift above; vnes is given none.
    EXPECT_EQ(b.value(QStringLiteral("cashierInfo")).toMap().value(QStringLiteral("cashierName")).toString(),
              QStringLiteral("Иванова"));

    // Executed, then the connection dropped: never sent again.
    peer.clear();
    const int before = peer.cash;
    peer.fault(QStringLiteral("BringMoney"), Ffd12Peer::Close);
    EXPECT_NE(fr.vnes(50000, nullptr).rc, 0);
    EXPECT_EQ(peer.commands().count(QStringLiteral("BringMoney")), 1);
    // The register did take the money although the caller got an error. Sending the command again
    // would have entered it twice.
    EXPECT_EQ(peer.cash, before + 50000);

    peer.clear();
    EXPECT_EQ(fr.korr10(0, 100, QString(), 0).rc, FrMerkurFn12::ErrNotSupported);
    EXPECT_EQ(fr.korr105(QString(), 0).rc, FrMerkurFn12::ErrNotSupported);
    EXPECT_EQ(fr.rptNomDok(1, 1), FrMerkurFn12::ErrNotSupported);
    EXPECT_EQ(fr.rptArhFN(1), FrMerkurFn12::ErrNotSupported);
    EXPECT_EQ(fr.execRptReg(nullptr), FrMerkurFn12::ErrNotSupported);
    // The unsupported operations are answered by the driver itself, without a session or a
    // command.
    EXPECT_TRUE(peer.commands().isEmpty());
    EXPECT_EQ(fr.getErrText(FrMerkurFn12::ErrNotSupported), QStringLiteral("Операция не поддерживается ФР"));
}

// ---- printing ----

TEST_F(Ffd12Fx, PrintMarkup)
{
    ASSERT_EQ(start(), 0);
    ASSERT_EQ(fr.openSession(QStringLiteral("p")), 0);
    auto text = [&] { return peer.last(QStringLiteral("Print")).obj.value(QStringLiteral("text")).toString(); };
    ASSERT_EQ(fr.printLine(QStringLiteral("a#b"), 1), 0);
    // The number sign begins a markup command, so one inside the text goes out as three.
    EXPECT_EQ(text(), QStringLiteral("#F4#a###b"));
    // A line holds 48 characters and the rest is cut. In bold, at double width, it is 24.
    ASSERT_EQ(fr.printLine(QString(60, QLatin1Char('x')), 1), 0);
    EXPECT_EQ(text(), QStringLiteral("#F4#") + QString(48, QLatin1Char('x')));
    // The second argument asks for centring: 48 less 10 leaves 38, so 19 blanks go in front.
    ASSERT_EQ(fr.printLine(QString(10, QLatin1Char('y')), 4), 0);
    EXPECT_TRUE(text().startsWith(QStringLiteral("#F4#") + QString(19, QLatin1Char(' ')) + QLatin1Char('y')));
    ASSERT_EQ(fr.printBold(QString(30, QLatin1Char('z')), 1), 0);
    EXPECT_EQ(text(), QStringLiteral("#F4SX2SY2#") + QString(24, QLatin1Char('z')));
    peer.clear();
    ASSERT_EQ(fr.printQRcode(QStringLiteral("t=1")), 0);
    QStringList texts;
    for (const auto &r : peer.requests())
        texts << r.obj.value(QStringLiteral("text")).toString();
    // The code goes out as three prints: the picture, then the two markup commands that follow it.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("#QX170Y0S6Dt=1#"), QStringLiteral("#M#"), QStringLiteral("#CM#")}));
}

} // namespace

// ---- settings tables ----

namespace {

TEST_F(Ffd12Fx, TablesHeaderDateAndPrograms)
{
    ASSERT_EQ(start(), 0);
    fr.orgName = QStringLiteral("ООО Ромашка");
    fr.ownerInn = QStringLiteral("7700000000");
    fr.mestRas = QStringLiteral("Магазин");
    // An address of 30 characters fits one line and leaves the fifth line empty. One of 60 is
    // split into 48 and 12 and pushes the place of sale down, so the header has five lines either
    // way.
    for (int len : {30, 60}) {
        fr.adrRas = QString(len, QLatin1Char('a'));
        const QStringList l = fr.zagLines();
        ASSERT_EQ(l.size(), 5);
        EXPECT_EQ(l[0], QStringLiteral("-") + QString(9, QLatin1Char(' ')));
        EXPECT_EQ(l[1].size(), 48);
        EXPECT_TRUE(l[1].endsWith(QStringLiteral("ИНН 7700000000")));
        if (len == 30) {
            EXPECT_EQ(l[2], fr.adrRas);
            EXPECT_EQ(l[3], QStringLiteral("МЕСТО РАСЧЁТОВ Магазин"));
            EXPECT_TRUE(l[4].isEmpty());
        } else {
            EXPECT_EQ(l[2].size(), 48);
            EXPECT_EQ(l[3].size(), 12);
            EXPECT_EQ(l[4], QStringLiteral("МЕСТО РАСЧЁТОВ Магазин"));
        }
    }
    fr.orgName = QString(60, QLatin1Char('o'));
    // A name longer than the line is shortened so that the tax number still fits at the right edge
    // within 48 characters.
    EXPECT_EQ(fr.zagLines().at(1).size(), 48);

    // An edited date that does not convert leaves the clock alone.
    const QString fn = fr.tabFile(QStringLiteral("Дата,время"));
    struct Case
    {
        const char *date, *time;
        int rc;
    } cases[] = {{"", "", FrMerkurFn12::ErrDate}, {"18-12-26", "10:30", 0}};
    for (const Case &c : cases) {
        peer.clear();
        int err = 0;
        QByteArray *r = TabDsr::strListToRec(fr.dsrs.value(QStringLiteral("Дата,время")),
                                             {QString::fromLatin1(c.date), QString::fromLatin1(c.time), QStringLiteral("3")},
                                             &err, true, nullptr, false);
        // An empty date is what a record the layer cannot read gives.
        ASSERT_TRUE(fk.setFile(fn, *c.date ? *r : QByteArray(fr.dsrs.value(QStringLiteral("Дата,время"))->recLen, '\0')));
        // The record was made for the caller and the table layer took a value built from it, so it
        // is freed here.
        delete r;
        EXPECT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), c.rc) << c.date << " " << c.time;
        // The clock is set for the row that converts and left alone for the other.
        EXPECT_EQ(peer.commands().contains(QStringLiteral("SetDateTime")), c.rc == 0) << c.date;
    }
    EXPECT_EQ(peer.last(QStringLiteral("SetDateTime")).obj.value(QStringLiteral("dateTime")).toString(),
              QStringLiteral("2026-12-18T10:30:00"));
    // A valid date beside a time the record does not hold as a time.
    {
        BinTabDsr *d = fr.dsrs.value(QStringLiteral("Дата,время"));
        int err = 0;
        QByteArray *r = TabDsr::strListToRec(d, {QStringLiteral("18-12-26"), QStringLiteral("10:30"), QStringLiteral("3")},
                                             &err, true, nullptr, false);
        const BinFldDsr *tf = d->flds->at(1);
        // The field is taken by its position, so its name is checked first. A changed layout would
        // otherwise have the test damage some other field.
        ASSERT_EQ(tf->name, QStringLiteral("Время"));
        // Exactly as many bytes are put in as are taken out, so the record keeps its length and
        // the date beside the time stays readable.
        r->replace(tf->offset, tf->len, QByteArray(tf->len, char(0x99)));
        ASSERT_TRUE(fk.setFile(fn, *r));
        delete r;
        // A time the record does not hold, so a half-done conversion that overwrote the driver's
        // field would show.
        fr.frTime = QTime(1, 2);
        peer.clear();
        EXPECT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), FrMerkurFn12::ErrTime);
        EXPECT_TRUE(peer.commands().isEmpty());
        EXPECT_EQ(fr.frTime, QTime(1, 2));
    }

    // A missing payment-names table was written first with the names held.
    EXPECT_EQ(fk.getReprFromFile(fr.tabFile(QStringLiteral("Названия оплат")), 3, QStringLiteral("оплата"), QString())
                  .trimmed(),
              QStringLiteral("ОПЛАТА4"));
    // The register read the tables at start.
    EXPECT_EQ(fk.getReprFromFile(fr.tabFile(QStringLiteral("Заводской номер")), 0, QStringLiteral("заводской номер"),
                                 QString()).trimmed(),
              QStringLiteral("00112233"));

    // A register without fiscal storage offers no program.
    TypeDopOborudFrParam p = record();
    p.hasFn = false;
    // The parameters are changed without a new start, so the programs are refused because of the
    // flag and not because of the link.
    fr.setFrParam(p);
    peer.clear();
    for (const char *id : {"sostFR", "smnOtkr", "smnZakr", "dopechchek"}) {
        const auto r = fr.tabProg(QString::fromLatin1(id), nullptr);
        EXPECT_EQ(r.first, 1);
        EXPECT_EQ(r.second, QStringLiteral("ФР Меркурий-119Ф1.2. Функция отсутствует"));
    }
    EXPECT_TRUE(peer.commands().isEmpty());
    EXPECT_EQ(fr.specOper(QStringLiteral("нет такой"), nullptr), 0);
}

} // namespace

// ---- marking ----

namespace {

// Adds a simulated clock and a scripted cashier to the fixture, so a code check that lasts half a
// minute ends at once and the questions asked can be read back.
class Ffd12MrkFx : public Ffd12Fx
{
protected:
    void SetUp() override
    {
        Ffd12Fx::SetUp();
        peer.markedGoods = true;
        savedPoll = FrMerkurFn12::pollWaitSeam;
        savedClock = FrMerkurFn12::clockSeam;
        // The two seams share one counter: waiting between polls moves it on, and the driver's
        // clock reads it. Time passes exactly as far as the driver waits.
        FrMerkurFn12::pollWaitSeam = [this](int ms) { now += ms; };
        FrMerkurFn12::clockSeam = [this] { return now; };
        asks.clear();
        // Installed after the base SetUp, which clears the hook. The base TearDown puts the
        // earlier one back.
        frErrCaseHook = [this](const QString &title, const QString &text, const QString &, const QString &, QWidget *) {
            asks << title + QLatin1Char('|') + text;
            return answer ? 1 : 0;
        };
    }
    void TearDown() override
    {
        FrMerkurFn12::pollWaitSeam = savedPoll;
        FrMerkurFn12::clockSeam = savedClock;
        Ffd12Fx::TearDown();
    }
    void marked(int type)
    {
        sale(type, 1000, 10000);
        // The mark's record follows its goods line directly, and that order ties the code to the
        // line.
        ASSERT_GE(chek.putRec(j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll ? ktn.flAll : 1, mark)), 0);
        chek.nal = 10000;
    }
    // Counts the refusal records in the receipt, so tests can demand one for a refused mark and
    // none for an accepted one.
    int ktnErrs()
    {
        int n = 0;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == j().kopFRKTNERR)
                ++n;
        }
        return n;
    }
    const QString mark = QStringLiteral("0104600000000015215ABCDEFGHIJKL");
    qint64 now = 0;
    bool answer = false;
    QStringList asks;
    std::function<void(int)> savedPoll;
    std::function<qint64()> savedClock;
};

TEST_F(Ffd12MrkFx, MarkedSaleOrderAndPlannedStatus)
{
    ASSERT_EQ(start(), 0);
    marked(2);
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(peer.commands(),
              (QStringList{QStringLiteral("OpenSession"), QStringLiteral("ClearMarkingCodeValidationTable"),
                           QStringLiteral("CheckMarkingCode"), QStringLiteral("GetMarkingCodeCheckResult"),
                           QStringLiteral("AcceptMarkingCode"), QStringLiteral("OpenCheck"), QStringLiteral("AddGoods"),
                           QStringLiteral("CloseCheck"), QStringLiteral("OpenSession"),
                           QStringLiteral("ClearMarkingCodeValidationTable"), QStringLiteral("CloseSession")}));
    const QVariantMap mc = peer.last(QStringLiteral("AddGoods")).obj.value(QStringLiteral("mcInfo")).toMap();
    // The code travels in base64, since it may hold characters that do not belong in JSON text.
    EXPECT_EQ(QByteArray::fromBase64(mc.value(QStringLiteral("mc")).toString().toLatin1()), mark.toLatin1());
    EXPECT_EQ(mc.value(QStringLiteral("plannedStatus")).toInt(), 1);
    EXPECT_EQ(ktnErrs(), 0);

    peer.clear();
    marked(3);
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    // The planned status follows the receipt's type: 1 for type 2 and 3 for type 3. Type 4 has
    // none here and is refused before a receipt is opened.
    EXPECT_EQ(peer.last(QStringLiteral("CheckMarkingCode")).obj.value(QStringLiteral("plannedStatus")).toInt(), 3);

    peer.clear();
    marked(4);
    EXPECT_EQ(fr.itog(&chek).rc, FrMerkurFn12::ErrMrkType);
    EXPECT_FALSE(peer.commands().contains(QStringLiteral("OpenCheck")));
}

TEST_F(Ffd12MrkFx, RefusedAndDoubtfulCodes)
{
    ASSERT_EQ(start(), 0);
    // Raw 13: one bit missing, refused with its text.
    peer.polls = {QVariantMap{{QStringLiteral("isCompleted"), true},
                              {QStringLiteral("onlineCheck"),
                               QVariantMap{{QStringLiteral("result"), 0}, {QStringLiteral("mcCheckResultRaw"), 13},
                                           {QStringLiteral("processingResult"), 3},
                                           {QStringLiteral("mcCheckResult"), 5}}}}};
    marked(2);
    // A refused mark does not stop the sale: the receipt closes, and the line goes without mcInfo
    // and with a refusal record beside it.
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(fr.mrkRez, QList<int>{1});
    EXPECT_EQ(fr.mrkText.value(0), fr2106err(13));
    // The register base holds the tag values of the check.
    const FiscReg &base = fr;
    EXPECT_EQ(base.mrk2105, 3);
    EXPECT_EQ(base.mrk2106, 13);
    EXPECT_EQ(base.mrk2005, 5);
    EXPECT_FALSE(peer.last(QStringLiteral("AddGoods")).obj.contains(QStringLiteral("mcInfo")));
    EXPECT_EQ(ktnErrs(), 1);

    // An online refusal the cashier does not confirm.
    peer.clear();
    answer = false;
    // The raw value is 15 this time, with no bit lacking, but the online result is not 0. The
    // decision then goes to the cashier, who says no.
    peer.polls = {QVariantMap{{QStringLiteral("isCompleted"), true},
                              {QStringLiteral("onlineCheck"),
                               QVariantMap{{QStringLiteral("result"), 1},
                                           {QStringLiteral("description"), QStringLiteral("Выбыл")},
                                           {QStringLiteral("mcCheckResultRaw"), 15}}}}};
    marked(2);
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("RejectMarkingCode")));
    EXPECT_FALSE(peer.commands().contains(QStringLiteral("AcceptMarkingCode")));
    bool found = false;
    for (int i = 0; i < chek.getRecCount(); ++i) {
        QByteArray r = chek.getRec(i);
        if (j().getOper(&r) == j().kopFRKTNERR)
            found = TabDsr::stringFromRec(&r, j().jrnOprFld(j().kopFRKTNERR, QStringLiteral("текст")), QString())
                        .contains(QStringLiteral("ФР не подтвердил марку. Отказ от операции с КМ."));
    }
    EXPECT_TRUE(found);
}

// A receipt the register refused at its close is run again: the line keeps
// one refusal record, the register's latest.
TEST_F(Ffd12MrkFx, ARetryAfterAFailureKeepsOneRefusalRecord)
{
    ASSERT_EQ(start(), 0);
    const QVariantMap refused{{QStringLiteral("isCompleted"), true},
                              {QStringLiteral("onlineCheck"),
                               QVariantMap{{QStringLiteral("result"), 0}, {QStringLiteral("mcCheckResultRaw"), 13}}}};
    marked(2);
    peer.polls = {refused};
    peer.result(QStringLiteral("CloseCheck"), 601, QStringLiteral("Недостаточно оплаты"));
    ASSERT_NE(fr.itog(&chek).rc, 0);
    ASSERT_EQ(ktnErrs(), 1);
    // Taken after the failed run, when the refusal record is already there. The second run must
    // leave the count as it is.
    const int recs = chek.getRecCount();
    // The first run used up the scripted answer, so the same one is supplied again.
    peer.polls = {refused};
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(ktnErrs(), 1);
    EXPECT_EQ(chek.getRecCount(), recs);
    EXPECT_FALSE(peer.chekOpen);
}

TEST_F(Ffd12MrkFx, RefusedMarksBetweenOtherLinesStillClose)
{
    ASSERT_EQ(start(), 0);
    // Raw 13: the check refused, the line goes without its mark.
    const QVariantMap refused{{QStringLiteral("isCompleted"), true},
                              {QStringLiteral("onlineCheck"),
                               QVariantMap{{QStringLiteral("result"), 0}, {QStringLiteral("mcCheckResultRaw"), 13}}}};
    // One refused marked line between two others, then two of them.
    for (int marks : {1, 2}) {
        peer.clear();
        peer.polls.clear();
        chek.clear();
        ASSERT_GE(chek.putRec(header(2)), 0);
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10000)), 0);
        for (int m = 0; m < marks; ++m) {
            // One scripted refusal for each mark, since the marks are checked one by one.
            peer.polls << refused;
            ASSERT_GE(chek.putRec(tov(goodsB, 1000, 10000)), 0);
            ASSERT_GE(chek.putRec(j().creEGAIST(QStringLiteral("TOVKTN"), 1, mark)), 0);
        }
        ASSERT_GE(chek.putRec(tov(goodsA, 1000, 10000)), 0);
        // The refused lines stand between two plain ones: one mark makes three lines and 30000,
        // two make four lines and 40000. The refusal records put into the receipt must not shift
        // the walk over its lines.
        const int lines = marks + 2;
        chek.chekType = 2;
        chek.itog = lines * 10000;
        chek.nal = chek.itog;
        chek.printChek = 1;
        const FrTypeItogRez r = fr.itog(&chek);
        EXPECT_EQ(r.rc, 0) << marks;
        EXPECT_EQ(fr.mrkRez, (marks == 1 ? QList<int>{1} : QList<int>{1, 1})) << marks;
        // Every goods line reached the register once, the refusal records none.
        EXPECT_EQ(peer.commands().count(QStringLiteral("AddGoods")), lines) << marks;
        EXPECT_EQ(peer.chekSum, chek.itog) << marks;
        // The driver's own running sum has to match the register's, because the payment is built
        // on it.
        EXPECT_EQ(fr.chekSum, chek.itog) << marks;
        EXPECT_FALSE(peer.chekOpen) << marks;
        const QVariantMap pay = peer.last(QStringLiteral("CloseCheck")).obj.value(QStringLiteral("payment")).toMap();
        EXPECT_EQ(pay.value(QStringLiteral("cash")).toInt() + pay.value(QStringLiteral("ecash")).toInt(), chek.itog)
            << marks;
        EXPECT_EQ(ktnErrs(), marks) << marks;
        for (const Ffd12Peer::Req &q : peer.requests()) {
            if (q.cmd == QStringLiteral("AddGoods")) {
                EXPECT_FALSE(q.obj.contains(QStringLiteral("mcInfo"))) << marks;
            }
        }
    }
}

TEST_F(Ffd12MrkFx, LongChecksAskAndTimeOut)
{
    ASSERT_EQ(start(), 0);
    peer.pollsNeverEnd = true;
    answer = true;
    marked(2);
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    // The check is polled 21 times before the cashier is asked, and the "yes" ends it.
    EXPECT_EQ(peer.commands().count(QStringLiteral("GetMarkingCodeCheckResult")), 21);
    ASSERT_EQ(asks.size(), 1);
    EXPECT_TRUE(asks.first().startsWith(QStringLiteral("Запрос прерывания проверки|Проверка не завершена.")));
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("AbortMarkingCodeChecking")));
    EXPECT_EQ(fr.mrkRez, QList<int>{1});
    EXPECT_EQ(fr.mrkText.value(0), QStringLiteral("Прерывание проверки"));

    // The cashier waits on: 30 seconds without a result abort the check.
    peer.clear();
    answer = false;
    // The clock starts over, as the first half of the test has moved it on. Now the cashier
    // answers "no" to the question, and the time limit ends the check.
    now = 0;
    marked(2);
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_TRUE(peer.commands().contains(QStringLiteral("AbortMarkingCodeChecking")));
    EXPECT_FALSE(peer.commands().contains(QStringLiteral("AcceptMarkingCode")));
    EXPECT_EQ(fr.mrkText.value(0), QStringLiteral("Прерывание проверки"));
    EXPECT_FALSE(peer.last(QStringLiteral("AddGoods")).obj.contains(QStringLiteral("mcInfo")));
}

} // namespace

namespace {

TEST_F(Ffd12Fx, HeaderMarkupAndNonFiscalDocument)
{
    ASSERT_EQ(start(), 0);
    bool bold = false;
    const QString c = fr.zagLine(QStringLiteral("%ж%цМОЛОКО1"), &bold);
    EXPECT_TRUE(bold);
    // The marks for bold and centring are taken out of the text. Bold leaves 24 places: 7
    // characters and 17 blanks, of which 8 go in front and 9 behind.
    EXPECT_EQ(c, QString(8, QLatin1Char(' ')) + QStringLiteral("МОЛОКО1") + QString(9, QLatin1Char(' ')));
    const QString p = fr.zagLine(QStringLiteral("Касса %п №1"), &bold);
    EXPECT_FALSE(bold);
    // "%п" is replaced by as many blanks as bring the line to 48, which pushes the second part to
    // the right edge.
    EXPECT_EQ(p.size(), 48);
    EXPECT_TRUE(p.startsWith(QStringLiteral("Касса ")) && p.endsWith(QStringLiteral(" №1")));

    // The header goes first in a non-fiscal document, then feed and cut.
    fr.orgName = QStringLiteral("ООО Ромашка");
    fr.adrRas = QStringLiteral("Москва");
    // The header is written from the fields into its table, so the document opened below can print
    // it.
    ASSERT_EQ(fr.tabToFile(QStringLiteral("Заголовок")), 0);
    peer.clear();
    ASSERT_EQ(fr.openNfcChek(0), 0);
    ASSERT_EQ(fr.printLine(QStringLiteral("текст"), 1), 0);
    ASSERT_EQ(fr.closeNfcChek(), 0);
    QStringList texts;
    for (const auto &r : peer.requests())
        if (r.cmd == QStringLiteral("Print"))
            texts << r.obj.value(QStringLiteral("text")).toString();
    // The texts hold the header, the line itself, the feed and the cut. The name is looked for at
    // index 1 because the header's first line is a short one without it.
    ASSERT_GE(texts.size(), 5);
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("ООО Ромашка")));
    EXPECT_EQ(texts.mid(texts.size() - 3),
              (QStringList{QStringLiteral("#F4#текст"), QStringLiteral("#M#"), QStringLiteral("#CM0#")}));
    EXPECT_EQ(peer.commands().last(), QStringLiteral("CloseSession"));

    int st = 0;
    QString msg;
    EXPECT_EQ(fr.testKtn(&chek, QStringLiteral("x"), st, msg), 1);
    EXPECT_EQ(msg, QStringLiteral("Проверка марки при вводе товара не реализована"));
    EXPECT_EQ(fr.testOptKtn(QStringLiteral("подтверждать операцию с маркой при отсутствии связи с ОИСМ")),
              QStringLiteral("+"));
}

// ---- failures of the operations that talk to the register ----

// Each operation, refused by the register or with the connection closed
// under it, answers the failure; a refusal's code gives the register's text.
TEST_F(Ffd12Fx, EveryDeviceOperationReportsTheRefusalAndTheClosedLink)
{
    ASSERT_EQ(start(), 0);
    struct Case {
        // A row names the operation, the command that is made to fail, whether a session must be
        // open beforehand, and the call itself. Operations marked false open what they need on
        // their own.
        const char *what;
        const char *cmd;   // the command the register refuses
        bool inSession;    // the operation runs inside an open session
        std::function<int(FrMerkurFn12 &)> op;
    } cases[] = {
        {"строка", "Print", true, [](FrMerkurFn12 &f) { return f.printLine(QStringLiteral("Хлеб"), 1); }},
        {"жирная строка", "Print", true, [](FrMerkurFn12 &f) { return f.printBold(QStringLiteral("Итог"), 1); }},
        {"отрезка", "Print", false, [](FrMerkurFn12 &f) { return f.otrezka(true); }},
        {"прогон", "Print", false, [](FrMerkurFn12 &f) { return f.progon(); }},
        {"денежный ящик", "OpenBox", false, [](FrMerkurFn12 &f) { return f.djaOtkr(nullptr); }},
        {"закрытие документа", "Print", true, [](FrMerkurFn12 &f) { return f.closeNfcChek(); }},
        {"внесение", "BringMoney", false, [](FrMerkurFn12 &f) { return f.vnes(100, nullptr).rc; }},
    };
    for (const Case &c : cases) {
        const QString cmd = QString::fromLatin1(c.cmd);
        if (c.inSession) {
            ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0) << c.what;
        }
        // A code the driver has no text of its own for, so the message checked below must be the
        // one the register sent.
        peer.result(cmd, 777, QStringLiteral("Принтер неисправен"));
        const int rc = c.op(fr);
        EXPECT_EQ(rc, 777) << c.what;
        EXPECT_EQ(fr.getErrText(rc), QStringLiteral("Принтер неисправен")) << c.what;
        peer.result(cmd, 0, QString(), 0);

        if (c.inSession) {
            // The session is opened again for the second half, so the closed link is the only
            // thing the operation can fail on.
            ASSERT_EQ(fr.openSession(QStringLiteral("t")), 0) << c.what;
        }
        peer.fault(cmd, Ffd12Peer::Close, 1);
        // Just a failure is asked for and no particular code, since the operations may report a
        // lost link in different ways.
        EXPECT_NE(c.op(fr), 0) << c.what;
        peer.fault(cmd, Ffd12Peer::None, 0);
    }
}

} // namespace
