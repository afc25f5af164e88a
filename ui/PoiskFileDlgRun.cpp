// PoiskFileDlg: opening on a file, paging, the field choice, the searches and
// their narrowing, keys, touches, focus and the error line.

#include "ui/PoiskFileDlg.h"
#include "common/BoundedFile.h"
#include "common/ForeignLimits.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "ui/HelpKlav.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"
#include "ui/TabDlgHelpers.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {
// Qt gives the keypad Enter and the main Return different codes, while fkVibor holds only
// Key_Enter.
bool isEnterCode(int code) { return code == Qt::Key_Enter || code == Qt::Key_Return; }
} // namespace

// Null when no field is chosen yet (curCol is -1) or the number is out of range, so callers have
// to test it.
BinFldDsr *PoiskFileDlg::curFld() const { return viewFlds.value(curCol, nullptr); }

// Runs the dialog until it closes and returns the result of the window's exec, or 0 if there is no
// window. Unlike openWin, it also opens on a file without records.
int PoiskFileDlg::exec(const QString &file, const QString &title_, int col, int row, const QString &fldName)
{
    QStringList names;
    for (BinFldDsr *f : viewFlds)
        names << f->name;
    SysLoad::logText(QStringLiteral("PoiskFileDlg::exec: %1 %2 %3 %4 %5 %6")
                         .arg(file, title_)
                         .arg(col)
                         .arg(row)
                         .arg(fldName, names.join(QLatin1Char(','))));
    if (!win)
        return 0;
    // A known field name wins over col; a number outside the columns falls back to the first one.
    const int byName = getFldNdx(&viewFlds, fldName);
    if (byName >= 0)
        col = byName;
    if (col < 0 || col >= colCount)
        col = 0;
    SysLoad::logText(QStringLiteral("PoiskFileDlg::exec col: %1").arg(col));
    // Every dialog shares the two temporary names: register them again with
    // this table's layout, whatever dialog used them last.
    registerTmpFiles();
    // A message the last opening left is not this one's (hidden with the
    // window, it would show again with it).
    errCancel();
    mainFile = file;
    curCol = col;
    lbZagolovok->setText(title_);
    // slFocusChanged acts only while this global points to the window.
    pwidScMc = win;
    if (!flNoStdKlav && stdKlav.kbd)
        stdKlav.kbd->setRusLetSmall();
    win->show();
    win->setFocus();
    // mainRecs gives, for each shown row, its record number in the main file. With the whole file
    // shown it is simply 0 to n-1; takeResults narrows it after a search.
    mainRecs.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(file, false) : 0;
    for (int i = 0; i < n; ++i)
        mainRecs.append(i);
    hitRecs.clear();
    // The file has to be set before the field: slSectionPressed moves to record 0 and so draws
    // from curFile and rowCount.
    setNewFile(file, 0);
    slSectionPressed(curCol);
    QFile::remove(rezFile);
    QFile::remove(srcFile);
    win->hide();
    const int r = win->exec();
    return r;
}

// Shows the window and returns at once, without waiting for a choice. The result is 0, with
// nothing shown, if the file has no records.
int PoiskFileDlg::openWin(const QString &file, const QString &title_, int col)
{
    if (!win || !fileKesh || fileKesh->getRowsOfFile(file, false) == 0)
        return 0;
    mainFile = file;
    curCol = (col < 0 || col >= colCount) ? 0 : col;
    lbZagolovok->setText(title_);
    pwidScMc = win;
    win->show();
    setNewFile(file, 0);
    slSectionPressed(curCol);
    return 1;
}

// The message is closed before the window is hidden, otherwise it would show again at the next
// opening. Clearing pwidScMc stops the steering of the focus.
void PoiskFileDlg::closeWin()
{
    errCancel();
    if (win)
        win->hide();
    pwidScMc = nullptr;
}

// n counts the rows of the shown file, which after a search is not the main file; -1 means the
// current row. Out of range gives an empty array.
QByteArray PoiskFileDlg::getRec(int n)
{
    if (n == -1)
        n = curRow;
    if (!fileKesh || n < 0 || n >= rowCount)
        return QByteArray();
    return fileKesh->getRec(curFile, n);
}

// If a search left records 4 and 9 of the main file, the second shown row gives 9. The result is
// -1 when the current row has no entry.
int PoiskFileDlg::getMainCurRec() const { return curRow >= 0 && curRow < mainRecs.size() ? mainRecs.at(curRow) : -1; }

