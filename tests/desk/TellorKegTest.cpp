// Draught beer at the desk: a keg with 0.3 l left asked for 0.5 l under each
// value of "продажа больше остатка", two kegs, three kegs, an expired keg,
// portions, and the round trips (storno, cancellation, return) that leave
// every keg's remainder as it was.

#include "KegDeskTest.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "marking/CdnOnlTest.h"
#include "net/NetTestUtil.h"
#include "support/FailingFs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using z7test::KegDeskTest;

// Types key sequences such as "0.5 UMNOG 500 TOVAR" at the desk, then compares three things: the
// receipt's records, the keg remainders held by kv and the error shown. Quantities are in
// thousandths of a litre, so 0.5 l is 500. The fixture allows sale by volume, and lines()
// condenses the receipt into short strings for comparison. Scenarios that need other kegs clear
// kv.kegpiv and add their own. The connection and disconnection cases also read the journal, or
// build their document in desk->pjcctmp2, starting from a header record.
class TellorKegTest : public KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        // Nearly every case types a fractional volume, which the desk refuses without this option;
        // WithoutSaleByVolumeOnePortion sets it back to "-" and expects that refusal.
        kegOpt(QStringLiteral("продажа по объёму"), QStringLiteral("+"));
    }
    // Joins the items with '|', so two goods lines read "300 TOVKTN KEGLINK:1:KEG-A|200 ..." and a
    // receipt without goods gives an empty string. It serves both as a value to compare and as the
    // text printed on a failure.
    std::string shown() { return lines().join(QLatin1Char('|')).toStdString(); }
    // The goods lines as "quantity/mark-kind flag/link mark" items.
    QStringList lines()
    {
        QStringList r;
        // The inner loop does not move i: the sub-records it has read are visited again here and
        // skipped, because their operation is not kopTOV.
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) != j().kopTOV)
                continue;
            QString item = QString::number(num(x, j().tovKolvo));
            for (int k = i + 1; k < desk->pjcc->getRecCount(); ++k) {
                QByteArray s = desk->pjcc->getRec(k);
                const int op = j().getOper(&s);
                // Stops at the first record that is not a sub-record of the goods line, so the
                // marks of the next line are not credited to this one. With 300 from KEG-A
                // followed by 200 from KEG-B, the second TOV ends the first item.
                if (!j().isTovSubKop(op))
                    break;
                // Four kinds of sub-record are written into the item, and another kind adds
                // nothing. A case that cares about tag 1265 therefore has to read the records
                // itself.
                if (op == j().kopTOVKTN)
                    item += QStringLiteral(" TOVKTN");
                else if (op == j().kopTOVKTNINV)
                    item += QStringLiteral(" TOVKTNINV:%1").arg(num(s, j().egmFlag));
                else if (op == j().kopDOPKTNERR)
                    item += QStringLiteral(" DOPKTNERR:%1:%2").arg(num(s, j().egmFlag)).arg(text(s, j().egmText));
                else if (op == j().kopKEGLINK)
                    item += QStringLiteral(" KEGLINK:%1:%2").arg(num(s, j().egmFlag)).arg(text(s, j().egmText));
            }
            r << item;
        }
        return r;
    }
};

TEST_F(TellorKegTest, OverTheRemainderUnderEachOption)
{
    // Each row asks 500 of a keg holding 300. Refusal leaves 300. Sale as unmarked makes a single
    // line of 500 and the remainder stops at 0, not at -200. The answer "Да" splits the sale into
    // 300 marked and 200 unmarked under the same link number. The two-keg option with one keg
    // connected sells 300 and asks for the other 0.2 l in a message, while the error code stays 0.
    const struct {
        const char *option;
        int answer;  // -1 no question, 1 "Да", 0 "Нет"
        const char *lines;
        int ost;
        int code;
        const char *error;
    } cases[] = {
        {"выдать ошибку", -1, "", 300, 1, "Продажа пива из кеги / Запрошено 0.5 литра. Остаток в кеге 0.3"},
        {"продать как немаркированный", -1, "500 TOVKTNINV:1 KEGLINK:1:KEG-A", 0, 0, ""},
        {"запрос на продажу сверх остатка как немаркированного", 1,
         "300 TOVKTN KEGLINK:1:KEG-A|200 TOVKTNINV:2 KEGLINK:1:KEG-A", 0, 0, ""},
        {"запрос на продажу сверх остатка как немаркированного", 0, "", 300, 1,
         "Продажа пива из кеги / Запрошено 0.5 литра. Остаток в кеге 0.3"},
        {"продажа из двух кег при превышении остатка", -1, "300 TOVKTN KEGLINK:1:KEG-A", 0, 0,
         "Продажа пива из кеги / Запрошено 0.5 литра. Продано 0.3 литров\r\n"
         "Подключите новую кегу и допродайте из неё 0.2 литров."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + std::to_string(c.answer));
        newDesk();
        // The previous option may have emptied KEG-A, so the table is rebuilt and each row starts
        // again from 300.
        kv.kegpiv.clear();
        kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 300);
        kegOpt(QStringLiteral("продажа больше остатка"), QString::fromUtf8(c.option));
        // The text of an earlier question is dropped, so the comparison below reads the one asked
        // in this row.
        asked.clear();
        if (c.answer >= 0)
            answer(c.answer == 1);
        type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
        EXPECT_EQ(lines().join(QLatin1Char('|')).toStdString(), c.lines);
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), c.ost);
        EXPECT_EQ(desk->lastErrCode, c.code);
        EXPECT_EQ(err().toStdString(), c.error);
        if (c.answer >= 0) {
            // The expected question is written with \r\n and converted, because asked is compared
            // with plain line feeds. Its figures follow from the row: 0.5 asked less 0.3 left is
            // an excess of 0.2.
            EXPECT_EQ(asked, QStringLiteral("В кеге осталось всего 0.3 литра.\r\nЗапрошено 0.5 литра.\r\n"
                                            "Превышение 0.2 литра.\r\nПродать пиво сверх остатка как немаркированное?")
                                 .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
        reset();
    }
}

