// Korvex gifts: goods with a gift scheme entitle the buyer, per initial
// volume bought, to a gift article sold in the same receipt at no cost;
// the cashier chooses it in a table window or refuses it.
#include "discount/SkKorvex.h"

#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "discount/SkdDesk.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <algorithm>

// Works out which gifts the goods in the receipt earn, discounts those already sold in it, and
// otherwise asks the cashier to choose one. vichPdrkAvtSkd starts a pass and vichPdrk handles one
// line, leaving its goods, volume, gift rows and offers in members; tovPdrk, chekPdrk and
// skdPdrkMnogo read them and mean nothing before that. A chosen gift is sold through the desk and
// then discounted, while a refusal becomes a receipt record that silences the question. pdrkChoose
// has to be set beforehand, or vichPdrk stops with 3 when it needs the window.
std::function<int(const QString &file, BinTabDsr *layout, const QString &screen, const QString &title, QWidget *parent,
                  std::function<bool(const QString &, int)> onKey)>
    SkKorvex::pdrkChoose;

namespace {

const QString Fmt = QStringLiteral("0,r, ");

BinFldDsr *fld(BinTabDsr *dsr, const char *name)
{
    return dsr ? TabDsr::getTabFld(dsr, QString::fromUtf8(name)) : nullptr;
}

QString text(QByteArray rec, BinFldDsr *f)
{
    return f ? TabDsr::reprFromRec(&rec, f, Fmt).trimmed() : QString();
}

int num(QByteArray rec, BinFldDsr *f)
{
    return f ? TabDsr::intFromRec(&rec, f) : 0;
}

} // namespace

// Quantities are whole numbers scaled by this factor: with the fallback of 1000, two pieces are
// stored as 2000. Volumes, allowances and unit coefficients share the scale.
int SkKorvex::oneUnit() const
{
    return nastrterm && nastrterm->kolvoMnog > 0 ? nastrterm->kolvoMnog : 1000;
}

QString SkKorvex::lineKod(QByteArray rec) const
{
    return TabDsr::reprFromRec(&rec, jrn->jtKod, Fmt).trimmed();
}

// The claimed gift codes are forgotten at the start, since they keep two goods from giving the
// same gift within one pass only. The first nonzero code ends the pass and leaves later lines
// uncounted.
int SkKorvex::vichPdrkAvtSkd()
{
    pdrkKodList.clear();
    for (int i : skd2RecList) {
        if (i >= curChek->getRecCount())
            continue;
        curRec = curChek->getRec(i);
        const int rc = vichPdrkAvtSkdTov(lineSkd2(curRec));
        if (rc != 0)
            return rc;
    }
    return 0;
}

// One row with the scheme is enough to call vichPdrk, which gathers all the rows itself, so the
// search leaves at the first match. Without a gift table the answer is 0, as for goods without
// gifts.
int SkKorvex::vichPdrkAvtSkdTov(int scheme)
{
    if (!pdrkDsr || pdrkFn.isEmpty() || !fileKesh)
        return 0;
    BinFldDsr *fs = fld(pdrkDsr, "код схемы");
    const int rows = fileKesh->getRowsOfFile(pdrkFn, false);
    for (int r = 0; r < rows; ++r)
        if (num(fileKesh->getRec(pdrkFn, r), fs) == scheme)
            return vichPdrk(scheme);
    return 0;
}

// Adds up one code over all its lines. A line sold in a unit of measure has the coefficient in the
// EDIZMTOV record right after it, so two packs of six count as twelve pieces. A gift of the same
// goods is counted too, which skdPdrkMnogo allows for.
int SkKorvex::obmTov(const QString &code, int *sum, int *count)
{
    int qty = 0;
    *sum = 0;
    *count = 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || lineKod(r) != code)
            continue;
        int q = TabDsr::intFromRec(&r, jrn->tovKolvo);
        if (i + 1 < curChek->getRecCount()) {
            QByteArray n = curChek->getRec(i + 1);
            if (jrn->getOper(&n) == jrn->getKop(QStringLiteral("EDIZMTOV")))
                q = kolvoUMNkolvo(q, TabDsr::intFromRec(&n, jrn->tovKolvo));
        }
        qty += q;
        *sum += static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma));
        ++*count;
    }
    return qty;
}

