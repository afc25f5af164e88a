/*
 * Runs the software register with an on-screen tape as its printer. A text line goes first to the
 * base, which writes the print file, then takes one line of paper, and only then appears on the
 * tape; a failure stops it at that step. The tape's own field holds the paper count, and paper is
 * a copy renewed by usePaper and stat. init gets the tape from tapeFactory, so the factory must be
 * set before it; term or the destructor disposes of the tape.
 */
#include "devices/FrSimul.h"

#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "devices/FrSimulTape.h"
#include "fiscal/FrTabs.h"

#include <QDebug>
#include <QStringList>

// May stay empty: init tests it before the call and then works without a tape.
std::function<FrSimulTape *()> FrSimul::tapeFactory;

FrSimul::FrSimul(QObject *parent)
    : FrSimPrn(parent)
{
    charLine = 32;
    charBold = 16;
    drvNameText = QStringLiteral("Симулятор");
    frNameText = QStringLiteral("Симулятор");
    prnType = QStringLiteral("термопринтер");
    filePrefix = QStringLiteral("frsimul1");
    newStartsClean = true;
}

FrSimul::~FrSimul()
{
    if (tapeWin)
        tapeWin->dispose();
}

// A block of text (a fiscal report body) is printed line by line by the
// base, through printLine and printBold below, so it reaches the print file
// and the tape and uses its paper.
int FrSimul::usePaper(int lines)
{
    // Without a tape no paper is counted, so printing cannot run out of it.
    if (!tapeWin)
        return 0;
    return tapeWin->usePaper(lines, &paper);
}

