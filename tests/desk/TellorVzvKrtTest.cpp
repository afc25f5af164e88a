// Refund to a card by reference number and SBP payment at the real desk:
// the prompts answered with keys as the cashier types them, a scripted
// terminal and SBP component, the confirmation on either register.

#include "CardDeskTest.h"

#include "devices/RfbSbp.h"
#include "devices/RfbSbpParm.h"
#include "devices/win/SbpAvt.h"
#include "ui/AvtWinDlg.h"
#include "net/NetTestUtil.h"
#include "ui/DlgErrWin.h"

#include <QFileInfo>
#include <QTextEdit>
#include <QPushButton>

#include <QTest>
#include <QTimer>

#include <utility>

#include "support/FailingFs.h"
#include "support/Steps.h"

namespace {

class TellorVzvKrtTest : public z7test::CardDeskTest
{
protected:
    void SetUp() override
    {
        z7test::CardDeskTest::SetUp();
        pinpad = &pp;
        QObject::connect(&feeder, &QTimer::timeout, [this] {
            if (desk && !desk->txtInpDone && !script.isEmpty())
                type(script.takeFirst());
        });
        feeder.start(10);
    }
    void TearDown() override
    {
        feeder.stop();
        z7test::CardDeskTest::TearDown();
    }
    // A new desk over an empty journal with a return of 500.00 open, the
    // drawer holding its cash part, carrying the sale's reference number
    // when byNumber.
    void freshReturn(bool byNumber)
    {
        for (const char *f : {"pkm.jrn", "curchek.jrn"})
            QFile::remove(dat(QString::fromLatin1(f)));
        prn.reset();
        prn.viplOk = true;
        ASSERT_NO_FATAL_FAILURE(newDesk());
        pp.calls.clear();
        ASSERT_NE(desk->begPrdChek(1), 0);
        ASSERT_EQ(desk->pjcc->chekType, 3);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 50000)), 0);
        if (byNumber) {
            ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("RRNOTM"), QStringLiteral("987654321098"))), 0);
        }
    }
    // A return by receipt of 500.00 at its total, its view left: the sale's
    // card part of 300.00 and the cash part of 200.00 placed.
    void returnByReceiptAtItsTotal()
    {
        ASSERT_NO_FATAL_FAILURE(freshReturn(false));
        bool in = false;
        static_cast<void>(desk->pjcc->insRec(1, j().creKopRec(QStringLiteral("VCREKV")), &in));  // told by `in`
        ASSERT_TRUE(in);
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 30000, 0)), 0);
        ASSERT_NO_FATAL_FAILURE(cash(20000));
    }
    // Pays with the power going as the terminal has moved the money, before
    // its answer reaches the receipt's file, and brings the receipt back in
    // a new desk as the power left it; moved: the terminal's call.
    void cutAfterMoved(const std::function<int()> &pay, QString *moved)
    {
        const QString saved = dat(QStringLiteral("curchek.jrn"));
        QByteArray left;  // the receipt's file as the power left it
        pp.onMoved = [&] { left = z7test::readBytes(saved); };
        static_cast<void>(pay());  // the power goes in it
        pp.onMoved = nullptr;
        ASSERT_FALSE(left.isEmpty());
        *moved = pp.calls.value(0);
        ASSERT_FALSE(moved->isEmpty());
        desk.reset();
        ASSERT_TRUE(z7test::writeBytes(saved, left));
        ASSERT_NO_FATAL_FAILURE(newDesk());
        desk->otkrChekBack();
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt is back";
        pp.calls.clear();
    }
    // Key sequences typed into the desk's prompts one after another.
    QStringList script;
    QTimer feeder;
};

TEST_F(TellorVzvKrtTest, ARefundNeedsTheMainTerminalInitialised)
{
    pp.flNoInit = true;
    EXPECT_EQ(desk->vzvKrt(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Возврат денег на карту"));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Операции с кредитной картой запрещены."));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "no receipt begun";
}

