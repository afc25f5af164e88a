// Template parameters: names resolved to texts, integers and field types.
#include "fiscal/FmtChk.h"

#include "fiscal/FdFormat.h"
#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "directories/Nalogi.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <limits>
#include <memory>

namespace {

// These formats are fixed for receipt numbers: generalStr passes them instead of the format
// written in the template's parameter.
const QString fmtChekNom = QStringLiteral("0,l,999999");
const QString fmtZChekNom = QStringLiteral("0,l,z9*");

// The driver-side texts a template may ask for: read-only operations only.
const QStringList eiAllowed = {QStringLiteral("qr")};

// Reads a register as an int for conditions. A register without a value and one of a kind that is
// not numeric both give 0.
int regInt(const TypeReg &reg)
{
    if (!reg.value)
        return 0;
    switch (reg.kind) {
    case BinFldDsr::BIGSUMMA: {
        // A 64-bit amount beyond an int is held at the int's bound, never
        // cut to its lower 32 bits: its sign and whether it is zero stay.
        const qint64 v = *static_cast<qint64 *>(reg.value);
        // For example 3000000000 becomes 2147483647, while its lower 32 bits would read as
        // -1294967296 and turn a "greater than zero" condition round.
        return int(qBound(qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max())));
    }
    case BinFldDsr::ENUM:
        return *static_cast<int *>(reg.value);
    default:
        return isNumber(reg.kind) ? *static_cast<int *>(reg.value) : 0;
    }
}

// *v is written on success alone, so the caller's starting value survives a text that is no
// decimal number.
bool isInt(const QString &text, int *v)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (ok && v)
        *v = n;
    return ok;
}

} // namespace

// The first '%' divides the parameter: "чек/итог%0,l" gives the name "чек/итог" and the format
// "0,l". Without one the format is cleared, so nothing stays in it from an earlier use.
QString FmtChk::splitFormat(const QString &param, QString *fmt)
{
    const int p = param.indexOf(QLatin1Char('%'));
    if (p < 0) {
        fmt->clear();
        return param;
    }
    *fmt = param.mid(p + 1);
    return param.left(p);
}

// With withFileRegs set, a register of the report hides an own register of the same name.
TypeReg FmtChk::findReg(const QString &name, bool withFileRegs) const
{
    if (withFileRegs && fileRegs) {
        // A name the report's list does not hold is the interpreter's own.
        const TypeReg r = getRegFrom(fileRegs, name);
        if (!r.name.isEmpty())
            return r;
    }
    return getRegFrom(&regs, name);
}

// The test for a non-negative curKop keeps an empty cursor (-1) from matching an operation code
// that is itself -1.
bool FmtChk::isKop(int kop) const
{
    return curKop >= 0 && curKop == kop;
}

// The operation is read from the record, not from curKop. A missing journal, an empty record and a
// field the operation does not have all give 0, so callers cannot tell them from a stored zero.
int FmtChk::recInt(const QString &field)
{
    if (!jrn || curRec.isEmpty())
        return 0;
    BinFldDsr *f = jrn->jrnOprFld(jrn->getOper(&curRec), field);
    return f ? int(TabDsr::int64FromRec(&curRec, f)) : 0;
}

// The discount sub-record of the goods line under the cursor: the first
// "SKDTOVPARM" among the records that belong to a "TOV" line.
bool FmtChk::findStp()
{
    // The values are cleared before any test, so a line without a discount sub-record does not
    // show the discount of the line before it.
    stpTip = stpProc = stpSumma = stpBonus = 0;
    if (!jrn || !pchek || !isKop(jrn->kopTOV))
        return false;
    // The sub-records follow their goods line directly: with curNdx 4 and a count of 3, records 5,
    // 6 and 7 are looked at. The search goes by index, so curNdx has to point at the line held in
    // curRec.
    const int cnt = pchek->getSubkopCnt(curNdx);
    for (int i = curNdx + 1; i <= curNdx + cnt; ++i) {
        QByteArray r = pchek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopSKDTOVPARM)
            continue;
        stpTip = TabDsr::intFromRec(&r, jrn->stpSkdTip);
        stpProc = int(TabDsr::int64FromRec(&r, jrn->stpSkdProc));
        stpSumma = int(TabDsr::int64FromRec(&r, jrn->stpSkdSumma));
        stpBonus = int(TabDsr::int64FromRec(&r, jrn->stpBonus));
        return true;
    }
    return false;
}

