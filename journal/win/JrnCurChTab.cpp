#include "journal/win/JrnCurChTab.h"

#include "fiscal/Skidka.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnRecords.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"
#include "ui/AppStyleCopy.h"
#include "ui/PlainCellStyle.h"
#include "ui/RowNumberHeader.h"
#include "ui/TabViews.h"
#include "ui/TitleHeader.h"
#include "ui/WidGeometry.h"

#include <QDebug>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTableWidgetItem>

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

JrnCurChTab::JrnCurChTab(JrnCurCh *chek_, QTableWidget *table_) : QObject(nullptr), chek(chek_), table(table_), tableObject(table_)
{
}

JrnCurChTab::~JrnCurChTab()
{
    delete tabView;
}

bool JrnCurChTab::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize && watched == tableObject && table && tabOk && fitColumns()) {
        const int col = widestColumn();
        for (int r = 0; r < table->rowCount() && col >= 0; ++r)
            if (QTableWidgetItem *it = table->item(r, col))
                fitFont(it, r, col);
    }
    return QObject::eventFilter(watched, e);
}

void JrnCurChTab::install()
{
    JrnCurCh::viewMaker = &JrnCurChTab::make;
}

JrnCurChView *JrnCurChTab::make(JrnCurCh *chek, QTableWidget *table, const QString &viewName, float wFactor,
                                float hFactor)
{
    auto *v = new JrnCurChTab(chek, table);
    v->tabView = new TabWidView;
    if (!v->tabView->creTabViewDsr(viewName, wFactor, hFactor)) {
        delete v;
        return nullptr;
    }
    connect(table, &QTableWidget::cellClicked, v, &JrnCurChTab::slRowCol);
    table->installEventFilter(v);
    // The column titles are measured once, not again after every cell the
    // receipt writes (before the columns get their widths).
    TitleHeader::install(table);
    v->tabView->setTabView(table);
    // The row numbers grow with the receipt: measured once per digit count,
    // with room for three digits from the first line, so the columns do not
    // move (and the table is not drawn again whole) at the hundredth; the
    // widest column gives up that room where the table is narrow.
    RowNumberHeader::install(table, 3);
    // Its cells hold text only: laid out without a shaping of their text of
    // their own (under a style the factory does not make, as they were).
    // Without the proxy the table keeps the style itself and looks the same.
    if (PlainCellStyle::install(table))
        v->cellStyle = sharedProxyStyle<PlainCellStyle>();
    // What others write into the table is drawn again at the next redraw.
    QAbstractItemModel *m = table->model();
    connect(m, &QAbstractItemModel::dataChanged, v,
            [v](const QModelIndex &a, const QModelIndex &b) { v->changedOutside(a.row(), b.row()); });
    const auto all = [v] { v->changedOutside(-1, -1); };
    connect(m, &QAbstractItemModel::rowsInserted, v, all);
    connect(m, &QAbstractItemModel::rowsRemoved, v, all);
    connect(m, &QAbstractItemModel::rowsMoved, v, all);
    connect(m, &QAbstractItemModel::columnsInserted, v, all);
    connect(m, &QAbstractItemModel::columnsRemoved, v, all);
    connect(m, &QAbstractItemModel::columnsMoved, v, all);
    connect(m, &QAbstractItemModel::modelReset, v, all);
    connect(m, &QAbstractItemModel::layoutChanged, v, all);
    connect(table->verticalHeader(), &QHeaderView::sectionResized, v, [v](int row) {
        if (!v->ownRows)
            v->prepared = qMin(v->prepared, row);
    });
    v->tabOk = v->tabView->creKopToTabView();
    return v;
}

