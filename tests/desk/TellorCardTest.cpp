// Card payment at the real desk with a scripted bank terminal and register
// doubles over the real shift journal: the cases of a card payment as a
// table, the choice of terminal and register, a receipt over two registers,
// and a power cut after the terminal's approval.

#include "CardDeskTest.h"

#include "devices/display/DplPok.h"
#include "journal/JrnSmen.h"
#include "support/CutDisk.h"
#include "tables/TabDsr.h"

#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

class TellorCardTest : public z7test::CardDeskTest
{
protected:
    // Two registers, department 2 on the additional one, each with its own
    // terminal, cash and card paid on the register chosen.
    void twoRegisters()
    {
        nt.otdelDopFr = &dopOtd;
        dopfiscReg = &prnDop;
        savedDopOk = flDopFrOk;
        flDopFrOk = true;
        twoRegs = true;
        dvaFr(QStringLiteral("отделы для доп. ФР"), QStringLiteral("2"));
        dvaFr(QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный"));
        dvaFr(QStringLiteral("выбор пинпада"), QStringLiteral("по выбранному ФР"));
        dvaFr(QStringLiteral("оплата наличными"), QStringLiteral("выбранный ФР"));
        dvaFr(QStringLiteral("оплата безналичными"), QStringLiteral("выбранный ФР"));
        pinpad = &pp;
        doppinpad = &dopPp;
    }
    void TearDown() override
    {
        if (twoRegs) {
            flDopFrOk = savedDopOk;
            nt.otdelDopFr = nullptr;
        }
        z7test::CardDeskTest::TearDown();
    }

    // A sale of 1000.00 with 400.00 of it paid by card at the terminal.
    void cardPart()
    {
        ASSERT_NO_FATAL_FAILURE(sale(100000));
        desk->vvSumma = 40000;
        ASSERT_EQ(desk->koSumBezNal(2), 0) << desk->lastErrText.toStdString();
        ASSERT_TRUE(desk->isOprKreKrt());
    }

    // The open receipt on the disk, taken up by a new desk at its start.
    void takenUpAtAStart(const QByteArray &chek)
    {
        ASSERT_NO_FATAL_FAILURE(newDesk());
        desk->pjcc->clear();
        desk->pjcc->putChek(chek, false);
        ASSERT_TRUE(desk->pjcc->toFile());
        ASSERT_NO_FATAL_FAILURE(newDesk());
        desk->otkrChekBack();
        ASSERT_EQ(desk->pjcc->getChek(), chek) << desk->lastErrText.toStdString();
    }

    QList<int> dopOtd{2};
    bool savedDopOk = false;
    bool twoRegs = false;
};

TEST_F(TellorCardTest, CardPaymentCases)
{
    struct Case {
        const char *name;
        int total;
        int cash;                      // paid in cash before
        int opl2;                      // paid by kind 2 before
        bool withPp;
        const char *need;              // "обязательное наличие пинпада ... по осн. ФР"
        QList<int> answers;
        const char *word;              // "OPL2" or "SUMOPL2"
        int entered;                   // the amount typed before "SUMOPL2"
        QStringList calls;             // what the terminal was asked
        bool registered;
        const char *errText;           // "" no error
    };
    const QList<Case> cases{
        {"the rest after 300 in cash goes to the terminal", 100000, 30000, 0, true, "-", {0}, "OPL2", 0,
         {"opl 70000 1", "oplTerm"}, true, ""},
        {"a second payment of kind 2", 100000, 0, 30000, true, "-", {}, "OPL2", 0, {}, false,
         "Такая оплата уже есть"},
        {"an entered amount over the total", 100000, 0, 0, true, "-", {}, "SUMOPL2", 120000, {}, false,
         "Сумма безналичной оплаты больше суммы чека"},
        {"answer 3 is cancelled", 100000, 0, 0, true, "-", {3}, "OPL2", 0,
         {"opl 100000 1", "oplTerm", "avarOtm 1 1", "oplTerm"}, false, "Отказ 3"},
        {"answer 4 is cancelled with the emergency flag", 100000, 0, 0, true, "-", {4}, "OPL2", 0,
         {"opl 100000 1", "oplTerm", "avarOtm 1 1", "oplTerm"}, false, "Отказ 4"},
        {"answer 7 leaves the error", 100000, 0, 0, true, "-", {7}, "OPL2", 0, {"opl 100000 1"}, false,
         "Отказ 7"},
        {"no terminal, none required", 100000, 0, 0, false, "-", {}, "OPL2", 0, {}, true, ""},
        {"no terminal, one required", 100000, 0, 0, false, "+", {}, "OPL2", 0, {}, false,
         "Не установлен пинпад для безналичной оплаты по осн. ФР."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        prn.reset();
        pp.calls.clear();
        pp.answers = c.answers;
        pinpad = c.withPp ? &pp : nullptr;
        dvaFr(QStringLiteral("обязательное наличие пинпада при безналичной оплате по осн. ФР"),
              QString::fromUtf8(c.need));
        newDesk();
        sale(c.total);
        if (c.cash)
            cash(c.cash);
        if (c.opl2) {
            ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), c.opl2, 0)), 0);
        }
        desk->vvSumma = c.entered;
        if (QLatin1String(c.word) == QLatin1String("OPL2")) {
            static_cast<void>(desk->koBezNal(2)); // each row is judged by the terminal calls and the receipt
        } else {
            static_cast<void>(desk->koSumBezNal(2)); // each row is judged by the terminal calls and the receipt
        }
        EXPECT_EQ(pp.calls, c.calls);
        EXPECT_EQ(prn.itogCalls, c.registered ? 1 : 0) << desk->lastErrText.toStdString();
        if (*c.errText)
            EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.errText));
        else
            EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
        if (c.registered) {
            EXPECT_EQ(desk->pjcc->getRecCount(), 0);
            EXPECT_TRUE(journal().contains(QStringLiteral("OPL2")));
            EXPECT_EQ(journal().contains(QStringLiteral("BANKCHEK")), c.withPp);
        }
    }
}

