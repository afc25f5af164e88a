#include "common/MPathWorks.h"

#include "common/MPathConsts.h"

#include <QFile>
#include <QFileInfo>

QDir MPathWorks::getWorkDir()
{
    return MPathConsts::getApplicationPath();
}

QString MPathWorks::getFileNameInWorkDir(const QString &fileName)
{
    return getWorkDir().absolutePath() + QDir::separator() + fileName;
}

void MPathWorks::removeDir(const QDir &dir, bool removeSelf)
{
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo &fi : entries) {
        if (fi.isDir() && !fi.isSymLink())
            removeDir(QDir(fi.absoluteFilePath()), true);
        else
            QFile::remove(fi.absoluteFilePath());
    }
    if (removeSelf)
        QDir().rmdir(dir.absolutePath());
}
