// Deferred receipts leave the store for registration (the next one, or one
// chosen from a list), and a sale paid in cash under special conditions is
// printed as a non-fiscal document through the register's receipt template
// and journalled as a deferred cash receipt (type 20, SUPNALNACH ...
// SUPNALKON, numbered on from the shift journal). The summary of the store
// serves the administrator's report.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/DateTimeText.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTypeDja.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

// ---- Back from the store ----

int Tellor::printSupChek(const QString &name)
{
    if (name.isEmpty())
        return 1;
    // Register errors waiting alone go to the journal first: the receipt
    // brought back takes their place.
    if (!waitingToJournal()) {
        SysLoad::logErrT(QStringLiteral("Tellor::printSupChek: ошибки ФР не записаны в журнал смены, %1 не восстановлен").arg(name));
        return 1;
    }
    if (pjcc->getRecCount() > 0) {
        SysLoad::logErrT(QStringLiteral("Tellor::printSupChek: чек открыт, %1 не восстановлен").arg(name));
        return 1;
    }
    const QString fn = supDir + QLatin1Char('/') + name;
    if (!takeBegin(QStringList{fn}))
        return 1;
    if (restSupChek(name, false) != 0) {
        takeEnd();
        return 1;
    }
    alkTov = false;
    setBegChekDT();
    if (!testVremProdChekSUP()) {
        // Nothing was written at the desk yet: its file stays as it was.
        pjcc->clear();
        takeEnd();
        getJccStat();
        return 3;
    }
    // The desk has it on the disk before the store lets it go; a file that
    // will not go takes it back from the desk: it is in one place only.
    int rc = 0;
    if (!pjcc->toFile()) {
        rc = 1;
    } else if (remSupChek(name) != 0) {
        rc = 2;
    }
    if (rc != 0) {
        pjcc->clear();
        if (!pjcc->toFile())
            SysLoad::logErrT(QStringLiteral("Tellor::printSupChek: файл открытого чека не очищен, %1 и в хранилище").arg(name));
    }
    takeEnd();
    pjcc->outCurChek(-1);
    getJccStat();
    return rc;
}

int Tellor::printNextSupChek()
{
    const QString name = minSupChekFn(-1);
    if (name.isEmpty())
        return 1;
    return printSupChek(name);
}

// ---- Deferred cash receipt ----

bool Tellor::testProdChekOtkr()
{
    if (!holdsReceipt(pjcc)) {
        outVonError(1, QStringLiteral("Чек закрыт."));
        return false;
    }
    chekHeader(pjcc);
    if (pjcc->chekType != 2) {
        outVonError(1, QStringLiteral("Не чек продажи."));
        return false;
    }
    return true;
}

int Tellor::koSupNalFr()
{
    outVonError(1, QStringLiteral("Требуется ввод суммы."));
    return 1;
}

