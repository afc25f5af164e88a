#include <gtest/gtest.h>

#include "support/DeviceRoot.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include "MNetwork.h"

#include <QDir>

#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString IFACES = QStringLiteral("/etc/network/interfaces");
const QString IFPLUGD = QStringLiteral("/etc/ifplugd/ifplugd.conf");
const QString RESOLV = QStringLiteral("/etc/resolv.conf");

QStringList hosts(const QList<QHostAddress> &list)
{
    QStringList l;
    for (const QHostAddress &a : list)
        l << a.toString();
    return l;
}

// The system folders of the tree, as a terminal image has them.
void makeFolders(const z7test::DeviceRoot &root)
{
    root.mkdir(QStringLiteral("/etc/network"));
    root.mkdir(QStringLiteral("/etc/ifplugd"));
}

} // namespace

TEST(MNetworkFiles, InterfaceStanzasAreReadAsTheFileSays)
{
    struct Case
    {
        const char *file;
        const char *name;
        bool autoStart;
        bool configured;
        int method;
        bool unknown;
        const char *address;
        const char *netmask;
        QStringList dns;
    };
    const Case cases[] = {
        {"auto eth0\niface eth0 inet static\n    address 10.0.0.5\n    netmask 255.0.0.0\n"
         "    dns-nameservers 10.0.0.1 10.0.0.2\n",
         "eth0", true, true, 3, false, "10.0.0.5", "255.0.0.0", {"10.0.0.1", "10.0.0.2"}},
        {"allow-hotplug wlan0\niface wlan0 inet dhcp\n", "wlan0", true, true, 2, false, "", "", {}},
        {"allow-hotplug wlan0\niface wlan0 inet dhcp\n", "eth0", false, false, 0, false, "", "", {}},
        {"iface ppp0 inet manual\n", "ppp0", false, true, 0, true, "", "", {}},
        // an address with a prefix length is not an address line
        {"auto eth0\niface eth0 inet static\n address 10.0.0.5/24\n", "eth0", true, true, 3, false, "", "", {}},
        // options after the next stanza line belong to that stanza
        {"iface eth0 inet static\n address 10.0.0.5\niface eth1 inet static\n netmask 255.0.0.0\n"
         "mapping eth0\n netmask 255.255.0.0\n",
         "eth0", false, true, 3, false, "10.0.0.5", "", {}},
        // a name holding pattern characters stands for itself
        {"iface eth.0 inet dhcp\niface eth10 inet static\n", "eth.0", false, true, 2, false, "", "", {}},
        {"iface eth10 inet static\n", "eth.0", false, false, 0, false, "", "", {}},
    };
    for (const Case &c : cases) {
        z7test::DeviceRoot root;
        root.write(IFACES, c.file);
        const MInterfaceSettings s = MNetwork::getInterfaceSettings(QString::fromLatin1(c.name));
        SCOPED_TRACE(std::string(c.file) + " / " + c.name);
        EXPECT_EQ(s.fName, QString::fromLatin1(c.name));
        EXPECT_EQ(s.fAutoStart, c.autoStart);
        EXPECT_EQ(s.fConfigured, c.configured);
        EXPECT_EQ(s.fMethod, c.method);
        EXPECT_EQ(s.fUnknownMethod, c.unknown);
        EXPECT_EQ(s.fAddress.isNull() ? QString() : s.fAddress.toString(), QString::fromLatin1(c.address));
        EXPECT_EQ(s.fNetmask.isNull() ? QString() : s.fNetmask.toString(), QString::fromLatin1(c.netmask));
        EXPECT_EQ(hosts(s.fDnsServers), c.dns);
    }
}

TEST(MNetworkFiles, MissingFileGivesFreshRecords)
{
    z7test::DeviceRoot root;
    EXPECT_TRUE(MNetwork::getInterfacesList().isEmpty());
    const MInterfaceSettings s = MNetwork::getInterfaceSettings(QStringLiteral("eth0"));
    EXPECT_FALSE(s.fConfigured);
    EXPECT_EQ(s.fWpaConf, QStringLiteral("/etc/wpa1.conf"));
    EXPECT_EQ(s.fMethod, 0);
}

