// Receipts printed through templates: the goods pass over the receipt's
// records, receipts, goods receipts, bills, repeat copies, denominations,
// the blocks a register inserts into its own receipt, the customer display
// and the control tape of a receipt.
#include "fiscal/FmtChk.h"

#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtKorvexLink.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/Fld.h"
#include "tables/RelItem.h"

#include <QDebug>

namespace {

const int rcOk = 0;
const int rcNoTemplate = 601;
const int rcWrongType = 602;
const int docNfc = 6;
const int typeProd = 2;
const int typeVzvProd = 3;

// tovar, dksumma and printBlock recognise the repeated section of a template by this name alone.
const QString midName = QStringLiteral("середина");

} // namespace

int FmtChk::chekType() const
{
    // Without a receipt the type is 0, which lies below typeProd, so tovFormat finds no template
    // and the methods that check the type return rcWrongType.
    return pchek ? pchek->chekType : 0;
}

// The payment type of the receipt's header record.
int FmtChk::chekOpl() const
{
    if (!pchek || !jrn)
        return 0;
    const int n = pchek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = pchek->getRec(i);
        // The first matching record decides. If none matches, the loop runs out and the payment
        // type is 0.
        if (jrn->isKasIdfKop(jrn->getOper(&rec)))
            return jrn->getChekOpl(rec);
    }
    return 0;
}

FmtFormat *FmtChk::tovFormat(int type)
{
    if (type < typeProd || type > 5)
        return nullptr;
    // Types 2 to 5 map onto four consecutive template slots, so type 3 gives ProdChek + 1. The
    // slots from ProdChek on must keep the order of the receipt types.
    const int k = ProdChek + (type - typeProd);
    return tabs[k] ? &formats[k] : nullptr;
}

