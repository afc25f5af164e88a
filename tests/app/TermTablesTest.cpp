#include <gtest/gtest.h>

#include "support/FakeRunner.h"
#include "TermTablesEnv.h"
#include "support/DeviceRoot.h"

#include "app/TermProc.h"
#include "RidozFunction.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"

#include <QDate>
#include <QTemporaryDir>

namespace {

// A terminal with a fixed free space and fixed interface addresses.
class FakeTerm : public TermProc
{
public:
    qint64 freeBytes = 1000000000;
    QMap<QString, QString> addresses;

protected:
    qint64 freeSpaceBytes() override { return freeBytes; }
    QString interfaceAddress(const QString &name) override { return addresses.value(name); }
};

// The terminal's device files in a temporary root tree.
class DeviceFiles
{
public:
    DeviceFiles()
    {
        root.write(QStringLiteral("/sys/class/buzzer/buzzer/touch_beep"), "");
        root.mkdir(QStringLiteral("/sys/class/backlight/pwm-backlight.0"));
    }
    QByteArray read(const char *name) const
    {
        return root.read(qstrcmp(name, "beep") == 0 ? QStringLiteral("/sys/class/buzzer/buzzer/touch_beep")
                                                    : QStringLiteral("/sys/class/backlight/pwm-backlight.0/")
                                                          + QLatin1String(name));
    }
    z7test::DeviceRoot root;
};

const QString Parm = QStringLiteral("Настройки терминала/Параметры терминала");
const QString DatTim = QStringLiteral("Настройки терминала/Дата,время");

class TermTables : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        TermTablesEnv::SetUp();
        tp.vpnConf = vpnDir.filePath(QStringLiteral("vpnclient.conf"));
        tp.vpnPidFile = vpnDir.filePath(QStringLiteral("udhcp_vpn.pid"));
    }
    QString text(const QString &file, const QString &field) { return fk.getReprFromFile(file, 0, field, QStringLiteral("0,r, ")); }

    DeviceFiles dev;
    QTemporaryDir vpnDir;
    z7test::FakeRunner runner;
    FakeTerm tp;
};

} // namespace

TEST_F(TermTables, FirstStartWritesTheDefaults)
{
    ASSERT_TRUE(tp.init());
    for (const QString *file : {&tp.fileParm, &tp.fileSvobPam, &tp.fileDk, &tp.fileVpn})
        EXPECT_TRUE(QFileInfo::exists(wd.path(*file))) << file->toStdString();
    EXPECT_FALSE(tp.filePath.isEmpty());
    EXPECT_EQ(fk.fileSize(tp.fileParm), tp.dsrParm->recLen);
    EXPECT_EQ(dev.read("beep"), QByteArray("1"));
    EXPECT_EQ(dev.read("brightness"), QByteArray("100"));
    EXPECT_TRUE(tp.flCursor);
    EXPECT_FALSE(tp.flAcc);
    EXPECT_TRUE(tp.flUsbSignal);
    EXPECT_FALSE(tp.flKeyProt);
    EXPECT_TRUE(tp.flOtlProt);
    EXPECT_EQ(tp.udalProt, 3);
    // no VPN configuration: the system runs the VPN
    EXPECT_EQ(text(tp.fileVpn, QStringLiteral("запуск VPN")), QStringLiteral("система"));
    EXPECT_EQ(fk.getIntFromFile(tp.fileSvobPam, 0, QStringLiteral("свободная память(Мб)")), 1000);

    // the folders are shown in their table (the work folder stays where the
    // table lives)
    sobmPath = QStringLiteral("/opt/obmen/");
    tp.setRabObmPath();
    EXPECT_EQ(text(tp.filePath, QStringLiteral("рабочая папка")), srabPath);
    EXPECT_EQ(text(tp.filePath, QStringLiteral("папка обмена")), sobmPath);
    sobmPath.clear();
}

