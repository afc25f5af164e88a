// The exchange transport in the demo's start: "Инициализация обмена" finds
// its table descriptions, makes its five tables with their defaults (the
// FTP one owner-only) and reports both the exchange and its modem as good.

#include "DemoStartTest.h"

#include "net/Obmen.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class TellorDemoExchangeTest : public z7test::DemoStartTest
{
};

TEST_F(TellorDemoExchangeTest, ExchangeStartsOnTheDemoFolder)
{
    ASSERT_NE(obmen, nullptr);
    for (const char *t : {"Параметры FTP", "Параметры HTTP", "Модем", "Настройки ОЛЕ-компоненты", "Опции"}) {
        const QString file = fileKesh->getFullName(sysAdm->getBinFileName(QStringLiteral("Обмен/"), QString::fromUtf8(t)));
        EXPECT_TRUE(QFileInfo::exists(file)) << t;
    }
    const QString ftp = fileKesh->getFullName(sysAdm->getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP")));
    EXPECT_FALSE(QFileInfo(ftp).permissions() & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(obmen->netType(), QStringLiteral("локальная сеть"));
    EXPECT_EQ(obmen->attempts(), 3);
    // the start-up's lines in the program's log
    QString text;
    const QDir logs(root + QStringLiteral("data/log"));
    for (const QString &name : logs.entryList(QDir::Files)) {
        QFile f(logs.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Обмен=true ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Обмен-модем=true ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Нет таблицы <Обмен/")));
    // the modem port the terminal services read comes from the transport
    EXPECT_EQ(obmen->modemPort(), QStringLiteral("Не используется"));
}
