// Non-cash payment of the open receipt through the bank terminals: the
// commands "OPL2".."OPL4" and "SUMOPL2".."SUMOPL4", the choice of the main or
// the additional terminal and of the register it prints on, the cashier's
// confirmation, the terminal operation with its automatic cancellation, and
// the payment of a receipt split over two registers.
//
// What a power cut leaves (desk/RECOVERY.md): the terminal is asked only
// with its mark in "/dat/curchek.jrn" (TellorCardAsked.cpp); once it has
// answered 0, 3 or 4 its bank receipt and reference number records, and on
// 0 the payment record, are there in the mark's place before anything else
// happens (the bank slip prints after); the main part of a receipt over two registers leaves the whole
// receipt there, its payment on the disk in the register's copy of the part,
// so that a power cut never brings back the main part alone. A receipt that
// comes back with a payment covering its total is registered with no
// terminal call; one that comes back with live "BANKCHEK" or "RRN" records
// still counts as holding a card operation, so that its cancellation
// reverses the payment on the terminal.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "devices/display/DplPok.h"
#include "devices/Pinpad.h"
#include "fiscal/Skidka.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"

#include <QCoreApplication>

namespace {

QString moneyText(qint64 kop)
{
    return TabDsr::int64ToStr(kop, 4, QString()).trimmed();
}

} // namespace

bool Tellor::isSbpKind(int kind)
{
    return nastrterm && pjcc && nastrterm->getSbpOpt(kind, pjcc->chekType);
}

// The checks the non-cash commands share before a payment: whole totals, a bonus kind
// paid by the discount system, a delivery receipt, the cashier's
// confirmation, the additional actions and an SBP kind. -1 goes on; any other
// value is the command's answer.
int Tellor::beznalChecks(int kind, int summa, int zapr)
{
    if (!totalsWhole(QStringLiteral("Оплата по б/н.")))
        return 1;
    const int bon = oplBonKrt(kind, summa);
    if (bon == 0 || bon == 1)
        return bon;
    if (pjcc->dostNom >= 0) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Чек доставки. Только наличная оплата"));
        return 1;
    }
    if (zaprBezNal(kind, zapr) != 1) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Отказ от оплаты"));
        return 1;
    }
    if (!dopChek())
        return 1;
    if (isSbpKind(kind))
        return koSbp(kind, zapr);
    return -1;
}

// The start of a payment of the whole receipt by a kind: the kind's right,
// the total record, the registers of the receipt. The register mode (3 both
// registers), or -1 when refused.
int Tellor::beznalStart(int kind)
{
    if (!avtOpl(kind))
        return -1;
    putItog(-1);
    bool allowed = true;
    const int mode = getRecCountForFr(nullptr, false, true, &allowed);
    return allowed ? mode : -1;
}

int Tellor::koBezNal(int nom)
{
    sprZakr();
    getJccStat();
    if (nom < 2 || nom > 4) {
        // Only "SBP" can bring a kind that is not a non-cash one: no SBP row
        // in the settings.
        outError(1, QStringLiteral("Оплата по СБП."), QStringLiteral("Оплата по СБП не настроена."));
        return 1;
    }
    if (!holdsReceipt(pjcc)) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Чек закрыт."));
        return 1;
    }
    pjcc->tovReport();
    const int total = pjcc->itog;
    // A refund receipt has no goods: its amount is the refund's.
    const int rest = pjcc->chekType == 23 ? pjcc->opl2 : total - summaOplat();
    const int pre = beznalChecks(nom, total, rest);
    if (pre >= 0)
        return pre;
    if (pjcc->chekType == 23)
        return koVzvKrt();
    const bool back = pjcc->chekType == 3 || pjcc->chekType == 4;
    // A return by receipt is refunded as its sale allows, whatever key pays it.
    if (back && pjcc->findRecKop(jrn->kopVCREKV) > 0)
        return koVcItog();
    if (summaOplat() == total || pjcc->psrKind == 6) {
        // A receipt paid already (also one that came back after a power cut
        // with its card payment in it), or settled on credit: registered,
        // the terminal not asked.
        if (back)
            return koVcItog();
        // A sale of 0.00 that nothing paid is "paid" before any key took its
        // total: the total record, which the journal keeps as the receipt's
        // total, is written now.
        if (!pjccHas(QStringLiteral("ITOG")))
            putItog(-1);
        return koItog(QStringLiteral("koBeznal 1:"), false, true);
    }
    if (nom >= 2 && nom <= 4 && !isBezNalZero(nom)) {
        outError(1, QStringLiteral("Доплата по б/н оплате %1.").arg(oplName(nom)), QStringLiteral("Такая оплата уже есть"));
        return 1;
    }
    const int cnt = cntOplat();
    if (cnt >= 2) {
        outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("Безналичная оплата уже есть"));
        return 1;
    }
    if (cnt == 1) {
        if (cntBezNal() > 0) {
            outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("Безналичная оплата уже есть"));
            return 1;
        }
        // The card pays the rest after cash or a prepayment: the payment
        // record of the kind asks the kind's right like every other.
        if (!avtOpl(nom))
            return 1;
        SysLoad::logText(QStringLiteral("Tellor::koBezNal 2: %1 %2").arg(nom).arg(total - summaOplat()));
        if (oplOtmKreKrt(nom, total - summaOplat()) != 0)
            return 1;
        return koItog(QStringLiteral("koBeznal 2:"), false, true);
    }
    const int mode = beznalStart(nom);
    if (mode < 0)
        return 1;
    if (mode == 3)
        return beznalDvaPp(nom);
    // The alcohol marks are checked by the registration itself: the EGAIS
    // option that sends them before the card is charged is not among this
    // build's EGAIS settings, and skipping the check without it would
    // register alcohol unchecked.
    pjcc->tovReport();
    if (oplOtmKreKrt(nom, pjcc->itog) != 0)
        return 1;
    return koItog(QStringLiteral("koBeznal 3:"), false, true);
}

