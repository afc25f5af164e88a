/*
 * Searches a file of fixed-length records column by column and lets the user choose a row.
 * setPoiskParm builds the window, openWin shows a file in it, and keyboard keys, on-screen keys
 * and focus changes lead to shared slots. The scroll bar's value is the current record number:
 * movement sets it, and slValueChanged makes the table follow. A search writes its hits to a
 * temporary file that becomes the shown file, so the next search looks only among them until
 * slPoiskMain returns to the main file. The flags navOn and focusOn stop signals caused by the
 * code itself from being handled as user actions.
 */
#include "ui/PoiskFile.h"
#include "common/BoundedFile.h"
#include "common/ForeignLimits.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "settings/NastrTerm.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "tables/XmlNamRel.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/StdKlav.h"
#include "ui/StdWin.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {
const char kName[] = "Поиск по файлу";
// The keypad modifier is left out on purpose of comparison: the keypad's Enter arrives with it set
// and must still equal kVibor in slVvod.
const int kModMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QString dsr()
{
    return QString::fromUtf8(kName);
}
} // namespace

// The outcome of the setup reaches the caller only through *ok. After false, the window's child
// pointers may be unset, and openWin uses them without checking.
PoiskFile::PoiskFile(BinTabDsr *lay, QWidget *parent, bool *ok, const QString &v, bool viewScaleOne, int w,
                     const QString &place)
    : QObject(parent), width(w), placement(place)
{
    kVibor = Qt::Key_Enter;
    kOsnov = Qt::Key_F5;
    // Leaving needs Ctrl+Escape; a plain Escape matches no branch of slVvod and is dropped there.
    kVihod = Qt::Key_Escape | Qt::ControlModifier;
    kNach = Qt::Key_F2;
    kPodstr = Qt::Key_F9;
    kOtmena = Qt::Key_F12;
    *ok = setPoiskParm(lay, parent, v, viewScaleOne);
}

// The focus watch stops first, so no focus change during the teardown reaches slFocusChanged.
// pwidScMc is cleared only if it still points to this window.
PoiskFile::~PoiskFile()
{
    focusWatch.stop();
    if (win && pwidScMc == win.data())
        pwidScMc = nullptr;
    delete helpWin;
    // The view's column list, the columns in it and its headers are separate allocations and are
    // freed before the view itself.
    if (view) {
        qDeleteAll(*view->columns);
        delete view->columns;
        delete view->headers;
        delete view;
    }
    // The field table is ours only when it was made for a named view; otherwise it is the layout's
    // own flds and must outlive this object.
    if (ownColFlds)
        delete colFlds;
}

