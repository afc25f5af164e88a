// The tax of a goods line on a register, tax sums and the per-receipt
// accumulator.

#include "tables/ItemFmt.h"
#include "directories/Nalogi.h"

#include "common/MoneyArith.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <memory>

namespace {



// Lookup keys for the tax table and the register options: the text must match the stored field
// names exactly.
QString fldNlgFr() { return QStringLiteral("значение поля 'налог' для ФР"); }
QString fldStavka() { return QStringLiteral("ставка"); }
QString fldNazv() { return QStringLiteral("название"); }
QString optDflt() { return QStringLiteral("значение поля 'налог' по умолчанию"); }

// A goods field of the goods record carried in a journal goods line; 0 when
// the journal has no goods-line layout or the goods layout lacks the field.
int jrnTovInt(QByteArray *line, const QString &fld)
{
    if (!spravtov || !tabDsr || !line)
        return 0;
    // The journal's own field comes first. Only when the journal layout lacks it is the goods
    // directory asked to place its field inside the journal line.
    BinTabDsr *jrnTov = tabDsr->getBinTabDsr(QStringLiteral("j_tovar"));
    if (!jrnTov)
        return 0;
    BinFldDsr *own = TabDsr::getTabFld(jrnTov, fld);
    std::unique_ptr<BinFldDsr> copy;
    BinFldDsr *f = own;
    if (!f) {
        // The descriptor obtained here belongs to this function and goes with `copy`; the one from
        // the journal layout is borrowed and must not be deleted.
        copy.reset(spravtov->getBinFldDsr(jrnTov, fld));
        f = copy.get();
    }
    // The whole field must lie inside the line: with offset 40 and length 4, a line under 44 bytes
    // gives 0 instead of a read past its end.
    if (!f || line->size() < f->offset + f->len)
        return 0;
    return TabDsr::intFromRec(line, f);
}

} // namespace

// Rows count from 0. The callers check fileKesh before coming here. The sum starts at 0, so each
// lookup that stores this record in lastNlg also drops the sum held there.
TypeChekNlg Nalogi::rowNlg(int fr, int row) const
{
    TypeChekNlg t;
    const QString fn = getNlgFrFn(fr);
    t.nlgFr = fileKesh->getIntFromFile(fn, row, fldNlgFr());
    t.stavka = fileKesh->getIntFromFile(fn, row, fldStavka());
    t.nazv = fileKesh->getReprFromFile(fn, row, fldNazv(), QString::fromLatin1(fmtPlain));
    t.sum = 0;
    return t;
}

// The stored index counts from 0 and the result from 1: a stored 2 returns 3. Without the file
// cache the answer is 1.
int Nalogi::getSprTovValDflt(int fr)
{
    const int ndx = fileKesh ? fileKesh->getIntFromFile(getOptFrFn(fr), 0, optDflt()) : 0;
    qDebug() << "Nalogi::getSprTovValDflt:" << ("\"" + getOption(fr, optDflt()) + "\"") << ndx;
    return ndx + 1;
}

QString Nalogi::getSprTovNazvDflt(int fr)
{
    return getOption(fr, optDflt());
}

// Searches the register's tax table by name; the first matching row wins and becomes lastNlg. A
// miss returns 0 and leaves lastNlg as it was.
int Nalogi::getNlgForFr(int fr, const QString &nazv)
{
    if (!fileKesh)
        return 0;
    const int rows = fileKesh->getRowsOfFile(getNlgFrFn(fr), false);
    for (int i = 0; i < rows; ++i) {
        const TypeChekNlg t = rowNlg(fr, i);
        if (t.nazv == nazv) {
            lastNlg = t;
            return t.nlgFr;
        }
    }
    return 0;
}

// The reverse search, by register value, with the same effect on lastNlg. If several rows share
// the value, the name of the first is returned.
QString Nalogi::getNazvNlgForFr(int fr, int nlgFr)
{
    if (!fileKesh)
        return QString();
    const int rows = fileKesh->getRowsOfFile(getNlgFrFn(fr), false);
    for (int i = 0; i < rows; ++i) {
        const TypeChekNlg t = rowNlg(fr, i);
        if (t.nlgFr == nlgFr) {
            lastNlg = t;
            return t.nazv;
        }
    }
    return QString();
}

// Turns a tax number of the directories into the register's value by way of its name. Numbers 1 to
// 12 name a tax themselves, and 0 means the register's default tax. Any other number leaves the
// name empty, so the result is 0 unless a row has an empty name.
int Nalogi::getNalogFrom(int fr, int n, bool log)
{
    const int f = getNlgForFr(fr, getSprTovNazvDflt(fr));
    QString nazv = n >= 1 && n <= 12 ? nlgNames.value(n) : QString();
    if (log)
        qDebug() << "Nalogi::getNalogFrom nlg 1:" << n << nazv;
    if (n == 0)
        nazv = getNazvNlgForFr(fr, f);
    if (log)
        qDebug() << "Nalogi::getNalogFrom nlg 2:" << nazv << (n == 0 ? f : n) << f;
    const int r = getNlgForFr(fr, nazv);
    if (log)
        qDebug() << "Nalogi::getNalogFrom nlgfr:" << r;
    return r;
}

