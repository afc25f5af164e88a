// SkZelmar: bonus cards and bonus payment. A card found in "Справочник
// бонусных карт" accrues at the percent its balance earns by "Схема
// накопления бонусов"; a payment by bonuses is one OPLBON record of the
// receipt, spread over the goods lines as shares of a subtotal discount.
#include "discount/SkZelmar.h"

#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "discount/SkdDesk.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

// The answer starts as code 69 and kind 1, so each early return means "card not found" without
// further work. On success the code becomes 0, value1 carries the balance and percent the rate
// procBonKrt finds for it, and the record itself stays in bonKrtRec.
TypeTestDkRez SkZelmar::poiskBonKrt(TypeWDrez code)
{
    TypeTestDkRez rez;
    rez.card = code.barcode;
    rez.source = code.srcin;
    rez.kind = 1;
    rez.code = 69;
    const int z = code.barcode.indexOf('\0');
    const QString text = QString::fromLocal8Bit(z < 0 ? code.barcode : code.barcode.left(z));
    if (text.size() < 10 || !bonKrtDsr || !fileKesh || bonKrtFn.isEmpty())
        return rez;
    // Ten characters are a telephone number; the whole number or telephone
    // must match, never the beginning of a longer one.
    BinFldDsr *fld = TabDsr::getTabFld(bonKrtDsr, text.size() == 10 ? QStringLiteral("телефон")
                                                                    : QStringLiteral("номер карты"));
    if (!fld)
        return rez;
    int count = 0;
    const QByteArray found =
        fileKesh->findExText(bonKrtFn, bonKrtDsr->recLen, text, fld, &count, nullptr, 0, rez_firstrec, case_insens);
    // A record of another length than the layout counts as not found, because the field reads
    // below rely on the offsets of a whole record.
    if (count <= 0 || found.size() != bonKrtDsr->recLen)
        return rez;
    bonKrtRec = found;
    rez.code = 0;
    rez.card = text.toLocal8Bit();
    rez.value1 = static_cast<int>(TabDsr::int64FromRec(&bonKrtRec, TabDsr::getTabFld(bonKrtDsr,
                                                                                      QStringLiteral("сумма накоплений"))));
    rez.value2 = 0;
    rez.percent = procBonKrt(rez.value1);
    rez.text2 = tr("Бонусная карта");
    return rez;
}

// Takes the highest percent among the rows whose threshold the balance reaches, so the order of
// the rows does not matter. With thresholds 0, 1000 and 5000 earning 100, 300 and 500, a balance
// of 1200 gives 300. No table, no field or no threshold reached gives 0.
int SkZelmar::procBonKrt(int balance)
{
    if (!bonNakDsr || !fileKesh || bonNakFn.isEmpty() || bonNakDsr->recLen <= 0)
        return 0;
    BinFldDsr *proc = TabDsr::getTabFld(bonNakDsr, QStringLiteral("процент накопления"));
    BinFldDsr *sum = TabDsr::getTabFld(bonNakDsr, QStringLiteral("сумма накоплений"));
    if (!proc || !sum)
        return 0;
    int res = 0;
    const int n = fileKesh->fileSize(bonNakFn, false) / bonNakDsr->recLen;
    for (int i = 0; i < n; ++i) {
        QByteArray r = fileKesh->getRec(bonNakFn, i);
        const int p = TabDsr::intFromRec(&r, proc);
        if (TabDsr::int64FromRec(&r, sum) <= balance && p > res)
            res = p;
    }
    return res;
}

// Reads a field of record 0 of the options as trimmed text. Without the cache or the table the
// result is an empty string, so callers must check their own conversion to a number.
QString SkZelmar::getSkdBonOpt(const QString &field)
{
    const QString v = fileKesh && !bonOptFn.isEmpty()
                          ? fileKesh->getReprFromFile(bonOptFn, 0, field, QStringLiteral("0,r, ")).trimmed()
                          : QString();
    if (dbgProt)
        SysLog::logText(QStringLiteral("SkZelmar::getSkdBonOpt: ") + field + QStringLiteral(": ") + v);
    return v;
}

