// The start-up sequence: its stop without a start folder and the keyboard
// kinds it derives.

#include "AppTestUtil.h"
#include "support/GlobalsGuard.h"
#include "support/StartConfig.h"
#include "tables/FileKeshTestUtil.h"
#include "../ui/PanelOpen.h"

#include "admin/win/RptList.h"
#include "admin/win/SysAdmin.h"
#include "app/AvtMain.h"
#include "app/AvtWin.h"
#include "app/SysLoad.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoadWin.h"
#include "app/TermProc.h"
#include "devices/display/DpNo.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/ErrLoadWin.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The terminal's services a start-up makes when it finds none: a test's
// start makes its own, and they go with the test, so no later test finds
// them in place.
struct OwnTermProc
{
    OwnTermProc() { termProc = nullptr; }
    ~OwnTermProc()
    {
        if (termProc != saved)
            delete termProc;
        termProc = saved;
    }
    OwnTermProc(const OwnTermProc &) = delete;
    OwnTermProc &operator=(const OwnTermProc &) = delete;
    TermProc *const saved = termProc;
};

} // namespace

TEST(SysLoadInitTest, EmptyStartFolderStopsWithTheTwoMessages)
{
    z7test::GlobalsGuard g;
    z7test::PanelOpen panel;  // the login window of the start closes it
    OwnTermProc services;
    const QString savedApp = *sappPath;
    *sappPath = QString();
    SysLoad loader;
    SysLoad *saved = sysload;
    sysload = &loader;
    bool ended = false;
    QObject::connect(&loader, &SysLoad::snVihod, [&] { ended = true; });
    // The fatal window is answered by its only key.
    QTimer::singleShot(200, [&] {
        if (loader.errLoadWin && loader.errLoadWin->isVisible()) {
            EXPECT_EQ(loader.errLoadWin->pbOK->text(), QStringLiteral("ЗАВЕРШИТЬ"));
            loader.errLoadWin->pbOK->click();
        }
    });
    loader.init();
    EXPECT_TRUE(ended);
    ASSERT_GE(SysLoad::loadMsgList.size(), 2);
    const int n = SysLoad::loadMsgList.size();
    EXPECT_EQ(SysLoad::loadMsgList.at(n - 2), QStringLiteral("Инициализация конфигурации."));
    EXPECT_EQ(SysLoad::loadMsgList.at(n - 1), QStringLiteral("Нет пути для рабочих папок."));
    // the stopped start-up keeps the login closed to all but the administrator
    EXPECT_TRUE(ldErrFlag);
    EXPECT_FALSE(QFile::exists(QStringLiteral("err/loaderr.txt")));
    ldErrFlag = false;
    SysLoad::flLoadMsg = false;
    SysLoad::flEarlyExit = false;
    delete loader.loadWin;
    delete loader.errLoadWin;
    sysload = saved;
    *sappPath = savedApp;
}

TEST(SysLoadInitTest, KeyboardKindFromTheRelation)
{
    z7test::GlobalsGuard g;
    z7test::ensureSysadmVocabulary();
    QFile f(dataFile(QStringLiteral("startup"), QStringLiteral("kbd_pos.xml")));
    ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
    SysLoad loader;
    dk_type = QStringLiteral("dk14");
    EXPECT_EQ(loader.setKlavKind(), QStringLiteral("ПОС"));
    EXPECT_EQ(dk_type, QStringLiteral("ps14"));
    EXPECT_EQ(klav_type, QStringLiteral("std"));
    EXPECT_EQ(loader.kbdType, 3);
    // the relation does not outlive the test
    while (tabDsr->removeXmlObj(QStringLiteral("клавиатура")))
        ;
}

TEST(SysLoadInitTest, TestModeIsASettingOffByDefault)
{
    z7test::GlobalsGuard g;
    z7test::ensureSysadmVocabulary();
    SysLoad loader;
    SysLog::flTestMode = true;
    loader.setTestMode();
    EXPECT_FALSE(SysLog::flTestMode);
    QFile f(dataFile(QStringLiteral("startup"), QStringLiteral("testmode_on.xml")));
    ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
    loader.setTestMode();
    EXPECT_TRUE(SysLog::flTestMode);
    while (tabDsr->removeXmlObj(QStringLiteral("режим тестирования")))
        ;
    SysLog::flTestMode = false;
}

