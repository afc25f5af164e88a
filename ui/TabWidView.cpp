/*
 * Turns a named view description into column settings for a table widget and, for each journal
 * operation, into lists of cell rules. creTabViewDsr has to run first, because both the name
 * prefix of the operation tables and the check for known columns come from viewDsr.
 * creKopToTabView then walks the matching tables and lets creColViewToFld fill one entry at a time
 * through the shared pointer cur. The entries hold just lists of pointers; cells and goods fields
 * are freed through separate ownership lists.
 */
#include "ui/TabWidView.h"

#include <QDebug>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "tables/BinFldDsr.h"
#include "tables/Fld.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"
#include "tables/TypeReg.h"
#include "tables/XmlTabDsr.h"

namespace {
const char kTov[] = "товар/";
const char kFr[] = "фр/";
const char kKey[] = "$$$KEY";

QString attrOf(Fld *row, const char *name)
{
    return TabDsr::getRelItemValue(QString::fromLatin1(name), row->rel);
}
} // namespace

TabWidView::TabWidView() : QObject(nullptr) {}

TabWidView::~TabWidView()
{
    clearEntries();
    clearView();
}

// viewDsr owns its column list and headers. It is reset after they are deleted, so that a second
// call finds null pointers.
void TabWidView::clearView()
{
    if (viewDsr.columns) {
        qDeleteAll(*viewDsr.columns);
        delete viewDsr.columns;
    }
    delete viewDsr.headers;
    viewDsr = TabSaViewDsr();
    hasView = false;
}

// Deletes the lists inside the entries but not the cells in them; those are freed once, through
// ownCells, which also holds cells of entries that failed to build.
void TabWidView::clearEntries()
{
    for (KopToTabView *e : qAsConst(list)) {
        delete e->colflds;
        delete e->colflds2;
        delete e->colflds2alt;
        delete e->colflds3alt;
        delete e;
    }
    list.clear();
    qDeleteAll(ownCells);
    ownCells.clear();
    qDeleteAll(ownFlds);
    ownFlds.clear();
    cur = nullptr;
}

// The old view is dropped before the new one is looked up, so after a failure there is no view,
// and setTabView and setTabRowsItems do nothing.
bool TabWidView::creTabViewDsr(const QString &name, float kx, float ky)
{
    clearView();
    TabSaViewDsr *v = tabViewCreTabDsr(name, kx, ky);
    if (!v)
        return false;
    // The copy takes over the column list and the headers.
    viewDsr = *v;
    delete v;
    // A view's font is never bold.
    viewDsr.bold = false;
    hasView = true;
    return true;
}

void TabWidView::setTabView(QTableWidget *table)
{
    if (hasView)
        tabViewSetTab(table, &viewDsr, true);
}

void TabWidView::setTabRowsItems(QTableWidget *table, int rows, int from)
{
    if (hasView)
        tabViewSetRowsItems(table, rows, &viewDsr, from);
}

int TabWidView::colFromH(const QString &header) const
{
    return viewDsr.headers ? viewDsr.headers->indexOf(header) : -1;
}

// Returns null for an operation without an entry; if two entries share a code, the first one built
// is found.
TabWidView::KopToTabView *TabWidView::getKopToTabView(int kop) const
{
    for (KopToTabView *e : list)
        if (e->kop == kop)
            return e;
    return nullptr;
}

bool TabWidView::creKopToTabView()
{
    clearEntries();
    const QString prefix = viewDsr.name + QLatin1Char('/');
    int pos = 0;
    // The part of the table name after the prefix is the operation: with view "A", table "A/B"
    // gives oper "B". Without tabDsr the loop does not run and the result is true with no entries.
    while (XmlTabDsr *t = tabDsr ? tabDsr->findXmlTabValPict(prefix, &pos) : nullptr) {
        const QString oper = t->n.mid(prefix.size());
        // Code 0 means the operation is unknown and stops the build. Entries appended earlier stay
        // in the list until the next clearEntries.
        const int kop = jrn ? jrn->getKop(oper) : 0;
        if (kop == 0) {
            SysLoad::logErrT(QStringLiteral("нет кода операции <") + oper + QStringLiteral("> в таблице <") + t->n
                             + QStringLiteral(">"));
            return false;
        }
        auto *e = new KopToTabView;
        e->kop = kop;
        e->colflds = new QList<ColViewToFld *>;
        cur = e;
        if (!creColViewToFld(t, oper)) {
            delete e->colflds;
            delete e->colflds2;
            delete e->colflds2alt;
            delete e->colflds3alt;
            delete e;
            // cur would otherwise point to the entry just deleted.
            cur = nullptr;
            return false;
        }
        list.append(e);
    }
    return true;
}

BinFldDsr *TabWidView::findFld(const QString &jf, const QString &oper)
{
    if (!jrn)
        return nullptr;
    // The prefix is decoded first so that lengths count characters: it has 6 characters but 11
    // bytes in UTF-8.
    const QString tov = QString::fromUtf8(kTov);
    if (jf.left(tov.size()) == tov) {
        BinFldDsr *f = jrn->jrnTovFld(jf.mid(tov.size()));
        if (f)
            ownFlds.append(f);
        return f;
    }
    return jrn->jrnOprFld(oper, jf);
}