// The default tax is worked out first and stands whenever the chosen source is unknown or the
// goods directory has no field for it. lastNlg is left for getNlgSum and addChekLastNlg to use.
int Nalogi::getTovNalog(int fr, QByteArray *line, bool log)
{
    const int d = getSprTovValDflt(fr);
    const QString name0 = getSprTovNazvDflt(fr);
    const int r = getNlgForFr(fr, name0);
    getNazvNlgForFr(fr, r);
    const QString src = getOption(fr, QStringLiteral("налог с товара"));
    if (log)
        qDebug() << "Nalogi::getTovNalog:" << fr << d << r << lastNlg.nazv << name0
                 << ("\"" + src + "\"");

    if (src == tr("справочник товаров")) {
        if (spravtov && spravtov->nalogFld) {
            const int n = jrnTovInt(line, QStringLiteral("налог"));
            const int res = getNalogFrom(fr, n, log);
            if (log)
                qDebug() << "Nalogi::getTovNalog sprtov:" << fr << n << res
                         << (n >= 0 && n <= 12 ? nlgNames.value(n) : QString());
            return res;
        }
    } else if (src == tr("справочник отделов")) {
        if (spravtov && spravtov->otdelFld) {
            const int otdel = jrnTovInt(line, QStringLiteral("отдел"));
            // The goods line holds only a department number; the tax number comes from the
            // department's own entry.
            const int n = spravtov->getOtdNalog(otdel);
            if (log)
                qDebug() << "Nalogi::getTovNalog sprotd fr:" << fr << otdel << n;
            const int res = getNalogFrom(fr, n, log);
            if (log)
                qDebug() << "Nalogi::getTovNalog sprotd:" << fr << n << res;
            return res;
        }
    } else if (src == tr("справочник групп")) {
        if (spravtov && spravtov->grpFld) {
            const int n = spravtov->getGrpNalog(jrnTovInt(line, QStringLiteral("группа")));
            const int res = getNalogFrom(fr, n, log);
            if (log)
                qDebug() << "Nalogi::getTovNalog sprgrp:" << fr << n << res;
            return res;
        }
    }
    if (log)
        qDebug() << "Nalogi::getTovNalog end:" << fr << r;
    return r;
}

// Here n counts from 1 and the table rows from 0, so n = 1 reads row 0. A number outside the table
// gives 0.
int Nalogi::getStavka(int fr, int n) const
{
    if (!fileKesh || n < 1 || n > fileKesh->getRowsOfFile(getNlgFrFn(fr), false))
        return 0;
    return fileKesh->getIntFromFile(getNlgFrFn(fr), n - 1, fldStavka());
}

QString Nalogi::getNazv(int fr, int n) const
{
    if (!fileKesh || n < 1 || n > fileKesh->getRowsOfFile(getNlgFrFn(fr), false))
        return QString();
    return fileKesh->getReprFromFile(getNlgFrFn(fr), n - 1, fldNazv(), QString::fromLatin1(fmtPlain));
}

// Accepts decimal numbers from 0 to 14 and returns the text unchanged: "7" stays "7", while "15",
// "-1", "abc" and an empty text become "0".
QString Nalogi::testTovNalog(const QString &value)
{
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    if (value.isEmpty() || !ok || n < 0 || n > 14)
        return QStringLiteral("0");
    return value;
}

// Call it after the tax lookup, which resets lastNlg.sum, and before addChekLastNlg, which adds
// that sum up. Rates are in hundredths of a percent: 12000 at 2000 contains a tax of 2000. A name
// not in the table gives 0.
int Nalogi::getNlgSum(const QString &nazv, int sum)
{
    // Retail amounts include VAT: every rate gives the tax contained in the
    // amount.
    static const struct { const char *name; int rate; } rates[] = {
        {"НДС 20%", 2000}, {"НДС 10%", 1000}, {"НДС 5%", 500}, {"НДС 7%", 700},
        {"НДС 20/120%", 2000}, {"НДС 10/110%", 1000}, {"НДС 5/105%", 500},
        {"НДС 7/107%", 700}, {"НДС 22%", 2200}, {"НДС 22/122%", 2200},
    };
    int tax = 0;
    for (const auto &r : rates) {
        if (nazv == tr(r.name)) {
            tax = nlgOfSum(sum, r.rate);
            break;
        }
    }
    lastNlg.sum = tax;
    qDebug() << "Nalogi::getNlgSum:" << ("\"" + nazv + "\"") << sum << tax;
    return tax;
}

// Starts a receipt with one entry per known tax name. The value -1 marks a tax that no line has
// used yet.
void Nalogi::initChekNlgs(int fr)
{
    Q_UNUSED(fr);
    chekNlgs.clear();
    for (int i = 0; i < nlgCount; ++i) {
        TypeChekNlg t;
        t.nlgFr = -1;
        t.nazv = nlgNames.value(i);
        chekNlgs.append(t);
    }
}

// Adds the last line's tax to the entry of the same name, so it is called once per line; a second
// call would count the line twice. A name not in the list adds nothing.
void Nalogi::addChekLastNlg()
{
    for (TypeChekNlg &t : chekNlgs) {
        if (t.nazv == lastNlg.nazv) {
            t.nlgFr = lastNlg.nlgFr;
            t.stavka = lastNlg.stavka;
            t.sum += lastNlg.sum;
        }
    }
}
