#include "tables/TabFileUtils.h"
#include "common/BoundedFile.h"
#include "common/ForeignLimits.h"

#include "common/ForeignGround.h"
#include "common/ForeignRoot.h"
#include "common/SysLog.h"
#include "common/Globals.h"
#include "common/TextStream.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QByteArrayMatcher>
#include <QFile>
#include <QSaveFile>
#include <QTime>

#include <cstring>
#include <memory>

namespace {

// Writes the record to the output file; false when it was written short.
bool writeOut(QFile* out, const QByteArray& rec)
{
    return out->write(rec) == rec.size();
}

// A file a search was given open is closed when the search ends early.
void closeGiven(QFile* file)
{
    if (file)
        file->close();
}

// Shared set-up of the searches that take a key field: false (with row -1
// and an emptied output file when the search writes one) when nothing can
// be searched. collect: the mode writes the output file.
bool searchable(QFile* file, int recLen, int start, bool collect, QFile* out, int* row)
{
    const bool ok = file && recLen > 0 && (file->isOpen() || file->exists()) && start >= 0
                    && start < file->size() / recLen;
    if (!ok) {
        closeGiven(file);
        if (row)
            *row = -1;
        if (collect && out) {
            out->open(QIODevice::WriteOnly | QIODevice::Truncate);
            out->close();
        }
    }
    return ok;
}

QString fieldText(QByteArray* rec, BinFldDsr* fld, bool upper)
{
    QString s = TabDsr::stringFromRec(rec, fld, QString());
    return upper ? s.toUpper() : s;
}

} // namespace

// ---------------------------------------------------------------------------
// Record searches
// ---------------------------------------------------------------------------

namespace {

// Reads the open file record by record from its start and hands every
// record whose bytes at the key offset equal the key, with its row, to take,
// which answers whether to go on.
template <typename Take>
void scanKey(QFile* file, int recLen, const QByteArray& key, int keyOffset, Take take)
{
    for (int row = 0; !file->atEnd(); ++row) {
        const QByteArray rec = file->read(recLen);
        if (rec.isEmpty())
            break;
        if (rec.mid(keyOffset, key.size()) == key && !take(rec, row))
            break;
    }
}

} // namespace

QByteArray findRel(QFile* file, int recLen, const QByteArray& key, int keyOffset, int* count,
                   int mode, QFile* out)
{
    if (count)
        *count = 0;
    if (!file || recLen <= 0 || !file->open(QIODevice::ReadOnly))
        return QByteArray();
    if (out) {
        if (!out->open(QIODevice::WriteOnly) || !out->seek(out->size())) {
            file->close();
            return QByteArray();
        }
    }
    QByteArray found;
    scanKey(file, recLen, key, keyOffset, [&](const QByteArray& rec, int) {
        found = rec;
        if (count)
            ++*count;
        if (out)
            writeOut(out, rec);
        return mode != rez_firstrec;
    });
    file->close();
    if (out)
        out->close();
    return found;
}

