#include "ui/TabViews.h"

#include "directories/SpravTov.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/SysLoad.h"
#include "journal/Jrn.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlTabDsr.h"
#include "ui/EnumButton.h"
#include "ui/LineEdit.h"
#include "ui/SolidBackground.h"
#include "ui/WidGeometry.h"

QStringList *pVstrDp = nullptr;
QStringList *pVstrCp = nullptr;
QStringList *pVstrMc = nullptr;

namespace {

QString tableName(BinTabDsr *tab)
{
    QString n = tab->name;
    if (n.endsWith(TabDsr::kfgSuffix()))
        n.chop(TabDsr::kfgSuffix().size());
    return n;
}

TabSaViewDsr *newView(const QString &name, const QFont &font, bool withHeaders)
{
    auto *v = new TabSaViewDsr;
    v->name = name;
    v->family = font.family();
    v->pointSize = font.pointSize() > 0 ? font.pointSize() : 0;
    v->bold = font.weight() > 50;
    v->columns = new QList<ColWidViewDsr *>;
    v->headers = withHeaders ? new QStringList : nullptr;
    return v;
}

const char *alignName(int a)
{
    return a == 2 ? "right" : (a == 4 ? "center" : "left");
}

} // namespace

TabSaViewDsr *tabViewCreTabDsr(BinTabDsr *tab, const QFont &font)
{
    if (!tab)
        return nullptr;
    TabSaViewDsr *v = newView(tableName(tab), font, true);
    if (tab->flds) {
        for (BinFldDsr *f : *tab->flds) {
            auto *c = new ColWidViewDsr;
            c->name = f->dn.isEmpty() ? f->name : f->dn;
            v->headers->append(c->name);
            c->align = 1;
            const int d = v->pointSize * qMax(f->lmax, c->name.size());
            c->width = f->type == 0 ? 0 : d / 4 + d / 2;
            c->type = f->type;
            c->visible = f->vis;
            v->columns->append(c);
        }
    }
    return v;
}

TabSaViewDsr *saViewCreTabDsr(BinTabDsr *tab, const QFont &font)
{
    if (!tab)
        return nullptr;
    qDebug() << "saViewCreTabDsr:" << tab->name << font;
    TabSaViewDsr *v = newView(tableName(tab), font, false);
    if (tab->flds) {
        for (BinFldDsr *f : *tab->flds) {
            auto *c = new ColWidViewDsr;
            c->name = f->name;
            c->width = f->type == 0 ? 0 : f->lmax * v->pointSize;
            c->visible = f->vis;
            v->columns->append(c);
        }
    }
    return v;
}

TabSaViewDsr *saViewCreTabDsr(const QString &name, float kx, float ky)
{
    XmlTabDsr *t = tabDsr ? tabDsr->findXmlTabVal(name) : nullptr;
    if (!t)
        return nullptr;
    if (!listAlgRef || !listAlgFlag)
        SysLoad::setRaznConst();
    auto *v = new TabSaViewDsr;
    v->name = name;
    v->family = TabDsr::getRelItemValue(QStringLiteral("fn"), t->rel);
    int fs = TabDsr::getRelItemValue(QStringLiteral("fs"), t->rel).toInt();
    if (kx < 1.0f)
        fs = int(fs * kx);
    v->pointSize = fs;
    v->bold = TabDsr::getRelItemValue(QStringLiteral("fb"), t->rel).toInt() != 0;
    v->rowHeight = int(TabDsr::getRelItemValue(QStringLiteral("rh"), t->rel).toInt() * ky);
    v->columns = new QList<ColWidViewDsr *>;
    v->headers = new QStringList;
    if (t->flds) {
        for (Fld *row : *t->flds) {
            const int ai = listAlgRef->indexOf(TabDsr::getRelItemValue(QStringLiteral("a"), row->rel));
            bool okW = false;
            const int w = TabDsr::getRelItemValue(QStringLiteral("w"), row->rel).toInt(&okW);
            if (ai < 0 || !okW) {
                SysLoad::logTabRowErrParm(t, row->n, QStringLiteral("a> или <w"));
                qDeleteAll(*v->columns);
                delete v->columns;
                delete v->headers;
                delete v;
                return nullptr;
            }
            auto *c = new ColWidViewDsr;
            c->name = row->n;
            c->align = listAlgFlag->at(ai);
            c->width = int(w * kx);
            v->headers->append(c->name);
            v->columns->append(c);
        }
    }
    return v;
}