int Tellor::koSumSupNalFr()
{
    const int a = vvSumma;
    if (!testProdChekOtkr())
        return 1;
    if (a == 0) {
        outVonError(1, QStringLiteral("Требуется ввод суммы."));
        return 1;
    }
    pjcc->tovReport();
    if (!oplFits(a))
        return 1;
    bool byOtd = false, allowed = true;
    const int mode = getRecCountForFr(&byOtd, a > 0, false, &allowed);
    if (!allowed || mode == 0) {
        outVonError(1, QStringLiteral("Ошибка регистрации."));
        return 1;
    }
    // A receipt over two registers is due what its parts are due, each
    // rounded on its own (supNalParts).
    const int t = nalDueParts(mode, &Tellor::nalDue);
    // A rounding up can carry the total of a receipt at the maximum past
    // what a receipt may hold: no amount can pay it, so say why.
    if (qint64(t) > JrnCurCh::maxChekSum) {
        outVonError(1, QStringLiteral("Сумма чека с округлением %1 превышает максимально допустимую (%2).")
                           .arg(QString::number(t / 100.0, 'f', 2), QString::number(JrnCurCh::maxChekSum / 100.0, 'f', 2)));
        return 1;
    }
    if (a < t) {
        outVonError(1, QStringLiteral("Введённая сумма меньше суммы чека."));
        return 1;
    }
    sdachaItog = t;
    sdachaPoluch = a;
    sdachaSumma = a - t;
    SysLoad::logText(QStringLiteral("Tellor::koSumSupNalFr poluch sdacha: %1 %2 %3").arg(a).arg(a - t).arg(t));
    // Numbering goes on from the shift journal, so a restart loses no number.
    supNalNom = lastSupNalNom();
    if (nastrterm && nastrterm->viborDJa() == 2) {
        SysLoad::logText(QStringLiteral("Tellor::koSumSupNalFr: встроенный денежный ящик не подключён"));
    } else if (nastrterm && nastrterm->otkrDjaNal() && fiscReg) {
        // The sale goes on: the cashier opens the drawer by its key.
        FrTypeDja dja;
        const int rc = fiscReg->djaOtkr(&dja);
        if (rc != 0)
            SysLoad::logErrT(QStringLiteral("Tellor::koSumSupNalFr: ден. ящик не открыт, код %1").arg(rc));
    }
    regFrMode = mode;
    // The payment stays in memory only: a receipt that does not print comes
    // back as it was, and a repeat writes its total and cash once.
    const QByteArray before = pjcc->getChek();
    Jrn &j = *jrn;
    // What the rounding takes off is the receipt's rounding record, as for
    // a cash sale: it lowers the total the document prints, the journal
    // keeps and the reports read to the total taken.
    supNalOkr(pjcc, t);
    chekPut(pjcc, j.creSum1Rec(QStringLiteral("ITOG"), t, 0));
    lastOprRec = j.creSum2Rec(QStringLiteral("NAL"), a, QStringLiteral("SDACHANAL"), a - t);
    chekPut(pjcc, lastOprRec);
    supDopPart = false;
    const int rc = mode == 3 ? itog2supnfr() : itog1supnfr(mode == 1);
    if (rc != 0) {
        if (supDopPart) {
            // The main part is printed and journalled: what is left is the
            // additional part, without the cash command's records.
            for (int op : {j.kopITOG, j.kopNAL})
                pjcc->remAllKop(op);
        } else {
            chekReplace(pjcc, before, true);
        }
        saveChekOrTell(QStringLiteral("Регистрация чека"));
        pjcc->outCurChek(-1);
    }
    supDopPart = false;
    return rc;
}

void Tellor::supNalOkr(JrnCurCh *chek, int due)
{
    if (due == chek->itog)
        return;
    const int okr = chek->okrDoRubM + chek->itog - due;
    chek->remAllKop(jrn->kopNALOKRRM);
    if (okr != 0)
        chekPut(chek, chek->creOkrRec(okr));
    chek->tovReport();
}

void Tellor::supNalParts()
{
    // Each part is rounded on its own, as each register rounds its part of
    // a cash sale: its document, its journal record and what it takes agree,
    // and the parts come to what the receipt was due.
    for (JrnCurCh *part : {pojcc, pdjcc}) {
        part->tovReport();
        const int due = nalDue(part->itog);
        if (due == part->itog)
            continue;
        part->remAllKop(jrn->kopITOG);
        supNalOkr(part, due);
        chekPut(part, jrn->creSum1Rec(QStringLiteral("ITOG"), due, 0));
        part->tovReport();
    }
    ustChekOpl();
}

int Tellor::itog1supnfr(bool main)
{
    const bool saved = flItogBusy;
    flItogBusy = true;
    const int rc = itog1supnfrProc(main);
    flItogBusy = saved;
    return rc;
}