int Tellor::koSumBezNal(int nom)
{
    sprZakr();
    getJccStat();
    const int summa = vvSumma;
    if (!holdsReceipt(pjcc)) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Чек закрыт."));
        return 1;
    }
    // A return by receipt is refunded by the split its sale allows, told to
    // the cashier as its view was left: an amount typed would change it.
    if (vcAmountRefused())
        return 1;
    const int pre = beznalChecks(nom, summa, summa);
    if (pre >= 0)
        return pre;
    if (nom >= 2 && nom <= 4 && !isBezNalZero(nom)) {
        outError(1, QStringLiteral("Доплата по б/н оплате %1.").arg(oplName(nom)), QStringLiteral("Такая оплата уже есть"));
        return 1;
    }
    const int cnt = cntOplat();
    if (cnt >= 2 || (cnt == 1 && cntBezNal() > 0)) {
        outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("Безналичная оплата уже есть"));
        return 1;
    }
    if (cnt == 1) {
        outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("Безналичная оплата с суммой должна быть первой"));
        return 1;
    }
    pjcc->tovReport();
    const int total = pjcc->itog;
    if (summa > total) {
        outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("Сумма безналичной оплаты больше суммы чека"));
        return 1;
    }
    if (summa < total) {
        // A mixed payment: the card part first, the rest in cash.
        if (!avtOper(QStringLiteral("смешанная оплата"), QStringLiteral("СМЕШАННАЯ ОПЛАТА")))
            return 1;
        if (!avtOpl(nom))
            return 1;
        bool allowed = true;
        static_cast<void>(getRecCountForFr(nullptr, true, true, &allowed)); // the card part picks its register itself
        if (!allowed)
            return 1;
        putItog(-1);
        // The card takes the total's rounding remainder too, so that the cash
        // rest is whole; never more than the total.
        const int card = qMin(total, summa + (nastrterm ? nastrterm->rezOkr(total) : 0));
        if (oplOtmKreKrt(nom, card) != 0)
            return 1;
        if (pjcc->chekType == 3)
            vzvNdoOtkr();
        else
            ndoOtkr();
        return 0;
    }
    const int mode = beznalStart(nom);
    if (mode < 0)
        return 1;
    if (mode == 3)
        return beznalDvaPp(nom);
    pjcc->tovReport();
    if (oplOtmKreKrt(nom, pjcc->itog) != 0)
        return 1;
    return koItog(QStringLiteral("koSumBeznal 1:"), false, true);
}

int Tellor::sumBezNal(int kind, int summa, int *itog)
{
    Q_UNUSED(summa)
    if (!pjcc)
        return 0;
    udalSkdAvt();
    // Nothing is paid over discounts that failed (their message is shown).
    const int s = vichSkdAvt();
    if (s != 0)
        return lastErrCode != 0 ? lastErrCode : s;
    pjcc->tovReport();
    vvSumma = pjcc->itog;
    if (itog)
        *itog = pjcc->itog;
    const int rc = koSumBezNal(kind);
    return lastErrCode != 0 ? lastErrCode : rc;
}

