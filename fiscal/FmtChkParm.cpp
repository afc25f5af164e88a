// Template parameters: names resolved to texts, integers and field types.
#include "fiscal/FmtChk.h"

#include "fiscal/FdFormat.h"
#include "fiscal/FiscReg.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

const QString fmtChekNom = QStringLiteral("0,l,999999");
const QString fmtZChekNom = QStringLiteral("0,l,z9*");

// The driver-side texts a template may ask for: read-only operations only.
const QStringList eiAllowed = {QStringLiteral("qr")};

int regInt(const TypeReg &reg)
{
    if (!reg.value)
        return 0;
    switch (reg.kind) {
    case BinFldDsr::BIGSUMMA:
        return int(*static_cast<qint64 *>(reg.value));
    case BinFldDsr::ENUM:
        return *static_cast<int *>(reg.value);
    default:
        return isNumber(reg.kind) ? *static_cast<int *>(reg.value) : 0;
    }
}

bool isInt(const QString &text, int *v)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (ok && v)
        *v = n;
    return ok;
}

} // namespace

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

TypeReg FmtChk::findReg(const QString &name, bool withFileRegs) const
{
    if (withFileRegs && fileRegs) {
        const TypeReg r = getRegFrom(fileRegs, name);
        if (r.value)
            return r;
    }
    return getRegFrom(&regs, name);
}

QString FmtChk::piToStr(const QString &param)
{
    QString fmt;
    const QString name = splitFormat(param, &fmt);
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() >= 2) {
        const QString &p0 = parts.at(0);
        const QString &p1 = parts.at(1);
        if (p0 == QStringLiteral("фд")) {
            return pfdformat && pdok ? pfdformat->getRekvStr(pdok, p1.toInt(), 0) : QString();
        }
        if (p0 == QStringLiteral("регистр"))
            return reprFromReg(findReg(p1, true), fmt);
        if (p0 == QStringLiteral("фр") && pfr) {
            if (p1 == QStringLiteral("zчекном"))
                return reprFromReg(pfr->getReg(QStringLiteral("чекном"), nullptr), fmtZChekNom);
            if (p1 == QStringLiteral("чекном") || p1 == QStringLiteral("тек.продажа")
                || p1 == QStringLiteral("тек.возвр.продажи"))
                return reprFromReg(pfr->getReg(p1, nullptr), fmtChekNom);
            return reprFromReg(pfr->getReg(p1, nullptr), fmt);
        }
    }
    if (fileDsr) {
        BinFldDsr *fld = TabDsr::getTabFld(fileDsr, name);
        if (fld)
            return TabDsr::reprFromRec(&curRec, fld, fmt);
    }
    if (dbg)
        qDebug() << "FmtChk::/piToStr notfound:" << name;
    return name;
}

int FmtChk::piToInt(const QString &name)
{
    int v = 0;
    if (isInt(name, &v))
        return v;
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() >= 2) {
        const QString &p0 = parts.at(0);
        const QString &p1 = parts.at(1);
        if (p0 == QStringLiteral("фр") && pfr)
            return regInt(pfr->getReg(p1, nullptr));
        if (p0 == QStringLiteral("регистр"))
            return regInt(findReg(p1, true));
    }
    if (fileDsr) {
        BinFldDsr *fld = TabDsr::getTabFld(fileDsr, name);
        if (fld)
            return TabDsr::intFromRec(&curRec, fld);
    }
    if (dbg)
        qDebug() << "FmtChk::/piToInt notfound:" << name;
    return 0;
}

int FmtChk::piToType(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return 0;
    const QString &p0 = parts.at(0);
    const QString &p1 = parts.at(1);
    if (name == QStringLiteral("чек/итог_прописью"))
        return BinFldDsr::TEXT;
    if (p0 == QStringLiteral("фр")) {
        if (pfr)
            return pfr->getReg(p1, nullptr).kind;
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

int FmtChk::piConstToInt(const QString &text, int type, bool *ok)
{
    if (isNumber(type) || type == BinFldDsr::BIGSUMMA) {
        bool good = false;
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
    if (!eiAllowed.contains(parts.at(1))) {
        qDebug() << "FmtChk::eiToStr: не разрешено" << name;
        return QString();
    }
    QString out;
    const int rc = pfr->specOper(parts.at(1), &out);
    qDebug() << "FmtChk::eiToStr:" << name << rc;
    return rc == 0 ? out : QString();
}

bool FmtChk::testPz(const QString &name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() >= 2 && parts.at(0) == QStringLiteral("фд")) {
        if (!pdok || !pfdformat)
            return true;
        return pfdformat->getRekvInt(pdok, parts.at(1).toInt(), regTovNom) == 0;
    }
    if (piToType(name) == BinFldDsr::TEXT)
        return piToStr(name).trimmed().isEmpty();
    return piToInt(name) == 0;
}

bool FmtChk::poperv(const QString &cond)
{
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
    return false;
}

QString FmtChk::sum1199()
{
    if (!pdok || !pfdformat)
        return QStringLiteral("-");
    const QString rate = pfdformat->getRekvStr(pdok, 1199, regTovNom);
    const int sum = pfdformat->getRekvInt(pdok, 1043, regTovNom);
    int nds = 0;
    // The VAT contained in the amount, as the goods tax computes it.
    if (rate == QStringLiteral("НДС 20%") || rate == QStringLiteral("НДС 20/120%"))
        nds = sum / 6;
    else if (rate == QStringLiteral("НДС 10%") || rate == QStringLiteral("НДС 10/110%"))
        nds = sum / 11;
    else if (rate != QStringLiteral("НДС 0%"))
        return QStringLiteral("-");
    return QLatin1Char('=') + TabDsr::int64ToStr(nds, BinFldDsr::SUMMA, QString());
}
