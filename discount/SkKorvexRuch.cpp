// The Korvex discount system's fixed receipt discount, the cashier's manual
// discounts, the spreading of a receipt-wide discount and the removals.

#include "discount/SkKorvex.h"

#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "discount/SkdAlt.h"
#include "discount/SkdDesk.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

// The trailing slash matters: table names are appended directly to this folder, both for the
// configuration lookup and for the log texts.
const QString SkdFolder = QStringLiteral("Настройки скидок/Tellor Korvex/");
const QString Fmt = QStringLiteral("0,r, ");

// The record holds the sum as a 64-bit number, but discounts are worked out in int, so a line's
// sum must fit 32 bits. jrn has to be set before any call.
int sumOf(QByteArray &r)
{
    return static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma));
}

} // namespace

// ---- The fixed receipt discount ----

int SkKorvex::vichFixSkdOnly()
{
    // One source supplies the discount: the card's own percent, else the first percent row of the
    // table, else the first sum row. A sum row is therefore never reached while a percent is
    // found. The result is 0 in every case, so the caller cannot tell from it whether a discount
    // was given.
    if (!isFixSkd())
        return 0;
    int percent = 0;
    if (curChek->dkPos >= 0 && curChek->dkKind == 0 && curChek->dkProc >= 1) {
        dkProc = curChek->dkProc;
        percent = dkProc;
    } else {
        // The first argument 0 selects rows whose fldFixKrt value is 0; the second selects percent
        // rows (1), or sum rows (2) in the later call.
        percent = poiskChekFixSkd(0, 1);
    }
    if (percent != 0) {
        skdProc = percent;
        vichChekFixSkdProc();
        return 0;
    }
    skdSum = poiskChekFixSkd(0, 2);
    if (skdSum != 0)
        vichChekFixSkdSum();
    return 0;
}

// Returns the value of the first row that fits, in table order, or 0 when there is none. As a side
// effect a hit replaces skdText with the row's text; without a hit skdText keeps what it had.
int SkKorvex::poiskChekFixSkd(int onlyByCard, int kind)
{
    if (!fileKesh || fixSkdFn.isEmpty())
        return 0;
    const int rows = fileKesh->getRowsOfFile(fixSkdFn, false);
    for (int r = 0; r < rows; ++r) {
        // A field missing from the table's description reads as 0. Without fldFixTip or fldFixFlag
        // no row can match, while a missing fldFixKrt fits a search with onlyByCard 0.
        auto num = [&](BinFldDsr *f) { return f ? fileKesh->getIntFromFile(fixSkdFn, r, f) : 0; };
        if (num(fldFixTip) != 1 || num(fldFixVid) != kind || num(fldFixFlag) != 1 || num(fldFixKrt) != onlyByCard)
            continue;
        const int v = kind == 1 ? num(fldFixProc) : num(fldFixSum);
        // A matching row with no positive value does not end the search; a later row may still
        // supply the discount.
        if (v <= 0)
            continue;
        skdText = fldFixText ? fileKesh->getReprFromFile(fixSkdFn, r, fldFixText, Fmt).trimmed() : QString();
        return v;
    }
    return 0;
}