// An unknown name changes nothing. A known one also clears the pattern and goes back to the first
// record, as slSectionPressed does.
void PoiskFileDlg::setColPoFld(const QString &name)
{
    const int i = getFldNdx(&viewFlds, name);
    if (i >= 0)
        slSectionPressed(i);
}

// Switches the view to another registered file and puts the cursor on its first record. The calls
// for cells are off through flCells until the new page is drawn.
void PoiskFileDlg::setNewFile(const QString &file, int row)
{
    SysLoad::logText(QStringLiteral("PoiskFileDlg::setNewFile: %1 %2").arg(file).arg(row));
    curFile = file;
    flCells = false;
    rowCount = fileKesh ? fileKesh->getRowsOfFile(file, false) : 0;
    if (lbRecords) {
        lbRecords->setFont(lbZagolovok->font());
        lbRecords->setText(tr("Рядов %1").arg(rowCount));
    }
    pageRows = qMin(maxPageRows, rowCount);
    tabViewSetRowsItems(tabWid, pageRows, viewDsr);
    // Blocked because changing the range or value would call slValueChanged while firstRow and
    // curRow still belong to the former file.
    tabBar->blockSignals(true);
    // The bar counts records, not pages: 250 records give 0 to 249. The page step is one less than
    // the page, so one row stays in sight.
    tabBar->setRange(0, qMax(0, rowCount - 1));
    tabBar->setPageStep(qMax(0, pageRows - 1));
    tabBar->setValue(0);
    tabBar->blockSignals(false);
    selRow = -1;
    // slValueChanged returns early if the value equals curRow, and only selects if it lies on the
    // page. Starting from 1 makes 0 both a change and a row outside the page, which forces a full
    // redraw.
    firstRow = curRow = 1;
    slValueChanged(0);
    flCells = true;
}

// Draws the page that begins at firstRow. Its records are fetched in one read: from 240 with 20
// rows a page and 250 records, end is 250 and 10 are read. Rows left over are blanked, as is their
// number.
void PoiskFileDlg::outTabWid()
{
    const int end = qMin(firstRow + pageRows, rowCount);
    QByteArray recs;
    if (fileKesh && end > firstRow)
        recs = fileKesh->getRecs(curFile, firstRow, end - firstRow).value_or(QByteArray());
    const int len = dsr->recLen;
    QStringList headers;
    for (int i = 0; i < tabWid->rowCount(); ++i) {
        const int r = firstRow + i;
        QByteArray rec;
        // A read that returned less than asked leaves the rest blank: 850 bytes of 100-byte
        // records fill rows 0 to 7.
        if (r < end && len > 0 && (i + 1) * len <= recs.size())
            rec = recs.mid(i * len, len);
        for (int j = 0; j < tabWid->columnCount(); ++j) {
            QTableWidgetItem *it = tabWid->item(i, j);
            if (!it) {
                it = new QTableWidgetItem;
                // The table takes ownership of the item, and later calls use it again.
                tabWid->setItem(i, j, it);
            }
            it->setText(rec.isEmpty() ? QString() : tabViewCellText(&rec, viewFlds.value(j)));
        }
        headers << (rec.isEmpty() ? QString() : QString::number(r + 1));
    }
    tabWid->setVerticalHeaderLabels(headers);
}

// row is a row of the page, not a record of the file.
void PoiskFileDlg::selectRow(int row)
{
    selRow = row;
    // setCurrentCell emits currentCellChanged, which would come back through slCellClicked. The
    // old value is restored rather than true, since callers may have switched it off themselves.
    const bool old = flCells;
    flCells = false;
    if (row >= 0 && row < tabWid->rowCount()) {
        tabWid->selectRow(row);
        tabWid->setCurrentCell(row, qMax(0, curCol));
    }
    flCells = old;
    // Focus does not stay on the table: while flFocus is on, slFocusChanged passes it to the
    // pattern editor, so the user can go on typing.
    tabWid->setFocus();
}