TEST_F(TellorKegTest, TwoKegsShareOneLinkAndThreeAreRefused)
{
    kegOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("продажа из двух кег при превышении остатка"));
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 300);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 1000);
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    EXPECT_EQ(err(), QString());
    // KEG-A gives its whole 300 and KEG-B the missing 200, going from 1000 to 800. Both lines
    // carry link number 1 as parts of one sale; the round-trip case expects a storno of the second
    // part to remove the first as well.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("300 TOVKTN KEGLINK:1:KEG-A"),
                                    QStringLiteral("200 TOVKTN KEGLINK:1:KEG-B")}));
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 0);
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-B")), 800);
    // The next keg sale of the receipt has its own link number.
    type(QStringLiteral("0.1 UMNOG 500 TOVAR"));
    // KEG-A is at 0 by now, so the sale goes straight to KEG-B and is a single line.
    EXPECT_EQ(lines().last(), QStringLiteral("100 TOVKTN KEGLINK:2:KEG-B"));
    // The second keg too small: the first part stays, the rest is refused.
    fresh();
    kv.kegpiv.clear();
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 300);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 100);
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    // After 300 from KEG-A, 200 is still wanted and KEG-B holds 100. The second keg is not drained
    // for a part of it: it keeps its 100, and the message asks for the full 0.2 l from a new keg.
    EXPECT_EQ(err(), QStringLiteral("Продажа пива из кеги / Вторая кега. Запрошено 0.2 литра. Остаток в кеге 0.1\r\n"
                                    "Подключите новую кегу и допродайте из неё 0.2 литров."));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("300 TOVKTN KEGLINK:1:KEG-A")});
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-B")), 100);
    // Three kegs of one code.
    fresh();
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-C"), 1000);
    // Earlier sales have already written remainders, so the counter is compared with its value
    // here and not with zero. Kegs A and B are still connected, KEG-C makes three, and the refusal
    // has to come before a remainder is written.
    const int writes = kv.setOstCalls;
    type(QStringLiteral("0.1 UMNOG 500 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Продажа из кеги / Кег с таким кодом больше двух: код 500, кегов 3"));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(kv.setOstCalls, writes);
}

TEST_F(TellorKegTest, AKegSoldByItsMarkIsJudgedByItsOwnRow)
{
    // The goods code found keg A first and keg B as its second; then keg B
    // is sold by its mark: its own expiry date counts, and it is not taken
    // as its own second keg.
    const auto byMark = [this](const char *marka, int kolvo) {
        // Puts the goods, the quantity and the mark straight into the desk's fields and calls the
        // keg sale, in place of typing a goods code. The keg is then found by its mark, whatever
        // keg the previous sale by code had found.
        desk->curTovRec = beer;
        desk->vvKolvo = kolvo;
        desk->ktnVid = j().getTvlTip(QStringLiteral("KTNKEG"));
        desk->ktnMarka = marka;
        return desk->koPrdKtnKeg(0, QByteArray(), nullptr);
    };
    // With this option on, a sale larger than its keg looks for a second one. That is what could
    // make KEG-B be taken as its own second keg.
    kegOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("продажа из двух кег при превышении остатка"));
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 1000);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 1000, QStringLiteral("17.12.26"));
    type(QStringLiteral("0.1 UMNOG 500 TOVAR"));
    ASSERT_EQ(lines(), QStringList{QStringLiteral("100 TOVKTN KEGLINK:1:KEG-A")});
    reset();
    // KEG-B holds plenty for 100, so the refusal can come only from its expiry date. The typed
    // sale from KEG-A just before passed, which shows that the date is judged for each keg
    // separately.
    EXPECT_EQ(byMark("KEG-B", 100), 1);
    EXPECT_EQ(err(), QStringLiteral("Продажа из кеги / Истёк срок годности."));
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-B")), 1000);
    fresh();

    kv.kegpiv.clear();
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 1000);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 1000);
    type(QStringLiteral("0.1 UMNOG 500 TOVAR"));
    ASSERT_EQ(kv.ost(QStringLiteral("KEG-A")), 900);
    // Unlike fresh(), reset() leaves the receipt standing: the 100 from KEG-A is still its first
    // line below, and the sale from KEG-B therefore gets link number 2.
    reset();
    // 1500 is asked of a keg holding 1000. The 1000 is sold as marked and the call returns 1 for
    // the 500 not sold. KEG-A stays at 900, so the sale by mark does not draw the rest from the
    // other keg.
    EXPECT_EQ(byMark("KEG-B", 1500), 1);
    EXPECT_EQ(shown(), "100 TOVKTN KEGLINK:1:KEG-A|1000 TOVKTN KEGLINK:2:KEG-B");
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-B")), 0);
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 900);
}

TEST_F(TellorKegTest, AKegWhoseRemainderIsNotWrittenSellsNothing)
{
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 1000);
    // Makes the keg table refuse the new remainder. Receipt and keg have to agree afterwards: no
    // goods line without its beer taken, and no beer taken without its line.
    kv.ostRefused = true;
    type(QStringLiteral("0.1 UMNOG 500 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Продажа из кеги / Остаток кеги не записан."));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 1000);
}

