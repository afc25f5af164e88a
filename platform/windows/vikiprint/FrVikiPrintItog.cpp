// FrVikiPrint: the whole sale — the document, its positions and text lines,
// the buyer, the bank slips, the subtotal, the payments, the register's
// comparison of the total and the close.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "fiscal/FmtChk.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

// Carries one sale from an open document to a closed receipt, walking the journal records of the
// sale and sending each kind to the register in its own way. itog wraps itogProc, which returns at
// the first non-zero code, so the steps after a failure are not sent. Positions and texts come
// first, then the buyer, bank slips, subtotal, payments and the comparison of totals; closing is
// the last command that can still fail the sale. Driver state such as curChek and lastChekNom
// links these steps with the methods they call.
QString recText(QByteArray &rec, int kop)
{
    return TabDsr::stringFromRec(&rec, jrn->jrnOprFld(kop, QStringLiteral("текст")), QString());
}

} // namespace

// itogProc has many early returns, so the document flags are cleared here, the one place that each
// of them passes through.
FrTypeItogRez FrVikiPrint::itog(JrnCurCh *chek)
{
    FrTypeItogRez rez;
    rez.rezerv = 0;
    rez.rc = itogProc(chek, &rez);
    // Whatever happened, the next printing operation opens its own document.
    chekOpen = false;
    fiscDoc = false;
    return rez;
}

int FrVikiPrint::itogProc(JrnCurCh *chek, FrTypeItogRez *rez)
{
    if (!chek || !jrn)
        return RcNotSupported;
    // The sale is made known to the driver and the formatter before anything is printed, as later
    // calls such as printDopTov pass only a record and its index.
    curChek = chek;
    if (fmtChk)
        fmtChk->setCurChek(chek);
    int rc = openChek(chek->chekType, chek->oplType);
    if (rc != 0)
        return rc;

    // The document label: the first document-number record only.
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray rec = chek->getRec(i);
        if (jrn->getOper(&rec) != jrn->kopDOKNOM)
            continue;
        const QString title =
            nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке")) : QString();
        if ((rc = printBold(QStringLiteral("%1 №%2").arg(title).arg(TabDsr::intFromRec(&rec, jrn->dokNomer)), 1)) != 0)
            return rc;
        // Leaves after the first match, so further document-number records print no label.
        break;
    }

    int pos = 0;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray rec = chek->getRec(i);
        const int kop = jrn->getOper(&rec);
        rc = 0;
        if (kop == jrn->kopTOV) {
            // Counts goods alone, while i counts every record: with a document number at 0, goods
            // at 1, a text at 2 and goods at 3, the positions are 1 and 2.
            ++pos;
            // Must come before the flag getters: they take no index, so their answers depend on
            // the line examined last.
            chek->examineLine(i);
            const int kind = chek->getFlagKTN();
            rc = regTovar(i, pos, chek->getFlagKRA(), kind, kind != 0 ? chek->getKTN() : QString());
            if (rc == 0) {
                // The sum is only logged here and cannot stop the sale; the binding check is
                // libCompareSum before the close.
                const int s = CheckSum();
                qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::itogProc CheckSum:") << s << curChekSum;
                if (fmtChk)
                    rc = fmtChk->printDopTov(chek->getRec(i), i);
            }
        } else if (kop == jrn->kopTOVTEXT || kop == jrn->kopSKDTOVTEXT) {
            rc = printLine(recText(rec, kop), 1);
        } else if (kop == jrn->kopPDCPOS) {
            rc = fmtChk ? fmtChk->printDusText(rec) : 0;
        } else if (kop != 0 && (kop == jrn->kopDK || jrn->kartaKops.contains(kop))) {
            // The test for kop != 0 keeps a record without an operation code from matching a kopDK
            // that is itself 0. An empty text is skipped so that no blank line is printed.
            const QString t = jrn->textForKartaDk(rec);
            if (!t.isEmpty())
                rc = printLine(t, 1);
        } else if (kop == jrn->kopSUBCHEK) {
            rc = fmtChk ? fmtChk->printDopSkdPI(rec) : 0;
        }
        if (rc != 0)
            return rc;
    }

    // The buyer, each requisite cut to what the register takes.
    const struct {
        const QString &text;
        int (PiritLib::*call)(const char *);
    } buyer[] = {{chek->adrPok, &PiritLib::libSetBuyerAddress},
                 {chek->innPok, &PiritLib::libSetBuyerInn},
                 {chek->nazvPok, &PiritLib::libSetBuyerName}};
    for (const auto &b : buyer) {
        if (b.text.isEmpty())
            continue;
        // The cut counts characters before the code page conversion: a 70-character name goes out
        // as its first 64.
        const QByteArray t = fromUnicode(2, b.text.left(64));
        if ((rc = setError((lib()->*b.call)(t.constData()), QStringLiteral("FrVikiPrint::itogProc pokupatel:"))) != 0)
            return rc;
    }

    // Without nastrterm this stays false and no slips are printed. The other three outputs of
    // getKreKrtOpt are required by the call but not used.
    bool bankInChek = false;
    if (nastrterm) {
        int cnt = 0;
        bool podtv = false, nefisk = false;
        nastrterm->getKreKrtOpt(2, chek->chekType, &cnt, &podtv, &nefisk, &bankInChek);
    }
    if (bankInChek) {
        // A second pass over the records puts the slips after all positions and the buyer,
        // wherever they stand in the journal.
        for (int i = 0; i < chek->getRecCount(); ++i) {
            QByteArray rec = chek->getRec(i);
            if (jrn->getOper(&rec) == jrn->kopBANKCHEK && (rc = printLine(recText(rec, jrn->kopBANKCHEK), 1)) != 0)
                return rc;
        }
    }
    if (chek->opl4 >= 1 && (rc = printLine(oplNames[3], 1)) != 0)
        return rc;

    if ((rc = setError(lib()->libSubTotal(), QStringLiteral("FrVikiPrint::itogProc poditog:"))) != 0)
        return rc;
    // Amounts in kopecks, each payment sent once.
    const int cash = qMax(chek->nal, chek->poluch);
    // The larger of the amount due in cash and the amount received is sent: 45000 due and 50000
    // received sends 50000, and with nothing recorded as received 45000 goes. When nal is 0 no
    // cash payment is made, whatever poluch holds.
    if (chek->nal > 0 && (rc = oplata(0, cash, QString())) != 0)
        return rc;
    // Kinds 2, 3 and 4 are all non-cash: one non-cash payment of the three.
    const int beznal = chek->opl2 + chek->opl3 + chek->opl4;
    // For example, opl2 10000 and opl4 5000 give one payment of 15000. Kind 4 is then no longer
    // visible in the payments, which is why its name was printed as a text line before the
    // subtotal.
    if (beznal > 0 && (rc = oplata(1, beznal, QString())) != 0)
        return rc;
    if (chek->predopl > 0 && (rc = oplata(2, chek->predopl, QString())) != 0)
        return rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::itogProc itog:") << chek->itog << chek->itogFr;
    // Has to stand before closeChek: a mismatch with the journal's total returns while the receipt
    // is not yet closed.
    if ((rc = setError(lib()->libCompareSum(chek->itog), QStringLiteral("FrVikiPrint::itogProc compare sum:"))) != 0)
        return rc;

    // dbgBal is raised for the close alone and put back before rc is examined, so a failed close
    // does not leave it on.
    const bool keptBal = dbgBal;
    dbgBal = true;
    rc = setError(closeChek(), QStringLiteral("FrVikiPrint::itogProc closechek:"));
    dbgBal = keptBal;
    if (rc != 0)
        return rc;
    // The register has closed the receipt: from here on the sale stands,
    // whatever the read-back answers.
    const int r = getLastCheck();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::itogProc getLastCheck:") << r;
    // lastChekNom is read after getLastCheck has had its chance to refresh it; taken earlier, it
    // could be the previous receipt's number.
    rez->dokNom = lastChekNom;
    rez->sdacha = 0;
    lastDokNom = lastChekNom;
    lastDokType = chek->chekType;
    return 0;
}

// type is narrowed to one byte; itogProc uses 0 for cash, 1 for non-cash and 2 for prepayment.
// summa is an int in kopecks, so one payment can reach 21474836.47 roubles at most.
int FrVikiPrint::oplata(int type, int summa, const QString &text)
{
    const QByteArray t = fromUnicode(2, text);
    return setError(lib()->libAddPayment(static_cast<unsigned char>(type), summa, t.constData()),
                    QStringLiteral("FrVikiPrint::oplata:"));
}