QByteArray findRelAll(QFile* file, int recLen, const QByteArray& key, int keyOffset, int* count)
{
    if (count)
        *count = 0;
    if (!file || recLen <= 0 || !file->open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray all;
    scanKey(file, recLen, key, keyOffset, [&](const QByteArray& rec, int) {
        all.append(rec);
        if (count)
            ++*count;
        return true;
    });
    file->close();
    return all;
}

int findRelNdx(QFile* file, int recLen, const QByteArray& key, int keyOffset)
{
    if (!file || recLen <= 0 || !file->open(QIODevice::ReadOnly))
        return -1;
    int found = -1;
    scanKey(file, recLen, key, keyOffset, [&](const QByteArray&, int row) {
        found = row;
        return false;
    });
    file->close();
    return found;
}

QByteArray getRecFromFile(QFile* file, int row, int recLen)
{
    if (!file || recLen <= 0 || row < 0 || !file->open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray rec;
    if (file->seek(qint64(row) * recLen))
        rec = file->read(recLen);
    file->close();
    return rec;
}

namespace {

// The scan shared by the searches that take a key field. match(p, n) tells
// whether the record of n bytes at p matches. Every match is remembered;
// rez_firstrec stops at the first one and reports its row; rez_allrecs
// gathers the matches (into the output file when one is given) and lists
// their rows. textRules: the text search's rules, where rez_allneq gathers
// the records that do not match and count tells the gathered records (1 for
// rez_firstrec) instead of the matches.
template <typename Match>
QByteArray scanFile(QFile* file, int recLen, QFile* out, int* count, int* row, int start, int mode,
                    QList<int>* rows, bool textRules, Match match)
{
    const bool collect = mode == rez_allrecs || (textRules && mode == rez_allneq);
    if (!searchable(file, recLen, start, collect, out, row))
        return QByteArray();
    const bool toOut = collect && out;
    if (toOut && !out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file->close();
        return QByteArray();
    }
    if ((!file->isOpen() && !file->open(QIODevice::ReadOnly)) || !file->seek(qint64(start) * recLen)) {
        file->close();
        if (toOut)
            out->close();
        return QByteArray();
    }
    QByteArray last;
    QByteArray all;
    // Read in blocks of whole records into one buffer; each record is seen
    // in place (its bytes are copied only when it is kept). A shorter last
    // record, at the end of a file whose size is not a multiple of the
    // record, is matched as it stands, as a read of one record would give it.
    const int block = recLen * qMax(1, (1 << 16) / recLen);
    QByteArray buf(block, Qt::Uninitialized);
    char* const data = buf.data();
    bool stop = false;
    const bool skipMisses = !(textRules && mode == rez_allneq);
    int r = start;
    while (!stop) {
        qint64 got = 0;
        while (got < block) {
            const qint64 n = file->read(data + got, block - got);
            if (n <= 0)
                break;
            got += n;
        }
        if (got == 0)
            break;
        const qint64 whole = got - got % recLen;
        for (qint64 off = 0; off < got; off += recLen, ++r) {
            // Whole records that do not match are passed over in a loop of
            // their own: most of a file's records are misses.
            if (skipMisses) {
                const qint64 from = off;
                while (off < whole && !match(data + off, recLen))
                    off += recLen;
                r += int((off - from) / recLen);
                if (off >= got)
                    break;
            }
            const char* const p = data + off;
            const int n = int(qMin<qint64>(recLen, got - off));
            bool take = false;
            if ((skipMisses && off < whole) || match(p, n)) {
                last = QByteArray(p, n);
                if (count && !textRules)
                    ++*count;
                if (mode == rez_firstrec) {
                    if (row)
                        *row = r;
                    if (count && textRules)
                        *count = 1;
                    stop = true;
                    break;
                }
                take = mode == rez_allrecs;
            } else {
                take = textRules && mode == rez_allneq;
            }
            if (!take)
                continue;
            if (toOut) {
                if (out->write(p, n) != n) {
                    file->close();
                    out->close();
                    return last;
                }
            } else {
                all.append(p, n);
            }
            if (count && textRules)
                ++*count;
            if (rows)
                rows->append(r);
        }
        if (got < block)
            break;
    }
    file->close();
    if (collect) {
        if (!toOut)
            return all;
        out->close();
    }
    return last;
}

// A record of n bytes at p as a byte array for the field readers, without
// a copy of it: the array must not outlive the buffer.
template <typename Test>
auto inPlace(Test test)
{
    return [test, rec = QByteArray()](const char* p, int n) mutable {
        rec.setRawData(p, uint(n));
        return test(rec);
    };
}

// A search by a field starts with no hits counted or listed; without a field
// it ends there, with no row found.
bool startSearch(const BinFldDsr* fld, int* count, int* row, QList<int>* rows)
{
    if (count)
        *count = 0;
    if (rows)
        rows->clear();
    if (fld)
        return true;
    if (row)
        *row = -1;
    return false;
}

} // namespace

void fileToSearch(BoundedFile* file, const QString& path)
{
    if (!ForeignGround::isForeign(path)) {
        file->setFileName(path);
        return;
    }
    file->setFileName(QString());
    // refused, the nameless closed file makes the search find nothing; why is logged
    if (!ForeignGround::openRead(file, path) && ForeignRoot::refusal() != QStringLiteral("нет файла"))
        SysLog::logErrT(ForeignRoot::refusedText(path));
}

QByteArray findBinFile(QFile* file, int recLen, const QByteArray& key, BinFldDsr* fld, QFile* out,
                       int* count, int* row, int start, int mode, int cmp, QList<int>* rows)
{
    if (!startSearch(fld, count, row, rows)) {
        closeGiven(file);
        return QByteArray();
    }
    const int k = qMin(fld->len, key.size());
    const QByteArray k2 = key.left(k);
    const int off = fld->offset;
    const int flen = fld->len;
    if (cmp == cmp_mid) {
        const QByteArrayMatcher inField(k2);
        return scanFile(file, recLen, out, count, row, start, mode, rows, false, [&](const char* p, int n) {
            // The field is looked at in place (no copy of it per record).
            const int len = qBound(0, n - off, flen);
            return k == 0 || inField.indexIn(p + qMin(off, n), len) >= 0;
        });
    }
    // The key's first bytes are compared as one word, the rest only where
    // they agree.
    const char* const kp = k2.constData();
    quint32 head = 0;
    const int headLen = qMin(k, int(sizeof head));
    std::memcpy(&head, kp, size_t(headLen));
    // Taken by value: the loop over the records keeps them in registers.
    const auto match = [off, k, kp, head, headLen](const char* p, int n) {
        if (n < off + k)
            return false;
        if (headLen == int(sizeof head)) {
            quint32 w;
            std::memcpy(&w, p + off, sizeof w);
            if (w != head)
                return false;
        }
        return std::memcmp(p + off, kp, size_t(k)) == 0;
    };
    return scanFile(file, recLen, out, count, row, start, mode, rows, false, match);
}

QByteArray findTextFile(QFile* file, int recLen, const QString& text, BinFldDsr* fld, QFile* out,
                        int* count, int* row, int start, int mode, int cmp, int cs,
                        QList<int>* rows)
{
    if (!startSearch(fld, count, row, rows)) {
        closeGiven(file);
        return QByteArray();
    }
    const bool upper = cs == case_insens;
    QString key = text.left(qMin(text.size(), fld->len));
    if (upper)
        key = key.toUpper();
    qDebug().noquote() << "findTextFile:" << text << key << cs << mode << cmp << recLen;
    return scanFile(file, recLen, out, count, row, start, mode, rows, true, inPlace([&](QByteArray& rec) {
        const QString ft = fieldText(&rec, fld, upper);
        if (cmp == cmp_mid)
            return ft.contains(key);
        return ft.left(key.size()) == key && ft.size() >= key.size();
    }));
}

QByteArray findExTextFile(QFile* file, int recLen, const QString& text, BinFldDsr* fld, QFile* out,
                          int* count, int* row, int start, int mode, int cs, QList<int>* rows)
{
    if (count)
        *count = 0;
    if (rows)
        rows->clear();
    if (!fld || fld->len < text.size()) {
        closeGiven(file);
        return QByteArray();
    }
    const bool upper = cs == case_insens;
    const QString key = upper ? text.toUpper() : text;
    qDebug().noquote() << "findTextFile:" << text << key << cs;
    return scanFile(file, recLen, out, count, row, start, mode, rows, false,
                    inPlace([&](QByteArray& rec) { return fieldText(&rec, fld, upper) == key; }));
}

// ---------------------------------------------------------------------------
// Readable records and text export
// ---------------------------------------------------------------------------

QString reprFromRecSep(const QByteArray& rec, BinFldDsr* fld, const QString& sep)
{
    if (!fld)
        return QString();
    QByteArray r = rec;
    QString s = TabDsr::reprFromRec(&r, fld, QString());
    if (!sep.isEmpty())
        s.replace(sep, QStringLiteral("_"));
    return s;
}

QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, const QList<BinFldDsr*>* flds,
                      char sep)
{
    Q_UNUSED(dsr);
    QStringList texts;
    const QString sepText = QString(QLatin1Char(sep));
    if (flds) {
        for (BinFldDsr* fld : *flds)
            texts.append(fld ? reprFromRecSep(rec, fld, sepText) : QStringLiteral("undef"));
    }
    return texts.join(sepText);
}

QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, char sep)
{
    if (!dsr || !dsr->flds)
        return QString();
    return recToReadable(rec, dsr, dsr->flds, sep);
}

