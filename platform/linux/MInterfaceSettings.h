#ifndef MINTERFACESETTINGS_H
#define MINTERFACESETTINGS_H

#include <QHostAddress>
#include <QList>
#include <QString>

// One interface stanza of the interfaces file, as a fresh record holds it
// before the file is read.
struct MInterfaceSettings
{
    bool fUnknownMethod = false; // the iface line names none of dhcp, static, loopback
    bool fAutoStart = false;     // an "auto" or "allow-hotplug" line names the interface
    bool fConfigured = false;    // an "iface <name> inet" line exists
    int fIfaceLine = -1;         // that line among the non-empty lines of the file
    bool fReserved = false;
    QString fName;
    QString fWpaConf = QStringLiteral("/etc/wpa1.conf");
    QString fDnsDomain;
    int fMethod = 0; // 0 none or other, 1 loopback, 2 dhcp, 3 static
    QHostAddress fAddress;
    QHostAddress fNetmask;
    QHostAddress fGateway;
    int fMetric = 0; // 0: none
    QList<QHostAddress> fDnsServers;
    QString fHwAddress;
};

#endif
