// The payment model of the open receipt: the sums and counts of its payment
// records, the payment key captions, the total record and the payment
// records kept consistent when lines or payments are removed, and the
// payments of a receipt split between two registers. No payment amount is
// kept outside the receipt's own records.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/MoneyArith.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"
#include "ui/LetDigKbd.h"
#include "ui/WidGeometry.h"

#include <QLabel>

namespace {

// The non-cash kinds whose sums are the card payment (summaBezNal,
// nomBezNalNotZero): kind 2, then the SBP kind when it is set and is not 2.
// What is paid and what is left count every kind (bezNalOplats).
QList<int> countedKinds()
{
    QList<int> kinds{2};
    if (nastrterm) {
        for (int k : nastrterm->beznalOpl)
            if (k >= 2 && k <= 4 && !kinds.contains(k))
                kinds << k;
    }
    return kinds;
}

} // namespace

int Tellor::oplSumma(JrnCurCh *chek, int kind) const
{
    if (!chek)
        return 0;
    switch (kind) {
    case 1:
        return chek->nal;
    case 2:
        return chek->opl2;
    case 3:
        return chek->opl3;
    case 4:
        return chek->opl4;
    default:
        return 0;
    }
}

int Tellor::summaBezNal()
{
    int s = 0;
    for (int k : countedKinds())
        s += oplSumma(pjcc, k);
    return s;
}

QList<QPair<int, int>> Tellor::bezNalOplats()
{
    // Every non-cash kind paid is paid towards the total, whether its sum
    // counts as a card payment or not: the rest in cash leaves it out.
    QList<QPair<int, int>> r;
    for (int k = 2; k <= 4; ++k) {
        const int s = oplSumma(pjcc, k);
        if (s != 0)
            r << qMakePair(k, s);
    }
    return r;
}

int Tellor::summaOplat()
{
    if (!pjcc)
        return 0;
    int s = pjcc->nal + pjcc->predopl;
    for (const auto &p : bezNalOplats())
        s += p.second;
    return s;
}

bool Tellor::oplFits(int amount)
{
    // the sum paid may not go beyond what the receipt holds
    if (qint64(summaOplat()) + amount <= JrnCurCh::maxChekSum)
        return true;
    outError(1, QString(), QStringLiteral("Сумма оплат превысит максимально допустимую."));
    return false;
}

int Tellor::cntBezNal()
{
    return bezNalOplats().size();
}

int Tellor::cntOplat()
{
    if (!pjcc)
        return 0;
    return cntBezNal() + (pjcc->nal > 0 ? 1 : 0) + (pjcc->predopl > 0 ? 1 : 0);
}

bool Tellor::isBezNalZero(int kind)
{
    if (kind < 2 || kind > 4)
        return true;
    return oplSumma(pjcc, kind) == 0;
}

int Tellor::nomBezNalNotZero(int *summa)
{
    for (int k : countedKinds()) {
        const int s = oplSumma(pjcc, k);
        if (s > 0) {
            if (summa)
                *summa = s;
            return k;
        }
    }
    return 0;
}

int Tellor::nomTwoBezNalNotZero(int *summa, int *kind, int *unused1, int *unused2)
{
    Q_UNUSED(unused1)
    Q_UNUSED(unused2)
    const int k = nomBezNalNotZero(summa);
    if (k != 0 && kind)
        *kind = k;
    return k;
}

int Tellor::summaPsrOpl(int unused)
{
    Q_UNUSED(unused)
    return pjcc ? pjcc->psrSum : 0;
}

QList<int> Tellor::oplsNotZero(JrnCurCh *chek)
{
    QList<int> kinds;
    for (int k = 1; k <= 4; ++k)
        if (oplSumma(chek, k) > 0)
            kinds << k;
    return kinds;
}

int Tellor::cntVcOplat()
{
    return (oplSumma(pvcjcc, 1) != 0 ? 1 : 0) + cntVcBezNalOplat();
}

int Tellor::cntVcBezNalOplat()
{
    return (oplSumma(pvcjcc, 2) != 0 ? 1 : 0) + (oplSumma(pvcjcc, 4) != 0 ? 1 : 0);
}

