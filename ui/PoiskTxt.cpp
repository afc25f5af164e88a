/*
 * Shows a text file in a window, one screenful of lines at a time, and finds lines that contain a
 * typed pattern. setPos scans the file and stores the byte offset of each line; outTabWid seeks to
 * the offset of the top line and fills the table from there. The value of tabBar is the current
 * line: keys, clicks and search results set it, and slValueChanged moves the visible window and
 * the highlight to match. The constructor must report ok before openWin loads a file and connects
 * the key signals, which closeWin disconnects. Loading and searching poll goOn, which slOtmena
 * clears.
 */
#include "ui/PoiskTxt.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextCodec>

#include "admin/win/RptExecWin.h"
#include "app/SysLoad.h"
#include "common/TextStream.h"
#include "tables/TabDsr.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/StdKlav.h"
#include "ui/StdWin.h"
#include "ui/WidGeometry.h"

namespace {
const char kName[] = "Поиск по текст.файлу";
// Number of lines that setPos and poisk handle between two rounds of event processing, so a cancel
// request is noticed after at most this many lines.
const int kEvery = 1001;
// Leaves out the keypad modifier, so a key on the numeric pad gives the same code in slVvod as its
// twin on the main block.
const int kModMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

QString dsr()
{
    return QString::fromUtf8(kName);
}
} // namespace