int JrnCurChTab::calcViewLines()
{
    const int len = chek->getRecLen();
    const QByteArray image = chek->getChek();
    // The same bytes as at the last count take the rows they took.
    if (countedJournal == jrn && !countedImage.isNull() && countedImage.size() == image.size()
        && counted.size() == (len > 0 ? image.size() / len : 0) && countedImage == image)
        return countedRows;
    JrnRecords recs(image, len);
    const int cnt = recs.count();
    counted.resize(cnt);
    int n = 0;
    for (int i = 0; i < cnt; ++i) {
        const char *at = recs.bytes(i);
        CountedLine &c = counted[i];
        // A record counted before in the same bytes takes the rows it took:
        // the count does not read every line's fields again at every scan.
        if (c.journal != jrn || c.rec.size() != len || std::memcmp(c.rec.constData(), at, size_t(len)) != 0) {
            c.rec = QByteArray(at, len);
            c.journal = jrn;
            QByteArray &r = *recs.at(i);
            TabWidView::KopToTabView *kv = tabView->getKopToTabView(jrn->getOper(&r));
            // A record with a second line (a discount under its goods) takes two rows.
            c.rows = !kv ? 0 : secondLine(r, kv) ? 2 : 1;
        }
        n += c.rows;
    }
    countedImage = image;
    countedJournal = jrn;
    countedRows = n;
    return n;
}

QList<ColViewToFld *> *JrnCurChTab::secondLine(QByteArray &rec, TabWidView::KopToTabView *kv)
{
    if (!kv->colflds2)
        return nullptr;
    const auto holds = [&rec](BinFldDsr *f, const QString &text) {
        return TabDsr::reprFromRec(&rec, f, QString()).trimmed() == text;
    };
    if (!kv->keyfld2 || holds(kv->keyfld2, kv->keytext2))
        return kv->colflds2;
    if (kv->colflds2alt && kv->keyfld2alt && holds(kv->keyfld2alt, kv->keytext2alt))
        return kv->colflds2alt;
    if (kv->colflds3alt && kv->keyfld3alt && holds(kv->keyfld3alt, kv->keytext3alt))
        return kv->colflds3alt;
    return nullptr;
}

void JrnCurChTab::clrRow(int row)
{
    if (!table)
        return;
    for (int c = 0; c < table->columnCount(); ++c)
        writeCell(row, c, QString());
}

void JrnCurChTab::clrRowBut(int row, const QList<ColViewToFld *> &next)
{
    if (!table)
        return;
    const int cols = table->columnCount();
    QVarLengthArray<bool, 16> written(cols);
    std::fill(written.begin(), written.end(), false);
    for (ColViewToFld *c : next) {
        const int col = tabView->colFromH(c->col);
        if (col >= 0 && col < cols)
            written[col] = true;
    }
    for (int c = 0; c < cols; ++c)
        if (!written[c])
            writeCell(row, c, QString());
}

void JrnCurChTab::writeCell(int row, int col, const QString &text)
{
    ownText = true;
    tabViewPutRowCol(table, row, col, text);
    ownText = false;
}

void JrnCurChTab::changedOutside(int first, int last)
{
    if (first < 0) {
        if (ownRows)
            return;
        for (DrawnRow &d : drawn)
            d.changed = true;
        prepared = 0;
        lastRedraw.repeatable = false;
        return;
    }
    // The items this view makes for its rows are no outside change either.
    if (ownText || ownRows)
        return;
    lastRedraw.repeatable = false;
    // An item put in or taken out shows as a change of its cell too.
    prepared = qMin(prepared, first);
    for (int r = qMax(0, first); r <= last && r < drawn.size(); ++r) {
        drawn[r].changed = true;
        // A change of a second row is one of the row it belongs to.
        if (r > 0 && drawn[r - 1].used == 2)
            drawn[r - 1].changed = true;
    }
}

void JrnCurChTab::setCurrentCell(int row)
{
    if (table && row >= 0 && row < table->rowCount() && !table->isRowHidden(row))
        table->setCurrentCell(row, 0);
}

bool JrnCurChTab::makeCurrent(int row)
{
    // The row already current and selected is left as it is: nothing to
    // draw again, nothing to scroll.
    if (row >= 0 && table->currentRow() == row && table->currentColumn() == 0 && table->selectionModel()
        && table->selectionModel()->isRowSelected(row, QModelIndex()))
        return false;
    const int was = table->currentRow();
    table->setCurrentCell(row, row >= 0 ? 0 : -1);
    // The row left and the row made current are drawn again each on its
    // own, the line of the grid between two neighbours left out: the table
    // would be drawn clipped to two rectangles, and the raster engine fills
    // and blends under such a clip a pixel line at a time. With the line
    // between them the two rows are one rectangle.
    if (was >= 0 && row >= 0 && qAbs(was - row) == 1 && !table->isRowHidden(was) && !table->isRowHidden(row)) {
        QWidget *vp = table->viewport();
        const int top = table->rowViewportPosition(qMin(was, row));
        const int lower = qMax(was, row);
        vp->update(QRect(0, top, vp->width(), table->rowViewportPosition(lower) + table->rowHeight(lower) - top));
    }
    return true;
}