int Tellor::itog1supnfrProc(bool main)
{
    pjcc->dbgPrintChek(nullptr, QStringLiteral("Tellor::itog1supnfrProc:"));
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    int rc = 601;
    if (reg && reg->fmtChk) {
        JrnCurCh *was = reg->fmtChk->getCurChek();
        reg->fmtChk->setCurChek(pjcc);
        rc = reg->fmtChk->printSupNalChek();
        reg->fmtChk->setCurChek(was);
    }
    SysLoad::logText(QStringLiteral("Tellor::itog1supnfrProc rc: %1").arg(rc));
    if (rc != 0) {
        outFrError(rc, main);
        return rc;
    }
    afterItog1SupNal(main ? frSufOsn : frSufDop, main);
    return 0;
}

int Tellor::itog2supnfr()
{
    chekNaDva(false);
    supNalParts();
    chekReplace(pjcc, pojcc->getChek(), true);
    int rc = itog1supnfr(true);
    if (rc != 0) {
        chekReplace(pjcc, psjcc->getChek(), true);
        pjcc->outCurChek(-1);
        return rc;
    }
    chekReplace(pjcc, pdjcc->getChek(), true);
    pjcc->outCurChek(-1);
    supDopPart = true;
    // The additional part goes to its register only from the disk.
    if (!saveChek(QStringLiteral("Регистрация чека")))
        return 1;
    return itog1supnfr(false);
}

void Tellor::afterItog1SupNal(const QString &suffix, bool main)
{
    SysLoad::logText(QStringLiteral("Tellor::afterItog1SupNal: %1 %2").arg(suffix).arg(main));
    chekHeader(pjcc);
    zavChekSupNal(pjcc, main, false);
    static_cast<void>(journalSupNal(suffix));  // a refusal is told there, the printed receipt kept open
}

bool Tellor::supNalPrinted()
{
    if (!pjcc || !jrn || jrn->kopSUPNALNACH == 0 || pjcc->getRecCount() == 0)
        return false;
    QByteArray first = pjcc->getRec(0);
    return jrn->getOper(&first) == jrn->kopSUPNALNACH;
}

int Tellor::journalSupNalAgain()
{
    QByteArray first = pjcc->getRec(0);
    const bool main = TabDsr::intFromRec(&first, jrn->kiFr) == 0;
    SysLoad::logText(QStringLiteral("Tellor::journalSupNalAgain: %1").arg(main));
    chekHeader(pjcc);
    pjcc->tovReport();
    sdachaItog = pjcc->itog;
    sdachaPoluch = pjcc->poluch;
    sdachaSumma = pjcc->sdacha;
    return journalSupNal(main ? frSufOsn : frSufDop);
}

int Tellor::journalSupNal(const QString &suffix)
{
    const int itog = pjcc->itog;
    if (!unloadFisChek()) {
        outError(1, QStringLiteral("Закрытие чека") + suffix, QStringLiteral("Чек не записан в журнал"));
        saveChekOrTell(QStringLiteral("Закрытие чека") + suffix);
        return 1;
    }
    clearChekFile(QStringLiteral("Закрытие чека") + suffix);
    clearFlags();
    pkpChosen = prdChosen = false;
    endChek(QStringLiteral("Tellor::afterItog1SupNal:"));
    ozcWid(3, QStringLiteral("ИТОГО"), sdachaItog ? sdachaItog : itog, QStringLiteral("НАЛИЧНЫЕ"), sdachaPoluch,
           QStringLiteral("СДАЧА"), sdachaSumma);
    return 0;
}

void Tellor::zavChekSupNal(JrnCurCh *chek, bool main, bool flag)
{
    SysLoad::logText(QStringLiteral("Tellor::zavChekSupNal: %1 %2").arg(main).arg(flag));
    setFrParmForChekSupNal(main);
    zamChekNachSupNal(chek);
    udalChekRegNach(chek);
    udalWrongChekNachEnd(chek);
    zamChekKonSupNal(chek, main);
    dostNomPending = -1;
    ++supNalNom;
    chekType = 20;
    chek->replRec(0, creKasIdfRec(QStringLiteral("SUPNALNACH"), supNalNom, 20, main));
    const QByteArray kon = creKasIdfRec(QStringLiteral("SUPNALKON"), supNalNom, 20, main);
    const int k = chek->findRecKop(jrn->kopCHEKKON);
    if (k >= 0)
        chek->replRec(k, kon);
    else
        chekPut(chek, kon);
}

