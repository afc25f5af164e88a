/*
 * Shows a text file in a table as a modal dialog and searches it for a typed pattern. The
 * constructor builds the window, its keyboards and the error panel; exec() then has setFile()
 * index the file and runs the dialog loop. firstRow and curRow are zero-based file lines, the top
 * one on the page and the current one. Movement runs through setBar() and the scroll bar to
 * slValueChanged(), which refills the table by outTabWid() when the line is off the page. Keys
 * arrive in slInPsKey() and kxy(), and kxy() hands what it does not handle to slVvod().
 */
#include "ui/PoiskTxtDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "admin/win/RptExecWin.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/TextHelpers.h"
#include "common/TextStream.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/TabDlgHelpers.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {

QString txtName() { return QStringLiteral("Поиск по текст.файлу"); }

// The table and the search both take their text from here, so a pattern is compared with what the
// user sees. The loop removes a whole run of CR and LF at the end: "abc\r\n" and "abc\n" both give
// "abc".
QString lineText(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

PoiskTxtDlg::PoiskTxtDlg(const QString &fileName_, const QString &title, QWidget *parent, bool *ok, bool viewOnly,
                         int stdWidth, const QString &placement)
    : QObject(parent), flViewOnly(viewOnly), fileName(fileName_)
{
    // Each early return below leaves the flag false, and the members not reached yet stay null.
    // exec() and the destructor accept such a half-built object.
    setBoolFlag(ok, false);
    // 1.
    win = new PoiskWin(QStringLiteral("PskTxtDlgWin"), &keyToPk, parent);
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    resizeWidgetOnParentVI(win, parent);
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::PoiskTxtDlg: %1 %2 %3 %4")
                         .arg(fileName)
                         .arg(stdWidth)
                         .arg(placement)
                         .arg(parent ? QStringLiteral("%1x%2").arg(parent->width()).arg(parent->height())
                                     : QStringLiteral("-")));
    // 2.
    if (!creKeyToPk(txtName(), &keyToPk, &helpList))
        return;
    bool hok = false;
    helpKlav = new HelpKlav(&helpList, txtName(), win, &hok, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!hok) {
        SysLoad::logText(QStringLiteral("PoiskTxtDlg::PoiskTxtDlg helpklav:"));
        delete helpKlav;
        helpKlav = nullptr;
    }
    // 3.
    KbdWid kw;
    txtWid = kw.widkbdWidget(txtName(), QStringLiteral("PskTxtDlg"), win, nullptr, 0, nullptr, true, true, false);
    if (!txtWid.widget)
        return;
    win->resize(txtWid.widget->size());
    setWidVisible(txtWid);
    QWidget *w = txtWid.widget;
    tabWid = w->findChild<QTableWidget *>(QStringLiteral("TabWid"));
    tabBar = w->findChild<QScrollBar *>(QStringLiteral("TabBar"));
    if (!tabWid || !tabBar)
        return;
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::PoiskTxtDlg pointSize: %1").arg(tabWid->font().pointSize()));
    tabWid->show();
    tabBar->show();
    tabWid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabWid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    lbZagolovok = w->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    lbRecords = w->findChild<QLabel *>(QStringLiteral("Records"));
    lbPoleNazv = w->findChild<QLabel *>(QStringLiteral("PoleNazv"));
    lePoleObraz = w->findChild<LineEdit *>(QStringLiteral("PoleObraz"));
    if (lbRecords && lbZagolovok)
        lbRecords->setFont(lbZagolovok->font());
    if (!lbZagolovok || !lbPoleNazv || !lePoleObraz)
        return;
    lbZagolovok->setText(title);
    lbPoleNazv->setText(tr("Образец"));
    lbZagolovok->show();
    lbPoleNazv->show();
    lePoleObraz->show();
    connect(lePoleObraz, &LineEdit::sgRusLat, &stdKlav, &StdKlav::chgRusLat);
    // The string form of connect is needed here: keyPressEvent is a private slot of PoiskWin, so
    // its address cannot be taken from this class, while a lookup by name at run time still finds
    // it.
    connect(lePoleObraz, SIGNAL(sgHelp(QKeyEvent *)), win, SLOT(keyPressEvent(QKeyEvent *)));
    connect(tabBar, &QScrollBar::valueChanged, this, &PoiskTxtDlg::slValueChanged);
    connect(tabWid, &QTableWidget::cellClicked, this, &PoiskTxtDlg::slCellClicked);
    connect(tabWid, &QTableWidget::currentCellChanged, this, &PoiskTxtDlg::slcurrentCellChanged);
    // 4. The function-key row.
    if (!stdKlav.init(win))
        return;
    stdKlav.fkClear(stdKlav.fkWidth());
    // The first argument is the key's slot and must agree with the number given to tabDlgFkCode()
    // below, or slVvod() would act on the wrong key. Each slot is the previous one plus its second
    // argument: 0+2=2, 2+5=7, 7+5=12.
    stdKlav.setFK(0, 2, tr("Выход"), 18, QString(), QString());
    stdKlav.setFK(2, 5, tr("Поиск"), 18, QString(), QString());
    stdKlav.setFK(7, 5, tr("Просмотр"), 18, QString(), QString());
    stdKlav.setFK(12, 2, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
    stdKlav.setKeyNameForEnter(QStringLiteral("\\Печать"), nullptr, true);
    fkVihod = tabDlgFkCode(0);
    fkPoisk = tabDlgFkCode(2);
    fkProsmotr = tabDlgFkCode(7);
    fkOtmena = tabDlgFkCode(12);
    fkVibor = Qt::Key_Enter;
    // 5. The view keyboard.
    KbdWid kb;
    const QString full = txtName() + QStringLiteral("/Клавиатура просмотра");
    QString kbName = full;
    // A view-only dialog first tries its own keyboard and falls back to the full one when that
    // cannot be built. kbName ends as the name of the keyboard really used, which LetDigKbd needs.
    if (flViewOnly) {
        kbName = txtName() + QStringLiteral("/Клавиатура только просмотра");
        prosmKlav = kb.kbdWidget(kbName, QStringLiteral("ProsmKlav"), win, 100, &prosmKeys, true);
    }
    if (!prosmKlav.widget) {
        kbName = full;
        prosmKlav = kb.kbdWidget(kbName, QStringLiteral("ProsmKlav"), win, 100, &prosmKeys, true);
    }
    if (!prosmKlav.widget)
        return;
    prosmKbd = new LetDigKbd(prosmKlav, &prosmKeys, kbName, QString(), this);
    QWidget *row = stdKlav.block.widget;
    row->show();
    setWidHidden(prosmKlav);
    // 6.
    focusWatch.start(this, &PoiskTxtDlg::slFocusChanged);
    connect(win, &PoiskWin::kbkxy, this, &PoiskTxtDlg::kxy);
    connect(win, &PoiskWin::snInPsKey, this, &PoiskTxtDlg::slInPsKey);
    moveBottom(win->height(), row);
    moveBottom(win->height(), prosmKlav.widget);
    // The row has been moved to its place by now, so its top is the lower limit of the table. With
    // the table at y=60 and the row at y=500 both the table and the bar become 440 high.
    const int th = qMax(0, row->y() - tabWid->y());
    tabWid->resize(tabWid->width(), th);
    tabBar->resize(tabBar->width(), th);
    win->show();
    // 7. The error line.
    errWin = setErrWin(txtName() + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), win, false, -1);
    // The dialog also works without this panel: errWinOtkr() then does nothing, and errorText()
    // still returns the last message.
    if (errWin.win.widget) {
        setWidHidden(errWin.win);
        moveBottom(row->y(), errWin.win.frame ? errWin.win.frame : errWin.win.widget);
        if (errWin.message) {
            connect(errWin.message, &MLabel::mousePressLeftButton, this, &PoiskTxtDlg::errClick);
            connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &PoiskTxtDlg::errClick);
        }
    }
    // 8. The table font and rows.
    QFont f = tabWid->font();
    int fs = 0;
    // The size is looked up under the screen type dk_type. A missing or non-positive value keeps
    // the font of the window's description.
    if (relItemInt(txtName() + QStringLiteral("/Шрифт/TabWid/") + dk_type, QStringLiteral("fs"), &fs) && fs > 0)
        f.setPointSize(fs);
    tabWid->setFont(f);
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::PoiskTxtDlg fs: %1").arg(f.pointSize()));
    rowHeight = QFontMetrics(f).lineSpacing() + 2;
    // One row less than fits is used, and never fewer than one: a height of 400 with rows of 20
    // gives 19. maxPageRows keeps this figure because setFile() lowers pageRows for a short file.
    maxPageRows = pageRows = qMax(1, tabWid->height() / rowHeight - 1);
    tabWid->setRowCount(pageRows);
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::PoiskTxtDlg tabwid: %1 %2").arg(rowHeight).arg(pageRows));
    float kx = 1, ky = 1;
    if (getResizeKoef(txtName(), &kx, &ky))
        SysLoad::logText(QStringLiteral("PoiskTxtDlg::PoiskTxtDlg kx ky: %1 %2").arg(kx).arg(ky));
    // 9. The view.
    viewDsr = tabViewCreTabDsr(QStringLiteral("поиск по текст.файлу/дк"), 1.0f, 1.0f);
    if (!viewDsr)
        return;
    viewDsr->pointSize = f.pointSize();
    tabViewSetTab(tabWid, viewDsr, true);
    tabWid->setFont(f);
    // The first search must include the current line, since nothing has been matched yet.
    flStartAtCur = true;
    // Until now slFocusChanged() ignored the focus changes caused by building the window.
    flFocus = true;
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::/setPoiskParm:"));
    setBoolFlag(ok, true);
}

