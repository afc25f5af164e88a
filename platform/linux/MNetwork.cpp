/*
 * Reads the interfaces file and resolv.conf into records and lists, and writes them back as whole
 * files together with the ifplugd settings. The enumerate methods fill fInterfaces, fNameServers,
 * fDomains and fSearchDomains, which the save methods turn into text. These members have to be
 * filled before a save, by enumerating or by hand as resetNetworksToDefault does, because
 * interfaces and resolv.conf are built from them alone and earlier text is not carried over.
 * saveInterfaces goes on to the ifplugd file once its own is written, while saveResolvConf is a
 * separate step.
 */
#include "MNetwork.h"

#include "MDeviceFiles.h"

#include <QFile>
#include <QRegularExpression>

static const QString INTERFACES_FILE = QStringLiteral("/etc/network/interfaces");
static const QString IFPLUGD_FILE = QStringLiteral("/etc/ifplugd/ifplugd.conf");
static const QString RESOLV_FILE = QStringLiteral("/etc/resolv.conf");

namespace {

// The whole text of a system file; false when it is missing or unreadable.
bool readFile(const QString &systemPath, QByteArray *bytes)
{
    QFile f(MDeviceFiles::path(systemPath));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return true;
}

QByteArray upToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

QRegularExpression caseless(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// The pattern has to cover the line from end to end: " metric 5" fits the metric pattern, while "
// metric 5 x" does not and sets nothing.
bool matchesWhole(const QString &pattern, const QString &line,
                  QRegularExpression::PatternOptions options = QRegularExpression::CaseInsensitiveOption)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern), options).match(line).hasMatch();
}

QString firstMatch(const QString &pattern, const QString &line)
{
    // Picks the value out of a line that matchesWhole has accepted: in " metric 10" the first run
    // of digits is "10". Without a match the result is a null string.
    return QRegularExpression(pattern).match(line).captured(0);
}

// saveInterfaces tests this text for emptiness to leave out an address that is not set.
QString addressText(const QHostAddress &address)
{
    return address.isNull() ? QString() : address.toString();
}

} // namespace

MNetwork::MNetwork(QObject *parent)
    : QObject(parent)
{
}