int Tellor::koBezNal_1(int kind)
{
    getJccStat();
    if (!holdsReceipt(pjcc)) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Чек закрыт."));
        return 1;
    }
    if (!totalsWhole(QStringLiteral("Оплата по б/н.")))
        return 1;
    const int bon = oplBonKrt(kind, pjcc->itog);
    if (bon == 0 || bon == 1)
        return bon;
    if (cntOplat() != 0) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Оплата только всего чека сразу."));
        return 1;
    }
    if (pjcc->dostNom >= 0) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Чек доставки. Только наличная оплата"));
        return 1;
    }
    if (!avtOpl(kind))
        return 1;
    putItog(-1);
    pjcc->tovReport();
    if (oplOtmKreKrt(kind, pjcc->itog) != 0)
        return 1;
    if (nastrterm)
        nastrterm->setTempFr(QStringLiteral("только основной"));
    return koItog(QStringLiteral("koBezNal_1 1:"), false, true);
}

int Tellor::koCoreBezNal(int kind)
{
    getJccStat();
    if (!holdsReceipt(pjcc)) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Чек закрыт."));
        return 1;
    }
    if (pjcc->chekType == 3) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Только чек продажи."));
        return 1;
    }
    if (!totalsWhole(QStringLiteral("Оплата по б/н.")))
        return 1;
    // The outside command interface writes a payment record of the kind:
    // the kind's right is asked like on every other path.
    const int mode = beznalStart(kind);
    if (mode < 0)
        return 1;
    if (mode == 3) {
        outError(1, QStringLiteral("Оплата по б/н."), QStringLiteral("Безналичная оплата только по одному ФР."));
        return 1;
    }
    pjcc->tovReport();
    if (oplOtmKreKrt(kind, pjcc->itog) != 0)
        return 1;
    return koItog(QStringLiteral("koCoreBezNal:"), false, true);
}

int Tellor::beznalDvaPp(int kind)
{
    const QString title = QStringLiteral("Оплата по б/н.");
    // A receipt back after a start in registration: a main part the
    // register took is journalled (its additional part left), never sent
    // again; one the journal refuses again waits with the whole receipt.
    if (pjcc->findRecKop(jrn->kopCHEKREGNACH) >= 0 && test2fr() != 0) {
        if (pjcc->getRecCount() > 0) {
            chekReplace(pjcc, psjcc->getChek(), true);
            outPoditog();
            return 1;
        }
        chekReplace(pjcc, pdjcc->getChek(), true);
        pjcc->outCurChek(-1);
        pjcc->tovReport();
        return beznalDopPart(kind, title);
    }
    // The whole receipt back after a cut in its main part's card payment:
    // which part the terminal may have paid is the cashier's to see there.
    setCurPp(true);
    if (terminalLeftAsked(true, false, title) != 0)
        return 1;
    chekNaDva(false);
    // The whole receipt stays on the disk while its main part is paid; when
    // it cannot, the receipt goes back to before the payment (one its file
    // holds all the same stays).
    if (!saveChek(title, psjcc) && !heldUndurably(psjcc, title)) {
        udalChekRegNach(pjcc);
        udalItog(pjcc);
        outPoditog();
        return 1;
    }
    const auto putBack = [this, &title]() {
        chekReplace(pjcc, psjcc->getChek(), true);
        udalChekRegNach(pjcc);
        udalItog(pjcc);
        saveChekOrTell(title);
        outPoditog();
    };
    chekReplace(pjcc, pojcc->getChek(), true);
    pjcc->outCurChek(-1);
    pjcc->tovReport();
    // A part of 0.00 (a gram at a kopeck a kilo) has nothing to charge: the
    // terminal is not asked for it, as for a sale of 0.00. The main part is
    // paid (by a card at the terminal too) and registered with the whole
    // receipt on the disk: its payment reaches the disk with the register's
    // copy of it, and after a power cut before the register has it the whole
    // receipt comes back, never the main part alone.
    splitMain = true;
    const bool paid = pjcc->itog <= 0 || oplOtmKreKrt(kind, pjcc->itog) == 0;
    int rc = paid ? koItog(QStringLiteral("beznalDvaPp 1:"), false, false) : 1;
    if (!paid) {
        splitMain = false;
        putBack();
        return 1;
    }
    if (pjcc->getRecCount() > 0 && lastErrCode != 0) {
        // The main part's card is charged and its registration failed. A
        // register that took it all the same has it finished now, the
        // additional part left to pay; one that did not (or that was never
        // called: the part is not marked in registration) gets the payment
        // cancelled on the terminal before the whole receipt comes back
        // unpaid. A register that cannot tell, or a cancellation that fails,
        // leaves the main part open as it is, paid and marked in
        // registration, for the next total to settle.
        const bool sent = pjcc->findRecKop(jrn->kopCHEKREGNACH) >= 0;
        const bool known = !sent || (fiscReg && fiscReg->stat(QStringLiteral("beznalDvaPp")).rc == 0);
        const bool took = sent && known && test1fr(true) != 0;
        if (took && pjcc->getRecCount() == 0) {
            splitMain = false;
            chekReplace(pjcc, pdjcc->getChek(), true);
            pjcc->outCurChek(-1);
            outError(0, QStringLiteral("Регистрация чека"),
                     QStringLiteral("Чек зарегистрирован. Если чек не напечатан, напечатайте повторный чек"));
            saveChekOrTell(title);
            outPoditog();
            return rc;
        }
        if (known && !took && otmLastOprKreKrt(isOprKreKrt(), true)) {
            splitMain = false;
            putBack();
            return rc;
        }
        // The file keeps the whole receipt, marked in registration on the
        // main register (with the register's copy of the part, once sent);
        // the main part's next total leaves the additional part open.
        splitMain = false;
        splitRest = pdjcc->getChek();
        return rc;
    }
    splitMain = false;
    chekReplace(pjcc, pdjcc->getChek(), true);
    pjcc->outCurChek(-1);
    pjcc->tovReport();
    return beznalDopPart(kind, title);
}