// A return into the keg that the keg table or the disk does not take
// leaves the receipt and the keg as they were; once both take it, it goes in.
TEST_F(TellorKegTest, AReturnIntoTheKegNotWrittenReturnsNothing)
{
    // The receipt's copy on the disk; blocking this path makes the saving of a new line fail.
    const QString cur = dat(QStringLiteral("curchek.jrn"));
    // Without this option a return leaves the remainder alone, and there would be no keg write to
    // refuse.
    kegOpt(QStringLiteral("при возврате изменять остаток кеги"), QStringLiteral("+"));
    for (bool kegRefuses : {true, false}) {
        SCOPED_TRACE(kegRefuses ? "keg table" : "disk");
        fresh();
        kv.kegpiv.clear();
        kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 300);
        kv.ostRefused = kegRefuses;
        desk->flVzv = true;
        {
            // The inner block limits the disk failure to this one return. The repeat further down
            // needs the path usable again.
            z7test::FailingPath disk(cur, z7test::FsFailure::FolderInPlace);
            if (!kegRefuses) {
                ASSERT_TRUE(disk.ready());
            }
            type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
        }
        EXPECT_EQ(err(), kegRefuses ? QStringLiteral("Возврат пива из кеги / Остаток кеги не записан.")
                                    : QStringLiteral("Регистрация товара / Чек не сохранён на диске. Строка не зарегистрирована."));
        EXPECT_TRUE(lines().isEmpty()) << shown();
        // This matters most in the disk pass: the keg table accepts writes there, yet the keg must
        // still show 300 once the receipt could not be saved.
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 300);
        kv.ostRefused = false;
        reset();
        // Set once more after reset(), so that the repeat is again a return and not a sale.
        desk->flVzv = true;
        type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
        EXPECT_EQ(err(), QString());
        EXPECT_EQ(lines().size(), 1) << shown();
        // The 500 returned goes in once: 300 + 500 = 800. A trace of the refused attempt in the
        // keg would give another figure.
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 800);
    }
}

// The keg's tag 1265 goes with its line whole or not at all: one too long
// for the journal's record of it leaves no record and the mark unconfirmed
// (214), in a sale and in a return as marked.
TEST_F(TellorKegTest, AKegsTag1265TooLongForTheJournalLeavesTheMarkUnconfirmed)
{
    ASSERT_NE(j().txtText, nullptr);
    // The width of the journal's text field. A tag of this length just fits, and one character
    // more is the shortest that does not, so the two lengths test both sides of the limit.
    const int kept = j().txtText->len;
    for (const bool vzv : {false, true}) {
        for (const int len : {kept, kept + 1}) {
            SCOPED_TRACE(std::string(vzv ? "return " : "sale ") + std::to_string(len));
            fresh();
            kv.kegpiv.clear();
            kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 1000);
            // Replaces the tag of the keg just added. The letter takes one byte, so the number of
            // characters equals the number of bytes in the record.
            kv.kegpiv.last().teg1265 = QString(len, QLatin1Char('t'));
            desk->flVzv = vzv;
            type(QStringLiteral("0.1 UMNOG 500 TOVAR"));
            ASSERT_EQ(err(), QString());
            // lines() does not report tag records, so they are collected here from the whole
            // receipt.
            QStringList tags;
            for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
                QByteArray x = desk->pjcc->getRec(i);
                if (j().getOper(&x) == j().getKop(QStringLiteral("TOVKTN1265")))
                    tags << text(x, j().txtText);
            }
            if (len == kept) {
                EXPECT_EQ(tags, QStringList{QString(len, QLatin1Char('t'))});
                // A tag that fits is kept whole, and the mark stays a confirmed one: no TOVKTNINV
                // appears in place of TOVKTN.
                EXPECT_FALSE(shown().find("TOVKTNINV") != std::string::npos) << shown();
                continue;
            }
            // FIXED: the text went into the record cut, and so to the register.
            EXPECT_TRUE(tags.isEmpty()) << tags.join(' ').toStdString();
            // Takes the second word of the item, the one after the quantity: "100 TOVKTNINV:214
            // ..." gives "TOVKTNINV:214". With no goods line value(0) gives an empty string, so
            // the check fails instead of reading past the end of the list.
            EXPECT_EQ(lines().value(0).section(QLatin1Char(' '), 1, 1), QStringLiteral("TOVKTNINV:214")) << shown();
        }
    }
}

// A keg storno that the keg table or the disk does not take leaves the
// lines in the receipt, on the disk too, and every keg as it was; once both
// take it, the beer goes back.
TEST_F(TellorKegTest, AKegStornoNotWrittenTakesNothingBack)
{
    const QString cur = dat(QStringLiteral("curchek.jrn"));
    kegOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("продажа из двух кег при превышении остатка"));
    for (bool kegRefuses : {true, false}) {
        SCOPED_TRACE(kegRefuses ? "keg table" : "disk");
        fresh();
        kv.kegpiv.clear();
        kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 300);
        kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 1000);
        // The 500 splits into 300 and 200, leaving the kegs at 0 and 800. These are the figures a
        // refused storno has to preserve.
        type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
        ASSERT_EQ(lines().size(), 2) << shown();
        ASSERT_EQ(kv.ost(QStringLiteral("KEG-A")), 0);
        ASSERT_EQ(kv.ost(QStringLiteral("KEG-B")), 800);
        // The whole receipt is kept as bytes, so a reordered or half-removed record would show
        // too. The next check makes sure the disk copy was equal to begin with; otherwise
        // comparing it afterwards would prove nothing.
        const QByteArray before = desk->pjcc->getChek();
        ASSERT_EQ(z7test::readBytes(cur), before);
        kv.ostRefused = kegRefuses;
        {
            z7test::FailingPath disk(cur, z7test::FsFailure::FolderInPlace);
            if (!kegRefuses) {
                ASSERT_TRUE(disk.ready());
            }
            // Aims at the second goods line, the part from KEG-B. One storno has to deal with both
            // parts, so a refusal halfway must not leave KEG-A filled and KEG-B not.
            desk->koStrLastOpr(recNo(QStringLiteral("TOV"), 1));
        }
        EXPECT_EQ(err(), kegRefuses ? QStringLiteral("Сторно текущей позиции. / Остаток кеги не записан.")
                                    : QStringLiteral("Сторно текущей позиции. / Чек не сохранён на диске. Сторно не выполнено."));
        EXPECT_EQ(desk->pjcc->getChek(), before);
        EXPECT_EQ(z7test::readBytes(cur), before);
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 0);
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-B")), 800);
        kv.ostRefused = false;
        reset();
        // The same storno with nothing refusing: both lines go, KEG-A gets back 300 and KEG-B 200,
        // which makes 300 and 1000.
        desk->koStrLastOpr(recNo(QStringLiteral("TOV"), 1));
        EXPECT_EQ(err(), QString());
        EXPECT_TRUE(lines().isEmpty()) << shown();
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 300);
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-B")), 1000);
    }
}