void Tellor::setFrParmForChekSupNal(bool main)
{
    // The register's parameters as for a receipt, its receipt number aside.
    const int keep = chekNomFr;
    setFrParmForChek(main);
    chekNomFr = keep;
}

void Tellor::zamChekNachSupNal(JrnCurCh *chek)
{
    if (!chek || chek->getRecCount() == 0)
        return;
    Jrn &j = *jrn;
    QByteArray old = chek->getRec(0);
    const QDate d = toDateDD_MM_YY(TabDsr::reprFromRec(&old, j.kiDate, QString()));
    const QTime t = QTime::fromString(TabDsr::reprFromRec(&old, j.kiTime, QString()), QStringLiteral("hh:mm:ss"));
    chekHeader(chek);
    const QString kkm = nastrterm ? nastrterm->nomKkm : QStringLiteral("00");
    chek->replRec(0, j.creKasIdfRec(QStringLiteral("CHEKNACH"), kkm, kasNom, supNalNom + 1,
                                    TabDsr::intFromRec(&old, j.kiChekType), TabDsr::intFromRec(&old, j.kiOplType),
                                    d.isValid() ? d : QDate::currentDate(), t, chek->koefOpl, zNomFr, kasFio,
                                    kasPrava, frOfChek));
    chek->frNom = frOfChek;
}

void Tellor::zamChekKonSupNal(JrnCurCh *chek, bool main)
{
    if (!chek || chek->getRecCount() == 0)
        return;
    Jrn &j = *jrn;
    for (int op : {j.kopITOGFR, j.kopCHEKKON, j.kopFDREKV}) {
        const int n = chek->findRecKop(op);
        if (n >= 0)
            chek->remRec(n);
    }
    QByteArray nach = chek->getRec(0);
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    chekPut(chek, j.creKasIdfRec(QStringLiteral("CHEKKON"), QString::fromLocal8Bit(TabDsr::textFromRec(&nach, j.kiKkm)),
                                TabDsr::intFromRec(&nach, j.kiKasNom), TabDsr::intFromRec(&nach, j.kiChekNom),
                                TabDsr::intFromRec(&nach, j.kiChekType), TabDsr::intFromRec(&nach, j.kiOplType),
                                st.date, st.time, TabDsr::koefoplFromRec(&nach, j.kiKoefOpl),
                                TabDsr::intFromRec(&nach, j.kiZNom), TabDsr::stringFromRec(&nach, j.kiFio, QString()),
                                TabDsr::intFromRec(&nach, j.kiPrava), frOfChek));
    chek->frNom = frOfChek;
}

int Tellor::lastSupNalNom()
{
    if (!jrnsmen || !jrn || jrn->kopSUPNALNACH == 0)
        return 0;
    // the journal keeps its last record of each kind as it grows
    QByteArray r = jrnsmen->lastRecOfKind(jrn->kopSUPNALNACH, 20);
    return r.isEmpty() ? 0 : TabDsr::intFromRec(&r, jrn->kiChekNom);
}

// ---- Commands, list and summary ----

int Tellor::rptRegSledChekSUP()
{
    const QString name = minSupChekFn(-1);
    const bool parm = pegaiskas && pegaiskas->getParmSUP();
    SysLoad::logText(QStringLiteral("Tellor::rptRegSledChekSUP: %1 %2").arg(name).arg(parm));
    const QString title = QStringLiteral("Отложенный чек.");
    if (!openReceiptFree(title))
        return 1;
    if (name.isEmpty()) {
        outError(0, title, QStringLiteral("Нет чеков"));
        return 1;
    }
    if (parm) {
        outError(1, QStringLiteral("Чек спец.усл.прод."), QStringLiteral("Запретите отложенные чеки"));
        return 1;
    }
    const int rc = printNextSupChek();
    outChekStat();
    switch (rc) {
    case 1:
        outError(0, title, QStringLiteral("Нет чеков"));
        break;
    case 2:
        outError(1, title, QStringLiteral("Ошибка удаления чека"));
        break;
    case 3:
        outError(1, QStringLiteral("Продажа алкоголя"), QStringLiteral("Время продажи алкоголя не наступило."));
        break;
    default:
        break;
    }
    return rc;
}

