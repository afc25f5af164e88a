#include "MLinuxFunction.h"

#include "MRunFunction.h"
#include "MRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

QString MLinuxFunction::mountsFile = QStringLiteral("/proc/mounts");

static QMutex fMountMutex;

static QString commandOutput(const QString &program, const QStringList &args)
{
    QByteArray out;
    MRunFunction::runExtProgrammOutput(program, args, 1000, &out);
    return QString::fromLocal8Bit(out).simplified().trimmed();
}

QString MLinuxFunction::getHostName()
{
    return commandOutput(QStringLiteral("hostname"), QStringList());
}

QString MLinuxFunction::getUserName()
{
    return commandOutput(QStringLiteral("id"), QStringList() << QStringLiteral("-u") << QStringLiteral("-n"));
}

bool MLinuxFunction::isMounted(const QString &folder)
{
    QFile f(mountsFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 2)
            continue;
        // the kernel writes blanks in paths as \040
        QString point = parts.at(1);
        point.replace(QLatin1String("\\040"), QLatin1String(" "));
        if (QDir::cleanPath(point) == target)
            return true;
    }
    return false;
}

bool MLinuxFunction::USBMount(const QString &device, const QString &folder, int flags)
{
    Q_UNUSED(flags)
    if (!fMountMutex.tryLock(200))
        return false;
    QDir().mkpath(folder);
    MRunner *runner = MRunner::current();
    bool ok = false;
    const QStringList kinds{QStringLiteral("vfat"), QStringLiteral("ext2"), QStringLiteral("ext3"),
                            QStringLiteral("ext4")};
    for (const QString &kind : kinds) {
        if (runner->run(QStringLiteral("mount"), QStringList{QStringLiteral("-t"), kind, device, folder}) == 0) {
            ok = true;
            break;
        }
    }
    if (!ok) {
        const QStringList helpers{QStringLiteral("/sbin/mount.exfat"), QStringLiteral("/sbin/mount.ntfs-3g")};
        for (const QString &helper : helpers) {
            if (QFile::exists(helper) && runner->run(helper, QStringList{device, folder}) == 0) {
                ok = true;
                break;
            }
        }
    }
    fMountMutex.unlock();
    return ok;
}

bool MLinuxFunction::USBUMount(const QString &folder)
{
    if (!isMounted(folder))
        return true;
    if (!QDir(folder).exists())
        return false;
    MRunner *runner = MRunner::current();
    runner->run(QStringLiteral("sync"), QStringList());
    runner->run(QStringLiteral("mount"), QStringList{QStringLiteral("-o"), QStringLiteral("remount,ro"), folder});
    return runner->run(QStringLiteral("umount"), QStringList{folder}) == 0;
}

bool MLinuxFunction::startCalibrate(const QString &returnProgram)
{
    const QString folder = MRunFunction::launchFolder();
    return MRunFunction::runExtProgramm(QStringLiteral("launchcalibrate"),
                                        QDir(folder).absoluteFilePath(returnProgram), true, 0, -1);
}