// Refuses line ends and the other control characters, so a tab is refused too. An empty value
// passes.
bool MNetwork::isLineValue(const QString &value)
{
    for (const QChar c : value)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

QStringList MNetwork::getInterfacesList()
{
    QStringList names;
    QByteArray bytes;
    if (!readFile(INTERFACES_FILE, &bytes) || bytes.isEmpty())
        return names;
    const QStringList lines = QString::fromLocal8Bit(upToZero(bytes)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Anchored at the line start, so an indented or commented iface line is not counted.
    const QRegularExpression iface = caseless(QStringLiteral("^iface.*\\sinet.*"));
    // Captures what stands between the two keywords: "iface eth0 inet static" gives "eth0".
    const QRegularExpression name = caseless(QStringLiteral("(?:^iface\\s+)(.*)(?:\\s+inet.*)"));
    for (const QString &line : lines)
        if (iface.match(line).hasMatch())
            names << name.match(line).captured(1);
    return names;
}

MInterfaceSettings MNetwork::getInterfaceSettings(const QString &name)
{
    // The early returns below hand back this record with its name and defaults; fConfigured still
    // false tells the caller that no stanza was found.
    MInterfaceSettings s;
    s.fName = name;
    QByteArray bytes;
    if (!readFile(INTERFACES_FILE, &bytes))
        return s;
    const QStringList lines = QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return s;
    // A name may hold a dot, as in "eth0.5", which unescaped would match any character.
    const QString escaped = QRegularExpression::escape(name);
    // One auto line may list several names: "auto lo eth0" counts for "eth0" as well as for "lo".
    const QRegularExpression autoLine = caseless(QStringLiteral("^auto.*\\s\\b%1\\b.*").arg(escaped));
    const QRegularExpression hotplugLine = caseless(QStringLiteral("^allow-hotplug.*\\s\\b%1\\b.*").arg(escaped));
    const QString ifacePattern = QStringLiteral("^iface\\s%1\\sinet.*").arg(escaped);
    const QRegularExpression ifaceLine = caseless(ifacePattern);
    bool autoFound = false;
    bool hotplugFound = false;
    // The whole file is looked at, because an auto or allow-hotplug line may stand before or after
    // the stanza.
    for (const QString &line : lines) {
        autoFound = autoFound || autoLine.match(line).hasMatch();
        hotplugFound = hotplugFound || hotplugLine.match(line).hasMatch();
        s.fConfigured = s.fConfigured || ifaceLine.match(line).hasMatch();
    }
    s.fAutoStart = autoFound || hotplugFound;
    // With several stanzas of the same name, the first one is read.
    for (int i = 0; i < lines.size(); ++i)
        if (matchesWhole(ifacePattern, lines.at(i))) {
            s.fIfaceLine = i;
            break;
        }
    if (!s.fConfigured || s.fIfaceLine < 0)
        return s;

    const QString &iface = lines.at(s.fIfaceLine);
    // The words are tried in this order on the iface line alone. "iface eth0 inet static" gives 3;
    // "manual" fits none, so fMethod stays 0 and fUnknownMethod is set.
    if (caseless(QStringLiteral("\\bdhcp\\b")).match(iface).hasMatch())
        s.fMethod = 2;
    else if (caseless(QStringLiteral("\\bstatic\\b")).match(iface).hasMatch())
        s.fMethod = 3;
    else if (caseless(QStringLiteral("\\bloopback\\b")).match(iface).hasMatch())
        s.fMethod = 1;
    else
        s.fUnknownMethod = true;

    static const QString ip = QStringLiteral("\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}");
    static const QString mac = QStringLiteral("\\w{2}\\:\\w{2}\\:\\w{2}\\:\\w{2}\\:\\w{2}\\:\\w{2}");
    const QRegularExpression wpaConf = caseless(QStringLiteral("(?:^|\\s+)wpa-conf\\s+(.*)"));
    const QRegularExpression dnsDomain = caseless(QStringLiteral("(?:^|\\s+)dns-domain\\s+(.*)"));
    const QRegularExpression dnsServers = caseless(QStringLiteral("(?:^|\\s+)dns-nameservers\\s+(.*)"));
    // The options run from the line after iface to the next line that begins with one of the four
    // keywords, or to the end of the file. A repeated address, netmask or metric replaces the
    // earlier one, whereas each dns-nameservers line adds to the list.
    for (int i = s.fIfaceLine + 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (matchesWhole(QStringLiteral("^(auto|iface|allow-hotplug|mapping).*"), line))
            break;
        QRegularExpressionMatch m;
        // The pattern checks the number of digits, not the range: a part of 300 passes it, but
        // QHostAddress then comes out null and the field counts as not set.
        if (matchesWhole(QStringLiteral("((^|\\s+)address)(\\s+)(\\d{1,3}\\.){3}\\d{1,3}"), line))
            s.fAddress = QHostAddress(firstMatch(ip, line));
        else if (matchesWhole(QStringLiteral("((^|\\s+)netmask)(\\s+)(\\d{1,3}\\.){3}\\d{1,3}"), line))
            s.fNetmask = QHostAddress(firstMatch(ip, line));
        else if (matchesWhole(QStringLiteral("((^|\\s+)gateway)(\\s+)(\\d{1,3}\\.){3}\\d{1,3}"), line))
            s.fGateway = QHostAddress(firstMatch(ip, line));
        else if (matchesWhole(QStringLiteral("((^|\\s+)metric)(\\s+)\\d{1,6}"), line))
            s.fMetric = firstMatch(QStringLiteral("\\d{1,6}"), line).toInt();
        else if (matchesWhole(QStringLiteral("((^|\\s+)hwaddress ether)(\\s+)(\\w{2}\\:){5}\\w{2}"), line))
            s.fHwAddress = firstMatch(mac, line);
        else if ((m = wpaConf.match(line)).hasMatch())
            s.fWpaConf = m.captured(1);
        else if ((m = dnsDomain.match(line)).hasMatch())
            s.fDnsDomain = m.captured(1);
        else if ((m = dnsServers.match(line)).hasMatch())
            for (const QString &word : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                s.fDnsServers << QHostAddress(word);
    }
    return s;
}

void MNetwork::enumerateInterfaces()
{
    fInterfaces.clear();
    // Each name leads to a new read of the file, so a stanza that vanishes in between comes back
    // with fConfigured false and is left out.
    for (const QString &name : getInterfacesList()) {
        const MInterfaceSettings s = getInterfaceSettings(name);
        if (s.fConfigured)
            fInterfaces << s;
    }
}

void MNetwork::enumerateResolvConf()
{
    // Cleared first, so a missing or empty file leaves empty lists and a second call does not
    // double the entries.
    fNameServers.clear();
    fDomains.clear();
    fSearchDomains.clear();
    QByteArray bytes;
    if (!readFile(RESOLV_FILE, &bytes) || bytes.isEmpty())
        return;
    for (const QString &line : QString::fromLocal8Bit(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Tabs and runs of blanks become one blank, so a keyword and its value split into two
        // words however they are spaced. A line is used only when it holds exactly these two.
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2)
            continue;
        if (words.first().startsWith(QLatin1String("nameserver")))
            fNameServers << QHostAddress(words.at(1));
        else if (words.first().startsWith(QLatin1String("domain")))
            fDomains << words.at(1);
        else if (words.first().startsWith(QLatin1String("search")))
            fSearchDomains << words.at(1);
    }
}

// Checks the names and domains of all records before it builds any text, so one refused value
// leaves both files as they were.
bool MNetwork::saveInterfaces()
{
    // a value with a line break would add lines (options, stanzas) of its own
    for (const MInterfaceSettings &s : qAsConst(fInterfaces))
        if (!isLineValue(s.fDnsDomain) || !isLineValue(s.fName)) {
            qDebug() << "MNetwork::saveInterfaces: a value holds a control character; nothing written";
            return false;
        }
    QStringList out{QStringLiteral("#"), QStringLiteral("# Network configuration file."),
                    QStringLiteral("# Created by Ostrivan software (%1).").arg(QStringLiteral("Z7 Tellor.")), QString()};
    for (const MInterfaceSettings &s : qAsConst(fInterfaces)) {
        // Loopback is written as fixed text without looking at fName or fConfigured; the nameless
        // record in resetNetworksToDefault relies on this.
        if (s.fMethod == 1) {
            out << QStringLiteral("# The loopback interface") << QStringLiteral("auto lo")
                << QStringLiteral("iface lo inet loopback") << QString();
            continue;
        }
        // A static stanza needs its address line, so a record without an address is left out as a
        // whole.
        if (!s.fConfigured || (s.fMethod == 3 && addressText(s.fAddress).isEmpty()))
            continue;
        const QString lower = s.fName.toLower();
        if (lower.startsWith(QLatin1String("eth")))
            out << QStringLiteral("# The wired interface");
        else if (lower.startsWith(QLatin1String("wlan")))
            out << QStringLiteral("# The wireless interface");
        else if (lower.startsWith(QLatin1String("ppp")))
            out << QStringLiteral("# The GRPS/3G/4G interface");
        if (s.fAutoStart)
            out << QStringLiteral("auto %1").arg(s.fName);
        out << QStringLiteral("iface %1 inet %2").arg(s.fName, s.fMethod == 3 ? QStringLiteral("static")
                                                                            : QStringLiteral("dhcp"));
        if (s.fMethod == 3) {
            out << QStringLiteral(" address %1").arg(addressText(s.fAddress));
            if (!addressText(s.fNetmask).isEmpty())
                out << QStringLiteral(" netmask %1").arg(addressText(s.fNetmask));
            if (!addressText(s.fGateway).isEmpty())
                out << QStringLiteral(" gateway %1").arg(addressText(s.fGateway));
        }
        if (s.fMetric > 0)
            out << QStringLiteral(" metric %1").arg(s.fMetric);
        if (!s.fDnsDomain.isEmpty())
            out << QStringLiteral(" dns-domain %1").arg(s.fDnsDomain);
        if (!s.fDnsServers.isEmpty()) {
            QString line = QStringLiteral(" dns-nameservers");
            for (const QHostAddress &a : s.fDnsServers)
                line += QStringLiteral(" %1").arg(addressText(a));
            out << line;
        }
        // An empty line closes the stanza; getInterfaceSettings drops such lines when it reads the
        // file.
        out << QString();
    }
    QByteArray bytes;
    for (const QString &line : qAsConst(out))
        bytes += line.toLocal8Bit() + '\n';
    // The ifplugd file is touched only after this write has succeeded, so a failure here leaves
    // both old files in step with each other.
    if (!MDeviceFiles::writeWhole(INTERFACES_FILE, bytes))
        return false;
    return saveIfPlugdConf();
}

bool MNetwork::saveIfPlugdConf()
{
    QStringList lines;
    QByteArray bytes;
    // A missing file is no error: lines stays empty and the text is made from what is added below.
    // In an existing file, lines that none of the patterns match are kept.
    if (readFile(IFPLUGD_FILE, &bytes))
        lines = QString::fromLocal8Bit(upToZero(bytes)).split(QLatin1Char('\n'));
    QStringList all;
    QStringList hotplug;
    // Loopback and records of an unknown method have neither 2 nor 3 and stay out. hotplug is the
    // part of all whose names contain "wlan".
    for (const MInterfaceSettings &s : qAsConst(fInterfaces))
        if ((s.fMethod == 2 || s.fMethod == 3) && s.fAutoStart) {
            all << s.fName;
            if (s.fName.contains(QLatin1String("wlan")))
                hotplug << s.fName;
        }
    // Captures lines by reference, so it also sees what put has added. Case counts here, unlike in
    // the interfaces file.
    const auto find = [&lines](const QString &pattern) {
        for (int i = 0; i < lines.size(); ++i)
            if (matchesWhole(pattern, lines.at(i), QRegularExpression::NoPatternOption))
                return i;
        return -1;
    };
    // Replaces the first matching line where it stands, or adds the line at the end, so repeated
    // saves do not pile up entries.
    const auto put = [&](const QString &pattern, const QString &line) {
        const int at = find(pattern);
        if (at < 0)
            lines << line;
        else
            lines[at] = line;
    };
    // With eth0 and wlan0 both starting automatically, the two lines are INTERFACES="eth0 wlan0"
    // and HOTPLUG_INTERFACES="wlan0".
    put(QStringLiteral("^INTERFACES=.*"), QStringLiteral("INTERFACES=\"%1\"").arg(all.join(QLatin1Char(' '))));
    put(QStringLiteral("^HOTPLUG_INTERFACES=.*"),
        QStringLiteral("HOTPLUG_INTERFACES=\"%1\"").arg(hotplug.join(QLatin1Char(' '))));
    // Options already in the file are kept; this default is added only when the line is missing.
    // The pattern wants "=" right after ARGS, so a line for ARGS_wlan0 does not count.
    if (find(QStringLiteral("^ARGS=.*")) < 0)
        lines << QStringLiteral("ARGS=\"%1\"").arg(QStringLiteral("-MfI -u2 -d2"));
    for (const QString &name : qAsConst(hotplug))
        if (find(QStringLiteral("^ARGS_%1=.*").arg(QRegularExpression::escape(name))) < 0)
            lines << QStringLiteral("ARGS_%1=\"%2\"").arg(name, QStringLiteral("-fMwI -u5 -d2"));
    // A failure is only logged and the answer stays true: the interfaces file is already written,
    // and the result of saveInterfaces speaks for that one.
    if (!MDeviceFiles::writeWhole(IFPLUGD_FILE, lines.join(QLatin1Char('\n')).toLocal8Bit()))
        qDebug() << "MNetwork::saveIfPlugdConf: cannot write" << MDeviceFiles::path(IFPLUGD_FILE);
    return true;
}

bool MNetwork::saveResolvConf()
{
    // The file is replaced but not created: where it does not exist, nothing is written and the
    // answer is false.
    if (!QFile::exists(MDeviceFiles::path(RESOLV_FILE)))
        return false;
    for (const QString &value : fDomains + fSearchDomains)
        if (!isLineValue(value))
            return false;
    // The text is gathered first and written once. Its lines come out grouped by kind, servers
    // before domains before search domains, whatever their order was in the file read.
    QByteArray bytes;
    for (const QHostAddress &a : qAsConst(fNameServers))
        bytes += QStringLiteral("nameserver %1\n").arg(addressText(a)).toLocal8Bit();
    for (const QString &d : qAsConst(fDomains))
        bytes += QStringLiteral("domain %1\n").arg(d).toLocal8Bit();
    for (const QString &d : qAsConst(fSearchDomains))
        bytes += QStringLiteral("search %1\n").arg(d).toLocal8Bit();
    return MDeviceFiles::writeWhole(RESOLV_FILE, bytes);
}

bool MNetwork::resetNetworksToDefault()
{
    // A local object takes the defaults, so another MNetwork keeps its lists and has to enumerate
    // again to show them.
    MNetwork net;
    MInterfaceSettings lo;
    lo.fAutoStart = true;
    lo.fConfigured = true;
    lo.fMethod = 1;
    MInterfaceSettings eth;
    eth.fName = QStringLiteral("eth0");
    eth.fAutoStart = true;
    eth.fConfigured = true;
    eth.fMethod = 3;
    eth.fAddress = QHostAddress(QStringLiteral("192.168.1.100"));
    eth.fNetmask = QHostAddress(QStringLiteral("255.255.255.0"));
    eth.fGateway = QHostAddress(QStringLiteral("192.168.1.1"));
    eth.fMetric = 1;
    // fAutoStart stays false, so wlan0 gets an iface line but no auto line, and the ifplugd lists
    // come out as INTERFACES="eth0" and HOTPLUG_INTERFACES="".
    MInterfaceSettings wlan;
    wlan.fName = QStringLiteral("wlan0");
    wlan.fConfigured = true;
    wlan.fMethod = 2;
    net.fInterfaces << lo << eth << wlan;
    net.fNameServers << QHostAddress(QStringLiteral("192.168.1.1"));
    const bool ifaces = net.saveInterfaces();
    // The interfaces result is taken before and saveResolvConf stands first in the condition, so
    // both files are tried even when the first one fails.
    return net.saveResolvConf() && ifaces;
}
