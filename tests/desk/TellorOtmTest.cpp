// Receipt cancellation at the desk: before the registration nothing goes to
// the register, the cancelled receipt in the shift journal and its number,
// the card payment the terminal did not reverse and the EGAIS recall that
// failed, a register that cannot cancel, and the generic cancel.

#include "StornoDeskTest.h"

#include "common/Globals.h"
#include "support/FailingFs.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QSignalSpy>

namespace {

using z7test::StornoDeskTest;

class TellorOtmTest : public StornoDeskTest
{
protected:
    int lastOtmNom()
    {
        QList<QByteArray> k = journalRecs(QStringLiteral("OTMKON"));
        return k.isEmpty() ? -1 : TabDsr::intFromRec(&k.last(), j().kiChekNom);
    }
    // A receipt whose registration began: the main register holds it open.
    void atRegister()
    {
        desk->setChekRegNach(desk->pjcc, true);
        osn.st.chekState = 1;
    }
};

TEST_F(TellorOtmTest, BeforeRegistrationNothingGoesToTheRegister)
{
    open({tov(goodsA, 2000, 12500)});
    osn.statCallers.clear();
    type(QStringLiteral("OTMCHEK"));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("OTMCHEK")});
    EXPECT_EQ(osn.otmenaCalls, 0);
    EXPECT_TRUE(osn.statCallers.isEmpty()) << osn.statCallers.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(err(), QStringLiteral("Отмена чека. / Чек отменён"));
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_EQ(desk->chekStat, 0);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    const QStringList jr = journal();
    ASSERT_FALSE(jr.isEmpty());
    EXPECT_EQ(jr.first(), QStringLiteral("OTMNACH"));
    EXPECT_TRUE(jr.contains(QStringLiteral("TOV")));
    EXPECT_TRUE(jr.contains(QStringLiteral("ITOG")));
    EXPECT_EQ(jr.last(), QStringLiteral("OTMKON"));
    // Numbered by the register: its last receipt + 1.
    EXPECT_EQ(lastOtmNom(), 11);
    // The open receipt's file keeps nothing of it.
    QFile cur(dat(QStringLiteral("curchek.jrn")));
    EXPECT_TRUE(!cur.exists() || cur.size() == 0);
}

// A restart asked for while the receipt was open leaves the desk as every
// restart does once the receipt is cancelled or the desk reset: the leaving
// record in the journal, the desk closed.
TEST_F(TellorOtmTest, ARestartPendingLeavesWithItsRecordAfterTheCancel)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled receipt" : "reset desk");
        QSignalSpy reboot(desk.get(), &Tellor::snKasReboot);
        desk->kasActive = true;
        desk->kasRegim = 1;
        if (cancel)
            open({tov(goodsA, 2000, 12500)});
        desk->rebootPending = true;
        if (cancel)
            type(QStringLiteral("OTMCHEK"));
        else
            desk->koCancel(QString());
        ASSERT_EQ(reboot.size(), 1);
        // FIXED: the signal went out alone: no leaving record, the desk
        // still open behind the login window.
        EXPECT_EQ(journal().last(), QStringLiteral("KASZKR"));
        EXPECT_FALSE(desk->kasActive);
        EXPECT_EQ(desk->kasRegim, 0);
        EXPECT_FALSE(desk->rebootPending);
    }
}

TEST_F(TellorOtmTest, NumberedInTheShift)
{
    jrnOpt(QStringLiteral("нумерация отменённых чеков"), QStringLiteral("порядковый номер в смене"));
    jrnOpt(QStringLiteral("номер первого отменённого чека в смене"), QStringLiteral("5"));
    jrnOpt(QStringLiteral("номер следующего отменённого чека в смене"), QStringLiteral("0"));
    for (int expected : {5, 6}) {
        open({tov(goodsA, 1000, 6250)});
        ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        EXPECT_EQ(lastOtmNom(), expected);
        EXPECT_EQ(js.getNextOtmChekNom(), expected + 1);
        reset();
    }
    EXPECT_EQ(journalRecs(QStringLiteral("OTMNACH")).size(), 2);
}