// An amount typed with a sign, in the roubles or in the kopecks, is no
// amount: the prompt asks again, saying so, and the next amount typed is
// the refund's.
TEST_F(TellorVzvKrtTest, AnAmountWithASignIsAskedAgain)
{
    for (const char *typed : {"-5", "-0.50", "1.-1", "0.-5"}) {
        SCOPED_TRACE(typed);
        for (const char *f : {"pkm.jrn", "curchek.jrn"})
            QFile::remove(dat(QString::fromLatin1(f)));
        newDesk();
        QStringList captions;
        QObject::connect(&feeder, &QTimer::timeout, desk.get(), [this, &captions] {
            if (desk->avtAdmLbl && (captions.isEmpty() || captions.last() != desk->avtAdmLbl->text()))
                captions << desk->avtAdmLbl->text();
        });
        script = QStringList{QString::fromLatin1(typed) + QStringLiteral(" ITOG"), "10 ITOG", "42 ITOG"};
        ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
        QObject::disconnect(&feeder, nullptr, desk.get(), nullptr);
        EXPECT_TRUE(script.isEmpty()) << "every entry was asked for";
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->opl2, 1000);
        EXPECT_TRUE(captions.contains(QStringLiteral("ВОЗВРАТ НА КАРТУ: СУММА НЕ ПРИНЯТА, ВВЕДИТЕ СУММУ В РУБЛЯХ")))
            << captions.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(TellorVzvKrtTest, TheNumberCancelledAfterTheAmount)
{
    script = QStringList{"500 ITOG", "SBROS"};
    EXPECT_EQ(desk->vzvKrt(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Операция отменена."));
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->chekType, 23);
    const QStringList k = kinds(desk->pjcc);
    EXPECT_FALSE(k.isEmpty());
    EXPECT_FALSE(k.contains(QStringLiteral("OPL2")));
    EXPECT_FALSE(k.contains(QStringLiteral("RRNOTM")));
}

TEST_F(TellorVzvKrtTest, TheRefundAndItsConfirmationOnEitherRegister)
{
    for (bool onDop : {false, true}) {
        SCOPED_TRACE(onDop ? "additional register" : "main register");
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        prn.printed.clear();
        prnDop.printed.clear();
        pp.calls.clear();
        dopfiscReg = onDop ? &prnDop : nullptr;
        dvaFr(QStringLiteral("выбор ФР"), onDop ? QStringLiteral("только дополнительный") : QStringLiteral("только основной"));
        newDesk();
        script = QStringList{"1234.5 ITOG", "123456789012 ITOG"};
        ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(texts(QStringLiteral("RRNOTM")), QStringList{"123456789012"});
        ASSERT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0);
        EXPECT_EQ(pp.calls, QStringList{"vzvRrn 1 123450 123456789012 1"});
        const QStringList confirmation{"open 6", "Возврат денег на карту", "Сумма 1234.50",
                                       "Номер ссылки(RRN) 123456789012", "closenfc"};
        EXPECT_EQ(onDop ? prnDop.printed : prn.printed, confirmation);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        const QStringList k = journal();
        EXPECT_TRUE(k.contains(QStringLiteral("RRNOTM")));
        EXPECT_EQ(k.last(), QStringLiteral("CHEKKON"));
    }
}

// The terminal refunds and the journal refuses the refund receipt: it stays
// open, and the payment key again journals it without a second refund.
TEST_F(TellorVzvKrtTest, ARefundTheJournalRefusedIsNotMadeAgainAtTheRetry)
{
    script = QStringList{"10 ITOG", "42 ITOG"};
    ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
    {
        z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(refused.ready());
        EXPECT_NE(desk->koHandle(QStringLiteral("OPL2")), 0);
    }
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек не записан в журнал"));
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the refund receipt stays open";
    desk->lastErrCode = 0;
    EXPECT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0) << desk->lastErrText.toStdString();
    // FIXED: the retry asked the terminal for the same refund a second time.
    EXPECT_EQ(pp.calls, QStringList{"vzvRrn 1 1000 42 1"});
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    const QStringList k = journal();
    EXPECT_EQ(k.count(QStringLiteral("BANKCHEK")), 1);
    EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), 1);
    EXPECT_EQ(k.last(), QStringLiteral("CHEKKON"));
    EXPECT_EQ(prn.printed.count(QStringLiteral("Сумма 10.00")), 1);
}

// The power goes in the journal's write of a refund the terminal made, or
// after it before the receipt's file is cleared, and the administrator's
// payout may be journalled before the cashier opens the desk: after the
// restart the receipt is back with the terminal's answer, and its payment
// key asks the terminal nothing and leaves the refund in the journal once,
// known there by what identifies it behind the payout.
TEST_F(TellorVzvKrtTest, ARefundBackAfterACutIsNeitherMadeNorJournalledAgain)
{
    const QString saved = dat(QStringLiteral("curchek.jrn"));
    int refund = 10;  // refunds of their own: another amount and number each
    for (const auto &[payout, journalled] :
         {std::pair{false, true}, std::pair{false, false}, std::pair{true, true}, std::pair{true, false}}) {
        SCOPED_TRACE(journalled ? "cut before the file is cleared" : "cut in the journal's write");
        SCOPED_TRACE(payout ? "the administrator's payout between" : "nothing between");
        ASSERT_NO_FATAL_FAILURE(newDesk());
        pp.calls.clear();
        const QStringList before = journal();
        const QString amount = QString::number(refund);
        const QString number = QString::number(32 + refund++);
        script = QStringList{amount + QStringLiteral(" ITOG"), number + QStringLiteral(" ITOG")};
        ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
        QByteArray left;  // the receipt's file as the power left it
        if (journalled) {
            {
                z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
                ASSERT_TRUE(refused.ready());
                EXPECT_NE(desk->koHandle(QStringLiteral("OPL2")), 0);
            }
            left = z7test::readBytes(saved);
            desk->lastErrCode = 0;
            EXPECT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0) << desk->lastErrText.toStdString();
        } else {
            ASSERT_TRUE(QFileInfo::exists(dat(QStringLiteral("pkm.jrn"))));
            z7test::DiskStopsMidWrite stop(dat(QStringLiteral("pkm.jrn")), 0);
            ASSERT_TRUE(stop.ready());
            static_cast<void>(desk->koHandle(QStringLiteral("OPL2")));  // the power goes in it
            ASSERT_TRUE(stop.stopped());
            left = z7test::readBytes(saved);
        }
        desk.reset();
        ASSERT_TRUE(z7test::writeBytes(saved, left));
        ASSERT_NO_FATAL_FAILURE(newDesk());
        if (payout) {
            ASSERT_TRUE(jrnsmen->putRec(desk->creKasIdfRec(QStringLiteral("CHEKNACH"), lastFrStat.lastChek + 1, 8, true)
                                        + j().creSum1Rec(QStringLiteral("ITOG"), 500, 0)
                                        + desk->creKasIdfRec(QStringLiteral("CHEKKON"), lastFrStat.lastChek + 1, 8, true)));
        }
        desk->otkrChekBack();
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the refund receipt is back";
        desk->lastErrCode = 0;
        EXPECT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        // FIXED: the receipt came back without the terminal's answer and the
        // terminal refunded it again; journalled, it was journalled again,
        // also when the payout behind it hid it.
        EXPECT_EQ(pp.calls, QStringList{QStringLiteral("vzvRrn 1 %1 %2 1").arg(amount.toInt() * 100).arg(number)});
        const QStringList after = journal();
        EXPECT_EQ(after.count(QStringLiteral("RRNOTM")), before.count(QStringLiteral("RRNOTM")) + 1);
        EXPECT_EQ(after.count(QStringLiteral("CHEKKON")), before.count(QStringLiteral("CHEKKON")) + (payout ? 2 : 1));
    }
}

