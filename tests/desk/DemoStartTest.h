#ifndef Z7_TESTS_DESK_DEMOSTARTTEST_H
#define Z7_TESTS_DESK_DEMOSTARTTEST_H

// The program's whole start-up in a temporary start folder laid out as
// scripts/run lays out the demo (its "config.xml", the demo users and goods
// written by the demo's own scripts), and the desk made and opened for the
// demo cashier as the login window does it.

#include "admin/win/RptList.h"
#include "app/AvtMain.h"
#include "app/AvtWin.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/SysLoadWin.h"
#include "app/TermProc.h"
#include "devices/win/ChekTapeWin.h"
#include "devices/win/DqrSimulWin.h"
#include "desk/Tellor.h"
#include "directories/SpravKas.h"
#include "fiscal/FiscReg.h"
#include "journal/JrnCurCh.h"
#include "journal/win/JrnCurChTab.h"
#include "settings/SfpBar.h"
#include "settings/SfpSlf.h"
#include "settings/XmlParser.h"
#include "support/GlobalsGuard.h"
#include "support/StartConfig.h"
#include "support/TestFiles.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/TabDsr.h"
#include "ui/DeviceWindows.h"
#include "ui/ErrLoadWin.h"
#include "ui/Keys.h"
#include "../ui/PanelOpen.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "DeskTestUtil.h"
#include "devices/simulators/PpSimul.h"
#include "devices/standalone/PpAvtonom.h"
#include "devices/win/PpSimulWin.h"
#include "ui/AvtWinDlg.h"

#include <QTest>