TEST_F(TermTables, AnOlderLayoutIsReplacedAndSettingsApply)
{
    ASSERT_TRUE(tp.init());
    z7test::writeBytes(tp.vpnConf, "DISABLED\n");
    // a file of a shorter layout, with the sound off
    ASSERT_TRUE(fk.setReprToFile(tp.fileParm, 0, QStringLiteral("звуковой сигнал"), QStringLiteral("-")));
    ASSERT_TRUE(fk.setFile(tp.fileParm, fk.getRec(tp.fileParm, 0).left(6)));
    FakeTerm again;
    again.vpnConf = tp.vpnConf;
    ASSERT_TRUE(again.init());
    EXPECT_EQ(fk.fileSize(again.fileParm), again.dsrParm->recLen);
    EXPECT_EQ(text(again.fileParm, QStringLiteral("звуковой сигнал")), QStringLiteral("+"));
    EXPECT_EQ(text(again.fileVpn, QStringLiteral("запуск VPN")), QStringLiteral("ручной"));

    // brightness limited to 0..100, and never below 5 on the device
    const struct {
        int stored;
        const char *level;
    } lights[] = {{0, "5"}, {55, "55"}, {100, "100"}, {120, "100"}};
    for (const auto &l : lights) {
        ASSERT_TRUE(fk.setIntToFile(again.fileParm, 0, QStringLiteral("яркость дисплея"), l.stored));
        EXPECT_EQ(again.tabFromFile(Parm), 0);
        EXPECT_EQ(dev.read("brightness"), QByteArray(l.level)) << l.stored;
    }
    ASSERT_TRUE(fk.setReprToFile(again.fileParm, 0, QStringLiteral("звуковой сигнал"), QStringLiteral("-")));
    ASSERT_EQ(again.tabFromFile(Parm), 0);
    EXPECT_EQ(dev.read("beep"), QByteArray("0"));
    EXPECT_TRUE(logged(QStringLiteral("Звуковой сигнал выключен.")));
}

TEST_F(TermTables, LowMemoryAgainstTheMinimum)
{
    ASSERT_TRUE(tp.init());
    const struct {
        qint64 bytes;
        bool low;
    } cases[] = {{49999999, true}, {50000000, false}, {50999999, false}, {0, true}};
    for (const auto &c : cases) {
        tp.freeBytes = c.bytes;
        EXPECT_TRUE(tp.tabToFile(Parm));
        EXPECT_EQ(tp.flMaloPam, c.low) << c.bytes;
        EXPECT_EQ(fk.getIntFromFile(tp.fileSvobPam, 0, QStringLiteral("свободная память(Мб)")), int(c.bytes / 1000000));
    }
}

