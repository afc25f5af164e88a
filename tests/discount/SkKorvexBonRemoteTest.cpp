// Remote bonus accumulation: the card's balance read from "bonus.csv" on
// the back office's FTP server (Debian's pyftpdlib on 127.0.0.1).
#include "SkKorvexTestUtil.h"
#include "../net/FtpServerProc.h"
#include "support/HostileFolder.h"
#include "support/TestFiles.h"

#include "common/NetObmen.h"
#include "net/Obmen.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>

#include <memory>

#include <unistd.h>

using z7test::SkKorvexTest;

namespace {

class SkKorvexBonRemote : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/kobmen.xml"}) {
            QFile x(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&x), 0) << res << m.reg->getErrText().toStdString();
        }
        map.setKeshFileAttr();
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("in")));
        ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-5"))) << server.error.toStdString();
        savedObmen = obmen;
        obmen = &transport;
        ASSERT_TRUE(transport.init());
        const QString ftp = map.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(server.port)));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пароль"), QStringLiteral("pw-5")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:05")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05")));
        transport.resetTab(QStringLiteral("Параметры FTP"));
        link.dirLoad = QStringLiteral("in");
        rows("Бонус. карты", {{"777", "Карта", "", "99.00", "1", "0", "79001112233"},
                              {"888", "Карта", "", "0", "1", "0", ""}});
        rows("Бонусы", {{"1", "Схема", "3.00", "0", "", "1"}});
        ASSERT_EQ(start({{"Опции бонусных скидок", "Локальные карты", "+"},
                         {"Опции бонусных скидок", "Локальные карты:накопление бонусов", "удалённое"}}),
                  0);
    }
    void TearDown() override
    {
        obmen = savedObmen;
        SkKorvexTest::TearDown();
    }
    void serverFile(const QString &text)
    {
        QFile f(root.path() + QStringLiteral("/in/bonus.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QTextCodec::codecForName("Windows-1251")->fromUnicode(text));
    }
    QTemporaryDir root;
    nettest::FtpServerProc server;
    Obmen transport;
    Obmen *savedObmen = nullptr;
};

} // namespace

TEST_F(SkKorvexBonRemote, BalanceFromTheServersFile)
{
    serverFile(QStringLiteral("555\r\n777;12,50;x\r\n777;40.00\r\n888;много\r\n"));
    // by number: the first line of the card, the decimal comma read
    TypeTestDkRez t = k->testBonDK("777", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.card, QByteArray("777"));
    EXPECT_EQ(t.value1, 1250);
    EXPECT_TRUE(t.text3.isEmpty()) << t.text3.toStdString();
    EXPECT_EQ(t.percent, 0);
    // by telephone: the card's number asked of the server
    t = k->testBonDK("79001112233", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.source, 4);
    EXPECT_EQ(t.value1, 1250) << link.getLastMsg().toStdString();
    // a sum that is no number: taken with no balance
    t = k->testBonDK("888", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.value1, 0);
    EXPECT_EQ(t.text3, QStringLiteral("Невозможно получить информацию по накоплениям"));
    // the server's file stays
    EXPECT_TRUE(QFileInfo::exists(root.path() + QStringLiteral("/in/bonus.csv")));
}

