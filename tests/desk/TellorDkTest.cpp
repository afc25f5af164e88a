// Discount and bonus cards at the desk: the card window with typed and
// scanned cards, cards met by the goods entry, the card reader, the card
// records written into the open receipt, enquiries, refusals and the two
// discount-system functions.

#include "CardMarkDeskTest.h"

#include <QLabel>

namespace {

using z7test::CardMarkDeskTest;

// Each test sets the answer a card will get, brings the card in by window, scan, typed line or
// reader, then compares the error, the receipt's records and the calls made. The set answers
// outlive newReceipt(), so a case that needs other ones must overwrite them itself.
class TellorDkTest : public CardMarkDeskTest
{
protected:
    // The base fixture is set up first, then the goods are given. The milk's barcode is later
    // passed through the reader, to show that a code the shop sells is still no goods there.
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        setGoods({{"10", "4600000000017", "Молоко", "62.50"}});
    }
    // A card typed in the card window.
    void cardByWindow(const QString &number)
    {
        // The answer is queued before DISKKARTA is typed, because it has to be waiting when the
        // window opens. ITOG ends the number, so the window gets it as typed by hand.
        answers({[this, number]() { type(number + QStringLiteral(" ITOG")); }});
        type(QStringLiteral("DISKKARTA"));
    }
    // A card read by the magnetic card reader.
    void cardByReader(const QByteArray &track)
    {
        // The track arrives as one key per character, and the closing MAGNKARTA event makes a card
        // of what was gathered. Sent the other way round, the event would find no number.
        for (char c : track)
            key(QString(QLatin1Char(c)));
        desk->pkHandleFK(InPsKey(QStringLiteral("MAGNKARTA"), Qt::Key_F34, InPsKey::Card, QStringLiteral("MAGNKARTA")));
    }
    // Reads the dkProdKarta text of the given record, or gives an empty string when the receipt
    // has no such record.
    QString dkText(const QString &kind)
    {
        QByteArray r = rec(kind);
        return r.isEmpty() ? QString() : TabDsr::stringFromRec(&r, j().dkProdKarta, QString());
    }
};

TEST_F(TellorDkTest, CardKindsModesAndEntryWays)
{
    // Mode 0 refuses the window and the reader, mode 1 takes cards from the goods entry and the
    // reader but not from the window, and mode 2 takes them from the window only. The kind picks
    // the record: 0 DK, 1 BK, 2 BCO, 3 K11B, 6 GMBK, while 9 falls back to DK. Empty records mean
    // a refusal.
    const struct {
        int odk;
        int kind;
        const char *text1, *text2;
        const char *way;   // window, scan, typed, reader
        bool vzv;          // a return asked for before the card
        const char *records;
        const char *error;
    } cases[] = {
        {0, 0, "", "", "window", false, "", "Ввод дисконтной карты. / Дисконтные карты не предусмотрены."},
        {1, 0, "", "", "window", false, "", "Ввод дисконтной карты. / Ввод не по клавише."},
        {0, 0, "", "", "reader", false, "", "Ввод дисконтной карты / Ввод только по клавише"},
        {2, 0, "", "", "reader", false, "", "Ввод дисконтной карты / Ввод только по клавише"},
        {2, 0, "", "Ваша скидка 5%", "window", false, "DK TEXTM", ""},
        {2, 0, "", "", "window", false, "DK", ""},
        {2, 1, "", "", "window", false, "BK", ""},
        {2, 2, "Весна", "", "window", false, "BCO", ""},
        {2, 3, "", "", "window", false, "K11B", ""},
        {2, 6, "", "", "window", true, "GMBK", ""},
        {2, 9, "", "", "window", false, "DK", ""},
        {2, 1, "", "", "winscan", false, "BK", ""},
        {1, 0, "", "", "scan", false, "DK", ""},
        {1, 1, "", "", "typed", true, "BK", ""},
        {1, 0, "", "", "reader", false, "DK", ""},
        {1, 1, "", "", "reader", true, "BK", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("odk %1 kind %2 %3 return %4").arg(c.odk).arg(c.kind).arg(QLatin1String(c.way)).arg(c.vzv).toStdString());
        newReceipt();
        sk.calls.clear();
        sk.odkMode = c.odk;
        sk.dk = TypeTestDkRez();
        sk.dk.kind = c.kind;
        // The percent is held in hundredths: 500 is 5%.
        sk.dk.percent = 500;
        sk.dk.text1 = QString::fromUtf8(c.text1);
        sk.dk.text2 = QString::fromUtf8(c.text2);
        // A code met by the goods entry or the reader is classified first, and this answer makes
        // it a card. Without it the scan, typed and reader cases would not reach the card entry.
        sk.discSet = true;
        sk.disc = TypeWDrez();
        sk.disc.type = QStringLiteral("карта");
        desk->flVzv = c.vzv;
        const QString way = QString::fromLatin1(c.way);
        if (way == QLatin1String("window"))
            cardByWindow(QStringLiteral("2770000012345"));
        else if (way == QLatin1String("winscan")) {
            answers({[this]() { scan("2770000012345"); }});
            type(QStringLiteral("DISKKARTA"));
        } else if (way == QLatin1String("scan"))
            scan("2770000012345");
        else if (way == QLatin1String("typed"))
            type(QStringLiteral("999 TOVAR"));
        else
            cardByReader("2770000012345");
        EXPECT_EQ(err().toStdString(), std::string(c.error));
        EXPECT_EQ(body().join(QLatin1Char(' ')).toStdString(), std::string(c.records));
        if (*c.records) {
            // The card is on the disk with the open receipt, as the screen has it.
            const QStringList shown = body();
            // The records are noted before the load, since loading replaces those in memory with
            // the ones from curchek.jrn. Equal lists then prove that the card was already written
            // to disk.
            ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
            EXPECT_EQ(body(), shown);
            // A return asked for before the card makes the receipt type 3, and a plain sale makes
            // it 2.
            EXPECT_EQ(desk->chekTip, c.vzv ? 3 : 2);
            QByteArray card = rec(body().first());
            EXPECT_EQ(TabDsr::textFromRec(&card, j().dkKarta), QByteArray(way == "typed" ? "999" : "2770000012345"));
            EXPECT_EQ(TabDsr::intFromRec(&card, j().dkProc), 500);
            EXPECT_EQ(desk->kasRegim, 1);
        } else {
            // A refused card must not open a receipt.
            EXPECT_EQ(desk->chekStat, 0);
        }
        if (*c.text2) {
            QByteArray t = rec(QStringLiteral("TEXTM"));
            EXPECT_EQ(TabDsr::stringFromRec(&t, j().txtmText, QString()), QString::fromUtf8(c.text2));
            EXPECT_EQ(TabDsr::intFromRec(&t, j().txtmTip), j().getTextmTip(QStringLiteral("DKTEXT")));
        }
        // The request for a return is used up by the card that opens the receipt, so it cannot
        // turn the next receipt into a return.
        EXPECT_FALSE(desk->flVzv);
        if (*c.records) {
            // The last number tells how the card came in: 1 by the reader, 2 by a scan, 3 by keys.
            // "winscan" contains "scan" and so expects 2, though it goes through the window:
            // "testDK 2770000012345 2". If no call was made, value(0) is empty and the comparison
            // fails cleanly.
            EXPECT_EQ(sk.calls.filter(QStringLiteral("testDK")).value(0).toStdString(),
                      QStringLiteral("testDK %1 %2").arg(way == QLatin1String("typed") ? QStringLiteral("999") : QStringLiteral("2770000012345"))
                          .arg(way == QLatin1String("reader") ? 1 : way.contains(QLatin1String("scan")) ? 2 : 3).toStdString());
        }
    }
}

