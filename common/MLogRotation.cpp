// Rotation of the log into day files, archiving of log folders and the
// start and end banners of a run.
#include "common/MLogSystem.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/MFilesWorks.h"
#include "common/SysLog.h"
#include "MRunFunction.h"
#ifdef Q_OS_WIN
#include "WinPlatform.h"
#endif

#include <QDate>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <syslog.h>

static const int PoolWaitMs = 2000;
static const int ZipStartMs = 30000;
static const int ZipRunMs = 300000;
static const int SplitMs = 15000;

void MLogSystem::logClassMessage(const QString &text, MLogSystem_EventLevel level)
{
    logWrite(QStringLiteral("%1: %2").arg(QStringLiteral("MLogSystem"), text), level);
}

bool MLogSystem::rotateLog(const QString &logFile, bool compress, int keepDays)
{
    Q_UNUSED(compress)
    Q_UNUSED(keepDays)
    qDebug() << "MLogSystem::rotateLog:" << logFile;
    if (fUseThreadPool)
        fPool.waitForDone(PoolWaitMs);
    {
        QMutexLocker lock(&fWriteMutex);
        fRecordNo = 0;
    }

    const QFileInfo log(logFile);
    const QString dayFile = QStringLiteral("%1%2%3_%4.log")
                                .arg(log.absolutePath(), QStringLiteral("/"), log.completeBaseName(),
                                     QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QString pattern = QStringLiteral("*_*_*.log");
    const QFileInfoList parts = log.absoluteDir().entryInfoList(QStringList(pattern), QDir::Files, QDir::Time);
    QStringList names;
    for (const QFileInfo &fi : parts)
        names << fi.fileName();
    qDebug() << "MLogSystem::rotateLog old:" << dayFile << (log.exists() ? "true" : "false")
             << (QFile::exists(dayFile) ? "true" : "false");
    qDebug() << "MLogSystem::rotateLog dir:" << log.absolutePath() << pattern << names;

    if (log.isSymLink()) {
        // a link planted in the log folder: its target is none of the log's
        // business and is neither read nor renamed into a day file
        QFile::remove(log.absoluteFilePath());
        logClassMessage(QStringLiteral("Symbolic link in place of log file <%1> removed.").arg(log.absoluteFilePath()),
                        llError);
        return true;
    }
    if (!log.exists())
        return true;

    QFile src;
    if (!openLogFile(&src, log.absoluteFilePath(), QIODevice::ReadOnly | QIODevice::Text)) {
        logClassMessage(QStringLiteral("Error open log file <%1>.").arg(log.absoluteFilePath()), llError);
        return false;
    }

    const QString dayStem = dayFile.left(dayFile.size() - 4);
    if (src.size() > RotatePartSize) {
        src.close();
        int top = 0;
        for (int i = 0; i < names.size(); ++i) {
            QString stem = names.at(i);
            stem.chop(4);
            const QString tail = stem.mid(stem.lastIndexOf(QLatin1Char('_')) + 1);
            const int value = tail.toInt();
            if (value > top)
                top = value;
            qDebug() << "MLogSystem::rotateLog i:" << i << tail << value << top;
        }
        qDebug() << "MLogSystem::rotateLog u:" << top;
        const QString part = dayStem + QStringLiteral("_%1.log").arg(top + 1);
        QFile::remove(part);
        const bool kept = !QFile::exists(dayFile) || QFile::rename(dayFile, part);
        if (!kept || !QFile::rename(log.absoluteFilePath(), dayFile)) {
            logClassMessage(QStringLiteral("Error rename log file <%1>.").arg(dayFile), llError);
            return false;
        }
        logClassMessage(QStringLiteral("Renamed log to file <%1>.").arg(dayFile), llInformation);
        return true;
    }

    QFile day;
    if (QFileInfo::exists(dayFile))
        logClassMessage(QStringLiteral("Rotate log file."), llInformation);
    if (!openLogFile(&day, dayFile, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
        src.close();
        logClassMessage(QStringLiteral("Error open log file <%1>.").arg(dayFile), llError);
        return false;
    }
    const qint64 daySize = day.size();
    bool copied;
    {
        QTextStream in(&src);
        in.setCodec("UTF-8");
        QTextStream out(&day);
        out.setCodec("UTF-8");
        out << in.readAll();
        out.flush();
        copied = out.status() == QTextStream::Ok && day.flush();
    }
    src.close();
    if (!copied || day.error() != QFileDevice::NoError) {
        // The day file did not take the text (a full disk): the log is
        // kept, and the day file loses the part that did get written, so
        // the next rotation does not repeat it.
        day.resize(daySize);
        day.close();
        logClassMessage(QStringLiteral("Error write log file <%1>.").arg(dayFile), llError);
        return false;
    }
    day.close();
    if (!QFile::remove(log.absoluteFilePath())) {
        logClassMessage(QStringLiteral("Error remove log file <%1>.").arg(log.absoluteFilePath()), llError);
        return false;
    }
    logClassMessage(QStringLiteral("Appended log to file <%1>.").arg(dayFile), llInformation);
    return true;
}

void MLogSystem::setLogSystemParams(QSettings &settings, bool rotate)
{
    if (!settings.value(QStringLiteral("Logging/EnableLog"), true).toBool()) {
        restoreMessageHandler();
        QMutexLocker lock(&fWriteMutex);
        fOptions.insert(loNoLog);
        return;
    }
    qDebug() << "Log file enabled.";
    logWrite(QStringLiteral("Log enabled."), llCreate);

    const QFileInfo defaultLog = MFilesWorks::getLogFileName();
    const QString folder =
        QDir(settings.value(QStringLiteral("Logging/LogPath"), defaultLog.absolutePath()).toString()).absolutePath();
    const QString fileName = QDir(folder).absoluteFilePath(defaultLog.fileName());
    if (rotate)
        static_cast<void>(rotateLog(fileName, settings.value(QStringLiteral("Logging/CompressOldLogFiles"), true).toBool(), // best effort: the log goes on in its file
                  settings.value(QStringLiteral("Logging/SaveLogDays"), 7).toInt()));
    fMinLevel = settings.value(QStringLiteral("Logging/LogMaxEvent"), 0).toInt();
    setLogFileName(fileName);
    const bool toConsole = settings.value(QStringLiteral("Logging/TransferLogToConsole"), false).toBool();
    fShowLogInConsole = toConsole;
    fCountRepeats = settings.value(QStringLiteral("Logging/EnableCountingLogMessaging"), true).toBool();
    restoreMessageHandler();
    if (settings.value(QStringLiteral("Logging/EnableExtendedLog"), false).toBool() && toConsole) {
        installMessageHandler();
        qDebug() << "setLogSystemParams"
                 << "Ext log file enabled.";
        logWrite(QStringLiteral("main: Ext log enabled."), llCreate);
    }
    logWrite(QStringLiteral("Log filename: <%1>. Log path: <%2>.")
                 .arg(QFileInfo(fileName).fileName(), QFileInfo(fileName).absolutePath()),
             llCreate);
}

QString MLogSystem::archiveLogs(const QString &name, const QDir &folder)
{
#ifdef Q_OS_WIN
    return WinPlatform::archiveLogs(name, folder);
#endif
    const QString archive = QStringLiteral("%1.zip").arg(name);
    QProcess zip;
    zip.start(QStringLiteral("zip"), QStringList() << QStringLiteral("-r8") << archive << folder.absolutePath());
    if (!zip.waitForStarted(ZipStartMs))
        return QString();
    if (!zip.waitForFinished(ZipRunMs)) {
        zip.kill();
        zip.waitForFinished(1000);
        return QString();
    }
    if (zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0)
        return QString();
    if (QFileInfo(archive).size() > ArchiveSplitSize) {
        const int rc = MRunFunction::runSimpleExtProgramm(QStringLiteral("split"),
                                                          QStringList() << QStringLiteral("-b") << QStringLiteral("50000k")
                                                                        << QStringLiteral("-a") << QStringLiteral("3")
                                                                        << archive << QStringLiteral("%1.").arg(archive),
                                                          SplitMs);
        // the whole archive goes only once its pieces are there
        if (rc == 0)
            QFile::remove(archive);
    }
    return archive;
}

// A private folder of our own under the system's temporary folder, so that
// archive names cannot be taken over by someone else.
static QString privateArchiveFolder()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/z7tellor-logs-XXXXXX"));
    if (!dir.isValid())
        return QString();
    dir.setAutoRemove(false);
    return dir.path();
}

// Archives the folder under a name built with "%1_%2_logs" in a private
// folder of its own; an archive that fails takes that folder along.
static QString archiveInPrivateFolder(MLogSystem &log, const QString &prefix, const QDir &folder)
{
    const QString own = privateArchiveFolder();
    if (own.isEmpty())
        return QString();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy_hh-mm-ss"));
    const QString archive = log.archiveLogs(QDir(own).filePath(QStringLiteral("%1_%2_logs").arg(prefix, stamp)), folder);
    if (archive.isEmpty())
        QDir(own).removeRecursively();
    return archive;
}

QString MLogSystem::archiveAllLogs()
{
#ifdef Q_OS_WIN
    return WinPlatform::archiveAllLogs(fLogFileName, QDateTime::currentDateTime());
#endif
    if (fLogFileName.isEmpty())
        return QString();
    QString product = mlogProductName();
    product.remove(QLatin1Char(' '));
    product.remove(QLatin1Char('.'));
    return archiveInPrivateFolder(*this, product, QFileInfo(fLogFileName).absoluteDir());
}

QString MLogSystem::archiveSystemLogs()
{
    return archiveInPrivateFolder(*this, QStringLiteral("SystemLogs"), QDir(QStringLiteral("/var/log")));
}

void MLogSystem::onArcFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    QObject *from = sender();
    logClassMessage(QStringLiteral("Archiving finished. Return code=<%1>. Exit status: <%2>. Sender: [%3].")
                        .arg(exitCode)
                        .arg(exitStatus == QProcess::NormalExit ? QStringLiteral("normal") : QStringLiteral("crash"))
                        .arg(quintptr(from)),
                    llInformation);
    if (QProcess *proc = qobject_cast<QProcess *>(from)) {
        fArcProcesses.removeAll(proc);
        proc->deleteLater();
    }
    if (exitCode == 0 && !fArcRemoveFile.isEmpty() && QFile::exists(fArcRemoveFile)) {
        const bool removed = QFile::remove(fArcRemoveFile);
        logClassMessage(QStringLiteral("Archive <%1> created. Remove old log file <%2>. Return code=<%3>. Exit status: <%4>.")
                            .arg(fArcName, fArcRemoveFile)
                            .arg(removed ? 1 : 0)
                            .arg(int(exitStatus)),
                        llInformation);
    }
}

