#ifndef Z7_TESTS_DESK_CARDDESKTEST_H
#define Z7_TESTS_DESK_CARDDESKTEST_H

// The desk over the real shift journal with register doubles that record
// what they print, scripted bank terminals, the rights table and the payment
// settings, for the card, bank-slip, refund, SBP and additional-printer
// cases.
#include "PayDeskTest.h"

#include "support/TestFiles.h"

#include "devices/Pinpad.h"
#include "support/NullPinpad.h"
#include "directories/SpravKas.h"
#include "tables/SysAdm.h"
#include "ui/DlgErrWin.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <functional>
#include "support/Steps.h"

namespace z7test {

// Answers the next question of the desk: the question windows are children
// of the desk's window, which a test never shows, so they are found as the
// question window shown, whether their window is visible or not.
inline void answerQuestion(const std::function<void(QWidget *)> &act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act]() {
        QWidget *w = QApplication::activeModalWidget();
        for (QWidget *x : QApplication::allWidgets())
            if (!w && qobject_cast<DlgErrWin *>(x) && !x->isHidden())
                w = x;
        if (!w)
            return;
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start();
}

// A bank terminal that answers what the test scripts: the payment answers in
// turn (0 when none is left); on 0, 3 and 4 it writes its bank receipt and
// reference number into the receipt, as a terminal does.
class ScriptPinpad : public NullPinpad
{
public:
    ScriptPinpad() { flNoInit = false; }
    int opl(int summa, JrnCurCh *chek, bool main, QWidget *) override
    {
        calls << QStringLiteral("opl %1 %2").arg(summa).arg(main);
        const int rc = answers.isEmpty() ? 0 : answers.takeFirst();
        if ((rc == 0 || rc == 3 || rc == 4) && slip) {
            Z7_STEP(chek->putRec(jrn->creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОПЛАТА %1").arg(summa))) >= 0);
        }
        if ((rc == 0 || rc == 3 || rc == 4) && number) {
            Z7_STEP(chek->putRec(jrn->creTXT(QStringLiteral("RRN"), QStringLiteral("123456789012"))) >= 0);
        }
        lastMsgText = rc == 0 ? QStringLiteral("ОДОБРЕНО") : QStringLiteral("Отказ %1").arg(rc);
        // An approval of oplPaid in place of the amount asked.
        if (rc == 0 && oplPaid > 0)
            sumOper = oplPaid;
        if (rc == 7)
            flNoInit = true;
        if (onMoved)
            onMoved();
        return rc;
    }
    int vzvRrn(JrnCurCh *chek, bool main, int summa, const QString &rrn, bool fl, QWidget *) override
    {
        calls << QStringLiteral("vzvRrn %1 %2 %3 %4").arg(main).arg(summa).arg(rrn).arg(fl);
        lastMsgText = vzvRc == 0 ? QStringLiteral("ОДОБРЕНО") : QStringLiteral("Отказ возврата");
        // 3: refunded, but vzvPaid in place of the amount asked (0: not read).
        if (vzvRc == 3)
            sumOper = vzvPaid > 0 ? vzvPaid : summa;
        if (vzvRc == 0 || vzvRc == 3) {
            const int made = vzvRc == 3 ? sumOper : summa;
            Z7_STEP(chek->putRec(jrn->creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ВОЗВРАТ %1").arg(made))) >= 0);
        }
        if (onMoved)
            onMoved();
        return vzvRc;
    }
    int avarOtm(JrnCurCh *chek, bool main, QWidget *, bool emergency) override
    {
        calls << QStringLiteral("avarOtm %1 %2").arg(main).arg(emergency);
        lastMsgText = otmOk ? QString() : otmOther ? QStringLiteral("Отменено на другую сумму") : QStringLiteral("Нет связи");
        // otmOther: the cancel carried out for another amount, which answers
        // not cancelled and leaves the terminal's cancel slip.
        // otmSlip: a cancel carried out writes its slip, as a terminal does.
        if ((!otmOk && otmOther) || (otmOk && otmSlip)) {
            Z7_STEP(chek->putRec(jrn->creTXT(QStringLiteral("BANKAVR"), QStringLiteral("ОТМЕНА"))) >= 0);
            Z7_STEP(chek->putRec(jrn->creTXT(QStringLiteral("RRNAVR"), QStringLiteral("123456789013"))) >= 0);
        }
        if (onCancelled)
            onCancelled();
        return otmOk ? 1 : 0;
    }
    void oplTerm() override { calls << QStringLiteral("oplTerm"); }
    bool testLink() override { return link; }
    void setFr(FiscReg *reg) override
    {
        calls << QStringLiteral("setFr %1").arg(reg == fiscReg ? QStringLiteral("osn") : QStringLiteral("dop"));
        NullPinpad::setFr(reg);
    }
    QList<int> answers;
    QStringList calls;
    // Run as the terminal has answered a payment or a refund, before the
    // desk has its answer (where a test lets the power go).
    std::function<void()> onMoved;
    // So too as it has answered a cancel.
    std::function<void()> onCancelled;
    int vzvRc = 0, vzvPaid = 0, oplPaid = 0;
    bool otmOk = true, otmOther = false, otmSlip = false, link = true;
    // What a payment's answer leaves in the receipt: its slip, its reference
    // number (a terminal may give either alone, or neither).
    bool slip = true, number = true;
};

// A register double that keeps what it prints; printFails print calls fail
// with code 5 before it prints again.
class PrnFr : public ScriptFr
{
public:
    int openNfcChek(int type) override
    {
        printed << QStringLiteral("open %1").arg(type);
        return 0;
    }
    int printLine(QString text, int) override
    {
        if (onPrint)
            onPrint();
        if (printFails > 0) {
            --printFails;
            return 5;
        }
        printed << text;
        return 0;
    }
    int closeAnyDoc() override
    {
        printed << QStringLiteral("close");
        return 0;
    }
    int closeNfcChek() override
    {
        printed << QStringLiteral("closenfc");
        return 0;
    }
    int printTovNfc(JrnCurCh *chek, int, QString title) override
    {
        chek->tovReport();
        printed << QStringLiteral("%1: %2 %3").arg(title).arg(chek->cntTov).arg(chek->itog);
        return printRc;
    }
    QStringList printed;
    int printFails = 0, printRc = 0;
    std::function<void()> onPrint;
};

class CardDeskTest : public PayDeskTest
{
protected:
    void SetUp() override
    {
        savedSysAdm = sysAdm;
        savedKas = spravkas;
        savedPp = pinpad;
        savedDopPp = doppinpad;
        ASSERT_NO_FATAL_FAILURE(PayDeskTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(openShiftJournal(sa));
        // The rights: every operation the cashier's own.
        ASSERT_NO_FATAL_FAILURE(defaultRights(kas, QStringLiteral("/prm/prava.bin")));
        spravkas = &kas;
        // The payment tables: one card row of the defaults, no bonus or SBP row.
        nt.dsrKreKrt = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Оплата по кредитной карте"));
        nt.fnKreKrt = QStringLiteral("/prm/nastr.krekrt");
        table(nt.fnKreKrt, nt.dsrKreKrt);
        ASSERT_TRUE(fk.setReprToFile(nt.fnKreKrt, 0, QStringLiteral("подтверждение при печати"), QStringLiteral("-")));
        nt.dsrBonKrt = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Оплата по бонусной карте"));
        nt.fnBonKrt = QStringLiteral("/prm/nastr.bonkrt");
        table(nt.fnBonKrt, nt.dsrBonKrt);
        ASSERT_TRUE(fk.setFile(nt.fnBonKrt, QByteArray()));
        nt.dsrSbp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Оплата по СБП"));
        nt.fnSbp = QStringLiteral("/prm/nastr.sbp");
        table(nt.fnSbp, nt.dsrSbp);
        ASSERT_TRUE(fk.setFile(nt.fnSbp, QByteArray()));
        nt.initKreKrt();
        opt(QStringLiteral("запрос подтверждения при оплате безналичными"), QStringLiteral("-"));
        fiscReg = &prn;
        dopfiscReg = nullptr;
        lastFrStat = prn.st;
        pinpad = doppinpad = nullptr;
        newDesk();
    }
    // Kind 4 the SBP payment for every receipt kind, counted among the
    // non-cash payments.
    void sbpAsKind4()
    {
        ASSERT_TRUE(fk.setFile(nt.fnSbp, nt.dsrSbp->dfltRec));
        ASSERT_TRUE(fk.setReprToFile(nt.fnSbp, 0, QStringLiteral("тип чека"), QStringLiteral("любой")));
        ASSERT_TRUE(fk.setReprToFile(nt.fnSbp, 0, QStringLiteral("номер оплаты"), QStringLiteral("4")));
        nt.initKreKrt();
    }
    void TearDown() override
    {
        desk.reset();
        pinpad = savedPp;
        doppinpad = savedDopPp;
        spravkas = savedKas;
        sysAdm = savedSysAdm;
        PayDeskTest::TearDown();
    }
    void newDesk()
    {
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        atDesk();
        lastFrStat = prn.st;
        doplastFrStat = dop.st;
    }
    void opt(const QString &field, const QString &value) { ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, field, value)); }
    void dvaFr(const QString &field, const QString &value) { ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, field, value)); }
    void krt(const QString &field, const QString &value) { ASSERT_TRUE(fk.setReprToFile(nt.fnKreKrt, 0, field, value)); }
    void right(const QString &field, const QString &value) { ASSERT_TRUE(fk.setReprToFile(kas.prdsFn, 0, field, value)); }
    // A sale of 92.50 (two goods lines) with its total taken.
    void sale()
    {
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, 6250)), 0);
        ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 3000)), 0);
        desk->putItog(-1);
    }
    // A sale of the given total in one line of free price.
    void sale(int total)
    {
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        ASSERT_GE(desk->pjcc->putRec(tov(goodsA, 1000, total)), 0);
        desk->putItog(-1);
    }
    void cash(int summa)
    {
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), summa, QStringLiteral("SDACHANAL"), 0)), 0);
        desk->pjcc->tovReport();
    }
    // The texts of the open receipt's records of a kind.
    QStringList texts(const QString &kind)
    {
        QStringList r;
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getStrKop(j().getOper(&x)) == kind)
                r << TabDsr::stringFromRec(&x, j().txtText, QString()).trimmed();
        }
        return r;
    }

    PrnFr prn, prnDop;
    ScriptPinpad pp, dopPp;
    SpravKas kas;
    SysAdm sa;
    SysAdm *savedSysAdm = nullptr;
    SpravKas *savedKas = nullptr;
    Pinpad *savedPp = nullptr, *savedDopPp = nullptr;
};

} // namespace z7test

#endif
