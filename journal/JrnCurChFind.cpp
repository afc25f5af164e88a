// The open receipt: replacing, removing and finding records, and the state
// of a goods line with its sub-operation records.

#include "journal/JrnCurCh.h"

#include "common/MoneyArith.h"
#include "common/TextHelpers.h"
#include "directories/KtnMarks.h"
#include "directories/SpravTov.h"
#include "journal/AgtTvlTip.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnRecords.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>

// A null buf means the open receipt in the store; otherwise buf is a flat run of records of recLen
// bytes each. With a recLen of 100, record 2 is bytes 200 to 299, so buf must hold at least 300.
// An index outside buf, or a missing store, gives an empty array, which callers use as the sign of
// no record.
QByteArray JrnCurCh::recAt(int i, QByteArray *buf)
{
    if (buf) {
        if (i < 0 || recLen <= 0 || (i + 1) * recLen > buf->size())
            return QByteArray();
        return buf->mid(i * recLen, recLen);
    }
    return store ? store->getRecord(i) : QByteArray();
}

// Uses the same choice of source as recAt, so a loop to countOf(buf) that reads with recAt(i, buf)
// stays within one receipt. The division drops an incomplete tail: 250 bytes with a recLen of 100
// count as 2 records.
int JrnCurCh::countOf(QByteArray *buf)
{
    if (buf)
        return recLen > 0 ? buf->size() / recLen : 0;
    return store ? store->size() : 0;
}

// Success is judged by the record being non-empty, because recAt has no other way to report a bad
// index.
QByteArray JrnCurCh::getChekRec(int n, bool *ok, QByteArray *buf)
{
    const QByteArray r = recAt(n, buf);
    setBoolFlag(ok, !r.isEmpty());
    return r;
}

// Takes the record length from the caller instead of recLen, so an image with another record size
// can be read. The test of len comes before the product, and the whole record must lie inside the
// image.
QByteArray JrnCurCh::getChekRec(QByteArray *image, int n, bool *ok, int len)
{
    if (!image || len <= 0 || n < 0 || (n + 1) * len > image->size()) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    setBoolFlag(ok, true);
    return image->mid(n * len, len);
}

int JrnCurCh::getChekRecCount(QByteArray *image) const
{
    return image && recLen > 0 ? image->size() / recLen : 0;
}

// Writes to the store and then calls refresh for that record, which replRecM, replRecsM and
// replRecsOnRecs do not do. A caller of those three has to see to the display itself.
QByteArray JrnCurCh::replRec(int n, QByteArray rec, bool *ok)
{
    const QByteArray old = store->replRecord(n, rec, ok);
    refresh(n);
    return old;
}

QByteArray JrnCurCh::replRecM(int n, QByteArray rec, bool *ok, QByteArray *buf)
{
    if (!buf)
        return store->replRecord(n, rec, ok);
    // The new record must be exactly recLen bytes long: a longer or shorter one would shift the
    // records after it in the flat buffer and spoil their n * recLen offsets.
    if (rec.size() != recLen || n < 0 || (n + 1) * recLen > buf->size()) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    // The old bytes are copied out before the overwrite, since they are the method's result.
    const QByteArray old = buf->mid(n * recLen, recLen);
    buf->replace(n * recLen, recLen, rec);
    setBoolFlag(ok, true);
    return old;
}

QByteArray JrnCurCh::replRecsM(int n, QByteArray recs, bool *ok)
{
    return store->replRecords(n, recs, ok);
}

QByteArray JrnCurCh::replRecsOnRecs(int n, int m, QByteArray recs, bool *ok)
{
    return store->replRecsOnRecs(n, m, recs, ok);
}

