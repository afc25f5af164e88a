/*
 * Shows a file of fixed-length records in a table holding one screen page, fetching each page from
 * fileKesh by record number. topR is the record in the top row, curRow the current record and
 * selRow the highlighted screen row, so normally curRow equals topR + selRow. Keys, touches and
 * the scroll bar meet in slValueChanged, which moves the highlight or shifts the page and redraws
 * it through outTabWid. Turning navOn off keeps the table's own selection signals from being taken
 * for touches. The constructor must report ok before openWin is used.
 */
#include "ui/TabWidFile.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/StdWin.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {

// The integer of an attribute of a named relation; ok false when missing.
int relInt(const QString &rel, const char *attr, bool *ok)
{
    *ok = false;
    XmlNamRel *r = tabDsr ? tabDsr->findNRelation(rel) : nullptr;
    if (!r)
        return 0;
    return TabDsr::getRelItemValue(QString::fromLatin1(attr), r->rel).toInt(ok);
}

} // namespace

// Each early return leaves *ok false and the object partly built; *ok turns true on the last
// steps, when window, table, keyboard and view all exist. The window stays hidden until openWin.
TabWidFile::TabWidFile(BinTabDsr *lay, QWidget *parent, bool *ok, const QString &n, bool bar, int w,
                       const QString &align, bool rowNumbers)
    : QObject(parent), name(n), useBar(bar), layout(lay), width(w), alignment(align)
{
    *ok = false;
    if (!creKeyToPk(name, &keyTable, &help, false))
        return;
    win = new StdWin(QStringLiteral("TabWidFileWin"), &keyTable, parent);
    KbdWid kw;
    mainWid = kw.widkbdWidget(name, QStringLiteral("TabWidFileWin"), nullptr, win, 0, nullptr, true, true, false);
    if (!mainWid.widget)
        return;
    tab = win->findChild<QTableWidget *>(QStringLiteral("TabWid"));
    if (!tab)
        return;
    bool helpOk = false;
    helpWin = new HelpKlav(&help, name, win, &helpOk, 0, QStringLiteral("CENTER"));
    if (!helpOk)
        return;
    tab->show();
    if (useBar) {
        tabBar = win->findChild<QScrollBar *>(QStringLiteral("TabBar"));
        if (!tabBar)
            return;
        tabBar->show();
        connect(tabBar, &QScrollBar::valueChanged, this, &TabWidFile::slValueChanged);
    }
    // The table holds just one page of rows, so its own bar could not reach the rest of the file;
    // tabBar runs over record numbers instead.
    tab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    title = win->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    if (title)
        title->show();
    header = tab->horizontalHeader();
    connect(tab, &QTableWidget::cellClicked, this, &TabWidFile::slCellClicked);
    connect(tab, &QTableWidget::currentCellChanged, this, &TabWidFile::slcurrentCellChanged);
    connect(header, &QHeaderView::sectionPressed, this, &TabWidFile::slSectionPressed);

    // The keys report to the window, which turns touches into positions.
    KbdWid kb;
    kbdWid = kb.widkbdWidget(name + QStringLiteral("/Клавиатура"), QStringLiteral("Klava"), win, nullptr, 0,
                             &kbdKeys, true, false, false);
    if (!kbdWid.widget)
        return;
    kbd = new LetDigKbd(kbdWid, &kbdKeys, name + QStringLiteral("/Клавиатура"), QString(), this);
    vvod = win->findChild<LineEdit *>(QStringLiteral("Vvod"));
    lbVvod = win->findChild<QLabel *>(QStringLiteral("LbVvod"));
    setWidVisible(kbdWid);
    // Settles the table height, which the row calculations below divide by, so it has to come
    // before them.
    resizeTabWid(kbdWid.widget);
    connect(win, &StdWin::kbkxy, this, &TabWidFile::kxy);
    connect(win, &StdWin::snInPsKey, this, &TabWidFile::slInPsKey);
    moveBottom(win->height(), kbdWid.widget);

    errWin = setErrWin(name + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), win, false, -1);
    if (errWin.win.widget) {
        QWidget *panel = errWin.win.frame ? errWin.win.frame : errWin.win.widget;
        moveBottom(kbdWid.widget->y(), panel);
        if (errWin.message) {
            // Press and release both lead to errClick, so one touch can call errCancel twice.
            connect(errWin.message, &MLabel::mousePressLeftButton, this, &TabWidFile::errClick);
            connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &TabWidFile::errClick);
        }
        errWinZakr(errWin);
    }
    errOpening = errShown = false;

    bool fsOk = false;
    const int fs = relInt(QStringLiteral("%1/Шрифт/Vvod/%2").arg(name, dk_type), "fs", &fsOk);
    if (vvod && fsOk) {
        setWidgetPointSize(vvod, fs);
        if (lbVvod)
            setWidgetPointSize(lbVvod, fs);
    }

    bool rOk = false;
    // A configured row count fixes the row height: 320 pixels and 8 rows give 40 each. Otherwise
    // the font decides: a font height of 18 gives rows of 20, and 320 / 20 - 2 gives 14 rows.
    const int r = relInt(QStringLiteral("%1/Рядов/TabWid/%2").arg(name, dk_type), "rows", &rOk);
    if (rOk && r > 0) {
        pRows = r;
        rowH = tab->height() / r;
    } else {
        rowH = QFontMetrics(tab->font()).height() + 2;
        pRows = tab->height() / rowH - 2;
    }
    // maxRows stays the capacity of the page, while setFile lowers pRows for a file with fewer
    // records.
    maxRows = pRows;
    tab->setRowCount(maxRows);

    float kx = 1.0f, ky = 1.0f;
    static_cast<void>(getResizeKoef(name, &kx, &ky)); // a view with no design size is drawn unscaled
    qDebug() << "TabWidFile::TabWidFile vvod:" << name << kx << ky;

    const QString dk = name + QStringLiteral("/дк");
    if (!name.isEmpty() && tabDsr && tabDsr->findXmlTabVal(dk)) {
        view = tabViewCreTabDsr(dk, kx, 1.0f);
        colFlds = tabViewCreFldDsrs(dk, layout);
        // Set before the check below, so the destructor frees the list even when that return is
        // taken. In the other branch the list belongs to the layout and must not be deleted.
        ownColFlds = true;
        if (!view || !colFlds)
            return;
        // A row height given by the view replaces the calculated one; zero means the view sets
        // none.
        if (view->rowHeight)
            rowH = view->rowHeight;
        tabViewSetTab(tab, view, true);
    } else {
        view = tabViewCreTabDsr(layout, tab->font());
        colFlds = layout ? layout->flds : nullptr;
        if (!view)
            return;
        tabViewSetTab(tab, view, false);
    }
    columns = tab->columnCount();
    tab->verticalHeader()->setVisible(rowNumbers);
    qDebug() << "TabWidFile::TabWidFile rows:" << maxRows << rowH;
    win->hide();
    *ok = true;
    qDebug() << "TabWidFile::/TabWidFile:";
}

