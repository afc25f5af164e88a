// The total of the open receipt and its registration on one or two
// registers: the receipt goes to a register at most once, is completed and
// journalled, and one a register took while the desk failed is finished
// from what the register reports, at the next total or at the desk opening.
//
// What is on disk while a receipt is at a register: "/dat/curchek.jrn" holds
// the open receipt with its payments and its registration-start record, and
// "lastchek<fr>.jrn.log" the copy sent to the register. Both are written and
// flushed before the register is called; the copy lives until its receipt is
// journalled or settled, and the work after the registration follows its
// removal. Each state and how a start settles it: desk/RECOVERY.md.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "devices/display/DplPok.h"
#include "fiscal/Skidka.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeItogRez.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "fiscal/FrHelpers.h"

#include <QFile>
#include <QWidget>

namespace {

const char kOsn[] = " на осн. ФР";
const char kDop[] = " на доп. ФР";

} // namespace

QString Tellor::lastChekFn(int fr) const
{
    return jrnsmen && !jrnsmen->lastChekPattern.isEmpty() ? jrnsmen->lastChekPattern.arg(fr) : QString();
}

void Tellor::delLastCheks(int fr, bool keepLog)
{
    const QString fn = lastChekFn(fr);
    if (fn.isEmpty())
        return;
    QFile::remove(fn);
    QFile::remove(fn + QStringLiteral(".txt"));
    if (!keepLog)
        QFile::remove(fn + QStringLiteral(".log"));
}

void Tellor::delLastCheks(bool keepLog)
{
    delLastCheks(0, keepLog);
    delLastCheks(1, keepLog);
}

void Tellor::saveLastChek(bool main)
{
    const QString fn = lastChekFn(main ? 0 : 1);
    if (fn.isEmpty() || !pjcctmp || lastChekImage.isEmpty())
        return;
    chekReplace(pjcctmp, lastChekImage, false);
    // Without its copy a duplicate of this receipt finds none (the copy of
    // the receipt before went when the registration began).
    if (!pjcctmp->unload(fn))
        SysLoad::logErrT(QStringLiteral("Tellor::saveLastChek: копия последнего чека не записана в %1").arg(fn));
    pjcctmp->clear();
    QFile::remove(fn + QStringLiteral(".txt"));
    if (!jrnsmen->putSymChek(lastChekImage, fn + QStringLiteral(".txt")))
        SysLoad::logErrT(QStringLiteral("Tellor::saveLastChek: текст последнего чека не записан в %1.txt").arg(fn));
}

void Tellor::protEnd(int outcome, const QString &text)
{
    if (jrnsmen && !jrnsmen->chekEndLog(outcome, text))
        SysLoad::logErrT(QStringLiteral("Tellor::protEnd: конец чека не записан в протокол"));
}

int Tellor::koItog(const QString &caller, bool skipAlk, bool restart)
{
    SysLoad::logText(QStringLiteral("Tellor::koItog: %1").arg(caller));
    // A deferred cash receipt printed and not journalled asks the buyer
    // nothing more and prints nothing more: its total journals it.
    const bool printed = supNalPrinted();
    if (!printed)
        pred18plusItog();
    if (!skipAlk && !printed) {
        const int alk = testAlkToUtm();
        if (alk != 0)
            return alk;
    }
    // The main part of a split receipt left open, paid (its card charged)
    // and marked in registration, is registered with the whole receipt on
    // the disk; its additional part is then the open receipt.
    const QByteArray rest = splitRest;
    splitRest.clear();
    if (!rest.isEmpty() && pdjcc) {
        chekReplace(pdjcc, rest, true);
        splitMain = true;
    }
    flItogBusy = true;
    itogDeferred = false;
    if (!printed)
        itogPromo();
    const int rc = koItogProc1();
    if (rc == 0 && !itogDeferred) {
        if (!printed) {
            avtDopPrnChek();
            avtTovPovtChek();
        }
    } else {
        wid234Zakr();
    }
    if (rc != 0 && !printed && pjcc && pjcc->testSupChek()) {
        for (int n = pjcc->findRecKop(jrn->kopSUPERR); n >= 0; n = pjcc->findRecKop(jrn->kopSUPERR))
            pjcc->remRec(n);
        pjcc->insRec(0, jrn->creTXTM(QStringLiteral("SUPERR"), lastErrCode, lastErrText));
    }
    // A receipt left open goes on from the disk as it stands, with the
    // payments taken for it: after a power cut the buyer is not asked for
    // them again. (The main part of a split receipt leaves the whole
    // receipt on the disk: its caller settles what stays.)
    if (rc != 0 && !itogDeferred && !splitMain && pjcc && holdsReceipt(pjcc))
        saveChekOrTell(QStringLiteral("Регистрация чека"));
    if (!rest.isEmpty() && pdjcc) {
        splitMain = false;
        if (rc == 0 && pjcc && pjcc->getRecCount() == 0) {
            chekReplace(pjcc, rest, true);
            pjcc->outCurChek(-1);
            pjcc->tovReport();
            outPoditog();
        } else {
            splitRest = rest;
        }
    }
    flItogBusy = false;
    SysLoad::logText(QStringLiteral("FreeMemory: чек %1 %2 %3").arg(0).arg(0).arg(0));
    if (nastrterm)
        nastrterm->resetTempFr();
    kasRegim = 1;
    // A restart asked for while the receipt was open happens once it is closed.
    if (restart && (flKasReboot || rebootPending) && pjcc && pjcc->getRecCount() == 0) {
        flKasReboot = rebootPending = false;
        koKasReboot();
    }
    if (rc == 0)
        curPp = nullptr;
    emit snItog();
    return rc;
}

