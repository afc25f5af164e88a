#ifndef Z7_TESTS_SUPPORT_DEVICEROOT_H
#define Z7_TESTS_SUPPORT_DEVICEROOT_H

// A temporary tree that stands for the machine's own files while it lives:
// MDeviceFiles puts it in front of "/dev", "/sys", "/proc", "/etc" ...
#include "MDeviceFiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace z7test {

class DeviceRoot
{
public:
    DeviceRoot()
        : saved(MDeviceFiles::root())
    {
        MDeviceFiles::setRoot(dir.path());
    }
    ~DeviceRoot() { MDeviceFiles::setRoot(saved); }

    // The file of the tree standing for the system path.
    QString path(const QString &systemPath) const { return dir.path() + systemPath; }
    // Writes a file of the tree, making its folders.
    bool write(const QString &systemPath, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path(systemPath)).absolutePath());
        QFile f(path(systemPath));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray read(const QString &systemPath) const
    {
        QFile f(path(systemPath));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool exists(const QString &systemPath) const { return QFileInfo::exists(path(systemPath)); }
    bool mkdir(const QString &systemPath) const { return QDir().mkpath(path(systemPath)); }
    // A FIFO in the tree.
    bool fifo(const QString &systemPath) const
    {
        QDir().mkpath(QFileInfo(path(systemPath)).absolutePath());
        return ::mkfifo(QFile::encodeName(path(systemPath)).constData(), 0600) == 0;
    }
    // A link in the tree to a file outside it (a pseudo-terminal ...).
    bool link(const QString &systemPath, const QString &target) const
    {
        QDir().mkpath(QFileInfo(path(systemPath)).absolutePath());
        return QFile::link(target, path(systemPath));
    }

    QTemporaryDir dir;

private:
    QString saved;
};

} // namespace z7test

#endif