PoiskTxtDlg::~PoiskTxtDlg()
{
    // Stopped before anything is destroyed, so that focus moving between dying widgets does not
    // call slFocusChanged().
    focusWatch.stop();
    closeRptWin();
    // The key descriptors own their pkList through a plain pointer, so clearing the list would not
    // free them.
    for (PbKeyDescr &d : prosmKeys)
        delete d.pkList;
    delete win;
}

// isHidden() tells whether the block itself was hidden, whatever the state of the window around
// it; isVisible() would also be false while the whole window is hidden.
bool PoiskTxtDlg::isViewMode() const { return prosmKlav.widget && !prosmKlav.widget->isHidden(); }

int PoiskTxtDlg::exec()
{
    // viewDsr is created last in the constructor, so a null here also covers a construction that
    // stopped halfway.
    if (!win || !viewDsr)
        return 0;
    if (flViewOnly)
        setProsmotr();
    lePoleObraz->setFocus();
    if (!setFile()) {
        win->hide();
        SysLoad::logText(QStringLiteral("PoiskTxtDlg::/exec: 0"));
        return 0;
    }
    // The window was visible while the file was read, as the parent of the progress window. Qt
    // applies modality when a window is shown, so it has to be hidden before QDialog::exec() shows
    // it again as modal.
    win->hide();
    const int r = win->exec();
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::/exec: %1").arg(r));
    return r;
}