// Gives each eligible line the percent skdProc and settles it with a discount the line already
// has. Option "2" keeps the larger amount, "5" adds the two, and with any other value a line that
// has a discount keeps it untouched. Here a cap of -100 shuts the line out, and a cap of 0 sets no
// limit.
void SkKorvex::vichChekFixSkdProc()
{
    const QString uni = opt("ОбъединениеСкидокНаЧек");
    const int P = skdProc;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || isTbk(r) || ownSkd(r))
            continue;
        const int cap = lineSkd1(r);
        if (cap == -100)
            continue;
        const int S = sumOf(r);
        // Without a discount type the stored percent and amount are not looked at and count as 0.
        const bool has = TabDsr::intFromRec(&r, jrn->tovSkdTip) != 0;
        const int p = has ? static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSkdProc)) : 0;
        const int a = has ? static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSkdSumma)) : 0;
        const int fresh = procOfSum(S, P);
        int percent = P, amount = fresh;
        bool capDone = false;
        if (uni == QStringLiteral("2")) {
            // On a tie the old discount stays. With an old amount of 50 and a fresh one of 50 the
            // line is skipped; with a fresh one of 60 it is overwritten.
            if (a != 0 && a >= fresh)
                continue;
        } else if (uni == QStringLiteral("5")) {
            // An amount without a percent can only be added as an amount, so the percent stays 0
            // unless the cap takes over. This branch applies the cap itself, and capDone keeps the
            // general cap step below from doing it again.
            if (a != 0 && p == 0) {
                amount = a + fresh;
                percent = 0;
                if (cap >= 1 && procOfSum(S, cap) < amount) {
                    percent = cap;
                    amount = procOfSum(S, cap);
                }
                capDone = true;
            } else if (a != 0) {
                // Percents are added first and capped afterwards: 500 on the line plus a new 300
                // makes 800, which a cap of 600 brings down to 600. The amount is then worked out
                // again from the capped percent.
                percent = p + P;
                amount = procOfSum(S, percent);
            }
        } else if (a != 0) {
            continue;
        }
        if (!capDone && cap > 0) {
            if (percent != 0) {
                percent = qMin(percent, cap);
                amount = procOfSum(S, percent);
            } else if (procOfSum(S, cap) < amount) {
                percent = cap;
                amount = procOfSum(S, cap);
            }
        }
        // A discount cannot exceed the line. With a sum of 1000, an old amount of 900 and a fresh
        // 200, the 1100 becomes 1000 and the percent is written as 10000, which stands for the
        // whole line.
        if (amount >= S) {
            amount = S;
            percent = 10000;
        }
        putSkd(i, jrn->kopSKDPITOV, percent, amount);
    }
}

// Spreads the fixed sum skdSum over the receipt in two passes: the first counts the lines that
// take part and adds up their base, the second hands out the shares. Both passes must select the
// same lines, because the second recognises the last one by k reaching cntBase.
void SkKorvex::vichChekFixSkdSum()
{
    curChek->tovReport();
    // The discount is limited to the receipt total when that is positive, otherwise to the sum of
    // the goods.
    skdSum = qMin(skdSum, curChek->itog > 0 ? curChek->itog : curChek->sumTov);
    const bool sum5 = opt("ОбъединениеСкидокНаЧек") == QStringLiteral("5");
    cntBase = sumBase = cntNoBase = sumNoBase = 0;
    auto room = [](int S, int cap) { return cap > 0 ? procOfSum(S, cap) : S; };
    auto eligible = [&](QByteArray &r) { return isTovLine(r) && !isTbk(r) && !ownSkd(r) && lineSkd1(r) != -100; };
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!eligible(r))
            continue;
        const int a = TabDsr::intFromRec(&r, jrn->tovSkdTip) != 0 ? static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSkdSumma)) : 0;
        if (a == 0) {
            sumBase += sumOf(r);
        } else if (sum5) {
            // With option "5" a line that has a discount takes part only with what is left under
            // its limit. A sum of 1000 without a cap and a discount of 300 adds 700.
            sumBase += room(sumOf(r), lineSkd1(r)) - a;
        } else {
            continue;
        }
        ++cntBase;
    }
    // With nothing to spread over, the method leaves before sumBase is used as a divisor. Both
    // exits clear skdProc and skdSum, so the spent sum does not stay in the members.
    if (cntBase == 0 || sumBase <= 0) {
        skdProc = skdSum = 0;
        return;
    }
    skdSum = qMin(skdSum, sumBase);
    // The shares are taken of the running room, as differences: each
    // line's own rounding up would add up, and the last line, which takes
    // the rest, would get less than nothing.
    int k = 0, given = 0, upTo = 0, prev = 0;
    for (int i = 0; i < curChek->getRecCount() && k < cntBase; ++i) {
        QByteArray r = curChek->getRec(i);
        if (!eligible(r))
            continue;
        const int a = TabDsr::intFromRec(&r, jrn->tovSkdTip) != 0 ? static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSkdSumma)) : 0;
        if (a != 0 && !sum5)
            continue;
        ++k;
        const int rm = room(sumOf(r), lineSkd1(r));
        upTo += rm - a;
        // For two uncapped lines of 3000 and 1000 and a discount of 400, the first step gives 3000
        // * 400 / 4000 = 300. The last line gets 400 - 300 = 100, so the shares add up exactly.
        const int d = umnogRazd(upTo, skdSum, sumBase);
        int share = k == cntBase ? skdSum - given : d - prev;
        prev = d;
        int amount = a + share;
        // A line cannot take more than its room. Its share is cut before it is added to given, so
        // the part it could not take remains for the last line, which is held to its own room in
        // turn.
        if (rm < amount) {
            amount = rm;
            share = qMax(0, rm - a);
        }
        given += share;
        putSkd(i, jrn->kopSKDPITOV, 0, amount);
    }
    skdProc = skdSum = 0;
}