TEST_F(TellorKegTest, ExpiredKegAndNoKegConnected)
{
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 1000, QStringLiteral("17.12.26"));
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Продажа из кеги / Истёк срок годности."));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 1000);
    fresh();
    kegOpt(QStringLiteral("истёк срок годности"), QStringLiteral("продать как немаркированнный"));
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    EXPECT_EQ(err(), QString());
    // Sold despite the date, the line names its reason in DOPKTNERR, and its TOVKTNINV flag is the
    // code of KTNALL, not the 1 or 2 of a sale over the remainder. The beer still comes out of the
    // keg: 1000 - 500 = 500.
    EXPECT_EQ(shown(), QStringLiteral("500 TOVKTNINV:%1 DOPKTNERR:108:Истёк срок годности KEGLINK:1:KEG-A")
                           .arg(j().getTvlTip(QStringLiteral("KTNALL"))).toStdString());
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 500);
    // No keg for the code.
    fresh();
    kv.kegpiv.clear();
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Продажа из кеги / Кега с кодом 500 не подключена"));
    fresh();
    kegOpt(QStringLiteral("кега не подключена"), QStringLiteral("продать как немаркированный"));
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    // With no keg behind it the line is bare goods: no mark, no error record and no link, since
    // there is no keg to name.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("500")});
}

TEST_F(TellorKegTest, WithoutSaleByVolumeOnePortion)
{
    kegOpt(QStringLiteral("продажа по объёму"), QStringLiteral("-"));
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 10000);
    type(QStringLiteral("2 UMNOG 500 TOVAR"));
    EXPECT_EQ(err(), QStringLiteral("Продажа пива из кеги / Продажа по объёму запрещена"));
    EXPECT_TRUE(lines().isEmpty());
    reset();
    // A 0.5 l portion of 100.00 chosen from the units of the goods.
    QByteArray portion = beer;
    // The record handed to the desk carries the price of the portion, 10000 for 0.5 l, not the
    // price of a litre. The checks below expect it to be converted.
    spravtov->cenaToRecord(&portion, 10000);
    desk->curTovRec = portion;
    desk->vvKolvo = 1000;
    desk->ktnVid = j().getTvlTip(QStringLiteral("KTNKEG"));
    desk->tovKolvoList = {1000, 500};
    // Index 1 picks 500 from the list, so one unit (vvKolvo 1000) becomes a quantity of 500. The
    // sum stays 10000, and the price in the line becomes that of a litre: 10000 * 1000 / 500 =
    // 20000.
    desk->vibTovNdx = 1;
    EXPECT_EQ(desk->koPrdKtnKeg(0, QByteArray(), nullptr), 0);
    const QList<QByteArray> tov = recs(QStringLiteral("TOV"));
    ASSERT_EQ(tov.size(), 1);
    EXPECT_EQ(num(tov[0], j().tovKolvo), 500);
    EXPECT_EQ(TabDsr::int64FromRec(const_cast<QByteArray *>(&tov[0]), j().tovSumma), 10000);
    // Only the first recLen bytes of the goods part are passed on, the length of a directory
    // record, because cenaFromRecord reads the price from such a record.
    EXPECT_EQ(spravtov->cenaFromRecord(j().getTovFromRec(tov[0]).left(spravtov->recLen)), 20000);
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 9500);
}

TEST_F(TellorKegTest, EnquiryShowsTheKegAndSellsNothing)
{
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 1000);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 2500);
    desk->curTovRec = beer;
    desk->vvKolvo = 1000;
    desk->ktnVid = j().getTvlTip(QStringLiteral("KTNKEG"));
    // The first argument 2 asks for an enquiry where the sales above pass 0. It returns 3 and
    // leaves the receipt empty; its result is what the panel shows, here the 2.5 l of the second
    // keg and the count of kegs.
    EXPECT_EQ(desk->koPrdKtnKeg(2, QByteArray(), nullptr), 3);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    ASSERT_NE(desk->kegOstatok2, nullptr) << "the panel of the built-in desk screen";
    EXPECT_EQ(desk->kegOstatok2->text(), QStringLiteral("2.5 л."));
    ASSERT_NE(desk->kegKegov, nullptr);
    EXPECT_EQ(desk->kegKegov->text(), QStringLiteral("2"));
    // Unmarked keg beer: an ordinary enquiry.
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBROS")), 0);
    type(QStringLiteral("520 SPRTOV"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // The counter covers both enquiries, the marked keg and the unmarked goods 520: neither may
    // write a remainder.
    EXPECT_EQ(kv.setOstCalls, 0);
}

TEST_F(TellorKegTest, StornoOfAKegLineInAReceiptDrawnInNoTable)
{
    kv.kegpiv.clear();
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 1000);
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    ASSERT_EQ(lines().size(), 1);
    ASSERT_EQ(kv.ost(QStringLiteral("KEG-A")), 500);
    // No table rows: the storno still finds the line by its record.
    ASSERT_FALSE(desk->pjcc->setTabCurChek(nullptr, QString(), 1, 1));   // false: bound to no table
    ASSERT_EQ(desk->pjcc->getCntRow(), 0);
    // The storno is given a record number, not a table row, so it can work while the receipt has
    // no rows at all. The 500 goes back and KEG-A is at 1000 again.
    desk->koStrLastOpr(recNo(QStringLiteral("TOV")));
    EXPECT_EQ(err(), QString());
    EXPECT_TRUE(lines().isEmpty()) << shown();
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 1000);
}