TEST_F(TermTables, DateAndTimeTable)
{
    ASSERT_TRUE(tp.init());
    // outside the terminal folder nothing is read
    EXPECT_EQ(tp.tabFromFile(QStringLiteral("Настройки ККТ/Опции")), 0);
    EXPECT_TRUE(runner.calls.isEmpty());

    // the table shows the current date and time
    ASSERT_TRUE(tp.tabToFile(DatTim));
    EXPECT_EQ(text(tp.fileDatTim, QStringLiteral("Дата")), QDate::currentDate().toString(QStringLiteral("dd-MM-yy")));
    EXPECT_EQ(tp.tabFromFile(DatTim), 0);
    EXPECT_EQ(runner.programs(), (QStringList{QStringLiteral("date"), QStringLiteral("hwclock"), QStringLiteral("date"),
                                              QStringLiteral("hwclock")}));

    // the date cannot be set
    runner.calls.clear();
    runner.status[QStringLiteral("date")] = 256;
    EXPECT_EQ(tp.tabFromFile(DatTim), 1);
    EXPECT_EQ(runner.calls.size(), 1);
    runner.status.clear();

    // an unreadable time: the date is set all the same
    runner.calls.clear();
    QByteArray rec = fk.getRec(tp.fileDatTim, 0);
    BinFldDsr *time = TabDsr::getTabFld(tp.dsrDatTim, QStringLiteral("Время"));
    ASSERT_NE(time, nullptr);
    for (int i = 0; i < 2; ++i)
        rec[time->offset + i] = char(0x7f);
    ASSERT_TRUE(fk.setFile(tp.fileDatTim, rec));
    EXPECT_EQ(tp.tabFromFile(DatTim), -3);
    EXPECT_EQ(runner.programs(), (QStringList{QStringLiteral("date"), QStringLiteral("hwclock")}));

    // an unreadable date changes nothing
    runner.calls.clear();
    rec.fill(char(0x7f));
    ASSERT_TRUE(fk.setFile(tp.fileDatTim, rec));
    EXPECT_EQ(tp.tabFromFile(DatTim), -3);
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(TermTables, RemoteSupport)
{
    QStringList texts;
    QObject::connect(&tp, &TermProc::sgRunTehpod, [&texts](const QString &t) { texts << t; });
    // the mode: the marker exactly, as the first line
    const struct {
        const char *content; // nullptr: no file
        bool system;
    } modes[] = {{nullptr, true}, {"ENABLED\nx\n", true}, {"ENABLED", true}, {"enabled\n", false},
                 {" ENABLED\n", false}, {"", false}};
    for (const auto &m : modes) {
        QFile::remove(tp.vpnConf);
        if (m.content)
            z7test::writeBytes(tp.vpnConf, m.content);
        EXPECT_EQ(tp.isVpnSystem(), m.system) << (m.content ? m.content : "none");
    }

    // manual mode: the client is started, then the address read
    z7test::writeBytes(tp.vpnConf, "DISABLED\n");
    tp.addresses[QStringLiteral("vpn_vpn1")] = QStringLiteral("10.8.0.6");
    bool ok = false;
    EXPECT_EQ(tp.runTehpod(&ok), QStringLiteral("10.8.0.6"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(tp.vpnIpa, QStringLiteral("10.8.0.6"));
    EXPECT_EQ(runner.programs(), QStringList{QStringLiteral("/usr/vpnserver/vpn_run")});
    EXPECT_TRUE(runner.calls.at(0).args.isEmpty());
    EXPECT_TRUE(texts.isEmpty());

    // no interface
    tp.addresses.clear();
    EXPECT_TRUE(tp.runTehpod(&ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(tp.vpnIpa.isEmpty());
    EXPECT_EQ(texts, QStringList{QStringLiteral("\nОшибка запуска VPN.")});

    // system mode only reads the address
    runner.calls.clear();
    QFile::remove(tp.vpnConf);
    tp.addresses[QStringLiteral("vpn_vpn1")] = QStringLiteral("10.8.0.7");
    EXPECT_EQ(tp.runTehpod(&ok), QStringLiteral("10.8.0.7"));
    EXPECT_TRUE(runner.calls.isEmpty());
    tp.term();
    EXPECT_TRUE(runner.calls.isEmpty());

    // stopping: a pid that is no process number above 1 is not signalled
    const struct {
        const char *pid; // nullptr: no pid file
        int texts;
        bool kill;
    } stops[] = {{"-1\n", 3, false}, {"1\n", 3, false}, {"12x\n", 3, false}, {"4321\n", 3, true}, {nullptr, 2, false}};
    for (const auto &s : stops) {
        texts.clear();
        runner.calls.clear();
        QFile::remove(tp.vpnPidFile);
        if (s.pid)
            z7test::writeBytes(tp.vpnPidFile, s.pid);
        tp.killTehpod();
        EXPECT_EQ(texts.size(), s.texts) << (s.pid ? s.pid : "none");
        EXPECT_EQ(texts.value(0), QStringLiteral("\nОстановка соединения."));
        EXPECT_EQ(texts.last(), QStringLiteral("\nОстановка VPN клиента."));
        QStringList expected;
        if (s.kill)
            expected << QStringLiteral("kill");
        expected << QStringLiteral("/usr/vpnserver/vpnclient");
        EXPECT_EQ(runner.programs(), expected);
        if (s.kill) {
            EXPECT_EQ(runner.calls.at(0).args,
                      (QStringList{QStringLiteral("-s"), QStringLiteral("TERM"), QStringLiteral("4321")}));
        }
        EXPECT_EQ(runner.calls.last().args, QStringList{QStringLiteral("stop")});
    }
    // manual mode stops the client at exit
    z7test::writeBytes(tp.vpnConf, "DISABLED\n");
    runner.calls.clear();
    tp.term();
    EXPECT_EQ(runner.programs().last(), QStringLiteral("/usr/vpnserver/vpnclient"));
}