// *ok turns true only at the very end. Each early return leaves a partly built object with *ok
// false, which may be destroyed but not opened.
PoiskTxt::PoiskTxt(QWidget *parent, bool *ok, int w, const QString &align)
    : QObject(parent), width(w), alignment(align)
{
    qDebug() << "PoiskTxt::PoiskTxt:";
    *ok = false;
    // Each code is a Qt key combined with its modifiers, the same form slVvod builds from an
    // event, so the two can be compared with ==.
    fkPoisk = Qt::Key_F2;
    fkPechat = Qt::Key_Enter;
    fkProsmotr = Qt::Key_F7;
    fkOtmena = Qt::Key_F12;
    fkVihod = Qt::Key_Escape | Qt::ControlModifier;
    win = new StdWin(QStringLiteral("PskTxt"), &keyTable, parent);
    if (parent)
        resizeWidgetOnParentVI(win, parent);
    // win was given the address of keyTable above, so keyTable has to live as long as win does.
    if (!creKeyToPk(dsr(), &keyTable, &help))
        return;
    // The help window is optional: if it cannot be built, helpWin stays null, construction goes on
    // and slInPsKey ignores the help key.
    bool hOk = false;
    helpWin = new HelpKlav(&help, dsr(), win, &hOk, 0, QStringLiteral("CENTER"));
    if (!hOk) {
        delete helpWin;
        helpWin = nullptr;
    }
    qDebug() << "PoiskTxt::PoiskTxt helpklav:" << (hOk ? "true" : "false");
    KbdWid kw;
    content = kw.widkbdWidget(dsr(), QStringLiteral("PskTxt"), win, nullptr, 0, nullptr);
    if (!content.widget)
        return;
    win->resize(content.widget->size());
    setWidVisible(content);
    // The widgets are looked up by object name in the form that was just built. Renaming one in
    // the form makes its pointer null, and the constructor gives up.
    QWidget *c = content.widget;
    tab = c->findChild<QTableWidget *>(QStringLiteral("TabWid"));
    tabBar = c->findChild<QScrollBar *>(QStringLiteral("TabBar"));
    zagolovok = c->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    records = c->findChild<QLabel *>(QStringLiteral("Records"));
    poleNazv = c->findChild<QLabel *>(QStringLiteral("PoleNazv"));
    poleObraz = c->findChild<LineEdit *>(QStringLiteral("PoleObraz"));
    if (!tab || !tabBar || !zagolovok || !records || !poleNazv || !poleObraz)
        return;
    // The table holds just the rows on screen, so its own vertical bar would know nothing of the
    // whole file; tabBar does that job.
    tab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tab->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    records->setFont(zagolovok->font());
    poleNazv->setText(tr("Образец"));

    stdKlav = new StdKlav(this);
    if (!stdKlav->init(c) || !stdKlav->block.widget)
        return;
    connect(poleObraz, &LineEdit::sgRusLat, stdKlav, &StdKlav::chgRusLat);
    connect(poleObraz, SIGNAL(sgHelp(QKeyEvent *)), win, SLOT(keyPressEvent(QKeyEvent *)));
    connect(tabBar, &QScrollBar::valueChanged, this, &PoiskTxt::slValueChanged);
    connect(tab, &QTableWidget::cellClicked, this, &PoiskTxt::slCellClicked);
    connect(tab, &QTableWidget::currentCellChanged, this, &PoiskTxt::slcurrentCellChanged);

    stdKlav->fkClear(0);
    stdKlav->setFK(0, 2, tr("Выход"), 18, QString(), QString());
    stdKlav->setFK(2, 5, tr("Поиск"), 18, QString(), QString());
    stdKlav->setFK(7, 5, tr("Просмотр"), 18, QString(), QString());
    stdKlav->setFK(12, 2, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
    stdKlav->setKeyNameForEnter(tr("\\Печать"), nullptr, false);

    // kxy takes k.k above 99 as a key of this second keyboard, so the 100 passed here has to stay
    // in step with that test.
    KbdWid kb;
    prosmKlav = kb.kbdWidget(dsr() + QStringLiteral("/Клавиатура просмотра"), QStringLiteral("ProsmKlav"), c, 100,
                             &prosmKeys);
    if (!prosmKlav.widget)
        return;
    prosmKbd = new LetDigKbd(prosmKlav, &prosmKeys, dsr() + QStringLiteral("/Клавиатура просмотра"), QString(),
                             this);
    qDebug() << "PoiskTxt::setPoiskParm klav:";
    stdKlav->block.widget->show();
    prosmKlav.widget->hide();

    // Lays the table out above the standard keyboard, the one visible at the start. The viewing
    // keyboard is placed at the same bottom edge but stays hidden until setProsmotr.
    resizeTabWid(stdKlav->block.widget);
    moveBottom(win->height(), prosmKlav.widget);
    win->show();

    errWin = setErrWin(dsr() + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), win, false, -1);
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &PoiskTxt::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &PoiskTxt::errClick);
    }
    if (errWin.win.widget) {
        QWidget *panel = errWin.win.frame ? errWin.win.frame : errWin.win.widget;
        moveBottom(stdKlav->block.widget->y(), panel);
    }
    // The error window is built once and closed straight away; error() opens this same window each
    // time.
    errWinZakr(errWin);

    // One row is the font height plus 2 pixels. With a font height of 16 and a table 360 high,
    // rowH is 18 and fitRows is 360 / 18 - 1 = 19. The qMax keeps at least one row in a very low
    // table.
    rowH = QFontMetrics(tab->font()).height() + 2;
    fitRows = qMax(1, tab->height() / rowH - 1);
    visRows = fitRows;
    tab->setRowCount(fitRows);

    qDebug() << "PoiskTxt::setPoiskParm tabwid:";
    const QString vn = QStringLiteral("поиск по текст.файлу/дк");
    if (!tabDsr || !tabDsr->findXmlTabVal(vn))
        return;
    view = tabViewCreTabDsr(vn, 1.0f, 1.0f);
    if (!view)
        return;
    view->pointSize = tab->font().pointSize();
    tabViewSetTab(tab, view, true);
    qDebug() << "PoiskTxt::/setPoiskParm:";
    fromCurrent = true;
    // Set last, so that slFocusChanged has no effect on an object that is not fully built.
    focusHold = true;
    *ok = true;
}

