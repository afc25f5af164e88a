#include "fiscal/FmtChk.h"

#include "fiscal/FiscReg.h"
#include "fiscal/FmtKorvexLink.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>

namespace {

const char *const kindNames[FmtChk::KindCount] = {
    "заголовок", "окончание", "прод чек", "взвпрод чек", "покуп чек", "взвпокуп чек", "подчек", "доп.печ.товар",
    "доп.печ.скд.пи", "внвпдк чек", "внвп чек", "XZ-отчёт/полный", "XZ-отчёт/сокращённый", "товарный чек",
    "повторный чек начало", "повторный чек окончание", "счёт", "доп. чек", "F-отчёт/полный",
    "F-отчёт/сокращённый", "F-отчёт1/сокращённый"};

// The receipt kinds parsed together with the base "формат/прод чек".
bool withBase(int kind)
{
    switch (kind) {
    case FmtChk::ProdChek:
    case FmtChk::VzvProdChek:
    case FmtChk::PokupChek:
    case FmtChk::VzvPokupChek:
    case FmtChk::TovChek:
    case FmtChk::Schet:
    case FmtChk::DopChek:
        return true;
    default:
        return false;
    }
}

XmlTabDsr *findTemplate(const QString &name)
{
    return tabDsr ? tabDsr->findXmlTabVal(name) : nullptr;
}

} // namespace

FmtChk::FmtChk(QObject *parent)
    : QObject(parent)
{
    chekTypeNames = QStringList{"ЗАКРЫТ", "ОТКРЫТ", "ПРИХОД", "ВОЗВ.ПРИХОДА", "РАСХОД", "ВОЗВ.РАСХОДА",
                                "НЕФИСКАЛЬНЫЙ", "ВНЕСЕНИЕ", "ВЫПЛАТА", "ДЕКЛАРАЦИЯ"};
}

FmtChk::~FmtChk()
{
    for (FmtFormat &f : formats)
        freeFormat(&f);
    for (FmtFormat &f : fileFormats)
        freeFormat(&f);
    for (FmtFormat *f : {&fmtXM199, &fmtKontrProd, &fmtKontrVzvProd, &fmtKontrVnVp, &fmtDp})
        freeFormat(f);
}

QString FmtChk::kindName(int kind)
{
    return kind >= 0 && kind < KindCount ? QString::fromUtf8(kindNames[kind]) : QString();
}

void FmtChk::freeFormat(FmtFormat *format)
{
    qDeleteAll(*format);
    format->clear();
}

int FmtChk::init(FiscReg *fr, const QString &prefix, bool)
{
    pfr = fr;
    XmlTabDsr *base = findTemplate(QStringLiteral("формат/прод чек"));
    for (int k = 0; k < KindCount; ++k) {
        freeFormat(&formats[k]);
        tabs[k] = findTemplate(prefix + QStringLiteral("/формат/") + kindName(k));
        creFormat(&formats[k], tabs[k], withBase(k) ? base : nullptr);
    }
    struct Fixed {
        FmtFormat *format;
        bool *found;
        const char *name;
        bool kontr;
    };
    XmlTabDsr *kontrBase = findTemplate(QStringLiteral("формат/контрчек"));
    const Fixed fixed[] = {
        {&fmtXM199, &hasXM199, "термопринтер/формат/X-отчёт/Меркурий-119 ФФД 1.2", false},
        {&fmtKontrProd, &hasKontrProd, "термопринтер/формат/контрпрод чек", true},
        {&fmtKontrVzvProd, &hasKontrVzvProd, "термопринтер/формат/контрвзвпрод чек", true},
        {&fmtKontrVnVp, &hasKontrVnVp, "термопринтер/формат/контрвнвп чек", true},
    };
    for (const Fixed &f : fixed) {
        freeFormat(f.format);
        XmlTabDsr *tab = findTemplate(QString::fromUtf8(f.name));
        *f.found = tab != nullptr;
        creFormat(f.format, tab, f.kontr ? kontrBase : nullptr);
    }
    cpl = fr ? fr->charPerLine() : 0;
    cpb = fr ? fr->charPerBold() : 0;
    creRegs();
    termFilePrint();
    flStr = false;
    strChek.clear();
    dbg = false;
    return 1;
}