TabSaViewDsr *tabViewCreTabDsr(const QString &name, float kx, float ky)
{
    return saViewCreTabDsr(name, kx, ky);
}

QList<BinFldDsr *> *tabViewCreFldDsrs(const QString &path, BinTabDsr *tab)
{
    XmlTabDsr *t = tabDsr ? tabDsr->findXmlTabVal(path + QStringLiteral("/поля")) : nullptr;
    if (!t)
        return nullptr;
    auto *list = new QList<BinFldDsr *>;
    if (!t->flds)
        return list;
    const QString tov = QStringLiteral("товар/");
    const QString tovRpt = QStringLiteral("товотч/");
    for (int i = 0; i < t->flds->size(); ++i) {
        Fld *row = t->flds->at(i);
        QString jf = TabDsr::getRelItemValue(QStringLiteral("jf"), row->rel);
        if (jf.isEmpty())
            jf = row->n;
        BinFldDsr *f = nullptr;
        if (jf.startsWith(tov)) {
            f = jrn ? jrn->jrnTovFld(jf.mid(tov.size())) : nullptr;
        } else if (jf.startsWith(tovRpt)) {
            f = jrn ? jrn->jrnTovRptFld(jf.mid(tovRpt.size())) : nullptr;
        } else {
            f = tab && tab->flds ? TabDsr::getBinFldDsr(jf, tab->flds) : nullptr;
            if (!f && tab && spravtov) {
                // A field inside the layout's embedded goods record.
                f = spravtov->getBinFldDsr(tab, jf);
                qDebug() << "tabViewCreFldDsrs jfstr ptov:" << i << jf << (f != nullptr);
            }
            if (!f)
                SysLoad::logTabRowErrParm(t, row->n, QStringLiteral("jf"));
        }
        list->append(f);
    }
    return list;
}

