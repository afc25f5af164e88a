/*
 * Reads and writes the record of moved acts as tab-separated UTF-8 lines. read turns the file into
 * a map and write puts a whole map back, so a change is made by reading, altering the map and
 * writing all of it. For numbers from 0 to kMaxNumber, runsOf and numbersOf undo each other in the
 * last column.
 */
#include "egais/writeoff/ArchivedActs.h"

#include "common/FileUtils.h"

#include <QFile>
#include <QList>

namespace {

// "1-3,7": the runs of the sorted numbers
QByteArray runsOf(const std::set<int> &numbers)
{
    QByteArray out;
    for (auto it = numbers.cbegin(); it != numbers.cend();) {
        const int first = *it;
        int last = first;
        for (++it; it != numbers.cend() && *it == last + 1; ++it)
            last = *it;
        if (!out.isEmpty())
            out += ',';
        out += QByteArray::number(first);
        if (last != first)
            out += '-' + QByteArray::number(last);
    }
    return out;
}

std::set<int> numbersOf(const QByteArray &text)
{
    std::set<int> out;
    for (const QByteArray &run : text.split(',')) {
        const QList<QByteArray> ends = run.split('-');
        bool a = false, b = false;
        const int first = ends.value(0).toInt(&a);
        const int last = ends.size() == 2 ? ends.at(1).toInt(&b) : first;
        // A part that is not one number or a pair is skipped: "1-" and "a" add nothing. "3-1"
        // passes here but adds nothing either, since the loop below does not start.
        if (!a || (ends.size() == 2 && !b) || ends.size() > 2)
            continue;
        // The bounds keep a damaged run small: 9998-20000 adds only 9998 and 9999.
        for (int n = qMax(first, 0); n <= qMin(last, ArchivedActs::kMaxNumber); ++n)
            out.insert(n);
    }
    return out;
}

} // namespace

ArchivedActs::ArchivedActs(const QString &path) : file(path) {}

bool ArchivedActs::exists() const
{
    return QFile::exists(file);
}

QMap<QString, ArchivedActs::Shift> ArchivedActs::read() const
{
    QMap<QString, Shift> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QList<QByteArray> parts = raw.trimmed().split('\t');
        // Drops the empty piece after the last line feed along with damaged lines. Of two lines
        // with one key the later stands.
        if (parts.size() < 3 || parts.size() > 4 || parts.at(0).isEmpty())
            continue;
        Shift s;
        s.top = QString::fromUtf8(parts.at(1));
        s.done = parts.at(2) == "1";
        if (parts.size() == 4)
            s.numbers = numbersOf(parts.at(3));
        out.insert(QString::fromUtf8(parts.at(0)), s);
    }
    return out;
}

bool ArchivedActs::write(const QMap<QString, Shift> &shifts) const
{
    QByteArray out;
    for (auto it = shifts.cbegin(); it != shifts.cend(); ++it) {
        // Key and top go out as they are, so neither may hold a tab or a line feed.
        out += it.key().toUtf8() + '\t' + it->top.toUtf8() + '\t' + (it->done ? "1" : "0");
        if (!it->numbers.empty())
            out += '\t' + runsOf(it->numbers);
        out += '\n';
    }
    return saveFileWhole(file, out);
}
