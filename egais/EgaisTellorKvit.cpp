// The EGAIS slip printed by the registers, the texts the drivers read, the
// opening-of-tare document for the write-off, and the debug report.
#include "egais/EgaisTellor.h"

#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "fiscal/TypeFrDpStr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "net/Http.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "tables/TypeReg.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// ---------------------------------------------------------------------------
// The slip
// ---------------------------------------------------------------------------

int EgaisTellor::printKvit(JrnCurCh *chek, FiscReg *fr, bool naOsnovnom, bool otrez)
{
    // Returns 0 here and for a receipt without EGAIS texts, so 0 means "no printer error", not "a
    // slip was printed".
    if (!chek || !fr || !jrn)
        return 0;
    kvitUrl = getEgaisText(chek, QStringLiteral("EGAISURL"));
    kvitSign = getEgaisText(chek, QStringLiteral("EGAISSIGN"));
    // A receipt the module never answered has no slip.
    if (kvitUrl.isEmpty() && kvitSign.isEmpty())
        return 0;
    curFr = fr;
    QDate date;
    // Stops at the first start record that gives a valid date. Both a receipt start and an
    // opening-of-tare start carry one; if neither is found the date stays invalid and kvitDate
    // becomes an empty string.
    for (int i = 0; i < chek->getRecCount() && !date.isValid(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (op == jrn->kopCHEKNACH || op == jrn->kopVSKTNACH) {
            chek->trChekNach(&r);
            date = chek->chekDate;
        }
    }
    kvitDate = date.toString(QStringLiteral("dd.MM.yyyy"));
    bool flag = false;
    kvitSmena = reprFromReg(fr->getReg(QStringLiteral("тек.смена"), &flag), QStringLiteral("0,l,z9*")).trimmed();
    // Pads with zeros on the left and keeps the last six characters: "1234" gives "001234",
    // "00123456789" gives "456789", and an empty serial gives "000000".
    kvitZavNom = (QStringLiteral("000000") + fr->serialNumber.trimmed()).right(6);
    // The entries take the addresses of members, so the values have to be filled in before this
    // point and must stay in place until termFilePrint.
    QList<TypeReg> regs{creRegString(QStringLiteral("зав.номер"), &kvitZavNom),
                        creRegString(QStringLiteral("смена"), &kvitSmena),
                        creRegString(QStringLiteral("форма_собственности"), &ownForm),
                        creRegString(QStringLiteral("наименование_магазина"), &shopName),
                        creRegString(QStringLiteral("чек_дд-мм-гггг"), &kvitDate),
                        creRegString(QStringLiteral("ИНН"), &inn),
                        creRegString(QStringLiteral("КПП"), &kpp),
                        creRegString(QStringLiteral("url"), &kvitUrl),
                        creRegString(QStringLiteral("sign"), &kvitSign)};
    // Just the output moves to the main register. The shift and serial number above were already
    // read from fr, the register that was passed in, and the slip keeps showing them.
    if (naOsnovnom && fr == dopfiscReg && fiscReg)
        curFr = fiscReg;
    fmt = curFr->fmtChk;
    if (fmt) {
        static_cast<void>(fmt->initFilePrint(QStringLiteral("ЕГАИС квитанция"), nullptr, &regs)); // the receipt's QR code prints without a format too
        fmt->setCurChek(chek);
    }
    // Section 0 goes above the QR code and section 1 below it. Each step runs only if the one
    // before returned 0, so a printer error stops the slip where it happened.
    int rc = printLines(0);
    if (rc == 0)
        rc = curFr->printQRcode(kvitUrl);
    if (rc == 0)
        rc = printLines(1);
    // Closes the format before the error return, so a failed print ends the file printing just as
    // a good one does.
    if (fmt)
        fmt->termFilePrint();
    if (rc != 0)
        return rc;
    // The ticket is out; a feed or cut that fails is the printer's error.
    if (otrez) {
        // A feed that fails ends the loop and also suppresses the cut; its code is what the caller
        // gets.
        for (int i = 0; i < 3 && rc == 0; ++i)
            rc = curFr->progon();
        if (rc == 0)
            rc = curFr->otrezka(true);
    }
    return rc;
}

// Prints one section of the format chosen by printKvit on curFr. Without a format it reports 0,
// which lets printKvit go on to the QR code.
int EgaisTellor::printLines(int section)
{
    if (!fmt || !curFr)
        return 0;
    QList<TypeFrDpStr> *lines = fmt->formFileRazdel(QByteArray(), section, -1);
    int rc = 0;
    for (const TypeFrDpStr &s : *lines) {
        rc = s.attr ? curFr->printBold(s.text, 1) : curFr->printLine(s.text, 1);
        if (rc != 0)
            break;
    }
    // The list is owned here. The loop is left with break rather than return so that it is freed
    // after a print error too.
    delete lines;
    return rc;
}

// Rebuilds a text that the journal holds in pieces over several records of the operation oper.
// Pieces "AB" (TXT_FIRST), "CD" and "EF" (TXT_LAST) give "ABCDEF", while a TXT_WHOLE record is the
// full text by itself. Without a last piece, whatever was gathered up to the end of the receipt is
// returned.
QString EgaisTellor::getEgaisText(JrnCurCh *chek, const QString &oper)
{
    if (!chek || !jrn)
        return QString();
    const int kop = jrn->getKop(oper);
    if (kop == 0)
        return QString();
    QByteArray text;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != kop)
            continue;
        const int flag = TabDsr::intFromRec(&r, jrn->egmFlag);
        const QByteArray piece = TabDsr::stringFromRec(&r, jrn->egmText, QString()).toLatin1();
        if (flag == TXT_WHOLE) {
            text = piece;
            break;
        }
        // A first piece replaces the text instead of adding to it, so the remains of an unfinished
        // earlier text are not glued to the new one.
        if (flag == TXT_FIRST)
            text = piece;
        else
            text += piece;
        if (flag == TXT_LAST)
            break;
    }
    // Everything from the first zero byte on is padding for the reader and is cut off after
    // joining, not piece by piece.
    const int zero = text.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? text : text.left(zero));
}

// ---------------------------------------------------------------------------
// The opening-of-tare document
// ---------------------------------------------------------------------------

void EgaisTellor::vtReport(JrnCurCh *doc)
{
    // Cleared before the check of the arguments, so a call without a document leaves these four
    // empty rather than holding the values of the previous one.
    vtPref.clear();
    vtKvit.clear();
    vtNazv.clear();
    vtShk.clear();
    if (!doc || !jrn)
        return;
    const Jrn &j = *jrn;
    // Declared outside the loop because the mark is spread over several records and has to survive
    // from one pass to the next.
    QByteArray marka;
    for (int i = 0; i < doc->getRecCount(); ++i) {
        QByteArray r = doc->getRec(i);
        const int op = jrn->getOper(&r);
        if (op == j.kopVSKTNACH) {
            doc->trChekNach(&r);
            vtDate = doc->chekDate;
            vtTime = doc->chekTime;
            vtNomChek = doc->chekNom;
            vtKkm = doc->kkm;
            vtFio = doc->fio;
            vtKasNom = doc->cashierNo;
            vtZnom = doc->zNom;
            vtFr = doc->frNom;
        } else if (op == j.kopEGAISM1 || op == j.kopEGAISM2 || op == j.kopEGAISM3) {
            const QByteArray piece = TabDsr::stringFromRec(&r, j.egmText, QString()).toLatin1();
            // An M1 record starts the mark afresh, M2 and M3 extend it, and vtMarka is set when M3
            // arrives. The order of the records in the document therefore matters.
            marka = op == j.kopEGAISM1 ? piece : marka + piece;
            if (op == j.kopEGAISM3) {
                const int zero = marka.indexOf('\0');
                vtMarka = QString::fromLatin1(zero < 0 ? marka : marka.left(zero));
            }
        } else if (op == j.kopTOV) {
            // The barcode is used if the journal layout has such a field, otherwise the product
            // code. With several goods records the last one wins.
            vtShk = j.jtBarcode ? TabDsr::stringFromRec(&r, j.jtBarcode, QString()).trimmed()
                                : TabDsr::stringFromRec(&r, j.jtKod, QString()).trimmed();
            if (j.jtNazv && spravtov)
                vtNazv = spravtov->nameFromRecord(jrn->getTovFromRec(r)).trimmed();
        } else if (op == j.kopTEXTM) {
            const int tip = TabDsr::intFromRec(&r, j.txtmTip);
            const QString text = TabDsr::stringFromRec(&r, j.txtmText, QString()).trimmed();
            // The text type codes are looked up by name at run time. Texts of other types are
            // passed over.
            if (tip == jrn->getTextmTip(QStringLiteral("VTKVIT")))
                vtKvit = text;
            else if (tip == jrn->getTextmTip(QStringLiteral("VTPREF")))
                vtPref = text;
        }
    }
}

