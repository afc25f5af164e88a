// The shift journal: reading journals back record by record and receipt by
// receipt, the current one or a closed one.

#include "journal/JrnSmen.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>
#include <QFileInfo>

#include <cstring>

namespace {

// A journal name given by a caller is a bare file name inside the journal
// folder; a folder part or a dot name reads as a missing file.
bool isBareName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

bool isSafeKk(const QString &kk)
{
    return kk.isEmpty() || isBareName(kk);
}

// The terminal numbers its receipts by the fiscal document: a receipt that
// has one is looked up by it, in the open shift and in a closed one alike.
bool numbersByFd()
{
    return nastrterm && nastrterm->getOption(QStringLiteral("номер чека")) == JrnSmen::tr("номер ФД");
}

int recLenOf()
{
    return jrn ? jrn->recLen : 0;
}

} // namespace

JrnCurCh *JrnSmen::work()
{
    if (!workChek && jrn) {
        workRepr = new JCCRepr;
        workChek = new JrnCurCh;
        if (!workChek->init(jrn->recLen, jrn->maxChekRecs, workRepr, QStringLiteral("JrnSmen"), 0)) {
            // with its store given init cannot fail
            SysLog::logErrT(QStringLiteral("JrnSmen::work: the work receipt is not set up"));
            Q_ASSERT_X(false, "JrnSmen::work", "work receipt init");
        }
    }
    return workChek;
}

// ---- The reading file ----

void JrnSmen::rdDrop()
{
    rdBuf.clear();
    rdBufOf = nullptr;
    rdBufAt = rdAt = 0;
}

void JrnSmen::setRdZi(const ParaZI &zi, const QString &kk)
{
    rdZ.close();
    rdCur.close();
    rdDrop();
    if (workChek)
        workChek->setReplayNow(QDateTime());
    if (zi.z <= 0) {
        rd = &rdCur;
        rdCur.setFileName(srabPath + m_jrnFileName);
        return;
    }
    rd = &rdZ;
    rdZ.setFileName(isSafeKk(kk) ? srabPath + getJrnSmenRabFn(zi, kk) : QString());
}

QString JrnSmen::rdFileName() const
{
    return rd->fileName();
}

// Journals are opened read-only: a reader never creates or changes one.
bool JrnSmen::openRd()
{
    if (rd == &rdCur)
        rdCur.setFileName(srabPath + m_jrnFileName);
    rd->close();
    rdDrop();
    if (rd->fileName().isEmpty() || !rd->exists() || !rd->open(QIODevice::ReadOnly)) {
        SysLog::logErrT(tr("Не открыт файл %1.").arg(rd->fileName()));
        return false;
    }
    // The receipts read until the file is closed are counted at this
    // moment: the clock (and the time zone with it) is read once a walk.
    if (JrnCurCh *w = work())
        w->setReplayNow(QDateTime::currentDateTime());
    return true;
}

void JrnSmen::closeRd()
{
    rd->close();
    rdDrop();
    if (workChek)
        workChek->setReplayNow(QDateTime());
}

int JrnSmen::rdBegin(int pos, bool open)
{
    work()->clearServ();
    const int len = recLenOf();
    if (open) {
        if (!openRd())
            return 2;
    } else if (!rd->isOpen()) {
        SysLog::logErrT(tr("Не открыт файл %1.").arg(rd->fileName()));
        return 2;
    }
    const qint64 at = qint64(pos) * len;
    // A position inside the bytes held is inside the file (a journal only
    // grows while it is read); beyond them the file's size tells.
    const bool held = rdBufOf == rd && len > 0 && pos >= 0 && at >= rdBufAt && at <= rdBufAt + rdBuf.size();
    const qint64 size = held ? 0 : rd->size();
    if (!held && (len <= 0 || pos < 0 || at > size)) {
        SysLog::logErrT(tr("Выход за границы файла %1, размер %2, номер записи %3, позиция %4, длина записи %5.")
                            .arg(rd->fileName())
                            .arg(size)
                            .arg(pos)
                            .arg(qint64(pos) * len)
                            .arg(len));
        return rdEnd(1, open);
    }
    rdAt = at;
    return 0;
}