bool TabWidView::creColViewToFld(XmlTabDsr *tab, const QString &oper)
{
    if (!tab || !cur)
        return false;
    int keyNum = 0;
    const QString noAttrs = QStringLiteral("нет атрибутов <jt>/<jf> колонки <%1> в таблице <%2>");
    if (!tab->flds)
        return true;
    for (Fld *row : *tab->flds) {
        QString hd = row->n;
        bool line2 = false;
        const int slash = hd.indexOf(QLatin1Char('/'));
        if (slash >= 0) {
            if (hd.mid(slash + 1) != QLatin1String("2")) {
                SysLoad::logErrT(QStringLiteral("неправильный номер строки колонки <%1> в таблице <%2>")
                                     .arg(row->n, tab->n));
                return false;
            }
            hd = hd.left(slash);
            line2 = true;
        }
        const QString jt = attrOf(row, "jt");
        const QString jf = attrOf(row, "jf");
        if (line2 && hd == QLatin1String(kKey)) {
            ++keyNum;
            BinFldDsr *kf = nullptr;
            if (!jf.isEmpty()) {
                kf = findFld(jf, oper);
                if (!kf) {
                    TabLog::logErrInTab(tab, QStringLiteral("нет поля <%1> колонки <%2>").arg(jf, row->n));
                    return false;
                }
            }
            const QString jfeq = attrOf(row, "jfeq");
            if (jf.isEmpty() || jfeq.isEmpty()) {
                SysLoad::logErrT(noAttrs.arg(row->n, tab->n));
                return false;
            }
            toKeyFld2(keyNum, kf);
            // jfeq names an operation, and its code is stored as decimal text, so code 12 becomes
            // "12".
            const QString text = QString::number(jrn ? jrn->getKop(jfeq) : 0);
            if (keyNum == 2)
                cur->keytext2alt = text;
            else if (keyNum == 3)
                cur->keytext3alt = text;
            else
                cur->keytext2 = text;
            continue;
        }
        // A column the view does not have is skipped before its attributes are checked, so it
        // cannot fail the build.
        if (colFromH(hd) < 0)
            continue;
        auto *cell = new ColViewToFld;
        // Registered at once, so the error returns below do not leak the cell.
        ownCells.append(cell);
        cell->col = hd;
        cell->nptext = attrOf(row, "jtne");
        // A fixed text in jt wins over jf. With neither, the row is an error.
        if (!jt.isEmpty()) {
            cell->text = jt;
        } else if (jf.isEmpty()) {
            SysLoad::logErrT(noAttrs.arg(row->n, tab->n));
            return false;
        } else if (jf.left(3) == QString::fromUtf8(kFr)) {
            bool flag = false;
            if (fiscReg) {
                // The register is read while the map is being built, so the cell keeps that value
                // as fixed text until the next build.
                const TypeReg reg = fiscReg->getReg(jf.mid(3), &flag);
                cell->text = reg.value ? reprFromBin(reg.value, reg.kind, nullptr, QString()) : QString();
            }
        } else {
            cell->fld = findFld(jf, oper);
            if (!cell->fld) {
                TabLog::logErrInTab(tab, QStringLiteral("нет поля <%1> колонки <%2>").arg(jf, row->n));
                return false;
            }
        }
        if (line2)
            toColFlds2(keyNum, cell);
        else
            cur->colflds->append(cell);
    }
    return true;
}

void TabWidView::toColFlds2(int key, ColViewToFld *cell)
{
    if (!cur)
        return;
    // A pointer to the list member itself, so that a missing list can be created in place.
    QList<ColViewToFld *> **l = key == 2 ? &cur->colflds2alt : (key == 3 ? &cur->colflds3alt : &cur->colflds2);
    if (!*l)
        *l = new QList<ColViewToFld *>;
    (*l)->append(cell);
}

void TabWidView::toKeyFld2(int key, BinFldDsr *fld)
{
    if (!cur)
        return;
    if (key == 2)
        cur->keyfld2alt = fld;
    else if (key == 3)
        cur->keyfld3alt = fld;
    else
        cur->keyfld2 = fld;
}

void TabWidView::dbgPrintColViewToFld(ColViewToFld *cell) const
{
    if (!cell) {
        qDebug() << "нулевой указатель поля.";
        return;
    }
    qDebug() << "col:" << cell->col;
    qDebug() << "fld:";
    if (cell->fld && tabDsr)
        tabDsr->dbgPrintBinFldDsr(cell->fld);
    qDebug() << "text:" << cell->text << "nptext:" << cell->nptext;
}

void TabWidView::dbgPrintListColViewToFld(QList<ColViewToFld *> *l) const
{
    if (!l) {
        qDebug() << "нулевой указатель поля.";
        return;
    }
    if (l->isEmpty()) {
        qDebug() << "пустой список.";
        return;
    }
    for (ColViewToFld *c : *l)
        dbgPrintColViewToFld(c);
}

void TabWidView::dbgPrintKopToTabView(KopToTabView *e, const QString &caption) const
{
    qDebug() << "TabWidView:" << caption;
    if (!e)
        return;
    qDebug() << "kop:" << e->kop;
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
