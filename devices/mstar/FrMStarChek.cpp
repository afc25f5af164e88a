// Receipts of the M-STAR: a whole receipt goes to the register as one
// document (taxation system, opening, marking checks, requisites, one goods
// line per line with the receipt's texts printed in between, payments,
// closing); the single receipt operations, the text printing through the
// register and the marking-code checks of the register.
#include "devices/mstar/FrMStar.h"

#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "devices/DeviceParams.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "directories/KtnMarks.h"
#include "directories/Nalogi.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/EgaisSlip.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Table 2, "Параметры чека": fiscal documents printed at closing, compact QR
// code off; bit 0 switches the printing of fiscal documents off.
constexpr int kChekParm = 64;
constexpr int kChekParmNoPrint = 65;

QString recText(QByteArray &rec, int kop)
{
    return TabDsr::stringFromRec(&rec, jrn->jrnOprFld(kop, QStringLiteral("текст")), QString());
}

int docType(int type)
{
    switch (type) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 6;
    case 5: return 7;
    case 7: return 4;
    case 8: return 5;
    case 30:
    case 31: return 8;
    default: return 1;
    }
}

} // namespace

int FrMStar::setTellor(int nom, QString name, bool)
{
    kassirNom = nom;
    tellorNom = nom;
    const QString fio = spravkas ? spravkas->getRekvFIO(nom) : QString();
    kassirFio = fio.isEmpty() ? name : fio;
    tellorName = kassirFio;
    return 0;
}

int FrMStar::openChek(int type, int)
{
    cmd.cmdprlToBuf(0x30);
    cmd.cmdIntToBuf(docType(type));
    cmd.cmdIntToBuf(1);
    cmd.cmdStringToBuf(kassirFio);
    cmd.cmdEmptyToBuf();
    const int rc = cmd.execCmd(true);
    if (rc == 0) {
        docOpen = true;
        return 0;
    }
    return cmd.fnFlag ? rc : int(FrMStarCmd::ErrNoFn);
}

int FrMStar::openNfcChek(int)
{
    cmd.cmdprlToBuf(0x30);
    cmd.cmdIntToBuf(1);
    cmd.cmdIntToBuf(1);
    cmd.cmdStringToBuf(kassirFio);
    cmd.cmdEmptyToBuf();
    const int rc = cmd.execCmd(true);
    if (rc == 0)
        docOpen = true;
    return rc;
}

int FrMStar::enOpenChek() { return 1; }

int FrMStar::closeChek()
{
    cmd.cmdprlToBuf(0x31);
    cmd.cmdIntToBuf(0);
    const int rc = cmd.execCmd(true);
    docOpen = false;
    return rc;
}

int FrMStar::closeNfcChek() { return closeChek(); }

int FrMStar::closeAnyDoc()
{
    // With nothing open nothing is printed: a line would open a service
    // document and leave it open.
    if (docOpen)
        return closeChek();
    return 0;
}

QPair<int, int> FrMStar::poditog(JrnCurCh *chek)
{
    return qMakePair(0, chek ? chek->itog : 0);
}

int FrMStar::testChek(JrnCurCh *) { return 0; }

int FrMStar::otmena(JrnCurCh *)
{
    const FrTypeStat st = stat(QStringLiteral("otmena"));
    if (st.rc != 0)
        return st.rc;
    if (st.chekState != 1)
        return 0;
    cmd.cmdprlToBuf(0x32);
    const int rc = cmd.execCmd(true);
    if (rc == 0)
        docOpen = false;
    return rc;
}

int FrMStar::getSNOchek(bool *single)
{
    int nom = 0;
    if (!flFN || (nalogi && nalogi->ifOdnaSystNalogObl(taxSystems, &nom))) {
        *single = true;
        chekSno = taxSystems;
        return 0;
    }
    *single = false;
    int sno = -1;
    if (!curChek || !curChek->getSystNalogObl(dopFlag, &sno) || sno < 0)
        return FrMStarCmd::ErrSnoMany;
    chekSno = nalogi ? nalogi->nomToBit(sno + 1) : 0;
    if (!(chekSno & taxSystems))
        return FrMStarCmd::ErrSnoNotReg;
    return 0;
}