void PoiskTxtDlg::setRptExecWin(QWidget *parent)
{
    bool ok = false;
    rptWin = new RptExecWin(&ok, parent, true, txtName());
    flRptWin = ok;
    // Without the progress window the work still goes on: rptWin is null, and progress() and the
    // callers test for that. It then cannot be cancelled from that window.
    if (!ok) {
        delete rptWin;
        rptWin = nullptr;
        return;
    }
    rptWin->show();
    connect(rptWin->otmena, &QPushButton::clicked, this, &PoiskTxtDlg::slOtmena);
    connect(rptWin, &RptExecWin::snOtmena, this, &PoiskTxtDlg::slOtmena);
}

void PoiskTxtDlg::closeRptWin()
{
    delete rptWin;
    rptWin = nullptr;
    flRptWin = false;
}

void PoiskTxtDlg::progress(const QString &text, long long count, long long total)
{
    if (!rptWin || !rptWin->state)
        return;
    // With a zero total the length is unknown and the bare count is shown. Otherwise half of the
    // total is added to round to the nearest percent: 2 of 3 gives (200+1)/3 = 67%.
    const QString n = total == 0 ? QString::number(count)
                                 : QStringLiteral("%1%").arg((count * 100 + total / 2) / total);
    rptWin->state->setText(text + QLatin1Char(' ') + n);
}

