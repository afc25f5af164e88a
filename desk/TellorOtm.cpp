// Receipt cancellation: the generic cancel that takes the desk back to plain
// sales input, the cancellation of the whole open receipt (in the journal,
// on the registers where its registration began, at the bank terminal and
// at EGAIS), the journal-only cancellation, and the silent cancellation of a
// receipt that has become empty.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "devices/RfbSbpParm.h"
#include "fiscal/FiscReg.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "ui/KasWin.h"
#include "ui/PopupWins.h"
#include "ui/WidGeometry.h"

#include <QLabel>

namespace {

const char kOtmChek[] = "Отмена чека.";

QString money(int kop)
{
    return QString::number(kop / 100.0, 'f', 2);
}

QString egaisOption(const QString &field)
{
    if (!sysAdm || !fileKesh)
        return QString();
    const QString fn = sysAdm->getBinFileName(QString(), QStringLiteral("ЕГАИС/Опции продажи алкоголя"));
    if (fn.isEmpty() || !fileKesh->isFileExists(fn))
        return QString();
    return fileKesh->getReprFromFile(fn, 0, field, QString());
}

QString egaisFailText()
{
    return QStringLiteral("Регистрация %1 по ЕГАИС не отменена.").arg(QStringLiteral("крепкого алкоголя"));
}

// Lines of a cancellation's message, one after the other.
QString withLine(const QString &text, const QString &line)
{
    if (line.isEmpty())
        return text;
    return text.isEmpty() ? line : text + QStringLiteral("\r\n") + line;
}

} // namespace

void Tellor::koCancel(const QString &reason)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koCancel: %1").arg(reason));
    txtInpDone = true;
    txtInpRez = 1;
    kasRegim = 1;
    coreRegim = QStringLiteral("CONT");  // a kept outside-command sale is dropped
    if (regChekaItogom)
        getJccStat();
    lastErrCode = 0;
    lastErrText.clear();
    lastErrTitle.clear();
    clrInputX();
    if (lblTekTovar)
        lblTekTovar->clear();
    outPoditog();
    flStrVvd = flSprDk = flKegOpr = flPkp = flPrd = flVzv = flPi = flLastTovKol = false;
    // With no receipt open the kind chosen by its key goes with the flags:
    // the next receipt is of the terminal's own kind.
    if (!pjcc || pjcc->getRecCount() == 0)
        pkpChosen = prdChosen = false;
    numBuf.clear();
    numText.clear();
    obrPsKeys.clear();
    dpRec = kopSbros;
    if (chekStat == 1) {
        const FrTypeStat &st = dopfiscReg && nastrterm && nastrterm->viborFr() == 1 ? doplastFrStat : lastFrStat;
        outChekParm(st.lastChek + 1, chekType, st.date, st.time, true);
    } else if (pjcc) {
        pjcc->oplType = 1;
    }
    if (pjcc) {
        pjcc->outCurChek(-1);
        curRow = pjcc->getCurRow();
    }
    curTovToLastReg();
    avtAdmZakr();
    altAdmZakr();
    errWinZakr(errWin, QString());
    ostZakr();
    sprZakr();
    vvZakr();
    infZakr();
    koSlfDiscClose();
    wid234Zakr();
    if (gorKlavSep)
        gorKlavZakr();
    if (!oplKlavSep && oplKlav.widget)
        setWidHidden(oplKlav);
    outChekStat();
    alkTov = false;
    kasRegim = 1;
    ktnMarka.clear();
    avtOtkaz = true;
    if (kasWin)
        pwidScMc = kasWin;
    slSetFocus();
    // Closing the windows must not turn a refused prompt into a confirmed one.
    txtInpDone = true;
    txtInpRez = 1;
    if (rebootPending && chekStat == 0) {
        rebootPending = false;
        SysLoad::logText(QStringLiteral("Tellor::koCancel: перезапуск после чека"));
        koKasReboot();
    }
}

