// Adding a network to the supplicant's configuration (MWiFi).
#include "MWiFi.h"

#include "common/MRunner.h"

#include <QDebug>

namespace {

struct Param
{
    QString name;
    QString value;
    QString failText;
    bool secret; // given on the client's standard input, never logged
};

// A character that would end a quoted value or the request line.
bool unquotable(const QString &value)
{
    for (const QChar c : value)
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return true;
    return false;
}

QString quoted(const QString &value)
{
    return QStringLiteral("\"%1\"").arg(value);
}

} // namespace

QString MWiFi::getPassPhrase(const QString &name, const QString &passphrase)
{
    QString result = passphrase;
    // the pass phrase only on the program's input: it reads it there when
    // the argument is absent
    QByteArray out;
    static_cast<void>(MRunner::current()->runWithInput(QStringLiteral("wpa_passphrase"), QStringList{name}, // without an answer the phrase itself is kept
                                                       passphrase.toLocal8Bit() + '\n', &out,
                                                       6000));
    for (const QString &raw : QString::fromLocal8Bit(out).trimmed().split(QLatin1Char('\n'))) {
        QString line = raw;
        const int zero = line.indexOf(QChar(0));
        if (zero >= 0)
            line.truncate(zero);
        const QStringList pieces = line.simplified().split(QLatin1Char('='));
        if (pieces.size() < 2)
            continue;
        if (pieces.at(0).toLower().startsWith(QLatin1String("psk"))) {
            result = pieces.at(1);
            break;
        }
    }
    return result;
}

bool MWiFi::intSetNetworkParam(int id, const QString &name, const QString &value)
{
    QStringList args;
    intAddDefRunParam(args);
    const QStringList words{QStringLiteral("set_network"), QString::number(id), name};
    if (name == QLatin1String("psk") || name == QLatin1String("password") || name == QLatin1String("private_key_passwd")) {
        // a secret goes as one line of the client's interactive form, never
        // on its command line, which every process of the machine can read
        const QByteArray line = (words.join(QLatin1Char(' ')) + QLatin1Char(' ') + value).toLocal8Bit() + '\n';
        return intRunWPACliAndVerOk(args, nullptr, false, line, args + words);
    }
    return intRunWPACliAndVerOk(args + words + QStringList{value}, nullptr, false);
}