// pdrkRows holds fixed-length records end to end. A trailing piece shorter than a record is
// dropped, and an unknown length gives an empty list.
QList<QByteArray> SkKorvex::pdrkRowList() const
{
    QList<QByteArray> l;
    const int len = pdrkRecLen > 0 ? pdrkRecLen : (pdrkDsr ? pdrkDsr->recLen : 0);
    for (int at = 0; len > 0 && at + len <= pdrkRows.size(); at += len)
        l << pdrkRows.mid(at, len);
    return l;
}

// With several gift rows to choose from the answer is one unit. For a single row the division
// comes first, to drop the unfinished part: 7000 bought at an initial volume of 3000 gives 2,
// times 1000 is 2000, where multiplying first would give 2333.
int SkKorvex::tovPdrk(int row)
{
    const QList<QByteArray> rows = pdrkRowList();
    if (rows.size() != 1 || row < 0 || row >= rows.size())
        return oneUnit();
    const int v = num(rows.at(0), fld(pdrkDsr, "начальный объём"));
    return v > 0 ? pdrkObem / v * oneUnit() : 0;
}

// A line with no EDIZMTOV record after it is sold by the piece and matches only the coefficient of
// one unit. The first match is returned, and -1 if there is none.
int SkKorvex::ndxTovEdizm(const QString &code, int coef)
{
    const int kopEd = jrn->getKop(QStringLiteral("EDIZMTOV"));
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (!isTovLine(r) || lineKod(r) != code)
            continue;
        QByteArray n = i + 1 < curChek->getRecCount() ? curChek->getRec(i + 1) : QByteArray();
        const bool unit = !n.isEmpty() && jrn->getOper(&n) == kopEd;
        if (unit ? TabDsr::intFromRec(&n, jrn->tovKolvo) == coef : coef == oneUnit())
            return i;
    }
    return -1;
}

QByteArray SkKorvex::poiskEdIzm(const QString &code, int coef, int *found)
{
    *found = -1;
    if (!pduskorvex || !pduskorvex->edIzmDsr || pduskorvex->edIzmFn.isEmpty() || !fileKesh)
        return QByteArray();
    BinTabDsr *d = pduskorvex->edIzmDsr;
    BinFldDsr *fk = fld(d, "код"), *fc = fld(d, "коэффициент");
    const int rows = fileKesh->getRowsOfFile(pduskorvex->edIzmFn, false);
    for (int r = 0; r < rows; ++r) {
        QByteArray rec = fileKesh->getRec(pduskorvex->edIzmFn, r);
        if (text(rec, fk) == code && num(rec, fc) == coef) {
            *found = r;
            return rec;
        }
    }
    return QByteArray();
}

QByteArray SkKorvex::findGoods(const QString &code)
{
    if (!spravtov || code.isEmpty())
        return QByteArray();
    int place = -1, count = 0;
    // the last record of the code
    return spravtov->findTovCode(code.toLatin1(), &place, &count, 0);
}

// Pairs the receipt line, kept in z, with the number of the offer it fulfils. If the gift is the
// same goods as bought, the initial volume is taken off first because it was paid for: a line of
// 3000 with an initial volume of 2000 counts as 1000 given.
QList<ParaZI> SkKorvex::chekPdrk(int *given)
{
    QList<ParaZI> pairs;
    *given = 0;
    BinTabDsr *d = pduskorvex ? pduskorvex->edIzmDsr : nullptr;
    BinFldDsr *fk = fld(d, "код"), *fc = fld(d, "коэффициент");
    const QList<QByteArray> rows = pdrkRowList();
    BinFldDsr *fv = fld(pdrkDsr, "начальный объём");
    const int len = d ? d->recLen : 0;
    for (int i = 0; len > 0 && i < pdrkViborCnt; ++i) {
        const QByteArray offer = pdrkVibor.mid(i * len, len);
        const QString code = text(offer, fk);
        const int n = ndxTovEdizm(code, num(offer, fc));
        if (n < 0)
            continue;
        pairs << ParaZI(n, i);
        QByteArray r = curChek->getRec(n);
        int q = TabDsr::intFromRec(&r, jrn->tovKolvo);
        if (code == pdrkTovKod && i < rows.size())
            q = std::max(0, q - num(rows.at(i), fv));
        *given += q;
    }
    return pairs;
}

