// The Shtrih register's documents other than receipts: free text, feed and
// cut, cash in and out, corrections, the shift, the X and Z reports, the
// registration reports, the archive of the fiscal storage and the cancel of
// an open receipt.

#include "devices/shtrih/FrShtrih.h"
#include "devices/shtrih/ShtrihPrn.h"

#include "common/CodePages.h"
#include "common/OperationProgress.h"
#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "directories/SpravKas.h"
#include "fiscal/FdFormat.h"
#include "directories/Nalogi.h"
#include "fiscal/FrRegRecord.h"
#include "tables/FileKesh.h"

#include <QCoreApplication>
#include <QDebug>


// ---- text, feed and cut ----

int FrShtrih::charPerLine()
{
    return cpl;
}

int FrShtrih::charPerBold()
{
    return cpb;
}

// Text longer than cpl is cut at cpl characters after alignment; it does not wrap, so a caller
// with long text has to split it first.
int FrShtrih::printLine(QString text, int align)
{
    if (dbgCmd)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::printLine:") << cpl << align << text;
    return printBaLine(fromUnicode(1, alignString(text, align, cpl).left(cpl)));
}

int FrShtrih::printBa(char cmd, const QByteArray &bytes, int width)
{
    return ShtrihPrn::printBa(*this, cmd, bytes, width, cmdTmt);
}

int FrShtrih::printBaLine(const QByteArray &bytes)
{
    return printBa(0x17, bytes, cplFld);
}

// Chooses the font by length: text that fits cpb goes out bold, anything longer falls back whole
// to printLine, where the larger loss would otherwise be the cut. With cpb at 20, a 20-character
// text is bold and a 21-character one is printed in the normal font.
int FrShtrih::printBold(QString text, int align)
{
    if (text.size() > cpb)
        return printLine(text, align);
    if (dbgCmd)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::printBold:") << cpb << align << text;
    return printBaBold(fromUnicode(1, alignString(text, align, cpb).left(cpb)));
}

int FrShtrih::printBaBold(const QByteArray &bytes)
{
    return printBa(0x12, bytes, cpbFld);
}

// Both arguments travel as single bytes, so neither can exceed 255.
int FrShtrih::protjagka(int flags, int lines)
{
    cmdprlToBuf(0x29);
    cmdIntToBuf(flags, 1);
    cmdIntToBuf(lines, 1);
    return execCmd(cmdTmt, false, false);
}

int FrShtrih::progon()
{
    return protjagka(2, progonLines);
}

int FrShtrih::otrezka(bool full)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::otrezka:") << full;
    // A register that has not finished the lines before does not cut them.
    if (const int rc = waitEndPech())
        return rc;
    // The command's byte runs opposite to the argument: a full cut sends 0, a partial one sends 1.
    cmdprlToBuf(0x25);
    cmdIntToBuf(full ? 0 : 1, 1);
    return execCmd(cmdTmt, false, false);
}

int FrShtrih::docHead(const QString &title, int nom)
{
    cmdprlToBuf(0x18);
    cmdByteArrayToBuf(fromUnicode(1, title), 30);
    cmdIntToBuf(nom, 2);
    const int rc = execCmd(cmdTmt, false, false);
    // docNom takes the number the register answered with; when the command fails it keeps the
    // number of the previous document.
    if (rc == 0)
        docNom = cmdIntFromAns(3, 2);
    return rc;
}

// ---- cash in and out, corrections ----

// A document the register accepted is registered: a failed wait after it
// goes into the status record for the paper question, not into the result.
void FrShtrih::keepWaitCode(int rc)
{
    if (rc == 0)
        return;
    frStat.rcBak = rc;
    // The conditional binds tighter than the assignment, so this adds 512 for code 254 and 1 for
    // any other failure. Flags set earlier stay set, and a later zero code returns above without
    // clearing anything.
    frStat.errFlags |= rc == 254 ? 512 : 1;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::keepWaitCode:") << rc;
}

