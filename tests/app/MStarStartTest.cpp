// The M-STAR register reached through the device factories against the
// scripted register on a pseudo-terminal named "ttyUSB0" in a device folder
// of the test: the start-up brings it up with its settings tables and the
// connection test of the settings names it.
#include <gtest/gtest.h>

#include "TermTablesEnv.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "devices/MStarPeer.h"
#include "devices/SerialPortList.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "devices/mstar/FrMStar.h"
#include "tables/FileKeshTestUtil.h"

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
        FrMerk119FnCmd::setWaitScale(0.05); // a byte gets 100 ms: 40 ms is short on a busy machine
        QString err;
        ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/kfrmstar.xml"), &err)) << err.toStdString();
        peer.setRegistered();
    }
    void TearDown() override
    {
        delete fiscReg;
        fiscReg = nullptr;
        curFr = TypeDopOborudFrParam();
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
    TypeDopOborudFrParam p = peer.param(QStringLiteral("ttyUSB0"));
    bool ok = false;
    QString text;
    EXPECT_TRUE(loader.initFiskReg(&p, nullptr, QStringLiteral("SysAdmin"), &ok, &text)) << text.toStdString();
    EXPECT_EQ(text, QStringLiteral("ФР MStar: ФР/MStar №00106712345678."));
}

TEST_F(MStarStart, TheStartUpBringsTheRegisterUpWithItsTables)
{
    const QString dev = QStringLiteral("Доп. оборудование/");
    const auto set = [&](const char *field, const char *value) {
        return fk.setReprToFile(sa.getBinFileName(dev, QStringLiteral("Фиск.регистратор")), 0, QString::fromUtf8(field),
                                QString::fromUtf8(value));
    };
    ASSERT_TRUE(set("название", "MStar"));
    ASSERT_TRUE(set("интерфейс", "COM"));
    ASSERT_TRUE(set("порт", "ttyUSB0"));
    ASSERT_TRUE(set("скорость", "115200"));
    ASSERT_TRUE(set("поиск", "Не искать"));
    ASSERT_TRUE(set("тип ФП", "ФН"));
    ASSERT_TRUE(loader.doFiskReg()) << loader.msgFr.toStdString();
    auto *fr = qobject_cast<FrMStar *>(fiscReg);
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(fr->serialNumber, QStringLiteral("00106712345678"));
    EXPECT_EQ(fr->charPerLine(), 42);
    EXPECT_EQ(tipFr, 0);
    // The administrator's menu lists the register's tables with their files.
    EXPECT_EQ(sa.getBinFileName(QStringLiteral("ФР/MStar/"), QStringLiteral("Параметры ПУ")),
              QStringLiteral("/prm/frmstar.ppu"));
    EXPECT_TRUE(fk.isFileExists(QStringLiteral("/prm/frmstar.ptb")));
}