int Tellor::koItogProc1()
{
    getJccStat();
    if (!holdsReceipt(pjcc)) {
        outError(1, QStringLiteral("Регистрация чека"), QStringLiteral("Чек закрыт."));
        return 1;
    }
    if (supNalPrinted())
        return journalSupNalAgain();
    if (!totalsWhole(QStringLiteral("Регистрация чека")))
        return 1;
    // The copy sent to a register stays until its receipt is settled.
    delLastCheks(true);
    const bool repeat = pjcc->findRecKop(jrn->kopCHEKREGNACH) >= 0;
    chekHeader(pjcc);
    regChekType = pjcc->chekType;
    int rc = closeChekIfOtkr(QStringLiteral("Закрытие чека"));
    if (rc != 0)
        return rc;
    pjcc->tovReport();
    const int card = summaBezNal();
    const int cash = pjcc->poluch;
    const int sdacha = pjcc->sdacha;
    chekHeader(pjcc);
    if (pjcc->dostNom >= 0 && card > 0) {
        outError(1, QStringLiteral("Регистрация чека"), QStringLiteral("Чек доставки. Только наличная оплата"));
        return 1;
    }
    if (card == 0)
        curPp = nullptr;
    ozcOtkr();
    bool byOtd = false, allowed = true;
    const int mode = getRecCountForFr(&byOtd, cash > 0, card > 0, &allowed);
    if (!allowed)
        return 3;
    if (cash > 0)
        itogDjaNal();
    regFrMode = mode;
    lastOprRec = cash > 0 ? jrn->creSum2Rec(QStringLiteral("NAL"), cash, QStringLiteral("SDACHANAL"), sdacha)
                 : card > 0 ? jrn->creSum1Rec(QStringLiteral("BEZNAL"), card, 0)
                            : QByteArray();
    rc = itogSup(cash, &itogDeferred);
    if (itogDeferred || rc != 0)
        return rc;
    if (!repeat) {
        const auto take = [](FiscReg *reg, const FrTypeStat &st, RegStart *rs) {
            *rs = RegStart();
            rs->lastChek = st.lastChek;
            rs->fdOk = takeFdRekv(reg, &rs->fd);
            rs->valid = true;
        };
        take(fiscReg, lastFrStat, &regStartOsn);
        regStartDop = RegStart();
        regStartDop.valid = true;
        if (dopfiscReg && nastrterm && nastrterm->viborFr() != 0)
            take(dopfiscReg, doplastFrStat, &regStartDop);
        if (mode == 0)
            return 3;
        return mode == 3 ? itog2fr(false) : itog1fr(mode == 1, false);
    }
    const QString text = QStringLiteral("Повторная регистрация чека, пи=%1").arg(pjcc->itog);
    if (!pjcc->unloadRec(jrn->creTXT(QStringLiteral("FRERR"), text)))
        SysLoad::logErrT(QStringLiteral("Tellor::koItogProc1: запись FRERR не записана в журнал смены"));
    SysLoad::logErrT(text);
    pjcc->tovReport();
    // A prepayment pays like the other kinds; a receipt on credit is settled
    // with no payment, and so is a receipt of 0.00 (nothing to pay).
    if (summaBezNal() == 0 && pjcc->nal == 0 && pjcc->opl3 == 0 && pjcc->opl4 == 0 && pjcc->predopl == 0
        && pjcc->psrKind != 6 && pjcc->itog != 0) {
        outError(1, QStringLiteral("Регистрация чека"), QStringLiteral("В чеке нет оплат."));
        return 1;
    }
    if (mode == 3) {
        if (test2fr() != 0) {
            // A main part the journal refused again waits with the whole
            // receipt, as at the first attempt.
            if (pjcc->getRecCount() > 0) {
                chekReplace(pjcc, psjcc->getChek(), true);
                saveChekOrTell(QStringLiteral("Регистрация чека"));
                return 1;
            }
            chekReplace(pjcc, pdjcc->getChek(), true);
            return itog1fr(false, false);
        }
    } else if (test1fr(mode == 1) != 0) {
        // The message closes the closing window this attempt opened: the
        // cashier still has the change of the receipt to give.
        QWidget *closing = nullptr;
        for (const Widget *w : {&win2, &win21, &win3, &win4})
            if (w->widget && w->widget->isVisible())
                closing = w->widget;
        outError(0, QStringLiteral("Регистрация чека"),
                 QStringLiteral("Чек зарегистрирован. Если чек не напечатан, напечатайте повторный чек"));
        if (closing)
            closing->show();
        return 0;
    }
    if (mode == 0)
        return 3;
    return mode == 3 ? itog2fr(true) : itog1fr(mode == 1, true);
}