int FrMStar::setSNO(int bit)
{
    cmd.cmdprlToBuf(char(0xBF));
    cmd.cmdIntToBuf(bit);
    return cmd.execCmd(true);
}

int FrMStar::setAttrFd(int tag, const QString &text)
{
    cmd.cmdprlToBuf(char(0xBD));
    cmd.cmdIntToBuf(tag);
    cmd.cmdStringToBuf(text);
    return cmd.execCmd(true);
}

int FrMStar::setAdrPok(const QString &text)
{
    cmd.cmdprlToBuf(char(0xB8));
    cmd.cmdStringToBuf(text.left(64));
    return cmd.execCmd(true);
}

int FrMStar::oplata(int row, int summa, const QString &text)
{
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::oplata:"), QStringLiteral("%1 %2 %3").arg(row).arg(summa).arg(text));
    cmd.cmdprlToBuf(0x47);
    cmd.cmdIntToBuf(row);
    cmd.cmdSumToBuf(summa);
    cmd.cmdEmptyToBuf();
    return cmd.execCmd(true);
}

FrTypeItogRez FrMStar::itog(JrnCurCh *chek)
{
    // Neither step decides the receipt: old check results left in the
    // storage do not stop a new check, and the printing bits are written
    // again before a receipt that is not to be printed. Failures are logged.
    if (ffd12) {
        const int rcClr = clrAllMrkTest();
        if (rcClr != 0)
            SysLog::logErrTP(cmd.devName, tr("Результаты проверки марок не очищены: %1").arg(getErrText(rcClr)));
    }
    const FrTypeItogRez rez = itogProc(chek);
    const int rcParm = cmd.putTableInt(2, 0, kChekParm);
    if (rcParm != 0)
        SysLog::logErrTP(cmd.devName, tr("Параметры чека не восстановлены: %1").arg(getErrText(rcParm)));
    return rez;
}

