// The live queries and restarts of MNetwork.
#include "MNetwork.h"

#include "common/MRunner.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

int MNetwork::linkPauseMs = 3000;
int MNetwork::scriptLimitMs = 120000;

namespace {

const int IFCONFIG_MS = 3000 + 3000;
const int TOOL_MS = 30000 + 30000;

bool runTool(const QString &program, const QStringList &args)
{
    return MRunner::current()->run(program, args, QString(), TOOL_MS) == 0;
}

// ifconfig's answer; false when it did not run or reported the interface
// missing.
bool ifconfig(const QStringList &args, QString *out)
{
    QByteArray stdOut;
    QByteArray stdErr;
    if (MRunner::current()->runOutput(QStringLiteral("ifconfig"), args, &stdOut, &stdErr, IFCONFIG_MS) < 0)
        return false;
    if (!stdErr.isEmpty() || stdOut.contains("Device not found"))
        return false;
    *out = QString::fromLocal8Bit(stdOut);
    return true;
}

void logLine(const char *op, const QString &text, bool failure)
{
    if (failure)
        qWarning().noquote() << op << text;
    else
        qDebug().noquote() << op << text;
}

// One link step of a restart: down, the pause and up.
bool linkDownUp(const char *op, const QString &name)
{
    if (!runTool(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), name, QStringLiteral("down")})) {
        logLine(op, QStringLiteral("Stop %1 err!").arg(name), true);
        return false;
    }
    logLine(op, QStringLiteral("Stop %1 end").arg(name), false);
    MNetwork::delayMs(MNetwork::linkPauseMs);
    if (!runTool(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), name, QStringLiteral("up")})) {
        logLine(op, QStringLiteral("Start %1 err!").arg(name), true);
        return false;
    }
    logLine(op, QStringLiteral("Start %1 end").arg(name), false);
    return true;
}

bool flush(const char *op, const QString &name)
{
    if (!runTool(QStringLiteral("ip"), {QStringLiteral("address"), QStringLiteral("flush"), QStringLiteral("dev"), name})) {
        logLine(op, QStringLiteral("Flush %1 address err!").arg(name), true);
        return false;
    }
    logLine(op, QStringLiteral("Flush %1 address end").arg(name), false);
    return true;
}

bool isLoopbackOrLinkLocal(const QHostAddress &a)
{
    return a == QHostAddress(QHostAddress::LocalHost) || a.toString().startsWith(QLatin1String("169.254."));
}

} // namespace

QList<MNetwork::NamedAddress> MNetwork::systemAddresses()
{
    QList<NamedAddress> list;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry &entry : iface.addressEntries())
            list << NamedAddress{iface.name(), entry.ip()};
    return list;
}

QList<QHostAddress> MNetwork::runIPs(const QList<NamedAddress> &addresses)
{
    return ipsOf(addresses, QString());
}

QList<QHostAddress> MNetwork::ipsOf(const QList<NamedAddress> &addresses, const QString &name)
{
    QList<QHostAddress> list;
    for (const NamedAddress &a : addresses)
        if ((name.isEmpty() || a.interfaceName == name) && a.address.protocol() == QAbstractSocket::IPv4Protocol
            && !isLoopbackOrLinkLocal(a.address))
            list << a.address;
    return list;
}

QStringList MNetwork::ipsToString(const QList<NamedAddress> &addresses)
{
    QStringList list;
    for (const NamedAddress &a : addresses)
        if (a.address.protocol() == QAbstractSocket::IPv4Protocol && a.address != QHostAddress(QHostAddress::LocalHost))
            list << a.address.toString();
    return list;
}

QList<QHostAddress> MNetwork::getAllRunIPs()
{
    return runIPs(systemAddresses());
}

QStringList MNetwork::getAllRunIPsToString()
{
    QStringList list;
    for (const QHostAddress &a : getAllRunIPs())
        list << a.toString();
    return list;
}

QList<QHostAddress> MNetwork::getAllIPs(const QString &name)
{
    return ipsOf(systemAddresses(), name);
}

QStringList MNetwork::getAllIPsToString()
{
    return ipsToString(systemAddresses());
}

bool MNetwork::interfaceActive(const QString &name, bool all)
{
    QStringList args;
    if (all)
        args << QStringLiteral("-a");
    args << name;
    QString out;
    return ifconfig(args, &out);
}

bool MNetwork::interfaceExists(const QString &name)
{
    return interfaceActive(name, true);
}