namespace z7test {

class DemoStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start-up reads the descriptions into a registry of its own, as
        // the program's main makes it: what other tests of the process read
        // into the shared one is not there twice. Kept to the program's end,
        // as objects the start made may point into it.
        g.keep(tabDsr);
        g.keep(xmlParser);
        // The terminal's services the start makes, as the program's start
        // finds none; kept to the program's end as well.
        g.keep(termProc);
        termProc = nullptr;
        // The keyboard in the Latin layout without Caps Lock, as the program
        // starts, whatever layout a test before switched to.
        g.keep(rusReg);
        g.keep(capsLock);
        rusReg = false;
        capsLock = false;
        // The simulators' windows of the registers other tests kept to the
        // program's end are put away: the panel holds this start's alone.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (DeviceWindows::isMarked(w) && DeviceWindows::isShown(w))
                DeviceWindows::hide(w);
        tabDsr = new TabDsr();
        xmlParser = new XmlParser();
        ensureSysadmVocabulary();
        ASSERT_TRUE(start.isValid());
        // A start folder of the test's own, or one given that a start before
        // laid out (the program started again on it).
        const bool again = !startRoot.isEmpty() && QFile::exists(startRoot + QStringLiteral("/config.xml"));
        root = (startRoot.isEmpty() ? start.path() : startRoot) + QLatin1Char('/');
        if (!again) {
            ASSERT_TRUE(writeStartConfig(root));
            QDir().mkpath(root + QStringLiteral("data"));
        }
        // The demo's users (the cashier 1111, the administrator 5555), goods
        // and settings, written by the demo's own scripts.
        for (const char *script : {"demo-users", "demo-goods", "demo-settings"}) {
            if (again)
                break;
            QProcess seed;
            seed.start(qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/scripts/") + QLatin1String(script),
                       QStringList{root + QStringLiteral("data")});
            ASSERT_TRUE(seed.waitForFinished(30000));
            ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
        }
        // The pinpad as the program's main installs it; the buyer touches
        // the card key and enters the PIN of the test (none by default)
        // whenever it shows.
        savedPad = PpSimul::padFactory;
        savedAvtPad = PpAvtonom::padFactory;
        savedPinpad = pinpad;
        savedDopPinpad = doppinpad;
        PpSimulWin::install();
        QObject::connect(&buyer, &QTimer::timeout, [this] {
            if (!buyerAtPad)
                return;
            auto *sim = qobject_cast<PpSimul *>(pinpad);
            auto *w = sim ? static_cast<PpSimulWin *>(sim->pad()) : nullptr;
            if (w && w->dialog()->isVisible()) {
                QTest::keyClick(w->dialog(), Qt::Key_F2);
                for (const QChar c : pin)
                    QTest::keyClick(w->dialog(), Qt::Key(c.unicode()));
                QTest::keyClick(w->dialog(), Qt::Key_Return);
            }
        });
        buyer.start(20);
        savedApp = *sappPath;
        savedObm = sobmPath;
        *sappPath = root;
        savedFr = fiscReg;
        savedDop = dopfiscReg;
        savedSysload = sysload;
        JrnCurChTab::install();  // as the program's main does, before the start-up
        ChekTapeWin::install();
        DqrSimulWin::install();
        beforeStart();
        loader.reset(new SysLoad());
        sysload = loader.get();
        SysLoad::lastErr.clear();  // the results of this start alone
        loader->init();
        ASSERT_NE(loader->avtMain, nullptr);
        // The login window's modes, built as the event loop builds them
        // right after the window is shown.
        if (completeStart)
            loader->avtMain->completeStart();
        ASSERT_NE(fiscReg, nullptr);
    }

    // What a test puts into the start folder before the program starts.
    virtual void beforeStart() {}

    // The whole screen shot to Z7_SHOT_DIR when it is set.
    static void shootScreen(const QString &name)
    {
        const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    // The desk made once and opened for the cashier the directory names by
    // the code, as the login window does it.
    void openDesk(int code)
    {
        win = loader->avtMain->window();
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(win));
        ASSERT_NE(spravkas, nullptr);
        kasNom = spravkas->findTellor(code);
        ASSERT_GT(kasNom, 0);
        ASSERT_TRUE(desk->otkr(kasNom, win));
    }

    // The widget the keyboard reaches: the cashier's menu while it shows,
    // else the desk window; a key pressed there, characters typed there.
    QWidget *keyTarget() const
    {
        if (desk->rptList && desk->rptList->isVisible())
            return desk->rptList->list;
        return desk->kasWin;
    }
    void press(Qt::Key k) { QTest::keyClick(keyTarget(), k); }
    void type(const char *text)
    {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(keyTarget(), *c);
    }

    // The work folder's files with their bytes (the log aside).
    std::map<QString, QByteArray> workFiles() const
    {
        std::map<QString, QByteArray> s;
        QDirIterator it(srabPath, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (!f.contains(QStringLiteral("/log/")))
                s[f] = readBytes(f);
        }
        return s;
    }
    // What the documents made since `before` appended to each file of the
    // work folder appended again, times times, as more documents of the shift
    // append it: the names of the files given more, none when one could not
    // be written.
    QStringList appendAgain(const std::map<QString, QByteArray> &before, int times) const
    {
        QStringList grown;
        for (const auto &a : workFiles()) {
            const auto b = before.find(a.first);
            if (b == before.end() || a.second.size() <= b->second.size() || !a.second.startsWith(b->second))
                continue;
            const QByteArray piece = a.second.mid(b->second.size());
            QFile f(a.first);
            if (!f.open(QIODevice::Append))
                return QStringList();
            for (int i = 0; i < times; ++i)
                if (f.write(piece) != piece.size())
                    return QStringList();
            grown << QFileInfo(a.first).fileName();
        }
        grown.sort();
        return grown;
    }

    // Whenever the desk asks for a password, answer is called once (the
    // administrator types his code and presses Итог).
    void whenAdminAsked(const std::function<void()> &answer)
    {
        auto *t = new QTimer(desk.get());
        QObject::connect(t, &QTimer::timeout, desk.get(), [this, answer] {
            QWidget *prompt = desk->avtAdmWin.widget;
            if (!prompt || !prompt->isVisible() || answeringAdmin)
                return;
            answeringAdmin = true;
            answer();
            answeringAdmin = false;
        });
        t->start(20);
    }

    void TearDown() override
    {
        if (desk && desk->kasWin)
            desk->kasWin->hide();
        desk.reset();
        if (loader) {
            delete loader->avtMain;
            delete loader->loadWin;
            delete loader->errLoadWin;
            loader.reset();
        }
        SysLoad::flLoadWin = false;
        SysLoad::flLogOk = false;
        sysload = savedSysload;
        JrnCurCh::viewMaker = nullptr;
        delete sfpbar;
        sfpbar = nullptr;
        delete sfpslf;
        sfpslf = nullptr;
        fiscReg = savedFr;
        dopfiscReg = savedDop;
        buyer.stop();
        // The bank terminals of this start go with it.
        if (pinpad != savedPinpad)
            delete pinpad;
        if (doppinpad != savedDopPinpad)
            delete doppinpad;
        pinpad = savedPinpad;
        doppinpad = savedDopPinpad;
        PpSimul::padFactory = savedPad;
        PpAvtonom::padFactory = savedAvtPad;
        if (!savedApp.isNull())
            *sappPath = savedApp;
        sobmPath = savedObm;
        for (const char *name : {"конфигурация/рабочая папка", "конфигурация/папка обмена", "строка состояния"}) {
            while (tabDsr->removeXmlObj(QString::fromUtf8(name)))
                ;
        }
        // The start-up's operation lists go; the desk tests build their own.
        for (const OperList &l : operLists()) {
            qDeleteAll(*l.list);
            l.list->clear();
        }
    }

    GlobalsGuard g;
    PanelOpen panel;  // the start's login window closes it
    QString startRoot;  // set before SetUp: the start folder to use
    // set before SetUp: false leaves the login window's modes to be built
    // from the event loop (or by the first input), as in the program
    bool completeStart = true;
    QTemporaryDir start;
    QString root;
    std::unique_ptr<SysLoad> loader;
    std::unique_ptr<Tellor> desk;
    QWidget *win = nullptr;
    int kasNom = 0;
    bool answeringAdmin = false;
    QString pin;  // the buyer's PIN at the pinpad
    bool buyerAtPad = true;  // false: the pinpad waits for the test's keys

private:
    QString savedApp, savedObm;
    FiscReg *savedFr = nullptr, *savedDop = nullptr;
    std::function<PpSimulPad *(PpSimul *)> savedPad;
    std::function<PpSimulPad *(PpAvtonom *)> savedAvtPad;
    QTimer buyer;
    Pinpad *savedPinpad = nullptr, *savedDopPinpad = nullptr;
    SysLoad *savedSysload = nullptr;
};

} // namespace z7test

#endif