namespace {

// A start folder of its own: its config.xml (work folder "data", exchange
// folder "obmen") and the demo codes.
void prepareStart(const QString &root)
{
    // The start-up makes its own key table; the one of the guard stays.
    kbkeylist = nullptr;
    ASSERT_TRUE(z7test::writeStartConfig(root));
    QDir().mkpath(root + QStringLiteral("data/prm"));
    QFile codes(root + QStringLiteral("data/prm/prpolz.kod"));
    ASSERT_TRUE(codes.open(QIODevice::WriteOnly));
    codes.write("Кассир=1111\nСисАдмин=9999\n");
}

void endStart(SysLoad &loader)
{
    delete loader.avtMain;
    loader.avtMain = nullptr;
    delete loader.loadWin;
    delete loader.errLoadWin;
    SysLoad::flLoadWin = false;
    SysLoad::flLogOk = false;
    for (const char *name : {"конфигурация/рабочая папка", "конфигурация/папка обмена", "строка состояния"}) {
        while (tabDsr->removeXmlObj(QString::fromUtf8(name)))
            ;
    }
}

} // namespace

// A broken description of the user part stops the start-up in the reload
// prompt; "ИГНОРИРОВАТЬ" goes on to the login window.
TEST(SysLoadInitTest, ABrokenDescriptionIsIgnoredAtTheOperatorsWord)
{
    z7test::GlobalsGuard g;
    z7test::PanelOpen panel;  // the login window of the start closes it
    OwnTermProc services;
    z7test::ensureSysadmVocabulary();
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const QString root = start.path() + QLatin1Char('/');
    prepareStart(root);
    QDir().mkpath(root + QStringLiteral("data/userdata/tab"));
    {
        QFile bad(root + QStringLiteral("data/userdata/tab/broken.xml"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<tab n=\"Сломано\"\n");
    }
    const QString savedApp = *sappPath;
    const QString savedObm = sobmPath;
    *sappPath = root;
    SysLoad loader;
    SysLoad *saved = sysload;
    sysload = &loader;
    int prompts = 0;
    QTimer ignore;
    QObject::connect(&ignore, &QTimer::timeout, [&] {
        if (!loader.errLoadWin || !loader.errLoadWin->isVisible())
            return;
        for (QPushButton *b : loader.errLoadWin->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("ИГНОРИРОВАТЬ")) {
                ++prompts;
                b->click();
                return;
            }
    });
    ignore.start(100);
    loader.init();
    ignore.stop();
    EXPECT_GE(prompts, 1);
    ASSERT_NE(loader.avtMain, nullptr);
    EXPECT_TRUE(loader.avtMain->window()->isVisible());
    EXPECT_FALSE(ldErrFlag);
    endStart(loader);
    sysload = saved;
    *sappPath = savedApp;
    sobmPath = savedObm;
}

// A whole start in a start folder of its own: the sequence runs to its end
// and the login window takes the screen; a second start keeps the folder.
TEST(SysLoadInitTest, WholeStartOpensTheLoginWindow)
{
    z7test::GlobalsGuard g;
    z7test::PanelOpen panel;  // the login window of the start closes it
    OwnTermProc services;
    z7test::ensureSysadmVocabulary();
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const QString root = start.path() + QLatin1Char('/');
    prepareStart(root);
    const QString savedApp = *sappPath;
    const QString savedObm = sobmPath;
    *sappPath = root;
    SysLoad loader;
    SysLoad *saved = sysload;
    sysload = &loader;
    loader.init();
    ASSERT_NE(loader.avtMain, nullptr);
    EXPECT_TRUE(loader.avtMain->window()->isVisible());
    EXPECT_EQ(pwidScMc.data(), static_cast<QWidget *>(loader.avtMain->window()));
    EXPECT_FALSE(loader.loadWin->isVisible());
    EXPECT_FALSE(ldErrFlag);
    EXPECT_EQ(QDir(srabPath).absolutePath(), root + QStringLiteral("data"));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("err/loaderr.txt")));
    EXPECT_TRUE(QDir(root + QStringLiteral("data/prm")).exists());
    // every configured component starts: no fault to report
    EXPECT_FALSE(loader.flErrFound) << SysLoad::lastErr.toStdString();
    EXPECT_TRUE(loader.errFoundMsg.isEmpty());
    // the cashier is recognised, the system administrator's mode opens and
    // is left with Escape
    // (the desk's built-in screen is drawn for the terminal's 1280x800
    // screen kind; the offscreen screen has none, so the desk did not start)
    EXPECT_EQ(loader.avtMain->avMain(QStringLiteral("1111")), QStringLiteral("Ошибка инициализации кассира. См. log."))
        << dk_type.toStdString();
    loader.avtMain->avCancel();
    EXPECT_EQ(loader.avtMain->avMain(QStringLiteral("9999")), QString());
    ASSERT_NE(loader.avtMain->pSysAdmin, nullptr);
    RptList *menu = loader.avtMain->pSysAdmin->menuWindow();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    // a question on leaving (the parameter copies) is answered "Да"
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            QTest::keyClick(w, Qt::Key_Return);
    });
    closer.start(100);
    QTest::keyClick(menu, Qt::Key_Escape);
    closer.stop();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(loader.avtMain->window()->isVisible());
    EXPECT_TRUE(loader.avtMain->errorText().isEmpty()) << loader.avtMain->errorText().toStdString();
    endStart(loader);
    sysload = saved;
    *sappPath = savedApp;
    sobmPath = savedObm;
}