// ---------------------------------------------------------------------------
// Debug mode: nothing goes to the module
// ---------------------------------------------------------------------------

TypeAlkChekRez EgaisTellor::putAlkChekDbg(JrnCurCh *chek, bool otmena, QWidget *parent)
{
    TypeAlkChekRez early;
    QByteArray doc;
    // When beginReport refuses, it has put the result to return into early; otherwise doc holds
    // the document to show.
    if (!beginReport(chek, otmena, parent,
                     otmena ? QStringLiteral("Отлад. отмена чека для алкоголя.") : QStringLiteral("Отлад. выгрузка чека для алкоголя."),
                     &early, &doc))
        return early;
    // Follows the steps of a real exchange: the wait flag is raised first, then dbgSndPostReq
    // stores a made-up answer and marks it ready, and rdcChekOtvet reads it below.
    waitOtvet = true;
    postDbgChek(doc);
    dbgSndPostReq();
    QElapsedTimer t;
    t.start();
    // The answer is already there, so the pause merely keeps the progress window on screen: a
    // waitStepMs of 50 gives 1000 ms, and 100 or more gives the limit of 2000 ms.
    const int pause = qMin(2000, waitStepMs * 20);
    while (t.elapsed() < pause)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    delRptExecWin();
    otvetRc = 0;
    const int rc = rdcChekOtvet();
    if (rc != 0) {
        lastMsg(1, QStringLiteral("Ошибка выгрузки ЕГАИС-чека."));
        return {rc, lastMsgText};
    }
    // The answer was accepted, so the code stays 0 even though the slip data could not be stored.
    // The caller has to look at the text to notice the warning.
    if (!updateChek(otmena)) {
        lastMsg(1, QStringLiteral("ЕГАИС-чек принят, но его квитанция не записана в чек %1.").arg(kvitUrl));
        return {0, lastMsgText};
    }
    return {0, QString()};
}

// Builds the same kind of multipart body as for sending, but writes it to the log; the boundary is
// needed by multipartBody alone and is dropped.
void EgaisTellor::postDbgChek(const QByteArray &doc)
{
    QString boundary;
    const QByteArray body = multipartBody(doc, &boundary);
    SysLog::logErrT(QStringLiteral("ЕГАИС. Отладочный режим: чек не отправлен в УТМ."));
    SysLog::logText(QStringLiteral("EgaisTellor::postDbgChek----------------------------:"));
    SysLog::logTextNotTrim(QString::fromUtf8(body));
    SysLog::logText(QStringLiteral("----------------------------:"));
}

// Puts the answer straight into otvetText and otvetReady. dbgErr selects an answer with an error
// element; otherwise it has the url and sign elements.
void EgaisTellor::dbgSndPostReq()
{
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<A>");
    if (dbgErr) {
        t += QStringLiteral("<error>Отладочный ответ: ИНН организации не соответствует идентификатору.</error>");
    } else {
        // The ampersands are written as entities because the address stands inside XML text.
        t += QStringLiteral("<url>https://example.invalid/?id=00000000-0000-0000-0000-000000000000"
                            "&amp;dt=0101011200&amp;cn=000000000000</url>");
        t += QStringLiteral("<sign>") + QString(128, QLatin1Char('0')) + QStringLiteral("</sign>");
    }
    t += QStringLiteral(" <ver>2</ver></A>");
    otvetText = t;
    otvetReady = true;
}

QByteArray EgaisTellor::dbgChekToHttp(bool otmena)
{
    const int type = curChek ? curChek->chekType : 2;
    // True for type 2 when cancelled and for type 3 when not cancelled. Without a current receipt
    // the type counts as 2, so otmena alone decides.
    const bool minus = (type == 2 && otmena) || (type == 3 && !otmena);
    const QString bottle = QStringLiteral("<Bottle price=\"%1100.00\" barcode=\"%2\" ean=\"4600000000000\"/>\r\n")
                               .arg(minus ? QStringLiteral("-") : QString(),
                                    QStringLiteral("22N00000XOPBNNQAW3A4SOJ90000000000000000000000000000000000000000000000"));
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                           "<Cheque inn=\"0000000000\" kpp=\"000000000\" address=\"Отладка\" name=\"Отладка\" "
                           "kassa=\"000000\" shift=\"1\" number=\"1\" datetime=\"0101011200\">\r\n")
            + bottle + QStringLiteral("</Cheque>"))
        .toUtf8();
}