int Tellor::beznalDopPart(int kind, const QString &title)
{
    // What is left to pay is on the disk before its card is charged.
    if (!saveChek(title))
        return 1;
    // When this payment fails the additional part stays open, to be paid otherwise.
    if (pjcc->itog > 0 && oplOtmKreKrt(kind, pjcc->itog) != 0)
        return 1;
    return koItog(QStringLiteral("beznalDvaPp 2:"), false, true);
}

int Tellor::zaprBezNal(int kind, int summa)
{
    if (!nastrterm || nastrterm->getOption(QStringLiteral("запрос подтверждения при оплате безналичными"))
                          != QLatin1String("+"))
        return 1;
    const bool sbp = isSbpKind(kind);
    const bool back = pjcc && (pjcc->chekType == 3 || pjcc->chekType == 4 || pjcc->chekType == 23);
    const QString text = back ? QStringLiteral("Подтвердите безналичный ВОЗВРАТ суммы %1.").arg(moneyText(summa))
                              : QStringLiteral("Подтвердите безналичную ОПЛАТУ суммы %1.").arg(moneyText(summa));
    questionOpen = true;
    const int rc = errCase(sbp ? QStringLiteral("Оплата по СБП") : QStringLiteral("Оплата БЕЗНАЛИЧНЫМИ"), text,
                           QStringLiteral("Оплатить"), QStringLiteral("Отменить"), false, parentWid);
    questionOpen = false;
    return rc;
}

int Tellor::oplBonKrt(int kind, int summa)
{
    if (!nastrterm || !pjcc || !nastrterm->getBonKrtOpt(kind, pjcc->chekType))
        return 2;
    SysLoad::logText(QStringLiteral("Tellor::oplBonKrt: %1 %2").arg(kind).arg(summa));
    const int rc = skidka ? skidka->virtOpl(pjcc, kind, summa, this) : 53;
    if (rc == 0) {
        pjcc->tovReport();
        pjcc->outCurChek(-1);
        // A payment stays on the disk: after a power cut the receipt comes
        // back with the bonuses and their shares, not at its whole total.
        saveChekOrTell(QStringLiteral("Оплата бонусом"));
        outPoditog();
        return 0;
    }
    outError(rc, QStringLiteral("Оплата бонусом"), skidka ? skidka->getErrText(rc) : QString());
    return 1;
}

int Tellor::oplOtmKreKrt(int kind, int summa)
{
    bool fl = false;
    const int rc = oplKreKrt(kind, summa, &fl);
    if (fl && curPp)
        curPp->oplTerm();
    if (rc == 0 || rc == 1)
        return rc;
    SysLoad::logText(QStringLiteral("Tellor::oplOtmKreKrt rc: %1 %2").arg(rc).arg(fl));
    if (otmLastOprKreKrt(fl, true))
        fl = false;
    return rc;
}

