#ifndef MAPDATA_H
#define MAPDATA_H

#include <QList>
#include <QString>
#include <QStringList>

// What the user types to add a WiFi network.
struct MAPConfigData
{
    bool fConfigFlag = false;
    QString fSSID;
    int fPriority = -1; // -1: not given
    QString fPassword;  // WPA pass phrase or the EAP password
    QString fCACert;
    QString fClientCert;
    QString fPrivateKey;
    QString fPrivateKeyPasswd;
    QString fIdentity;
};

// One access point or saved network as the supplicant shows it, with the
// settings to configure it.
class MAPData : public MAPConfigData
{
public:
    struct freqChan
    {
        int channel;
        int frequency; // MHz
    };

    MAPData();
    MAPData(const MAPData &other);
    MAPData &operator=(const MAPData &other) = default;

    // The channel of a frequency; -1 (logged) when the table has none.
    [[nodiscard]] static int freqToChannel(int frequency);
    // Fills the frequency table when it is empty.
    static void init();
    // Takes the other record's number and the scan facts this one lacks,
    // when both name the same network.
    MAPData &operator+(const MAPData &other);

    int fAuthetication = 0; // MWiFi::MWiFiAuthetication
    int fEncryption = 0;    // MWiFi::MWiFiEncryption
    int fEAP = 0;           // MWiFi::MWiFiEAP
    bool fEnabled = false;
    bool fCurrent = false;
    bool fSpareFlag = false;
    int fID = -1;
    QString fBSSID;
    QString fNetworkName;
    QString fSecurity;
    QString fExtraInfo;
    QStringList fFlags;
    int fSignal = 0;
    int fChannel = -1;
    int fFrequency = -1;

    static QList<freqChan> fFreqToChan;
};

#endif
