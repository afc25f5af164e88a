// The receipt protocol of the current shift: every receipt in readable lines
// before its registration, followed by an end line once the outcome is known.

#include "journal/JrnSmen.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

#include <optional>

#include <unistd.h>

namespace {

// The last line of the register's copy: the journal's count of records as it was made.
const char kCopyAtMark[] = "записей в журнале";

// Appends UTF-8 text to a file and puts it on the disk; false when the file
// does not open or the text is not all on the disk, and then the file is
// cut back to what it was.
bool appendToFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    const QByteArray bytes = text.toUtf8();
    return appendOrCutBack(&f, [&bytes](QFile *file) {
        return file->write(bytes) == bytes.size() && file->flush() && ::fsync(file->handle()) == 0;
    });
}

// The last line of a file; none when the file cannot be read whole (how it
// ends is then not known), with the reason in error.
std::optional<QString> lastLineOf(const QString &path, QString *error)
{
    QFile f(path);
    QByteArray bytes;
    if (!f.open(QIODevice::ReadOnly) || !readWhole(&f, &bytes)) {
        *error = QStringLiteral("%1, прочитано %2 байт из %3.").arg(f.errorString()).arg(bytes.size()).arg(f.size());
        return std::nullopt;
    }
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last();
}

} // namespace

bool JrnSmen::chekToLog(JrnCurCh *chek, int kind, int fr)
{
    const QString sep = getOption(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    const QString text = getSymChek(chek);
    const QString path = srabPath + protFn;
    QString prefix;
    QFile probe(path);
    if (probe.exists() && probe.size() > 0) {
        // A protocol that does not read may end without its end line: the
        // line is supplied, as for a receipt that had none.
        QString error;
        const std::optional<QString> last = lastLineOf(path, &error);
        if (!last)
            lastMsg(1, tr("Протокол чеков %1 не прочитан: %2").arg(path, error));
        if (!last || !last->startsWith(QStringLiteral("---")))
            prefix = QStringLiteral("---%1Чек незаписан%2Нет информации о записи в журнал\r\n").arg(sep, sep);
    }
    if (!appendToFile(path, prefix + text))
        return false;
    if (kind == 2 && !lastChekPattern.isEmpty()) {
        // The copy for the register is whole on the disk or not there. It
        // ends with the journal's count of records as it was made: what the
        // receipt writes into the journal comes after them (two cancelled
        // receipts in a row may be alike to the letter, their number
        // the same).
        const QString copy = lastChekPattern.arg(fr) + QStringLiteral(".log");
        const QString mark = QStringLiteral("---%1%2%1%3\r\n").arg(sep, QString::fromUtf8(kCopyAtMark)).arg(records());
        if (!saveFileWhole(copy, (text + mark).toUtf8())) {
            QFile::remove(copy);
            return false;
        }
    }
    return true;
}

bool JrnSmen::chekEndLog(int outcome, const QString &text)
{
    qDebug() << "JrnSmen::chekEndLog:" << outcome << text;
    if (outcome != 0 && outcome != 1)
        return true;
    const QString sep = getOption(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    QString line = QStringLiteral("---") + sep + (outcome == 0 ? tr("Чек записан") : tr("Чек незаписан"));
    line += text.isEmpty() ? sep : sep + text + sep;
    if (appendToFile(srabPath + protFn, line + QStringLiteral("\r\n")))
        return true;
    lastMsg(1, tr("Не записана строка конца чека в протокол %1: %2").arg(srabPath + protFn, line));
    return false;
}

QStringList JrnSmen::chekFromLog(int *kind, int *fr)
{
    QFile f(srabPath + protFn);
    if (!f.open(QIODevice::ReadOnly))
        return QStringList();
    // Read whole first: a protocol that fails to read part-way is
    // unreadable, its last receipt unknown (the end line may be in the part
    // not read).
    QByteArray bytes;
    if (!readWhole(&f, &bytes)) {
        SysLog::logErrT(tr("Протокол чеков %1 не прочитан: %2, прочитано %3 байт из %4.")
                            .arg(f.fileName(), f.errorString())
                            .arg(bytes.size())
                            .arg(f.size()));
        return QStringList();
    }
    const QString sep = getOption(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    if (kind)
        *kind = 0;
    QStringList result;
    bool open = false;
    QTextStream ts(bytes, QIODevice::ReadOnly);
    ts.setCodec("UTF-8");
    while (!ts.atEnd()) {
        const QString line = ts.readLine();
        const QStringList parts = line.split(sep);
        if (line.isEmpty() || parts.isEmpty())
            continue;
        if (open)
            result.append(line);
        const QString first = parts.first();
        if (first == QStringLiteral("ПрдЧек") || first == QStringLiteral("ВзвПрдЧек")) {
            result = QStringList{line};
            if (kind)
                *kind = first == QStringLiteral("ПрдЧек") ? 2 : 3;
            if (fr)
                *fr = line.contains(QStringLiteral("фр=1")) ? 1 : 0;
            open = true;
        } else if (first == QStringLiteral("КонЧек")) {
            open = false;
        } else if (first == QStringLiteral("---")) {
            if (kind)
                *kind = 0;
            open = false;
        }
    }
    if (open) {
        qDebug() << "JrnSmen::chekFromLog chek error:" << result;
        result.clear();
    }
    return result;
}

QByteArray JrnSmen::chekSlToBa(const QStringList &lines)
{
    QByteArray res;
    if (!jrn)
        return res;
    const QString sep = getOption(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    for (const QString &l : lines) {
        // An empty line is no record (it would read as a blank header).
        if (l.trimmed().isEmpty())
            continue;
        QString line = l;
        QByteArray r = jrn->recFromReadable(line, sep);
        if (r.size() != jrn->recLen)
            continue;
        // The text has no place for how a cash rounding is spread over the
        // lines: a receipt read back from it (the register's copy, the
        // protocol), which is journalled now, was rounded under the setting
        // in force, and keeps that way for its returns.
        if (jrn->s1OkrSpread && jrn->getOper(&r) == jrn->kopNALOKRRM
            && TabDsr::intFromRec(&r, jrn->s1OkrSpread) == Jrn::okrUnmarked)
            TabDsr::intToRec(JrnCurCh::okrSpreadInForce(), &r, jrn->s1OkrSpread);
        res += r;
    }
    return res;
}

// The journal's count of records the last line of a register's copy gives;
// none when the line is not that mark.
std::optional<qint64> JrnSmen::copyMark(const QString &line)
{
    const QString sep = getOption(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    const QStringList parts = line.split(sep);
    if (parts.size() != 3 || parts[0] != QLatin1String("---") || parts[1] != QString::fromUtf8(kCopyAtMark))
        return std::nullopt;
    bool ok = false;
    const qint64 n = parts[2].toLongLong(&ok);
    return ok && n >= 0 ? std::optional<qint64>(n) : std::nullopt;
}

qint64 JrnSmen::copyJournalAt(const QString &file)
{
    QFile f(file);
    QByteArray bytes;
    if (!f.open(QIODevice::ReadOnly) || !readWhole(&f, &bytes))
        return 0;
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines.isEmpty() ? 0 : copyMark(lines.last()).value_or(0);
}

QByteArray JrnSmen::chekFileToBa(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // A copy read part-way is no receipt: its lines not read are missing.
    QByteArray bytes;
    if (!readWhole(&f, &bytes)) {
        SysLog::logErrT(tr("Копия чека %1 не прочитана: %2, прочитано %3 байт из %4.")
                            .arg(file, f.errorString())
                            .arg(bytes.size())
                            .arg(f.size()));
        return QByteArray();
    }
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The journal's count it ends with is no record of the receipt.
    if (!lines.isEmpty() && copyMark(lines.last()))
        lines.removeLast();
    return chekSlToBa(lines);
}
