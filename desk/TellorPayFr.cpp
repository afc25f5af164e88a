// Two fiscal registers: which register(s) a receipt goes to, the refusal of
// payments that cannot be divided, the split of a receipt into one part per
// register with its payments divided, and the register total of a receipt.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

namespace {

const char kVibFr[] = "выбранный ФР";
const char kOsnFr[] = "основной ФР";
const char kDopFr[] = "дополнительный ФР";

} // namespace

int Tellor::getRecCountForFr(bool *byOtd, bool cash, bool card, bool *allowed)
{
    regCntOsn = regCntDop = 0;
    frSufOsn.clear();
    frSufDop.clear();
    if (byOtd)
        *byOtd = false;
    if (allowed)
        *allowed = true;
    const int cnt = pjcc ? pjcc->getRecCount() : 0;
    const int vibor = nastrterm ? nastrterm->viborFr() : 0;
    if (!dopfiscReg || !nastrterm) {
        regCntOsn = cnt;
    } else {
        frSufOsn = QStringLiteral(" на осн. ФР");
        frSufDop = QStringLiteral(" на доп. ФР");
        const QString rowNal = nastrterm->getDvaFrOpt(QStringLiteral("оплата наличными")).trimmed();
        const QString rowBn = nastrterm->getDvaFrOpt(QStringLiteral("оплата безналичными")).trimmed();
        const auto countByOtd = [&]() {
            QList<int> otd = nastrterm->otdelDopFr ? *nastrterm->otdelDopFr : QList<int>();
            pjcc->testOtd(&otd, &regCntOsn, &regCntDop);
            if (byOtd)
                *byOtd = true;
        };
        if (vibor == 0) {
            regCntOsn = cnt;
        } else if (vibor == 1) {
            regCntDop = cnt;
        } else if (rowNal == QString::fromUtf8(kVibFr) && rowBn == QString::fromUtf8(kVibFr)) {
            countByOtd();
        } else if (cash && card) {
            if (allowed)
                *allowed = false;
            outError(1, QStringLiteral("Особые условия оплаты по двум ФР"),
                     QStringLiteral("Смешанная или неполная оплата запрещена."));
            return 0;
        } else {
            const QString row = cash ? rowNal : rowBn;
            if (row == QString::fromUtf8(kVibFr))
                countByOtd();
            else if (row == QString::fromUtf8(kOsnFr))
                regCntOsn = cnt;
            else if (row == QString::fromUtf8(kDopFr))
                regCntDop = cnt;
        }
    }
    const int mode = regCntOsn > 0 && regCntDop > 0 ? 3 : regCntOsn > 0 ? 1 : regCntDop > 0 ? 2 : 0;
    SysLoad::logText(QStringLiteral("Tellor::getRecCountForFr: %1 %2 %3 %4 %5")
                         .arg(vibor).arg(cash).arg(card).arg(regCntOsn).arg(regCntDop));
    return mode;
}