int SkZelmar::getIntSkdBonOpt(const QString &field)
{
    const int v = fileKesh && !bonOptFn.isEmpty() ? fileKesh->getIntFromFile(bonOptFn, 0, field) : 0;
    if (dbgProt)
        SysLog::logText(QStringLiteral("SkZelmar::getIntSkdBonOpt: %1: %2").arg(field).arg(v));
    return v;
}

int SkZelmar::virtOpl(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk)
{
    return withRecCheck([&]() { return virtOplRun(receipt, payment, sum, desk); });
}

// Keeps the desk and the receipt in tellor and curChek, from which the methods below read them;
// bonOpl must not run before that. Refusals are 53 (payment off, or no fitting card), 67 (another
// receipt type) and 15 from bonOpl. A zero sum returns 0 with the receipt records untouched.
int SkZelmar::virtOplRun(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk)
{
    if (!bonOplOn || !receipt || !jrn)
        return 53;
    tellor = desk;
    curChek = receipt;
    if (curChek->chekType != 2)
        return 67;
    if (sum == 0)
        return 0;
    curChek->tovReport();
    if (receiptCard(curChek).isEmpty() || (curChek->dkKind != 1 && curChek->dkKind != 6))
        return 53;
    return bonOpl(payment, sum);
}

int SkZelmar::bonOplSum()
{
    curChek->tovReport();
    return curChek->oplBon;
}

// The smallest of the three limits wins, and a negative one becomes 0. Wanted 8000 with dkDop1 of
// 6000 and a ceiling of 5000 gives 5000.
int SkZelmar::bonLimit(int wanted)
{
    return qMax(qMin(qMin(wanted, curChek->dkDop1), bonCeiling()), 0);
}

int SkZelmar::bonCeiling()
{
    const int total = curChek->itog;
    bool ok = false;
    const QString opt = getSkdBonOpt(QStringLiteral("ограничение оплаты бонусами(процент от сумы чека)"));
    int limitProc = TabDsr::strToInt(opt, BinFldDsr::PROCENT, &ok);
    if (!ok)
        limitProc = 5000;
    // A share above the total is cut to the total, so an option set too high cannot make the
    // payment exceed the receipt.
    return qMin(total, procOfSum(total, limitProc));
}

// Replaces the earlier bonus payment by one record for both sums. The old record and, for discount
// type 2, the subtotal discount go first, then the limits are taken, the new OPLBON is written and
// the discount is run again. When the limits leave nothing, the receipt stays without a bonus
// payment.
int SkZelmar::bonOpl(int payment, int sum)
{
    // A payment of another number is refused before the earlier one goes.
    bool ok = false;
    const int bonNom = getSkdBonOpt(QStringLiteral("номер оплаты бонусом")).toInt(&ok);
    if (!ok || payment != bonNom)
        return 15;
    // Must be read before udalBonOpl, which removes the record this sum comes from.
    const int previous = bonOplSum();
    udalBonOpl();
    // The limits are taken of the receipt without the shares of the earlier
    // payment, which the run below rebuilds.
    if (getSkdType(curChek) == 2)
        udalSkdItg(curChek);
    curChek->tovReport();
    // A further payment adds to the earlier one: 3000 paid and 2000 more asks for 5000. A negative
    // sum takes back in the same way, 3000 and -2000 asking for 1000.
    const int wanted = previous > 0 ? sum + previous : sum;
    // Fills sumBase for the next line, so that the payment is not larger than the goods lines that
    // can carry it.
    vichChekBasSumPiBon(nullptr);
    const int amount = bonRounded(qMin(bonLimit(wanted), sumBase), bonCeiling());
    if (amount > 0) {
        putChekRec(jrn->creSum1Rec(QStringLiteral("OPLBON"), amount, 0));
        curChek->tovReport();
    }
    if (getSkdType(curChek) == 2)
        return vichAvtSkd(curChek, tellor, false);
    return 0;
}