FrTypeItogRez FrMStar::itogProc(JrnCurCh *chek)
{
    FrTypeItogRez rez;
    auto fail = [&rez](int rc) {
        rez.rc = rc;
        return rez;
    };
    if (!chek || !jrn)
        return fail(FrMStarCmd::ErrNumber);
    curChek = chek;
    fmtChk->setCurChek(chek);
    // The register has no rounding of its own and no discount to carry one:
    // it would register the lines' sum and count the rounding as cash the
    // drawer never got. A receipt whose total a cash rounding lowered is
    // refused before anything is sent.
    if (chek->okrDoRubM != 0)
        return fail(FrMStarCmd::ErrNoOkr);

    bool single = true;
    int rc = getSNOchek(&single);
    if (rc != 0)
        return fail(rc);
    if (!single) {
        rc = setSNO(chekSno);
        if (rc != 0) {
            dbgLine(QStringLiteral("FrMStar::itog snoerr:"), QString::number(rc));
            return fail(rc);
        }
    }
    const int kind = chek->chekType;
    if ((kind == 2 || kind == 4) && chek->printChek == 0) {
        const int r = cmd.putTableInt(2, 0, kChekParmNoPrint);
        if (cmd.dbgMsg)
            dbgLine(QStringLiteral("FrMStar::itogProc chekprint rc:"), QStringLiteral("%1 %2").arg(chek->printChek).arg(r));
    }
    rc = openChek(kind, 0);
    if (rc != 0)
        return fail(rc);
    rc = testMrks();
    if (rc != 0)
        return fail(rc);

    const int n = chek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        if (jrn->getOper(&rec) != jrn->kopDOKNOM)
            continue;
        const QString title = nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке"))
                                        : QString();
        const QString nom = TabDsr::stringFromRec(&rec, jrn->jrnOprFld(jrn->kopDOKNOM, QStringLiteral("номер")), QString());
        rc = printBold(QStringLiteral("%1 №%2").arg(title, nom.trimmed()), 1);
        if (rc != 0)
            return fail(rc);
        break;
    }
    if (!chek->adrPok.isEmpty() && (rc = setAdrPok(chek->adrPok.left(64))) != 0)
        return fail(rc);
    if (!chek->innPok.isEmpty() && (rc = setAttrFd(1228, chek->innPok)) != 0)
        return fail(rc);
    if (!chek->nazvPok.isEmpty() && (rc = setAttrFd(1227, chek->nazvPok.left(256))) != 0)
        return fail(rc);

    bool closingTexts = false;
    int line = 0;
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        const int kop = jrn->getOper(&rec);
        rc = 0;
        if (kop == jrn->kopTOV) {
            chek->examineLine(i);
            const int ktn = chek->getFlagKTN();
            rc = regTovar(i, ++line, chek->getFlagKRA(), ktn, ktn ? chek->getKTN() : QString());
            if (rc == 0)
                rc = fmtChk->printDopTov(rec, i);
        } else if (kop == jrn->kopTOVTEXT || kop == jrn->kopSKDTOVTEXT) {
            rc = printLine(recText(rec, kop), 1);
        } else if (kop == jrn->kopPDCPOS) {
            rc = fmtChk->printDusText(rec);
        } else if (kop == jrn->kopDK) {
            const QString t = jrn->textForKartaDk(rec);
            if (!t.isEmpty())
                rc = printLine(t, 1);
        } else if (kop == jrn->kopSUBCHEK) {
            rc = fmtChk->printSubChek(rec);
        } else if (jrnOps.contains(jrn->getStrKop(kop))) {
            closingTexts = true;
        }
        if (rc != 0)
            return fail(rc);
    }

    if (closingTexts) {
        for (int i = 0; i < n; ++i) {
            QByteArray rec = chek->getRec(i);
            const QString t = jrn->textForKartaRest(rec);
            if (!t.isEmpty() && (rc = printLine(t, 1)) != 0)
                return fail(rc);
        }
        for (int i = 0; i < n; ++i) {
            QByteArray rec = chek->getRec(i);
            const int kop = jrn->getOper(&rec);
            if (kop == jrn->kopCHEKTEXT || kop == jrn->kopTEXTM)
                rc = printLine(recText(rec, kop), 1);
            else if (kop == jrn->kopSKDPI)
                rc = fmtChk->printDopSkdPI(rec);
            else if (kop == jrn->kopPDCCHK)
                rc = fmtChk->printDusText(rec);
            if (rc != 0)
                return fail(rc);
        }
    }

    bool bankVChek = true;
    if (nastrterm) {
        int cnt = 0;
        bool podtv = false, nefisk = false;
        nastrterm->getKreKrtOpt(2, kind, &cnt, &podtv, &nefisk, &bankVChek);
    }
    if (bankVChek) {
        for (int i = 0; i < n; ++i) {
            QByteArray rec = chek->getRec(i);
            if (jrn->getOper(&rec) == jrn->kopBANKCHEK && (rc = printLine(recText(rec, jrn->kopBANKCHEK), 1)) != 0)
                return fail(rc);
        }
    }
    if (chek->opl4 > 0 && (rc = printLine(oplNames[3], 1)) != 0)
        return fail(rc);

    // Payment kinds 2, 3 and 4 are all non-cash.
    const int total = chek->itogFr > 0 ? chek->itogFr : chek->itog;
    const int pred = chek->predopl;
    const int poluch = chek->poluch;
    int cash = 0, beznal = 0;
    if (chek->opl2 + chek->opl3 + chek->opl4 != 0) {
        cash = chek->nal;
        beznal = total - cash - pred;
    } else {
        cash = total - pred;
    }
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::itog: pifr nal bn pol:"),
                QStringLiteral("%1 %2 %3 %4 %5").arg(total).arg(cash).arg(beznal).arg(poluch).arg(pred));
    const int a = qMax(poluch, cash);
    if (a >= 1 && (rc = oplata(0, a, tr("наличные"))) != 0)
        return fail(rc);
    if (beznal > 0) {
        if (beznalRow <= 0)
            return fail(FrMStarCmd::ErrNoBeznal);
        if ((rc = oplata(beznalRow, beznal, tr("электронные"))) != 0)
            return fail(rc);
    }
    if (pred > 0) {
        if (predoplRow < 1)
            return fail(FrMStarCmd::ErrNoPredopl);
        if ((rc = oplata(predoplRow, pred, tr("предоплата"))) != 0)
            return fail(rc);
    }
    rc = closeChek();
    if (rc != 0)
        return fail(rc);

    // The register accepted the receipt: a failing read of its number
    // afterwards leaves the number 0 and is logged, never a failure (a retry
    // would register the receipt twice).
    lastDokType = kind;
    FrTypeFdRekv rekv;
    rc = cmd.getStatFn(&rekv);
    if (rc != 0) {
        SysLog::logErrT(tr("Чек зарегистрирован, номер документа не прочитан из ФР (код %1)").arg(rc));
        return rez;
    }
    rez.dokNom = rekv.fdNumber;
    lastDokNom = rekv.fdNumber;
    return rez;
}