QString recToReadable(const QByteArray& rec, BinTabDsr* dsr, const QStringList* names, char sep)
{
    QList<BinFldDsr*> flds;
    if (names) {
        for (const QString& n : *names)
            flds.append(dsr ? TabDsr::getBinFldDsr(n, dsr->flds) : nullptr);
    }
    return recToReadable(rec, dsr, &flds, sep);
}

namespace {

template <typename LineFn>
int binToText(const QString& binFile, BinTabDsr* dsr, const QString& txtFile,
              const QString& header, const QString& footer, LineFn line)
{
    QFile in(binFile);
    if (!in.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "binFileToTextFile:" << QObject::tr("Нет файла");
        return 1;
    }
    const qint64 size = in.size();
    const QByteArray bytes = in.readAll();
    in.close();
    QFile out(txtFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    TextStream ts(&out, 3);
    if (bytes.size() != size) {
        qDebug().noquote() << "binFileToTextFile:" << QObject::tr("Ошибка чтения");
        return 2;
    }
    if (!dsr || dsr->recLen <= 0) {
        qDebug().noquote() << "binFileToTextFile:" << QObject::tr("Длина записи равна 0");
        return 3;
    }
    if (!header.isEmpty())
        ts.writeTextCrLf(header);
    const int n = bytes.size() / dsr->recLen;
    for (int i = 0; i < n; ++i)
        ts.writeTextCrLf(line(bytes.mid(i * dsr->recLen, dsr->recLen)));
    if (!footer.isEmpty())
        ts.writeTextCrLf(footer);
    ts.flush();
    // A text file cut short (a full disk) is no copy of the records.
    const bool written = ts.status() == QTextStream::Ok && out.error() == QFileDevice::NoError && out.flush();
    out.close();
    if (!written || out.error() != QFileDevice::NoError) {
        qDebug().noquote() << "binFileToTextFile:" << QObject::tr("Ошибка записи");
        return 1;
    }
    return 0;
}

} // namespace

int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QString& txtFile, char sep,
                      const QString& header, const QString& footer)
{
    return binToText(binFile, dsr, txtFile, header, footer,
                     [&](const QByteArray& rec) { return recToReadable(rec, dsr, sep); });
}

int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QStringList* names,
                      const QString& txtFile, char sep, const QString& header,
                      const QString& footer)
{
    return binToText(binFile, dsr, txtFile, header, footer,
                     [&](const QByteArray& rec) { return recToReadable(rec, dsr, names, sep); });
}

int binFileToTextFile(const QString& binFile, BinTabDsr* dsr, const QList<BinFldDsr*>* flds,
                      const QString& txtFile, char sep, const QString& header,
                      const QString& footer)
{
    return binToText(binFile, dsr, txtFile, header, footer,
                     [&](const QByteArray& rec) { return recToReadable(rec, dsr, flds, sep); });
}

// ---------------------------------------------------------------------------
// Times kept in table files
// ---------------------------------------------------------------------------

int getSecsFromFile(const QString& tableFile, int row, const QString& field, bool* ok)
{
    if (!ok)
        return 0;
    const QString text = fileKesh ? fileKesh->getReprFromFile(tableFile, row, field, QString::fromLatin1(fmtPlain))
                                  : QString();
    bool valid = false;
    const QTime t = getTime_HHmmss(text, &valid);
    *ok = valid;
    return QTime(0, 0).secsTo(valid ? t : QTime::currentTime());
}
