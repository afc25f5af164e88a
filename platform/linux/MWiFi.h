#ifndef MWIFI_H
#define MWIFI_H

#include "MAPData.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// The terminal's wireless interface through the WiFi supplicant: every
// request is one run of "wpa_cli" through MRunner (secrets only on its
// standard input), the supplicant starts and stops through its service
// script. Keeps the last scan, the saved networks, the country and the
// last known connection state. Blocks its caller, with events processed
// during the waits.
class MWiFi : public QObject
{
    Q_OBJECT
public:
    enum MWiFiWPAStatus {
        FaledRunWPA = -3,
        FaledGetWPAStatus = -2,
        Unknown = -1,
        Inactive = 0,
        Disconnected = 1,
        Disabled = 2,
        Scanning = 3,
        Associating = 4,
        Associated = 5,
        Completed = 6
    };
    Q_ENUM(MWiFiWPAStatus)
    enum MWiFiAuthetication { NONE = 0, WEP = 1, WPA_PSK = 2, WPA2_PSK = 3, WPA_EAP = 4, WPA2_EAP = 5 };
    Q_ENUM(MWiFiAuthetication)
    enum MWiFiEncryption { AES = 0, TKIP = 1, AES_TKIP = 2 };
    Q_ENUM(MWiFiEncryption)
    enum MWiFiEAP { MD5 = 0, MSCHAPV2 = 1, OTP = 2, GTC = 3, TLS = 4, TTLS = 5 };
    Q_ENUM(MWiFiEAP)

    explicit MWiFi(QObject *parent = nullptr);
    ~MWiFi() override;

    [[nodiscard]] bool enabled();
    [[nodiscard]] bool intefaceExists();
    [[nodiscard]] bool intefaceEnabled();
    [[nodiscard]] bool getWiFiStatus();
    QString decodeWPAState(const QMap<QString, QVariant> &values);
    [[nodiscard]] bool scanAP();
    [[nodiscard]] bool enumerateSavedAP();
    [[nodiscard]] bool enumerateAll();
    MAPData activeAP() const;
    MAPData scannedAPParams(const QString &name) const;
    MAPData savedAPParams(const QString &name) const;
    MAPData apParams(const QString &name) const;
    [[nodiscard]] bool connectAP(const QString &name);
    [[nodiscard]] bool setEnabledAP(const QString &name, bool enable);
    [[nodiscard]] bool setEnabledAP(int id, bool enable);
    [[nodiscard]] bool deleteAP(const QString &name);
    [[nodiscard]] bool deleteAP(int id);
    [[nodiscard]] bool wifiReassociate(const QString &unused = QString());
    [[nodiscard]] bool wifiReconfigure(const QString &unused = QString());
    [[nodiscard]] bool loadGlobalParams();
    [[nodiscard]] bool saveGlobalParams();

    // Adds the network of the record to the supplicant's configuration and
    // enables it; a saved network of the same name gives way only once the
    // new one stands.
    [[nodiscard]] bool addSaveAP(const MAPData &ap);
    [[nodiscard]] bool intSetNetworkParam(int id, const QString &name, const QString &value);
    static QString getPassPhrase(const QString &name, const QString &passphrase);

    static QString autheticationName(int value);
    static QString encryptionName(int value);
    static QString eapName(int value);

    // Access point mode is not provided.
    [[nodiscard]] bool testWiFiAccessAPState();
    [[nodiscard]] bool isWiFiAccessAPEnabled();
    [[nodiscard]] bool startWiFiAccessAP();
    [[nodiscard]] bool stopWiFiAccessAP();

    void intAddDefRunParam(QStringList &args) const;
    [[nodiscard]] bool intRunWPACli(const QStringList &args, QByteArray *output);
    // One checked request; input, when given, is a line of the client's
    // interactive form (a secret never goes on its command line), shown
    // in the log as logArgs.
    [[nodiscard]] bool intRunWPACliAndVerOk(const QStringList &args, QByteArray *answer, bool wantAnswer,
                              const QByteArray &input = QByteArray(), const QStringList &logArgs = QStringList());
    [[nodiscard]] bool intVerAndRunWPASup();
    [[nodiscard]] bool intStopWPASup();
    [[nodiscard]] bool intSaveConfig(bool reassociate, bool reconfigure);
    [[nodiscard]] bool intSystemRunAndDebug(const QString &command);

    // The waits, which tests shorten: between busy answers and scan polls,
    // and after the supplicant's service start.
    static int busyPauseMs;
    static int startPauseMs;
    static const int maxRuns = 151;

    bool fStopOnExit = false;
    QString fInterfaceName = QStringLiteral("wlan0");
    QList<MAPData> fScannedAPs;
    QList<MAPData> fSavedAPs;
    QList<MAPData> fAccessPointConfigs;
    QString fCountry;
    int fWPAStatus = Unknown;
    QMap<QString, QVariant> fStatusValues;

private:
    // The number of the saved network of that name once the supplicant
    // runs; -1 (logged under op) when there is none.
    [[nodiscard]] int savedId(const char *op, const QString &name);
    [[nodiscard]] bool request(const char *op, const QStringList &words, const QString &failText);
    [[nodiscard]] bool removeNetwork(int id);
    [[nodiscard]] bool enableNetwork(const char *op, int id, bool enable);
};

#endif