// Puts the existing payment through the limits again, since the receipt may have changed after it
// was made. The limits are taken after the old record is gone. What the lines can really carry is
// settled later, in skdPiToChekBon.
void SkZelmar::bonTestOpl()
{
    const int a = bonOplSum();
    if (a <= 0)
        return;
    udalBonOpl();
    curChek->tovReport();
    const int amount = bonRounded(bonLimit(a), bonCeiling());
    if (amount > 0)
        putChekRec(jrn->creSum1Rec(QStringLiteral("OPLBON"), amount, 0));
    curChek->tovReport();
}

void SkZelmar::udalBonOpl()
{
    const auto first = [this]() {
        for (int i = 0; i < curChek->getRecCount(); ++i) {
            QByteArray r = curChek->getRec(i);
            if (jrn->getOper(&r) == jrn->kopOPLBON)
                return i;
        }
        return -1;
    };
    int at = first();
    if (at < 0)
        return;
    if (tellor) {
        // The desk's storno asks for the discount stage again; that run
        // returns at once while this one goes.
        const bool was = avtRunning;
        avtRunning = true;
        static_cast<void>(tellor->skdStrBonOpl(at)); // what it left is removed below
        // The former value is put back, not false: when the removal happens inside a discount run,
        // the guard has to stay on for the rest of that run.
        avtRunning = was;
        // The storno may have removed the record or moved it, so the old index is no longer valid.
        at = first();
    }
    if (at >= 0)
        remOne(at);
    curChek->tovReport();
}

// Judges the line in curRec, which the caller must set first. The summing and the spreading both
// ask this method; if they used different tests, cntBase would not match the lines met and the
// last share would go astray.
bool SkZelmar::tovTakesBon()
{
    if (jrn->getOper(&curRec) != jrn->kopTOV)
        return false;
    if (pktnprd) {
        QByteArray tov = curTov();
        if (pktnprd->testTbkTov(&tov))
            return false;
    }
    return !(is11obed && isTov11obed(curRec));
}

// Starts from zero each time and sums the lines that take bonuses, from the given records or, when
// the pointer is null, from the current receipt. Its sumBase and cntBase are the input of
// skdPiToChekBon.
void SkZelmar::vichChekBasSumPiBon(QByteArray *records)
{
    sumNoBase = cntNoBase = sumBase = cntBase = sumMaxBase = cntMaxBase = skdMaxSum = 0;
    const int n = records ? curChek->getChekRecCount(records) : curChek->getRecCount();
    for (int i = 0; i < n; ++i) {
        curRec = records ? curChek->getChekRec(i, nullptr, records) : curChek->getRec(i);
        curRecNdx = i;
        if (tovTakesBon())
            vichTovBasSumPiBon();
    }
}

void SkZelmar::vichTovBasSumPiBon()
{
    const int s = lineSum();
    sumBase += s;
    skdMaxSum += s;
    ++cntBase;
}

// Writes one share into the line and reports in given what was really placed. A line of 5000 asked
// for 6000 takes 4900; a line of 80 asked for 80 would get -20 and so takes nothing.
void SkZelmar::addBonSkdTovSum(int share, QByteArray *record, int *given)
{
    const int s = static_cast<int>(TabDsr::int64FromRec(record, jrn->tovSumma));
    // A line keeps one rouble; one that cannot takes no share.
    const int g = share < s ? share : s - 100;
    *given = 0;
    if (g <= 0)
        return;
    TabDsr::intToRec(jrn->kopSKDPITOV, record, jrn->tovSkdTip);
    TabDsr::intToRec(skdProc, record, jrn->tovSkdProc);
    TabDsr::int64ToRec(g, record, jrn->tovSkdSumma);
    bool ok = false;
    // The share counts only when the receipt accepted the changed record; otherwise given stays 0
    // and the caller's total leaves it out.
    curChek->replRecM(bonRecNdx, *record, &ok);
    if (ok)
        *given = g;
}

