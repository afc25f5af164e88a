// Opening the sales mode for a cashier and leaving it for a restart: the
// registers, the shift journal and the desk screen are brought into a state
// in which goods can be sold, and the opening records go into the journal.

#include "desk/Tellor.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "app/ProgramGlobals.h"
#include "admin/KasAdmRpt.h"
#include "admin/Reports.h"
#include "app/SysLoad.h"
#include "devices/Pinpad.h"
#include "directories/LastTellor.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/ItemFmt.h"
#include "ui/KasWin.h"
#include "ui/PopupWins.h"

namespace {

const int kKasIdfKind = 6;   // the record kind of the cashier's journal records

bool twoFr()
{
    return dopfiscReg && nastrterm && nastrterm->viborFr() != 0;
}

} // namespace

int Tellor::otkrConfirmSecs(const QString &setting)
{
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    if (!ok)
        return 30;
    if (n < 10 || n > 60)
        return 10;
    return n;
}

QString Tellor::otkrFrError(int rc, bool main) const
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    const QString name = reg ? reg->frName() : QString();
    const QString text = reg ? reg->getErrText(rc) : QString();
    return (main ? QStringLiteral("Ошибка ФР %1\n %2") : QStringLiteral("Ошибка доп. ФР %1\n %2")).arg(name, text);
}

bool Tellor::otkrFail(const QString &text)
{
    pbarZakr();
    SysLoad::logErrT(QStringLiteral("Tellor::otkr: ") + text);
    setOtkrError(text);
    return false;
}

void Tellor::setOtkrError(const QString &text)
{
    kasRegim = 0;
    emit snKasInitError(text);
}

bool Tellor::jrnHttpErrKasOtkr()
{
    const QString v = jrnsmen ? jrnsmen->getRezCpy(QStringLiteral("выдача ошибок"), QString()) : QString();
    SysLoad::logText(QStringLiteral("Tellor::jrnHttpErrKasOtkr: \"%1\"").arg(v));
    return v == QStringLiteral("при регистрации кассира") || v == QStringLiteral("всегда");
}

bool Tellor::jrnHttpErrAll()
{
    const QString v = jrnsmen ? jrnsmen->getRezCpy(QStringLiteral("выдача ошибок"), QString()) : QString();
    return v == QStringLiteral("всегда");
}

// The shift journal's last message when journal copies go to the journal
// server and its errors are shown at the cashier's opening.
void Tellor::otkrKeepJrnMsg()
{
    if (jrnsmen && jrnsmen->httpOn && jrnHttpErrKasOtkr() && !jrnsmen->getLastMsg().isEmpty())
        jrnSrvMsg = jrnsmen->getLastMsg();
}

int Tellor::otkrOpenShift(bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 0;
    frRc = reg->smenaOtkr(kasNom, kasFio, main ? dopfiscReg != nullptr : true);
    if (frRc != 0)
        return frRc;
    (main ? lastFrStat : doplastFrStat) = reg->stat(QStringLiteral("Tellor::otkr:"));
    // The back office starts its delivery numbers of the new shift.
    if (main && pduskorvex)
        pduskorvex->smenOtkr(ParaZI(lastFrStat.lastShift + 1, 0));
    return 0;
}

void Tellor::otkrPut(const QByteArray &rec)
{
    if (rec.isEmpty() || pjcc->putNewRec(rec) >= 0)
        return;
    QByteArray r = rec;
    SysLoad::logErrT(QStringLiteral("Tellor::otkr: запись %1 не помещена").arg(jrn->recToReadable(r, QStringLiteral(";"))));
}

void Tellor::otkrUnload()
{
    if (pjcc->unload())
        return;
    // The records are logged and go: left in the open receipt they would
    // pass for a receipt.
    SysLoad::logErrT(QStringLiteral("Tellor::otkr: записи открытия кассира не записаны в журнал смены"));
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray r = pjcc->getRec(i);
        SysLoad::logErrT(QStringLiteral("Tellor::otkr:   %1").arg(jrn->recToReadable(r, QStringLiteral(";"))));
    }
    pjcc->clear();
}