// closeWin comes first because it still uses the error window and the pattern field, which sit
// inside win. For the same reason win is deleted last, after the windows that were created on top
// of it.
PoiskTxt::~PoiskTxt()
{
    focusWatch.stop();
    closeWin();
    delRptExecWin();
    delete helpWin;
    if (view) {
        qDeleteAll(*view->columns);
        delete view->columns;
        delete view->headers;
        delete view;
    }
    for (PbKeyDescr &d : prosmKeys)
        delete d.pkList;
    // data() gives null if win is already gone, for instance deleted along with its parent, and
    // deleting null does nothing.
    delete win.data();
}

// Returns false if the file cannot be opened, has no lines or its reading is cancelled. The
// signals are connected by then, so closeWin is still needed to undo them.
bool PoiskTxt::openWin(const QString &name, const QString &title)
{
    qDebug() << "PoiskTxt::openWin:" << name << title << (zagolovok ? zagolovok->geometry() : QRect());
    fileName = name;
    if (zagolovok)
        zagolovok->setText(title);
    focusWatch.start(this, &PoiskTxt::slFocusChanged);
    // UniqueConnection keeps a second openWin without a closeWin between from handling each key
    // twice.
    connect(win, &StdWin::kbkxy, this, &PoiskTxt::kxy, Qt::UniqueConnection);
    connect(win, &StdWin::snInPsKey, this, &PoiskTxt::slInPsKey, Qt::UniqueConnection);
    if (!SysLoad::isVneshKlav())
        win->show();
    poleObraz->setFocus();
    rptOk = false;
    if (!setFile())
        return false;
    qDebug() << "PoiskTxt::/openWin:";
    return true;
}

void PoiskTxt::closeWin()
{
    qDebug() << "PoiskTxt::closeWin:";
    errCancel();
    if (win) {
        win->hide();
        disconnect(win, &StdWin::kbkxy, this, &PoiskTxt::kxy);
        disconnect(win, &StdWin::snInPsKey, this, &PoiskTxt::slInPsKey);
    }
    focusWatch.stop();
    qDebug() << "PoiskTxt::/closeWin:";
}

// Resets the view to the first line of fileName. Nothing reacts to table cells until cellsOn is
// set at the end, because filling the table can itself move the current cell.
bool PoiskTxt::setFile()
{
    top = curLine = 0;
    cellsOn = false;
    if (!setPos() || lines == 0)
        return false;
    visRows = qMin(fitRows, lines);
    tabViewSetRowsItems(tab, visRows, view);
    setRowHeights();
    records->setText(tr("Строк %1").arg(lines));
    // With signals blocked, setting the range and value cannot call slValueChanged before the rows
    // are filled.
    tabBar->blockSignals(true);
    tabBar->setPageStep(qMax(1, visRows - 1));
    tabBar->setRange(0, lines - 1);
    tabBar->setValue(0);
    tabBar->blockSignals(false);
    selRow = -1;
    // No real line is -1, so the slValueChanged(0) below sees a change and selects row 0. That
    // path does not redraw, hence outTabWid runs first.
    curLine = -1;
    outTabWid();
    slValueChanged(0);
    cellsOn = true;
    return true;
}

// Builds index, the byte offset of each line. For a file holding "ab", newline, "cde", newline the
// offsets are 0 and 3 and lines becomes 2. The file is opened without text translation, so the
// offsets are true positions for seek.
bool PoiskTxt::setPos()
{
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    setRptExecWin(win);
    if (rptOk)
        rptWin->title->setText(tr("Чтение файла"));
    goOn = true;
    index.clear();
    QByteArray longest;
    int n = 0;
    while (!textAtEnd(file)) {
        index.append(qint32(file.pos()));
        const QByteArray line = file.readLine();
        if (line.size() > longest.size())
            longest = line;
        if (++n % kEvery == 0) {
            progress(tr("Чтение"), n, 0);
            // Lets a click on the cancel button reach slOtmena, which clears goOn; without it the
            // loop could not be stopped.
            QCoreApplication::processEvents();
            if (!goOn)
                break;
        }
    }
    lines = index.size();
    file.close();
    delRptExecWin();
    if (!goOn)
        return false;
    goOn = false;
    // Just the line with the most bytes is measured. Column 0 becomes wide enough for it, but no
    // narrower than the space derived from dk_width.
    const QString text = QString::fromUtf8(longest).trimmed();
    const int wpx = QFontMetrics(tab->font()).horizontalAdvance(text) + 10;
    tab->setColumnWidth(0, qMax(wpx, dk_width - tab->verticalScrollBar()->sizeHint().width() - 30));
    return true;
}

