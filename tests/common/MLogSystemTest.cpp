#include <gtest/gtest.h>

#include "common/LocalClock.h"
#include "common/MLogSystem.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace {

using z7test::readText;

// The lines after the last "Events:" line.
QStringList eventLines(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.mid(lines.lastIndexOf(QStringLiteral("Events:")) + 1);
}

const QString Stars(90, QLatin1Char('*'));

} // namespace

TEST(MLogSystemTest, HeaderBlockAndNumberedLines)
{
    QTemporaryDir tmp;
    MLogSystem log;
    log.setLogFileName(tmp.filePath(QStringLiteral("logs/app.txt")));
    EXPECT_EQ(log.logFileName(), tmp.filePath(QStringLiteral("logs/app.log")));

    log.logWrite(QStringLiteral("Boot start."), MLogSystem::llInformation);
    log.logWrite(QStringLiteral("failed"), MLogSystem::llError);
    log.logWrite(QStringLiteral("plain"));

    const QString text = readText(log.logFileName());
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 16);
    EXPECT_EQ(lines.at(0), QString());
    EXPECT_EQ(lines.at(1), Stars);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Time run: {11}\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"))
                    .match(lines.at(2))
                    .hasMatch())
        << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("Application:        ")));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("Version:            ")));
    EXPECT_TRUE(lines.at(4).endsWith(QStringLiteral(" (Release)")));
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral("Compile date/time:  ")));
    EXPECT_EQ(lines.at(6), QStringLiteral("QT version:         ") + QString::fromLatin1(qVersion()));
    EXPECT_TRUE(lines.at(7).startsWith(QStringLiteral("Build for:          ")));
    EXPECT_TRUE(lines.at(8).startsWith(QStringLiteral("Path/File name:     /")));
    EXPECT_TRUE(lines.at(9).startsWith(QStringLiteral("Computer:           ")));
    EXPECT_TRUE(lines.at(10).startsWith(QStringLiteral("User:               ")));
    EXPECT_GT(lines.at(10).size(), 20);
    EXPECT_EQ(lines.at(11), Stars);
    EXPECT_EQ(lines.at(12), QString());
    EXPECT_EQ(lines.at(13), QStringLiteral("Events:"));

    const QRegularExpression re(
        QStringLiteral("^(\\d{6}): \\{(\\d)\\} \\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] \\[\\d\\d\\.\\d\\d\\.\\d{4}\\] (.*)$"));
    const QStringList ev = eventLines(text);
    ASSERT_EQ(ev.size(), 4);
    const char *expect[][3] = {{"000001", "1", "Boot start."}, {"000002", "5", "failed"}, {"000003", "0", "plain"}};
    for (int i = 0; i < 3; ++i) {
        const auto m = re.match(ev.at(i));
        ASSERT_TRUE(m.hasMatch()) << ev.at(i).toStdString();
        EXPECT_EQ(m.captured(1), QLatin1String(expect[i][0]));
        EXPECT_EQ(m.captured(2), QLatin1String(expect[i][1]));
        EXPECT_EQ(m.captured(3), QString::fromLatin1(expect[i][2]));
    }
    EXPECT_EQ(ev.at(3), QString());
}

// A line's clock and date are those of the moment it was written, to the
// millisecond, at any time of the day.
TEST(MLogSystemTest, ALineTellsTheMomentItWasWritten)
{
    QTemporaryDir tmp;
    MLogSystem log;
    log.setLogFileName(tmp.filePath(QStringLiteral("m.log")));
    const QDateTime before = LocalClock::now();
    log.logWrite(QStringLiteral("now"), MLogSystem::llInformation);
    const QDateTime after = LocalClock::now();
    const QStringList ev = eventLines(readText(log.logFileName()));
    ASSERT_GE(ev.size(), 1);
    const auto m = QRegularExpression(QStringLiteral("\\[(\\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\] \\[(\\d\\d\\.\\d\\d\\.\\d{4})\\] now$"))
                       .match(ev.at(0));
    ASSERT_TRUE(m.hasMatch()) << ev.at(0).toStdString();
    const QDateTime at(QDate::fromString(m.captured(2), QStringLiteral("dd.MM.yyyy")),
                       QTime::fromString(m.captured(1), QStringLiteral("hh:mm:ss.zzz")), Qt::OffsetFromUTC,
                       before.offsetFromUtc());
    ASSERT_TRUE(at.isValid()) << ev.at(0).toStdString();
    EXPECT_LE(before.toMSecsSinceEpoch(), at.toMSecsSinceEpoch());
    EXPECT_LE(at.toMSecsSinceEpoch(), after.toMSecsSinceEpoch());
}

