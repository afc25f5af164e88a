// Goods lines summed before a receipt goes to the register: equal lines
// grouped for print, and lines of one marked container (a keg) summed into
// one line per marking code, with the differing journal copy typed 52.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

namespace {

// Adds the quantity, the sum and the discount sum of one goods record to another.
void addTov(QByteArray *to, QByteArray &from)
{
    Jrn &j = *jrn;
    for (BinFldDsr *f : {j.tovKolvo, j.tovSumma, j.tovSkdSumma})
        TabDsr::int64ToRec(TabDsr::int64FromRec(to, f) + TabDsr::int64FromRec(&from, f), to, f);
}

} // namespace

bool Tellor::testMrkChek()
{
    Jrn &j = *jrn;
    const int cnt = pjcc->getRecCount();
    QStringList seen;
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = pjcc->getRec(i);
        if (j.getOper(&r) != j.kopTOV)
            continue;
        pjcc->examineLine(i);
        const QString code = pjcc->getKTN();
        if (code.isEmpty())
            continue;
        if (seen.contains(code))
            return true;
        seen << code;
    }
    return false;
}

bool Tellor::sumMrkOne(int start)
{
    Jrn &j = *jrn;
    for (int i = start + 1; i < pjcc->getRecCount(); ++i) {
        QByteArray r = pjcc->getRec(i);
        if (j.getOper(&r) != j.kopTOV)
            continue;
        const int sub = pjcc->getSubkopCnt(i);
        const QString code = pjcc->getKTN();
        if (code.isEmpty()) {
            i += sub;
            continue;
        }
        cmprPos = i;
        // Every later line of the same code goes into this one.
        bool merged = false;
        for (int k = i + sub + 1; k < pjcc->getRecCount();) {
            QByteArray b = pjcc->getRec(k);
            if (j.getOper(&b) != j.kopTOV) {
                ++k;
                continue;
            }
            const int subB = pjcc->getSubkopCnt(k);
            if (pjcc->getKTN() == code) {
                addTov(&r, b);
                for (int n = 0; n <= subB; ++n)
                    pjcc->remRec(k);
                merged = true;
            } else {
                k += subB + 1;
            }
        }
        if (merged)
            pjcc->replRec(i, r);
        return true;
    }
    return false;
}

void Tellor::compressChekMrk()
{
    chekReplace(pmjcc, pjcc->getChek(), true);
    cmprPos = 0;
    while (sumMrkOne(cmprPos)) {
    }
    pjcc->tovReport();
    SysLoad::logText(QStringLiteral("Tellor::compressChekMrk: %1 -> %2").arg(pmjcc->getRecCount()).arg(pjcc->getRecCount()));
}

void Tellor::setChekCmprMrk(JrnCurCh *chek)
{
    Jrn &j = *jrn;
    if (!chek || chek->getRecCount() == 0)
        return;
    QByteArray nach = chek->getRec(0);
    TabDsr::intToRec(52, &nach, j.kiChekType);
    chek->replRec(0, nach);
    const int reg = chek->findRecKop(j.kopCHEKREGNACH);
    if (reg > 0)
        chek->remRec(reg);
    const int kon = chek->findLastRecKop(j.kopCHEKKON);
    if (kon > 0) {
        QByteArray r = chek->getRec(kon);
        TabDsr::intToRec(52, &r, j.kiChekType);
        chek->replRec(kon, r);
    }
}