// Redraws the rows from top onwards by reading the file again. With top 40 and visRows 20, rows 0
// to 19 show the lines labelled 41 to 60.
void PoiskTxt::outTabWid()
{
    if (top < 0 || top >= index.size() || !file.open(QIODevice::ReadOnly))
        return;
    if (!file.seek(index.at(top))) {
        file.close();
        return;
    }
    // poisk opens its stream with the same second argument, 3. Keep the two equal so that a search
    // matches the text that is displayed.
    TextStream ts(&file, 3);
    const int end = qMin(lines, top + visRows);
    QStringList labels;
    int r = 0;
    for (int i = top; i < end; ++i, ++r) {
        const QString s = ts.readLine();
        if (QTableWidgetItem *it = tab->item(r, 0))
            it->setText(s);
        labels << QString::number(i + 1);
    }
    // Rows past the end of the file are blanked, or they would keep text from the previous
    // position.
    for (; r < tab->rowCount(); ++r) {
        clearRow(r);
        labels << QString();
    }
    tab->setVerticalHeaderLabels(labels);
    file.close();
}

void PoiskTxt::setRowHeights()
{
    tab->verticalHeader()->setFont(tab->font());
    tab->verticalHeader()->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(tab->font().pointSize()));
    // Lowers the smallest allowed section, so the style's minimum cannot make rows taller than
    // rowH.
    tab->verticalHeader()->setMinimumSectionSize(1);
    for (int i = 0; i < tab->rowCount(); ++i)
        tab->setRowHeight(i, rowH);
}

void PoiskTxt::clearRow(int r)
{
    for (int c = 0; c < tab->columnCount(); ++c)
        if (QTableWidgetItem *it = tab->item(r, c))
            it->setText(QString());
}

void PoiskTxt::selectRow(int r)
{
    // selRow is stored before the table is told. The cell change that follows then finds row ==
    // selRow in touched and stops there.
    selRow = r;
    tab->selectRow(r);
    poleObraz->setFocus();
}

// Puts w at the bottom of the window and gives the table the height left above it. With h 400 and
// rowH 20, visRows is 400 / 20 - 2 = 18.
void PoiskTxt::resizeTabWid(QWidget *w)
{
    moveBottom(win->height(), w);
    const int h = qMax(0, w->y() - tab->y());
    tab->resize(tab->width(), h);
    tabBar->setGeometry(tabBar->x(), tab->y(), tabBar->width(), h);
    visRows = qMax(1, h / rowH - 2);
    tab->setRowCount(visRows);
}

void PoiskTxt::slValueChanged(int v)
{
    cellsOn = false;
    if (v != curLine) {
        const int delta = v - curLine;
        curLine = v;
        if (v >= top && v < top + visRows) {
            selectRow(v - top);
        } else {
            if (lines - v < visRows) {
                if (lines <= visRows) {
                    top = 0;
                } else if (delta > 0) {
                    top = top + delta;
                    if (lines - top < visRows)
                        top = lines - visRows;
                } else {
                    top = lines - visRows;
                }
            } else {
                // Going up, v becomes the first row. Going down, top moves by the same distance as
                // the line, which keeps the highlight on its row.
                top = delta < 0 ? v : top + delta;
            }
            outTabWid();
            selectRow(curLine - top);
        }
    }
    cellsOn = true;
}

void PoiskTxt::slUp()
{
    if (curLine > 0)
        tabBar->setValue(curLine - 1);
    // setValue emits nothing when the value is unchanged, so the row is selected again here to
    // restore highlight and focus at the first line too.
    selectRow(selRow);
}

