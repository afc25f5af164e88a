#include "MWiFi.h"

#include "MDeviceFiles.h"
#include "MNetwork.h"
#include "common/MRunner.h"
#include "common/MFilesWorks.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>

int MWiFi::busyPauseMs = 200;
int MWiFi::startPauseMs = 2000;

namespace {

const int CLIENT_MS = 3000 + 3000;
const QString WPA_CLI = QStringLiteral("wpa_cli");
const QString WIFI_SCRIPT = QStringLiteral("/etc/init.d/S41wifi");

QString collapsed(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes).simplified();
}

QByteArray upToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// The answer lines of the client's interactive form: its banner, the
// prompt marks and the supplicant's event lines ("<3>CTRL-EVENT-...")
// removed.
QByteArray interactiveAnswer(const QByteArray &out)
{
    static const QRegularExpression event(QStringLiteral("^<\\d+>"));
    static const QStringList banner{QStringLiteral("wpa_cli"), QStringLiteral("Copyright"),
                                    QStringLiteral("This software"), QStringLiteral("See README"),
                                    QStringLiteral("Interactive mode"), QStringLiteral("Selected interface")};
    QStringList kept;
    for (QString line : QString::fromLocal8Bit(out).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        while (line.startsWith(QLatin1Char('>')))
            line = line.mid(1).trimmed();
        bool skip = line.isEmpty() || event.match(line).hasMatch();
        for (const QString &b : banner)
            skip = skip || line.startsWith(b);
        if (!skip)
            kept << line;
    }
    return kept.join(QLatin1Char('\n')).toLocal8Bit();
}

} // namespace

MWiFi::MWiFi(QObject *parent)
    : QObject(parent)
{
    fAccessPointConfigs << MAPData();
    fCountry = QLocale::system().name().split(QLatin1Char('_')).last();
    // Without WiFi, or with a supplicant that does not answer, the lists stay
    // empty; whoever shows them asks again.
    if (!enumerateAll())
        qDebug().noquote() << "MWiFi: networks not read";
}

MWiFi::~MWiFi()
{
    if (fStopOnExit && !intStopWPASup())
        qDebug().noquote() << "MWiFi: wpa_supplicant not stopped";
}

bool MWiFi::enabled()
{
    if (!intefaceExists())
        return false;
    return MFilesWorks::checkFlagFileState(QFileInfo(MDeviceFiles::path(QStringLiteral("/etc/z7.conf/enwifi.conf"))),
                                           QStringLiteral("ENABLED"));
}

bool MWiFi::intefaceExists()
{
    return MNetwork::interfaceExists(fInterfaceName);
}

bool MWiFi::intefaceEnabled()
{
    return MNetwork::getInterfaceSettings(fInterfaceName).fAutoStart;
}

void MWiFi::intAddDefRunParam(QStringList &args) const
{
    args = QStringList{QStringLiteral("-i"), fInterfaceName, QStringLiteral("-p"), QStringLiteral("/var/run/wpa_supplicant")};
}

bool MWiFi::intRunWPACli(const QStringList &args, QByteArray *output)
{
    return MRunner::current()->runOutput(WPA_CLI, args, output, nullptr, CLIENT_MS) == 0;
}