int JrnSmen::rdRec(QByteArray *rec, int pos)
{
    const int len = recLenOf();
    if (rdBufOf != rd || rdAt < rdBufAt || rdAt + len > rdBufAt + rdBuf.size()) {
        // The record is not held whole: the file is read on from it in a
        // block of whole records. The end of the file and a short record
        // are always seen in the file itself.
        const int block = len * qMax(1, (1 << 16) / qMax(1, len));
        rdBufOf = rd;
        rdBufAt = rdAt;
        rdBuf.resize(block);
        const qint64 got = rd->seek(rdAt) ? rd->read(rdBuf.data(), block) : -1;
        rdBuf.resize(int(qMax<qint64>(0, got)));
        if (got < 0) {
            // A read that fails is no end of the file: what follows is
            // unknown, so the walk stops with an error, not with a journal
            // that seems to end here.
            rec->clear();
            SysLog::logErrT(tr("Ошибка чтения файла %1: %2, номер записи %3, позиция %4, длина записи %5.")
                                .arg(rd->fileName(), rd->errorString())
                                .arg(pos)
                                .arg(rdAt)
                                .arg(len));
            return 2;
        }
    }
    const int n = int(qMin<qint64>(len, rdBufAt + rdBuf.size() - rdAt));
    if (n <= 0) {
        rec->clear();
        return 1;
    }
    // The record array of the caller is reused when it is its own.
    rec->resize(n);
    std::memcpy(rec->data(), rdBuf.constData() + (rdAt - rdBufAt), size_t(n));
    rdAt += n;
    if (n < len) {
        SysLog::logErrT(tr("Неправильная длина прочитанного блока файла %1, размер блока %2,")
                            .arg(rd->fileName())
                            .arg(rec->size())
                        + tr(" номер записи %1, позиция %2, длина записи %3.").arg(pos).arg(qint64(pos) * len).arg(len));
        return 2;
    }
    return 0;
}

int JrnSmen::rdEnd(int code, bool open)
{
    if (open)
        closeRd();
    return code;
}

void JrnSmen::rdTakeHead(QByteArray &rec)
{
    rdChekType = jrn->getChekType(rec);
    rdChekNom = jrn->getChekNom(rec);
    rdChekFr = jrn->getChekFr(rec);
}

// ---- Positional readers ----

int JrnSmen::nextTovChek(int *pos, bool open)
{
    rdChekType = rdChekNom = rdChekFr = rdFdNom = -1;
    rdFnNom.clear();
    int rc = rdBegin(*pos, open);
    if (rc != 0)
        return rc;
    Jrn &j = *jrn;
    JrnCurCh *w = work();
    QByteArray r;
    while (true) {
        rc = rdRec(&r, *pos);
        if (rc != 0)
            return rdEnd(rc, open);
        ++*pos;
        const int op = j.getOper(&r);
        if (op != 0 && op == j.kopCHEKNACH)
            break;
    }
    rdTakeHead(r);
    w->clearServ();
    if (w->putRec(r) < 0)
        return rdEnd(2, open); // the receipt read cannot be held
    bool goods = false;
    while (true) {
        rc = rdRec(&r, *pos);
        if (rc == 2)
            return rdEnd(2, open);
        if (rc == 1) {
            if (goods) {
                w->clearServ();
                return rdEnd(1, open);
            }
            return rdEnd(3, open);
        }
        const int op = j.getOper(&r);
        if (op != 0 && op == j.kopCHEKNACH) {
            // A receipt begins (another one, or this one written again whole
            // after its write was cut short): what was read is unfinished,
            // and the receipt begun is read by the next call, each line once.
            return rdEnd(3, open);
        }
        if (w->putRec(r) < 0)
            return rdEnd(2, open);
        ++*pos;
        if (op == 0)
            continue;
        if (j.isTovKop(op)) {
            goods = true;
        } else if (op == j.kopFDREKV) {
            rdFdNom = TabDsr::intFromRec(&r, j.fdNomFd);
            rdFnNom = TabDsr::reprFromRec(&r, j.fdNomFn, QString()).trimmed();
        } else if (op == j.kopCHEKKON) {
            rdTakeHead(r);
            return rdEnd(0, open);
        } else if (op == j.kopCHEKREGNACH) {
            return rdEnd(3, open);
        }
    }
}