TEST_F(TellorKegTest, RoundTripsLeaveTheRemaindersAsTheyWere)
{
    // Each scenario rebuilds both kegs, so a remainder left wrong by one does not disturb the
    // next.
    const auto twoKegs = [this]() {
        kv.kegpiv.clear();
        kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 300);
        kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 1000);
    };
    const auto same = [this]() {
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 300);
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-B")), 1000);
    };
    // Over the remainder, then storno of the excess line: both lines go.
    twoKegs();
    kegOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("запрос на продажу сверх остатка как немаркированного"));
    answer(true);
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    ASSERT_EQ(lines().size(), 2);
    // The line aimed at is the unmarked excess of 200, and the marked 300 must go with it. KEG-A
    // gave only 300, so it gets 300 back and not 500. KEG-B took no part and has to stay at 1000.
    desk->koStrLastOpr(recNo(QStringLiteral("TOV"), 1));
    EXPECT_EQ(err(), QString());
    EXPECT_TRUE(lines().isEmpty());
    same();
    reset();
    // The same sale cancelled.
    twoKegs();
    answer(true);
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    EXPECT_EQ(desk->chekStat, 0);
    same();
    reset();
    // Sold as unmarked beyond the remainder: one line, storno gives back 0.3.
    twoKegs();
    // Leaves KEG-A alone. The check after the storno reads KEG-A directly, because same() also
    // expects KEG-B.
    kv.kegpiv.removeLast();
    kegOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("продать как немаркированный"));
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    desk->koStrLastOpr(recNo(QStringLiteral("TOV")));
    // The line says 500, but the keg held 300 and stopped at 0. The storno has to give back what
    // the keg really gave; adding the line's quantity would leave 500.
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 300);
    reset();
    // From two kegs: storno of the line of the second keg, and a cancellation.
    kegOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("продажа из двух кег при превышении остатка"));
    twoKegs();
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    ASSERT_EQ(lines().size(), 2);
    desk->koStrLastOpr(recNo(QStringLiteral("TOV"), 1));
    EXPECT_TRUE(lines().isEmpty());
    // Each keg gets its own part back, 300 to KEG-A and 200 to KEG-B. Putting the whole 500 into
    // one keg would fail both checks.
    same();
    reset();
    twoKegs();
    type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    same();
    reset();
    // A return into the keg, then cancelled: only what it added goes.
    for (const char *change : {"+", "-"}) {
        SCOPED_TRACE(change);
        twoKegs();
        kegOpt(QStringLiteral("при возврате изменять остаток кеги"), QString::fromLatin1(change));
        desk->flVzv = true;
        type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
        EXPECT_EQ(err(), QString());
        EXPECT_EQ(desk->chekTip, 3);
        // With "+" the return adds 500 to 300, giving 800; with "-" the keg keeps its 300. The
        // cancellation must follow the same choice: taking 500 away in the "-" pass would spoil a
        // keg that had received nothing.
        EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), QString::fromLatin1(change) == QLatin1String("+") ? 800 : 300);
        ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        EXPECT_EQ(desk->chekStat, 0);
        same();
        reset();
        // The same return taken back by storno.
        desk->flVzv = true;
        // The kegs are not rebuilt before this second return, so it starts from the remainders the
        // cancellation has just restored.
        type(QStringLiteral("0.5 UMNOG 500 TOVAR"));
        desk->koStrLastOpr(recNo(QStringLiteral("TOV")));
        EXPECT_EQ(err(), QString());
        same();
        fresh();
    }
}

} // namespace

namespace {

// An emptied keg goes while another keg of its goods is connected; the
// only keg of its goods stays, and so do kegs whose goods the directory
// lacks. A disconnection notifies nobody, even in the productive mode.
TEST_F(TellorKegTest, EmptiedKegsAreDisconnectedInTheShiftJournal)
{
    kt.kegMode = QStringLiteral("продуктивный");
    kv.keg(QStringLiteral("520"), QStringLiteral("KEG-C"), 0);
    // KEG-X is empty and KEG-Y is connected for the same goods, so by the first rule it would go.
    // It stays only because the directory has no goods 999.
    kv.keg(QStringLiteral("999"), QStringLiteral("KEG-X"), 0);
    kv.keg(QStringLiteral("999"), QStringLiteral("KEG-Y"), 100);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 0);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 500);
    desk->delKegOst0();
    QStringList left;
    for (const DusKorvex::Kegpiv &k : kv.kegpiv)
        left << k.marka;
    EXPECT_EQ(left, (QStringList{QStringLiteral("KEG-C"), QStringLiteral("KEG-X"), QStringLiteral("KEG-Y"),
                                 QStringLiteral("KEG-B")}));
    EXPECT_EQ(journal().join(QLatin1Char(' ')),
              QStringLiteral("DOPRPTBEG REKVORG KEGOPRDEL TOV TOVKTN TOVKTN1265 KEGADDDOC DOPRPTEND"));
    EXPECT_TRUE(kt.kegDocs.isEmpty());
    EXPECT_EQ(desk->pjcctmp2->getRecCount(), 0);
    QList<QByteArray> recs = journalRecs();
    // Checked before the records are read by index. The order above gives the places: 0 the
    // report's start, 3 the goods line, 4 the mark, 6 the notification record.
    ASSERT_EQ(recs.size(), 8);
    // Type 41 marks a disconnection; the connection cases expect 40.
    EXPECT_EQ(j().getChekType(recs[0]), 41);
    // The keg is at 0, yet the goods line is written for one litre: quantity 1000 and sum 20000.
    EXPECT_EQ(TabDsr::intFromRec(&recs[3], j().tovKolvo), 1000);
    EXPECT_EQ(TabDsr::intFromRec(&recs[3], j().tovSumma), 20000);
    // No document was sent, but KEGADDDOC is written all the same, with code 1 and the reason as
    // its text.
    EXPECT_EQ(TabDsr::intFromRec(&recs[6], j().kadKod), 1);
    EXPECT_EQ(TabDsr::reprFromRec(&recs[6], j().kadText, QString()).trimmed(), QStringLiteral("Уведомление отсутствует"));
    EXPECT_EQ(TabDsr::reprFromRec(&recs[4], j().egmText, QString()).trimmed(), QStringLiteral("KEG-A"));

    // a keg whose permit check failed: its error records, no notification
    kv.kegpiv.clear();
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-E"), 0, QStringLiteral("31.12.26"), 5);
    kv.kegpiv.last().errText = QStringLiteral("Марка не прошла проверку");
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-F"), 100);
    // The journal still holds the first disconnection. journal() gives one name for each record,
    // so this count cuts off everything older than the second pass.
    const int before = journalRecs().size();
    desk->delKegOst0();
    // Here the mark goes in as TOVKTNINV followed by its error in DOPKTNERR, and there is no
    // KEGADDDOC record. KEG-E may go at all because KEG-F of the same goods stays connected.
    EXPECT_EQ(journal().mid(before).join(QLatin1Char(' ')),
              QStringLiteral("DOPRPTBEG REKVORG KEGOPRDEL TOV TOVKTNINV DOPKTNERR TOVKTN1265 DOPRPTEND"));
}