// The power goes as the terminal has moved the money, before its slip
// reaches the receipt's file: a refund receipt by its reference number, a
// return refunded by the number, a return by receipt refunding its sale's
// card part before its cash part (by the cash key or the card key), a sale
// paid by card. After the restart the receipt is back without the
// terminal's answer, and its payment key asks the terminal for nothing
// before the cashier, who checks the terminal, says whether it was made:
// made, the receipt is closed on it, the card moved once; not made, the
// terminal is asked again.
TEST_F(TellorVzvKrtTest, AnOperationTheTerminalMadeBeforeACutIsNotMadeAgain)
{
    struct Case
    {
        const char *name;
        int type;
        bool made;
        const char *key = nullptr;  // the key of a return by receipt
    };
    for (const Case &t : {Case{"refund receipt", 23, true}, Case{"refund receipt not made", 23, false},
                          Case{"return by number", 3, true}, Case{"return by receipt, the cash key", 3, true, "NAL"},
                          Case{"return by receipt, the card key", 3, false, "OPL2"}, Case{"sale by card", 2, true}}) {
        SCOPED_TRACE(t.name);
        for (const char *f : {"pkm.jrn", "curchek.jrn"})
            QFile::remove(dat(QString::fromLatin1(f)));
        prn.reset();
        prn.viplOk = true;
        if (t.key) {
            // Its lines chosen and the view left: the sale's card part and
            // the cash part placed at its total.
            ASSERT_NO_FATAL_FAILURE(returnByReceiptAtItsTotal());
        } else if (t.type == 3) {
            ASSERT_NO_FATAL_FAILURE(freshReturn(true));
        } else {
            ASSERT_NO_FATAL_FAILURE(newDesk());
            pp.calls.clear();
            if (t.type == 2) {
                ASSERT_NO_FATAL_FAILURE(sale(50000));
            } else {
                script = QStringList{"10 ITOG", "42 ITOG"};
                ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
            }
        }
        const auto pay = [&] {
            return t.key ? desk->koHandle(QString::fromLatin1(t.key))
                   : t.type == 23 ? desk->koHandle(QStringLiteral("OPL2"))
                                  : desk->koBezNal(2);
        };
        QString moved;
        ASSERT_NO_FATAL_FAILURE(cutAfterMoved(pay, &moved));
        const int itogBefore = prn.itogCalls;
        const QStringList before = journal();
        QString asked;
        z7test::answerQuestion([&](QWidget *w) {
            auto *d = qobject_cast<DlgErrWin *>(w);
            ASSERT_NE(d, nullptr);
            asked = d->teText->toPlainText();
            (t.made ? d->pbOK : d->pbCancel)->click();
        });
        desk->lastErrCode = 0;
        EXPECT_EQ(pay(), 0) << desk->lastErrText.toStdString();
        EXPECT_TRUE(asked.contains(QStringLiteral("могла пройти до сбоя питания: проверьте её на терминале"))) << asked.toStdString();
        // FIXED: the receipt came back as never paid, and the terminal was
        // asked for the same money again.
        EXPECT_EQ(pp.calls.count(moved), t.made ? 0 : 1) << pp.calls.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        const QStringList k = journal();
        EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), before.count(QStringLiteral("CHEKKON")) + 1);
        if (t.type != 23) {
            EXPECT_EQ(prn.itogCalls, itogBefore + 1);
        }
        // Stored without an error of the terminal, which its readers would
        // take for a refusal.
        EXPECT_EQ(k.count(QStringLiteral("PPERR")), before.count(QStringLiteral("PPERR")));
    }
}