int Tellor::nomVcBezNalNotZero(int *summa)
{
    for (int k : {2, 4}) {
        const int s = oplSumma(pvcjcc, k);
        if (s > 0) {
            if (summa)
                *summa = s;
            return k;
        }
    }
    if (summa)
        *summa = 0;
    return 0;
}

QString Tellor::oplName(int kind) const
{
    switch (kind) {
    case 2:
        return oplName2;
    case 3:
        return oplName3;
    case 4:
        return oplName4;
    default:
        return oplName1;
    }
}

QString Tellor::oplOpr(int kind)
{
    return kind < 2 ? QStringLiteral("NAL") : QStringLiteral("OPL%1").arg(kind);
}

bool Tellor::isPrdOkrNal()
{
    if (!pjcc || !nastrterm)
        return false;
    pjcc->tovReport();
    if (pjcc->chekType == 3 || pjcc->chekType == 4)
        return false;
    if (cntOplat() != 1 || pjcc->nal <= 0)
        return false;
    return nastrterm->itogOkr(pjcc->itog) != pjcc->itog;
}

void Tellor::setKeyOpl()
{
    if (!kasWin)
        return;
    for (const char *name : {"OsnKlav", "DopKlav", "OplKlav"}) {
        LetDigKbd *kbd = kasWin->findChild<LetDigKbd *>(QString::fromLatin1(name));
        if (!kbd)
            continue;
        for (int k = 2; k <= 4; ++k)
            kbd->setKeyName(oplOpr(k), setNameVert(oplName(k)), nullptr, true);
    }
}

bool Tellor::pjccRemove(const QString &oper)
{
    const int n = pjcc->findRecKop(jrn->getKop(oper));
    if (n < 0)
        return false;
    pjcc->remRec(n);
    return true;
}

void Tellor::pjccDrop(const QString &oper)
{
    const int n = pjcc->findRecKop(jrn->getKop(oper));
    if (n >= 0)
        pjcc->remRec(n);
}

void Tellor::pjccAppend(const QByteArray &rec)
{
    chekPut(pjcc, rec);
}

// A receipt of the desk that refuses a record has no record store: a fault
// of the program, never of the cashier's input or of a device.
static void chekRefused(JrnCurCh *chek, const char *what)
{
    SysLoad::logErrT(QStringLiteral("Tellor: чек без хранилища записей (%1), записи не помещены").arg(QLatin1String(what)));
    Q_ASSERT_X(false, "Tellor", "a receipt of the desk without its record store");
    Q_UNUSED(chek)
}

void Tellor::chekPut(JrnCurCh *chek, const QByteArray &rec)
{
    if (!chek || chek->putRec(rec) < 0)
        chekRefused(chek, "putRec");
}

void Tellor::chekPlace(JrnCurCh *chek, const QByteArray &rec)
{
    QByteArray r = rec;
    const int n = chek && jrn ? chek->findRecKop(jrn->getOper(&r)) : -1;
    if (n < 0) {
        chekPut(chek, rec);
        return;
    }
    bool ok = false;
    static_cast<void>(chek->replRec(n, rec, &ok)); // the record it replaced is the one rec stands for
    if (!ok)
        chekRefused(chek, "replRec");
}

void Tellor::chekAppend(JrnCurCh *chek, const QByteArray &image, bool recompute)
{
    if (!chek) {
        chekRefused(chek, "putChek");
        return;
    }
    chek->putChek(image, recompute);
}

void Tellor::chekReplace(JrnCurCh *chek, const QByteArray &image, bool recompute)
{
    if (chek)
        chek->clear();
    chekAppend(chek, image, recompute);
}

void Tellor::chekSetKop(JrnCurCh *chek, int op, int n)
{
    if (!chek) {
        chekRefused(chek, "setKopRec");
        return;
    }
    chek->setKopRec(op, n);
}

void Tellor::chekHeader(JrnCurCh *chek)
{
    if (chek)
        chek->itgRegs();
}

void Tellor::clrCurLine()
{
    if (lblTekTovar)
        lblTekTovar->clear();
    if (pjcc)
        static_cast<void>(pjcc->setCurRow(-1)); // the row it settles on is read from the receipt when needed
}

