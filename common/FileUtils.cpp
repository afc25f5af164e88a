#include "common/FileUtils.h"

#include "app/SysLoad.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "exchange/DusKorvex.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTime>

#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Writes the record to the output file; false when it was written short.
bool writeOut(QFile* out, const QByteArray& rec)
{
    return out->write(rec) == rec.size();
}

// Shared set-up of the searches that take a key field: false (with row -1
// and an emptied output file when the search writes one) when nothing can
// be searched. collect: the mode writes the output file.
bool searchable(QFile* file, int recLen, int start, bool collect, QFile* out, int* row)
{
    const bool ok = file && recLen > 0 && file->exists() && start >= 0
                    && start < file->size() / recLen;
    if (!ok) {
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

// The scan shared by the searches that take a key field. match(rec) tells
// whether a record matches. Every match is remembered; rez_firstrec stops at
// the first one and reports its row; rez_allrecs gathers the matches (into
// the output file when one is given) and lists their rows. textRules: the
// text search's rules, where rez_allneq gathers the records that do not
// match and count tells the gathered records (1 for rez_firstrec) instead
// of the matches.
template <typename Match>
QByteArray scanFile(QFile* file, int recLen, QFile* out, int* count, int* row, int start, int mode,
                    QList<int>* rows, bool textRules, Match match)
{
    const bool collect = mode == rez_allrecs || (textRules && mode == rez_allneq);
    if (!searchable(file, recLen, start, collect, out, row))
        return QByteArray();
    const bool toOut = collect && out;
    if (toOut && !out->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QByteArray();
    if (!file->open(QIODevice::ReadOnly)) {
        if (toOut)
            out->close();
        return QByteArray();
    }
    file->seek(qint64(start) * recLen);
    QByteArray last;
    QByteArray all;
    for (int r = start; !file->atEnd(); ++r) {
        QByteArray rec = file->read(recLen);
        if (rec.isEmpty())
            break;
        bool take = false;
        if (match(rec)) {
            last = rec;
            if (count && !textRules)
                ++*count;
            if (mode == rez_firstrec) {
                if (row)
                    *row = r;
                if (count && textRules)
                    *count = 1;
                break;
            }
            take = mode == rez_allrecs;
        } else {
            take = textRules && mode == rez_allneq;
        }
        if (!take)
            continue;
        if (toOut) {
            if (!writeOut(out, rec)) {
                file->close();
                out->close();
                return last;
            }
        } else {
            all.append(rec);
        }
        if (count && textRules)
            ++*count;
        if (rows)
            rows->append(r);
    }
    file->close();
    if (collect) {
        if (!toOut)
            return all;
        out->close();
    }
    return last;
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

QByteArray findBinFile(QFile* file, int recLen, const QByteArray& key, BinFldDsr* fld, QFile* out,
                       int* count, int* row, int start, int mode, int cmp, QList<int>* rows)
{
    if (!startSearch(fld, count, row, rows))
        return QByteArray();
    const int k = qMin(fld->len, key.size());
    const QByteArray k2 = key.left(k);
    return scanFile(file, recLen, out, count, row, start, mode, rows, false,
                    [&](const QByteArray& rec) {
                        if (cmp == cmp_mid)
                            return rec.mid(fld->offset, fld->len).contains(k2);
                        return rec.mid(fld->offset, k) == k2 && rec.size() >= fld->offset + k;
                    });
}

QByteArray findTextFile(QFile* file, int recLen, const QString& text, BinFldDsr* fld, QFile* out,
                        int* count, int* row, int start, int mode, int cmp, int cs,
                        QList<int>* rows)
{
    if (!startSearch(fld, count, row, rows))
        return QByteArray();
    const bool upper = cs == case_insens;
    QString key = text.left(qMin(text.size(), fld->len));
    if (upper)
        key = key.toUpper();
    qDebug().noquote() << "findTextFile:" << text << key << cs << mode << cmp << recLen;
    return scanFile(file, recLen, out, count, row, start, mode, rows, true, [&](QByteArray& rec) {
        const QString ft = fieldText(&rec, fld, upper);
        if (cmp == cmp_mid)
            return ft.contains(key);
        return ft.left(key.size()) == key && ft.size() >= key.size();
    });
}

QByteArray findExTextFile(QFile* file, int recLen, const QString& text, BinFldDsr* fld, QFile* out,
                          int* count, int* row, int start, int mode, int cs, QList<int>* rows)
{
    if (count)
        *count = 0;
    if (rows)
        rows->clear();
    if (!fld || fld->len < text.size())
        return QByteArray();
    const bool upper = cs == case_insens;
    const QString key = upper ? text.toUpper() : text;
    qDebug().noquote() << "findTextFile:" << text << key << cs;
    return scanFile(file, recLen, out, count, row, start, mode, rows, false,
                    [&](QByteArray& rec) { return fieldText(&rec, fld, upper) == key; });
}

namespace {

// Goods records of the directory plus those of the Korvex link.
QByteArray findAllDkv(const QByteArray& key, int* ost, int* count, bool byBarcode)
{
    int cnt = 0;
    QByteArray res;
    if (spravtov) {
        res = byBarcode ? spravtov->findAllBarCode(key, nullptr, &cnt)
                        : spravtov->findAllTovCode(key, nullptr, &cnt);
    }
    if (pduskorvex) {
        const int tovLen = spravtov ? spravtov->recLen : 0;
        const QByteArray tmpl = tovLen > 0 ? res.left(tovLen) : QByteArray();
        int dcnt = 0;
        const QByteArray dres = byBarcode ? pduskorvex->findAllBarCode(key, &dcnt, tmpl)
                                          : pduskorvex->findAllTovCode(key, &dcnt, tmpl);
        res.append(dres);
        cnt += dcnt;
    }
    if (count)
        *count = cnt;
    if (ost) {
        *ost = 0;
        if (cnt != 0 && nastrterm && nastrterm->uchetOst() && spravtov)
            *ost = spravtov->ostatokFromRecord(res.left(spravtov->recLen));
    }
    return res;
}

} // namespace

QByteArray findAllBarCodeDkv(const QByteArray& barcode, int* ost, int* count)
{
    return findAllDkv(barcode, ost, count, true);
}

QByteArray findAllTovCodeDkv(const QByteArray& code, int* ost, int* count)
{
    return findAllDkv(code, ost, count, false);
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
    out.close();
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
// Files and folders
// ---------------------------------------------------------------------------

bool remFile(const QString& file)
{
    if (QFile::exists(file))
        QFile::remove(file);
    return !QFileInfo::exists(file);
}

int fileSize(const QString& file)
{
    QFileInfo fi(file);
    return fi.exists() ? static_cast<int>(fi.size()) : 0;
}

int getRowsOfFile(const QString& file, int recLen)
{
    if (recLen <= 0)
        return 0;
    return fileSize(file) / recLen;
}

QString getTmpDir()
{
    // A private folder (mode 0700, unpredictable name) instead of fixed names
    // in the shared /tmp; it lives as long as the program.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir || !dir->isValid() || !QFileInfo::exists(dir->path()))
        dir.reset(new QTemporaryDir(QDir::tempPath() + QStringLiteral("/z7tellor-XXXXXX")));
    return dir->isValid() ? dir->path() : QString();
}

QString fullNameToDirFn(const QString& path)
{
    int last = -1;
    int prev = -1;
    for (int i = 0; i < path.size(); ++i) {
        if (path.at(i) == QLatin1Char('/') || path.at(i) == QLatin1Char('\\')) {
            prev = last;
            last = i;
        }
    }
    if (prev < 0)
        return path;
    return QLatin1Char('/') + path.mid(prev + 1, last - prev - 1) + QLatin1Char('/')
           + path.mid(last + 1);
}

QString getFileName(const QString& path)
{
    QFileInfo fi(path);
    const QString suffix = fi.suffix();
    if (suffix.isEmpty())
        return path;
    return path.left(path.size() - suffix.size() - 1);
}

bool mkpath(const QString& folder)
{
    if (folder.isEmpty())
        return true;
    QDir().mkpath(folder);
    return QFileInfo(folder).isDir();
}

bool mkEmptyPath(const QString& folder)
{
    if (folder.isEmpty())
        return true;
    QDir dir(folder);
    if (!dir.exists())
        return mkpath(folder);
    const QStringList names = dir.entryList(QStringList() << QStringLiteral("*.*"), QDir::Files | QDir::Hidden);
    for (const QString& n : names) {
        const QString path = dir.filePath(n);
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
        QFile::remove(path);
    }
    return dir.entryList(QStringList() << QStringLiteral("*.*"), QDir::Files | QDir::Hidden).isEmpty();
}

bool cpyPath(const QString& from, const QString& to)
{
    if (flAndrDbg)
        qDebug().noquote() << "cpyPath:" << from << to;
    if (!mkEmptyPath(to)) {
        if (flAndrDbg)
            qDebug().noquote() << "cpyPath mkto:" << to;
        return false;
    }
    QDir src(from);
    bool ok = true;
    const QStringList names = src.entryList(QStringList() << QStringLiteral("*.*"), QDir::Files | QDir::Hidden);
    for (const QString& n : names) {
        const QString target = QDir(to).filePath(n);
        if (!QFile::copy(src.filePath(n), target)) {
            ok = false;
            if (flAndrDbg)
                qDebug().noquote() << "cpyPath cp err:" << src.filePath(n) << target;
            continue;
        }
        setAllPravDostToFile(target);
        if (flAndrDbg)
            dbgPrintTxtFile(target);
    }
    if (flAndrDbg)
        qDebug().noquote() << "cpyPath dirt:" << QDir(to).entryList(QDir::Files);
    return ok;
}

bool replaceFile(const QString& target, const QString& newFile, const QString& backup)
{
    QFile::remove(backup);
    if (QFileInfo::exists(target)) {
        if (!QFile::rename(target, backup))
            return false;
        if (!QFile::rename(newFile, target)) {
            QFile::remove(target);
            QFile::rename(backup, target);
            return false;
        }
        return true;
    }
    if (!QFile::rename(newFile, target)) {
        QFile::remove(target);
        return false;
    }
    return true;
}

bool moveFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    const bool cp = QFile::copy(from, to);
    bool del = false;
    if (cp)
        del = QFile::remove(from);
    qDebug().noquote() << "moveFile copy:" << from << to << cp << del;
    if (cp)
        qDebug().noquote() << "moveFile del:" << from << del;
    return cp && del;
}

int setAllPravDostToFile(const QString& file)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    return 0;
#else
    return ::chmod(QFile::encodeName(file).constData(), 0664) == 0 ? 0 : 1;
#endif
}

bool remFiles(const QString& folder, const QStringList& filters)
{
    QDir dir(folder);
    bool ok = true;
    for (const QString& n : dir.entryList(filters, QDir::Files | QDir::Hidden)) {
        if (!remFile(folder + QLatin1Char('/') + n))
            ok = false;
    }
    return ok;
}

void delFiles(const QString& folder, const QStringList& filters)
{
    QDir dir(folder);
    for (const QString& n : dir.entryList(filters, QDir::Files | QDir::Hidden))
        QFile::remove(folder + n);
}

void delFile(const QString& folder, const QString& pattern, const QStringList& keepPrefixes)
{
    qDebug().noquote() << "delFile:" << folder << pattern << keepPrefixes;
    QDir dir(folder);
    const QStringList names = dir.entryList(QStringList() << pattern, QDir::Files | QDir::Hidden);
    qDebug().noquote() << "delFile files:" << names;
    for (const QString& n : names) {
        bool keep = false;
        for (const QString& p : keepPrefixes) {
            if (!p.isEmpty() && n.startsWith(p)) {
                keep = true;
                break;
            }
        }
        if (keep)
            continue;
        const bool ok = QFile::remove(dir.filePath(n));
        qDebug().noquote() << "delFile del:" << dir.filePath(n) << ok;
    }
    qDebug().noquote() << "/delFile:";
}

void avtUdalFile(int days, const QString& folder, const QStringList& filters)
{
    if (days == 0)
        return;
    qDebug().noquote() << "avtUdalFile:" << days << folder << filters;
    QDir dir(folder);
    const QDate today = QDate::currentDate();
    const QFileInfoList list = dir.entryInfoList(filters, QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : list) {
        const QDate d = fi.lastModified().date();
        const qint64 age = d.daysTo(today);
        if (age > days) {
            const bool ok = QFile::remove(fi.filePath());
            qDebug().noquote() << "avtUdalFile file del:" << fi.filePath() << d.toString(QStringLiteral("dd.MM.yyyy"))
                               << age << (ok ? "true" : "false");
        }
    }
}

QStringList getSubDirs(const QString& folder)
{
    QDir dir(folder);
    const QStringList list = dir.entryList(QStringList() << QStringLiteral("*"),
                                           QDir::Dirs | QDir::Hidden | QDir::System, QDir::Name);
    qDebug().noquote() << "getSubDirs:" << folder << list;
    return list;
}

QStringList getVigrListFn(const QString& folder, const QStringList& filters,
                          const QStringList& suffixes)
{
    QStringList res;
    if (suffixes.size() != 2 || suffixes.at(0).isEmpty())
        return res;
    QDir dir(folder);
    for (const QString& n : dir.entryList(filters, QDir::Files | QDir::Hidden)) {
        const QString partner = n.left(n.size() - suffixes.at(0).size()) + suffixes.at(1);
        if (!QFileInfo::exists(dir.filePath(partner)))
            res.append(n);
    }
    return res;
}

namespace {

bool writeLines(const QString& file, const QStringList& lines, QIODevice::OpenMode mode,
                bool append, const QString& end, int codePage)
{
    QFile f(file);
    if (!f.open(mode))
        return false;
    if (append)
        f.seek(f.size());
    TextStream ts(&f, codePage);
    for (const QString& l : lines)
        ts.writeText(l + end);
    ts.flush();
    f.close();
    return f.error() == QFileDevice::NoError;
}

} // namespace

bool listToFile(const QString& file, const QStringList& lines)
{
    return writeLines(file, lines, QIODevice::WriteOnly | QIODevice::Truncate, false, QString(), 3);
}

bool listAppendFile(const QString& file, const QStringList& lines)
{
    return writeLines(file, lines, QIODevice::ReadWrite, true, QString(), 3);
}

bool addFile(const QString& file, const QStringList& lines)
{
    return writeLines(file, lines, QIODevice::ReadWrite, true, QStringLiteral("\n"), 3);
}

bool addFile(const QString& file, const QStringList& lines, int codePage)
{
    return writeLines(file, lines, QIODevice::ReadWrite, true, QStringLiteral("\n"), codePage);
}

bool addStrToFile(const QString& file, const QString& text)
{
    if (text.isEmpty())
        return true;
    return writeLines(file, QStringList() << text, QIODevice::ReadWrite, true, QString(), 3);
}

bool addFile(const QString& target, const QString& source)
{
    QFile src(source);
    if (!src.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = src.readAll();
    src.close();
    QFile t(target);
    if (!t.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    const qint64 oldSize = t.size();
    const bool ok = t.seek(oldSize) && t.write(bytes) == bytes.size() && t.flush();
    if (!ok)
        t.resize(oldSize);
    t.close();
    return ok;
}

int appendFile(const QString& target, const QString& source)
{
    qDebug().noquote() << "appendFile" << target << source;
    if (fileSize(source) == 0)
        return 1;
    QFile t(target);
    if (!t.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return 1;
    const qint64 oldSize = t.size();
    if (!t.seek(oldSize))
        return 1;
    QFile s(source);
    if (!s.open(QIODevice::ReadOnly)) {
        t.close();
        return 2;
    }
    int rc = 0;
    while (!s.atEnd()) {
        const QByteArray block = s.read(100000);
        if (block.isEmpty())
            break;
        if (t.write(block) != block.size()) {
            rc = 1;
            break;
        }
    }
    // A failed append is taken back whole, so the target keeps no torn tail.
    if (rc != 0)
        t.resize(oldSize);
    s.close();
    t.close();
    return rc;
}

bool saveFileWhole(const QString& file, const QByteArray& bytes)
{
    QSaveFile f(file);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(f.handle()) != 0) {
        f.cancelWriting();
        return false;
    }
#endif
    if (!f.commit())
        return false;
#ifdef Q_OS_UNIX
    // Make the rename itself durable.
    const QByteArray dirName = QFile::encodeName(QFileInfo(file).absolutePath());
    const int dfd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#endif
    return true;
}

bool baToFile(const QString& file, const QByteArray& bytes)
{
    return saveFileWhole(file, bytes);
}

std::optional<QByteArray> baFromFileOpt(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = f.size();
    QByteArray b = f.readAll();
    f.close();
    if (b.size() != size)
        return std::nullopt;
    return b;
}

QByteArray baFromFile(const QString& file, bool* ok)
{
    std::optional<QByteArray> b = baFromFileOpt(file);
    if (ok)
        *ok = bool(b);
    return b.value_or(QByteArray());
}

bool getFile(const QString& file, QStringList* lines)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (lines) {
        lines->clear();
        TextStream ts(&f, 3);
        while (!ts.atEnd())
            lines->append(ts.readLine());
    }
    f.close();
    return true;
}

bool clrFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    return true;
}

int getSecsFromFile(const QString& tableFile, int row, const QString& field, bool* ok)
{
    if (!ok)
        return 0;
    const QString text = fileKesh ? fileKesh->getReprFromFile(tableFile, row, field, QStringLiteral("0,r, "))
                                  : QString();
    bool valid = false;
    const QTime t = getTime_HHmmss(text, &valid);
    *ok = valid;
    return QTime(0, 0).secsTo(valid ? t : QTime::currentTime());
}

void dbgPrintTxtFile(const QString& file)
{
    qDebug().noquote() << "dbgPrintTxtFile:" << "file" << file;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "dbgPrintTxtFile:" << "not open";
        return;
    }
    if (f.size() == 0) {
        qDebug().noquote() << "dbgPrintTxtFile:" << "is empty";
        f.close();
        return;
    }
    TextStream ts(&f, 3);
    int n = 0;
    while (!ts.atEnd())
        qDebug().noquote() << "dbgPrintTxtFile line:" << n++ << ts.readLine();
    f.close();
    qDebug().noquote() << "dbgPrintTxtFile:" << "closed";
}