QString MNetwork::getRealMACAddress(const QString &name)
{
    QString out;
    if (!ifconfig({name}, &out))
        return QString();
    const QRegularExpression whole(
        QRegularExpression::anchoredPattern(QStringLiteral("(.*\\s+HWAddr)(\\s+)(\\w{2}\\:){5}\\w{2}.*")),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    if (!whole.match(out).hasMatch())
        return QString();
    return QRegularExpression(QStringLiteral("\\w{2}\\:\\w{2}\\:\\w{2}\\:\\w{2}\\:\\w{2}\\:\\w{2}")).match(out).captured(0);
}

QHostAddress MNetwork::getRealIPAddress(const QString &name)
{
    if (!interfaceActive(name, false))
        return QHostAddress();
    QString out;
    if (!ifconfig({QStringLiteral("-a"), name}, &out))
        return QHostAddress();
    const QRegularExpression inet(QStringLiteral("\\s+inet addr:(\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3})"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = inet.match(out);
    return m.hasMatch() ? QHostAddress(m.captured(1).trimmed()) : QHostAddress();
}

QHostAddress MNetwork::getDefaultGateway(const QString &name)
{
    QByteArray out;
    QByteArray err;
    const int status = MRunner::current()->runOutput(
        QStringLiteral("ip"), {QStringLiteral("-j"), QStringLiteral("route"), QStringLiteral("show"), QStringLiteral("dev"), name},
        &out, &err, TOOL_MS);
    if (status != 0) {
        qWarning().noquote() << QStringLiteral("Get gateway for interface %1 err!").arg(name);
        return QHostAddress();
    }
    const int zero = out.indexOf('\0');
    if (zero >= 0)
        out.truncate(zero);
    const QJsonDocument doc = QJsonDocument::fromJson(out);
    if (!doc.isArray())
        return QHostAddress();
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject route = v.toObject();
        if (route.contains(QLatin1String("dst")) && route.contains(QLatin1String("gateway"))
            && route.value(QLatin1String("dst")).toString().toLower() == QLatin1String("default"))
            return QHostAddress(route.value(QLatin1String("gateway")).toString());
    }
    return QHostAddress();
}

bool MNetwork::pingHost(const QHostAddress &address, const QString &interfaceName)
{
    QStringList args{QStringLiteral("-c"), QStringLiteral("3"), QStringLiteral("-W"), QStringLiteral("5")};
    if (!interfaceName.isEmpty())
        args << QStringLiteral("-I") << interfaceName;
    args << address.toString();
    return runTool(QStringLiteral("ping"), args);
}

bool MNetwork::restartInterface(const QString &name)
{
    return flush("restartInterface", name) && linkDownUp("restartInterface", name);
}

bool MNetwork::restartNetworks(bool withWiFi, const QString &unused)
{
    Q_UNUSED(unused)
    const QString ifplugd = QStringLiteral("/etc/init.d/S45ifplugd");
    const QString wifi = QStringLiteral("/etc/init.d/S41wifi");
    const QString network = QStringLiteral("/etc/init.d/S40network");
    QList<QPair<QString, QStringList>> steps;
    steps << qMakePair(ifplugd, QStringList{QStringLiteral("stop"), QStringLiteral("auto")});
    if (withWiFi)
        steps << qMakePair(wifi, QStringList{QStringLiteral("stop")});
    steps << qMakePair(network, QStringList{QStringLiteral("stop")});
    steps << qMakePair(network, QStringList{QStringLiteral("start")});
    if (withWiFi)
        steps << qMakePair(wifi, QStringList{QStringLiteral("start")});
    steps << qMakePair(ifplugd, QStringList{QStringLiteral("start")});
    for (const auto &step : qAsConst(steps)) {
        // each script is waited for with events processed, but not for ever:
        // a hung script must not hold the till
        QProcess proc;
        if (!MRunner::current()->startProcess(&proc, step.first, step.second))
            continue;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&proc, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                         &QEventLoop::quit);
        if (proc.state() != QProcess::NotRunning) {
            limit.start(scriptLimitMs);
            loop.exec();
        }
        if (proc.state() != QProcess::NotRunning) {
            qWarning().noquote() << "restartNetworks" << step.first << "did not end in time";
            proc.kill();
            proc.waitForFinished(1000);
        }
    }
    return true;
}

bool MNetwork::restartNetworkingServices(bool withWiFi, const QString &wifiInterface)
{
    const char *op = "restartNetworkingServices";
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces)
        if (!flush(op, iface.name()))
            return false;
    for (const QString &service : {QStringLiteral("dhcpcd"), QStringLiteral("networking")}) {
        if (!runTool(QStringLiteral("systemctl"), {QStringLiteral("-q"), QStringLiteral("restart"), service})) {
            logLine(op, QStringLiteral("Restart %1 err!").arg(service), true);
            return false;
        }
        logLine(op, QStringLiteral("Restart %1 end").arg(service), false);
    }
    if (!withWiFi)
        return true;
    if (!wifiInterface.isEmpty())
        return linkDownUp(op, wifiInterface);
    for (const QNetworkInterface &iface : interfaces)
        if (iface.name().startsWith(QLatin1String("wlan")) && !linkDownUp(op, iface.name()))
            return false;
    return true;
}

void MNetwork::delayMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool MNetwork::applyEnabledToInterfaces()
{
    return true;
}

QNetworkInterface MNetwork::intFindInterface(const QString &name)
{
    Q_UNUSED(name)
    return QNetworkInterface();
}