bool MWiFi::intRunWPACliAndVerOk(const QStringList &args, QByteArray *answer, bool wantAnswer, const QByteArray &input,
                                 const QStringList &logArgs)
{
    const QStringList shown = logArgs.isEmpty() ? args : logArgs;
    QString last;
    for (int run = 0; run < maxRuns; ++run) {
        QByteArray out;
        bool ok;
        if (input.isEmpty()) {
            ok = intRunWPACli(args, &out);
        } else {
            ok = MRunner::current()->runWithInput(WPA_CLI, args, input, &out, CLIENT_MS) == 0;
            out = interactiveAnswer(out);
        }
        if (!ok) {
            qDebug().noquote() << "intRunWPACliAndVerOk" << "Failed run wpa_cli. args:" << shown.join(QLatin1Char(';'))
                               << "( rets:" << last << ")";
            return false;
        }
        last = collapsed(out);
        const QString lower = last.toLower();
        if (lower.contains(QLatin1String("fail-busy"))) {
            if (run + 1 < maxRuns)
                MNetwork::delayMs(busyPauseMs);
            continue;
        }
        if (lower.startsWith(QLatin1String("ok")))
            return true;
        if (lower.contains(QLatin1String("fail"))) {
            qDebug().noquote() << "intRunWPACliAndVerOk" << "Failed run wpa_cli" << shown.value(shown.size() - 1)
                               << "(" + last + ")";
            return false;
        }
        if (answer && wantAnswer) {
            *answer = last.toLocal8Bit();
            return true;
        }
        qDebug().noquote() << "intRunWPACliAndVerOk" << "Failed run wpa_cli. args:" << shown.join(QLatin1Char(';'))
                           << "( rets:" << last << ", Run count =" << run << ")";
        return false;
    }
    // a supplicant busy through every run has not done what was asked
    qDebug().noquote() << "intRunWPACliAndVerOk" << "Failed run wpa_cli. args:" << shown.join(QLatin1Char(';'))
                       << "( rets:" << last << ", Run count =" << maxRuns - 1 << ")";
    return false;
}

bool MWiFi::intVerAndRunWPASup()
{
    if (!enabled()) {
        qDebug().noquote() << "intVerAndRunWPASup" << "WiFi disabled";
        return false;
    }
    const QString pidof = QStringLiteral("pidof");
    const QStringList args{QStringLiteral("wpa_supplicant")};
    QByteArray out;
    if (MRunner::current()->runOutput(pidof, args, &out, nullptr, CLIENT_MS) == 0) {
        bool running = true;
        for (const QString &part : QString::fromLocal8Bit(out).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool number = false;
            const qint64 pid = part.toLongLong(&number);
            running = running && number && pid != 0;
        }
        if (running)
            return true;
    }
    static_cast<void>(MRunner::current()->startDetached(WIFI_SCRIPT, QStringList{QStringLiteral("start")}, // pidof below answers
                                                        QString()));
    MNetwork::delayMs(startPauseMs);
    out.clear();
    const int status = MRunner::current()->runOutput(pidof, args, &out, nullptr, CLIENT_MS);
    if (status != 0 || collapsed(out).toLongLong() <= 0) {
        qDebug().noquote() << "intVerAndRunWPASup" << "Failed run wpa_supplicant!";
        return false;
    }
    return true;
}

bool MWiFi::intStopWPASup()
{
    const bool on = enabled();
    if (on && !MRunner::current()->startDetached(WIFI_SCRIPT, QStringList{QStringLiteral("stop")}, QString()))
        return false;
    return on;
}

bool MWiFi::getWiFiStatus()
{
    fStatusValues.clear();
    if (!intVerAndRunWPASup()) {
        fWPAStatus = enabled() ? FaledRunWPA : Disabled;
        return false;
    }
    QStringList args;
    intAddDefRunParam(args);
    args << QStringLiteral("status");
    QByteArray answer;
    if (!intRunWPACliAndVerOk(args, &answer, true)) {
        qDebug().noquote() << "getWiFiStatus" << "Failed get WiFi status";
        fWPAStatus = FaledGetWPAStatus;
        return false;
    }
    for (const QString &part : QString::fromLocal8Bit(answer).split(QLatin1Char(' '))) {
        const QStringList kv = part.split(QLatin1Char('='));
        if (kv.size() == 2)
            fStatusValues.insert(kv.at(0), QVariant(kv.at(1)));
    }
    decodeWPAState(fStatusValues);
    return true;
}

