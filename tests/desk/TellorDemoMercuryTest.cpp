// The demo switched to a Mercury-119F main register: the scripted register
// on a pseudo-terminal named "ttyUSB0", chosen in the device table, the
// program started again, a sale by the keys registered on it once and
// journalled, and its message for the data operator carried by the
// exchange while the desk's status line counts what is left; and a cash
// sale the desk rounded paid to the register as the drawer got it.

#include "DemoStartTest.h"

#include "../devices/MercuryPeer.h"
#include "../devices/OfdServer.h"

#include "devices/SerialPortList.h"
#include "devices/mercury/FrMerkurFn.h"
#include "journal/Jrn.h"
#include "support/PtyPeer.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

using z7test::MercuryPeer;

namespace {

class TellorDemoMercuryTest : public z7test::DemoStartTest
{
protected:
    // The register's line is there before the first start, as at the till.
    void SetUp() override
    {
        FrMerk119FnCmd::setWaitScale(0.02);
        ASSERT_TRUE(srv.start());
        peerUp();
        SerialPortList::setDevDir(dev.path());
        ASSERT_TRUE(dev.link(QStringLiteral("ttyUSB0"), peer.serial()));
        z7test::DemoStartTest::SetUp();
    }
    void TearDown() override
    {
        z7test::DemoStartTest::TearDown();
        FrMerk119FnCmd::setWaitScale(1.0);
        SerialPortList::setDevDir(QString());
    }
    void peerUp()
    {
        QByteArray fw(84, '\0');
        fw.replace(0, 8, "00012345");
        fw[80] = 1;
        fw[81] = 5;
        peer.setFirmware(fw);
        for (int p : {3, 4, 5, 7, 8, 9, 12, 63, 64})
            peer.setParam(p, MercuryPeer::le16(0));
        for (int p : {60, 207, 208, 216})
            peer.setParam(p, QByteArray());
        peer.setParam(61, "127.0.0.1");
        peer.setParam(62, MercuryPeer::le16(srv.port()));
        peer.setParam(11, MercuryPeer::le32(quint32(QDateTime::currentSecsSinceEpoch())));
        peer.setParam(206, QByteArray::fromHex("010c000700"));
        QByteArray fn(29, '\0');
        fn[0] = 3;
        peer.setParam(200, fn);
        peer.setParam(203, QByteArray(17, '\0'));
        QByteArray reg(40, '\0');
        reg[36] = 1; // registered for the general taxation system only
        peer.setParam(201, reg);
        peer.setParam(214, QByteArray::fromHex("01"));
        peer.setParam(215, QByteArray::fromHex("01"));
        peer.setParam(305, QByteArray(1, '\0'));
        peer.setStatus(0x8000, 0x18); // printer and cutter ready
        peer.keepStorage(true);
        // The exchange with the operator is on; its messages come once the
        // test has stopped the exchange the start-up started, which may tick
        // at any moment of a start on a busy machine.
        peer.ofdQueue({});
    }
    void restartOnMercury()
    {
        const QString table = sysAdm->getBinFileName(QStringLiteral("Доп. оборудование/"),
                                                     QStringLiteral("Фиск.регистратор"));
        ASSERT_FALSE(table.isEmpty());
        for (const auto &f : {std::make_pair("название", "Меркурий-119Ф"), std::make_pair("интерфейс", "COM"),
                              std::make_pair("порт", "ttyUSB0"), std::make_pair("скорость", "115200"),
                              std::make_pair("поиск", "Не искать"), std::make_pair("тип ФП", "ФН")})
            ASSERT_TRUE(fileKesh->setReprToFile(table, 0, QString::fromUtf8(f.first), QString::fromUtf8(f.second)));
        delete loader->avtMain;
        delete loader->loadWin;
        delete loader->errLoadWin;
        delete fiscReg;
        fiscReg = nullptr;
        loader.reset(new SysLoad());
        sysload = loader.get();
        ChekTapeWin::install();
        loader->init();
        ASSERT_NE(loader->avtMain, nullptr);
        // The login window's modes, built as the event loop builds them
        // right after the window is shown.
        loader->avtMain->completeStart();
    }

