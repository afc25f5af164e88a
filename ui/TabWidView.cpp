#include "ui/TabWidView.h"

#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "tables/BinFldDsr.h"
#include "tables/Fld.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>
#include <QTableWidget>

TabWidView::TabWidView() : QObject(nullptr)
{
}

TabWidView::~TabWidView()
{
    clearEntries();
    qDeleteAll(ownFlds);
    if (view) {
        if (view->columns)
            qDeleteAll(*view->columns);
        delete view->columns;
        delete view->headers;
        delete view;
    }
}

void TabWidView::clearEntries()
{
    for (KopToTabView *e : entries) {
        for (QList<ColViewToFld *> *l : {e->colflds, e->colflds2, e->colflds2alt, e->colflds3alt}) {
            if (l)
                qDeleteAll(*l);
            delete l;
        }
        delete e;
    }
    entries.clear();
    cur = nullptr;
}

bool TabWidView::creTabViewDsr(const QString &name, float wFactor, float hFactor)
{
    view = tabViewCreTabDsr(name, wFactor, hFactor);
    if (view)
        view->bold = false;
    return view != nullptr;
}

void TabWidView::setTabView(QTableWidget *table)
{
    tabViewSetTab(table, view, true);
}

void TabWidView::setTabRowsItems(QTableWidget *table, int rows)
{
    tabViewSetRowsItems(table, rows, view);
}

TabWidView::KopToTabView *TabWidView::getKopToTabView(int kop) const
{
    for (KopToTabView *e : entries)
        if (e->kop == kop)
            return e;
    return nullptr;
}

int TabWidView::colFromH(const QString &header) const
{
    return tabViewColFromH(header, view);
}

bool TabWidView::creKopToTabView()
{
    clearEntries();
    if (!view || !tabDsr || !jrn)
        return false;
    const QString prefix = view->name + QLatin1Char('/');
    int position = 0;
    while (XmlTabDsr *t = tabDsr->findXmlTabValPict(prefix, &position)) {
        const QString oper = t->n.mid(prefix.size());
        const int kop = jrn->getKop(oper);
        if (kop == 0) {
            SysLog::logErrT(tr("нет кода операции <%1> в таблице <%2>").arg(oper, t->n));
            return false;
        }
        cur = new KopToTabView;
        cur->kop = kop;
        cur->colflds = new QList<ColViewToFld *>;
        if (!creColViewToFld(t, oper)) {
            for (QList<ColViewToFld *> *l : {cur->colflds, cur->colflds2, cur->colflds2alt, cur->colflds3alt}) {
                if (l)
                    qDeleteAll(*l);
                delete l;
            }
            delete cur;
            cur = nullptr;
            return false;
        }
        entries.append(cur);
    }
    return true;
}

BinFldDsr *TabWidView::fieldOf(const QString &jf, int kop)
{
    const QString tov = QStringLiteral("товар/");
    if (jf.startsWith(tov)) {
        BinFldDsr *f = jrn->jrnTovFld(jf.mid(tov.size()));
        if (f)
            ownFlds.append(f);
        return f;
    }
    return jrn->jrnOprFld(kop, jf);
}

