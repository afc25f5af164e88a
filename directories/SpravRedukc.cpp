#include "directories/SpravRedukc.h"

#include "common/FileUtils.h"
#include "common/TextStream.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace {

// An integer field must read back as the number the text gave: a value its
// width cannot hold would silently become another number.
bool intFits(const QString &text, QByteArray *rec, BinFldDsr *fld)
{
    if (!fld || fld->type != BinFldDsr::INTEGER)
        return true;
    bool ok = false;
    const qint64 v = TabDsr::strToInt64(text, BinFldDsr::INTEGER, &ok);
    return ok && TabDsr::int64FromRec(rec, fld) == v;
}

} // namespace

SpravRedukc::SpravRedukc(BinTabDsr *layout, const QString &srcKind, const QString &dstKind)
    : noSrcText(QObject::tr("Нет файла %1: ").arg(srcKind)),
      noOpenText(QObject::tr("Не открыт файл %1: ").arg(srcKind)),
      noDstText(QObject::tr("Не создан файл %1: ").arg(dstKind)),
      dsr(layout)
{
}

int SpravRedukc::convert(QStringList *parts, QByteArray *rec) const
{
    if (!dsr || !dsr->flds || dsr->flds->isEmpty())
        return 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int err = -1;
        int errType = 0;
        std::unique_ptr<QByteArray> r(TabDsr::strListToRec(dsr, *parts, &err, false, &errType, true));
        if (err < 0) {
            const int n = qMin(parts->size(), dsr->flds->size());
            for (int i = 0; i < n && err < 0; ++i)
                if (!intFits(parts->at(i), r.get(), dsr->flds->at(i)))
                    err = i;
        }
        if (err < 0) {
            *rec = *r;
            return -1;
        }
        // An enumeration given by the number of its item is tried once more
        // with the item's text.
        BinFldDsr *fld = err < dsr->flds->size() ? dsr->flds->at(err) : nullptr;
        if (attempt > 0 || err != enumByNumber || err >= parts->size() || !fld || !fld->enumTexts)
            return err;
        bool isNum = false;
        const int m = parts->at(err).toInt(&isNum, 10);
        if (!isNum || m < 0 || m >= fld->enumTexts->size())
            return err;
        (*parts)[err] = fld->enumTexts->at(m);
    }
    return -1;
}

bool SpravRedukc::repeated(QByteArray *rec)
{
    BinFldDsr *fld = dsr && dsr->flds && uniqueInt >= 0 && uniqueInt < dsr->flds->size()
                         ? dsr->flds->at(uniqueInt)
                         : nullptr;
    if (!fld)
        return false;
    const qint64 v = TabDsr::int64FromRec(rec, fld);
    if (v <= 0)
        return false;
    if (seen.contains(v))
        return true;
    seen.insert(v);
    return false;
}

QString SpravRedukc::echo(const QString &line, char separator) const
{
    QStringList parts = line.split(QLatin1Char(separator));
    if (echoMask < 0 || echoMask >= parts.size())
        return line;
    parts[echoMask] = QStringLiteral("***");
    return parts.join(QLatin1Char(separator));
}

bool SpravRedukc::run(const QString &source, const QString &target, const QString &report,
                      int codePage, char separator)
{
    QFile rep(report);
    if (!rep.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    TextStream out(&rep, 3);
    auto fileLine = [&out](const QString &prefix, const QString &name) {
        out.writeText(prefix + name + QStringLiteral(".\r\n"));
        out.flush();
        return false;
    };
    QFile src(source);
    if (!src.exists())
        return fileLine(noSrcText, source);
    if (!src.open(QIODevice::ReadOnly))
        return fileLine(noOpenText, source);
    QFile dst(target);
    if (!dst.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fileLine(noDstText, target);

    TextStream in(&src, codePage);
    seen.clear();
    bool result = true;
    bool writeFailed = false;
    int lineNo = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        QStringList parts = line.split(QLatin1Char(separator));
        QByteArray rec;
        int err = convert(&parts, &rec);
        if (err < 0 && repeated(&rec))
            err = uniqueInt;
        if (err < 0) {
            if (dst.write(rec) != rec.size()) {
                writeFailed = true;
                break;
            }
            continue;
        }
        out.writeTextCrLf(echo(line, separator));
        out.writeText(QObject::tr("Ошибка редукции строка %1, поле %2: ").arg(lineNo).arg(err + 1)
                      + QStringLiteral(".\r\n"));
        out.flush();
        result = false;
    }
    // A source that failed to read midway gave a part of the table, its
    // last line maybe cut; a target that could not be written whole (a full
    // disk) holds no records either: it is left empty (or removed), so that
    // no caller loads the records of a part in place of the whole table.
    const bool readFailed = in.readFailed();
    if (readFailed)
        fileLine(QObject::tr("Ошибка чтения файла: "), source);
    const bool writeCut = !dst.flush() || writeFailed;
    if (writeCut)
        fileLine(QObject::tr("Ошибка записи файла: "), target);
    if (writeCut || readFailed) {
        dst.close();
        if (!emptyOrRemove(target))
            fileLine(QObject::tr("Не очищен файл: "), target);
        result = false;
    }
    dst.close();
    src.close();
    rep.close();
    return result;
}