TEST(MLogSystemTest, PendingLinesReachTheFileInOrder)
{
    QTemporaryDir tmp;
    MLogSystem log;
    QSignalSpy chunks(&log, QOverload<QString>::of(&MLogSystem::stringWrited));
    log.logWrite(QStringLiteral("first"), MLogSystem::llCreate);
    log.logWrite(QStringLiteral("second \u0416"), MLogSystem::llInformation);
    EXPECT_EQ(chunks.count(), 3); // header block and two lines

    log.setLogFileName(tmp.filePath(QStringLiteral("z.log")));
    log.logWrite(QStringLiteral("third"), MLogSystem::llInformation);

    const QString text = readText(tmp.filePath(QStringLiteral("z.log")));
    EXPECT_EQ(text.count(QStringLiteral("Events:")), 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("\n") + Stars));
    const QStringList ev = eventLines(text);
    ASSERT_EQ(ev.size(), 4);
    EXPECT_TRUE(ev.at(0).startsWith(QStringLiteral("000001: {2} ")));
    EXPECT_TRUE(ev.at(0).endsWith(QStringLiteral("] first")));
    EXPECT_TRUE(ev.at(1).startsWith(QStringLiteral("000002: {1} ")));
    EXPECT_TRUE(ev.at(1).endsWith(QStringLiteral("] second \u0416")));
    EXPECT_TRUE(ev.at(2).startsWith(QStringLiteral("000003: {1} ")));
    EXPECT_TRUE(ev.at(2).endsWith(QStringLiteral("] third")));
}

TEST(MLogSystemTest, CommandsTakeNoNumberInAnyCase)
{
    QTemporaryDir tmp;
    MLogSystem log;
    log.setLogFileName(tmp.filePath(QStringLiteral("c.log")));
    log.logWrite(QStringLiteral("one"));
    log.logWrite(QStringLiteral("#Line"));
    log.logWrite(QStringLiteral("#CR"));
    log.logWrite(QStringLiteral("two"));
    log.logWrite(QStringLiteral("#HEADER"));
    log.logWrite(QStringLiteral("three"));
    const QString text = readText(log.logFileName());
    EXPECT_EQ(text.count(QStringLiteral("Events:")), 2) << text.toStdString() << log.logFileName().toStdString();
    const QStringList all = text.split(QLatin1Char('\n'));
    const int first = all.indexOf(QStringLiteral("Events:"));
    EXPECT_TRUE(all.at(first + 1).startsWith(QStringLiteral("000001: ")));
    EXPECT_EQ(all.at(first + 2), Stars);
    EXPECT_EQ(all.at(first + 3), QString());
    EXPECT_TRUE(all.at(first + 4).startsWith(QStringLiteral("000002: ")));
    const QStringList ev = eventLines(text);
    ASSERT_GE(ev.size(), 1);
    EXPECT_TRUE(ev.at(0).startsWith(QStringLiteral("000003: ")));
    EXPECT_TRUE(ev.at(0).endsWith(QStringLiteral("three")));
}

TEST(MLogSystemTest, LevelFilterNoLogAndClose)
{
    QTemporaryDir tmp;
    MLogSystem log;
    log.setLogFileName(tmp.filePath(QStringLiteral("f.log")));
    QSignalSpy messages(&log, QOverload<QString, MLogSystem::MLogSystem_EventLevel>::of(&MLogSystem::stringWrited));
    log.setMinLevel(MLogSystem::llWarning);
    log.logWrite(QStringLiteral("low"), MLogSystem::llInformation);
    EXPECT_FALSE(QFile::exists(log.logFileName()));
    EXPECT_EQ(messages.count(), 1);

    log.setMinLevel(0);
    MLogSystem::Options opts = log.logOptions();
    opts.insert(MLogSystem::loNoLog);
    log.setLogOptions(opts);
    log.logWrite(QStringLiteral("nolog"), MLogSystem::llError);
    EXPECT_FALSE(QFile::exists(log.logFileName()));
    EXPECT_EQ(messages.count(), 2);

    opts.remove(MLogSystem::loNoLog);
    opts.remove(MLogSystem::loLogHeader);
    opts.remove(MLogSystem::loDate);
    log.setLogOptions(opts);
    log.logWrite(QStringLiteral("kept"), MLogSystem::llError);
    const QString text = readText(log.logFileName());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^000001: \\{5\\} \\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] kept\\n$"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();

    log.setAppClose();
    log.logWrite(QStringLiteral("after close"), MLogSystem::llError);
    EXPECT_EQ(readText(log.logFileName()), text);
    EXPECT_EQ(messages.count(), 3);
}

TEST(MLogSystemTest, FileNameRulesAndSizeLimit)
{
    QTemporaryDir tmp;
    MLogSystem log;
    const QString txt = tmp.filePath(QStringLiteral("x/app.y.txt"));
    log.setLogFileName(txt);
    const QString name = tmp.filePath(QStringLiteral("x/app.y.log"));
    EXPECT_EQ(log.logFileName(), name);
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("x"))).exists());

    // the same stored name changes nothing, even with the folder gone
    QDir(tmp.filePath(QStringLiteral("x"))).removeRecursively();
    log.setLogFileName(name);
    EXPECT_FALSE(QDir(tmp.filePath(QStringLiteral("x"))).exists());
    log.setLogFileName(txt);
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("x"))).exists());

    // a folder that cannot be made keeps the old name
    QFile blocker(tmp.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    log.setLogFileName(tmp.filePath(QStringLiteral("file/sub/a.log")));
    EXPECT_EQ(log.logFileName(), name);

    const int old = log.logMaxSize();
    log.setLogMaxSize(512);
    EXPECT_EQ(log.logMaxSize(), old);
    log.setLogMaxSize(513);
    EXPECT_EQ(log.logMaxSize(), 513);
    EXPECT_EQ(MLogSystem::logEventToNameName(MLogSystem::llError), QStringLiteral("llError"));
    EXPECT_EQ(MLogSystem::logEventToNameName(42), QString());
}