void SkKorvex::skdPdrkOdin(ParaZI pair, int qty)
{
    QByteArray r = curChek->getRec(pair.z);
    const int kolvo = TabDsr::intFromRec(&r, jrn->tovKolvo);
    QByteArray goods = findGoods(lineKod(r));
    int price = goods.isEmpty() ? TabDsr::intFromRec(&r, jrn->jtCena) : spravtov->cenaFromRecord(goods);
    // a gift sold in a unit of measure costs the unit's price
    QByteArray n = pair.z + 1 < curChek->getRecCount() ? curChek->getRec(pair.z + 1) : QByteArray();
    if (!n.isEmpty() && jrn->getOper(&n) == jrn->getKop(QStringLiteral("EDIZMTOV")))
        price = TabDsr::intFromRec(&r, jrn->jtCena);
    // The cap at the line's sum matters when the directory price is above the price the line was
    // sold at; the discount would otherwise push the line below zero.
    const int amount = std::min(cenaUMNkolvo(price, std::min(kolvo, qty)),
                                static_cast<int>(TabDsr::int64FromRec(&r, jrn->tovSumma)));
    putSkd(pair.z, jrn->kopSKDTOV, 0, amount);
    curChek->tovReport();
    if (desk)
        desk->outPoditog(curChek);
}

// Spreads the earned quantity over the gift lines. True means nothing is left to offer, and false
// sends vichPdrk on to the window.
bool SkKorvex::skdPdrkMnogo(const QList<ParaZI> &pairs)
{
    const QList<QByteArray> rows = pdrkRowList();
    if (rows.isEmpty())
        return true;
    const int v = num(rows.at(0), fld(pdrkDsr, "начальный объём"));
    const bool same = text(rows.at(0), fld(pdrkDsr, "код подарка")) == pdrkTovKod;
    int allowance = 0;
    if (same) {
        pdrkSamTov = true;
        // The gifts are part of the volume counted here, so a full set is the initial volume plus
        // one free unit. At an initial volume of 2000, a volume of 7000 holds two sets of 3000 and
        // 2000 of it is free.
        allowance = pdrkObem / (oneUnit() + v) * oneUnit();
        if (pairs.isEmpty()) {
            pdrkKodList << pdrkTovKod;
            // The remainder shows whether another gift is due: 7000 leaves 1000, below 2000, so
            // nothing is asked, while 5000 leaves 2000, a paid volume whose free unit is not yet
            // taken.
            return pdrkObem % (oneUnit() + v) < v;
        }
    } else {
        allowance = v > 0 ? pdrkObem / v * oneUnit() : 0;
    }
    for (const ParaZI &p : pairs) {
        QByteArray r = curChek->getRec(p.z);
        const int q = std::min(TabDsr::intFromRec(&r, jrn->tovKolvo), allowance);
        if (q > 0) {
            skdPdrkOdin(p, q);
            allowance -= q;
        }
    }
    if (same) {
        pdrkKodList << pdrkTovKod;
        return pdrkObem % (oneUnit() + v) < v;
    }
    return allowance <= 0;
}

// Turns an offer row back into goods for the desk to sell. unitRec is filled only for a
// coefficient other than one unit that findAllTovCode also lists, and the goods are then read out
// of it. An empty result means the directory has no such code.
QByteArray SkKorvex::poiskVibPdrk(const QByteArray &offer, int *rest, int *found, QByteArray *unitRec)
{
    BinTabDsr *d = pduskorvex ? pduskorvex->edIzmDsr : nullptr;
    const QString code = text(offer, fld(d, "код"));
    const int coef = num(offer, fld(d, "коэффициент"));
    *rest = 0;
    *found = 0;
    unitRec->clear();
    QByteArray goods = findGoods(code);
    if (goods.isEmpty())
        return QByteArray();
    *found = 1;
    if (coef != oneUnit() && pduskorvex) {
        // the goods as the unit sells it, as the link adapts it for a scan
        int count = 0;
        QList<int> koeffs;
        pduskorvex->findAllTovCode(code.toLatin1(), &count, goods, &koeffs);
        const int n = koeffs.indexOf(coef);
        if (n >= 0)
            *unitRec = pduskorvex->creEdIzmTov(n, goods);
        if (!unitRec->isEmpty())
            goods = jrn->getTovFromRec(*unitRec);
    }
    if (nastrterm && nastrterm->uchetOst())
        *rest = spravtov->ostatokFromRecord(goods);
    return goods;
}

