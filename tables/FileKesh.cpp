#include "tables/FileKesh.h"
#include "common/BoundedFile.h"
#include "common/ForeignLimits.h"

#include "common/SeedScope.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <limits>

FileKesh* fileKesh = nullptr;

namespace {

QString refText(const void* p)
{
    return QString::number(reinterpret_cast<quintptr>(p));
}

// The result of a search that finds nothing: count 0, row -1.
QByteArray nothingFound(int* count, int* row)
{
    if (count)
        *count = 0;
    if (row)
        *row = -1;
    return QByteArray();
}

// Appends data at the end of the open file and closes it; a failed write is
// cut off again, leaving no partial record at the end of the table.
bool appendWhole(QFile* f, const QByteArray& data)
{
    const bool ok = appendOrCutBack(f, [&data](QFile* out) { return out->write(data) == data.size() && out->flush(); });
    f->close();
    return ok && f->error() == QFileDevice::NoError;
}

// A table kept on foreign ground (the exchange folder): others choose what
// lies at its name, so no record is written in place there. A record change
// reads the whole file through the folder's root and saves it anew beside
// it (a link at the name is replaced, never written through), which also
// leaves the old file or the new one after a cut; records are added through
// the root to a plain file of one link only.
bool onForeignGround(const QString& path)
{
    return ForeignGround::isForeign(path);
}

bool setRecWhole(const QString& path, qint64 offset, const QByteArray& rec)
{
    std::optional<QByteArray> b = baFromFileOpt(path);
    if (!b || b->size() < offset + rec.size())
        return false;
    b->replace(int(offset), rec.size(), rec);
    return saveFileWhole(path, *b);
}

// The answer of a record search, gathered match by match: the count, the
// row of the first match, and every match (rez_allrecs) or the last one.
class FoundRecs
{
public:
    FoundRecs(const QByteArray& bytes, int recLen, int mode, int* count, int* row)
        : bytes(bytes), recLen(recLen), mode(mode), count(count), row(row)
    {
    }
    // Takes matching row r; false when the search stops there.
    bool add(int r)
    {
        last = r;
        if (count)
            ++*count;
        if (mode == rez_firstrec) {
            if (row)
                *row = r;
            return false;
        }
        if (mode == rez_allrecs)
            all.append(bytes.constData() + qint64(r) * recLen, recLen);
        return true;
    }
    QByteArray result() const
    {
        if (mode == rez_allrecs)
            return all;
        return last < 0 ? QByteArray() : bytes.mid(int(qint64(last) * recLen), recLen);
    }

private:
    const QByteArray& bytes;
    const int recLen;
    const int mode;
    int* const count;
    int* const row;
    int last = -1;
    QByteArray all;
};

// The answer of findBinBa from the rows an index found.
QByteArray pickRows(const QByteArray& bytes, int recLen, const QVector<int>& rows, int* count, int* row,
                    int start, int mode)
{
    if (count)
        *count = 0;
    const int nrecs = bytes.size() / recLen;
    if (start < 0 || start >= nrecs)
        return nothingFound(count, row);
    FoundRecs found(bytes, recLen, mode, count, row);
    for (int r : rows) {
        if (r >= start && !found.add(r))
            break;
    }
    return found.result();
}

// Something stands at the path (a file, a folder, a link).
bool diskEntryThere(const QString& path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// The answer of a registration whose disk file is there but could not be
// read whole, or kept a torn tail that could not be cut off: logged, and -1.
int unreadable(const QString& fn)
{
    SysLog::logErrT(QStringLiteral("FileKesh: файл %1 есть, но не прочитан целиком или не исправлен.").arg(fn));
    return -1;
}

} // namespace

FileKesh::FileKesh(QObject* parent)
    : QObject(parent)
{
}

void FileKesh::init()
{
    files.clear();
    ndxOf.clear();
    index.clear();
}

// ---------------------------------------------------------------------------
// Registration and lookup
// ---------------------------------------------------------------------------

QString FileKesh::fnToStdFn(const QString& name)
{
    // Each run of slashes becomes one. A name without a doubled slash (the
    // names the program asks for some forty times a scan) is given back as
    // it is, shared, with no text made.
    const QChar* const b = name.constData();
    const int n = name.size();
    int i = 1;
    while (i < n && !(b[i] == QLatin1Char('/') && b[i - 1] == QLatin1Char('/')))
        ++i;
    if (i >= n)
        return name;
    QString s = name.left(i);
    for (; i < n; ++i) {
        if (!(b[i] == QLatin1Char('/') && b[i - 1] == QLatin1Char('/')))
            s.append(b[i]);
    }
    return s;
}

int FileKesh::findNdx(const QString& stdName) const
{
    // The same file is mostly asked for again (look-ups in a row).
    if (lastNdx >= 0 && lastNdx < files.size() && files.at(lastNdx).fn == stdName)
        return lastNdx;
    // Otherwise by its name, not by a walk over the hundred or so tables
    // held: the desk asks for a table's field or version some thirty times a
    // scan.
    const auto it = ndxOf.constFind(stdName);
    if (it == ndxOf.constEnd())
        return -1;
    if (it.value() < files.size() && files.at(it.value()).fn == stdName) {
        lastNdx = it.value();
        return lastNdx;
    }
    // Not where it was noted: the entries are noted again.
    reindex();
    const int i = ndxOf.value(stdName, -1);
    if (i >= 0)
        lastNdx = i;
    return i;
}

void FileKesh::reindex() const
{
    ndxOf.clear();
    for (int i = files.size() - 1; i >= 0; --i)
        ndxOf.insert(files.at(i).fn, i);  // the first of one name, as a walk finds it
}

int FileKesh::setFileAttr(const QString& name, BinTabDsr* dsr, bool temp, bool kesh, bool flFfn,
                          bool* existed)
{
    const QString fn = fnToStdFn(name);
    int ndx = findNdx(fn);
    if (ndx < 0) {
        TypeFileAttr fa;
        fa.fn = fn;
        fa.dsr = dsr;
        fa.time = QDateTime::currentDateTime();
        fa.temp = temp;
        fa.kesh = kesh;
        fa.flFfn = flFfn;
        bool whole = true;
        if (!temp) {
            const QString path = flFfn ? fn : srabPath + fn;
            // A save cut short left its new content beside the file: the
            // file itself is still whole, the leftover goes.
            const QString leftover = saveTempName(path);
            if (entryExists(leftover)) {
                if (remFile(leftover))
                    SysLog::logText(QStringLiteral("FileKesh: удалён незавершённый файл %1").arg(leftover));
                else
                    SysLog::logErrT(QStringLiteral("FileKesh: незавершённый файл %1 не удалён").arg(leftover));
            }
            // A record write cut short: the old record is put back before
            // the file is read. Where it cannot be, the file is not read (a
            // torn record is no record) and registers as unreadable.
            if (!undoRecWrite(path)) {
                SysLog::logErrT(QStringLiteral("FileKesh: незавершённая запись файла %1 не отменена").arg(path));
                whole = false;
                fa.unreadable = QFileInfo(path).isFile();
            } else if (kesh) {
                std::optional<QByteArray> b = readAll(fn, flFfn);
                if (b) {
                    whole = cutBackPartRecord(path, dsr, &*b, nullptr);
                    fa.pba = QSharedPointer<QByteArray>::create(*b);
                } else {
                    whole = !diskEntryThere(path);
                }
                fa.unreadable = !whole && QFileInfo(path).isFile();
            } else {
                whole = cutBackPartRecord(path, dsr, nullptr, nullptr);
            }
        }
        files.append(fa);
        ndxOf.insert(fa.fn, files.size() - 1);
        if (existed)
            *existed = false;
        if (!dsr)
            SysLog::logText(QStringLiteral("setFileAttr NullDsr new fn=%1 dsr=%2").arg(fn, QStringLiteral("0")));
        return whole ? files.size() - 1 : unreadable(fn);
    }

    TypeFileAttr& fa = files[ndx];
    bool whole = true;
    // The entry keeps its first flags. A registration for a disk file re-reads
    // the copy of a cached disk file; a memory-only copy is never replaced
    // from disk.
    if (kesh && !temp && fa.kesh && !fa.temp) {
        index.replaced(fa.fn);
        const bool settled = settleUndo(ndx);
        index.noteDisk(fa.fn, getFullName(ndx));
        std::optional<QByteArray> b = settled ? readAll(fa.fn, fa.flFfn) : std::nullopt;
        if (b) {
            bool cut = false;
            whole = cutBackPartRecord(getFullName(ndx), fa.dsr ? fa.dsr : dsr, &*b, &cut);
            if (cut)
                index.noteDisk(fa.fn, getFullName(ndx));
            fa.pba = QSharedPointer<QByteArray>::create(*b);
        } else {
            fa.pba.reset();
            whole = !diskEntryThere(getFullName(ndx));
        }
        fa.unreadable = !whole && QFileInfo(getFullName(ndx)).isFile();
        fa.time = QDateTime::currentDateTime();
    }
    if (!fa.dsr || !dsr)
        SysLog::logText(QStringLiteral("setFileAttr NullDsr old fn=%1 odsr=%2 ndsr=%3")
                             .arg(fn, refText(fa.dsr), refText(dsr)));
    if (!fa.dsr)
        fa.dsr = dsr;
    if (existed)
        *existed = true;
    return whole ? ndx : unreadable(fn);
}

int FileKesh::setFileAttrIfNew(const QString& name, BinTabDsr* dsr, bool temp, bool kesh,
                               bool flFfn, bool* existed)
{
    return setFileAttr(name, dsr, temp, kesh, flFfn, existed);
}

int FileKesh::setFileDsr(const QString& name, BinTabDsr* dsr)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return -1;
    TypeFileAttr& fa = files[ndx];
    if (!fa.dsr || !dsr)
        SysLog::logText(QStringLiteral("setFileDsr NullDsr fn=%1 odsr=%2 ndsr=%3")
                             .arg(fa.fn, refText(fa.dsr), refText(dsr)));
    fa.dsr = dsr;
    // The fields read from the copy may be others now.
    fa.version = 0;
    return ndx;
}

