// FrAtolUF: the receipt as one JSON document, the text items of its printing
// and the non-fiscal document.
#include "platform/windows/jsonreceipt/FrAtolUF.h"

#include "fiscal/FmtChk.h"
#include "directories/Nalogi.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "common/EscapeLookup.h"

#include <QDebug>

namespace {

QString alignWord(int align)
{
    if (align == 2)
        return QStringLiteral("right");
    if (align == 132)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

QString recText(QByteArray &rec)
{
    return jrn && jrn->txtText ? TabDsr::stringFromRec(&rec, jrn->txtText, QString()) : QString();
}

} // namespace

void FrAtolUF::gatherCardKinds()
{
    cardKinds.clear();
    if (!jrn)
        return;
    cardKinds << jrn->kopBK << jrn->kopBCO << jrn->kopK11B << jrn->kopGMBK << jrn->kopCHEKTEXT << jrn->kopTEXTM
              << jrn->kopSKDPI << jrn->kopPDCCHK << jrn->kopPROMOKOD;
    cardKinds.removeAll(0);
}

int FrAtolUF::openChek(int type, int sno)
{
    return openChekUF(type, sno);
}

int FrAtolUF::closeChek()
{
    const int rc = closeChekUF();
    return rc == 1232 ? rcOf(rc) : rc;
}

FrTypeItogRez FrAtolUF::itog(JrnCurCh *chek)
{
    FrTypeItogRez rez;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolUF::itog:") << chek;
    curChek = chek;
    jsChek = chek;
    if (fmtChk)
        fmtChk->setCurChek(chek);
    if (!chek || !jrn) {
        rez.rc = rcOf(RcNoSno);
        return rez;
    }
    // The receipt's taxation system.
    int nom = 0;
    if (!nalogi || !nalogi->ifOdnaSystNalogObl(taxSystems, &nom)) {
        int idx = -1;
        if (!chek->getSystNalogObl(dopFlag, &idx) || !nalogi || idx < 0 || idx >= nalogi->systBits.size()) {
            rez.rc = rcOf(RcNoSno);
            return rez;
        }
        const int bit = nalogi->systBits.at(idx);
        if ((taxSystems & bit) == 0) {
            rez.rc = rcOf(RcSnoNotReg);
            return rez;
        }
        nom = nalogi->nomSystNalogObl(bit);
    }
    // Numbers count from 1 ("Общая") in the tax model.
    jsTaxationType = jsTaxationTypes.value(nom - 1);
    rez.rc = openChek(chek->chekType, chek->psrKind);
    if (rez.rc != 0)
        return rez;

    bool cardTexts = false;
    bool docLine = false;
    const int n = chek->getRecCount();
    for (int i = 0; i < n && rez.rc == 0; ++i) {
        QByteArray rec = chek->getRec(i);
        const int op = jrn->getOper(&rec);
        if (op == 0)
            continue;
        if (op == jrn->kopDOKNOM && !docLine) {
            docLine = true;
            const QString title = nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке"))
                                            : QString();
            rez.rc = printbold(QStringLiteral("%1 №%2").arg(title.trimmed(),
                                                            QString::number(TabDsr::intFromRec(&rec, jrn->dokNomer))),
                               1);
        } else if (op == jrn->kopTOV) {
            chek->examineLine(i);
            const int ktn = chek->getFlagKTN();
            rez.rc = novRegTovar(i, chek->getFlagKRA(), ktn, ktn ? chek->getKTN() : QString());
        } else if (op == jrn->kopTOVTEXT || op == jrn->kopSKDTOVTEXT) {
            rez.rc = printline(recText(rec), 1);
        } else if (op == jrn->kopDK) {
            const QString t = jrn->textForKartaDk(rec);
            if (!t.isEmpty())
                rez.rc = printLine(t, 1);
        } else if (op == jrn->kopSUBCHEK) {
            if (fmtChk)
                rez.rc = fmtChk->printDopSkdPI(rec);
        } else if (cardKinds.contains(op)) {
            cardTexts = true;
        }
    }
    if (rez.rc != 0)
        return rez;
    if (cardTexts) {
        for (int i = 0; i < n && rez.rc == 0; ++i) {
            QByteArray rec = chek->getRec(i);
            const QString t = jrn->textForKartaRest(rec);
            if (!t.isEmpty())
                rez.rc = printline(t, 1);
        }
        for (int i = 0; i < n && rez.rc == 0; ++i) {
            QByteArray rec = chek->getRec(i);
            const int op = jrn->getOper(&rec);
            if (op != 0 && (op == jrn->kopCHEKTEXT || op == jrn->kopTEXTM))
                rez.rc = printline(recText(rec), 1);
        }
        if (rez.rc != 0)
            return rez;
    }
    int kol = 0;
    bool podtv = false, nefisk = false, vChekFr = false;
    if (nastrterm)
        nastrterm->getKreKrtOpt(2, chek->chekType, &kol, &podtv, &nefisk, &vChekFr);
    if (vChekFr) {
        for (int i = 0; i < n && rez.rc == 0; ++i) {
            QByteArray rec = chek->getRec(i);
            if (jrn->kopBANKCHEK != 0 && jrn->getOper(&rec) == jrn->kopBANKCHEK)
                rez.rc = printLine(recText(rec), 1);
        }
    }
    if (rez.rc == 0 && chek->opl4 > 0)
        rez.rc = printLine(oplNames.value(3), 1);
    if (rez.rc != 0)
        return rez;
    rez.rc = closeChek();
    rez.dokNom = lastFdNom;
    rez.sdacha = sdacha;
    lastDokNom = lastFdNom;
    lastDokType = chek->chekType;
    return rez;
}

int FrAtolUF::printline(const QString &text, int align)
{
    const QString item = QStringLiteral("{ \"type\": \"text\", \"text\": \"%1\", \"alignment\": \"%2\" }")
                             .arg(stringToJsonString(text.left(cpl)), alignWord(align));
    if (!printBuf.isEmpty())
        printBuf += QStringLiteral(",\r\n");
    printBuf += item;
    if (dbg)
        qDebug() << "FrAtolUF::printline:" << text << align << item << printBuf;
    if (nfcOpen)
        nfcLines << text;
    return 0;
}

int FrAtolUF::printbold(const QString &text, int align)
{
    if (text.size() > cpb)
        return printline(text, align);
    const QString item = QStringLiteral("{ \"type\": \"text\", \"text\": \"%1\", \"alignment\": \"%2\", "
                                        "\"doubleWidth\": true, \"doubleHeight\": true }")
                             .arg(stringToJsonString(text), alignWord(align));
    if (!printBuf.isEmpty())
        printBuf += QStringLiteral(",\r\n");
    printBuf += item;
    if (dbg)
        qDebug() << "FrAtolUF::printbold:" << text << align << item << printBuf;
    if (nfcOpen)
        nfcLines << text;
    return 0;
}

int FrAtolUF::printLine(QString text, int align)
{
    return printline(text, align);
}

int FrAtolUF::printBold(QString text, int align)
{
    return printbold(text, align);
}

int FrAtolUF::openNfcChek(int)
{
    nfcType = QStringLiteral(" \"type\": \"nonFiscal\"");
    printBuf.clear();
    nfcLines.clear();
    nfcOpen = true;
    return 0;
}

int FrAtolUF::closeNfcChek()
{
    if (storedDoc && copyDoc && curChek) {
        const int rc = printline(tr("НОМЕР ФД %1").arg(curChek->fdNom), 1);
        if (rc != 0)
            return rc;
    }
    nfcItems = QStringLiteral("{%1, \"items\": [ %2 ] }").arg(nfcType, printBuf);
    qDebug() << "FrAtolUF::closeNfcChek:" << printBuf << nfcItems;
    nfcLines.clear();
    nfcOpen = false;
    storedDoc = false;
    copyDoc = false;
    return 0;
}

int FrAtolUF::closeAnyDoc()
{
    return closeNfcChek();
}

QPair<int, int> FrAtolUF::tovChek(JrnCurCh *chek)
{
    copyDoc = false;
    storedDoc = true;
    curChek = chek;
    if (fmtChk)
        fmtChk->setCurChek(chek);
    qDebug() << "FrAtolUF::tovChek:";
    const int rc = fmtChk ? fmtChk->printTovChek() : 0;
    qDebug() << "FrAtolUF::tovChek/ rc:" << rc;
    // The flags stay until the document is closed, which adds the copy's line.
    return qMakePair(rc, 0);
}

QPair<int, int> FrAtolUF::povtChek(JrnCurCh *chek)
{
    copyDoc = true;
    storedDoc = true;
    curChek = chek;
    if (fmtChk)
        fmtChk->setCurChek(chek);
    qDebug() << "FrAtolUF::povtChek:";
    const int rc = fmtChk ? fmtChk->printPovtChek() : 0;
    qDebug() << "FrAtolUF::povtChek/ rc:" << rc;
    return qMakePair(rc, 0);
}
