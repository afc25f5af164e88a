// The M-STAR driver over its link layer against the scripted register on a
// pseudo-terminal: the connection test of the settings, the take-over of
// the device parameters, the status of a register without FN, the start-up
// stopping before the port without its table layouts, and the operations
// the register does not provide.
#include "devices/mstar/FrMStar.h"

#include "common/SysLog.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "MStarPeer.h"
#include "support/GlobalsGuard.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using z7test::GlobalsGuard;
using z7test::MStarPeer;

namespace {

struct FrMStarFx : ::testing::Test
{
    GlobalsGuard guard;
    MStarPeer peer;
    FrMStar fr;

    void SetUp() override
    {
        FrMerk119FnCmd::setWaitScale(0.1);  // short waits, still long enough for a busy machine
        QDir().mkpath(guard.workDir() + QStringLiteral("/err"));
        QFile::copy(QStringLiteral(":/data/err/frmstar.err"), guard.workDir() + QStringLiteral("/err/frmstar.err"));
        peer.setInfo(1, {"1", "00106712345678"});
    }
    void TearDown() override
    {
        ASSERT_EQ(fr.term(nullptr), 0);
        FrMerk119FnCmd::setWaitScale(1.0);
        Rs232::clearPortsGiven();
    }
    TypeDopOborudFrParam param(bool main = true)
    {
        TypeDopOborudFrParam p = peer.param(peer.serial(), main);
        p.searchTimeoutMs = 3000;
        p.commandTimeoutMs = 3000;
        return p;
    }
};

} // namespace

TEST_F(FrMStarFx, ConnectionTestNamesTheRegisterAndItsSerialNumber)
{
    QString report;
    ASSERT_EQ(fr.test(param(), &report), 0);
    EXPECT_TRUE(report.endsWith(QStringLiteral("ФР/MStar №00106712345678."))) << report.toStdString();
    EXPECT_EQ(fr.drvName(), QStringLiteral("MStar"));

    // A register that answers with an error: its text, and the code.
    FrMStar other;
    peer.fail(0x02, 3, {"X"});
    report.clear();
    EXPECT_EQ(other.test(param(), &report), 3);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Ошибка 003"))) << report.toStdString();
    ASSERT_EQ(other.term(nullptr), 0);
}

TEST_F(FrMStarFx, TakingOverTheParametersTwiceKeepsOneKeyAndOneOperationList)
{
    const TypeDopOborudFrParam p = param(false);
    fr.setFrParam(p);
    fr.setFrParam(p);
    EXPECT_EQ(fr.filePrefix, QStringLiteral("dopfrmstar"));
    EXPECT_EQ(fr.tabPath(), QStringLiteral("Доп. ФР/MStar/"));
    EXPECT_EQ(fr.dtpFile(), QStringLiteral("/prm/dopfrmstar.dtp"));
    EXPECT_EQ(fr.jrnOps, QStringList({"BK", "BCO", "K11B", "GMBK", "CHEKTEXT", "TEXTM", "SKDPI", "PDCCHK"}));
    EXPECT_EQ(fr.dopFlag, 1);
    fr.setFrParam(param(true));
    EXPECT_EQ(fr.filePrefix, QStringLiteral("frmstar"));
    EXPECT_EQ(fr.tabPath(), QStringLiteral("ФР/MStar/"));
}

TEST_F(FrMStarFx, DriverWithoutParametersSendsNothing)
{
    EXPECT_EQ(fr.cmd.getZavNom(), FrMStarCmd::ErrIface);
    EXPECT_TRUE(peer.rawReceived().isEmpty());
}

TEST_F(FrMStarFx, StartUpWithoutTheTableLayoutsStopsBeforeThePort)
{
    // The built-in layouts without the additional register's firmware table.
    QString err;
    ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/kfrmstar.xml"), &err)) << err.toStdString();
    const QString vpo = QStringLiteral("Доп. ФР/MStar/Версия прошивки");
    BinTabDsr *kept = tabDsr->getBinTabDsr(vpo);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(tabDsr->removeBinTabDsr(vpo));
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    EXPECT_EQ(fr.init(param(false)), 501);
    EXPECT_TRUE(peer.rawReceived().isEmpty());
    EXPECT_FALSE(SysLog::loadMsgList.filter(vpo).isEmpty()) << SysLog::loadMsgList.join('|').toStdString();
    SysLog::flLoadMsg = false;
    tabDsr->putBinTabDsr(kept);
}

TEST_F(FrMStarFx, StatusOfARegisterWithoutFn)
{
    QString report;
    ASSERT_EQ(fr.test(param(), &report), 0);
    fr.flFN = false;
    fr.cmd.fnFlag = false;
    peer.setAnswer(0x05, {"4", "0"});
    peer.setAnswer(0x13, {"050324", "123001"});
    peer.setAnswer(0x04, {"0"});
    peer.setReg(2, {"2", "1"});
    const FrTypeStat st = fr.stat(QStringLiteral("test"));
    EXPECT_EQ(st.rc, 0);
    EXPECT_EQ(st.lastShift, 1);
    EXPECT_EQ(st.lastFd, 0);
    EXPECT_EQ(st.shiftState, 1);
    EXPECT_EQ(peer.count(0xB0), 0);

    // With FN, a flag failure ends the status at once.
    fr.flFN = true;
    fr.cmd.fnFlag = true;
    peer.setAnswer(0x05, {"48", "0"});
    EXPECT_EQ(fr.stat(QString()).rc, FrMStarCmd::ErrFnClosed);
    EXPECT_EQ(peer.count(0x13), 1);
}

TEST_F(FrMStarFx, OperationsTheRegisterDoesNotProvideAnswer134)
{
    EXPECT_EQ(fr.rptArhFN(1), 134);
    EXPECT_EQ(fr.korr10(0, 0, QString(), 0).rc, 134);
    EXPECT_EQ(fr.fiscGetParm(QString()).rc, 0);
    QString rez = QStringLiteral("x");
    EXPECT_EQ(fr.specOper(QStringLiteral("any"), &rez), 0);
    EXPECT_TRUE(rez.isEmpty());
    EXPECT_TRUE(peer.rawReceived().isEmpty());
}
