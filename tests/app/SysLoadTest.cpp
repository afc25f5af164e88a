#include <gtest/gtest.h>

#include "app/SysLoad.h"
#include "common/MLogSystem.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

QString readText(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(SysLoadTest, LogHelpersReachTheLogOnlyAfterSetLog)
{
    QTemporaryDir tmp;
    SysLoad::flLogOk = false;
    SysLoad::logText(QStringLiteral("before the log"));
    EXPECT_EQ(SysLoad::lastLogText, QStringLiteral("before the log"));

    srabPath = QStringLiteral("/work/data");
    SysLoad::setLog(tmp.filePath(QStringLiteral("log")));
    const QString name = MLogSystem::instance().logFileName();
    EXPECT_TRUE(name.startsWith(tmp.filePath(QStringLiteral("log/"))));
    EXPECT_TRUE(name.endsWith(QStringLiteral(".log")));

    SysLoad::logText(QStringLiteral("  line one\r\nline two  "));
    SysLoad::logErrT(QStringLiteral("bad thing"));
    SysLoad::logNoKfg(QStringLiteral("Настройки ККТ/Номер ккм"));
    SysLoad::logTabNoFile(QStringLiteral("Т1"));
    SysLoad::logNoTab(QStringLiteral("Т2"));

    const QString text = readText(name);
    EXPECT_FALSE(text.contains(QStringLiteral("before the log")));
    EXPECT_TRUE(text.contains(QStringLiteral("{2} ")) && text.contains(QStringLiteral("SysLoad: rab=/work/data\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("] line one  line two\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("{5} ")));
    EXPECT_TRUE(text.contains(QStringLiteral("] bad thing\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("] Нет таблицы <Настройки ККТ/Номер ккм/Конфигурация полей>\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("] Нет имени файла для таблицы <Т1>\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("] Нет таблицы <Т2>\n")));
    SysLoad::flLogOk = false;
}

TEST(SysLoadTest, ConstantGlobals)
{
    SysLoad::setRaznConst();
    EXPECT_EQ(rez_firstrec, 0);
    EXPECT_EQ(rez_lastrec, 1);
    EXPECT_EQ(rez_allrecs, 2);
    EXPECT_EQ(rez_allneq, 3);
    EXPECT_EQ(cmp_beg, 0);
    EXPECT_EQ(cmp_mid, 1);
    EXPECT_EQ(case_insens, 0);
    EXPECT_EQ(case_sens, 1);
    ASSERT_TRUE(psDig);
    EXPECT_EQ(*psDig, QStringLiteral("0123456789"));
    ASSERT_TRUE(pkeyname && pkeyval);
    EXPECT_EQ(pkeyname->size(), 18);
    EXPECT_EQ(pkeyval->size(), 18);
    EXPECT_EQ(pkeyval->at(pkeyname->indexOf(QStringLiteral("PgDn"))), int(Qt::Key_PageDown));
    ASSERT_TRUE(pUprKey && pMdfKey);
    EXPECT_EQ(pMdfKey->at(pUprKey->indexOf(Qt::Key_AltGr)), int(Qt::AltModifier));
    ASSERT_TRUE(listAlgRef && listAlgFlag);
    EXPECT_EQ(listAlgFlag->at(listAlgRef->indexOf(QStringLiteral("VCENTER"))), 128);
    EXPECT_EQ(listAlgFlag->at(listAlgRef->indexOf(QStringLiteral("CENTER"))), 4);
    EXPECT_FALSE(PROJECT_COMPILE_VERSION.isEmpty());
    EXPECT_EQ(PROJECT_COMPILE_VERSION.count(QLatin1Char('.')), 3);
    EXPECT_EQ(PROJECT_COMPILE_DATE.size(), 10);
    EXPECT_EQ(PROJECT_COMPILE_TIME.size(), 5);
    ASSERT_TRUE(codecW1251 && codecI866 && codecKOI8R && codecUTF8);
}
