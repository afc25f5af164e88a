#include <gtest/gtest.h>

#include "support/StartConfig.h"

#include <QRegularExpression>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// The program itself, copied into a folder of its own so that its single
// instance, its log and its "err" folder belong to the test.
class ProgramCopy
{
public:
    ProgramCopy()
    {
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../z7tellor");
        path = tmp.filePath(QStringLiteral("z7tellor"));
        ok = QFile::copy(built, path);
        // The start-up reads its work and exchange folders from "config.xml":
        // both inside the test's folder.
        ok = ok && z7test::writeStartConfig(tmp.path() + QLatin1Char('/'));
    }
    QProcess *start(const QStringList &args, const QProcessEnvironment &env)
    {
        QProcess *p = new QProcess();
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(tmp.path());
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(path, args);
        return p;
    }
    bool ok = false;
    QString path;
    QTemporaryDir tmp;
};

bool waitFor(QProcess *p, const QByteArray &text, QByteArray *seen, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        p->waitForReadyRead(100);
        *seen += p->readAll();
        if (seen->contains(text))
            return true;
    }
    return false;
}

} // namespace

TEST(ProgramProcessTest, SingleInstanceAndBootLog)
{
    ProgramCopy program;
    ASSERT_TRUE(program.ok);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("Z7TEST_DB_PASSWORD"), QStringLiteral("hunter2secret"));
    env.insert(QStringLiteral("Z7TEST_FEED"), QStringLiteral("https://shop:pw123@127.0.0.1/feed"));

    // a socket under the old predictable name in the shared temporary
    // folder (another account's, say) does not keep the program from starting
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(
        QStringLiteral("z7tellor-")
        + QString::fromLatin1(QCryptographicHash::hash((program.path + QStringLiteral("|") + QString::number(::getuid())).toUtf8(),
                                                       QCryptographicHash::Sha1)
                                  .toHex()
                                  .left(16))));

    QProcess *first = program.start(QStringList(), env);
    QByteArray firstOut;
    ASSERT_TRUE(waitFor(first, "main: app exec.", &firstOut, 20000)) << firstOut.constData();
    // the login window's modes are built right after it is shown
    ASSERT_TRUE(waitFor(first, "AvtMain: запуск завершён.", &firstOut, 20000)) << firstOut.constData();

    // nothing of the work folder (the users table, journals, the log) is
    // open to other accounts after the start
    QStringList readable;
    QDirIterator work(program.tmp.filePath(QStringLiteral("data")), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (work.hasNext()) {
        const QString f = work.next();
        if (QFile::permissions(f) & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
            readable << f;
    }
    EXPECT_TRUE(readable.isEmpty()) << readable.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(program.tmp.filePath(QStringLiteral("data/dat/pkm.ksr"))));

    // the version options answer at once, even with an instance running
    QProcess version;
    version.start(program.path, QStringList{QStringLiteral("-v")});
    ASSERT_TRUE(version.waitForFinished(10000));
    EXPECT_EQ(version.exitCode(), 0);
    EXPECT_TRUE(version.readAllStandardError().contains("Version:"));

    // a second start wakes the first one up and ends with -1
    QProcess *second = program.start(QStringList(), env);
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitCode(), 255);
    EXPECT_TRUE(second->readAll().contains("Activating prevision instance..."));
    EXPECT_TRUE(waitFor(first, "SysLoad::messageReceived: \"WakeUp\"", &firstOut, 5000)) << firstOut.constData();
    EXPECT_EQ(first->state(), QProcess::Running);
    delete second;

    // "--rotatelog" asks the running instance to rotate its log
    QProcess *rotate = program.start(QStringList{QStringLiteral("--rotatelog")}, env);
    ASSERT_TRUE(rotate->waitForFinished(15000));
    EXPECT_EQ(rotate->exitCode(), 255);
    EXPECT_TRUE(rotate->readAll().contains("Send command for rotate log to prevision instance..."));
    EXPECT_TRUE(waitFor(first, "SysLoad::rotateLogsAndArchives:", &firstOut, 5000)) << firstOut.constData();
    delete rotate;

    QString log;
    QDirIterator logs(program.tmp.filePath(QStringLiteral("data/log")), QDir::Files);
    while (logs.hasNext()) {
        QFile f(logs.next());
        if (f.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("SysLoad: Message received: RotateLog.")));
    EXPECT_TRUE(log.contains(QStringLiteral("main: Work begin...")));
    EXPECT_TRUE(log.contains(QStringLiteral("Z7TEST_DB_PASSWORD=***\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("Z7TEST_FEED=https://***@127.0.0.1/feed\n")));
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2secret")));
    EXPECT_FALSE(log.contains(QStringLiteral("pw123")));
    EXPECT_TRUE(log.contains(QStringLiteral("SysLoad: Message received: WakeUp.")));
    EXPECT_TRUE(QFile::exists(program.tmp.filePath(QStringLiteral("err/loaderr.txt"))));

    first->kill();
    first->waitForFinished(5000);
    delete first;
}

namespace {

// A demo script of the repository run on the work folder.
bool demoScript(const char *script, const QString &data)
{
    QProcess p;
    p.start(qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/scripts/") + QLatin1String(script),
            QStringList{data});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

// The copy's folder in test mode with the demo's users and goods.
bool testModeDemo(ProgramCopy &program)
{
    const QString root = program.tmp.path() + QLatin1Char('/');
    const QString data = root + QStringLiteral("data");
    QString config = QString::fromUtf8(z7test::readBytes(root + QStringLiteral("config.xml")));
    config.replace(QStringLiteral("</docs>"), QStringLiteral("<rabpap n=\"режим тестирования\" papka=\"да\"/>\n</docs>"));
    QDir().mkpath(data + QStringLiteral("/dat"));
    return z7test::writeBytes(root + QStringLiteral("config.xml"), config.toUtf8()) && demoScript("demo-users", data)
           && demoScript("demo-goods", data);
}

// Starts the copy under the offscreen platform, waits for each text of its
// output in turn (30 s each) and ends it; false when one did not come.
bool runUntil(ProgramCopy &program, const QList<QByteArray> &texts, QByteArray *out)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess *p = program.start(QStringList(), env);
    bool seen = true;
    for (const QByteArray &t : texts)
        seen = seen && waitFor(p, t, out, 30000);
    p->kill();
    p->waitForFinished(5000);
    delete p;
    return seen;
}

// Plays the key script from the login window on.
bool playKeyScript(ProgramCopy &program, const QByteArray &script, QByteArray *out)
{
    const QString dat = program.tmp.path() + QStringLiteral("/data/dat/");
    return z7test::writeBytes(dat + QStringLiteral("testkey.txt"), script)
           && z7test::writeBytes(dat + QStringLiteral("startkey.txt"), "")
           && runUntil(program, {"ThreadTestKey: сценарий", "ThreadTestKey: сценарий завершён"}, out);
}

} // namespace

// The program started in test mode plays the key script of its work folder
// from the login window on: the cashier signs in, sells the demo's bread
// for cash, and the shift journal holds the receipt.
TEST(ProgramProcessTest, TestModePlaysAKeyScriptThatSellsAReceipt)
{
    ProgramCopy program;
    ASSERT_TRUE(program.ok);
    const QString data = program.tmp.path() + QStringLiteral("/data");
    ASSERT_TRUE(testModeDemo(program));
    // Escape takes away the start-up's message; the receipt is printed, so
    // no customer's address is asked for.
    QByteArray out;
    ASSERT_TRUE(playKeyScript(program,
                              "// вход кассира\n"
                              "Escape,1111,Return\n"
                              "Wait,1500\n"
                              "4600000000015,F35\n"
                              "WaitTovEnd,5000\n"
                              "$$USTCHEKWPRINT\n"
                              "100,Plus\n"
                              "Wait,1000\n",
                              &out))
        << out.right(3000).constData();
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/dat/startkey.txt")));
    const QString jrn = QString::fromUtf8(z7test::readBytes(data + QStringLiteral("/dat/pkm.jrn.txt")));
    EXPECT_TRUE(jrn.contains(QStringLiteral("\nПрдЧек;"))) << jrn.right(1500).toStdString();
    EXPECT_TRUE(jrn.contains(QStringLiteral("\nТовар;сумма=45.00;количество=1.000")));
    EXPECT_TRUE(jrn.contains(QStringLiteral("\nНаличные;получено=100.00;сдача=55.00")));
    EXPECT_TRUE(jrn.contains(QStringLiteral("\nКонЧек;")));
}

// The demo's discounts, set as scripts/run sets them after the first start
// of a new folder: the cashier scans the demo card 777001, sells the bread
// and the receipt has the card's 5 % off (45.00 - 2.25 = 42.75).
TEST(ProgramProcessTest, DemoDiscountCardGivesFivePercent)
{
    ProgramCopy program;
    ASSERT_TRUE(program.ok);
    const QString data = program.tmp.path() + QStringLiteral("/data");
    ASSERT_TRUE(testModeDemo(program));
    const auto seed = [&data](const char *script) { return demoScript(script, data); };
    QByteArray out;
    ASSERT_TRUE(runUntil(program, {"main: app exec."}, &out)) << out.right(2000).constData();
    ASSERT_TRUE(seed("demo-discounts"));
    // a second call leaves the folder as it is
    const QByteArray copy = z7test::readBytes(data + QStringLiteral("/prmxml/skd.kfg.xml"));
    ASSERT_TRUE(seed("demo-discounts"));
    EXPECT_EQ(z7test::readBytes(data + QStringLiteral("/prmxml/skd.kfg.xml")), copy);

    out.clear();
    ASSERT_TRUE(playKeyScript(program,
                              "Escape,1111,Return\n"
                              "Wait,1500\n"
                              "777001,F35\n"
                              "Wait,1000\n"
                              "4600000000015,F35\n"
                              "WaitTovEnd,5000\n"
                              "$$USTCHEKWPRINT\n"
                              "100,Plus\n"
                              "Wait,1000\n",
                              &out))
        << out.right(3000).constData();
    const QString jrn = QString::fromUtf8(z7test::readBytes(data + QStringLiteral("/dat/pkm.jrn.txt")));
    EXPECT_TRUE(jrn.contains(QStringLiteral("777001"))) << jrn.right(3000).toStdString();
    EXPECT_TRUE(jrn.contains(QStringLiteral("\nТовар;сумма=45.00;количество=1.000")));
    EXPECT_TRUE(jrn.contains(QStringLiteral("2.25")));
    EXPECT_TRUE(jrn.contains(QStringLiteral("\nНаличные;получено=100.00;сдача=57.25")));
    // The tape prints the card and its discount once each.
    const QString tape = QString::fromUtf8(z7test::readBytes(data + QStringLiteral("/dat/00frsimul1.cht")));
    EXPECT_EQ(tape.count(QStringLiteral("Дисконтная карта")), 1) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QRegularExpression(QStringLiteral("Дисконтная карта +777001\\|")))) << tape.toStdString();
    EXPECT_EQ(tape.count(QStringLiteral("-2.25")), 1) << tape.toStdString();
}