// Builds the window in an order that matters: children are found, the keyboard is placed, the
// table is cut to the room above it, everything is scaled, and only then are the rows counted and
// the view put on the table. Any false return leaves the later members unset; the destructor copes
// with a missing view.
bool PoiskFile::setPoiskParm(BinTabDsr *lay, QWidget *parent, const QString &viewName, bool viewScaleOne)
{
    qDebug() << "PoiskFile::setPoiskParm:" << (lay ? lay->name : QString()) << viewName;
    shownName.clear();
    mainName.clear();
    layout = lay;
    if (!layout || !creKeyToPk(dsr(), &keyTable, &help))
        return false;
    win = new StdWin(QStringLiteral("PskWin"), &keyTable, parent);
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    resizeWidgetOnParentVI(win, parent);
    const int vi = varInfHeight(parent);
    fit = getKompParam(dsr(), QStringLiteral("Флаг")) == QLatin1String("1");
    if (!fit)
        win->resize(dk_width == 800 ? 800 : 600, win->height());
    qDebug() << "PoiskFile::setPoiskParm pstd:" << win->geometry();
    // Building the content may change the window's geometry, so it is remembered here and put back
    // below, except for a window in fit mode without a parent.
    const QRect before = win->geometry();
    KbdWid kw;
    mainWid = kw.widkbdWidget(dsr(), QStringLiteral("PskWin"), nullptr, win, 0, nullptr, true, true, false);
    if (!mainWid.widget)
        return false;
    if (!fit || parent)
        win->setGeometry(before);
    qDebug() << "PoiskFile::setPoiskParm pdw:" << win->geometry();
    tab = win->findChild<QTableWidget *>(QStringLiteral("TabWid"));
    tabBar = win->findChild<QScrollBar *>(QStringLiteral("TabBar"));
    if (!tab || !tabBar)
        return false;
    tab->show();
    tabBar->show();
    // The table holds only one screenful of records, so its own scroll bar could not reach the
    // rest of the file; tabBar runs over the whole file instead.
    tab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zagolovok = win->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    records = win->findChild<QLabel *>(QStringLiteral("Records"));
    poleNazv = win->findChild<QLabel *>(QStringLiteral("PoleNazv"));
    poleObraz = win->findChild<LineEdit *>(QStringLiteral("PoleObraz"));
    tmpLeft = win->findChild<QPushButton *>(QStringLiteral("TmpLeft"));
    tmpRight = win->findChild<QPushButton *>(QStringLiteral("TmpRight"));
    tmpEnumLeft = win->findChild<QPushButton *>(QStringLiteral("TmpEnumLeft"));
    tmpEnumRight = win->findChild<QPushButton *>(QStringLiteral("TmpEnumRight"));
    // These three are used unchecked later on. records and the four Tmp buttons are optional and
    // are tested, or merely compared, where they are used.
    if (!zagolovok || !poleNazv || !poleObraz)
        return false;
    zagolovok->show();
    poleNazv->show();
    poleObraz->show();

    stdKlav = new StdKlav(this);
    connect(poleObraz, &LineEdit::sgRusLat, stdKlav, &StdKlav::chgRusLat);
    connect(poleObraz, SIGNAL(sgHelp(QKeyEvent *)), win, SLOT(keyPressEvent(QKeyEvent *)));
    // The box takes the place of poleObraz for columns of enumerated values; slSectionPressed
    // shows one of the two and hides the other.
    valBox = new QComboBox(win);
    valBox->setGeometry(poleObraz->geometry());
    valBox->setStyleSheet(poleObraz->styleSheet());
    valBox->setFont(poleObraz->font());
    valBox->hide();

    connect(tabBar, &QScrollBar::valueChanged, this, &PoiskFile::slValueChanged);
    connect(tab, &QTableWidget::cellClicked, this, &PoiskFile::slCellClicked);
    connect(tab, &QTableWidget::currentCellChanged, this, &PoiskFile::slcurrentCellChanged);
    connect(tab->horizontalHeader(), &QHeaderView::sectionPressed, this, &PoiskFile::slSectionPressed);
    focusWatch.start(this, &PoiskFile::slFocusChanged);
    // With the box between its two buttons in the tab order, Tab and Shift+Tab land on a button,
    // which slFocusChanged turns into a change of column.
    if (tmpEnumLeft && tmpEnumRight) {
        QWidget::setTabOrder(tmpEnumLeft, valBox);
        QWidget::setTabOrder(valBox, tmpEnumRight);
    }
    focusOn = true;
    searchCol = -1;

    if (!stdKlav->init(mainWid.widget) || !stdKlav->block.widget)
        return false;
    stdKlav->fkClear(0);
    stdKlav->setFK(0, 2, tr("Выход"), 18, QString(), QString());
    stdKlav->setFK(2, 3, tr("Поиск\\с начала"), 18, QString(), QString());
    stdKlav->setFK(5, 4, tr("Основной"), 18, QString(), QString());
    stdKlav->setFK(9, 3, tr("Поиск\\по подстр"), 18, QString(), QString());
    stdKlav->setFK(12, 2, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
    stdKlav->setKeyNameForEnter(tr("\\Выбор"), nullptr, false);

    connect(win, &StdWin::kbkxy, this, &PoiskFile::kxy);
    connect(win, &StdWin::snInPsKey, this, &PoiskFile::slInPsKey);
    errWin = setErrWin(dsr() + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), win, false, -1);
    errOpening = false;
    if (errWin.message) {
        // Both the press and the release on the message close it; errClick ignores them while the
        // message is still being opened.
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &PoiskFile::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &PoiskFile::errClick);
    }
    errWinZakr(errWin);

    QWidget *kb = stdKlav->block.widget;
    if (!SysLoad::isVneshKlav()) {
        moveBottom(win->height(), kb);
        if (errWin.win.widget)
            moveBottom(kb->y(), errWin.win.frame ? errWin.win.frame : errWin.win.widget);
        kb->show();
        // The table ends where the keyboard begins, so this must follow moveBottom. With the
        // keyboard's top at 400 and the table's at 120, the table becomes 280 high, and the bar is
        // given the same height.
        tab->resize(tab->width(), qMax(0, kb->y() - tab->y()));
        tabBar->setGeometry(tabBar->x(), tab->y(), tabBar->width(), tab->height());
        qDebug() << "PoiskFile::setPoiskParm ybot:" << kb->y();
    } else {
        kb->hide();
    }

    // Both names are relative to srabPath. Hits are written to rezName, then renamed to srcName,
    // so a search never writes into the file it is reading.
    rezName = QStringLiteral("/dat/pkmrez.tmp");
    srcName = QStringLiteral("/dat/pkmsrc.tmp");
    if (fileKesh) {
        // Both names are registered with this window's layout, because fileKesh must know the
        // record format before rows can be read from them.
        for (const QString &n : {rezName, srcName}) {
            static_cast<void>(fileKesh->removeFile(n)); // a first search has none registered
            if (fileKesh->setFileAttr(n, layout, false, false) < 0) {
                SysLoad::logErrT(QStringLiteral("PoiskFile: не зарегистрирован файл ") + n);
                return false;
            }
        }
    }

    // Scaling only enlarges: a requested width of 1200 over a window of 600 gives kx = 2, while a
    // smaller width leaves kx at 1. The same holds for ky and the parent's height less vi.
    float kx = 1.0f, ky = 1.0f;
    if (!fit) {
        if (width > win->width())
            kx = float(width) / win->width();
        if (parent && parent->height() - vi > win->height())
            ky = float(parent->height() - vi) / win->height();
        if (kx != 1.0f || ky != 1.0f) {
            Widget whole;
            whole.widget = win;
            resizeAllWidgetInWidK(&whole, kx, ky, QStringLiteral("widget"), true);
        }
        // Centring uses the window's width after scaling, so it cannot be done earlier; the
        // vertical position is kept.
        if (placement == QLatin1String("CENTER") && parent)
            win->move((parent->width() - win->width()) / 2, win->y());
    }

    QString rowsRel = QStringLiteral("Поиск по файлу/Рядов/TabWid/") + dk_type;
    // The settings for the variant with the bar are tried first, and the general ones serve when
    // that entry does not exist.
    XmlNamRel *rr = nullptr;
    if (nastrterm && nastrterm->getSfpBar())
        rr = tabDsr->findNRelation(rowsRel + QStringLiteral("/bar"));
    if (!rr)
        rr = tabDsr->findNRelation(rowsRel);
    bool rowsOk = false, fsOk = false;
    const int rows = rr ? TabDsr::getRelItemValue(QStringLiteral("rows"), rr->rel).toInt(&rowsOk) : 0;
    const int fs = rr ? TabDsr::getRelItemValue(QStringLiteral("fs"), rr->rel).toInt(&fsOk) : 0;
    // The font is set before the rows are counted, since the fallback below measures it.
    setWidgetPointSize(tab, fsOk ? fs : int(tab->font().pointSize() * kx));
    if (rowsOk && rows > 0) {
        pRows = rows;
    } else {
        // Without a configured count the rows come from the font, leaving two row heights spare: a
        // table 420 high with rows of 20 gives 21 - 2 = 19. At least one row is kept.
        rowH = QFontMetrics(tab->font()).height() + 2;
        pRows = qMax(1, tab->height() / rowH - 2);
    }
    // maxRows stays the capacity of the screen, while pRows is lowered in setNewFile for files
    // shorter than that.
    maxRows = pRows;
    tab->setRowCount(maxRows);
    qDebug() << "PoiskFile::setPoiskParm tabwid rows:" << maxRows;

    if (!viewName.isEmpty() && tabDsr->findXmlTabVal(viewName)) {
        float vx = 1.0f, vy = 1.0f;
        // A scale configured for this window wins; otherwise the view is scaled like the window
        // unless the caller asked for a scale of one.
        if (!getResizeKoef(dsr(), &vx, &vy))
            vx = viewScaleOne ? 1.0f : kx;
        view = tabViewCreTabDsr(viewName, vx, 1.0f);
        colFlds = tabViewCreFldDsrs(viewName, layout);
        ownColFlds = true;
        if (!view || !colFlds) {
            win->hide();
            return false;
        }
        qDebug() << "PoiskFile::setPoiskParm rowh:" << viewName << view->rowHeight;
        tabViewSetTab(tab, view, true);
    } else {
        view = tabViewCreTabDsr(layout, tab->font());
        colFlds = layout->flds;
        tabViewSetTab(tab, view, false);
    }
    // Read only after tabViewSetTab has put the view on the table, as the view decides the number
    // of columns.
    columns = tab->columnCount();
    win->show();
    win->hide();
    bool hOk = false;
    helpWin = new HelpKlav(&help, dsr(), win, &hOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    qDebug() << "PoiskFile::/setPoiskParm:" << win->geometry();
    return hOk;
}