// FIXED: a bank approval of another amount whose emergency cancel the
// terminal carried out for another amount than the card paid (answered not
// cancelled, its cancel slip in the receipt) was refunded by the reference
// number as well: the payment was reversed twice; and whatever the cancel
// did, the payment was asked to be cancelled once more after, whose answer
// replaced what the cashier was told. Such a cancel is told to the cashier
// now and the receipt stays unpaid; a terminal without an emergency cancel
// still refunds by the number; the terminal is asked once.
TEST_F(TellorCardTest, AnApprovalOfAnotherAmountIsReversedOnce)
{
    struct Case {
        const char *name;
        bool otherCancel;
        QStringList calls;
        const char *told;
    };
    const Case cases[] = {
        // the terminal prints nothing itself: the desk prints its slips
        {"no emergency cancel: refunded by number", false,
         {"opl 9250 1", "avarOtm 1 0", "vzvRrn 1 9300 123456789012 0", "oplTerm"},
         "Банк одобрил сумму 93.00 вместо суммы к оплате 92.50.\nОплата отменена на терминале. Чек не оплачен."},
        {"cancelled for another amount: not refunded", true, {"opl 9250 1", "avarOtm 1 0", "oplTerm"},
         "Банк одобрил сумму 93.00 вместо суммы к оплате 92.50.\nТерминал отменил оплату не на сумму оплаты: "
         "Отменено на другую сумму.\nПроверьте операцию на терминале. Чек не оплачен."},
    };
    pinpad = &pp;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        prn.reset();
        pp.calls.clear();
        pp.answers = {0};
        pp.oplPaid = 9300;
        pp.otmOk = false;
        pp.otmOther = c.otherCancel;
        ASSERT_NO_FATAL_FAILURE(newDesk());
        ASSERT_NO_FATAL_FAILURE(sale());
        EXPECT_EQ(desk->koBezNal(2), 1);
        EXPECT_EQ(pp.calls, c.calls) << pp.calls.join('|').toStdString();
        EXPECT_EQ(desk->lastErrText, QString::fromUtf8(c.told)) << desk->lastErrText.toStdString();
        EXPECT_EQ(prn.itogCalls, 0);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt stays open";
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->opl2, 0) << "not paid";
        if (c.otherCancel) {
            EXPECT_EQ(texts(QStringLiteral("BANKCHEK")), QStringList{"ОПЛАТА 9250"}) << "the payment's slip stands";
            EXPECT_EQ(texts(QStringLiteral("BANKAVR")), QStringList{"ОТМЕНА"});
            EXPECT_TRUE(texts(QStringLiteral("PPERR"))
                            .contains(QStringLiteral("Пинпад: отмена выполнена не на сумму оплаты: Отменено на другую сумму")));
        } else {
            EXPECT_TRUE(texts(QStringLiteral("BANKCHEK")).isEmpty()) << "the slips are marked cancelled";
        }
        desk->pjcc->clear();
    }
}

// A customer display that keeps the lines it was given.
class LinesDp : public DplPok
{
public:
    void setLines(QList<TypeFrDpStr> *l, bool) override
    {
        QStringList texts;
        for (const TypeFrDpStr &s : *l)
            texts << s.text;
        shown << texts;
    }
    QList<QStringList> shown;
};

