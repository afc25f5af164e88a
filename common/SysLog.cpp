/*
 * Sends trace and error lines to the console and, once setLog has set flLogOk, to the shared
 * MLogSystem writer; a hook is then told of the line, and while flLoadMsg is on the texts are also
 * collected in loadMsgList. These settings are static, so the whole program shares them. The
 * objects of the class serve another end: they form a chain from current through previous, newest
 * first, and startUp returns its head.
 */
#include "common/SysLog.h"

#include "common/Globals.h"
#include "common/LocalClock.h"
#include "common/MLogSystem.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

QString SysLog::lastLogText;
QString SysLog::errPrefix;
bool SysLog::flLogOk = false;
bool SysLog::flToLog = true;
bool SysLog::flLoadMsg = false;
bool SysLog::flTestMode = false;
QStringList SysLog::loadMsgList;
QString SysLog::fLogFileName;
SysLog *SysLog::current = nullptr;
QString SysLog::lastErr;
bool SysLog::flLoadWin = false;
bool SysLog::flEarlyExit = false;
bool SysLog::flLoadWinErr = false;
QFile SysLog::loadErrFile;
void (*SysLog::logLineHook)() = nullptr;
void (*SysLog::logPointHook)() = nullptr;

void SysLog::logPointStep()
{
    if (logPointHook)
        logPointHook();
}

SysLog::SysLog()
    : previous(current)
{
    current = this;
}

SysLog::~SysLog()
{
    // Out of the chain wherever it stands: one destroyed before a later one
    // must not come back as the current one when that goes.
    if (current == this) {
        current = previous;
        return;
    }
    // With A, B and C made in that order, destroying B turns C's previous from B to A, and current
    // stays C.
    for (SysLog *s = current; s; s = s->previous) {
        if (s->previous == this) {
            s->previous = previous;
            return;
        }
    }
}

QString SysLog::stampNow()
{
    return LocalClock::stamp();
}

void SysLog::toConsole(const QString &text)
{
    QByteArray line = (stampNow() + text).toLocal8Bit();
    // Up to a zero byte, as a C string is printed.
    line.truncate(int(qstrlen(line.constData())));
    line.append("\r\n", 2);
    static_cast<void>(std::fwrite(line.constData(), 1, size_t(line.size()), stderr)); // the console is no record: a line it refuses is lost there alone
}

void SysLog::toLogWriter(const QString &text, int level)
{
    // Before setLog has run, or with flToLog off, the line has still reached the console; only the
    // log goes without it.
    if (!flLogOk || !flToLog)
        return;
    // Line breaks become blanks so that one call makes one line in the log. The trim comes first,
    // so breaks at the ends vanish instead of turning into blanks.
    QString line = text.trimmed();
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    MLogSystem::instance().logWrite(line, MLogSystem::MLogSystem_EventLevel(level));
}

void SysLog::logText(QString text)
{
    lastLogText = text;
    toConsole(text);
    toLogWriter(text, MLogSystem::llInformation);
    if (logLineHook)
        logLineHook();
    if (flLoadMsg)
        loadMsgList.append(text);
}

void SysLog::logToMsgs(QString *msgs, const QString &line, bool error)
{
    if (error)
        logErrT(line);
    else
        logText(line);
    if (!msgs)
        return;
    if (!msgs->isEmpty())
        *msgs += QStringLiteral("\r\n");
    *msgs += line;
}

// errPrefix goes to the console alone: the load-error file and the log get the bare text, which
// the log marks by its level. Unlike logText, this leaves lastLogText as it was.
void SysLog::logErrT(QString text)
{
    if (flLoadMsg)
        loadMsgList.append(text);
    toConsole(errPrefix + text);
    if (loadErrFile.isOpen()) {
        loadErrFile.write((text + QStringLiteral("\r\n")).toUtf8());
        // Flushed line by line, so that the error is in the file even if the program ends abruptly
        // before the close.
        loadErrFile.flush();
    }
    toLogWriter(text, MLogSystem::llError);
    if (logLineHook)
        logLineHook();
}

void SysLog::logNoTab(QString name)
{
    // tr looks in the SysLoad context that Q_DECLARE_TR_FUNCTIONS names in the header, so
    // translations of these texts must stand under SysLoad, not SysLog.
    logErrT(tr("Нет таблицы <%1>").arg(name));
}

void SysLog::logNoKfg(QString name)
{
    logErrT(tr("Нет таблицы <%1/Конфигурация полей>").arg(name));
}

void SysLog::logTabNoFile(QString name)
{
    logErrT(tr("Нет имени файла для таблицы <%1>").arg(name));
}

bool SysLog::rotateLogsAndArchives(const QString &fileName)
{
    qDebug() << "SysLoad::rotateLogsAndArchives:" << fileName;
    return MLogSystem::instance().rotateLog(fileName, true, 14);
}

bool SysLog::setLog(const QString &logFolder)
{
    QDir dir(logFolder);
    bool failed = !dir.exists() && !dir.mkpath(QStringLiteral("."));
    // the log and its day files are the program's own
    if (!failed)
        QFile::setPermissions(dir.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString base = programBaseName();
    fLogFileName = QFileInfo(dir.absoluteFilePath(QStringLiteral("%1.%2").arg(base, QStringLiteral("log"))))
                       .absoluteFilePath();
    qDebug() << "SysLoad::setLog:" << fLogFileName;
    qDebug() << "SysLoad::setLog Rotate log file.";
    // The rotation comes before the writer is given the name, so the old log is dealt with before
    // new lines go there. A failure is only remembered for the answer, and the set-up goes on.
    if (!rotateLogsAndArchives(fLogFileName))
        failed = true;
    MLogSystem::instance().setLogFileName(fLogFileName);
    flLogOk = true;
    MLogSystem::instance().setMinLevel(0);
    MLogSystem::instance().logWrite(QStringLiteral("%1: %2").arg(QStringLiteral("SysLoad"),
                                                                  QStringLiteral("rab=") + srabPath),
                                    MLogSystem::llCreate);
    return !failed;
}