// Returns false without showing the window when there is no file cache or the file has no rows.
bool PoiskFile::openWin(const QString &file, const QString &title, int field)
{
    mainName = file;
    zagolovok->setText(title);
    if (!fileKesh || fileKesh->getRowsOfFile(file, false) == 0)
        return false;
    win->show();
    // Set before any focus moves, because slFocusChanged acts only while pwidScMc is this window.
    pwidScMc = win.data();
    setNewFile(file);
    // This follows setNewFile, which leaves the focus in the table; choosing the column moves it
    // to the input. A field out of range becomes column 0.
    slSectionPressed(field);
    // Hits left by an earlier session are dropped; the window now shows the caller's file, so
    // neither is in use.
    for (const QString &n : {rezName, srcName})
        QFile::remove(srabPath + n);
    return true;
}

// Clearing pwidScMc also switches slFocusChanged off. The temporary files stay on disk until the
// next openWin.
void PoiskFile::closeWin()
{
    errWinZakr(errWin);
    if (win)
        win->hide();
    pwidScMc = nullptr;
}

// The row counts within the shown file, which after a search is the file of hits, so a number from
// enter must be used before another file is shown.
QByteArray PoiskFile::getRec(int row)
{
    return fileKesh ? fileKesh->getRec(shownName, row) : QByteArray();
}