TEST_F(TellorCardTest, TheBuyerSeesTheCardAuthorisation)
{
    LinesDp dp;
    DplPok *saved = dplPok;
    dplPok = &dp;
    pinpad = &pp;
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    dplPok = saved;
    ASSERT_FALSE(dp.shown.isEmpty());
    EXPECT_EQ(dp.shown.first(), (QStringList{"Авторизация карты", "Авторизация карты"}));
}

TEST_F(TellorCardTest, ASecondPaymentOfTheKindNamesIt)
{
    sale(100000);
    ASSERT_GE(desk->pjcc->putRec(j().creSum1Rec(QStringLiteral("OPL2"), 30000, 0)), 0);
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Доплата по б/н оплате %1.").arg(desk->oplName(2)));
}

TEST_F(TellorCardTest, ACancelledOperationTurnsItsRecordsAndTheTerminalErrorIsKept)
{
    pinpad = &pp;
    for (int answer : {4, 7}) {
        SCOPED_TRACE(answer);
        pp.answers = {answer};
        pp.flNoInit = false;
        newDesk();
        sale(100000);
        EXPECT_EQ(desk->koBezNal(2), 1);
        const QStringList k = kinds(desk->pjcc);
        EXPECT_FALSE(k.contains(QStringLiteral("OPL2")));
        EXPECT_FALSE(k.contains(QStringLiteral("ITOG"))) << "the receipt is back at the entry stage";
        if (answer == 4) {
            EXPECT_FALSE(k.contains(QStringLiteral("BANKCHEK")));
            EXPECT_FALSE(k.contains(QStringLiteral("RRN")));
            EXPECT_EQ(texts(QStringLiteral("BANKOTM")), QStringList{"ОПЛАТА 100000"});
            EXPECT_EQ(texts(QStringLiteral("RRNOTM")), QStringList{"123456789012"});
            EXPECT_EQ(texts(QStringLiteral("PPERR")),
                      (QStringList{"Пинпад: Отказ 4", "Пинпад: отмена оплаты по кредитной карте без ошибок."}));
            EXPECT_FALSE(desk->isOprKreKrt());
        } else {
            EXPECT_EQ(texts(QStringLiteral("PPERR")), QStringList{"Пинпад: Отказ 7"});
            EXPECT_TRUE(pp.flNoInit) << "the terminal dropped its link";
            EXPECT_FALSE(desk->isOprKreKrt());
        }
        desk->pjcc->clear();
    }
}

TEST_F(TellorCardTest, AFailedCancellationKeepsTheFlagForTheReceiptsCancellation)
{
    pinpad = &pp;
    pp.answers = {4};
    pp.otmOk = false;
    sale(100000);
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_TRUE(texts(QStringLiteral("PPERR")).contains(QStringLiteral("Пинпад: отмена оплаты по кредитной карте: Нет связи")));
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Отмена оплаты по кредитной карте."));
    EXPECT_TRUE(desk->isOprKreKrt());
    pp.otmOk = true;
    pp.calls.clear();
    EXPECT_TRUE(desk->otmLastOprKreKrt(desk->isOprKreKrt(), false));
    EXPECT_EQ(pp.calls, (QStringList{"avarOtm 1 0", "oplTerm"}));
    EXPECT_FALSE(desk->isOprKreKrt());
}

// A card part whose cancellation the terminal refused stays with the receipt
// that was cancelled: the next receipt, begun at once under the same number,
// holds no card operation, and its own cancellation asks the terminal
// nothing.
TEST_F(TellorCardTest, ACardPartLeftStandingIsNoneOfTheNextReceipt)
{
    pinpad = &pp;
    pp.otmOk = false;
    ASSERT_NO_FATAL_FAILURE(cardPart());
    desk->otmChek();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
    EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Оплата по карте 400.00 не отменена"))) << desk->lastErrText.toStdString();
    ASSERT_NO_FATAL_FAILURE(sale(50000));
    EXPECT_FALSE(desk->isOprKreKrt());
    pp.calls.clear();
    desk->otmChek();
    EXPECT_EQ(pp.calls, QStringList());
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Чек отменён"));
}