int JrnSmen::nextOtmChek(int *pos, bool open)
{
    rdChekType = rdChekNom = rdChekFr = rdFdNom = -1;
    rdFnNom.clear();
    int rc = rdBegin(*pos, open);
    if (rc != 0)
        return rc;
    Jrn &j = *jrn;
    JrnCurCh *w = work();
    const auto isBeg = [&j](int op) { return op != 0 && (op == j.kopOTMNACH || op == j.kopSUPOTMNACH); };
    const auto isEnd = [&j](int op) { return op != 0 && (op == j.kopOTMKON || op == j.kopSUPOTMKON); };
    QByteArray r;
    while (true) {
        rc = rdRec(&r, *pos);
        if (rc != 0)
            return rdEnd(rc, open);
        ++*pos;
        if (isBeg(j.getOper(&r)))
            break;
    }
    rdChekType = j.getChekType(r);
    rdChekNom = j.getChekNom(r);
    w->clearServ();
    if (w->putRec(r) < 0)
        return rdEnd(2, open); // the receipt read cannot be held
    while (true) {
        rc = rdRec(&r, *pos);
        if (rc == 2)
            return rdEnd(2, open);
        if (rc == 1) {
            w->clearServ();
            return rdEnd(1, open);
        }
        const int op = j.getOper(&r);
        // A receipt or a cancelled receipt begins (this one written again
        // too): what was read is unfinished, the next call reads it.
        if ((op != 0 && op == j.kopCHEKNACH) || isBeg(op))
            return rdEnd(3, open);
        if (w->putRec(r) < 0)
            return rdEnd(2, open);
        ++*pos;
        if (isEnd(op))
            return rdEnd(0, open);
        if (op != 0 && op == j.kopCHEKKON)
            return rdEnd(3, open);
    }
}

int JrnSmen::nextKasIdfRec(int *pos, int *kop, bool open)
{
    int rc = rdBegin(*pos, open);
    if (rc != 0)
        return rc;
    Jrn &j = *jrn;
    QByteArray r;
    while (true) {
        rc = rdRec(&r, *pos);
        if (rc != 0)
            return rdEnd(rc, open);
        const int op = j.getOper(&r);
        if (op != 0 && j.isKasIdfKop(op)) {
            if (kop)
                *kop = op;
            JrnCurCh *w = work();
            if (w->putRec(r) < 0)
                return rdEnd(2, open);
            w->trChekNach(&r);
            rdKasNom = j.getKasNom(r);
            return rdEnd(0, open);
        }
        ++*pos;
    }
}

// The next record that matches, copied to rec; the position stands behind it.
int JrnSmen::scanRec(int *pos, const std::function<bool(int, QByteArray &)> &match, QByteArray *rec, bool open)
{
    int rc = rdBegin(*pos, open);
    if (rc != 0)
        return rc;
    QByteArray r;
    while (true) {
        rc = rdRec(&r, *pos);
        if (rc != 0)
            return rdEnd(rc, open);
        ++*pos;
        const int op = jrn->getOper(&r);
        if (op != 0 && match(op, r)) {
            if (rec)
                *rec = r;
            return rdEnd(0, open);
        }
    }
}

int JrnSmen::nextKorrRec(int *pos, int fr, QByteArray *rec, bool open)
{
    Jrn &j = *jrn;
    return scanRec(
        pos,
        [&j, fr](int op, QByteArray &r) {
            return j.isKorrRecKop(op) && TabDsr::intFromRec(&r, j.jrnOprFld(op, QStringLiteral("фр"))) == fr;
        },
        rec, open);
}