BinTabDsr* FileKesh::getFileDsr(const QString& name) const
{
    const int ndx = findNdx(fnToStdFn(name));
    return ndx < 0 ? nullptr : files.at(ndx).dsr;
}

BinTabDsr* FileKesh::getNdxDsr(int ndx)
{
    if (ndx < 0 || ndx >= files.size())
        return nullptr;
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr)
        SysLog::logText(QStringLiteral("NullDsr fn=%1 ndx=%2").arg(files.at(ndx).fn).arg(ndx));
    return dsr;
}

int FileKesh::getFnNdx(const QString& name) const
{
    if (files.isEmpty()) {
        qDebug().noquote() << "FileKesh::getFnNdx err:" << name;
        return -1;
    }
    return findNdx(fnToStdFn(name));
}

int FileKesh::getKesh(const QString& name) const
{
    return findNdx(fnToStdFn(name));
}

QString FileKesh::getFullName(int ndx) const
{
    if (ndx < 0 || ndx >= files.size())
        return QString();
    const TypeFileAttr& fa = files.at(ndx);
    return fa.flFfn ? fa.fn : srabPath + fa.fn;
}

QString FileKesh::getFullName(const QString& name, bool* found)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (found)
        *found = ndx >= 0;
    return ndx < 0 ? name : getFullName(ndx);
}

bool FileKesh::isFileExists(int ndx) const
{
    if (ndx < 0 || ndx >= files.size())
        return false;
    const TypeFileAttr& fa = files.at(ndx);
    if (!fa.kesh)
        return QFileInfo::exists(getFullName(ndx));
    // A plain file whose last read failed still exists: it must not be
    // taken for missing and written afresh. (Anything else in its place, a
    // folder, a device, is no file: a write to it fails.)
    return !fa.pba.isNull() || fa.unreadable;
}

bool FileKesh::isFileExists(const QString& name) const
{
    return isFileExists(findNdx(fnToStdFn(name)));
}

QStringList FileKesh::getDirEntry(const QString& prefix)
{
    QStringList list;
    for (const TypeFileAttr& fa : qAsConst(files)) {
        if (fa.fn.startsWith(prefix))
            list.append(fa.fn.mid(prefix.size()));
    }
    qDebug().noquote() << "FileKesh::/getDirEntry:" << prefix << list;
    return list;
}

QDateTime FileKesh::getDateTime(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    return ndx < 0 ? QDateTime::currentDateTime() : files.at(ndx).time;
}