TabWidFile::~TabWidFile()
{
    // Another window may have taken over the input since, so the pointer is cleared only if it
    // still names this one.
    if (pwidScMc == win.data())
        pwidScMc = nullptr;
    delete helpWin;
    if (view) {
        // The caller owns a view descriptor, including its columns and headers, so the parts go
        // before the descriptor itself.
        qDeleteAll(*view->columns);
        delete view->columns;
        delete view->headers;
        delete view;
    }
    if (ownColFlds)
        delete colFlds;
    for (PbKeyDescr &d : kbdKeys)
        delete d.pkList;
}

// Stacks from the bottom up: keyboard, input line if there is one, then the table takes the height
// left. With the input line at y 370 and the table at y 50, the table becomes 320 high.
void TabWidFile::resizeTabWid(QWidget *kw)
{
    const int h = win->height();
    moveBottom(h, kw);
    int bottom = kw->y();
    if (vvod) {
        moveBottom(kw->y(), vvod);
        bottom = vvod->y();
        if (lbVvod)
            lbVvod->move(lbVvod->x(), vvod->y());
    }
    tab->resize(tab->width(), qMax(0, bottom - tab->y()));
    if (tabBar)
        tabBar->setGeometry(tabBar->x(), tab->y(), tabBar->width(), tab->height());
}

