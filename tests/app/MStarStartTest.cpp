// The M-STAR register reached through the device factories against the
// scripted register on a pseudo-terminal named "ttyUSB0" in a device folder
// of the test: the connection test of the settings names it.
#include <gtest/gtest.h>

#include "TermTablesEnv.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "devices/MStarPeer.h"
#include "devices/SerialPortList.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "devices/mstar/FrMStar.h"

#include <QDir>

namespace {

class MStarStart : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        TermTablesEnv::SetUp();
        SerialPortList::setDevDir(dev.path());
        ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), peer.serial()));
        ASSERT_TRUE(loader.testDopObor());
        QDir().mkpath(wd.path(QStringLiteral("/err")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/err/frmstar.err"), wd.path(QStringLiteral("/err/frmstar.err"))));
        FrMerk119FnCmd::setWaitScale(0.02);
        peer.setInfo(1, {"1", "00106712345678"});
    }
    void TearDown() override
    {
        FrMerk119FnCmd::setWaitScale(1.0);
        SerialPortList::setDevDir(QString());
        Rs232::clearPortsGiven();
        TermTablesEnv::TearDown();
    }
    z7test::TempDevDir dev;
    z7test::MStarPeer peer;
    SysLoad loader;
};

} // namespace

TEST_F(MStarStart, TheConnectionTestReachesTheRegisterThroughTheFactory)
{
    TypeDopOborudFrParam p;
    p.name = QStringLiteral("MStar");
    p.interface = 1;
    p.port = QStringLiteral("ttyUSB0");
    p.portName = QStringLiteral("ttyUSB0");
    p.speed = QStringLiteral("115200");
    p.search = QStringLiteral("Не искать");
    p.searchTimeoutMs = 2000;
    p.commandTimeoutMs = 2000;
    p.hasFn = true;
    p.isMain = true;
    bool ok = false;
    QString text;
    EXPECT_TRUE(loader.initFiskReg(&p, nullptr, QStringLiteral("SysAdmin"), &ok, &text)) << text.toStdString();
    EXPECT_EQ(text, QStringLiteral("ФР MStar: ФР/MStar №00106712345678."));
}