TEST_F(TellorOtmTest, ANumberThatCannotBeStoredCancelsNothing)
{
    jrnOpt(QStringLiteral("нумерация отменённых чеков"), QStringLiteral("порядковый номер в смене"));
    jrnOpt(QStringLiteral("номер следующего отменённого чека в смене"), QStringLiteral("7"));
    open({tov(goodsA, 1000, 6250)});
    const QByteArray before = desk->pjcc->getChek();
    {
        // Two cancelled receipts numbered 7 is what a dropped write gave.
        z7test::FailingPath fail(srabPath + js.optFn, z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(fail.ready());
        ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    }
    EXPECT_TRUE(err().startsWith(QStringLiteral("Отмена чека. / Номер отменённого чека не записан. Чек не отменён.")))
        << err().toStdString();
    EXPECT_EQ(desk->lastErrCode, 1);
    EXPECT_TRUE(journalRecs(QStringLiteral("OTMNACH")).isEmpty());
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(js.getNextOtmChekNom(), 7);
}

TEST_F(TellorOtmTest, ACardPaymentNotReversedIsAnError)
{
    const QString line = QStringLiteral("Оплата по карте 600.00 не отменена. Необходимо вернуть оплату по RRN");
    // A return's refund stays on the buyer's card: refunded again by its
    // number, the buyer would be paid twice.
    const QString refundLine =
        QStringLiteral("Возврат на карту 600.00 не отменён: деньги остались на карте покупателя. Сверьте с терминалом");
    const struct {
        bool registration;  // the registration began
        bool krtOk;
        bool egaisFails;
        int code;
        const char *text;
        bool back = false;  // a return refunded to the card
    } cases[] = {
        {false, false, false, 1, "Чек отменён\r\n%1", true},
        {true, false, false, 1, "Чек отменён\r\n%1", true},
        {false, true, false, 0, "Чек отменён"},
        {false, false, false, 1, "Чек отменён\r\n%1"},
        {true, true, false, 0, "Чек отменён"},
        {true, false, false, 1, "Чек отменён\r\n%1"},
        {false, true, true, 1, "Чек отменён. Регистрация крепкого алкоголя по ЕГАИС не отменена."},
        {true, false, true, 1, "Чек отменён. Регистрация крепкого алкоголя по ЕГАИС не отменена.\r\n%1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.registration).arg(c.krtOk).arg(c.egaisFails).toStdString());
        newDesk();
        osn.reset();
        lastFrStat = osn.st;
        if (c.back) {
            open({tov(kettle, 4000, 100000)}, 1);
            ASSERT_EQ(desk->pjcc->chekType, 3);
        } else {
            open({tov(kettle, 4000, 100000)});
        }
        ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 60000, 0)), 0);
        desk->flOplKrt = true;
        kd->krtOk = c.krtOk;
        kd->egaisFails = c.egaisFails;
        if (c.registration)
            atRegister();
        ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        EXPECT_EQ(kd->krtCalls, 1);
        EXPECT_EQ(desk->lastErrCode, c.code);
        EXPECT_EQ(err().toStdString(), (QStringLiteral("Отмена чека. / ") + QString::fromUtf8(c.text).arg(c.back ? refundLine : line)).toStdString());
        // The cancellation goes on whatever the terminal and EGAIS answer.
        EXPECT_EQ(desk->chekStat, 0);
        EXPECT_EQ(osn.otmenaCalls, c.registration ? 1 : 0);
        EXPECT_EQ(desk->flOplKrt, !c.krtOk);
    }
}

// A receipt that came back after a restart holds the card payment the
// terminal made (its slip in the receipt) but the desk's flag of the payment
// is gone: cancelling the receipt or striking the payment out reverses it on
// the terminal all the same.
TEST_F(TellorOtmTest, ACardPaymentOfAReceiptBroughtBackIsReversed)
{
    const QString line = QStringLiteral("Оплата по карте 600.00 не отменена. Необходимо вернуть оплату по RRN");
    const struct {
        const char *key;
        bool registration;
        bool krtOk;
        const char *text;
    } cases[] = {
        {"OTMCHEK", false, true, "Отмена чека. / Чек отменён"},
        {"OTMCHEK", true, false, "Отмена чека. / Чек отменён\r\n%1"},
        {"STORNO", false, false, ""},  // the payment the terminal kept stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.key)).arg(c.registration).arg(c.krtOk).toStdString());
        newDesk();
        osn.reset();
        lastFrStat = osn.st;
        open({tov(kettle, 4000, 100000)});
        const int opl = desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 60000, 0));
        ASSERT_GE(opl, 0);
        ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("слип"))), 0);
        ASSERT_TRUE(desk->isOprKreKrt());
        ASSERT_FALSE(desk->flOplKrt);
        kd->krtOk = c.krtOk;
        if (c.registration)
            atRegister();
        if (QLatin1String(c.key) == QLatin1String("STORNO"))
            desk->koStrLastOpr(opl);
        else
            ASSERT_EQ(desk->koHandle(QString::fromLatin1(c.key)), 0);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(err().toStdString(), (text.contains(QLatin1String("%1")) ? text.arg(line) : text).toStdString());
        if (QLatin1String(c.key) == QLatin1String("STORNO")) {
            EXPECT_GE(desk->pjcc->findRecKop(j().kopOPL2), 0);
        } else {
            EXPECT_EQ(kd->krtCalls, 1);
            EXPECT_EQ(desk->chekStat, 0);
        }
    }
}

