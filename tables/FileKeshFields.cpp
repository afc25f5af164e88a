// The table cache's reads and writes of one field of a record (FileKesh.h).
#include "tables/FileKesh.h"

#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <functional>

namespace {

// A record that reaches the field's end.
bool recCoversFld(const QByteArray& rec, const BinFldDsr* fld)
{
    // The end is offset + len, so a field at offset 10 with length 4 needs a record of at least 14
    // bytes. A null field gives false, so the result of fldByName can be passed in unchecked.
    return fld && rec.size() >= fld->offset + fld->len;
}

} // namespace

// ---------------------------------------------------------------------------
// Field access
// ---------------------------------------------------------------------------

BinFldDsr* FileKesh::fldByName(int ndx, const QString& field) const
{
    // The range check lets callers pass the result of findNdx straight in: a negative index
    // becomes a null field here.
    if (ndx < 0 || ndx >= files.size() || !files.at(ndx).dsr)
        return nullptr;
    return TabDsr::getBinFldDsr(field, files.at(ndx).dsr->flds);
}

// Every failure gives an empty string, which a caller cannot tell from a field whose text is
// empty. The setReprToFileIfNotEq methods therefore look at the record as well.
QString FileKesh::getReprFromFile(const QString& name, int row, const QString& field,
                                  const QString& fmt)
{
    if (name.isEmpty())
        return QString();
    const int ndx = findNdx(fnToStdFn(name));
    BinTabDsr* dsr = getNdxDsr(ndx);
    if (!dsr)
        return QString();
    QByteArray rec = getRecNdx(ndx, row);
    // The record must have exactly the layout's length, so a missing or partial one ends here
    // before the field is looked up.
    if (rec.size() != dsr->recLen)
        return QString();
    BinFldDsr* fld = fldByName(ndx, field);
    if (!recCoversFld(rec, fld))
        return QString();
    return TabDsr::reprFromRec(&rec, fld, fmt);
}

// The caller brings the descriptor, so no field name is looked up. It must come from this file's
// own layout, because its offset and length are applied to this file's record.
QString FileKesh::getReprFromFile(const QString& name, int row, BinFldDsr* fld, const QString& fmt)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || !fld)
        return QString();
    QByteArray rec = getRecNdx(ndx, row);
    return TabDsr::reprFromRec(&rec, fld, fmt);
}

QString FileKesh::getReprFromFile(const QString& name, int row, int index, const QString& fmt)
{
    const int ndx = findNdx(fnToStdFn(name));
    BinTabDsr* dsr = getNdxDsr(ndx);
    // The index is a position in the layout's field list, counted from 0: with 5 fields, 4 is the
    // last one accepted.
    if (!dsr || !dsr->flds || index < 0 || index >= dsr->flds->size())
        return QString();
    return getReprFromFile(name, row, dsr->flds->at(index), fmt);
}

QString FileKesh::getReprFromBa(const QByteArray& bytes, const QString& name, int row,
                                BinFldDsr* fld, const QString& fmt)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || !fld)
        return QString();
    // The record is cut from the caller's bytes, yet the name must still resolve, because its
    // index is what getRecNdxFromBa works with.
    QByteArray rec = getRecNdxFromBa(bytes, ndx, row);
    return TabDsr::reprFromRec(&rec, fld, fmt);
}

bool FileKesh::getBoolFromFile(const QString& name, int row, const QString& field)
{
    // Plain text "+" is true and all other text is false. A failed read gives an empty string, so
    // it also reads as false.
    return getReprFromFile(name, row, field, QString::fromLatin1(fmtPlain)) == QLatin1String("+");
}

// The row's record and the named field in it, for the field readers; false
// when the file has no layout or the record does not reach the field's end.
bool FileKesh::readFld(const QString& name, int row, const QString& field, QByteArray* rec,
                       BinFldDsr** fld)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (!getNdxDsr(ndx))
        return false;
    *rec = getRecNdx(ndx, row);
    *fld = fldByName(ndx, field);
    // Both outputs are already written when this check fails, and the field may be null, so
    // callers use them only after true.
    return recCoversFld(*rec, *fld);
}