void Tellor::otkrFrRecs()
{
    otkrPut(jrn->CreRmk(true));
    otkrPut(jrn->CreFrPo(true));
    if (twoFr()) {
        otkrPut(jrn->CreRmk(false));
        otkrPut(jrn->CreFrPo(false));
    }
}

bool Tellor::otkr(int nom, QWidget *parent)
{
    const QString title = QStringLiteral("Открытие кассира");
    // A desk whose initialisation failed has no receipt and no window.
    if (!pjcc || !kasWin)
        return otkrFail(QStringLiteral("Ошибка инициализации кассира. См. log."));
    koEmlScanInit();
    // 1.
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::otkr: %1 %2,%3 %4x%5 %6")
                             .arg(nom)
                             .arg(kasRect.x())
                             .arg(kasRect.y())
                             .arg(kasRect.width())
                             .arg(kasRect.height())
                             .arg(tabChek ? tabChek->columnCount() : 0));
    ktnMarka.clear();
    jrnSrvMsg.clear();

    // 2. Confirmation.
    const QString fio = spravkas ? spravkas->getFio(nom) : QString();
    if (nastrterm && nastrterm->getBoolOption(QStringLiteral("запрос подтверждения при входе в режим продаж"))) {
        const int secs = otkrConfirmSecs(
            nastrterm->getOption(QStringLiteral("таймаут подтверждения при входе в режим продаж(сек.)")));
        const int r = errCaseTmt(QStringLiteral("Вход в режим продаж"),
                                 QStringLiteral("Продолжить работу как \"%1\"?").arg(fio), QStringLiteral("Да"),
                                 QStringLiteral("Нет"), false, parent, secs);
        if (r != 1)
            return otkrFail(QStringLiteral("Отказ от входа в режим продаж с кассиром \"%1\"").arg(fio));
    }

    // 3. Reset.
    kegCnt = 0;
    dbgAct = 0;
    vzvDostNom = -1;
    if (nastrterm)
        nastrterm->resetTempFr();
    curPp = nullptr;
    flSprDk = flKegOpr = false;
    flAsk18 = true;
    rebootPending = false;
    kasActive = false;
    dopChekDone = false;
    pkQueue.clear();
    keyLock = true;

    // 4. Screen.
    if (kasWin) {
        if (kasRect.isValid())
            kasWin->setGeometry(kasRect);
        kasWin->show();
    }
    for (QWidget *w : {static_cast<QWidget *>(lblChekParm), static_cast<QWidget *>(lblSmena),
                       static_cast<QWidget *>(lblKasParm), static_cast<QWidget *>(lblStatus),
                       static_cast<QWidget *>(tabChek), static_cast<QWidget *>(edVvod)})
        if (w)
            w->show();
    pbarOtkr(title);
    // The goods-button names of catering operation come with the goods-button
    // panels, which this desk does not have yet.
    prdKlavOtkr();

    // 5. Cashier.
    kasNom = nom;
    kasFio = fio;
    kasPrava = spravkas ? spravkas->intGetPrava(nom) : 0;
    kasPravaStr = spravkas ? spravkas->stringGetPrava(nom) : QString();
    lastKasNom = kasNom;
    lastKasFio = kasFio;
    lastKasPrava = kasPrava;
    lastKasPravaStr = kasPravaStr;
    lastTellor.nom = kasNom;
    lastTellor.fio = kasFio;
    lastTellor.prava = kasPrava;
    lastTellor.sprava = kasPravaStr;

    // 6. Receipts left in registration, a cash in or out first.
    regBackAtOpening();

    // 7. Main register.
    frRc = testFrTape(title, true, kasWin);
    if (frRc != 0)
        return otkrFail(otkrFrError(frRc, true));
    if (lastFrStat.errFlags & 0x20) {
        frRc = frErrCase(title, true, kasWin);
        if (frRc != 0)
            return otkrFail(otkrFrError(frRc, true));
    }
    // 8. Additional register.
    if (twoFr()) {
        frRc = testFrTape(title, false, kasWin);
        if (frRc != 0)
            return otkrFail(otkrFrError(frRc, false));
        if (doplastFrStat.errFlags & 0x20) {
            frRc = frErrCase(title, false, kasWin);
            if (frRc != 0)
                return otkrFail(otkrFrError(frRc, false));
        }
    }

    // 9. A journal left open over a shift the register closed (a close cut
    // short), also when a document made since opened the next one, gets the
    // Z records it lacks and is closed; opening goes on and shows a failure
    // with its other messages.
    TypeErrText_ avarRez;
    if (reports && reports->jrnOfClosedShift(lastFrStat))
        avarRez = reports->avarJrnZrpt(kasNom);

    // 10. The date and time, when the settings ask for them, while the
    // shifts are closed: a failure stops the opening with its reason.
    if (nastrterm && nastrterm->getBoolOption(QStringLiteral("установка времени при входе в режим кассира"))
        && kasadmrpt && lastFrStat.shiftState == 0 && (!twoFr() || doplastFrStat.shiftState == 0)) {
        if (kasadmrpt->rptKasSetDateTime(kasWin) != 0)
            return otkrFail(kasadmrpt->getLastMsg());
        if (fiscReg)
            lastFrStat = fiscReg->stat(QStringLiteral("Tellor::otkr:"));
    }

    // 11. Shift on the registers.
    if (lastFrStat.shiftState == 0 && otkrOpenShift(true) != 0)
        return otkrFail(otkrFrError(frRc, true));
    if (fiscReg)
        lastFrStat = fiscReg->stat(QStringLiteral("Tellor::otkr:"));
    if (twoFr()) {
        if (doplastFrStat.shiftState == 0 && otkrOpenShift(false) != 0)
            return otkrFail(otkrFrError(frRc, false));
        doplastFrStat = dopfiscReg->stat(QStringLiteral("Tellor::otkr:"));
    }

    // 12. Shift in the journal.
    const bool newShift = !jrnsmen || !jrnsmen->smenaOpened();
    if (newShift) {
        if (lastFrStat.shiftState == 0) {
            if (otkrOpenShift(true) != 0)
                return otkrFail(otkrFrError(frRc, true));
        }
        if (jrnsmen)
            jrnsmen->setCurZ(lastFrStat.lastShift + 1);
        otkrPut(jrn->CreJrn());
        otkrPut(jrn->creVERSION());
        if (spravtov)
            otkrPut(jrn->creBA(QStringLiteral("KST"), spravtov->kstToJrn()));
        otkrFrRecs();
        otkrPut(jrn->CreRmk2());
        setFrParmForChek(true);
        otkrPut(creKasIdfRec(QStringLiteral("SMNOTKR"), chekNomFr + 1, kKasIdfKind, true));
        otkrUnload();
        otkrKeepJrnMsg();
    } else {
        if (jrnsmen->getSmnOtkrKasNom(ParaZI()) < 0) {
            setFrParmForChek(true);
            otkrPut(creKasIdfRec(QStringLiteral("SMNOTKR"), chekNomFr + 1, kKasIdfKind, true));
            otkrUnload();
        }
        jrnsmen->setCurZ(lastFrStat.lastShift + 1);
    }

    // 13. Cashier on the registers.
    if (fiscReg) {
        frRc = fiscReg->setTellor(kasNom, kasFio, true);
        if (frRc != 0)
            return otkrFail(otkrFrError(frRc, true));
    }
    if (twoFr()) {
        frRc = dopfiscReg->setTellor(kasNom, kasFio, true);
        if (frRc != 0)
            return otkrFail(otkrFrError(frRc, false));
    }

    // 14. Focus.
    pwidScMc = kasWin;
    bringForward(kasWin);
    outSmena(lastFrStat.lastShift + 1);

    // 15. The records of the cashier's registration.
    if (!newShift) {
        otkrFrRecs();
        otkrPut(jrn->CreRmk2());
        otkrPut(jrn->creVERSION());
    }
    otkrPut(jrn->creDokNom(QStringLiteral("VIBORFR"), nastrterm ? nastrterm->viborFr() : 0));
    otkrUnload();
    setFrParmForChek(true);
    const QByteArray kasReg = creKasIdfRec(QStringLiteral("KASREG"), chekNomFr, kKasIdfKind, true);
    otkrPut(kasReg);
    otkrUnload();
    otkrKeepJrnMsg();

    // 16. Payment names.
    oplName1 = QStringLiteral("НАЛИЧНЫЕ");
    FiscReg *oplFr = dopfiscReg && flDopFrOk && twoFr() ? dopfiscReg : fiscReg;
    for (int n = 2; n <= 4; ++n) {
        QString name = nastrterm ? nastrterm->getTellorForOPL(n) : QString();
        if (name.isEmpty() && oplFr) {
            bool ok = true;
            const TypeReg reg = oplFr->getReg(QStringLiteral("назв.оплата%1").arg(n), &ok);
            if (reg.value)
                name = reprFromBin(reg.value, reg.kind, reg.items, QString()).trimmed();
        }
        (n == 2 ? oplName2 : n == 3 ? oplName3 : oplName4) = name;
    }
    oplNameSbp = QStringLiteral("СБП");
    SysLoad::logText(QStringLiteral("Tellor::otkr opl: \"%1\" \"%2\" \"%3\"").arg(oplName2, oplName3, oplName4));
    setKeyOpl();

    // 17. Panels.
    poiskTovKey = nastrterm ? nastrterm->poiskTov() : QString();
    kasIdfFlag = 1;
    outKasParm(kasNom, kasPravaStr, kasFio);
    outChekParm(0, 0, lastFrStat.date, lastFrStat.time, false);
    dpRec = kasReg;
    outDpChek();

    // 18. Mode.
    kasRegim = 1;
    vcMode = false;
    curOpers = prdOpers = kasprdopers;
    koCancel(QString());
    pbarZakr();

    // 19.
    focusGuard = true;
    rptFlags[0] = true;
    rptFlags[1] = rptFlags[2] = false;
    flPkp = flPrd = flVzv = false;
    focusWatch.start(this, &Tellor::slFocusChanged);
    pwidScMc = kasWin;
    if (sfpBarOk) {
        curOtd = -1;
        // The goods buttons work with the goods directory of this opening.
        if (tovPerPage > 0) {
            creVtName();
            if (!flOtdSel)
                obptPervStc();
        }
    }

    // 20.
    koCancel(QString());
    sverkaDone = false;

    // 21. Reconciliation of the journal and the registers.
    pbarOtkr(QStringLiteral("Сверка по смене."));
    // A reconciliation that failed or disagreed has shown its message; the
    // desk opens with it.
    if (kasSverka(QStringLiteral("Регистрация кассира.")) == 0)
        SysLoad::logText(QStringLiteral("Tellor::otkr: сверка по смене не пройдена"));
    pbarZakr();
    SysLoad::logText(QStringLiteral("Tellor::otkr sverka: %1 %2 \"%3\"")
                         .arg(jrnsmen && jrnsmen->httpOn)
                         .arg(jrnHttpErrKasOtkr())
                         .arg(jrnsmen ? jrnsmen->getLastMsg() : QString()));
    otkrKeepJrnMsg();

    // 22. The registers' count of documents not sent to the data operator
    // reaches the status line.
    for (FiscReg *fr : {fiscReg, dopfiscReg}) {
        if (fr)
            connect(fr, &FiscReg::sgChangeCntFD, this, &Tellor::slChangeCntFD, Qt::UniqueConnection);
    }

    // 23. Deferred receipts.
    minSupChekFn(-1);
    outChekStat();

    // 24. Bank terminals.
    ppLinkOk = dopPpLinkOk = false;
    ppLinkErr.clear();
    dopPpLinkErr.clear();
    SysLoad::logText(QStringLiteral("Tellor::otkr pinpad: %1 %2").arg(pinpad != nullptr).arg(doppinpad != nullptr));
    const auto ppTest = [this](bool main) {
        pbarOtkr(main ? QStringLiteral("Проверка связи с пинпадом.") : QStringLiteral("Проверка связи с доп. пинпадом."));
        const int saved = kasRegim;
        kasRegim = 10;
        const bool ok = testKreKrt(main);
        if (!ok)
            (main ? ppLinkErr : dopPpLinkErr) = lastErrText;
        kasRegim = saved;
        pbarZakr();
        SysLoad::logText(QStringLiteral("Tellor::otkr %1 rez: %2").arg(main ? "pinpad" : "doppinpad").arg(ok));
        return ok;
    };
    if (pinpad)
        ppLinkOk = ppTest(true);
    if (doppinpad)
        dopPpLinkOk = ppTest(false);
    SysLoad::logText(QStringLiteral("Tellor::otkr pinpad doppinpad rez: %1 %2").arg(ppLinkOk).arg(dopPpLinkOk));
    setFrForPp();

    // 25. The emulated scanner is prepared by its own operations when used.
    keyLock = false;
    kasActive = true;

    // 26. Messages that do not stop the opening.
    if (avarRez.code != 0)
        outError(avarRez.code, QStringLiteral("Попытка закрытия незакрытого журнала"), avarRez.text);
    if (!jrnSrvMsg.isEmpty()) {
        SysLoad::logText(QStringLiteral("Tellor::otkr http: ") + jrnSrvMsg);
        outError(0, QStringLiteral("Сервер журналов"), jrnSrvMsg);
    }

    // 27. A self-service desk starts at its welcome screen.
    koSlfBegin();

    // 28. Cash drawer.
    QString djaMsg;
    if (testDjJaDopFr(&djaMsg) != 0)
        outError(1, QStringLiteral("Проверка денежного ящика"), djaMsg);

    // 29. The numbering of the shift's SUPN receipts goes on from the
    // current shift journal.
    if (kasadmrpt && kasadmrpt->rptSupNal(ParaZI(0, 0)) == 0)
        supNalNom = kasadmrpt->supNalLast();

    // The receipt open when the desk was left comes back.
    otkrChekBack();

    // 30.
    SysLoad::logText(QStringLiteral("Tellor::/otkr: %1 %2").arg(sfpBarOk).arg(keyLock));
    return true;
}

