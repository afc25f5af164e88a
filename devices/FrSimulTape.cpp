/*
 * Keeps the paper count as text in the tape's field and passes printed lines on, at once or held
 * until the outermost Batch closes.
 */
#include "devices/FrSimulTape.h"

int FrSimulTape::paperLeft() const
{
    bool ok = false;
    const int left = paperText().trimmed().toInt(&ok);
    return ok ? left : 0;
}

int FrSimulTape::usePaper(int lines, int *left)
{
    bool ok = false;
    *left = paperText().trimmed().toInt(&ok);
    if (!ok) {
        *left = 0;
        return 14;
    }
    if (*left <= 0)
        return 14;
    *left -= lines;
    setPaperText(QString::number(*left));
    return 0;
}

void FrSimulTape::appendPrinted(const QString &line, bool bold)
{
    // Escaping must come before the blanks are replaced, or the ampersand of each &nbsp; would be
    // escaped too.
    const QString text = line.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    putLine(bold ? QStringLiteral("<font size=16>%1</font>").arg(text) : QStringLiteral("<span>%1</span>").arg(text));
}

void FrSimulTape::putLine(const QString &line)
{
    if (batches > 0)
        held.append(line);
    else
        appendLine(line);
}

void FrSimulTape::appendLines(const QStringList &lines)
{
    for (const QString &line : lines)
        appendLine(line);
}

FrSimulTape::Batch::Batch(FrSimulTape *tape_) : tape(tape_)
{
    if (tape)
        ++tape->batches;
}

FrSimulTape::Batch::~Batch()
{
    // An inner batch only lowers the counter; the last one to close delivers the held lines, if
    // there are some.
    if (!tape || --tape->batches > 0 || tape->held.isEmpty())
        return;
    const QStringList lines = std::move(tape->held);
    tape->held.clear();
    tape->appendLines(lines);
}