// Runs the closing checks of a correction. The wait for printing is made only if the state check
// succeeded, so the code that gets recorded is that of the first failure.
void FrShtrih::closeWait()
{
    int w = ogdChekSost(false);
    if (w == 0)
        w = waitEndPech();
    keepWaitCode(w);
}

// Shared body of vnes and vipl, which differ only in the command byte. Once the command is
// accepted, rc stays 0 whatever the state check reports, so a caller does not repeat a cash
// movement that is already registered.
FrTypeDokRez FrShtrih::cashDoc(char cmd, int summa)
{
    FrTypeDokRez r;
    cmdprlToBuf(cmd);
    cmdInt64ToBuf(summa, 5);
    if ((r.rc = execCmd(cmdTmt, false, false)) != 0)
        return r;
    keepWaitCode(ogdChekSost(false));
    // The number comes from the status record and not from the command's answer, hence it is read
    // after the state check.
    r.dokNom = frStat.lastChek;
    return r;
}

FrTypeDokRez FrShtrih::vnes(int summa, JrnCurCh *)
{
    return cashDoc(0x50, summa);
}

FrTypeDokRez FrShtrih::vipl(int summa, JrnCurCh *)
{
    return cashDoc(0x51, summa);
}

// Fills the result for both correction formats, which share the same answer layout: four bytes of
// document number at 5 and four bytes of sign at 9. The answer has to be taken before closeWait,
// because that starts new exchanges with the register.
void FrShtrih::korrDone(FrTypeDokRez *r, int type)
{
    r->dokNom = docNom;
    r->fdNom = int(quint32(cmdInt64FromAns(5, 4)));
    r->fiscalSign = cmdInt64FromAns(9, 4);
    lastDokNom = r->dokNom;
    lastDokType = type;
    closeWait();
}

// The correction takes two commands, an opening one and one with the sum; the second is sent only
// if the first was accepted.
FrTypeDokRez FrShtrih::korr10(int kop, int summa, QString, int)
{
    FrTypeDokRez r;
    cmd2prlToBuf(0x35);
    if ((r.rc = execCmd(cmdTmt, false, false)) != 0)
        return r;
    cmd2prlToBuf(0x36);
    cmdInt64ToBuf(summa, 5);
    // Only kop 31 is sent as 3; every other value goes as 1, while lastDokType later receives kop
    // itself.
    cmdIntToBuf(kop == 31 ? 3 : 1, 1);
    if ((r.rc = execCmd(cmdTmt, false, false)) != 0)
        return r;
    korrDone(&r, kop);
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/korr10:") << kop << summa << r.dokNom << r.fdNom
                           << r.fiscalSign;
    return r;
}

FrTypeDokRez FrShtrih::korr105(QString dsr, int flag)
{
    FrTypeDokRez r;
    const QString fio = spravkas ? spravkas->getRekvFIO(flag) : QString();
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::korr105:") << fio << flag
                       << (spravkas ? spravkas->getRekvINN(flag) : QString());
    // Without the file cache there are no values to send, so the method leaves with 503 before any
    // command is built.
    if (!fileKesh) {
        r.rc = 503;
        return r;
    }
    auto num = [&](const char *f) { return fileKesh->getIntFromFile(dsr, 0, QString::fromUtf8(f)); };
    auto text = [&](const char *f) {
        return fileKesh->getReprFromFile(dsr, 0, QString::fromUtf8(f), QStringLiteral("0,r, ")).trimmed();
    };
    // The match is exact after trimming: this one text gives 1 in the command and type 30 in
    // lastDokType, and any other text, a missing one included, gives 3 and type 31.
    const bool prihod = text("Признак расчета") == QStringLiteral("коррекция прихода");
    cmd2prlToBuf(0x4A);
    cmdIntToBuf(num("Тип коррекции"), 1);
    cmdIntToBuf(prihod ? 1 : 3, 1);
    // The register tells these twelve sums apart by position alone, five bytes each, 60 bytes in
    // total. Changing the order or dropping a name would move every later sum into the wrong field
    // without any error here.
    for (const char *f : {"Сумма расчёта", "Сумма по чеку наличными", "Сумма по чеку электронными",
                          "Сумма по чеку предоплатой", "Сумма по чеку постоплатой",
                          "Сумма по чеку встречным представлением", "Сумма НДС 18%", "Сумма НДС 10%",
                          "Сумма расчёта по ставке 0%", "Сумма расчёта по чеку без НДС",
                          "Сумма расчёта по расч. ставке 18/118", "Сумма расчёта по расч. ставке 10/110"})
        cmdInt64ToBuf(fileKesh->getInt64FromFile(dsr, 0, QString::fromUtf8(f)), 5);
    const QString sno = text("Применяемая система налогообложения");
    // If the tax directory is not loaded, 0 is sent as the taxation system.
    cmdIntToBuf(nalogi ? nalogi->bitSystNalogObl(sno) : 0, 1);
    if ((r.rc = execCmd(cmdTmt, false, false)) != 0)
        return r;
    korrDone(&r, prihod ? 30 : 31);
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/korr105:") << r.fiscalSign;
    return r;
}

