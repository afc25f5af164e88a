// The start-up sequence: its stop without a start folder and the keyboard
// kinds it derives.

#include "AppTestUtil.h"
#include "support/GlobalsGuard.h"
#include "tables/FileKeshTestUtil.h"

#include "app/SysLoad.h"
#include "app/SysLoadWin.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/ErrLoadWin.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(SysLoadInitTest, EmptyStartFolderStopsWithTheTwoMessages)
{
    z7test::GlobalsGuard g;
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