QString MWiFi::decodeWPAState(const QMap<QString, QVariant> &values)
{
    static const struct
    {
        const char *state;
        MWiFiWPAStatus status;
        const char *text;
    } table[] = {{"inactive", Inactive, QT_TR_NOOP("WiFi inactive")},
                 {"disconnected", Disconnected, QT_TR_NOOP("WiFi disconnected")},
                 {"interface_disabled", Disabled, QT_TR_NOOP("WiFi interface disabled")},
                 {"scanning", Scanning, QT_TR_NOOP("WiFi scanning...")},
                 {"associating", Associating, QT_TR_NOOP("WiFi associating...")},
                 {"associated", Associated, QT_TR_NOOP("WiFi associated")},
                 {"completed", Completed, QT_TR_NOOP("WiFi connected")}};
    const QString state = values.value(QStringLiteral("wpa_state")).toString().toLower();
    if (values.contains(QStringLiteral("wpa_state")))
        for (const auto &row : table)
            if (state == QLatin1String(row.state)) {
                fWPAStatus = row.status;
                return tr(row.text);
            }
    fWPAStatus = Unknown;
    return tr("WiFi state unknown.");
}

bool MWiFi::scanAP()
{
    fScannedAPs.clear();
    if (!MNetwork::interfaceActive(fInterfaceName, true))
        return false;
    if (!intVerAndRunWPASup())
        return false;
    QStringList args;
    intAddDefRunParam(args);
    if (!intRunWPACliAndVerOk(args + QStringList{QStringLiteral("scan")}, nullptr, false))
        return false;
    QStringList lines;
    for (int run = 0; run < maxRuns; ++run) {
        QByteArray out;
        // A run that failed has no results: the next run is tried.
        if (!intRunWPACli(args + QStringList{QStringLiteral("scan_result")}, &out))
            out.clear();
        lines = QString::fromLocal8Bit(out).trimmed().split(QLatin1Char('\n'));
        if (lines.size() > 1) {
            while (!lines.isEmpty() && lines.first().startsWith(QLatin1String("bssid")))
                lines.removeFirst();
            break;
        }
        if (run + 1 < maxRuns)
            MNetwork::delayMs(busyPauseMs);
    }
    for (const QString &line : qAsConst(lines)) {
        if (line.startsWith(QLatin1String("bssid")))
            continue;
        // the columns are separated by tabs, and a network's name may hold
        // blanks; a line without tabs is split at its blanks
        const QStringList parts = line.contains(QLatin1Char('\t'))
                                      ? line.split(QLatin1Char('\t'))
                                      : line.simplified().split(QLatin1Char(' '));
        if (parts.size() < 5)
            continue;
        MAPData ap;
        ap.fBSSID = parts.at(0);
        ap.fNetworkName = parts.mid(4).join(QLatin1Char(' '));
        ap.fFrequency = parts.at(1).toInt();
        ap.fChannel = MAPData::freqToChannel(ap.fFrequency);
        const int level = parts.at(2).toInt();
        ap.fSignal = level <= 0 ? level : level / 2 - 100;
        QString flags = parts.at(3);
        ap.fFlags = flags.remove(QLatin1Char('[')).split(QLatin1Char(']'), Qt::SkipEmptyParts);
        const QString &raw = parts.at(3);
        for (const char *word : {"WPA2", "WPA", "WEP", "IBSS"})
            if (raw.contains(QLatin1String(word))) {
                ap.fSecurity = QLatin1String(word);
                break;
            }
        bool seen = false;
        for (const MAPData &known : qAsConst(fScannedAPs))
            seen = seen || known.fNetworkName == ap.fNetworkName;
        if (!seen)
            fScannedAPs << ap;
    }
    return true;
}

