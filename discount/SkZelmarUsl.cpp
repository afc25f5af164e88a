// SkZelmar: discounts on the receipt and by conditions. Which goods lines
// take part, the base sums, the test of a conditions row, the choice among
// the subtotal rows, the spreading of a receipt discount over the lines to
// the kopeck, and the discounts conditions give to single goods.
#include "discount/SkZelmar.h"

#include "common/DateTimeText.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "tables/BinFldDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

// The records a walk goes over: the receipt itself or the records of one
// sub-receipt.
struct Recs
{
    JrnCurCh *chek;
    QByteArray *image;
    int count() const { return image ? chek->getChekRecCount(image) : chek->getRecCount(); }
    QByteArray get(int i) const { return chek->getChekRec(i, nullptr, image); }
    void put(int i, const QByteArray &rec) const
    {
        if (image)
            chek->replChekRecM(image, i, rec);
        else
            chek->replRecM(i, rec);
    }
};

bool isTov(QByteArray &rec)
{
    return jrn && jrn->getOper(&rec) == jrn->kopTOV;
}

} // namespace

QByteArray SkZelmar::curTov()
{
    return jrn ? jrn->getTovFromRec(curRec) : QByteArray();
}

int SkZelmar::lineSum()
{
    return static_cast<int>(TabDsr::int64FromRec(&curRec, jrn->tovSumma));
}

int SkZelmar::skd2Tov()
{
    BinFldDsr *f = spravtov ? spravtov->skidka2Fld : nullptr;
    if (!f)
        return ispSkd2 == 0 ? 1 : 0;
    if (ispSkd2 == 0)
        return 1;
    QByteArray tov = curTov();
    const int v = TabDsr::intFromRec(&tov, f);
    if (ispSkd2 == 1)
        return v == 0 ? 0 : (v > 0 ? 1 : v);
    return v;
}

int SkZelmar::skd1Int()
{
    BinFldDsr *f = spravtov ? spravtov->skidka1Fld : nullptr;
    if (!f || ispSkd1 == 0)
        return 0;
    QByteArray tov = curTov();
    return TabDsr::intFromRec(&tov, f);
}

int SkZelmar::skd1Proc()
{
    BinFldDsr *f = spravtov ? spravtov->skidka1Fld : nullptr;
    if (!f || ispSkd1 == 0)
        return 0;
    const int v = skd1Int();
    return f->len == 1 ? v * 100 : v;
}

bool SkZelmar::tovTakesPart(bool testTobacco)
{
    if (!isTov(curRec))
        return false;
    if (testTobacco && pktnprd) {
        QByteArray tov = curTov();
        if (pktnprd->testTbkTov(&tov))
            return false;
    }
    return true;
}

bool SkZelmar::tovLeftOut()
{
    if (ispSkd1 == 5 && skd1Int() != 0 && TabDsr::intFromRec(&curRec, jrn->tovSkdTip) == jrn->kopSKDTOV)
        return true;
    return skd2Tov() == 0;
}

// A line takes its own maximum instead of a share only when that maximum is
// below the percent asked; a discount by sum (percent < 0) counts every
// line with a maximum here, and the spreading then leaves no line capped.
bool SkZelmar::lineCapped(int percent, int *p)
{
    *p = ispSkd1 == 3 ? skd1Proc() : 0;
    return *p > 0 && (percent < 0 || *p < percent);
}

void SkZelmar::putLineSkd(int kind, int percent, int sum)
{
    TabDsr::intToRec(kind, &curRec, jrn->tovSkdTip);
    TabDsr::intToRec(percent, &curRec, jrn->tovSkdProc);
    TabDsr::int64ToRec(sum, &curRec, jrn->tovSkdSumma);
}

bool SkZelmar::hasDkInChek()
{
    if (!curChek)
        return false;
    QByteArray card = curChek->dkRec;
    card.replace('\0', QByteArray());
    return !card.trimmed().isEmpty() && curChek->dkKind == 0;
}

int SkZelmar::piBaseSum()
{
    return curChek->sumTov - curChek->skdTov + curChek->nbkTov;
}

void SkZelmar::renewPiRec(int sum, int percent, int discount, const QString &text)
{
    curChek->remAllKop(jrn->kopSKDPI);
    curChek->tovReport();
    if (discount != 0) {
        putChekRec(jrn->creSkdNbkPiRec(QStringLiteral("SKDPI"), sum < 0 ? piBaseSum() : sum, QStringLiteral("SKDPIPI"),
                                       percent, discount, text));
        curChek->tovReport();
    }
}

