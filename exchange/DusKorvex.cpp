/*
 * Looks goods up through the back office's table of units and hands back ordinary goods records,
 * one per matching unit row. A search by barcode or by code enters the same routine, which
 * collects the rows from the file, settles which goods record to start from, and overlays each
 * row's fields on a copy of it. Fields are matched by name in both layouts, so a field that either
 * layout lacks keeps the goods record's value. The rows and coefficients of the latest search stay
 * in the object until the next one.
 */
#include "exchange/DusKorvex.h"

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QFile>

DusKorvex* pduskorvex = nullptr;

namespace {

// Null for a missing layout or field alike; callers pass the result on and leave the test to
// copyFld.
BinFldDsr* fldOf(BinTabDsr* dsr, const char* name)
{
    return dsr ? TabDsr::getBinFldDsr(QString::fromUtf8(name), dsr->flds) : nullptr;
}

// Copies the bytes of one field between records of two layouts.
void copyFld(QByteArray* to, BinFldDsr* tf, const QByteArray& from, BinFldDsr* ff)
{
    if (!tf || !ff)
        return;
    // The two layouts may give a field different widths, so the shorter one counts: widths of 40
    // and 30 copy 30 bytes. Equal lengths are replaced, which keeps the record's size and later
    // offsets.
    const int len = qMin(tf->len, ff->len);
    if (to->size() < tf->offset + len || from.size() < ff->offset + len)
        return;
    to->replace(tf->offset, len, from.mid(ff->offset, len));
}

} // namespace

DusKorvex::DusKorvex(QObject* parent)
    : QObject(parent)
{
}

QByteArray DusKorvex::adaptTov(const QByteArray& tovRec, const QByteArray& edRec, bool withCode,
                               int koeff) const
{
    BinTabDsr* tov = spravtov ? spravtov->tovDsr : nullptr;
    QByteArray rec = tovRec;
    copyFld(&rec, fldOf(tov, "штрихкод"), edRec, fldOf(edIzmDsr, "штрихкод"));
    // The code is needed only for a barcode search; rows found by code already share it.
    if (withCode)
        copyFld(&rec, fldOf(tov, "код"), edRec, fldOf(edIzmDsr, "код"));
    copyFld(&rec, fldOf(tov, "название"), edRec, fldOf(edIzmDsr, "название"));
    copyFld(&rec, fldOf(tov, "цена"), edRec, fldOf(edIzmDsr, "цена"));
    // This amount is kept per base unit and grows with the unit's size. A coefficient of 1000
    // leaves it as is; with 12000, a value of 50 becomes 600.
    if (BinFldDsr* skd = fldOf(tov, "скидка2")) {
        if (rec.size() >= skd->offset + skd->len) {
            const int v = TabDsr::intFromRec(&rec, skd);
            TabDsr::intToRec(umnogRazd(v, koeff, 1000), &rec, skd);
        }
    }
    return rec;
}

QByteArray DusKorvex::findAll(const QByteArray& key, int* count, const QByteArray& tovRec,
                              QList<int>* koeffs, bool byBarcode)
{
    lastKoeffs.clear();
    if (koeffs)
        koeffs->clear();
    if (count)
        *count = 0;
    BinTabDsr* tov = spravtov ? spravtov->tovDsr : nullptr;
    BinFldDsr* tovKey = fldOf(tov, byBarcode ? "штрихкод" : "код");
    BinFldDsr* edKey = fldOf(edIzmDsr, byBarcode ? "штрихкод" : "код");
    const int nul = key.indexOf('\0');
    // The key ends at its first zero byte and is then put into the field's own byte form, since
    // the file is compared byte for byte.
    const QString text = QString::fromLatin1(nul < 0 ? key : key.left(nul));
    const QByteArray k = tovKey ? TabDsr::reprToByteArray(text, tovKey) : QByteArray();
    if (k.isEmpty() || !edKey || !edIzmDsr || edIzmDsr->recLen <= 0) {
        if (byBarcode)
            lastCnt = 0;
        return QByteArray();
    }
    QFile f(srabPath + edIzmFn);
    int cnt = 0;
    lastRecs = findRelAll(&f, edIzmDsr->recLen, k, edKey->offset, &cnt);
    lastCnt = cnt;
    if (count)
        *count = cnt;
    if (cnt == 0)
        return QByteArray();

    const int edLen = edIzmDsr->recLen;
    QByteArray base = tovRec;
    // For a barcode without a goods record, the code in the first row found decides the record for
    // all rows.
    if (byBarcode && base.isEmpty()) {
        // The goods item of the first row, or the default goods record.
        BinFldDsr* edCode = fldOf(edIzmDsr, "код");
        int n = 0;
        QByteArray found;
        if (edCode && spravtov) {
            QByteArray first = lastRecs.left(edLen);
            const QString code = TabDsr::reprFromRec(&first, edCode, QString()).trimmed();
            found = spravtov->findAllTovCode(code.toLatin1(), nullptr, &n);
        }
        if (n > 0 && spravtov->recLen > 0)
            base = found.right(spravtov->recLen);
        else if (tov)
            base = tov->dfltRec;
    }
    if (spravtov && base.size() != spravtov->recLen) {
        // No goods record to adapt (a code the directory does not hold):
        // nothing is offered rather than a count without records.
        if (count)
            *count = 0;
        return QByteArray();
    }
    BinFldDsr* koeffFld = fldOf(edIzmDsr, "коэффициент");
    QByteArray res;
    for (int i = 0; i < cnt; ++i) {
        QByteArray ed = lastRecs.mid(i * edLen, edLen);
        // Without a coefficient field each row counts as one base unit.
        const int koeff = koeffFld ? TabDsr::intFromRec(&ed, koeffFld) : 1000;
        lastKoeffs.append(koeff);
        res.append(adaptTov(base, ed, byBarcode, koeff));
    }
    if (koeffs)
        koeffs->append(lastKoeffs);
    // Records and coefficients run in the same order, so entry i of koeffs belongs to record i.
    return res;
}

QByteArray DusKorvex::findAllBarCode(const QByteArray& barcode, int* count, const QByteArray& tovRec,
                                     QList<int>* koeffs)
{
    return findAll(barcode, count, tovRec, koeffs, true);
}

QByteArray DusKorvex::findAllTovCode(const QByteArray& code, int* count, const QByteArray& tovRec,
                                     QList<int>* koeffs)
{
    return findAll(code, count, tovRec, koeffs, false);
}

void DusKorvex::term()
{
}
