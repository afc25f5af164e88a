#include "support/WholeSecondsFs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace z7test {

namespace {

// Runs a program of the machine; the error text when it did not succeed.
QString run(const QString &program, const QStringList &args)
{
    const QString exe = QStandardPaths::findExecutable(program, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    if (exe.isEmpty())
        return program + QStringLiteral(" is not installed");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        static_cast<void>(p.waitForFinished(5000)); // killed: its end only reaps it
        return program + QStringLiteral(" did not finish");
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll()).trimmed();
    return QString();
}

} // namespace

WholeSecondsFs::WholeSecondsFs(const QString &dir)
{
    if (::geteuid() != 0) {
        reason = QStringLiteral("a loop mount needs root");
        return;
    }
    const QString image = dir + QStringLiteral("/whole-seconds.img");
    mountPoint = dir + QStringLiteral("/whole-seconds");
    QFile img(image);
    if (!img.open(QIODevice::WriteOnly) || !img.resize(16 * 1024 * 1024)) {
        reason = QStringLiteral("no image file: ") + img.errorString();
        return;
    }
    img.close();
    if (!QDir().mkpath(mountPoint)) {
        reason = QStringLiteral("no mount point");
        return;
    }
    reason = run(QStringLiteral("mkfs.ext4"), {"-q", "-F", "-I", "128", image});
    if (reason.isEmpty())
        reason = run(QStringLiteral("mount"), {"-o", "loop", image, mountPoint});
    if (!reason.isEmpty())
        return;
    mounted = true;
    // It must keep whole seconds indeed.
    const QString probe = mountPoint + QStringLiteral("/probe");
    QFile f(probe);
    struct stat st;
    if (!f.open(QIODevice::WriteOnly) || f.write("x", 1) != 1) {
        reason = QStringLiteral("the mounted file system cannot be written");
        return;
    }
    f.close();
    if (::stat(QFile::encodeName(probe).constData(), &st) != 0 || st.st_mtim.tv_nsec != 0)
        reason = QStringLiteral("the file system keeps fractions of a second");
    static_cast<void>(QFile::remove(probe)); // the probe only looked at the times
}

WholeSecondsFs::~WholeSecondsFs()
{
    if (!mounted)
        return;
    // a busy file system is detached now and goes once its last file closes
    if (!run(QStringLiteral("umount"), {mountPoint}).isEmpty())
        static_cast<void>(run(QStringLiteral("umount"), {"-l", mountPoint}).isEmpty()); // nothing more to do
}

void waitForNewSecond()
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() % 1000;
    QThread::msleep(static_cast<unsigned long>(1000 - ms + 5));
}

} // namespace z7test
