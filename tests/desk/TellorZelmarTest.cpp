// The desk with the built-in discount system in manual mode: the cashier's
// manual-discount keys reach it, the receipt carries and shows the shares;
// and the desk's promotion, gift and promo-code paths with the empty system.

#include "CardMarkDeskTest.h"

#include "discount/SkNo.h"
#include "discount/SkZelmar.h"
#include "exchange/DusZelmar.h"
#include "journal/win/JrnCurChTab.h"
#include "settings/XmlParser.h"
#include "tables/SysAdm.h"

#include "../ui/UiTestUtil.h"

#include <QDir>
#include <QTableWidget>

namespace {

using z7test::CardMarkDeskTest;

class TellorZelmarTest : public CardMarkDeskTest
{
protected:
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        savedMap = sysAdm;
        savedLink = pduszelmar;
        savedXp = xmlParser;
        xmlParser = new XmlParser(); // the "sysadm" vocabulary in this registry
        for (const char *res : {":/data/sys/sysadm_duszlm.xml", ":/data/tab/kskdzelmar.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        }
        sysAdm = &map;
        pduszelmar = &link;
        QDir().mkpath(srabPath + QStringLiteral("/err"));
        QFile::copy(QStringLiteral(":/data/err/skdzelmar.err"), srabPath + QStringLiteral("/err/skdzelmar.err"));
        setGoods({{"10", "4600000000017", "Молоко", "62.50"}, {"20", "4600000000024", "Хлеб", "37.50"}});
    }
    void TearDown() override
    {
        skidka = &sk;
        zel.reset();
        sysAdm = savedMap;
        pduszelmar = savedLink;
        delete xmlParser;
        xmlParser = savedXp;
        CardMarkDeskTest::TearDown();
    }
    // The built-in system started with "Тип скидки" as given.
    void zelmar(const QString &type)
    {
        zel.reset(new SkZelmar);
        ASSERT_EQ(zel->init(), 0);
        ASSERT_TRUE(fk.setReprToFile(zel->optFn, 0, QStringLiteral("Тип скидки"), type));
        zel.reset(new SkZelmar);
        ASSERT_EQ(zel->init(), 0);
        skidka = zel.get();
    }
    QString shown()
    {
        QStringList cells;
        QTableWidget *t = desk->tabChek;
        for (int r = 0; t && r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                if (t->item(r, c))
                    cells << t->item(r, c)->text().trimmed();
        return cells.join(QLatin1Char('|'));
    }

    std::unique_ptr<SkZelmar> zel;
    SysAdm map;
    DusZelmar link;
    SysAdm *savedMap = nullptr;
    DusZelmar *savedLink = nullptr;
    XmlParser *savedXp = nullptr;
};

} // namespace

TEST_F(TellorZelmarTest, ManualDiscountKeysGiveThePercentOnTheReceipt)
{
    ASSERT_NO_FATAL_FAILURE(zelmar(QStringLiteral("ручная")));
    EXPECT_EQ(skidka->getSkdType(desk->pjcc), 1);
    scan("4600000000017");
    scan("4600000000024");
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->pjcc->itog, 10000);
    // after the generic cancel the percent goes to the whole receipt
    type(QStringLiteral("SBROS 10 -%"));
    EXPECT_EQ(err(), QString());
    int shares = 0, lines = 0, pi = 0;
    for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
        QByteArray r = desk->pjcc->getRec(i);
        const int op = j().getOper(&r);
        if (op == j().kopTOV && TabDsr::intFromRec(&r, j().tovSkdTip) == j().kopSKDPITOV) {
            ++lines;
            shares += static_cast<int>(TabDsr::int64FromRec(&r, j().tovSkdSumma));
            EXPECT_EQ(TabDsr::intFromRec(&r, j().tovSkdProc), 1000);
        }
        if (op == j().kopSKDPI)
            ++pi;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(shares, 1000);
    EXPECT_EQ(pi, 1);
    EXPECT_EQ(desk->pjcc->itog, 9000);
    EXPECT_TRUE(desk->lblPoditog->text().contains(QStringLiteral("90.00"))) << desk->lblPoditog->text().toStdString();
    // the receipt shows the discount on the whole, not the sum it was taken from
    const QString table = shown();
    // FIXED: the percent reads as a percent, not in the form of a quantity.
    EXPECT_TRUE(table.contains(QStringLiteral("СКИДКА НА ЧЕК|10%|10.00"))) << table.toStdString();
    shootWidget(desk->kasWin, QStringLiteral("zelmar-manual-receipt"));