// A return by receipt whose card part the terminal refunded and whose
// registration the register then refused: its payment key typed again
// registers it, the terminal asked nothing more, also where the terminal
// gave no slip for the refund (its reference number alone, or nothing the
// receipt keeps).
TEST_F(TellorVzvKrtTest, AReturnsCardPartRefundedIsNotRefundedAgainAtTheRetry)
{
    const struct {
        const char *name;
        bool slip, number;
    } cases[] = {{"the slip and the number", true, true}, {"the number alone", false, true}, {"nothing", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(returnByReceiptAtItsTotal());
        pp.slip = c.slip;
        pp.number = c.number;
        prn.itogRc = 5;
        static_cast<void>(desk->koHandle(QStringLiteral("NAL")));  // the register's refusal is read below
        ASSERT_NE(desk->lastErrCode, 0) << "the register's refusal is told";
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the return stays open";
        EXPECT_EQ(pp.calls.filter(QStringLiteral("opl ")), QStringList{QStringLiteral("opl 30000 1")});
        prn.itogRc = 0;
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        EXPECT_EQ(desk->koHandle(QStringLiteral("NAL")), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        EXPECT_EQ(pp.calls.filter(QStringLiteral("opl ")), QStringList{QStringLiteral("opl 30000 1")})
            << "the card refunded once: " << pp.calls.join(QStringLiteral(", ")).toStdString();
        // The journal's return holds its card part once.
        QList<QByteArray> ret;
        for (QByteArray x : journalRecs())
            (j().getOper(&x) == j().kopCHEKNACH ? ret = {x} : ret << x);
        QStringList cards;
        for (QByteArray x : ret)
            if (j().getStrKop(j().getOper(&x)) == QLatin1String("OPL2"))
                cards << QString::number(TabDsr::int64FromRec(&x, j().s1Summa));
        EXPECT_EQ(cards, QStringList{QStringLiteral("30000")});
        desk->koCancel(QStringLiteral("test"));
    }
    pp.slip = pp.number = true;
}

// A sale back after a cut in its card payment is paid by no other key while
// the card operation is unsettled: the cashier is told to settle it with the
// card key, the receipt is left as it came back (the buyer would pay twice).
// The card key then asks the cashier as before.
TEST_F(TellorVzvKrtTest, NoOtherKeyPaysAReceiptWhoseCardOperationIsUnsettled)
{
    ASSERT_NO_FATAL_FAILURE(sale(50000));
    QString moved;
    ASSERT_NO_FATAL_FAILURE(cutAfterMoved([&] { return desk->koBezNal(2); }, &moved));
    const QByteArray back = desk->pjcc->getChek();
    struct Key
    {
        const char *name;
        std::function<int()> press;
    };
    for (const Key &k : {Key{"cash", [&] { return desk->koHandle(QStringLiteral("NAL")); }},
                         Key{"cash amount", [&] {
                                 desk->vvSumma = 10000;
                                 return desk->koSumNal();
                             }},
                         Key{"credit", [&] { return desk->koPSROPL(6); }}}) {
        SCOPED_TRACE(k.name);
        desk->lastErrText.clear();
        static_cast<void>(k.press());  // refused: what the cashier is told is checked
        // FIXED: the receipt was paid in cash with the card's money maybe moved.
        EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("могла пройти до сбоя питания"))) << desk->lastErrText.toStdString();
        EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("оплаты картой"))) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->pjcc->getChek(), back);
        EXPECT_EQ(desk->pjcc->nal, 0);
        EXPECT_TRUE(pp.calls.isEmpty()) << pp.calls.join(QStringLiteral(", ")).toStdString();
    }
    QString asked;
    z7test::answerQuestion([&](QWidget *w) {
        auto *d = qobject_cast<DlgErrWin *>(w);
        ASSERT_NE(d, nullptr);
        asked = d->teText->toPlainText();
        d->pbCancel->click();
    });
    EXPECT_EQ(desk->koBezNal(2), 0) << desk->lastErrText.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("Операция прошла на терминале?"))) << asked.toStdString();
    EXPECT_EQ(pp.calls.count(moved), 1) << "not made: asked again";
}

// A card payment back after a cut that the terminal cancels, its cancel slip
// in the receipt, is asked of the terminal again without a word to the
// cashier: the mark settled by the cancel, the sale closed once, paid once.
TEST_F(TellorVzvKrtTest, ACardPaymentTheTerminalCancelsAfterACutIsAskedAgain)
{
    ASSERT_NO_FATAL_FAILURE(sale(50000));
    QString moved;
    ASSERT_NO_FATAL_FAILURE(cutAfterMoved([&] { return desk->koBezNal(2); }, &moved));
    pp.otmSlip = true;
    const QStringList before = journal();
    bool asked = false;
    z7test::answerQuestion([&](QWidget *w) {
        asked = true;
        if (auto *d = qobject_cast<DlgErrWin *>(w))
            d->pbCancel->click();
    });
    desk->lastErrCode = 0;
    EXPECT_EQ(desk->koBezNal(2), 0) << desk->lastErrText.toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(asked) << "the cancel settled it";
    EXPECT_EQ(pp.calls.value(0), QStringLiteral("avarOtm 1 1")) << pp.calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(pp.calls.count(moved), 1) << pp.calls.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "closed";
    const QStringList k = journal();
    EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), before.count(QStringLiteral("CHEKKON")) + 1);
    EXPECT_EQ(k.count(QStringLiteral("BANKAVR")), before.count(QStringLiteral("BANKAVR")) + 1) << "the cancel's slip kept";
}

// A disk that does not take the mark of the operation: the terminal is not
// asked, the cashier is told, the receipt stays unpaid without the mark.
TEST_F(TellorVzvKrtTest, TheTerminalIsNotAskedWithoutItsMarkOnTheDisk)
{
    pinpad = &pp;
    ASSERT_NO_FATAL_FAILURE(newDesk());
    pp.calls.clear();
    ASSERT_NO_FATAL_FAILURE(sale(50000));
    ASSERT_TRUE(desk->saveChek(QStringLiteral("test")));
    {
        z7test::FailingPath fail(dat(QStringLiteral("curchek.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        EXPECT_NE(desk->koBezNal(2), 0);
    }
    EXPECT_FALSE(desk->lastErrText.isEmpty());
    EXPECT_TRUE(pp.calls.filter(QStringLiteral("opl")).isEmpty()) << pp.calls.join(QStringLiteral(", ")).toStdString() << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->findRecKop(j().getKop(QStringLiteral("PPERR"))), -1);
    EXPECT_EQ(desk->pjcc->opl2, 0);
}

// A purchase paid by card: the terminal refuses it at once, and no mark of
// an operation it may have made is left for a start to ask the cashier
// about; the purchase is then paid in cash.
TEST_F(TellorVzvKrtTest, APurchaseTheTerminalRefusesLeavesNoMark)
{
    desk->pkpChosen = true;
    ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->pjcc->chekType, 4);
    ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 5000)), 0);
    desk->putItog(-1);
    ASSERT_TRUE(desk->saveChek(QStringLiteral("test")));
    pp.calls.clear();
    pp.answers = {1};
    QString asked;
    ASSERT_NO_FATAL_FAILURE(cutAfterMoved([&] { return desk->koBezNal(2); }, &asked));
    EXPECT_EQ(desk->pjcc->chekType, 4);
    prn.viplOk = true;  // the drawer pays the purchase out
    desk->lastErrText.clear();
    static_cast<void>(desk->koHandle(QStringLiteral("NAL")));  // what the cashier is told is checked
    EXPECT_FALSE(desk->lastErrText.contains(QStringLiteral("могла пройти до сбоя питания"))) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "paid in cash and closed: " << desk->lastErrText.toStdString();
}