// The card takes the rounding remainder of the total with the amount
// entered, never more than the total: an amount within the remainder of the
// total leaves no cash rest.
TEST_F(TellorCardTest, ARoundedTotalPaysTheRemainderOnTheCardAndLeavesTheCashRest)
{
    pinpad = &pp;
    nt.itogZnakOkr = 2;  // to a rouble
    struct Case {
        int entered, card, rest;
    };
    for (const Case &c : {Case{50000, 50037, 50000}, Case{100020, 100037, 0}}) {
        SCOPED_TRACE(c.entered);
        pp.calls.clear();
        ASSERT_NO_FATAL_FAILURE(newDesk());
        ASSERT_NO_FATAL_FAILURE(sale(100037));
        desk->vvSumma = c.entered;
        EXPECT_EQ(desk->koSumBezNal(2), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(pp.calls, (QStringList{QStringLiteral("opl %1 1").arg(c.card), "oplTerm"}));
        desk->pjcc->tovReport();
        EXPECT_EQ(desk->pjcc->opl2, c.card);
        EXPECT_EQ(desk->pjcc->itog - desk->summaOplat(), c.rest) << "the cash rest";
        EXPECT_EQ(prn.itogCalls, 0);
        // The payment window shows the rest.
        bool shown = false;
        for (const Widget *w : {&desk->win2, &desk->win21, &desk->win3, &desk->win4})
            shown = shown || (w->widget && !w->widget->isHidden());
        EXPECT_TRUE(shown);
        desk->koCancel(QStringLiteral("test"));
    }
}

// A receipt part paid by card waits for its cash: it is not postponed, as
// the card would stay charged while it waits.
TEST_F(TellorCardTest, AReceiptPartPaidByCardIsNotPostponed)
{
    pinpad = &pp;
    ASSERT_NO_FATAL_FAILURE(cardPart());
    const int lines = desk->pjcc->getRecCount();
    desk->vvNomer = 5;
    EXPECT_EQ(desk->koNomOtlogChek(), 1);
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Чек оплачен картой. Отложить чек нельзя."));
    EXPECT_EQ(desk->pjcc->getRecCount(), lines) << "the receipt stays at the desk";
    desk->koCancel(QStringLiteral("test"));
}

TEST_F(TellorCardTest, RightsOfTheKindAndOfAMixedPayment)
{
    // The card rest after cash asks the kind's right; an administrator at
    // the desk has it. A mixed payment asks "смешанная оплата" too.
    pinpad = &pp;
    right(QStringLiteral("оплата 2"), QStringLiteral("Админ"));
    // Whatever asks an administrator is cancelled rather than waited for.
    QTimer cancel;
    cancel.setSingleShot(true);
    QObject::connect(&cancel, &QTimer::timeout, [this] { desk->koCancel(QStringLiteral("test")); });
    for (int prava : {1, 2}) {
        SCOPED_TRACE(prava);
        pp.calls.clear();
        newDesk();
        desk->kasPrava = prava;
        sale(100000);
        cash(30000);
        cancel.start(200);
        static_cast<void>(desk->koBezNal(2)); // judged by the terminal calls each right leaves
        cancel.stop();
        EXPECT_EQ(!pp.calls.isEmpty(), prava == 2);
        EXPECT_EQ(prn.itogCalls, prava == 2 ? 1 : 0);
        desk->pjcc->clear();
        prn.reset();
    }
    right(QStringLiteral("оплата 2"), QStringLiteral("Кассир"));
    right(QStringLiteral("смешанная оплата"), QStringLiteral("-"));
    pp.calls.clear();
    newDesk();
    sale(100000);
    desk->vvSumma = 50000;
    EXPECT_EQ(desk->koSumBezNal(2), 1);
    EXPECT_TRUE(pp.calls.isEmpty());
    EXPECT_NE(desk->lastErrCode, 0);
}

TEST_F(TellorCardTest, TheTerminalOfASideAndTheRegisterOfATerminal)
{
    pinpad = &pp;
    doppinpad = &dopPp;
    dopfiscReg = &prnDop;
    const QStringList pps{"основной пинпад", "дополнительный пинпад", "по выбранному ФР"};
    const QStringList frs{"только основной", "только дополнительный", "основной+дополнительный"};
    // setCurPp: the terminal for the main side and for the additional side.
    const Pinpad *cur[3][2] = {{&pp, &pp}, {&dopPp, &dopPp}, {&pp, &dopPp}};
    for (int v = 0; v < 3; ++v) {
        dvaFr(QStringLiteral("выбор пинпада"), pps.at(v));
        for (int side = 0; side < 2; ++side) {
            desk->setCurPp(side == 0);
            EXPECT_EQ(desk->curPp, cur[v][side]) << v << side;
        }
    }
    // setFrForPp: what each terminal is bound to.
    struct Bind {
        const char *osn, *dop;
    };
    const Bind binds[3][3] = {
        {{"setFr osn", ""}, {"setFr dop", ""}, {"setFr osn", ""}},
        {{"", "setFr osn"}, {"", "setFr dop"}, {"", "setFr osn"}},
        {{"setFr osn", ""}, {"", "setFr dop"}, {"setFr osn", "setFr dop"}},
    };
    for (int v = 0; v < 3; ++v)
        for (int f = 0; f < 3; ++f) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(pps.at(v), frs.at(f)).toStdString());
            dvaFr(QStringLiteral("выбор пинпада"), pps.at(v));
            dvaFr(QStringLiteral("выбор ФР"), frs.at(f));
            pp.calls.clear();
            dopPp.calls.clear();
            desk->setFrForPp();
            EXPECT_EQ(pp.calls.join(QString()), QString::fromUtf8(binds[v][f].osn));
            EXPECT_EQ(dopPp.calls.join(QString()), QString::fromUtf8(binds[v][f].dop));
        }
    // A terminal that failed its link test is bound to nothing.
    dopPp.link = false;
    dopPp.testAtOpen = true;
    EXPECT_FALSE(desk->testKreKrt(false));
    EXPECT_EQ(desk->lastErrText, QStringLiteral("Доп. пинпад: нет связи.\nОплата по дополнительному пинпаду запрещена."));
    EXPECT_TRUE(desk->testKreKrt(true));
    dopPp.calls.clear();
    desk->setFrForPp();
    EXPECT_TRUE(dopPp.calls.isEmpty());
    desk->setCurPp(false);
    EXPECT_FALSE(desk->curPpOk);
    EXPECT_EQ(desk->curPpErr, desk->ppRefusal[1]);
}