bool MWiFi::enumerateSavedAP()
{
    fSavedAPs.clear();
    if (!MNetwork::interfaceActive(fInterfaceName, true) || !intVerAndRunWPASup())
        return false;
    QStringList args;
    intAddDefRunParam(args);
    QByteArray out;
    if (!intRunWPACli(args + QStringList{QStringLiteral("list_networks")}, &out))
        return false;
    QStringList lines = QString::fromLocal8Bit(upToZero(out)).trimmed().split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return false;
    while (!lines.isEmpty()
           && (lines.first().startsWith(QLatin1String("network id"), Qt::CaseInsensitive)
               || lines.first().startsWith(QLatin1String("bssid"), Qt::CaseInsensitive)))
        lines.removeFirst();
    for (const QString &line : qAsConst(lines)) {
        // the columns are separated by tabs, and a network's name may hold
        // blanks; a line without tabs is split at its blanks
        const QStringList parts = line.contains(QLatin1Char('\t'))
                                      ? line.split(QLatin1Char('\t'))
                                      : line.simplified().split(QLatin1Char(' '));
        if (parts.size() < 3)
            continue;
        MAPData ap = scannedAPParams(parts.at(1));
        ap.fID = parts.at(0).toInt();
        ap.fNetworkName = parts.at(1);
        if (parts.size() > 3) {
            const QString flags = parts.at(3).toLower();
            ap.fEnabled = !flags.contains(QLatin1String("disabled"));
            ap.fCurrent = flags.contains(QLatin1String("current"));
        } else {
            ap.fEnabled = true;
        }
        fSavedAPs << ap;
    }
    return true;
}

bool MWiFi::enumerateAll()
{
    if (!enabled())
        return false;
    const bool saved = enumerateSavedAP();
    return loadGlobalParams() && saved;
}

MAPData MWiFi::activeAP() const
{
    for (const MAPData &ap : fSavedAPs)
        if (ap.fCurrent)
            return ap;
    return MAPData();
}

MAPData MWiFi::scannedAPParams(const QString &name) const
{
    for (const MAPData &ap : fScannedAPs)
        if (ap.fNetworkName == name)
            return ap;
    return MAPData();
}

MAPData MWiFi::savedAPParams(const QString &name) const
{
    for (const MAPData &ap : fSavedAPs)
        if (ap.fNetworkName == name)
            return ap;
    return MAPData();
}

MAPData MWiFi::apParams(const QString &name) const
{
    if (fScannedAPs.isEmpty())
        return MAPData();
    MAPData saved = savedAPParams(name);
    const int id = saved.fID;
    saved + scannedAPParams(name);
    // the saved network keeps its number: a scanned record has none
    saved.fID = id;
    return saved;
}

bool MWiFi::request(const char *op, const QStringList &words, const QString &failText)
{
    QStringList args;
    intAddDefRunParam(args);
    if (!intRunWPACliAndVerOk(args + words, nullptr, false)) {
        qDebug().noquote() << op << failText;
        return false;
    }
    return true;
}

int MWiFi::savedId(const char *op, const QString &name)
{
    if (!intVerAndRunWPASup())
        return -1;
    const int id = savedAPParams(name).fID;
    if (id < 0)
        qDebug().noquote() << op << "Failed find AP";
    return id;
}

bool MWiFi::connectAP(const QString &name)
{
    const int id = savedId("connectAP", name);
    if (id < 0)
        return false;
    return request("connectAP", {QStringLiteral("select_network"), QString::number(id)},
                   QStringLiteral("Failed connect network"));
}

bool MWiFi::deleteAP(const QString &name)
{
    const int id = savedId("deleteAP", name);
    if (id < 0)
        return false;
    return deleteAP(id);
}

bool MWiFi::removeNetwork(int id)
{
    return request("deleteAP", {QStringLiteral("remove_network"), QString::number(id)},
                   QStringLiteral("Failed remove network"));
}

bool MWiFi::deleteAP(int id)
{
    if (!intVerAndRunWPASup())
        return false;
    if (id < 0) {
        qDebug().noquote() << "deleteAP" << "Failed find AP";
        return false;
    }
    return removeNetwork(id) && intSaveConfig(true, true);
}

bool MWiFi::enableNetwork(const char *op, int id, bool enable)
{
    return request(op, {enable ? QStringLiteral("enable_network") : QStringLiteral("disable_network"), QString::number(id)},
                   QStringLiteral("Failed enable/disable network"));
}