// Writes the refusal under the gift's code, which is what isOtmPdrk looks for later. A piece gift
// whose goods are not found, or a record the receipt does not take, gives 6.
int SkKorvex::otmPdrk(const QByteArray &row, int count)
{
    const QString code = text(row, fld(pdrkDsr, "код подарка"));
    const int coef = num(row, fld(pdrkDsr, "коэффициент"));
    QByteArray goods = findGoods(code);
    if (goods.isEmpty() && coef == oneUnit()) {
        int at = -1;
        const QByteArray unit = poiskEdIzm(code, coef, &at);
        if (!unit.isEmpty()) {
            int rest = 0, found = 0;
            QByteArray extra;
            goods = poiskVibPdrk(unit, &rest, &found, &extra);
        }
        if (goods.isEmpty())
            return 6;
    }
    int price = 0;
    if (coef == oneUnit()) {
        price = spravtov->cenaFromRecord(goods);
    } else {
        // the refusal of a gift in a unit of measure carries the gift's code,
        // so that the question is not asked again in this receipt
        BinTabDsr *gd = spravtov ? spravtov->tovDsr : nullptr;
        goods = gd ? gd->dfltRec : QByteArray();
        if (!goods.isEmpty() && !TabDsr::reprToRec(code, &goods, spravtov->kodFld, false))
            return 6;
    }
    bool ok = false;
    if (curChek->putNewRec(jrn->creTovRec(QStringLiteral("OTMPDRK"), count, price, goods), &ok, false) < 0)
        ok = false;
    curChek->tovReport();
    return ok ? 0 : 6;
}

bool SkKorvex::isOtmPdrk(const QString &code)
{
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->getOper(&r) == kopOtmPdrk && lineKod(r) == code)
            return true;
    }
    return false;
}

// Removes just the latest refusal of this gift; an older one with the same code would still keep
// the question away.
void SkKorvex::strOtmPdrk(const QString &code)
{
    for (int i = curChek->getRecCount() - 1; i >= 0; --i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->getOper(&r) == kopOtmPdrk && lineKod(r) == code) {
            remOne(i);
            curChek->tovReport();
            return;
        }
    }
}

void SkKorvex::slVibPdrk(QString key, int row)
{
    vibPdrkKey = key;
    vibPdrkRow = row;
    vibPdrkDone = true;
}