int JrnSmen::nextVnVpRec(int *pos, QByteArray *rec, bool open)
{
    Jrn &j = *jrn;
    return scanRec(
        pos, [&j](int op, QByteArray &) { return op == j.kopRAZMEN || op == j.kopINKASS; }, rec, open);
}

int JrnSmen::nextRecKop(int *pos, int kop, QByteArray *rec)
{
    QFile *saved = rd;
    rd = &rdCur;
    const int rc = scanRec(
        pos, [kop](int op, QByteArray &) { return op == kop; }, rec, true);
    rd = saved;
    return rc;
}

// Opens the journal of the shift for reading its receipts: 0 open, 1 no
// such file ("Нет файла", information), 2 it does not open (error).
int JrnSmen::openForCheks(const ParaZI &zi)
{
    setRdZi(zi);
    if (!rd->exists()) {
        SysLog::logText(tr("Нет файла %1").arg(rd->fileName()));
        setRdZi(ParaZI());
        return 1;
    }
    if (!rd->open(QIODevice::ReadOnly)) {
        SysLog::logErrT(tr("Не открыт файл %1 на чтение чеков.").arg(rd->fileName()));
        setRdZi(ParaZI());
        return 2;
    }
    return 0;
}

// Reads every receipt of the open journal and hands each whole one to
// `each`; an unfinished receipt is logged and passed over. False when a
// read failed (logged). The journal is closed afterwards.
bool JrnSmen::forEachChek(const std::function<void()> &each)
{
    const QString file = rd->fileName();
    bool ok = true;
    int pos = 0;
    while (true) {
        const int at = pos;
        const int rc = nextTovChek(&pos, false);
        if (rc == 1)
            break;
        if (rc == 2 || rc == 3)
            readerFail(rc, at, file);
        if (rc == 2) {
            ok = false;
            break;
        }
        if (rc == 0)
            each();
    }
    closeRd();
    setRdZi(ParaZI());
    return ok;
}

// ---- Look-ups ----

// A receipt by its number among the journal's whole receipts, the first
// in order that matches; only its records are read.
int JrnSmen::getChekIn(const QString &path, int number, int type, bool main)
{
    const bool byFd = numbersByFd();
    const int fr = main ? 0 : 1;
    // A journal written over in place as it was read reads its receipt
    // otherwise: it is read again from its start, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QVector<ChekRef> *refs = chekRefs(path);
        if (!refs)
            break;
        const ChekRef *found = nullptr;
        for (const ChekRef &c : *refs) {
            const int nom = byFd && c.fd != -1 ? c.fd : c.number;
            if (nom == number && c.fr == fr && (type == -1 || type == c.type)) {
                found = &c;
                break;
            }
        }
        if (!found) {
            work()->clearServ();
            return 1;
        }
        if (readChekRef(path, *found) == 0)
            return 0;
        chekIndexes.remove(indexPath(path));
    }
    work()->clearServ();
    return 2;
}

int JrnSmen::getChek(int number, int type, bool main)
{
    return getChekIn(QString(), number, type, main);
}

QString JrnSmen::datPath(const QString &name) const
{
    return isBareName(name) ? srabPath + QStringLiteral("/dat/") + name : QString();
}

int JrnSmen::getChek(const QString &file, int number, int type, bool main)
{
    // A sale and a purchase may carry the same number: the type tells; so
    // may the two registers' receipts: the register asked tells.
    const QString path = datPath(file);
    if (path.isEmpty()) {
        SysLog::logErrT(tr("Не открыт файл %1.").arg(file));
        work()->clearServ();
        return 2;
    }
    return getChekIn(path, number, type, main);
}

void JrnSmen::readerFail(int code, int pos, const QString &file)
{
    SysLog::logErrT(tr("Ошибка %1 чтения чека %2. Файл %3").arg(code).arg(pos).arg(file));
    if (code == 3 && workChek)
        qDebug() << "JrnSmen: unfinished receipt" << getSymChek(workChek);
}