int Tellor::koAvrOtmChek()
{
    if (!avtOper(QStringLiteral("аварийная отмена чека"), QStringLiteral("АВАРИЙНАЯ ОТМЕНА ЧЕКА")))
        return 0;
    return koOtmChek(true);
}

int Tellor::koOtmChek(bool avar)
{
    SysLoad::logText(QStringLiteral("Tellor::koOtmChek: %1").arg(avar));
    flPi = false;
    if (chekStat == 0 || !holdsReceipt(pjcc)) {
        if (vcMode)
            return koVcOtmena();
        outVonError(1, QStringLiteral("Чек закрыт."));
        return 0;
    }
    const int tip = pjcc->chekType ? pjcc->chekType : chekTip;
    if (tip == 7 || tip == 8 || tip == 9 || tip == 23)
        return koDeklOtmChek();
    if (pjcc->testSupChek() && egaisOption(QStringLiteral("отмена отложенного чека")) == QStringLiteral("только при ошибке")
        && pjcc->findRecKop(jrn->kopSUPERR) < 0) {
        outError(1, QStringLiteral("Чек спец.усл.прод."), QStringLiteral("Отмена разрешена только при ошибке"));
        return 0;
    }
    // What the bank or the EGAIS module may hold of the receipt is settled
    // before anything of it is undone.
    if (!cancelSettled(QString::fromUtf8(kOtmChek), true))
        return 0;
    const QString title = QStringLiteral("отмена чека");
    const QString caption = QStringLiteral("ОТМЕНА ЧЕКА");
    if (pjcc->findRecKop(jrn->kopCHEKREGNACH) < 0) {
        if (avtOper(title, caption))
            otmChek();
        return 0;
    }
    // The registration began: the registers may hold the receipt.
    if (getStat(QStringLiteral("koOtmChek"), QStringLiteral("Закрытие чека")) != 0) {
        if (avar) {
            lastErrCode = 0;
            otmChek();
        }
        return 0;
    }
    pjcc->tovReport();
    bool byOtd = false, allowed = true;
    const int mode = getRecCountForFr(&byOtd, pjcc->nal > 0, summaBezNal() > 0, &allowed);
    if (!allowed || mode == 0)
        return 0;
    if (mode == 3) {
        if (test2fr() != 0) {
            outError(0, QStringLiteral("Отмена чека"),
                     QStringLiteral("Чек по основному ФР уже зарегистрирован. Если чек не напечатан, напечатайте повторный чек"));
            chekReplace(pjcc, pdjcc->getChek(), true);
            saveChekOrTell(QStringLiteral("Отмена чека"));
            pjcc->outCurChek(-1);
            return 0;
        }
    } else if (test1fr(mode == 1) != 0) {
        outError(0, QStringLiteral("Отмена чека"),
                 QStringLiteral("Чек уже зарегистрирован. Если чек не напечатан, напечатайте повторный чек"));
        return 0;
    }
    if (!avtOper(title, caption))
        return 0;
    keyLock = true;
    const QString back = handBackText();
    QString krtText;
    // The terminal's payment is in the receipt also when the desk's flag is
    // gone (a receipt brought back after a restart): it is reversed as well.
    if (flOplKrt || isOprKreKrt()) {
        if (!vzvRrnMade() && otmLastOprKreKrt(true, avar))
            flOplKrt = false;
        else
            krtText = krtNotReversedText();
    }
    krtText = withLine(krtText, back);
    const QString egais = otmEgaisKvitTov(pjcc) ? egaisFailText() : QString();
    if (kasSverkaOper(tip, QString::fromUtf8(kOtmChek)) != 0) {
        if (otmChekNoReg(3))
            otmChekReport(krtText, egais);
        keyLock = false;
        return 0;
    }
    bool jrnDone = false, jrnRefused = false;
    bool osnOk = true, dopOk = true;
    int rc = 0;
    bool rcMain = true;
    const auto cancelOn = [&](bool main) {
        FiscReg *reg = main ? fiscReg : dopfiscReg;
        const FrTypeStat st = reg->stat(QStringLiteral("koOtmChek"));
        if (st.rc != 0) {
            rc = st.rc;
            rcMain = main;
            return false;
        }
        (main ? lastFrStat : doplastFrStat) = st;
        if (st.chekState != 1)
            return true;
        if (!jrnDone) {
            // The register cancels only what the journal took.
            if (!otmChekNoReg(main ? 1 : 2)) {
                jrnRefused = true;
                return false;
            }
            jrnDone = true;
        }
        // The register is given the receipt it holds open, so that it
        // counts the cancellation the journal counts; refused, it still
        // holds it, and its next cancel there is given it.
        const int r = otmenaOf(reg, otmChekImage);
        otmHeld[main ? 0 : 1] = r != 0 ? otmChekImage : QByteArray();
        if (r != 0) {
            rc = r;
            rcMain = main;
        }
        return r == 0;
    };
    if (fiscReg)
        osnOk = cancelOn(true);
    if (!jrnRefused && dopfiscReg && nastrterm && nastrterm->viborFr() != 0)
        dopOk = cancelOn(false);
    if (!jrnDone && !jrnRefused && !otmChekNoReg(3))
        jrnRefused = true;
    if (jrnRefused) {
        // The journal's refusal is on the screen; the receipt stays open.
        keyLock = false;
        return 0;
    }
    if (osnOk && dopOk) {
        otmChekReport(krtText, egais);
    } else {
        QString text = QStringLiteral("%1. Чек отменён по журналу.").arg(getFrError(rc, rcMain));
        if (!osnOk)
            text += QStringLiteral(" ФР. Чек не отменён.");
        if (!dopOk)
            text += QStringLiteral(" Доп. ФР. Чек не отменён.");
        if (!egais.isEmpty())
            text += QLatin1Char(' ') + egais;
        if (!krtText.isEmpty())
            text += QStringLiteral("\r\n") + krtText;
        outError(1, QString::fromUtf8(kOtmChek), text);
    }
    keyLock = false;
    return 0;
}