// curRec must already hold the line in question, since the goods' code and name come from it. The
// result 0 also covers quiet endings such as no gift earned, or one refused before.
int SkKorvex::vichPdrk(int scheme)
{
    pdrkSamTov = false;
    pdrkTovKod = lineKod(curRec);
    pdrkTovName = spravtov ? spravtov->nameFromRecord(jrn->getTovFromRec(curRec)).trimmed() : QString();
    int sum = 0, count = 0;
    pdrkObem = obmTov(pdrkTovKod, &sum, &count);

    BinFldDsr *fs = fld(pdrkDsr, "код схемы"), *fv = fld(pdrkDsr, "начальный объём"),
              *fg = fld(pdrkDsr, "код подарка"), *fc = fld(pdrkDsr, "коэффициент");
    QList<QByteArray> rows;
    const int n = fileKesh->getRowsOfFile(pdrkFn, false);
    for (int r = 0; r < n; ++r) {
        const QByteArray rec = fileKesh->getRec(pdrkFn, r);
        if (num(rec, fs) == scheme && num(rec, fv) <= pdrkObem)
            rows << rec;
    }
    if (rows.isEmpty())
        return 0;
    if (rows.size() > 1) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const QByteArray &a, const QByteArray &b) { return num(a, fv) < num(b, fv); });
        // Only the highest volume reached counts. A volume of 5000 against rows at 1000, 3000,
        // 3000 and 10000 has lost the last one above, and both rows at 3000 stay as alternatives.
        const int top = num(rows.last(), fv);
        QList<QByteArray> kept;
        for (const QByteArray &r : rows)
            if (num(r, fv) == top)
                kept << r;
        rows = kept;
    }
    // Gifts of other goods of the receipt: only the rows kept count.
    for (const QByteArray &r : rows) {
        const QString g = text(r, fg);
        if (pdrkKodList.contains(g)) {
            msgArg11 = pdrkTovName;
            return 11;
        }
        pdrkKodList << g;
    }
    pdrkRows.clear();
    for (const QByteArray &r : rows) {
        // One refused gift among the alternatives closes the whole question, so a refusal needs to
        // be written under the first row's code alone.
        if (isOtmPdrk(text(r, fg)))
            return 0;
        pdrkRows += r;
    }

    BinTabDsr *d = pduskorvex ? pduskorvex->edIzmDsr : nullptr;
    if (!d)
        return 0;
    pdrkVibor.clear();
    for (const QByteArray &r : rows) {
        const QString g = text(r, fg);
        const int coef = num(r, fc);
        if (coef == oneUnit()) {
            const QByteArray goods = findGoods(g);
            if (goods.isEmpty())
                continue;
            // Piece offers are built in the layout of the unit table, so that they can stand in
            // one list with the unit offers and be cut apart by a single record length.
            QByteArray u = d->dfltRec;
            // An offer its fields do not take is not offered.
            if (!TabDsr::reprToRec(spravtov->barcodeFromRecord(goods), &u, fld(d, "штрихкод"), false)
                || !TabDsr::reprToRec(spravtov->kodFromRecord(goods), &u, fld(d, "код"), false)
                || !TabDsr::reprToRec(spravtov->nameFromRecord(goods), &u, fld(d, "название"), false)) {
                SysLog::logErrT(tr("Tellor Korvex: подарок %1 не записан в список выбора").arg(g));
                continue;
            }
            TabDsr::intToRec(spravtov->cenaFromRecord(goods), &u, fld(d, "цена"));
            TabDsr::intToRec(coef, &u, fld(d, "коэффициент"));
            pdrkVibor += u;
        } else {
            int at = -1;
            const QByteArray u = poiskEdIzm(g, coef, &at);
            if (!u.isEmpty())
                pdrkVibor += u;
        }
    }
    if (pdrkVibor.isEmpty())
        return 0;
    if (!fileKesh->setFile(tmpEdizmFn, pdrkVibor))
        return 4;
    pdrkViborCnt = pdrkVibor.size() / d->recLen;

    int given = 0;
    QList<ParaZI> pairs = chekPdrk(&given);
    if (!pairs.isEmpty() && skdPdrkMnogo(pairs))
        return 0;

    if (!pdrkChoose)
        return 3;
    vibPdrkDone = false;
    vibPdrkKey.clear();
    vibPdrkRow = -1;
    // no desk input while the cashier chooses
    const bool locked = desk && desk->skdKeyLock();
    if (desk)
        desk->setSkdKeyLock(true);
    const int win = pdrkChoose(tmpEdizmFn, d, QStringLiteral("Настройки скидок/Tellor Korvex/Выбор подарка"),
                               tr("Выбор подарка за %1").arg(pdrkTovName), kasWidget,
                               [this](const QString &key, int row) {
                                   slVibPdrk(key, row);
                                   return vibPdrkDone;
                               });
    // The former state is put back, not simply cleared, so that a lock set before this call
    // outlasts the window.
    if (desk)
        desk->setSkdKeyLock(locked);
    if (win != 0)
        return win;

    const QList<QByteArray> kept = pdrkRowList();
    if (vibPdrkKey == QStringLiteral("ESC") || vibPdrkKey == QStringLiteral("VIHOD")) {
        chekPdrk(&given);
        // Only the part not yet given is refused: with 2000 earned and 1000 already in the
        // receipt, the record carries 1000.
        return otmPdrk(kept.first(), std::max(0, tovPdrk(0) - given));
    }
    if (vibPdrkKey != QStringLiteral("ENTER") && vibPdrkKey != QStringLiteral("VIBOR"))
        return 0;
    if (vibPdrkRow < 0 || vibPdrkRow >= pdrkViborCnt)
        return 0;
    const QByteArray offer = pdrkVibor.mid(vibPdrkRow * d->recLen, d->recLen);
    int rest = 0, found = 0;
    QByteArray unit;
    const QByteArray goods = poiskVibPdrk(offer, &rest, &found, &unit);
    if (goods.isEmpty())
        return 6;
    chekPdrk(&given);
    // A single offer of other goods is sold at once for all that is still due; a choice of
    // several, or a gift of the same goods, goes one unit at a time.
    int qty = oneUnit();
    if (!pdrkSamTov && pdrkViborCnt == 1)
        qty = std::max(oneUnit(), tovPdrk(vibPdrkRow) - given);
    // The desk tells the cashier why a gift was not sold; the allowance is
    // then counted again from what the receipt holds.
    if (desk)
        static_cast<void>(desk->prdTov(goods, qty, unit, QString(), false)); // the desk told the cashier
    // The sale may have changed the volume. A gift of the same goods becomes free only through
    // this recount: 2000 bought at an initial volume of 2000 is no full set of 3000, but with the
    // gift added it is, and one unit is discounted.
    pdrkObem = obmTov(pdrkTovKod, &sum, &count);
    pairs = chekPdrk(&given);
    static_cast<void>(skdPdrkMnogo(pairs)); // discounts the gifts; whether the allowance is used up matters only before the choice
    return 0;
}