// A refund the terminal made is never journalled as cancelled: the cancel
// key refuses it, and the payment key journals it.
TEST_F(TellorVzvKrtTest, ARefundTheTerminalMadeIsNotCancelled)
{
    script = QStringList{"10 ITOG", "42 ITOG"};
    ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
    {
        z7test::FailingPath refused(dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(refused.ready());
        EXPECT_NE(desk->koHandle(QStringLiteral("OPL2")), 0);
    }
    desk->lastErrCode = 0;
    EXPECT_EQ(desk->koOtmChek(false), 0);
    // FIXED: the refund receipt went to the journal as cancelled.
    EXPECT_EQ(desk->lastErrText,
              QStringLiteral("Возврат на карту выполнен терминалом. Отмена невозможна: запишите чек клавишей оплаты."));
    EXPECT_FALSE(journal().contains(QStringLiteral("OTMKON")));
    ASSERT_GT(desk->pjcc->getRecCount(), 0);
    desk->lastErrCode = 0;
    EXPECT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(journal().count(QStringLiteral("CHEKKON")), 1);
    EXPECT_EQ(pp.calls.size(), 1);
}

// A refund cancelled before the terminal was asked leaves no open receipt
// on the disk: after a restart it would come back, and its payment key would
// have the terminal refund a document journalled as cancelled.
TEST_F(TellorVzvKrtTest, ACancelledRefundDoesNotComeBackAfterARestart)
{
    script = QStringList{"10 ITOG", "42 ITOG"};
    ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
    const QString saved = dat(QStringLiteral("curchek.jrn"));
    ASSERT_GT(QFileInfo(saved).size(), 0) << "the refund is kept on the disk while it is open";
    desk->lastErrCode = 0;
    EXPECT_EQ(desk->koOtmChek(false), 0);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек отменён"));
    EXPECT_TRUE(journal().contains(QStringLiteral("OTMKON")));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    // FIXED: the cancelled refund stayed in the file the desk opens at its start.
    EXPECT_EQ(QFileInfo(saved).size(), 0);
    EXPECT_TRUE(pp.calls.isEmpty());
}

TEST_F(TellorVzvKrtTest, TheCashierConfirmsTheRefundAmount)
{
    opt(QStringLiteral("запрос подтверждения при оплате безналичными"), QStringLiteral("+"));
    script = QStringList{"10 ITOG", "42 ITOG"};
    ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
    QString question;
    z7test::answerQuestion([&](QWidget *w) {
        auto *d = qobject_cast<DlgErrWin *>(w);
        ASSERT_TRUE(d);
        question = d->teText->toPlainText();
        d->pbCancel->click();
    });
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(question, QStringLiteral("Подтвердите безналичный ВОЗВРАТ суммы 10.00."));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Отказ от оплаты"));
    EXPECT_TRUE(pp.calls.isEmpty());
}

TEST_F(TellorVzvKrtTest, ARefusedRefundIsClosedWithItsErrorAndNoConfirmation)
{
    pp.vzvRc = 5;
    script = QStringList{"10 ITOG", "42 ITOG"};
    ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->koBezNal(2), 5);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Отказ возврата"));
    EXPECT_TRUE(prn.printed.isEmpty());
    EXPECT_TRUE(journal().contains(QStringLiteral("PPERR")));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

// FIXED: a refund the terminal made for another amount than asked was
// journalled as refused: the money had moved, and the receipt said nothing
// was refunded (and could be cancelled).
TEST_F(TellorVzvKrtTest, ARefundMadeForAnotherAmountIsJournalledAsMade)
{
    struct Case {
        const char *name;
        int paid;              // what the terminal answered it refunded; 0: not read
        const char *told;
        const char *printed;   // the amount on the confirmation and in the journal
        qint64 journalled;
    };
    const Case cases[] = {
        {"amount read", 500, "Терминал выполнил возврат на сумму 5.00 вместо 10.00. Чек записан на сумму возврата.",
         "Сумма 5.00", 500},
        {"amount not read", 0, "Терминал выполнил возврат не на сумму 10.00. Проверьте сумму возврата на терминале.",
         "Сумма 10.00", 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *f : {"pkm.jrn", "curchek.jrn"})
            QFile::remove(dat(QString::fromLatin1(f)));
        newDesk();
        prn.printed.clear();
        pp.calls.clear();
        pp.vzvRc = 3;
        pp.vzvPaid = c.paid;
        script = QStringList{"10 ITOG", "42 ITOG"};
        ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(pp.calls, QStringList{"vzvRrn 1 1000 42 1"});
        EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Возврат на кредитную карту."));
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.told));
        EXPECT_EQ(prn.printed, (QStringList{"open 6", "Возврат денег на карту", QString::fromUtf8(c.printed),
                                            "Номер ссылки(RRN) 42", "closenfc"}));
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        const QStringList k = journal();
        EXPECT_FALSE(k.contains(QStringLiteral("PPERR")));
        EXPECT_EQ(k.count(QStringLiteral("BANKCHEK")), 1);
        EXPECT_EQ(k.last(), QStringLiteral("CHEKKON"));
        QList<qint64> opl2;
        for (QByteArray x : journalRecs())
            if (m.model.getStrKop(m.model.getOper(&x)) == QLatin1String("OPL2"))
                opl2 << TabDsr::int64FromRec(&x, m.model.s1Summa);
        EXPECT_EQ(opl2, QList<qint64>{c.journalled});
    }
}

