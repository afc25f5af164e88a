// SkZelmar: promotions ("Акции"): sale for chips, a promotion price, and N
// for the price of K. A goods line whose "скидка1" is not 0 takes part; each
// promotion gives its line a goods discount and a text under it.
#include "discount/SkZelmar.h"

#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDate>

// Gives promotion discounts to marked goods lines and takes them off again. vichAkcSkd walks the
// receipt, loads the promotion of each marked line into curAkc and branches on its kind. Chips and
// promotion prices are settled on the spot, while N for the price of K is only collected, because
// it needs the quantities of the whole receipt. All three kinds end in putAkcSkd, which works on
// the shared curRec, curRecNdx and curAkc, so these must be set first. udalAkcSkd resets the lines
// and removes the texts under them.
int SkZelmar::akcMark(QByteArray &rec)
{
    BinFldDsr *f = spravtov ? spravtov->skidka1Fld : nullptr;
    if (!f || !jrn || jrn->getOper(&rec) != jrn->kopTOV)
        return 0;
    QByteArray tov = jrn->getTovFromRec(rec);
    return TabDsr::intFromRec(&tov, f);
}

// Searches the cached table from the start, so the first record wins if a number occurs twice. An
// empty result means that there is no such promotion or that the table cannot be used.
QByteArray SkZelmar::getAkcRec(int number)
{
    BinFldDsr *nom = akcDsr ? TabDsr::getTabFld(akcDsr, QStringLiteral("номер акции")) : nullptr;
    if (!nom || !fileKesh || akcFn.isEmpty() || akcDsr->recLen <= 0)
        return QByteArray();
    const int n = fileKesh->fileSize(akcFn, false) / akcDsr->recLen;
    for (int i = 0; i < n; ++i) {
        QByteArray r = fileKesh->getRec(akcFn, i);
        if (TabDsr::intFromRec(&r, nom) == number)
            return r;
    }
    return QByteArray();
}

// Both ends are inclusive: a promotion is valid on its first and on its last day. An empty or zero
// date leaves that end open, while an unreadable one makes the promotion invalid.
bool SkZelmar::testAkcDate(QByteArray akc)
{
    const QDate today = QDate::currentDate();
    for (BinFldDsr *f : {fldAkcDataOt, fldAkcDataDo}) {
        if (!f)
            continue;
        QString text = TabDsr::reprFromRec(&akc, f, QString()).trimmed();
        if (text.isEmpty() || text == QLatin1String("00-00-00"))
            continue;
        // The stored year has two digits: "05-03-24" becomes "05-03-2024" before it is parsed.
        text.insert(6, QStringLiteral("20"));
        const QDate d = QDate::fromString(text, QStringLiteral("dd-MM-yyyy"));
        if (!d.isValid())
            return false;
        if (f == fldAkcDataOt ? today < d : today > d)
            return false;
    }
    return true;
}

// Expects curRec to be the line at curRecNdx. The text it inserts moves the records behind the
// line, so loops that call it must ask for the record count on every pass.
void SkZelmar::putAkcSkd(int discount)
{
    if (discount <= 0)
        return;
    putLineSkd(jrn->kopSKDTOV, 0, discount);
    curChek->replRecM(curRecNdx, curRec);
    const QString name = fldAkcNazv ? TabDsr::stringFromRec(&curAkc, fldAkcNazv, QString()).trimmed() : QString();
    curChek->insRecIfTovSubkopMis(curRecNdx, jrn->creTXT(QStringLiteral("SKDTOVTEXT"), name));
}

// Returns the discount for one unit: a price of 500 and a promotion price of 350 give 150. Without
// the promotion price field the promotion price is 0, and the difference is the full price.
int SkZelmar::akcPriceDiff()
{
    QByteArray tov = curTov();
    const int price = static_cast<int>(TabDsr::int64FromRec(&tov, spravtov ? spravtov->cenaFld : nullptr));
    const int akcPrice = fldAkcCena ? static_cast<int>(TabDsr::int64FromRec(&curAkc, fldAkcCena)) : 0;
    // A promotion price above the price gives nothing, never a surcharge;
    // one below zero is no price, never a discount beyond the line.
    if (akcPrice < 0)
        return 0;
    return price > akcPrice ? price - akcPrice : 0;
}

// Each matching barcode record stands for one whole unit, added in the scale of receipt quantities
// so that the result compares directly with tovKolvo.
int SkZelmar::testDopBar(const QString &barcode)
{
    int q = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->kopBCO != 0 && jrn->getOper(&r) == jrn->kopBCO
            && QString::fromLatin1(jrn->getDK(r)).trimmed() == barcode)
            q += kolvoScale();
    }
    return q;
}

void SkZelmar::vichAkcFishki()
{
    const QString bar = fldAkcDopBar ? TabDsr::reprFromRec(&curAkc, fldAkcDopBar, QStringLiteral("0,r, ")).trimmed()
                                     : QString();
    if (bar.isEmpty())
        return;
    // Each chip discounts one unit once: the chips already spent on earlier
    // lines of the receipt are not counted again.
    if (!akcChips.contains(bar))
        akcChips.insert(bar, testDopBar(bar));
    const int chips = akcChips.value(bar);
    if (chips <= 0)
        return;
    // With chips for 3 units, a first line of 2 units is discounted in full and leaves 1, so a
    // second line of 2 units gets a discount for 1.
    const int q = qMin(chips, TabDsr::intFromRec(&curRec, jrn->tovKolvo));
    const int d = akcPriceDiff();
    if (d <= 0)
        return;
    // Chips are spent only after the price difference has proved positive; a line that gains
    // nothing leaves them for later lines.
    akcChips[bar] = chips - q;
    putAkcSkd(cenaUMNkolvo(d, q));
}