void Tellor::regBackAtOpening()
{
    vvdRegBack();
    otmRegBack();
    testChekPriOtkr(0);
    testChekPriOtkr(1);
    // What is left in memory is on the disk as well; it is loaded back at the end.
    if (pjcc->getRecCount() > 0)
        pjcc->clear();
}

void Tellor::otkrChekBack()
{
    // A cash in or out whose money or document the journal refused at the
    // start is tried once more, the opening's own records written since.
    if (vvdToJournal)
        vvdRegBack();
    pjcc->clear();
    if (!storeMoveTold.isEmpty()) {
        outError(1, QStringLiteral("Вход в режим продаж"), storeMoveTold);
        storeMoveTold.clear();
    }
    if (markLeftOnDisk) {
        // a cash in or out the start settled, its mark left on a disk that
        // would not clear it: no receipt
        markLeftOnDisk = false;
        return;
    }
    // the receipt keeps the whole records of the file; a torn tail is
    // dropped, logged and shown to the cashier
    if (!pjcc->load(srabPath + QStringLiteral("/dat/curchek.jrn")) || pjcc->getRecCount() == 0)
        return;
    pjcc->tovReport();
    const bool inRegistration = pjcc->findRecKop(jrn->kopCHEKREGNACH) >= 0;
    if (pjcc->chekType >= 7 && pjcc->chekType <= 9 && !inRegistration) {
        // A cash in, a cash out or a declaration typed and never given to
        // the register: nothing was made, and the cashier is told so.
        const int type = pjcc->chekType;
        const QString title = vvdTitle(type);
        const QString made = type == 7 ? QStringLiteral("не выполнено") : QStringLiteral("не выполнена");
        const QString text = QStringLiteral("%1 %2 %3.")
                                 .arg(title, TabDsr::int64ToStr(pjcc->itog, 4, QString()).trimmed(), made);
        SysLoad::logErrT(QStringLiteral("Tellor::otkr: %1 Касса остановилась до регистрации документа.").arg(text));
        clearChekFile(title);
        if (lastErrCode == 0)
            outError(1, QStringLiteral("Вход в режим продаж"), text);
        return;
    }
    chekStat = 1;
    chekType = chekTip = pjcc->chekType;
    SysLoad::logText(QStringLiteral("Tellor::otkr chek: %1 %2").arg(pjcc->getRecCount()).arg(chekType));
    pjcc->outCurChek(-1);
    outPoditog();
    outChekStat();
    tellSbpLeftAsked();
    if (inRegistration) {
        // Its registration had begun and the register has not finished it
        // (it holds it open, or could not tell): the receipt stays on the
        // screen, never dropped, and the cashier checks the register before
        // it is paid again or cancelled.
        SysLoad::logErrT(QStringLiteral("Tellor::otkr: открытый чек с начатой регистрацией"));
        outError(1, QStringLiteral("Вход в режим продаж"),
                 QStringLiteral("Чек в процессе регистрации.\n"
                                "Проверьте по ФР, зарегистрирован ли чек, перед его оплатой или отменой."));
        return;
    }
    // A return by receipt whose lines were being chosen goes back to its
    // view, its sale and what the sale allows known again.
    if (pjcc->findRecKop(jrn->kopVCREKV) > 0) {
        if (!atItog() && vcBack())
            setVcVzvChek();
        return;
    }
    // A part paid shows with the rest to pay, and the next key goes on from
    // it, as when it was paid (its receipt's additional actions were done
    // before it was taken).
    const int paid = summaOplat();
    if (atItog() && paid > 0 && paid < pjcc->itog) {
        ndoOtkr();
        dopChekDone = true;
    }
}