TEST_F(TellorVzvKrtTest, AReturnWithAReferenceNumberIsRefundedByIt)
{
    // Not a return: refused; on a return the number is entered once.
    sale(50000);
    EXPECT_EQ(desk->vzvVvodRrn(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Должен быть чек возврата."));
    desk->pjcc->clear();
    desk->koCancel(QString());
    EXPECT_EQ(desk->vzvVvodRrn(), 0) << "an empty receipt: nothing to do";
    ASSERT_NE(desk->begPrdChek(1), 0);
    ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 50000)), 0);
    script = QStringList{"987654321098 ITOG"};
    EXPECT_EQ(desk->vzvVvodRrn(), 0);
    EXPECT_EQ(desk->vzvGetRrnOtm(), QStringLiteral("987654321098"));
    EXPECT_EQ(desk->vzvVvodRrn(), 1);
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Номер ссылки уже введён."));
    desk->koCancel(QString());
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_EQ(pp.calls, (QStringList{"vzvRrn 1 50000 987654321098 0", "oplTerm"}));
    EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
}

// FIXED: a return refunded by its reference number for another amount than
// asked was taken for a refused payment: the desk asked the terminal to
// cancel it, the cancel found nothing to cancel, the slips were marked
// cancelled and the return was left unpaid while the money was on the
// buyer's card. The card part now takes what was refunded, a rest is paid
// as a rest, and the terminal is not asked to cancel.
TEST_F(TellorVzvKrtTest, AReturnRefundedByNumberForAnotherAmountKeepsWhatWasRefunded)
{
    struct Case {
        const char *name;
        int asked;    // less than the return's 500.00: a mixed payment, the card part first
        int paid;     // what the terminal answered it refunded; 0: not read
        int part;     // the card part journalled
        const char *told;
    };
    const Case cases[] = {
        {"less refunded", 50000, 20000, 20000,
         "Терминал выполнил возврат на сумму 200.00 вместо 500.00. Чек записан на сумму возврата."},
        {"less refunded of a card part", 20000, 10000, 10000,
         "Терминал выполнил возврат на сумму 100.00 вместо 200.00. Чек записан на сумму возврата."},
        {"more refunded of a card part, within the return", 20000, 40000, 40000,
         "Терминал выполнил возврат на сумму 400.00 вместо 200.00. Чек записан на сумму возврата."},
        {"more refunded than the return", 50000, 60000, 50000,
         "Терминал выполнил возврат не на сумму 500.00. Проверьте сумму возврата на терминале."},
        {"amount not read", 50000, 0, 50000,
         "Терминал выполнил возврат не на сумму 500.00. Проверьте сумму возврата на терминале."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(freshReturn(true));
        pp.vzvRc = 3;
        pp.vzvPaid = c.paid;
        desk->vvSumma = c.asked;
        const int rc = c.asked < 50000 ? desk->koSumBezNal(2) : desk->koBezNal(2);
        const QStringList refunded{QStringLiteral("vzvRrn 1 %1 987654321098 0").arg(c.asked), "oplTerm"};
        EXPECT_EQ(pp.calls, refunded) << "no cancellation asked";
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.told)) << desk->lastErrText.toStdString();
        QList<qint64> opl2, nal;
        const auto journalled = [&]() {
            opl2.clear();
            nal.clear();
            for (QByteArray x : journalRecs()) {
                const QString kind = m.model.getStrKop(m.model.getOper(&x));
                if (kind == QLatin1String("OPL2"))
                    opl2 << TabDsr::int64FromRec(&x, m.model.s1Summa);
                if (kind == QLatin1String("NAL"))
                    nal << TabDsr::int64FromRec(&x, m.model.s2Summa);
            }
        };
        if (c.part == 50000) {
            // Nothing left: the return registers with the card part asked.
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
            ASSERT_EQ(desk->pjcc->getRecCount(), 0);
            journalled();
            EXPECT_EQ(opl2, QList<qint64>{50000});
            EXPECT_TRUE(nal.isEmpty());
            continue;
        }
        EXPECT_EQ(rc, 1);
        EXPECT_EQ(prn.itogCalls, 0);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the return waits for its rest";
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->opl2, c.part);
        EXPECT_EQ(texts(QStringLiteral("BANKCHEK")).size(), 1) << "the slip stands";
        EXPECT_TRUE(texts(QStringLiteral("BANKOTM")).isEmpty());
        // The card is not refunded a second time; the rest in cash registers
        // the return for its whole amount.
        desk->lastErrCode = 0;
        EXPECT_EQ(desk->koBezNal(2), 1);
        EXPECT_EQ(pp.calls, refunded);
        desk->lastErrCode = 0;
        EXPECT_EQ(desk->koHandle(QStringLiteral("NAL")), 0);
        EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0);
        journalled();
        EXPECT_EQ(opl2, QList<qint64>{c.part});
        EXPECT_EQ(nal, QList<qint64>{50000 - c.part});
    }
}