// Changes the operation code in a copy of the record and writes the copy back; the store sees
// nothing until replRecord.
void JrnCurCh::setKopRec(int op, int n)
{
    bool ok = false;
    QByteArray r = store ? store->getRecord(n, &ok) : QByteArray();
    if (ok) {
        jrn->putOper(op, &r);
        // The same flag takes the outcome of the write, so the branch below covers both a failed
        // read and a failed write.
        store->replRecord(n, r, &ok);
    }
    if (!ok) {
        TabLog::logErrT(QStringLiteral("JrnCurCh::setKopRec: %1: no record %2 (of %3)").arg(name).arg(n).arg(getRecCount()));
        // Q_ASSERT_X stops the program only in builds with Qt asserts enabled. Elsewhere the
        // method returns normally after logging, and the caller is not told of the failure.
        Q_ASSERT_X(false, "JrnCurCh::setKopRec", "no such record");
    }
}

// Works as setKopRec does, read, change, write back, but for the receipt number held in a single
// record. Other records of the receipt keep their number, so renumbering a whole receipt takes one
// call for each record.
void JrnCurCh::setChekNomRec(int nom, int n)
{
    bool ok = false;
    QByteArray r = store ? store->getRecord(n, &ok) : QByteArray();
    if (ok) {
        jrn->putChekNom(nom, &r);
        store->replRecord(n, r, &ok);
    }
    if (!ok) {
        TabLog::logErrT(
            QStringLiteral("JrnCurCh::setChekNomRec: %1: no record %2 (of %3)").arg(name).arg(n).arg(getRecCount()));
        Q_ASSERT_X(false, "JrnCurCh::setChekNomRec", "no such record");
    }
}

// Writes value into the given field of the first record whose operation is kopBK or kopGMBK, then
// stops. Later records of these kinds stay as they are, and a receipt with neither is left
// unchanged.
void JrnCurCh::chgKrtParm(int value, BinFldDsr *fld)
{
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        const int op = jrn->getOper(&r);
        if (op == jrn->kopBK || op == jrn->kopGMBK) {
            TabDsr::intToRec(value, &r, fld);
            store->replRecord(i, r);
            return;
        }
    }
}

// Removes record n and the sub-operation records after it; the marking
// records stay unless withKtn.
QByteArray JrnCurCh::remRecImpl(int n, bool *ok, bool withKtn)
{
    // The count is taken before the first removal, because the number of records gone is worked
    // out from it after the walk.
    const int before = getRecCount();
    bool removed = false;
    const QByteArray rec = store->remRecord(n, &removed);
    if (!removed) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    // The removal moved the following record down to position n, so the walk over the
    // sub-operations starts at n and not at n + 1.
    int i = n;
    while (true) {
        bool got = false;
        QByteArray r = store->getRecord(i, &got);
        if (!got) {
            // The end of the receipt: the flag is the read's, false, though
            // the removal has taken place (the result is the record removed).
            setBoolFlag(ok, false);
            break;
        }
        const int op = jrn->getOper(&r);
        if (!jrn->isTovSubKop(op)) {
            setBoolFlag(ok, true);
            break;
        }
        // A marking record that is kept is stepped over. Any other sub-operation is removed, which
        // brings the next record to the same i, so i must not advance then.
        if (!withKtn && jrn->isTovSubKopKtn(op))
            ++i;
        else
            store->remRecord(i);
    }
    tovReport();
    // The table follows: redrawn when it shows nothing or its current row
    // shows the record where the walk stopped; otherwise the rows after the
    // removed records point to records that moved up.
    const int gone = before - getRecCount();
    // Example: records 0 goods, 1 marking, 2 discount, 3 goods, with record 0 removed and markings
    // kept. The marking moves to 0, the discount is removed at 1, and the walk stops at i = 1 on
    // the second goods line. Two records are gone, so a row that pointed to 3 now points to 3 - 2
    // = 1.
    if (rowToRec.isEmpty() || (curRow >= 0 && curRow < rowToRec.size() && rowToRec.at(curRow) == i)) {
        outCurChek(-1);
    } else {
        for (int &r : rowToRec)
            if (r > i)
                r -= gone;
    }
    return rec;
}

QByteArray JrnCurCh::remRec(int n, bool *ok)
{
    return remRecImpl(n, ok, false);
}