TEST_F(TellorCardTest, TwoRegistersTwoTerminalsTheSecondFailing)
{
    ASSERT_NO_FATAL_FAILURE(twoRegisters());
    doplastFrStat = prnDop.st;
    dopPp.answers = {7};
    newDesk();
    sale();
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(pp.calls, (QStringList{"opl 6250 1", "oplTerm"}));
    EXPECT_EQ(dopPp.calls, QStringList{"opl 3000 0"});
    EXPECT_EQ(prn.itogSums, QList<int>{6250});
    EXPECT_TRUE(prnDop.itogSums.isEmpty());
    desk->pjcc->tovReport();
    EXPECT_EQ(desk->pjcc->itog, 3000) << "only the additional part stays open";
    EXPECT_EQ(desk->pjcc->cntTov, 1);
    EXPECT_EQ(texts(QStringLiteral("PPERR")), QStringList{"Пинпад: Отказ 7"});
}

// The main part of a receipt over two registers is charged on its card and
// its registration fails: a register that took it all the same (a time-out
// after the print) keeps it registered once, the additional part left to
// pay; one that did not, or that was never called (a receipt left open on
// it that it cannot cancel, after a receipt registered before), gets the
// card payment cancelled on the terminal before the whole receipt comes
// back unpaid. Nothing is charged or registered twice at the next payment.
TEST_F(TellorCardTest, TwoRegistersTheMainPartsRegisterFailing)
{
    ASSERT_NO_FATAL_FAILURE(twoRegisters());
    enum Failure { Took, NotTaken, NotCalled };
    for (const Failure f : {Took, NotTaken, NotCalled}) {
        SCOPED_TRACE(f == Took ? "the register took it" : f == NotTaken ? "the register did not take it"
                                                                        : "the register was not called");
        const bool took = f == Took;
        prn.reset();
        prnDop.reset();
        pp.calls.clear();
        dopPp.calls.clear();
        QFile::remove(dat(QStringLiteral("curchek.jrn")));
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        doplastFrStat = prnDop.st;
        ASSERT_NO_FATAL_FAILURE(newDesk());
        if (f == NotCalled) {
            // A receipt registered before on this desk, on the main register.
            ASSERT_NO_FATAL_FAILURE(sale(5000));
            ASSERT_EQ(desk->koBezNal(2), 0) << desk->lastErrText.toStdString();
            pp.calls.clear();
            dopPp.calls.clear();
            QFile::remove(dat(QStringLiteral("pkm.jrn")));
        }
        const int base = prn.taken, baseDop = prnDop.taken;
        ASSERT_NO_FATAL_FAILURE(sale());
        if (f == NotCalled) {
            prn.st.chekState = 1;
            prn.otmenaRc = 5;
        } else {
            prn.itogRc = 5;
            prn.takeOnError = took;
        }
        EXPECT_NE(desk->koBezNal(2), 0);
        EXPECT_EQ(prn.taken - base, took ? 1 : 0);
        EXPECT_EQ(journalRecs(QStringLiteral("CHEKKON")).size(), took ? 1 : 0);
        desk->pjcc->tovReport();
        if (took) {
            EXPECT_EQ(pp.calls, (QStringList{"opl 6250 1", "oplTerm"}));
            EXPECT_EQ(desk->pjcc->itog, 3000) << "the additional part is left to pay";
            EXPECT_EQ(journalRecs(QStringLiteral("OPL2")).size(), 1) << "the main part is journalled";
        } else {
            EXPECT_EQ(pp.calls, (QStringList{"opl 6250 1", "oplTerm", "avarOtm 1 1", "oplTerm"}));
            EXPECT_EQ(desk->pjcc->itog, 9250) << "the whole receipt is back";
            EXPECT_EQ(desk->pjcc->opl2, 0);
        }
        // The cashier pays again: what was paid and registered is not again.
        prn.itogRc = 0;
        prn.takeOnError = false;
        prn.st.chekState = 0;
        prn.otmenaRc = 0;
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        pp.calls.clear();
        dopPp.calls.clear();
        EXPECT_EQ(desk->koBezNal(2), 0) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        EXPECT_EQ(prn.taken - base, 1);
        EXPECT_EQ(prnDop.taken - baseDop, 1);
        EXPECT_EQ(pp.calls, took ? QStringList() : (QStringList{"opl 6250 1", "oplTerm"}));
        EXPECT_EQ(dopPp.calls, (QStringList{"opl 3000 0", "oplTerm"}));
    }
}