bool FmtChk::initDp(int width, bool dbgFlag)
{
    dbg = dbgFlag;
    dpPlans.clear();
    dpFormed = DpFormed();
    freeFormat(&fmtDp);
    XmlTabDsr *tab = findTemplate(QStringLiteral("дисплей покупателя/формат"));
    creFormat(&fmtDp, tab, nullptr);
    cpl = cpb = width;
    fileDsr = nullptr;
    fileRegs = nullptr;
    regs.clear();
    regDokText = nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке"))
                           : QString();
    regs << creRegSumma(QStringLiteral("итог"), &regItog)
         << creRegEnum(QStringLiteral("тип"), &regTip, &chekTypeNames)
         << creRegInteger(QStringLiteral("товном"), &regTovNom)
         << creRegString(QStringLiteral("доктекст"), &regDokText)
         << creRegString(QStringLiteral("досткастекст"), &regDostKas)
         << creRegString(QStringLiteral("достчектекст"), &regDostChek)
         << creRegString(QStringLiteral("чеки"), &regCheki);
    regDostKas = dostText(false);
    regDostChek = dostText(true);
    flStr = false;
    strChek.clear();
    return tab != nullptr;
}

void FmtChk::dbgListFrDpStr(const QString &title, QList<TypeFrDpStr> *lines)
{
    qDebug() << "FmtChk::dbgListFrDpStr:" << title;
    if (!lines || lines->isEmpty()) {
        qDebug() << "Список пустой";
        return;
    }
    for (const TypeFrDpStr &s : *lines)
        qDebug() << s.attr << s.text;
}

void FmtChk::dbgChekFormat(const QString &title, FmtFormat *format)
{
    qDebug() << "FmtChk::dbgChekFormat:" << title;
    if (!format)
        return;
    for (FmtRazdel *r : *format)
        dbgFmtRazdel(title, r);
}

void FmtChk::dbgFmtRazdel(const QString &title, FmtRazdel *razdel)
{
    if (!razdel)
        return;
    qDebug().noquote() << title << QStringLiteral("Раздел %1, полей %2").arg(razdel->name).arg(razdel->flds.size());
    for (Fld *f : razdel->flds) {
        QStringList items;
        for (const RelItem &it : *f->rel)
            items << it.n + QLatin1Char('=') + it.v;
        qDebug().noquote() << QStringLiteral("Поле %1").arg(f->n) << items.join(QStringLiteral("; "));
    }
}

void FmtChk::creRegs()
{
    regs.clear();
    regDokText = nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке"))
                           : QString();
    regs << creRegSumma(QStringLiteral("итог"), &regItog)
         << creRegEnum(QStringLiteral("тип"), &regTip, &chekTypeNames)
         << creRegInteger(QStringLiteral("товном"), &regTovNom)
         << creRegString(QStringLiteral("достчектекст"), &regDostChek)
         << creRegString(QStringLiteral("чеки"), &regCheki)
         << creRegString(QStringLiteral("признак_предмета_расчёта"), &regPPR)
         << creRegInteger(QStringLiteral("признак_ктн"), &regKtn)
         << creRegString(QStringLiteral("доктекст"), &regDokText);
    regDostChek = dostText(true);
}

QString FmtChk::dostText(bool forChek) const
{
    const FmtKorvexLink *link = FmtKorvexLink::current();
    if (!link)
        return QString();
    return link->dostText(forChek).trimmed();
}

void FmtChk::dopInit()
{
    regDostKas = dostText(false);
    if (getRegFrom(&regs, QStringLiteral("досткастекст")).name.isEmpty())
        regs << creRegString(QStringLiteral("досткастекст"), &regDostKas);
    regDostChek = dostText(true);
}

int FmtChk::getKopRec(int kop)
{
    if (!pchek || !jrn)
        return 0;
    const int n = pchek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = pchek->getRec(i);
        if (jrn->getOper(&rec) != kop)
            continue;
        curRec = rec;
        curNdx = i;
        curKop = kop;
        return 1;
    }
    return 0;
}

void FmtChk::setCp(int cpl_, int cpb_)
{
    cpl = cpl_;
    cpb = cpb_;
}

void FmtChk::setDbg(int level)
{
    dbg = level > 0;
}

void FmtChk::setCurChek(JrnCurCh *chek)
{
    if (dbg)
        qDebug() << "FmtChk::setCurChek:" << chek;
    pchek = chek;
}

void FmtChk::setCurDok(TypeTrNrVrDok *dok)
{
    dokHeld.reset();
    pdok = dok;
}

void FmtChk::setCurDok(const std::shared_ptr<TypeTrNrVrDok> &dok)
{
    dokHeld = dok;
    pdok = dok.get();
}

// ---- Templates ----

void FmtChk::creFormat(FmtFormat *format, XmlTabDsr *tab, XmlTabDsr *base)
{
    if (!format || !tab || !tab->flds)
        return;
    int pos = 0;
    while (pos < tab->flds->size())
        pos = creNextRazdel(format, tab, base, pos);
}