void PoiskTxt::slDn()
{
    if (curLine < lines - 1)
        tabBar->setValue(curLine + 1);
    selectRow(selRow);
}

void PoiskTxt::slPgUp()
{
    tabBar->setValue(qMax(0, curLine - visRows + 1));
    selectRow(selRow);
}

void PoiskTxt::slPgDn()
{
    tabBar->setValue(qMin(lines - 1, curLine + visRows - 1));
    selectRow(selRow);
}

void PoiskTxt::slFileHome()
{
    tabBar->setValue(0);
    selectRow(selRow);
}

void PoiskTxt::slFileEnd()
{
    tabBar->setValue(lines - 1);
    selectRow(selRow);
}

// Turns a row the user picked into a file line and lets tabBar do the move. Rows below the last
// line are clamped to it. cellsOn filters out cell changes made by the program itself.
void PoiskTxt::touched(int row)
{
    if (!cellsOn || row < 0 || row == selRow)
        return;
    tabBar->setValue(qMin(top + row, lines - 1));
    cellsOn = false;
    selectRow(curLine - top);
    cellsOn = true;
}

void PoiskTxt::slCellClicked(int row, int col)
{
    Q_UNUSED(col);
    touched(row);
}

void PoiskTxt::slcurrentCellChanged(int row, int col, int prow, int pcol)
{
    Q_UNUSED(col);
    Q_UNUSED(prow);
    Q_UNUSED(pcol);
    touched(row);
}

// Switches to the viewing keyboard. The table height and visRows are recomputed only when
// isVneshKlav() is false, since otherwise no keyboard is swapped.
void PoiskTxt::setProsmotr()
{
    qDebug() << "PoiskTxt::prosmotr:";
    if (!SysLoad::isVneshKlav()) {
        stdKlav->block.widget->hide();
        prosmKlav.widget->show();
        resizeTabWid(prosmKlav.widget);
    }
    qDebug() << "PoiskTxt::prosmotr 1:";
    // Rebuilding the rows may move the current cell, which touched must not take for a click.
    cellsOn = false;
    visRows = qMin(visRows, lines);
    tabViewSetRowsItems(tab, visRows, view);
    setRowHeights();
    tabBar->setPageStep(qMax(1, visRows - 1));
    tabBar->setRange(0, qMax(0, lines - 1));
    cellsOn = true;
    outTabWid();
    qDebug() << "PoiskTxt::/prosmotr:";
}

// The counterpart of setProsmotr: it brings back the standard keyboard and fits the table above
// it.
void PoiskTxt::setPoisk()
{
    qDebug() << "PoiskTxt::setPoisk:";
    if (!SysLoad::isVneshKlav()) {
        prosmKlav.widget->hide();
        stdKlav->block.widget->show();
        resizeTabWid(stdKlav->block.widget);
    }
    qDebug() << "PoiskTxt::setPoisk 1:";
    cellsOn = false;
    visRows = qMin(visRows, lines);
    tabViewSetRowsItems(tab, visRows, view);
    setRowHeights();
    tabBar->setPageStep(qMax(1, visRows - 1));
    tabBar->setRange(0, qMax(0, lines - 1));
    cellsOn = true;
    outTabWid();
    qDebug() << "PoiskTxt::/setPoisk:";
}

