// SysLog: the log helpers beside logText and logErrT, the start-up results
// text, the load-error file and the log folder on the exchange folder.
#include "common/SysLog.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/MFilesWorks.h"
#include "common/MLogSystem.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

static const QString CrLf = QStringLiteral("\r\n");
static const QString Indent = QStringLiteral("   ");

// completeBaseName cuts at the last point only: my.app.exe gives my.app. Without a
// QCoreApplication there is no file path to ask for, so the fixed name is used.
QString SysLog::programBaseName()
{
    QString base = QFileInfo(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                          : QStringLiteral("z7tellor"))
                       .completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("z7tellor");
    return base;
}

// Calls logWrite itself, since toLogWriter would trim the text. The line breaks are replaced in
// text itself, so loadMsgList gets the flattened line, while logText hands it the text as it came.
void SysLog::logTextNotTrim(QString text)
{
    lastLogText = text;
    toConsole(text);
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (flLogOk && flToLog)
        MLogSystem::instance().logWrite(text, MLogSystem::llInformation);
    if (logLineHook)
        logLineHook();
    if (flLoadMsg)
        loadMsgList.append(text);
}

QStringList SysLog::startMsgs;
bool SysLog::startErr = false;

void SysLog::addMsg(int err, QString text)
{
    startMsgs.append(text);
    if (err == 1)
        startErr = true;
}

void SysLog::ldwErrT(QString text)
{
    logErrT(text);
    if (flLoadWin)
        flLoadWinErr = true;
}

void SysLog::logErrTP(QString prefix, QString text)
{
    logErrT(prefix + QLatin1Char(' ') + text);
}

void SysLog::lastErrMsg(int flag, QString text)
{
    Q_UNUSED(flag)
    if (!lastErr.isEmpty())
        lastErr += CrLf;
    lastErr += text;
    qDebug() << "SysLoad::/lastErrMsg:" << text;
}

// Each line of text is indented by itself: two lines come out as two indented ones, with CR LF
// between them and none after the last.
void SysLog::lastErrSubMsg(int flag, QString text)
{
    Q_UNUSED(flag)
    const QStringList pieces = text.split(CrLf);
    if (!lastErr.isEmpty())
        lastErr += CrLf;
    for (int i = 0; i < pieces.size(); ++i) {
        lastErr += Indent + pieces.at(i);
        if (i + 1 < pieces.size())
            lastErr += CrLf;
    }
}

// Takes lastErr apart, adds text behind each line that contains key and joins it again with CR LF
// after every line, the last too: the lines a and b, with key b and text ok, become a and "b ok",
// each ended by CR LF. An empty key matches every line.
void SysLog::lastErrAddMsg(QString key, int flag, QString text)
{
    Q_UNUSED(flag)
    const QStringList pieces = lastErr.split(CrLf);
    lastErr.clear();
    for (const QString &piece : pieces) {
        lastErr += piece;
        if (piece.contains(key))
            lastErr += QLatin1Char(' ') + text;
        lastErr += CrLf;
    }
}

// Here the text becomes an indented line of its own under each match. The search runs over lines
// split off beforehand, so an added line is not itself searched in the same call.
void SysLog::lastErrAddSubMsg(QString key, int flag, QString text)
{
    Q_UNUSED(flag)
    const QStringList pieces = lastErr.split(CrLf);
    lastErr.clear();
    for (const QString &piece : pieces) {
        lastErr += piece + CrLf;
        if (piece.contains(key))
            lastErr += Indent + text + CrLf;
    }
}

bool SysLog::openLoadErrFile()
{
    if (loadErrFile.isOpen())
        loadErrFile.close();
    // The folder name is joined on without a slash, so the text in sappPath has to end with one;
    // with sappPath null the folder is relative to the current directory.
    const QString folder = (sappPath ? *sappPath : QString()) + QStringLiteral("err");
    QDir().mkpath(folder);
    loadErrFile.setFileName(folder + QStringLiteral("/loaderr.txt"));
    return loadErrFile.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

void SysLog::closeLoadErrFile()
{
    if (loadErrFile.isOpen())
        loadErrFile.close();
}

// The log lives in the work folder, which belongs to the program alone: the
// exchange folder is handed to the FTP account at every start, and whoever
// writes there could put a link in place of the log or read it.
QString SysLog::logFolder()
{
    QString base = srabPath;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // before the work folder is known: the writer's own default folder
    if (base.isEmpty())
        return MFilesWorks::getLogFileName().absolutePath() + QDir::separator();
    return base + QDir::separator() + QStringLiteral("log") + QDir::separator();
}

bool SysLog::setLog()
{
    return setLog(logFolder());
}

// The log folder's files, newest first.
static QFileInfoList logFiles()
{
    // The pattern takes only names with a point in them, and hidden files are not listed.
    // clearLogFiles counts on the order by time.
    return QDir(SysLog::logFolder()).entryInfoList(QStringList{QStringLiteral("*.*")}, QDir::Files, QDir::Time);
}

void SysLog::clearLogDays(int days)
{
    qDebug() << "SysLoad::clearLogDays:" << days;
    // A smaller or negative number of days counts as 3. With d at 3, a file changed 3 days and 23
    // hours ago divides to 3 and stays; at 4 full days it goes. A change time in the future gives
    // no positive age, so that file stays.
    const int d = qMax(days, 3);
    const QFileInfoList files = logFiles();
    qDebug() << "SysLoad::clearLogDays logs:" << files.size();
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo &fi : files) {
        // whole days from the last change to now
        if (fi.lastModified().secsTo(now) / 86400 > d)
            QFile::remove(fi.absoluteFilePath());
    }
}

void SysLog::clearLogFiles(int count)
{
    qDebug() << "SysLoad::clearLogFiles:" << count;
    const QFileInfoList files = logFiles();
    qDebug() << "SysLoad::clearLogFiles logs:" << files.size();
    // The first count files of the list stay: with 8 files and count 5, those at 5, 6 and 7 go,
    // the three oldest. A negative count acts as 0 and removes every listed file.
    for (int i = qMax(count, 0); i < files.size(); ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}

void SysLog::clearAllLog()
{
    qDebug() << "SysLoad::clearAllLog:";
    QString base = programBaseName();
    if (base.startsWith(QLatin1String("lib")))
        base = base.mid(3);
    const QString current = base + QStringLiteral(".log");
    const QFileInfoList files = logFiles();
    for (const QFileInfo &fi : files) {
        if (fi.fileName() != current)
            QFile::remove(fi.absoluteFilePath());
    }
}

void SysLog::copyToLog(const QString &fileName)
{
    static const QString dashes(46, QLatin1Char('-'));
    logText(QStringLiteral("SysLoad: Копия файла %1 %2").arg(fileName, dashes));
    MLogSystem::instance().sync();
    // Until setLog has given a name, the writer's own file is used. The copy goes round logWrite,
    // through a handle of its own, which is why sync is called between the heading and the copied
    // text.
    const QString target = fLogFileName.isEmpty() ? MLogSystem::instance().logFileName() : fLogFileName;
    QFile log;
    if (!target.isEmpty() && QFileInfo::exists(fileName)
        && MLogSystem::openLogFile(&log, target, QIODevice::ReadWrite | QIODevice::Unbuffered)
        && appendFile(&log, fileName) != 0)
        logText(QStringLiteral("SysLoad: Файл %1 не скопирован в журнал.").arg(fileName));
    logText(QStringLiteral("SysLoad: Конец файла %1 %2").arg(fileName, dashes));
}