// A customer display whose driver cannot take its port: the start-up goes
// on without it, the login window opens and tells that errors were found.
TEST(SysLoadInitTest, AFailingDisplayStillOpensTheLoginWindow)
{
    z7test::GlobalsGuard g;
    z7test::PanelOpen panel;  // the login window of the start closes it
    OwnTermProc services;
    z7test::ensureSysadmVocabulary();
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const QString root = start.path() + QLatin1Char('/');
    prepareStart(root);
    const QString savedApp = *sappPath;
    const QString savedObm = sobmPath;
    *sappPath = root;
    SysLoad *saved = sysload;
    {
        // The first start makes the device tables; the display is then set.
        SysLoad first;
        sysload = &first;
        first.init();
        ASSERT_NE(first.avtMain, nullptr);
        const QString dp = SysLoad::devFile(QStringLiteral("Диспл.покупателя"));
        ASSERT_FALSE(dp.isEmpty());
        ASSERT_TRUE(fileKesh->setReprToFile(dp, 0, QStringLiteral("название"), QStringLiteral("PARTNER CD7220")));
        ASSERT_TRUE(fileKesh->setReprToFile(dp, 0, QStringLiteral("порт:название"), root + QStringLiteral("no-port")));
        endStart(first);
    }
    SysLoad loader;
    sysload = &loader;
    SysLoad::lastErr.clear();
    loader.init();
    ASSERT_NE(loader.avtMain, nullptr);
    EXPECT_TRUE(loader.avtMain->window()->isVisible());
    EXPECT_FALSE(loader.loadWin->isVisible());
    EXPECT_EQ(curDp.name, QStringLiteral("Отсутствует"));
    EXPECT_NE(qobject_cast<DpNo *>(dplPok), nullptr);
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Диспл.покупателя PARTNER CD7220.")))
        << SysLoad::lastErr.toStdString();
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибка инициализации драйвера. Дисплей покупателя отсутствует.")));
    EXPECT_TRUE(loader.flErrFound);
    EXPECT_EQ(loader.errFoundMsg,
              QStringLiteral("Проверка конфигурации. Обнаружены ошибки. См. протокол, раздел Результаты "
                             "инициализации.\r\n"));
    // the start of sales shows it in the login window
    loader.slProd();
    EXPECT_TRUE(loader.prodMsg.contains(QStringLiteral("Обнаружены ошибки"))) << loader.prodMsg.toStdString();
    EXPECT_TRUE(loader.avtMain->window()->isVisible());
    EXPECT_TRUE(loader.avtMain->errorText().contains(QStringLiteral("Обнаружены ошибки")))
        << loader.avtMain->errorText().toStdString();
    endStart(loader);
    sysload = saved;
    *sappPath = savedApp;
    sobmPath = savedObm;
}