// Looks for the pattern line by line, ignoring case, so text that runs over a line break does not
// match. While the viewing keyboard is shown, the call just returns to search mode.
void PoiskTxt::poisk()
{
    if (prosmKlav.widget && prosmKlav.widget->isVisible()) {
        setPoisk();
        return;
    }
    const QString pattern = poleObraz->text();
    qDebug() << "PoiskTxt::poisk:" << pattern;
    if (pattern.isEmpty()) {
        error(tr("Не задан образец."));
        return;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        error(tr("Не открыт файл <%1>.").arg(fileName));
        return;
    }
    if (curLine >= lines - 1) {
        f.close();
        return;
    }
    const int start = fromCurrent ? curLine : curLine + 1;
    if (start >= index.size() || !f.seek(index.at(start))) {
        f.close();
        error(tr("Ошибка установки."));
        return;
    }
    TextStream ts(&f, 3);
    setRptExecWin(win);
    if (rptOk)
        rptWin->title->setText(tr("Поиск"));
    goOn = true;
    bool found = false;
    // line counts the stream's reads but serves as a position in index, so both must split the
    // file into lines the same way.
    int line = start;
    int sinceCheck = 0;
    while (!ts.atEnd()) {
        const QString s = ts.readLine();
        if (s.indexOf(pattern, 0, Qt::CaseInsensitive) >= 0) {
            found = true;
            break;
        }
        ++line;
        if (++sinceCheck == kEvery) {
            sinceCheck = 0;
            qDebug() << "PoiskTxt::poisk lines:" << line;
            QCoreApplication::processEvents();
            if (!goOn)
                break;
        }
    }
    f.close();
    delRptExecWin();
    // goOn is still true when the loop reaches the end by itself, so false here means that
    // slOtmena ran.
    const bool cancelled = !found && goOn == false && line < lines;
    if (cancelled) {
        error(tr("Отмена оператором."));
        goOn = false;
    } else if (!found) {
        error(tr("Образец не найден."));
    }
    // After a search to the end, line equals lines, one past the last. With 100 lines it is
    // clamped from 100 to 99.
    tabBar->setValue(qMin(line, lines - 1));
    selectRow(selRow);
    fromCurrent = false;
}

void PoiskTxt::slVvod(QKeyEvent *ev)
{
    if (!ev)
        return;
    const int c = ev->key() | (int(ev->modifiers()) & kModMask);
    qDebug() << "PoiskTxt::slVvod:" << ev << QString::number(c, 16);
    if (c == fkVihod) {
        emit esc();
        return;
    }
    if (c == Qt::Key_Escape || c == fkOtmena) {
        slEsc();
        return;
    }
    // The next key closes an open error message and clears the pattern too, so typing begins a new
    // one.
    if (isErrWinVisible(errWin))
        errCancel();
    if (c == fkPechat || c == Qt::Key_Print) {
        emit pechat();
    } else if (c == fkProsmotr) {
        setProsmotr();
    } else if (c == 63) {
        setPoisk();
    } else if (c == fkPoisk) {
        poisk();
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
        slFileEnd();
    } else if (c == Qt::Key_Backspace || c == Qt::Key_Delete || c == Qt::Key_Left || c == Qt::Key_Right
               || !(c & 0x01000000)) {
        // Editing keys and printable ones go to the pattern field. Qt marks special keys with bit
        // 0x01000000; Shift and Ctrl use other bits, so shifted letters still pass. sendEvent
        // delivers at once, which allows a copy on the stack.
        QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text());
        QCoreApplication::sendEvent(poleObraz, &copy);
        poleObraz->setFocus();
    }
}

// A one-character pk is typed into the pattern field; a longer one is a command name, and unknown
// names are ignored.
void PoiskTxt::slInPsKey(InPsKey key)
{
    const QString pk = key.pk;
    if (pk.size() == 1) {
        QKeyEvent ev(QEvent::KeyPress, key.kod, Qt::NoModifier, pk);
        QCoreApplication::sendEvent(poleObraz, &ev);
        poleObraz->setFocus();
        return;
    }
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpWin)
            helpWin->exec();
    } else if (pk == QLatin1String("VVERH")) {
        slUp();
    } else if (pk == QLatin1String("VNIZ")) {
        slDn();
    } else if (pk == QLatin1String("CVVERH")) {
        slPgUp();
    } else if (pk == QLatin1String("CVNIZ")) {
        slPgDn();
    } else if (pk == QLatin1String("FVVERH")) {
        slFileHome();
    } else if (pk == QLatin1String("FVNIZ")) {
        slFileEnd();
    } else if (pk == QLatin1String("POISK")) {
        poisk();
    } else if (pk == QLatin1String("PROSMOTR")) {
        setProsmotr();
    } else if (pk == QLatin1String("PECHAT")) {
        emit pechat();
    } else if (pk == QLatin1String("VIHOD")) {
        emit esc();
    } else if (pk == QLatin1String("OTMENA")) {
        slEsc();
    }
}