TEST_F(TellorCardTest, APowerCutAfterTheApprovalNeitherChargesTwiceNorLosesTheCancellation)
{
    pinpad = &pp;
    krt(QStringLiteral("подтверждение при печати"), QStringLiteral("-"));
    sale(100000);
    // What the disk holds as the bank slip starts printing is what a power
    // cut at that moment leaves.
    QByteArray onDisk;
    prn.onPrint = [&] {
        if (onDisk.isEmpty())
            onDisk = z7test::readBytes(dat(QStringLiteral("curchek.jrn")));
    };
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_EQ(pp.calls, (QStringList{"opl 100000 1", "oplTerm"}));
    ASSERT_FALSE(onDisk.isEmpty());
    prn.onPrint = nullptr;

    // A new desk on the same folder after the cut.
    const auto reopen = [&] {
        z7test::writeBytes(dat(QStringLiteral("curchek.jrn")), onDisk);
        newDesk();
        ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
        desk->pjcc->tovReport();
    };
    reopen();
    const QStringList k = kinds(desk->pjcc);
    EXPECT_TRUE(k.contains(QStringLiteral("OPL2")));
    EXPECT_TRUE(k.contains(QStringLiteral("BANKCHEK")));
    EXPECT_TRUE(k.contains(QStringLiteral("RRN")));
    EXPECT_TRUE(desk->isOprKreKrt()) << "the card operation came back with the receipt";
    // Its cancellation reverses the payment on the terminal.
    pp.calls.clear();
    EXPECT_TRUE(desk->otmLastOprKreKrt(desk->isOprKreKrt(), false));
    EXPECT_EQ(pp.calls, (QStringList{"avarOtm 1 0", "oplTerm"}));
    EXPECT_EQ(texts(QStringLiteral("RRNOTM")), QStringList{"123456789012"});

    // Brought back again, "OPL2" registers it with no terminal call.
    reopen();
    pp.calls.clear();
    prn.itogCalls = 0;
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_TRUE(pp.calls.isEmpty());
    EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
}