void PoiskFile::setViborName(const QString &caption)
{
    if (!SysLoad::isVneshKlav() && stdKlav)
        stdKlav->setKeyNameForEnter(caption, nullptr, false);
}

// Makes a file the shown one and starts at its first record. navOn is off throughout, since
// rebuilding the rows and selecting one make the table signal a new current cell.
void PoiskFile::setNewFile(const QString &file)
{
    shownName = file;
    navOn = false;
    fRows = fileKesh ? fileKesh->getRowsOfFile(file, false) : 0;
    if (records) {
        records->setFont(zagolovok->font());
        records->setText(tr("Рядов %1").arg(fRows));
    }
    // A screen of 20 rows and a file of 7 give pRows = 7, so paging never counts empty rows.
    pRows = qMin(maxRows, fRows);
    tabViewSetRowsItems(tab, pRows, view);
    rowH = view && view->rowHeight ? view->rowHeight : (maxRows > 0 ? tab->height() / maxRows : rowH);
    for (int i = 0; i < pRows; ++i)
        tab->setRowHeight(i, rowH);
    qDebug() << "PoiskFile::setNewFile:" << file << fRows;
    // The bar is reset silently: slValueChanged would otherwise compare the new value with curRow
    // of the former file. The range ends at fRows - 1 because the value is the current record, not
    // the top one.
    tabBar->blockSignals(true);
    tabBar->setPageStep(qMax(1, pRows - 1));
    tabBar->setRange(0, qMax(0, fRows - 1));
    tabBar->setValue(0);
    tabBar->blockSignals(false);
    selRow = -1;
    topR = curRow = 0;
    outTabWid();
    if (fRows > 0)
        selectRow(0);
    navOn = true;
}

