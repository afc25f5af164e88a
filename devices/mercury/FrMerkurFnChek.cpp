// Receipts of the Mercury-119F: a receipt goes to the register as a series of
// document parts (the first with the calculation sign, the goods lines, the
// closing part with the payments) with its text lines printed in between.
#include "devices/mercury/FrMerkurFn.h"

#include "common/CodePages.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "directories/KtnMarks.h"
#include "directories/Nalogi.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/AgtPrd.h"
#include "fiscal/FiscalTlv.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

QString recText(QByteArray &rec, int kop)
{
    return TabDsr::stringFromRec(&rec, jrn->jrnOprFld(kop, QStringLiteral("текст")), QString());
}

} // namespace

int FrMerkurFn::putChek(int code)
{
    if (dokBuf.isEmpty())
        return 0;
    const QByteArray part = formTLV(code, dokBuf);
    dokBuf.clear();
    if (part.isEmpty())
        return ErrChekFmt;
    return cmd.dokument(part, kDokTmt);
}

int FrMerkurFn::setTellor(int nom, QString name, bool)
{
    tellorNom = nom;
    tellorName = name;
    tellorInn = spravkas ? spravkas->getRekvINN(nom) : QString();
    return 0;
}

int FrMerkurFn::openChek(int, int) { return ErrNotBuilt; }
int FrMerkurFn::closeChek() { return ErrNotBuilt; }
int FrMerkurFn::enOpenChek() { return 1; }

QPair<int, int> FrMerkurFn::poditog(JrnCurCh *chek)
{
    return qMakePair(0, chek ? chek->itog : 0);
}

int FrMerkurFn::testChek(JrnCurCh *chek)
{
    return chek && chek->itog != 0 ? 0 : ErrZeroChek;
}

int FrMerkurFn::otmena(JrnCurCh *)
{
    return cmd.dokument(formTLV(0, QByteArray()), kDokTmt);
}

int FrMerkurFn::testKtn(JrnCurCh *, QString, int &status, QString &msg)
{
    status = 1;
    msg = tr("Проверка марки товара при вводе не реализована");
    return 1;
}

QString FrMerkurFn::testOptKtn(QString) { return QString(); }

int FrMerkurFn::getItogFr(JrnCurCh *chek)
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
        // Each line goes with its exact amount (tag 1043): the register's
        // total is the lines' sum, not rounded unit prices times quantities.
        sum += jrn->novSumma(&rec, chek->getSumSKDBONTOV());
    }
    return sum;
}

void FrMerkurFn::regAdrPok(const QString &adr)
{
    dokBuf += formTLV_ASCII(1008, adr);
}

int FrMerkurFn::novRegTovar(int n, bool kra, int ktn, const QString &marka)
{
    QByteArray rec = curChek->getRec(n);
    const QString name = getTovNazv(rec).left(ffdKkt == 2 ? 128 : 64);
    const int price = jrn->novCena(&rec, curChek->getSumSKDBONTOV(), 0);
    // The line's cost is its sum less its discount, exactly; the unit price
    // beside it may be rounded.
    const int cost = jrn->novSumma(&rec, curChek->getSumSKDBONTOV());
    QByteArray item = formTLV_ASCII(1030, name) + formTLV_VLN(1079, price)
                      + formTLV_FVLN(1023, curChek->getTovKolvo(rec), BinFldDsr::KOLICH) + formTLV_VLN(1043, cost)
                      + formTLV_byte(901, nalogi ? nalogi->getTovNalog(dopFlag, &rec, false) : 0);
    if (ffdKkt == 2) {
        QByteArray tov = jrn->getTovFromRec(rec);
        int ppr = spravtov ? spravtov->getPPR(&tov) : 0;
        if (ppr == 0)
            return ErrNoPpr;
        if (ppr == 1 && kra)
            ppr = 2;
        item += formTLV_byte(1212, ppr) + formTLV_byte(1214, curChek->psrKind);
    }
    KtnMarks *marks = KtnMarks::current();
    if (ktn && !block1162 && marks) {
        QByteArray t;
        if (marks->markaToTLV1162(marka, &t))
            item += t;
    }
    if (curChek->getFlagAGT() && pagtprd) {
        // The supplier's telephone and INN are in the line's agent data,
        // not in its goods record.
        const QString agt = curChek->getAGTNAIM();
        QByteArray agtRec = curChek->getAGTREKV();
        item += pagtprd->tlv1222(agt, &agtRec) + pagtprd->tlv1224(agt, &agtRec) + pagtprd->tlv1226(agt, &agtRec, false);
    }
    dokBuf += formTLV(1059, item);
    const int skdKind = TabDsr::intFromRec(&rec, jrn->tovSkdTip);
    const qint64 skd = TabDsr::int64FromRec(&rec, jrn->tovSkdSumma);
    if (skdKind == 0 || skd == 0)
        return 0;
    const int rc = putChek(chekKod);
    if (rc != 0)
        return rc;
    const QString line = strViklVpravoStr(14, tr("Скидка"), TabDsr::int64ToStr(skd, BinFldDsr::SUMMA, QString()));
    return printLine(line.rightJustified(cpl, QLatin1Char(' ')), 1);
}

