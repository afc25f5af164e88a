// SkZelmar: manual discounts, by percent or by sum, on one goods line or on
// the whole receipt. The goods' "скидка1" may cap the percent and its
// "скидка2" may forbid a discount, as "Опции ручных скидок" say.
#include "discount/SkZelmar.h"

#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

// Checks a manual discount request and writes it either to one goods line or to the whole receipt.
// initForRuchSkd() has to succeed first, since the option getters read the table it finds.
// vichRuchSkd() passes a request through withRecCheck() to vichRuchSkdRun(), which reads both
// options anew and then goes by the line number: zero or above means that line, a negative number
// the receipt. Refusals are returned before replRecM() or udalSkdPi() is reached.
int SkZelmar::initForRuchSkd()
{
    ruchOptDsr = prefDsr(QStringLiteral("Опции ручных скидок"));
    if (!ruchOptDsr)
        return 36;
    ruchOptFn = prefFn(QStringLiteral("Опции ручных скидок"));
    if (ruchOptFn.isEmpty())
        return 37;
    regFile(ruchOptFn, ruchOptDsr, true);
    return 0;
}

int SkZelmar::getRuchIspSkd1()
{
    return getOption(ruchOptFn, QStringLiteral("Использование поля 'скидка1'"), QStringLiteral("-")) == tMaxProc ? 3 : 0;
}

int SkZelmar::getRuchIspSkd2()
{
    return getOption(ruchOptFn, QStringLiteral("Использование поля 'скидка2'"), QStringLiteral("-")) == tFlagNach ? 1
                                                                                                             : 0;
}

void SkZelmar::udalSkdPi()
{
    const int n = curChek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray r = curChek->getRec(i);
        // Only lines that carry a share of a receipt discount are cleared; a line's own discount
        // has the type kopSKDTOV and stays.
        if (jrn->getOper(&r) != jrn->kopTOV || TabDsr::intFromRec(&r, jrn->tovSkdTip) != jrn->kopSKDPITOV)
            continue;
        TabDsr::intToRec(0, &r, jrn->tovSkdTip);
        TabDsr::intToRec(0, &r, jrn->tovSkdProc);
        TabDsr::int64ToRec(0, &r, jrn->tovSkdSumma);
        curChek->replRecM(i, r);
    }
    curChek->remAllKop(jrn->kopSKDPI);
    curChek->tovReport();
}

int SkZelmar::vichRuchSkd(JrnCurCh *receipt, int percent, int sum, int tabNom, int line)
{
    return withRecCheck([&]() { return vichRuchSkdRun(receipt, percent, sum, tabNom, line); });
}

int SkZelmar::vichRuchSkdRun(JrnCurCh *receipt, int percent, int sum, int tabNom, int line)
{
    Q_UNUSED(tabNom)
    qDebug() << "SkZelmar::vichRuchSkd:" << percent << sum << line;
    if (skdType != tRuch)
        return 27;
    if (!receipt || !jrn)
        return 20;
    curChek = receipt;
    ispSkd2 = getRuchIspSkd2();
    ispSkd1 = getRuchIspSkd1();

    if (line >= 0) {
        bool ok = false;
        curRec = curChek->getRec(line, &ok);
        curRecNdx = line;
        if (!ok || jrn->getOper(&curRec) != jrn->kopTOV)
            return 20;
        QByteArray tov = curTov();
        if (pktnprd && pktnprd->testTbkTov(&tov))
            return 76;
        if (skd2Tov() == 0)
            return 25;
        const int s = lineSum();
        const int p = ispSkd1 == 3 ? skd1Proc() : 0;
        if (percent >= 1) {
            // The goods' percent is a cap, not a reason to refuse: a request of 15 with p = 10
            // gives q = 10, a request of 5 stays 5, and p = 0 means no cap.
            const int q = p > 0 && p <= percent ? p : percent;
            putLineSkd(jrn->kopSKDTOV, q, procOfSum(s, q));
        } else if (sum >= 1) {
            // The requested sum is compared with the line before the cap is applied, so too large
            // a sum is refused even where the cap would have cut it. A sum equal to the line's
            // passes.
            if (sum > s)
                return 26;
            int d = sum;
            if (p > 0)
                d = qMin(d, procOfSum(s, p));
            putLineSkd(jrn->kopSKDTOV, 0, d);
        } else {
            return 21;
        }
        curChek->replRecM(line, curRec);
        curChek->tovReport();
        return 0;
    }

    if (ispSkd2 == 1 && !(spravtov && spravtov->skidka2Fld))
        return 23;
    skdText.clear();
    if (percent >= 1) {
        // The old receipt discount goes first, so that the base is worked out from lines without
        // it. Nothing below can refuse the percent.
        udalSkdPi();
        vichChekBasSumPi(percent);
        skdProc = percent;
        skdSum = procOfSum(sumBase, percent);
        skdPiToChek(percent, -1);
        return 0;
    }
    if (sum < 1)
        return 21;
    // Decided before anything is removed: a refused request leaves the
    // earlier receipt discount in place.
    vichChekBasSumPi(-1);
    skdSum = sum;
    skdProc = 0;
    if (sum > skdMaxSum) {
        errArg = TabDsr::int64ToStr(skdMaxSum, BinFldDsr::SUMMA, QString());
        return 28;
    }
    sumBase += sumMaxBase;
    cntBase += cntMaxBase;
    // The base now includes the part kept in sumMaxBase, so a sum is refused only when both parts
    // together are smaller.
    if (sumBase < sum)
        return 24;
    udalSkdPi();
    // The removal has changed the lines, so the bases are worked out and joined again before the
    // sum is put on the receipt.
    vichChekBasSumPi(-1);
    sumBase += sumMaxBase;
    cntBase += cntMaxBase;
    skdSum = sum;
    skdProc = 0;
    skdPiToChek(-1, sum);
    return 0;
}