// Spreads the payment by running totals, so rounding does not pile up. Lines of 2000, 3000 and
// 5000 with 1000 paid get 200, then 500 - 200 = 300, and the last one the remaining 500. Needs
// vichChekBasSumPiBon to have run on the same receipt.
void SkZelmar::skdPiToChekBon()
{
    skdSum = bonOplSum();
    skdProc = 0;
    const int n = cntBase;
    if (skdSum <= 0 || n <= 0 || sumBase <= 0)
        return;
    int i = 0;
    qint64 cum = 0;
    int prev = 0;
    int total = 0;
    for (bonRecNdx = 0; bonRecNdx < curChek->getRecCount() && i < n; ++bonRecNdx) {
        curRec = curChek->getRec(bonRecNdx);
        curRecNdx = bonRecNdx;
        if (!tovTakesBon())
            continue;
        ++i;
        int given = 0;
        QByteArray rec = curRec;
        // The last line is offered all that is still unplaced, including what earlier lines could
        // not take.
        if (i == n) {
            addBonSkdTovSum(skdSum - total, &rec, &given);
        } else {
            cum += getTovSumWithSkd(&curRec);
            const int sh = umnogRazd(static_cast<int>(cum), skdSum, sumBase);
            addBonSkdTovSum(sh - prev, &rec, &given);
            prev = sh;
        }
        total += given;
    }
    // The payment must equal the discount on the lines. If 1000 was paid but 940 placed, the
    // OPLBON record is replaced by one of 940; with nothing placed it is just removed.
    if (total != skdSum) {
        skdSum = total;
        for (int k = 0; k < curChek->getRecCount(); ++k) {
            QByteArray r = curChek->getRec(k);
            if (jrn->getOper(&r) == jrn->kopOPLBON) {
                remOne(k);
                break;
            }
        }
        if (total > 0)
            putChekRec(jrn->creSum1Rec(QStringLiteral("OPLBON"), total, 0));
    }
    curChek->remAllKop(jrn->kopSKDPI);
    curChek->tovReport();
    if (skdSum > 0)
        putChekRec(jrn->creSkdNbkPiRec(QStringLiteral("SKDPI"), piBaseSum(), QStringLiteral("SKDPIPI"), skdProc, skdSum,
                                       skdText));
    curChek->tovReport();
}

// The payment is limited, the base summed and the shares spread in that order, as each step uses
// the result of the one before. The accrual comes last, from the total read after the shares are
// in the receipt.
void SkZelmar::vichBonSkd()
{
    curChek->tovReport();
    if (curChek->itog == 0 || receiptCard(curChek).isEmpty() || curChek->dkKind != 1)
        return;
    if (bonOplSum() > 0) {
        bonTestOpl();
        vichChekBasSumPiBon(nullptr);
        skdPiToChekBon();
        curChek->tovReport();
    }
    const int accrual = sumOkr(procOfSum(curChek->itog, curChek->dkProc));
    curChek->chgKrtParm(accrual, jrn->dkDop2);
    // Run again after the accrual is written, because bonTextToChek reads it from dkDop2 of the
    // receipt.
    curChek->tovReport();
    curChek->outCurChek(-1);
    bonTextToChek();
}

void SkZelmar::bonTextToChek()
{
    if (curChek->dkDop2 == 0 || textmBonus == 0)
        return;
    // The earlier text of this type goes first, so repeated runs do not pile up lines.
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->getOper(&r) == jrn->kopTEXTM && TabDsr::intFromRec(&r, jrn->txtmTip) == textmBonus) {
            remOne(i);
            break;
        }
    }
    putChekRec(jrn->creTXTM(QStringLiteral("TEXTM"), textmBonus,
                            tr("Бонусов к начислению: %1").arg(TabDsr::int64ToStr(curChek->dkDop2, BinFldDsr::SUMMA, QString()))));
    curChek->tovReport();
}

QString SkZelmar::dkTextBon(const QString &tag, QByteArray &rec)
{
    if (tag == QLatin1String("$$$SKD1"))
        return tr("Чек:%1").arg(
            TabDsr::int64ToStr(TabDsr::intFromRec(&rec, jrn->dkDop2), BinFldDsr::SUMMA, QString()));
    if (tag == QLatin1String("$$$SKD2"))
        return TabDsr::int64ToStr(TabDsr::intFromRec(&rec, jrn->dkDop1), BinFldDsr::SUMMA, QString());
    return QString();
}