// A disconnection the journal refuses leaves its keg connected, and the
// next pass journals it once.
TEST_F(TellorKegTest, AnEmptiedKegTheJournalRefusedStaysConnected)
{
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 0);
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-B"), 500);
    const auto marks = [this] {
        QStringList r;
        for (const DusKorvex::Kegpiv &k : kv.kegpiv)
            r << k.marka;
        return r;
    };
    {
        // Puts a folder where the journal file belongs, so the pass cannot write its records. The
        // block's end lifts this before the second pass.
        z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(refused.ready());
        desk->delKegOst0();
    }
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("KEG-A"), QStringLiteral("KEG-B")}));
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 0);
    EXPECT_FALSE(journal().contains(QStringLiteral("KEGOPRDEL")));
    // The working store must be empty after a refusal too, or records of the failed pass could mix
    // with those of the next.
    EXPECT_EQ(desk->pjcctmp2->getRecCount(), 0);
    desk->delKegOst0();
    EXPECT_EQ(marks(), QStringList{QStringLiteral("KEG-B")});
    // Counts over both passes: the refused one left nothing, and the repeat wrote the
    // disconnection once.
    EXPECT_EQ(journal().count(QStringLiteral("KEGOPRDEL")), 1);
}

// The connection time of tag 1265, and the connection notification by the
// mode: the document with the mark's GS escaped to the authority, nothing
// in the debug mode.
TEST_F(TellorKegTest, ConnectionTimeAndNotification)
{
    // The expected text is formatted in local time, like the result, so the case does not depend
    // on the machine's time zone.
    const QString t = QDateTime::fromSecsSinceEpoch(1709647651).toString(QStringLiteral("dd.MM.yy hh:mm"));
    // Thirteen digits are milliseconds and must give the same minute as the ten-digit seconds used
    // further down. Text without "Time=" gives an empty string.
    EXPECT_EQ(DusKorvex::addTimeOf(QStringLiteral("ok;Time=1709647651999;x")), t);
    EXPECT_EQ(DusKorvex::addTimeOf(QStringLiteral("ok")), QString());
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 10);
    kv.kegpiv.last().teg1265 = QStringLiteral("Time=1709647651");
    EXPECT_EQ(kv.getAddKegpiv(0), t);

    nt.innOrg = QStringLiteral("7701234567");
    nt.kppOrg = QStringLiteral("770101001");
    const QString mark = QStringLiteral("0104600000005050215abc") + QChar(0x1d) + QStringLiteral("93x\"y");
    const struct {
        const char *mode;
        int docs, code;
        const char *text;
    } cases[] = {{"тестовый", 1, 0, ""}, {"отладочный", 0, 1, "Отладочный режим"}, {"отсутствует", 0, 1, "Уведомление отсутствует"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        kt.kegMode = QString::fromUtf8(c.mode);
        kt.kegDocs.clear();
        JrnCurCh *r = desk->pjcctmp2;
        r->clear();
        ASSERT_GE(r->putRec(header()), 0);
        ASSERT_TRUE(kv.rekvorgToJrn(r));
        ASSERT_TRUE(kv.kegpivToJrn(r, true, j().creKEGOPR(QStringLiteral("KEGOPRADD"), QStringLiteral("500"), QStringLiteral("30"),
                                               QStringLiteral("30"), QStringLiteral("31.12.26"))));
        ASSERT_GE(r->putRec(j().creEGAIST(QStringLiteral("TOVKTN"), j().getTvlTip(QStringLiteral("KTNKEG")), mark)), 0);
        // Called last, once the store holds the header, the organisation's details, the keg
        // operation and the mark. It closes the set with KEGADDDOC and returns true even in the
        // modes that send no document.
        ASSERT_TRUE(kv.podklKegMarka(r, beer, true));
        ASSERT_EQ(kt.kegDocs.size(), c.docs);
        if (c.docs) {
            // The dates are in year-month-day form here, while the keg operation was given its
            // expiry as day.month.year.
            EXPECT_EQ(kt.kegDocs[0].toStdString(),
                      "{\"participantInn\":\"7701234567\",\"participantKpp\":\"770101001\",\"codes\": [ { "
                      "\"cis\":\"0104600000005050215abc\\u001d93x\\\"y\",\"connectDate\":\"2026-12-16\","
                      "\"expirationDate\":\"2026-12-31\" } ] }");
        }
        QByteArray first = r->getRec(0), last = r->getRec(r->getRecCount() - 1);
        EXPECT_EQ(j().getChekType(first), 40);
        EXPECT_EQ(j().getStrKop(j().getOper(&last)), QStringLiteral("KEGADDDOC"));
        EXPECT_EQ(TabDsr::intFromRec(&last, j().kadKod), c.code);
        EXPECT_EQ(TabDsr::reprFromRec(&last, j().kadText, QString()).trimmed(), QString::fromUtf8(c.text));
        r->clear();
    }
}

} // namespace