bool FileKesh::removeFile(const QString& name)
{
    qDebug().noquote() << "FileKesh::removeFile:" << name;
    const QString fn = fnToStdFn(name);
    int ndx = findNdx(fn);
    // Never registered: nothing to remove, unless a file of that name is on
    // disk, which the cache does not know to remove (in the work folder or
    // as a full name).
    if (ndx < 0) {
        for (const QString& path : {fn, srabPath + fn}) {
            const QFileInfo fi(path);
            if (fi.exists() || fi.isSymLink()) {
                SysLog::logErrT(QStringLiteral("FileKesh: файл %1 не удалён: он не зарегистрирован.").arg(path));
                return false;
            }
        }
        return true;
    }
    if (!files.at(ndx).temp) {
        const QString path = getFullName(ndx);
        // On foreign ground the name is removed through the folder's root: a
        // folder on the way swapped for a link does not lead the removal to
        // a file of that name elsewhere.
        bool removed = true;
        if (onForeignGround(path)) {
            removed = ForeignGround::remove(path);
        } else {
            const QFileInfo fi(path);
            removed = !(fi.exists() || fi.isSymLink()) || QFile::remove(path);
        }
        // A file that stays keeps its entry and copy: the cache still says
        // what the disk holds.
        if (!removed) {
            SysLog::logErrT(QStringLiteral("FileKesh: файл %1 не удалён.").arg(path));
            return false;
        }
    }
    index.drop(fn);
    while (ndx >= 0) {
        files.removeAt(ndx);
        reindex();
        ndx = findNdx(fn);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Whole files
// ---------------------------------------------------------------------------

std::optional<QByteArray> FileKesh::readAll(const QString& name, bool flFfn)
{
    // As baFromFileOpt reads a file, into a buffer of the index's making: a
    // large table's copy lies in huge pages from its first byte.
    BoundedFile f(ForeignLimit::kTable);
    if (!openForRead(&f, flFfn ? name : srabPath + name) || f.isSequential())
        return std::nullopt;
    const qint64 size = f.size();
    if (size < 0 || size > std::numeric_limits<int>::max() - 64)
        return std::nullopt;
    QByteArray b = FileKeshIndex::copyBuffer(int(size));
    qint64 got = 0;
    for (qint64 n; got < size && (n = f.read(b.data() + got, size - got)) > 0;)
        got += n;
    // read short, or the file grew while it was read
    char more;
    if (got != size || f.read(&more, 1) != 0)
        return std::nullopt;
    FileKeshIndex::settleCopy(b);
    return b;
}

std::optional<QByteArray> FileKesh::readAll(int ndx)
{
    if (ndx < 0 || ndx >= files.size())
        return std::nullopt;
    return readAll(files.at(ndx).fn, files.at(ndx).flFfn);
}

bool FileKesh::writeAll(const QByteArray& bytes, const QString& name, bool flFfn)
{
    return saveFileWhole(flFfn ? name : srabPath + name, bytes);
}

// A table whose size is not a whole number of records kept the torn tail of
// an append cut short (a power cut): the part record is cut off, in the file
// and in the content just read from it (null: the file alone), and logged.
// A content shorter than one record of a one-record layout is left as it
// is: it is a parameter file of an older, shorter layout, which addNewFlds
// completes. False when a torn tail is there and could not be cut off (the
// file and the content then stay as they were); cut tells whether the file
// was cut.
bool FileKesh::cutBackPartRecord(const QString& path, BinTabDsr* dsr, QByteArray* content, bool* cut)
{
    if (cut)
        *cut = false;
    if (!dsr || dsr->recLen <= 0)
        return true;
    const bool foreign = onForeignGround(path);
    const qint64 size = content ? content->size() : foreign ? ::fileSize(path) : QFileInfo(path).size();
    if (size % dsr->recLen == 0 || (size < dsr->recLen && dsr->rows == 1))
        return true;
    const qint64 whole = size / dsr->recLen * dsr->recLen;
    // on foreign ground the whole records are saved anew through the root,
    // never cut through a link
    const std::optional<QByteArray> now = foreign ? baFromFileOpt(path) : std::nullopt;
    const bool done = foreign ? now && now->size() == size && saveFileWhole(path, now->left(int(whole)))
                              : QFile::resize(path, whole);
    SysLog::logErrT(QStringLiteral("Таблица %1: неполная запись в конце файла (%2 байт) %3.")
                        .arg(path)
                        .arg(size - whole)
                        .arg(done ? QStringLiteral("отрезана") : QStringLiteral("не отрезана")));
    if (content && done)
        content->truncate(int(whole));
    if (cut)
        *cut = done;
    return done;
}

// The cached copy of a cached entry, loaded from disk on first use (not for
// memory-only entries); null when there is none.
QByteArray* FileKesh::loadedCopy(int ndx)
{
    if (ndx < 0 || ndx >= files.size())
        return nullptr;
    TypeFileAttr& fa = files[ndx];
    if (!fa.kesh)
        return nullptr;
    if (fa.pba && !fa.temp) {
        switch (index.onDisk(fa.fn)) {
        case FileKeshIndex::Disk::Same:
            break;
        case FileKeshIndex::Disk::Changed:
            fa.pba.reset();  // rewritten or replaced behind the cache
            break;
        case FileKeshIndex::Disk::Compare: {
            // The file's time cannot tell a rewrite within the file system's
            // clock tick: its bytes are compared with the copy, which stays
            // (and its indexes with it) while they agree.
            index.noteDisk(fa.fn, getFullName(ndx));
            const std::optional<QByteArray> b = readAll(fa.fn, fa.flFfn);
            if (!b || *b != *fa.pba)
                fa.pba.reset();
            break;
        }
        }
    }
    if (!fa.pba && !fa.temp) {
        // A watched file found missing is opened again only once it is there.
        if (index.stillMissing(fa.fn))
            return nullptr;
        index.replaced(fa.fn);
        const bool settled = settleUndo(ndx);
        index.noteDisk(fa.fn, getFullName(ndx));
        std::optional<QByteArray> b = settled ? readAll(fa.fn, fa.flFfn) : std::nullopt;
        // A torn tail that cannot be cut off leaves the entry without a
        // copy, as an unreadable file does: records written after the tail
        // would not be where the copy has them. So does a torn record whose
        // undo cannot be put back.
        bool cut = false;
        if (!b || !cutBackPartRecord(getFullName(ndx), fa.dsr, &*b, &cut)) {
            fa.unreadable = QFileInfo(getFullName(ndx)).isFile();
            return nullptr;
        }
        fa.unreadable = false;
        if (cut)
            index.noteDisk(fa.fn, getFullName(ndx));
        fa.pba = QSharedPointer<QByteArray>::create(*b);
        fa.time = QDateTime::currentDateTime();
    }
    return fa.pba.data();
}

quint64 FileKesh::copyVersion(const QString& name)
{
    // Numbers are never given twice, across every cache of the process.
    static std::atomic<quint64> lastVersion{0};
    const int ndx = findNdx(fnToStdFn(name));
    QByteArray* p = ndx >= 0 ? loadedCopy(ndx) : nullptr;
    if (!p)
        return 0;
    TypeFileAttr& fa = files[ndx];
    // The numbered copy is shared with the one held: a change of the copy
    // in place gives it bytes of its own first (copy on write), a new copy
    // has its own from the start, so a copy still shared is the same.
    if (fa.version == 0 || !fa.seenCopy.isSharedWith(*p) || fa.seenCopy.size() != p->size()) {
        fa.seenCopy = *p;
        fa.version = ++lastVersion;
    }
    return fa.version;
}

void FileKesh::followFile(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || files.at(ndx).temp || !files.at(ndx).kesh)
        return;
    TypeFileAttr& fa = files[ndx];
    if (index.isIndexed(fa.fn))
        return;
    index.follow(fa.fn);
    // Read afresh now, the disk file noted as it is read: the copy follows
    // the file from here on.
    if (fa.pba) {
        fa.pba.reset();
        static_cast<void>(loadedCopy(ndx)); // a file that no longer reads is none from now on, as at any answer
    }
}

std::optional<QByteArray> FileKesh::getFile(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return std::nullopt;
    if (files.at(ndx).kesh) {
        QByteArray* p = loadedCopy(ndx);
        if (!p)
            return std::nullopt;
        return *p;
    }
    return readAll(ndx);
}

QByteArray FileKesh::getData(const QString& name, int pos, int len)
{
    std::optional<QByteArray> b = getFile(name);
    if (!b || pos < 0 || len <= 0)
        return QByteArray();
    return b->mid(pos, len);
}

bool FileKesh::setFile(int ndx, const QByteArray& bytes)
{
    if (ndx < 0 || ndx >= files.size())
        return false;
    // The disk first: a failed write leaves the copy as the disk still is;
    // so does one whose new file took the name without the folder's sync
    // (the copy then holds it, as the disk does until a power cut).
    TypeFileAttr& fa = files[ndx];
    const SaveOutcome saved = fa.temp ? SaveOutcome::Saved
                              : !settleUndo(ndx) ? SaveOutcome::NotSaved
                                                 : saveWholeOutcome(getFullName(ndx), bytes);
    if (saved == SaveOutcome::NotSaved)
        return false;
    fa.unreadable = false;
    if (fa.kesh) {
        fa.pba = QSharedPointer<QByteArray>::create(bytes);
        fa.time = QDateTime::currentDateTime();
        index.replaced(fa.fn);
    }
    if (!fa.temp)
        index.noteDisk(fa.fn, getFullName(ndx));
    return saved == SaveOutcome::Saved;
}

bool FileKesh::setFile(const QString& name, const QByteArray& bytes)
{
    return setFile(findNdx(fnToStdFn(name)), bytes);
}

bool FileKesh::writeWholeAt(const QString& path, const QByteArray& bytes)
{
    const QString full = fnToStdFn(path);
    int ndx = findNdx(full);
    if (ndx >= 0 && !files.at(ndx).flFfn)
        ndx = -1;
    const QString work = fnToStdFn(srabPath + QLatin1Char('/'));
    if (ndx < 0 && !srabPath.isEmpty() && full.startsWith(work)) {
        ndx = findNdx(full.mid(work.size() - 1));
        if (ndx >= 0 && files.at(ndx).flFfn)
            ndx = -1;
    }
    if (ndx < 0 || files.at(ndx).temp)
        return saveFileWhole(path, bytes);
    return setFile(ndx, bytes);
}

bool FileKesh::setFileIfNotEq(const QString& name, const QByteArray& bytes)
{
    std::optional<QByteArray> cur = getFile(name);
    if (cur && *cur == bytes)
        return true;
    if (cur)
        qDebug().noquote() << "FileKesh::setFileIfNotEq noteq:" << name;
    return setFile(name, bytes);
}

bool FileKesh::reload(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return true;
    if (!settleUndo(ndx))
        return false;
    std::optional<QByteArray> b = baFromFileOpt(getFullName(ndx));
    if (!b)
        return false;
    qDebug().noquote() << "FileKesh::reload pba:" << name << b->size();
    return setFile(ndx, *b);
}

bool FileKesh::changeFile(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return false;
    // A missing file comes back with its default records written whole in
    // one step: a failed write leaves it missing, never an empty table that
    // would read as one without records (emptying it first would).
    if (!QFileInfo::exists(getFullName(ndx)) && creFileDflt(name) != 0)
        return false;
    TypeFileAttr& fa = files[ndx];
    if (fa.kesh && !fa.temp) {
        index.replaced(fa.fn);
        const bool settled = settleUndo(ndx);
        index.noteDisk(fa.fn, getFullName(ndx));
        std::optional<QByteArray> b = settled ? readAll(name, fa.flFfn) : std::nullopt;
        if (b)
            fa.pba = QSharedPointer<QByteArray>::create(*b);
        else
            fa.pba.reset();
        fa.unreadable = !b && QFileInfo(getFullName(ndx)).isFile();
        fa.time = QDateTime::currentDateTime();
        if (!b)
            return false;
    }
    return true;
}

int FileKesh::resetFile(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return -1;
    TypeFileAttr& fa = files[ndx];
    if (!fa.temp) {
        // on foreign ground an empty file replaces a link, never empties its target
        if (!settleUndo(ndx) || !clrFile(getFullName(ndx))) {
            qDebug().noquote() << "FileKesh::resetFile open err:" << ndx << getFullName(ndx);
            dbgPrintFilesAttr();
            return -1;
        }
        index.noteDisk(fa.fn, getFullName(ndx));
    }
    fa.unreadable = false;
    if (fa.pba)
        fa.pba.reset();
    fa.time = QDateTime::currentDateTime();
    index.replaced(fa.fn);
    return ndx;
}

int FileKesh::fileSize(const QString& name, bool logZero) const
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return -1;
    const TypeFileAttr& fa = files.at(ndx);
    if (fa.kesh)
        return fa.pba ? fa.pba->size() : 0;
    const int sz = ::fileSize(getFullName(ndx));
    if (sz == 0 && logZero)
        qDebug().noquote() << "FileKesh::fileSize size==0:" << ndx << getFullName(ndx);
    return sz;
}