    // a sum larger than the receipt is refused with the system's text; the
    // receipt keeps its discount
    type(QStringLiteral("SBROS 200 -$"));
    EXPECT_EQ(err().toStdString(), "Ручная скидка / Ошибка 28 Сумма скидки больше допустимой суммы - 100.00");
    EXPECT_EQ(desk->pjcc->itog, 9000);
}

// The cashier's discounts stay on the disk with the open receipt: after a
// power cut the receipt comes back with the discount the screen showed, not
// at its whole total.
TEST_F(TellorZelmarTest, ManualDiscountIsSavedWithTheOpenReceipt)
{
    ASSERT_NO_FATAL_FAILURE(zelmar(QStringLiteral("ручная")));
    const struct {
        const char *keys;
        int itog;
    } cases[] = {{"10 -%", 9625}, {"1.50 -$", 9850}, {"SBROS 10 -%", 9000}, {"SBROS 5 -$", 9500}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        newReceipt();
        scan("4600000000017");
        scan("4600000000024");
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->itog, 10000);
        // the line under the cursor is the one just scanned (37.50)
        type(QString::fromUtf8(c.keys));
        ASSERT_EQ(err(), QString());
        ASSERT_EQ(desk->pjcc->itog, c.itog);
        ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->itog, c.itog);
    }
}

TEST_F(TellorZelmarTest, AutomaticModeRefusesManualDiscounts)
{
    ASSERT_NO_FATAL_FAILURE(zelmar(QStringLiteral("автоматическая")));
    scan("4600000000017");
    type(QStringLiteral("SBROS 10 -%"));
    EXPECT_EQ(err().toStdString(), "Ручная скидка / Ошибка 27 Ручные скидки запрещены");
    EXPECT_EQ(desk->pjcc->itog, 6250);
}

// Automatic discounts with a discount card: the card typed at the desk is
// recognised by its kind and found by its prefix; the sale after it takes
// the card's percent, and the receipt holds one set of shares however often
// the discount stage runs.
TEST_F(TellorZelmarTest, DiscountCardTypedAtTheDesk)
{
    ASSERT_NO_FATAL_FAILURE(zelmar(QStringLiteral("автоматическая")));
    for (const auto &o : QList<QPair<QString, QString>>{
             {QStringLiteral("Дисконтная карта"), QStringLiteral("используется")},
             {QStringLiteral("Структура справочника ДК"), QStringLiteral("префикс+процент")}})
        ASSERT_TRUE(fk.setReprToFile(zel->avtOptFn, 0, o.first, o.second));
    zel.reset(new SkZelmar);
    ASSERT_EQ(zel->init(), 0);
    skidka = zel.get();
    QByteArray kind = zel->dkDsr->dfltRec;
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("6"), &kind, zel->dkDsr, QStringLiteral("длина")));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("777"), &kind, zel->dkDsr, QStringLiteral("префикс")));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("6A"), &kind, zel->dkDsr, QStringLiteral("раскладка")));
    ASSERT_TRUE(fk.setFile(zel->dkFn, kind));
    QByteArray card = zel->dknDsr->dfltRec;
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("777"), &card, zel->dknDsr, QStringLiteral("префикс")));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("5.00"), &card, zel->dknDsr, QStringLiteral("процент")));
    ASSERT_TRUE(fk.setFile(zel->dknFn, card));

    scan("777001");
    ASSERT_EQ(err(), QString());
    scan("4600000000024");
    ASSERT_EQ(err(), QString());
    EXPECT_EQ(desk->pjcc->dkProc, 500) << shown().toStdString();
    // the discount stage of the subtotal, asked twice as some desk paths do
    desk->flPi = true;
    desk->udalSkdAvt();
    ASSERT_EQ(desk->vichSkdAvt(), 0);
    ASSERT_EQ(desk->vichSkdAvt(), 0);
    int pi = 0;
    for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
        QByteArray r = desk->pjcc->getRec(i);
        if (j().getOper(&r) == j().kopSKDPI)
            ++pi;
    }
    EXPECT_EQ(pi, 1);
    EXPECT_EQ(desk->pjcc->itog, 3562) << shown().toStdString();
    // the subtotal key shows the total after the card's discount
    desk->flPi = false;
    desk->udalSkdAvt();
    key(QStringLiteral("PODITOG"));
    ASSERT_EQ(err(), QString());
    EXPECT_EQ(desk->pjcc->itog, 3562) << shown().toStdString();
    ASSERT_NE(desk->w2.w[0], nullptr);
    EXPECT_EQ(desk->w2.w[0]->text().trimmed(), QStringLiteral("35.62"));
    shootWidget(desk->kasWin, QStringLiteral("zelmar-card-receipt"));
}

// With the empty system the desk's card key says cards are not provided,
// and the promotion, gift and promo-code paths take no code for one.
TEST_F(TellorZelmarTest, TheEmptySystemTakesNoCodeForAPromotion)
{
    SkNo no;
    skidka = &no;
    // a promotion barcode is no promotion: the code is sold as goods
    desk->flSkdAct = true;
    EXPECT_FALSE(desk->ifSkdAct(QStringLiteral("4600000000017")));
    scan("4600000000017");
    ASSERT_EQ(err(), QString());
    EXPECT_EQ(desk->pjcc->itog, 6250);
    // the gift of the bonus service: no service
    ASSERT_EQ(desk->koDezGift(), 0);
    EXPECT_TRUE(err().endsWith(QStringLiteral("бонусная карта не используется"))) << err().toStdString();
    reset();
    ASSERT_EQ(desk->koPodarok(), 0);
    EXPECT_EQ(err().toStdString(), "Подарок / Нет скидок и дисконтных карт");
    reset();
    desk->koDiskKarta();
    EXPECT_EQ(err().toStdString(), "Ввод дисконтной карты. / Дисконтные карты не предусмотрены.");
    // no promo code at the total
    desk->itogPromo();
    EXPECT_EQ(desk->pjcc->findRecKop(j().getKop(QStringLiteral("PROMOKOD"))), -1);
    skidka = &sk;
}