bool TabWidView::creColViewToFld(XmlTabDsr *tab, const QString &oper)
{
    const int kop = jrn->getKop(oper);
    int key = 0;
    if (!tab->flds)
        return true;
    for (Fld *row : *tab->flds) {
        QString hd = row->n;
        bool line2 = false;
        const int slash = hd.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            bool ok = false;
            if (hd.mid(slash + 1).toInt(&ok) != 2 || !ok) {
                SysLog::logErrT(tr("неправильный номер строки колонки <%1> в таблице <%2>").arg(row->n, tab->n));
                return false;
            }
            hd = hd.left(slash);
            line2 = true;
        }
        const QString jt = TabDsr::getRelItemValue(QStringLiteral("jt"), row->rel);
        const QString jf = TabDsr::getRelItemValue(QStringLiteral("jf"), row->rel);
        if (line2 && hd == QLatin1String("$$$KEY")) {
            ++key;
            const QString jfeq = TabDsr::getRelItemValue(QStringLiteral("jfeq"), row->rel);
            if (jf.isEmpty() || jfeq.isEmpty()) {
                SysLog::logErrT(tr("нет атрибутов <jt>/<jf> колонки <%1> в таблице <%2>").arg(row->n, tab->n));
                return false;
            }
            BinFldDsr *f = fieldOf(jf, kop);
            if (!f) {
                TabLog::logErrInTab(tab, tr("нет поля <%1> колонки <%2>").arg(jf, row->n));
                return false;
            }
            toKeyFld2(key, f);
            const QString text = QString::number(jrn->getKop(jfeq));
            if (key == 2)
                cur->keytext2alt = text;
            else if (key == 3)
                cur->keytext3alt = text;
            else
                cur->keytext2 = text;
            continue;
        }
        if (colFromH(hd) < 0)
            continue;
        auto *cell = new ColViewToFld;
        cell->col = hd;
        cell->nptext = TabDsr::getRelItemValue(QStringLiteral("jtne"), row->rel);
        if (!jt.isEmpty()) {
            cell->text = jt;
        } else if (jf.isEmpty()) {
            SysLog::logErrT(tr("нет атрибутов <jt>/<jf> колонки <%1> в таблице <%2>").arg(row->n, tab->n));
            delete cell;
            return false;
        } else if (jf.startsWith(QStringLiteral("фр/"))) {
            if (fiscReg) {
                bool flag = false;
                const TypeReg reg = fiscReg->getReg(jf.mid(3), &flag);
                cell->text = reg.value ? reprFromBin(reg.value, reg.kind, nullptr, QString()) : QString();
            }
        } else {
            cell->fld = fieldOf(jf, kop);
            if (!cell->fld) {
                TabLog::logErrInTab(tab, tr("нет поля <%1> колонки <%2>").arg(jf, row->n));
                delete cell;
                return false;
            }
        }
        if (line2)
            toColFlds2(key, cell);
        else
            cur->colflds->append(cell);
    }
    return true;
}

void TabWidView::toColFlds2(int key, ColViewToFld *cell)
{
    QList<ColViewToFld *> **l = key == 2 ? &cur->colflds2alt : key == 3 ? &cur->colflds3alt : &cur->colflds2;
    if (!*l)
        *l = new QList<ColViewToFld *>;
    (*l)->append(cell);
}

void TabWidView::toKeyFld2(int key, BinFldDsr *fld)
{
    if (key == 2)
        cur->keyfld2alt = fld;
    else if (key == 3)
        cur->keyfld3alt = fld;
    else
        cur->keyfld2 = fld;
}

void TabWidView::dbgPrintColViewToFld(ColViewToFld *cell)
{
    if (!cell) {
        qDebug() << "нулевой указатель поля.";
        return;
    }
    qDebug() << "col" << cell->col << "fld" << (cell->fld ? cell->fld->name : QString()) << "text" << cell->text
             << "nptext" << cell->nptext;
}

void TabWidView::dbgPrintListColViewToFld(QList<ColViewToFld *> *cells)
{
    if (!cells) {
        qDebug() << "нулевой указатель поля.";
        return;
    }
    if (cells->isEmpty()) {
        qDebug() << "пустой список.";
        return;
    }
    for (ColViewToFld *c : *cells)
        dbgPrintColViewToFld(c);
}

void TabWidView::dbgPrintKopToTabView(KopToTabView *e, const QString &caption)
{
    qDebug() << caption << "kop:" << (e ? e->kop : 0);
    if (!e)
        return;
    qDebug() << "colflds:";
    dbgPrintListColViewToFld(e->colflds);
    qDebug() << "colflds2:";
    dbgPrintListColViewToFld(e->colflds2);
    qDebug() << "keyfld2:" << (e->keyfld2 ? e->keyfld2->name : QString()) << "keytext2:" << e->keytext2;
    qDebug() << "colflds2alt:";
    dbgPrintListColViewToFld(e->colflds2alt);
    qDebug() << "keyfld2alt:" << (e->keyfld2alt ? e->keyfld2alt->name : QString()) << "keytext2alt:"
             << e->keytext2alt;
    qDebug() << "colflds3alt:";
    dbgPrintListColViewToFld(e->colflds3alt);
    qDebug() << "keyfld3alt:" << (e->keyfld3alt ? e->keyfld3alt->name : QString()) << "keytext3alt:"
             << e->keytext3alt;
}