// Cursor moves end here, whether they come from the bar's signal or from setBar. On a page of 10
// starting at 20, record 25 only selects row 5, while record 30 lies outside, so a new firstRow is
// worked out and the page redrawn.
void PoiskFileDlg::slValueChanged(int v)
{
    if (v == curRow)
        return;
    const bool old = flCells;
    flCells = false;
    const int o = curRow;
    curRow = v;
    if (v >= firstRow && v < firstRow + pageRows && rowCount > 0 && o >= 0) {
        flCells = old;
        selectRow(v - firstRow);
        return;
    }
    firstRow = pageFirstRow(firstRow, o, v, rowCount, pageRows);
    outTabWid();
    flCells = old;
    selectRow(v - firstRow);
}

namespace {
// QScrollBar emits valueChanged only on a real change. If it already stands at v, the slot is
// called directly, so that curRow follows in both cases.
void setBar(QScrollBar *bar, int v, PoiskFileDlg *d)
{
    if (bar->value() == v)
        d->slValueChanged(v);
    else
        bar->setValue(v);
}
} // namespace

// The row is selected again even at the top of the file, where nothing moves, so that highlight
// and focus are restored.
void PoiskFileDlg::slUp()
{
    if (curRow > 0)
        setBar(tabBar, curRow - 1, this);
    selectRow(curRow - firstRow);
}

// In an empty file rowCount - 1 is -1, so the test fails and the cursor stays put.
void PoiskFileDlg::slDn()
{
    if (curRow < rowCount - 1)
        setBar(tabBar, curRow + 1, this);
    selectRow(curRow - firstRow);
}

// Moves a page less one row, keeping one row in common: with 20 rows, record 50 goes to 31. It
// stops at record 0.
void PoiskFileDlg::slPgUp()
{
    setBar(tabBar, qMax(0, curRow - pageRows + 1), this);
    selectRow(curRow - firstRow);
}

void PoiskFileDlg::slPgDn()
{
    // With 20 rows, record 50 goes to 69, or to the last record if that comes sooner. The outer
    // qMax is for an empty file, where the last index would be -1.
    setBar(tabBar, qMax(0, qMin(rowCount - 1, curRow + pageRows - 1)), this);
    selectRow(curRow - firstRow);
}

void PoiskFileDlg::slFileHome()
{
    setBar(tabBar, 0, this);
    selectRow(curRow - firstRow);
}

void PoiskFileDlg::slFileEnd()
{
    // qMax keeps the target at 0 when the file is empty.
    setBar(tabBar, qMax(0, rowCount - 1), this);
    selectRow(curRow - firstRow);
}

// One click can arrive twice, as cellClicked and as currentCellChanged; selRow makes the second do
// nothing. flCells holds back changes that the code itself makes.
void PoiskFileDlg::slCellClicked(int row, int)
{
    if (!flCells || row == selRow || rowCount == 0)
        return;
    setBar(tabBar, qMin(firstRow + row, rowCount - 1), this);
    selectRow(curRow - firstRow);
}

void PoiskFileDlg::slcurrentCellChanged(int row, int col, int, int) { slCellClicked(row, col); }

// Chooses the field to search by. This clears the pattern and returns to the first record, but
// leaves the shown file as it is, so a search by another field narrows the former hits. A number
// out of range means the first field.
void PoiskFileDlg::slSectionPressed(int col)
{
    if (viewFlds.isEmpty())
        return;
    // Hiding one editor and showing the other moves the focus, which slFocusChanged would take for
    // the user's doing.
    const bool oldFocus = flFocus;
    flFocus = false;
    if (col < 0 || col >= viewFlds.size())
        col = 0;
    curCol = col;
    // The combo is connected to this very slot and would call it again.
    cbPoleNazv->blockSignals(true);
    cbPoleNazv->setCurrentIndex(col);
    cbPoleNazv->blockSignals(false);
    lePoleObraz->clear();
    // Without this, choose() could take a pattern typed for the new field as already searched,
    // because the same text was used for another field.
    searched.clear();
    setBar(tabBar, 0, this);
    BinFldDsr *f = curFld();
    if (f && f->type == BinFldDsr::ENUM) {
        lePoleObraz->hide();
        // The list keeps the order of enumTexts, since doSearch uses the position in it as the
        // value to look for. A field without texts gives an empty list.
        enumItems = f->enumTexts ? *f->enumTexts : QStringList();
        cbEnum->clear();
        cbEnum->addItems(enumItems);
        cbEnum->show();
        cbEnum->setFocus();
    } else {
        cbEnum->hide();
        lePoleObraz->show();
        lePoleObraz->setReadOnly(false);
        lePoleObraz->setFocus();
    }
    flFocus = oldFocus;
}