void tabViewSetTab(QTableWidget *table, TabSaViewDsr *view, bool hScroll)
{
    if (!table || !view)
        return;
    QStringList types;
    for (ColWidViewDsr *c : *view->columns)
        types << QString::number(c->type);
    qDebug() << "tabViewSetTab:" << table << view->name << (hScroll ? "true" : "false") << view->columns->size();
    qDebug() << "tabViewSetTab:" << view->name << ("(" + types.join(QStringLiteral(", ")) + ")");
    if (!view->family.isEmpty() && view->pointSize != 0) {
        const QFont f(view->family, view->pointSize, view->bold ? 75 : 50);
        table->setFont(f);
        // The titles are drawn on the header's viewport, which under a style
        // sheet takes the application's font rather than the header's: the
        // header would be measured in one font and drawn in another.
        table->horizontalHeader()->setFont(f);
        table->horizontalHeader()->viewport()->setFont(f);
    }
    table->setColumnCount(view->columns->size());
    QStringList labels;
    for (int i = 0; i < view->columns->size(); ++i) {
        table->setColumnWidth(i, view->columns->at(i)->width);
        labels << view->columns->at(i)->name;
    }
    table->setHorizontalHeaderLabels(labels);
    if (hScroll)
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setRowCount(0);
    if (view->rowHeight == 0)
        table->resizeRowsToContents();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

namespace {

// Gives the rows from to rows their items, alignment and set height.
void prepareRows(QTableWidget *table, int from, int rows, const TabSaViewDsr *view)
{
    const int cols = table->columnCount();
    for (int r = qMax(0, from); r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int align = c < view->columns->size() ? view->columns->at(c)->align : 1;
            QTableWidgetItem *it = table->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                it->setTextAlignment(align);
                table->setItem(r, c, it);
            } else if (it->textAlignment() != align) {
                it->setTextAlignment(align);
            }
        }
        // A height already set is left as it is (no new layout of the rows).
        if (view->rowHeight != 0 && !table->isRowHidden(r) && table->rowHeight(r) != view->rowHeight)
            table->setRowHeight(r, view->rowHeight);
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

} // namespace

void tabViewSetRowsItems(QTableWidget *table, int rows, TabSaViewDsr *view, int from)
{
    if (!table || !view)
        return;
    table->setRowCount(rows);
    // Rows of a set height are not measured: a receipt drawn line by line
    // costs the same at its hundredth line as at its second. Rows that
    // follow their contents are measured again, all of them.
    if (view->rowHeight == 0)
        table->resizeRowsToContents();
    if (rows == 0)
        return;
    prepareRows(table, from, rows, view);
}

namespace {

// What QTableView::updateGeometries does to a table whose rows alone
// changed since it last laid the table out: it sets the headers, the
// viewport and the corner where they are already (every such setting has
// Qt work out again, at the next drawing, which widgets of the window are
// opaque) and measures the scroll bars for it, then gives the rows' scroll
// bar its range and the row numbers their offset. When the headers' sizes
// and places, the corner's and the columns' range are what it would give
// them, only the rows' range and offset are set here, as it sets them, and
// true. False, with nothing done, for anything else (a header hidden or
// given another size, the columns' range to change, a scroll bar of the
// rows shown as its range needs, a scroll by pixels, a view that adjusts
// its size to its contents): the table is laid out whole. Only the
// receipt's tables come here: they edit nothing and their model, a table
// widget's own, holds all its rows, so the editors' places and the rows
// fetched that the whole layout sees to are none of theirs.
bool rowsRangeAlone(QTableView *table)
{
    if (table->verticalScrollMode() != QAbstractItemView::ScrollPerItem
        || table->horizontalScrollMode() != QAbstractItemView::ScrollPerItem
        || table->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded
        || table->sizeAdjustPolicy() != QAbstractScrollArea::AdjustIgnored)
        return false;
    QHeaderView *rows = table->verticalHeader();
    QHeaderView *cols = table->horizontalHeader();
    if (rows->isHidden() || cols->isHidden())
        return false;
    const int width = qMin(qMax(rows->minimumWidth(), rows->sizeHint().width()), rows->maximumWidth());
    const int height = qMin(qMax(cols->minimumHeight(), cols->sizeHint().height()), cols->maximumHeight());
    const bool reverse = table->isRightToLeft();
    const QRect vg = table->viewport()->geometry();
    const int left = reverse ? vg.right() + 1 : vg.left() - width;
    const int top = vg.top() - height;
    // The headers where the viewport's margins of their sizes put them: the
    // margins are those sizes.
    if (rows->geometry() != QRect(left, vg.top(), width, vg.height())
        || cols->geometry() != QRect(vg.left(), top, vg.width(), height))
        return false;
    const QAbstractButton *corner = table->findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (!corner || corner->isHidden() || corner->geometry() != QRect(left, top, width, height))
        return false;
    // The room the scroll bars measure their pages in.
    QSize room = table->viewport()->size();
    QSize most;
    if (table->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        || table->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
        most = table->maximumViewportSize();
    } else {
        const int frame = 2 * table->frameWidth();
        most = table->size() - QSize(frame + width, frame + height);
    }
    if (most.width() >= cols->length() && most.height() >= rows->length())
        room = most;
    // As many as fit whole from the last one (one at least).
    const auto inView = [](const QHeaderView *h, int length) {
        int n = 0;
        for (int sum = 0, v = h->count() - 1; v >= 0; --v) {
            const int logical = h->logicalIndex(v);
            if (!h->isSectionHidden(logical)) {
                sum += h->sectionSize(logical);
                if (sum > length)
                    break;
                ++n;
            }
        }
        return qMax(n, 1);
    };
    const int colsInView = inView(cols, room.width());
    const int colsShown = cols->count() - cols->hiddenSectionCount();
    const QScrollBar *across = table->horizontalScrollBar();
    if (across->minimum() != 0 || across->maximum() != qMax(0, colsShown - colsInView)
        || across->pageStep() != colsInView || across->singleStep() != 1
        || (colsInView >= colsShown && cols->offset() != 0))
        return false;
    const int rowsInView = inView(rows, room.height());
    const int rowsShown = rows->count() - rows->hiddenSectionCount();
    QScrollBar *bar = table->verticalScrollBar();
    bar->setRange(0, rowsShown - rowsInView);
    bar->setPageStep(rowsInView);
    if (rowsInView >= rowsShown)
        rows->setOffset(0);
    bar->setSingleStep(1);
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        rows->setOffsetToLastSection();
    else
        rows->setOffsetToSectionPosition(bar->value());
    return true;
}

// The scroll range follows the rows; the rows from first down (first < 0:
// none) are drawn again. The range may move the rows under the view (a view
// at its end keeps the last row at its bottom): the pixels drawn move with
// them, once. Held, the view stays where it is instead, and its one move is
// left to the row made current next and to tabViewFollowRange.
void followRange(QTableWidget *table, int first, bool hold)
{
    QWidget *vp = table->viewport();
    QHeaderView *rows = table->verticalHeader();
    QWidget *numbers = rows->viewport();
    const int offset = rows->offset();
    const int value = table->verticalScrollBar()->value();
    // A widget whose updates are off moves no pixels at a scroll: the
    // numbers' column neither, while the range moves the header (and it is
    // put back). Only the flag itself: turning updates on again would draw
    // the column whole.
    const bool quiet = hold && !numbers->testAttribute(Qt::WA_UpdatesDisabled) && numbers->children().isEmpty();
    const QRect place = numbers->geometry();
    if (quiet)
        numbers->setAttribute(Qt::WA_UpdatesDisabled, true);
    if (!rowsRangeAlone(table)) {
        // A slot of every item view (its index the same in each), found once.
        static const QMetaMethod updateGeometries = QAbstractItemView::staticMetaObject.method(
            QAbstractItemView::staticMetaObject.indexOfSlot("updateGeometries()"));
        static_cast<void>(updateGeometries.invoke(table, Qt::DirectConnection)); // a slot of every item view: always there
    }
    // A value the range cut has scrolled the view already, pixels and all.
    const bool scrolled = table->verticalScrollBar()->value() != value;
    if (quiet) {
        if (!scrolled)
            rows->setOffset(offset);
        numbers->setAttribute(Qt::WA_UpdatesDisabled, false);
        // Moved by the cut range or given another size meanwhile, it is
        // drawn again whole.
        if (scrolled || numbers->geometry() != place)
            numbers->update();
    }
    if (!scrolled) {
        if (const int dy = offset - rows->offset())
            vp->scroll(0, dy);
    }
    if (first < 0)
        return;
    const int top = first == 0 ? 0 : table->rowViewportPosition(first - 1) + table->rowHeight(first - 1);
    const int y = qBound(0, top, vp->height());
    vp->update(QRect(0, y, vp->width(), vp->height() - y));
}

} // namespace

int tabViewShowRows(QTableWidget *table, int rows, const TabSaViewDsr *view, int from, bool hold, bool *changed)
{
    if (changed)
        *changed = true;
    if (!table || !view)
        return 0;
    if (view->rowHeight == 0) {
        // Measured rows are all measured again anyway: exactly the rows shown.
        table->setRowCount(rows);
        table->resizeRowsToContents();
        if (rows > 0)
            prepareRows(table, from, rows, view);
        return rows;
    }
    constexpr int block = 32;
    const int want = (rows + block - 1) / block * block;
    int have = table->rowCount();
    // The view would follow a row shown, hidden or added only when its events
    // are handled, and then draw itself whole; here the scroll range comes
    // at once, before a row is made current, and only the rows from the first
    // one shown, hidden or added down are drawn again.
    int first = -1;
    bool cut = false;
    if (have < rows) {
        // Rows added below the last one: the header keeps the view from
        // laying itself out anew.
        const QSignalBlocker quiet(table->verticalHeader());
        table->setRowCount(want);
        first = have;
        have = want;
    } else if (have > want + block) {
        table->setRowCount(want);
        have = want;
        cut = true;
    }
    const bool prepares = from < have;
    prepareRows(table, from, have, view);
    {
        const QSignalBlocker quiet(table->verticalHeader());
        // Rows are hidden here alone, those after the rows shown: when as
        // many are hidden as there are after the first k rows, and the rows
        // on either side of that border are as they should be, the first k
        // rows are shown and the rest hidden, and the rows are not looked at
        // one by one (the desk shows the receipt several times after each
        // command): shown as wanted, or only those between the two borders
        // (a new line shows one more).
        const int hidden = table->verticalHeader()->hiddenSectionCount();
        const auto border = [&](int k) {
            return hidden == have - k && (k == 0 || !table->isRowHidden(k - 1))
                   && (k >= have || table->isRowHidden(k));
        };
        const bool asWanted = border(rows);
        const int was = have - hidden;
        const bool bordered = !asWanted && was >= 0 && border(was);
        const int low = bordered ? qMin(was, rows) : 0;
        const int high = bordered ? qMax(was, rows) : have;
        for (int r = low; r < high && !asWanted; ++r) {
            const bool hide = r >= rows;
            if (table->isRowHidden(r) != hide) {
                table->setRowHidden(r, hide);
                if (first < 0 || r < first)
                    first = r;
            }
        }
    }
    if (first >= 0)
        followRange(table, first, hold);
    if (changed)
        *changed = first >= 0 || cut || prepares;
    return have;
}

void tabViewFollowRange(QTableWidget *table)
{
    if (table)
        followRange(table, -1, false);
}

void tabViewReplaceHeader(QTableView *table, QHeaderView *mine)
{
    const bool across = mine->orientation() == Qt::Horizontal;
    QHeaderView *old = across ? table->horizontalHeader() : table->verticalHeader();
    if (old->testAttribute(Qt::WA_SetFont))
        mine->setFont(old->font());
    mine->setStyleSheet(old->styleSheet());
    mine->setMinimumSectionSize(old->minimumSectionSize());
    mine->setDefaultSectionSize(old->defaultSectionSize());
    mine->setDefaultAlignment(old->defaultAlignment());
    mine->setSectionsClickable(old->sectionsClickable());
    mine->setHighlightSections(old->highlightSections());
    mine->setStretchLastSection(old->stretchLastSection());
    mine->setCascadingSectionResizes(old->cascadingSectionResizes());
    mine->setMinimumSize(old->minimumSize());
    mine->setMaximumSize(old->maximumSize());
    // Hidden on purpose, or shown with the table as a header not yet shown is.
    const bool hidden = old->testAttribute(Qt::WA_WState_ExplicitShowHide) && old->isHidden();
    if (across)
        table->setHorizontalHeader(mine);
    else
        table->setVerticalHeader(mine);
    if (hidden)
        mine->hide();
    else if (table->isVisible())
        mine->show();
}

void tabViewKeepOpaque(QAbstractScrollArea *area)
{
    QWidget *vp = area ? area->viewport() : nullptr;
    if (!vp || vp->autoFillBackground() || !vp->testAttribute(Qt::WA_StyledBackground)
        || !vp->style()->inherits("QStyleSheetStyle"))
        return;
    const QBrush b = vp->palette().brush(vp->backgroundRole());
    if (b.style() == Qt::SolidPattern && b.isOpaque()) {
        vp->setAutoFillBackground(true);
        // Filled once, not by Qt and again by the sheet.
        SolidBackground::keepViewport(vp);
    }
}

void tabViewPutRowCol(QTableWidget *table, int row, int col, const QString &text)
{
    if (!table)
        return;
    if (QTableWidgetItem *it = table->item(row, col))
        it->setText(text);
}

QString tabViewCellText(QByteArray *rec, BinFldDsr *fld)
{
    if (fld && fld->secret)
        return TabDsr::shownFromRec(rec, fld);
    // The "m" form would turn 10.00 into 10 and 10.50 into 10.5.
    if (fld && fld->type == BinFldDsr::SUMMA)
        return TabDsr::reprFromRec(rec, fld, QString());
    return TabDsr::reprFromRec(rec, fld, QStringLiteral(",,m"));
}

int tabViewColFromH(const QString &header, TabSaViewDsr *view)
{
    return view && view->headers ? view->headers->indexOf(header) : -1;
}

int getFldNdx(QList<BinFldDsr *> *flds, const QString &name)
{
    return TabDsr::getBinFldDsrNdx(name, flds);
}

void saViewSetItems(QScrollArea *area, QList<BinFldDsr *> *flds, TabSaViewDsr *view, bool unused, int margin,
                    QWidget *enumParent)
{
    Q_UNUSED(unused);
    if (!area || !flds || !view)
        return;
    auto *content = new QWidget;
    area->setWidget(content);
    QFont font = area->font();
    if (!view->family.isEmpty() && view->pointSize != 0) {
        font = QFont(view->family, view->pointSize);
        area->setFont(font);
    }
    content->setFont(font);
    const int rowWidth = area->width() - margin;
    const int h = hInPixel(font);
    const int gap = h / 4;
    auto *layout = new QVBoxLayout;
    layout->setAlignment(Qt::AlignTop);
    layout->setSpacing(h / 16);

    // The caption font: the widest caption fitted to the area.
    QString widest;
    for (int i = 0; i < flds->size() && i < view->columns->size(); ++i)
        if (flds->at(i) && flds->at(i)->type != 0
            && strInPixel(view->columns->at(i)->name, font) > strInPixel(widest, font))
            widest = view->columns->at(i)->name;
    QFont captionFont = font;
    {
        QLabel probe;
        probe.setFont(font);
        probe.resize(qMin(area->width() - 10, strInPixel(widest, font)), h);
        setWidgetPointSizePoStr(&probe, widest, QString(), true);
        captionFont = probe.font();
    }
    const QString look = QStringLiteral("color: black; background: white");
    auto *tmpUp = new LineEdit(content);
    tmpUp->setObjectName(QStringLiteral("TmpUp"));
    tmpUp->resize(0, 0);
    saSetWidgetAlone(layout, tmpUp);
    tmpUp->hide();
    int lines = 0;
    for (int i = 0; i < flds->size() && i < view->columns->size(); ++i) {
        BinFldDsr *f = flds->at(i);
        ColWidViewDsr *col = view->columns->at(i);
        if (!f)
            continue;
        col->type = f->type;
        col->visible = f->vis;
        if (!f->vis || f->type == 0) {
            col->widget = nullptr;
            col->row = lines - 1;
            continue;
        }
        QWidget *w = nullptr;
        const int maxW = area->width() - 10;
        if (f->type == BinFldDsr::ENUM) {
            const QStringList items = f->enumTexts ? *f->enumTexts : QStringList();
            QString wide;
            for (const QString &s : items)
                if (strInPixel(s, font) > strInPixel(wide, font))
                    wide = s;
            if (f->button == BinFldDsr::BTN_COMBO) {
                auto *cb = new QComboBox(content);
                cb->addItems(items);
                cb->resize(qMin(strInPixel(wide, font) + lenInPixel(2, font), maxW), h);
                w = cb;
            } else if (f->button == BinFldDsr::BTN_ENUM) {
                auto *eb = new EnumButton(enumParent ? enumParent : content);
                eb->addItems(items);
                eb->resize(qMin(strInPixel(wide, font) + lenInPixel(1, font), maxW), h);
                w = eb;
            } else {
                continue;
            }
            w->setFont(font);
            setWidgetPointSizePoStr(w, wide, QString(), true);
        } else if (f->type == BinFldDsr::PROG) {
            auto *pb = new QPushButton(f->name, content);
            pb->resize(qMin(strInPixel(f->name, font) + lenInPixel(1, font), maxW), h);
            w = pb;
        } else {
            auto *le = new LineEdit(content);
            le->setAlignment(Qt::Alignment(col->align));
            const bool numeric = isNumber(f->type) || isDigit(f->type) || isBcd(f->type);
            const int want = numeric ? lenNumInPixel(f->lmax, font) : lenInPixel(f->lmax, font);
            le->resize(qMin(rowWidth - lenInPixel(1, font), want), h);
            if (!f->inpmask.isEmpty() && (isText(f->type) || isDateTime(f->type)))
                le->setInputMask(f->inpmask);
            w = le;
        }
        if (w->font() != font && f->type != BinFldDsr::ENUM)
            w->setFont(font);
        w->setStyleSheet(look);
        auto *caption = new QLabel(col->name, content);
        caption->setFont(captionFont);
        caption->setStyleSheet(look);
        caption->resize(strInPixel(col->name, captionFont), h);
        lines += saSetWidget(layout, caption, w, rowWidth, gap);
        col->widget = w;
        col->row = lines - 1;
    }
    auto *tmpDown = new LineEdit(content);
    tmpDown->setObjectName(QStringLiteral("TmpDown"));
    tmpDown->resize(0, 0);
    saSetWidgetAlone(layout, tmpDown);
    tmpDown->hide();
    content->setLayout(layout);
    content->resize(area->width(), gap + lines * (h + gap));
    qDebug() << "/saViewSetItems:" << content->geometry();
}

void dbgTabSaViewDsr(TabSaViewDsr *view, const QString &title)
{
    if (!view)
        return;
    if (!title.isEmpty())
        qDebug() << "dbgTabSaViewDsr:" << title;
    qDebug() << "Таблица" << view->name << "шрифт" << view->family << view->pointSize << view->bold << "колонок"
             << view->columns->size() << "заголовков" << (view->headers ? view->headers->size() : 0) << "высота ряда"
             << view->rowHeight;
    qDebug() << "Колонки";
    qDebug() << "заголовок название выравн. ширина тип видимость строка виджет";
    for (int i = 0; i < view->columns->size(); ++i) {
        const ColWidViewDsr *c = view->columns->at(i);
        qDebug() << (view->headers ? view->headers->value(i) : QString()) << c->name << alignName(c->align)
                 << c->width << c->type << (c->visible ? "true" : "false") << c->row << c->widget;
    }
}

bool setEnumItems(BinTabDsr *tab, const QString &name, QStringList *items, QList<QIcon *> *icons)
{
    Q_UNUSED(icons);
    if (items)
        qDebug() << "setEnumItems: *pei:" << *items;
    return setEnumItems(tab, name, items);
}

void setUnitEnumItems()
{
    pVstrDp = new QStringList;
    pVstrCp = new QStringList;
    pVstrMc = new QStringList;
    if (XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(QStringLiteral("Встроенные устройства") + QStringLiteral(" UNIX"))
                                : nullptr) {
        for (const RelItem &ri : *rel->rel) {
            if (ri.n == QStringLiteral("Диспл.покупателя"))
                pVstrDp->append(ri.v);
            else if (ri.n == QStringLiteral("Чековый принтер"))
                pVstrCp->append(ri.v);
            else if (ri.n == QStringLiteral("Картридер"))
                pVstrMc->append(ri.v);
        }
    }
    qDebug() << "setUnitEnumItems Dp:";
    if (tabDsr)
        tabDsr->dbgPrintArray(pVstrDp);
    qDebug() << "setUnitEnumItems Cp:";
    if (tabDsr)
        tabDsr->dbgPrintArray(pVstrCp);
    qDebug() << "setUnitEnumItems Mc:";
    if (tabDsr)
        tabDsr->dbgPrintArray(pVstrMc);
}
