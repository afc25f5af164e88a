/*
 * Wraps Linux programs and system files as static services: mounting and unmounting sticks,
 * reading facts about the machine, and changing its clock, host name and passwords. No object
 * state is kept; the one shared item is a mutex that lets a single USBMount run at a time.
 * USBTestMount reads the mount state afresh from /proc/mounts, and the unmount and remount methods
 * ask it before they run a program. Facts come through commandOutput, which runs a program, or
 * readSystemFile, which reads a file under the device root; a fact that cannot be had comes back
 * empty.
 */
#include "MLinuxFunction.h"

#include "MDeviceFiles.h"
#include "MRunFunction.h"
#include "common/MRunner.h"
#include "common/ForeignGround.h"
#include "RidozFunction.h"
#include "common/MPathConsts.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTimer>

// Held for the whole of USBMount, including its two-second pause and the mount attempts. It is not
// recursive: a second USBMount started by an event during that pause waits 200 ms, gets no lock
// and returns false.
static QMutex fMountMutex;

namespace {

// Wait handed to each run of mount, sync and umount. One USBMount can go through four file systems
// and two helpers, so up to six such waits may follow one another.
const int mountMs = 60000;

// Gives mount points one spelling, so that the text comparison in USBTestMount works: with /media
// as the current directory, "usb/" and "/media//usb" both become "/media/usb". Symbolic links are
// kept as they are.
QString absolute(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// What the information program printed: ASCII up to its first zero byte,
// blanks collapsed.
QString commandOutput(const QString &program, const QStringList &args)
{
    QByteArray out;
    // A negative result gives a null string, so to a caller testing isEmpty() a failed run looks
    // like a program that printed nothing.
    if (MRunFunction::runExtProgrammOutput(program, args, 1000, &out) < 0)
        return QString();
    const int zero = out.indexOf('\0');
    if (zero >= 0)
        out.truncate(zero);
    // simplified() also drops the newline that ends the output of these programs.
    return QString::fromLatin1(out).simplified();
}

// The whole file of the machine as text up to its first zero byte; false
// when it does not open.
bool readSystemFile(const QString &systemPath, QString *text)
{
    QFile f(MDeviceFiles::path(systemPath));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Files under /proc report a size of zero, so the data is read to its end instead of relying
    // on size().
    QByteArray bytes = f.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    *text = QString::fromLocal8Bit(bytes);
    return true;
}

// Host names: labels of letters, digits and hyphens (not at either end),
// 1 to 63 characters each, 253 in all.
bool isHostName(const QString &name)
{
    // One character alone is a valid label; a longer one has a first character, up to 61 in the
    // middle and a last one, which makes 63 at most.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (name.isEmpty() || name.size() > 253)
        return false;
    // Empty parts are kept by this split, so "a..b" or a trailing dot leaves an empty label, which
    // fails the match.
    const QStringList labels = name.split(QLatin1Char('.'));
    for (const QString &l : labels)
        if (!label.match(l).hasMatch())
            return false;
    return true;
}

// Whether a line of the hosts file names the host as a whole word.
bool hostsLineNames(const QString &line, const QString &name)
{
    // Text after # is a comment; a name that stands only there does not count.
    const QString data = line.section(QLatin1Char('#'), 0, 0);
    const QStringList words = data.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Word 0 is the address, so the search starts at 1. On a line with an address, "box" and
    // "box.lan", the name "BOX" is found and "box2" is not.
    for (int i = 1; i < words.size(); ++i)
        if (words.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool MLinuxFunction::USBMount(const QString &device, const QString &folder, int flags)
{
    // The mutex is released by hand at the end. A return added between here and that unlock would
    // leave it locked and make later mounts fail.
    if (!fMountMutex.tryLock(200))
        return false;
    QDir().mkpath(folder);
    // A stick just plugged in may not have its device node yet. There is a single wait of 2 s, and
    // the mount is tried afterwards whether the node has come or not.
    if (!QFile::exists(MDeviceFiles::path(device)))
        pause(2000);
    const QString target = absolute(folder);
    // Whatever the stick holds is its owner's choice.
    ForeignGround::addStickFolder(target);
    // nothing on a stick runs as a program, takes rights or is a device
    QStringList options{QStringLiteral("nosuid,nodev,noexec")};
    // The bits are tested one by one: flags 17 (1 + 16) gives "nosuid,nodev,noexec,ro,sync", and
    // other bits change nothing.
    if (flags & 1)
        options << QStringLiteral("ro");
    if (flags & 16)
        options << QStringLiteral("sync");
    const QString optionText = options.join(QLatin1Char(','));
    MRunner *runner = MRunner::current();
    bool ok = false;
    // Each try names its type; a result other than 0 moves on to the next type, and the first
    // success ends the loop.
    for (const char *kind : {"vfat", "ext2", "ext3", "ext4"}) {
        if (runner->run(QStringLiteral("mount"),
                        QStringList{QStringLiteral("-t"), QLatin1String(kind), QStringLiteral("-o"), optionText,
                                    device, target},
                        QString(), mountMs)
            == 0) {
            ok = true;
            break;
        }
    }
    if (!ok) {
        // Reached only when none of the four types mounted. A helper that is not installed in
        // /sbin is passed over without a run.
        for (const char *helper : {"mount.exfat", "mount.ntfs-3g"}) {
            if (!QFile::exists(MDeviceFiles::path(QStringLiteral("/sbin/") + QLatin1String(helper))))
                continue;
            if (runner->run(QLatin1String(helper), QStringList{QStringLiteral("-o"), optionText, device, target},
                            QString(), mountMs)
                == 0) {
                ok = true;
                break;
            }
        }
    }
    fMountMutex.unlock();
    return ok;
}

bool MLinuxFunction::USBTestMount(const QString &path)
{
    QString text;
    if (!readSystemFile(QStringLiteral("/proc/mounts"), &text))
        return false;
    const QString target = absolute(path);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // A line holds the device, the mount point, the type and more, split by single blanks, so
        // the second part is the mount point. The empty string after the last newline has one part
        // and is skipped.
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 2)
            continue;
        // the kernel writes blanks in paths as \040
        QString point = parts.at(1);
        // "/media/MY\040STICK" from the list becomes "/media/MY STICK", the form that absolute()
        // gives.
        point.replace(QLatin1String("\\040"), QLatin1String(" "));
        if (QDir::cleanPath(point) == target)
            return true;
    }
    return false;
}

bool MLinuxFunction::USBUMount(const QString &folder)
{
    const QString target = absolute(folder);
    // Asked before the folder check, so a folder that is neither mounted nor present counts as
    // success.
    if (!USBTestMount(target))
        return true;
    if (!QDir(folder).exists())
        return false;
    MRunner *runner = MRunner::current();
    // The unmount writes what is left and answers for the stick.
    static_cast<void>(runner->run(QStringLiteral("sync"), QStringList(), QString(), mountMs)); // umount flushes too
    // If this succeeds and the umount then fails, the stick stays mounted, but read-only.
    static_cast<void>(runner->run(QStringLiteral("mount"), // the umount below answers
                                  QStringList{QStringLiteral("-o"), QStringLiteral("remount,ro"), target}, QString(),
                                  mountMs));
    return runner->run(QStringLiteral("umount"), QStringList{target}, QString(), mountMs) == 0;
}

bool MLinuxFunction::USBTestMountAndUnMount(const QString &path)
{
    // An unmounted path gives false here, while USBUMount alone would give true, so a caller can
    // tell that something really was unmounted.
    return USBTestMount(path) ? USBUMount(path) : false;
}

bool MLinuxFunction::remountTo(const QDir &dir, bool rw)
{
    const QString target = absolute(dir.path());
    if (!USBTestMount(target))
        return false;
    return MRunner::current()->run(QStringLiteral("mount"),
                                   QStringList{QStringLiteral("-o"),
                                               rw ? QStringLiteral("remount,rw") : QStringLiteral("remount,ro"),
                                               target},
                                   QString(), mountMs)
           == 0;
}

bool MLinuxFunction::remountBootToRW()
{
    return remountTo(MPathConsts::getSDCardBootPath(), true);
}

bool MLinuxFunction::remountBootToRO()
{
    return remountTo(MPathConsts::getSDCardBootPath(), false);
}

void MLinuxFunction::pause(int ms)
{
    // A local event loop runs until the timer quits it, so signals, timers and slots of this
    // thread go on during the wait. A caller must expect that such a slot has changed its state by
    // the time this returns.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

QString MLinuxFunction::getLinuxKernelRelease()
{
    return commandOutput(QStringLiteral("uname"), QStringList{QStringLiteral("-r")});
}

QString MLinuxFunction::getLinuxKernelVersion()
{
    return commandOutput(QStringLiteral("uname"), QStringList{QStringLiteral("-v")});
}

QString MLinuxFunction::getCommadLineLinuxKernel()
{
    return commandOutput(QStringLiteral("cat"), QStringList{QStringLiteral("/proc/cmdline")});
}

QString MLinuxFunction::getHostName()
{
    return commandOutput(QStringLiteral("hostname"), QStringList());
}

QString MLinuxFunction::getUserName()
{
    return commandOutput(QStringLiteral("id"), QStringList{QStringLiteral("-u"), QStringLiteral("-n")});
}

QString MLinuxFunction::getCPUModel()
{
    QString text;
    if (!readSystemFile(QStringLiteral("/proc/cpuinfo"), &text))
        return QString();
    // Only white space may stand between the word and the colon, and case counts: "Model : X"
    // gives "X", while "model name : X" does not match.
    static const QRegularExpression model(QStringLiteral("^Model(?:\\s*|\\t*):\\s(.*)$"));
    static const QRegularExpression hardware(QStringLiteral("^Hardware(?:\\s*|\\t*):\\s(.*)$"));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order in the file decides, not the order of the two patterns: a Hardware line above a
    // Model line is the one returned.
    for (const QString &line : lines) {
        QRegularExpressionMatch m = model.match(line);
        if (!m.hasMatch())
            m = hardware.match(line);
        if (m.hasMatch())
            return m.captured(1).trimmed();
    }
    return QString();
}

QString MLinuxFunction::getCPUSerial()
{
    QString text;
    if (!readSystemFile(QStringLiteral("/proc/cpuinfo"), &text)) {
        qDebug() << "getCPUSerial" << "no file";
        return QString();
    }
    // Matched against the whole text instead of line by line. The value must be word characters
    // followed directly by a newline.
    static const QRegularExpression serial(QStringLiteral(".*Serial(?:\\s*|\\t*):\\s(\\w+)\\n"));
    const QRegularExpressionMatch m = serial.match(text);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QStringList MLinuxFunction::getOSReleaseFullInfo()
{
    QString text;
    if (!readSystemFile(QStringLiteral("/etc/os-release"), &text))
        return QStringList();
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString l = line;
        // Files with CR LF line ends lose the CR here; a line made of a CR alone becomes empty and
        // is dropped below.
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (!l.isEmpty())
            lines << l;
    }
    return lines;
}

QString MLinuxFunction::getOSReleaseDateBuild()
{
    static const QRegularExpression build(QStringLiteral("^BUILD DATE/TIME:.*"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The prefix "BUILD DATE/TIME:" has 16 characters, so mid(16) starts right after the colon.
    // Matching without regard to case does not change that length.
    const QStringList lines = getOSReleaseFullInfo();
    for (const QString &line : lines)
        if (build.match(line).hasMatch())
            return line.mid(16).trimmed();
    return QString();
}

QString MLinuxFunction::errnoToString(int code)
{
    return RidozFunction::errnoToString(code);
}

bool MLinuxFunction::setDateTime(const QDateTime &dateTime)
{
    const QStringList args{QStringLiteral("--set"), dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
    // The system clock goes first because setDateTimeToHWClock copies from it. A failure here
    // leaves the hardware clock alone; a failure there returns false although the system clock has
    // already changed.
    const int rc = MRunFunction::runSimpleExtProgramm(QStringLiteral("/bin/date"), args, 3000);
    if (rc != 0) {
        qDebug().noquote() << QStringLiteral("%1: Error set date/time. Command: %2 (%3).")
                                  .arg(QStringLiteral("MLinuxFunction"), args.join(QLatin1Char(' ')))
                                  .arg(rc);
        return false;
    }
    return setDateTimeToHWClock();
}

bool MLinuxFunction::setDateTimeToHWClock()
{
    // The hardware clock is written as local time, not UTC, so whatever reads it at boot has to
    // expect the same.
    const int rc = MRunFunction::runSimpleExtProgramm(
        QStringLiteral("hwclock"), QStringList{QStringLiteral("--systohc"), QStringLiteral("--localtime")}, 5000);
    if (rc != 0) {
        qDebug().noquote()
            << QStringLiteral("%1: Error sync date/time (%2).").arg(QStringLiteral("MLinuxFunction")).arg(rc);
        return false;
    }
    return true;
}

bool MLinuxFunction::setDateTimeFromInternet()
{
    return MRunFunction::runSimpleExtProgramm(QStringLiteral("/usr/bin/z7_settime.sh"), QStringList(), 20000) == 0;
}

bool MLinuxFunction::setHostName(const QString &name)
{
    if (!isHostName(name)) {
        qDebug() << "MLinuxFunction::setHostName: not a host name:" << name;
        return false;
    }
    const QString hostsFile = MDeviceFiles::path(QStringLiteral("/etc/hosts"));
    QString text;
    readSystemFile(QStringLiteral("/etc/hosts"), &text);
    // An empty text splits into one empty string, and a text that ends with a newline leaves one
    // at the end. It is removed so that new lines follow the last real one and the joined text
    // ends with a single newline.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool named = false;
    bool local = false;
    for (const QString &line : lines) {
        // A name already present on some line, under whatever address, leaves the file unwritten,
        // so setting the same name twice adds no second line.
        named = named || hostsLineNames(line, name);
        local = local || hostsLineNames(line, QStringLiteral("localhost"));
    }
    if (!named) {
        if (!local)
            lines << QStringLiteral("127.0.0.1\tlocalhost");
        lines << QStringLiteral("127.0.0.1\t%1").arg(name);
        // a new file renamed over the old one: a power cut or a full disk
        // leaves the old one whole
        if (!MDeviceFiles::writeWhole(QStringLiteral("/etc/hosts"),
                                      (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit())) {
            qDebug() << "MLinuxFunction::setHostName: cannot write" << hostsFile;
            return false;
        }
    }
    // Runs after the hosts file is done, so the new name already has its line when it takes
    // effect. A failed write returns earlier and the old name stays.
    return MRunFunction::runSimpleExtProgramm(QStringLiteral("/usr/bin/hostnamectl"),
                                              QStringList{QStringLiteral("set-hostname"), name}, 15000)
           == 0;
}

int MLinuxFunction::changeSystemPassword(const QString &user, const QString &password)
{
    // the password goes only to the program's input, three times (the old
    // one where asked, the new one and its repetition)
    const QByteArray line = password.toLocal8Bit() + '\n';
    const int status = MRunner::current()->runWithInput(QStringLiteral("passwd"), QStringList{user},
                                                        line + line + line, nullptr, 15000);
    if (status == 0)
        return 0;
    // The exit code sits above the low byte of the status: 256 gives 1 and 2560 gives 10. A
    // negative status gives -1.
    return status < 0 ? -1 : status / 256;
}

bool MLinuxFunction::changeVNCPassword(const QString &password)
{
    Q_UNUSED(password)
    return false;
}

bool MLinuxFunction::restartVNCService()
{
    return true;
}

bool MLinuxFunction::startCalibrate(const QString &returnProgram)
{
    // An absolute returnProgram is used unchanged; a relative one is joined to this folder, so
    // "menu" in "/opt/app" becomes "/opt/app/menu".
    const QString folder = MRunFunction::launchFolder();
    return MRunFunction::runExtProgramm(QStringLiteral("launchcalibrate"),
                                        QDir(folder).absoluteFilePath(returnProgram), true, 0, -1);
}

QString MLinuxFunction::Ba16ToBa10(QByteArray &digits)
{
    if (digits.isEmpty())
        return QString();
    int zeros = 0;
    while (zeros < digits.size() && digits.at(zeros) == '0')
        ++zeros;
    // Zeros alone come back as the same number of zeros, "000" as "000", and here the argument is
    // left unchanged.
    if (zeros == digits.size())
        return QString(zeros, QLatin1Char('0'));
    digits.remove(0, zeros);
    // The pairs below need an even length: "00F" is cut to "F" and padded to "0F", which gives
    // "0015".
    if (digits.size() % 2)
        digits.prepend('0');
    QString result;
    int pos = 0;
    // Leaves two or four digits for the last step. "A1B2C3" has six: A1 gives "161", then B2C3
    // gives "45763", together "16145763". The widths 2 and 4 are minimums, so a pair above 99
    // takes three digits.
    while (digits.size() - pos > 4) {
        result += QStringLiteral("%1").arg(digits.mid(pos, 2).toUInt(nullptr, 16), 2, 10, QLatin1Char('0'));
        pos += 2;
    }
    result += QStringLiteral("%1").arg(digits.mid(pos).toUInt(nullptr, 16), 4, 10, QLatin1Char('0'));
    return result;
}