bool PoiskTxtDlg::setFile()
{
    // Both start at 1 so that slValueChanged(0) at the end sees a changed line lying above the
    // page. With 0 it would return at once and the table would stay empty.
    firstRow = curRow = 1;
    // While this is false, cell signals from filling the table are ignored by slCellClicked().
    flCells = false;
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    setRptExecWin(win);
    if (rptWin && rptWin->title)
        rptWin->title->setText(tr("Чтение файла"));
    flGoOn = true;
    lineOffsets.clear();
    QByteArray longest;
    bool cancelled = false;
    while (!textAtEnd(file)) {
        lineOffsets.append(int(file.pos()));
        const QByteArray line = file.readLine();
        if (line.size() > longest.size())
            longest = line;
        // Events are handled once per 1001 lines; only then can a press on Cancel reach
        // slOtmena(), which clears flGoOn. A cancelled reading makes this method return false, and
        // exec() ends with 0.
        if (lineOffsets.size() % 1001 == 0) {
            progress(tr("Чтение"), lineOffsets.size(), 0);
            QCoreApplication::processEvents();
            if (!flGoOn) {
                cancelled = true;
                break;
            }
        }
    }
    rowCount = lineOffsets.size();
    file.close();
    closeRptWin();
    if (!cancelled) {
        // The column takes the width of the line with the most bytes, measured in the table's
        // font, but not less than the screen width without the bar and 30 more pixels.
        const int tw = QFontMetrics(tabWid->font()).horizontalAdvance(lineText(longest));
        tabWid->setColumnWidth(0, qMax(tw, dk_width - tabBar->width() - 30));
        flGoOn = false;
    }
    if (cancelled || rowCount == 0)
        return false;
    // A file shorter than the page gets as many table rows as it has lines: 5 lines give 5 rows.
    pageRows = qMin(maxPageRows, rowCount);
    tabViewSetRowsItems(tabWid, pageRows, viewDsr);
    if (lbRecords)
        lbRecords->setText(tr("Строк %1").arg(rowCount));
    // Changing the range or value would otherwise emit valueChanged and run slValueChanged()
    // before the bar is fully set up. It is called once by hand below instead.
    tabBar->blockSignals(true);
    tabBar->setRange(0, rowCount - 1);
    tabBar->setPageStep(qMax(0, pageRows - 1));
    tabBar->setValue(0);
    tabBar->blockSignals(false);
    selRow = -1;
    slValueChanged(0);
    flCells = true;
    return true;
}

void PoiskTxtDlg::outTabWid()
{
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (firstRow < 0 || firstRow >= lineOffsets.size() || !file.seek(lineOffsets.at(firstRow))) {
        file.close();
        return;
    }
    // The page may run past the end of the file. With 50 lines, firstRow 45 and 20 rows, end is
    // 50: five rows are filled and the other loop blanks the rest.
    const int end = qMin(rowCount, firstRow + pageRows);
    QStringList headers;
    int i = 0;
    // Page lines are consecutive in the file, so the single seek above is enough and readLine()
    // moves on by itself. Headers show line numbers from 1, hence r + 1.
    for (int r = firstRow; r < end && i < tabWid->rowCount(); ++r, ++i) {
        QTableWidgetItem *it = tabWid->item(i, 0);
        if (!it) {
            it = new QTableWidgetItem;
            tabWid->setItem(i, 0, it);
        }
        it->setText(lineText(file.readLine()));
        headers << QString::number(r + 1);
    }
    for (; i < tabWid->rowCount(); ++i) {
        if (QTableWidgetItem *it = tabWid->item(i, 0))
            it->setText(QString());
        headers << QString();
    }
    tabWid->setVerticalHeaderLabels(headers);
    file.close();
}

