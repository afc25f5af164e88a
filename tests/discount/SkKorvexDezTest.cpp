// The Korvex discount system's side of the GetMeBack bonus service: the
// exchange slot, the card test, a telephone number to a card, gift codes,
// the receipt's transaction at its end, the queue and report operations and
// the link's queue timer step.
#include "GetMeBackTestUtil.h"

#include "support/TestFiles.h"

using namespace z7test;

namespace {

class SkKorvexDez : public GetMeBackTest
{
protected:
    // A closed receipt of the type with the card: milk 62.50, accrual 10.50.
    void receipt(int type, int nom, const char *card)
    {
        Jrn &jj = j();
        const QByteArray all = jj.creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 3, nom, type, 0,
                                               QDate(2026, 12, 16), QTime(10, 5, 7), KoefOpl(), 5,
                                               QStringLiteral("Петрова"), 1, 0)
                               + jj.creDK(QStringLiteral("GMBK"), card, 0, 0, 1050, 0, QStringLiteral("DEZ"))
                               + tov(item("100", "62.50", "Молоко"), 1000, 6250)
                               + jj.creSum1Rec(QStringLiteral("ITOG"), 6250, 0);
        chek.clearServ();
        chek.putChek(all, false);
        chek.trChekNach();
        chek.tovReport();
    }
};

// The desk that writes the card into its receipt (or refuses it) and keeps
// the gift's goods code.
class GiftDesk : public KorvexDesk
{
public:
    int diskKartaToJrn(TypeTestDkRez dk, int) override
    {
        cards << dk.card;
        return refuse ? 1 : 0;
    }
    void setSkdDezKodPdk(const QString &code) override { kod = code; }
    QList<QByteArray> cards;
    QString kod;
    bool refuse = false;
};

QByteArray giftAnswer(const char *phone)
{
    return httpOk(QByteArray("{\"status\":\"ok\",\"type\":\"gift\",\"client\":{\"phone\":\"") + phone
                  + "\"},\"gift\":{\"id_ext\":\"G7\",\"name\":\"Кружка\",\"price\":150.5,\"active\":true,"
                    "\"can_use\":true}}");
}