TEST_F(SkKorvexBonRemote, MissingCardMissingFileAndBusyExchange)
{
    serverFile(QStringLiteral("777;12.50\r\n"));
    int sum = -1;
    EXPECT_EQ(link.getBknDopNak(QStringLiteral("123"), &sum, nullptr), 1);
    EXPECT_EQ(sum, 0);
    EXPECT_TRUE(link.getLastMsg().endsWith(QStringLiteral("Карта не найдена"))) << link.getLastMsg().toStdString();

    // no file on the server: the copy of the last fetch answers nothing
    ASSERT_TRUE(QFile::remove(root.path() + QStringLiteral("/in/bonus.csv")));
    sum = -1;
    EXPECT_EQ(link.getBknDopNak(QStringLiteral("777"), &sum, nullptr), 1);
    EXPECT_EQ(sum, 0);
    TypeTestDkRez t = k->testBonDK("777", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.value1, 0);

    // another exchange holds the FTP slot: 45, the card of the receipt kept
    serverFile(QStringLiteral("777;12.50\r\n"));
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("BK"), "777", 0, 0, 0, 3, QStringLiteral("Карта")), &ok, false), 0);
    ASSERT_TRUE(ok);
    chek.tovReport();
    const int records = chek.getRecCount();
    ASSERT_TRUE(ftpNetObmenBeg(QStringLiteral("другой обмен")));
    t = k->testBonDK("777", 3);
    ASSERT_TRUE(ftpNetObmenEnd(QStringLiteral("другой обмен")));
    EXPECT_EQ(t.code, 45);
    EXPECT_EQ(t.text3, QStringLiteral("Ошибка получения информации по накоплениям. Повторите ещё раз."));
    EXPECT_EQ(chek.getRecCount(), records);
    EXPECT_TRUE(link.getLastMsg().endsWith(QStringLiteral(": идёт обмен по ФТП. Повторите позже.")));
    // free again: the same card replaced by the one with its balance
    t = k->testBonDK("777", 3);
    EXPECT_EQ(t.code, 0);
    EXPECT_EQ(t.value1, 1250);
    EXPECT_EQ(chek.getRecCount(), records - 1);
    // another card while one is in the receipt
    ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("BK"), "777", 0, 0, 0, 3, QStringLiteral("Карта")), &ok, false), 0);
    chek.tovReport();
    EXPECT_EQ(k->testBonDK("888", 3).code, 31);
}

// The write-off file of a receipt paid with bonuses goes to the server's
// unload folder; a busy exchange keeps it for the next receipt.
TEST_F(SkKorvexBonRemote, WriteOffFileUploadedOnceTheSlotIsFree)
{
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("out")));
    link.dirUnld = QStringLiteral("out");
    link.localUnldDir = work.path() + QStringLiteral("/unld");
    auto receipt = [this](int nom, bool card) {
        Jrn &jj = j();
        auto kas = [&](const char *op) {
            return jj.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 1, nom, 2, 0, QDate(2026, 12, 16),
                                   QTime(10, 0, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
        };
        QByteArray all = kas("CHEKNACH");
        if (card)
            all += jj.creDK(QStringLiteral("BK"), "777", 0, 9900, 0, 3, QStringLiteral("Карта"));
        all += tov(item("1", "100.00"), 1000, 10000);
        if (card)
            all += jj.creSum1Rec(QStringLiteral("OPLBON"), 5000, 0);
        all += jj.creSum1Rec(QStringLiteral("ITOG"), 10000, 0) + kas("CHEKKON");
        chek.clearServ();
        chek.putChek(all, false);
        chek.trChekNach();
        chek.tovReport();
    };
    auto onServer = [this] { return QDir(root.path() + QStringLiteral("/out")).entryList(QDir::Files); };
    // another exchange holds the slot: 28, the file kept
    receipt(10, true);
    ASSERT_TRUE(ftpNetObmenBeg(QStringLiteral("другой обмен")));
    EXPECT_EQ(k->chekRpt(&chek), 28);
    ASSERT_TRUE(ftpNetObmenEnd(QStringLiteral("другой обмен")));
    EXPECT_FALSE(k->getErrText(28).isEmpty());
    const QStringList local = QDir(link.localUnldDir).entryList({QStringLiteral("*.bon")}, QDir::Files);
    ASSERT_EQ(local.size(), 1);
    EXPECT_TRUE(onServer().isEmpty());
    // the card balance stays the back office's: nothing changed locally
    EXPECT_EQ(fk.getIntFromFile(fileOf("Бонус. карты"), 0, QStringLiteral("сумма бонуса")), 9900);
    // a restart between hands the unload folder to the FTP account (where
    // the test may): the file is the program's by its record still
    std::unique_ptr<z7test::HandOut> handOut;
    if (::geteuid() == 0) {
        handOut = std::make_unique<z7test::HandOut>(QStringList{link.localUnldDir});
        ASSERT_TRUE(handOut->made());
    }
    // the next receipt, without a card, hands it over
    receipt(11, false);
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_EQ(onServer(), local);
    EXPECT_EQ(z7test::readBytes(root.path() + QStringLiteral("/out/") + local.first()),
              QByteArray("10;16.12.2026;10:00:00;777;50.00;"));
    // once only: a receipt after it sends nothing again
    QFile::remove(root.path() + QStringLiteral("/out/") + local.first());
    receipt(12, false);
    EXPECT_EQ(k->chekRpt(&chek), 0);
    EXPECT_TRUE(onServer().isEmpty());
}