FrMerkurFn::Opl FrMerkurFn::calcOpl(JrnCurCh *chek, int total) const
{
    Opl o;
    o.pred = (chek->psrKind == 1 || chek->psrKind == 2) ? chek->predopl : 0;
    o.poluch = chek->poluch;
    o.sdacha = chek->sdacha;
    // Payment kinds 2, 3 and 4 are all non-cash: none of them is registered
    // as cash.
    const int n = chek->opl2 + chek->opl3 + chek->opl4;
    // The cash rounding the receipt holds already (the rounded total taken,
    // its NALOKRRM record): the register is paid the rounded total.
    const int given = ffdKkt == 2 && chek->psrKind != 6 ? chek->okrDoRubM : 0;
    if (chek->psrKind == 6) {
        o.kredit = true;
        o.sdacha = 0;
    } else if (n != 0) {
        o.cash = chek->poluch - chek->sdacha;
        o.elec = total - given - o.cash - o.pred;
        o.okr = given;
    } else if (ffdKkt == 2 && o.pred == 0) {
        o.cash = given > 0 ? total - given : nastrterm ? nastrterm->itogOkrNal(total) : total;
        if (o.cash != total) {
            o.okr = total - o.cash;
            if (o.sdacha == 0)
                o.poluch = o.cash;
            else
                o.sdacha = o.poluch - o.cash;
        }
    } else {
        o.cash = total - o.pred;
    }
    return o;
}

QByteArray FrMerkurFn::oplTags(const Opl &o, int total) const
{
    if (o.kredit)
        return formTLV_VLN(1216, total);
    QByteArray b;
    if (ffdKkt == 2) {
        if (o.cash >= 1)
            b += formTLV_VLN(1031, o.cash);
        if (o.elec > 0)
            b += formTLV_VLN(1081, o.elec);
        if (o.pred > 0)
            b += formTLV_VLN(1215, o.pred);
        // The receipt's total after the rounding: every payment of it.
        if (o.okr > 0)
            b += formTLV_VLN(1020, o.cash + o.elec + o.pred);
    } else {
        b += formTLV_VLN(1031, o.cash) + formTLV_VLN(1081, o.elec);
    }
    return b;
}

FrTypeItogRez FrMerkurFn::itog(JrnCurCh *chek)
{
    chekFlag = true;
    const FrTypeItogRez rez = itogProc(chek);
    // The receipt stands as the register answered; the switch is written
    // again before the next receipt.
    const int rcPrn = putIntPrm(16, 0);
    if (rcPrn != 0)
        SysLog::logErrTP(frNameText, tr("Переключатель печати чека не сброшен: %1").arg(getErrText(rcPrn)));
    chekFlag = false;
    return rez;
}