// ---- shift and reports ----

int FrShtrih::smenaOtkr(int nom, QString name, bool flag)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::smenaOtkr:") << nom << name << flag << smenaFirstDoc;
    // Without a fiscal storage there is no shift to open, and the caller gets success with no
    // command sent.
    if (!flFN)
        return 0;
    int rc = testNds22();
    if (rc != 0) {
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::smenaOtkr testnds22 err:") << rc;
        return rc;
    }
    cmdprlToBuf(char(0xE0));
    if ((rc = execCmd(cmdTmt, false, false)) != 0) {
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::smenaOtkr err:") << rc;
        return rc;
    }
    static_cast<void>(waitEndPech()); // the shift is what the status below says
    const FrTypeStat st = stat(QStringLiteral("FrShtrih::smenaOtkr:"));
    if (st.rc != 0)
        return st.rc;
    // The storage is queried before the verdicts, but shift state 2 outranks its error: state 2
    // with a failed query still returns 78. Success needs both sides to agree, a nonzero fnShift
    // and shift state 1; a zero fnShift gives 298, any other state 299.
    const int fn = getStatFN();
    if (st.shiftState == 2)
        return 78;
    if (fn != 0)
        return fn;
    if (fnShift == 0)
        return 298;
    return st.shiftState == 1 ? 0 : 299;
}

FrTypeDokRez FrShtrih::xRpt(JrnCurCh *)
{
    FrTypeDokRez r;
    if ((r.rc = testBumaga(nullptr)) != 0)
        return r;
    // The result of the table write is only logged, so a register that refuses it still prints the
    // report.
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::xRpt 17 rc") << putTable(17, 1, 7, QByteArray(1, '\0'));
    cmdprlToBuf(0x40);
    if ((r.rc = execCmd(cmdTmt, false, false)) != 0)
        return r;
    // A report the register did not finish printing is a failed report.
    if ((r.rc = waitEndPech()) != 0)
        return r;
    r.dokNom = frStat.lastChek;
    return r;
}

FrTypeDokRez FrShtrih::zRpt(JrnCurCh *)
{
    FrTypeDokRez r;
    if ((r.rc = testProdPech(testBumaga(nullptr), nullptr)) != 0)
        return r;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::zRpt 17 rc") << putTable(17, 1, 7, QByteArray(1, '\0'));
    cmdprlToBuf(0x41);
    if ((r.rc = testProdPech(execCmd(cmdTmt, false, false), nullptr)) != 0)
        return r;
    // The shift is closed when the register says so and prints no more.
    setRptExecWin(nullptr);
    // 254 stands until a status proves the shift closed, so running out of attempts or a cancel by
    // the operator returns it. The 60 attempts have 59 pauses of 2000 between them, the first
    // status being read at once.
    r.rc = 254;
    for (int i = 0; i < 60 && !otmenaFlag; ++i) {
        if (i > 0) {
            wait(2000);
            // Lets the progress window react, so a cancel can set otmenaFlag. The flag is tested
            // at the top of the loop, after one more status, so a shift that has closed by then
            // still counts as success.
            QCoreApplication::processEvents();
        }
        const FrTypeStat st = stat(QStringLiteral("FrShtrih::zRpt"));
        if (st.rc != 0) {
            if ((r.rc = testProdPech(st.rc, nullptr)) != 0)
                break;
            // testProdPech has just returned 0, which only means that polling may go on. Left in
            // place, that 0 would pass for a closed shift if the loop ended here.
            r.rc = 254;
            continue;
        }
        // A closed shift is not enough: while submode is 4 or 5 the polling continues.
        if (st.shiftState == 0 && submode != 4 && submode != 5) {
            r.dokNom = st.lastChek;
            r.rc = 0;
            break;
        }
    }
    delRptExecWin();
    return r;
}