// The tax of the goods line under the cursor as the receipt counts it: the
// one the tax model finds for the line on the receipt's register (by the
// goods' tax group, or the register's default), left in the model's
// lastNlg; false without a line or a tax model.
bool FmtChk::lineNlg()
{
    if (!jrn || !nalogi || curRec.isEmpty())
        return false;
    // lastNlg is shared by all users of the tax model. Resetting it first means that a look-up
    // finding nothing leaves an empty tax, not the one of an earlier line. The result true says
    // that the look-up ran, not that a tax was found.
    nalogi->lastNlg = TypeChekNlg();
    nalogi->lastNlg.nlgFr = 0;
    // The look-up takes a pointer to a record it may change, so it gets a copy and the record
    // under the cursor stays as it was.
    QByteArray line = curRec;
    static_cast<void>(nalogi->getTovNalog(pchek ? pchek->frNom : 0, &line, false)); // the tax found is in lastNlg
    return true;
}

int FmtChk::sumOfNlg()
{
    if (!lineNlg())
        return 0;
    const QString nazv = nalogi->lastNlg.nazv;
    // The tax is on what the line costs, as the receipt's total counts it:
    // less a discount, plus a surcharge, less the bonus of its sub-record.
    int bonus = 0;
    // The cursor may hold a record that does not stand at curNdx in the receipt. The bonus is
    // taken when both are the same record and stays 0 otherwise. examineLine must come first,
    // since the sum read after it belongs to the line examined.
    if (pchek && curNdx >= 0 && curNdx < pchek->getRecCount() && pchek->getRec(curNdx) == curRec) {
        pchek->examineLine(curNdx);
        bonus = pchek->getSumSKDBONTOV();
    }
    QByteArray rec = curRec;
    return nalogi->getNlgSum(nazv, jrn->novSumma(&rec, bonus));
}

// The tax values of a tax number read the row of the number itself; the
// tax table's look-ups count rows from 1.
int FmtChk::stavkaOfNlg(int n)
{
    // A negative n asks for the tax of the goods line under the cursor, and 0 stands for no tax.
    // Any other number is moved by one for the look-up: tax 2 reads row 3.
    if (n < 0)
        return lineNlg() ? nalogi->lastNlg.stavka : 0;
    if (n == 0 || !nalogi)
        return 0;
    return nalogi->getStavka(pchek ? pchek->frNom : 0, n + 1);
}

QString FmtChk::nazvOfNlg(int n)
{
    // Numbers are chosen as in stavkaOfNlg, with an empty text where that method gives 0, so the
    // name and the rate of one number come from the same row.
    if (n < 0)
        return lineNlg() ? nalogi->lastNlg.nazv : QString();
    if (n == 0 || !nalogi)
        return QString();
    return nalogi->getNazv(pchek ? pchek->frNom : 0, n + 1);
}

// Resolves the names that need more than a field of the goods record. *done tells an answer, which
// may be an empty text, from a name not handled here, which piToStr then looks up elsewhere.
QString FmtChk::tovStr(const QString &name, const QString &fmt, bool *done)
{
    *done = true;
    const auto money = [&](qint64 v) { return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, fmt); };
    // The discount names are answered here when the line has a discount sub-record. Without one
    // they drop through to the end, and piToStr reads them as plain fields of the record.
    if (findStp()) {
        const int summa = recInt(QStringLiteral("сумма"));
        if (name == QStringLiteral("процент_скидки"))
            return TabDsr::int64ToStr(stpProc, BinFldDsr::PROCENT, fmt);
        if (name == QStringLiteral("сумма_скидки_тов"))
            return money(stpSumma);
        if (name == QStringLiteral("сумма_бонуса"))
            return money(stpBonus);
        if (name == QStringLiteral("сумма_продажи_бб"))
            return money(summa - stpSumma);
        // The price is worked out in tovInt, so a printed price and one tested in a condition
        // follow the same steps.
        if (name == QStringLiteral("цена_со_скидкой_бб"))
            return money(tovInt(name));
    }
    if (name == QStringLiteral("1199_сумма"))
        return sum1199();
    if (name == QStringLiteral("налог_сумма"))
        return money(sumOfNlg());
    if (name == QStringLiteral("налог_название"))
        return nazvOfNlg();
    if (name == QStringLiteral("признак_способа_расчёта"))
        return pchek ? pchek->psrText : QString();
    *done = false;
    return QString();
}

