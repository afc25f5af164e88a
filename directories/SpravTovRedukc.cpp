// Goods from back-office files: the reduction of a goods text file into
// binary goods records, the four ways of applying such a file to the goods
// directory, the exchange folder scan, the text form of the directory and the
// deletion of one record.
//
// The goods file is never moved away: every change writes the new directory
// to a new file renamed over the old one, after the old one was copied to
// the ".bak" file beside it.

#include "common/ForeignLimits.h"
#include "directories/SpravTov.h"

#include "common/ErrToFile.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/CodePages.h"
#include "common/TextFiles.h"
#include "common/TextStream.h"
#include "directories/Nalogi.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char *const kPlanOst = "план.остаток";

struct UprOpr {
    const char *prefix;
    int code;
};

const UprOpr kUprOpr[] = {
    {"$$$ADD", 0}, {"$$$RPL", 1}, {"$$$OST", 2}, {"$$$DEL", 3},
    {"$$$PRC", 4}, {"$$$OBN", 5}, {"$$$RKV", 6},
};

// The path without its last suffix ("/dat/a.tvr" -> "/dat/a").
QString withoutSuffix(const QString &path)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    return suffix.isEmpty() && !fi.fileName().endsWith(QLatin1Char('.'))
               ? path
               : path.left(path.size() - suffix.size() - 1);
}

// Sorter room for files of this many bytes: two and a half times (files too
// large for that are refused by the sorter as lacking room).
int roomFor(qint64 bytes)
{
    return int(qMin<qint64>(bytes * 2 + bytes / 2, INT_MAX));
}

} // namespace

QString SpravTov::uprOprToName(int code)
{
    switch (code) {
    case 0:
        return tr("Добавление справочника товаров/количества");
    case 1:
        return tr("Замена справочника товаров");
    case 2:
        return tr("Обновление остатка");
    case 3:
        return tr("Удаление позиций");
    case 4:
        return tr("Переоценка(т.е. замена цены)");
    case 5:
        return tr("Обновление информации(всё кроме остатка)");
    default:
        return tr("Неизвестный управляющий оператор");
    }
}

// ---------------------------------------------------------------------------
// Reduction