int FileKesh::getRowsOfFile(const QString& name, bool logZero)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0) {
        qDebug().noquote() << "FileKesh::getRowsOfFile ndx==-1:" << name;
        return 0;
    }
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr) {
        qDebug().noquote() << "FileKesh::getRowsOfFile pbtd==0:" << name;
        return 0;
    }
    if (dsr->recLen <= 0) {
        qDebug().noquote() << "FileKesh::getRowsOfFile reclen==0:" << name;
        return 0;
    }
    // A cached file is measured by its copy, loaded on first use.
    if (files.at(ndx).kesh)
        loadedCopy(ndx);
    const int sz = fileSize(name, logZero);
    if (sz == 0) {
        if (logZero)
            qDebug().noquote() << "FileKesh::getRowsOfFile sz==0:" << name << ndx << getFullName(ndx)
                               << attrLine(files.at(ndx));
        return 0;
    }
    return sz / dsr->recLen;
}

int FileKesh::getRowsOfFile(const QString& path, BinTabDsr* dsr)
{
    if (!dsr || dsr->recLen <= 0)
        return 0;
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isReadable())
        return 0;
    return static_cast<int>(fi.size() / dsr->recLen);
}

// Changes the whole content of a table: the loaded copy (saved whole unless
// the table is temporary) or else the file itself, read and saved whole. False
// where the content cannot be had or is shorter than minSize (then nothing is
// changed), or where it is not saved.
bool FileKesh::changeWhole(int ndx, qint64 minSize, const std::function<void(QByteArray*)>& change)
{
    TypeFileAttr& fa = files[ndx];
    if (!settleUndo(ndx))
        return false;
    if (fa.kesh) {
        QByteArray* p = loadedCopy(ndx);
        if (!p || p->size() < minSize)
            return false;
        // Changed on a copy, which becomes the cached one once it is saved.
        QByteArray b = *p;
        change(&b);
        if (!fa.temp) {
            if (!saveFileWhole(getFullName(ndx), b))
                return false;
            index.noteDisk(fa.fn, getFullName(ndx));
        }
        *p = std::move(b);
        return true;
    }
    if (fa.temp)
        return false;
    std::optional<QByteArray> b = readAll(ndx);
    if (!b || b->size() < minSize)
        return false;
    change(&*b);
    return saveFileWhole(getFullName(ndx), *b);
}

bool FileKesh::truncFile(const QString& name, int n)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || !files.at(ndx).dsr || n < 0)
        return false;
    // In 64 bits: a row count that no file reaches must not wrap round to a
    // small or negative length, which would cut the table away.
    const qint64 keep = qint64(n) * files.at(ndx).dsr->recLen;
    // The index follows only a change that was saved.
    if (!changeWhole(ndx, keep, [keep](QByteArray* b) { b->truncate(int(keep)); }))
        return false;
    index.replaced(files.at(ndx).fn);
    return true;
}

bool FileKesh::fileCopy(const QString& from, const QString& to)
{
    const int fndx = findNdx(fnToStdFn(from));
    if (fndx < 0) {
        qDebug().noquote() << "FileKesh::fileCopy: from:" << from << -1;
        return false;
    }
    const TypeFileAttr& fa = files.at(fndx);
    if (!fa.dsr)
        return false;
    std::optional<QByteArray> content;
    if (fa.kesh) {
        if (fa.pba)
            content = *fa.pba;
    } else if (!fa.temp) {
        content = readAll(fndx);
    } else {
        return false;
    }
    if (!content) {
        qDebug().noquote() << "FileKesh::fileCopy: from pba==0:" << from;
        return false;
    }
    const int tndx = findNdx(fnToStdFn(to));
    if (tndx < 0) {
        qDebug().noquote() << "FileKesh::fileCopy to:" << to << -1;
        return false;
    }
    return setFile(tndx, *content);
}

bool FileKesh::fileComp(const QString& a, const QString& b)
{
    qDebug().noquote() << "FileKesh::fileComp:" << a << b;
    std::optional<QByteArray> ca = getFile(a);
    qDebug().noquote() << "FileKesh::fileComp 1:" << a << bool(ca);
    std::optional<QByteArray> cb = getFile(b);
    qDebug().noquote() << "FileKesh::fileComp 2:" << b << bool(cb);
    if (!ca || !cb)
        return false;
    qDebug().noquote() << "FileKesh::fileComp 2:" << ca->size() << cb->size();
    return *ca == *cb;
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

int FileKesh::recLenOf(int ndx) const
{
    if (ndx < 0 || ndx >= files.size() || !files.at(ndx).dsr)
        return 0;
    return files.at(ndx).dsr->recLen;
}

std::optional<QByteArray> FileKesh::getRecsNdx(int ndx, int row, int n)
{
    if (ndx < 0 || ndx >= files.size())
        return std::nullopt;
    BinTabDsr* dsr = getNdxDsr(ndx);
    if (n <= 0 || !dsr || row < 0)
        return QByteArray();
    const qint64 offset = qint64(row) * dsr->recLen;
    const qint64 length = qint64(n) * dsr->recLen;
    if (files.at(ndx).kesh) {
        QByteArray* p = loadedCopy(ndx);
        if (!p)
            return std::nullopt;
        if (p->size() < offset + length)
            return QByteArray();
        return p->mid(int(offset), int(length));
    }
    BoundedFile f(ForeignLimit::kTable);
    if (!openForRead(&f, getFullName(ndx)))
        return std::nullopt;
    if (f.size() < offset + length || !f.seek(offset))
        return QByteArray();
    QByteArray b = f.read(length);
    if (b.size() != length)
        return QByteArray();
    return b;
}

QByteArray FileKesh::getRecNdx(int ndx, int row)
{
    return getRecsNdx(ndx, row, 1).value_or(QByteArray());
}

std::optional<QByteArray> FileKesh::getRecs(const QString& name, int row, int n)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return std::nullopt;
    return getRecsNdx(ndx, row, n);
}

QByteArray FileKesh::getRec(const QString& name, int row)
{
    return getRecs(name, row, 1).value_or(QByteArray());
}

QByteArray FileKesh::getRec(const QString& path, int row, BinTabDsr* dsr)
{
    if (!dsr || dsr->recLen <= 0 || row < 0)
        return QByteArray();
    BoundedFile f(ForeignLimit::kTable);
    if (!openForRead(&f, path))
        return QByteArray();
    const qint64 offset = qint64(row) * dsr->recLen;
    if (f.size() < offset + dsr->recLen || !f.seek(offset))
        return QByteArray();
    QByteArray b = f.read(dsr->recLen);
    return b.size() == dsr->recLen ? b : QByteArray();
}