bool Tellor::cancelSettled(const QString &title, bool ask)
{
    return sbpLetsCancel(title) && egaisLetsCancel(title, ask);
}

QString Tellor::krtNotReversedText()
{
    // A return's refund went to the buyer's card and stays there: refunding
    // the card again by its number would pay the buyer twice.
    if (pjcc->chekType == 3)
        return QStringLiteral("Возврат на карту %1 не отменён: деньги остались на карте покупателя. Сверьте с терминалом")
            .arg(money(pjcc->opl2));
    return QStringLiteral("Оплата по карте %1 не отменена. Необходимо вернуть оплату по RRN").arg(money(pjcc->opl2));
}

void Tellor::otmChekReport(const QString &krtText, const QString &egaisText)
{
    QString text = QStringLiteral("Чек отменён");
    // An unreversed card payment or an EGAIS receipt left standing needs the
    // cashier's action: the message is an error then, never information.
    const bool error = !krtText.isEmpty() || !egaisText.isEmpty();
    if (!egaisText.isEmpty())
        text += QStringLiteral(". ") + egaisText;
    if (!krtText.isEmpty())
        text += QStringLiteral("\r\n") + krtText;
    outError(error ? 1 : 0, QString::fromUtf8(kOtmChek), text);
    if (!error && rebootPending && (!pjcc || pjcc->getRecCount() == 0)) {
        rebootPending = false;
        koKasReboot();
    }
}

int Tellor::otmenaOf(FiscReg *reg, const QByteArray &image)
{
    JCCRepr store;
    JrnCurCh chek;
    if (image.isEmpty() || !chek.init(jrn->recLen, 1000, &store, QStringLiteral("Tellor otmena"), 0))
        return reg->otmena(nullptr);
    chekAppend(&chek, image, true);
    return reg->otmena(&chek);
}