TEST_F(TellorOtmTest, ARegisterThatCannotCancel)
{
    open({tov(goodsA, 1000, 6250)});
    atRegister();
    osn.otmenaRc = 5;
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    EXPECT_EQ(err(), QStringLiteral("Отмена чека. / ФР Дубль: ошибка 5. Чек отменён по журналу. ФР. Чек не отменён."));
    EXPECT_EQ(desk->lastErrCode, 1);
    EXPECT_EQ(desk->chekStat, 0);
    EXPECT_EQ(journal().last(), QStringLiteral("OTMKON"));
}

TEST_F(TellorOtmTest, ARegisterThatDoesNotAnswer)
{
    open({tov(goodsA, 1000, 6250)});
    atRegister();
    osn.st.rc = 9;
    // The ordinary cancellation stops at the register's error.
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    EXPECT_EQ(err(), QStringLiteral("ФР Дубль / ошибка 9"));
    EXPECT_EQ(desk->chekStat, 1);
    EXPECT_TRUE(journal().isEmpty());
    reset();
    // The emergency cancellation cancels in the journal.
    ASSERT_EQ(desk->koHandle(QStringLiteral("AVROTMCHEK")), 0);
    EXPECT_EQ(err(), QStringLiteral("Отмена чека. / Чек отменён"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(journal().last(), QStringLiteral("OTMKON"));
    EXPECT_EQ(osn.otmenaCalls, 0);
}

TEST_F(TellorOtmTest, ARegisterThatAlreadyTookTheReceipt)
{
    open({tov(goodsA, 1000, 6250)});
    desk->putItog(-1);
    ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 6250, QStringLiteral("SDACHANAL"), 0)), 0);
    // The register took it while the desk failed: its counter moved.
    osn.itogRc = 7;
    osn.takeOnError = true;
    EXPECT_EQ(desk->koItog(QStringLiteral("test"), false, false), 7);
    ASSERT_EQ(desk->chekStat, 1);
    reset();
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    EXPECT_EQ(err(), QStringLiteral("Отмена чека / Чек уже зарегистрирован. Если чек не напечатан, напечатайте повторный чек"));
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_EQ(osn.otmenaCalls, 0);
    EXPECT_TRUE(journalRecs(QStringLiteral("OTMKON")).isEmpty());
    EXPECT_EQ(desk->chekStat, 0);
}

TEST_F(TellorOtmTest, CancelAndItsRefusals)
{
    // No receipt: refused; a cash-in receipt goes to the declaration cancellation.
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    EXPECT_EQ(err(), QStringLiteral("Чек закрыт. / Выполнение операции невозможно"));
    reset();
    // "SBROS" clears the pending error and keeps the receipt's records.
    open({tov(goodsA, 1000, 6250)});
    desk->outError(1, QStringLiteral("Ошибка"), QStringLiteral("ждёт"));
    const QByteArray before = desk->pjcc->getChek();
    type(QStringLiteral("SBROS"));
    EXPECT_EQ(desk->lastErrCode, 0);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(desk->pjcc->getChek(), before);
    EXPECT_EQ(desk->kasRegim, 1);
    // A refused right cancels nothing.
    right(QStringLiteral("отмена чека"), QStringLiteral("-"));
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    EXPECT_EQ(err(), QStringLiteral("отмена чека / Операция запрещена"));
    EXPECT_EQ(desk->pjcc->getChek(), before);
    reset();
    // A cash-in receipt goes to the cash documents' own cancellation, which
    // frames it with its cancellation records.
    desk->pjcc->chekType = 7;
    ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("koDeklOtmChek"))) << lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace
