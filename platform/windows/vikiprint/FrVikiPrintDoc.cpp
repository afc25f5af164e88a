// FrVikiPrint: opening and closing documents, text lines inside a receipt
// or on a service document, copies and goods receipts through the
// templates, cash in and out, cut and feed, and the start as the desk's
// additional printer.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "common/DateTimeText.h"
#include "devices/DeviceParams.h"
#include "directories/Nalogi.h"
#include "fiscal/EgaisSlip.h"
#include "fiscal/FmtChk.h"
#include "journal/JrnCurCh.h"
#include "tables/FileKesh.h"

#include <QDebug>

namespace {

// Receipt type → the register's document type.
int docTypeOf(int chekType)
{
    // Types 7 and 8, used by vnes and vipl, become 4 and 5, while 4 and 5 become 6 and 7, so the
    // two numberings must not be mixed. Anything not listed, type 1 included, becomes document 1,
    // which openChek() counts as not fiscal.
    switch (chekType) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 6;
    case 5: return 7;
    case 7: return 4;
    case 8: return 5;
    default: return 1;
    }
}

} // namespace

// Without a fiscal storage, or with a single taxation system, the plain open call is enough. With
// several systems the one to use comes from curChek, which must be set beforehand; sno is only
// logged. Errors have already been through setError() when they are returned.
int FrVikiPrint::openChek(int type, int sno)
{
    const int doc = docTypeOf(type);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::openChek:") << type << sno << doc;
    const QByteArray cashier = fromUnicode(2, tellorName);
    // The number is the stored last fiscal document number plus one, 42 after 41. Nothing is asked
    // of the register here, so it is as fresh as the last update of lastFdNom.
    const long number = long(lastFdNom) + 1;
    int rc = 0;
    if (!flFN) {
        rc = lib()->libOpenDocument(static_cast<unsigned char>(doc), 1, cashier.constData(), number);
        if (rc != 0)
            return setError(rc, QStringLiteral("openChek nfc"));
    } else {
        int one = 0;
        if (nalogi && nalogi->ifOdnaSystNalogObl(taxSystems, &one)) {
            chekSno = taxSystems;
            rc = lib()->libOpenDocument(static_cast<unsigned char>(doc), 1, cashier.constData(), number);
            if (rc != 0)
                return setError(rc, QStringLiteral("openChek"));
        } else {
            int ndx = -1;
            // ndx is used as an index into systBits below, so a missing receipt, a missing tax
            // directory or an index outside the list ends with 236 before anything is opened.
            if (!curChek || !curChek->getSystNalogObl(dopFlag, &ndx) || !nalogi || ndx < 0
                || ndx >= nalogi->systBits.size())
                return setError(236, QStringLiteral("FrVikiPrint::openChek:"));
            const int bit = nalogi->systBits.at(ndx);
            // The receipt's system must be among those of the register. With taxSystems 5 (bits 1
            // and 4), bit 4 passes, while bit 2 gives 5 & 2 = 0 and the code 237.
            if ((taxSystems & bit) == 0)
                return setError(237, QStringLiteral("FrVikiPrint::openChek:"));
            chekSno = bit;
            rc = lib()->libOpenDocumentEx(static_cast<unsigned char>(doc), 1, cashier.constData(), number,
                                          static_cast<unsigned char>(bit));
            if (rc != 0)
                return setError(rc, QStringLiteral("openChek ex"));
        }
    }
    // Set only after the register has accepted the opening. fiscDoc later decides which library
    // call printLine() and printBold() use; it is true for cash documents as well.
    chekOpen = true;
    fiscDoc = doc != 1;
    return 0;
}

// Opens document type 1 with number 0, whatever type is given. The code is returned as the library
// gave it, so callers wrap it in setError().
int FrVikiPrint::openNfcChek(int type)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::openNfcChek:") << type;
    const int rc = lib()->libOpenDocument(1, 1, fromUnicode(2, tellorName).constData(), 0);
    if (rc == 0) {
        chekOpen = true;
        fiscDoc = false;
    }
    return rc;
}