// Returns false without showing the window when the file has no records or there is no cache; the
// caption, column and file name have been replaced by then.
bool TabWidFile::openWin(const QString &file, const QString &caption, int column, int startRow)
{
    selCol = column;
    fileName = file;
    if (title)
        title->setText(caption);
    if (!fileKesh || fileKesh->getRowsOfFile(fileName, false) == 0)
        return false;
    pwidScMc = win.data();
    win->show();
    win->setFocus();
    setWidVisible(kbdWid);
    setFile(startRow);
    return true;
}

// Puts record startRow on the page, at the top unless the file ends too soon. With 100 records and
// a page of 10, startRow 5 gives topR 5 and row 0, while startRow 95 gives topR 90 and row 5.
void TabWidFile::setFile(int startRow)
{
    navOn = false;
    fRows = fileKesh ? fileKesh->getRowsOfFile(fileName, false) : 0;
    pRows = qMin(fRows, maxRows);
    tabViewSetRowsItems(tab, pRows, view);
    qDebug() << "TabWidFile::setNewFile rows:" << pRows << rowH << (tab->wordWrap() ? "true" : "false");
    for (int i = 0; i < pRows; ++i)
        tab->setRowHeight(i, rowH);
    if (tabBar) {
        // Range and value changes would otherwise call slValueChanged while curRow and topR still
        // belong to the previous position.
        tabBar->blockSignals(true);
        tabBar->setPageStep(qMax(0, pRows - 1));
        tabBar->setRange(0, qMax(0, fRows - 1));
        tabBar->setValue(qBound(0, startRow, qMax(0, fRows - 1)));
        tabBar->blockSignals(false);
    }
    selRow = -1;
    curRow = startRow;
    topR = qMax(0, qMin(startRow, fRows - pRows));
    outTabWid();
    if (fRows > 0)
        selectRow(curRow - topR);
    navOn = true;
}

// Fetches the same page again and restores the highlight. The record count is not read anew; a
// file that grew or shrank needs setFile.
void TabWidFile::reOutTabWid()
{
    const bool was = navOn;
    navOn = false;
    outTabWid();
    if (selRow >= 0)
        selectRow(selRow);
    navOn = was;
}

void TabWidFile::closeWin()
{
    if (!win)
        return;
    win->hide();
    // The window leaves the input to whoever comes next.
    if (pwidScMc == win.data())
        pwidScMc = nullptr;
}

// Fills the page from topR. A failed or short read yields fewer whole records than asked for, and
// the rows left over are blanked so that no text of an earlier page remains. Row labels count from
// 1: with topR 20 the first is 21.
void TabWidFile::outTabWid()
{
    const int end = qMin(fRows, topR + qMin(fRows, pRows));
    const int n = qMax(0, end - topR);
    const QByteArray recs = n > 0 && fileKesh ? fileKesh->getRecs(fileName, topR, n).value_or(QByteArray())
                                              : QByteArray();
    const int len = layout ? layout->recLen : 0;
    QStringList labels;
    int fetched = len > 0 ? recs.size() / len : 0;
    for (int i = 0; i < fetched; ++i) {
        QByteArray rec = recs.mid(i * len, len);
        for (int j = 0; j < columns; ++j) {
            BinFldDsr *f = colFlds && j < colFlds->size() ? colFlds->at(j) : nullptr;
            const QString text = f ? tabViewCellText(&rec, f) : QString();
            if (QTableWidgetItem *it = tab->item(i, j))
                it->setData(Qt::DisplayRole, text);
        }
        labels << QString::number(topR + i + 1);
    }
    for (int i = fetched; i < pRows; ++i) {
        for (int j = 0; j < columns; ++j)
            if (QTableWidgetItem *it = tab->item(i, j))
                it->setText(QString());
        labels << QString();
    }
    tab->setVerticalHeaderLabels(labels);
}