QByteArray FileKesh::getRecsNdxFromBa(const QByteArray& bytes, int ndx, int row, int n)
{
    const int recLen = recLenOf(ndx);
    if (n <= 0 || recLen <= 0 || row < 0)
        return QByteArray();
    const qint64 offset = qint64(row) * recLen;
    const qint64 length = qint64(n) * recLen;
    if (bytes.size() < offset + length)
        return QByteArray();
    return bytes.mid(int(offset), int(length));
}

QByteArray FileKesh::getRecNdxFromBa(const QByteArray& bytes, int ndx, int row)
{
    return getRecsNdxFromBa(bytes, ndx, row, 1);
}

namespace {

// The undo file: a header, the record's offset and length, its old bytes
// and a check sum of them. A file cut short or not matching is no undo.
constexpr char kUndoMagic[8] = {'Z', '7', 'U', 'N', 'D', 'O', '1', '\n'};

QByteArray undoBytes(qint64 offset, const QByteArray& old)
{
    QByteArray b(kUndoMagic, sizeof kUndoMagic);
    b.append(reinterpret_cast<const char*>(&offset), sizeof offset);
    const qint32 len = old.size();
    b.append(reinterpret_cast<const char*>(&len), sizeof len);
    b.append(old);
    const quint16 sum = qChecksum(old.constData(), uint(old.size()));
    b.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    return b;
}

bool parseUndo(const QByteArray& b, qint64* offset, QByteArray* old)
{
    const int head = int(sizeof kUndoMagic + sizeof(qint64) + sizeof(qint32));
    if (b.size() < head + int(sizeof(quint16)) || !b.startsWith(QByteArray(kUndoMagic, sizeof kUndoMagic)))
        return false;
    qint32 len = 0;
    memcpy(offset, b.constData() + sizeof kUndoMagic, sizeof(qint64));
    memcpy(&len, b.constData() + sizeof kUndoMagic + sizeof(qint64), sizeof len);
    // in 64 bits: a damaged length near 2^31 does not wrap the sum
    if (len <= 0 || *offset < 0 || qint64(b.size()) != qint64(head) + len + qint64(sizeof(quint16)))
        return false;
    *old = b.mid(head, len);
    quint16 sum = 0;
    memcpy(&sum, b.constData() + head + len, sizeof sum);
    return sum == qChecksum(old->constData(), uint(old->size()));
}

// Writes the bytes at offset of the open file: true when all were written.
bool writeAt(QFile* f, qint64 offset, const QByteArray& bytes)
{
    return f->seek(offset) && f->write(bytes) == bytes.size() && f->flush();
}

} // namespace

QString FileKesh::undoName(const QString& path)
{
    return path + QStringLiteral(".z7undo");
}

bool FileKesh::undoRecWrite(const QString& path)
{
    const QString undo = undoName(path);
    // no undo is written on foreign ground: one found there is nobody's to trust
    if (onForeignGround(path))
        return remFile(undo);
    if (!QFileInfo::exists(undo))
        return true;
    const std::optional<QByteArray> b = baFromFileOpt(undo);
    if (!b)
        return false;
    qint64 offset = 0;
    QByteArray old;
    // Not whole: it was cut short before the record was touched.
    if (parseUndo(*b, &offset, &old)) {
        // No table (removed since), nothing to put back: the undo makes none.
        if (!diskEntryThere(path)) {
            SysLog::logText(QStringLiteral("FileKesh: файла %1 нет, %2 удалён.").arg(path, undo));
            return QFile::remove(undo);
        }
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
            SysLog::logErrT(QStringLiteral("FileKesh: запись файла %1 не восстановлена из %2.").arg(path, undo));
            return false;
        }
        // The record must lie inside the table (the offset is not under the
        // check sum, and one damaged near 2^63 would wrap offset + length).
        // One that does not belongs to no record of this table: the table
        // was cut or replaced since by another program or by a version that
        // left the undo behind. It goes, or no record write of the table
        // would ever pass it again.
        if (offset > f.size() - old.size()) {
            SysLog::logErrT(QStringLiteral("FileKesh: %1 не относится к записи файла %2 и удалён.").arg(undo, path));
        } else {
            // The old bytes are on the disk before their undo goes: a cut
            // between the two leaves the undo, which puts them back again.
            if (!writeAt(&f, offset, old) || !syncedToDisk(&f)) {
                SysLog::logErrT(QStringLiteral("FileKesh: запись файла %1 не восстановлена из %2.").arg(path, undo));
                return false;
            }
            SysLog::logText(QStringLiteral("FileKesh: незавершённая запись файла %1 отменена.").arg(path));
        }
        f.close();
    }
    if (!QFile::remove(undo))
        return false;
    // The undo is gone from the folder before the table changes again: a
    // table written whole after this is never met by it.
    return syncFolderOf(path);
}

bool FileKesh::settleUndo(int ndx)
{
    if (files.at(ndx).temp)
        return true;
    if (undoRecWrite(getFullName(ndx)))
        return true;
    SysLog::logErrT(QStringLiteral("FileKesh: незавершённая запись файла %1 не отменена").arg(getFullName(ndx)));
    return false;
}

bool FileKesh::setRec(const QString& name, int row, const QByteArray& rec)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || row < 0)
        return false;
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr || dsr->recLen <= 0 || rec.size() != dsr->recLen)
        return false;
    const qint64 offset = qint64(row) * dsr->recLen;
    TypeFileAttr& fa = files[ndx];
    QByteArray* p = nullptr;
    if (fa.kesh) {
        p = loadedCopy(ndx);
        if (!p || p->size() < offset + dsr->recLen)
            return false;
    }
    // The disk first; the copy and its index change only once the record is
    // written.
    if (!fa.temp && onForeignGround(getFullName(ndx))) {
        if (!setRecWhole(getFullName(ndx), offset, rec))
            return false;
        index.noteDisk(fa.fn, getFullName(ndx));
    } else if (!fa.temp) {
        const QString path = getFullName(ndx);
        // A record write left unfinished is put back first: its old bytes
        // are what the copy holds.
        if (!undoRecWrite(path))
            return false;
        QFile f(path);
        if (!f.exists() || f.size() < offset + dsr->recLen)
            return false;
        if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered) || !f.seek(offset))
            return false;
        const QByteArray old = p ? p->mid(int(offset), dsr->recLen) : f.read(dsr->recLen);
        if (old.size() != dsr->recLen)
            return false;
        // The old record is kept aside before a byte of it changes: a disk
        // too full for it stops the write here, with the record untouched.
        // A table the first start's filling made needs none: a cut filling
        // is undone whole, this table with it.
        const bool keepOld = !SeedScope::isMade(path);
        const QString undo = undoName(path);
        if (keepOld) {
            QFile u(undo);
            const QByteArray ub = undoBytes(offset, old);
            const bool kept = u.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
                              && u.write(ub) == ub.size() && u.flush();
            u.close();
            if (!kept || u.error() != QFileDevice::NoError) {
                static_cast<void>(QFile::remove(undo)); // not whole: no undo, the record was not touched
                return false;
            }
        }
        const qint64 written = f.seek(offset) ? f.write(rec) : -1;
        bool ok = written == rec.size() && f.flush() && f.error() == QFileDevice::NoError;
        if (!ok) {
            // A write cut short leaves a record of old and new bytes: the
            // part written is put back now, or else from the undo file at
            // the next write or start.
            const bool back = written <= 0 || (f.seek(offset) && f.write(old.left(int(written))) == written && f.flush());
            f.close();
            if (!keepOld)
                return false;
            if (back)
                static_cast<void>(QFile::remove(undo)); // the record is the old one: a leftover undo only puts it back again
            else
                SysLog::logErrT(QStringLiteral("FileKesh: запись %1 файла %2 не завершена.").arg(row).arg(path));
            return false;
        }
        f.close();
        if (f.error() != QFileDevice::NoError) {
            if (keepOld && !undoRecWrite(path))
                SysLog::logErrT(QStringLiteral("FileKesh: запись %1 файла %2 не завершена.").arg(row).arg(path));
            return false;
        }
        // The new record stands whole: its undo goes, or the record is put
        // back and the write fails.
        if (keepOld && !QFile::remove(undo)) {
            if (!undoRecWrite(path))
                SysLog::logErrT(QStringLiteral("FileKesh: запись %1 файла %2 не завершена.").arg(row).arg(path));
            return false;
        }
        index.noteDisk(fa.fn, path);
    }
    if (p) {
        index.recReplacing(fa.fn, *p, dsr->recLen, row, rec);
        p->replace(int(offset), dsr->recLen, rec);
    }
    return true;
}