int FmtChk::creNextRazdel(FmtFormat *format, XmlTabDsr *tab, XmlTabDsr *base, int start)
{
    FmtRazdel *razdel = new FmtRazdel;
    razdel->name = tab->flds->at(start)->n;
    int pos = start;
    for (; pos < tab->flds->size(); ++pos) {
        Fld *line = tab->flds->at(pos);
        if (base && line->n == razdel->name
            && TabDsr::getRelItemValue(QStringLiteral("copy"), line->rel) == base->n) {
            for (Fld *b : *base->flds)
                if (b->n == razdel->name)
                    razdel->flds.append(b);
            continue;
        }
        if (line->n != razdel->name)
            break;
        razdel->flds.append(line);
    }
    format->append(razdel);
    return pos;
}

void FmtChk::creIndex(FmtFormat *format)
{
    ndxBeg = ndxEnd = ndxMid = 0;
    if (!format)
        return;
    for (int i = 0; i < format->size(); ++i) {
        const QString &n = format->at(i)->name;
        if (n == QStringLiteral("начало"))
            ndxBeg = i;
        else if (n == QStringLiteral("конец"))
            ndxEnd = i;
        else if (n == QStringLiteral("середина"))
            ndxMid = i;
    }
}

// ---- Forming and printing ----

QList<TypeFrDpStr> *FmtChk::formRazdel(FmtRazdel *razdel, bool listMode, bool dbgFirst)
{
    outList = new QList<TypeFrDpStr>;
    if (!razdel)
        return outList;
    for (int i = 0; i < razdel->flds.size(); ++i)
        formStr(razdel->flds.at(i)->rel, listMode, true, dbgFirst && i == 0);
    return outList;
}

int FmtChk::exeRazdel(FmtRazdel *razdel, bool listMode)
{
    QList<TypeFrDpStr> *lines = formRazdel(razdel, listMode, dbg);
    const int rc = sendLines(*lines);
    if (outList == lines)
        outList = nullptr;
    delete lines;
    return rc;
}

