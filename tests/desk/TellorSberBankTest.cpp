// A card payment at the real desk through the Sberbank driver and a scripted
// terminal on loopback TCP: an approval closes the receipt with the slip and
// leaves no marker, a refusal leaves the terminal's reason.

#include "CardDeskTest.h"

#include "devices/DeviceParams.h"
#include "devices/PpSberBank.h"
#include "devices/SberPeer.h"
#include "journal/Jrn.h"

#include <QDir>

namespace {

class TellorSberBankTest : public z7test::CardDeskTest
{
};

// The three payments share one driver and one scripted terminal, whose request list is not cleared
// between them: the approval is request 0, the refusal 1, the approval for another amount 2 and
// its cancel 3.
TEST_F(TellorSberBankTest, ApprovalAndRefusal)
{
    using namespace z7test;
    QFile opts(QStringLiteral(":/data/tab/kppsberbank.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&opts), 0);
    // The second table file is parsed only when the options' file name does not resolve yet.
    if (sa.getBinFileName(QStringLiteral("Пинпад/Сбербанк/"), QStringLiteral("Опции")).isEmpty()) {
        QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&map), 0);
    }
    sa.setKeshFileAttr();
    SberPeer peer;
    PpSberBank sb;
    TypePinpadParam p;
    p.name = QStringLiteral("Сбербанк");
    p.ipAddress = QStringLiteral("127.0.0.1");
    p.ipPort = peer.port();
    p.connectTimeoutSec = 2;
    p.answerTimeoutSec = 10;
    p.isMain = true;
    sb.ppName = QStringLiteral("Пинпад");
    ASSERT_TRUE(sb.init(p)) << sb.getLastMsg().toStdString();
    pinpad = &sb;

    // One reply carries two messages, a prompt to present the card and then the approval, so the
    // driver has to read past the first to get its result from a single request.
    peer.answer([](const QByteArray &r) {
        return sberInf("11", QStringLiteral("Приложите карту"), "000060")
               + sberOk(r, QStringLiteral("ОПЛАТА КАРТОЙ\r\nСУММА 1000.00"));
    });
    newDesk();
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    ASSERT_EQ(peer.requests.size(), 1);
    // Sums are in kopecks: 100000 is the 1000.00 printed on the slip.
    EXPECT_EQ(sberVal(peer.requests.at(0), "04"), QByteArray("100000"));
    EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
    EXPECT_EQ(journal().count(QStringLiteral("BANKCHEK")), 2);
    // The desk confirmed the operation: no marker is left.
    EXPECT_TRUE(QDir(srabPath + QStringLiteral("/dat")).entryList({QStringLiteral("*.ern.bin")}).isEmpty());

    // The counter starts again from zero, so the expected 0 below speaks of this payment alone.
    prn.reset();
    peer.answer([](const QByteArray &r) {
        return sberAnswer(r, sberItem("a1", "N") + sberItem("9b", "05") + sberItem("a0", win1251(QStringLiteral("ОТКАЗ"))));
    });
    newDesk();
    sale(100000);
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(prn.itogCalls, 0);
    EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Пинпад. Продажа. Транзакция отклонена - ОТКАЗ")))
        << desk->lastErrText.toStdString();
    // The refusal stays in the open receipt as a PPERR record; a negative index means no record of
    // that kind, here no slip.
    EXPECT_GE(desk->pjcc->findRecKop(jrn->getKop(QStringLiteral("PPERR"))), 0);
    EXPECT_LT(desk->pjcc->findRecKop(jrn->getKop(QStringLiteral("BANKCHEK"))), 0);

    // Approved for another amount: the desk cancels what the terminal
    // approved, and the receipt stays open.
    prn.reset();
    peer.answer([](const QByteArray &r) {
        return sberAnswer(r, sberItem("a1", "Y") + sberItem("98", "000000000077")
                                 + sberItem("9c", ibm866(QStringLiteral("ОПЛАТА 500.00"))),
                          "50000");
    });
    // The answer to the cancel is scripted beforehand, because the sale and its cancel both go out
    // within the one koBezNal call.
    peer.answer([](const QByteArray &r) { return sberAnswer(r, sberItem("9b", "00")); });
    newDesk();
    sale(100000);
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(prn.itogCalls, 0);
    ASSERT_EQ(peer.requests.size(), 4);
    const QByteArray voi = peer.requests.at(3);
    EXPECT_EQ(sberVal(voi, "01"), QByteArray("VOI"));
    // The cancel names the 500.00 the terminal approved, not the 1000.00 asked for, and field 18
    // repeats the number the approval gave in item 98.
    EXPECT_EQ(sberVal(voi, "04"), QByteArray("50000"));
    EXPECT_EQ(sberVal(voi, "18"), QByteArray("000000000077"));
    EXPECT_TRUE(QDir(srabPath + QStringLiteral("/dat")).entryList({QStringLiteral("*.ern.bin")}).isEmpty());
    // The driver is a local of this test, so the shared pointer must not outlive it.
    pinpad = nullptr;
}

} // namespace