int JrnSmen::getLastTovChek(bool main)
{
    if (openForCheks(ParaZI()) != 0)
        return -1;
    int last = -1;
    const bool ok = forEachChek([&] {
        if (rdChekType >= 2 && rdChekType <= 5 && rdChekFr == (main ? 0 : 1))
            last = rdChekNom;
    });
    return ok ? last : -1;
}

QByteArray JrnSmen::getLastRecKopVal(int kop, const QString &a, const QString &b)
{
    QByteArray last;
    if (openForCheks(ParaZI()) != 0)
        return last;
    const bool whole = forEachChek([&] {
        if (rdChekType >= 2 && rdChekType <= 5) {
            const QByteArray v = work()->kopValReport(kop, a, b, nullptr);
            if (!v.isEmpty())
                last = v;
        }
    });
    // a journal read in part has no known last record
    return whole ? last : QByteArray();
}

int JrnSmen::getLastOtmChekNom()
{
    if (openForCheks(ParaZI()) != 0)
        return 0;
    int last = 0;
    int pos = 0;
    while (true) {
        const int rc = nextOtmChek(&pos, false);
        if (rc == 1 || rc == 2)
            break;
        if (rc == 0)
            last = rdChekNom;
    }
    closeRd();
    return last;
}

int JrnSmen::getSmnOtkrKasNom(const ParaZI &zi)
{
    setRdZi(zi);
    if (!openRd())
        return -2;
    int pos = 0;
    int rez = -1;
    while (true) {
        int kop = 0;
        const int rc = nextKasIdfRec(&pos, &kop, false);
        if (rc == 1)
            break;
        if (rc != 0) {
            rez = -2;
            break;
        }
        if (kop == jrn->getKop(QStringLiteral("SMNOTKR"))) {
            rez = rdKasNom;
            break;
        }
        ++pos;
    }
    closeRd();
    setRdZi(ParaZI());
    return rez;
}

int JrnSmen::getSmnNextKasNom(const ParaZI &zi, int *pos)
{
    if (*pos == 0 || !rd->isOpen()) {
        setRdZi(zi);
        if (!openRd())
            return -2;
    }
    int kop = 0;
    const int rc = nextKasIdfRec(pos, &kop, false);
    if (rc == 0)
        return rdKasNom;
    closeRd();
    setRdZi(ParaZI());
    return rc == 1 ? -1 : -2;
}

// ---- Sequential reader ----

bool JrnSmen::begRdJrn(const ParaZI &zi, const QString &kk)
{
    if (seq || !isSafeKk(kk))
        return false;
    return begRdPath(srabPath + getJrnSmenRabFn(zi, kk));
}

bool JrnSmen::begRdJrn(const QString &name)
{
    if (seq)
        return false;
    const QString path = datPath(name);
    return !path.isEmpty() && begRdPath(path);
}

bool JrnSmen::begRdPath(const QString &path)
{
    const int len = recLenOf();
    QFileInfo fi(path);
    if (len <= 0 || !fi.exists() || !fi.isFile() || fi.size() % len != 0)
        return false;
    auto *f = new QFile(path);
    if (!f->open(QIODevice::ReadOnly)) {
        delete f;
        return false;
    }
    seq = f;
    return true;
}

void JrnSmen::endRdJrn()
{
    delete seq;
    seq = nullptr;
}

QByteArray JrnSmen::nextRec(int *pos, int *err)
{
    if (!seq) {
        *err = 3;
        return QByteArray();
    }
    const int len = recLenOf();
    *err = 0;
    if (!seq->seek(qint64(*pos) * len))
        return QByteArray();
    const QByteArray r = seq->read(len);
    // A read that fails is no end of the journal (the seek has cleared the
    // file's error).
    if (r.isEmpty() && seq->error() != QFileDevice::NoError) {
        SysLog::logErrT(
            tr("Ошибка чтения файла %1: %2, номер записи %3.").arg(seq->fileName(), seq->errorString()).arg(*pos));
        *err = 2;
        return QByteArray();
    }
    if (r.isEmpty())
        return r;
    if (r.size() < len) {
        *err = 2;
        return QByteArray();
    }
    ++*pos;
    return r;
}