int Tellor::oplKreKrt(int kind, int summa, bool *flag)
{
    *flag = false;
    pjcc->tovReport();
    bool allowed = true;
    const int mode = getRecCountForFr(nullptr, pjcc->poluch > 0, true, &allowed);
    if (!allowed)
        return 1;
    if (mode == 3) {
        outError(1, QStringLiteral("Регистрация чека."),
                 QStringLiteral("Неполная оплата по кредитной карте по двум ФР запрещена."));
        return 1;
    }
    const bool main = mode == 1;
    if (!vzvNalHeld(kind, summa, main))
        return 1;
    setCurPp(main);
    readKreKrtOpt(kind, pjcc->chekType);
    const QString title = QStringLiteral("Оплата по кредитной карте.");
    const QByteArray before = pjcc->getChek();
    // The payment record goes to the disk with the receipt: false when the
    // disk did not take it (the cashier is told).
    const auto keep = [this, &title]() {
        pjcc->tovReport();
        outPoditog();
        return saveChek(title);
    };
    // The main part of a receipt over two registers is paid with the whole
    // receipt left on the disk (its copy for the register takes the
    // payment): after a power cut the whole receipt comes back, never the
    // main part alone. A return's refund by the kind is placed already (by
    // what its sale paid): the payment takes that record, never a second one
    // beside it, however often the total is typed.
    const auto pay = [this, kind, summa, &keep]() {
        chekPlace(pjcc, jrn->creSum1Rec(oplOpr(kind), summa, 0));
        if (!splitMain)
            return keep();
        pjcc->tovReport();
        outPoditog();
        return true;
    };
    // What the terminal was asked before a power cut and never answered is
    // settled before it is asked for this receipt's money again.
    const int asked = terminalLeftAsked(!(pjcc->chekType == 3 && !vzvGetRrnOtm().isEmpty()), true, title);
    if (asked == 1)
        return 1;
    if (asked == 2) {
        // The terminal's own operation, though its slip went with the power:
        // a strike-out or a cancel of the receipt asks the terminal to
        // reverse it, never drops it at the desk alone.
        flOprKreKrt = true;
        oprKreKrtNach = pjcc->getRec(0);
        if (!pay())
            SysLoad::logErrT(QStringLiteral("Tellor::oplKreKrt: оплата по карте %1 не сохранена на диске").arg(summa));
        return 0;
    }
    if (!curPp) {
        const QString side = main ? QStringLiteral("осн. ФР") : QStringLiteral("доп. ФР");
        const QString need = nastrterm ? nastrterm->getDvaFrOpt(
                                 QStringLiteral("обязательное наличие пинпада при безналичной оплате по %1").arg(side))
                                       : QString();
        if (need.trimmed() == QLatin1String("+")) {
            outError(1, QStringLiteral("Регистрация чека."),
                     QStringLiteral("Не установлен пинпад для безналичной оплаты по %1.").arg(side));
            return 1;
        }
        // No card was charged: a payment the disk did not take is taken back
        // (one its file holds all the same stays).
        if (!pay() && !heldUndurably(pjcc, title)) {
            chekReplace(pjcc, before, true);
            outPoditog();
            return 1;
        }
        return 0;
    }
    if (!curPpOk) {
        outError(1, QStringLiteral("Регистрация чека."), curPpErr);
        return 1;
    }
    // The terminal is asked only with the disk saying so. A purchase or its
    // return no terminal takes (each refuses it at once, nothing moved): no
    // mark, which after a start would have the cashier asked whether a card
    // operation went through that never could.
    const bool terminalTakes = pjcc->chekType == 2 || pjcc->chekType == 3 || pjcc->chekType == 23;
    if (terminalTakes && !markTerminalAsked(summa, title))
        return 1;
    if (dplPok) {
        QList<TypeFrDpStr> lines =
            DplPok::plainLines({QStringLiteral("Авторизация карты"), QStringLiteral("Авторизация карты")});
        dplPok->setLines(&lines, true);
    }
    const int savedRegim = kasRegim;
    const bool savedBusy = flItogBusy;
    const bool savedSprav = isSpravMod;
    flItogBusy = true;
    kasRegim = 10;
    isSpravMod = false;
    const QString rrn = vzvGetRrnOtm();
    const bool byNumber = pjcc->chekType == 3 && !rrn.isEmpty();
    // What the return has left to pay before this part.
    const int left = pjcc->itog - summaOplat();
    int rc;
    if (byNumber)
        rc = curPp->vzvRrn(pjcc, main, summa, rrn, false, parentWid);
    else
        rc = curPp->opl(summa, pjcc, main, parentWid);
    isSpravMod = savedSprav;
    kasRegim = savedRegim;
    flItogBusy = savedBusy;
    // The answer is in the receipt; it goes to the disk in its place below.
    settleTerminalAsked();
    SysLoad::logText(QStringLiteral("Tellor::oplKreKrt: %1 %2 %3 %4").arg(kind).arg(summa).arg(main).arg(rc));
    // A refund by the reference number has no cancellation at the terminal:
    // one whose result is unknown (4) is not asked to be cancelled, whose
    // emergency cancel would find nothing to take back and have the slips
    // marked cancelled while the money may be on the buyer's card.
    const bool unknownRefund = byNumber && rc == 4;
    if (rc == 0 || rc == 3 || (rc == 4 && !unknownRefund)) {
        *flag = true;
        flOprKreKrt = true;
        oprKreKrtNach = pjcc->getRec(0);
    }
    if (rc == 3 && byNumber) {
        // A refund by the reference number made for another amount has no
        // cancellation: the card part takes what was refunded (in the file
        // before the slip prints, kept in the receipt if the disk refuses
        // it), and a rest is paid as any other rest of a return.
        chekPlace(pjcc, jrn->creSum1Rec(oplOpr(kind), summa, 0));
        const int made = vzvOtherAmount(curPp, summa, left, oplOpr(kind));
        if (!keep())
            SysLoad::logErrT(QStringLiteral("Tellor::oplKreKrt: возврат на карту %1 не сохранён на диске").arg(made));
        curBankChek(kind, main);
        if (made == summa)
            return 0;
        vzvNdoOtkr();
        return 1;
    }
    if (rc == 0 && curPp->sumOper != 0 && curPp->sumOper != summa) {
        // The approval is settled with the terminal there, once: the caller
        // asks no cancel of it after, which would overwrite what the cashier
        // is told (or mark as cancelled a payment not reversed).
        *flag = false;
        return otherAmount(kind, summa, curPp->sumOper, title);
    }
    if (rc == 0) {
        // The payment is in the file before the slip prints. The card is
        // charged: a payment the disk did not take stays in the receipt,
        // whose registration then waits for the disk.
        if (!pay())
            SysLoad::logErrT(QStringLiteral("Tellor::oplKreKrt: оплата по карте %1 не сохранена на диске").arg(summa));
        curBankChek(kind, main);
        return 0;
    }
    koStrItogIfNoOpl();
    const QString msg = curPp->getLastMsg();
    chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"), QStringLiteral("Пинпад: %1").arg(msg)));
    if (unknownRefund) {
        // The part stays unpaid; what happened at the terminal is the
        // cashier's to check there before the return is paid again.
        chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"), QStringLiteral("Пинпад: результат возврата неизвестен")));
        const QString unknown = QStringLiteral("Результат возврата на карту по номеру ссылки неизвестен. Проверьте "
                                               "возврат на терминале. Чек не оплачен.");
        outError(1, title, msg.trimmed().isEmpty() ? unknown : msg.trimmed() + QLatin1Char('\n') + unknown);
    } else {
        outError(1, title, msg.isEmpty() ? QStringLiteral("Ошибка пинпада %1").arg(rc) : msg);
    }
    // (the main part of a split receipt leaves the whole receipt on the disk)
    if (!splitMain)
        saveChekOrTell(title);
    return 2;
}

