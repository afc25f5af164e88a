#include <gtest/gtest.h>

#include "support/DebugCapture.h"
#include "support/FakeRunner.h"

#include "MNetwork.h"

#include <QElapsedTimer>
#include <QNetworkInterface>

namespace {

using Call = z7test::FakeRunner::Call;

QStringList argsOf(const z7test::FakeRunner &runner)
{
    QStringList l;
    for (const Call &c : runner.calls)
        l << c.program + QLatin1Char(' ') + c.args.join(QLatin1Char(' '));
    return l;
}

// A short pause between link down and up while a test lives.
struct ShortPause
{
    ShortPause() { MNetwork::linkPauseMs = 30; }
    ~ShortPause() { MNetwork::linkPauseMs = 3000; }
};

} // namespace

TEST(MNetworkQueries, AddressFiltersKeepTheRunningIPv4Addresses)
{
    const QList<MNetwork::NamedAddress> list{{"lo", QHostAddress("127.0.0.1")},
                                             {"eth0", QHostAddress("169.254.10.20")},
                                             {"eth0", QHostAddress("10.1.1.150")},
                                             {"eth0", QHostAddress("fe80::1")},
                                             {"wlan0", QHostAddress("192.168.5.7")}};
    const auto texts = [](const QList<QHostAddress> &l) {
        QStringList t;
        for (const QHostAddress &a : l)
            t << a.toString();
        return t;
    };
    EXPECT_EQ(texts(MNetwork::runIPs(list)), (QStringList{"10.1.1.150", "192.168.5.7"}));
    EXPECT_EQ(texts(MNetwork::ipsOf(list, "eth0")), QStringList{"10.1.1.150"});
    EXPECT_TRUE(MNetwork::ipsOf(list, "eth9").isEmpty());
    EXPECT_EQ(MNetwork::ipsToString(list), (QStringList{"169.254.10.20", "10.1.1.150", "192.168.5.7"}));
}

TEST(MNetworkQueries, DefaultGatewayFromTheRouteList)
{
    struct Case
    {
        QByteArray json;
        int status;
        QString gateway;
    };
    const Case cases[] = {
        {R"([{"dst":"default","gateway":"10.1.1.5","dev":"eth0"}])", 0, "10.1.1.5"},
        {R"([{"dst":"10.1.1.0/24","dev":"eth0"},{"dst":"DEFAULT","gateway":"10.1.1.9"}])", 0, "10.1.1.9"},
        {R"([{"dst":"10.1.1.0/24"}])", 0, ""},
        {"", 0, ""},
        {"not json", 0, ""},
        {R"([{"dst":"default","gateway":"10.1.1.5"}])", 256, ""},
    };
    for (const Case &c : cases) {
        z7test::FakeRunner runner;
        z7test::DebugCapture log;
        runner.output["ip"] = c.json;
        runner.status["ip"] = c.status;
        const QHostAddress gw = MNetwork::getDefaultGateway("eth0");
        SCOPED_TRACE(c.json.toStdString());
        EXPECT_EQ(gw.isNull() ? QString() : gw.toString(), c.gateway);
        EXPECT_EQ(argsOf(runner), QStringList{"ip -j route show dev eth0"});
        EXPECT_EQ(log.contains("Get gateway for interface eth0 err!"), c.status != 0);
    }
}

TEST(MNetworkQueries, InterfaceFactsFromIfconfig)
{
    const QByteArray eth0 = "eth0      Link encap:Ethernet  HWaddr 00:1A:2B:3C:4D:5E  \n"
                            "          inet addr:10.1.1.150  Bcast:10.1.1.255  Mask:255.255.255.0\n"
                            "          UP BROADCAST RUNNING MULTICAST  MTU:1500  Metric:1\n";
    {
        z7test::FakeRunner runner;
        runner.output["ifconfig"] = eth0;
        EXPECT_TRUE(MNetwork::interfaceExists("eth0"));
        EXPECT_EQ(MNetwork::getRealMACAddress("eth0"), QString("00:1A:2B:3C:4D:5E"));
        EXPECT_EQ(MNetwork::getRealIPAddress("eth0").toString(), QString("10.1.1.150"));
        EXPECT_EQ(argsOf(runner), (QStringList{"ifconfig -a eth0", "ifconfig eth0", "ifconfig eth0", "ifconfig -a eth0"}));
    }
    {
        // the tool of a desktop system prints other forms: no facts
        z7test::FakeRunner runner;
        runner.output["ifconfig"] = "eth0: flags=4163<UP>  mtu 1500\n        inet 10.1.1.150  netmask 255.255.255.0\n"
                                    "        ether 00:1a:2b:3c:4d:5e  txqueuelen 1000\n";
        EXPECT_TRUE(MNetwork::interfaceActive("eth0", false));
        EXPECT_TRUE(MNetwork::getRealMACAddress("eth0").isEmpty());
        EXPECT_TRUE(MNetwork::getRealIPAddress("eth0").isNull());
    }
    {
        z7test::FakeRunner runner;
        runner.output["ifconfig"] = "eth9: error fetching interface information: Device not found\n";
        EXPECT_FALSE(MNetwork::interfaceExists("eth9"));
        EXPECT_TRUE(MNetwork::getRealMACAddress("eth9").isEmpty());
    }
    {
        z7test::FakeRunner runner;
        runner.output["ifconfig"] = eth0;
        runner.errors["ifconfig"] = "ifconfig: some other complaint\n";
        EXPECT_FALSE(MNetwork::interfaceExists("eth0"));
        EXPECT_TRUE(MNetwork::getRealIPAddress("eth0").isNull());
        runner.errors.clear();
        runner.status["ifconfig"] = -1; // the tool did not run
        EXPECT_FALSE(MNetwork::interfaceExists("eth0"));
    }
}

