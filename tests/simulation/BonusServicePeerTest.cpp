// The bonus service's ledger against the till's own client: two receipts
// with the service's card ended (one sent at its end, one left to the
// queue) and the queue's run, cut at each exchange with the service (before
// it has the request, after it took it, after its answer reached the till),
// the till started again and its queue run until empty. Each receipt's
// transaction is held by the service once, with the receipt's write-off and
// accrual; nothing is left in the queue or the error folder.
#include "BonusServicePeer.h"

#include "../discount/GetMeBackTestUtil.h"

#include "support/CutDisk.h"

#include <limits>

using namespace z7test;

namespace {

const char *const kKnown = "123456789";   // the client the card test found
const char *const kOffline = "987654321"; // taken offline: the queue looks it up

class BonusServicePeerTest : public GetMeBackTest
{
protected:
    void SetUp() override
    {
        GetMeBackTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openShiftJournal(map));
        ASSERT_TRUE(service.listening());
        service.clients = {{kKnown, "79001234567", 5}, {kOffline, "79007654321", 7}};
        ASSERT_EQ(restart(), 0);
    }
    // A new start of the discount system on the service, as after a restart.
    int restart()
    {
        adrService = "127.0.0.1:" + QByteArray::number(service.port());
        const int rc = startDez({{"Опции бонусных скидок", "GetMeBack:адрес сервера", adrService.constData()},
                                 {"Опции бонусных скидок", "GetMeBack:итоговая транзакция текущего чека",
                                  "отправка по концу чека"}});
        return rc;
    }
    // A sale of milk 62.50 with the card, `paid` written off and `accrued`
    // accrued, registered in the journal and then ended; false when the
    // journal did not take it (the power gone).
    bool sale(int nom, const char *card, int paid, int accrued)
    {
        Jrn &jj = j();
        const auto kas = [&jj, nom](const char *op) {
            return jj.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, 2, 0, QDate(2026, 12, 16),
                                   QTime(10, 5, 7), KoefOpl(), 5, QStringLiteral("Петрова"), 1, 0);
        };
        QByteArray all = kas("CHEKNACH") + jj.creDK(QStringLiteral("GMBK"), card, 0, 0, accrued, 0, QStringLiteral("DEZ"))
                         + tov(item("100", "62.50", "Молоко"), 1000, 6250);
        if (paid)
            all += jj.creSum1Rec(QStringLiteral("OPLBON"), paid, 0);
        all += jj.creSum1Rec(QStringLiteral("ITOG"), 6250 - paid, 0) + kas("CHEKKON");
        if (!js.putRec(all))
            return false;
        receipts.push_back({QStringLiteral("01"), nom, true, paid, accrued});
        chek.clearServ();
        chek.putChek(all, false);
        chek.trChekNach();
        chek.tovReport();
        static_cast<void>(k->chekRpt(&chek)); // a failed send is the queue's; the ledger tells the rest
        return true;
    }
    // The step: the two receipts and the queue's run, while the power lasts.
    void step(const CutDisk &disk)
    {
        dez().userKrt.card_num = QString::fromLatin1(kKnown);
        dez().userKrt.id_client = 5;
        if (!sale(12, kKnown, 1500, 1050) || disk.down())
            return;
        if (!sale(13, kOffline, 0, 700) || disk.down())
            return;
        static_cast<void>(k->setAllDezBonus()); // what it leaves the next run sends
    }
    // The service's ledger and the folders once the queue ran dry.
    void settled(QStringList *faults)
    {
        for (int i = 0; i < 3 && dez().getDezCount() > 0; ++i)
            static_cast<void>(k->setAllDezBonus()); // the count below tells what stayed
        sim::checkBonusService(service, receipts, faults);
        if (!filesIn(qdir()).isEmpty() || !filesIn(edir()).isEmpty())
            *faults << QStringLiteral("left in the queue: %1, in the error folder: %2")
                           .arg(filesIn(qdir()).join(QLatin1Char(' ')), filesIn(edir()).join(QLatin1Char(' ')));
    }
    void clean()
    {
        QDir(qdir()).removeRecursively();
        QDir(edir()).removeRecursively();
        QFile::remove(SkKorvex::chekStateFileName());
        ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.jrn")), QByteArray()));
        service.ledger.clear();
        service.requests.clear();
        receipts.clear();
    }

    sim::PartyExchanges exchanges;
    sim::BonusServicePeer service{&exchanges};
    QByteArray adrService;
    std::vector<sim::BonusReceipt> receipts;
};

TEST_F(BonusServicePeerTest, EachReceiptHeldOnceThroughACutAtEachExchange)
{
    // The uncut step: its exchanges counted.
    std::vector<std::pair<int, QString>> asks;
    {
        CutDisk disk(work.path());
        ASSERT_TRUE(disk.ready());
        exchanges.disk = &disk;
        disk.count();
        exchanges.count();
        step(disk);
        asks = exchanges.counted;
        exchanges.stop();
        exchanges.disk = nullptr;
    }
    QStringList faults;
    settled(&faults);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_TRUE(asks[0].second.contains(QStringLiteral("/bonus "))) << asks[0].second.toStdString();
    EXPECT_TRUE(asks[1].second.contains(QStringLiteral("/get-users "))) << asks[1].second.toStdString();
    EXPECT_TRUE(asks[2].second.contains(QStringLiteral("/bonus "))) << asks[2].second.toStdString();
    for (const auto &t : service.ledger)
        EXPECT_EQ(t.second.times, 1) << t.first.toStdString();

    for (int n = 1; n <= int(asks.size()); ++n)
        for (sim::Ask ask : {sim::Ask::Before, sim::Ask::Taken, sim::Ask::Answered}) {
            SCOPED_TRACE(QStringLiteral("exchange %1 %2").arg(n).arg(QString::fromLatin1(sim::askName(ask))).toStdString());
            ASSERT_NO_FATAL_FAILURE(clean());
            ASSERT_EQ(restart(), 0);
            {
                CutDisk disk(work.path());
                ASSERT_TRUE(disk.ready());
                exchanges.disk = &disk;
                disk.count();
                disk.cutAt(std::numeric_limits<int>::max(),
                           ask == sim::Ask::Answered ? Tear::Before : Tear::After);
                exchanges.cutAt(n, ask);
                step(disk);
                EXPECT_TRUE(exchanges.came());
                EXPECT_TRUE(disk.down());
                exchanges.stop();
                disk.powerOff();
                exchanges.disk = nullptr;
            }
            // The till starts again: the last receipt's end finished, the
            // queue run by the timer.
            ASSERT_EQ(restart(), 0);
            faults.clear();
            settled(&faults);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
}

} // namespace