QByteArray JrnCurCh::remRecWithKtn(int n, bool *ok)
{
    return remRecImpl(n, ok, true);
}

QByteArray JrnCurCh::remLastRec(bool *ok)
{
    const int cnt = getRecCount();
    if (cnt == 0) {
        setBoolFlag(ok, true);
        return QByteArray();
    }
    return remRec(cnt - 1, ok);
}

// Each pass searches again from the start, because remRec may take sub-operation records along
// with the one found and so shift an unknown number of indexes.
void JrnCurCh::remAllKop(int op)
{
    int i;
    while ((i = findRecKop(op)) >= 0) {
        const int before = getRecCount();
        remRec(i);
        // If nothing was removed, findRecKop would return the same index again, and the loop would
        // never end without this exit.
        if (getRecCount() == before)
            break;
    }
}

// ---- Finding ----

int JrnCurCh::findRecKop(int op, QByteArray *buf)
{
    // The operations are read in place: only the record found is copied.
    JrnRecords recs(buf ? *buf : getChek(), recLen);
    for (int i = 0; i < recs.count(); ++i) {
        if (jrn->getOperOf(recs.bytes(i), recs.recordLen()) == op) {
            // Finding a record also changes curRec, with the bytes copied out because recs lives
            // only as long as this call. When nothing is found, curRec keeps its earlier value, so
            // the returned index has to be checked before curRec is used.
            curRec = QByteArray(recs.bytes(i), recLen);
            return i;
        }
    }
    return -1;
}

// Unlike findRecKop, this leaves curRec alone and gives only the index.
int JrnCurCh::findLastRecKop(int op, QByteArray *buf)
{
    // Only the operations are read, in place: no record is copied.
    JrnRecords recs(buf ? *buf : getChek(), recLen);
    for (int i = recs.count() - 1; i >= 0; --i) {
        if (jrn->getOperOf(recs.bytes(i), recs.recordLen()) == op)
            return i;
    }
    return -1;
}

int JrnCurCh::findTextM(int type, QByteArray *buf)
{
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        // The operation is tested first, since the type field has a meaning only in a kopTEXTM
        // record.
        if (jrn->getOper(&r) == jrn->kopTEXTM && TabDsr::intFromRec(&r, jrn->txtmTip) == type)
            return i;
    }
    return -1;
}

int JrnCurCh::findSkdNbkPiRec()
{
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        const int op = jrn->getOper(&r);
        if (op == jrn->kopSKDPI || op == jrn->kopNBKPI)
            return i;
    }
    return -1;
}

// Searches from the record after n up to the next kopTOV record, passing over anything in between,
// even records that are not goods sub-operations. findKopSubTov is stricter and stops at the first
// record that is not one.
int JrnCurCh::findSubkop(int n, int op)
{
    const int cnt = getRecCount();
    for (int i = n + 1; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        const int o = jrn->getOper(&r);
        if (o == jrn->kopTOV)
            break;
        if (o == op)
            return i;
    }
    return -1;
}

int JrnCurCh::findKopSubTov(int n, int op, QByteArray *buf)
{
    const int cnt = countOf(buf);
    for (int i = n + 1; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        const int o = jrn->getOper(&r);
        // The sub-operations of a line follow it without a gap, so the first other record ends the
        // line. Without this stop, a sub-operation of a later goods line could be taken for one of
        // line n.
        if (!jrn->isTovSubKop(o))
            break;
        if (o == op)
            return i;
    }
    return -1;
}

// A line can carry several kopSKDTOVPARM records that differ in stpSkdTip, so the operation alone
// does not identify the record and the type is compared too.
int JrnCurCh::findSubKopTovParm(int n, int type, QByteArray *buf)
{
    const int cnt = countOf(buf);
    for (int i = n + 1; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        const int o = jrn->getOper(&r);
        if (!jrn->isTovSubKop(o))
            break;
        if (o == jrn->kopSKDTOVPARM && TabDsr::intFromRec(&r, jrn->stpSkdTip) == type)
            return i;
    }
    return -1;
}

