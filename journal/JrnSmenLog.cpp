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

// No line of the protocol is longer: a line is one record in readable form.
constexpr qint64 kLineBound = 64 * 1024;

// How the protocol ends, read back from its end: its last whole line (ended
// by a line feed) and where the whole lines end. Bytes behind the last line
// feed are a line a write cut short left (a power cut in the middle of an
// append); farther back than the bound no line end is looked for, and such
// an end is not one of the program's lines (ended false).
struct LogEnd
{
    QString last;
    qint64 whole = 0;
    bool ended = true;
};

// The end of the open protocol; false when it does not read (how it ends is
// then not known), with the reason in error. What it reads is bounded by its
// last two lines, however long the shift.
bool readLogEnd(QFile *f, LogEnd *end, QString *error)
{
    const qint64 size = f->size();
    QByteArray tail;
    qint64 from = size;
    while (from > 0) {
        const qint64 n = qMin<qint64>(4096, from);
        from -= n;
        QByteArray block;
        if (f->seek(from))
            block = f->read(n);
        if (block.size() != n) {
            *error = QStringLiteral("%1, прочитано %2 байт с конца из %3.").arg(f->errorString()).arg(size - from).arg(size);
            return false;
        }
        tail.prepend(block);
        const int feed = tail.lastIndexOf('\n');
        if (feed < 0 && tail.size() > kLineBound)
            break;
        const int before = feed > 0 ? tail.lastIndexOf('\n', feed - 1) : -1;
        if (feed >= 0 && (before >= 0 || from == 0 || feed - before > kLineBound)) {
            end->whole = from + feed + 1;
            end->last = QString::fromUtf8(tail.mid(before + 1, feed - before - 1));
            if (end->last.endsWith(QLatin1Char('\r')))
                end->last.chop(1);
            return true;
        }
    }
    end->whole = 0;
    end->last.clear();
    end->ended = from == 0;
    return true;
}

// Appends UTF-8 text to the protocol behind its last whole line and puts it
// on the disk. A line a write cut short left at its end goes first; when it
// cannot go, nothing is written behind it. An end that is no line of the
// program's is kept and the text begins on a line of its own. With an end
// line given, a protocol whose last line is no end line ("---"), or that does
// not read, gets it before the text. False when the file does not open or the
// text is not all on the disk (the file then cut back to what it was); a
// protocol that does not read leaves the reason in unread.
bool appendToLog(const QString &path, const QString &text, const QString &endLine, QString *unread)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return false;
    LogEnd end;
    const bool read = readLogEnd(&f, &end, unread);
    QByteArray bytes = text.toUtf8();
    if (read && end.ended && end.whole < f.size()) {
        SysLog::logErrT(QObject::tr("Протокол чеков %1: снята строка, не дописанная до конца (%2 байт).")
                            .arg(path)
                            .arg(f.size() - end.whole));
        if (!f.resize(end.whole))
            return false;
    }
    const bool endsReceipt = read && end.ended && (end.whole == 0 || end.last.startsWith(QStringLiteral("---")));
    if (!endLine.isEmpty() && !endsReceipt)
        bytes.prepend(endLine.toUtf8());
    if (read && !end.ended)
        bytes.prepend("\r\n");
    return appendOrCutBack(&f, [&bytes](QFile *file) {
        return file->write(bytes) == bytes.size() && ::fsync(file->handle()) == 0;
    });
}

} // namespace

bool JrnSmen::chekToLog(JrnCurCh *chek, int kind, int fr)
{
    const QString sep = getOption(QStringLiteral("разделитель для текстового журнала"), QStringLiteral(";"));
    const QString text = getSymChek(chek);
    const QString path = srabPath + protFn;
    // A receipt before that has no end line gets one ahead of this one, also
    // when the protocol does not read (it may end without one).
    QString unread;
    const bool written = appendToLog(
        path, text, QStringLiteral("---%1Чек незаписан%2Нет информации о записи в журнал\r\n").arg(sep, sep), &unread);
    if (!unread.isEmpty())
        lastMsg(1, tr("Протокол чеков %1 не прочитан: %2").arg(path, unread));
    if (!written)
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
    QString unread;
    if (appendToLog(srabPath + protFn, line + QStringLiteral("\r\n"), QString(), &unread))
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
    // A last line without its line end is a write cut short: it is no
    // line of the receipt (a start cut off would read as the start, an end
    // as the receipt's end).
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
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
