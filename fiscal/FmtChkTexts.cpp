// The text lines a fiscal receipt prints between and after its goods lines,
// through the register's own line printing.
#include "fiscal/FmtChk.h"

#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

namespace {

QString recText(QByteArray &rec, int kop)
{
    return TabDsr::stringFromRec(&rec, jrn->jrnOprFld(kop, QStringLiteral("текст")), QString());
}

} // namespace

// Chooses the printing by the record's operation; an operation without a branch here gives 0, the
// same as a successful print.
int FmtChk::printRecText(const QByteArray &record)
{
    QByteArray rec = record;
    const int kop = jrn->getOper(&rec);
    if (kop == jrn->kopTOVTEXT || kop == jrn->kopSKDTOVTEXT)
        return pfr ? pfr->printLine(recText(rec, kop), 1) : 0;
    if (kop == jrn->kopPDCPOS)
        return printDusText(rec);
    if (kop == jrn->kopDK) {
        const QString t = jrn->textForKartaDk(rec);
        return !t.isEmpty() && pfr ? pfr->printLine(t, 1) : 0;
    }
    if (kop == jrn->kopSUBCHEK)
        return printSubChek(rec);
    return 0;
}

// The last four operations are the ones printClosingTexts handles in its second pass, so a change
// to either list has to be matched in the other.
bool FmtChk::hasClosingTexts(const QByteArray &record)
{
    QByteArray rec = record;
    const int kop = jrn->getOper(&rec);
    return kop == jrn->kopBK || kop == jrn->kopBCO || kop == jrn->kopK11B || kop == jrn->kopGMBK
           || kop == jrn->kopCHEKTEXT || kop == jrn->kopTEXTM || kop == jrn->kopSKDPI || kop == jrn->kopPDCCHK;
}

int FmtChk::printClosingTexts(JrnCurCh *chek)
{
    const int n = chek->getRecCount();
    int rc = 0;
    // The card texts of all records go out before the other closing texts: with a kopCHEKTEXT
    // record at 0 and a card record at 1, the card text still comes first.
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        const QString t = jrn->textForKartaRest(rec);
        if (!t.isEmpty() && pfr && (rc = pfr->printLine(t, 1)) != 0)
            return rc;
    }
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        const int kop = jrn->getOper(&rec);
        if (kop == jrn->kopCHEKTEXT || kop == jrn->kopTEXTM)
            rc = pfr ? pfr->printLine(recText(rec, kop), 1) : 0;
        else if (kop == jrn->kopSKDPI)
            rc = printDopSkdPI(rec);
        else if (kop == jrn->kopPDCCHK)
            rc = printDusText(rec);
        // rc is 0 at the start of each step, so a record that no branch takes cannot end the loop.
        if (rc != 0)
            return rc;
    }
    return 0;
}

int FmtChk::printBankChek(JrnCurCh *chek, bool dflt, bool *printed)
{
    // dflt stands when there are no terminal settings; otherwise getKreKrtOpt may replace it.
    bool inChek = dflt;
    if (nastrterm) {
        int cnt = 0;
        bool podtv = false, nefisk = false;
        nastrterm->getKreKrtOpt(2, chek->chekType, &cnt, &podtv, &nefisk, &inChek);
    }
    // Reports the choice itself and is set before the register is checked, so it can be true
    // though no line was printed.
    if (printed)
        *printed = inChek;
    if (!inChek || !pfr)
        return 0;
    const int n = chek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        if (jrn->getOper(&rec) != jrn->kopBANKCHEK)
            continue;
        const int rc = pfr->printLine(recText(rec, jrn->kopBANKCHEK), 1);
        if (rc != 0)
            return rc;
    }
    return 0;
}