// Sends the two registration commands, the second only after the first is accepted. innB and rnmB
// are appended as they are, so they must already have their fixed widths of 12 and 20 bytes, or
// sno and modes land at the wrong offset.
int FrShtrih::rptRegCmds(int reason, const QByteArray &innB, const QByteArray &rnmB, int sno, int modes,
                         const char *tag)
{
    cmd2prlToBuf(0x05);
    cmdIntToBuf(reason, 1);
    int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    cmd2prlToBuf(0x06);
    cmdBuf.append(innB);
    cmdBuf.append(rnmB);
    cmdIntToBuf(sno, 1);
    cmdIntToBuf(modes, 1);
    if ((rc = execCmd(cmdTmt, false, false)) != 0)
        return rc;
    qDebug().noquote() << logPrefix + QLatin1String(tag) << cmdInt64FromAns(3, 4) << cmdInt64FromAns(7, 4);
    return 0;
}

namespace {

// The text right-justified with "0" to the width, then the blanks.
QByteArray zeroPadded(const QString &text, int width, int blanks)
{
    // Padding only lengthens: "123456789" with width 10 and 2 blanks becomes "0123456789" and two
    // blanks, but text longer than the width is not cut and makes the field longer.
    return text.trimmed().rightJustified(width, QLatin1Char('0')).toLatin1() + QByteArray(blanks, ' ');
}

// The INN and the registration number as FF06h takes them, in the
// registration and the re-registration alike: a company's 10-digit INN
// with two blanks, a person's 12 digits, and the 16-digit number with four
// blanks.
QByteArray innField(const QString &text)
{
    // Trimmed before measuring, since stray blanks would choose the wrong width. An 11-digit value
    // counts as the long form and gets one leading zero.
    const QString inn = text.trimmed();
    return inn.size() > 10 ? zeroPadded(inn, 12, 0) : zeroPadded(inn, 10, 2);
}

QByteArray rnmField(const QString &text)
{
    return zeroPadded(text, 16, 4);
}

} // namespace

int FrShtrih::execRptReg(FrRegRecord *rpt)
{
    if (!rpt)
        return 0;
    return rptRegCmds(0, innField(rpt->innPolz), rnmField(rpt->rnm), rpt->sno, rpt->rrkt,
                      "FrShtrih::/execRptReg nomfd nomfp:");
}

int FrShtrih::execRptPere(FrRegRecord *rpt)
{
    if (!rpt)
        return 0;
    // A re-registration sends reason 2 when prichPere is nonzero and 1 when it is zero; 0 belongs
    // to the first registration in execRptReg.
    return rptRegCmds(rpt->prichPere != 0 ? 2 : 1, innField(rpt->innPolz), rnmField(rpt->rnm), rpt->sno,
                      rpt->rrkt, "FrShtrih::/execRptPere nomfd nomfp:");
}