static QString bannerTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh:mm:ss.zzz"));
}

void logAppStartWork()
{
    MLogSystem &log = MLogSystem::instance();
    const QString fn = QStringLiteral("logAppStartWork");
    qDebug().noquote() << QStringLiteral("%1: Boot start... [%2].").arg(mlogProductName(), bannerTime());
    log.logWrite(QStringLiteral("%1: %2").arg(fn, QStringLiteral("Boot start.")), MLogSystem::llCreate);
    log.setUseWallClock(false);
    log.restartRunTimer();
    log.logWrite(QStringLiteral("%1: %2").arg(fn, QStringLiteral("Starting programm...")), MLogSystem::llCreate);
}

void logAppEndWork(int code)
{
    MLogSystem &log = MLogSystem::instance();
    const QString fn = QStringLiteral("logAppEndWork");
    log.logWrite(QStringLiteral("%1: %2").arg(fn, QStringLiteral("Work end...")), MLogSystem::llDestroy);
    log.logWrite(QStringLiteral("%1: %2").arg(fn, QStringLiteral("Return code: %1").arg(code)), MLogSystem::llDestroy);
    log.setAppClose();
    const QByteArray line = QStringLiteral("%1 end work.").arg(mlogProductName()).toUtf8();
    syslog(LOG_USER | LOG_INFO, "%s", line.constData());
    qDebug().noquote() << QStringLiteral("%1: end [%2].").arg(mlogProductName(), bannerTime());
}

void printApplicationVersionToConsole()
{
    std::fprintf(stderr, "%s\nVersion:      %s\nCompile date: %s\nCompile time: %s\nBuild for:    %s\n\n",
                 mlogProductName().toUtf8().constData(), PROJECT_COMPILE_VERSION.toUtf8().constData(),
                 PROJECT_COMPILE_DATE.toUtf8().constData(), PROJECT_COMPILE_TIME.toUtf8().constData(),
                 mlogBuildPlatform().toUtf8().constData());
    std::fflush(stderr);
}