// Wraps at both ends. In C++ the remainder of a negative number is negative, hence the added n:
// from field 0 of 5, a step of -1 gives (-1 + 5) % 5 = 4.
void PoiskFileDlg::nextField(int step)
{
    const int n = viewFlds.size();
    if (n == 0)
        return;
    slSectionPressed(((curCol + step) % n + n) % n);
}

void PoiskFileDlg::slPoiskNach() { doSearch(false); }

// Only text can be matched in the middle; for other types the key does the same as a search from
// the start.
void PoiskFileDlg::slPoiskPodstr()
{
    BinFldDsr *f = curFld();
    if (!f || !isText(f->type)) {
        doSearch(false);
        return;
    }
    doSearch(true);
}

// Searches the shown file, not the main one, so each search narrows the one before. Hits go to
// rezFile and their row numbers to rows. Only when both are checked does takeResults change what
// is shown; a bad pattern or no hits leaves the records in place.
void PoiskFileDlg::doSearch(bool substring)
{
    BinFldDsr *f = curFld();
    if (!f)
        return;
    const bool isEnum = f->type == BinFldDsr::ENUM;
    const QString pattern = isEnum ? cbEnum->currentText() : lePoleObraz->text();
    if (pattern.isEmpty())
        return;
    searched = pattern;
    // An old result must not count in the size check below.
    QFile::remove(rezFile);
    BoundedFile src(ForeignLimit::kTable);
    fileToSearch(&src, fileKesh ? fileKesh->getFullName(curFile) : curFile);
    QFile out(rezFile);
    int count = 0;
    QList<int> rows;
    const int len = dsr->recLen;
    if (substring) {
        SysLoad::logText(QStringLiteral("PoiskFileDlg::slPoisk: filerez: %1").arg(rezFile));
        findTextFile(&src, len, pattern, f, &out, &count, nullptr, 0, rez_allrecs, cmp_mid, Qt::CaseInsensitive,
                     &rows);
        QStringList nums;
        for (int r : rows)
            nums << QString::number(r);
        SysLoad::logText(QStringLiteral("PoiskFileDlg::slPoiskPodstr: count: %1 %2").arg(count).arg(nums.join(' ')));
    } else if (isNumber(f->type) || isDigit(f->type) || isBcd(f->type) || isEnum) {
        // These fields are compared in their stored binary form, so the pattern is converted
        // first. An enumeration is looked up by its position in the list, not by its text.
        const QByteArray key = isEnum ? TabDsr::int64ToByteArray(cbEnum->currentIndex(), f)
                                      : TabDsr::reprToByteArray(pattern, f);
        // An empty key means the pattern could not be turned into a value of this field.
        if (key.isEmpty()) {
            error(tr("Неправильный образец."));
            return;
        }
        findBinFile(&src, len, key, f, &out, &count, nullptr, 0, rez_allrecs, cmp_beg, &rows);
        SysLoad::logText(
            QStringLiteral("PoiskFileDlg::slPoisk /findbin count: %1 %2").arg(QString::fromLatin1(key.toHex())).arg(count));
    } else if (isText(f->type)) {
        findTextFile(&src, len, pattern, f, &out, &count, nullptr, 0, rez_allrecs, cmp_beg, Qt::CaseInsensitive,
                     &rows);
    } else {
        error(tr("Поле данного типа не поддерживается."));
        return;
    }
    // The result file must hold every match whole; a write cut short (a full
    // disk) would show a part of the matches as if it were all of them.
    const qint64 expect = qint64(rows.size()) * len;
    // Three hits of 120 bytes need a file of exactly 360. No hits pass as well, since QFileInfo
    // gives size 0 for a file that does not exist. After a binary search the reported count must
    // also agree with the row list.
    const bool cut = out.error() != QFileDevice::NoError || QFileInfo(rezFile).size() != expect
                     || (!substring && !isText(f->type) && count != rows.size());
    if (cut) {
        QFile::remove(rezFile);
        error(tr("Ошибка записи файла результата поиска <%1>.").arg(rezFile));
        return;
    }
    if (rows.isEmpty()) {
        error(tr("Нет такого товара."));
        return;
    }
    hitRecs = rows;
    takeResults(rows.size());
}