bool MWiFi::addSaveAP(const MAPData &ap)
{
    if (!intVerAndRunWPASup())
        return false;
    qDebug().noquote() << "addSaveAP" << "New AP: ID =" << ap.fID << "SSID = " << ap.fSSID;
    const int savedId = savedAPParams(ap.fNetworkName).fID;
    qDebug().noquote() << "addSaveAP" << "Saved ID =" << savedId << "Auth:" << ap.fAuthetication;

    const int auth = ap.fAuthetication;
    const bool psk = auth == WPA_PSK || auth == WPA2_PSK;
    const bool eap = auth == WPA_EAP || auth == WPA2_EAP;
    QList<Param> params;
    // a name that cannot stand between double quotes goes in the
    // supplicant's hexadecimal form
    params << Param{QStringLiteral("ssid"),
                    unquotable(ap.fSSID) ? QString::fromLatin1(ap.fSSID.toUtf8().toHex()) : quoted(ap.fSSID),
                    QStringLiteral("Failed set network ssid"), false};
    params << Param{QStringLiteral("scan_ssid"), QStringLiteral("1"), QStringLiteral("Failed set network scan_ssid"),
                    false};
    if (psk && !ap.fPassword.isEmpty())
        params << Param{QStringLiteral("psk"), getPassPhrase(ap.fSSID, ap.fPassword),
                        QStringLiteral("Failed set network password"), true};
    if (ap.fPriority > 0)
        params << Param{QStringLiteral("priority"), QString::number(ap.fPriority),
                        QStringLiteral("Failed set network priority"), false};
    if (auth != NONE && ap.fEncryption >= AES && ap.fEncryption <= AES_TKIP) {
        static const char *const ciphers[] = {"CCMP", "TKIP", "CCMP TKIP"};
        const QString cipher = QLatin1String(ciphers[ap.fEncryption]);
        params << Param{QStringLiteral("pairwise"), cipher, QStringLiteral("Failed set network encryption"), false};
        params << Param{QStringLiteral("group"), cipher, QStringLiteral("Failed set network encryption"), false};
    }
    const QString authText = QStringLiteral("Failed set network authetication");
    if (auth == WPA_PSK || auth == WPA_EAP)
        params << Param{QStringLiteral("proto"), QStringLiteral("WPA"), authText, false};
    else if (auth == WPA2_PSK || auth == WPA2_EAP)
        params << Param{QStringLiteral("proto"), QStringLiteral("RSN"), authText, false};
    if (auth == WPA2_PSK)
        params << Param{QStringLiteral("key_mgmt"), QStringLiteral("WPA-PSK"), authText, false};
    else if (eap)
        params << Param{QStringLiteral("key_mgmt"), QStringLiteral("WPA-EAP"), authText, false};
    else if (auth == WEP)
        params << Param{QStringLiteral("key_mgmt"), QStringLiteral("WEP"), authText, false};
    else if (auth == NONE)
        params << Param{QStringLiteral("key_mgmt"), QStringLiteral("NONE"), authText, false};
    if (eap) {
        if (!ap.fPassword.isEmpty())
            params << Param{QStringLiteral("password"), ap.fPassword, QStringLiteral("Failed set network password"), true};
        params << Param{QStringLiteral("eap"), eapName(ap.fEAP), QStringLiteral("Failed set network eap"), false};
        const QList<QPair<QString, QString>> files{{QStringLiteral("ca_cert"), ap.fCACert},
                                                   {QStringLiteral("client_cert"), ap.fClientCert},
                                                   {QStringLiteral("private_key"), ap.fPrivateKey},
                                                   {QStringLiteral("private_key_passwd"), ap.fPrivateKeyPasswd},
                                                   {QStringLiteral("identity"), ap.fIdentity}};
        for (const auto &f : files)
            params << Param{f.first, f.second, QStringLiteral("Failed set network %1").arg(f.first),
                            f.first == QLatin1String("private_key_passwd")};
    }
    // quoted values: one that would end its quotes or the request line is
    // refused before anything is sent
    for (Param &p : params) {
        const bool isQuoted = eap && (p.name == QLatin1String("password") || p.name == QLatin1String("ca_cert")
                                      || p.name == QLatin1String("client_cert") || p.name == QLatin1String("private_key")
                                      || p.name == QLatin1String("private_key_passwd")
                                      || p.name == QLatin1String("identity"));
        if (isQuoted) {
            if (unquotable(p.value)) {
                qDebug().noquote() << "addSaveAP" << p.failText;
                return false;
            }
            p.value = quoted(p.value);
        } else if (p.secret && unquotable(p.value)) {
            qDebug().noquote() << "addSaveAP" << p.failText;
            return false;
        }
    }

    QStringList args;
    intAddDefRunParam(args);
    QByteArray out;
    const bool ran = intRunWPACli(args + QStringList{QStringLiteral("add_network")}, &out);
    const QString answer = QString::fromLocal8Bit(out).simplified();
    bool number = false;
    const int newId = answer.toInt(&number);
    qDebug().noquote() << "addSaveAP" << "New network ID =" << answer;
    if (!ran || !number || newId < 0) {
        qDebug().noquote() << "addSaveAP" << "Failed add network";
        return false;
    }
    // the working network stays until the new one stands: on a failure the
    // new entry goes again and nothing is saved
    const auto dropNew = [this, newId]() {
        if (!removeNetwork(newId))
            qDebug().noquote() << "addSaveAP" << "Failed remove network" << newId;
        return false;
    };
    for (const Param &p : qAsConst(params))
        if (!intSetNetworkParam(newId, p.name, p.value)) {
            qDebug().noquote() << "addSaveAP" << p.failText;
            return dropNew();
        }
    const int oldId = savedAPParams(ap.fSSID).fID;
    if (oldId >= 0 && oldId != newId) {
        if (!removeNetwork(oldId))
            return dropNew();
        qDebug().noquote() << "addSaveAP" << QStringLiteral("AP %1 parameters deleted.").arg(oldId);
    }
    if (!enableNetwork("addSaveAP", newId, true))
        return dropNew();
    return intSaveConfig(true, true);
}