TEST_F(SkKorvexDez, TheExchangeSlotAndTheNetworkCheck)
{
    static_cast<void>(httpSetBlkParm(true)); // the setting it replaces is not needed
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
    ASSERT_TRUE(httpDezObmenEnd(QStringLiteral("SkKorvex::testDezDK")));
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

TEST_F(SkKorvexDez, GiftCodes)
{
    const QString gift = QStringLiteral("GetMeBack:получение подарка");
    const QByteArray client = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "15")}, 1);
    GiftDesk desk;
    // the gift, the buyer's card by his telephone, the card in the receipt
    peer.queue = {giftAnswer("79001112233"), client, client};
    EXPECT_EQ(k->dopFunc(&chek, &desk, gift, QStringLiteral("CODE1")), 0);
    ASSERT_EQ(peer.requests.size(), 3);
    EXPECT_TRUE(bodyOf(peer.requests[0]).contains("\"code\":\"CODE1\""));
    EXPECT_TRUE(bodyOf(peer.requests[1]).contains("\"phone\":\"79001112233\""));
    EXPECT_TRUE(bodyOf(peer.requests[2]).contains("\"card_num\": \"123456789\""));
    EXPECT_EQ(desk.cards, QList<QByteArray>{"123456789"});
    EXPECT_EQ(desk.kod, QStringLiteral("G7"));
    EXPECT_EQ(k->dezNamePdk, QStringLiteral("Кружка"));
    EXPECT_EQ(k->dezCenaPdk, 15050);
    EXPECT_FALSE(httpDezObmenFl);

    struct Case {
        const char *what;
        QList<QByteArray> answers;
        bool refuse;
        int rc;
        QString text;
    };
    const QList<Case> cases{
        {"the service refuses the code", {httpOk("{\"status\":\"error\",\"message\":\"нет кода\"}")}, false, 172,
         QStringLiteral("GetMeBack: Ошибка при чтении подарков. нет кода")},
        {"a telephone the service does not know", {giftAnswer("79990000000"), usersAnswer({}, 0)}, false, 176,
         QStringLiteral("GetMeBack: Данному покупателю подарок уже продан.")},
        {"the desk refuses the card", {giftAnswer("79001112233"), client, client}, true, 175,
         QStringLiteral("GetMeBack: Ошибка чтения бонусной карты.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peer.queue = c.answers;
        desk.refuse = c.refuse;
        desk.kod.clear();
        EXPECT_EQ(k->dopFunc(&chek, &desk, gift, QStringLiteral("CODE2")), c.rc);
        EXPECT_EQ(k->getErrText(c.rc), c.text);
        EXPECT_TRUE(desk.kod.isEmpty());
    }
    // the answer from the file only in test mode: otherwise the service is
    // asked as for "GetMeBack:получение подарка"
    ASSERT_TRUE(GetMeBack::linesToFile(sobmPath + QStringLiteral("giftcodereply.txt"),
                                       {QString::fromUtf8(bodyOf(giftAnswer("79001112233")))}));
    peer.requests.clear();
    peer.queue = {httpOk("{\"status\":\"error\",\"message\":\"нет кода\"}")};
    desk.refuse = false;
    EXPECT_EQ(k->dopFunc(&chek, &desk, QStringLiteral("GetMeBack:отладка"), QStringLiteral("CODE3")), 172);
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(bodyOf(peer.requests[0]).contains("\"code\":\"CODE3\""));
    SysLog::flTestMode = true;
    peer.requests.clear();
    peer.queue = {client, client};
    EXPECT_EQ(k->dopFunc(&chek, &desk, QStringLiteral("GetMeBack:отладка"), QStringLiteral("CODE3")), 0);
    EXPECT_EQ(desk.kod, QStringLiteral("G7"));
    EXPECT_EQ(peer.requests.size(), 2);
}

// The end of a receipt with the card: one transaction queued, a return as a
// return, a card that is no card in the error folder, and never a second
// transaction for the same receipt.
TEST_F(SkKorvexDez, TheReceiptsTransactionAtItsEnd)
{
    receipt(2, 12, "123456789");
    ASSERT_EQ(chek.dkKind, 6);
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(filesIn(qdir()), QStringList{QStringLiteral("000001.prd.txt")});
    EXPECT_TRUE(readAll(qdir() + QStringLiteral("/000001.prd.txt")).contains(QStringLiteral("\"invoice_num\": 12")));
    // the receipt again (a repair), and after a cut between the queue and
    // its record: the same single file
    EXPECT_EQ(k->chekRpt(&chek), 0);
    const QByteArray state = readBytes(SkKorvex::chekStateFileName());
    ASSERT_TRUE(state.contains("steps=lines,dez,done\n"));
    QByteArray cut = state;
    cut.replace(",dez,done", "");
    ASSERT_TRUE(writeBytes(SkKorvex::chekStateFileName(), cut));
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(filesIn(qdir()).size(), 1);
    EXPECT_EQ(readBytes(SkKorvex::chekStateFileName()), state);
    EXPECT_TRUE(peer.requests.isEmpty());

    receipt(3, 13, "123456789");
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(filesIn(qdir()), (QStringList{QStringLiteral("000001.prd.txt"), QStringLiteral("000002.vprd.txt")}));

    receipt(2, 14, "12345678A");
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(filesIn(qdir()).size(), 2);
    ASSERT_EQ(filesIn(edir()), QStringList{QStringLiteral("000001.prd.txt")});
    EXPECT_EQ(readAll(edir() + QStringLiteral("/000001.prd.txt")).split(QStringLiteral("\r\n")).value(2),
              QStringLiteral("неправ. номер карты или телефона"));

    receipt(5, 15, "123456789");
    EXPECT_EQ(k->chekRpt(&chek), 47);
    EXPECT_EQ(filesIn(qdir()).size(), 2);
}

// "отправка по концу чека": sent at once and gone on "ok"; a card without
// its client, or the exchange busy: it waits in the queue and the receipt
// is not redone.
TEST_F(SkKorvexDez, TheReceiptsTransactionSentAtItsEnd)
{
    ASSERT_EQ(startDez({{"Опции бонусных скидок", "GetMeBack:итоговая транзакция текущего чека", "отправка по концу чека"}}),
              0);
    // the client the card test found
    dez().userKrt.card_num = QStringLiteral("123456789");
    dez().userKrt.id_client = 5;
    receipt(2, 12, "123456789");
    peer.answer = httpOk("{\"result\":\"ok\",\"bonus_value\":10,\"bonus_id\":3}");
    EXPECT_EQ(k->chekRpt(&chek), 0);
    ASSERT_EQ(peer.requests.size(), 1);
    EXPECT_TRUE(bodyOf(peer.requests[0]).contains("\"id_client\": 5, \"id_device\": 0"));
    EXPECT_TRUE(bodyOf(peer.requests[0]).contains("\"invoice_num\": 12"));
    EXPECT_TRUE(filesIn(qdir()).isEmpty());
    EXPECT_FALSE(httpDezObmenFl);
    // another card (taken offline, or after a restart): no client to send
    // to yet, so the queue keeps it for its run
    receipt(2, 11, "987654321");
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(peer.requests.size(), 1);
    ASSERT_EQ(filesIn(qdir()).size(), 1);
    QFile::remove(qdir() + QLatin1Char('/') + filesIn(qdir()).value(0));

    static_cast<void>(httpSetBlkParm(true)); // the setting it replaces is not needed
    ASSERT_TRUE(httpDezObmenBeg(QStringLiteral("other")));
    receipt(2, 13, "123456789");
    EXPECT_EQ(k->chekRpt(&chek), 69);
    EXPECT_EQ(filesIn(qdir()).size(), 1);
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(filesIn(qdir()).size(), 1);
    EXPECT_EQ(peer.requests.size(), 1);
    ASSERT_TRUE(httpDezObmenEnd(QStringLiteral("other")));
}

TEST_F(SkKorvexDez, MenuReports)
{
    Skidka *sk = k.get();
    EXPECT_EQ(sk->execReport(QStringLiteral("GetMeBack: Неотправленные транзакции"), nullptr), 80);
    EXPECT_EQ(sk->execReport(QStringLiteral("GetMeBack: Ошибочные транзакции"), nullptr), 81);
    EXPECT_EQ(sk->execReport(QStringLiteral("GetMeBack: Отправить неотправленные транзакции"), nullptr), 0);
    EXPECT_EQ(sk->execReport(QStringLiteral("GetMeBack: Другой"), nullptr), 4);
    EXPECT_TRUE(peer.requests.isEmpty());
    peer.answer = usersAnswer({userJson(5, "123456789", "79001112233", "Иван", "15")}, 1);
    EXPECT_EQ(sk->execReport(QStringLiteral("GetMeBack: Получить список клиентов"), nullptr), 0);
    EXPECT_FALSE(peer.requests.isEmpty());
    EXPECT_TRUE(QFile::exists(work.path() + QStringLiteral("/gmbusr/users")));
}

TEST_F(SkKorvexDez, ReportsWithAnEmptyQueueClaimNothing)
{
    static_cast<void>(httpSetBlkParm(true)); // the setting it replaces is not needed
    ASSERT_TRUE(httpDezObmenBeg(QStringLiteral("other")));
    EXPECT_EQ(k->allDezBonus(true, nullptr), 80);
    EXPECT_EQ(k->allDezBonus(false, nullptr), 81);
    EXPECT_EQ(k->setAllDezBonus(), 0);
    EXPECT_EQ(k->setAllDezBonusP(nullptr), 0);
    EXPECT_EQ(httpDezObmenName, QStringLiteral("other"));
    ASSERT_TRUE(httpDezObmenEnd(QStringLiteral("other")));
}

} // namespace