bool SpravTov::redukcTov(const QString &txtFile, const QString &binFile, const QString &repFile,
                         int codec, char sep, bool *run, int *oper, bool detailed, bool debug, bool *cutOut)
{
    if (debug)
        qDebug() << "SpravTov::redukcTov:" << txtFile << binFile << repFile << codec << sep
                 << detailed;
    if (oper)
        *oper = 0;
    if (cutOut)
        *cutOut = false;
    ErrToFile rep;
    // Without its file the report's lines go to the debug log.
    if (!rep.init(repFile))
        TabLog::logErrT(tr("Не создан файл отчёта <%1>").arg(repFile));

    QFile txt(txtFile);
    if (!txt.exists()) {
        rep.putLine(tr("Нет файла tvr: %1").arg(txtFile));
        return false;
    }
    if (!txt.open(QIODevice::ReadOnly)) {
        rep.putLine(tr("Не открыт файл tvr: %1").arg(txtFile));
        return false;
    }
    QFile bin(binFile);
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        rep.putLine(tr("Не создан файл dbt: %1").arg(binFile));
        return false;
    }

    const int nf = tovDsr && tovDsr->flds ? tovDsr->flds->size() : 0;
    const bool nalogLast = nalogFld && nalogNdx >= 0 && nalogNdx == nf - 1;
    // Lines are read as bytes: a plain goods line (no command, no blanks
    // around it, every field there) is converted from its bytes; any other
    // line is decoded and goes the text way, with its messages.
    QTextCodec *tc = intToCodec(codec);
    QByteArray rec;
    auto fromBytes = [&](const QByteArray &b) {
        if (b.isEmpty() || b.startsWith("$$$") || quint8(b.front()) <= ' ' || quint8(b.back()) <= ' '
            || quint8(b.front()) == 0xA0 || quint8(b.back()) == 0xA0)
            return false;
        rec = tovDsr->dfltRec;
        const char *item = b.constData();
        const char *end = item + b.size();
        for (int i = 0; i < nf; ++i) {
            if (!item)
                return false;
            const char *cut = static_cast<const char *>(std::memchr(item, sep, size_t(end - item)));
            const char *itemEnd = cut ? cut : end;
            bool done = false;
            if (i == nalogNdx && nalogFld) {
                // testTovNalog on the bytes: a number 0 to 14 stays, anything else is 0
                int v = 0;
                const int len = int(itemEnd - item);
                bool num = len > 0 && len <= 2;
                for (int k = 0; num && k < len; ++k) {
                    num = item[k] >= '0' && item[k] <= '9';
                    v = v * 10 + (item[k] - '0');
                }
                const bool keep = num && v <= 14;
                done = TabDsr::bytesToRec(keep ? item : "0", keep ? len : 1, codec, &rec, tovDsr->flds->at(i), true);
            } else {
                done = TabDsr::bytesToRec(item, int(itemEnd - item), codec, &rec, tovDsr->flds->at(i), true);
            }
            if (!done)
                return false;
            item = cut ? cut + 1 : nullptr;
        }
        return true;
    };
    bool ok = true;
    int linesRead = 0;
    int dataLines = 0;
    bool writeFailed = false;
    QByteArray lineBuf;
    while (!textAtEnd(txt)) {
        QByteArray bytes = readRawLine(&txt, &lineBuf, ForeignLimit::kLine, nullptr); // the work file the load made, of lines within the bound
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        if (linesRead == 0 && codec == 3 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        ++linesRead;
        if (linesRead % 101 == 0) {
            emit snRedukcTov(linesRead);
            QCoreApplication::processEvents();
            if (run && !*run) {
                ok = false;
                break;
            }
        }
        if (nf > 0 && fromBytes(bytes)) {
            ++dataLines;
            if (bin.write(rec) != rec.size()) {
                TabLog::logText(QStringLiteral("SpravTov::redukcTov write: ") + tc->toUnicode(bytes));
                writeFailed = true;
                break;
            }
            continue;
        }
        const QString raw = tc->toUnicode(bytes);
        if (oper && raw.startsWith(QLatin1String("$$$"))) {
            bool known = false;
            for (const UprOpr &u : kUprOpr) {
                if (raw.startsWith(QLatin1String(u.prefix))) {
                    *oper = u.code;
                    known = true;
                    break;
                }
            }
            if (!known) {
                rep.putLine(raw);
                rep.putLine(tr("Неизвестный управляющий оператор, строка %1: ").arg(dataLines));
                ok = false;
            }
            continue;
        }
        const QString line = raw.trimmed();
        QStringList items = line.split(QLatin1Char(sep));
        ++dataLines;
        if (line.isEmpty())
            continue;
        if (nalogFld && nalogNdx >= 0) {
            if (items.size() > nalogNdx)
                items[nalogNdx] = Nalogi::testTovNalog(items.at(nalogNdx));
            else if (nalogLast && items.size() == nalogNdx)
                items << QStringLiteral("0");
        }
        // A short line takes the defaults of the fields it lacks: the report
        // names it only where the line is refused, the log always.
        const bool tooShort = items.size() < nf;
        if (tooShort)
            TabLog::logText(QStringLiteral("SpravTov::redukcTov: строка %1 короче описания: ").arg(dataLines) + line);
        int bad = -1;
        int badType = 0;
        // Fields the line lacks take their defaults.
        const std::unique_ptr<QByteArray> rec(
            TabDsr::strListToRec(tovDsr, items, &bad, true, &badType, true));
        if (bad < 0) {
            if (bin.write(*rec) != rec->size()) {
                TabLog::logText(QStringLiteral("SpravTov::redukcTov write: ") + line);
                writeFailed = true;
                break;
            }
            continue;
        }
        if (tooShort)
            rep.putLine(tr("Ошибка редукции, строка %1: слишком короткая строка").arg(dataLines));
        rep.putLine(line);
        if (detailed)
            rep.putLine(tr("Ошибка редукции, строка %1, поле %2: %3")
                            .arg(dataLines)
                            .arg(bad + 1)
                            .arg(items.value(bad)));
        else
            rep.putLine(tr("Ошибка редукции, поле %1: ").arg(bad + 1));
        ok = false;
    }
    // A text that failed to read midway gave a part of the goods, the last
    // line maybe cut: its binary file is no directory either.
    const bool readFailed = textReadFailed(txt);
    if (readFailed)
        rep.putLine(tr("Ошибка чтения файла tvr: %1: %2").arg(txtFile, txt.errorString()));
    // A binary file that could not be written whole (a full disk) holds no
    // directory: it is left empty, or removed where it cannot be emptied,
    // and the caller is told, so that no part of it is applied even where
    // the disk keeps it as it is.
    const bool writeCut = !bin.flush() || writeFailed;
    const bool cut = writeCut || readFailed;
    bin.close();
    if (cut) {
        if (writeCut)
            rep.putLine(tr("Ошибка записи файла dbt: %1").arg(binFile));
        if (!emptyOrRemove(binFile))
            TabLog::logText(tr("Файл dbt <%1> после ошибки записи не очищен и не удалён").arg(binFile));
        if (cutOut)
            *cutOut = true;
        ok = false;
    }
    txt.close();
    rep.term();
    return ok;
}