// Either source leaves its results in the same members of the class, from which they are copied
// here. The record is touched only on success, and a null record still refreshes the members.
int FrShtrih::getItogiReg(FrRegRecord *rpt)
{
    const int rc = isMstar ? getTab18() : rptArhFN(0);
    if (rc == 0 && rpt) {
        rpt->itogiDatTim = regDT;
        rpt->itogiInn = inn;
        rpt->itogiRnm = regNumber;
        rpt->itogiSno = taxSystems;
        rpt->itogiRrkt = regModes;
    }
    return rc;
}

void FrShtrih::setRptExecWin(QWidget *parent)
{
    // Only one progress window exists at a time. The flag is cleared before the new one opens, so
    // a cancel of an earlier report does not stop this one.
    delete rptExecWin;
    otmenaFlag = false;
    rptExecWin = openOperationProgress(parent, QString(), [this] { slOtmena(); });
    if (rptExecWin)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/setRptExecWin");
}

void FrShtrih::delRptExecWin()
{
    delete rptExecWin;
    // Must be reset, because setRptExecWin deletes whatever pointer it finds here.
    rptExecWin = nullptr;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::delRptExecWin:") << otmenaFlag;
}

int FrShtrih::rptNomDokDok(int nom)
{
    cmd2prlToBuf(0x0A);
    cmdIntToBuf(nom, 4);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc == 0) {
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::rptNomDokDok tip len:") << cmdIntFromAns(3, 1)
                           << cmdIntFromAns(4, 1);
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/rptNomDokDok:")
                           << cmdByteArrayFromAns(5, 0).toHex(' ');
    }
    return rc;
}

// Reads a document in pieces: the first command announces type and length, then each 0x3B fetches
// the next part. The collected data is only printed to the debug log; the caller gets just the
// code.
int FrShtrih::rptNomDokTlv(int nom)
{
    cmd2prlToBuf(0x3A);
    cmdIntToBuf(nom, 4);
    int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    const int len = cmdIntFromAns(5, 2);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::rptNomDokTlv tip len:") << cmdIntFromAns(3, 2) << len;
    QByteArray tlv;
    // The reads end when the announced length is collected or the register
    // has nothing more; a register that never stops is cut off.
    for (int i = 0;; ++i) {
        // At most 64 parts are requested; needing another ends in 284.
        if (i >= 64)
            return 284;
        cmd2prlToBuf(0x3B);
        if ((rc = execCmd(cmdTmt, false, false)) != 0)
            return rc;
        const QByteArray part = cmdByteArrayFromAns(3, 0);
        if (part.isEmpty())
            break;
        tlv += part;
        // Saves a needless request: with 300 announced and parts of 100, the loop stops after the
        // third. When the announced length is 0, only an empty part ends the reading.
        if (len > 0 && tlv.size() >= len)
            break;
    }
    if (dbgCmd && pfdformat)
        pfdformat->dbgPrintTLV(logPrefix + QStringLiteral("FrShtrih::/rptNomDokTlv:"), tlv, QString());
    return 0;
}

int FrShtrih::rptNomDok(int nom, int n)
{
    // A single document, given by n equal to nom or by -1, is dumped in both forms with the codes
    // only logged, so the result is 0 even if a read failed. A range uses the short form alone and
    // stops at the first error; if n is below nom, nothing is read.
    if (n == nom || n == -1) {
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::rptNomDok dok:") << rptNomDokDok(nom);
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::rptNomDok tvl:") << rptNomDokTlv(nom);
        return 0;
    }
    for (int i = nom; i <= n; ++i)
        if (const int rc = rptNomDokDok(i))
            return rc;
    return 0;
}

int FrShtrih::rptArhFN(int n)
{
    // On an isMstar register only report 0 is available; any other number is refused with 55
    // before a command is sent.
    if (n != 0 && isMstar)
        return 55;
    return mrptArhFN(n, true, true);
}