QByteArray *JrnSmen::nextChek(int *pos, int *more, int *err, int kopBeg, int kopEnd)
{
    *more = 0;
    if (!seq) {
        *err = 3;
        return nullptr;
    }
    auto *out = new QByteArray;
    bool inDoc = false;
    while (true) {
        const QByteArray r = nextRec(pos, err);
        if (*err != 0) {
            delete out;
            return nullptr;
        }
        if (r.isEmpty())
            return out;
        QByteArray rr = r;
        const int op = jrn->getOper(&rr);
        if (!inDoc) {
            if (op != kopBeg)
                continue;
            inDoc = true;
        } else if (op == kopBeg) {
            out->clear();  // begun again (its first write cut short): read from here, each record once
        }
        out->append(r);
        if (op == kopEnd) {
            *more = 1;
            return out;
        }
    }
}

QByteArray *JrnSmen::nextChek(int *pos, int *kind, int *err, QList<int> *kinds)
{
    *kind = 0;
    if (!seq) {
        *err = 3;
        return nullptr;
    }
    const auto src = [this](int p, QByteArray *r) {
        int e = 0;
        int at = p;
        *r = nextRec(&at, &e);
        return e == 2 ? 2 : (r->isEmpty() ? 1 : 0);
    };
    return docOf(src, false, pos, kind, err, kinds);
}

QByteArray JrnSmen::nextRec(QByteArray *buf, int *pos, int *err)
{
    if (!buf) {
        *err = 3;
        return QByteArray();
    }
    *err = 0;
    const int len = recLenOf();
    if (len <= 0 || *pos < 0 || qint64(*pos) * len >= buf->size())
        return QByteArray();
    const QByteArray r = buf->mid(*pos * len, len);
    if (r.size() < len) {
        *err = 2;
        return QByteArray();
    }
    ++*pos;
    return r;
}

QByteArray *JrnSmen::nextChek(QByteArray *buf, int *pos, int *kind, int *err, QList<int> *kinds)
{
    *kind = 0;
    if (!buf) {
        *err = 3;
        return nullptr;
    }
    const auto src = [this, buf](int p, QByteArray *r) {
        int e = 0;
        int at = p;
        *r = nextRec(buf, &at, &e);
        return e == 2 ? 2 : (r->isEmpty() ? 1 : 0);
    };
    QByteArray *doc = docOf(src, true, pos, kind, err, kinds);
    if (doc && doc->isEmpty()) {
        delete doc;
        return nullptr;
    }
    return doc;
}

