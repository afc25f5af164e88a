// FrAtolDrv: what is printed outside the receipt body (template lines, bold
// lines, QR codes, the cut and the feed, the EGAIS ticket), on the register
// or, while printing is redirected, into the separate-printer copy file.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "fiscal/EgaisSlip.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/FileKesh.h"

#include <QDebug>
#include <QTextCodec>
#include <QTextStream>

namespace {

// Sends each text line, QR code or ticket to the register through the library, or, while
// printRedirect is set, logs it and appends it to the copy file. The printing methods first shape
// their text, then choose between the two paths, so a redirected call leaves the register alone.
// On the copy path appendCopyLine reports plain success or failure and copyLineRc turns a failure
// into the driver's own error. On the register path the library parameters are set before the call
// that uses them, and setError records the outcome. The cut and the feed leave no line in the
// copy.
QString alignCut(const QString &text, int align, int width)
{
    return alignString(text, align, width).left(width);
}

} // namespace

// Opens and closes the file around each line, so nothing is held open between lines. Returns 0
// when separate printing is off, which callers cannot tell from a written line, and 1 when the
// file cannot be opened or written.
int FrAtolDrv::appendCopyLine(const QString &line)
{
    if (!optSepPrint)
        return 0;
    if (!sepPrintFile.isOpen() && !sepPrintFile.open(QIODevice::ReadWrite))
        return 1;
    // ReadWrite opens at position 0, so without this seek a new line would overwrite the start of
    // the copy.
    sepPrintFile.seek(sepPrintFile.size());
    QTextStream out(&sepPrintFile);
    out.setCodec(QTextCodec::codecForLocale());
    // One printed line is one line of the copy: a line break inside its text
    // (a goods name, say) would start a line the separate printer reads as
    // a bold line or a QR code of its own.
    QString one = line;
    // Each break character becomes one space, so "A\r\nB" is written as "A", two spaces and "B".
    one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    out << one << "\r\n";
    // The stream buffers its text, so a write error can show in status() only after the flush.
    out.flush();
    const bool ok = out.status() == QTextStream::Ok;
    sepPrintFile.close();
    return ok ? 0 : 1;
}

int FrAtolDrv::copyLineRc(int rc)
{
    return rc == 0 ? 0 : setError2(QStringLiteral("FrAtolDrv::appendCopyLine:"), RcNoFile,
                                   tr("Ошибка записи файла копии чека %1").arg(sepPrintFile.fileName()));
}

int FrAtolDrv::printLine(QString text, int align)
{
    const QString line = alignCut(text, align, lineWidth);
    if (printRedirect) {
        SysLog::logText(QStringLiteral("FrAtolDrv::printLine: \"") + line + QLatin1Char('"'));
        return copyLineRc(appendCopyLine(line));
    }
    writeStringAttr(65536, line);
    return setError(QStringLiteral("FrAtolDrv::printLine:"), lib()->libfptr_print_text(handle));
}

int FrAtolDrv::printBold(QString text, int align)
{
    const QString line = alignCut(text, align, boldWidth);
    if (printRedirect) {
        SysLog::logText(QStringLiteral("FrAtolDrv::printBold: \"") + line + QLatin1Char('"'));
        // The mark is put on after the cut, so it takes nothing from the boldWidth characters of
        // text.
        return copyLineRc(appendCopyLine(QStringLiteral("$$$BOLD;") + line));
    }
    writeStringAttr(65536, line);
    lib()->libfptr_set_param_bool(handle, 65540, 1);
    lib()->libfptr_set_param_bool(handle, 65541, 1);
    return setError(QStringLiteral("FrAtolDrv::printBold:"), lib()->libfptr_print_text(handle));
}