int Tellor::otmenaHeld(bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 1;
    QByteArray &held = otmHeld[main ? 0 : 1];
    const int rc = otmenaOf(reg, held);
    SysLoad::logText(QStringLiteral("Tellor::otmenaHeld: %1 %2 %3").arg(main).arg(!held.isEmpty()).arg(rc));
    if (rc == 0)
        held.clear();
    return rc;
}

void Tellor::otmChek()
{
    keyLock = true;
    const QString back = handBackText();
    QString krtText;
    if (flOplKrt || isOprKreKrt()) {
        pjcc->tovReport();
        if (!vzvRrnMade() && otmLastOprKreKrt(true, true))
            flOplKrt = false;
        else
            krtText = krtNotReversedText();
    }
    const QString egais = otmEgaisKvitTov(pjcc) ? egaisFailText() : QString();
    if (otmChekNoReg(3))
        otmChekReport(withLine(krtText, back), egais);
    keyLock = false;
}

QString Tellor::handBackText()
{
    if (!pjcc || !holdsReceipt(pjcc))
        return QString();
    pjcc->tovReport();
    // A return or a purchase pays out at its registration: nothing of the
    // buyer's is in the drawer before it.
    if (pjcc->chekType != 2 && pjcc->chekType != 5)
        return QString();
    QString text;
    if (pjcc->nal > 0)
        text = QStringLiteral("Верните покупателю наличные %1").arg(money(pjcc->nal));
    // A payment through the terminal is reversed there, or told above.
    if (flOplKrt || isOprKreKrt())
        return text;
    for (int k = 2; k <= 4; ++k) {
        const int v = oplSumma(pjcc, k);
        if (v <= 0)
            continue;
        const QString name = oplName(k).trimmed();
        text = withLine(text, name.isEmpty() ? QStringLiteral("Верните покупателю оплату %1").arg(money(v))
                                             : QStringLiteral("Верните покупателю оплату «%1» %2").arg(name, money(v)));
    }
    return text;
}