int Tellor::rptVibChekSUP()
{
    SysLoad::logText(QStringLiteral("Tellor::rptVibChekSUP:"));
    if (!openReceiptFree(QStringLiteral("Отложенный чек.")))
        return 1;
    supNames = supList();
    if (supNames.isEmpty()) {
        outError(1, QStringLiteral("Отложенный чек."), QStringLiteral("Нет отложенных чеков"));
        return 1;
    }
    const int saveType = chekType;
    QStringList lines;
    for (const QString &name : supNames) {
        if (restSupChek(name, true) != 0) {
            lines << name;
            continue;
        }
        QByteArray r0 = pjcctmp->getRec(0);
        const QDate d = toDateDD_MM_YY(TabDsr::reprFromRec(&r0, jrn->kiDate, QString()));
        const QTime t = QTime::fromString(TabDsr::reprFromRec(&r0, jrn->kiTime, QString()), QStringLiteral("hh:mm:ss"));
        lines << QStringLiteral("Чек от %1 %2 на сумму %3")
                     .arg(d.toString(QStringLiteral("dd.MM.yy")), t.toString(QStringLiteral("hh:mm")),
                          TabDsr::int64ToStr(pjcctmp->itog, BinFldDsr::SUMMA, QString()));
        pjcctmp->clear();
    }
    chekType = saveType;
    lstOpen(13, QStringLiteral("ЕГАИС:Отложенные чеки"), lines);
    return 0;
}

void Tellor::koNdxChekSUP(int pos)
{
    if (lstChoice(pos, supNames.size())) {
        vvNomer = pos;
        cmdDone(QStringLiteral("NOMCHEKSUP"), koNomChekSUP());
    }
}

void Tellor::lstOpen(int regim, const QString &title, const QStringList &lines)
{
    kasRegim = regim;
    lstTitle = title;
    lstLines = lines;
    lstWinOpen(lstTitle, lstLines, 0);
}

bool Tellor::lstChoice(int pos, int size)
{
    lstWinClose();
    kasRegim = 1;
    if (pos >= 0 && pos < size)
        return true;
    koCancel(QString());
    return false;
}

int Tellor::koNomChekSUP()
{
    if (!openReceiptFree(QStringLiteral("Отложенный чек.")))
        return 1;
    const int pos = vvNomer;
    const int rc = printSupChek(supNames.value(pos));
    const QString title = QStringLiteral("Отложенный чек.");
    switch (rc) {
    case 1:
        outError(1, title, QStringLiteral("Нет отложенного чека %1.").arg(pos));
        break;
    case 2:
        outError(1, title, QStringLiteral("Ошибка удаления отложенного чека %1.").arg(pos));
        break;
    case 3:
        outError(1, QStringLiteral("Продажа алкоголя"), QStringLiteral("Время продажи алкоголя не наступило."));
        break;
    default:
        break;
    }
    outChekStat();
    return rc;
}

int Tellor::rptOtlogChekSUP(int *count, int *nal, int *beznal, bool writeText)
{
    *count = *nal = *beznal = 0;
    const int saveType = chekType;
    int n = -1;
    for (;;) {
        const QString name = minSupChekFn(n);
        if (name.isEmpty())
            break;
        if (restSupChek(name, true) == 0) {
            pjcctmp->tovReport();
            ++*count;
            *nal += pjcctmp->nal;
            *beznal += pjcctmp->opl2 + pjcctmp->opl4;
            if (writeText)
                pjcctmp->dbgChekToTxtFile(QStringLiteral("%1/%2.txt").arg(supDir, name));
        }
        pjcctmp->clear();
        n = supFnToNom(name);
    }
    chekType = saveType;
    return 0;
}