int JrnCurChTab::widestColumn() const
{
    const QList<ColWidViewDsr *> &cols = *tabView->view().columns;
    int widest = -1;
    for (int c = 0; c < cols.size() && c < table->columnCount(); ++c)
        if (!table->isColumnHidden(c) && (widest < 0 || cols.at(c)->width > cols.at(widest)->width))
            widest = c;
    return widest;
}

bool JrnCurChTab::fitColumns()
{
    // A table neither on the screen nor laid out has no width of its own yet.
    if (!table || !(table->isVisible() || table->testAttribute(Qt::WA_Resized)))
        return false;
    const int widest = widestColumn();
    if (widest < 0)
        return false;
    // The others as they are; a scroll bar that comes and goes is left out:
    // the columns would change at every one.
    const int others = table->horizontalHeader()->length() - table->columnWidth(widest);
    int inner = table->width() - 2 * table->frameWidth();
    if (table->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        inner -= table->verticalScrollBar()->sizeHint().width();
    if (!table->verticalHeader()->isHidden())
        inner -= table->verticalHeader()->sizeHint().width();
    const int described = tabView->view().columns->at(widest)->width;
    const int want = qBound(described / 2, inner - others, described);
    if (table->columnWidth(widest) == want)
        return false;
    table->setColumnWidth(widest, want);
    // Texts fitted to the old width are fitted again.
    for (DrawnRow &d : drawn)
        d.changed = true;
    return true;
}

void JrnCurChTab::outCurChek(int sel)
{
    if (!table || !tabOk)
        return;
    if (chek->protocol > 0)
        qDebug() << "JrnCurCh::outCurChek:" << sel;
    Jrn &j = *jrn;
    // A style sheet may have been put on the table since the last time.
    tabViewKeepOpaque(table);
    tabViewKeepOpaque(table->verticalHeader());
    tabViewKeepOpaque(table->horizontalHeader());
    chek->curRow = -1;
    const int v = calcViewLines();
    const int rows = qMax(chek->minRows, v);
    // Rows hidden from now on are blank, as rows that are not there.
    const int blankTo = qMax(rows, qMin(shown, table->rowCount()));
    ownRows = true;
    // The view keeps its place until the current row is set: a new line at
    // the end of a long receipt scrolls the view once, not once for the rows
    // and again for the row.
    bool rowsChanged = true;
    const int rowsBefore = table->rowCount();
    const int hiddenBefore = table->verticalHeader()->hiddenSectionCount();
    prepared = tabViewShowRows(table, rows, &tabView->view(), prepared, true, &rowsChanged);
    // Rows of a set height added, or shown or hidden, none taken away: the
    // scroll range has followed them already.
    const int rowsAfter = table->rowCount();
    const bool rangeFollowed = tabView->view().rowHeight != 0 && rowsAfter >= rowsBefore
                               && (rowsAfter > rowsBefore
                                   || table->verticalHeader()->hiddenSectionCount() != hiddenBefore);
    ownRows = false;
    shown = rows;
    // Beside the numbers of the rows now shown.
    const bool widthChanged = fitColumns();
    if (v == 0) {
        for (int r = 0; r < qMin(blankTo, table->rowCount()); ++r)
            clrRow(r);
        drawn.clear();
        chek->rowToRec.clear();
        lastRedraw.repeatable = false;
        makeCurrent(0);
        tabViewFollowRange(table);
        return;
    }
    // The records are read in place, never copied: most of them are drawn
    // already and only compared with what their rows were drawn from.
    const int len = chek->getRecLen();
    JrnRecords recs(chek->getChek(), len);
    // The goods line's own lines are read beside it.
    JrnRecords subs(recs.all(), len);
    const int cnt = recs.count();
    const bool repeat = lastRedraw.repeatable && !rowsChanged && !widthChanged && lastRedraw.journal == jrn && lastRedraw.rows == rows
                        && lastRedraw.tableRows == table->rowCount() && lastRedraw.cols == table->columnCount()
                        && lastRedraw.image == recs.all() && lastRedraw.chosen == chek->chosenRecs;
    int r = 0;
    if (repeat) {
        chek->rowToRec = lastRedraw.rowToRec;
        // The walk makes current the first row of the record asked for
        // (none for a record without a row).
        chek->curRow = sel >= 0 ? chek->rowToRec.indexOf(sel) : -1;
        chek->setLineMarks(lastRedraw.kra, lastRedraw.ktn, lastRedraw.ktnInv, 0, 0);
        r = lastRedraw.end;
    } else {
        chek->rowToRec.clear();
        chek->rowToRec.reserve(cnt + 1);
    }
    bool repeatable = true;
    bool kra = false;
    int ktn = 0, ktnInv = 0;
    // The table's rows and columns, read again after a row is written.
    int tableRows = table->rowCount(), tableCols = table->columnCount();
    for (int i = 0; i < cnt && !repeat; ++i) {
        const int op = j.getOper(recs.at(i));
        TabWidView::KopToTabView *kv = tabView->getKopToTabView(op);
        // The marks describe the goods line drawn last.
        kra = false;
        ktn = 0;
        ktnInv = 0;
        if (op != 0 && op == j.kopTOV) {
            for (int k = i + 1; k < cnt; ++k) {
                QByteArray &s = *subs.at(k);
                const int sop = j.getOper(&s);
                if (!j.isTovSubKop(sop))
                    break;
                if (sop == j.kopEGAISM1) {
                    kra = true;
                    break;
                }
                if (sop == j.kopTOVKTN) {
                    ktn = TabDsr::intFromRec(&s, j.egmFlag);
                    break;
                }
                if (sop == j.kopTOVKTNINV) {
                    ktnInv = TabDsr::intFromRec(&s, j.egmFlag);
                    break;
                }
                if (sop == j.kopTOVTVL) {
                    ktn = TabDsr::intFromRec(&s, j.tvlTip);
                    break;
                }
            }
        }
        chek->setLineMarks(kra, ktn, ktnInv, 0, 0);
        if (!kv)
            continue;
        rowChosen = chek->chosenRecs.contains(i);
        int used = 0;
        const bool keep = fromRecordOnly(kv);
        repeatable = repeatable && keep;
        if (keep && r < drawn.size()) {
            const DrawnRow &d = drawn[r];
            if (d.used > 0 && d.kv == kv && d.ktn == ktn && d.ktnInv == ktnInv && d.kra == kra
                && d.chosen == rowChosen && d.rec.size() == len
                && std::memcmp(d.rec.constData(), recs.bytes(i), size_t(len)) == 0
                && stillShown(r, tableRows, tableCols))
                used = d.used;
        }
        if (used == 0) {
            // A record of its own for the cells: what they are given may be kept.
            const QByteArray own(recs.bytes(i), len);
            used = outRow(r, own, kv);
            tableRows = table->rowCount();
            tableCols = table->columnCount();
            if (drawn.size() < r + used)
                drawn.resize(r + used);
            DrawnRow &d = drawn[r];
            d = DrawnRow();
            if (keep) {
                d.rec = own;
                d.ktn = ktn;
                d.ktnInv = ktnInv;
                d.kra = kra;
                d.chosen = rowChosen;
                d.kv = kv;
                d.used = used;
                d.cols = table->columnCount();
            }
            if (used == 2)
                drawn[r + 1] = DrawnRow();
        }
        chek->rowToRec.append(i);
        if (used == 2)
            chek->rowToRec.append(i);
        if (i == sel)
            chek->curRow = r;
        r += used;
    }
    // A row below the receipt cleared before and not written since stays
    // as it is.
    const int cols = table->columnCount();
    for (int k = r; k < blankTo && k < table->rowCount(); ++k) {
        if (k < drawn.size() && drawn[k].blank && !drawn[k].changed && drawn[k].cols == cols)
            continue;
        clrRow(k);
        if (drawn.size() <= k)
            drawn.resize(k + 1);
        drawn[k] = DrawnRow();
        drawn[k].blank = true;
        drawn[k].cols = cols;
    }
    if (sel == -1)
        chek->curRow = r - 1;
    if (!repeat) {
        lastRedraw.repeatable = repeatable;
        lastRedraw.image = recs.all();
        lastRedraw.journal = jrn;
        lastRedraw.rows = rows;
        lastRedraw.tableRows = table->rowCount();
        lastRedraw.cols = cols;
        lastRedraw.end = r;
        lastRedraw.rowToRec = chek->rowToRec;
        lastRedraw.kra = kra;
        lastRedraw.ktn = ktn;
        lastRedraw.ktnInv = ktnInv;
        lastRedraw.chosen = chek->chosenRecs;
    }
    // A redraw that changed no row, no column and not the current row leaves
    // the view where the last one put it: its place is not laid out again.
    // Nor is it when the row made current scrolled the view after the range
    // followed the rows, the columns as they were: the scroll put the rows
    // where the range puts them.
    const int value = table->verticalScrollBar()->value();
    const bool moved = makeCurrent(chek->curRow);
    const bool placed = rangeFollowed && !widthChanged && table->verticalScrollBar()->value() != value;
    if ((moved || rowsChanged || widthChanged) && !placed)
        tabViewFollowRange(table);
    if (chek->protocol > 0)
        qDebug() << "JrnCurCh::outCurChek rowToRec currow:" << chek->rowToRec << chek->curRow;
}

bool JrnCurChTab::fromRecordOnly(TabWidView::KopToTabView *kv)
{
    const auto it = recordOnly.constFind(kv);
    if (it != recordOnly.constEnd())
        return it.value();
    // Mirrors the keys of cellText: those answered from elsewhere than the
    // record (discounts, settings, the receipt's own state) are redrawn
    // every time.
    const auto pure = [](ColViewToFld *c, bool line2) {
        if (c->fld)
            return true;
        const QString &t = c->text;
        const auto key = [&t](const char *k) { return t.startsWith(QLatin1String(k), Qt::CaseInsensitive); };
        if (line2)
            return !key("$$$ALT");
        if (key("$$$SKDACTEND") || key("$$$SKDACTSTAT") || key("$$$KRA") || key("$$$CHEKPRINT"))
            return true;
        return !(key("$$$SKD") || key("$$$DOKTXT") || key("$$$DOSTTXT") || key("$$$DOPPRNPRINT")
                 || key("$$$SUMPROD") || key("$$$PSRTXT"));
    };
    bool ok = true;
    const auto all = [&ok, &pure](QList<ColViewToFld *> *cols, bool line2) {
        if (cols)
            for (ColViewToFld *c : *cols)
                ok = ok && pure(c, line2);
    };
    all(kv->colflds, false);
    all(kv->colflds2, true);
    all(kv->colflds2alt, true);
    all(kv->colflds3alt, true);
    recordOnly.insert(kv, ok);
    return ok;
}

bool JrnCurChTab::stillShown(int row, int rows, int cols) const
{
    const DrawnRow &d = drawn[row];
    return !d.changed && row + d.used <= rows && d.cols == cols;
}

void JrnCurChTab::putCell(int row, ColViewToFld *c, const QString &text)
{
    const QString shown = text == c->nptext ? QString() : text;
    const int col = tabView->colFromH(c->col);
    if (col < 0)
        return;
    writeCell(row, col, shown);
    if (QTableWidgetItem *it = table ? table->item(row, col) : nullptr)
        fitFont(it, row, col);
}

void JrnCurChTab::fitFont(QTableWidgetItem *it, int row, int col)
{
    // A text wider than its column is shown whole in a smaller font, never
    // wrapped into a second line the row cuts off.
    const int room = table->columnWidth(col) - 8;
    const QString text = it->text();
    const QFont f = room > 0 && widthInTableFont(text, row, col) > room
                        ? fontToFit(table->font(), {text}, room, 8)
                        : table->font();
    if (it->font() == f)
        return;
    ownText = true;
    it->setFont(f);
    ownText = false;
}

int JrnCurChTab::widthInTableFont(const QString &text, int row, int col)
{
    const QFont &font = table->font();
    if (widths.size() >= 4096 || !(font == widthsFont)) {
        widths.clear();
        widthsFont = font;
    }
    auto it = widths.constFind(text);
    if (it == widths.constEnd())
        it = widths.insert(text, cellStyle ? cellStyle->cellTextWidth(table, table->model()->index(row, col), text, font)
                                           : QFontMetrics(font).horizontalAdvance(text));
    return it.value();
}

QString JrnCurChTab::cellText(ColViewToFld *c, QByteArray &rec, bool line2)
{
    Jrn &j = *jrn;
    if (c->fld) {
        // A percent reads as one on either line ("5%"), never as a quantity.
        if (c->fld->type == BinFldDsr::PROCENT) {
            const QString t = TabDsr::reprFromRec(&rec, c->fld, QStringLiteral("0,0,m")) + QLatin1Char('%');
            return t == QLatin1String("0%") ? QString() : t;
        }
        return TabDsr::reprFromRec(&rec, c->fld, QString());
    }
    const QString t = c->text;
    const auto key = [&t](const char *k) { return t.startsWith(QLatin1String(k), Qt::CaseInsensitive); };
    if (line2) {
        if (key("$$$ALT"))
            return skidka ? skidka->dkText(chek, t, rec) : QString();
        return t;
    }
    if (key("$$$SKDACTEND"))
        return tr("Конец акции ---");
    if (key("$$$SKDACTSTAT"))
        return TabDsr::intFromRec(&rec, j.actSost) != 0 ? QStringLiteral("+") : QStringLiteral("-");
    if (key("$$$KRA")) {
        QString s = QStringLiteral(" ");
        if (chek->getFlagKRA())
            s = j.symAlk;
        if (pktnprd && pktnprd->ifTipKTN(chek->getFlagKTN()))
            s = j.symKtn;
        // A line chosen (returned) is marked before the goods' own mark.
        if (rowChosen)
            s = QStringLiteral("✓") + s.trimmed();
        return s;
    }
    if (key("$$$SKD"))
        return skidka ? skidka->dkText(chek, t, rec) : QString();
    if (key("$$$DOKTXT"))
        return tr("%1 №").arg(nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке"))
                                        : QString());
    if (key("$$$DOSTTXT"))
        return pduskorvex ? pduskorvex->dostLineFormat.arg(chek->dostNom) : QString();
    if (key("$$$CHEKPRINT"))
        return TabDsr::intFromRec(&rec, j.dokNomer) != 0 ? tr("Печатать чек") : tr("Не печатать чек");
    if (key("$$$DOPPRNPRINT"))
        return chek->pechDopPrn(rec);
    if (key("$$$SUMPROD"))
        return chek->pechSumProd(rec);
    if (key("$$$PSRTXT")) {
        const int k = chek->psrKind;
        if (k == 4)
            return QString();
        QString s;
        switch (k) {
        case 1: s = tr("Предоплата 100%"); break;
        case 2: s = tr("Предоплата"); break;
        case 3: s = tr("Аванс"); break;
        case 5: s = tr("Частичный расчёт"); break;
        case 6: s = tr("Передача вкредит"); break;
        case 7: s = tr("Оплата кредита"); break;
        case 11: s = tr("Платёж: предоплата 100%"); break;
        case 12: s = tr("Платёж: предоплата"); break;
        case 13: s = tr("Платёж: аванс"); break;
        default: return t;
        }
        qDebug() << "JrnCurCh::outRow text:" << k << s;
        return s;
    }
    return t;
}

int JrnCurChTab::outRow(int row, QByteArray rec, TabWidView::KopToTabView *kv)
{
    if (!table || !kv)
        return 1;
    clrRowBut(row, *kv->colflds);
    for (ColViewToFld *c : *kv->colflds)
        putCell(row, c, cellText(c, rec, false));
    QList<ColViewToFld *> *second = secondLine(rec, kv);
    if (!second)
        return 1;
    clrRowBut(row + 1, *second);
    for (ColViewToFld *c : *second)
        putCell(row + 1, c, cellText(c, rec, true));
    return 2;
}

void JrnCurChTab::slRowCol(int row, int col)
{
    if (!table)
        return;
    const int drawn = chek->rowToRec.size();
    if (row < 0) {
        chek->curRow = 0;
        table->setCurrentCell(0, col);
    } else if (row >= drawn) {
        chek->curRow = drawn - 1;
        table->setCurrentCell(qMax(0, drawn - 1), col);
    } else {
        chek->curRow = row;
    }
}