void Tellor::chekNaDva(bool withOpl)
{
    if (!pjcc || !pojcc || !pdjcc || !psjcc || !jrn)
        return;
    Jrn &j = *jrn;
    setChekRegNach(pjcc, true);
    chekReplace(psjcc, pjcc->getChek(), true);
    pjcc->tovReport();
    chekHeader(pjcc);
    const QByteArray nach = pjcc->getRec(0);
    QByteArray dost;
    const int dostPos = pjcc->findRecKop(j.kopDOSTNOM, nullptr);
    if (dostPos >= 0)
        dost = pjcc->getRec(dostPos);
    const bool hasPsr = pjcc->hasPsr;
    const int psrKind = pjcc->psrKind;
    const int printPos = pjcc->findRecKop(j.kopCHEKPRINT, nullptr);
    const QByteArray print = printPos >= 0 ? pjcc->getRec(printPos) : QByteArray();
    // The discount card and the bonus payment belong to the whole receipt:
    // the card record carries the whole accrual and the payment is spread
    // over the lines of both parts. They go once, with the additional part,
    // which is registered last: the card is charged when the whole receipt
    // is registered, and a receipt whose additional part waits keeps them in
    // the part that waits. The promo code is printed once, with the card.
    // The buyer's requisites go with both parts: each register's receipt is
    // one the buyer is owed, electronically too.
    QByteArray card, bonus, buyer;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray r = pjcc->getRec(i);
        const int op = j.getOper(&r);
        if (op == 0)
            continue;
        if (j.dkKops.contains(op) || j.kartaKops.contains(op) || op == j.kopPROMOKOD)
            card += r;
        else if (op == j.kopOPLBON || op == j.kopVZVOPLBON)
            bonus += r;
        else if (op == j.kopADRPOK || op == j.kopINNPOK || op == j.kopNAMPOK)
            buyer += r;
    }
    for (int fr = 0; fr < 2; ++fr) {
        JrnCurCh *part = fr == 0 ? pojcc : pdjcc;
        FiscReg *reg = fr == 0 ? fiscReg : dopfiscReg;
        part->clear();
        QByteArray start = nach;
        TabDsr::intToRec(fr, &start, j.kiFr);
        chekPut(part, start);
        const QByteArray sno = fr == 0 ? pjcc->snoRecMain : pjcc->snoRecDop;
        if (!sno.isEmpty())
            chekPut(part, sno);
        if (!dost.isEmpty()) {
            QByteArray d = dost;
            if (fr == 1)
                TabDsr::intToRec(TabDsr::intFromRec(&d, j.dokNomer) + 1, &d, j.dokNomer);
            chekPut(part, d);
        }
        const QByteArray lines = pjcc->filtrOtd(fr == 1);
        const int len = pjcc->getRecLen();
        for (int i = 0; len > 0 && i + len <= lines.size(); i += len)
            chekPut(part, lines.mid(i, len));
        for (int i = 0; len > 0 && i + len <= buyer.size(); i += len)
            chekPut(part, buyer.mid(i, len));
        for (int i = 0; fr == 1 && len > 0 && i + len <= card.size(); i += len)
            chekPut(part, card.mid(i, len));
        part->tovReport();
        const int total = part->itog;
        const int totalFr = reg ? reg->getItogFr(part) : total;
        chekPut(part, j.creSum1Rec(QStringLiteral("ITOGFR"), totalFr, fr));
        chekPut(part, j.creSum1Rec(QStringLiteral("ITOG"), total, 0));
        for (int i = 0; fr == 1 && len > 0 && i + len <= bonus.size(); i += len)
            chekPut(part, bonus.mid(i, len));
        if (hasPsr)
            chekPut(part, j.crePsr(QStringLiteral("PSROPL"), psrKind, total));
        if (!print.isEmpty())
            chekPut(part, print);
        part->tovReport();
    }
    if (!withOpl)
        return;
    // A cash sale the desk rounded to what its parts are due (putNalOkr):
    // each part is rounded as its register rounds it before the cash is
    // shared, so that the additional part takes what it is due and the main
    // part the rest with the change.
    pjcc->tovReport();
    if (pjcc->okrDoRubM > 0 && pjcc->chekType == 2 && nalOkrFits(pjcc))
        for (JrnCurCh *part : {pojcc, pdjcc})
            nalOkrReg(part);
    // A rounding the registers do not take themselves (the rounding of
    // totals registered as its own record) stands in the whole receipt only:
    // it goes with one part, or that part's register would be handed less
    // cash than its total and the parts would come to more than was paid.
    // The main part takes it, the additional one when the main part's total
    // cannot hold it; the rounding is below one unit of the rounding and the
    // parts at least one unit together, so one of them always can.
    pojcc->tovReport();
    pdjcc->tovReport();
    const int okrLeft = pjcc->okrDoRubM - pojcc->okrDoRubM - pdjcc->okrDoRubM;
    if (okrLeft > 0) {
        JrnCurCh *part = pojcc->okrDoRubM == 0 && pojcc->itog > okrLeft ? pojcc : pdjcc;
        if (part->okrDoRubM == 0) {
            part->setNalOkrRM(okrLeft, 0);
            part->tovReport();
        }
    }
    ustChekOpl();
}

int Tellor::getItogFr()
{
    if (!pjcc)
        return 0;
    const int vibor = nastrterm ? nastrterm->viborFr() : 0;
    pjcc->tovReport();
    if (!dopfiscReg || vibor == 0)
        return fiscReg ? fiscReg->getItogFr(pjcc) : 0;
    if (vibor == 1)
        return dopfiscReg->getItogFr(pjcc);
    if (!pojcc || !pdjcc)
        return fiscReg ? fiscReg->getItogFr(pjcc) : 0;
    const QByteArray nach = pjcc->getRec(0);
    const int len = pjcc->getRecLen();
    int sum = 0;
    for (int fr = 0; fr < 2; ++fr) {
        JrnCurCh *part = fr == 0 ? pojcc : pdjcc;
        part->clear();
        chekPut(part, nach);
        const QByteArray lines = pjcc->filtrOtd(fr == 1);
        for (int i = 0; len > 0 && i + len <= lines.size(); i += len)
            chekPut(part, lines.mid(i, len));
        part->tovReport();
        FiscReg *reg = fr == 0 ? fiscReg : dopfiscReg;
        if (reg)
            sum += reg->getItogFr(part);
    }
    return sum;
}

int Tellor::getCurFr() const
{
    if (!dopfiscReg || !nastrterm)
        return 1;
    return nastrterm->viborFr() == 1 ? 0 : 1;
}

int Tellor::getCurDopFr() const
{
    if (!dopfiscReg || !nastrterm)
        return 1;
    return nastrterm->viborFr() == 0 ? 1 : 0;
}

void Tellor::slSetFr(int setfrtype)
{
    if (!kasActive || !pjcc || !jrn)
        return;
    // Outside a receipt the choice goes to the journal at once; one the
    // journal refuses waits in the open receipt, no receipt.
    journalOutsideReceipt(jrn->creDokNom(QStringLiteral("VIBORFR"), setfrtype),
                          QStringLiteral("Tellor::slSetFr: запись выбора ФР %1").arg(setfrtype));
}