void Tellor::putItog(int amount)
{
    if (!pjcc || !jrn)
        return;
    pjcc->tovReport();
    pjccDrop(QStringLiteral("ITOG"));
    int summa = amount;
    if (amount == -1) {
        pjcc->tovReport();
        summa = pjcc->itog;
    }
    pjccAppend(jrn->creSum1Rec(QStringLiteral("ITOG"), summa, 0));
    pjccDrop(QStringLiteral("ITOGFR"));
    const int itogFr = getItogFr();
    pjccAppend(jrn->creSum1Rec(QStringLiteral("ITOGFR"), itogFr, 0));
    SysLoad::logText(QStringLiteral("Tellor::putItog: %1 %2 %3").arg(amount).arg(summa).arg(itogFr));
}

void Tellor::itgOpl()
{
    if (!pjcc || !jrn)
        return;
    pjcc->tovReport();
    pjccDrop(QStringLiteral("NAL"));
    pjcc->tovReport();
    if (pjccRemove(QStringLiteral("ITOG"))) {
        pjcc->tovReport();
        pjccAppend(jrn->creSum1Rec(QStringLiteral("ITOG"), pjcc->itog, 0));
    }
    pjccDrop(QStringLiteral("ITOGFR"));
}

void Tellor::vcItgOpl()
{
    if (!pjcc || !jrn)
        return;
    pjcc->tovReport();
    const int t = pjcc->itog;
    const int c = vcNalSumma;
    const int b = vcBezNalSumma;
    int nal = c;
    int bezNal = b;
    if (t < c + b) {
        if (c != 0 && b != 0) {
            nal = umnogRazd(c, t, c + b);
            bezNal = t - nal;
        } else if (c != 0) {
            nal = t;
            bezNal = 0;
        } else {
            bezNal = t;
        }
    }
    // The non-cash part is of the kind that paid the sale.
    const QString opl = oplOpr(vcBezNalNom >= 2 ? vcBezNalNom : 2);
    const bool hadNal = pjccRemove(QStringLiteral("NAL"));
    const bool hadOpl = pjccRemove(opl);
    pjcc->tovReport();
    if (hadNal)
        pjccAppend(jrn->creSum2Rec(QStringLiteral("NAL"), nal, QStringLiteral("SDACHANAL"), 0));
    if (hadOpl)
        pjccAppend(jrn->creSum1Rec(opl, bezNal, 0));
    if (pjccRemove(QStringLiteral("ITOG"))) {
        pjcc->tovReport();
        pjccAppend(jrn->creSum1Rec(QStringLiteral("ITOG"), pjcc->itog, 0));
    }
    pjccDrop(QStringLiteral("ITOGFR"));
}

bool Tellor::pjccHasBezNal()
{
    for (int k = 2; k <= 4; ++k)
        if (pjccHas(oplOpr(k)))
            return true;
    return false;
}

void Tellor::koStrItog()
{
    if (!pjcc || !jrn || !pjccRemove(QStringLiteral("ITOG")))
        return;
    pjccDrop(QStringLiteral("NAL"));
    for (int k = 2; k <= 4; ++k)
        pjccDrop(oplOpr(k));
    clrCurLine();
}

// The total stays while a payment of any kind stands on it: a receipt back
// at its goods with a part paid could lose goods below that part and pay
// the difference out of the drawer.
void Tellor::koStrItogIfNoOpl()
{
    if (!pjcc || !jrn || !pjccHas(QStringLiteral("ITOG")) || pjccHas(QStringLiteral("NAL")) || pjccHasBezNal())
        return;
    pjccDrop(QStringLiteral("ITOG"));
    clrCurLine();
}

void Tellor::koStrNalIfNoBeznal()
{
    if (!pjcc || !jrn || !pjccHas(QStringLiteral("NAL")) || pjccHas(QStringLiteral("OPL2")))
        return;
    pjccDrop(QStringLiteral("NAL"));
    clrCurLine();
}