int Tellor::itog1fr(bool main, bool repeat)
{
    const bool saved = flItogBusy;
    flItogBusy = true;
    const int rc = itog1frProc(main, repeat);
    flItogBusy = saved;
    return rc;
}

int Tellor::itog1frProc(bool main, bool repeat)
{
    frSufOsn = QString::fromUtf8(kOsn);
    frSufDop = QString::fromUtf8(kDop);
    const QString suffix = main ? frSufOsn : frSufDop;
    const QString tag = main ? QStringLiteral("itog1fr osn") : QStringLiteral("itog1fr dop");
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 3;
    int rc = reg->testChek(pjcc);
    if (rc != 0) {
        outError(rc, QStringLiteral("Регистрация чека"), reg->getErrText(rc));
        return rc;
    }
    rc = itogAlkTests(&itogDeferred);
    if (itogDeferred || rc != 0)
        return rc;
    if (!repeat) {
        // The delivery cash-in is a document of the register: it goes first,
        // so that the numbers this receipt is to get are those after it.
        itogDostVnes(main);
        zavChek(pjcc, main, true);
    }
    // A cash receipt is rounded under the first variant before its copy is
    // written: a receipt recovered after a cut in the register's close must
    // be the one the register took, rounding and all (the register finds it
    // rounded and rounds nothing more).
    nalOkrReg(pjcc);
    // Nothing goes to the register unless its copy is whole on the disk:
    // after a power cut the desk must know what the register got. A copy
    // that failed before is written again.
    const QString copy = lastChekFn(main ? 0 : 1) + QStringLiteral(".log");
    if (jrnsmen && copy.size() > 4) {
        const bool logged = (repeat && !jrnsmen->chekFileToBa(copy).isEmpty())
                            || jrnsmen->chekToLog(pjcc, 2, main ? 0 : 1);
        if (!logged || jrnsmen->chekFileToBa(copy).isEmpty()) {
            outError(1, QStringLiteral("Регистрация чека"),
                     QStringLiteral("Копия чека не сохранена на диске. Регистрация невозможна"));
            return 1;
        }
    }
    pjcc->tovReport();
    if ((pjcc->chekType == 3 || pjcc->chekType == 4) && pjcc->nal > 0) {
        rc = reg->testVipl(pjcc->nal);
        if (rc != 0) {
            // Nothing went to the register: the copy just written names no
            // receipt of it (left, the next start would take it for one).
            if (!repeat)
                QFile::remove(copy);
            outFrError(rc, main);
            return rc;
        }
    }
    if (!repeat)
        setChekRegNach(pjcc, main);
    // Nor unless the receipt marked in registration is on the disk.
    if (!splitMain && !pjcc->toFile()) {
        outError(1, QStringLiteral("Регистрация чека"), QStringLiteral("Чек не сохранён на диске. Регистрация невозможна"));
        return 1;
    }
    // The register gets equal lines grouped and one line per keg mark; the
    // journal gets the receipt as it was entered.
    bool grouped = false;
    if (nastrterm && !nastrterm->regTovPoKol() && nastrterm->grupPriPech()) {
        chekReplace(pjcctmp2, pjcc->getChek(), true);
        grouped = grupChek();
    }
    FrTypeItogRez r;
    if (testMrkChek()) {
        compressChekMrk();
        pjcc->tovReport();
        r = reg->itog(pjcc);
        if (r.rc == 0) {
            itogCmprJrn();
        } else {
            chekReplace(pjcc, pmjcc->getChek(), true);
        }
    } else {
        r = reg->itog(pjcc);
    }
    if (grouped) {
        chekReplace(pjcc, pjcctmp2->getChek(), true);
    }
    SysLoad::logText(QStringLiteral("Tellor::itog1frProc: %1 %2 %3 %4").arg(r.rc).arg(r.dokNom).arg(r.sdacha).arg(r.rezerv));
    rc = r.rc != 0 ? errToStat(r.rc, main) : testKasFrTape(QStringLiteral("Закрытие чека") + suffix, main);
    if (r.rc != 0 && rc == 0)
        rc = r.rc;
    if (rc != 0) {
        outFrError(rc, main);
        return rc;
    }
    if ((main ? lastFrStat : doplastFrStat).chekState == 1) {
        outError(1, QStringLiteral("Закрытие чека.") + suffix, QStringLiteral("Сбой ФР. Чек не закрыт") + suffix);
        return -1;
    }
    afterItog1(suffix, main);
    endChek(tag);
    return 0;
}