// Resolves a name by its prefix first, then by the report's table, then by the record under the
// cursor. A name found in none of them is mostly returned as it stands, so it shows up in the
// printed line.
QString FmtChk::generalStr(const QString &name, const QString &fmt, const QStringList &parts)
{
    if (parts.size() >= 2) {
        const QString &p0 = parts.at(0);
        const QString &p1 = parts.at(1);
        // Index 0 is used here because no goods line is under the cursor; piToStr passes regTovNom
        // for goods records instead.
        if (p0 == QStringLiteral("фд"))
            return pfdformat && pdok ? pfdformat->getRekvStr(pdok, p1.toInt(), 0) : QString();
        if (p0 == QStringLiteral("регистр"))
            return reprFromReg(findReg(p1, true), fmt);
        if (p0 == QStringLiteral("чек")) {
            // The goods line's number is the interpreter's own, so it is answered before the test
            // for a receipt and works without one.
            if (p1 == QStringLiteral("товном"))
                return reprFromReg(creRegInteger(p1, &regTovNom), fmt);
            if (!pchek)
                return QString();
            if (p1 == QStringLiteral("итог_прописью"))
                return reprFromReg(pchek->getReg(QStringLiteral("итог")), QStringLiteral("0,l,прописью"));
            if (p1 == QStringLiteral("чекном"))
                return reprFromReg(pchek->getReg(p1), fmtChekNom);
            if (p1 == QStringLiteral("zчекном"))
                return reprFromReg(pchek->getReg(QStringLiteral("чекном")), fmtZChekNom);
            return reprFromReg(pchek->getReg(p1), fmt);
        }
        // Without a driver this branch is skipped, and the name goes on to the report and record
        // look-ups below.
        if (p0 == QStringLiteral("фр") && pfr) {
            if (p1 == QStringLiteral("zчекном"))
                return reprFromReg(pfr->getReg(QStringLiteral("чекном"), nullptr), fmtZChekNom);
            if (p1 == QStringLiteral("чекном") || p1 == QStringLiteral("тек.продажа")
                || p1 == QStringLiteral("тек.возвр.продажи"))
                return reprFromReg(pfr->getReg(p1, nullptr), fmtChekNom);
            return reprFromReg(pfr->getReg(p1, nullptr), fmt);
        }
        if (p0 == QStringLiteral("налоги")) {
            // For "налоги/2/ставка" rest is "2/ставка" and n is 2. A single digit is read, and a
            // rest that does not start with a digit gives 0, the number without a tax.
            const QString rest = name.mid(p0.size() + 1);
            const int n = !rest.isEmpty() && rest.at(0).isDigit() ? rest.at(0).digitValue() : 0;
            if (rest.contains(QStringLiteral("/название")))
                return nazvOfNlg(n);
            if (rest.contains(QStringLiteral("/ставка")))
                return TabDsr::int64ToStr(stavkaOfNlg(n), BinFldDsr::PROCENT, fmt);
            return name;
        }
        if (p0 == QStringLiteral("товотч") && jrn && spravtov) {
            // jrnTovRptFld hands over a field description that is freed here, unlike the ones from
            // jrnOprFld, which the callers leave alone.
            std::unique_ptr<BinFldDsr> f(jrn->jrnTovRptFld(p1));
            if (!f)
                return p1;
            // Codes are filled up to the directory's field length so that they line up: with a
            // length of 6, "42" prints as "000042". Without the directory field the length is 0
            // and the text stays as it is.
            if (p1 == QStringLiteral("код")) {
                const int len = spravtov->kodFld ? spravtov->kodFld->len : 0;
                return TabDsr::reprFromRec(&curRec, f.get(), QString()).rightJustified(len, QLatin1Char('0'));
            }
            if (p1 == QStringLiteral("штрихкод")) {
                const int len = spravtov->barcodeFld ? spravtov->barcodeFld->len : 0;
                return TabDsr::reprFromRec(&curRec, f.get(), QString()).rightJustified(len, QLatin1Char(' '));
            }
            return TabDsr::reprFromRec(&curRec, f.get(), fmt);
        }
    }
    // While a report file is formed, curRec is a row of its table. A name without a prefix that
    // the table lacks is looked up in the goods directory through the same row.
    if (fileDsr) {
        BinFldDsr *fld = TabDsr::getTabFld(fileDsr, name);
        if (fld)
            return TabDsr::reprFromRec(&curRec, fld, fmt);
        if (parts.size() == 1 && spravtov && spravtov->tovDsr) {
            const QString v = spravtov->reprFromRec(&curRec, spravtov->tovDsr, name, fmt);
            if (!v.isEmpty())
                return v;
        }
        if (dbg)
            qDebug() << "FmtChk::/piToStr notfound:" << name;
        return name;
    }
    // Without a record there is nothing to look the name up in, so the name itself is the text.
    if (curKop == -1 || !jrn || curRec.isEmpty())
        return name;
    return jrn->reprFromRec(curRec, name, fmt);
}