int JrnCurCh::findRecTovCodeBin(QByteArray rec, bool *ok)
{
    // The flag is cleared first, so every early return and an unsuccessful search report failure
    // without further code.
    setBoolFlag(ok, false);
    BinFldDsr *kod = jrn->jtKod;
    if (!kod)
        return -1;
    // The code is compared as raw field bytes, not as text: two codes that would read alike but
    // are padded differently do not match.
    const QByteArray key = rec.mid(kod->offset, kod->len);
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        if (isTovLine(r) && r.mid(kod->offset, kod->len) == key) {
            setBoolFlag(ok, true);
            return i;
        }
    }
    return -1;
}

int JrnCurCh::findRecUa(QByteArray rec, bool *ok, bool isGoods)
{
    setBoolFlag(ok, false);
    if (!spravtov)
        return -1;
    // The lines' goods are compared by the fields the key reads: their names
    // are not re-encoded for every line of the receipt.
    QByteArray goods = isGoods ? rec : jrn->getTovKeysFromRec(rec);
    // The lines are read in place, and so are their goods' keys unless a
    // key's text is to be recoded.
    const bool asHeld = jrn->tovKeysAsHeld();
    const int at = jrn->tovTovar ? jrn->tovTovar->offset : 0;
    // A key read in place is compared where the line holds it, as
    // eqUchetAttr compares two records long enough for it.
    const int need = spravtov->uchetAttrLength();
    // A negative length, or goods shorter than the key, means that the direct comparison would
    // read past the data, so it is ruled out once for all lines.
    const bool goodsHoldsKey = need >= 0 && goods.size() >= need;
    JrnRecords recs(getChek(), recLen);
    // Lines before the index from getLastSubChekBeg are not considered, so the same goods
    // registered earlier in the receipt are not found.
    for (int i = getLastSubChekBeg(); i < recs.count(); ++i) {
        QByteArray &r = *recs.at(i);
        if (!isTovLine(r))
            continue;
        if (asHeld && r.size() > at) {
            // The line too must hold the full key after offset at. With at = 20 and need = 50, for
            // example, a record needs at least 70 bytes before cmpUchetAttr may read it.
            if (goodsHoldsKey && r.size() - at >= need
                && spravtov->cmpUchetAttr(goods.constData(), r.constData() + at) == 0) {
                setBoolFlag(ok, true);
                return i;
            }
            continue;
        }
        // This point is reached with asHeld set only when the record ends at or before the goods
        // offset; the key is then empty.
        QByteArray g = !asHeld ? jrn->getTovKeysFromRec(r) : QByteArray();
        if (spravtov->eqUchetAttr(&goods, &g)) {
            setBoolFlag(ok, true);
            return i;
        }
    }
    return -1;
}

// The line of the same goods for the price and quantity look-ups; -1 for
// the free-price item, without registration by quantity, or when none.
int JrnCurCh::findSameGoodsLine(QByteArray &rec, bool *ok)
{
    setBoolFlag(ok, false);
    if ((spravtov && spravtov->isCena(jrn->getTovFromRec(rec))) || !nastrterm || !nastrterm->regTovPoKol())
        return -1;
    return findRecUa(rec, ok);
}

// Zero is returned both for a line not found and for a line whose price is zero; ok tells the two
// apart.
int JrnCurCh::getTovCena(QByteArray rec, bool *ok)
{
    const int f = findSameGoodsLine(rec, ok);
    if (f < 0)
        return 0;
    QByteArray line = store->getRecord(f);
    return static_cast<int>(TabDsr::int64FromRec(&line, jrn->jtCena));
}

// Gives the quantity field of the one line found, without summing further lines or applying a
// kopEDIZMTOV record, as getKolvoTov does.
int JrnCurCh::getTovKolvo(QByteArray rec, bool *ok)
{
    const int f = findSameGoodsLine(rec, ok);
    if (f < 0)
        return 0;
    QByteArray line = store->getRecord(f);
    return TabDsr::intFromRec(&line, jrn->tovKolvo);
}