TEST(MLogSystemTest, AlwaysClearStartsAFreshFile)
{
    QTemporaryDir tmp;
    const QString name = tmp.filePath(QStringLiteral("c.log"));
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content\n");
    old.close();
    MLogSystem log;
    MLogSystem::Options opts = log.logOptions();
    opts.insert(MLogSystem::loLogAlwaysClear);
    opts.remove(MLogSystem::loLogHeader);
    log.setLogOptions(opts);
    log.setLogFileName(name);
    log.logWrite(QStringLiteral("new"));
    EXPECT_FALSE(readText(name).contains(QStringLiteral("old content")));
    EXPECT_TRUE(readText(name).endsWith(QStringLiteral("new\n")));
}

TEST(MLogSystemTest, QtMessagesGoThroughTheHandler)
{
    QTemporaryDir tmp;
    MLogSystem &log = MLogSystem::instance();
    const QString name = tmp.filePath(QStringLiteral("handler.log"));
    log.setLogFileName(name);
    log.installMessageHandler();
    qDebug("hello %d", 7);
    qWarning("careful");
    log.restoreMessageHandler();
    qDebug("not logged");
    const QString text = readText(name);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\{1\\} [^\\n]*Debug: hello 7\\n")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\{4\\} [^\\n]*Warning: careful\\n")).match(text).hasMatch());
    EXPECT_FALSE(text.contains(QStringLiteral("not logged")));
}

TEST(MLogSystemTest, ManyThreadsNeverInterleave)
{
    QTemporaryDir tmp;
    MLogSystem log;
    log.setLogFileName(tmp.filePath(QStringLiteral("t.log")));
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([&log, t]() {
            for (int i = 0; i < 50; ++i)
                log.logWrite(QStringLiteral("thread %1 line %2").arg(t).arg(i), MLogSystem::llInformation);
        });
        threads.last()->start();
    }
    for (QThread *th : threads) {
        th->wait();
        delete th;
    }
    const QStringList ev = eventLines(readText(log.logFileName()));
    ASSERT_EQ(ev.size(), 201);
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(ev.at(i).startsWith(QStringLiteral("%1: ").arg(i + 1, 6, 10, QLatin1Char('0'))));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\] thread \\d line \\d+$")).match(ev.at(i)).hasMatch());
    }
}

TEST(MLogSystemTest, PoolModeSuppressesRepeats)
{
    QTemporaryDir tmp;
    QObject owner;
    MLogSystem *log = new MLogSystem(&owner);
    log->setLogFileName(tmp.filePath(QStringLiteral("p.log")));
    for (int i = 0; i < 3; ++i)
        log->logWrite(QStringLiteral("abcd"), MLogSystem::llInformation);
    for (int i = 0; i < 3; ++i)
        log->logWrite(QStringLiteral("hello"), MLogSystem::llInformation);
    log->logWrite(QStringLiteral("hello"), MLogSystem::llError); // other level: no repeat
    log->logWrite(QStringLiteral("other"), MLogSystem::llInformation);
    log->sync();
    const QString text = readText(log->logFileName());
    EXPECT_EQ(text.count(QStringLiteral("] abcd\n")), 3);
    EXPECT_EQ(text.count(QStringLiteral("] hello\n")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("{1} ")));
    const int report = text.indexOf(QStringLiteral("] Last message repeated 3 times. Time from first message: "));
    EXPECT_GT(report, 0);
    // the report comes before the next distinct message
    EXPECT_LT(report, text.indexOf(QStringLiteral("{5} ")));
    EXPECT_LT(text.indexOf(QStringLiteral("{5} ")), text.indexOf(QStringLiteral("] other\n")));
    EXPECT_EQ(text.count(QStringLiteral("Last message repeated")), 1);
}

TEST(MLogSystemTest, HandlerMessagesReachStandardErrorOnce)
{
    QTemporaryDir tmp;
    MLogSystem &log = MLogSystem::instance();
    log.setLogFileName(tmp.filePath(QStringLiteral("echo.log")));
    const QString errName = tmp.filePath(QStringLiteral("stderr.txt"));
    std::fflush(stderr);
    const int saved = dup(2);
    FILE *capture = std::fopen(errName.toLocal8Bit().constData(), "w");
    ASSERT_TRUE(capture);
    dup2(fileno(capture), 2);
    MLogSystem::fShowLogInConsole = true;
    log.installMessageHandler();
    qDebug("through the handler");
    log.logWrite(QStringLiteral("direct line"), MLogSystem::llInformation);
    log.restoreMessageHandler();
    MLogSystem::fShowLogInConsole = false;
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(capture);
    const QString err = readText(errName);
    EXPECT_EQ(err.count(QStringLiteral("through the handler")), 1) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("direct line")), 1);
}
