// Documents printed whole through a template: cash in and out, X and Z
// reports, fiscal reports, the header and end blocks, and the control-tape
// form of a cash document.
#include "fiscal/FmtChk.h"

#include "fiscal/FiscReg.h"
#include "tables/XmlTabDsr.h"

namespace {

// Document types of the register's non-fiscal and fiscal documents.
const int docRpt = 6;
const int docXRpt = 12;
const int docZRpt = 13;
const int rcNoTemplate = 1;

} // namespace

// Runs one whole document: open, the begin and end sections of the format, then close. The first
// non-zero code stops the run and is returned, so close is reached only when both sections
// succeeded.
template <typename Open, typename Close> int FmtChk::printDoc(FmtFormat *format, Open open, Close close)
{
    flStr = false;
    int rc = open();
    if (rc != 0)
        return rc;
    // printBegin and printEnd take no format, so curFormat and its index have to be set before
    // them.
    curFormat = format;
    creIndex(format);
    rc = printBegin();
    if (rc != 0)
        return rc;
    rc = printEnd();
    if (rc != 0)
        return rc;
    return close();
}

int FmtChk::printVnVi(int kind, int summa)
{
    if (!tabs[VnViChek] || !pfr)
        return rcNoTemplate;
    // The registers are filled before printDoc, because the sections are formed inside it.
    regTip = kind;
    regItog = summa;
    return printDoc(&formats[VnViChek], [&] { return pfr->openNfcChek(kind); }, [&] { return pfr->closeNfcChek(); });
}

int FmtChk::printXrpt(bool full, bool z)
{
    if (!pfr || (!tabs[XZPolny] && !tabs[XZSokr]))
        return rcNoTemplate;
    int k = full ? XZPolny : XZSokr;
    // Falls back to the other length when the wanted one has no template: full with only XZSokr
    // loaded prints XZSokr. The check above guarantees that one of the two exists.
    if (!tabs[k])
        k = full ? XZSokr : XZPolny;
    if (z)
        return printDoc(&formats[k], [&] { return pfr->openChek(docZRpt, 0); }, [&] { return pfr->closeChek(); });
    return printDoc(&formats[k], [&] { return pfr->openNfcChek(docXRpt); }, [&] { return pfr->closeNfcChek(); });
}

int FmtChk::printXrptM199()
{
    if (!hasXM199 || !pfr)
        return rcNoTemplate;
    return printDoc(&fmtXM199, [&] { return pfr->openNfcChek(docXRpt); }, [&] { return pfr->closeNfcChek(); });
}

int FmtChk::printFrpt(bool flag, bool poSmenam)
{
    if (dbg)
        qDebug("FmtChk::printFrpt: %d %d", flag, poSmenam);
    if (!pfr)
        return rcNoTemplate;
    // With poSmenam set only F1Sokr will do; otherwise FSokr is preferred and FPolny is the
    // fallback.
    int k = F1Sokr;
    if (!poSmenam)
        k = tabs[FSokr] ? FSokr : FPolny;
    if (!tabs[k])
        return rcNoTemplate;
    return printDoc(&formats[k], [&] { return pfr->openNfcChek(docRpt); }, [&] { return pfr->closeNfcChek(); });
}

int FmtChk::printZagolovok()
{
    return exeFormat(&formats[Zagolovok], 0, true);
}

int FmtChk::printOkonchanie()
{
    return exeFormat(&formats[Okonchanie], 0, true);
}

// The caller owns the returned list, which is empty, not null, when there is no template or a
// section fails.
QList<TypeFrDpStr> *FmtChk::formVnViRazdel(int kind, int summa)
{
    auto *out = new QList<TypeFrDpStr>;
    if (!hasKontrVnVp)
        return out;
    flStr = true;
    strChek.clear();
    regTip = kind;
    regItog = summa;
    curFormat = &fmtKontrVnVp;
    creIndex(curFormat);
    if (printBegin() != 0 || printEnd() != 0)
        return out;
    flStr = false;
    delete out;
    return bufferToLines();
}