// On failure the open flags stay set, because the document may still be open; vnesvipl() then
// cancels it. On success the result is 0 even if a number in the answer could not be read.
int FrVikiPrint::closeChek()
{
    const int rc = getMData(lib()->libCloseDocument(0), QStringLiteral("closeChek libCloseDocument"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::closeChek:") << rc << fields;
    if (rc != 0)
        return rc;
    chekOpen = false;
    fiscDoc = false;
    // The register has closed the document: its numbers that are no number
    // are asked of it anew, never taken as 0. The rereads answer in the same
    // buffer: every field is taken first.
    const auto chekNomAnew = [this] { return NextChekNom(); };
    const QString chekNomText = tr("Номер закрытого чека не прочитан из ответа ФР");
    // An answer of fewer than seven fields is read for the receipt number alone, from field 0. The
    // longer form has the fiscal document number in field 3, the sign in 4, the receipt number in
    // 6, and date and time in 7 and 8.
    if (fields.size() < 7) {
        closedNumber(field(0), &lastChekNom, chekNomText, chekNomAnew);
        return 0;
    }
    const QByteArray fdCame = field(3), nomCame = field(6);
    takeChekSign(4);
    lastChekDate = toDateDDMMYY(QString::fromLatin1(field(7)));
    // Six digits without separators: "153045" is 15:30:45. A missing or malformed field gives an
    // invalid QTime.
    lastChekTime = QTime::fromString(QString::fromLatin1(field(8)), QStringLiteral("hhmmss"));
    lastChekFn = fnNumber;
    closedNumber(fdCame, &lastFdNom, tr("Номер ФД закрытого чека не прочитан из ответа ФР"),
                 [this] { return getLastFdNom(nullptr); });
    closedNumber(nomCame, &lastChekNom, chekNomText, chekNomAnew);
    return 0;
}

// Closes a document without reading any numbers from the answer, so lastChekNom, lastFdNom and the
// sign stay those of the last receipt.
int FrVikiPrint::closeNfcChek()
{
    const int rc = getMData(lib()->libCloseDocument(0), QStringLiteral("libCloseDocument"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::closeNfcChek:") << rc << fields;
    if (rc == 0)
        chekOpen = fiscDoc = false;
    return rc;
}

// Has the same effect on the driver's state as closeNfcChek(): the flags fall only when the
// register confirms the closing.
int FrVikiPrint::closeAnyDoc()
{
    const int rc = getMData(lib()->libCloseDocument(0), QStringLiteral("libCloseDocument"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::closeAnyDoc rc ans:") << rc << fields;
    if (rc == 0)
        chekOpen = fiscDoc = false;
    return rc;
}

// Asks the register for its state instead of trusting chekOpen, which may differ from it after a
// failed step. The receipt argument is not used, so null is fine. If the status query or the
// cancel fails, the flags stay as they were.
int FrVikiPrint::otmena(JrnCurCh *)
{
    const FrTypeStat st = stat(QString());
    if (st.rc != 0)
        return setError(st.rc, QStringLiteral("FrVikiPrint::otmena stat:"));
    // No document open on the register, or the one open cancelled: the
    // driver has none open either.
    if (st.chekState == 1) {
        const int rc = setError(lib()->libCancelDocument(), QStringLiteral("FrVikiPrint::otmena:"));
        if (rc != 0)
            return rc;
    }
    chekOpen = fiscDoc = false;
    return 0;
}

int FrVikiPrint::getLastCheck()
{
    const int rc = getMData(lib()->libGetReceiptData(2), QStringLiteral("libGetReceiptData FRVP_GRD_LAST:"));
    if (rc != 0)
        return rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getLastCheck:") << fields;
    // The sign is taken before closedNumber(), whose reread may replace the fields it comes from.
    takeChekSign(8);
    lastChekFn = fnNumber;
    closedNumber(field(9), &lastFdNom, tr("Номер ФД последнего чека не прочитан из ответа ФР"),
                 [this] { return getLastFdNom(nullptr); });
    return 0;
}

void FrVikiPrint::takeChekSign(int k)
{
    bool ok = false;
    // Read as 64 bits because a sign can exceed the range of int: 3000000000 is above 2147483647.
    const qint64 sign = field(k).trimmed().toLongLong(&ok);
    lastChekSign = ok ? sign : 0;
    lastChekSignRead = ok;
}

// The return value runs opposite to the other methods: 1 means the requisites can be used, 0 that
// they can't, with the reason in the record's rc. Without a fiscal storage the result is 1 even
// when rc holds an error, so check rc as well. rekv may be null.
int FrVikiPrint::getLastFdRekv(FrTypeFdRekv *rekv)
{
    FrTypeFdRekv r;
    r.fdNumber = lastFdNom;
    r.date = lastFiscDate;
    r.time = lastFiscTime;
    r.fiscalSign = lastChekSign;
    r.fnNumber = lastChekFn;
    // A reading that failed leaves the requisites of before: its code is
    // the record's.
    const int rcDt = setError(getLastFiscDateTime(), QStringLiteral("FrVikiPrint::getLastFdRekv:"));
    r.rc = rcDt;
    int res = 1;
    if (!flFN) {
        res = 1;
    } else {
        // After a failed date query the document number is not asked for; the first error is the
        // one reported.
        const int rc = rcDt != 0 ? rcDt : setError(getLastFdNom(nullptr), QStringLiteral("FrVikiPrint::getLastFdRekv:"));
        if (rc != 0) {
            r.rc = rc;
            res = 0;
        } else if (!lastChekSignRead) {
            // The document stands, but its sign is not known: no sign 0 for it.
            errText = tr("Фискальный признак последнего документа не прочитан из ФР");
            r.rc = RcText;
            res = 0;
        } else {
            r.fdNumber = lastFdNom;
            qDebug().noquote() << tabPrefix
                                      + QStringLiteral("FrVikiPrint::/getLastFdRekv: rc nomfd date time fpfd nomfn:")
                               << r.rc << r.fdNumber << r.date << r.time << r.fiscalSign << r.fnNumber;
        }
    }
    if (rekv)
        *rekv = r;
    return res;
}

// Text goes out by the kind of open document: as a requisite inside a fiscal one, as a plain
// string on a service one. With none open, a service document is opened and left open for the
// following lines, so the caller has to close it at the end.
int FrVikiPrint::printLine(QString text, int align)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::printLine:") << chekOpen << fiscDoc << text;
    if (fiscDoc)
        return printLineRekv(text, align);
    if (!chekOpen) {
        const int rc = setError(openNfcChek(0), QStringLiteral("FrVikiPrint::printLine:"));
        if (rc != 0)
            return rc;
    }
    const int rc = setError(lib()->libPrintString(fromUnicode(2, text).constData(), 1),
                            QStringLiteral("FrVikiPrint::printLine:"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::printLine rc:") << rc;
    return rc;
}

int FrVikiPrint::printBold(QString text, int align)
{
    if (fiscDoc)
        return printBoldRekv(text, align);
    // As in printLine(), the first line opens the service document. 49 in place of 1 is the
    // attribute for bold lines, here and in printBoldRekv().
    if (!chekOpen) {
        const int rc = setError(openNfcChek(0), QStringLiteral("FrVikiPrint::printBold"));
        if (rc != 0)
            return rc;
    }
    return setError(lib()->libPrintString(fromUnicode(2, text).constData(), 49), QStringLiteral("FrVikiPrint::printBold"));
}

int FrVikiPrint::printLineRekv(const QString &text, int)
{
    // Only the first of the four texts is used; the others are passed as empty strings, not as
    // null pointers. The alignment is ignored.
    const int rc = setError(lib()->libPrintRequsit(0, 1, fromUnicode(2, text).constData(), "", "", ""),
                            QStringLiteral("FrVikiPrint::printLineRekv:"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::printLineRekv rc:") << rc;
    return rc;
}

int FrVikiPrint::printBoldRekv(const QString &text, int)
{
    const int rc = setError(lib()->libPrintRequsit(0, 49, fromUnicode(2, text).constData(), "", "", ""),
                            QStringLiteral("FrVikiPrint::printLineRekv:"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::printBoldRekv rc:") << rc;
    return rc;
}

int FrVikiPrint::printQRcode(QString) { return 0; }

// Prints only if the option in the driver's table reads exactly "+" after trimming. No file cache,
// no option file or another value gives 230 before any document is opened.
int FrVikiPrint::printEgaisKvit(JrnCurCh *chek)
{
    const QString qr = fileKesh && !optFile.isEmpty()
                           ? fileKesh->getReprFromFile(optFile, 0, QStringLiteral("Печать QR-кода"),
                                                       QStringLiteral("0,r, ")).trimmed()
                           : QString();
    if (qr != QStringLiteral("+"))
        return 230;
    // Type 1 maps to document 1, so fiscDoc stays false and lines sent through printLine() go out
    // as plain strings.
    const int rcOpen = setError(openChek(1, 0), QStringLiteral("FrVikiPrint::printEgaisKvit:"));
    if (rcOpen != 0)
        return rcOpen;
    const int rc = setError(EgaisSlip::current() ? EgaisSlip::current()->printKvit(chek, this, false, true) : 0,
                            QStringLiteral("FrVikiPrint::printEgaisKvit"));
    // The document is closed after a failed print too.
    const int rcClose = closeNfcChek();
    // The print error comes first, since it is the cause; the closing code counts only when
    // printing went well.
    return rc != 0 ? rc : rcClose;
}

// Gives the code and the receipt number, the number being 0 on failure. curChek keeps pointing to
// the receipt after the return, and openChek() may read it later, so the receipt must outlive such
// use. fmtChk has to exist already.
QPair<int, int> FrVikiPrint::povtChek(JrnCurCh *chek)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    const int rc = fmtChk->printPovtChek();
    if (rc == 0)
        return qMakePair(0, lastChekNom);
    return qMakePair(setError(rc, QStringLiteral("povtChek")), 0);
}

// Works like povtChek() with the goods template; the number returned is the lastChekNom left by
// the documents closed before the return.
QPair<int, int> FrVikiPrint::tovChek(JrnCurCh *chek)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    const int rc = fmtChk->printTovChek();
    if (rc == 0)
        return qMakePair(0, lastChekNom);
    return qMakePair(setError(rc, QStringLiteral("tovChek")), 0);
}

// Returns the template code as it is, without setError(), so no extended error text is fetched at
// this level.
int FrVikiPrint::printTovNfc(JrnCurCh *chek, int nom, QString title)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::printTovNfc: pjcc:") << nom << title;
    const int rc = fmtChk->printTovNfc(nom, title);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::printTovNfc: rc: ") << rc;
    return rc;
}

// Runs a whole cash document: state query, cancel of a leftover document, open, cash movement,
// close. rez must not be null and is filled only on success; the code goes back as the result, not
// into the record.
int FrVikiPrint::vnesvipl(int type, int summa, FrTypeDokRez *rez)
{
    const FrTypeStat st = stat(QStringLiteral("vnesvipl"));
    if (st.rc != 0)
        return st.rc;
    if (st.chekState == 1) {
        // A failed cancel is only logged. If the document is still open, the opening that follows
        // reports the error.
        const int c = otmena(nullptr);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::vnesvipl otmena:") << c;
    }
    int rc = openChek(type, 0);
    if (rc != 0)
        return rc;
    rc = setError(lib()->libCashInOut("", summa), QStringLiteral("FrVikiPrint::vnesvipl cash:"));
    if (rc == 0)
        rc = setError(closeChek(), QStringLiteral("FrVikiPrint::vnesvipl closechek:"));
    if (rc != 0) {
        // A cash document left open would make the register refuse the next
        // operation: it is cancelled, and the step's code stays the result.
        const int c = otmena(nullptr);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::vnesvipl otmena after failure:") << c;
        if (c == 0)
            chekOpen = fiscDoc = false;
        return rc;
    }
    // closeChek() has just updated lastFdNom and lastChekSign. Both number fields of the result
    // get the fiscal document number, not the receipt number.
    rez->dokNom = rez->fdNom = lastFdNom;
    rez->fiscalSign = lastChekSign;
    // Narrowed to 32 unsigned bits, which hold values up to 4294967295, so 3000000000 passes
    // unchanged.
    fiscalSign = quint32(lastChekSign);
    return 0;
}

// Type 7 becomes the register's document 4. vnesvipl() fills the numbers through the pointer, and
// its return value becomes rc of the same record.
FrTypeDokRez FrVikiPrint::vnes(int summa, JrnCurCh *)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::vnes:") << summa;
    FrTypeDokRez r;
    r.rc = vnesvipl(7, summa, &r);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::vnes rc:") << r.rc;
    return r;
}

// Differs from vnes() only in type 8, which becomes document 5. The sum is passed on as given,
// without a change of sign: the document type sets the direction.
FrTypeDokRez FrVikiPrint::vipl(int summa, JrnCurCh *)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::vipl:") << summa;
    FrTypeDokRez r;
    r.rc = vnesvipl(8, summa, &r);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::vipl rc:") << r.rc;
    return r;
}

// The full or partial choice is ignored; both values lead to the same cut command.
int FrVikiPrint::otrezka(bool) { return setError(lib()->libCutDocument(), QStringLiteral("FrVikiPrint::otrezka:")); }

int FrVikiPrint::progon() { return setError(lib()->scrollPaper(), QStringLiteral("FrVikiPrint::progon:")); }

// Converts the printer's parameters to the form of a register's, so the additional printer starts
// through the same init(). dopPrn stays set even if that start fails.
int FrVikiPrint::initDopPrn(TypeDopOborudDopPrnParam param)
{
    const TypeDopOborudFrParam p = doFrParamToDopPrnParam(param);
    // setFrParam puts "dopprn" in front of the table name from now on.
    dopPrn = true;
    return init(p);
}