int FrShtrih::mrptArhFN(int n, bool, bool)
{
    // Cleared ahead of every exit, so a failed command does not leave the tax systems and modes of
    // an earlier report behind.
    taxSystems = 0;
    regModes = 0;
    if (!flFN)
        return 0;
    // Zero uses a command of its own without a number; other reports are asked for by number, in
    // one byte.
    if (n == 0) {
        cmd2prlToBuf(0x09);
    } else {
        cmd2prlToBuf(0x4C);
        cmdIntToBuf(n, 1);
    }
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    regDT = ba5ToDT(cmdByteArrayFromAns(3, 5));
    // The fields follow each other without gaps: date at 3 for 5 bytes, INN at 8 for 12,
    // registration number at 20 for 20, then one byte each at 40 and 41. The widths match innField
    // and rnmField, and trimming removes the blanks those add.
    inn = cmdStringFromAns(8, 12).trimmed();
    regNumber = cmdStringFromAns(20, 20).trimmed();
    taxSystems = quint16(cmdIntFromAns(40, 1));
    regModes = cmdIntFromAns(41, 1);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::mrptArhFN:") << regDT << inn << regNumber
                       << taxSystems << regModes;
    itogiReg();
    return 0;
}

int FrShtrih::rashZapros()
{
    // The default is set before the query, so a register that rejects the command leaves the limit
    // at 40.
    nameLimit = 40;
    cmdBuf.clear();
    cmdBuf.append(char(0xF7));
    cmdIntToBuf(1, 1);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    // An answer without the length field leaves the limit as it was.
    if (ansBuf.size() < 29)
        return 284;
    const int n = cmdIntFromAns(27, 2);
    // The overhead is 20 bytes up to a limit of 40 and 21 beyond it: n of 60 gives 40, 61 also
    // gives 40, and 62 gives 41.
    nameLimit = n - 20 <= 40 ? n - 20 : n - 21;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::rashZapros N/LEN16:") << n << nameLimit;
    return 0;
}

int FrShtrih::fiscaliz(QString p1, QString p2, QString p3, QString p4)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::fiscaliz:") << p1 << p2 << p3 << p4;
    return 0;
}

int FrShtrih::fiscRpt(QString name, QWidget *)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::fiscRpt:") << name;
    return 0;
}

int FrShtrih::fiscRptDat(QString name, QDate from, QDate to, bool full)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::fiscRptDat:") << name << from << to << full;
    return 0;
}

int FrShtrih::fiscRptSmen(QString name, int from, int to, bool full)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::fiscRptSmen:") << name << from << to << full;
    return 0;
}

FrTypeParmRez FrShtrih::fiscGetParm(QString name)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::fiscGetParm:") << name;
    return FrTypeParmRez();
}

// ---- cancel ----

int FrShtrih::otmenChek(bool *wasOpen)
{
    const FrTypeStat st = stat(QStringLiteral("FrShtrih::otmenChek"));
    if (st.rc != 0)
        return st.rc;
    // Written only after a successful status, so a caller must initialise its variable, as
    // otmenChekWithMsg does.
    if (wasOpen)
        *wasOpen = false;
    if (st.chekState == 0)
        return 0;
    // Set before the cancel is sent, so it reports an open receipt even when the cancel itself
    // fails.
    if (wasOpen)
        *wasOpen = true;
    cmdprlToBuf(char(0x88));
    return execCmd(cmdTmt, false, false);
}

int FrShtrih::otmena(JrnCurCh *)
{
    const int rc = otmenChek(nullptr);
    // These four codes count as nothing left to cancel, whether they came from the status or from
    // the cancel command, and the state check below is skipped for them.
    if (rc == 61 || rc == 85 || rc == 114 || rc == 115)
        return 0;
    if (rc != 0)
        return rc;
    return ogdChekSost(false);
}

int FrShtrih::otmenChekWithMsg()
{
    bool wasOpen = false;
    const int rc = otmenChek(&wasOpen);
    if (rc != 0)
        return rc;
    // The operator is told to repeat the operation only if a receipt was really open and has been
    // cancelled. The result is 0 in both cases, so the caller cannot tell them apart.
    if (wasOpen)
        operatorMessage(QStringLiteral("ФР: выполнение операции.\n"),
                        QStringLiteral("ФР: чек отменён.\n") + QStringLiteral("Повторите операцию."));
    return 0;
}