void PoiskTxtDlg::selectRow(int row)
{
    selRow = row;
    const bool old = flCells;
    // Selecting a row makes the table emit currentCellChanged, which would come back through
    // slCellClicked() to setBar(). The old value is restored, not simply true, because callers may
    // have cleared the flag themselves.
    flCells = false;
    if (row >= 0 && row < tabWid->rowCount()) {
        tabWid->selectRow(row);
        tabWid->setCurrentCell(row, 0);
    }
    flCells = old;
    lePoleObraz->setFocus();
}

void PoiskTxtDlg::slValueChanged(int v)
{
    if (v == curRow)
        return;
    const bool old = flCells;
    flCells = false;
    const int o = curRow;
    curRow = v;
    // The line is already on the page, so just the selection moves and the file is not read.
    if (v >= firstRow && v < firstRow + pageRows) {
        flCells = old;
        selectRow(v - firstRow);
        return;
    }
    firstRow = pageFirstRow(firstRow, o, v, rowCount, pageRows);
    outTabWid();
    flCells = old;
    selectRow(v - firstRow);
}

void PoiskTxtDlg::setBar(int v)
{
    v = qBound(0, v, qMax(0, rowCount - 1));
    // QScrollBar emits valueChanged only for a new value. When the bar already stands at v the
    // slot must be called directly, or curRow could stay behind the bar.
    if (tabBar->value() == v)
        slValueChanged(v);
    else
        tabBar->setValue(v);
    // slValueChanged() returns early for an unchanged line, for example on Down at the last line;
    // this call still restores the selection and the focus of the pattern field.
    selectRow(curRow - firstRow);
}

void PoiskTxtDlg::slUp() { setBar(curRow - 1); }
void PoiskTxtDlg::slDn() { setBar(curRow + 1); }
void PoiskTxtDlg::slPgUp() { setBar(curRow - pageRows + 1); }
void PoiskTxtDlg::slPgDn() { setBar(curRow + pageRows - 1); }
void PoiskTxtDlg::slFileHome() { setBar(0); }
void PoiskTxtDlg::slFileEnd() { setBar(rowCount - 1); }

void PoiskTxtDlg::slCellClicked(int row, int)
{
    // One mouse click can arrive twice, as currentCellChanged and as cellClicked. The first call
    // sets selRow through setBar(), so the second finds the same row and stops.
    if (!flCells || row == selRow || rowCount == 0)
        return;
    setBar(qMin(firstRow + row, rowCount - 1));
}

void PoiskTxtDlg::slcurrentCellChanged(int row, int col, int, int) { slCellClicked(row, col); }