FmtChk::PiParts FmtChk::piParts(const QString &param)
{
    // The key is the whole parameter with its format, so one name used with two formats has two
    // entries. The result is returned by value, so clearing the table cannot spoil parts a caller
    // still holds.
    auto it = piPartsKept.constFind(param);
    if (it != piPartsKept.constEnd())
        return it.value();
    // Templates hold a few hundred parameters; any other text is not kept
    // past a thousand.
    if (piPartsKept.size() >= 1024)
        piPartsKept.clear();
    PiParts p;
    p.name = splitFormat(param, &p.fmt);
    p.parts = p.name.split(QLatin1Char('/'));
    piPartsKept.insert(param, p);
    return p;
}

// The operation under the cursor decides where a name is looked up first. Goods records try
// tovStr, then the prefixes, then the record's fields; text records read their own fields except
// for "чек/". Everything else, and an empty cursor, goes to generalStr.
QString FmtChk::piToStr(const QString &param)
{
    const PiParts pp = piParts(param);
    const QString &name = pp.name;
    const QString &fmt = pp.fmt;
    const QStringList &parts = pp.parts;
    if (jrn && curKop >= 0) {
        if (jrn->isTovKop(curKop)) {
            bool done = false;
            const QString v = tovStr(name, fmt, &done);
            if (done)
                return v;
            const QString p0 = parts.size() >= 2 ? parts.at(0) : QString();
            if (p0 == QStringLiteral("регистр"))
                return reprFromReg(findReg(parts.at(1), true), fmt);
            if (p0 == QStringLiteral("фд"))
                return pfdformat && pdok ? pfdformat->getRekvStr(pdok, parts.at(1).toInt(), regTovNom) : QString();
            // The receipt's and the register's values are no fields of a
            // goods record (a display shows the total under each line).
            if (p0 == QStringLiteral("чек") || p0 == QStringLiteral("фр") || p0 == QStringLiteral("налоги"))
                return generalStr(name, fmt, parts);
            return jrn->reprFromRec(curRec, name, fmt);
        }
        // This field is shown as an amount for this operation, so it must be caught before the
        // general look-up formats it by its own description.
        if (curKop == jrn->kopBK && name == QStringLiteral("доп1"))
            return TabDsr::int64ToStr(recInt(name), BinFldDsr::SUMMA, fmt);
        // A text record (a discount card's) holds no receipt's values either:
        // the display shows the subtotal under it too.
        if (jrn->isTextKop(curKop) && !(parts.size() >= 2 && parts.at(0) == QStringLiteral("чек")))
            return jrn->reprFromRec(curRec, name, fmt);
    }
    return generalStr(name, fmt, parts);
}

