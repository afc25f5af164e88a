// The shift journal: the whole receipts of a journal and the last record of
// each kind, read once and kept as the journal grows, for the look-ups a
// receipt makes (a sale found by its number for its return, the returns
// made of it, the last number of a kind): a look costs what was journalled
// since the last one, not the shift.

#include "journal/JrnSmen.h"

#include "common/FileStamp.h"
#include "common/Globals.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDateTime>
#include <QFile>

namespace {

// The records a look reads at a time.
constexpr qint64 kBlock = 1 << 20;

qint64 kindKey(int kop, int type)
{
    return (qint64(kop) << 32) | quint32(type);
}

} // namespace

QString JrnSmen::indexPath(const QString &path) const
{
    return path.isEmpty() ? srabPath + m_jrnFileName : path;
}

// The records that follow what the index read, as nextTovChek walks them:
// a receipt runs from its start record to its end record; another start
// inside it, or the start of its registration, leaves it unfinished (no
// receipt), and one not ended yet waits for the records after it.
void JrnSmen::indexRecords(ChekIndex *ix, const char *bytes, qint64 n)
{
    Jrn &j = *jrn;
    const int len = j.recLen;
    for (qint64 off = 0; off + len <= n; off += len) {
        const char *p = bytes + off;
        const int at = int(ix->records++);
        const int op = j.getOperOf(p, len);
        if (op == 0)
            continue;
        QByteArray r(p, len);
        ix->lastOfKind.insert(kindKey(op, TabDsr::intFromRec(&r, j.kiChekType)), r);
        if (op == j.kopCHEKNACH) {
            ix->open = true;
            ix->openAt = at;
            ix->openFd = -1;
            ix->openSale.clear();
        } else if (!ix->open) {
            continue;
        } else if (op == j.kopFDREKV) {
            ix->openFd = TabDsr::intFromRec(&r, j.fdNomFd);
        } else if (op == j.kopVCREKV) {
            if (ix->openSale.isEmpty())
                ix->openSale = r;
        } else if (op == j.kopCHEKKON) {
            ChekRef c;
            c.start = ix->openAt;
            c.end = at + 1;
            c.type = j.getChekType(r);
            c.number = j.getChekNom(r);
            c.fr = j.getChekFr(r);
            c.fd = ix->openFd;
            c.sale = ix->openSale;
            if (!c.sale.isEmpty())
                c.saleNumber = j.getChekNom(c.sale);
            ix->refs.append(c);
            ix->open = false;
        } else if (op == j.kopCHEKREGNACH) {
            ix->open = false;
        }
    }
    if (n >= len) {
        if (ix->first.isEmpty())
            ix->first = QByteArray(bytes, len);
        ix->last = QByteArray(bytes + (n / len - 1) * len, len);
    }
}

const QVector<JrnSmen::ChekRef> *JrnSmen::chekRefs(const QString &path)
{
    const int len = jrn ? jrn->recLen : 0;
    const QString file = indexPath(path);
    QFile f(file);
    if (len <= 0 || file.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        SysLog::logErrT(tr("Не открыт файл %1.").arg(file));
        return nullptr;
    }
    if (f.size() % len != 0) {
        // a torn record: what lies behind it is not known, as for the
        // readers of a whole journal
        SysLog::logErrT(tr("Журнал %1 не из целых записей: размер %2, длина записи %3.").arg(file).arg(f.size()).arg(len));
        return nullptr;
    }
    const FileStamp st = FileStamp::ofFd(int(f.handle()));
    ChekIndex &ix = chekIndexes[file];
    const qint64 whole = f.size() / len;
    // The same file, grown or as it was: its first and last records read
    // are still there (a journal only grows by appending).
    bool same = st.inode == ix.inode && st.device == ix.device && whole >= ix.records
                && (whole > ix.records || st.mtimeNs == ix.mtimeNs);
    if (same && ix.records > 0) {
        QByteArray first, last;
        if (f.seek(0))
            first = f.read(len);
        if (f.seek((ix.records - 1) * len))
            last = f.read(len);
        same = first == ix.first && last == ix.last;
    }
    if (!same) {
        ix = ChekIndex();
        ix.inode = st.inode;
        ix.device = st.device;
    }
    ix.mtimeNs = st.mtimeNs;
    while (ix.records < whole) {
        const qint64 n = qMin(whole - ix.records, qMax<qint64>(1, kBlock / len)) * len;
        QByteArray block;
        if (f.seek(ix.records * len))
            block = f.read(n);
        if (block.size() != n) {
            SysLog::logErrT(tr("Ошибка чтения файла %1: %2, номер записи %3, длина записи %4.")
                                .arg(file, f.errorString())
                                .arg(ix.records)
                                .arg(len));
            return nullptr;
        }
        indexRecords(&ix, block.constData(), n);
    }
    return &ix.refs;
}

int JrnSmen::readChekRef(const QString &path, const ChekRef &ref)
{
    const int len = jrn ? jrn->recLen : 0;
    const QString file = indexPath(path);
    const qint64 n = qint64(ref.end - ref.start) * len;
    QFile f(file);
    QByteArray bytes;
    if (len > 0 && n > 0 && f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && f.seek(qint64(ref.start) * len))
        bytes = f.read(n);
    if (bytes.size() != n) {
        work()->clearServ();
        SysLog::logErrT(tr("Ошибка чтения чека %1 файла %2: %3").arg(ref.start).arg(file, f.errorString()));
        return 2;
    }
    // The receipt's records are walked as the reader walks them in the file
    // (the work receipt and the attributes of the receipt read), from the
    // bytes just read.
    QFile *saved = rd;
    rd = &f;
    rdDrop();
    rdBuf = bytes;
    rdBufOf = &f;
    rdBufAt = qint64(ref.start) * len;
    work()->setReplayNow(QDateTime::currentDateTime());
    int pos = ref.start;
    int rc = nextTovChek(&pos, false);
    work()->setReplayNow(QDateTime());
    rdDrop();
    rd = saved;
    if (rc == 0 && (pos != ref.end || rdChekNom != ref.number || rdChekType != ref.type || rdChekFr != ref.fr))
        rc = 2;  // another receipt than the one read before: the journal changed
    if (rc != 0) {
        work()->clearServ();
        SysLog::logErrT(tr("Чек %1 файла %2 прочитан не так, как прежде.").arg(ref.start).arg(file));
        return 2;
    }
    return 0;
}

QByteArray JrnSmen::lastRecOfKind(int kop, int type)
{
    if (!chekRefs())
        return QByteArray();
    return chekIndexes.value(indexPath(QString())).lastOfKind.value(kindKey(kop, type));
}

// The records the current journal took just now, from its record before on:
// an index that had read the journal up to them takes them as they are.
void JrnSmen::indexAppended(qint64 before, const QByteArray &recs)
{
    const int len = jrn ? jrn->recLen : 0;
    const QString file = indexPath(QString());
    const auto it = chekIndexes.find(file);
    if (len <= 0 || it == chekIndexes.end() || it->records != before)
        return;
    const FileStamp st = FileStamp::of(file);
    if (st.inode != it->inode || st.device != it->device || st.size != before * len + recs.size()) {
        chekIndexes.erase(it);  // read again at the next look
        return;
    }
    indexRecords(&*it, recs.constData(), recs.size());
    it->mtimeNs = st.mtimeNs;
}