bool FileKesh::setRecDurably(const QString& name, int row, const QByteArray& rec)
{
    return setRec(name, row, rec) && writtenToDisk(name);
}

bool FileKesh::writtenToDisk(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || files.at(ndx).temp)
        return ndx >= 0;
    const QString path = getFullName(ndx);
    // On foreign ground a record goes in through the folder's root, a
    // replaced one in a whole new file saved so: the file is not named
    // again to be synced.
    if (onForeignGround(path))
        return true;
    return syncFilesTogether(QStringList{path}) && syncFolderOf(path);
}

bool FileKesh::setRecIfNotEq(const QString& name, int row, const QByteArray& rec)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx >= 0 && getRecNdx(ndx, row) == rec && !rec.isEmpty())
        return true;
    return setRec(name, row, rec);
}

bool FileKesh::dobRecs(const QString& name, const QByteArray& recs)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return false;
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr || dsr->recLen <= 0 || recs.size() % dsr->recLen != 0)
        return false;
    TypeFileAttr& fa = files[ndx];
    QByteArray* p = fa.kesh ? loadedCopy(ndx) : nullptr;
    // A cached file that is there but cannot be read is not appended to:
    // the copy would then hold only the new records.
    if (fa.kesh && !fa.temp && !p && diskEntryThere(getFullName(ndx)))
        return false;
    // A part record at the file's end (an append cut short, a table another
    // program wrote) goes first: records added behind it would not lie where
    // the layout has them.
    if (!fa.temp && !cutBackPartRecord(getFullName(ndx), dsr, nullptr, nullptr))
        return false;
    // The disk first; the copy grows only once the records are written.
    if (!fa.temp && onForeignGround(getFullName(ndx))) {
        if (!ForeignGround::append(getFullName(ndx), recs))
            return false;
        index.noteDisk(fa.fn, getFullName(ndx));
    } else if (!fa.temp) {
        QFile f(getFullName(ndx));
        if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
            qDebug().noquote() << "FileKesh::dobRec open err:" << getFullName(ndx);
            return false;
        }
        if (!appendWhole(&f, recs))
            return false;
        index.noteDisk(fa.fn, getFullName(ndx));
    }
    if (fa.kesh) {
        if (!p) {
            fa.pba = QSharedPointer<QByteArray>::create();
            fa.time = QDateTime::currentDateTime();
            p = fa.pba.data();
        }
        const int oldSize = p->size();
        p->append(recs);
        index.appended(fa.fn, *p, dsr->recLen, oldSize);
    }
    return true;
}

bool FileKesh::dobRec(const QString& name, const QByteArray& rec)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return false;
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr || rec.size() != dsr->recLen || rec.isEmpty())
        return false;
    return dobRecs(name, rec);
}

bool FileKesh::dobRecDurably(const QString& name, const QByteArray& rec)
{
    return dobRec(name, rec) && writtenToDisk(name);
}

bool FileKesh::dobRecs(const QString& name, const QString& sourcePath, bool flFfn)
{
    std::optional<QByteArray> b = readAll(sourcePath, flFfn);
    if (!b)
        return false;
    return dobRecs(name, *b);
}

bool FileKesh::udalRec(const QString& name, int row)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || !files.at(ndx).dsr || row < 0)
        return false;
    const int recLen = files.at(ndx).dsr->recLen;
    if (recLen <= 0)
        return false;
    const qint64 offset = qint64(row) * recLen;
    // The index follows only a change that was saved.
    if (!changeWhole(ndx, offset + recLen, [offset, recLen](QByteArray* b) { b->remove(int(offset), recLen); }))
        return false;
    index.recRemoved(files.at(ndx).fn, row);
    return true;
}

int FileKesh::dobavRecDflt(const QString& name, int n)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return 1;
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr)
        return 3;
    if (n > 0 || isFileExists(ndx)) {
        QByteArray recs;
        for (int i = 0; i < n; ++i)
            recs.append(dsr->dfltRec);
        TypeFileAttr& fa = files[ndx];
        QByteArray* p = fa.kesh ? loadedCopy(ndx) : nullptr;
        if (fa.kesh && !fa.temp && !p && diskEntryThere(getFullName(ndx)))
            return 1;  // there but unreadable: see dobRecs
        if (!fa.temp && !cutBackPartRecord(getFullName(ndx), dsr, nullptr, nullptr))
            return 2;  // a part record that stays: see dobRecs
        // The disk first; the copy grows only once the records are written.
        if (!fa.temp && onForeignGround(getFullName(ndx))) {
            if (!ForeignGround::append(getFullName(ndx), recs))
                return 2;
            index.noteDisk(fa.fn, getFullName(ndx));
        } else if (!fa.temp) {
            QFile f(getFullName(ndx));
            if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
                return 1;
            if (!appendWhole(&f, recs))
                return 2;
            index.noteDisk(fa.fn, getFullName(ndx));
        }
        if (fa.kesh) {
            if (p)
                p->append(recs);
            else
                fa.pba = QSharedPointer<QByteArray>::create(recs);
            fa.time = QDateTime::currentDateTime();
            index.replaced(fa.fn);
        }
        return 0;
    }
    // No records to add and no copy: a file that is there is left as it is
    // (a cached one is loaded now, 1 when it cannot be read); a missing one
    // is created empty.
    if (!files.at(ndx).temp && diskEntryThere(getFullName(ndx)))
        return !files.at(ndx).kesh || loadedCopy(ndx) ? 0 : 1;
    return setFile(ndx, QByteArray()) ? 0 : 1;
}

namespace {

bool holdsSecret(const BinTabDsr* dsr)
{
    if (!dsr->flds)
        return false;
    for (const BinFldDsr* f : *dsr->flds)
        if (f && f->secret)
            return true;
    return false;
}

} // namespace

int FileKesh::creFileDflt(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return 1;
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr)
        return 1;
    // The new content is built whole and replaces the file in one step, so a
    // failed write leaves the old table as it was.
    QByteArray recs;
    for (int i = 0; i < dsr->rows; ++i)
        recs.append(dsr->dfltRec);
    TypeFileAttr& fa = files[ndx];
    if (!fa.temp && (!settleUndo(ndx) || !saveFileWhole(getFullName(ndx), recs)))
        return 2;
    // A table that holds a password, a key or a token is the owner's alone
    // from its first byte on (a link is not followed to change another file).
    if (!fa.temp && holdsSecret(dsr)) {
        const QString full = getFullName(ndx);
        if (!QFileInfo(full).isSymLink()
            && !QFile::setPermissions(full, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            SysLog::logErrT(QStringLiteral("Не изменены права доступа к <%1>").arg(full));
    }
    fa.unreadable = false;
    if (fa.kesh) {
        fa.pba = QSharedPointer<QByteArray>::create(recs);
    } else {
        fa.pba.reset();
    }
    fa.time = QDateTime::currentDateTime();
    index.replaced(fa.fn);
    if (!fa.temp)
        index.noteDisk(fa.fn, getFullName(ndx));
    return 0;
}

std::optional<QByteArray> FileKesh::addNewFlds(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    qDebug().noquote() << "FileKesh::addNewFlds:" << name << ndx;
    if (ndx < 0)
        return std::nullopt;
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr)
        return std::nullopt;
    const QByteArray content = getFile(name).value_or(QByteArray());
    if (content.size() == dsr->recLen)
        return content;
    QByteArray rec;
    if (content.isEmpty()) {
        rec = dsr->dfltRec;
    } else {
        rec = content;
        if (rec.size() < dsr->recLen)
            rec.append(dsr->dfltRec.mid(rec.size()));
        rec.truncate(dsr->recLen);
    }
    qDebug().noquote() << "FileKesh::/addNewFlds:" << name
                       << QStringLiteral("\"%1\"").arg(QString::fromLatin1(rec.toHex()));
    if (!setFile(ndx, rec))
        return std::nullopt;
    return rec;
}