int FmtChk::tovInt(const QString &name)
{
    const int summa = recInt(QStringLiteral("сумма"));
    if (findStp()) {
        // When the sub-record's type is the bonus operation, the type is taken from the goods
        // record instead of the sub-record.
        if (name == QStringLiteral("тип_скидки"))
            return stpTip == jrn->getKop(QStringLiteral("SKDBONTOV")) ? recInt(name) : stpTip;
        if (name == QStringLiteral("процент_скидки"))
            return stpProc;
        if (name == QStringLiteral("сумма_скидки_тов"))
            return stpSumma;
        if (name == QStringLiteral("сумма_бонуса"))
            return stpBonus;
        if (name == QStringLiteral("сумма_продажи_бб"))
            return summa - stpSumma;
        if (name == QStringLiteral("цена_со_скидкой_бб")) {
            // A quantity equal to kolvoScale() is one unit, so the reduced amount already is the
            // price and no division can round it. Otherwise an amount of 10000 less 1000 for three
            // units gives 3000. A zero quantity or a zero discount falls back to the price stored
            // in the line.
            const int kolvo = recInt(QStringLiteral("количество"));
            if (kolvo == kolvoScale())
                return summa - stpSumma;
            if (stpSumma != 0 && kolvo != 0)
                return sumDIVkolvo(summa - stpSumma, kolvo);
            return jrn->getIntFromJrnTov(curRec, QStringLiteral("цена"));
        }
    }
    // These are plain fields of the goods record. They are also reached with a sub-record present,
    // for the names the block above does not answer, such as "количество".
    if (name == QStringLiteral("тип_скидки") || name == QStringLiteral("количество") || name == QStringLiteral("сумма")
        || name == QStringLiteral("процент_скидки") || name == QStringLiteral("сумма_скидки"))
        return recInt(name);
    if (name == QStringLiteral("налог_сумма"))
        return sumOfNlg();
    if (name == QStringLiteral("налог_номер"))
        return jrn->getNalog(&curRec);
    if (name.startsWith(QStringLiteral("регистр/")))
        return regInt(findReg(name.mid(8), false));
    return 0;
}

int FmtChk::generalInt(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() >= 2) {
        const QString &p0 = parts.at(0);
        const QString &p1 = parts.at(1);
        if (p0 == QStringLiteral("чек"))
            return pchek ? regInt(pchek->getReg(p1)) : 0;
        if (p0 == QStringLiteral("фр") && pfr)
            return regInt(pfr->getReg(p1, nullptr));
        if (p0 == QStringLiteral("регистр"))
            return regInt(findReg(p1, true));
    }
    if (fileDsr) {
        BinFldDsr *fld = TabDsr::getTabFld(fileDsr, name);
        if (fld)
            return TabDsr::intFromRec(&curRec, fld);
        if (parts.size() == 1 && spravtov && spravtov->tovDsr) {
            const QString v = spravtov->reprFromRec(&curRec, spravtov->tovDsr, name, QString()).trimmed();
            // The directory gives its values as text. One that is no integer turns into 0 here.
            if (!v.isEmpty())
                return v.toInt();
        }
    }
    if (dbg)
        qDebug() << "FmtChk::/piToInt notfound:" << name;
    // An unknown name counts as 0, which a condition cannot tell from a real zero; the debug line
    // above is the one trace of it.
    return 0;
}

// A literal number wins over any name, so both sides of a condition can go through here. "коп/TOV"
// gives the code of the operation "TOV", which lets a template compare a field with an operation.
int FmtChk::piToInt(const QString &name)
{
    int v = 0;
    if (isInt(name, &v))
        return v;
    if (name.startsWith(QStringLiteral("коп/")))
        return jrn ? jrn->getKop(name.mid(4)) : 0;
    if (jrn && curKop >= 0) {
        if (jrn->isTovKop(curKop))
            return tovInt(name);
        // For these operations two fields have a value. Every other name, one with a prefix such
        // as "чек/" too, is 0 and does not reach generalInt.
        if (curKop == jrn->kopSKDPI || curKop == jrn->kopNBKPI || curKop == jrn->kopSUBCHEK) {
            if (name == QStringLiteral("процент_скидки") || name == QStringLiteral("сумма_скидки"))
                return recInt(name);
            return 0;
        }
        if (curKop == jrn->kopNALOKRRM)
            return name == QStringLiteral("сумма") ? recInt(name) : 0;
    }
    return generalInt(name);
}