TEST_F(TellorDkTest, CardPanelTitles)
{
    // Kind 5 has no title of its own and takes the discount card's. The text is set for every
    // kind, but only kind 2 shows it in the title and keeps it in its record.
    const struct {
        int kind;
        const char *title;
    } cases[] = {{0, "Дисконтная карта 5%"},   {1, "Бонусная карта 5%"},
                 {2, "Доп.штрихкод акции Весна 5%"}, {3, "Карта 11-й обед бесплатно 5%"},
                 {6, "Бонусная карта DEZ 5%"}, {5, "Дисконтная карта 5%"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        newReceipt();
        TypeTestDkRez dk;
        dk.kind = c.kind;
        dk.card = "77";
        dk.percent = 500;
        dk.text1 = QStringLiteral("Весна");
        EXPECT_EQ(desk->diskKartaToJrn(dk, 0), 0);
        EXPECT_EQ(label("TekTovar").toStdString(), std::string(c.title));
        EXPECT_EQ(dkText(body().value(0)), c.kind == 2 ? QStringLiteral("Весна") : QString());
    }
}

TEST_F(TellorDkTest, RefusalsLeaveTheReceiptAlone)
{
    // The discount system refuses: its text under the card kind's noun.
    sk.dk.code = 7;
    sk.dk.kind = 1;
    cardByWindow(QStringLiteral("555"));
    EXPECT_EQ(err().toStdString(), "Ввод Бонусной карты / ошибка скидки 7");
    EXPECT_TRUE(body().isEmpty());
    EXPECT_EQ(desk->txtInpRez, 1);

    // A second eleventh-lunch card, and any card once one is in.
    newReceipt();
    // The refusal code 7 set above would still be in force, so the answer is made anew before the
    // first card of kind 3.
    sk.dk = TypeTestDkRez();
    sk.dk.kind = 3;
    cardByWindow(QStringLiteral("111"));
    ASSERT_EQ(body(), QStringList{"K11B"});
    for (const char *kind : {"карта 11-й обед бесплатно", "карта"}) {
        reset();
        sk.calls.clear();
        TypeWDrez wd;
        wd.type = QString::fromUtf8(kind);
        wd.barcode = "222";
        EXPECT_EQ(desk->diskKarta(wd, 0), 1);
        EXPECT_EQ(err().toStdString(), "Ввод карты 11-й обед / Карта уже введена");
        // The second card is turned down from the receipt's own records, before the discount
        // system is asked.
        EXPECT_TRUE(sk.calls.isEmpty());
    }
    // Typed in the window too.
    reset();
    cardByWindow(QStringLiteral("333"));
    EXPECT_EQ(err().toStdString(), "Ввод карты 11-й обед / Карта уже введена");
    EXPECT_EQ(body(), QStringList{"K11B"});

    // The reader gives the same answer.
    newReceipt();
    // The reader is refused in modes 0 and 2, so mode 1 is needed to get as far as the repeated
    // card. The kind is still 3 from above, and the first swipe writes K11B.
    sk.odkMode = 1;
    sk.discSet = true;
    sk.disc.type = QStringLiteral("карта");
    cardByReader("111");
    reset();
    cardByReader("444");
    EXPECT_EQ(err().toStdString(), "Ввод карты 11-й обед / Карта уже введена");
    EXPECT_EQ(body(), QStringList{"K11B"});

    // The reader reads no goods.
    newReceipt();
    sk.disc.type = QStringLiteral("товар");
    cardByReader("4600000000017");
    EXPECT_EQ(err().toStdString(), "Ввод с картридера / Только карта");
    // The discount system's error while classifying.
    newReceipt();
    sk.disc.type = QStringLiteral("карта");
    // The error code outweighs the type: the answer says a card, yet nothing is written.
    sk.disc.rc = 12;
    cardByReader("4600000000017");
    EXPECT_EQ(err().toStdString(), "Ввод карты / ошибка скидки 12");
    EXPECT_TRUE(body().isEmpty());
}

TEST_F(TellorDkTest, ReaderAsksItsRight)
{
    sk.odkMode = 1;
    sk.discSet = true;
    sk.disc.type = QStringLiteral("карта");
    right(QStringLiteral("ввод ДК: картридер"), QStringLiteral("-"));
    cardByReader("2770000012345");
    EXPECT_NE(desk->lastErrCode, 0);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ввод ДК: картридер"));
    // The right is checked before the card is tested, so a refused cashier causes no testDK call.
    EXPECT_FALSE(sk.calls.join(QLatin1Char(' ')).contains(QLatin1String("testDK")));
    EXPECT_EQ(desk->chekStat, 0);
    // The keys' right is a right of its own.
    newReceipt();
    // In mode 1 the window would be refused for the mode, and the keys' right would never be
    // reached.
    sk.odkMode = 2;
    right(QStringLiteral("ввод ДК: клавиатура"), QStringLiteral("-"));
    cardByWindow(QStringLiteral("2770000012345"));
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ввод ДК: клавиатура"));
    EXPECT_TRUE(body().isEmpty());
}

TEST_F(TellorDkTest, EnquiryWritesNothing)
{
    ASSERT_NE(desk->sprbkWin.widget, nullptr);
    for (int kind : {1, 6, 0}) {
        SCOPED_TRACE(kind);
        newReceipt();
        // Closes the panel left by the previous kind. Kind 0 comes last and must not open it,
        // which could not be seen with the panel of kind 6 still up.
        desk->sprZakr();
        sk.dk = TypeTestDkRez();
        sk.dk.kind = kind;
        sk.dk.value1 = 12345;
        sk.dk.text3 = QStringLiteral("Баланс обновлён");
        TypeWDrez wd;
        wd.type = QStringLiteral("карта");
        wd.barcode = "7001";
        // The second argument 2 asks for an enquiry, where 0 enters the card. The message comes
        // through lastErrText with error code 0, and no record is written.
        EXPECT_EQ(desk->diskKarta(wd, 2), 0);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(desk->lastErrCode, 0);
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Баланс обновлён"));  // the message as information
        EXPECT_EQ(!desk->sprbkWin.widget->isHidden(), kind != 0);
        if (kind != 0) {
            EXPECT_EQ(desk->sprbkNomer->text(), QStringLiteral("7001"));
        }
    }
}

TEST_F(TellorDkTest, NewBonusCardAndGift)
{
    type(QStringLiteral("NOVBONKRT"));
    EXPECT_EQ(sk.calls, QStringList{"execReport ЖН: Новая бонусная карта"});
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("ЖН: Новая бонусная карта"));
    sk.reportRc = 4;
    type(QStringLiteral("NOVBONKRT"));
    EXPECT_EQ(err().toStdString(), "ЖН: Новая бонусная карта / ошибка скидки 4");
    newReceipt();
    // The whole call list is compared below, so the earlier report calls must be gone first.
    sk.calls.clear();
    type(QStringLiteral("PODAROK"));
    EXPECT_EQ(sk.calls, QStringList{"dopFunc Подарок"});
    EXPECT_EQ(desk->lastErrCode, 0);
    sk.dopRc = 3;
    type(QStringLiteral("PODAROK"));
    EXPECT_EQ(err().toStdString(), "Подарок / ошибка скидки 3");
}

} // namespace
