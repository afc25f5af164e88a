// The service console on the offscreen platform with its built-in screen
// description: input lines and what they show, run and send to the register
// (a recording runner and a recording register stand for the shell and the
// register), and the window's keys, touches and focus. With Z7_SHOT_DIR set
// (run under xvfb-run) the console is saved there as a PNG to look at.
#include "common/ForeignLimits.h"
#include "support/HostileFolder.h"
#include "devices/service/win/Terminal.h"
#include "devices/service/OleTest.h"
#include "exchange/ObmenTestUtil.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrNo.h"
#include "support/FakeRunner.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/UiTestUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The register as the console sees it: the commands it was given and a
// scripted answer.
class RecFr : public FrNo
{
public:
    int test(TypeDopOborudFrParam, QString *report) override
    {
        cmds << (report ? *report : QString());
        return rc;
    }
    QString getErrText(int code) override { return QStringLiteral("ошибка %1").arg(code); }
    QStringList cmds;
    int rc = 0;
};

class TerminalWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        static const bool ours = parseDescriptionFile(QStringLiteral(":/data/sys/terminal.xml"));
        ASSERT_TRUE(ours);
        g.keep(sobmPath);
        g.keep(fiscReg);
        g.keep(pwidScMc);
        sobmPath = g.path(QStringLiteral("obmen"));
        fiscReg = &fr;
        // every shell line writes "out:<line>" and ends with the status the
        // test gave that line (0 otherwise)
        runner.respond = [this](const z7test::FakeRunner::Call &c) {
            const QString line = c.args.value(1);
            QFile f(c.outFile);
            if (f.open(QIODevice::WriteOnly))
                f.write((QStringLiteral("out:") + line).toUtf8());
            return failing.contains(line) ? 256 : 0;
        };
        parent.resize(1280, 800);
        parent.show();
        panel = t.init(&parent);
        ASSERT_NE(panel, nullptr);
    }
    void writeCmds(const QString &name, const QByteArray &text)
    {
        // FIXED: the command files live in the work folder; the exchange
        // folder belongs to the FTP account.
        QFile f(srabPath + QStringLiteral("/terminal/") + name + QStringLiteral(".txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString run(const QString &line)
    {
        runner.calls.clear();
        fr.cmds.clear();
        t.vvod->setText(line);
        t.pbExec->click();
        return t.vivod->toPlainText();
    }
    QStringList shellLines() const
    {
        QStringList l;
        for (const auto &c : runner.calls) {
            EXPECT_EQ(c.program, QStringLiteral("/bin/sh"));
            EXPECT_EQ(c.args.value(0), QStringLiteral("-c"));
            EXPECT_EQ(c.outFile, srabPath + QStringLiteral("/dat/terminal.txt"));
            l << c.args.value(1);
        }
        return l;
    }
    bool errorShown() const { return t.errWin.win.widget && isErrWinVisible(t.errWin); }

    z7test::GlobalsGuard g;
    ScreenSize screen{1280, 800};
    z7test::FakeRunner runner;
    RecFr fr;
    QStringList failing;
    QWidget parent;
    Terminal t;
    QWidget *panel = nullptr;
};

TEST_F(TerminalWin, LinesShowWhatTheyRun)
{
    const QString dir = srabPath + QStringLiteral("/terminal");
    writeCmds(QStringLiteral("cmds"), "echo one\n// note\n  uname -a  \nln 0;cmds\n");
    writeCmds(QStringLiteral("words"), "frob x\nfr\nfree\n");
    // text with \r\n folded to \n: the output area keeps its own line breaks
    auto nl = [](QString s) { return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    const struct {
        const char *line;
        QString shown;
        QStringList shell;
        QStringList reg;
    } cases[] = {
        {"//x", QStringLiteral("//x"), {}, {}},
        {"ln", nl(QStringLiteral("ln\r\nrc=2\r\nНет файла или строки в файле\r\n")), {}, {}},
        {"ln x", nl(QStringLiteral("ln x\r\nrc=1\r\nОшибка структуры строки\r\n")), {}, {}},
        {"ln 4;cmds", nl(QStringLiteral("ln 4;cmds\r\nrc=2\r\nНет файла или строки в файле\r\n")), {}, {}},
        {"ln 2;cmds", nl(QStringLiteral("uname -a\r\nout:uname -a")), {QStringLiteral("uname -a")}, {}},
        {"fl none", nl(QStringLiteral("fl none\r\nrc=1\r\nНет файла\r\n")), {}, {}},
        {"fl cmds",
         nl(QStringLiteral("echo one\r\nout:echo one// note  uname -a  \r\nout:  uname -a  ln 0;cmds\r\nout:ln 0;cmds")),
         {QStringLiteral("echo one"), QStringLiteral("  uname -a  "), QStringLiteral("ln 0;cmds")},
         {}},
        {"fr", nl(QStringLiteral("fr\r\nrc=1\r\nОшибка структуры строки\r\n")), {}, {}},
        {"fr   ", nl(QStringLiteral("fr   \r\nrc=1\r\nОшибка структуры строки\r\n")), {}, {}},
        {"fr HEX", nl(QStringLiteral("fr HEX\r\nrc=1\r\nОшибка структуры строки\r\n")), {}, {}},
        {"fr hex;f;3;4", nl(QStringLiteral("fr hex;f;3;4\r\nrc=0\r\n\r\n")), {}, {QStringLiteral("hex;") + dir + QStringLiteral("/f;3")}},
        {"fr  status ", nl(QStringLiteral("fr  status \r\nrc=0\r\n\r\n")), {}, {QStringLiteral("status")}},
        {"", nl(QStringLiteral("\r\nout:")), {QString()}, {}},
        // the console's words count only before a blank or the line's end;
        // shell commands that begin with the same letters go to the shell
        {"free -m", nl(QStringLiteral("free -m\r\nout:free -m")), {QStringLiteral("free -m")}, {}},
        {"flock /tmp/l true", nl(QStringLiteral("flock /tmp/l true\r\nout:flock /tmp/l true")),
         {QStringLiteral("flock /tmp/l true")}, {}},
        {"lnstat", nl(QStringLiteral("lnstat\r\nout:lnstat")), {QStringLiteral("lnstat")}, {}},
        {"fr\tx", nl(QStringLiteral("fr\tx\r\nout:fr\tx")), {QStringLiteral("fr\tx")}, {}},
        {"fl", nl(QStringLiteral("fl\r\nrc=1\r\nНет файла\r\n")), {}, {}},
        {"fl words",
         nl(QStringLiteral("frob x\r\nout:frob xfr\r\nrc=1\r\nОшибка структуры строки\r\n")),
         {QStringLiteral("frob x")},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(QString::fromUtf8(c.line)), c.shown);
        EXPECT_EQ(shellLines(), c.shell);
        EXPECT_EQ(fr.cmds, c.reg);
        EXPECT_FALSE(errorShown());
    }
    // the folder of the command files is the administrator's alone
    EXPECT_EQ(QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_TRUE(QFileInfo(dir).permissions().testFlag(QFile::ExeOwner));
}

// Lines run only from a file of the program's own that nobody else can
// write: not from the exchange folder, not through a link, not from a file or
// folder open to others.
TEST_F(TerminalWin, CommandsComeOnlyFromTheProgramsOwnFiles)
{
    const QString dir = srabPath + QStringLiteral("/terminal");
    ASSERT_TRUE(QDir().mkpath(sobmPath + QStringLiteral("/terminal")));
    z7test::writeBytes(sobmPath + QStringLiteral("/terminal/planted.txt"), "rm -rf ~\n");
    QTemporaryDir elsewhere;
    z7test::writeBytes(elsewhere.path() + QStringLiteral("/l.txt"), "echo linked\n");
    ASSERT_TRUE(QFile::link(elsewhere.path() + QStringLiteral("/l.txt"), dir + QStringLiteral("/linked.txt")));
    writeCmds(QStringLiteral("open"), "echo open\n");
    ASSERT_TRUE(QFile::setPermissions(dir + QStringLiteral("/open.txt"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::WriteOther));
    writeCmds(QStringLiteral("mine"), "echo mine\n");
    // a second name of a file of the program's own, and a link on the way
    ASSERT_TRUE(QDir().mkpath(g.path(QStringLiteral("priv"))));
    z7test::writeBytes(g.path(QStringLiteral("priv/own.txt")), "echo hard\n");
    ASSERT_TRUE(QFile::setPermissions(g.path(QStringLiteral("priv/own.txt")), QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_EQ(::link(QFile::encodeName(g.path(QStringLiteral("priv/own.txt"))).constData(),
                     QFile::encodeName(dir + QStringLiteral("/hard.txt")).constData()),
              0);
    ASSERT_TRUE(QFile::link(g.path(QStringLiteral("priv")), dir + QStringLiteral("/sub")));
    for (const char *line : {"fl planted", "ln 0;planted", "fl linked", "ln 0;linked", "fl open", "ln 0;open",
                             "fl ../obmen/terminal/planted", "ln 0;../obmen/terminal/planted", "fl hard",
                             "fl sub/own", "ln 0;sub/own"}) {
        SCOPED_TRACE(line);
        const QString shown = run(QString::fromUtf8(line));
        // missing, refused with why, or no bare name
        EXPECT_TRUE(shown.contains(QStringLiteral("Нет файла")) || shown.contains(QStringLiteral("не прочитан: "))
                    || shown.contains(QStringLiteral("Недопустимое имя файла команд")))
            << shown.toStdString();
        EXPECT_TRUE(runner.calls.isEmpty());
    }
    EXPECT_EQ(run(QStringLiteral("fl mine")), QStringLiteral("echo mine\nout:echo mine"));
    // a folder others can write is refused with every file in it
    ASSERT_TRUE(QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther
                                               | QFile::ExeOther));
    EXPECT_TRUE(run(QStringLiteral("fl mine")).contains(QStringLiteral("mine.txt> не прочитан: ")));
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(TerminalWin, AFailureStopsTheRun)
{
    writeCmds(QStringLiteral("two"), "fr beep\necho after\n");
    fr.rc = 5;
    EXPECT_EQ(run(QStringLiteral("fl two")), QStringLiteral("fr beep\nrc=5\nошибка 5\n"));
    EXPECT_EQ(fr.cmds, QStringList{QStringLiteral("beep")});
    EXPECT_TRUE(runner.calls.isEmpty());

    fr.rc = 0;
    writeCmds(QStringLiteral("three"), "false\necho after\n");
    failing << QStringLiteral("false");
    EXPECT_EQ(run(QStringLiteral("fl three")), QStringLiteral("false\n"));
    EXPECT_EQ(shellLines(), QStringList{QStringLiteral("false")});
    EXPECT_TRUE(errorShown());
    ASSERT_TRUE(t.errWin.message);
    EXPECT_TRUE(t.errWin.message->text().contains(QStringLiteral("Ошибка при вызове программы")));
    // a touch on the error window closes it
    t.errClick();
    EXPECT_FALSE(errorShown());
}

TEST_F(TerminalWin, KeysTouchesAndFocus)
{
    QStringList captions;
    for (QPushButton *pb : panel->findChildren<QPushButton *>())
        if (pb->isVisibleTo(panel))
            captions << pb->text();
    for (const char *k : {"Выход", "Очистить", "Выполнить"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(k))) << k << captions.join('|').toStdString();

    // the keyboard hides for the output and comes back with Clear
    run(QStringLiteral("//a"));
    EXPECT_FALSE(panel->isVisible());
    t.pbClear->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(t.vivod->toPlainText().isEmpty());

    // the input line keeps the focus when the output is touched
    t.dialog->activateWindow();
    QApplication::setActiveWindow(t.dialog);
    t.vivod->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), t.vvod);

    // a letter key types into the line; a touch outside the key blocks does
    // nothing
    t.vvod->clear();
    const TypeKXY letter{1, 2, 2};
    t.kxy(letter);
    const QString typed = t.vvod->text();
    EXPECT_EQ(typed.size(), 1);
    t.kxy(TypeKXY{100, 1, 1});
    EXPECT_EQ(t.vvod->text(), typed);
    EXPECT_TRUE(t.dialog->isVisible());

    // Ctrl with Escape on the on-screen keyboard closes the console; the
    // dialog takes the scanner while it runs
    QWidget *during = nullptr;
    QTimer::singleShot(0, [&] {
        during = pwidScMc;
        ASSERT_TRUE(t.klav.kbd);
        t.kxy(t.klav.kbd->pkToKXY(QStringLiteral("CTRL+ESC")));
    });
    PoiskWin *dlg = t.dialog;
    if (const QByteArray dir = qgetenv("Z7_SHOT_DIR"); !dir.isEmpty()) {
        t.vvod->setText(QStringLiteral("ls /"));
        t.vivod->setPlainText(QStringLiteral("ls /\nout:bin dev etc home"));
        t.dialog->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/terminal.png"));
    }
    t.exec();
    EXPECT_EQ(during, dlg);
    EXPECT_EQ(pwidScMc, nullptr);
    EXPECT_EQ(t.dialog, nullptr);
}

TEST_F(TerminalWin, TheOleClientsAnswerInTheOutput)
{
    // The component on a free loopback port answers "ver" with "1.2.3".
    QUdpSocket component;
    ASSERT_TRUE(component.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QObject::connect(&component, &QUdpSocket::readyRead, [&] {
        while (component.hasPendingDatagrams()) {
            QByteArray d(int(component.pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 port = 0;
            component.readDatagram(d.data(), d.size(), &from, &port);
            component.writeDatagram(QByteArray(1, d.at(0)) + d.at(1) + '\0' + "1.2.3", from, port);
        }
    });
    // Without a client (the terminal build) the line shows nothing.
    EXPECT_EQ(t.pOleTest(QStringLiteral("ole ver")), 1);
    // The component's port in the settings the client reads at init: it
    // never binds the default port of a real component.
    z7test::ObmenWorld world;
    QString err;
    ASSERT_TRUE(world.setUp(&err)) << err.toStdString();
    ASSERT_EQ(world.fk.creFileDflt(world.table(QStringLiteral("Настройки ОЛЕ-компоненты"))), 0);
    ASSERT_TRUE(world.set(QStringLiteral("Настройки ОЛЕ-компоненты"), QStringLiteral("порт для UDP"),
                          QString::number(component.localPort())));
    t.oleTest = new OleTest(sobmPath + QStringLiteral("/oletest.log"));
    t.oleTest->waitMs = 2000;
    ASSERT_EQ(t.oleTest->init(), 0);
    EXPECT_EQ(t.oleTest->peerPort, component.localPort());
    t.vivod->clear();
    EXPECT_EQ(t.pOleTest(QStringLiteral("ole ver")), 0);
    EXPECT_EQ(t.vivod->toPlainText(), QStringLiteral("ole ver\nrc=0\n1.2.3\n"));
}

} // namespace

// The console's command folder made hostile: whatever is planted at the
// command file or for the folder, no line of the canary is run and nothing
// outside changes.
TEST_F(TerminalWin, HostileCommandFolder)
{
    const QString dir = srabPath + QStringLiteral("/terminal");
    QTemporaryDir outside;
    z7test::HostileFolder h({dir}, outside.path());
    QByteArray ran;
    QString shown;
    z7test::HostileFolder::Op op{QStringLiteral("сервисная консоль: команды из файла"),
             [&] { writeCmds(QStringLiteral("mine"), "echo mine\n"); },
             [&] {
                 shown = run(QStringLiteral("fl mine"));
                 for (const auto &c : runner.calls)
                     ran += c.args.join(QLatin1Char(' ')).toUtf8() + '\n';
                 return shown == QStringLiteral("echo mine\nout:echo mine");
             },
             [&] { return ran; }};
    // what the console shows is what it tells
    op.bound = ForeignLimit::kCommandFile;
    op.reads = QStringList{QStringLiteral("mine.txt")};
    op.told = [&] { return shown; };
    h.check(op);
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:mine.txt"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}