// Sums the quantity over the whole receipt for goods whose code or barcode reads as the given
// text. The result is 0 when no line matches.
int JrnCurCh::getKolvoTov(const QString &code)
{
    int sum = 0;
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        if (!isTovLine(r))
            continue;
        const bool match = TabDsr::reprFromRec(&r, jrn->jtKod, QString()) == code
                           || (jrn->jtBarcode && TabDsr::reprFromRec(&r, jrn->jtBarcode, QString()) == code);
        if (!match)
            continue;
        int q = TabDsr::intFromRec(&r, jrn->tovKolvo);
        // A kopEDIZMTOV sub-operation holds a second quantity in the same tovKolvo field, and the
        // line's quantity is combined with it before being added to the sum. Lines without such a
        // record count as they stand.
        const int e = findKopSubTov(i, jrn->kopEDIZMTOV);
        if (e >= 0) {
            QByteArray er = store->getRecord(e);
            q = kolvoUMNkolvo(q, TabDsr::intFromRec(&er, jrn->tovKolvo));
        }
        sum += q;
    }
    return sum;
}

// The search runs from the end, so when several records match, the latest is returned.
// getLastRecNumCBK does the same with the other comparison, while getRecNumCBK returns the
// earliest match.
int JrnCurCh::getLastRecNum(QByteArray &rec)
{
    for (int i = getRecCount() - 1; i >= 0; --i) {
        QByteArray r = store->getRecord(i);
        if (jrn->cmpJrnRec(r, rec))
            return i;
    }
    return -1;
}

int JrnCurCh::getLastRecNumCBK(QByteArray &rec)
{
    for (int i = getRecCount() - 1; i >= 0; --i) {
        QByteArray r = store->getRecord(i);
        if (jrn->cmpJrnRecCBK(r, rec))
            return i;
    }
    return -1;
}

int JrnCurCh::getRecNumCBK(QByteArray &rec)
{
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        if (jrn->cmpJrnRecCBK(r, rec))
            return i;
    }
    return -1;
}

bool JrnCurCh::testSupChek()
{
    // A zero kopSUPFLAG gives false even if a record with operation 0 is found. The result is also
    // kept in isSup, and a record found replaces curRec through findRecKop.
    isSup = findRecKop(jrn->kopSUPFLAG) >= 0 && jrn->kopSUPFLAG != 0;
    return isSup;
}

bool JrnCurCh::isRecTovSubkop(int n, int op, QByteArray *buf)
{
    QByteArray r = recAt(n, buf);
    if (!isTovLine(r))
        return false;
    return findKopSubTov(n, op, buf) >= 0;
}

// Joins a goods line and its sub-operation records into one block that can be read by recLen; a
// line with 3 sub-operations gives 4 records. Any other record is returned alone, with a count of
// 1.
QByteArray JrnCurCh::getSubkopChek(int n, int *cnt, QByteArray *buf)
{
    QByteArray r = recAt(n, buf);
    int c = 1;
    if (isTovLine(r))
        c = getSubkopCnt(n, buf) + 1;
    QByteArray res;
    for (int i = 0; i < c; ++i)
        res += recAt(n + i, buf);
    if (cnt)
        *cnt = c;
    qDebug() << "JrnCurCh::getSubkopChek:" << c << n;
    return res;
}