int FrMStar::regTovar(int ndx, int n, bool kra, int ktn, const QString &marka)
{
    int rc = cmd.setDopParam();
    if (rc != 0)
        return rc;
    KtnMarks *marks = KtnMarks::current();
    const QString t1265 = curChek->getKTN1265();
    if (marks && marks->getTag1260() && !t1265.isEmpty()) {
        rc = setAttr1260(t1265);
        if (rc != 0)
            return rc;
    }
    QByteArray rec = curChek->getRec(ndx);
    const QString name = getTovNazv(rec);
    QByteArray tov = jrn->getTovFromRec(rec);
    int ppr = spravtov ? spravtov->getPPR(&tov) : 0;
    if (ppr == 0)
        return FrMStarCmd::ErrNoPpr;
    if (ppr == 1 && (kra || (ktn != 0 && marks && ktn == marks->getFlAll())))
        ppr = 31;
    int nlg = nalogi ? nalogi->getTovNalog(dopFlag, &rec, dbgNalog) : 1;
    if (nlg == 8 || nlg == 9)
        nlg = nastrterm && nastrterm->isNds22() ? nlg : 5;
    else if (nlg >= 1 && nlg <= 6)
        nlg -= 1;
    else
        nlg = 1;

    cmd.cmdprlToBuf(0x42);
    cmd.cmdStringToBuf(name.left(maxNameLen));
    cmd.cmdEmptyToBuf();
    cmd.cmdKolToBuf(curChek->getTovKolvo(rec));
    cmd.cmdSumToBuf(jrn->novCena(&rec, curChek->getSumSKDBONTOV(), 0));
    cmd.cmdIntToBuf(nlg);
    cmd.cmdEmptyToBuf();
    if (spravtov && spravtov->otdelFld) {
        const int otd = spravtov->otdelFromRecord(tov);
        if (otd >= 1 && otd <= 15)
            cmd.cmdIntToBuf(otd);
        else
            cmd.cmdEmptyToBuf();
    } else {
        cmd.cmdIntToBuf(1);
    }
    if (ktn != 0 && marks)
        cmd.cmdStringToBuf(marks->markaToKodTovara(marka, false, false));
    else
        cmd.cmdStringToBuf(spravtov ? spravtov->barcodeFromRecord(tov) : QString());
    cmd.cmdEmptyToBuf();
    cmd.cmdIntToBuf(curChek->psrKind);
    cmd.cmdIntToBuf(ppr);
    cmd.cmdEmptyToBuf();
    cmd.cmdEmptyToBuf();
    cmd.cmdEmptyToBuf();
    cmd.cmdSumToBuf(0);
    cmd.cmdEmptyToBuf();
    cmd.cmdIntToBuf(spravtov ? spravtov->tag2108FromRecord(tov) : 0);
    rc = cmd.execCmd(true);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::regTovar rc:"), QStringLiteral("%1 %2 %3").arg(rc).arg(ndx).arg(n));
    return rc;
}

int FrMStar::getItogFr(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return 0;
    int sum = 0;
    const int n = chek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        if (jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        chek->examineLine(i);
        sum += jrn->novSummaPoCene(&rec, chek->getSumSKDBONTOV(), 0);
    }
    return sum;
}