bool Tellor::otmChekNoReg(int fr)
{
    otmChekImage.clear();
    // Register errors waiting alone are no receipt to cancel.
    if (!pjcc || !jrn || !holdsReceipt(pjcc))
        return true;
    // The cancel of the deferred ones and the silent one of an emptied
    // receipt come here without the cancel key's question.
    if (!cancelSettled(QString::fromUtf8(kOtmChek), false))
        return false;
    Jrn &j = *jrn;
    flPi = false;
    const QByteArray before = pjcc->getChek();
    putItog(-1);
    const int kon = pjcc->findRecKop(j.kopCHEKKON);
    if (kon >= 0)
        pjcc->remRec(kon);
    const bool sup = pjcc->testSupChek();
    const QString konOpr = sup ? QStringLiteral("SUPOTMKON") : QStringLiteral("OTMKON");
    const int nachKop = sup ? j.kopSUPOTMNACH : j.kopOTMNACH;
    const bool dopExists = dopfiscReg && nastrterm && nastrterm->viborFr() != 0;
    const bool useDop = fr == 2 || (fr == 3 && dopExists && nastrterm->viborFr() == 1);
    int nom;
    int nextBefore = -1;   // the shift's next number, given back when the journal refuses
    if (jrnsmen && jrnsmen->getOption(QStringLiteral("нумерация отменённых чеков"), QStringLiteral("номер ФР"))
                       == QStringLiteral("порядковый номер в смене")) {
        nextBefore = jrnsmen->getNextOtmChekNom();
        nom = nextBefore;
        if (nom == 0 && fileKesh && fileKesh->isFileExists(jrnsmen->optFn))
            nom = fileKesh->getIntFromFile(jrnsmen->optFn, 0, QStringLiteral("номер первого отменённого чека в смене"));
        if (!jrnsmen->setNextOtmChekNom(nom + 1)) {
            // Two cancelled receipts must never share a number: the receipt
            // stays as it was.
            chekReplace(pjcc, before, true);
            pjcc->outCurChek(-1);
            outError(1, QString::fromUtf8(kOtmChek),
                     QStringLiteral("Номер отменённого чека не записан. Чек не отменён.\r\n") + jrnsmen->getLastMsg());
            return false;
        }
    } else {
        nom = (useDop ? doplastFrStat : lastFrStat).lastChek + 1;
    }
    chekHeader(pjcc);
    const int type = pjcc->chekType ? pjcc->chekType : chekType;
    const QByteArray rec = creKasIdfRec(konOpr, nom, type, !useDop);
    chekPut(pjcc, rec);
    bool ok = false;
    pjcc->replRec(0, rec, &ok);
    chekSetKop(pjcc, nachKop, 0);
    pjcc->tovReport();
    const int itog = pjcc->itog;
    if (jrnsmen && !jrnsmen->chekToLog(pjcc, 2, useDop ? 1 : 0))
        SysLoad::logErrT(QStringLiteral("Tellor::otmChekNoReg: отменённый чек не записан в текстовый журнал"));
    const QByteArray cancelled = pjcc->getChek();
    const int konAt = pjcc->findRecKop(sup ? j.kopSUPOTMKON : j.kopOTMKON);
    const QByteArray konRec = konAt >= 0 ? pjcc->getRec(konAt) : QByteArray();
    const qint64 had = jrnsmen ? jrnsmen->records() : 0;
    if (!unloadFisChek()) {
        // Nothing of the cancellation stays: the receipt, its number and
        // its kegs are as they were. A write the disk failed and that could
        // not be cut back leaves the cancellation whole in the journal until
        // the next write cuts it off: its copy and its number stay, so that
        // a start before then, which goes by what the journal holds, finds
        // it journalled (otmRegBack) and does not have it cancelled twice.
        SysLoad::logErrT(QStringLiteral("Tellor::otmChekNoReg: отменённый чек не записан в журнал"));
        const bool left = jrnsmen && jrnsmen->records() > had && !konRec.isEmpty() && cancelJournalled(konRec, had);
        if (!left)
            removeLogFfn(useDop ? 1 : 0);  // its copy would pass for a receipt at a register
        chekReplace(pjcc, before, true);
        pjcc->outCurChek(-1);
        if (nextBefore >= 0 && !left && !jrnsmen->setNextOtmChekNom(nextBefore))
            SysLoad::logErrT(QStringLiteral("Tellor::otmChekNoReg: номер отменённого чека не возвращён: в номерах пропуск"));
        protEnd(1, QStringLiteral("Отмена чека не записана в журнал."));
        outError(1, QString::fromUtf8(kOtmChek), QStringLiteral("Отмена не записана в журнал. Чек не отменён."));
        return false;
    }
    otmChekImage = cancelled;
    // The kegs take back what the receipt took once its cancellation is journalled.
    if (type == 2 || type == 3) {
        chekReplace(pjcc, cancelled, true);
        chekHeader(pjcc);
        koOtmKegChek();
    }
    dpRec = j.creSum1Rec(QStringLiteral("OTMITOG"), itog, 0);
    protEnd(0, QStringLiteral("Чек отменён."));
    // The open receipt goes before its copy: cut between, or the file kept by
    // the disk, the start finds the cancellation journalled by the copy
    // (otmRegBack).
    pjcc->clear();
    if (pjcc->toFile())
        delLastCheks(useDop ? 1 : 0);
    else
        clearChekFile(QString::fromUtf8(kOtmChek)); // tried once more, and told
    endChek(QStringLiteral("otmChek"));
    curPp = nullptr;
    return true;
}