FrTypeItogRez FrMerkurFn::itogProc(JrnCurCh *chek)
{
    FrTypeItogRez rez;
    auto fail = [&rez](int rc) {
        rez.rc = rc;
        return rez;
    };
    if (!chek || !jrn)
        return fail(ErrZeroChek);
    curChek = chek;
    fmtChk->setCurChek(chek);
    if (chek->itog == 0)
        return fail(ErrZeroChek);
    // A cash rounding the receipt holds reaches the register only under
    // FFD 1.05, as its total after the rounding (tag 1020); under 1.0 the
    // register would take the lines' sum for the rounded cash. Refused
    // before anything is sent.
    if (ffdKkt != 2 && chek->psrKind != 6 && chek->okrDoRubM != 0)
        return fail(ErrOkr);
    if (!smenaOpen) {
        const int rc = rptSmenOtkr();
        if (rc != 0)
            return fail(rc);
    }
    const int kind = chek->chekType;
    // The printing switch only chooses paper or none: its failure is logged
    // and does not stop the registration.
    const int rcPrn = putIntPrm(16, chek->printChek == 0 && (kind == 2 || kind == 4) ? 1 : 0);
    if (rcPrn != 0)
        SysLog::logErrTP(frNameText, tr("Переключатель печати чека не записан: %1").arg(getErrText(rcPrn)));

    if (taxSystems != 0 && (taxSystems & (taxSystems - 1)) == 0) {
        chekSno = taxSystems;
    } else {
        int sno = -1;
        if (!chek->getSystNalogObl(dopFlag, &sno) || sno < 0)
            return fail(ErrSnoMany);
        chekSno = nalogi ? nalogi->nomToBit(sno + 1) : 0;
        if (!(chekSno & taxSystems))
            return fail(ErrSnoNotReg);
    }
    dokBuf.clear();

    const int n = chek->getRecCount();
    chekKod = 4;
    if (ffdFn == 2) {
        int withAgt = 0, lines = 0;
        for (int i = 0; i < n; ++i) {
            QByteArray rec = chek->getRec(i);
            if (jrn->getOper(&rec) != jrn->kopTOV)
                continue;
            chek->examineLine(i);
            ++lines;
            if (chek->getFlagAGT())
                ++withAgt;
        }
        if (withAgt != 0 && withAgt != lines)
            return fail(ErrAgtMix);
        if (lines > 0 && withAgt == lines)
            chekKod = 89;
    }

    static const int sign1054[] = {0, 0, 1, 2, 3, 4};
    dokBuf += formTLV_byte(1054, kind >= 2 && kind <= 5 ? sign1054[kind] : 0);
    int rc = putChek(chekKod);
    if (rc != 0)
        return fail(rc);
    if (chek->dokNom > 0) {
        const QString title = nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке"))
                                        : QString();
        rc = printBold(QStringLiteral("%1 №%2").arg(title).arg(chek->dokNom), 1);
        if (rc != 0)
            return fail(rc);
    }
    if (!chek->innPok.isEmpty())
        dokBuf += formTLV_ASCII(1228, chek->innPok);
    if (!chek->nazvPok.isEmpty())
        dokBuf += formTLV_ASCII(1227, chek->nazvPok.left(256));
    rc = putChek(chekKod);
    if (rc != 0)
        return fail(rc);

    QString adrPok;
    bool closingTexts = false;
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        const int kop = jrn->getOper(&rec);
        if (kop == jrn->kopTOV) {
            chek->examineLine(i);
            const bool ffd2 = ffdFn == 2;
            rc = novRegTovar(i, ffd2 && chek->getFlagKRA(), ffd2 ? chek->getFlagKTN() : 0,
                             ffd2 ? chek->getKTN() : QString());
            if (rc == 0)
                rc = putChek(chekKod);
            if (rc == 0)
                rc = fmtChk->printDopTov(rec, i);
            if (rc == 0)
                rc = putChek(chekKod);
            if (rc != 0)
                return fail(rc);
        }
        if (kop == jrn->kopADRPOK)
            adrPok = recText(rec, kop);
        else if (kop != jrn->kopTOV)
            rc = fmtChk->printRecText(rec);
        if (FmtChk::hasClosingTexts(rec))
            closingTexts = true;
        if (rc != 0)
            return fail(rc);
    }

    dokBuf += formTLV_byte(1055, chekSno) + formTLV_ASCII(1021, tellorName);
    if (ffdKkt == 2 && !tellorInn.isEmpty())
        dokBuf += formTLV_ASCII(1203, tellorInn);
    if (!adrPok.isEmpty())
        regAdrPok(adrPok);

    if (closingTexts && (rc = fmtChk->printClosingTexts(chek)) != 0)
        return fail(rc);

    if ((rc = fmtChk->printBankChek(chek, true, nullptr)) != 0)
        return fail(rc);
    if (chek->opl4 > 0 && (rc = printLine(oplNames[3], 1)) != 0)
        return fail(rc);

    // The lines' sum: the receipt's cash rounding is held off its total and
    // off its total for the register alike (the rounding lowers both).
    const int total = (chek->itogFr > 0 ? chek->itogFr : chek->itog) + chek->okrDoRubM;
    const Opl o = calcOpl(chek, total);
    if (!o.kredit && o.sdacha != 0) {
        rc = putChek(chekKod);
        const auto money = [](int v) { return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()); };
        if (rc == 0)
            rc = printBold(strViklVpravoStr(cpb, tr("Получено наличными:"), money(o.poluch)), 1);
        if (rc == 0)
            rc = printBold(strViklVpravoStr(cpb, tr("Сдача:"), money(o.sdacha)), 1);
        if (rc != 0)
            return fail(rc);
    }
    dokBuf += oplTags(o, total);
    const int rcClose = putChek(chekKod);

    // A receipt the register accepted is never reported as failed: a failing
    // read of its numbers afterwards leaves them 0 and is logged.
    const auto readFailed = [&](int rcRead) {
        if (rcClose != 0)
            return fail(rcClose);
        SysLog::logErrT(tr("Чек зарегистрирован, номер чека не прочитан из ФР (код %1)").arg(rcRead));
        lastDokType = kind;
        if (o.okr > 0 && chek->okrDoRubM == 0)
            chek->setNalOkrRM(o.okr, 0);
        rez.rc = 0;
        rez.sdacha = o.sdacha;
        return rez;
    };
    QByteArray v;
    rc = readShiftState(&v);
    if (rc != 0)
        return readFailed(rc);
    int nomChek = le16At(v, 3);
    if (nastrterm && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД")) {
        rc = getStatFN();
        if (rc != 0)
            return readFailed(rc);
        nomChek = int(fnLastFd);
    }
    rez.rc = rcClose;
    rez.dokNom = nomChek;
    if (rcClose == 0 || nomChek == lastChekNo + 1) {
        lastDokNom = nomChek;
        lastDokType = kind;
        if (o.okr > 0 && chek->okrDoRubM == 0)
            chek->setNalOkrRM(o.okr, 0);
        if (rcClose != 0)
            SysLog::logErrT(tr("Чек зарегистрирован в ФР, ответ на закрывающую часть не получен (код %1)").arg(rcClose));
    }
    if (rcClose == 0)
        rez.sdacha = o.sdacha;
    return rez;
}