bool SkZelmar::testOtd(int department)
{
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        // Lines that take part in a promotion themselves do not count as the accompanying
        // purchase.
        if (jrn->getOper(&r) == jrn->kopTOV && akcMark(r) == 0 && TabDsr::intFromRec(&r, jrn->jtOtdel) == department)
            return true;
    }
    return false;
}

void SkZelmar::vichAkcNaTovar()
{
    // Department 0 means no accompanying purchase is required.
    const int dep = fldAkcOtdSoput ? TabDsr::intFromRec(&curAkc, fldAkcOtdSoput) : 0;
    if (dep != 0 && !testOtd(dep))
        return;
    putAkcSkd(cenaUMNkolvo(akcPriceDiff(), TabDsr::intFromRec(&curRec, jrn->tovKolvo)));
}

void SkZelmar::vichAkcNpoK(int number)
{
    // Loaded again because the walk in vichAkcSkd has left curAkc on another line's promotion or
    // an empty record.
    curAkc = getAkcRec(number);
    const int n = fldAkcKolN && !curAkc.isEmpty() ? TabDsr::intFromRec(&curAkc, fldAkcKolN) : 0;
    const int k = fldAkcKolK && !curAkc.isEmpty() ? TabDsr::intFromRec(&curAkc, fldAkcKolK) : 0;
    if (n <= 0)
        return;
    int total = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (akcMark(r) == number)
            total += TabDsr::intFromRec(&r, jrn->tovKolvo);
    }
    if (total < n)
        return;
    // Each full group of N frees N - K units. For 3 at the price of 2, 7 units hold two full
    // groups, so 2 * (3 - 2) = 2 units are free. With K not below N the result is not positive and
    // the loop below does not start.
    int free = int_kolvoDIVkolvo(total, n) * (n - k);
    for (int i = 0; i < curChek->getRecCount() && free > 0; ++i) {
        curRec = curChek->getRec(i);
        curRecNdx = i;
        if (akcMark(curRec) != number || TabDsr::intFromRec(&curRec, jrn->tovSkdTip) == jrn->kopSKDTOV)
            continue;
        // The free units are used up from the top of the receipt: with 3 free, a line of 2 takes 2
        // and the next takes 1.
        const int q = qMin(TabDsr::intFromRec(&curRec, jrn->tovKolvo), free);
        QByteArray tov = curTov();
        const int price = static_cast<int>(TabDsr::int64FromRec(&tov, spravtov->cenaFld));
        putAkcSkd(cenaUMNkolvo(price, q));
        free -= q;
    }
}

void SkZelmar::vichAkcNpoceneK()
{
    for (int number : akcNpoKList)
        vichAkcNpoK(number);
}

void SkZelmar::vichAkcSkd()
{
    if (getAvtIspSkd1() != 5 || !akcDsr || !fldAkcTip || !spravtov || !spravtov->skidka1Fld)
        return;
    if (!fileKesh || akcFn.isEmpty() || fileKesh->fileSize(akcFn, false) <= 0)
        return;
    akcNpoKList.clear();
    // Chips are counted anew in each run; a remainder from the previous run would cut the
    // discounts of this one.
    akcChips.clear();
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        curRec = curChek->getRec(i);
        curRecNdx = i;
        if (akcMark(curRec) == 0)
            continue;
        const int number = TabDsr::reprFromRec(&curRec, jrn->jtKod, QString()).trimmed().toInt();
        curAkc = getAkcRec(number);
        const int kind = curAkc.isEmpty() ? 0 : TabDsr::intFromRec(&curAkc, fldAkcTip);
        if (kind == 0)
            continue;
        if (!testAkcDate(curAkc)) {
            if (dbgProt)
                SysLog::logText(QStringLiteral("SkZelmar::vichAkcSkd: акция %1 вне срока").arg(number));
            continue;
        }
        if (kind == 1)
            vichAkcFishki();
        else if (kind == 2)
            vichAkcNaTovar();
        else if (kind == 3 && !akcNpoKList.contains(number))
            akcNpoKList << number;
    }
    if (!akcNpoKList.isEmpty())
        vichAkcNpoceneK();
    curAkc.clear();
    curChek->tovReport();
}

void SkZelmar::udalAkcSkd()
{
    if (getAvtIspSkd1() != 5 || !jrn)
        return;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (akcMark(r) == 0 || TabDsr::intFromRec(&r, jrn->tovSkdTip) != jrn->kopSKDTOV)
            continue;
        TabDsr::intToRec(0, &r, jrn->tovSkdTip);
        TabDsr::intToRec(0, &r, jrn->tovSkdProc);
        TabDsr::int64ToRec(0, &r, jrn->tovSkdSumma);
        curChek->replRecM(i, r);
        // The removed texts lie below line i, so the loop index stays valid.
        removeSkdText(i);
    }
}

// Looks only at the records that belong to the line and stops at the first other one, so the texts
// of later goods stay.
void SkZelmar::removeSkdText(int line)
{
    int k = line + 1;
    while (k < curChek->getRecCount()) {
        QByteArray s = curChek->getRec(k);
        const int op = jrn->getOper(&s);
        if (!jrn->isTovSubKop(op) && op != jrn->kopSKDTOVTEXT)
            break;
        if (op == jrn->kopSKDTOVTEXT)
            remOne(k);
        else
            ++k;
    }
}
