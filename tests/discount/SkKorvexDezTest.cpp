// The Korvex discount system's side of the GetMeBack bonus service: the
// exchange slot, the card test, a telephone number to a card, the queue and
// report operations and the link's queue timer step.
#include "GetMeBackTestUtil.h"

using namespace z7test;

namespace {

using SkKorvexDez = GetMeBackTest;

TEST_F(SkKorvexDez, TheExchangeSlotAndTheNetworkCheck)
{
    httpSetBlkParm(true);
    ASSERT_TRUE(httpDezObmenBeg(QStringLiteral("SkKorvex::getDezUsers")));
    EXPECT_EQ(k->begDezHttp(QStringLiteral("SkKorvex::testDezDK")), 69);
    // a busy slot is an exchange failure for the card test: taken offline
    TypeTestDkRez t = k->testDezDK("123456789", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.text3, QStringLiteral("Сервер бонусных карт временно недоступен"));
    EXPECT_TRUE(peer.requests.isEmpty());
    ASSERT_TRUE(httpDezObmenEnd(QStringLiteral("SkKorvex::getDezUsers")));

    NoNetObmen noNet;
    obmen = &noNet;
    EXPECT_EQ(k->begDezHttp(QStringLiteral("SkKorvex::testDezDK")), 70);
    EXPECT_FALSE(httpDezObmenFl);
    t = k->testDezPhoneToDK("9001112233", 3);
    EXPECT_EQ(t.code, 170);
    EXPECT_EQ(t.text3, QStringLiteral("Сервер бонусных карт временно недоступен"));
    EXPECT_EQ(k->getDezUsers(nullptr), 70);
    obmen = nullptr;
    EXPECT_EQ(k->begDezHttp(QStringLiteral("SkKorvex::testDezDK")), 0);
    EXPECT_TRUE(httpDezObmenFl);
    httpDezObmenEnd(QStringLiteral("SkKorvex::testDezDK"));
}

TEST_F(SkKorvexDez, CardTest)
{
    // a card the service knows: its balance, its number, the scheme's percent
    peer.answer = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "15")}, 1);
    TypeTestDkRez t = k->testDezDK("123456789", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.kind, 6);
    EXPECT_EQ(t.card, QByteArray("123456789"));
    EXPECT_EQ(t.value1, 1500);
    EXPECT_EQ(t.percent, 300);
    EXPECT_EQ(t.source, 3);
    EXPECT_EQ(t.text2, QStringLiteral("Бонусная карта DEZ"));
    EXPECT_TRUE(t.text3.isEmpty());
    EXPECT_TRUE(bodyOf(peer.requests.last()).contains("\"card_num\": \"123456789\""));
    EXPECT_FALSE(httpDezObmenFl);
    // 10 digits: a telephone number, "7" in front; the card the service gives
    peer.answer = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "15")}, 1);
    t = k->testDezDK("9001112233", 4);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.card, QByteArray("123456789"));
    EXPECT_TRUE(bodyOf(peer.requests.last()).contains("\"phone\":\"79001112233\", \"id_client\":\"\", \"card_num\": \"\""));
    // unknown: the client's code raised by 100
    peer.answer = usersAnswer({}, 0);
    EXPECT_EQ(k->testDezDK("123456789", 3).code, 148);
    EXPECT_EQ(k->getErrText(148), QStringLiteral("GetMeBack: карта не найдена"));
    // garbage or no answer: taken with balance 0 and the message
    for (const QByteArray &a : {httpOk("<html/>"), QByteArray()}) {
        peer.answer = a;
        t = k->testDezDK("9001112233", 3);
        EXPECT_EQ(t.code, 0);
        EXPECT_EQ(t.card, QByteArray("9001112233"));
        EXPECT_EQ(t.value1, 0);
        EXPECT_EQ(t.text3, QStringLiteral("Сервер бонусных карт временно недоступен"));
        EXPECT_EQ(dez().userKrt.id_client, -1);
        EXPECT_EQ(dez().userKrt.phone, QStringLiteral("9001112233"));
    }
    // without the scheme: 29
    ASSERT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack:код бонусной схемы", "9"}}), 0);
    peer.answer = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "15")}, 1);
    EXPECT_EQ(k->testDezDK("123456789", 3).code, 29);
}