// Fills the table from record topR on. With an empty file n is 0 and the cache is not touched,
// which also covers a missing fileKesh.
void PoiskFile::outTabWid()
{
    const int end = qMin(fRows, topR + qMin(fRows, pRows));
    const int n = qMax(0, end - topR);
    const QByteArray recs = n > 0 ? fileKesh->getRecs(shownName, topR, n).value_or(QByteArray()) : QByteArray();
    const int len = layout->recLen;
    // Only whole records are counted, and a failed read counts as none; the rows left over are
    // blanked below so that no text of the previous screen remains.
    const int got = len > 0 ? recs.size() / len : 0;
    QStringList labels;
    for (int i = 0; i < got; ++i) {
        QByteArray r = recs.mid(i * len, len);
        for (int j = 0; j < columns; ++j) {
            BinFldDsr *f = colFlds ? colFlds->value(j) : nullptr;
            if (QTableWidgetItem *it = tab->item(i, j))
                it->setText(f ? TabDsr::shownFromRec(&r, f) : QString());
        }
        // Row labels carry the record's number in the file from 1, so they go on counting across
        // screens.
        labels << QString::number(topR + i + 1);
    }
    for (int i = got; i < tab->rowCount(); ++i) {
        for (int j = 0; j < columns; ++j)
            if (QTableWidgetItem *it = tab->item(i, j))
                it->setText(QString());
        labels << QString();
    }
    tab->setVerticalHeaderLabels(labels);
}

// selRow is stored before the table changes, so the cell-change signal that follows finds its row
// already selected and is ignored.
void PoiskFile::selectRow(int r)
{
    selRow = r;
    tab->selectRow(r);
    // searchCol is -1 until a column has been chosen, hence the lower bound.
    tab->setCurrentCell(r, qMax(0, searchCol));
    tab->setFocus();
}

// Brings the table to record a. A record already on the screen is only selected; otherwise topR
// moves and the rows are read anew. The selection ends on row a - topR, so topR must never exceed
// a.
void PoiskFile::slValueChanged(int a)
{
    navOn = false;
    const int old = curRow;
    if (a != old) {
        curRow = a;
        if (a >= topR && a < topR + pRows) {
            selectRow(a - topR);
        } else {
            // Going forward, the screen shifts by the same distance, which keeps the selected row
            // in place: topR 0 and curRow 9 moved to 10 give topR 1, again row 9.
            const int shifted = topR + (a - old);
            // Near the end the screen must not run past the last record. With 100 records and 10
            // rows, jumping from 0 to 99 would put topR at 99; it is held at 90, and row 9 is
            // selected.
            if (fRows - a < pRows) {
                if (pRows >= fRows)
                    topR = 0;
                else if (a < old)
                    topR = fRows - pRows;
                else
                    topR = qMin(shifted, fRows - pRows);
            } else {
                // Going back beyond the top, record a becomes the first row shown.
                topR = a < old ? a : shifted;
            }
            outTabWid();
            selectRow(curRow - topR);
        }
    }
    navOn = true;
}

// The bar signals only a real change of value, so when it already stands at v nothing gets
// selected; reselect then restores the row, its column and the table's focus.
void PoiskFile::setBar(int v, bool reselect)
{
    tabBar->setValue(v);
    if (reselect && selRow >= 0)
        selectRow(selRow);
}

void PoiskFile::slUp()
{
    if (curRow > 0)
        setBar(curRow - 1, false);
    else if (selRow >= 0)
        selectRow(selRow);
}

void PoiskFile::slDn()
{
    if (curRow < fRows - 1)
        setBar(curRow + 1, false);
    else if (selRow >= 0)
        selectRow(selRow);
}

// A page is pRows - 1 records, so one row of the old screen stays in view; the same step is used
// by slPgDn and the bar's page step.
void PoiskFile::slPgUp()
{
    setBar(qMax(0, curRow - pRows + 1), true);
}

void PoiskFile::slPgDn()
{
    setBar(qMin(fRows - 1, curRow + pRows - 1), true);
}

void PoiskFile::slFileHome()
{
    setBar(0, true);
}

void PoiskFile::slFileEnd()
{
    setBar(fRows - 1, true);
}

void PoiskFile::slCellClicked(int row, int column)
{
    Q_UNUSED(column);
    // Selections made by the code itself arrive here too, through slcurrentCellChanged; navOn and
    // the comparison with selRow filter them out.
    if (!navOn || row == selRow || fRows == 0)
        return;
    // A click on a blank row under the last record counts as a click on the last record.
    tabBar->setValue(qMin(topR + row, fRows - 1));
    // slValueChanged has turned navOn on again by now. The repeated selection returns the
    // highlight to curRow even when the bar did not move.
    navOn = false;
    selectRow(curRow - topR);
    navOn = true;
}