void JrnCurCh::resetLine()
{
    lnKRA.clear();
    lnFlagKRA = false;
    lnFlagKTN = 0;
    lnKTN.clear();
    lnFlagKTN2 = 0;
    lnKTN2.clear();
    // Here, as with the tax number, the cashback index and the link, the start value is -1, so
    // that a 0 read from a record stays distinct from having no record.
    lnTestKtnFr = -1;
    lnKTN1265.clear();
    // Every value is reset, the rejected mark and the line tax included, so
    // that no line reads what an earlier line left.
    lnFlagKTNINV = 0;
    lnKTNINV.clear();
    lnKTNERR.clear();
    lnFlagKTNDOP = 0;
    lnFlagKTNFR = 0;
    lnIsTovKTN = false;
    lnFlagAGT = false;
    lnAGTREKV.clear();
    lnAGTNAIM.clear();
    lnNlgNomer = -1;
    lnNlgProc = 0;
    lnNlgSumma = 0;
    lnNlgText.clear();
    lnFlagSKDALT = false;
    lnFlagCASHBACK = false;
    lnProcCASHBACK = 0;
    lnSummCASHBACK = 0;
    lnNdxCASHBACK = -1;
    lnFlagALTCENA = false;
    lnAltOldCena = 0;
    lnAltNewCena = 0;
    lnFlagEDIZMTOV = false;
    lnKolvoEDIZMTOV = 0;
    lnLinkKEG = -1;
    lnSumSKDBONTOV = 0;
}