bool Tellor::vzvNalHeld(int kind, int summa, bool main)
{
    // A return's cash part is paid out of the drawer when the return is
    // registered, after its card is refunded: a drawer short of it would
    // leave the refund made and the return unregistered. The register is
    // asked what it asks at the close, before the terminal is. The part of
    // this kind already in the receipt (a return by receipt puts the sale's
    // in before it is refunded) is the one this payment stands for: the
    // receipt counts the kind's last record alone. A return whose
    // registration has begun is past its card part: the register may have
    // paid its cash out already (the power went before the journal had it),
    // and the close asks the register whether it took the return.
    if (pjcc->chekType != 3 && pjcc->chekType != 4)
        return true;
    if (pjcc->findRecKop(jrn->kopCHEKREGNACH) >= 0)
        return true;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    const int nal = pjcc->itog - (summaOplat() - pjcc->nal - oplSumma(pjcc, kind)) - summa;
    if (nal <= 0 || !reg)
        return true;
    const int rc = reg->testVipl(nal);
    if (rc == 0)
        return true;
    long long held = 0;
    if (reg->getNal(&held) == 0 && held < nal)
        outError(1, QStringLiteral("Оплата по кредитной карте."),
                 QStringLiteral("В кассе %1, для возврата наличными нужно %2. Верните больше на карту или отмените чек.")
                     .arg(moneyText(held), moneyText(nal)));
    else
        outFrError(rc, main);
    return false;
}