// ---- Manual discounts ----

int SkKorvex::initForRuchSkd()
{
    const QString opt = QStringLiteral("Опции ручных скидок");
    ruchOptDsr = tabDsr ? tabDsr->getBinTabDsr(SkdFolder + opt) : nullptr;
    if (!ruchOptDsr) {
        SysLog::logNoKfg(SkdFolder + opt);
        return 36;
    }
    ruchOptFn = sysAdm ? sysAdm->getBinFileName(SkdFolder, opt) : QString();
    if (ruchOptFn.isEmpty()) {
        SysLog::logTabNoFile(SkdFolder + opt);
        return 37;
    }
    if (fileKesh->setFileAttrIfNew(ruchOptFn, ruchOptDsr) < 0)
        SysLog::logErrT(tr("Tellor Korvex: не прочитана таблица <%1>").arg(ruchOptFn));
    static_cast<void>(fileKesh->setFileDsr(ruchOptFn, ruchOptDsr)); // registered just above
    // Without the file the options read as their defaults.
    if (!fileKesh->isFileExists(ruchOptFn) && !fileKesh->setFile(ruchOptFn, ruchOptDsr->dfltRec))
        SysLog::logErrT(tr("Tellor Korvex: не создана таблица <%1>").arg(ruchOptFn));
    const QString proc = QStringLiteral("Проценты ручных скидок");
    if (!ruchProcDsr)
        ruchProcDsr = tabDsr->getBinTabDsr(SkdFolder + proc);
    if (!ruchProcDsr) {
        SysLog::logNoKfg(SkdFolder + proc);
        return 38;
    }
    if (ruchProcFn.isEmpty())
        ruchProcFn = sysAdm ? sysAdm->getBinFileName(SkdFolder, proc) : QString();
    if (ruchProcFn.isEmpty()) {
        SysLog::logTabNoFile(SkdFolder + proc);
        return 39;
    }
    if (fileKesh->setFileAttrIfNew(ruchProcFn, ruchProcDsr) < 0)
        SysLog::logErrT(tr("Tellor Korvex: не прочитана таблица <%1>").arg(ruchProcFn));
    // The percents table is created empty, unlike the options file, which starts with its default
    // record: there are no preset percents to choose from until rows are entered.
    if (!fileKesh->isFileExists(ruchProcFn) && !fileKesh->setFile(ruchProcFn, QByteArray()))
        SysLog::logErrT(tr("Tellor Korvex: не создана таблица <%1>").arg(ruchProcFn));
    return 0;
}

namespace {
// Which kind of manual discount the settings permit; RuchAll puts no restriction on the request.
enum RuchTip { RuchProc = 0, RuchSum = 1, RuchTab = 2, RuchAll = 3 };
}

int SkKorvex::getRuchTipSkd()
{
    const QString v = fileKesh && !ruchOptFn.isEmpty()
                          ? fileKesh->getReprFromFile(ruchOptFn, 0, QStringLiteral("Тип ручных скидок"), Fmt).trimmed()
                          : QString();
    if (v == QStringLiteral("процент"))
        return RuchProc;
    if (v == QStringLiteral("сумма"))
        return RuchSum;
    if (v == QStringLiteral("таблица процентов"))
        return RuchTab;
    // An unrecognised text, or options that cannot be read, permits all kinds instead of blocking
    // manual discounts.
    return RuchAll;
}