// Sends formed lines to one of two places. With flStr set they are added to strChek and no
// register is needed; otherwise they go to the register, and the first failing line ends the run
// with the earlier ones already printed. Without a register the lines are dropped and the result
// is 0.
int FmtChk::sendLines(const QList<TypeFrDpStr> &lines)
{
    for (const TypeFrDpStr &s : lines) {
        if (flStr) {
            strChek += s.text + QLatin1Char('\n');
            continue;
        }
        if (!pfr)
            continue;
        const int rc = s.attr ? pfr->printBold(s.text, 1) : pfr->printLine(s.text, 1);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// Forms the middle section once for each goods, text or kopNLGTOV record and sends the lines
// together at the end, so nothing from this pass is printed until all its records have been
// formed.
int FmtChk::tovar()
{
    regTovNom = 0;
    if (!curFormat || !pchek || !jrn || ndxMid >= curFormat->size())
        return 0;
    // A template without a middle section has no goods lines to print.
    FmtRazdel *mid = curFormat->at(ndxMid);
    if (mid->name != midName)
        return 0;
    QList<TypeFrDpStr> all;
    const int n = pchek->getRecCount();
    for (int i = 0; i < n; ++i) {
        const QByteArray rec = pchek->getRec(i);
        // getOper takes a non-const pointer, so it works on a copy and rec stays as read for
        // curRec and tovLine.
        QByteArray r = rec;
        const int op = jrn->getOper(&r);
        curRec = rec;
        curKop = op;
        curNdx = i;
        if (jrn->isTovKop(op)) {
            // Only goods records advance the number. A text record after a goods line keeps that
            // line's number and its tovLine registers: goods, text, goods are numbered 1, 1, 2.
            ++regTovNom;
            tovLine(i, rec);
        } else if (!jrn->isTextKop(op) && op != jrn->kopNLGTOV) {
            continue;
        }
        QList<TypeFrDpStr> *lines = formRazdel(mid, false, dbg);
        all += *lines;
        // outList may still point at the list about to be deleted; clearing it avoids a dangling
        // pointer.
        if (outList == lines)
            outList = nullptr;
        delete lines;
    }
    const int rc = sendLines(all);
    if (rc == 0)
        regTovNom = 0;
    return rc;
}

// The registers of the goods line at index n: an excise line of goods and
// a marked line, as the receipt's sub-records tell.
void FmtChk::tovLine(int n, const QByteArray &rec)
{
    // Cleared before any early return, so the marks of the previous goods line cannot show on this
    // one.
    regPPR.clear();
    regKtn = 0;
    if (!pchek || !jrn || n < 0)
        return;
    // Has to come before getFlagKRA and getFlagKTN, which are read for the line examined here.
    pchek->examineLine(n);
    QByteArray tov = jrn->getTovFromRec(rec);
    // Both registers stay empty unless the goods directory gives 1 for this item. Within that,
    // regPPR also needs the KRA flag, while regKtn takes the KTN flag whatever KRA says.
    if (spravtov && spravtov->getPPR(&tov) == 1) {
        if (pchek->getFlagKRA())
            regPPR = QStringLiteral("ПОДАКЦИЗНЫЙ");
        regKtn = pchek->getFlagKTN();
    }
}

// The counterpart of tovar for kopKUPNOM and kopKUPSUM records. Each record is executed at once
// instead of being gathered, so the lines before a failure are already out, and regTovNom still
// holds the count when the end section follows.
int FmtChk::dksumma()
{
    regTovNom = 0;
    if (!curFormat || !pchek || !jrn || ndxMid >= curFormat->size())
        return 0;
    FmtRazdel *mid = curFormat->at(ndxMid);
    if (mid->name != midName)
        return 0;
    const int n = pchek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = pchek->getRec(i);
        const int op = jrn->getOper(&rec);
        if (op != jrn->kopKUPNOM && op != jrn->kopKUPSUM)
            continue;
        curRec = rec;
        curKop = op;
        curNdx = i;
        ++regTovNom;
        const int rc = exeRazdel(mid, false);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// The beginning, the goods and the end sections of a receipt template; the
// end's result counts only when checkEnd is set.
int FmtChk::printReceipt(FmtFormat *format, bool checkEnd)
{
    // tovar and dksumma find the middle section through curFormat and ndxMid, so the format and
    // its index are set before any section runs.
    curFormat = format;
    creIndex(format);
    int rc = 0;
    if ((rc = printBegin()) != 0 || (rc = tovar()) != 0)
        return rc;
    rc = printEnd();
    // With checkEnd false a failed end section does not stop the caller, which goes on to its
    // closing block and closes the document.
    return checkEnd ? rc : 0;
}

int FmtChk::printTovItogom()
{
    const int type = chekType();
    if (type < typeProd || type > 5)
        return rcWrongType;
    FmtFormat *format = tovFormat(type);
    if (!format || !pfr)
        return rcNoTemplate;
    flStr = false;
    int rc = 0;
    // openChek is called only when enOpenChek gives a non-zero code; on 0 the sections go straight
    // into the register's current document. closeChek ends it in both cases.
    if (pfr->enOpenChek() != 0) {
        rc = pfr->openChek(type, chekOpl());
        if (rc != 0)
            return rc;
    }
    if ((rc = printReceipt(format, true)) != 0)
        return rc;
    return pfr->closeChek();
}

// Leaves the receipt's text in strChek instead of printing it, so no register is required. Only
// types 2 and 3 are accepted, fewer than in printTovItogom.
int FmtChk::toStrTovItogom()
{
    const int type = chekType();
    if (type != typeProd && type != typeVzvProd)
        return rcWrongType;
    FmtFormat *format = tovFormat(type);
    if (!format)
        return rcNoTemplate;
    flStr = true;
    strChek.clear();
    const int rc = printReceipt(format, true);
    if (rc != 0)
        return rc;
    flStr = false;
    return rcOk;
}

int FmtChk::printTovChek()
{
    return printNfcTov(TovChek);
}

int FmtChk::printSchetChek()
{
    return printNfcTov(Schet);
}

// A non-fiscal document of the receipt's type with the goods of the receipt.
int FmtChk::printNfcTov(int kind)
{
    if (!tabs[kind] || !pfr)
        return rcNoTemplate;
    flStr = false;
    int rc = pfr->openNfcChek(chekType());
    if (rc != 0)
        return rc;
    if ((rc = printReceipt(&formats[kind], true)) != 0)
        return rc;
    return pfr->closeNfcChek();
}

int FmtChk::printTovNfc(int copy, const QString &cheki)
{
    // Copy 1 is the Schet template with the receipt list in regCheki and an end section. Any other
    // copy uses DopChek and prints only the beginning and the goods.
    const int k = copy == 1 ? Schet : DopChek;
    if (!tabs[k] || !pfr)
        return rcNoTemplate;
    flStr = false;
    int rc = pfr->openNfcChek(docNfc);
    if (rc != 0)
        return rc;
    if (copy == 1)
        regCheki = cheki;
    curFormat = &formats[k];
    creIndex(curFormat);
    if ((rc = printBegin()) != 0 || (rc = tovar()) != 0)
        return rc;
    if (copy == 1 && (rc = printEnd()) != 0)
        return rc;
    return pfr->closeNfcChek();
}

int FmtChk::printPovtChek()
{
    const int type = chekType();
    if (type != typeProd && type != typeVzvProd)
        return rcWrongType;
    FmtFormat *format = tovFormat(type);
    // All three templates are checked before the document is opened, so a missing one cannot
    // interrupt a document already begun.
    if (!format || !tabs[PovtChekNach] || !tabs[PovtChekOkon] || !pfr)
        return rcNoTemplate;
    int rc = pfr->openNfcChek(type);
    if (rc != 0)
        return rc;
    if ((rc = exeFormat(&formats[PovtChekNach], 0, true)) != 0)
        return rc;
    if ((rc = printReceipt(format, false)) != 0)
        return rc;
    if ((rc = exeFormat(&formats[PovtChekOkon], 0, true)) != 0)
        return rc;
    return pfr->closeNfcChek();
}

int FmtChk::printSupNalChek()
{
    if (chekType() != typeProd)
        return rcWrongType;
    // Uses the sale template, closed by the same end block as a repeat copy but without its
    // opening block.
    if (!tabs[ProdChek] || !tabs[PovtChekOkon] || !pfr)
        return rcNoTemplate;
    int rc = pfr->openNfcChek(typeProd);
    if (rc != 0)
        return rc;
    if ((rc = printReceipt(&formats[ProdChek], false)) != 0)
        return rc;
    if ((rc = exeFormat(&formats[PovtChekOkon], 0, true)) != 0)
        return rc;
    return pfr->closeNfcChek();
}

int FmtChk::printVnViDk()
{
    if (!tabs[VnViDkChek] || !pfr)
        return 1;
    const int type = chekType();
    flStr = false;
    int rc = pfr->openNfcChek(type);
    if (rc != 0)
        return rc;
    // The document's kind and amount head and end the denomination list.
    regTip = type;
    // Without a receipt the amount is 0 and dksumma adds no lines, leaving just the beginning and
    // the end.
    regItog = pchek ? pchek->itog : 0;
    curFormat = &formats[VnViDkChek];
    creIndex(curFormat);
    if ((rc = printBegin()) != 0 || (rc = dksumma()) != 0 || (rc = printEnd()) != 0)
        return rc;
    return pfr->closeNfcChek();
}

// One block printed inside the caller's document: the template's middle
// section for the record given, as the operation given.
int FmtChk::printBlock(FmtFormat *format, const QByteArray &rec, int kop, int ndx)
{
    FmtRazdel *mid = nullptr;
    // The loop does not stop at a match, so the last middle section wins if the template has
    // several. A template with none prints nothing and gives 0.
    for (FmtRazdel *r : *format)
        if (r->name == midName)
            mid = r;
    if (!mid)
        return 0;
    flStr = false;
    // The current record, operation and index are overwritten and not put back. curFormat is left
    // alone, because the section is handed to exeRazdel directly.
    curRec = rec;
    curKop = kop;
    curNdx = ndx;
    return exeRazdel(mid, false);
}

int FmtChk::printSubChek(const QByteArray &rec)
{
    if (!tabs[PodChek] || !jrn)
        return 0;
    return printBlock(&formats[PodChek], rec, jrn->kopSUBCHEK, curNdx);
}

int FmtChk::printDopTov(const QByteArray &rec, int ndx)
{
    if (!tabs[DopPechTovar] || !jrn)
        return 0;
    // Fills regPPR and regKtn for this line before the block is formed; ndx must therefore be the
    // record's index in the current receipt.
    tovLine(ndx, rec);
    return printBlock(&formats[DopPechTovar], rec, jrn->kopTOV, ndx);
}

int FmtChk::printDopSkdPI(const QByteArray &rec)
{
    if (!tabs[DopPechSkdPI] || !jrn)
        return 0;
    return printBlock(&formats[DopPechSkdPI], rec, jrn->kopSKDPI, curNdx);
}

int FmtChk::printDusText(const QByteArray &rec)
{
    const FmtKorvexLink *link = FmtKorvexLink::current();
    // Extra lines are optional: without the link or a register the result is 0, so the caller's
    // document goes on.
    if (!link || !pfr)
        return 0;
    for (const QString &line : link->dopText(rec)) {
        const int rc = pfr->printLine(line, 1);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// ---- Display and control tape ----

QList<TypeFrDpStr> *FmtChk::formDpRazdel(const QByteArray &rec, JrnCurCh *chek, int width)
{
    pchek = chek;
    curRec = rec;
    curKop = jrn ? jrn->getOper(&curRec) : -1;
    // The record is shown by itself, with no place in the receipt's record list.
    curNdx = -1;
    // A width of 0 or less keeps the line widths set earlier.
    if (width > 0)
        cpl = cpb = width;
    // The display section is the first one named after the record's operation. An unknown
    // operation has an empty name and matches nothing, not even an unnamed section.
    const QString name = jrn ? jrn->getStrKop(curKop) : QString();
    for (FmtRazdel *r : fmtDp) {
        if (r->name != name || name.isEmpty())
            continue;
        // The texts of the receipt's registers the section shows are read
        // as the lines would read them; the rest comes from the record.
        const DpPlan &plan = dbg || fileDsr ? DpPlan() : dpPlan(r);
        QStringList values;
        if (plan.keep) {
            // The parameters are read with flDp set, as when the section is formed, so the values
            // compared are those the lines would show.
            flDp = true;
            for (const QString &p : plan.receiptParams)
                values << piToStr(p);
            flDp = false;
            const DpFormed &f = dpFormed;
            // The last formed lines are reused only if everything they depend on is equal. The
            // same record shown again after a receipt register has changed gives different values
            // and is formed anew.
            if (f.section == r && f.kop == curKop && f.cpl == cpl && f.cpb == cpb && f.chek == chek
                && f.journal == jrn && f.goods == spravtov && f.rec == rec && f.receiptValues == values) {
                outList = nullptr;
                // The caller owns the result, so it gets a copy and the stored lines stay intact.
                return new QList<TypeFrDpStr>(f.lines);
            }
        }
        flDp = true;
        QList<TypeFrDpStr> *lines = formRazdel(r, false, dbg);
        flDp = false;
        if (outList == lines)
            outList = nullptr;
        // The lines are stored by value for the same reason: the list returned below belongs to
        // the caller.
        if (plan.keep) {
            dpFormed.section = r;
            dpFormed.kop = curKop;
            dpFormed.cpl = cpl;
            dpFormed.cpb = cpb;
            dpFormed.chek = chek;
            dpFormed.journal = jrn;
            dpFormed.goods = spravtov;
            dpFormed.rec = rec;
            dpFormed.receiptValues = values;
            dpFormed.lines = *lines;
        }
        return lines;
    }
    return new QList<TypeFrDpStr>;
}

FmtChk::DpPlan FmtChk::dpPlan(FmtRazdel *section)
{
    auto it = dpPlans.find(section);
    // The answers of dpKeepsParam depend on curKop, so a plan made for another operation is not
    // reused but replaced. The key is the section's address, so a plan holds only while that
    // section stays in place unchanged.
    if (it != dpPlans.end() && it->kop == curKop)
        return *it;
    DpPlan plan;
    plan.kop = curKop;
    plan.keep = jrn != nullptr;
    // Items that read more than the record and the receipt's registers, or
    // choose the lines by them.
    static const char *const reading[] = {"kop", "loop", "pnz", "pz", "ifp", "beg", "ei", "if", "exit"};
    // The first item that rules out reuse ends both loops. receiptParams may then be incomplete,
    // which does no harm because formDpRazdel reads it only when keep is true.
    for (int l = 0; l < section->flds.size() && plan.keep; ++l) {
        const QList<RelItem> *items = section->flds.at(l)->rel;
        for (int i = 0; items && i < items->size() && plan.keep; ++i) {
            const RelItem &item = items->at(i);
            if (item.n == QLatin1String("pi")) {
                plan.keep = dpKeepsParam(item.v, &plan.receiptParams);
                continue;
            }
            for (const char *n : reading)
                if (item.n == QLatin1String(n))
                    plan.keep = false;
        }
    }
    dpPlans.insert(section, plan);
    return plan;
}

// Tells whether the lines may be reused as far as this parameter goes. Parameters of the receipt
// group are also added to receiptParams, so that their values are compared at each call.
bool FmtChk::dpKeepsParam(const QString &param, QStringList *receiptParams)
{
    const PiParts pp = piParts(param);
    const QString &name = pp.name;
    const QString p0 = pp.parts.size() >= 2 ? pp.parts.at(0) : QString();
    const QString p1 = pp.parts.size() >= 2 ? pp.parts.at(1) : QString();
    if (curKop >= 0 && jrn->isTovKop(curKop)) {
        // A goods line's discount, taxes and settlement kind read more than
        // the line (see tovStr).
        static const char *const more[] = {"процент_скидки", "сумма_скидки_тов", "сумма_бонуса",
                                           "сумма_продажи_бб", "цена_со_скидкой_бб", "1199_сумма",
                                           "налог_сумма", "налог_название", "признак_способа_расчёта"};
        for (const char *n : more)
            if (name == QString::fromUtf8(n))
                return false;
    } else if (curKop >= 0 && (curKop == jrn->kopBK || jrn->isTextKop(curKop))) {
        // For kopBK only доп1 may be kept; for a text operation every parameter may. Neither case
        // adds to receiptParams.
        if (!(curKop == jrn->kopBK && name == QLatin1String("доп1")) && !jrn->isTextKop(curKop))
            return false;
        return true;
    }
    if (p0 == QStringLiteral("чек")) {
        // The goods line's number counts the lines printed.
        if (p1 == QStringLiteral("товном"))
            return false;
        receiptParams->append(param);
        return true;
    }
    // These groups are not part of the comparison in formDpRazdel, so lines showing them must be
    // formed each time. A parameter with fewer than two parts has an empty p0 and passes.
    return !(p0 == QStringLiteral("регистр") || p0 == QStringLiteral("фд") || p0 == QStringLiteral("фр")
             || p0 == QStringLiteral("налоги") || p0 == QStringLiteral("товотч"));
}

QList<TypeFrDpStr> *FmtChk::bufferToLines()
{
    auto *out = new QList<TypeFrDpStr>;
    // sendLines ends each line with a newline, so two lines in the buffer split into three
    // entries, the last one empty.
    for (const QString &line : strChek.split(QLatin1Char('\n'))) {
        TypeFrDpStr s;
        s.text = line;
        out->append(s);
    }
    return out;
}

QList<TypeFrDpStr> *FmtChk::formChekTovRazdel(JrnCurCh *chek)
{
    // Makes chek the current receipt first, since chekType and the goods pass both read it.
    setCurChek(chek);
    flStr = true;
    strChek.clear();
    const int type = chekType();
    FmtFormat *format = nullptr;
    if (type == typeProd && hasKontrProd)
        format = &fmtKontrProd;
    else if (type == typeVzvProd && hasKontrVzvProd)
        format = &fmtKontrVzvProd;
    // Only types 2 and 3 have a tape form, each with its own template. Any other type, or a failed
    // section, gives an empty list that the caller owns.
    if (!format)
        return new QList<TypeFrDpStr>;
    if (printReceipt(format, true) != 0)
        return new QList<TypeFrDpStr>;
    flStr = false;
    return bufferToLines();
}