// ---------------------------------------------------------------------------
// Backups
// ---------------------------------------------------------------------------

QString FileKesh::bakDiskPath(const QString& name, int ndx) const
{
    if (ndx >= 0 && files.at(ndx).flFfn)
        return files.at(ndx).fn;
    if (!srabPath.isEmpty() && name.contains(srabPath))
        return name;
    return srabPath + name;
}

bool FileKesh::fileSave(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || !files.at(ndx).dsr)
        return false;
    BinTabDsr* dsr = files.at(ndx).dsr;
    const QString bakName = name + QStringLiteral(".bak");
    if (files.at(ndx).kesh) {
        QByteArray content;
        if (QByteArray* p = loadedCopy(ndx)) {
            content = *p;
        } else {
            // A missing file is created empty; one that is there but cannot
            // be read has no content to keep and is left as it is.
            if ((!files.at(ndx).temp && diskEntryThere(getFullName(ndx))) || !setFile(ndx, QByteArray()))
                return false;
        }
        // The backup is memory-only; -1 only for a name registered before
        // as a disk file, whose entry then takes the copy.
        const int reg = setFileAttr(bakName, dsr, true, true, false);
        const int bndx = reg >= 0 ? reg : findNdx(fnToStdFn(bakName));
        files[bndx].pba = QSharedPointer<QByteArray>::create(content);
        files[bndx].time = QDateTime::currentDateTime();
        return true;
    }
    const QString path = bakDiskPath(name, ndx);
    const QString bakPath = path + QStringLiteral(".bak");
    QFile::remove(bakPath);
    const bool ok = QFile::copy(path, bakPath);
    const int bndx = setFileAttr(bakName, dsr, true, true, false);
    qDebug().noquote() << "FileKesh::fileSave kesh=0:" << ok << path << bakPath << bndx;
    return ok;
}

bool FileKesh::fileRestore(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || !files.at(ndx).kesh)
        return false;
    const int bndx = findNdx(fnToStdFn(name + QStringLiteral(".bak")));
    if (bndx < 0 || !files.at(bndx).pba)
        return false;
    const QByteArray content = *files.at(bndx).pba;
    // The disk first: when it cannot be written the file and its backup stay
    // as they were, and the restore can be tried again.
    if (!files.at(ndx).temp && (!settleUndo(ndx) || !saveFileWhole(getFullName(ndx), content)))
        return false;
    files[ndx].unreadable = false;
    files[ndx].pba = QSharedPointer<QByteArray>::create(content);
    files[ndx].time = QDateTime::currentDateTime();
    index.replaced(files.at(ndx).fn);
    if (!files.at(ndx).temp)
        index.noteDisk(files.at(ndx).fn, getFullName(ndx));
    files.removeAt(bndx);
    reindex();
    return true;
}

int FileKesh::isFileChanged(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    const int bndx = findNdx(fnToStdFn(name + QStringLiteral(".bak")));
    if (ndx < 0 || bndx < 0)
        return 2;
    if (files.at(ndx).kesh) {
        if (!files.at(bndx).pba)
            return 2;
        QByteArray* p = loadedCopy(ndx);
        const QByteArray cur = p ? *p : QByteArray();
        return cur == *files.at(bndx).pba ? 1 : 0;
    }
    const QString path = bakDiskPath(name, ndx);
    std::optional<QByteArray> bak = baFromFileOpt(path + QStringLiteral(".bak"));
    std::optional<QByteArray> cur = baFromFileOpt(path);
    qDebug().noquote() << "FileKesh::isFileChanged kesh=0 flFfn:" << name << files.at(ndx).flFfn
                       << bool(bak) << bool(cur);
    if (!bak || !cur)
        return 2;
    return *bak == *cur ? 1 : 0;
}

bool FileKesh::resetBakFile(const QString& name)
{
    // False when there is no backup entry, or it cannot be emptied.
    return resetFile(name + QStringLiteral(".bak")) >= 0;
}

// ---------------------------------------------------------------------------
// Record searches
// ---------------------------------------------------------------------------

bool FileKesh::keepCached(const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || files.at(ndx).temp)
        return false;
    TypeFileAttr& fa = files[ndx];
    if (!fa.kesh) {
        fa.kesh = true;
        fa.pba.reset();
        index.replaced(fa.fn);
    }
    return true;
}

bool FileKesh::indexField(const QString& name, BinFldDsr* fld)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0 || !fld || fld->offset < 0 || fld->len <= 0)
        return false;
    TypeFileAttr& fa = files[ndx];
    if (!fa.kesh || !fa.dsr || fld->offset + fld->len > fa.dsr->recLen)
        return false;
    // An index already there follows the copy by itself: the look-up
    // checks the disk and builds what is missing.
    if (index.has(fa.fn, fld->offset, fld->len))
        return true;
    // A file indexed for the first time is read afresh, so that the copy
    // the index follows is the one on disk now.
    if (index.add(fa.fn, fld->offset, fld->len) && !fa.temp)
        fa.pba.reset();
    if (QByteArray* p = loadedCopy(ndx))
        index.prepare(files.at(ndx).fn, *p, files.at(ndx).dsr->recLen);
    return true;
}

QByteArray FileKesh::findBinBa(const QByteArray* bytes, int recLen, const QByteArray& key,
                               BinFldDsr* fld, int* count, int* row, int start, int mode, int cmp)
{
    if (count)
        *count = 0;
    if (!fld || recLen <= 0) {
        if (row)
            *row = -1;
        return QByteArray();
    }
    const QByteArray k = key.size() > fld->len ? key.left(fld->len) : key;
    const int nrecs = bytes ? bytes->size() / recLen : 0;
    if (!bytes || start < 0 || start >= nrecs) {
        if (row)
            *row = -1;
        return QByteArray();
    }
    FoundRecs found(*bytes, recLen, mode, count, row);
    for (int r = start; r < nrecs; ++r) {
        const int base = r * recLen;
        bool match;
        if (cmp == cmp_mid) {
            const int flen = qMin(fld->len, recLen - fld->offset);
            match = flen >= 0
                    && QByteArray::fromRawData(bytes->constData() + base + fld->offset, flen).contains(k);
        } else {
            match = fld->offset + k.size() <= recLen
                    && memcmp(bytes->constData() + base + fld->offset, k.constData(), size_t(k.size())) == 0;
        }
        if (match && !found.add(r))
            break;
    }
    return found.result();
}

QByteArray FileKesh::findBin(const QString& name, int recLen, const QByteArray& key, BinFldDsr* fld,
                             int* count, int* row, int start, int mode, int cmp)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0) {
        if (count)
            *count = 0;
        return QByteArray();
    }
    if (files.at(ndx).kesh) {
        QByteArray* p = loadedCopy(ndx);
        if (p && fld && cmp != cmp_mid && recLen == recLenOf(ndx) && key.size() >= fld->len
            && index.find(files.at(ndx).fn, *p, recLen, fld->offset, fld->len, key.left(fld->len), &foundRows))
            return pickRows(*p, recLen, foundRows, count, row, start, mode);
        return findBinBa(p, recLen, key, fld, count, row, start, mode, cmp);
    }
    if (files.at(ndx).temp)  // no disk file to search
        return nothingFound(count, row);
    BoundedFile f(ForeignLimit::kTable);
    fileToSearch(&f, getFullName(ndx));
    return findBinFile(&f, recLen, key, fld, nullptr, count, row, start, mode, cmp, nullptr);
}