// Finds which keyboard the press came from and asks it for both an event and a pk name. A known
// name wins; otherwise the event goes through slVvod as if typed.
void PoiskTxt::kxy(TypeKXY k)
{
    QKeyEvent *ev = nullptr;
    QString pk;
    if (k.k > 99) {
        ev = prosmKbd ? prosmKbd->toKeyEvent(k) : nullptr;
        pk = getPk(k, &prosmKeys);
    } else if (stdKlav) {
        ev = stdKlav->toKeyEvent(k);
        pk = stdKlav->getPk(k);
    }
    qDebug() << "PoiskTxt::kxy state kxy:" << k.k << k.x << k.y << pk;
    if (pk == QLatin1String("POISK"))
        poisk();
    else if (pk == QLatin1String("PROSMOTR"))
        setProsmotr();
    else if (pk == QLatin1String("PECHAT"))
        emit pechat();
    else if (pk == QLatin1String("VIHOD"))
        emit esc();
    else if (pk == QLatin1String("OTMENA"))
        slEsc();
    else if (ev)
        slVvod(ev);
    // The event belongs to this method, also when a command name was used instead of it. It may be
    // null.
    delete ev;
}

// Works in two steps: an open error message is closed first, and just the next call lets a search
// start from the current line again.
void PoiskTxt::slEsc()
{
    if (isErrWinVisible(errWin)) {
        errCancel();
        return;
    }
    poleObraz->clear();
    fromCurrent = true;
}

void PoiskTxt::errClick()
{
    // A mouse press or release that arrives while error() is still opening the window must not
    // close it.
    if (!errOpening)
        errCancel();
}

void PoiskTxt::slFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    Q_UNUSED(now);
    if (!focusHold)
        return;
    // setFocus raises another focus change, which would call this slot again; the flag is down
    // meanwhile to break that loop.
    focusHold = false;
    poleObraz->setFocus();
    focusHold = true;
}

void PoiskTxt::slOtmena()
{
    qDebug() << "PoiskTxt::slOtmena:";
    goOn = false;
}

void PoiskTxt::error(const QString &text)
{
    errOpening = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'Отмена'"), errWin, true);
    errOpening = false;
}

// Closing the message also empties the pattern field. closeWin uses this as well, so no pattern is
// carried over to the next file.
void PoiskTxt::errCancel()
{
    errWinZakr(errWin, QString());
    if (poleObraz)
        poleObraz->clear();
}

void PoiskTxt::progress(const QString &caption, qint64 value, qint64 total)
{
    // Without a total the plain count is shown, otherwise a percentage rounded to the nearest
    // whole number: 2 of 3 gives (200 + 1) / 3 = 67.
    const QString v = total == 0 ? QString::number(value)
                                 : QStringLiteral("%1%").arg((value * 100 + total / 2) / total);
    if (rptWin && rptWin->state)
        rptWin->state->setText(caption + QLatin1Char(' ') + v);
}

// Replaces any earlier progress window. If the new one fails, rptWin is null and rptOk false, so
// callers test rptOk before using rptWin and carry on without it.
void PoiskTxt::setRptExecWin(QWidget *parent)
{
    delRptExecWin();
    rptWin = new RptExecWin(&rptOk, parent, true, QString());
    if (!rptOk) {
        delete rptWin;
        rptWin = nullptr;
        return;
    }
    rptWin->show();
    connect(rptWin->otmena, &QPushButton::clicked, this, &PoiskTxt::slOtmena);
    connect(rptWin, &RptExecWin::snOtmena, this, &PoiskTxt::slOtmena);
}

void PoiskTxt::delRptExecWin()
{
    delete rptWin;
    rptWin = nullptr;
    // Cleared together with the pointer, so rptOk is not left true for a deleted window.
    rptOk = false;
}