// Makes the fresh hits the shown file. Two names are needed because a repeated search reads
// srcFile while it writes rezFile.
void PoiskFileDlg::takeResults(int)
{
    if (fileKesh)
        static_cast<void>(fileKesh->removeFile(srcFile)); // registered or not, it is registered anew below
    // QFile::rename does not overwrite, so the former file has to go first.
    QFile::remove(srcFile);
    if (!QFile::rename(rezFile, srcFile) || (fileKesh && fileKesh->setFileAttr(srcFile, dsr, false, false, true) < 0)) {
        error(tr("Ошибка записи файла результата поиска <%1>.").arg(srcFile));
        return;
    }
    // hitRecs counts rows of the file just searched, so they are translated through the former
    // mainRecs: with {4, 9, 17} and hits {0, 2} the new list is {4, 17}. A hit without an entry
    // becomes -1.
    QList<int> next;
    for (int h : hitRecs)
        next.append(mainRecs.value(h, -1));
    mainRecs = next;
    QStringList m;
    for (int r : mainRecs)
        m << QString::number(r);
    SysLoad::logText(QStringLiteral("PoiskFileDlg::slPoisk rez src: %1 %2 %3").arg(rezFile, srcFile, m.join(' ')));
    setNewFile(srcFile, 0);
    SysLoad::logText(QStringLiteral("PoiskFileDlg::/slPoisk:"));
}

// Undoes all narrowing: mainRecs again maps each row to itself, and the pattern is cleared while
// the chosen field stays.
void PoiskFileDlg::slPoiskMain()
{
    if (isErrWinVisible(errWin))
        errCancel();
    mainRecs.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(mainFile, false) : 0;
    for (int i = 0; i < n; ++i)
        mainRecs.append(i);
    hitRecs.clear();
    setNewFile(mainFile, 0);
    slSectionPressed(curCol);
}

// The signal goes out before the window is closed; false stands for the one current record, true
// in slViborFile for the whole shown set.
void PoiskFileDlg::slViborRec()
{
    SysLoad::logText(QStringLiteral("PoiskFileDlg::slViborRec: %1").arg(curRow));
    emit vibor(false);
    win->pbOK_clicked();
}

void PoiskFileDlg::choose(bool hadError)
{
    if (enterSearchesFirst) {
        // The key that closed a message does no more.
        if (hadError)
            return;
        BinFldDsr *f = curFld();
        // An enumeration counts as nothing typed, so Enter there chooses at once. For other
        // fields, Enter after a search for "12" chooses, but once the text is changed to "123" it
        // searches again.
        const QString typed = f && f->type != BinFldDsr::ENUM ? lePoleObraz->text() : QString();
        if (!typed.isEmpty() && typed != searched) {
            slPoiskPodstr();
            return;
        }
    }
    slViborRec();
}

// A listener can take the set from getCurFile, or as record numbers of the main file from
// getMainCurFileRecs.
void PoiskFileDlg::slViborFile()
{
    SysLoad::logText(QStringLiteral("PoiskFileDlg::slViborFile:"));
    emit vibor(true);
    win->pbOK_clicked();
}

// Swaps the key row for the browsing keyboard; setPoisk swaps them back. If either is lacking,
// only the page is redrawn.
void PoiskFileDlg::setProsmotr()
{
    if (!flNoStdKlav && prosmKlav.widget) {
        if (stdKlav.block.widget)
            stdKlav.block.widget->hide();
        setWidVisible(prosmKlav);
    }
    outTabWid();
}

void PoiskFileDlg::setPoisk()
{
    if (!flNoStdKlav) {
        setWidHidden(prosmKlav);
        if (stdKlav.block.widget)
            stdKlav.block.widget->show();
    }
    outTabWid();
}

void PoiskFileDlg::focusPatternEditor()
{
    if (cbEnum->isVisible())
        cbEnum->setFocus();
    else
        lePoleObraz->setFocus();
}

// Passes a key that reached the window on to the editor of the current field. sendEvent returns
// after the key is handled, so a copy on the stack is enough.
void PoiskFileDlg::toPatternEditor(QKeyEvent *ev)
{
    QWidget *ed = (curFld() && curFld()->type == BinFldDsr::ENUM) ? static_cast<QWidget *>(cbEnum)
                                                                   : static_cast<QWidget *>(lePoleObraz);
    ed->setFocus();
    QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text());
    QApplication::sendEvent(ed, &copy);
}