int SkKorvex::getRuchIspSkd1()
{
    const QString v = fileKesh && !ruchOptFn.isEmpty()
                          ? fileKesh->getReprFromFile(ruchOptFn, 0, QStringLiteral("Использование поля 'скидка1'"), Fmt).trimmed()
                          : QString();
    // The value 3 makes skd1Proc use the line's first discount field as a cap; with 0 that method
    // reports no cap.
    return v == nameMaxProc ? 3 : 0;
}

int SkKorvex::getRuchIspSkd2()
{
    const QString v = fileKesh && !ruchOptFn.isEmpty()
                          ? fileKesh->getReprFromFile(ruchOptFn, 0, QStringLiteral("Использование поля 'скидка2'"), Fmt).trimmed()
                          : QString();
    // The value 1 turns the second discount field into a permission: a line where it is 0 is then
    // refused a manual discount of its own.
    return v == nameSkdFlag ? 1 : 0;
}

// Reads curRec, so the caller must put the line there first.
int SkKorvex::skd1Proc()
{
    return ruchSkd1Isp == 3 ? lineSkd1(curRec) : 0;
}

// Counts the line in curRec either into the base or outside it. A cap below skdProc leaves the
// whole line out and does not lower its percent: with skdProc 1000 a cap of 500 excludes the line,
// while a cap of 1000 or 0 admits it. For a discount by sum skdProc is 0, so a positive cap
// excludes nothing.
void SkKorvex::vichTovBasSumPi(bool capTest)
{
    if (ownSkd(curRec)) {
        ++cntNoBase;
        sumNoBase += sumOf(curRec);
        return;
    }
    const int cap = lineSkd1(curRec);
    const bool in = !capTest || cap == 0 || (cap != -100 && cap >= skdProc);
    if (in) {
        ++cntBase;
        sumBase += sumOf(curRec);
    } else {
        ++cntNoBase;
        sumNoBase += sumOf(curRec);
    }
}

// Starts from zero, so it may be repeated. skdProc must be set beforehand, since it decides which
// capped lines belong to the base. Lines in skd2RecList and those isTbk accepts enter neither
// count.
void SkKorvex::vichChekBasSumPi()
{
    cntBase = sumBase = cntNoBase = sumNoBase = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || skd2RecList.contains(i) || isTbk(r))
            continue;
        curRec = r;
        vichTovBasSumPi(true);
    }
}

// Needs skdProc, skdSum, cntBase and sumBase from a preceding vichChekBasSumPi. The filter here
// must match the one used for counting; otherwise the last base line is missed and the remainder
// goes to the wrong line or to none.
void SkKorvex::skdPiToChek(bool capTest)
{
    int k = 0, total = 0, prev = 0;
    for (int i = 0; i < curChek->getRecCount() && k < cntBase; ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || skd2RecList.contains(i) || isTbk(r) || ownSkd(r))
            continue;
        const int cap = lineSkd1(r);
        if (capTest && cap != 0 && (cap == -100 || cap < skdProc))
            continue;
        ++k;
        if (k == cntBase) {
            // The last base line takes what is left, so the shares total skdSum exactly. For lines
            // of 1000 and 3000 and a discount of 200, the first gets 1000 * 200 / 4000 = 50 and
            // the last 200 - 50 = 150.
            putSkd(i, jrn->kopSKDPITOV, skdProc, skdSum - prev);
            break;
        }
        total += sumOf(r);
        const int d = umnogRazd(total, skdSum, sumBase);
        putSkd(i, jrn->kopSKDPITOV, skdProc, d - prev);
        prev = d;
    }
}

int SkKorvex::vichRuchSkd(JrnCurCh *receipt, int percent, int sum, int tabNom, int line)
{
    // The lambda holds the arguments by reference, so it is valid only while this call lasts.
    return withRecCheck([&]() { return vichRuchSkdRun(receipt, percent, sum, tabNom, line); });
}