int Tellor::itog2fr(bool repeat)
{
    chekNaDva(true);
    // The whole receipt stays on the disk while its main part is at the register.
    if (!saveChek(QStringLiteral("Регистрация чека"), psjcc)) {
        if (!repeat)
            udalChekRegNach(pjcc);
        return 1;
    }
    chekReplace(pjcc, pojcc->getChek(), true);
    splitMain = true;
    int rc = itog1fr(true, repeat);
    splitMain = false;
    // A main part the register took but the journal refused (it is still
    // open) waits too: the whole receipt stays open, marked in registration,
    // and the next total finishes that part before the additional one.
    if (rc != 0 || pjcc->getRecCount() > 0) {
        chekReplace(pjcc, psjcc->getChek(), true);
        saveChekOrTell(QStringLiteral("Регистрация чека"));
        return rc != 0 ? rc : 1;
    }
    chekReplace(pjcc, pdjcc->getChek(), true);
    return itog1fr(false, false);
}

bool Tellor::nalOkrFits(const JrnCurCh *chek)
{
    return nastrterm && chek->opl2 + chek->opl3 + chek->opl4 == 0 && chek->predopl == 0 && chek->psrKind != 6
           && chek->vcp == 0;
}

void Tellor::nalOkrReg(JrnCurCh *chek)
{
    chek->tovReport();
    if (!nalOkrFits(chek))
        return;
    const int okr = nastrterm->itogOkrNal(chek->itog);
    if (okr < chek->itog)
        chek->setNalOkrRM(chek->itog - okr, 0);
}