int Tellor::testDjJaDopFr(QString *msg)
{
    msg->clear();
    if (!nastrterm || !nastrterm->testDJa() || nastrterm->viborDJa() != 1)
        return 0;
    if (flDopFrOk)
        return 0;
    if (!dopfiscReg) {
        *msg += QStringLiteral("Денежный ящик подключён к доп. ФР, доп. ФР отсутствует.");
        return 1;
    }
    const int r = errCase(QStringLiteral("Проверка денежного ящика"),
                          QStringLiteral("Денежный ящик подключён к доп. ФР, который не инициализирован.\r\n"
                                         "Инициализировать доп. ФР?"),
                          QStringLiteral("Да"), QStringLiteral("Нет"), false, kasWin);
    if (r != 1) {
        *msg += QStringLiteral("Денежный ящик недоступен через доп. ФР.");
        return 1;
    }
    QString err;
    int rc = -1;
    if (nastrterm->dopFrInitHook) {
        rc = nastrterm->dopFrInitHook(&err);
    } else if (sysload) {
        rc = sysload->dopFrInit();
        err = sysload->msgDopFr;
    }
    if (rc == 0) {
        *msg += QStringLiteral("Денежный ящик доступен через доп. ФР.");
        return 0;
    }
    *msg += err;
    return 1;
}