// Takes a screen row, not a record number. selRow is set before the table is touched: if navOn is
// on, the resulting signal finds row equal to selRow and touched returns at once. The focus goes
// back to the window, which receives the keys.
void TabWidFile::selectRow(int r)
{
    selRow = r;
    tab->selectRow(r);
    tab->setCurrentCell(r, selCol);
    win->setFocus();
}

// Takes the new record number. Inside the page only the highlight moves; outside it topR is
// recalculated and the page redrawn.
void TabWidFile::slValueChanged(int a)
{
    navOn = false;
    const int old = curRow;
    if (a == old) {
        navOn = true;
        return;
    }
    curRow = a;
    if (a >= topR && a < topR + pRows) {
        selectRow(a - topR);
        navOn = true;
        return;
    }
    // Moves the page as far as the record, keeping the highlight on its screen row: with topR 20,
    // a step from 29 to 30 gives 21, and record 30 is again in row 9.
    const int shifted = topR + (a - old);
    // Fewer than a page of records remain from a on, so topR stops at fRows - pRows and the last
    // page stays full. With 100 records and a page of 10, going from 25 to 99 gives 94, cut to 90.
    if (fRows - a < pRows) {
        if (pRows >= fRows)
            topR = 0;
        else if (a < old)
            topR = fRows - pRows;
        else
            topR = qMin(shifted, fRows - pRows);
    } else {
        // Going up, the record becomes the top row; going down, it keeps the row of the old one.
        topR = a < old ? a : shifted;
    }
    outTabWid();
    selectRow(curRow - topR);
    navOn = true;
}

// The bar reports back through slValueChanged only when its value changes, hence the selection
// afterwards, which restores the highlight even if nothing moved.
void TabWidFile::setTabBarValue(int v)
{
    if (tabBar)
        tabBar->setValue(v);
    else
        slValueChanged(v);
    if (selRow >= 0)
        selectRow(selRow);
}

// Used for single steps. Unlike setTabBarValue it does not select again at the end, and it leaves
// navOn on whatever it was before.
void TabWidFile::setTabBarValueMS(int v)
{
    navOn = false;
    if (tabBar)
        tabBar->setValue(v);
    else
        slValueChanged(v);
    navOn = true;
}

void TabWidFile::slUp()
{
    if (curRow > 0)
        setTabBarValueMS(curRow - 1);
    else if (selRow >= 0)
        selectRow(selRow);
}

void TabWidFile::slDn()
{
    if (curRow < fRows - 1)
        setTabBarValueMS(curRow + 1);
    else if (selRow >= 0)
        selectRow(selRow);
}

// Pages overlap by one record: with a page of 10, record 29 leads to 20. slPgDn mirrors this, 29
// leading to 38, and stops at the last record.
void TabWidFile::slPgUp()
{
    setTabBarValue(qMax(0, curRow - pRows + 1));
}

void TabWidFile::slPgDn()
{
    setTabBarValue(qMin(fRows - 1, curRow + pRows - 1));
}

void TabWidFile::slFileHome()
{
    setTabBarValue(0);
}

void TabWidFile::slFileEnd()
{
    setTabBarValue(fRows - 1);
}

// Turns a touched screen row into a record. If the target is already curRow the bar stays silent,
// so the highlight is put back explicitly below.
void TabWidFile::touched(int row)
{
    if (row == selRow || fRows == 0)
        return;
    const int target = qMin(topR + row, fRows - 1);
    if (tabBar)
        tabBar->setValue(target);
    else
        slValueChanged(target);
    navOn = false;
    selectRow(curRow - topR);
    navOn = true;
}