TEST_F(SkKorvexDez, TelephoneToCard)
{
    TypeTestDkRez t = k->testDezPhoneToDK("123456789", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.card, QByteArray("123456789"));
    EXPECT_TRUE(peer.requests.isEmpty());
    peer.answer = usersAnswer({userJson(5, "555666777", "79001112233", "Иван", "15")}, 1);
    t = k->testDezPhoneToDK("9001112233", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.kind, 6);
    EXPECT_EQ(t.card, QByteArray("555666777"));
    peer.answer.clear();
    t = k->testDezPhoneToDK("9001112233", 3);
    EXPECT_EQ(t.code, 150);
    EXPECT_EQ(t.text3, QStringLiteral("Сервер бонусных карт временно недоступен"));
}

TEST_F(SkKorvexDez, NamedFunctionsAndTheLinksTimerStep)
{
    EXPECT_EQ(k->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack"), QString()), 0);
    EXPECT_EQ(k->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack:размер очереди транзакций"), QString()), 0);
    stored(qdir(), QStringLiteral("000001.prd.txt"),
           {QStringLiteral("\"id_branch\": \"01\", \"id_manager\": 3, \"manager_name\": \"П\", \"branch_name\": \"\", "
                           "\"id_client\": 5, \"id_device\": 0"),
            QStringLiteral("123456789 16.12.26 10:05")});
    EXPECT_EQ(k->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack:размер очереди транзакций"), QString()), 1);
    Skidka *saved = skidka;
    skidka = k.get();
    EXPECT_EQ(link.getDezCount(), 1);
    // the service does not answer: the error of the discount system, kept
    peer.answer.clear();
    EXPECT_EQ(link.testChangeDirDez(), 150);
    EXPECT_FALSE(link.dezLastSend.isValid());
    peer.queue = {usersAnswer({userJson(5, "123456789", "7900", "A", "1")}, 1), httpOk("{\"result\":\"ok\"}")};
    EXPECT_EQ(link.testChangeDirDez(), 0);
    EXPECT_TRUE(link.dezLastSend.isValid());
    EXPECT_EQ(link.getDezCount(), 0);
    skidka = saved;
    EXPECT_EQ(k->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack:период отправки очереди транзакций(сек)"), QString()),
              300);

    // the service switched off, or its client not ready
    ASSERT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack", "-"}}), 1);
    EXPECT_EQ(k->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack"), QString()), 73);
    EXPECT_EQ(k->setAllDezBonus(), 0);
    EXPECT_EQ(k->testDezDK("123456789", 3).code, 46);
    ASSERT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack:домен", ""}}), 46);
    EXPECT_EQ(k->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack"), QString()), 46);
    EXPECT_EQ(k->allDezBonus(true, nullptr), 46);
    EXPECT_EQ(k->getDezUsers(nullptr), 46);
}

TEST_F(SkKorvexDez, ReportsWithAnEmptyQueueClaimNothing)
{
    httpSetBlkParm(true);
    ASSERT_TRUE(httpDezObmenBeg(QStringLiteral("other")));
    EXPECT_EQ(k->allDezBonus(true, nullptr), 80);
    EXPECT_EQ(k->allDezBonus(false, nullptr), 81);
    EXPECT_EQ(k->setAllDezBonus(), 0);
    EXPECT_EQ(k->setAllDezBonusP(nullptr), 0);
    EXPECT_EQ(httpDezObmenName, QStringLiteral("other"));
    httpDezObmenEnd(QStringLiteral("other"));
}

} // namespace