// Gives the field type that decides how a condition reads its constant and whether testPz tests a
// text or a number. It has to follow the look-ups of piToStr and piToInt; 0 means that the type is
// not known.
int FmtChk::piToType(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    const auto layoutType = [&](int kop, const QString &field) {
        BinFldDsr *f = jrn ? jrn->jrnOprFld(kop, field) : nullptr;
        return f ? int(f->type) : 0;
    };
    if (jrn && curKop >= 0) {
        const QList<int> tovKops = {jrn->kopTOV, jrn->kopSTRTOV, jrn->kopSTRSKDTOV, jrn->kopSKDTOV, jrn->kopNBKTOV};
        if (tovKops.contains(curKop)) {
            if (parts.size() >= 2 && parts.at(0) == QStringLiteral("регистр"))
                return findReg(parts.at(1), false).kind;
            if (parts.size() >= 2 && parts.at(0) == QStringLiteral("товар")) {
                if (parts.at(1) == QStringLiteral("налог"))
                    return BinFldDsr::TEXT;
                std::unique_ptr<BinFldDsr> f(jrn->jrnTovFld(parts.at(1)));
                return f ? int(f->type) : 0;
            }
            // These values are computed or looked up, so their type is stated here before the
            // record layout is asked.
            static const QStringList sums = {"цена_со_скидкой", "цена_со_скидкой_бб", "сумма_продажи",
                                             "сумма_продажи_бс", "сумма_продажи_бб", "налог_сумма"};
            if (sums.contains(name))
                return BinFldDsr::SUMMA;
            if (name == QStringLiteral("признак_способа_расчёта") || name == QStringLiteral("налог_название"))
                return BinFldDsr::TEXT;
            return layoutType(jrn->kopTOV, name);
        }
        if (curKop == jrn->kopBK && name == QStringLiteral("доп1"))
            return BinFldDsr::SUMMA;
        if (curKop == jrn->kopSKDPI || curKop == jrn->kopNBKPI)
            return layoutType(jrn->kopSKDPI, name);
        if (curKop == jrn->kopNALOKRRM)
            return BinFldDsr::SUMMA;
        if (jrn->isTextKop(curKop))
            {
            BinFldDsr *f = jrn->jrnOprFld(QStringLiteral("TEXT"), name);
            return f ? int(f->type) : 0;
        }
    }
    if (parts.size() < 2)
        return 0;
    const QString &p0 = parts.at(0);
    const QString &p1 = parts.at(1);
    // The total in words is made by generalStr and is not read under this name, so it must be
    // caught before the receipt's registers are asked for its kind.
    if (name == QStringLiteral("чек/итог_прописью"))
        return BinFldDsr::TEXT;
    if (p0 == QStringLiteral("чек"))
        return pchek ? pchek->getReg(p1).kind : 0;
    if (p0 == QStringLiteral("фр")) {
        if (pfr)
            return pfr->getReg(p1, nullptr).kind;
        // Without a driver this one name still counts as text, so a test for emptiness does not
        // treat it as a number.
        return p1 == QStringLiteral("инн") ? int(BinFldDsr::TEXT) : 0;
    }
    if (p0 == QStringLiteral("налоги")) {
        if (name.contains(QStringLiteral("название")))
            return BinFldDsr::TEXT;
        if (name.contains(QStringLiteral("ставка")))
            return BinFldDsr::PROCENT;
        return 0;
    }
    if (p0 == QStringLiteral("регистр"))
        return findReg(p1, false).kind;
    return 0;
}

// Reads a constant by the type of the value it is compared with. The -1 returned on failure is no
// result: the caller has to look at ok, which may be null when it does not care.
int FmtChk::piConstToInt(const QString &text, int type, bool *ok)
{
    if (isNumber(type) || type == BinFldDsr::BIGSUMMA) {
        bool good = false;
        // A BIGSUMMA constant is read as a SUMMA because the result has to fit an int, as the
        // register's value does in regInt.
        const int v = TabDsr::strToInt(text.trimmed(), type == BinFldDsr::BIGSUMMA ? int(BinFldDsr::SUMMA) : type,
                                       &good);
        if (good) {
            if (ok)
                *ok = true;
            return v;
        }
    }
    if (ok)
        *ok = false;
    return -1;
}

