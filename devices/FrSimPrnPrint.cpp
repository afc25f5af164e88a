// The software register's printing into its print file, the marked-up
// blocks, header and advertising lines, QR codes, the mark checks and the
// service operations.
#include "devices/FrSimPrn.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "common/WaitNoLoop.h"
#include "devices/DeviceParams.h"
#include "fiscal/EgaisSlip.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTabs.h"
#include "tables/SysAdm.h"
#include "tables/FileKesh.h"

#include <QDebug>
#include <QFileInfo>
#include <QTextCodec>

// The cut comes first, then the padding. Only align 2 and 4 fill the line up to width through
// alignString; any other value leaves a short text short. With width 16, a text of 9 characters
// stays 9 long for align 1.
QString FrSimPrn::cutAlign(const QString &text, int width, int align)
{
    QString t = text.left(width);
    if (t.size() < width && (align == 2 || align == 4))
        t = alignString(t, align, width);
    return t;
}

// Answers 32 when the file does not open and 15 when the write or the flush fails. The printing
// methods here end in this call, so these two codes are what they pass up. The line goes out as
// UTF-8 with CR LF after it.
int FrSimPrn::printToFile(const QString &line)
{
    QFile *tape = tapeFile.open(QIODevice::ReadWrite);
    if (!tape)
        return 32;
    // Set as soon as the file is open, so it stays true even when the write below fails.
    tapeOpen = true;
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    // A line that did not reach the file is not printed: nothing is
    // registered on it, and what part of it the disk took is cut off, so
    // that the next line does not follow half a line. The file is opened
    // afresh for the next line.
    const bool ok = appendOrCutBack(tape, [&bytes](QFile *f) { return f->write(bytes) == bytes.size() && f->flush(); });
    if (!ok)
        tapeFile.close();
    return ok ? 0 : 15;
}

void FrSimPrn::setPrintFile(const QString &path)
{
    tapeFile.setFileName(path);
}

// Goes through the virtual printLine, so in FrSimul each blank line also uses paper. Zero or a
// negative n prints nothing and answers 0.
int FrSimPrn::feedLines(int n)
{
    for (int i = 0; i < n; ++i) {
        const int rc = printLine(QStringLiteral("   "), 1);
        if (rc)
            return rc;
    }
    return 0;
}

int FrSimPrn::printKasDate(int nom, const QString &name, bool kassir)
{
    int rc = kassir ? printLine(tr("Кассир ") + QString::number(nom) + QLatin1Char(' ') + name, 1) : 0;
    if (!rc) {
        // The clock is read once, so the date and the time on the line belong to the same moment.
        const QDateTime t = now();
        rc = printLine(t.toString(QStringLiteral("dd-MM-yy")) + QStringLiteral("  ") + t.toString(QStringLiteral("HH-mm")), 1);
    }
    return rc;
}

// The first failed line stops the slip and its code is returned. The cashier line appears only for
// a nom above zero; the date line is printed either way.
int FrSimPrn::printTehnObnul(int nom, const QString &name)
{
    int rc = printBold(stringToField(tr("Технологическое"), charPerBold(), 4), 1);
    if (!rc)
        rc = printBold(stringToField(tr("обнуление"), charPerBold(), 4), 1);
    if (!rc)
        rc = printKasDate(nom, name, nom > 0);
    if (rc)
        return rc;
    // Blank lines after the slip, progonPosle of them, before waiting for the printing to end.
    for (int i = 0; i < progonPosle; ++i)
        if ((rc = printLine(QStringLiteral("  "), 1)) != 0)
            return rc;
    return waitEndPech();
}

// Writes one record: the prefix pl0, the line width, then the left margin and the text between
// bars. With charLine 32 and levOtstup 2, "Итог" becomes "pl0_32|  Итог|". The margin is added
// after the cut, so it does not count against the width.
int FrSimPrn::printLine(QString text, int align)
{
    // Margin and text are filled in by one arg call with two strings, so a percent sign with a
    // digit inside the printed text is not taken for a placeholder.
    return printToFile(QStringLiteral("pl0_%1|%2%3|")
                           .arg(charLine)
                           .arg(QString(levOtstup, QLatin1Char(' ')), cutAlign(text, charLine, align)));
}