int FmtChk::exeFormat(FmtFormat *format, int from, bool listMode)
{
    curFormat = format;
    if (!format)
        return 0;
    for (int i = qMax(0, from); i < format->size(); ++i) {
        const int rc = exeRazdel(format->at(i), listMode);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int FmtChk::printBegin()
{
    regTovNom = 0;
    // the receipt's VAT totals ("чек/налог1" ...) as the document prints them
    if (pchek)
        pchek->nlgReport();
    if (!curFormat || ndxBeg >= curFormat->size())
        return 0;
    return exeRazdel(curFormat->at(ndxBeg), true);
}

int FmtChk::printEnd()
{
    return exeFormat(curFormat, ndxEnd, true);
}

void FmtChk::formStr(QList<RelItem> *items, bool listMode, bool testAttr, bool dbgLine)
{
    if (!items)
        return;
    if (dbgLine)
        qDebug() << "FmtChk::formStr:" << items->size() << listMode;
    if (!testAttr) {
        formItems(items, 0);
        return;
    }
    if (!testAttrStr(items))
        return;
    if (lineKop < 0) {
        // Display sections are named after the record's operation and their
        // lines name none: they keep the record's operation.
        if (!flDp)
            curKop = -1;
    } else if (listMode) {
        if (!getKopRec(lineKop))
            return;
    } else if (lineKop != curKop) {
        return;
    }
    if (!flLoop) {
        formItems(items, 0);
        return;
    }
    if (!pchek || !jrn)
        return;
    const int kop = curKop;
    const int n = pchek->getRecCount();
    for (int i = qMax(0, curNdx); i < n; ++i) {
        QByteArray rec = pchek->getRec(i);
        if (jrn->getOper(&rec) != kop)
            continue;
        curRec = rec;
        curNdx = i;
        formItems(items, 0);
    }
}

bool FmtChk::testAttrStr(QList<RelItem> *items)
{
    ml = 0;
    lineKop = -1;
    flLoop = false;
    for (const RelItem &it : *items) {
        // A value or a text is no attribute of the line.
        if (it.n == QLatin1String("pi") || it.n == QLatin1String("ti"))
            continue;
        if (it.n == QLatin1String("ml")) {
            bool ok = false;
            int v = it.v.trimmed().toInt(&ok);
            if (!ok || v < 0)
                v = 0;
            else if (v > 23)
                v = 13;
            ml = v;
        } else if (it.n == QLatin1String("kop")) {
            // An operation the journal does not know counts as code 0.
            lineKop = jrn ? jrn->getKop(it.v.trimmed()) : 0;
        } else if (it.n == QLatin1String("loop")) {
            flLoop = true;
        } else if (it.n == QLatin1String("pnz")) {
            if (testPz(it.v))
                return false;
        } else if (it.n == QLatin1String("pz")) {
            if (!testPz(it.v))
                return false;
        } else if (it.n == QLatin1String("ifp")) {
            if (!poperv(it.v))
                return false;
        } else if (it.n == QLatin1String("beg")) {
            static_cast<void>(getKopRec(jrn ? jrn->getKop(it.v.trimmed()) : 0)); // none: the cursor stays
            return false;
        }
    }
    if (dbg && lineKop >= 0)
        qDebug() << "FmtChk::testAttrStr kop:" << lineKop << flLoop;
    // The bank slip goes into the receipt only where the settings put it
    // there; else the desk prints it on its own.
    if (jrn && lineKop >= 0 && lineKop == jrn->kopBANKCHEK && !bankChekInReceipt())
        return false;
    return true;
}

bool FmtChk::bankChekInReceipt() const
{
    bool inChek = true;
    if (nastrterm && pchek) {
        int cnt = 0;
        bool podtv = false, nefisk = false;
        nastrterm->getKreKrtOpt(2, pchek->chekType, &cnt, &podtv, &nefisk, &inChek);
    }
    return inChek;
}

void FmtChk::resetLine()
{
    left.clear();
    right.clear();
    flCentr = false;
    flRight = false;
    flBold = false;
    cz = QStringLiteral(" ");
}

void FmtChk::append(const QString &text)
{
    if (flRight)
        right += text;
    else
        left += text;
}

int FmtChk::skipIf(QList<RelItem> *items, int from)
{
    int depth = 0;
    for (int i = from; i < items->size(); ++i) {
        const QString &n = items->at(i).n;
        if (n == QLatin1String("if")) {
            ++depth;
        } else if (n == QLatin1String("endif")) {
            if (depth == 0)
                return i + 1;
            --depth;
        }
    }
    return items->size();
}

void FmtChk::formItems(QList<RelItem> *items, int from)
{
    resetLine();
    int i = from;
    while (i < items->size()) {
        const RelItem &it = items->at(i);
        ++i;
        // The values and texts, most of a template's items, come first.
        if (it.n == QLatin1String("pi")) {
            append(piToStr(it.v));
        } else if (it.n == QLatin1String("ti")) {
            append(it.v);
        } else if (it.n == QLatin1String("right")) {
            flRight = true;
        } else if (it.n == QLatin1String("blank")) {
            append(QStringLiteral(" "));
        } else if (it.n == QLatin1String("cz")) {
            cz = it.v;
        } else if (it.n == QLatin1String("bold")) {
            flBold = true;
        } else if (it.n == QLatin1String("centr")) {
            if (ml == 0)
                flCentr = true;
        } else if (it.n == QLatin1String("tab")) {
            bool ok = false;
            const int n = it.v.trimmed().toInt(&ok);
            if (ok && !flRight && left.size() < n)
                left = left.leftJustified(n, QLatin1Char(' '));
        } else if (it.n == QLatin1String("ei")) {
            append(eiToStr(it.v));
        } else if (it.n == QLatin1String("if")) {
            if (!poperv(it.v))
                i = skipIf(items, i);
        } else if (it.n == QLatin1String("nl")) {
            formStrFromParm();
            resetLine();
        } else if (it.n == QLatin1String("exit")) {
            break;
        }
    }
    formStrFromParm();
}

// ---- Report files ----

int FmtChk::initFilePrint(const QString &rptName, BinTabDsr *dsr, QList<TypeReg> *regs_)
{
    fileDsr = dsr;
    fileRegs = regs_;
    for (FmtFormat &f : fileFormats)
        freeFormat(&f);
    fileCount = 0;
    for (int n = 0; n < fileFormatsMax; ++n) {
        XmlTabDsr *tab = findTemplate(QStringLiteral("%1/%2/формат").arg(rptName).arg(n));
        if (!tab)
            continue;
        creFormat(&fileFormats[n], tab, nullptr);
        fileCount = n + 1;
    }
    // What the report has to print with: none found is no format at all.
    return fileCount;
}

QList<TypeFrDpStr> *FmtChk::formFileRazdel(const QByteArray &rec, int number, int kop)
{
    curRec = rec;
    curKop = kop;
    if (number < 0 || number >= fileCount || fileFormats[number].isEmpty())
        return new QList<TypeFrDpStr>;
    return formRazdel(fileFormats[number].first(), false, dbg);
}

void FmtChk::termFilePrint()
{
    fileDsr = nullptr;
    fileRegs = nullptr;
    for (FmtFormat &f : fileFormats)
        freeFormat(&f);
    fileCount = 0;
}