TEST(MNetworkFiles, ReadFileIsWrittenBackInTheFixedLayout)
{
    z7test::DeviceRoot root;
    makeFolders(root);
    root.write(IFACES, z7test::fixture(QStringLiteral("network"), QStringLiteral("interfaces_in")));
    MNetwork net;
    net.enumerateInterfaces();
    ASSERT_EQ(net.fInterfaces.size(), 5);
    EXPECT_EQ(net.fInterfaces.at(1).fHwAddress, QStringLiteral("00:11:22:33:44:55"));
    EXPECT_EQ(net.fInterfaces.at(1).fGateway.toString(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(net.fInterfaces.at(1).fDnsDomain, QStringLiteral("shop.local"));
    EXPECT_EQ(net.fInterfaces.at(2).fWpaConf, QStringLiteral("/etc/wpa_supplicant.conf"));
    EXPECT_EQ(net.fInterfaces.at(2).fMetric, 5);
    EXPECT_TRUE(net.saveInterfaces());
    EXPECT_EQ(root.read(IFACES), z7test::fixture(QStringLiteral("network"), QStringLiteral("interfaces_out")));
    EXPECT_EQ(root.read(IFPLUGD), QByteArray("INTERFACES=\"eth0 wlan0\"\nHOTPLUG_INTERFACES=\"wlan0\"\n"
                                             "ARGS=\"-MfI -u2 -d2\"\nARGS_wlan0=\"-fMwI -u5 -d2\""));
}

TEST(MNetworkFiles, EmptyListWritesTheHeaderAndEmptyLists)
{
    z7test::DeviceRoot root;
    makeFolders(root);
    MNetwork net;
    EXPECT_TRUE(net.saveInterfaces());
    EXPECT_EQ(root.read(IFACES), QByteArray("#\n# Network configuration file.\n"
                                            "# Created by Ostrivan software (Z7 Tellor.).\n\n"));
    EXPECT_EQ(root.read(IFPLUGD), QByteArray("INTERFACES=\"\"\nHOTPLUG_INTERFACES=\"\"\nARGS=\"-MfI -u2 -d2\""));
}

TEST(MNetworkFiles, LinkWatcherFileKeepsItsOwnLines)
{
    z7test::DeviceRoot root;
    makeFolders(root);
    root.write(IFPLUGD, "# watched links\nINTERFACES=\"eth0 wlan0\"\nARGS=\"-q\"");
    MNetwork net;
    MInterfaceSettings wlan;
    wlan.fName = QStringLiteral("wlan0");
    wlan.fConfigured = wlan.fAutoStart = true;
    wlan.fMethod = 2;
    net.fInterfaces << wlan;
    EXPECT_TRUE(net.saveIfPlugdConf());
    EXPECT_EQ(root.read(IFPLUGD), QByteArray("# watched links\nINTERFACES=\"wlan0\"\nARGS=\"-q\"\n"
                                             "HOTPLUG_INTERFACES=\"wlan0\"\nARGS_wlan0=\"-fMwI -u5 -d2\""));
}

// A file the link watcher's settings cannot be read from, even by root,
// while a new file could take its place: a local socket at the path.
class SocketInPlace
{
public:
    explicit SocketInPlace(const QString &path)
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ok = fd >= 0 && size_t(name.size()) < sizeof(addr.sun_path);
        if (ok) {
            qstrcpy(addr.sun_path, name.constData());
            ok = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0;
        }
    }
    ~SocketInPlace()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool ready() const { return ok; }

private:
    int fd = -1;
    bool ok = false;
};

TEST(MNetworkFiles, ALinkWatcherFileThatCannotBeWrittenOrReadFailsTheSave)
{
    // FIXED: a failed write of the watcher's file was only logged and the
    // save answered true; an unreadable one was rewritten from the
    // generated lines alone, its own settings lost
    enum Way { Folder, DiskFull, Unreadable };
    const struct {
        const char *what;
        Way way;
    } cases[] = {
        {"a folder in the file's place", Folder},
        {"the disk full", DiskFull},
        {"there but unreadable", Unreadable},
    };
    const QByteArray own = "# watched links\nINTERFACES=\"eth0\"\nARGS=\"-q\"";
    for (const auto &c : cases) {
        z7test::DeviceRoot root;
        makeFolders(root);
        MNetwork net;
        MInterfaceSettings eth;
        eth.fName = QStringLiteral("eth0");
        eth.fConfigured = eth.fAutoStart = true;
        eth.fMethod = 2;
        net.fInterfaces << eth;
        const QString file = root.path(IFPLUGD);
        std::unique_ptr<z7test::FailingPath> failing;
        std::unique_ptr<SocketInPlace> socket;
        if (c.way == Unreadable) {
            socket = std::make_unique<SocketInPlace>(file);
            ASSERT_TRUE(socket->ready()) << c.what;
        } else {
            ASSERT_TRUE(root.write(IFPLUGD, own));
            failing = std::make_unique<z7test::FailingPath>(
                file, c.way == Folder ? z7test::FsFailure::FolderInPlace : z7test::FsFailure::DiskFull);
            ASSERT_TRUE(failing->ready()) << c.what;
        }
        EXPECT_FALSE(net.saveIfPlugdConf()) << c.what;
        if (c.way != DiskFull) {
            // the interfaces file itself is written; the answer still says
            // the watcher keeps its old interfaces
            EXPECT_FALSE(net.saveInterfaces()) << c.what;
            EXPECT_TRUE(root.exists(IFACES)) << c.what;
        }
        const QFileInfo after(file);
        if (c.way == Unreadable)
            EXPECT_FALSE(after.isFile()) << c.what << ": the socket is left in place";
        else if (c.way == Folder) {
            EXPECT_TRUE(after.isDir()) << c.what;
        }
        failing.reset();
        if (c.way == DiskFull) {
            EXPECT_EQ(root.read(IFPLUGD), own) << c.what;
        }
    }
}

TEST(MNetworkFiles, ResolverKeepsItsDomainsAndIsNeverCreated)
{
    z7test::DeviceRoot root;
    MNetwork net;
    EXPECT_FALSE(net.saveResolvConf());
    EXPECT_FALSE(root.exists(RESOLV));

    root.write(RESOLV, "# by the shop\nnameserver\t10.0.0.1\ndomain shop.local\nsearch shop.local\nnameserver a b\n");
    net.enumerateResolvConf();
    net.enumerateResolvConf();
    EXPECT_EQ(hosts(net.fNameServers), QStringList{"10.0.0.1"});
    EXPECT_EQ(net.fDomains, QStringList{"shop.local"});
    EXPECT_EQ(net.fSearchDomains, QStringList{"shop.local"});
    EXPECT_TRUE(net.saveResolvConf());
    EXPECT_EQ(root.read(RESOLV), QByteArray("nameserver 10.0.0.1\ndomain shop.local\nsearch shop.local\n"));
}

TEST(MNetworkFiles, DefaultConfigurationIsWritten)
{
    z7test::DeviceRoot root;
    makeFolders(root);
    root.write(RESOLV, "nameserver 8.8.8.8\n");
    EXPECT_TRUE(MNetwork::resetNetworksToDefault());
    EXPECT_EQ(root.read(IFACES), z7test::fixture(QStringLiteral("network"), QStringLiteral("interfaces_default")));
    EXPECT_EQ(root.read(IFPLUGD), QByteArray("INTERFACES=\"eth0\"\nHOTPLUG_INTERFACES=\"\"\nARGS=\"-MfI -u2 -d2\""));
    EXPECT_EQ(root.read(RESOLV), QByteArray("nameserver 192.168.1.1\n"));
}

TEST(MNetworkFiles, ValuesThatWouldAddLinesAreRefused)
{
    z7test::DeviceRoot root;
    makeFolders(root);
    root.write(IFACES, "auto lo\niface lo inet loopback\n");
    MNetwork net;
    MInterfaceSettings eth;
    eth.fName = QStringLiteral("eth0");
    eth.fConfigured = true;
    eth.fMethod = 2;
    eth.fDnsDomain = QStringLiteral("shop.local\niface evil inet dhcp");
    net.fInterfaces << eth;
    EXPECT_FALSE(net.saveInterfaces());
    EXPECT_EQ(root.read(IFACES), QByteArray("auto lo\niface lo inet loopback\n"));
    EXPECT_FALSE(root.exists(IFPLUGD));

    root.write(RESOLV, "nameserver 10.0.0.1\n");
    net.fDomains << QStringLiteral("a\nnameserver 6.6.6.6");
    EXPECT_FALSE(net.saveResolvConf());
    EXPECT_EQ(root.read(RESOLV), QByteArray("nameserver 10.0.0.1\n"));
}

TEST(MNetworkFiles, APowerCutLeavesTheOldFilesWhole)
{
    z7test::DeviceRoot root;
    makeFolders(root);
    const QByteArray old = "auto lo\niface lo inet loopback\n";
    root.write(IFACES, old);
    root.write(RESOLV, "nameserver 10.0.0.1\n");
    MNetwork net;
    for (int i = 0; i < 20; ++i)
        net.fNameServers << QHostAddress(QStringLiteral("10.0.0.%1").arg(i));
    net.fInterfaces << MNetwork::getInterfaceSettings(QStringLiteral("lo"));
    {
        // the disk fills up in the middle of each write
        z7test::FileSizeLimit full(40);
        EXPECT_FALSE(net.saveInterfaces());
        EXPECT_FALSE(net.saveResolvConf());
    }
    EXPECT_EQ(root.read(IFACES), old);
    EXPECT_EQ(root.read(RESOLV), QByteArray("nameserver 10.0.0.1\n"));
    // and no half-written copy is left beside them
    EXPECT_EQ(QDir(root.path(QStringLiteral("/etc/network"))).entryList(QDir::Files), QStringList{"interfaces"});
    EXPECT_EQ(QDir(root.path(QStringLiteral("/etc"))).entryList(QDir::Files), QStringList{"resolv.conf"});
}