// FIXED: the storno of a return's card part refunded by its reference
// number, and the cancel of such a return, asked the terminal to cancel a
// refund it has no cancellation for; a terminal answering that it found
// nothing to cancel had the part struck out, or the return cancelled as
// done, while the money was on the buyer's card. Neither asks the terminal
// now: the storno is refused, the cancel says the refund stands. A card
// part refunded without the number is cancelled at the terminal as before.
TEST_F(TellorVzvKrtTest, ARefundByNumberIsNotTakenBackAtTheTerminal)
{
    for (const bool byNumber : {true, false}) {
        SCOPED_TRACE(byNumber ? "refunded by number" : "refunded by card");
        ASSERT_NO_FATAL_FAILURE(freshReturn(byNumber));
        pp.vzvRc = 0;
        pp.otmOk = true;  // a cancel that finds nothing answers done
        desk->vvSumma = 20000;
        ASSERT_EQ(desk->koSumBezNal(2), 0) << desk->lastErrText.toStdString();
        const QStringList refunded{byNumber ? QStringLiteral("vzvRrn 1 20000 987654321098 0")
                                            : QStringLiteral("opl 20000 1"),
                                   "oplTerm"};
        ASSERT_EQ(pp.calls, refunded);
        const int n = desk->pjcc->findRecKop(j().getKop(QStringLiteral("OPL2")));
        ASSERT_GE(n, 0);
        desk->lastErrCode = 0;
        ASSERT_EQ(desk->koStrLastOpr(n), 0);
        desk->pjcc->tovReport();
        if (!byNumber) {
            EXPECT_EQ(pp.calls, (refunded + QStringList{"avarOtm 1 1", "oplTerm"}));
            EXPECT_EQ(desk->pjcc->opl2, 0) << "struck out, cancelled at the terminal";
            EXPECT_TRUE(texts(QStringLiteral("BANKCHEK")).isEmpty());
            continue;
        }
        EXPECT_EQ(pp.calls, refunded) << "the terminal is not asked";
        EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Сторно текущей позиции."));
        EXPECT_EQ(desk->lastErrText,
                  QStringLiteral("Возврат на карту по номеру ссылки выполнен терминалом и не отменяется"));
        EXPECT_EQ(desk->pjcc->opl2, 20000) << "the card part stands";
        EXPECT_EQ(texts(QStringLiteral("BANKCHEK")).size(), 1);
        // Cancelled, the return says the refund stays on the card.
        desk->lastErrCode = 0;
        ASSERT_EQ(desk->koOtmChek(false), 0);
        EXPECT_EQ(pp.calls, refunded);
        EXPECT_EQ(desk->lastErrCode, 1);
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек отменён\r\nВозврат на карту 200.00 не отменён: деньги остались на "
                                                    "карте покупателя. Сверьте с терминалом"));
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_FALSE(journal().contains(QStringLiteral("BANKOTM")));
    }
}

// FIXED: a return refunded by its reference number whose result the
// terminal left unknown (4) was taken for a payment to cancel: the desk
// asked the terminal's emergency cancel, which found nothing to take back,
// and marked the refund cancelled while the money may have gone to the
// card. No cancel is asked now: the part stays unpaid, the cashier is told
// to check the refund on the terminal, the receipt keeps the answer, and
// the return's cancel asks the terminal nothing either. A refusal asks no
// cancel as before.
TEST_F(TellorVzvKrtTest, ARefundByNumberOfUnknownResultIsNotCancelled)
{
    struct Case {
        int rc;
        const char *told;
    };
    const Case cases[] = {
        {4, "Отказ возврата\nРезультат возврата на карту по номеру ссылки неизвестен. Проверьте возврат на "
            "терминале. Чек не оплачен."},
        {2, "Отказ возврата"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rc);
        ASSERT_NO_FATAL_FAILURE(freshReturn(true));
        pp.vzvRc = c.rc;
        pp.otmOk = true;  // a cancel that finds nothing answers done
        const QStringList asked{"vzvRrn 1 50000 987654321098 0"};
        EXPECT_EQ(desk->koBezNal(2), 1);
        EXPECT_EQ(pp.calls, asked) << "no cancel asked";
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.told));
        EXPECT_EQ(prn.itogCalls, 0);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the return stays open";
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->opl2, 0) << "the part stays unpaid";
        QStringList kept{"Пинпад: Отказ возврата"};
        if (c.rc == 4)
            kept << QStringLiteral("Пинпад: результат возврата неизвестен");
        EXPECT_EQ(texts(QStringLiteral("PPERR")), kept) << texts(QStringLiteral("PPERR")).join('|').toStdString();
        EXPECT_FALSE(desk->isOprKreKrt());
        desk->lastErrCode = 0;
        ASSERT_EQ(desk->koOtmChek(false), 0);
        EXPECT_EQ(pp.calls, asked) << "the return's cancel asks no cancel either";
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_FALSE(journal().contains(QStringLiteral("BANKOTM")));
    }
}

// An SBP component that answers what the test sets and leaves its bank slip.
class ScriptSbp : public SbpAvt
{
public:
    int sbpOpl(qint64 summa, JrnCurCh *chek, QWidget *) override
    {
        calls << summa;
        if (rc == 0) {
            Z7_STEP(chek->putRec(jrn->creTXT(QStringLiteral("SBPCHEK"), QStringLiteral("СБП %1").arg(summa))) >= 0);
        }
        return rc;
    }
    QString getErrText(int code) override { return QStringLiteral("СБП ошибка %1").arg(code); }
    int rc = 0;
    QList<qint64> calls;
};

TEST_F(TellorVzvKrtTest, SbpPaymentCases)
{
    // Kind 4 is the SBP payment for every receipt kind.
    ASSERT_NO_FATAL_FAILURE(sbpAsKind4());
    ScriptSbp sbp;
    SbpAvt *saved = psbpavt;
    struct Case {
        const char *name;
        bool purchase;
        int cash;
        const char *word;
        int entered;
        bool component;
        int code;
        const char *title, *text;
        bool registered;
    };
    const QList<Case> cases{
        {"a cash part present", false, 1000, "SBP", 0, true, 1, "Закрытие чека.", "СБП. Оплаты уже есть.", false},
        {"an amount off the total", false, 0, "SUMOPL4", 40000, true, 1, "Закрытие чека.",
         "СБП. Сумма не равна сумме чека.", false},
        {"both components absent", false, 0, "SBP", 0, false, 1, "Оплата по СБП.", "Оплата по СБП нереализована.",
         false},
        {"a purchase receipt", true, 0, "SBP", 0, true, 1, "Оплата по СБП.", "Чек возврата. Оплата по СБП невозможна.",
         false},
        {"paid", false, 0, "SBP", 0, true, 0, "", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prn.reset();
        sbp.calls.clear();
        psbpavt = c.component ? &sbp : nullptr;
        newDesk();
        desk->pkpChosen = c.purchase;
        sale(50000);
        if (c.cash)
            cash(c.cash);
        desk->vvSumma = c.entered;
        static_cast<void>(desk->koHandle(QString::fromLatin1(c.word))); // each row is judged by the register and the payment it leaves
        EXPECT_EQ(prn.itogCalls, c.registered ? 1 : 0);
        if (c.registered) {
            EXPECT_EQ(sbp.calls, QList<qint64>{50000});
            EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
            EXPECT_TRUE(journal().contains(QStringLiteral("OPL4")));
            EXPECT_TRUE(journal().contains(QStringLiteral("SBPCHEK")));
        } else {
            EXPECT_EQ(desk->lastErrCode, c.code);
            EXPECT_EQ(desk->lastErrTitle, QString::fromUtf8(c.title));
            EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.text));
            EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("OPL4")));
        }
        desk->pjcc->clear();
    }
    psbpavt = saved;
}