// ---- printing through the register ----

// One text line (40h) with its attribute, 0 normal or 32 bold; a service
// document is opened first when none is open.
int FrMStar::printText(const QString &text, int attr)
{
    if (!docOpen) {
        const int rc = openNfcChek(1);
        if (rc != 0)
            return rc;
    }
    cmd.cmdprlToBuf(0x40);
    cmd.cmdStringToBuf(text);
    cmd.cmdIntToBuf(attr);
    return cmd.execCmd(true);
}

int FrMStar::printLine(QString text, int) { return printText(text, 0); }

int FrMStar::printBold(QString text, int align)
{
    return text.size() > cpb ? printLine(text, align) : printText(text, 32);
}

int FrMStar::otrezka(bool) { return 0; }

int FrMStar::progon() { return printLine(QStringLiteral("."), 1); }

int FrMStar::printQRcode(QString text)
{
    const QString fn = tabFileName(QStringLiteral("Параметры QR-кода"));
    int model = 0, dot = 0, level = 0;
    if (fileKesh && fileKesh->isFileExists(fn)) {
        model = fileKesh->getIntFromFile(fn, 0, QStringLiteral("Модель[0]"));
        dot = fileKesh->getIntFromFile(fn, 0, QStringLiteral("Размер точки[1,8]"));
        level = fileKesh->getIntFromFile(fn, 0, QStringLiteral("Уровень коррекции ошибок[0,3]"));
    }
    cmd.cmdprlToBuf(0x55);
    cmd.cmdIntToBuf(model);
    cmd.cmdIntToBuf(dot);
    cmd.cmdIntToBuf(level);
    cmd.cmdStringToBuf(text);
    return cmd.execCmd(true);
}

int FrMStar::printEgaisKvit(JrnCurCh *chek)
{
    const QString fn = tabFileName(QStringLiteral("Параметры QR-кода"));
    const QString on = fileKesh && fileKesh->isFileExists(fn)
                           ? fileKesh->getReprFromFile(fn, 0, QStringLiteral("Печать QR-кода"), QString()).trimmed()
                           : QString();
    if (on != QStringLiteral("+"))
        return FrMStarCmd::ErrEgais;
    if (chek && cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::printEgaisKvit:"), chek->fiskChek);
    if (const int rcOpen = openChek(1, 0))
        return rcOpen;
    // The slip comes from the EGAIS desk part in use; without one there is none.
    EgaisSlip *const slip = EgaisSlip::current();
    const int rc = slip ? slip->printKvit(chek, this, false, true) : 0;
    // The document is closed after a failed print too; the print's refusal
    // keeps its texts for the caller.
    const QString text1 = cmd.errText1, text2 = cmd.errText2;
    const int rcClose = closeNfcChek();
    if (rc != 0) {
        cmd.errText1 = text1;
        cmd.errText2 = text2;
        return rc;
    }
    return rcClose;
}

QPair<int, int> FrMStar::tovChek(JrnCurCh *chek)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    const int rc = fmtChk->printTovChek();
    return qMakePair(rc, lastChekNom);
}

QPair<int, int> FrMStar::povtChek(JrnCurCh *chek)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    const int rc = fmtChk->printPovtChek();
    return qMakePair(rc, lastChekNom);
}

int FrMStar::printTovNfc(JrnCurCh *chek, int nom, QString title)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    return fmtChk->printTovNfc(nom, title);
}

void FrMStar::setProvBumagi(int) {}

int FrMStar::initDopPrn(TypeDopOborudDopPrnParam param)
{
    dopPrn = true;
    return init(doFrParamToDopPrnParam(param));
}

// ---- marking codes ----

int FrMStar::testKtn(JrnCurCh *, QString, int &status, QString &msg)
{
    status = 1;
    msg = tr("Проверка марки товара при вводе не реализована");
    return 1;
}

int FrMStar::testMrks()
{
    if (!ffd12 || !curChek || !jrn)
        return 0;
    const int n = curChek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = curChek->getRec(i);
        if (jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        curChek->examineLine(i);
        if (curChek->getFlagKTN() == 0)
            continue;
        testMrkInFN(curChek->getKTN());
        const int rc = testMrkInOISM();
        if (rc != 0 && rc != FrMStarCmd::ErrOism)
            return rc;
        const int rs = saveTestMrk();
        if (rs != 0)
            return rs;
    }
    return 0;
}