int Tellor::otherAmount(int kind, int summa, int approved, const QString &title)
{
    // The bank approved an amount other than the one asked: that is no
    // payment of this receipt. It is cancelled at the terminal, the receipt
    // stays unpaid and the cashier is told.
    const QString what = QStringLiteral("Банк одобрил сумму %1 вместо суммы к оплате %2.")
                             .arg(moneyText(approved), moneyText(summa));
    SysLoad::logErrT(QStringLiteral("Tellor::oplKreKrt: %1").arg(what));
    chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"), QStringLiteral("Пинпад: %1").arg(what)));
    const bool savedNet = isNetZapr;
    const bool savedBusy = flItogBusy;
    isNetZapr = true;
    flItogBusy = true;
    // The emergency cancel of the operation; a terminal that has none
    // refunds it by the reference number of its slip. A cancel the terminal
    // carried out for another amount than the card paid answers not
    // cancelled and leaves its own slip in the receipt: the payment is
    // reversed already, and a refund by number would reverse it once more.
    const int slipBefore = lastCancelSlipAt();
    // The terminal prints nothing of its own: the approval and what reverses
    // it are printed below, once each.
    bool done = curPp->avarOtm(pjcc, curPpMain, parentWid, false) == 1;
    const bool otherCancel = !done && lastCancelSlipAt() > slipBefore;
    if (!done && !otherCancel) {
        const int at = pjcc->findLastRecKop(jrn->getKop(QStringLiteral("RRN")));
        QByteArray r = at >= 0 ? pjcc->getRec(at) : QByteArray();
        const QString rrn = at >= 0 ? TabDsr::stringFromRec(&r, jrn->txtText, QString()).trimmed() : QString();
        done = !rrn.isEmpty() && curPp->vzvRrn(pjcc, curPpMain, approved, rrn, false, parentWid) == 0;
    }
    // A slip the register refused is told; the terminal's state is what the
    // cashier is told after it.
    static_cast<void>(printSettledSlips(kind, curPpMain)); // its error shown, the payment's state told below
    isNetZapr = savedNet;
    flItogBusy = savedBusy;
    const QString msg = curPp->getLastMsg();
    // The terminal has answered for the operation, whatever it did.
    curPp->oplTerm();
    SysLoad::logText(QStringLiteral("Tellor::otherAmount: %1 %2 %3 %4").arg(approved).arg(summa).arg(done).arg(otherCancel));
    if (!done) {
        // Not cancelled, or cancelled for another amount: the cashier
        // settles it on the terminal.
        const QString pperr = otherCancel ? QStringLiteral("Пинпад: отмена выполнена не на сумму оплаты: %1")
                                          : QStringLiteral("Пинпад: отмена не выполнена: %1");
        const QString state = otherCancel ? QStringLiteral("\nТерминал отменил оплату не на сумму оплаты")
                                          : QStringLiteral("\nОплата не отменена на терминале");
        const QString todo = otherCancel ? QStringLiteral(".\nПроверьте операцию на терминале. Чек не оплачен.")
                                         : QStringLiteral(".\nОтмените операцию на терминале. Чек не оплачен.");
        chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"), pperr.arg(msg)));
        outError(1, title, what + state + (msg.isEmpty() ? QString() : QStringLiteral(": ") + msg.trimmed()) + todo);
        saveChekOrTell(title);
        return 2;
    }
    markCardOprCancelled();
    chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"), QStringLiteral("Пинпад: оплата отменена на терминале.")));
    koStrItogIfNoOpl();
    outError(1, title, what + QStringLiteral("\nОплата отменена на терминале. Чек не оплачен."));
    saveChekOrTell(title);
    return 2;
}

void Tellor::setCurPp(bool main)
{
    const int vibor = nastrterm ? nastrterm->viborPp() : 0;
    int which = -1;  // 0 the main terminal, 1 the additional one
    if (vibor == 0)
        which = 0;
    else if (vibor == 1)
        which = 1;
    else if (vibor == 2)
        which = main ? 0 : 1;
    curPp = which == 0 ? pinpad : which == 1 ? doppinpad : nullptr;
    curPpOk = curPp && ppUsable[which];
    curPpErr = curPp ? ppRefusal[which] : QString();
    curPpMain = main;
    SysLoad::logText(QStringLiteral("Tellor::setCurPp: %1 %2 %3 %4").arg(main).arg(vibor).arg(which).arg(curPpOk));
}

void Tellor::setFrForPp()
{
    const int pp = nastrterm ? nastrterm->viborPp() : 0;
    const int fr = nastrterm ? nastrterm->viborFr() : 0;
    const auto bind = [this](int which, FiscReg *reg) {
        Pinpad *p = which == 0 ? pinpad : doppinpad;
        if (p && ppUsable[which])
            p->setFr(reg);
    };
    if (pp == 0 || pp == 1) {
        bind(pp, fr == 1 ? dopfiscReg : fiscReg);
    } else if (pp == 2) {
        if (fr == 0) {
            bind(0, fiscReg);
        } else if (fr == 1) {
            bind(1, dopfiscReg);
        } else {
            bind(0, fiscReg);
            bind(1, dopfiscReg);
        }
    }
    SysLoad::logText(QStringLiteral("Tellor::setFrForPp: %1 %2").arg(pp).arg(fr));
}

