#include <gtest/gtest.h>

#include "app/SysLoad.h"
#include "common/MLogSystem.h"
#include "tables/XmlTabDsr.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

using z7test::readText;

} // namespace

TEST(SysLoadTest, LogHelpersReachTheLogOnlyAfterSetLog)
{
    QTemporaryDir tmp;
    SysLoad::flLogOk = false;
    SysLoad::logText(QStringLiteral("before the log"));
    EXPECT_EQ(SysLoad::lastLogText, QStringLiteral("before the log"));

    srabPath = QStringLiteral("/work/data");
    ASSERT_TRUE(SysLoad::setLog(tmp.filePath(QStringLiteral("log"))));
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

TEST(SysLoadTest, MessagesFromASecondStart)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(SysLoad::setLog(tmp.filePath(QStringLiteral("log"))));
    const QString name = SysLoad::logFileName();
    SysLoad loader;
    loader.messageReceived(QStringLiteral("WakeUp"));
    EXPECT_TRUE(readText(name).contains(QStringLiteral("] SysLoad: Message received: WakeUp.\n")));
    loader.messageReceived(QStringLiteral("Something"));
    EXPECT_FALSE(readText(name).contains(QStringLiteral("Something")));

    const QString before = readText(name);
    loader.messageReceived(QStringLiteral("RotateLog"));
    QString day = name;
    day.chop(4);
    day += QStringLiteral("_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString dayText = readText(day);
    EXPECT_TRUE(dayText.startsWith(before));
    EXPECT_TRUE(dayText.contains(QStringLiteral("] SysLoad: Message received: RotateLog.\n")));
    EXPECT_TRUE(readText(name).contains(QStringLiteral("MLogSystem: Appended log to file <")));
    SysLoad::flLogOk = false;
}

TEST(SysLoadTest, TableErrorLines)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(SysLoad::setLog(tmp.filePath(QStringLiteral("log"))));
    XmlTabDsr tab(QStringLiteral("Настройки ККТ/Опции"));
    tab.file = QStringLiteral("/data/tab/kkt.xml");
    SysLoad::logErrInTab(&tab, QStringLiteral("нет полей."));
    SysLoad::logTabNoRow(&tab, QStringLiteral("rows"));
    SysLoad::logTabRowErrParm(&tab, QStringLiteral("ряд1"), QStringLiteral("v"));
    SysLoad::logErrInTab(nullptr, QStringLiteral("без таблицы"));
    const QString text = readText(SysLoad::logFileName());
    const QString ref = QStringLiteral(" таблица {Настройки ККТ/Опции} файл {/data/tab/kkt.xml}");
    EXPECT_TRUE(text.contains(QStringLiteral("{5} ")));
    EXPECT_TRUE(text.contains(QStringLiteral("] нет полей.") + ref + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("] Нет ряда rows ") + ref + QLatin1Char('\n')));
    EXPECT_TRUE(text.contains(QStringLiteral("] параметр <v> ряда ряд1 /data/tab/kkt.xml\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("] без таблицы\n")));
    SysLoad::flLogOk = false;
}

namespace {

// Runs f with standard error going to a file and returns what was written.
template <typename F>
QString captureStderr(F f)
{
    QTemporaryDir tmp;
    const QString name = tmp.filePath(QStringLiteral("err.txt"));
    std::fflush(stderr);
    const int saved = dup(2);
    FILE *capture = std::fopen(name.toLocal8Bit().constData(), "w");
    if (!capture)
        return QString();
    dup2(fileno(capture), 2);
    f();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    return readText(name);
}

} // namespace

TEST(SysLoadTest, StandardErrorLines)
{
    const QRegularExpression stamp(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    const QString info = captureStderr([]() { SysLoad::logText(QStringLiteral("text  \r\nmore ")); });
    EXPECT_TRUE(stamp.match(info).hasMatch()) << info.toStdString();
    EXPECT_TRUE(info.endsWith(QStringLiteral(" text  \r\nmore \r\n")));

    SysLoad::errPrefix.clear();
    const QString plain = captureStderr([]() { SysLoad::logErrT(QStringLiteral("bad")); });
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} bad\r\n$"))
                    .match(plain)
                    .hasMatch())
        << plain.toStdString();
    SysLoad::errPrefix = QStringLiteral("Ошибка:");
    const QString prefixed = captureStderr([]() { SysLoad::logErrT(QStringLiteral("bad")); });
    EXPECT_TRUE(stamp.match(prefixed).hasMatch());
    EXPECT_TRUE(prefixed.endsWith(QStringLiteral(" Ошибка:bad\r\n"))) << prefixed.toStdString();
    SysLoad::errPrefix.clear();

    SysLoad::flLoadMsg = true;
    SysLoad::loadMsgList.clear();
    captureStderr([]() {
        SysLoad::logText(QStringLiteral("one"));
        SysLoad::logErrT(QStringLiteral("two"));
    });
    SysLoad::flLoadMsg = false;
    EXPECT_EQ(SysLoad::loadMsgList, QStringList({QStringLiteral("one"), QStringLiteral("two")}));
}

// FIXED: the log answers true when it is set up and false when the folder
// or the rotation failed, which the shift close reports as "Ошибка свёртки
// протоколов.".
TEST(SysLoadTest, SetLogAnswersWhetherTheRotationFailed)
{
    const QString before = MLogSystem::instance().logFileName();
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("log"));
    const QString logName = folder + QStringLiteral("/") + SysLog::programBaseName()
        + QStringLiteral(".log");
    struct Case {
        const char *name;
        std::function<void()> prepare;
        int fileLimit;
        bool failed;
    };
    const QByteArray bigLog(20000, 'l');
    const Case cases[] = {
        {"a writable folder", [] {}, 0, false},
        {"the old log moved to its day file", [&] { z7test::writeBytes(logName, bigLog); }, 0, false},
        {"the folder's name taken by a file",
         [&] {
             QDir(folder).removeRecursively();
             z7test::writeBytes(folder, "not a folder");
         },
         0, true},
        {"a full disk",
         [&] {
             QFile::remove(folder);
             QDir().mkpath(folder);
             z7test::writeBytes(logName, bigLog);
         },
         4000, true},
    };
    for (const Case &c : cases) {
        c.prepare();
        bool failed;
        {
            std::unique_ptr<z7test::FileSizeLimit> full;
            if (c.fileLimit)
                full.reset(new z7test::FileSizeLimit(quint64(c.fileLimit)));
            failed = !SysLoad::setLog(folder);
        }
        EXPECT_EQ(failed, c.failed) << c.name;
    }
    EXPECT_EQ(z7test::readBytes(logName).left(bigLog.size()), bigLog) << "a failed rotation keeps the log";
    MLogSystem::instance().setLogFileName(before);
    SysLoad::flLogOk = false;
}