namespace {

// The connection document goes to the marking authority over HTTP: the
// authority's answer decides the KEGADDDOC record, a refusal keeps its reason.
TEST_F(TellorKegTest, TheConnectionDocumentReachesTheAuthority)
{
    nettest::Responder authority;
    // Both answers have HTTP status 200. The second is a refusal only by its body, so the status
    // line alone must not decide the record's code.
    authority.queue << nettest::httpAnswer(200, "OK", "{\"id\":\"doc-1\"}")
                    << nettest::httpAnswer(200, "OK", "HTTP ERROR 409 Conflict");
    CdnOnlTest channel(0);
    channel.kegDocStrReg = QStringLiteral("продуктивный");
    channel.kegDocIntReg = 3;
    channel.kegProd = true;
    channel.kegToken = QStringLiteral("keg-token-5");
    channel.kegUrl = authority.url(QStringLiteral("/api/v4/true-api/lk/documents/create?pg=beer")).toString();
    channel.kegTmt = 3000;
    CdnOnlTest *kept = kt.cdnOnl0;
    // The channel lives only as long as this test body, so the previous pointer is kept and put
    // back at the end.
    kt.cdnOnl0 = &channel;
    kt.setCdn(0);
    // Turns real sending on: the documents are checked in the requests the local responder
    // received, not in kt.kegDocs as elsewhere.
    kt.send = true;
    nt.innOrg = QStringLiteral("7701234567");
    nt.kppOrg = QStringLiteral("770101001");
    const QString mark = QStringLiteral("0104600000005050215abc") + QChar(0x1d) + QStringLiteral("93xy");
    const struct {
        int code;
        const char *text;
    } answers[] = {{0, ""}, {1, "KEG. 2 Задание с таким uuid уже есть на сервере"}};
    for (const auto &a : answers) {
        SCOPED_TRACE(a.code);
        JrnCurCh *r = desk->pjcctmp2;
        r->clear();
        ASSERT_GE(r->putRec(header()), 0);
        ASSERT_TRUE(kv.rekvorgToJrn(r));
        ASSERT_TRUE(kv.kegpivToJrn(r, true, j().creKEGOPR(QStringLiteral("KEGOPRADD"), QStringLiteral("500"), QStringLiteral("30"),
                                               QStringLiteral("30"), QStringLiteral("31.12.26"))));
        ASSERT_GE(r->putRec(j().creEGAIST(QStringLiteral("TOVKTN"), j().getTvlTip(QStringLiteral("KTNKEG")), mark)), 0);
        // True is expected for the refused document too: a refusal does not stop the connection,
        // it is recorded as code 1 with its reason.
        ASSERT_TRUE(kv.podklKegMarka(r, beer, true));
        QByteArray last = r->getRec(r->getRecCount() - 1);
        EXPECT_EQ(j().getStrKop(j().getOper(&last)), QStringLiteral("KEGADDDOC"));
        EXPECT_EQ(TabDsr::intFromRec(&last, j().kadKod), a.code);
        EXPECT_EQ(TabDsr::reprFromRec(&last, j().kadText, QString()).trimmed(), QString::fromUtf8(a.text));
        r->clear();
    }
    kt.cdnOnl0 = kept;
    kt.send = false;
    // One request for each document: the refused one is not sent again.
    ASSERT_EQ(authority.requests.size(), 2);
    const QByteArray req = authority.requests.first();
    EXPECT_TRUE(req.startsWith("POST /api/v4/true-api/lk/documents/create?pg=beer HTTP/1.1")) << req.left(80).toStdString();
    EXPECT_TRUE(req.contains("Authorization: Bearer keg-token-5"));
    // The authority gets the document the journal describes, the GS escaped.
    const QJsonObject body = QJsonDocument::fromJson(req.mid(req.indexOf("\r\n\r\n") + 4)).object();
    EXPECT_EQ(body.value(QStringLiteral("type")).toString(), QStringLiteral("CONNECT_TAP"));
    // The document travels as base64 text inside the JSON body, so it is decoded and parsed a
    // second time.
    const QJsonObject doc = QJsonDocument::fromJson(
                                QByteArray::fromBase64(body.value(QStringLiteral("product_document")).toString().toLatin1()))
                                .object();
    EXPECT_EQ(doc.value(QStringLiteral("participantInn")).toString(), QStringLiteral("7701234567"));
    EXPECT_EQ(doc.value(QStringLiteral("participantKpp")).toString(), QStringLiteral("770101001"));
    const QJsonObject code = doc.value(QStringLiteral("codes")).toArray().first().toObject();
    EXPECT_EQ(code.value(QStringLiteral("cis")).toString(), mark);
    EXPECT_EQ(code.value(QStringLiteral("connectDate")).toString(), QStringLiteral("2026-12-16"));
    EXPECT_EQ(code.value(QStringLiteral("expirationDate")).toString(), QStringLiteral("2026-12-31"));
}

TEST_F(TellorKegTest, AReturnByReceiptGivesTheBeerBackToItsKeg)
{
    kv.keg(QStringLiteral("500"), QStringLiteral("KEG-A"), 300);
    // A sale as it would stand in the journal: the goods line of 500 for 10000, then its mark and
    // its link, both naming KEG-A. The mark is what leads the return to the keg.
    const QList<QByteArray> sold{tov(beer, 500, 10000),
                                 j().creEGAIST(QStringLiteral("TOVKTN"), 0, QStringLiteral("KEG-A")),
                                 j().creEGAIST(QStringLiteral("KEGLINK"), 1, QStringLiteral("KEG-A"))};
    registered(12, 2, sold, 10000, 0);
    desk->vvNomer = 12;
    ASSERT_EQ(desk->koHandle(QStringLiteral("NOMVZVCHEK")), 0);
    ASSERT_EQ(desk->koHandle(QStringLiteral("VCVZVALLCHEK")), 0);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(desk->chekTip, 3);
    // The returned line carries the mark but no KEGLINK, although the sale had one.
    EXPECT_EQ(shown(), "500 TOVKTN");
    // The 500 sold returns to the keg: 300 + 500 = 800.
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 800);
    // Cancelled, the return takes back what it added.
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    EXPECT_EQ(desk->chekStat, 0);
    EXPECT_EQ(kv.ost(QStringLiteral("KEG-A")), 300);
}

} // namespace

