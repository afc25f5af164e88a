/*
 * Changes single settings in the Samba configuration by rewriting whole text files, and reads
 * settings back through QSettings. The setters check their value first and then hand a prefix and
 * a finished line to replaceLines, which does the file work. File paths pass through MDeviceFiles,
 * so they are given here as system paths.
 */
#include "SambaFunctions.h"

#include "MDeviceFiles.h"
#include "MNetwork.h"
#include "common/MRunner.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

static const QString SMB_CONF = QStringLiteral("/etc/samba/smb.conf");

bool SambaFunctions::sambaExists()
{
    return false;
}

bool SambaFunctions::isEnabledSamba()
{
    return false;
}

void SambaFunctions::setEnabledSamba(bool enabled)
{
    Q_UNUSED(enabled)
}

bool SambaFunctions::startServices()
{
    return false;
}

bool SambaFunctions::stopServices()
{
    return false;
}

bool SambaFunctions::restartServices()
{
    return false;
}

bool SambaFunctions::reloadParams()
{
    return false;
}

bool SambaFunctions::nmbdRunning()
{
    return false;
}

bool SambaFunctions::smbdRunning()
{
    return false;
}

bool SambaFunctions::smbMount()
{
    return false;
}

bool SambaFunctions::changeSambaPassword(const QString &user, const QString &password)
{
    Q_UNUSED(user)
    Q_UNUSED(password)
    return false;
}

// Returns 1 when the file cannot be read and 2 when it cannot be written. The prefix must stand at
// the very start of a line. Where no line matches, nothing is added and the result is still 0.
int SambaFunctions::replaceLines(const QString &systemPath, const QString &prefix, const QString &line)
{
    QFile in(MDeviceFiles::path(systemPath));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    // Splitting and joining on the same character keeps a final line end: it yields an empty last
    // element, which the join turns back into the line end.
    QStringList lines = QString::fromLocal8Bit(in.readAll()).split(QLatin1Char('\n'));
    in.close();
    for (QString &l : lines)
        if (l.startsWith(prefix))
            l = line;
    return MDeviceFiles::writeWhole(systemPath, lines.join(QLatin1Char('\n')).toLocal8Bit()) ? 0 : 2;
}

int SambaFunctions::setServerString(const QString &value)
{
    // The value becomes part of one line of the file, so it must not be able to start another.
    // Result 3 sets a refused value apart from the file errors 1 and 2.
    if (!MNetwork::isLineValue(value))
        return 3;
    return replaceLines(SMB_CONF, QStringLiteral("server string"), QStringLiteral("server string = ") + value);
}

int SambaFunctions::setWorkgroup(const QString &value)
{
    if (!MNetwork::isLineValue(value))
        return 3;
    return replaceLines(SMB_CONF, QStringLiteral("workgroup"), QStringLiteral("workgroup = ") + value);
}

// Works through three files in order and stops at the first failure; files already written keep
// the new name. A result of 2 can come only from writing the last one.
int SambaFunctions::setNetbiosName(const QString &name)
{
    static const QRegularExpression netbios(QStringLiteral("^[A-Za-z0-9-]{1,15}$"));
    if (!netbios.match(name).hasMatch())
        return 1;
    if (!MDeviceFiles::writeWhole(QStringLiteral("/etc/hostname"), name.toLocal8Bit()))
        return 1;
    if (replaceLines(QStringLiteral("/etc/hosts"), QStringLiteral("127.0.1.1"), QStringLiteral("127.0.1.1 ") + name) != 0)
        return 1;
    return replaceLines(SMB_CONF, QStringLiteral("netbios name"), QStringLiteral("netbios name = ") + name);
}

QString SambaFunctions::getSambaParam(const QString &key, const QString &group)
{
    QSettings ini(MDeviceFiles::path(SMB_CONF), QSettings::IniFormat);
    // The codec has to be set before the first value is read, or it would not apply to it.
    ini.setIniCodec("UTF-8");
    ini.beginGroup(group);
    const QVariant value = ini.value(key);
    // a value with commas is read as a list
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QStringLiteral(", "));
    // A missing key ends here as an empty string.
    return value.toString();
}

QMap<int, MSambaMountItem> SambaFunctions::getSambaMountList()
{
    QByteArray out;
    static_cast<void>(MRunner::current()->runOutput(QStringLiteral("mount"), QStringList(), &out, nullptr, // no list without an answer
                                                    5000));
    QStringList shares;
    // Keeps lines such as "//server/share on /mnt type cifs (rw)". Empty output splits into one
    // empty line, which does not match.
    for (const QString &line : QString::fromLocal8Bit(out).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("type cifs")))
            shares << line;
    if (!shares.isEmpty())
        qDebug().noquote() << "getSambaMountList" << shares.join(QLatin1Char('\n'));
    return QMap<int, MSambaMountItem>();
}
