#include "common/MFilesWorks.h"

#include "common/MPathConsts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#ifdef Q_OS_WIN
#include "WinPlatform.h"
#else
#include <sys/stat.h>
#include <sys/statvfs.h>

static bool statFolder(const QString &path, struct stat *st, struct statvfs *vfs)
{
    const QByteArray p = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    return ::stat(p.constData(), st) == 0 && ::statvfs(p.constData(), vfs) == 0;
}

#endif

qint64 MFilesWorks::getFreeSpace(const QString &path)
{
#ifdef Q_OS_WIN
    return WinPlatform::freeSpace(path);
#else
    struct stat st;
    struct statvfs vfs;
    if (path.isEmpty() || !statFolder(path, &st, &vfs))
        return 0;
    return qint64(vfs.f_bavail) * qint64(st.st_blksize);
#endif
}

qint64 MFilesWorks::getTotalSpace(const QString &path)
{
#ifdef Q_OS_WIN
    return WinPlatform::totalSpace(path);
#else
    struct stat st;
    struct statvfs vfs;
    if (path.isEmpty() || !statFolder(path, &st, &vfs))
        return 0;
    return qint64(vfs.f_blocks) * qint64(st.st_blksize);
#endif
}

QString MFilesWorks::getApplicationFileName()
{
    QString arg0;
    if (QCoreApplication::instance() && !QCoreApplication::arguments().isEmpty())
        arg0 = QCoreApplication::arguments().first();
    else
        arg0 = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    QString name = QFileInfo(arg0).baseName();
    if (name.startsWith(QLatin1String("lib")))
        name = name.mid(3);
    return name;
}

QString MFilesWorks::changeExtInAppFileName_OnlyName(const QString &ext)
{
    return QStringLiteral("%1.%2").arg(getApplicationFileName(), ext);
}

QString MFilesWorks::changeExtInAppFileName(const QString &ext)
{
    return getFileNameInWorkDir(changeExtInAppFileName_OnlyName(ext));
}

QString MFilesWorks::getFileNameInWorkDir(const QString &fileName)
{
    return MPathConsts::getApplicationPath().absoluteFilePath(fileName);
}

QFileInfo MFilesWorks::getSettingsFileName()
{
    return QFileInfo(MPathConsts::getSettingsPath(), changeExtInAppFileName_OnlyName(QStringLiteral("ini")));
}

QFileInfo MFilesWorks::getLogFileName()
{
    return QFileInfo(MPathConsts::getLogPath(), changeExtInAppFileName_OnlyName(QStringLiteral("log")));
}

QFileInfo MFilesWorks::getLocalSettingsFileName(const QFileInfo &file)
{
    return QFileInfo(file.absoluteDir(),
                     QStringLiteral("%1.local.%2").arg(file.completeBaseName(), file.suffix()));
}

QString MFilesWorks::searchPathPictureFile(const QString &fileName, const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo fi(QDir(folder), fileName);
        if (fi.exists())
            return fi.absoluteFilePath();
    }
    const QFileInfo imp(MPathConsts::getImportPath(), fileName);
    if (imp.exists())
        return imp.absoluteFilePath();
    const QFileInfo img(MPathConsts::getImagesPath(), fileName);
    if (img.exists())
        return img.absoluteFilePath();
    return QString();
}

bool MFilesWorks::createFlagFile(const QFileInfo &file, const QString &text)
{
    QFile f(file.absoluteFilePath());
    if (!text.isEmpty()) {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(text.toLocal8Bit());
    } else {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        f.write(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")).toLocal8Bit() + '\n');
    }
    f.close();
    return true;
}

bool MFilesWorks::createBootFlagFile(const QFileInfo &file, const QString &text)
{
    if (!QDir(QStringLiteral("/boot")).exists())
        return false;
    return createFlagFile(file, text);
}

bool MFilesWorks::removeFlagFile(const QFileInfo &file)
{
    if (!QFile::exists(file.absoluteFilePath()))
        return false;
    return QFile::remove(file.absoluteFilePath());
}

static bool readFirstLine(const QFileInfo &file, QString *line)
{
    QFile f(file.absoluteFilePath());
    if (!f.exists() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream ts(&f);
    *line = ts.readLine();
    return true;
}

int MFilesWorks::readCountFromFlagFile(const QFileInfo &file)
{
    QString line;
    if (!readFirstLine(file, &line))
        return -1;
    bool ok = false;
    const int n = line.trimmed().toInt(&ok);
    return ok ? n : -1;
}

bool MFilesWorks::writeCountFromFlagFile(const QFileInfo &file, int count)
{
    QFile f(file.absoluteFilePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(QByteArray::number(count));
    f.close();
    return true;
}

bool MFilesWorks::checkFlagFileState(const QFileInfo &file, const QString &text)
{
    if (text.isEmpty())
        return QFile::exists(file.absoluteFilePath());
    QString line;
    if (!readFirstLine(file, &line))
        return false;
    return line.simplified().startsWith(text, Qt::CaseInsensitive);
}

bool MFilesWorks::checkMD5Sum(const QFileInfo &list)
{
    QProcess proc;
    proc.setWorkingDirectory(list.absolutePath());
    proc.start(QStringLiteral("/usr/bin/md5sum"), QStringList() << QStringLiteral("-c") << list.fileName());
    if (!proc.waitForStarted(10000))
        return false;
    if (!proc.waitForFinished(10000)) {
        proc.kill();
        proc.waitForFinished(1000);
        return false;
    }
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
}

void MFilesWorks::removeOldFiles(const QDir &dir, int days)
{
    const QDateTime limit = QDateTime::currentDateTime().addDays(-days);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable);
    for (const QFileInfo &fi : files) {
        if (fi.lastModified() < limit)
            QFile::remove(fi.absoluteFilePath());
    }
}

void MFilesWorks::removeOldDirs(const QDir &dir, int days)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime limit = now.addDays(-days);
    const QFileInfoList dirs = dir.entryInfoList(QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot);
    for (const QFileInfo &d : dirs) {
        if (d.isSymLink() || d.lastModified() >= limit)
            continue;
        const QDir sub(d.absoluteFilePath());
        const QFileInfoList files = sub.entryInfoList(QDir::Files | QDir::Readable);
        for (const QFileInfo &fi : files) {
            if (fi.lastModified() < now)
                QFile::remove(fi.absoluteFilePath());
        }
        QDir().rmdir(d.absoluteFilePath());
    }
}