// One document from *pos: a receipt, a report with its records, or a single
// record; *kind tells which.
QByteArray *JrnSmen::docOf(const std::function<int(int, QByteArray *)> &src, bool mem, int *pos, int *kind,
                           int *err, QList<int> *kinds)
{
    Jrn &j = *jrn;
    *err = 0;
    *kind = 0;
    QByteArray r;
    int rc = src(*pos, &r);
    if (rc == 2) {
        *err = 2;
        return nullptr;
    }
    if (rc == 1)
        return new QByteArray;
    const int op = j.getOper(&r);
    ++*pos;
    const auto is = [op](int k) { return op != 0 && op == k; };
    const QList<QPair<int, int>> single = {{j.kopXOTCH, 12},
                                           {j.kopZOTCH, 13},
                                           {j.kopSVERKA, 18},
                                           {j.kopXZSERR, 19},
                                           {j.kopNFSKCHEK, 6},
                                           {j.getKop(QStringLiteral("KASREG")), 14},
                                           {j.getKop(QStringLiteral("KASZKR")), 15},
                                           {j.getKop(QStringLiteral("KASPERNACH")), 16},
                                           {j.getKop(QStringLiteral("KASPERKON")), 17}};
    for (const auto &s : single) {
        if (is(s.first)) {
            *kind = s.second;
            return new QByteArray(r);
        }
    }
    const bool report = is(j.kopXOTCHN) || is(j.kopZOTCHN) || is(j.kopSVERKAN);
    const bool chek = is(j.kopCHEKNACH) || is(j.kopVSKTNACH);
    const bool otm = is(j.kopOTMNACH);
    const bool dop = mem && is(j.kopDOPRPTBEG);
    const bool supOtm = mem && is(j.kopSUPOTMNACH);
    const bool supNal = mem && is(j.kopSUPNALNACH);
    if (!report && !chek && !otm && !dop && !supOtm && !supNal)
        return new QByteArray(r);
    const bool cutAtStart = is(j.kopCHEKNACH) || otm || supOtm;
    QList<int> starts = {j.kopCHEKNACH, j.kopOTMNACH, j.kopVSKTNACH};
    QList<int> ends = {j.kopCHEKKON, j.kopOTMKON, j.kopVSKTKON, j.kopXOTCH, j.kopZOTCH, j.kopSVERKA, j.kopXZSERR};
    if (mem) {
        starts << j.kopDOPRPTBEG << j.kopSUPOTMNACH << j.kopSUPNALNACH;
        ends << j.kopDOPRPTEND << j.kopSUPOTMKON << j.kopSUPNALKON;
    }
    // A report holds only its figures: a report begun again, or a cashier's
    // sign-in or sign-out journalled after a report cut short, ends it
    // unfinished and is read by the next call (a sign-in swallowed so would
    // give the cashier report's documents after it to the cashier before).
    QList<int> reportBreaks = starts;
    if (report)
        reportBreaks << j.kopXOTCHN << j.kopZOTCHN << j.kopSVERKAN << j.getKop(QStringLiteral("KASREG"))
                     << j.getKop(QStringLiteral("KASZKR")) << j.getKop(QStringLiteral("KASPERNACH"))
                     << j.getKop(QStringLiteral("KASPERKON"));
    starts.removeAll(0);
    ends.removeAll(0);
    reportBreaks.removeAll(0);
    int docKind = 0;
    if (chek || dop)
        docKind = j.getChekType(r);
    else if (otm)
        docKind = 10;
    else if (supOtm)
        docKind = 51;
    auto *out = new QByteArray(r);
    int count = 1;
    bool complete = false;
    while (count < 1001) {
        QByteArray n;
        rc = src(*pos, &n);
        if (rc == 2) {
            delete out;
            *err = 2;
            return nullptr;
        }
        if (rc == 1)
            break;
        // A start inside a report, a receipt or a cancelled receipt ends it
        // unfinished: the document begun (this receipt written again whole
        // after its write was cut short, too) is read by the next call.
        const int nop = j.getOper(&n);
        if ((report && reportBreaks.contains(nop)) || (cutAtStart && starts.contains(nop)))
            break;
        out->append(n);
        ++*pos;
        ++count;
        if (ends.contains(nop)) {
            if (report) {
                if (nop == j.kopXOTCH)
                    docKind = 12;
                else if (nop == j.kopZOTCH)
                    docKind = 13;
                else if (nop == j.kopSVERKA)
                    docKind = 18;
                else if (nop == j.kopXZSERR)
                    docKind = 19;
            }
            complete = true;
            break;
        }
    }
    if (!complete)
        docKind = 0;
    if (kinds && (chek || otm || dop || supOtm) && !kinds->contains(docKind))
        docKind = 0;
    *kind = docKind;
    return out;
}

// ---- Whole journals ----