// A text too long for a bold line is printed whole as a normal line instead of being cut at
// charBold. The length counts trailing blanks too.
int FrSimPrn::printBold(QString text, int align)
{
    if (text.size() > charBold)
        return printLine(text, align);
    return printToFile(QStringLiteral("pl1_%1|%2%3|")
                           .arg(charBold)
                           .arg(QString(levOtstup, QLatin1Char(' ')), cutAlign(text, charBold, align)));
}

int FrSimPrn::otrezka(bool full)
{
    return printToFile(full ? tr("--- полная отрезка ---") : tr("--- частичная отрезка ---"));
}

int FrSimPrn::progon() { return 0; }

// Prints one line written with marks: %ж at the start makes it bold, then %ц centres it, or %п
// parts it into a left and a right half. %ж has to stand before %ц, since each is looked for only
// at the start of what remains. A blank source prints nothing and answers 0.
int FrSimPrn::printMarked(const QString &source)
{
    if (source.trimmed().isEmpty())
        return 0;
    QString line = source;
    bool bold = false;
    if (line.left(2).toLower() == QStringLiteral("%ж")) {
        bold = true;
        line = line.mid(2);
    }
    // The width depends on the bold mark, so that mark must be read before any centring or
    // spreading is worked out.
    const int width = bold ? charBold : charLine;
    if (line.left(2).toLower() == QStringLiteral("%ц")) {
        line = line.mid(2).trimmed();
        // With width 32 and 5 characters, 13 blanks go in front and 14 behind, so the odd one
        // falls on the right. With fewer than 2 blanks to share, the text stays at the left.
        if (width - line.size() >= 2) {
            const int front = (width - line.size()) / 2;
            line = QString(front, QLatin1Char(' ')) + line;
            line += QString(width - line.size(), QLatin1Char(' '));
        }
    } else {
        const int at = line.indexOf(QStringLiteral("%п"));
        if (at >= 0) {
            const QString l = line.left(at).trimmed();
            const QString rt = line.mid(at + 2).trimmed();
            // The halves are pushed to the two edges, and at least one blank must fit between
            // them. With width 32, "Итог%п100.00" gets 32 - 4 - 6 = 22 blanks in the middle.
            if (l.size() + rt.size() < width)
                line = l + QString(width - l.size() - rt.size(), QLatin1Char(' ')) + rt;
        }
    }
    return bold ? printBold(line, 1) : printLine(line, 1);
}

// Both LF and CR LF end a line. Empty pieces leave no blank line, because printMarked skips them.
// After a failure the pieces already printed stay printed.
int FrSimPrn::printStr(QString text, int)
{
    for (QString piece : text.split(QLatin1Char('\n'))) {
        piece.remove(QLatin1Char('\r'));
        const int rc = printMarked(piece);
        if (rc)
            return rc;
    }
    return 0;
}

// An empty name or an absent file counts as having no lines to print, not as an error.
int FrSimPrn::printZagRekl(const QString &fileName)
{
    if (fileName.isEmpty() || !fileKesh->isFileExists(fileName))
        return 0;
    const int rows = fileKesh->getRowsOfFile(fileName, false);
    for (int i = 0; i < rows; ++i) {
        const int rc = printMarked(fileKesh->getReprFromFile(fileName, i, QStringLiteral("строка"), QStringLiteral("0,r, ")));
        if (rc)
            return rc;
    }
    return 0;
}

// Once initDopPrn has set flDopPrn, neither the header nor the advertising is printed.
int FrSimPrn::printZag() { return flDopPrn ? 0 : printZagRekl(zagFn); }
int FrSimPrn::printRekl() { return flDopPrn ? 0 : printZagRekl(reklFn); }

// Foretells the height of what printZagRekl prints, so its tests for blank rows and for %ж must
// stay in step with printMarked. A bold row counts as two lines: "%жМагазин", an empty row and
// "Адрес" give 2 + 0 + 1 = 3.
int FrSimPrn::linesZagRekl(const QString &fileName)
{
    if (fileName.isEmpty() || !fileKesh->isFileExists(fileName))
        return 0;
    int n = 0;
    const int rows = fileKesh->getRowsOfFile(fileName, false);
    for (int i = 0; i < rows; ++i) {
        const QString l = fileKesh->getReprFromFile(fileName, i, QStringLiteral("строка"), QStringLiteral("0,r, "));
        if (l.trimmed().isEmpty())
            continue;
        n += l.left(2).toLower() == QStringLiteral("%ж") ? 2 : 1;
    }
    return n;
}