QString FmtChk::eiToStr(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts.at(0) != QStringLiteral("фр") || !pfr)
        return QString();
    // The name comes from a template, so it is checked against the list before specOper can run
    // anything on the register. A refused name and a failed operation both give an empty text.
    if (!eiAllowed.contains(parts.at(1))) {
        qDebug() << "FmtChk::eiToStr: не разрешено" << name;
        return QString();
    }
    QString out;
    const int rc = pfr->specOper(parts.at(1), &out);
    qDebug() << "FmtChk::eiToStr:" << name << rc;
    return rc == 0 ? out : QString();
}

// True means empty or zero. A document value without a document counts as empty, and a text made
// of blanks does too.
bool FmtChk::testPz(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() >= 2 && parts.at(0) == QStringLiteral("фд")) {
        if (!pdok || !pfdformat)
            return true;
        return pfdformat->getRekvInt(pdok, parts.at(1).toInt(), regTovNom) == 0;
    }
    // Every text kind (a text with leading zeros too) is empty or not.
    if (isText(piToType(name)))
        return piToStr(name).trimmed().isEmpty();
    return piToInt(name) == 0;
}

bool FmtChk::poperv(const QString &cond)
{
    // The list's order decides which operator is found, so "==0" and "!=0" must stand before "=="
    // and "!=". Otherwise "чек/итог_прописью==0" would be compared as a number and not tested as a
    // text.
    static const QStringList ops = {"==0", "!=0", "==", "!=", ".lt.", ".le.", ".gt.", ".ge."};
    for (const QString &op : ops) {
        const int p = cond.indexOf(op);
        if (p < 0)
            continue;
        const QString name = cond.left(p);
        if (op == QLatin1String("==0"))
            return testPz(name);
        if (op == QLatin1String("!=0"))
            return !testPz(name);
        const QString operand = cond.mid(p + op.size());
        // The operand is tried as a constant of the left side's type first and as a name after
        // that, so "тип_скидки==коп/SKDBONTOV" compares the field with an operation code.
        bool ok = false;
        int c = piConstToInt(operand, piToType(name), &ok);
        if (!ok)
            c = piToInt(operand);
        const int v = piToInt(name);
        if (op == QLatin1String("=="))
            return v == c;
        if (op == QLatin1String("!="))
            return v != c;
        if (op == QLatin1String(".lt."))
            return v < c;
        if (op == QLatin1String(".le."))
            return v <= c;
        if (op == QLatin1String(".gt."))
            return v > c;
        return v >= c;
    }
    // A condition without any of the operators is false.
    return false;
}

QString FmtChk::sum1199()
{
    // A dash stands for no tax to show: there is no document, or the rate is none of those listed
    // below.
    if (!pdok || !pfdformat)
        return QStringLiteral("-");
    const QString rate = pfdformat->getRekvStr(pdok, 1199, regTovNom);
    const qint64 sum = pfdformat->getRekvInt(pdok, 1043, regTovNom);
    // The amount already holds the tax. At 20% it is 120 parts with 20 of tax, so 12000 / 6 gives
    // 2000; at 10% 11000 / 11 gives 1000. The integer division drops the fraction, and a rate of
    // 0% leaves nds at 0, which still prints after the "=".
    qint64 nds = 0;
    // The VAT contained in the amount, as the goods tax computes it.
    if (rate == QStringLiteral("НДС 20%") || rate == QStringLiteral("НДС 20/120%"))
        nds = sum / 6;
    else if (rate == QStringLiteral("НДС 10%") || rate == QStringLiteral("НДС 10/110%"))
        nds = sum / 11;
    else if (rate != QStringLiteral("НДС 0%"))
        return QStringLiteral("-");
    return QLatin1Char('=') + TabDsr::int64ToStr(nds, BinFldDsr::SUMMA, QString());
}