namespace {

// The pieces of a text that fit a line of the width, broken between words
// (a word longer than the line is broken where the line ends).
QStringList wrapToWidth(const QString &text, int width)
{
    // With width 5, "ab cdefghi jk" gives "ab", "cdefg" and "hi jk". Runs of blanks shrink to one.
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString w = word;
        // Each pass shortens the word, empties the line or places the word, so the loop ends as
        // long as width is above zero; printLine checks that.
        while (!w.isEmpty()) {
            if (line.isEmpty() && w.size() > width) {
                lines << w.left(width);
                w = w.mid(width);
                continue;
            }
            if (line.isEmpty()) {
                line = w;
            } else if (line.size() + 1 + w.size() <= width) {
                line += QLatin1Char(' ') + w;
            } else {
                // The word is not used up here: the full line is put out and the same word is
                // tried again on an empty one.
                lines << line;
                line.clear();
                continue;
            }
            w.clear();
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

int FrSimul::printLine(QString text, int align)
{
    // A text longer than the tape's line goes on over the next lines: the
    // tape never cuts it.
    int end = text.size();
    // Trailing blanks do not count towards the length, so a line padded past the width is not
    // wrapped.
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    if (end > charLine && charLine > 0) {
        for (const QString &piece : wrapToWidth(text.left(end), charLine)) {
            // The pieces are no longer than charLine, so this call does not wrap again. Each piece
            // uses its own line of paper.
            const int rc = printLine(piece, align);
            if (rc)
                return rc;
        }
        return 0;
    }
    int rc = FrSimPrn::printLine(text, align);
    if (rc)
        return rc;
    const QString t = cutAlign(text, charLine, align);
    rc = usePaper(1);
    if (rc == 0 && tapeWin)
        tapeWin->appendPrinted(t, false);
    return rc;
}

int FrSimul::printBold(QString text, int align)
{
    // This test must stay here although the base has the same one. The base would call the virtual
    // printLine, which takes paper and fills the tape, and the code below would then do both a
    // second time.
    if (text.size() > charBold)
        return printLine(text, align);
    int rc = FrSimPrn::printBold(text, align);
    if (rc)
        return rc;
    const QString t = cutAlign(text, charBold, align);
    rc = usePaper(1);
    if (rc == 0 && tapeWin)
        tapeWin->appendPrinted(t, true);
    return rc;
}

// The cut mark costs one line of paper and goes to the tape alone, not through the base into the
// print file.
int FrSimul::otrezka(bool full)
{
    const QString t = (full ? tr("--- полная отрезка ---") : tr("--- частичная отрезка ---")).left(charLine);
    const int rc = usePaper(1);
    if (rc == 0 && tapeWin)
        tapeWin->putLine(t);
    return rc;
}

int FrSimul::progon()
{
    for (int i = 0; i < progonStrok; ++i) {
        const int rc = printLine(QStringLiteral("   "), 1);
        if (rc)
            return rc;
    }
    return 0;
}

FrTypeStat FrSimul::stat(QString caller)
{
    FrTypeStat st = FrSimPrn::stat(caller);
    // Read afresh from the field, since the tester may have edited it after the last printed line.
    if (tapeWin)
        paper = tapeWin->paperLeft();
    if (paper <= 0) {
        st.rc = 14;
        st.rcBak = 14;
        st.errFlags |= 1;
    }
    // Stored after the paper test, so that the kept status agrees with the returned one.
    frStat = st;
    return st;
}

int FrSimul::printTehnTitle()
{
    auto centred = [this](const QString &t) { return alignString(t, 4, charBold); };
    int rc = printBold(centred(tr("Технологическое")), 1);
    if (!rc)
        rc = printBold(centred(tr("обнуление")), 1);
    return rc;
}

int FrSimul::init(TypeDopOborudFrParam param)
{
    paper = 1000;
    const int rc = FrSimPrn::init(param);
    // 0 and 1 both mean a ready register, 1 after an emergency reset. Any other code returns
    // before a tape is made.
    if (rc != 0 && rc != 1)
        return rc;
    setFrParam(param);
    // A tape still open from an earlier init is used again, with its counter set back to 1000.
    if (!tapeWin && tapeFactory)
        tapeWin = tapeFactory();
    if (tapeWin) {
        tapeWin->setTitle(QStringLiteral("Симулятор"));
        tapeWin->setPaperText(QStringLiteral("1000"));
        tapeWin->showTape();
    }
    qrText = QStringLiteral("t=20260101T1200&s=100.00&fn=9999078900001234&i=1&fp=3000000001&n=1");
    setFrTabProg(tabsDsr, QStringLiteral("chekLenta"), QStringLiteral(".prg"), tr("Чековая лента"));
    if (rc == 1) {
        // The reset is done and logged; its tape is the operator's copy.
        int rcPrint = printTehnTitle();
        const QDateTime t = now();
        if (rcPrint == 0)
            rcPrint = printLine(t.toString(QStringLiteral("dd-MM-yy")) + QStringLiteral("  ") + t.toString(QStringLiteral("HH-mm")), 1);
        for (const QString &l : getErrText(1).split(QStringLiteral("\r\n")))
            if (rcPrint == 0)
                rcPrint = printLine(l, 1);
        // A failed slip is only logged and rc stays 1, because the reset itself has already been
        // done.
        if (rcPrint != 0)
            SysLog::logErrT(tr("Аварийное техн. обнуление не напечатано: %1").arg(getErrText(rcPrint)));
    }
    return rc;
}

int FrSimul::term(QWidget *parent)
{
    if (tapeWin) {
        tapeWin->dispose();
        // Cleared so that the destructor does not dispose of the same tape again.
        tapeWin = nullptr;
    }
    return FrSimPrn::term(parent);
}

int FrSimul::tehnObnul(int mode, QString text)
{
    // The reset is not done when its slip does not print.
    int rc = printTehnTitle();
    // mode is printed as the cashier's number and text as the name.
    if (rc == 0)
        rc = printLine(tr("Кассир ") + QString::number(mode) + QLatin1Char(' ') + text, 1);
    const QDateTime t = now();
    if (rc == 0)
        rc = printLine(t.toString(QStringLiteral("dd-MM-yy")) + QStringLiteral("  ") + t.toString(QStringLiteral("HH-mm")), 1);
    if (rc != 0)
        return rc;
    return FrSimPrn::tehnObnul(mode, text);
}

int FrSimul::smenaOtkr(int nom, QString name, bool flag)
{
    const int rc = FrSimPrn::smenaOtkr(nom, name, flag);
    return rc ? rc : 0;
}

FrTypeItogRez FrSimul::itog(JrnCurCh *chek)
{
    FrTypeItogRez rez = FrSimPrn::itog(chek);
    int code = 0;
    // The base has already worked out the receipt; the hook replaces only the result code and
    // leaves the other fields as they are.
    if (hookCode(QStringLiteral("frsimul1.dbg"), &code))
        rez.rc = code;
    return rez;
}

QPair<int, QString> FrSimul::tabProg(QString id, QWidget *parent)
{
    return FrSimPrn::tabProg(id, parent);
}