void SkZelmar::vichTovBasSumPi(int percent)
{
    const int s = lineSum();
    int p = 0;
    if (tovLeftOut()) {
        ++cntNoBase;
        sumNoBase += s;
    } else if (lineCapped(percent, &p)) {
        ++cntMaxBase;
        sumMaxBase += s;
        skdMaxSum += procOfSum(s, p);
    } else {
        ++cntBase;
        sumBase += s;
        skdMaxSum += s;
    }
}

void SkZelmar::vichChekBasSumPi(int percent, QByteArray *records)
{
    sumNoBase = cntNoBase = sumBase = cntBase = sumMaxBase = cntMaxBase = skdMaxSum = 0;
    if (!curChek || !jrn)
        return;
    const Recs recs{curChek, records};
    const int n = recs.count();
    for (int i = 0; i < n; ++i) {
        curRec = recs.get(i);
        curRecNdx = i;
        if (tovTakesPart(true))
            vichTovBasSumPi(percent);
    }
    if (dbgProt)
        SysLog::logText(QStringLiteral("SkZelmar::vichChekBasSumPi: %1 нет %2/%3 база %4/%5 макс %6/%7 максскд %8")
                            .arg(percent)
                            .arg(cntNoBase)
                            .arg(sumNoBase)
                            .arg(cntBase)
                            .arg(sumBase)
                            .arg(cntMaxBase)
                            .arg(sumMaxBase)
                            .arg(skdMaxSum));
}

// Spreads skdSum over the lines that take a share (in proportion to their
// sums, cumulative half-up rounding, the last line takes the remainder);
// lines capped below the percent take their own maximum. Returns the total
// written into the lines.
int SkZelmar::spreadRecs(QByteArray *image, int percent)
{
    SkZelmar &z = *this;
    const Recs recs{curChek, image};
    const int d = z.skdSum;
    const int b = z.sumBase;
    const int n = z.cntBase;
    int k = 0;
    qint64 t = 0;
    int prevC = 0;
    int total = 0;
    const int cnt = recs.count();
    for (int i = 0; i < cnt; ++i) {
        z.curRec = recs.get(i);
        z.curRecNdx = i;
        if (!z.tovTakesPart(true) || z.tovLeftOut())
            continue;
        const int s = static_cast<int>(TabDsr::int64FromRec(&z.curRec, jrn->tovSumma));
        int p = z.ispSkd1 == 3 ? z.skd1Proc() : 0;
        int share;
        int shown = z.skdProc;
        if (percent >= 0 && p > 0 && p < percent) {
            share = procOfSum(s, p);
            shown = p;
        } else {
            if (b <= 0 || k >= n)
                continue;
            ++k;
            t += s;
            const int c = k == n ? d : umnogRazd(int(t), d, b);
            share = c - prevC;
            prevC = c;
        }
        TabDsr::intToRec(jrn->kopSKDPITOV, &z.curRec, jrn->tovSkdTip);
        TabDsr::intToRec(shown, &z.curRec, jrn->tovSkdProc);
        TabDsr::int64ToRec(share, &z.curRec, jrn->tovSkdSumma);
        recs.put(i, z.curRec);
        total += share;
    }
    return total;
}

void SkZelmar::skdPiToChek(int percent, int sum)
{
    if (!curChek || !jrn)
        return;
    const int total = spreadRecs(nullptr, percent);
    if (total == 0) {
        curChek->tovReport();
        return;
    }
    // The subtotal record carries what the lines were given: the shares of
    // the discount and the maxima of the capped lines.
    const int proc = sum <= 0 && sumNoBase < 1 ? skdProc : 0;
    renewPiRec(-1, proc, total, skdText);
}

void SkZelmar::skdPiToSubChek(int percent, int sum, QByteArray *records)
{
    Q_UNUSED(sum)
    if (!curChek || !jrn || !records)
        return;
    // The sub-receipt's discount is what its lines were given: the shares
    // and the maxima of the capped lines.
    skdSum = spreadRecs(records, percent);
}

void SkZelmar::addSkdPiToChek(int sum)
{
    if (!curChek || !jrn)
        return;
    const int proc = sum <= 0 && sumNoBase < 1 ? skdProc : 0;
    if (skdSum == 0) {
        curChek->remAllKop(jrn->kopSKDPI);
        curChek->tovReport();
        return;
    }
    renewPiRec(-1, proc, skdSum, skdText);
}

static QTime timeOf(QByteArray *rec, BinFldDsr *f)
{
    if (!f)
        return QTime(0, 0);
    const QTime t = QTime::fromString(TabDsr::reprFromRec(rec, f, QString()).trimmed(), QStringLiteral("hh:mm"));
    return t.isValid() ? t : QTime(0, 0);
}