// A click that changed the current cell has already passed through slcurrentCellChanged; the row
// then equals selRow and nothing more happens.
void TabWidFile::slCellClicked(int row, int column)
{
    Q_UNUSED(column);
    if (navOn)
        touched(row);
}

void TabWidFile::slcurrentCellChanged(int row, int column, int row1, int column1)
{
    Q_UNUSED(column);
    Q_UNUSED(row1);
    Q_UNUSED(column1);
    // The row is negative when the table has no current cell.
    if (!navOn || row < 0)
        return;
    // The move comes first, so that ROW carries the new curRow.
    touched(row);
    emit snKey(QStringLiteral("ROW"), curRow);
}

void TabWidFile::slSectionPressed(int li)
{
    BinFldDsr *f = colFlds && li >= 0 && li < colFlds->size() ? colFlds->at(li) : nullptr;
    const QString fn = f ? f->name : QString();
    qDebug() << "TabWidFile::slSectionPressed:" << li << fn;
    emit snSectionPressed(fn, li);
}

// Returns true for keys used up here, which are not passed on through snKey. Both names of the
// line keys, such as VVERH and UP, act alike.
bool TabWidFile::locKey(const QString &pk)
{
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpWin)
            helpWin->exec();
    } else if (pk == QLatin1String("VVERH") || pk == QLatin1String("UP")) {
        slUp();
    } else if (pk == QLatin1String("VNIZ") || pk == QLatin1String("DN")) {
        slDn();
    } else if (pk == QLatin1String("FVVERH")) {
        slFileHome();
    } else if (pk == QLatin1String("FVNIZ")) {
        slFileEnd();
    } else if (pk == QLatin1String("CVVERH")) {
        slPgUp();
    } else if (pk == QLatin1String("CVNIZ")) {
        slPgDn();
    } else {
        return false;
    }
    return true;
}

// Navigation and help work even while an error is shown. Of the other keys, only VIHOD and SBROS
// then have an effect: both close the error and are reported as SBROS, the rest are dropped.
void TabWidFile::handleKey(const QString &pk)
{
    if (locKey(pk))
        return;
    if (!errShown) {
        emit snKey(pk, curRow);
        return;
    }
    if (pk == QLatin1String("VIHOD") || pk == QLatin1String("SBROS")) {
        errCancel();
        emit snKey(QStringLiteral("SBROS"), curRow);
    }
}

void TabWidFile::slInPsKey(InPsKey key)
{
    handleKey(key.pk);
}

// Touches on the drawn keyboard are looked up in kbdKeys and then treated like keys from
// slInPsKey.
void TabWidFile::kxy(TypeKXY kxyp)
{
    handleKey(getPk(kxyp, &kbdKeys));
}

// Pulls the focus back only while this window holds the input, so a closed one does not take it
// from its successor.
void TabWidFile::slFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    Q_UNUSED(now);
    if (win && pwidScMc == win.data())
        win->setFocus();
}

void TabWidFile::error(const QString &text)
{
    errorErrText(TypeErrText_(1, text));
}

// The code picks the icon colours (0 is the plain kind), the text is
// added to what the line already shows.
void TabWidFile::errorErrText(const TypeErrText_ &e)
{
    // While the error line is being opened, errClick ignores clicks, so the message cannot be
    // closed by a signal arriving during the call.
    errOpening = true;
    errShown = true;
    errWinOtkr(e.code, e.text, tr("Нажмите клавишу 'Выход'"), errWin, true);
    errOpening = false;
}

void TabWidFile::errCancel()
{
    errWinZakr(errWin, QString());
    errShown = false;
}

void TabWidFile::errClick()
{
    if (!errOpening)
        errCancel();
}