// ---------------------------------------------------------------------------
// Applying a binary goods file

void SpravTov::sorterError(const QString &text, const QString &file)
{
    setErrorString(text, true);
    TabLog::logText(text + tr(" Справочник <%1>").arg(file));
}

bool SpravTov::sortNewFile(const QString &file, int room, bool fold)
{
    SortMerge sm(room);
    bool ok = sm.errorString().isEmpty();
    // A file in the goods' order already, each key once (as a back office
    // mostly sends it), is left as it is: sorted, it would be written back
    // the same.
    if (ok && !sm.stTestSort(file, tovDsr))
        ok = sm.stSort(file, tovDsr);
    // Records of one key fold into the first, their planned stock summed.
    if (ok && fold)
        ok = sm.stSumDubl(file, QString::fromUtf8(kPlanOst), tovDsr);
    if (!ok)
        sorterError(sm.errorString(), file);
    return ok;
}

bool SpravTov::saveSprTov(bool log)
{
    const QString ffn = srabPath + tovFn;
    if (fileSize(ffn) <= 0)
        return true;
    // Copied, not moved: the goods file stays in place until its successor
    // is renamed over it.
    const std::optional<QByteArray> bytes = baFromFileOpt(ffn);
    const bool ok = bytes && saveFileWhole(srabPath + bakFn, *bytes);
    if (log)
        qDebug() << "SpravTov::saveSprTov:" << tovFn << bakFn << ok;
    if (!ok) {
        setErrorString(tr("Ошибка сохранения справочника в <%1>").arg(bakFn), true);
        TabLog::logText(errText);
    }
    return ok;
}

bool SpravTov::rplSprTov(const QString &file, bool log)
{
    if (log)
        qDebug() << "SpravTov::rplSprTov:" << file;
    const qint64 size = fileSize(file);
    if (size < 0 || !QFileInfo::exists(file)) {
        setErrorString(tr("Справочник не найден"), true);
        return false;
    }
    if (size > 0 && !sortNewFile(file, roomFor(size), true))
        return false;
    return saveSprTov(log) && newSprTov(file, log);
}