void Tellor::koStrBeznal()
{
    if (!pjcc || !jrn || !pjccRemove(QStringLiteral("OPL2")))
        return;
    clrCurLine();
}

void Tellor::setChekOpl(JrnCurCh *chek, int nal, int opl2, int opl4, int opl3, int sdacha)
{
    if (!chek || !jrn)
        return;
    if (nal > 0)
        chekPut(chek, jrn->creSum2Rec(QStringLiteral("NAL"), nal, QStringLiteral("SDACHANAL"), sdacha));
    if (opl2 > 0)
        chekPut(chek, jrn->creSum1Rec(QStringLiteral("OPL2"), opl2, 0));
    if (opl3 > 0)
        chekPut(chek, jrn->creSum1Rec(QStringLiteral("OPL3"), opl3, 0));
    if (opl4 > 0)
        chekPut(chek, jrn->creSum1Rec(QStringLiteral("OPL4"), opl4, 0));
}

void Tellor::ustChekOpl()
{
    if (!pjcc || !pojcc || !pdjcc)
        return;
    pjcc->tovReport();
    int r = pjcc->poluch;
    int k4 = pjcc->opl4;
    int k3 = pjcc->opl3;
    int k2 = pjcc->opl2;
    pdjcc->tovReport();
    int p = pdjcc->itog;
    int dNal = 0, dOpl2 = 0, dOpl3 = 0, dOpl4 = 0;
    if (k4 > 0) {
        dOpl4 = p > 0 ? qMin(p, k4) : 0;
        p -= dOpl4;
        k4 -= dOpl4;
        k2 = 0;
    } else if (k3 > 0) {
        // A part paid by kind 3 is paid too: the parts share it as they
        // share the other kinds, or the cash of one part would fall short.
        dOpl3 = p > 0 ? qMin(p, k3) : 0;
        p -= dOpl3;
        k3 -= dOpl3;
    } else if (k2 > 0) {
        dOpl2 = p > 0 ? qMin(p, k2) : 0;
        p -= dOpl2;
        k2 -= dOpl2;
    }
    // A prepayment pays like the other payments: the additional part takes
    // what it has left to pay of it before the cash, the main part the rest.
    // Each part keeps the settlement method with its share.
    int pred = pjcc->predopl;
    int dPred = 0;
    if (pred > 0) {
        dPred = p > 0 ? qMin(p, pred) : 0;
        p -= dPred;
        pred -= dPred;
        setPsrSumma(pojcc, pred);
        setPsrSumma(pdjcc, dPred);
    }
    // The parts share the cash the receipt keeps, received less the change;
    // the change goes with the main part's cash (with the additional
    // part's when the main part has none), so that each part's record and
    // its register's tape give what it took and the change handed over.
    const int change = qBound(0, pjcc->sdacha, r);
    r -= change;
    if (r > 0 && p > 0) {
        dNal = qMin(p, r);
        r -= dNal;
    }
    const int sdacha = r > 0 ? change : 0;
    const int dSdacha = change - sdacha;
    setChekOpl(pojcc, r + sdacha, k2, k4, k3, sdacha);
    setChekOpl(pdjcc, dNal + dSdacha, dOpl2, dOpl4, dOpl3, dSdacha);
    SysLoad::logText(QStringLiteral("Tellor::ustChekOpl: осн %1 %2 %3 %4 %5 %11 доп %6 %7 %8 %9 %10 %12")
                         .arg(r).arg(k2).arg(k3).arg(k4).arg(pred).arg(dNal).arg(dOpl2).arg(dOpl3).arg(dOpl4).arg(dPred)
                         .arg(sdacha).arg(dSdacha));
}

void Tellor::setPsrSumma(JrnCurCh *chek, int summa)
{
    const int n = chek->findRecKop(jrn->kopPSROPL);
    if (n < 0)
        return;
    QByteArray rec = chek->getRec(n);
    TabDsr::int64ToRec(summa, &rec, jrn->psrSumma);
    bool ok = false;
    static_cast<void>(chek->replRec(n, rec, &ok)); // the record it replaced is not needed
    if (!ok)
        chekRefused(chek, "replRec");
    chek->tovReport();
}
