// The receipt printers reached through the device factories: an ESC/POS
// printer on a pseudo-terminal named "ttyUSB0" as the main register, the
// Custom printer with a pty in place of its device file, and ESC/POS and
// Ridoz printers as additional printers started at power-on.
#include <gtest/gtest.h>

#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "devices/FrSimTestUtil.h"
#include "devices/SerialPortList.h"
#include "devices/printers/FrCustomCP.h"
#include "devices/printers/FrEscPosCP.h"
#include "devices/printers/FrRidozPP7XCP.h"
#include "directories/Nalogi.h"
#include "support/PtyPeer.h"

#include <QDir>
#include <QThread>

namespace {

const QString Dev = QStringLiteral("Доп. оборудование/");

class PrinterStart : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        TermTablesEnv::SetUp();
        SerialPortList::setDevDir(dev.path());
        ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), pty.slave()));
        // A printer that has paper and answers every status request.
        pty.answer([](QByteArray &in) {
            QByteArray out;
            const int n = in.count("\x10\x04") + in.count("\x1b\x76");
            for (int i = 0; i < n; ++i)
                out.append(char(0x00));
            in.clear();
            return out;
        });
        ASSERT_TRUE(loader.testDopObor());
        ASSERT_TRUE(z7test::frSimDescriptionsLoaded());
        keepJrn = jrn;
        jrn = z7test::frSimJournal();
        keepNalogi = nalogi;
        nalogi = nullptr;
        for (const char *f : {"err/frsimul.err", "sys/fisc_rpt.txt", "sys/fisc_rpt_1.txt"}) {
            const QString target = wd.path(QStringLiteral("/") + QLatin1String(f));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/") + QLatin1String(f), target));
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        QDir().mkpath(wd.path(QStringLiteral("/prmxml")));
        keepPath = FrCustomCP::defaultDevPath;
    }
    void TearDown() override
    {
        delete fiscReg;
        fiscReg = nullptr;
        for (FiscReg *&p : loader.dopPrnFr) {
            delete p;
            p = nullptr;
        }
        FrCustomCP::defaultDevPath = keepPath;
        curFr = TypeDopOborudFrParam();
        jrn = keepJrn;
        nalogi = keepNalogi;
        SerialPortList::setDevDir(QString());
        Rs232::clearPortsGiven();
        TermTablesEnv::TearDown();
    }
    bool set(const char *table, const char *field, const char *value, int row = 0)
    {
        return fk.setReprToFile(sa.getBinFileName(Dev, QString::fromUtf8(table)), row, QString::fromUtf8(field),
                                QString::fromUtf8(value));
    }

    z7test::TempDevDir dev;
    z7test::PtyPeer pty;
    SysLoad loader;
    Jrn *keepJrn = nullptr;
    Nalogi *keepNalogi = nullptr;
    QString keepPath;
};

} // namespace

TEST_F(PrinterStart, EscPosAndCustomAsTheMainRegister)
{
    ASSERT_TRUE(set("Фиск.регистратор", "название", "ESC/POS ЧП"));
    ASSERT_TRUE(set("Фиск.регистратор", "интерфейс", "COM"));
    ASSERT_TRUE(set("Фиск.регистратор", "порт", "ttyUSB0"));
    ASSERT_TRUE(set("Фиск.регистратор", "скорость", "115200"));
    ASSERT_TRUE(loader.doFiskReg()) << loader.msgFr.toStdString();
    ASSERT_NE(qobject_cast<FrEscPosCP *>(fiscReg), nullptr);
    EXPECT_EQ(tipFr, 1);
    // The reset notice went to the printer.
    for (int i = 0; i < 100 && !pty.received().contains(QByteArray("\x1d\x21\x11", 3)); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(pty.received().contains(QByteArray("\x1d\x21\x11", 3)));
    delete fiscReg;
    fiscReg = nullptr;

    FrCustomCP::defaultDevPath = pty.slave();
    ASSERT_TRUE(set("Фиск.регистратор", "название", "CUSTOM ЧП"));
    ASSERT_TRUE(loader.doFiskReg()) << loader.msgFr.toStdString();
    ASSERT_NE(qobject_cast<FrCustomCP *>(fiscReg), nullptr);
}

TEST_F(PrinterStart, AdditionalPrintersStartAtPowerOn)
{
    const QString prn = sa.getBinFileName(Dev, QStringLiteral("Доп.принтеры"));
    ASSERT_FALSE(prn.isEmpty());
    ASSERT_TRUE(fk.setReprToFile(prn, 0, QStringLiteral("номер"), QStringLiteral("1")));
    ASSERT_TRUE(fk.setReprToFile(prn, 0, QStringLiteral("принтер"), QStringLiteral("RidozPP7X ЧП")));
    ASSERT_TRUE(fk.setReprToFile(prn, 0, QStringLiteral("интерфейс"), QStringLiteral("COM")));
    ASSERT_TRUE(fk.setReprToFile(prn, 0, QStringLiteral("порт"), QStringLiteral("ttyUSB0")));
    ASSERT_TRUE(fk.setReprToFile(prn, 0, QStringLiteral("скорость"), QStringLiteral("115200")));
    ASSERT_TRUE(fk.setReprToFile(prn, 0, QStringLiteral("инициализация"), QStringLiteral("При включении")));
    EXPECT_TRUE(loader.doDopPrn()) << loader.msgDopPrn.toStdString();
    auto *fr = qobject_cast<FrRidozPP7XCP *>(loader.dopPrnFr[0]);
    ASSERT_NE(fr, nullptr);
    EXPECT_TRUE(loader.dopPrnParm.value(0).initOk);
    EXPECT_EQ(fr->tabPrefix, QStringLiteral("Доп.принтер/"));
    EXPECT_TRUE(fr->filePrefix.startsWith(QStringLiteral("dopprn")));

    // A printer whose port does not open: the start-up says which and why.
    ASSERT_TRUE(fk.setReprToFile(prn, 0, QStringLiteral("принтер"), QStringLiteral("ESC/POS ЧП")));
    ASSERT_TRUE(fk.setReprToFile(prn, 0, QStringLiteral("порт"), QStringLiteral("ttyUSB7")));
    EXPECT_FALSE(loader.doDopPrn());
    EXPECT_NE(qobject_cast<FrEscPosCP *>(loader.dopPrnFr[0]), nullptr);
    EXPECT_TRUE(loader.msgDopPrn.startsWith(QStringLiteral("Доп.принтер №1:ESC/POS ЧП"))) << loader.msgDopPrn.toStdString();
    EXPECT_TRUE(loader.msgDopPrn.contains(QStringLiteral(". Ошибка "))) << loader.msgDopPrn.toStdString();
}