void FrMStar::testMrkInFN(const QString &code)
{
    cmd.cmdprlToBuf(char(0xCC));
    cmd.cmdStringToBuf(code);
    cmd.cmdIntToBuf(0);
    const int rc = cmd.execCmd(true);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::testMrkInFN rc:"), QString::number(rc));
    if (rc == 0) {
        const int rez = cmd.cmdIntFromAns().second;
        const int prich = cmd.cmdIntFromAns().second;
        if (cmd.dbgMsg)
            dbgLine(QStringLiteral("FrMStar::testMrkInFN rez prich:"), QStringLiteral("%1 %2").arg(rez).arg(prich));
    }
}

int FrMStar::testMrkInOISM()
{
    cmd.cmdprlToBuf(char(0xCD));
    cmd.cmdIntToBuf(0);
    cmd.cmdIntToBuf(1);
    const int rc0 = cmd.execCmd(true);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::testMrkInOISM rc:"), QString::number(rc0));
    for (int sec = 1; sec <= 10; ++sec) {
        WaitNoLoop w(FrMerk119FnCmd::scaled(oismPauseMs));
        w.step(false);
        cmd.cmdprlToBuf(char(0xCF));
        if (cmd.execCmd(true) != 0)
            return FrMStarCmd::ErrOism;
        const int v = cmd.cmdIntFromAns().second;
        if (cmd.dbgMsg)
            dbgLine(QStringLiteral("FrMStar::testMrkInOISM sec 2106:"), QStringLiteral("%1 %2").arg(sec).arg(v));
        if (v != 0) {
            const int t2105 = cmd.cmdIntFromAns().second;
            const QDate d = cmd.cmdDateFromAns();
            const QTime t = cmd.cmdTimeFromAns();
            QStringList rest;
            for (int k = 0; k < 5; ++k)
                rest << QString::number(cmd.cmdIntFromAns().second);
            if (cmd.dbgMsg)
                dbgLine(QStringLiteral("FrMStar::testMrkInOISM 2105 Date Time 2102 2100 2109 2101 2005"),
                        QStringLiteral("%1 %2 %3 %4").arg(t2105).arg(d.toString(QStringLiteral("dd-MM-yy")),
                                                             t.toString(QStringLiteral("hh:mm")), rest.join(' ')));
            return 0;
        }
        QCoreApplication::processEvents();
    }
    return FrMStarCmd::ErrOism;
}

int FrMStar::saveTestMrk()
{
    cmd.cmdprlToBuf(char(0xCE));
    cmd.cmdIntToBuf(1);
    const int rc = cmd.execCmd(true);
    if (rc != 0)
        return rc;
    const int v = cmd.cmdIntFromAns().second;
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::saveTestMrk 2106:"), QString::number(v));
    return 0;
}

int FrMStar::clrAllMrkTest()
{
    cmd.cmdprlToBuf(char(0xD1));
    const int rc = cmd.execCmd(true);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::clrAllMrkTest rc:"), QString::number(rc));
    return rc;
}

int FrMStar::setAttr1260(const QString &value)
{
    cmd.cmdprlToBuf(char(0xD0));
    cmd.cmdIntToBuf(1260);
    cmd.cmdStringAttrToBuf(1262, QStringLiteral("030"));
    cmd.cmdStringAttrToBuf(1263, QStringLiteral("21.11.2023"));
    cmd.cmdStringAttrToBuf(1264, QStringLiteral("1944"));
    cmd.cmdStringToBufFS1(QStringLiteral("1265"));
    cmd.cmdStringToBuf(value);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::setAttr1260 cmd:"),
                QStringLiteral("%1 %2").arg(cmd.req.size()).arg(cmd.maskedHex(cmd.req)));
    const int rc = cmd.execCmd(true);
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::setAttr1260 rc:"), QString::number(rc));
    return rc;
}