QByteArray FileKesh::findText(const QString& name, int recLen, const QString& text, BinFldDsr* fld,
                              int* count, int* row, int start, int mode, int cmp, int cs)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return QByteArray();
    if (files.at(ndx).temp)  // no disk file to search
        return nothingFound(count, row);
    BoundedFile f(ForeignLimit::kTable);
    fileToSearch(&f, getFullName(ndx));
    return findTextFile(&f, recLen, text, fld, nullptr, count, row, start, mode, cmp, cs, nullptr);
}

QByteArray FileKesh::findExText(const QString& name, int recLen, const QString& text,
                                BinFldDsr* fld, int* count, int* row, int start, int mode, int cs)
{
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0)
        return QByteArray();
    if (files.at(ndx).temp)  // no disk file to search
        return nothingFound(count, row);
    BoundedFile f(ForeignLimit::kTable);
    fileToSearch(&f, getFullName(ndx));
    return findExTextFile(&f, recLen, text, fld, nullptr, count, row, start, mode, cs, nullptr);
}

// ---------------------------------------------------------------------------
// Debug dumps
// ---------------------------------------------------------------------------

QString FileKesh::attrLine(const TypeFileAttr& fa)
{
    QString fn = fa.fn;
    if (fn.size() < 21)
        fn = fn.leftJustified(21, QLatin1Char(' '));
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(fn, fa.temp ? QStringLiteral("true") : QStringLiteral("false"),
             fa.kesh ? QStringLiteral("true") : QStringLiteral("false"), refText(fa.dsr),
             refText(fa.pba.data()), fa.time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz")));
}

void FileKesh::dbgPrintFileAttr(const QString& caption, const TypeFileAttr& fa)
{
    qDebug().noquote() << "FileKesh::dbgPrintFileAttr zag fa:" << caption << fa.fn;
    qDebug().noquote() << "Файл                    Врем  Кешир Описатель Адрес_данных ----------------------";
    qDebug().noquote() << attrLine(fa);
}

void FileKesh::dbgPrintFileAttr(const QString& caption, int ndx)
{
    qDebug().noquote() << "FileKesh::dbgPrintFileAttr zag ndx:" << caption << ndx;
    if (ndx < 0 || ndx >= files.size())
        return;
    qDebug().noquote()
        << "Номер Файл                    Врем  Кешир Описатель Адрес_данных ----------------------";
    qDebug().noquote() << QString::number(ndx).leftJustified(5) << attrLine(files.at(ndx));
}

void FileKesh::dbgPrintFileAttr(const QString& caption, const QString& name)
{
    qDebug().noquote() << "FileKesh::dbgPrintFileAttr zag filename:" << caption << name;
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0) {
        qDebug().noquote() << "FileKesh::/dbgPrintFileAttr:" << "Нет файла в списке";
        return;
    }
    qDebug().noquote()
        << "Номер Файл                    Врем  Кешир Описатель Адрес_данных ----------------------";
    qDebug().noquote() << QString::number(ndx).leftJustified(5) << attrLine(files.at(ndx));
    if (files.at(ndx).dsr && tabDsr)
        tabDsr->dbgPrintBinTabDsr(files.at(ndx).dsr);
    qDebug().noquote() << "FileKesh::/dbgPrintFileAttr:";
}

void FileKesh::dbgPrintFilesAttr()
{
    qDebug().noquote() << "FileKesh::dbgPrintFilesAttr:" << "Список кешируемых файлов -----------";
    if (files.isEmpty()) {
        qDebug().noquote() << "Пуст";
        return;
    }
    qDebug().noquote() << "Количество элементов:" << files.size();
    qDebug().noquote() << "Номер Файл                    Врем  Кешир Описатель Адрес_данных";
    for (int i = 0; i < files.size(); ++i)
        qDebug().noquote() << QString::number(i).leftJustified(5) << attrLine(files.at(i));
    qDebug().noquote() << "------------------------------------------------------------";
}

void FileKesh::dbgPrintBa(const QString& caption, BinTabDsr* dsr, const QByteArray& bytes)
{
    qDebug().noquote() << "FileKesh::dbgPrintBa:" << caption << "Массив байтов ";
    const int recLen = dsr ? dsr->recLen : 0;
    if (recLen <= 0) {
        qDebug().noquote() << "Длина записи равна 0";
        qDebug().noquote() << "FileKesh::/dbgPrintBa:";
        return;
    }
    const int rows = bytes.size() / recLen;
    qDebug().noquote() << QStringLiteral("   длина записи %1 рядов %2 размер файла %3")
                              .arg(recLen)
                              .arg(rows)
                              .arg(bytes.size());
    for (int r = 0; r < rows; ++r) {
        QByteArray rec = bytes.mid(r * recLen, recLen);
        int err = -1;
        QStringList* texts = TabDsr::recToStrList(dsr, &rec, &err, QString::fromLatin1(fmtPlain));
        QStringList quoted;
        if (texts) {
            for (const QString& t : qAsConst(*texts))
                quoted.append(QLatin1Char('"') + t + QLatin1Char('"'));
            delete texts;
        }
        qDebug().noquote() << r << err << QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    qDebug().noquote() << "FileKesh::/dbgPrintBa:";
}

void FileKesh::dbgPrintFile(const QString& path, BinTabDsr* dsr, const QString& caption)
{
    qDebug().noquote() << "FileKesh::dbgPrintFile:" << "Таблица " << path
                       << (dsr ? dsr->name : QString()) << caption;
    if (!QFileInfo::exists(path)) {
        qDebug().noquote() << "Нет файла";
        return;
    }
    std::optional<QByteArray> b = baFromFileOpt(path);
    if (!b) {
        qDebug().noquote() << "Ошибка чтения";
        return;
    }
    dbgPrintBa(caption, dsr, *b);
}

void FileKesh::dbgPrintFile(const QString& caption, const QString& name, bool withLayout)
{
    qDebug().noquote() << "FileKesh::dbgPrintFile:" << caption << name;
    const int ndx = findNdx(fnToStdFn(name));
    if (ndx < 0) {
        qDebug().noquote() << "Отсутствует";
        return;
    }
    dbgPrintFileAttr(caption, files.at(ndx));
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr) {
        qDebug().noquote() << "Нулевой описатель";
        return;
    }
    if (withLayout && tabDsr) {
        qDebug().noquote() << "Таблица ";
        tabDsr->dbgPrintBinTabDsr(dsr);
    }
    if (dsr->recLen <= 0) {
        qDebug().noquote() << "Длина записи равна 0";
        return;
    }
    dbgPrintBa(caption, dsr, getFile(name).value_or(QByteArray()));
    qDebug().noquote() << "FileKesh::/dbgPrintFile:";
}

QString FileKesh::dbgFileToText(const QString& caption, const QString& name)
{
    const int ndx = findNdx(fnToStdFn(name));
    const QString txtPath = getFullName(ndx) + QStringLiteral(".tmp.txt");
    qDebug().noquote() << "FileKesh::dbgFileToText:" << caption << name << txtPath;
    if (ndx < 0) {
        qDebug().noquote() << "Отсутствует";
        return QString();
    }
    BinTabDsr* dsr = files.at(ndx).dsr;
    if (!dsr) {
        qDebug().noquote() << "Нулевой описатель";
        return QString();
    }
    if (dsr->recLen <= 0) {
        qDebug().noquote() << "Длина записи равна 0";
        return QString();
    }
    const QByteArray bytes = getFile(name).value_or(QByteArray());
    QStringList lines;
    for (int r = 0; r < bytes.size() / dsr->recLen; ++r) {
        QByteArray rec = bytes.mid(r * dsr->recLen, dsr->recLen);
        int err = -1;
        QStringList* texts = TabDsr::recToStrList(dsr, &rec, &err, QString::fromLatin1(fmtPlain));
        const QString line = texts ? texts->join(QLatin1Char(';')) : QString();
        delete texts;
        qDebug().noquote() << r << line;
        lines.append(line + QStringLiteral("\r\n"));
    }
    if (!listToFile(txtPath, lines)) {
        qDebug().noquote() << "FileKesh::/dbgFileToText: write err" << txtPath;
        return QString();
    }
    qDebug().noquote() << "FileKesh::/dbgFileToText:";
    return txtPath;
}