// The text is passed on whole, unlike the printed lines: cutting it would change what the code
// encodes.
int FrAtolDrv::printQRcode(QString text)
{
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::printQRcode:") << text;
    if (printRedirect) {
        SysLog::logText(QStringLiteral("FrAtolDrv::printQRcode: ") + text);
        return copyLineRc(appendCopyLine(QStringLiteral("$$$QR;") + text));
    }
    // The defaults apply when fileKesh is null or no settings file is named. Then the size is 7
    // and both other values are 255, which means "not set": their parameters are left out and the
    // library chooses.
    auto intAt = [this](const char *field, int dflt) {
        return fileKesh && !pqrFile.isEmpty() ? fileKesh->getIntFromFile(pqrFile, 0, QString::fromUtf8(field)) : dflt;
    };
    const int size = intAt("Размер QR-кода", 7);
    const int level = intAt("Уровень коррекции ошибок", 255);
    const int version = intAt("Версия", 255);
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::printQRcode: param:") << size << level << version;
    writeStringAttr(65576, text);
    lib()->libfptr_set_param_int(handle, 65538, 1);
    lib()->libfptr_set_param_int(handle, 65574, unsigned(size));
    if (level != 255)
        lib()->libfptr_set_param_int(handle, 65580, unsigned(level));
    if (version != 255)
        lib()->libfptr_set_param_int(handle, 65579, unsigned(version));
    lib()->libfptr_set_param_int(handle, 65577, 11);
    const int rc = setError(QStringLiteral("FrAtolDrv::printQRcode:"), lib()->libfptr_print_barcode(handle));
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::printQRcode: print:") << rc;
    if (rc == 0)
        return 0;
    const QString msg = rc == 156 || rc == 157 ? tr("Не удалось сформировать QR-код.") : tr("Ошибка печати QR-кода.");
    // The bold line's own result must not hide the QR code's error.
    const QString errText = lastErrText;
    // lastErrText is saved before this call and put back after it, because printBold records its
    // own outcome in the same fields.
    static_cast<void>(printBold(msg, 1)); // the QR code's own code is the answer
    lastErrCode = rc;
    lastErrText = errText;
    return rc;
}

int FrAtolDrv::otrezka(bool full)
{
    if (printRedirect) {
        SysLog::logText(QStringLiteral("FrAtolDrv::otrezka: ") + QLatin1String(full ? "true" : "false"));
        return 0;
    }
    lib()->libfptr_set_param_int(handle, 65552, full ? 0 : 1);
    return setError(QStringLiteral("FrAtolDrv::otrezka:"), lib()->libfptr_cut(handle));
}

int FrAtolDrv::progon()
{
    if (printRedirect) {
        SysLog::logText(QStringLiteral("FrAtolDrv::progon: \"") + tr("------прогон------") + QLatin1Char('"'));
        return 0;
    }
    return setError(QStringLiteral("FrAtolDrv::progon:"), lib()->libfptr_line_feed(handle));
}

int FrAtolDrv::printEgaisKvit(JrnCurCh *chek)
{
    return printEgaisKvitOn(this, chek);
}

// The slip goes to the given printer, while errors are recorded in this driver. The caller may
// therefore print on another register.
int FrAtolDrv::printEgaisKvitOn(FiscReg *printer, JrnCurCh *chek)
{
    if (!egaisInUse)
        return setError2(QStringLiteral("FrAtolDrv::printEgaisKvit:"), RcNoEgaisKvit,
                         tr("Печать ЕГАИС-квитанции не реализована"));
    const QString url = EgaisSlip::current() ? EgaisSlip::current()->getEgaisText(chek, QStringLiteral("EGAISURL")) : QString();
    const QString sign = EgaisSlip::current() ? EgaisSlip::current()->getEgaisText(chek, QStringLiteral("EGAISSIGN")) : QString();
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::printEgaisKvit:") << (chek ? chek->itog : 0) << url << sign;
    // Without a settings file the flag counts as "+", so the ticket is printed. With one, the
    // trimmed value must be exactly "+"; anything else, blank included, ends in RcNoEgaisKvit.
    const QString qrFlag = fileKesh && !pqrFile.isEmpty()
                               ? fileKesh->getReprFromFile(pqrFile, 0, QStringLiteral("Печать QR-кода"),
                                                           QStringLiteral("0,r, ")).trimmed()
                               : QStringLiteral("+");
    // With no current EgaisSlip the answer is 0 although nothing is printed.
    if (qrFlag == QStringLiteral("+"))
        return EgaisSlip::current() ? EgaisSlip::current()->printKvit(chek, printer, false, true) : 0;
    return setError2(QStringLiteral("FrAtolDrv::printEgaisKvit:"), RcNoEgaisKvit,
                     tr("Печать ЕГАИС-квитанции не реализована"));
}