// "Оплата бонусом" at the desk: the payment kind of the bonus card pays
// through the discount system, which spreads it over the lines; without a
// bonus card in the receipt the desk shows the system's refusal.
TEST_F(TellorZelmarTest, BonusPaymentAtTheDesk)
{
    ASSERT_NO_FATAL_FAILURE(zelmar(QStringLiteral("автоматическая")));
    ASSERT_TRUE(fk.setFile(zel->bonOptFn, zel->bonOptDsr->dfltRec));
    ASSERT_TRUE(fk.setReprToFile(zel->bonOptFn, 0, QStringLiteral("оплата бонусами"), QStringLiteral("+")));
    QByteArray bcard = zel->bonKrtDsr->dfltRec;
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("1234567890123456"), &bcard, zel->bonKrtDsr, QStringLiteral("номер карты")));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("1000.00"), &bcard, zel->bonKrtDsr, QStringLiteral("сумма накоплений")));
    ASSERT_TRUE(fk.setFile(zel->bonKrtFn, bcard));
    zel.reset(new SkZelmar);
    ASSERT_EQ(zel->init(), 0);
    skidka = zel.get();
    // the payment kind 3 of a sale is the bonus card's
    nt.dsrBonKrt = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Оплата по бонусной карте"));
    ASSERT_NE(nt.dsrBonKrt, nullptr);
    nt.fnBonKrt = QStringLiteral("/prm/nastr.bonkrt");
    table(nt.fnBonKrt, nt.dsrBonKrt);
    ASSERT_TRUE(fk.setReprToFile(nt.fnBonKrt, 0, QStringLiteral("тип чека"), QStringLiteral("продажа")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnBonKrt, 0, QStringLiteral("номер оплаты"), QStringLiteral("3")));
    nt.initKreKrt();

    scan("4600000000017");
    scan("4600000000024");
    ASSERT_EQ(err(), QString());
    ASSERT_EQ(desk->pjcc->itog, 10000);
    desk->vvSumma = 3000;
    EXPECT_EQ(desk->koBezNal(3), 1);
    EXPECT_EQ(err().toStdString(), "Оплата бонусом / Ошибка 53 Нет виртуальных оплат");
    EXPECT_EQ(desk->pjcc->findRecKop(j().getKop(QStringLiteral("OPLBON"))), -1);
    EXPECT_EQ(desk->pjcc->itog, 10000);

    reset();
    TypeWDrez w;
    w.barcode = "1234567890123456";
    w.srcin = 2;
    const TypeTestDkRez found = zel->poiskBonKrt(w);
    ASSERT_EQ(found.code, 0);
    ASSERT_EQ(desk->diskKartaToJrn(found, 0), 0);
    desk->vvSumma = 3000;
    ASSERT_EQ(desk->koSumBezNal(3), 0);
    EXPECT_EQ(err(), QString());
    ASSERT_GE(desk->pjcc->findRecKop(j().getKop(QStringLiteral("OPLBON"))), 0);
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->oplBon, 3000);
    int shares = 0;
    for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
        QByteArray r = desk->pjcc->getRec(i);
        if (j().getOper(&r) == j().kopTOV && TabDsr::intFromRec(&r, j().tovSkdTip) == j().kopSKDPITOV)
            shares += static_cast<int>(TabDsr::int64FromRec(&r, j().tovSkdSumma));
    }
    EXPECT_EQ(shares, 3000) << shown().toStdString();
    EXPECT_EQ(desk->pjcc->itog, 7000) << shown().toStdString();
    // FIXED: a discount of a sum shows no percent (it was "0.00" in the quantity column).
    EXPECT_TRUE(shown().contains(QStringLiteral("СКИДКА НА ЧЕК||30.00"))) << shown().toStdString();
    shootWidget(desk->kasWin, QStringLiteral("zelmar-bonus-payment"));
    // The payment is on the disk: a power cut brings the receipt back with
    // it and its shares, not at its whole total.
    ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->oplBon, 3000);
    EXPECT_EQ(desk->pjcc->itog, 7000);
    // A payment key runs the discounts again: the bonus payment is taken back
    // and put again, and the disk keeps the receipt with it all the while.
    ASSERT_EQ(desk->vichSkdAvt(), 0);
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->oplBon, 3000);
    ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->oplBon, 3000);
    EXPECT_EQ(desk->pjcc->itog, 7000);
}