// Handles keys by name. A name of one character is typed into the pattern; unknown names do
// nothing beyond closing a message.
void PoiskFileDlg::slInPsKey(InPsKey ipk)
{
    const QString pk = ipk.pk;
    SysLoad::logText(QStringLiteral("PoiskFileDlg::slInPsKey: %1").arg(pk));
    if (pk.size() == 1) {
        QKeyEvent ev(QEvent::KeyPress, 0, Qt::NoModifier, pk);
        toPatternEditor(&ev);
        return;
    }
    // Leaving and cancelling come before the message is closed below: slEsc must still see the
    // message, or it would clear the pattern as if there had been none.
    if (pk == QLatin1String("VIHOD")) {
        win->pbCancel_clicked();
        return;
    }
    if (pk == QLatin1String("OTMENA")) {
        slEsc();
        return;
    }
    // errCancel also empties the pattern line, so a search key pressed on a message finds no text
    // there and only closes it. hadError lets choose() do likewise.
    const bool hadError = isErrWinVisible(errWin);
    if (hadError)
        errCancel();
    if (pk == QLatin1String("SLEDPOLE"))
        nextField(1);
    else if (pk == QLatin1String("PREDPOLE"))
        nextField(-1);
    else if (pk == QLatin1String("VIBOR")) {
        if (mode == 2) {
            // Enter searches in the field named by enterFld. Changing the field clears the
            // pattern, so the text is carried over.
            if (!enterFld.isEmpty()) {
                const int i = getFldNdx(&viewFlds, enterFld);
                if (i >= 0 && i != curCol) {
                    const QString keep = lePoleObraz->text();
                    slSectionPressed(i);
                    lePoleObraz->setText(keep);
                }
            }
            slPoiskPodstr();
        } else {
            choose(hadError);
        }
    } else if (pk == QLatin1String("OSNOV"))
        slPoiskMain();
    else if (pk == QLatin1String("POISKNACH") || pk == QLatin1String("MAGNKARTA") || pk == QLatin1String("SCANER"))
        slPoiskNach();
    else if (pk == QLatin1String("POISKPODSTR"))
        slPoiskPodstr();
    else if (pk == QLatin1String("DOP1") && flDop1) {
        emit dop(1);
        win->pbOK_clicked();
    } else if (pk == QLatin1String("DOP2") && flDop2) {
        emit dop(2);
        win->pbOK_clicked();
    } else if (pk == QLatin1String("FVVERH"))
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
    else if (pk == QLatin1String("HELPKLAV") && helpKlav)
        helpKlav->exec();
}

// Handles keys by code; the order of the tests decides which meaning wins. Keys without the
// 0x01000000 bit are the character keys of Qt::Key; together with Backspace, Delete, Left and
// Right they go to the pattern editor if nothing earlier took them. ev may be null, as kxy passes
// on whatever the keyboards return.
void PoiskFileDlg::slVvod(QKeyEvent *ev)
{
    if (!ev)
        return;
    const int code = tabDlgKeyCode(ev);
    if (code == fkVihod) {
        win->pbCancel_clicked();
        return;
    }
    if (code == fkOtmena) {
        slEsc();
        return;
    }
    const bool hadError = isErrWinVisible(errWin);
    if (hadError)
        errCancel();
    // Shift+Tab may arrive as Backtab or as Tab with Shift, so both forms are tested before the
    // plain Tab.
    if (ev->key() == Qt::Key_Backtab || (ev->key() == Qt::Key_Tab && (ev->modifiers() & Qt::ShiftModifier))) {
        nextField(-1);
        return;
    }
    if (ev->key() == Qt::Key_Tab) {
        nextField(1);
        return;
    }
    if (fkVibor != -1 && (code == fkVibor || (fkVibor == Qt::Key_Enter && isEnterCode(code))))
        choose(hadError);
    else if (code == fkViborFile)
        slViborFile();
    else if (code == fkOsnov)
        slPoiskMain();
    else if (code == fkPoiskPodstr)
        slPoiskPodstr();
    else if (code == fkPoiskNach)
        slPoiskNach();
    else if (code == fkProsmotr && mode == 0)
        setProsmotr();
    else if (mode == 2 && isEnterCode(code)) {
        // Goes through the named key so that mode 2 has the change to enterFld in one place.
        InPsKey ipk;
        ipk.pk = QStringLiteral("VIBOR");
        slInPsKey(ipk);
    }
    else if (code == fkDop1 && flDop1) {
        emit dop(1);
        win->pbOK_clicked();
    } else if (code == fkDop2 && flDop2) {
        emit dop(2);
        win->pbOK_clicked();
    } else if (code == Qt::Key_Up)
        slUp();
    else if (code == Qt::Key_Down)
        slDn();
    else if (code == Qt::Key_PageUp)
        slPgUp();
    else if (code == Qt::Key_PageDown)
        slPgDn();
    else if (code == (int(Qt::Key_Home) | int(Qt::ControlModifier)))
        slFileHome();
    else if (code == (int(Qt::Key_End) | int(Qt::ControlModifier)))
        slFileEnd();
    else if (code == Qt::Key_Backspace || code == Qt::Key_Delete || code == Qt::Key_Left || code == Qt::Key_Right
             || (ev->key() & 0x01000000) == 0)
        toPatternEditor(ev);
}

