// SysLoad: the log file on the exchange folder and the clearing of old log
// files there.
#include "app/SysLoad.h"

#include "common/FileUtils.h"
#include "common/MLogSystem.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

QString SysLoad::logFolder()
{
    return sobmPath + QDir::separator() + QStringLiteral("log") + QDir::separator();
}

bool SysLoad::setLog()
{
    return setLog(logFolder());
}

// The log folder's files, newest first.
static QFileInfoList logFiles()
{
    return QDir(SysLoad::logFolder()).entryInfoList(QStringList{QStringLiteral("*.*")}, QDir::Files, QDir::Time);
}

void SysLoad::clearLogDays(int days)
{
    qDebug() << "SysLoad::clearLogDays:" << days;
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

void SysLoad::clearLogFiles(int count)
{
    qDebug() << "SysLoad::clearLogFiles:" << count;
    const QFileInfoList files = logFiles();
    qDebug() << "SysLoad::clearLogFiles logs:" << files.size();
    for (int i = qMax(count, 0); i < files.size(); ++i)
        QFile::remove(files.at(i).absoluteFilePath());
}

void SysLoad::clearAllLog()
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

void SysLoad::copyToLog(const QString &fileName)
{
    static const QString dashes(46, QLatin1Char('-'));
    logText(QStringLiteral("SysLoad: Копия файла %1 %2").arg(fileName, dashes));
    MLogSystem::instance().sync();
    const QString target = fLogFileName.isEmpty() ? MLogSystem::instance().logFileName() : fLogFileName;
    if (!target.isEmpty() && QFileInfo::exists(fileName))
        appendFile(target, fileName);
    logText(QStringLiteral("SysLoad: Конец файла %1 %2").arg(fileName, dashes));
}