    // One goods scanned and 100.00 paid in cash; the receipt is registered.
    void sellForAHundred(const char *barcode)
    {
        for (const char *c = barcode; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
        for (const char *c = "100"; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
        QTest::keyClick(desk->kasWin, Qt::Key_Plus);
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrTitle.toStdString() << ": "
                                                << desk->lastErrText.toStdString();
    }

    z7test::TempDevDir dev;
    MercuryPeer peer;
    z7test::OfdServer srv;
};

} // namespace

TEST_F(TellorDemoMercuryTest, ASaleIsRegisteredOnceAndItsMessageReachesTheOperator)
{
    ASSERT_NO_FATAL_FAILURE(restartOnMercury());
    auto *fr = qobject_cast<FrMerkurFn *>(fiscReg);
    ASSERT_NE(fr, nullptr);
    ASSERT_TRUE(loader->flFrOk) << loader->msgFr.toStdString();
    EXPECT_EQ(fr->ofdMode, 0);
    // The start-up started the exchange; it waits until the sale is done.
    EXPECT_EQ(fr->stopAvtoriz(), 0);
    EXPECT_TRUE(srv.got.isEmpty());
    peer.ofdQueue({MercuryPeer::ofdMessage(5, "old-5"), MercuryPeer::ofdMessage(6, "old-6")});
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    openDesk(1111);
    desk->kasWin->show();

    // What the status line says each time the driver reports the count.
    QStringList status;
    QObject::connect(fr, &FiscReg::sgChangeCntFD, desk.get(), [this, &status](int) {
        status << (desk->lblStatus ? desk->lblStatus->text() : QString());
    });

    ASSERT_NO_FATAL_FAILURE(sellForAHundred("4600000000015"));

    // One receipt went to the register, closed once, paid in cash.
    int closings = 0;
    for (const MercuryPeer::Doc &d : peer.docs())
        closings += (d.code == 4 || d.code == 89) && !d.value(1031).isEmpty();
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(peer.ofdLeft(), 3);

    // The receipt's storage record is in the journal.
    QFile f(srabPath + QStringLiteral("/dat/pkm.jrn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    int fdRekv = 0;
    for (int i = 0; jrn->recLen > 0 && i + jrn->recLen <= all.size(); i += jrn->recLen) {
        QByteArray r = all.mid(i, jrn->recLen);
        fdRekv += jrn->getOper(&r) == jrn->getKop(QStringLiteral("FDREKV"));
    }
    EXPECT_EQ(fdRekv, 1);

    // The login starts the exchange: the three messages go, the count with them.
    ASSERT_EQ(fiscReg->startAvtoriz(), 0);
    QElapsedTimer t;
    t.start();
    while ((peer.ofdLeft() > 0 || status.size() < 3) && t.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(peer.ofdLeft(), 0);
    EXPECT_EQ(srv.got.size(), 3);
    ASSERT_EQ(status.size(), 3);
    EXPECT_TRUE(status[0].endsWith(QStringLiteral(" ФД:2"))) << status[0].toStdString();
    EXPECT_TRUE(status[1].endsWith(QStringLiteral(" ФД:1"))) << status[1].toStdString();
    EXPECT_FALSE(status[2].contains(QStringLiteral("ФД:"))) << status[2].toStdString();
    fiscReg->stopAvtoriz();
    QTest::keyClick(desk->kasWin, Qt::Key_Escape);
}

// Under FFD 1.05 a cash sale of 89.90 with totals rounded down to roubles:
// the desk takes 89.00 and keeps the 0.90 rounding, and the register is paid
// what the drawer got, 89.00 in cash with 89.00 the total after the
// rounding, its lines' sum being 89.90.
TEST_F(TellorDemoMercuryTest, ACashSaleTheDeskRoundedIsPaidToTheRegisterAsTheDrawerGotIt)
{
    // A firmware of the second generation speaks FFD 1.05.
    QByteArray fw(84, '\0');
    fw.replace(0, 8, "00012345");
    fw[80] = 2;
    fw[81] = 5;
    peer.setFirmware(fw);
    peer.setParam(214, QByteArray::fromHex("02"));
    peer.setParam(215, QByteArray::fromHex("02"));
    ASSERT_NO_FATAL_FAILURE(restartOnMercury());
    auto *fr = qobject_cast<FrMerkurFn *>(fiscReg);
    ASSERT_NE(fr, nullptr);
    ASSERT_TRUE(loader->flFrOk) << loader->msgFr.toStdString();
    ASSERT_EQ(fr->ffdKkt, 2);
    static_cast<void>(fr->stopAvtoriz()); // the operator's exchange plays no part here
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"),
                                        QStringLiteral("первый")));
    nastrterm->itogZnakOkr = 2;
    nastrterm->itogTipOkr = 2;
    ASSERT_EQ(nastrterm->itogOkrNal(8990), 8900);
    openDesk(1111);
    desk->kasWin->show();

    ASSERT_NO_FATAL_FAILURE(sellForAHundred("4600000000022"));

    const auto vln = [](const QByteArray &b) {
        qint64 v = 0;
        for (int i = b.size() - 1; i >= 0; --i)
            v = (v << 8) | uchar(b.at(i));
        return v;
    };
    QList<QPair<int, qint64>> closing;
    for (const MercuryPeer::Doc &d : peer.docs())
        if (d.code == 4 && !d.value(1031).isEmpty())
            for (const auto &t : d.tlvs)
                if (t.first == 1031 || t.first == 1081 || t.first == 1020)
                    closing << qMakePair(t.first, vln(t.second));
    EXPECT_EQ(closing, (QList<QPair<int, qint64>>{{1031, 8900}, {1020, 8900}}));
    QTest::keyClick(desk->kasWin, Qt::Key_Escape);
}