// A negative percent, sum or tabNom means "not given", and a negative line means the whole
// receipt. 0 means done, or that there was no receipt or journal to work on; any other result is a
// refusal code.
int SkKorvex::vichRuchSkdRun(JrnCurCh *receipt, int percent, int sum, int tabNom, int line)
{
    if (!receipt || !jrn)
        return 0;
    curChek = receipt;
    // The cashier's key is answered: with automatic discounts it is refused.
    if (getSkdType(receipt) != 1)
        return 48;
    skd2RecList.clear();
    ruchSkd2Isp = getRuchIspSkd2();
    ruchSkd1Isp = getRuchIspSkd1();
    const int tip = getRuchTipSkd();
    const bool isProc = percent >= 0, isSum = sum >= 0, isTab = tabNom >= 0;
    if ((tip == RuchProc && !isProc) || (tip == RuchSum && !isSum) || (tip == RuchTab && !isTab))
        return 35;
    skdText.clear();
    if (isTab) {
        const int rows = fileKesh && !ruchProcFn.isEmpty() ? fileKesh->getRowsOfFile(ruchProcFn, false) : 0;
        // Rows are chosen by a number starting at 1, so 0 is refused and number 1 reads row 0.
        if (tabNom < 1 || rows < tabNom)
            return 40;
        percent = fileKesh->getIntFromFile(ruchProcFn, tabNom - 1, QStringLiteral("процент скидки"));
        // A percent below zero would raise the amounts it is meant to lower.
        if (percent < 0)
            return 21;
        skdText = fileKesh->getReprFromFile(ruchProcFn, tabNom - 1, QStringLiteral("текст для чека"), Fmt).trimmed();
    }
    // A percent or a table row takes precedence over a sum given with it.
    const bool bySum = isSum && !isProc && !isTab;
    if (line < 0) {
        if (ruchSkd2Isp == 1 && (!spravtov || !spravtov->skidka2Fld))
            return 22;
        // Every check before anything is removed: a refused request leaves
        // the receipt as it was. The base does not depend on the spread
        // shares being removed.
        skdProc = bySum ? 0 : percent;
        // A trial count with the new percent: it supplies the limit for a requested sum while the
        // receipt is still unchanged.
        vichChekBasSumPi();
        if (bySum) {
            if (sum < 1)
                return 21;
            if (sum > sumBase) {
                // The refusal carries the largest sum that could have been spread.
                msgArg23 = TabDsr::int64ToStr(sumBase, BinFldDsr::SUMMA, QString());
                return 23;
            }
        }
        udalSkdItg(receipt);
        // The removal works on the same receipt and members, so the percent and the base are set
        // up afresh and not carried across it.
        skdProc = bySum ? 0 : percent;
        vichChekBasSumPi();
        // The percent is taken once, of the whole base, and the result is then spread; the total
        // does not depend on rounding line by line.
        skdSum = bySum ? sum : procOfSum(sumBase, percent);
        skdPiToChek(true);
        skdPiPiToChek();
        bonOplAgain();
        curChek->outCurChek(-1);
        return 0;
    }
    if (line >= curChek->getRecCount())
        return 18;
    QByteArray r = curChek->getRec(line);
    if (!isTovLine(r))
        return 18;
    if (isTbk(r))
        return 19;
    if (ruchSkd2Isp == 1 && lineSkd2(r) == 0)
        return 19;
    curRec = r;
    // Must follow the assignment to curRec, which skd1Proc reads.
    const int cap = skd1Proc();
    const int S = sumOf(r);
    // Read before putSkd writes the new discount, because afterwards the line no longer shows that
    // it held a share of a receipt discount.
    const int was = TabDsr::intFromRec(&r, jrn->tovSkdTip);
    const bool spreadShare = was != 0 && (was == jrn->kopSKDPITOV || was == jrn->kopNBKPITOV);
    if (bySum) {
        if (sum < 1)
            return 21;
        if (sum > S)
            return 20;
        // A sum above the line is refused, but one above the cap is quietly lowered: on a line of
        // 2000 with a cap of 1000 (a tenth), a request for 300 gives 200. A receipt-wide percent
        // behaves differently and skips a line whose cap is too low.
        if (cap > 0)
            sum = qMin(sum, procOfSum(S, cap));
        putSkd(line, jrn->kopSKDTOV, 0, sum);
    } else {
        if (cap > 0)
            percent = qMin(percent, cap);
        putSkd(line, jrn->kopSKDTOV, percent, procOfSum(S, percent));
    }
    curChek->tovReport();
    // The line's share of a receipt discount is gone: the subtotal record
    // shows what the other lines keep.
    if (spreadShare) {
        skdProc = 0;
        skdPiPiToChek();
    }
    bonOplAgain();
    curChek->outCurChek(-1);
    return 0;
}