// The whole content of a journal file whose size is whole records.
QByteArray *JrnSmen::readJrnPath(const QString &path)
{
    const int len = recLenOf();
    QFile f(path);
    if (path.isEmpty() || !f.exists()) {
        qDebug() << "JrnSmen::readJrn notexist:" << path;
        return nullptr;
    }
    if (len <= 0 || f.size() % len != 0) {
        qDebug() << "JrnSmen::readJrn reclenerror:" << f.size() << (len > 0 ? f.size() % len : 0) << len;
        return nullptr;
    }
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    // Only the whole journal: a read that fails part-way gives none.
    QByteArray all;
    if (!readWhole(&f, &all)) {
        SysLog::logErrT(tr("Ошибка чтения файла %1: %2, прочитано %3 байт из %4.")
                            .arg(path, f.errorString())
                            .arg(all.size())
                            .arg(f.size()));
        return nullptr;
    }
    return new QByteArray(all);
}

QByteArray *JrnSmen::readJrn(const ParaZI &zi, const QString &kk)
{
    return isSafeKk(kk) ? readJrnPath(srabPath + getJrnSmenRabFn(zi, kk)) : nullptr;
}

QByteArray *JrnSmen::readJrn(const QString &name)
{
    return readJrnPath(datPath(name));
}

int JrnSmen::recsJrn(const ParaZI &zi)
{
    const int len = recLenOf();
    QFileInfo fi(srabPath + getJrnSmenRabFn(zi));
    if (len <= 0 || !fi.exists() || fi.size() % len != 0)
        return 0;
    return int(fi.size() / len);
}

QByteArray JrnSmen::lastRecord()
{
    return recordAt(records() - 1);
}

qint64 JrnSmen::records()
{
    const int len = recLenOf();
    return len > 0 ? QFileInfo(srabPath + m_jrnFileName).size() / len : 0;
}

QByteArray JrnSmen::recordAt(qint64 n)
{
    const int len = recLenOf();
    QFile f(srabPath + m_jrnFileName);
    if (len <= 0 || n < 0 || (n + 1) * len > f.size() || !f.open(QIODevice::ReadOnly) || !f.seek(n * len))
        return QByteArray();
    const QByteArray r = f.read(len);
    return r.size() == len ? r : QByteArray();
}

bool JrnSmen::moneyTotal(int kop, int fr, qint64 *total)
{
    *total = 0;
    const int len = recLenOf();
    if (len <= 0 || !jrn)
        return false;
    if (!QFile::exists(srabPath + m_jrnFileName))
        return true;
    const std::optional<QByteArray> all = baFromFileOpt(srabPath + m_jrnFileName);
    if (!all)
        return false;
    for (int i = 0; (i + 1) * len <= all->size(); ++i) {
        QByteArray r = all->mid(i * len, len);
        if (kop != 0 && jrn->getOper(&r) == kop && TabDsr::intFromRec(&r, jrn->s1Fr) == fr)
            *total += TabDsr::int64FromRec(&r, jrn->s1Summa);
    }
    return true;
}

int JrnSmen::journalShift()
{
    const int len = recLenOf();
    QFile f(srabPath + m_jrnFileName);
    if (len <= 0 || !jrn || !f.open(QIODevice::ReadOnly))
        return 0;
    while (true) {
        QByteArray r = f.read(len);
        if (r.size() != len)
            return 0;
        if (jrn->isKasIdfKop(jrn->getOper(&r)) && TabDsr::intFromRec(&r, jrn->kiFr) == 0) {
            const int z = TabDsr::intFromRec(&r, jrn->kiZNom);
            if (z > 0)
                return z;
        }
    }
}

QDateTime JrnSmen::getDtFileJrn(const ParaZI &zi, const QString &kk)
{
    QFileInfo fi(isSafeKk(kk) ? srabPath + getJrnSmenRabFn(zi, kk) : QString());
    return fi.exists() ? fi.lastModified() : QDateTime::currentDateTime();
}

QDateTime JrnSmen::getDtFileJrn(const QString &name)
{
    const QString path = datPath(name);
    QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() ? fi.lastModified() : QDateTime::currentDateTime();
}

void JrnSmen::isOpen(const QString &caller)
{
    if (rdCur.isOpen()) {
        qDebug() << "JrnSmen::isOpen:" << caller;
        rdCur.close();
        rdDrop();
    }
}