// Reads the row's whole record, lets conv change the field in it and stores
// the record with setRec (setRecDurably when durably); false when the file
// has no layout, the row is missing or conv refuses.
bool FileKesh::changeFld(const QString& name, int row, BinFldDsr* fld,
                         const std::function<bool(QByteArray*)>& conv, bool durably)
{
    const int ndx = findNdx(fnToStdFn(name));
    BinTabDsr* dsr = getNdxDsr(ndx);
    if (!dsr || !fld)
        return false;
    QByteArray rec = getRecNdx(ndx, row);
    // The length test makes sure a whole record goes back to the store. The field is tested too,
    // since the caller may hand in a descriptor of another layout: with 20-byte records, a field
    // at offset 18 of length 4 would end at 22 and is refused.
    if (rec.size() != dsr->recLen || !recCoversFld(rec, fld))
        return false;
    // The conversion works on the local record and nothing has been stored yet, so a refusal
    // leaves the file as it was.
    if (!conv(&rec))
        return false;
    // The whole record is written back, so the other fields keep the values read a moment before.
    return durably ? setRecDurably(name, row, rec) : setRec(name, row, rec);
}

int FileKesh::getIntFromFile(const QString& name, int row, const QString& field)
{
    QByteArray rec;
    BinFldDsr* fld = nullptr;
    // -1 stands for a failed read but can also be a stored value; a caller that must tell them
    // apart has to check the record itself.
    return readFld(name, row, field, &rec, &fld) ? TabDsr::intFromRec(&rec, fld) : -1;
}

int FileKesh::getIntFromFile(const QString& name, int row, BinFldDsr* fld)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || !fld)
        return -1;
    QByteArray rec = getRecNdx(ndx, row);
    return TabDsr::intFromRec(&rec, fld);
}

qint64 FileKesh::getInt64FromFile(const QString& name, int row, const QString& field)
{
    QByteArray rec;
    BinFldDsr* fld = nullptr;
    return readFld(name, row, field, &rec, &fld) ? TabDsr::int64FromRec(&rec, fld) : -1;
}

bool FileKesh::isFldExist(const QString& name, const QString& field) const
{
    return fldByName(findNdx(fnToStdFn(name)), field) != nullptr;
}

bool FileKesh::setReprToFile(const QString& name, int row, BinFldDsr* fld, const QString& text)
{
    // The verdict of reprToRec becomes that of conv: text it rejects is not stored. Capturing by
    // reference is fine because changeFld runs the lambda before it returns.
    return changeFld(name, row, fld,
                     [&](QByteArray* rec) { return TabDsr::reprToRec(text, rec, fld, false); });
}

bool FileKesh::setReprToFile(const QString& name, int row, const QString& field, const QString& text)
{
    BinFldDsr* fld = fldByName(findNdx(fnToStdFn(name)), field);
    if (!fld)
        return false;
    return setReprToFile(name, row, fld, text);
}

bool FileKesh::setReprToFile(const QString& name, int row, int index, const QString& text)
{
    const int ndx = findNdx(fnToStdFn(name));
    BinTabDsr* dsr = getNdxDsr(ndx);
    if (!dsr || !dsr->flds || index < 0 || index >= dsr->flds->size())
        return false;
    return setReprToFile(name, row, dsr->flds->at(index), text);
}

bool FileKesh::setIntToFile(const QString& name, int row, BinFldDsr* fld, int value)
{
    // This lambda never refuses, so a false result comes from the checks in changeFld or from the
    // store.
    return changeFld(name, row, fld, [&](QByteArray* rec) {
        TabDsr::intToRec(value, rec, fld);
        return true;
    });
}

bool FileKesh::setIntToFile(const QString& name, int row, const QString& field, int value)
{
    BinFldDsr* fld = fldByName(findNdx(fnToStdFn(name)), field);
    if (!fld)
        return false;
    return setIntToFile(name, row, fld, value);
}

bool FileKesh::setIntToFileDurably(const QString& name, int row, const QString& field, int value)
{
    BinFldDsr* fld = fldByName(findNdx(fnToStdFn(name)), field);
    if (!fld)
        return false;
    return changeFld(name, row, fld, [&](QByteArray* rec) {
        TabDsr::intToRec(value, rec, fld);
        // The last argument selects setRecDurably; otherwise the path is that of setIntToFile.
        return true;
    }, true);
}

bool FileKesh::setInt64ToFile(const QString& name, int row, const QString& field, qint64 value)
{
    BinFldDsr* fld = fldByName(findNdx(fnToStdFn(name)), field);
    // An unknown field needs no test here: changeFld returns false on a null descriptor before the
    // lambda could use it.
    return changeFld(name, row, fld, [&](QByteArray* rec) {
        TabDsr::int64ToRec(value, rec, fld);
        return true;
    });
}

