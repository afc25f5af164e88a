#include "FailingFs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace z7test {

const char *fsFailureName(FsFailure f)
{
    switch (f) {
    case FsFailure::FolderInPlace:
        return "folder in place";
    case FsFailure::DiskFull:
        return "disk full";
    case FsFailure::FlushFails:
        return "write fails at flush";
    }
    return "?";
}

FailingPath::FailingPath(const QString &p, FsFailure h) : path(p), how(h)
{
    const QFileInfo fi(path);
    if (fi.isFile() && !fi.isSymLink()) {
        hadFile = true;
        saved = readBytes(path);
    }
    switch (how) {
    case FsFailure::FolderInPlace:
        if (hadFile)
            QFile::remove(path);
        ok = QDir().mkpath(path) && writeBytes(path + QStringLiteral("/entry"), "x");
        break;
    case FsFailure::DiskFull:
        limit = new FileSizeLimit(16);
        ok = true;
        break;
    case FsFailure::FlushFails:
        if (!QFileInfo::exists(QStringLiteral("/dev/full")))
            break;
        if (hadFile)
            QFile::remove(path);
        ok = QFile::link(QStringLiteral("/dev/full"), path);
        break;
    }
}

FailingPath::~FailingPath()
{
    delete limit;
    const QFileInfo fi(path);
    if (how == FsFailure::FolderInPlace && fi.isDir() && !fi.isSymLink())
        QDir(path).removeRecursively();
    else if (how == FsFailure::FlushFails && fi.isSymLink())
        QFile::remove(path);
    if (hadFile && !QFileInfo(path).exists())
        writeBytes(path, saved);
}

ReadOnlyFolder::ReadOnlyFolder(const QString &d) : dir(d)
{
    ::chmod(QFile::encodeName(dir).constData(), 0555);
    works = ::access(QFile::encodeName(dir).constData(), W_OK) != 0;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    ::chmod(QFile::encodeName(dir).constData(), 0755);
}

} // namespace z7test