void Tellor::koKasReboot()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::koKasReboot:"));
    setFrParmForChek(true);
    const QByteArray rec = creKasIdfRec(QStringLiteral("KASZKR"), chekNomFr, kKasIdfKind, true);
    if (holdsReceipt(pjcc)) {
        // An open receipt stays on the disk for the next opening: the record
        // goes to the journal alone, never the unfinished receipt with it.
        if (!pjcc->unloadRec(rec))
            SysLoad::logErrT(QStringLiteral("Tellor::koKasReboot: запись KASZKR не записана в журнал смены"));
    } else {
        // Register errors waiting alone are in memory only: they go to the
        // journal ahead of the record (or, refused, to the log with it).
        otkrPut(rec);
        otkrUnload();
    }
    kasRegim = 0;
    focusGuard = false;
    kasActive = false;
    focusWatch.stop();
    pwidScMc = nullptr;
    emit snKasReboot(rebootReExec, rebootProg);
}

void Tellor::slReboot(bool flReExec, QString progname)
{
    if (!kasActive)
        return;
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::slReboot: %1 %2").arg(flReExec).arg(progname));
    rebootReExec = flReExec;
    rebootProg = progname;
    // Only a desk at rest restarts at once; a receipt, a report, a list or
    // a prompt in progress restarts when it ends.
    if (chekStat == 0 && kasRegim == 1 && txtInpDone && !questionOpen)
        koKasReboot();
    else
        rebootPending = true;
}