TEST_F(TellorVzvKrtTest, SbpSaleThroughTheBanksQrApi)
{
    ASSERT_NO_FATAL_FAILURE(sbpAsKind4());
    QFile d(QStringLiteral(":/data/tab/kraifpay.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&d), 0);
    // The bank on a loopback responder: the code registered, then paid.
    nettest::Responder bank;
    const QByteArray qr = R"({"qrId":"QR1","qrStatus":"NEW","payload":"https://qr.nspk.ru/QR1","qrUrl":"u"})";
    const QByteArray paid = R"({"amount":500,"order":"a-b","paymentStatus":"SUCCESS","qrId":"QR1","sbpMerchantId":"MA1","transactionDate":"2026-12-18T10:00:30+03:00","transactionId":9})";
    bank.queue = {nettest::httpAnswer(200, "OK", qr)};
    bank.answer = nettest::httpAnswer(200, "OK", paid);
    RfbSbpParm sbp;
    ASSERT_EQ(sbp.init(), 0);
    ASSERT_TRUE(fk.setReprToFile(QStringLiteral("/prm/raifpayparm.bin"), 0, QStringLiteral("Мерчант"), QStringLiteral("MA1")));
    ASSERT_EQ(sbp.init(), 0);
    sbp.rfbSbp->baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(bank.server.serverPort());
    sbp.stepMs = 20;
    SbpAvt *savedAvt = psbpavt;
    RfbSbpParm *savedSbp = prfbsbpparm;
    psbpavt = nullptr;
    prfbsbpparm = &sbp;
    newDesk();
    sale(50000);
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBP")), 0);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(prn.itogCalls, 1);
    EXPECT_TRUE(bank.requests.first().contains(R"("amount":"500.00")"));
    const QStringList j = journal();
    EXPECT_TRUE(j.contains(QStringLiteral("OPL4")));
    EXPECT_EQ(j.count(QStringLiteral("BANKCHEK")), 8);
    EXPECT_TRUE(j.contains(QStringLiteral("TVL")));
    // Declined: the receipt stays open, the error shown with the bank's text.
    bank.queue = {nettest::httpAnswer(200, "OK", qr)};
    bank.answer = nettest::httpAnswer(200, "OK", QByteArray(paid).replace("SUCCESS", "DECLINED"));
    sale(50000);
    EXPECT_EQ(desk->koHandle(QStringLiteral("SBP")), 108);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Оплата по СБП."));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Платёж отклонен"));
    EXPECT_EQ(prn.itogCalls, 1);
    EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("OPL4")));
    // The bank's answer stands in the receipt's file too: the till started
    // again finds the receipt open with it, unpaid.
    const QStringList before = kinds(desk->pjcc);
    ASSERT_TRUE(before.contains(QStringLiteral("TVL")));
    newDesk();
    ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
    EXPECT_EQ(kinds(desk->pjcc), before);
    psbpavt = savedAvt;
    prfbsbpparm = savedSbp;
}

} // namespace

namespace {

// "Автономная оплата по СБП": the desk's SBP key opens the cashier's
// confirmation; Enter there closes the receipt paid by SBP, a cancel leaves
// it open with the dialog's reason.
TEST_F(TellorVzvKrtTest, SbpConfirmedByTheCashierInTheStandAloneDialog)
{
    ASSERT_NO_FATAL_FAILURE(sbpAsKind4());
    QFile d(QStringLiteral(":/data/sys/sbpavtonom.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&d), 0);
    SbpAvt sbp;
    ASSERT_EQ(sbp.init(0), 0);
    SbpAvt *saved = psbpavt;
    psbpavt = &sbp;
    newDesk();
    auto answer = [&sbp](Qt::Key key) {
        auto *t = new QTimer;
        t->setInterval(10);
        QObject::connect(t, &QTimer::timeout, [t, &sbp, key] {
            if (!sbp.dialog()->isVisible())
                return;
            t->stop();
            t->deleteLater();
            QTest::keyClick(sbp.dialog(), key);
        });
        t->start();
    };
    sale(50000);
    answer(Qt::Key_Escape);
    EXPECT_EQ(desk->koHandle(QStringLiteral("SBP")), 5);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Оплата по СБП."));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Операция отменена."));
    EXPECT_EQ(prn.itogCalls, 0);
    EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("OPL4")));
    desk->pjcc->clear();
    newDesk();
    sale(50000);
    answer(Qt::Key_Return);
    ASSERT_EQ(desk->koHandle(QStringLiteral("SBP")), 0);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(prn.itogCalls, 1);
    EXPECT_TRUE(journal().contains(QStringLiteral("OPL4")));
    psbpavt = saved;
}

} // namespace