void Tellor::koOtmNulChek()
{
    if (!pjcc || !jrn)
        return;
    if (!holdsReceipt(pjcc)) {
        flAsk18 = true;
        return;
    }
    static_cast<void>(pjcc->recountTotals()); // the totals are what is wanted, counted or not
    Jrn &j = *jrn;
    if (pjcc->findRecKop(j.kopTOV) >= 0)
        return;
    flAsk18 = true;
    if (pjcc->itog != 0 || pjcc->dokNom >= 0 || pjcc->dostNom >= 0)
        return;
    for (int op : {j.kopDK, j.kopBK, j.kopK11B, j.kopDOKNOM, j.kopDOSTNOM})
        if (pjcc->findRecKop(op) >= 0)
            return;
    if (!nastrterm || !nastrterm->avtOtmNulChek())
        return;
    // Emptied with an SBP code or an EGAIS cheque unanswered, it stays, and
    // quietly: this runs after every key, the SBP key or the cancel key
    // settles it first.
    if (RfbSbpParm::markAt(pjcc) >= 0 || egaisSentLeft()) {
        SysLoad::logErrT(QStringLiteral("Tellor::koOtmNulChek: пустой чек с неурегулированной оплатой по СБП или "
                                        "ЕГАИС-чеком оставлен"));
        return;
    }
    const bool saved = keyLock;
    keyLock = true;
    // A refusal of the journal is shown by the cancellation; the empty
    // receipt stays.
    const bool done = otmChekNoReg(3);
    keyLock = saved;
    if (!done)
        SysLoad::logErrT(QStringLiteral("Tellor::koOtmNulChek: пустой чек не отменён"));
}

bool Tellor::cancelJournalled(const QByteArray &kon, qint64 from)
{
    for (qint64 i = jrnsmen->records() - 1; i >= from; --i) {
        QByteArray r = jrnsmen->recordAt(i);
        const int k = r.isEmpty() ? 0 : jrn->getOper(&r);
        if (k == jrn->kopOTMKON || k == jrn->kopSUPOTMKON)
            return r == kon;
    }
    return false;
}

// A cancellation is journalled with its copy for the register beside it
// (the copy's end record its kind, number, register and time), then the
// open receipt's file is cleared and the copy goes. Cut between, the journal
// whose last cancellation ends with the copy's end record, past the records
// it had as the copy was made, has it: the receipt goes; otherwise the copy
// goes and the receipt is open again as before its cancellation, to be
// cancelled again.
void Tellor::otmRegBack()
{
    if (!pjcc || !jrn || !jrnsmen)
        return;
    for (int fr = 0; fr < 2; ++fr) {
        const QString copyFn = lastChekFn(fr) + QStringLiteral(".log");
        const QByteArray copy = jrnsmen->chekFileToBa(copyFn);
        pjcc->clear();
        if (copy.isEmpty())
            continue;
        chekAppend(pjcc, copy, true);
        int at = pjcc->findRecKop(jrn->kopOTMKON);
        if (at < 0)
            at = pjcc->findRecKop(jrn->kopSUPOTMKON);
        const QByteArray kon = at >= 0 ? pjcc->getRec(at) : QByteArray();
        pjcc->clear();
        if (kon.isEmpty())
            continue;
        // Its cancellation comes after the records the journal had as the
        // copy was made: one before, alike to the letter, is another's.
        const bool journalled = cancelJournalled(kon, jrnsmen->copyJournalAt(copyFn));
        SysLoad::logText(QStringLiteral("Tellor::otmRegBack: %1 в журнале %2").arg(fr).arg(journalled));
        if (!journalled) {
            // its copy would pass for a receipt at a register
            removeLogFfn(fr);
            continue;
        }
        const QString title = QString::fromUtf8(kOtmChek);
        // A file the disk keeps keeps the copy: the next start settles it
        // again, and this opening takes the file for no receipt.
        pjcc->clear();
        if (pjcc->toFile()) {
            delLastCheks(fr);
        } else {
            markLeftOnDisk = true;
            SysLoad::logErrT(QStringLiteral("Tellor::otmRegBack: файл открытого чека не очищен"));
        }
        outError(1, title, QStringLiteral("Чек отменён до перезапуска кассы и записан в журнал смены."));
    }
}