namespace {

// The connection and the disconnection through the keg dialog (scripted):
// only in the cashier's mode; the connection notifies by the mode, the
// disconnection never.
TEST_F(TellorKegTest, ConnectionAndDisconnectionThroughTheKegDialog)
{
    nt.innOrg = QStringLiteral("7701234567");
    nt.kppOrg = QStringLiteral("770101001");
    DusKorvex::KegDlgRez answer;
    answer.built = true;
    answer.text = QStringLiteral("Кега подключена.");
    answer.kegOk = true;
    answer.kegRec = j().creKEGOPR(QStringLiteral("KEGOPRADD"), QStringLiteral("500"), QStringLiteral("30"),
                                  QStringLiteral("30"), QStringLiteral("31.12.26"));
    answer.tovRec = tov(beer, 30000, 0);
    answer.marka = QStringLiteral("0104600000005050215KEG") + QChar(0x1d) + QStringLiteral("93ab");
    answer.tag1265 = QStringLiteral("Time=1709647651");
    QList<bool> asked;
    // The hook stands in for the dialog and notes which direction was asked. It captures answer by
    // reference, so later changes to it reach the next call. For the same reason the previous hook
    // must be put back before these locals end.
    const auto kept = DusKorvex::setKegDialogHook([&](bool connect, bool, QWidget *) {
        asked << connect;
        return answer;
    });
    const int keptRegim = uprgRegim;
    JrnCurCh *r = desk->pjcctmp2;
    // Hides the fixture's fresh() inside this test: it only empties the working store and writes a
    // header, so a count of 1 means nothing was added.
    const auto fresh = [&]() {
        r->clear();
        ASSERT_GE(r->putRec(header()), 0);
    };

    // A mode other than the cashier's 1: the call is refused with code 1 before the dialog opens,
    // and the store keeps its header alone.
    uprgRegim = 2;
    fresh();
    EXPECT_EQ(kv.addKegpiv(r, nullptr), 1);
    EXPECT_TRUE(kv.getLastMsg().contains(QStringLiteral("Vrx: Подключение кеги. Только из режима касира")))
        << kv.getLastMsg().toStdString();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(r->getRecCount(), 1);

    uprgRegim = 1;
    const struct {
        const char *mode;
        bool connect;
        int docs;
        const char *recs;
    } cases[] = {
        {"тестовый", true, 1, "CHEKNACH REKVORG KEGOPRADD TOV TOVKTN TOVKTN1265 KEGADDDOC"},
        {"отладочный", true, 0, "CHEKNACH REKVORG KEGOPRADD TOV TOVKTN TOVKTN1265 KEGADDDOC"},
        {"продуктивный", false, 0, "CHEKNACH REKVORG KEGOPRDEL TOV TOVKTN TOVKTN1265 KEGADDDOC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        kt.kegMode = QString::fromUtf8(c.mode);
        kt.kegDocs.clear();
        fresh();
        EXPECT_EQ(c.connect ? kv.addKegpiv(r, nullptr) : kv.delKegpiv(r, nullptr), 0) << kv.getLastMsg().toStdString();
        // The debug mode sends no document but still writes KEGADDDOC, so the record list is the
        // same as when one is sent. A disconnection differs in its operation record, KEGOPRDEL.
        EXPECT_EQ(kinds(r).join(QLatin1Char(' ')), QString::fromUtf8(c.recs));
        ASSERT_EQ(kt.kegDocs.size(), c.docs);
        if (c.docs) {
            EXPECT_TRUE(kt.kegDocs[0].contains(QStringLiteral("\"cis\":\"0104600000005050215KEG\\u001d93ab\""))) << kt.kegDocs[0].toStdString();
        }
        // Index 3 is the goods line in each of the sequences above: header, REKVORG, keg
        // operation, TOV.
        QByteArray first = r->getRec(0), line = r->getRec(3);
        EXPECT_EQ(j().getChekType(first), c.connect ? 40 : 41);
        EXPECT_EQ(TabDsr::intFromRec(&line, j().jtCena), 20000);
        if (!c.connect) {
            // The dialog gave 30000 with a sum of 0, but a disconnection is written for one litre
            // at its price: 1000 and 20000.
            EXPECT_EQ(TabDsr::intFromRec(&line, j().tovKolvo), 1000);
            EXPECT_EQ(TabDsr::intFromRec(&line, j().tovSumma), 20000);
        }
    }
    // Three calls reached the dialog; the one refused by the mode is not among them. The last
    // value shows that delKegpiv asks for a disconnection.
    EXPECT_EQ(asked, (QList<bool>{true, true, false}));

    // the operator's cancel comes back as the dialog gave it
    answer.code = 2;
    answer.text = QStringLiteral("Отказ от подключения");
    fresh();
    // The dialog's own code 2 is returned unchanged, so the caller can tell a cancel from the
    // mode's refusal, which is 1. The filled-in keg data still present in answer must not be
    // written.
    EXPECT_EQ(kv.addKegpiv(r, nullptr), 2);
    EXPECT_TRUE(kv.getLastMsg().contains(QStringLiteral("Отказ от подключения")));
    EXPECT_EQ(r->getRecCount(), 1);
    r->clear();
    // The mode is not local to this test, so its earlier value is restored for whatever runs next.
    uprgRegim = keptRegim;
    DusKorvex::setKegDialogHook(kept);
}

} // namespace