void PoiskFile::slcurrentCellChanged(int row, int column, int row1, int column1)
{
    Q_UNUSED(row1);
    Q_UNUSED(column1);
    slCellClicked(row, column);
}

BinFldDsr *PoiskFile::searchFld() const
{
    return colFlds ? colFlds->value(searchCol) : nullptr;
}

bool PoiskFile::isEnumCol() const
{
    BinFldDsr *f = searchFld();
    return f && f->type == BinFldDsr::ENUM;
}

QWidget *PoiskFile::input() const
{
    return isEnumCol() ? static_cast<QWidget *>(valBox) : static_cast<QWidget *>(poleObraz);
}

// Chooses the column to search and clears the pattern. focusOn is off because slFileHome passes
// the focus through the table and the input widgets are swapped, none of which is the user leaving
// the input.
void PoiskFile::slSectionPressed(int li)
{
    qDebug() << "PoiskFile::slSectionPressed:" << li << columns;
    focusOn = false;
    if (li < 0 || li >= columns)
        li = 0;
    // Set before slFileHome, which selects the cell in this column.
    searchCol = li;
    BinFldDsr *f = searchFld();
    poleNazv->setText(f ? f->name : QString());
    poleObraz->clear();
    slFileHome();
    if (isEnumCol()) {
        poleObraz->hide();
        valBox->clear();
        if (f->enumTexts)
            valBox->addItems(*f->enumTexts);
        valBox->show();
        valBox->setFocus();
    } else {
        valBox->hide();
        poleObraz->show();
        poleObraz->setReadOnly(false);
        poleObraz->setFocus();
    }
    focusOn = true;
    qDebug() << "PoiskFile::/slSectionPressed:";
}

// Looks for the pattern in the shown file. When 500 records give 40 hits, the next search reads
// those 40. If nothing is found or the pattern is refused, the shown file stays as it was.
void PoiskFile::search(bool substring)
{
    BinFldDsr *f = searchFld();
    if (!f)
        return;
    const QString pattern = isEnumCol() ? valBox->currentText() : poleObraz->text();
    if (pattern.isEmpty())
        return;
    // Only the window's own files are written: the hits go to the result
    // file, which then becomes the source; the main file is only read.
    const QString rezPath = srabPath + rezName;
    const QString srcPath = fileKesh->getFullName(shownName);
    QFile::remove(rezPath);
    BoundedFile src(ForeignLimit::kTable);
    QFile out(rezPath);
    fileToSearch(&src, srcPath);
    int count = 0, first = -1;
    const int len = layout->recLen;
    const int t = f->type;
    if (isNumber(t) || isDigit(t) || isBcd(t) || t == BinFldDsr::ENUM) {
        // An enumerated value is stored as its index, so the chosen text is turned into its
        // position in enumTexts; other numeric fields encode the typed text in the field's own
        // format.
        const QByteArray key = t == BinFldDsr::ENUM
                                   ? TabDsr::int64ToByteArray(f->enumTexts ? f->enumTexts->indexOf(pattern) : -1, f)
                                   : TabDsr::reprToByteArray(pattern, f);
        if (key.isEmpty()) {
            error(tr("Неправильный образец."));
            return;
        }
        findBinFile(&src, len, key, f, &out, &count, &first, 0, rez_allrecs, cmp_beg, nullptr);
    } else if (isText(t)) {
        findTextFile(&src, len, pattern, f, &out, &count, &first, 0, rez_allrecs, substring ? cmp_mid : cmp_beg,
                     case_insens, nullptr);
    } else {
        error(tr("Поле данного типа не поддерживается."));
        return;
    }
    // A result file the disk cut holds a part of the hits: it is no result.
    if (out.error() != QFileDevice::NoError) {
        QFile::remove(rezPath);
        error(tr("Ошибка записи файла результата поиска <%1>.").arg(rezPath));
        return;
    }
    if (count <= 0) {
        QFile::remove(rezPath);
        error(tr("Нет такого товара."));
        return;
    }
    // The old source goes (from the cache and the disk), the hits take its name.
    static_cast<void>(fileKesh->removeFile(srcName)); // registered or not, it is registered anew below
    QFile::remove(srabPath + srcName);
    const bool renamed = QFile::rename(rezPath, srabPath + srcName);
    // Registered anew under the same name so that the row count in setNewFile comes from the new
    // hits.
    const bool registered = fileKesh->setFileAttr(srcName, layout, false, false) >= 0;
    if (!renamed || !registered) {
        error(tr("Ошибка записи"));
        return;
    }
    setNewFile(srcName);
}