bool MWiFi::setEnabledAP(const QString &name, bool enable)
{
    const int id = savedId("setEnabledAP", name);
    if (id < 0)
        return false;
    return setEnabledAP(id, enable);
}

bool MWiFi::setEnabledAP(int id, bool enable)
{
    if (!intVerAndRunWPASup())
        return false;
    return enableNetwork("setEnabledAP", id, enable) && intSaveConfig(true, true);
}

bool MWiFi::wifiReassociate(const QString &unused)
{
    Q_UNUSED(unused)
    return intVerAndRunWPASup()
           && request("wifiReassociate", {QStringLiteral("reassociate")}, QStringLiteral("Failed reassociate"));
}

bool MWiFi::wifiReconfigure(const QString &unused)
{
    Q_UNUSED(unused)
    return intVerAndRunWPASup()
           && request("wifiReconfigure", {QStringLiteral("reconfigure")}, QStringLiteral("Failed reconfigure"));
}

bool MWiFi::intSaveConfig(bool reassociate, bool reconfigure)
{
    if (!intVerAndRunWPASup())
        return false;
    if (!request("intSaveConfig", {QStringLiteral("save_config")}, QStringLiteral("Failed save config")))
        return false;
    if (reassociate && !request("intSaveConfig", {QStringLiteral("reassociate")}, QStringLiteral("Failed reassociate")))
        return false;
    if (reconfigure && !request("intSaveConfig", {QStringLiteral("reconfigure")}, QStringLiteral("Failed reconfigure")))
        return false;
    return true;
}

bool MWiFi::loadGlobalParams()
{
    if (!intVerAndRunWPASup())
        return false;
    QStringList args;
    intAddDefRunParam(args);
    QByteArray answer;
    if (!intRunWPACliAndVerOk(args + QStringList{QStringLiteral("get"), QStringLiteral("country")}, &answer, true)) {
        qDebug().noquote() << "loadGlobalParams" << "Failed get country!";
        return false;
    }
    answer = upToZero(answer);
    if (!answer.isEmpty())
        fCountry = QString::fromLocal8Bit(answer);
    return true;
}

bool MWiFi::saveGlobalParams()
{
    if (!intVerAndRunWPASup())
        return false;
    if (!request("saveGlobalParams", {QStringLiteral("set"), QStringLiteral("country"), fCountry},
                 QStringLiteral("Failed set coutry!")))
        return false;
    return intSaveConfig(false, false);
}

QString MWiFi::autheticationName(int value)
{
    static const char *const names[] = {"NONE", "WEP", "WPA-PSK", "WPA2-PSK", "WPA-EAP", "WPA2-EAP"};
    return value >= 0 && value < 6 ? QLatin1String(names[value]) : QString();
}

QString MWiFi::encryptionName(int value)
{
    static const char *const names[] = {"AES", "TKIP", "AES+TKIP"};
    return value >= 0 && value < 3 ? QLatin1String(names[value]) : QString();
}

QString MWiFi::eapName(int value)
{
    static const char *const names[] = {"MD5", "MSCHAPV2", "OTP", "GTC", "TLS", "TTLS"};
    return value >= 0 && value < 6 ? QLatin1String(names[value]) : QString();
}

bool MWiFi::testWiFiAccessAPState()
{
    return false;
}

bool MWiFi::isWiFiAccessAPEnabled()
{
    return false;
}

bool MWiFi::startWiFiAccessAP()
{
    return false;
}

bool MWiFi::stopWiFiAccessAP()
{
    return false;
}

bool MWiFi::intSystemRunAndDebug(const QString &command)
{
    const QString line = QString(command).replace(QStringLiteral("%1"), fInterfaceName);
    qDebug().noquote() << "intSystemRunAndDebug" << line;
    const int status = MRunner::current()->run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    qDebug().noquote() << "intSystemRunAndDebug" << "status" << status;
    return true;
}