// ---- Removal ----

void SkKorvex::udalBonOpl()
{
    const int at = curChek->findRecKop(jrn->kopOPLBON);
    if (at < 0)
        return;
    if (desk)
        static_cast<void>(desk->skdStrBonOpl(at)); // what the storno left is removed below
    // Searched again because the storno may have removed the payment or shifted the records, so
    // the first position can no longer be relied on.
    const int left = curChek->findRecKop(jrn->kopOPLBON);
    if (left >= 0)
        remOne(left);
    curChek->tovReport();
}

// Removes the bonus texts and the payment's shares from the lines; withPi takes the receipt
// discount away first.
void SkKorvex::udalBonItg(bool withPi)
{
    if (withPi)
        udalSkdPi();
    const int bonType = jrn->getKop(QStringLiteral("SKDBONTOV"));
    bool shares = false;
    // Runs from the end so that removing a record does not shift those still to be visited.
    for (int i = curChek->getRecCount() - 1; i >= 0; --i) {
        QByteArray r = curChek->getRec(i);
        const int op = jrn->getOper(&r);
        const int t = op == jrn->kopTEXTM ? TabDsr::intFromRec(&r, jrn->txtmTip) : -1;
        const bool share = op == jrn->kopSKDTOVPARM && bonType != 0 && TabDsr::intFromRec(&r, jrn->stpSkdTip) == bonType;
        // An identifier of 0 counts as not set. Without these tests, texts whose type reads as 0
        // would be removed as bonus texts.
        if ((op == jrn->kopTEXTM && ((textmBonus != 0 && t == textmBonus) || (textmSkdBonus != 0 && t == textmSkdBonus)))
            || share) {
            remOne(i);
            shares = shares || share;
        }
    }
    curChek->tovReport();
    // The subtotal record counted the payment's shares: it is made again of
    // the receipt's own discounts, which stay.
    if (!withPi && shares)
        skdPiPiToChek();
    curChek->outCurChek(-1);
}

// With a card of kind 1 or 6 the receipt's discounts and bonus payment are kept. Otherwise the
// payment, the SkdAlt discounts and the receipt discount all go, and bonOplAgain is not called.
// curChek is set first because the helpers work on it.
void SkKorvex::udalSkdItg(JrnCurCh *receipt)
{
    if (!receipt || !jrn)
        return;
    curChek = receipt;
    const int kind = curChek->dkKind;
    if (curChek->dkPos >= 0 && (kind == 1 || kind == 6)) {
        // Only the accruals: the receipt's discounts stay, shown by the
        // subtotal record as the lines now hold them (a line taken back
        // takes its share along), and so does a bonus payment, whose
        // shares the removal took.
        udalAltSkdOnly();
        udalBonItg(false);
        skdPiPiToChek();
        bonOplAgain();
        return;
    }
    udalBonOpl();
    udalAltSkdOnly();
    udalSkdPi();
    curChek->tovReport();
    curChek->outCurChek(-1);
}

void SkKorvex::udalDk()
{
    if (curChek->dkPos < 0)
        return;
    for (int op : {jrn->kopDK, jrn->kopBK, jrn->kopGMBK}) {
        // Each kind is looked up just before its removal, since removing one record can move the
        // others. One record of each kind is removed at most.
        const int at = curChek->findRecKop(op);
        if (at >= 0)
            remOne(at);
    }
    curChek->tovReport();
}