void PoiskTxtDlg::poisk()
{
    // In the view layout the pattern field's keyboard row is hidden, so this key first brings the
    // search layout back and a second press searches.
    if (isViewMode()) {
        setPoisk();
        return;
    }
    const QString pattern = lePoleObraz->text();
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::poisk: %1").arg(pattern));
    if (pattern.isEmpty()) {
        error(tr("Не задан образец."));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error(tr("Не открыт файл <%1>.").arg(fileName));
        return;
    }
    // After a search the current line has been dealt with and the next one starts below it; after
    // opening or clearing the pattern the current line counts too.
    int n = flStartAtCur ? curRow : curRow + 1;
    if (n >= rowCount) {
        file.close();
        return;
    }
    if (!file.seek(lineOffsets.at(n))) {
        file.close();
        error(tr("Ошибка установки."));
        return;
    }
    setRptExecWin(win);
    if (rptWin && rptWin->title)
        rptWin->title->setText(tr("Поиск"));
    flGoOn = true;
    bool found = false, cancelled = false;
    int done = 0;
    // n moves in step with the reading, so on a match it is the number of the matching line. The
    // events handled inside let slOtmena() stop the loop.
    while (!textAtEnd(file)) {
        if (lineText(file.readLine()).contains(pattern, Qt::CaseInsensitive)) {
            found = true;
            break;
        }
        ++n;
        if (++done % 1001 == 0) {
            SysLoad::logText(QStringLiteral("PoiskTxtDlg::poisk lines: %1").arg(n));
            QCoreApplication::processEvents();
            if (!flGoOn) {
                cancelled = true;
                break;
            }
        }
    }
    // Must come before setBar(): that may call outTabWid(), which opens the same QFile, and
    // opening an open file fails.
    file.close();
    closeRptWin();
    flGoOn = false;
    if (cancelled)
        error(tr("Отмена оператором."));
    else if (!found)
        error(tr("Образец не найден."));
    // Without a match n has reached the line count and setBar() limits it: in a file of 10 lines
    // the current line becomes 9, the last.
    setBar(n);
    flStartAtCur = false;
}

void PoiskTxtDlg::placeTable(QWidget *block)
{
    const int th = qMax(0, block->y() - tabWid->y());
    tabWid->resize(tabWid->width(), th);
    tabBar->resize(tabBar->width(), th);
    // Before the file is read rowCount is 0, and th then stands in as a limit that never bites.
    // Later the page is limited to the lines there are.
    pageRows = qMax(1, qMin(rowCount > 0 ? rowCount : th, th / qMax(1, rowHeight) - 2));
    tabViewSetRowsItems(tabWid, pageRows, viewDsr);
    tabBar->setPageStep(qMax(0, pageRows - 1));
    if (curRow < firstRow || curRow >= firstRow + pageRows)
        firstRow = qMax(0, qMin(curRow, rowCount - pageRows));
    outTabWid();
    selectRow(curRow - firstRow);
}

void PoiskTxtDlg::setProsmotr()
{
    if (tabDlgVneshKlav() || !prosmKlav.widget)
        return;
    stdKlav.block.widget->hide();
    setWidVisible(prosmKlav);
    placeTable(prosmKlav.widget);
}

void PoiskTxtDlg::setPoisk()
{
    if (tabDlgVneshKlav())
        return;
    setWidHidden(prosmKlav);
    stdKlav.block.widget->show();
    placeTable(stdKlav.block.widget);
}

void PoiskTxtDlg::toPattern(QKeyEvent *ev)
{
    lePoleObraz->setFocus();
    // The field gets an event of its own. sendEvent() returns after the delivery, so a copy on the
    // stack is enough.
    QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text());
    QApplication::sendEvent(lePoleObraz, &copy);
}

void PoiskTxtDlg::slInPsKey(InPsKey ipk)
{
    const QString pk = ipk.pk;
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::slInPsKey: %1").arg(pk));
    // A one-character key is typed text and goes to the pattern; longer names are commands, and
    // unknown ones are ignored.
    if (pk.size() == 1) {
        QKeyEvent ev(QEvent::KeyPress, 0, Qt::NoModifier, pk);
        toPattern(&ev);
    } else if (pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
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
        if (!flViewOnly)
            poisk();
    } else if (pk == QLatin1String("PROSMOTR")) {
        setProsmotr();
    } else if (pk == QLatin1String("PECHAT")) {
        emit pechat();
    } else if (pk == QLatin1String("VIHOD")) {
        // This closes the dialog at once with a rejected result, whereas the exit key in slVvod()
        // only emits esc() and leaves closing to the receiver.
        win->pbCancel_clicked();
    } else if (pk == QLatin1String("OTMENA")) {
        slEsc();
    }
}