// FIXED: the storno of a card part saved the receipt once the terminal had
// reversed the payment, with the payment still in it, and struck it out in
// the save after: a power cut between the two brought the receipt back
// with the card part paid and its slip marked cancelled, and its next total
// registered the card money the bank had given back. The payment goes in
// the save of the cancel now: cut at each change of the storno, the receipt
// back holds the card part with its slip standing, or neither.
// FIXED: a card part back after a cut in its payment, which the cashier
// said the terminal had made, was struck out at the desk alone: the card
// stayed charged while the receipt was paid again in cash. Its strike-out
// asks the terminal to reverse it now; one that does not leaves the part
// paid, the cashier told.
// FIXED: with no terminal linked at the strike-out, the part was struck out
// at the desk alone, nothing told, while the bank held the buyer's money.
TEST_F(TellorCardTest, ACardPartMadeBeforeACutIsStruckOutAtTheTerminal)
{
    const struct {
        const char *name;
        bool terminal, cancels;
    } cases[] = {{"the terminal makes no cancels", true, false},
                 {"the terminal cancels", true, true},
                 {"no terminal linked at the strike-out", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool cancels = c.cancels;
        pinpad = &pp;
        ASSERT_NO_FATAL_FAILURE(newDesk());
        ASSERT_NO_FATAL_FAILURE(sale(100000));
        // The disk as the power left it once the terminal was asked.
        ASSERT_TRUE(desk->markTerminalAsked(40000, QStringLiteral("test")));
        ASSERT_NO_FATAL_FAILURE(newDesk());
        desk->otkrChekBack();
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt is back";
        static_cast<void>(desk->testKreKrt(true));  // the terminal's link: its calls are read below
        pp.otmOk = cancels;
        pp.calls.clear();
        z7test::answerQuestion([](QWidget *w) {
            auto *d = qobject_cast<DlgErrWin *>(w);
            ASSERT_NE(d, nullptr);
            d->pbOK->click();  // made
        });
        desk->lastErrCode = 0;
        desk->vvSumma = 40000;
        ASSERT_EQ(desk->koSumBezNal(2), 0) << desk->lastErrText.toStdString();
        desk->pjcc->tovReport();
        ASSERT_EQ(desk->pjcc->opl2, 40000) << "taken as made";
        ASSERT_TRUE(pp.calls.filter(QStringLiteral("opl ")).isEmpty()) << pp.calls.join(QStringLiteral(", ")).toStdString();
        pp.calls.clear();
        if (!c.terminal) {
            pinpad = nullptr;
            desk->curPp = nullptr;
        }
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        static_cast<void>(desk->koStrLastOpr(desk->pjcc->findRecKop(j().kopOPL2)));  // judged by the receipt and the terminal
        desk->pjcc->tovReport();
        EXPECT_EQ(pp.calls.value(0), c.terminal ? QStringLiteral("avarOtm 1 1") : QString())
            << pp.calls.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(desk->pjcc->opl2, cancels ? 0 : 40000);
        EXPECT_EQ(desk->lastErrText.isEmpty(), cancels) << desk->lastErrText.toStdString();
        if (!c.terminal) {
            // The receipt's cancel tells the card payment left at the bank.
            desk->lastErrText.clear();
            static_cast<void>(desk->koOtmChek(false));  // judged by what it tells
            EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Необходимо вернуть оплату по RRN")))
                << desk->lastErrText.toStdString();
            pinpad = &pp;
            continue;
        }
        desk->koCancel(QString());
    }
}

// FIXED: the strike-out of a card part asked the terminal to reverse it with
// nothing on the disk saying so: a power cut as the terminal reversed it
// brought the receipt back with the part paid and its slip standing; the
// terminal, asked again, had nothing left to cancel, the strike-out was
// refused, and the rest paid in cash registered the card money the bank had
// given back. The reversal's mark is on the disk before the terminal is
// asked: a receipt back with it is paid by no kind until the strike-out (or
// the receipt's cancel) settles it, the cashier saying what the terminal
// shows when it finds nothing to cancel.
TEST_F(TellorCardTest, AReversalAskedAsThePowerWentIsSettledBeforeTheReceiptIsPaid)
{
    const struct {
        const char *name;
        bool reversed;  // the terminal reversed it before the power went
    } cases[] = {{"the terminal reversed it", true}, {"the terminal never had the cancel", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pinpad = &pp;
        pp.otmOk = true;
        ASSERT_NO_FATAL_FAILURE(newDesk());
        ASSERT_NO_FATAL_FAILURE(cardPart());
        // The disk as the terminal is asked to reverse the part: what a
        // power cut then leaves.
        QByteArray onDisk;
        pp.onCancelled = [&] { onDisk = z7test::readBytes(dat(QStringLiteral("curchek.jrn"))); };
        desk->lastErrCode = 0;
        static_cast<void>(desk->koStrLastOpr(desk->pjcc->findRecKop(j().kopOPL2)));  // the disk it left is read below
        pp.onCancelled = nullptr;
        ASSERT_FALSE(onDisk.isEmpty());
        ASSERT_NO_FATAL_FAILURE(takenUpAtAStart(onDisk));
        desk->pjcc->tovReport();
        ASSERT_EQ(desk->pjcc->opl2, 40000) << "back with its card part";
        static_cast<void>(desk->testKreKrt(true));  // the terminal's link: its calls are read below
        // The rest in cash first: refused and told, nothing registered.
        prn.itogCalls = 0;
        desk->lastErrCode = 0;
        type(QStringLiteral("600.00 ITOG"));
        EXPECT_EQ(prn.itogCalls, 0);
        EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Отмена оплаты по карте на сумму 400.00 могла пройти")))
            << desk->lastErrText.toStdString();
        ASSERT_GT(desk->pjcc->getRecCount(), 0);
        // Struck out again: a terminal that reversed it finds nothing to
        // cancel, and the cashier says it went through.
        pp.otmOk = !c.reversed;
        pp.calls.clear();
        bool asked = false;
        if (c.reversed)
            z7test::answerQuestion([&asked](QWidget *w) {
                auto *d = qobject_cast<DlgErrWin *>(w);
                ASSERT_NE(d, nullptr);
                asked = d->teText->toPlainText().contains(QStringLiteral("Отмена прошла на терминале?"));
                d->pbOK->click();  // went through
            });
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        static_cast<void>(desk->koStrLastOpr(desk->pjcc->findRecKop(j().kopOPL2)));  // judged by the receipt
        desk->pjcc->tovReport();
        EXPECT_EQ(pp.calls.value(0), QStringLiteral("avarOtm 1 1")) << pp.calls.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(asked, c.reversed);
        EXPECT_EQ(desk->pjcc->opl2, 0) << "struck out";
        EXPECT_FALSE(texts(QStringLiteral("PPERR")).join(QLatin1Char(' ')).contains(QStringLiteral("запрошена")));
        // The whole receipt in cash, once.
        pp.otmOk = true;
        desk->lastErrCode = 0;
        type(QStringLiteral("1000.00 ITOG"));
        EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0);
        desk->koCancel(QString());
    }
}

TEST_F(TellorCardTest, AStruckOutCardPartNeverComesBackPaidWithItsCancel)
{
    pinpad = &pp;
    ASSERT_NO_FATAL_FAILURE(cardPart());
    ASSERT_TRUE(desk->pjcc->toFile());
    const QByteArray paid = desk->pjcc->getChek();
    const auto strikeOut = [&] {
        desk->lastErrCode = 0;
        static_cast<void>(desk->koStrLastOpr(desk->pjcc->findRecKop(j().kopOPL2)));  // judged by the receipt on the disk
    };
    int changes = 0;
    {
        z7test::CutDisk disk(work.path());
        ASSERT_TRUE(disk.ready());
        disk.count();
        strikeOut();
        changes = disk.counted();
    }
    desk->pjcc->tovReport();
    ASSERT_EQ(desk->pjcc->opl2, 0) << "struck out uncut";
    ASSERT_GT(changes, 0);
    for (int k = 1; k <= changes; ++k) {
        SCOPED_TRACE(k);
        // The receipt paid in part on the disk, taken up by a new desk.
        ASSERT_NO_FATAL_FAILURE(takenUpAtAStart(paid));
        {
            z7test::CutDisk disk(work.path());
            ASSERT_TRUE(disk.ready());
            disk.count();
            disk.cutAt(k, z7test::Tear::After);
            strikeOut();
            disk.powerOff();
        }
        ASSERT_NO_FATAL_FAILURE(newDesk());
        ASSERT_TRUE(desk->pjcc->load(dat(QStringLiteral("curchek.jrn"))));
        desk->pjcc->tovReport();
        const bool standing = !texts(QStringLiteral("BANKCHEK")).isEmpty();
        EXPECT_EQ(desk->pjcc->opl2, standing ? 40000 : 0) << kinds(desk->pjcc).join(QLatin1Char(' ')).toStdString();
        EXPECT_NE(standing, !texts(QStringLiteral("BANKOTM")).isEmpty());
    }
}

// The terminal is asked to move money only once the mark that it is asked
// is on the disk. A desk that took the receipt up at a start writes its file
// whole; the folder's sync after the rename failing (EIO), the terminal is
// not asked, the cashier is told, and the receipt holds no mark.
TEST_F(TellorCardTest, AMarkWhoseFolderSyncFailsAsksNoTerminal)
{
    pinpad = &pp;
    ASSERT_NO_FATAL_FAILURE(sale(100000));
    ASSERT_NO_FATAL_FAILURE(takenUpAtAStart(desk->pjcc->getChek()));
    pp.calls.clear();
    desk->lastErrCode = 0;
    desk->lastErrText.clear();
    {
        z7test::CutDisk disk(work.path());
        ASSERT_TRUE(disk.ready());
        disk.onChange = [&disk](int k) {
            if (disk.changes().constLast() == QLatin1String("sync dat"))
                disk.cutAt(k, z7test::Tear::TornOn);
        };
        disk.count();
        EXPECT_NE(desk->koBezNal(2), 0);
        EXPECT_TRUE(disk.stopped()) << disk.changes().join(", ").toStdString();
    }
    EXPECT_TRUE(pp.calls.isEmpty()) << pp.calls.join(", ").toStdString();
    EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Чек не сохранён на диске"))) << desk->lastErrText.toStdString();
    EXPECT_FALSE(kinds(desk->pjcc).contains(QStringLiteral("PPERR")));
    EXPECT_EQ(desk->pjcc->opl2, 0);
}

} // namespace