void PoiskFile::slPoiskNach()
{
    search(false);
}

// Only text fields can be searched by substring; for others this key works as a search from the
// start.
void PoiskFile::slPoiskPodstr()
{
    BinFldDsr *f = searchFld();
    qDebug() << "PoiskFile::slPoiskPodstr type:" << (f && isText(f->type) ? "true" : "false") << (f ? f->type : 0);
    search(f && isText(f->type));
}

// Drops all narrowing by earlier searches but keeps the column.
void PoiskFile::slPoiskMain()
{
    if (isErrWinVisible(errWin))
        errCancel();
    setNewFile(mainName);
    slSectionPressed(searchCol);
}

// Enter with a typed pattern searches; with none it chooses the current record, or reports -1 for
// an empty file. On an enumerated column poleObraz is empty, so Enter chooses at once and a search
// needs its own key.
void PoiskFile::slVibor()
{
    if (!poleObraz->text().isEmpty()) {
        slPoiskPodstr();
        poleObraz->clear();
        return;
    }
    emit enter(fRows > 0 ? curRow : -1);
}

void PoiskFile::slEsc()
{
    if (isErrWinVisible(errWin))
        errCancel();
    else
        poleObraz->clear();
}

void PoiskFile::typeInto(QKeyEvent *ev)
{
    QWidget *w = input();
    // A fresh event is sent straight to the input, so the key arrives even when the table has the
    // focus. Delivery is synchronous, so a local copy is enough.
    QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text());
    QCoreApplication::sendEvent(w, &copy);
    w->setFocus();
}

void PoiskFile::slInPsKey(InPsKey key)
{
    const QString pk = key.pk;
    qDebug() << "PoiskFile::slInPsKey:" << pk;
    if (pk.size() == 1) {
        const QByteArray b = pk.toLocal8Bit();
        // For "5" the code is 0x35, the same as Qt::Key_5. For a character of several bytes it is
        // only the first byte, and the text passed along carries the character.
        QKeyEvent ev(QEvent::KeyPress, b.isEmpty() ? 0 : int(uchar(b.at(0))), Qt::NoModifier, pk);
        typeInto(&ev);
        return;
    }
    if (pk == QLatin1String("VIHOD")) {
        emit esc();
        return;
    }
    if (pk == QLatin1String("OTMENA")) {
        slEsc();
        return;
    }
    if (isErrWinVisible(errWin))
        errCancel();
    // Columns wrap round: with 5 of them, 4 is followed by 0, and 0 is preceded by 4.
    if (pk == QLatin1String("SLEDPOLE"))
        slSectionPressed(searchCol + 1 >= columns ? 0 : searchCol + 1);
    else if (pk == QLatin1String("PREDPOLE"))
        slSectionPressed(searchCol <= 0 ? columns - 1 : searchCol - 1);
    else if (pk == QLatin1String("VIBOR"))
        slVibor();
    else if (pk == QLatin1String("OSNOV"))
        slPoiskMain();
    else if (pk == QLatin1String("POISKNACH") || pk == QLatin1String("MAGNKARTA") || pk == QLatin1String("SCANER"))
        slPoiskNach();
    else if (pk == QLatin1String("POISKPODSTR"))
        slPoiskPodstr();
    else if (pk == QLatin1String("FVVERH"))
        slFileHome();
    else if (pk == QLatin1String("FVNIZ"))
        slFileEnd();
    else if (pk == QLatin1String("VVERH"))
        slUp();
    else if (pk == QLatin1String("VNIZ"))
        slDn();
    else if (pk == QLatin1String("CVVERH"))
        slPgUp();
    else if (pk == QLatin1String("CVNIZ"))
        slPgDn();
    else if (pk == QLatin1String("HELPKLAV") && helpWin)
        helpWin->exec();
}