void Tellor::afterItog1(const QString &suffix, bool main)
{
    // Leaving a registered receipt unjournalled is a recovery test that only
    // the program's test mode may ask for; until that switch exists the
    // request is dropped.
    if (dbgAct == 1) {
        dbgAct = 0;
        SysLoad::logText(QStringLiteral("Tellor::afterItog1: DBG 1 без режима проверки не выполняется"));
    }
    // Cash rounding changed what the buyer pays: the change window again.
    // A part of a receipt over two registers is not what the buyer pays:
    // the window of the whole receipt stays.
    if (regFrMode != 3 && isPrdOkrNal())
        ozcOtkr();
    const int markAt = pjcc->findRecKop(jrn->kopCHEKREGNACH);
    const QByteArray mark = markAt >= 0 ? pjcc->getRec(markAt) : QByteArray();
    zavChek(pjcc, main, false);
    lastChekImage = pjcc->getChek();
    if (!unloadFisChek()) {
        // The register has it: the next total must find it there, never
        // register it again, by the mark of the number it was to get.
        if (!mark.isEmpty())
            chekPut(pjcc, mark);
        else
            setChekRegNach(pjcc, main);
        outError(1, QStringLiteral("Закрытие чека") + suffix, QStringLiteral("Чек не записан в журнал"));
        // The main part of a split receipt leaves the whole receipt on the
        // disk, marked in registration on this register, with the copy: the
        // part alone written over it would lose the additional part.
        if (!splitMain)
            saveChekOrTell(QStringLiteral("Закрытие чека") + suffix);
        return;
    }
    if (splitMain && pdjcc) {
        // What is left of a split receipt: its additional part, not yet sent.
        chekReplace(pjcctmp, pdjcc->getChek(), false);
        saveChekOrTell(QStringLiteral("Закрытие чека") + suffix, pjcctmp);
        pjcctmp->clear();
    } else if (!pjcc->toFile()) {
        // The file keeps the journalled receipt marked in registration: the
        // next opening finds it in the journal and clears it.
        SysLoad::logErrT(QStringLiteral("Tellor::afterItog1: файл открытого чека не очищен после регистрации"));
    }
    saveLastChek(main);
    protEnd(0, QString());
    QFile::remove(lastChekFn(main ? 0 : 1) + QStringLiteral(".log"));
    afterJournalled(main);
}

void Tellor::afterJournalled(bool main)
{
    chekReplace(pjcctmp, lastChekImage, true);
    if (skidka) {
        const int skd = skidka->chekRpt(pjcctmp);
        if (skd != 0)
            outError(skd, QStringLiteral("Скидка. Отчёт по чеку."), skidka->getErrText(skd));
    }
    afterItogLinks(pjcctmp, main);
    // Alcohol whose sale EGAIS acknowledged: its slip on the receipt's register.
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (egaisKasOk && pegaiskas && reg && pegaiskas->testEgaisKvitTov(pjcctmp)) {
        const int rc = reg->printEgaisKvit(pjcctmp);
        if (rc != 0) {
            // The receipt stays registered; its slip can be printed again
            // from the receipt's duplicate.
            SysLoad::logErrT(QStringLiteral("Tellor::afterItog1: квитанция ЕГАИС не напечатана, код %1").arg(rc));
            outError(rc, QStringLiteral("ЕГАИС: печать квитанции."), reg->getErrText(rc));
        }
    }
    // The further bank slips of the registered receipt.
    uslCurBankChek1(pjcctmp, main);
    pjcctmp->clear();
}

void Tellor::endChek(const QString &tag)
{
    SysLoad::logText(QStringLiteral("Tellor::endChek: %1").arg(tag));
    // A purchase or a sale chosen by its key was this receipt's kind alone:
    // the next receipt is of the terminal's own kind again.
    pkpChosen = prdChosen = false;
    flAsk18 = true;
    kegCnt = 0;
    actBegRec = 0;
    // Kegs a sale emptied are disconnected in the shift journal.
    delKegOst0();
    getJccStat();
    // A receipt paid without cash has no change window, nor has a return
    // paid out in cash: the buyer's display shows the payment that closed it
    // once the command is done.
    QByteArray closing = lastOprRec;
    if (jrn && !closing.isEmpty()) {
        const int kop = jrn->getOper(&closing);
        const bool paidOut = regChekType == 3 || regChekType == 4;
        if (kop == jrn->getKop(QStringLiteral("BEZNAL")) || (paidOut && kop == jrn->getKop(QStringLiteral("NAL")))) {
            dpRec = closing;
            // A return closed from the sale's view passes no later step
            // that shows it.
            if (paidOut)
                outDpChek();
        }
    }
    if (dplPok)
        dplPok->reklama(0);
}