int FrSimPrn::linesZag() { return linesZagRekl(zagFn); }
int FrSimPrn::linesRekl() { return linesZagRekl(reklFn); }

int FrSimPrn::printQRcode(QString text)
{
    int width = 0;
    bool ok = false;
    // width receives the bytes of one pixel row, not pixels, so the division below yields the
    // number of rows. A symbol 63 pixels wide has rows of 8 bytes and 504 pixel bytes, which makes
    // 63 rows.
    const QByteArray bmp = qrGen.getBmpCode1(text, qrSize, &width, &ok);
    // the pixel rows follow the 62 bytes of headers and palette
    if (ok && width > 0 && (bmp.size() - 62) / width >= 1)
        return printBold(tr("qr-код 30х30 мм."), 1);
    return 0;
}

// With no current EgaisSlip nothing is printed and the answer is 0.
int FrSimPrn::printEgaisKvit(JrnCurCh *chek)
{
    return EgaisSlip::current() ? EgaisSlip::current()->printKvit(chek, this, false, true) : 0;
}

int FrSimPrn::initDopPrn(TypeDopOborudDopPrnParam param)
{
    // Set before init, so that the header and advertising are already off for whatever init does.
    flDopPrn = true;
    return init(doFrParamToDopPrnParam(param));
}

// Prepares the options table: 19 means its description was not found, 23 that its file has no name
// or could not be tied to the description. Only then are the values read.
int FrSimPrn::initEgaisKvit()
{
    tabPrefix = QStringLiteral("ФР/");
    const QString t = tPrefix();
    optDsr = setFrBinTabDsr(drvNameText, QStringLiteral("Опции"), tabPrefix);
    if (!optDsr) {
        SysLog::logNoKfg(t + QStringLiteral("Опции"));
        return 19;
    }
    optFn = sysAdm ? sysAdm->getBinFileName(t, QStringLiteral("Опции")) : QString();
    if (optFn.isEmpty()) {
        SysLog::logTabNoFile(t + QStringLiteral("Опции"));
        return 23;
    }
    if (fileKesh->setFileDsr(optFn, optDsr) < 0) {
        SysLog::logTabNoFile(t + QStringLiteral("Опции"));
        return 23;
    }
    return tabFromFile(QStringLiteral("Опции"));
}

// ---- Mark checks and service operations ----

QString FrSimPrn::testOptKtn(QString name)
{
    // A missing file and a blank cell both read as an empty string, so testKtn treats either as
    // the option being off. Only the first row is looked at.
    if (ktnFn.isEmpty() || !fileKesh->isFileExists(ktnFn))
        return QString();
    return fileKesh->getReprFromFile(ktnFn, 0, name, QStringLiteral("0,r, ")).trimmed();
}

// The return value equals status: 0 lets the mark through, 1 refuses it, and msg tells why. With
// the emulation off the answer is 0 at once, with no pause and no look at the list.
int FrSimPrn::testKtn(JrnCurCh *, QString code, int &status, QString &msg)
{
    msg.clear();
    if (testOptKtn(QStringLiteral("эмуляция проверки марки в ОИСМ")) != QStringLiteral("+")) {
        status = 0;
        msg = tr("Проверка марки товара при вводе отсутствует");
        return 0;
    }
    // A ktnPause that is set takes the place of the built-in wait.
    if (ktnPause) {
        ktnPause();
    } else {
        WaitNoLoop w(500);
        for (int i = 0; i < 6; ++i)
            w.step(true);
    }
    const int rows = fileKesh->isFileExists(mrkFn) ? fileKesh->getRowsOfFile(mrkFn, false) : 0;
    if (rows <= 0) {
        status = 1;
        msg = tr("Пустой справочник марок");
        return 1;
    }
    // The group separators are taken out of the scanned code only, so the list must hold its marks
    // without them to match.
    code.remove(QChar(0x1D));
    for (int i = 0; i < rows; ++i) {
        if (fileKesh->getReprFromFile(mrkFn, i, QStringLiteral("марка"), QStringLiteral("0,r, ")).trimmed() != code)
            continue;
        // The first row with the mark decides; later duplicates are not reached. Anything but a
        // plus in the result, a blank included, refuses the mark.
        if (fileKesh->getReprFromFile(mrkFn, i, QStringLiteral("результат проверки"), QStringLiteral("0,r, ")).trimmed()
            == QStringLiteral("+")) {
            status = 0;
            msg = tr("Марка подтверждена");
            return 0;
        }
        status = 1;
        msg = tr("Марка не подтверждена");
        return 1;
    }
    status = 1;
    msg = tr("Марка не найдена");
    return 1;
}