void PoiskFile::kxy(TypeKXY k)
{
    qDebug() << "PoiskFile::kxy:" << k.toString();
    // The event made by toKeyEvent belongs to the caller and is deleted here once handled.
    if (QKeyEvent *ev = stdKlav ? stdKlav->toKeyEvent(k) : nullptr) {
        slVvod(ev);
        delete ev;
    }
}

void PoiskFile::slVvod(QKeyEvent *ev)
{
    if (!ev)
        return;
    const int c = ev->key() | (int(ev->modifiers()) & kModMask);
    qDebug() << "PoiskFile::slVvod:" << ev << QString::number(c, 16);
    if (c == kVihod) {
        emit esc();
        return;
    }
    if (c == kOtmena) {
        slEsc();
        return;
    }
    // Any key other than leave and cancel first closes the message, which also empties poleObraz,
    // and then does its own work; a typed character thus begins a new pattern.
    if (isErrWinVisible(errWin))
        errCancel();
    if (c == Qt::Key_Tab) {
        qDebug() << "PoiskFile::tabul: curcol:" << searchCol;
        slSectionPressed(searchCol + 1 >= columns ? 0 : searchCol + 1);
    } else if (c == (Qt::Key_Tab | Qt::ShiftModifier) || c == (Qt::Key_Backtab | Qt::ShiftModifier)) {
        slSectionPressed(searchCol <= 0 ? columns - 1 : searchCol - 1);
    } else if (c == kVibor || c == Qt::Key_Return) {
        slVibor();
    } else if (c == Qt::Key_F35) {
        slPoiskNach();
    } else if (c == kOsnov) {
        slPoiskMain();
    } else if (c == kPodstr) {
        slPoiskPodstr();
        poleObraz->clear();
    } else if (c == kNach) {
        slPoiskNach();
        poleObraz->clear();
    } else if (c == Qt::Key_Up) {
        slUp();
    } else if (c == Qt::Key_Down) {
        slDn();
    } else if (c == Qt::Key_PageUp) {
        slPgUp();
    } else if (c == Qt::Key_PageDown) {
        slPgDn();
    } else if (c == (Qt::Key_Home | Qt::ControlModifier)) {
        slFileHome();
    } else if (c == (Qt::Key_End | Qt::ControlModifier)) {
        // Qt's special keys have bit 0x01000000, printable ones do not: A (0x41) is typed into the
        // input, F1 (0x01000030) is dropped. Of the special keys only the editing ones listed here
        // pass, and only without Shift, Ctrl, Alt or Meta.
        slFileEnd();
    } else if (c == Qt::Key_Backspace || c == Qt::Key_Delete || c == Qt::Key_Left || c == Qt::Key_Right
               || !(c & 0x01000000)) {
        typeInto(ev);
    }
}

// Keeps the focus on the table or the current input. Reaching a Tmp button from the input means a
// step to the neighbouring column; any other widget loses the focus again.
void PoiskFile::slFocusChanged(QWidget *old, QWidget *now)
{
    if (!win || pwidScMc != win.data() || !focusOn || !colFlds || !now)
        return;
    qDebug() << "PoiskFile::slFocusChanged:";
    if (now == tab)
        return;
    if ((now == tmpLeft && old == poleObraz) || (now == tmpEnumLeft && old == valBox)) {
        qDebug() << "PoiskFile::slFocusChanged newcol /left:";
        slSectionPressed(searchCol <= 0 ? columns - 1 : searchCol - 1);
    } else if ((now == tmpRight && old == poleObraz) || (now == tmpEnumRight && old == valBox)) {
        qDebug() << "PoiskFile::slFocusChanged newcol /right:";
        slSectionPressed(searchCol + 1 >= columns ? 0 : searchCol + 1);
    } else if (now != input()) {
        // setFocus causes another focus change, which must not be handled as the user's.
        focusOn = false;
        input()->setFocus();
        focusOn = true;
        qDebug() << "PoiskFile::slFocusChanged /:";
    }
}

void PoiskFile::error(const QString &text)
{
    errOpening = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'Отмена'"), errWin, true);
    errOpening = false;
}

void PoiskFile::errCancel()
{
    errWinZakr(errWin);
    poleObraz->clear();
}

void PoiskFile::errClick()
{
    // Otherwise a click still being delivered while errWinOtkr runs would close the message as it
    // opens.
    if (!errOpening)
        errCancel();
}