bool SpravTov::mergeIntoSprTov(const QString &file, int mode, const QString &fieldName, bool log,
                               const char *opName)
{
    const QString goods = srabPath + tovFn;
    const QString tmp = srabPath + tmpFn;
    SortMerge sm(roomFor(qint64(fileSize(file)) + fileSize(goods)));
    bool ok = sm.errorString().isEmpty()
              && sm.stMerge(goods, file, tmp, fieldName, mode, tovDsr);
    if (!ok) {
        QFile::remove(tmp);
        sorterError(sm.errorString(), file);
        return false;
    }
    if (!saveSprTov(log)) {
        QFile::remove(tmp);
        return false;
    }
    // Written whole and synced by the merge; its name on the disk too
    // before the merge is reported.
    ok = std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(goods).constData()) == 0
         && syncFolderOf(goods);
    if (log)
        qDebug() << "SpravTov::" << opName << file << ok;
    if (!ok) {
        QFile::remove(tmp);
        setErrorString(tr("Ошибка замены справочника"), true);
        TabLog::logText(errText + tr(" Справочник <%1>").arg(file));
    }
    return ok;
}

bool SpravTov::addKolTov(const QString &file, bool log)
{
    const int size = fileSize(file);
    if (size <= 0)
        return true;
    // Not only the commands add: the EGAIS waybill's goods file is kept as
    // it is, made under an earlier goods layout or lying in the exchange
    // folder's archive, and a part of a record would go into the directory.
    if (recLen <= 0 || size % recLen != 0) {
        setErrorString(tr("Размер справочника не кратен длине записи"), true);
        return false;
    }
    if (fileSize(srabPath + tovFn) <= 0)
        return rplSprTov(file, log);
    if (!sortNewFile(file, roomFor(size), true))
        return false;
    return mergeIntoSprTov(file, 1, isPlanOst() ? QString::fromUtf8(kPlanOst) : QString(), log,
                           "addKolTov:");
}

bool SpravTov::rplKolTov(const QString &file, bool log)
{
    return rplRekvTov(file, log);
}

bool SpravTov::rplRekvTov(const QString &file, bool log)
{
    const int size = fileSize(file);
    if (size <= 0)
        return true;
    if (fileSize(srabPath + tovFn) <= 0)
        return rplSprTov(file, log);
    if (!sortNewFile(file, roomFor(size), false))
        return false;
    return mergeIntoSprTov(file, 3, QString(), log, "rplRekvTov:");
}

bool SpravTov::delTovTov(const QString &file, bool log)
{
    const int size = fileSize(file);
    if (size <= 0 || fileSize(srabPath + tovFn) <= 0)
        return true;
    if (!sortNewFile(file, roomFor(size), false))
        return false;
    return mergeIntoSprTov(file, 4, QString(), log, "delTovTov:");
}

int SpravTov::checkAndApply(const QString &file, bool add)
{
    if (!QFileInfo::exists(file)) {
        setErrorString(tr("Справочник не найден"), true);
        return RdNoFile;
    }
    if (recLen <= 0 || fileSize(file) % recLen != 0) {
        setErrorString(tr("Размер справочника не кратен длине записи"), true);
        return RdBadSize;
    }
    if (add)
        return addKolTov(file, true) ? RdOk : RdAddFailed;
    return rplSprTov(file, true) ? RdOk : RdRplFailed;
}

int SpravTov::replace(const QString &file)
{
    return checkAndApply(file, false);
}

int SpravTov::append(const QString &file)
{
    return checkAndApply(file, true);
}