// Sorts touches by code: above 99 they belong to the browsing keyboard, the rest to the key row.
void PoiskFileDlg::kxy(TypeKXY k)
{
    if (k.k > 99) {
        const QString pk = getPk(k, &prosmKeys);
        if (pk == QLatin1String("POISK"))
            setPoisk();
        else if (pk == QLatin1String("VIHOD"))
            win->pbCancel_clicked();
        else if (pk == QLatin1String("VIBOR"))
            choose(false);
        else if (prosmKbd) {
            // The event is made for this call and freed here, after slVvod is done with it.
            QKeyEvent *ev = prosmKbd->toKeyEvent(k);
            slVvod(ev);
            delete ev;
        }
        return;
    }
    if (flNoStdKlav || !stdKlav.kbd)
        return;
    QKeyEvent *ev = stdKlav.toKeyEvent(k);
    slVvod(ev);
    delete ev;
}

// Keeps the focus in the pattern editor while the window is the active one, and reads tabbing out
// of the editor as a change of field.
void PoiskFileDlg::slFocusChanged(QWidget *old, QWidget *now)
{
    if (!win || pwidScMc != win || !flFocus || colCount == 0 || !win->isVisible())
        return;
    const QString nn = now ? now->objectName() : QString();
    // The old widget is tested as well: only focus coming from the editor itself is a Tab step.
    // Otherwise the last branch sends it back.
    if (now && (nn == QLatin1String("TmpLeft") && old == lePoleObraz)) {
        nextField(-1);
    } else if (now && nn == QLatin1String("TmpEnumLeft") && old == cbEnum) {
        nextField(-1);
    } else if (now && ((nn == QLatin1String("TmpRight") && old == lePoleObraz)
                       || (nn == QLatin1String("TmpEnumRight") && old == cbEnum))) {
        nextField(1);
    } else if (!now || now == tabWid) {
        // Switched off while the focus is put back, as that change is reported to this slot too.
        flFocus = false;
        focusPatternEditor();
        flFocus = true;
    } else if (now != lePoleObraz && now != cbEnum && !tabWid->isAncestorOf(now)) {
        flFocus = false;
        focusPatternEditor();
        flFocus = true;
    }
}

// flError is on while the window opens, so that a mouse event arriving meanwhile cannot close the
// message through errClick.
void PoiskFileDlg::error(const QString &text)
{
    flError = true;
    errWinOtkr(1, text, tr("Нажмите клавишу '%1'").arg(tr("Отмена")), errWin, true);
    errWin.closed = false;
    errWin.text = text;
    lastError = text;
    flError = false;
}

// Besides closing the message it clears the pattern, so the next one is typed from scratch. exec
// and closeWin call it even with no message open.
void PoiskFileDlg::errCancel()
{
    errWinZakr(errWin);
    lePoleObraz->clear();
    lastError.clear();
}

// One press undoes one thing: a message if there is one, else the typed text. The window stays
// open.
void PoiskFileDlg::slEsc()
{
    if (isErrWinVisible(errWin))
        errCancel();
    else
        lePoleObraz->clear();
}

void PoiskFileDlg::errClick()
{
    if (!flError)
        errCancel();
}

bool PoiskFileDlg::isErrorShown() const { return isErrWinVisible(errWin); }

// Empty once errCancel has run, so the text lasts no longer than the message.
QString PoiskFileDlg::errorText() const { return lastError; }
