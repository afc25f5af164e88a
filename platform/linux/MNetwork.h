#ifndef MNETWORK_H
#define MNETWORK_H

#include "MInterfaceSettings.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <QStringList>

// The terminal's network set-up: the interfaces file, the link watcher's
// and the resolver's files (the object's lists are what the writers
// write), the live queries of addresses, links and gateway, and the
// restarts. Every system file lies under MDeviceFiles' root; every tool
// runs through MRunner with an argument list.
class MNetwork : public QObject
{
    Q_OBJECT
public:
    explicit MNetwork(QObject *parent = nullptr);

    static QStringList getInterfacesList();
    static MInterfaceSettings getInterfaceSettings(const QString &name);
    void enumerateInterfaces();
    void enumerateResolvConf();
    [[nodiscard]] bool saveInterfaces();
    [[nodiscard]] bool saveIfPlugdConf();
    [[nodiscard]] bool saveResolvConf();
    // Writes the default interfaces and resolver files; false when one of
    // them could not be written (the old file then stays whole).
    [[nodiscard]] static bool resetNetworksToDefault();

    // Live queries.
    static QList<QHostAddress> getAllRunIPs();
    static QStringList getAllRunIPsToString();
    static QList<QHostAddress> getAllIPs(const QString &name = QString());
    static QStringList getAllIPsToString();
    [[nodiscard]] static bool interfaceActive(const QString &name, bool all);
    [[nodiscard]] static bool interfaceExists(const QString &name);
    static QString getRealMACAddress(const QString &name);
    static QHostAddress getRealIPAddress(const QString &name);
    static QHostAddress getDefaultGateway(const QString &name);
    [[nodiscard]] static bool pingHost(const QHostAddress &address, const QString &interfaceName = QString());

    // Restarts.
    [[nodiscard]] static bool restartInterface(const QString &name);
    [[nodiscard]] static bool restartNetworks(bool withWiFi, const QString &unused = QString());
    [[nodiscard]] static bool restartNetworkingServices(bool withWiFi, const QString &wifiInterface = QString());
    static void delayMs(int ms);
    [[nodiscard]] static bool applyEnabledToInterfaces();
    static QNetworkInterface intFindInterface(const QString &name);

    // The address filters over a list of (interface name, address) pairs,
    // as the queries apply them to Qt's interface list.
    struct NamedAddress
    {
        QString interfaceName;
        QHostAddress address;
    };
    static QList<NamedAddress> systemAddresses();
    static QList<QHostAddress> runIPs(const QList<NamedAddress> &addresses);
    static QList<QHostAddress> ipsOf(const QList<NamedAddress> &addresses, const QString &name);
    static QStringList ipsToString(const QList<NamedAddress> &addresses);

    // The waits, which tests shorten: the pause between link down and up,
    // and the limit of one service script.
    static int linkPauseMs;
    static int scriptLimitMs;

    QList<MInterfaceSettings> fInterfaces;
    QList<QHostAddress> fNameServers;
    QStringList fSearchDomains;
    QStringList fDomains;

    // Whether the text may stand as a value of a system file's line: no
    // line break or other control character that would add lines to it.
    [[nodiscard]] static bool isLineValue(const QString &value);
};

#endif