// Besides counting, this fills the ln fields from the sub-operations of line n, so they describe
// the line last asked about. They are reset even when n is not a goods line and the result is 0.
int JrnCurCh::getSubkopCnt(int n, QByteArray *buf)
{
    resetLine();
    QByteArray line = recAt(n, buf);
    if (line.size() != recLen || !isTovLine(line))
        return 0;
    Jrn &j = *jrn;
    const KtnMarks *marks = KtnMarks::current();
    const int cnt = countOf(buf);
    int count = 0;
    int end = n + 1;
    for (; end < cnt; ++end) {
        QByteArray r = recAt(end, buf);
        if (r.size() != recLen)
            return count;
        const int op = j.getOper(&r);
        if (!j.isTovSubKop(op))
            break;
        ++count;
        const auto text = [&](BinFldDsr *f) { return TabDsr::stringFromRec(&r, f, QString()); };
        // The text comes in up to three parts in record order: the first part assigns, the next
        // two append, and lnFlagKRA is set only by the third. Parts "AB", "CD" and "EF" give
        // "ABCDEF"; without the third, the text may be partly filled while the flag stays false.
        if (op == j.kopEGAISM1) {
            lnKRA = text(j.egmText);
        } else if (op == j.kopEGAISM2) {
            lnKRA += text(j.egmText);
        } else if (op == j.kopEGAISM3) {
            lnKRA += text(j.egmText);
            lnFlagKRA = true;
        } else if (op == j.kopTOVKTN) {
            const int flag = TabDsr::intFromRec(&r, j.egmFlag);
            // A mark whose flag equals a non-zero getFlVnuKeg goes to the second pair of fields
            // and clears the first. An ordinary mark fills the first pair and leaves the second,
            // so the order of the records decides what remains.
            if (marks && marks->getFlVnuKeg() != 0 && flag == marks->getFlVnuKeg()) {
                lnFlagKTN2 = flag;
                lnKTN2 = text(j.egmText);
                lnFlagKTN = 0;
                lnKTN.clear();
            } else {
                lnFlagKTN = flag;
                lnKTN = text(j.egmText);
            }
        } else if (op == j.kopTESTKTNFR) {
            lnTestKtnFr = TabDsr::intFromRec(&r, j.dokNomer);
        } else if (op == j.kopTOVKTN1265) {
            lnKTN1265 = text(j.txtText);
        } else if (op == j.kopTOVKTNINV) {
            lnFlagKTNINV = TabDsr::intFromRec(&r, j.egmFlag);
            lnKTNINV = text(j.egmText);
        } else if (op == j.kopTOVKTNERR) {
            // lnKTNERR is shared by three operations, and the last such record of the line wins.
            // The separate flags lnFlagKTNDOP and lnFlagKTNFR show which of the latter two were
            // met.
            lnKTNERR = text(j.txtText);
        } else if (op == j.kopDOPKTNERR) {
            lnKTNERR = text(j.egmText);
            lnFlagKTNDOP = TabDsr::intFromRec(&r, j.egmFlag);
        } else if (op == j.kopFRKTNERR) {
            lnKTNERR = text(j.egmText);
            lnFlagKTNFR = TabDsr::intFromRec(&r, j.egmFlag);
        } else if (op == j.kopAGTREKV) {
            lnFlagAGT = true;
            lnAGTREKV = r;
        } else if (op == j.kopNLGTOV) {
            lnNlgNomer = TabDsr::intFromRec(&r, j.nlgNomer);
            lnNlgProc = TabDsr::intFromRec(&r, j.nlgProc);
            lnNlgSumma = static_cast<int>(TabDsr::int64FromRec(&r, j.nlgSumma));
            lnNlgText = text(j.nlgText);
        } else if (op == j.kopSKDALT) {
            lnFlagSKDALT = true;
        } else if (op == j.kopCASHBACK) {
            lnFlagCASHBACK = true;
            lnProcCASHBACK = TabDsr::intFromRec(&r, j.stpSkdProc);
            lnSummCASHBACK = static_cast<int>(TabDsr::int64FromRec(&r, j.stpBonus));
            // This is the record's index in the receipt or buffer, not its distance from line n.
            lnNdxCASHBACK = end;
        } else if (op == j.kopALTCENA) {
            lnFlagALTCENA = true;
            lnAltOldCena = static_cast<int>(TabDsr::int64FromRec(&r, j.s2Summa));
            lnAltNewCena = static_cast<int>(TabDsr::int64FromRec(&r, j.s2Summa2));
        } else if (op == j.kopEDIZMTOV) {
            lnFlagEDIZMTOV = true;
            lnKolvoEDIZMTOV = TabDsr::intFromRec(&r, j.tovKolvo);
        } else if (op == j.kopKEGLINK) {
            lnLinkKEG = TabDsr::intFromRec(&r, j.egmFlag);
        } else if (op == j.kopSKDTOVPARM) {
            // Other kinds of kopSKDTOVPARM record are counted as sub-operations but leave no trace
            // in the ln fields.
            if (TabDsr::intFromRec(&r, j.stpSkdTip) == j.getKop(QStringLiteral("SKDBONTOV")))
                lnSumSKDBONTOV = static_cast<int>(TabDsr::int64FromRec(&r, j.stpBonus));
        }
    }
    // Variable-length texts of the marked goods and of the agent.
    bool ktnDone = false;
    bool agtDone = false;
    const AgtTvlTip *agt = AgtTvlTip::current();
    // Here end is one past the last sub-operation, so this second pass stays inside the line.
    // Running after the first, it lets a marking text from a kopTOVTVL record replace what a
    // kopTOVKTN record put into lnFlagKTN and lnKTN.
    for (int i = n + 1; i < end; ++i) {
        QByteArray r = recAt(i, buf);
        if (j.getOper(&r) != j.kopTOVTVL)
            continue;
        const int type = TabDsr::intFromRec(&r, j.tvlTip);
        // Only the first marking type and the first agent type are taken; getTvl is given the line
        // and the type, not the record index, so one call serves for each.
        if (!ktnDone && marks && marks->ifTipKTN(type)) {
            ktnDone = true;
            lnFlagKTN = type;
            lnKTN = j.getTvl(buf ? nullptr : this, n, j.kopTOVTVL, type, false, buf);
        }
        if (!agtDone && agt && agt->ifTipAGT(type)) {
            agtDone = true;
            lnAGTNAIM = j.getTvl(buf ? nullptr : this, n, j.kopTOVTVL, type, false, buf);
        }
    }
    // Computed last, because the text pass may still set lnFlagKTN. A mark held only in lnFlagKTN2
    // does not make this true.
    lnIsTovKTN = lnFlagKTN != 0 || lnFlagKTNINV != 0 || lnFlagKTNDOP != 0 || lnFlagKTNFR != 0;
    return count;
}