// A name beginning with qr builds the receipt's QR text, keeps it in qrText and prints it. Other
// names do nothing and answer 0.
int FrSimPrn::specOper(QString name, QString *rez)
{
    if (rez)
        rez->clear();
    if (name.left(2) == QStringLiteral("qr")) {
        qrText = getQrForChek();
        return printQRcode(qrText);
    }
    return 0;
}

// Turns a list parted by semicolons into bytes: ESC;@;1D;"Hi" gives 1B 40 1D 48 69. The order of
// the branches matters: GS is tested before the two-character case, which would refuse it as a bad
// hex number.
QByteArray FrSimPrn::testForEsc(QString text, bool *ok)
{
    QByteArray out;
    if (ok)
        *ok = false;
    const QString whole = text.trimmed();
    const QStringList items = whole.split(QLatin1Char(';'));
    if (items.isEmpty())
        return out;
    if (ok)
        *ok = true;
    QTextCodec *local = QTextCodec::codecForLocale();
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items.at(i);
        const QString up = item.toUpper();
        if (up == QStringLiteral("ESC")) {
            out.append(char(0x1B));
        } else if (up == QStringLiteral("GS")) {
            out.append(char(0x1D));
        } else if (item.size() == 1) {
            // A single character stands for itself, so 5 gives the byte of the digit, 0x35, and
            // not 0x05.
            out.append(local->fromUnicode(item));
        } else if (item.size() == 2) {
            bool hex = false;
            const int v = item.toInt(&hex, 16);
            if (!hex) {
                // The bytes gathered before the bad item are still returned, so a caller must go
                // by ok and not by an empty result.
                m_lasterr = tr("Неправильное 16-ричное значение: #%1 %2").arg(i).arg(item);
                if (ok)
                    *ok = false;
                return out;
            }
            out.append(char(v));
        } else if (item.startsWith(QLatin1Char('"'))) {
            out.append(local->fromUnicode(item.mid(1, item.size() - 2)));
        } else if (up.startsWith(QStringLiteral("X\""))) {
            // The block is cut from the whole text, not from the item. The 3 taken off covers the
            // X and the two quotes: X"1B 40" is 8 characters long, which leaves the 5 of 1B 40.
            const int at = whole.toUpper().indexOf(QStringLiteral("X\""));
            QString hexText = whole.mid(at + 2, whole.size() - at - 3);
            hexText.remove(QLatin1Char(' '));
            out.append(QByteArray::fromHex(hexText.toLatin1()));
        }
    }
    qDebug() << "FrSimPrn::testForEsc:" << out.toHex(' ');
    return out;
}

// Here report is input: its text is parsed as a byte list only to check it, and the bytes are
// dropped. A null or empty report answers 0, a bad hex item 52.
int FrSimPrn::test(TypeDopOborudFrParam, QString *report)
{
    if (!report || report->isEmpty())
        return 0;
    bool ok = false;
    testForEsc(*report, &ok);
    return ok ? 0 : 52;
}

void FrSimPrn::dbgPrintState(const QString &title)
{
    qDebug() << title << dpSum << r.lastChek << r.chekStat << r.lastZ << r.smenaStat << r.itgsum << r.sumnal
             << r.sumprd << r.kolprd << now().toString(QStringLiteral("dd-MM-yy HH-mm")) << r.sumkasnal;
}