// A demo folder made by an older scripts/run: its hot-key table was made by
// the program with no key set, and no readable copy of the demo's keys is
// there. The demo's settings, run again as scripts/run runs them, bring the
// keys in at the next start; a table where the user set a key is kept.
TEST(ProgramProcessTest, DemoSettingsBringTheHotKeysIntoAnOlderDemoFolder)
{
    for (const bool userSetAKey : {false, true}) {
        SCOPED_TRACE(userSetAKey ? "a key set by the user" : "no key set");
        ProgramCopy program;
        ASSERT_TRUE(program.ok);
        const QString data = program.tmp.path() + QStringLiteral("/data");
        const QString table = data + QStringLiteral("/prm/fk_funk.bin");
        const QString copy = data + QStringLiteral("/prmxml/fk_funk.bin.xml");
        ASSERT_TRUE(testModeDemo(program));
        ASSERT_TRUE(demoScript("demo-settings", data));
        // the older folder: no copy of the keys, the table as the program makes it
        ASSERT_TRUE(QFile::remove(copy));
        QByteArray out;
        ASSERT_TRUE(runUntil(program, {"main: app exec."}, &out)) << out.right(2000).constData();
        QByteArray made = z7test::readBytes(table);
        ASSERT_FALSE(made.isEmpty());
        ASSERT_FALSE(made.contains(QStringLiteral("Внесение").toUtf8()));
        if (userSetAKey) {
            made.replace(4, 6, QStringLiteral("Моя").toUtf8());  // the first key's caption
            ASSERT_TRUE(z7test::writeBytes(table, made));
        }

        ASSERT_TRUE(demoScript("demo-settings", data));
        EXPECT_EQ(QFile::exists(copy), !userSetAKey);
        out.clear();
        ASSERT_TRUE(runUntil(program, {"main: app exec."}, &out)) << out.right(2000).constData();
        const QByteArray now = z7test::readBytes(table);
        if (userSetAKey) {
            EXPECT_EQ(now, made);
        } else {
            for (const char *caption : {"Просмотр", "Внесение", "Выплата", "СБП"})
                EXPECT_TRUE(now.contains(QByteArray(caption))) << caption;
        }
    }
}