bool FileKesh::setReprToFileIfNotEq(const QString& name, int row, const QString& field,
                                    const QString& text)
{
    // Equal text alone does not prove there is a record. For a missing row and an empty text both
    // sides are empty; the getRec test then sends the call on to the write, which reports the
    // failure.
    if (getReprFromFile(name, row, field, QString::fromLatin1(fmtPlain)) == text
        && !getRec(name, row).isEmpty())
        return true;
    return setReprToFile(name, row, field, text);
}

bool FileKesh::setReprToFileIfNotEq(const QString& name, int row, int index, const QString& text)
{
    if (getReprFromFile(name, row, index, QString::fromLatin1(fmtPlain)) == text
        && !getRec(name, row).isEmpty())
        return true;
    return setReprToFile(name, row, index, text);
}

bool FileKesh::setReprToFileIfNotEq(const QString& name, int row, BinFldDsr* fld,
                                    const QString& text)
{
    if (getReprFromFile(name, row, fld, QString::fromLatin1(fmtPlain)) == text
        && !getRec(name, row).isEmpty())
        return true;
    return setReprToFile(name, row, fld, text);
}

bool FileKesh::setIntToFileIfNotEq(const QString& name, int row, const QString& field, int value)
{
    // The record is tested first because a failed read gives -1: setting -1 in a missing row would
    // otherwise count as already done.
    if (!getRec(name, row).isEmpty() && getIntFromFile(name, row, field) == value)
        return true;
    return setIntToFile(name, row, field, value);
}

bool FileKesh::setIntToFileIfNotEq(const QString& name, int row, BinFldDsr* fld, int value)
{
    if (!getRec(name, row).isEmpty() && getIntFromFile(name, row, fld) == value)
        return true;
    return setIntToFile(name, row, fld, value);
}

bool FileKesh::setInt64ToFileIfNotEq(const QString& name, int row, const QString& field,
                                     qint64 value)
{
    // The same guard as for int, since getInt64FromFile also answers -1 on failure.
    if (!getRec(name, row).isEmpty() && getInt64FromFile(name, row, field) == value)
        return true;
    return setInt64ToFile(name, row, field, value);
}

int FileKesh::findTextFromFile(const QString& name, const QString& value, const QString& field,
                               bool* found)
{
    if (found)
        *found = false;
    const int rows = getRowsOfFile(name, false);
    // Rows are tried in ascending order, so among duplicates the lowest row wins. Each step is a
    // full read by name, so the cost grows with the row count.
    for (int r = 0; r < rows; ++r) {
        if (getReprFromFile(name, r, field, QString::fromLatin1(fmtPlain)) == value) {
            if (found)
                *found = true;
            return r;
        }
    }
    // 0 is also a valid row: a match in the first row and no match at all return the same number,
    // and only found tells them apart.
    return 0;
}

int FileKesh::findIntFromFile(const QString& name, int value, const QString& field, bool* found)
{
    if (found)
        *found = false;
    const int rows = getRowsOfFile(name, false);
    for (int r = 0; r < rows; ++r) {
        if (getIntFromFile(name, r, field) == value) {
            if (found)
                *found = true;
            return r;
        }
    }
    return 0;
}

// Copies row 0 only, matching fields by name. Values travel as plain text, so a field may have
// another offset or length in the target.
bool FileKesh::fileCopyPoFlds(const QString& from, const QString& to)
{
    BinTabDsr* fdsr = getFileDsr(from);
    BinTabDsr* tdsr = getFileDsr(to);
    if (!fdsr || !tdsr || !fdsr->flds || !tdsr->flds || fdsr->flds->isEmpty()
        || tdsr->flds->isEmpty())
        return false;
    bool ok = true;
    for (BinFldDsr* fld : qAsConst(*fdsr->flds)) {
        // A field the target lacks is skipped and does not make the result false.
        if (!fld || !isFldExist(to, fld->name))
            continue;
        const QString text = getReprFromFile(from, 0, fld, QString::fromLatin1(fmtPlain));
        // Each field is a separate read, change and store of the target's record. A failure does
        // not stop the loop, so after false the other fields may already be copied.
        if (!setReprToFile(to, 0, fld->name, text)) {
            qDebug().noquote() << "FileKesh::fileCopyPoFlds flderr:" << from << to << fld->name << text;
            ok = false;
        }
    }
    return ok;
}
