// The Mercury-119F register started by the device factories, as the
// start-up starts it, against the scripted register on a pseudo-terminal
// named "ttyUSB0" in a device folder of the test.
#include <gtest/gtest.h>

#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "devices/FrSimTestUtil.h"
#include "devices/MercuryPeer.h"
#include "devices/SerialPortList.h"
#include "devices/mercury/FrMerkurFn.h"
#include "directories/Nalogi.h"

#include <QDir>

namespace {

const QString Dev = QStringLiteral("Доп. оборудование/");

class MercuryStart : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        TermTablesEnv::SetUp();
        SerialPortList::setDevDir(dev.path());
        ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), peer.serial()));
        ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB1"), silent.serial()));
        silent.setSilent(true);
        ASSERT_TRUE(loader.testDopObor());
        ASSERT_TRUE(z7test::frSimDescriptionsLoaded());
        static const bool merkur = [] {
            QFile f(QStringLiteral(":/data/tab/kfrmerkurfn.xml"));
            return tabDsr->xmlFileParser(&f) == 0;
        }();
        ASSERT_TRUE(merkur);
        keepNalogi = nalogi;
        nalogi = nullptr;
        QDir().mkpath(wd.path(QStringLiteral("/err")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/err/frmerkurfn.err"), wd.path(QStringLiteral("/err/frmerkurfn.err"))));
        FrMerk119FnCmd::setWaitScale(0.02);
        QByteArray fw(84, '\0');
        fw.replace(0, 8, "00012345");
        fw[80] = 1;
        peer.setFirmware(fw);
        for (int p : {3, 4, 5, 7, 8, 9, 12, 62, 63, 64})
            peer.setParam(p, z7test::MercuryPeer::le16(0));
        for (int p : {60, 61, 207, 208, 216})
            peer.setParam(p, QByteArray());
        peer.setParam(11, z7test::MercuryPeer::le32(1706796300));
        peer.setParam(206, QByteArray::fromHex("000c000700"));
        peer.setParam(200, QByteArray(29, '\0'));
        peer.setParam(203, QByteArray(17, '\0'));
        peer.setParam(204, QByteArray(12, '\0'));
        peer.setParam(201, QByteArray(40, '\0'));
    }
    void TearDown() override
    {
        delete fiscReg;
        fiscReg = nullptr;
        for (FiscReg *&p : loader.dopPrnFr) {
            delete p;
            p = nullptr;
        }
        FrMerk119FnCmd::setWaitScale(1.0);
        SerialPortList::setDevDir(QString());
        Rs232::clearPortsGiven();
        curFr = TypeDopOborudFrParam();
        nalogi = keepNalogi;
        TermTablesEnv::TearDown();
    }
    QString file(const char *table) { return sa.getBinFileName(Dev, QString::fromUtf8(table)); }
    bool set(const char *table, const char *field, const char *value, int row = 0)
    {
        return fk.setReprToFile(file(table), row, QString::fromUtf8(field), QString::fromUtf8(value));
    }
    void configure(const char *port)
    {
        ASSERT_TRUE(set("Фиск.регистратор", "название", "Меркурий-119Ф"));
        ASSERT_TRUE(set("Фиск.регистратор", "интерфейс", "COM"));
        ASSERT_TRUE(set("Фиск.регистратор", "порт", port));
        ASSERT_TRUE(set("Фиск.регистратор", "скорость", "115200"));
        ASSERT_TRUE(set("Фиск.регистратор", "поиск", "Не искать"));
        ASSERT_TRUE(set("Фиск.регистратор", "тип ФП", "ФН"));
    }

    z7test::TempDevDir dev;
    z7test::MercuryPeer peer;
    z7test::MercuryPeer silent;
    SysLoad loader;
    Nalogi *keepNalogi = nullptr;
};

} // namespace

TEST_F(MercuryStart, TheStartUpBringsTheRegisterUpAndTheConnectionTestNamesIt)
{
    configure("ttyUSB0");
    ASSERT_TRUE(loader.doFiskReg()) << loader.msgFr.toStdString();
    auto *fr = qobject_cast<FrMerkurFn *>(fiscReg);
    ASSERT_NE(fr, nullptr);
    EXPECT_EQ(fr->serialNumber, QStringLiteral("00012345"));
    EXPECT_EQ(tipFr, 0);

    TypeDopOborudFrParam p = curFr;
    bool ok = false;
    QString text;
    EXPECT_TRUE(loader.initFiskReg(&p, nullptr, QStringLiteral("SysAdmin"), &ok, &text));
    EXPECT_EQ(text, QStringLiteral("ФР Меркурий-119Ф: Меркурий-119Ф Зав. номер 00012345."));

    // An additional printer of this model starts at power-on.
    ASSERT_TRUE(set("Доп.принтеры", "номер", "1"));
    ASSERT_TRUE(set("Доп.принтеры", "принтер", "Меркурий-119Ф"));
    ASSERT_TRUE(set("Доп.принтеры", "инициализация", "При включении"));
    EXPECT_TRUE(loader.doDopPrn()) << loader.msgDopPrn.toStdString();
    EXPECT_NE(qobject_cast<FrMerkurFn *>(loader.dopPrnFr[0]), nullptr);
    EXPECT_TRUE(loader.dopPrnParm[0].initOk);
}

TEST_F(MercuryStart, NoRegisterOnTheLineIsReportedAndTheStartGoesOn)
{
    configure("ttyUSB1");
    EXPECT_FALSE(loader.doFiskReg());
    EXPECT_FALSE(loader.flFrOk);
    EXPECT_NE(fiscReg, nullptr);
    EXPECT_TRUE(loader.msgFr.contains(QStringLiteral("Меркурий-119Ф. Нет связи."))) << loader.msgFr.toStdString();
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Меркурий-119Ф. Нет связи.")));
}