TEST(MNetworkQueries, PingSendsTheInterfaceBeforeTheAddress)
{
    z7test::FakeRunner runner;
    EXPECT_TRUE(MNetwork::pingHost(QHostAddress("10.1.1.5"), QString()));
    EXPECT_TRUE(MNetwork::pingHost(QHostAddress("10.1.1.5"), "wlan0"));
    runner.status["ping"] = 256;
    EXPECT_FALSE(MNetwork::pingHost(QHostAddress("10.1.1.5"), QString()));
    EXPECT_EQ(argsOf(runner).mid(0, 2),
              (QStringList{"ping -c 3 -W 5 10.1.1.5", "ping -c 3 -W 5 -I wlan0 10.1.1.5"}));
}

TEST(MNetworkQueries, InterfaceRestartStopsAtTheFirstFailedStep)
{
    ShortPause pause;
    {
        z7test::FakeRunner runner;
        z7test::DebugCapture log;
        runner.respond = [](const Call &c) { return c.args.contains("eth9") ? 256 : 0; };
        EXPECT_FALSE(MNetwork::restartInterface("eth9"));
        EXPECT_EQ(argsOf(runner), QStringList{"ip address flush dev eth9"});
        EXPECT_TRUE(log.contains("restartInterface Flush eth9 address err!"));
    }
    {
        z7test::FakeRunner runner;
        z7test::DebugCapture log;
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(MNetwork::restartInterface("eth0"));
        EXPECT_GE(t.elapsed(), 25);
        EXPECT_EQ(argsOf(runner), (QStringList{"ip address flush dev eth0", "ip link set eth0 down",
                                               "ip link set eth0 up"}));
        EXPECT_TRUE(log.contains("Stop eth0 end"));
        EXPECT_TRUE(log.contains("Start eth0 end"));
    }
    {
        z7test::FakeRunner runner;
        runner.respond = [](const Call &c) { return c.args.contains("up") ? 256 : 0; };
        z7test::DebugCapture log;
        EXPECT_FALSE(MNetwork::restartInterface("eth0"));
        EXPECT_TRUE(log.contains("Start eth0 err!"));
    }
}

TEST(MNetworkQueries, ServiceManagerRestart)
{
    ShortPause pause;
    const int interfaces = QNetworkInterface::allInterfaces().size();
    {
        z7test::FakeRunner runner;
        EXPECT_TRUE(MNetwork::restartNetworkingServices(false));
        const QStringList calls = argsOf(runner);
        ASSERT_EQ(calls.size(), interfaces + 2);
        for (int i = 0; i < interfaces; ++i)
            EXPECT_TRUE(calls.at(i).startsWith("ip address flush dev "));
        EXPECT_EQ(calls.mid(interfaces), (QStringList{"systemctl -q restart dhcpcd", "systemctl -q restart networking"}));
    }
    {
        z7test::FakeRunner runner;
        EXPECT_TRUE(MNetwork::restartNetworkingServices(true, "wlan0"));
        EXPECT_EQ(argsOf(runner).mid(interfaces + 2), (QStringList{"ip link set wlan0 down", "ip link set wlan0 up"}));
    }
    {
        z7test::FakeRunner runner;
        z7test::DebugCapture log;
        runner.status["systemctl"] = 256;
        EXPECT_FALSE(MNetwork::restartNetworkingServices(true, "wlan0"));
        EXPECT_EQ(argsOf(runner).size(), interfaces + 1);
        EXPECT_TRUE(log.contains("restartNetworkingServices Restart dhcpcd err!"));
    }
}

TEST(MNetworkQueries, ServiceScriptsRunInOrderAndAHungOneIsLeft)
{
    z7test::FakeRunner runner;
    runner.scripts["S45ifplugd"] = "exit 0";
    runner.scripts["S41wifi"] = "exit 1";
    runner.scripts["S40network"] = "sleep 30";
    MNetwork::scriptLimitMs = 200;
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(MNetwork::restartNetworks(true));
    MNetwork::scriptLimitMs = 120000;
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(argsOf(runner), (QStringList{"/etc/init.d/S45ifplugd stop auto", "/etc/init.d/S41wifi stop",
                                           "/etc/init.d/S40network stop", "/etc/init.d/S40network start",
                                           "/etc/init.d/S41wifi start", "/etc/init.d/S45ifplugd start"}));
    runner.calls.clear();
    EXPECT_TRUE(MNetwork::restartNetworks(false));
    EXPECT_EQ(argsOf(runner).size(), 4);
}
