// The Korvex discount system's discount run: delivery prices, alternative
// discounts, gifts, the automatic discounts of the back office's schemes,
// the fixed receipt discount and the bonus part, in that order.

#include "discount/SkKorvex.h"

#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "discount/SkdDesk.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDate>
#include <QDebug>
#include <QTime>

namespace {

const QString Fmt = QStringLiteral("0,r, ");

// A date of the table ("dd-MM-yy"), the century put before the year.
QDate tableDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("00-00-00") || t.size() != 8)
        return QDate();
    return QDate::fromString(t.left(6) + QStringLiteral("20") + t.mid(6), QStringLiteral("dd-MM-yyyy"));
}

// A run asked while one goes returns at once; the outer run finishes.
struct RunGuard {
    bool *flag;
    bool busy;
    explicit RunGuard(bool *f) : flag(f), busy(*f) { *flag = true; }
    ~RunGuard()
    {
        if (!busy)
            *flag = false;
    }
};

} // namespace

QDate SkKorvex::chekDate() const
{
    const QDate d = desk ? desk->skdBegChekDate() : QDate();
    return d.isValid() ? d : QDate::currentDate();
}

QTime SkKorvex::chekTime() const
{
    const QTime t = desk ? desk->skdBegChekTime() : QTime();
    return t.isValid() ? t : QTime::currentTime();
}

void SkKorvex::avtInit()
{
    // The tables and fields are taken with the others at set-up
    // (takeTables); nothing is kept apart for the automatic run.
}

int SkKorvex::vichAvtSkd(JrnCurCh *receipt, SkdDesk *d, bool bonusOnly)
{
    return withRecCheck([&]() { return vichAvtSkdRun(receipt, d, bonusOnly); });
}

int SkKorvex::vichAvtSkdRun(JrnCurCh *receipt, SkdDesk *d, bool bonusOnly)
{
    if (!pduskorvex || !receipt || !jrn)
        return 0;
    RunGuard guard(&inRun);
    if (guard.busy)
        return 0;
    curChek = receipt;
    if (d)
        desk = d;
    curChek->tovReport();
    if (curChek->dostNom >= 0)
        return vichDostSkdOnly();
    const bool bonusCard = curChek->dkPos >= 0 && (curChek->dkKind == 1 || curChek->dkKind == 6);
    if (!bonusOnly) {
        ruchSkd1Isp = ruchSkd2Isp = -1;
        const bool vzv = curChek->chekType == 3 && nastrterm && nastrterm->getBoolOption(QStringLiteral("скидка в чеке возврата"));
        if (curChek->chekType == 2 || vzv) {
            // One run, one set of discounts: what the last run spread and
            // its bonus texts go first; the cashier's own discounts and the
            // bonus payment stay.
            udalBonItg();
            if (altOn) {
                skdProc = skdSum = 0;
                udalAltSkdOnly();
                const int rc = vichAltSkdOnly();
                if (rc != 0)
                    return rc;
                return vichBonForAltSkd();
            }
            int rc = vichAvtSkdOnly();
            if (rc != 0)
                return rc;
            rc = vichFixSkdOnly();
            if (rc != 0)
                return rc;
            skdPiPiToChek();
        }
        if (bonusCard)
            return vichBonSkdOnly();
        curChek->outCurChek(-1);
        return 0;
    }
    if (bonusCard) {
        if (!altOn)
            return vichBonSkdOnly();
        const int rc = vichAltSkdOnly();
        if (rc != 0)
            return rc;
        return vichBonForAltSkd();
    }
    return 0;
}

void SkKorvex::creSkd2TovList()
{
    skd2RecList.clear();
    skd2TovCodes.clear();
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || lineSkd2(r) == 0)
            continue;
        const QString kod = TabDsr::reprFromRec(&r, jrn->jtKod, Fmt).trimmed();
        if (skd2TovCodes.contains(kod))
            continue;
        skd2RecList << i;
        skd2TovCodes << kod;
    }
}

int SkKorvex::vichAvtSkdOnly()
{
    creSkd2TovList();
    // the gift step comes first
    const int rc = vichPdrkAvtSkd();
    if (rc != 0)
        return rc;
    if (!isAvtSkd() || skd2RecList.isEmpty())
        return 0;
    const int schemes = fileKesh && !schemeFn.isEmpty() ? fileKesh->getRowsOfFile(schemeFn, false) : 0;
    const int avt = fileKesh && !avtSkdFn.isEmpty() ? fileKesh->getRowsOfFile(avtSkdFn, false) : 0;
    if (schemes > 0 && avt > 0)
        avtAvtSkd(schemes, avt);
    return 0;
}

