// Printing of the Mercury-119F: text lines through the print-message command,
// the head and foot of non-fiscal documents, the documents printed from a
// receipt through the templates, and the paper.
#include "devices/mercury/FrMerkurFn.h"

#include "common/CodePages.h"
#include "common/TextPadding.h"
#include "fiscal/EgaisSlip.h"
#include "fiscal/FiscalTlv.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTexts.h"
#include "journal/JrnCurCh.h"

#include <QDateTime>

namespace {

// Decodes a fixed-width field. The cut at the first zero byte comes before trimming, as trimmed()
// removes only white space: "12345" padded with zeros to 12 bytes yields "12345".
QString trimmedText(const QByteArray &b)
{
    QByteArray t = b;
    const int z = t.indexOf('\0');
    if (z >= 0)
        t.truncate(z);
    return fromI866ToUnicode(t).trimmed();
}

// Reads four little-endian bytes; those past the end count as 0, so a short answer cannot cause a
// read out of range. 00 E1 0B 5E gives 0x5E0BE100.
quint32 le32At(const QByteArray &b, int pos)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | (pos + i < b.size() ? uchar(b.at(pos + i)) : 0u);
    return v;
}

} // namespace

// putChek runs before each line, and the line is not sent if it fails. Text longer than cpl is
// cut, not wrapped.
int FrMerkurFn::printLine(QString text, int align)
{
    const int rc = putChek(chekKod);
    if (rc != 0)
        return rc;
    QByteArray msg = fromUnicodeToI866(alignString(text, align, cpl).left(cpl));
    msg.append('\n');
    return cmd.writeMessage(1, msg, kPrnTmt);
}

int FrMerkurFn::printBold(QString text, int align)
{
    // A text too wide for bold is printed in normal type, where cpl rather than cpb limits it, so
    // less of it is lost.
    if (text.size() > cpb)
        return printLine(text, align);
    int rc = putChek(chekKod);
    if (rc != 0)
        return rc;
    // ESC ! sets the print mode and the next byte carries the attributes. Lengths are given
    // explicitly because the reset sequence below contains a zero byte, which would otherwise end
    // the string.
    QByteArray msg("\x1B\x21", 2);
    msg.append(char(boldAttr));
    msg.append(fromUnicodeToI866(alignString(text, align, cpb).left(cpb)));
    msg.append('\n');
    rc = cmd.writeMessage(1, msg, kPrnTmt);
    // Bold left on would print the next lines bold.
    const int rcOff = cmd.writeMessage(1, QByteArray("\x1B\x21\x00", 3), kPrnTmt);
    // Bold is switched off even after a failed print, and the error of the print itself takes
    // precedence.
    return rc != 0 ? rc : rcOff;
}

// Prints the head: the non-blank header lines, the place of settlement and the registration
// details. The argument is ignored, so the head is the same for every document kind.
int FrMerkurFn::openNfcChek(int)
{
    int rc = 0;
    for (const QString &l : klishe) {
        if (!l.trimmed().isEmpty() && (rc = printLine(l, 1)) != 0)
            return rc;
    }
    if (!mestRas.isEmpty()) {
        const QString title = tr("МЕСТО РАСЧЁТОВ");
        const QString joined = title + QLatin1Char(' ') + mestRas.first();
        int from = 1;
        // With cpl 32, the 14-letter title and a space leave 17 characters. A first line of 17
        // shares the row and the loop starts at 1; one of 18 gets its own row, so the loop starts
        // at 0.
        if (joined.size() > cpl) {
            rc = printLine(title, 1);
            from = 0;
        } else {
            rc = printLine(joined, 1);
        }
        if (rc != 0)
            return rc;
        for (int i = from; i < mestRas.size(); ++i) {
            if (!mestRas.at(i).trimmed().isEmpty() && (rc = printLine(mestRas.at(i), 1)) != 0)
                return rc;
        }
    }
    // Must precede the lines below, since it refreshes inn and regNumber.
    rc = getItogiRegLoc();
    if (rc != 0)
        return rc;
    for (const QString &l : {tr("ИНН ПОЛЬЗОВАТЕЛЯ %1").arg(inn), tr("РН ККТ %1").arg(regNumber),
                             tr("НОМЕР ФН %1").arg(fnNumber)}) {
        if ((rc = printLine(l, 1)) != 0)
            return rc;
    }
    return 0;
}