bool Tellor::testKreKrt(bool main)
{
    const int which = main ? 0 : 1;
    Pinpad *p = main ? pinpad : doppinpad;
    ppRefusal[which].clear();
    if (!p) {
        ppUsable[which] = false;
        return false;
    }
    if (!p->testAtOpen) {
        ppUsable[which] = true;
        return true;
    }
    const bool savedNet = isNetZapr;
    isNetZapr = true;
    const bool link = p->testLink();
    isNetZapr = savedNet;
    if (link) {
        ppUsable[which] = !p->flNoInit;
        return ppUsable[which];
    }
    outError(1, QStringLiteral("Регистрация кассира."),
             main ? QStringLiteral("Пинпад: нет связи.\nОплата по основному пинпаду запрещена.")
                  : QStringLiteral("Доп. пинпад: нет связи.\nОплата по дополнительному пинпаду запрещена."));
    ppUsable[which] = false;
    ppRefusal[which] = lastErrText;
    return false;
}

void Tellor::markCardOprCancelled()
{
    const int kBank = jrn->getKop(QStringLiteral("BANKCHEK"));
    const int kRrn = jrn->getKop(QStringLiteral("RRN"));
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray rec = pjcc->getRec(i);
        const int op = jrn->getOper(&rec);
        if (op != kBank && op != kRrn)
            continue;
        jrn->putOper(jrn->getKop(op == kBank ? QStringLiteral("BANKOTM") : QStringLiteral("RRNOTM")), &rec);
        pjcc->replRec(i, rec);
    }
    flOprKreKrt = false;
    oprKreKrtNach.clear();
}

bool Tellor::isOprKreKrt()
{
    if (!pjcc || !jrn || pjcc->getRecCount() == 0)
        return false;
    if (flOprKreKrt && pjcc->getRec(0) == oprKreKrtNach)
        return true;
    return pjcc->findRecKop(jrn->getKop(QStringLiteral("BANKCHEK"))) >= 0
           || pjcc->findRecKop(jrn->getKop(QStringLiteral("RRN"))) >= 0;
}

bool Tellor::ppSideOfChek()
{
    bool allowed = true;
    return getRecCountForFr(nullptr, false, true, &allowed) == 1;
}

bool Tellor::otmLastOprKreKrt(bool cancel, bool emergency, bool strikeOut)
{
    // A receipt that came back after a restart has no current terminal yet:
    // the one its side chooses did the operation.
    if (cancel && !curPp && isOprKreKrt())
        setCurPp(ppSideOfChek());
    if (!cancel) {
        if (strikeOut)
            koStrBeznal();
        return true;
    }
    if (!curPp) {
        // The terminal made the payment and none is linked to reverse it:
        // the bank holds the buyer's money, so the part stays paid (a
        // receipt cancelled all the same tells the refund by its number).
        const QString msg = QStringLiteral("Оплата по карте проведена терминалом, а терминал не подключён: оплата не "
                                           "отменена.");
        chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"),
                                 QStringLiteral("Пинпад: отмена оплаты по кредитной карте: терминал не подключён")));
        outError(1, QStringLiteral("Отмена оплаты по кредитной карте."), msg);
        if (!splitMain)
            saveChekOrTell(QStringLiteral("Отмена оплаты по кредитной карте."));
        return false;
    }
    const int reversed = reverseAtTerminal(emergency);
    if (reversed < 0)
        return false;  // the terminal not asked, the disk's refusal told
    const bool ok = reversed == 1;
    SysLoad::logText(QStringLiteral("Tellor::otmLastOprKreKrt: %1 %2").arg(emergency).arg(ok));
    if (!ok) {
        const QString msg = curPp->getLastMsg();
        chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"),
                                 QStringLiteral("Пинпад: отмена оплаты по кредитной карте: %1").arg(msg)));
        outError(1, QStringLiteral("Отмена оплаты по кредитной карте."), msg);
        if (!splitMain)
            saveChekOrTell(QStringLiteral("Отмена оплаты по кредитной карте."));
        return false;
    }
    curPp->oplTerm();
    chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"),
                             QStringLiteral("Пинпад: отмена оплаты по кредитной карте без ошибок.")));
    markCardOprCancelled();
    // A payment struck out leaves the receipt with its cancel: on the disk
    // the receipt never holds a card payment the terminal has reversed,
    // which its next total would register as paid.
    if (strikeOut)
        koStrBeznal();
    // The terminal has cancelled it: the cashier learns when the disk does
    // not know it yet. (The main part of a split receipt leaves the whole
    // receipt on the disk, unpaid as it comes back.)
    if (!splitMain)
        saveChekOrTell(QStringLiteral("Отмена оплаты по кредитной карте."));
    return true;
}