int SkZelmar::vichUslSkdTu(int type, int row)
{
    if (row < 0 || row >= uslCount || uslRecLen <= 0)
        return 0;
    QByteArray r = uslData.mid(row * uslRecLen, uslRecLen);
    const int tip = fldUslTip ? TabDsr::intFromRec(&r, fldUslTip) : 1;
    if (tip != type)
        return 0;
    for (BinFldDsr *f : {fldUslDataOt, fldUslDataDo}) {
        if (!f)
            continue;
        const QString text = TabDsr::reprFromRec(&r, f, QString()).trimmed();
        if (text.isEmpty() || text == QLatin1String("00-00-00"))
            continue;
        bool ok = false;
        const QDate d = getDate_ddMMyy(text, &ok);
        if (!ok)
            return 0;
        if (f == fldUslDataOt ? d > chekDate : d < chekDate)
            return 0;
    }
    if (!testVremOtDo(timeOf(&r, fldUslVremOt), timeOf(&r, fldUslVremDo), chekTime))
        return 0;
    if (fldUslDniNed) {
        QStringList items;
        for (const QString &item : TabDsr::reprFromRec(&r, fldUslDniNed, QString()).split(QLatin1Char(','))) {
            const QString day = item.trimmed();
            if (!day.isEmpty())
                items << day;
        }
        if (!items.isEmpty() && !items.contains(QString::number(chekDate.dayOfWeek())))
            return 0;
    }
    if (fldUslKol && TabDsr::intFromRec(&r, fldUslKol) == 0)
        return 0;
    if (fldUslSumma) {
        const qint64 s = TabDsr::int64FromRec(&r, fldUslSumma);
        if (s != 0 && s > uslBaseSum)
            return 0;
    }
    if (fldUslDk && TabDsr::intFromRec(&r, fldUslDk) == ndxDkDolzhna && !hasDkInChek())
        return 0;
    if (!fldUslIst)
        return 0;
    curUslIst = TabDsr::intFromRec(&r, fldUslIst);
    curUslProc = fldUslProc ? TabDsr::intFromRec(&r, fldUslProc) : 0;
    curUslText = fldUslText ? TabDsr::stringFromRec(&r, fldUslText, QString()).trimmed() : QString();
    return 1;
}

int SkZelmar::vichKolUslSkdTu(int type, int row)
{
    if (row < 0 || row >= uslCount || uslRecLen <= 0 || !fldUslKol)
        return 0;
    QByteArray r = uslData.mid(row * uslRecLen, uslRecLen);
    const int tip = fldUslTip ? TabDsr::intFromRec(&r, fldUslTip) : 1;
    return tip == type ? TabDsr::intFromRec(&r, fldUslKol) : 0;
}

int SkZelmar::vichUslSkdPi()
{
    uslBaseSum = sumBase + sumMaxBase;
    uslMaxSkd = 0;
    uslProc = 0;
    int chosen = -1;
    for (int row = 0; row < uslCount; ++row) {
        if (!vichUslSkdTu(1, row))
            continue;
        const int d = vichSumSkdPiForChek();
        if (d > uslMaxSkd) {
            uslMaxSkd = d;
            uslProc = curUslProc;
            skdText = curUslText;
            uslIst = curUslIst;
            chosen = row;
        }
    }
    return chosen;
}

// The additional price of the current line's goods; has false without the
// directory field.
void SkZelmar::tovDopCena(int *price, bool *has)
{
    BinFldDsr *f = spravtov ? spravtov->dopCenaFld : nullptr;
    *has = f != nullptr;
    *price = 0;
    if (f) {
        QByteArray tov = curTov();
        *price = static_cast<int>(TabDsr::int64FromRec(&tov, f));
    }
}

int SkZelmar::vichSumSkdPiForChek()
{
    if (curUslIst == ndxIstDk) {
        curUslProc = dkProc;
        return dkProc == 0 ? 0 : procOfSum(uslBaseSum, dkProc);
    }
    if (curUslIst == ndxIstProc)
        return curUslProc == 0 ? 0 : procOfSum(uslBaseSum, curUslProc);
    if (curUslIst != ndxIstDopCena && curUslIst != ndxIstSkd1)
        return 0;
    const bool dop = curUslIst == ndxIstDopCena;
    if (dop && !(spravtov && spravtov->dopCenaFld))
        return 0;
    int total = 0;
    const int n = curChek ? curChek->getRecCount() : 0;
    for (int i = 0; i < n; ++i) {
        curRec = curChek->getRec(i);
        curRecNdx = i;
        if (!tovTakesPart(true))
            continue;
        const int s = lineSum();
        if (dop) {
            if (tovLeftOut())
                continue;
            int price = 0;
            bool has = false;
            tovDopCena(&price, &has);
            // Goods without an additional price take no discount here.
            if (price <= 0)
                continue;
            const int d = s - cenaUMNkolvo(price, TabDsr::intFromRec(&curRec, jrn->tovKolvo));
            if (d > 0)
                total += d;
        } else if (skd2Tov() != 0) {
            total += procOfSum(s, skd1Proc());
        }
    }
    curUslProc = 0;
    return total;
}