void SkKorvex::avtAvtSkd(int schemeRows, int avtRows)
{
    skdText.clear();
    QList<int> seen;
    const bool dkCard = curChek->dkPos >= 0 && curChek->dkKind == 0;
    for (int s = 0; s < schemeRows; ++s) {
        const int code = fileKesh->getIntFromFile(schemeFn, s, fldSchemeKod);
        if (seen.contains(code))
            continue;
        seen << code;
        if (fileKesh->getIntFromFile(schemeFn, s, fldSchemeKrt) != 0 && !dkCard)
            continue;
        for (int a = 0; a < avtRows; ++a) {
            if (fileKesh->getIntFromFile(avtSkdFn, a, fldAvtScheme) != code || !testAvtSkdMSum(a))
                continue;
            avtTovBasSumPi(code);
            if (sumBase == 0)
                continue;
            const int from = fileKesh->getIntFromFile(avtSkdFn, a, fldAvtSumOt);
            const int to = fileKesh->getIntFromFile(avtSkdFn, a, fldAvtSumDo);
            if (sumBase >= from && (to == 0 || sumBase < to)) {
                skdProc = fileKesh->getIntFromFile(avtSkdFn, a, fldAvtProc);
                if (skdProc != 0) {
                    avtSkdToChek(code);
                    skdText = fileKesh->getReprFromFile(avtSkdFn, a, fldAvtText, Fmt).trimmed();
                }
            } else {
                skdProc = 0;
            }
        }
    }
}

bool SkKorvex::testVremOtDo(const QTime &from, const QTime &to, const QTime &now)
{
    const QTime zero(0, 0);
    if (from == to)
        return from == zero;
    if (from < to)
        return from <= now && now < to;
    return now >= from || now < to;
}

bool SkKorvex::testAvtSkdMSum(int row)
{
    auto num = [&](BinFldDsr *f) { return f ? fileKesh->getIntFromFile(avtSkdFn, row, f) : 0; };
    auto text = [&](BinFldDsr *f) { return f ? fileKesh->getReprFromFile(avtSkdFn, row, f, Fmt).trimmed() : QString(); };
    if (num(fldAvtTip) != 1)
        return false;
    const QDate day = chekDate();
    const QDate from = tableDate(text(fldAvtDateOt));
    if (from.isValid() && day < from)
        return false;
    const QDate to = tableDate(text(fldAvtDateDo));
    if (to.isValid() && day >= to)
        return false;
    const QTime tFrom = QTime::fromString(text(fldAvtTimeOt), QStringLiteral("hh:mm"));
    const QTime tTo = QTime::fromString(text(fldAvtTimeDo), QStringLiteral("hh:mm"));
    if (!testVremOtDo(tFrom.isValid() ? tFrom : QTime(0, 0), tTo.isValid() ? tTo : QTime(0, 0), chekTime()))
        return false;
    const int wFrom = num(fldAvtDayOt), wTo = num(fldAvtDayDo);
    if (wFrom != 0 && wTo != 0 && (day.dayOfWeek() < wFrom || day.dayOfWeek() > wTo))
        return false;
    return num(fldAvtBirth) != 1 && num(fldAvtZapret) != 1;
}

void SkKorvex::avtTovBasSumPi(int scheme)
{
    cntBase = sumBase = cntNoBase = sumNoBase = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || lineSkd2(r) != scheme)
            continue;
        curRec = r;
        vichAvtTovBasSumPi();
    }
}

void SkKorvex::vichAvtTovBasSumPi()
{
    const int s = static_cast<int>(TabDsr::int64FromRec(&curRec, jrn->tovSumma));
    if (ownSkd(curRec) || isTbk(curRec)) {
        ++cntNoBase;
        sumNoBase += s;
    } else {
        ++cntBase;
        sumBase += s;
    }
}

void SkKorvex::avtSkdToChek(int scheme)
{
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || lineSkd2(r) != scheme || isTbk(r) || ownSkd(r))
            continue;
        const int cap = lineSkd1(r);
        if (cap == -100)
            continue;
        const int percent = cap != 0 && cap < skdProc ? cap : skdProc;
        putSkd(i, jrn->kopSKDPITOV, percent, procOfSum(static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma)), percent));
    }
}

void SkKorvex::setSkd2Tov(int value)
{
    if (!spravtov || !spravtov->skidka2Fld || !jrn || !jrn->tovTovar)
        return;
    QByteArray g = jrn->getTovFromRec(curRec);
    TabDsr::intToRec(value, &g, spravtov->skidka2Fld);
    TabDsr::baToRec(g, &curRec, jrn->tovTovar, '\0');
}

int SkKorvex::getSkdProc(QByteArray *rec)
{
    return rec && TabDsr::intFromRec(rec, jrn->tovSkdTip) != 0 ? static_cast<int>(TabDsr::int64FromRec(rec, jrn->tovSkdProc)) : 0;
}

int SkKorvex::avtTestTovSkd1(int scheme)
{
    int n = 0, total = 0;
    bool capped = false;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || lineSkd2(r) != scheme || ownSkd(r))
            continue;
        ++n;
        const int cap = lineSkd1(r);
        if (testSkd1NoOrMax(cap))
            capped = true;
        if (cap == -100)
            continue;
        const int p = testSkd1Max(cap) ? cap : skdProc;
        total += procOfSum(static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma)), p);
    }
    if (capped)
        skdSum = total;
    return n;
}

void SkKorvex::avtSkdToChekSkd1(int scheme)
{
    int k = 0, given = 0;
    for (int i = 0; i < curChek->getRecCount() && k < cntBase; ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || lineSkd2(r) != scheme || ownSkd(r))
            continue;
        const int cap = lineSkd1(r);
        if (cap == -100)
            continue;
        ++k;
        const int p = testSkd1Max(cap) ? cap : skdProc;
        const int share = k == cntBase ? skdSum - given : procOfSum(static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma)), p);
        given += share;
        putSkd(i, jrn->kopSKDPITOV, p, share);
    }
}
