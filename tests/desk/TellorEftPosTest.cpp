// A card payment at the real desk through the EFTPOS driver and a scripted
// terminal on loopback TCP: an approval closes the receipt with the slip, a
// decline leaves the terminal's reason.

#include "CardDeskTest.h"

#include "devices/DeviceParams.h"
#include "devices/EftPosPeer.h"
#include "devices/PpEftPos.h"
#include "journal/Jrn.h"

namespace {

class TellorEftPosTest : public z7test::CardDeskTest
{
};

TEST_F(TellorEftPosTest, ApprovalAndDecline)
{
    using namespace z7test;
    EftPosTcpPeer peer;
    PpEftPos eft;
    TypePinpadParam p;
    p.name = QStringLiteral("EFTPOS");
    p.ipAddress = QStringLiteral("127.0.0.1");
    p.ipPort = peer.port();
    p.connectTimeoutSec = 2;
    p.answerTimeoutSec = 2;
    p.terminalId = QStringLiteral("12345678");
    p.isMain = true;
    eft.ppName = QStringLiteral("Пинпад");
    peer.reply({eftMsg("31")});
    ASSERT_TRUE(eft.init(p)) << eft.getLastMsg().toStdString();
    pinpad = &eft;

    peer.reply({eftMsg("50"), eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")),
                eft32(QStringLiteral("ОПЛАТА КАРТОЙ\nСУММА 1000.00"), true)});
    newDesk();
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_EQ(peer.commands.last(), QByteArray("1000123456780C000000100000"));
    EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
    EXPECT_TRUE(journal().contains(QStringLiteral("BANKCHEK")));
    EXPECT_EQ(journal().count(QStringLiteral("BANKCHEK")), 2);

    prn.reset();
    peer.reply({eft60(QStringLiteral("05"), QStringLiteral("ОТКАЗ")), eft32(QStringLiteral("ОТКАЗ"), true)});
    newDesk();
    sale(100000);
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(prn.itogCalls, 0);
    EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Ошибка авторизации: ОТКАЗ."))) << desk->lastErrText.toStdString();
    EXPECT_GE(desk->pjcc->findRecKop(jrn->getKop(QStringLiteral("PPERR"))), 0);
    EXPECT_LT(desk->pjcc->findRecKop(jrn->getKop(QStringLiteral("BANKCHEK"))), 0);

    // Approved, but what follows is no slip: the charged card is cancelled
    // on the terminal, and the receipt stays unpaid.
    prn.reset();
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОДОБРЕНО")), eftMsg("31")});
    peer.reply({eft60(QStringLiteral("00"), QStringLiteral("ОТМЕНА")), eft32(QStringLiteral("ОТМЕНА"), true)});
    newDesk();
    sale(100000);
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(prn.itogCalls, 0);
    EXPECT_EQ(peer.commands.last(), QByteArray("1A0012345678") + "18123456789012000000100000");
    EXPECT_GE(desk->pjcc->findRecKop(jrn->getKop(QStringLiteral("BANKAVR"))), 0);
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->opl2, 0);
}

} // namespace