void SkZelmar::skdUslPiToChek(int percent)
{
    if (!curChek || !jrn)
        return;
    if (uslIst == ndxIstDk || uslIst == ndxIstProc) {
        // The row was chosen on the sums of every line; the lines capped
        // below its percent take their own maximum, so the percent is given
        // on the sums of the other lines alone.
        vichChekBasSumPi(percent, nullptr);
        skdSum = procOfSum(sumBase, percent);
        skdPiToChek(percent, -1);
        return;
    }
    if (uslIst == ndxIstDopCena && !(spravtov && spravtov->dopCenaFld))
        return;
    curUslIst = uslIst;
    const int total = vichSumSkdPiForChek();
    renewPiRec(-1, 0, total, skdText);
}

int SkZelmar::vichSumSkdUslForTov()
{
    const int s = lineSum();
    if (curUslIst == ndxIstDopCena) {
        curUslProc = 0;
        int price = 0;
        bool has = false;
        tovDopCena(&price, &has);
        if (!has || price <= 0)
            return 0;
        const int d = s - cenaUMNkolvo(price, TabDsr::intFromRec(&curRec, jrn->tovKolvo));
        return d > 0 ? d : 0;
    }
    if (curUslIst == ndxIstSkd1) {
        curUslProc = 0;
        return procOfSum(s, skd1Proc());
    }
    if (curUslIst == ndxIstDk) {
        curUslProc = dkProc;
        return dkProc == 0 ? 0 : procOfSum(s, dkProc);
    }
    if (curUslIst == ndxIstProc)
        return curUslProc == 0 ? 0 : procOfSum(s, curUslProc);
    return 0;
}

void SkZelmar::vichTovBasSumUslPi()
{
    const int s = lineSum();
    const int a = skd2Tov();
    if (a == 0) {
        ++cntNoBase;
        sumNoBase += s;
        return;
    }
    if (!fldUslTip)
        return;
    int row = 0;
    while (row < uslCount && !vichUslSkdTu(a, row))
        ++row;
    if (row >= uslCount)
        return;
    int e = 0;
    const int d = vichKolUslSkdTu(a, row);
    bool enough = true;
    if (d >= 1) {
        const QString code = TabDsr::reprFromRec(&curRec, jrn->jtKod, QString()).trimmed();
        const QString bar =
            jrn->jtBarcode ? TabDsr::reprFromRec(&curRec, jrn->jtBarcode, QString()).trimmed() : QString();
        int have = curChek->getKolvoTov(code);
        if (!bar.isEmpty())
            have = qMin(have, curChek->getKolvoTov(bar));
        enough = have >= d;
    }
    if (enough)
        e = vichSumSkdUslForTov();
    if (e < 1) {
        ++cntNoBase;
        sumNoBase += s;
        return;
    }
    putLineSkd(jrn->kopSKDTOV, curUslProc, e);
    curChek->replRecM(curRecNdx, curRec);
    if (!curUslText.isEmpty())
        curChek->insRecIfTovSubkopMis(curRecNdx, jrn->creTXT(QStringLiteral("SKDTOVTEXT"), curUslText));
    ++cntBase;
    sumBase += s;
    skdMaxSum += e;
}

double SkZelmar::vichAvtSkdUslPi()
{
    if (!curChek || !jrn)
        return 0;
    // The "сумма" of a goods row is compared with the sums of the lines that
    // take part, as for the subtotal rows.
    vichChekBasSumPi(-1);
    uslBaseSum = sumBase + sumMaxBase;
    sumNoBase = cntNoBase = sumBase = cntBase = sumMaxBase = cntMaxBase = skdMaxSum = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        curRec = curChek->getRec(i);
        curRecNdx = i;
        if (tovTakesPart(false))
            vichTovBasSumUslPi();
    }
    if (skdMaxSum >= 1) {
        curChek->tovReport();
        renewPiRec(curChek->sumTov, 0, skdMaxSum, tr("Общая скидка по чеку"));
    }
    return skdMaxSum;
}

int SkZelmar::getTovSumWithSkd(QByteArray *record)
{
    if (!record || !jrn)
        return 0;
    const int s = static_cast<int>(TabDsr::int64FromRec(record, jrn->tovSumma));
    const int d = static_cast<int>(TabDsr::int64FromRec(record, jrn->tovSkdSumma));
    const int t = TabDsr::intFromRec(record, jrn->tovSkdTip);
    if (t != 0 && (t == jrn->kopSKDTOV || t == jrn->kopSKDPITOV))
        return s - d;
    if (t != 0 && (t == jrn->kopNBKTOV || t == jrn->kopNBKPITOV))
        return s + d;
    return s;
}