// Prints the foot and cuts the paper. Documents tied to a receipt show that receipt's shift,
// others the current one; a failed line returns before the cut.
int FrMerkurFn::closeNfcChek()
{
    int rc = 0;
    if (!flSvyazChek) {
        rc = printLine(tr("СМЕНА %1").arg(curSmena), 1);
    } else if (curChek) {
        rc = printLine(tr("СМЕНА %1").arg(curChek->zNom), 1);
        if (rc == 0 && flPovt)
            rc = printLine(tr("НОМЕР ФД %1").arg(curChek->fdNom), 1);
        if (rc == 0 && flPovt)
            rc = printLine(tr("ОФД: %1").arg(ofdCheckAdr), 1);
    }
    if (rc != 0)
        return rc;
    return otrezka(true);
}

int FrMerkurFn::closeAnyDoc()
{
    return otrezka(true);
}

int FrMerkurFn::otrezka(bool)
{
    return cmd.uprProgonOtrez(3, true, kPrnTmt);
}

int FrMerkurFn::progon()
{
    return cmd.uprProgonOtrez(1, false, kPrnTmt);
}

int FrMerkurFn::waitEndPech() { return 0; }
int FrMerkurFn::printQRcode(QString) { return 0; }

QPair<int, int> FrMerkurFn::tovChek(JrnCurCh *chek)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    // closeNfcChek chooses the foot by these flags. They are set before printing and flSvyazChek
    // is dropped afterwards, or the next X report would show this receipt's shift instead of the
    // current one.
    flSvyazChek = true;
    flPovt = false;
    const int rc = fmtChk->printTovChek();
    flSvyazChek = false;
    return qMakePair(rc, frStat.lastChek);
}

QPair<int, int> FrMerkurFn::povtChek(JrnCurCh *chek)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    flSvyazChek = true;
    // Makes the foot add the fiscal document number and the operator's address.
    flPovt = true;
    const int rc = fmtChk->printPovtChek();
    flSvyazChek = false;
    flPovt = false;
    return qMakePair(rc, frStat.lastChek);
}

FrTypeDokRez FrMerkurFn::dekl(JrnCurCh *chek)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    flSvyazChek = true;
    flPovt = false;
    FrTypeDokRez rez;
    rez.rc = fmtChk->printVnViDk();
    rez.dokNom = frStat.lastChek;
    flSvyazChek = false;
    return rez;
}

// Leaves flSvyazChek alone, so a foot printed outside the receipt documents shows the current
// shift.
int FrMerkurFn::printTovNfc(JrnCurCh *chek, int nom, QString title)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    return fmtChk->printTovNfc(nom, title);
}

// Reads the registration data, which openNfcChek prints and korr10 uses for the tax system. On an
// error the earlier values stay in place.
int FrMerkurFn::getItogiRegLoc()
{
    QByteArray v;
    const int rc = cmd.getParamKKT(201, &v);
    getStatRpl();
    if (rc != 0)
        return rc;
    regData = v;
    // The answer has fixed offsets: time at 0, inn at 4, regNumber at 16, then single bytes from
    // 36. The size checks turn bytes missing from a short answer into 0.
    regDt = utcToLocal(QDateTime::fromSecsSinceEpoch(le32At(v, 0)), timeZone);
    inn = trimmedText(v.mid(4, 12));
    regNumber = trimmedText(v.mid(16, 20));
    regRnm = regNumber;
    taxSystems = quint16(v.size() > 36 ? uchar(v.at(36)) : 0);
    regModes = v.size() > 37 ? uchar(v.at(37)) : 0;
    regExtModes = v.size() > 39 ? uchar(v.at(39)) : 0;
    return 0;
}

// Without a current EgaisSlip both texts are empty, and document part 81 is still sent.
int FrMerkurFn::printEgaisKvit(JrnCurCh *chek)
{
    const QString sign = EgaisSlip::current() ? EgaisSlip::current()->getEgaisText(chek, QStringLiteral("EGAISSIGN")) : QString();
    const QString url = EgaisSlip::current() ? EgaisSlip::current()->getEgaisText(chek, QStringLiteral("EGAISURL")) : QString();
    return cmd.dokument(formTLV(81, formTLV_ASCII(905, sign) + formTLV_ASCII(906, url)), kDokTmt);
}