void PoiskTxtDlg::kxy(TypeKXY k)
{
    QKeyEvent *ev = nullptr;
    QString pk;
    // The view keyboard was built with number 100, so smaller numbers belong to the function-key
    // row. Either way the key event returned is owned here and deleted at the end, also when a
    // command was run instead.
    if (k.k < 100) {
        ev = stdKlav.toKeyEvent(k);
        pk = stdKlav.getPk(k);
    } else {
        ev = prosmKbd ? prosmKbd->toKeyEvent(k) : nullptr;
        pk = getPk(k, &prosmKeys);
    }
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::kxy state kxy: %1 %2").arg(k.toString(), pk));
    if (pk == QLatin1String("POISK")) {
        if (!flViewOnly)
            poisk();
    } else if (pk == QLatin1String("PROSMOTR")) {
        setProsmotr();
    } else if (pk == QLatin1String("PECHAT")) {
        emit pechat();
    } else if (pk == QLatin1String("VIHOD") || pk == QLatin1String("CTRL+ESC")) {
        win->pbCancel_clicked();
    } else if (pk == QLatin1String("OTMENA")) {
        slEsc();
    } else if (ev) {
        slVvod(ev);
    }
    delete ev;
}

void PoiskTxtDlg::slVvod(QKeyEvent *ev)
{
    if (!ev)
        return;
    const int code = tabDlgKeyCode(ev);
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::slVvod: %1").arg(code));
    if (code == fkVihod) {
        emit esc();
        return;
    }
    if (code == Qt::Key_Escape || code == fkOtmena) {
        slEsc();
        return;
    }
    // Exit and Cancel were handled above; any other key first closes an open error panel, which
    // also clears the pattern, and then does its own work.
    if (isErrWinVisible(errWin))
        errCancel();
    if (code == fkVibor || code == Qt::Key_Return || code == Qt::Key_Print)
        emit pechat();
    else if (code == fkProsmotr)
        setProsmotr();
    else if (ev->text() == QLatin1String("?"))
        setPoisk();
    else if (code == fkPoisk)
        poisk();
    else if (code == (int(Qt::Key_Home) | int(Qt::ControlModifier)))
        slFileHome();
    else if (code == (int(Qt::Key_End) | int(Qt::ControlModifier)))
        slFileEnd();
    else if (code == Qt::Key_Up)
        slUp();
    else if (code == Qt::Key_Down)
        slDn();
    else if (code == Qt::Key_PageUp)
        slPgUp();
    else if (code == Qt::Key_PageDown)
        slPgDn();
    else if (code == Qt::Key_Backspace || code == Qt::Key_Delete || code == Qt::Key_Left || code == Qt::Key_Right
             || (ev->key() & 0x01000000) == 0)
        toPattern(ev);
}

void PoiskTxtDlg::slEsc()
{
    // Cancel works in two stages: it closes an open error panel, and with no panel it clears the
    // pattern and lets the next search begin at the current line.
    if (isErrWinVisible(errWin)) {
        errCancel();
    } else {
        lePoleObraz->clear();
        flStartAtCur = true;
    }
}

void PoiskTxtDlg::slOtmena()
{
    SysLoad::logText(QStringLiteral("PoiskTxtDlg::slOtmena:"));
    flGoOn = false;
}

void PoiskTxtDlg::error(const QString &text)
{
    flError = true;
    lastError = text;
    // errWinOtkr() adds to the text still in the panel, so errors not yet dismissed are shown
    // together. flError makes errClick() ignore clicks while the panel is being opened.
    errWinOtkr(1, text, tr("Нажмите клавишу '%1'").arg(tr("Отмена")), errWin, true);
    flError = false;
}

void PoiskTxtDlg::errCancel()
{
    errWinZakr(errWin);
    lePoleObraz->clear();
    lastError.clear();
}

void PoiskTxtDlg::errClick()
{
    if (!flError)
        errCancel();
}

void PoiskTxtDlg::slFocusChanged(QWidget *, QWidget *now)
{
    if (!flFocus || !win || !win->isVisible() || now == lePoleObraz)
        return;
    // setFocus() causes another focus change; the flag keeps it from being handled inside this
    // one.
    flFocus = false;
    lePoleObraz->setFocus();
    flFocus = true;
}