int SpravTov::cmd(int command, const QString &file, bool dropReport)
{
    if (command != 'A' && command != 'P')
        return RdBadCmd;
    const bool add = command == 'A';
    // Goods the directory could not take (a failed write) stay in their
    // file for the next scan; a file that is wrong in itself goes.
    const auto applied = [](int r) { return r != RdAddFailed && r != RdRplFailed; };
    if (QFileInfo(file).suffix().toLower() == QLatin1String("dbt")) {
        const int r = add ? append(file) : replace(file);
        if (applied(r))
            QFile::remove(file);
        return r;
    }
    const QString base = withoutSuffix(file);
    const QString dbt = base + QStringLiteral(".dbt");
    const QString rep = base + QStringLiteral(".rep");
    if (!redukcTov(file, dbt, rep, 1, ',', nullptr, nullptr, true, false)) {
        // Nothing of a file with bad lines is applied: the text stays beside
        // its report for the back office to mend.
        QFile::remove(dbt);
        TabLog::logText(tr("Файл <%1> не применён: ошибки редукции в <%2>").arg(file, rep));
        return RdTextErrors;
    }
    if (dropReport)
        QFile::remove(rep);
    const int r = add ? append(dbt) : replace(dbt);
    QFile::remove(dbt);
    if (applied(r))
        QFile::remove(file);
    return r;
}

// ---------------------------------------------------------------------------
// Exchange folder scan

void SpravTov::execExtOper(const QString &ext)
{
    const QString dir = srabPath + QStringLiteral("/dat/");
    const QStringList names = QDir(dir).entryList(QStringList{QStringLiteral("*.") + ext},
                                                  QDir::Files, QDir::Name);
    // Several files of one kind are applied one by one in name order.
    for (const QString &name : names) {
        const QString full = dir + name;
        if (name == QLatin1String("pkm.tvr") || name == QLatin1String("pkm.tvs")) {
            noExtOper(full, ext);
        } else if (ext == QLatin1String("tvr") || ext == QLatin1String("tvs")) {
            // The scan has no one to answer: a file not applied is logged
            // (a text with bad lines keeps its report beside it).
            const int r = cmd(ext == QLatin1String("tvr") ? 'P' : 'A', full, false);
            if (r != RdOk)
                TabLog::logErrT(tr("Справочник товаров: файл <%1> не применён, код %2").arg(full).arg(r));
        } else {
            QFile::remove(full);
            noExtOper(full, ext);
        }
    }
}

void SpravTov::noExtOper(const QString &file, const QString &ext)
{
    QFile rep(withoutSuffix(file) + QStringLiteral(".rep"));
    if (!rep.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        TabLog::logText(tr("Не создан файл отчёта <%1>").arg(rep.fileName()));
        return;
    }
    rep.write((tr("Файл <%1>. Операция для расширения <%2> не реализована.")
                   .arg(QFileInfo(file).fileName(), ext)
               + QStringLiteral("\r\n"))
                  .toUtf8());
    rep.close();
}

void SpravTov::slTestChangeDir()
{
    for (const char *ext : {"tvr", "tvs", "ost", "tov", "tvd"})
        execExtOper(QString::fromLatin1(ext));
}

// ---------------------------------------------------------------------------
// Text form of the directory and deletion of one record

bool SpravTov::spravTovToTvr(const QString &binFile, const QString &txtFile, char sep)
{
    const std::optional<QByteArray> bytes = baFromFileOpt(binFile);
    if (!bytes)
        return true;
    QFile txt(txtFile);
    if (!txt.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    TextStream out(&txt, 1);
    for (int i = 0; recLen > 0 && (i + 1) * recLen <= bytes->size(); ++i) {
        QByteArray rec = bytes->mid(i * recLen, recLen);
        out.writeTextCrLf(tovToReadable(&rec, -1, sep));
    }
    const bool failed = out.status() != QTextStream::Ok;
    txt.close();
    return failed;
}

bool SpravTov::udalRec(int n)
{
    const QString ffn = srabPath + tovFn;
    const std::optional<QByteArray> bytes = baFromFileOpt(ffn);
    if (!bytes || recLen <= 0 || n < 0 || qint64(n + 1) * recLen > bytes->size())
        return false;
    if (!saveSprTov(false))
        return false;
    QByteArray rest = *bytes;
    rest.remove(n * recLen, recLen);
    return saveFileWhole(ffn, rest);
}
