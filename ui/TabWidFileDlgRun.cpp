// TabWidFileDlg: paging, sorting, the search, key handling, the error line,
// focus and the modal run.

#include "ui/TabWidFileDlg.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "ui/HelpKlav.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/PoiskFileDlg.h"
#include "ui/PoiskWin.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {
// Key name under which snKey reports the current record. The number sent with it is a 0-based
// record index, while the row headings on screen count from 1.
const QString kRow = QStringLiteral("ROW");
}

void TabWidFileDlg::clearRow(int row)
{
    // outTabWid creates cell items on demand, so an item may still be null here; such a cell is
    // blank already.
    for (int j = 0; j < tabWid->columnCount(); ++j)
        if (QTableWidgetItem *it = tabWid->item(row, j))
            it->setText(QString());
}

void TabWidFileDlg::outTabWid()
{
    // E is one past the last record of the page. With 3 records, 10 rows and firstRec 0 it is
    // min(3, 0 + 3) = 3, so rows 0 to 2 get records and the last loop blanks rows 3 to 9.
    const int E = qMin(recCount, firstRec + qMin(recCount, visRows));
    QByteArray recs;
    // The page is read in one call and cut into records by recLen below. A failed read leaves recs
    // empty, so rec.size() differs from len and the cells go blank, though the rows keep their
    // numbers.
    if (fileKesh && E > firstRec)
        recs = fileKesh->getRecs(fileName, firstRec, E - firstRec).value_or(QByteArray());
    const int len = binTabDsr->recLen;
    QStringList headers;
    int i = 0;
    for (int r = firstRec; r < E && i < tabWid->rowCount(); ++r, ++i) {
        QByteArray rec = recs.mid((r - firstRec) * len, len);
        for (int j = 0; j < tabWid->columnCount(); ++j) {
            QTableWidgetItem *it = tabWid->item(i, j);
            if (!it) {
                it = new QTableWidgetItem;
                tabWid->setItem(i, j, it);
            }
            it->setText(rec.size() == len ? tabViewCellText(&rec, fldList.value(j))
                                          : QString());
        }
        headers << QString::number(r + 1);
    }
    for (; i < visRows && i < tabWid->rowCount(); ++i) {
        clearRow(i);
        headers << QString();
    }
    tabWid->setVerticalHeaderLabels(headers);
}

// The row is counted from the top of the page, not of the file: record 17 with firstRec 15 is row
// 2. The column comes from curCol, held within the existing columns.
void TabWidFileDlg::selectRow(int row, int)
{
    curRow = row;
    if (row >= 0 && row < tabWid->rowCount()) {
        tabWid->selectRow(row);
        tabWid->setCurrentCell(row, qBound(0, curCol, qMax(0, colCount - 1)));
    }
    // The setFocus calls below would otherwise let slFocusChanged redirect the focus again; with
    // the guard set it returns at once.
    focusGuard = true;
    if (selRowBlk) {
        if (vvod)
            vvod->setFocus();
    } else {
        dlg->setFocus();
        pwidScMc = dlg;
    }
    focusGuard = false;
}

// Makes rec the current record and scrolls the page if needed. A curRow of -1 asks for a full
// redraw, as setFile and setRecNum do. Otherwise an unchanged rec does nothing here, so the same
// record is redrawn only after curRow is set to -1.
void TabWidFileDlg::slValueChanged(int rec)
{
    // Selecting a row from code also raises the table's cell signals; with sigOn off,
    // slCellClicked and slcurrentCellChanged ignore them. The old value is restored because a
    // caller may have switched it off already.
    const bool old = sigOn;
    sigOn = false;
    if (curRow == -1) {
        curRec = rec;
        // The page starts at rec unless that would leave blank rows at its end. With 25 records
        // and 10 rows, rec 12 gives firstRec 12 and row 0, while rec 20 gives firstRec 25 - 10 =
        // 15 and row 5.
        if (visRows >= recCount)
            firstRec = 0;
        else if (recCount - rec < visRows)
            firstRec = recCount - visRows;
        else
            firstRec = rec;
        outTabWid();
        selectRow(curRec - firstRec, 0);
    } else if (rec != curRec) {
        const int O = curRec;
        curRec = rec;
        // ROW goes out when curRec is already new but the page is not yet redrawn, so a directly
        // connected listener must not read the record from the table cells.
        emit snKey(kRow, rec);
        if (rec >= firstRec && rec < firstRec + visRows) {
            selectRow(rec - firstRec, 0);
        } else {
            // D is the distance moved and H the page start shifted by it, which keeps the
            // highlight on its row when moving down: with 25 records and 10 rows, going from
            // record 9 to 10 on the first page gives D = 1, firstRec 1 and row 9 again. When
            // moving up, the new record becomes the top row. The start is capped at recCount -
            // visRows so that the last page stays full.
            const int D = rec - O;
            const int H = firstRec + D;
            if (recCount - rec >= visRows)
                firstRec = D < 1 ? rec : H;
            else if (visRows >= recCount)
                firstRec = 0;
            else if (D < 1)
                firstRec = recCount - visRows;
            else
                firstRec = recCount - H < visRows ? recCount - visRows : H;
            outTabWid();
            selectRow(curRec - firstRec, 0);
        }
    }
    sigOn = old;
}

void TabWidFileDlg::setTabBarValue(int v)
{
    // A scroll bar emits valueChanged only when its value differs, so an equal value goes to
    // slValueChanged directly. Without this, a redraw requested through curRow -1 would be lost.
    if (useTabBar && tabBar) {
        if (tabBar->value() == v)
            slValueChanged(v);
        else
            tabBar->setValue(v);
    } else {
        slValueChanged(v);
    }
    emit snKey(kRow, v);
}

void TabWidFileDlg::setTabBarValueMS(int v)
{
    // sigOn stays off for the whole move, including the time listeners spend on the ROW sent at
    // its end.
    const bool old = sigOn;
    sigOn = false;
    setTabBarValue(v);
    sigOn = old;
}

void TabWidFileDlg::slUp()
{
    if (curRec > 0)
        setTabBarValueMS(curRec - 1);
}

void TabWidFileDlg::slDn()
{
    if (curRec < recCount - 1)
        setTabBarValueMS(curRec + 1);
}

// A page step is visRows - 1 records: with 10 rows, record 20 goes to 11, and near the top the
// result stops at 0.
void TabWidFileDlg::slPgUp() { setTabBarValue(qMax(0, curRec - visRows + 1)); }

// With 25 records and 10 rows, record 20 aims at 29 and stops at 24. In an empty file recCount - 1
// is -1, which the outer qMax raises to 0.
void TabWidFileDlg::slPgDn() { setTabBarValue(qMax(0, qMin(recCount - 1, curRec + visRows - 1))); }

void TabWidFileDlg::slFileHome()
{
    emit snKey(kRow, 0);
    setTabBarValue(0);
}

void TabWidFileDlg::slFileEnd() { setTabBarValue(qMax(0, recCount - 1)); }

void TabWidFileDlg::slCellClicked(int row, int)
{
    if (!sigOn || row == curRow || recCount == 0)
        return;
    // With fixed rows a click can land below the last record: with 3 records, row 7 becomes record
    // 2. If that record is already current, slValueChanged does nothing, so selectRow is called
    // here to bring the highlight back from the blank row.
    setTabBarValue(qMin(firstRec + row, recCount - 1));
    sigOn = false;
    selectRow(curRec - firstRec, 0);
    sigOn = true;
}

void TabWidFileDlg::slcurrentCellChanged(int row, int col, int, int)
{
    if (!sigOn)
        return;
    if (row != curRow) {
        slCellClicked(row, col);
        emit snKey(kRow, curRec);
    }
}

// Shows record rec of fileName, which must be set beforehand. With noEmptyFile and no records it
// returns before the table is touched, and exec tests the same condition afterwards. It sends no
// ROW of its own, so exec does that.
void TabWidFileDlg::setFile(int rec)
{
    firstRec = curRec = 0;
    recCount = fileKesh ? fileKesh->getRowsOfFile(fileName, false) : 0;
    if (recCount == 0 && noEmptyFile)
        return;
    sigOn = false;
    if (!fixRows)
        visRows = qMin(maxRows, recCount);
    tabViewSetRowsItems(tabWid, visRows, viewDsr);
    for (int i = 0; i < visRows; ++i)
        tabWid->setRowHeight(i, rowHeight);
    if (useTabBar && tabBar) {
        // A new range can move the bar's value, and the resulting signal would scroll the page
        // before curRow is reset. For an empty file the range 0..-1 is taken by Qt as 0..0.
        tabBar->blockSignals(true);
        tabBar->setPageStep(qMax(0, visRows - 1));
        tabBar->setRange(0, recCount - 1);
        tabBar->blockSignals(false);
    }
    // curRec is 0 by now, so without the -1 a call with rec 0 would count as no change and draw
    // nothing.
    curRow = -1;
    slValueChanged(rec);
    sigOn = true;
}

// Fits the table and the scroll bar to recCount, which the caller must have refreshed. It leaves
// curRec and firstRec as they are and draws no records.
void TabWidFileDlg::setNewRecs()
{
    SysLoad::logText(QStringLiteral("TabWidFileDlg::setNewRecs: %1 %2 %3")
                         .arg(fixRows ? QStringLiteral("true") : QStringLiteral("false"))
                         .arg(recCount)
                         .arg(visRows));
    const bool old = sigOn;
    sigOn = false;
    const int P = visRows;
    if (!fixRows) {
        // The rows follow the record count up to maxRows: with maxRows 10, growing from 4 to 12
        // records gives 10 rows, and dropping to 3 gives 3.
        if (visRows < recCount) {
            visRows = qMin(recCount, maxRows);
            SysLoad::logText(QStringLiteral("TabWidFileDlg::setNewRecs: new rows: %1").arg(visRows));
            tabViewSetRowsItems(tabWid, visRows, viewDsr);
        } else if (recCount < visRows) {
            visRows = recCount;
            tabViewSetRowsItems(tabWid, visRows, viewDsr);
        }
        for (int i = 0; i < visRows; ++i)
            tabWid->setRowHeight(i, rowHeight);
    }
    if (useTabBar && tabBar) {
        tabBar->blockSignals(true);
        if (recCount == 0) {
            tabBar->setPageStep(0);
            tabBar->setRange(0, 0);
        } else {
            tabBar->setPageStep(qMax(0, P - 1));
            tabBar->setRange(0, recCount - 1);
        }
        tabBar->blockSignals(false);
    }
    sigOn = old;
}

// Switches the file without drawing its records or moving the current one; reOutTabWid or
// setRecNum has to follow to show them.
void TabWidFileDlg::setNewFile(const QString &name, int)
{
    fileName = name;
    recCount = fileKesh ? fileKesh->getRowsOfFile(fileName, false) : 0;
    setNewRecs();
}

// Redraws after the file's contents or length changed. A rec of -1 keeps the current record
// number, which may then name a different record.
void TabWidFileDlg::reOutTabWid(int rec)
{
    if (rec != -1)
        curRec = rec;
    const int C = recCount;
    recCount = fileKesh ? fileKesh->getRowsOfFile(fileName, false) : 0;
    // If the file became shorter, the current record falls back to the last one, and to -1 when no
    // records are left.
    if (curRec >= recCount) {
        curRec = recCount - 1;
        SysLoad::logText(QStringLiteral("TabWidFileDlg::reOutTabWid row: %1 %2 %3 %4")
                             .arg(C)
                             .arg(recCount)
                             .arg(curRow)
                             .arg(visRows));
        emit snKey(kRow, curRec);
    }
    if (C != recCount && recCount != 0)
        setNewRecs();
    sigOn = false;
    // Keep the current record on the page after the count changed.
    if (curRec >= 0 && (curRec < firstRec || curRec >= firstRec + visRows))
        firstRec = qMax(0, qMin(curRec, recCount - visRows));
    // Pulls the page back so that it ends at the last record: if 25 records shrink to 20 with 10
    // rows and firstRec 15, then 15 + 10 > 20 and firstRec becomes 10.
    if (firstRec + visRows > recCount)
        firstRec = qMax(0, recCount - visRows);
    outTabWid();
    const int start = curRec;
    setTabBarValueMS(start);
    // slValueChanged ignores a record that is already current, so the highlight would not be set
    // again after the redraw. A step to the neighbour and back forces selectRow to run; record 0
    // has to use record 1 for this.
    if (start > 0) {
        setTabBarValueMS(start - 1);
        if (start < recCount)
            setTabBarValueMS(start);
    } else if (start == 0 && recCount > 1) {
        setTabBarValueMS(1);
        setTabBarValueMS(0);
    }
    sigOn = true;
}

void TabWidFileDlg::setRecNum(int rec)
{
    // The last record, not the count: a record number past the end names
    // nothing the owner could act on.
    curRow = -1;
    setTabBarValue(qBound(0, rec, qMax(0, recCount - 1)));
}

void TabWidFileDlg::slSectionPressed(int li)
{
    if (!sortOn) {
        BinFldDsr *f = fldList.value(li, nullptr);
        emit snSectionPressed(f ? f->name : QString(), li);
        return;
    }
    if (li < 0 || li >= sortState.size())
        return;
    const int S = sortState.at(li);
    sortCol = li;
    // The marks are cleared before the work, so after a failure no column counts as sorted and the
    // next press sorts afresh.
    for (int &s : sortState)
        s = 0;
    // The first press on a column sorts the file by it. Further presses find its mark at 1 and
    // just reverse the records, which also turns round the order of equal keys.
    if (S == 0 ? !sortFile(li) : !revFile()) {
        errorErrText(TypeErrText_(1, tr("Таблица не отсортирована.")));
        return;
    }
    sortState[li] = 1;
    curRow = 0;
    reOutTabWid(-1);
}

// Rewrites the file in the order of one column. The file is stored only in the last step, so a
// failed read or sort returns before setFile. An empty file counts as sorted.
bool TabWidFileDlg::sortFile(int col)
{
    BinFldDsr *f = fldList.value(col, nullptr);
    if (!fileKesh || !f)
        return false;
    const int Z = fileKesh->fileSize(fileName, false);
    if (Z <= 0)
        return true;
    // The argument is two and a half times the file size: 1000 bytes give 500 + 2000 = 2500.
    SortMerge sm(Z / 2 + 2 * Z);
    std::optional<QByteArray> img = fileKesh->getFile(fileName);
    if (!img)
        return false;
    QByteArray data = *img;
    bool ok = false;
    QByteArray *sorted = sm.stSort(&data, &ok, binTabDsr, f);
    if (!ok || !sorted)
        return false;
    return fileKesh->setFile(fileName, *sorted);
}

bool TabWidFileDlg::revFile()
{
    if (!fileKesh)
        return false;
    const int n = fileKesh->getRowsOfFile(fileName, false);
    if (n == 0)
        return true;
    std::optional<QByteArray> img = fileKesh->getFile(fileName);
    if (!img)
        return false;
    const int len = binTabDsr->recLen;
    QByteArray out;
    out.reserve(img->size());
    // Copies whole records from the last to the first: with 3 records of 10 bytes the offsets are
    // 20, 10 and 0.
    for (int r = n - 1; r >= 0; --r)
        out.append(img->mid(r * len, len));
    return fileKesh->setFile(fileName, out);
}

void TabWidFileDlg::slPoisk()
{
    if (!poiskOn)
        return;
    SysLoad::logText(QStringLiteral("TabWidFileDlg::slPoisk: %1").arg(sortCol));
    bool ok = false;
    // The search runs as a dialog of its own, so pwidScMc is saved here and put back once that
    // dialog is deleted.
    QWidget *prev = pwidScMc;
    poiskDlg = new PoiskFileDlg(binTabDsr, wid.widget, &ok, viewName + tr("/дк"), false, 0, QStringLiteral("LEFT"),
                                poiskMode ? 1 : 0, QString(), QString(), false);
    if (ok) {
        lastPoiskNdx = -1;
        const int r = poiskDlg->exec(fileName, zagolovok ? zagolovok->text() : QString(), qMax(0, sortCol), 0,
                                     QString());
        // The dialog hands back the bytes of the record, not its number, so findRelNdx looks up
        // its position in the file. An empty record or a negative position leaves the current
        // record where it was.
        if (r == 1) {
            lastPoiskRec = poiskDlg->getRec(-1);
            QFile f(fileKesh ? fileKesh->getFullName(fileName) : fileName);
            lastPoiskNdx = lastPoiskRec.isEmpty() ? -1 : findRelNdx(&f, binTabDsr->recLen, lastPoiskRec, 0);
            SysLoad::logText(QStringLiteral("TabWidFileDlg::slPoisk currec: %1").arg(lastPoiskNdx));
            if (lastPoiskNdx >= 0)
                setTabBarValue(lastPoiskNdx);
        }
    }
    delete poiskDlg;
    poiskDlg = nullptr;
    pwidScMc = prev;
}

void TabWidFileDlg::sendPendingTo(QWidget *w)
{
    if (!pendingKey || !w)
        return;
    auto *ke = static_cast<QKeyEvent *>(pendingKey);
    // A copy is sent because pendingKey stays owned by the dialog until the next kxy. It can live
    // on the stack, since sendEvent delivers before returning.
    QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text());
    QApplication::sendEvent(w, &copy);
}

// Handles the keys the dialog deals with itself and returns true when the key is used up. pkHandle
// calls it first, so moving through the records also works while an error is shown.
bool TabWidFileDlg::locKey(const QString &pk)
{
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        return true;
    }
    if (pk == QLatin1String("VVERH") || pk == QLatin1String("UP")) {
        slUp();
        return true;
    }
    if (pk == QLatin1String("VNIZ") || pk == QLatin1String("DN")) {
        slDn();
        return true;
    }
    if (pk == QLatin1String("FVVERH") || pk == QLatin1String("CTRL+HOME")) {
        slFileHome();
        return true;
    }
    if (pk == QLatin1String("FVNIZ") || pk == QLatin1String("CTRL+END")) {
        slFileEnd();
        return true;
    }
    if (pk == QLatin1String("CVVERH") || pk == QLatin1String("PGUP")) {
        slPgUp();
        return true;
    }
    if (pk == QLatin1String("CVNIZ") || pk == QLatin1String("PGDN")) {
        slPgDn();
        return true;
    }
    static const QStringList edit = {"LEFT", "RIGHT", "DELETE", "BACKSPACE", "SPACE"};
    // With an input line, the focus and layout keys stop here, and editing keys are passed to the
    // line if kxy left an event. Both are used up even without an event, so the owner does not see
    // them.
    if (vvod) {
        if (pk == QLatin1String("TAB") || pk == QLatin1String("CAPSLOCK") || pk == QLatin1String("SHIFT")
            || pk == QLatin1String("RUSLAT")) {
            if (pendingKey)
                vvod->setFocus();
            return true;
        }
        if (edit.contains(pk)) {
            if (pendingKey) {
                vvod->setFocus();
                sendPendingTo(vvod);
            }
            return true;
        }
        return false;
    }
    if (pk == QLatin1String("TAB")) {
        if (focusWids.isEmpty())
            return true;
        QWidget *f = QApplication::focusWidget();
        // If the focus is outside the listed fields, TAB enters at the first one; nextWid alone
        // would do nothing while focusNdx is -1.
        if (!focusWids.contains(f)) {
            focusNdx = 0;
            focusWids.first()->setFocus();
        } else {
            nextWid();
        }
        return true;
    }
    if (edit.contains(pk)) {
        QWidget *f = QApplication::focusWidget();
        if (focusWids.contains(f) && pendingKey)
            sendPendingTo(f);
        return true;
    }
    return false;
}

// Common end of the key sources; dbg goes to the log only and tells which caller it was. The order
// matters: locKey first, then the open error, which holds back the remaining keys, then the
// dialog's commands, and what is left goes to the owner.
void TabWidFileDlg::pkHandle(QString pk, int dbg)
{
    if (kbBlk)
        return;
    SysLoad::logText(QStringLiteral("TabWidFileDlg::pkHandle: %1 \"%2\" %3").arg(widName, pk).arg(dbg));
    if (locKey(pk))
        return;
    if (errOpen) {
        if (pk == QLatin1String("VIHOD") || pk == QLatin1String("SBROS") || pk == QLatin1String("CTRL+ESC")) {
            errCancel();
            if (vvod)
                vvod->setFocus();
            emit snKey(QStringLiteral("SBROS"), curRec);
        }
        // Once an error is shown over a file that must not be empty, a key that gets here also
        // cancels the dialog, as there is no record to work on.
        if (noEmptyFile && fileKesh && fileKesh->getRowsOfFile(fileName, false) == 0)
            dlg->pbCancel_clicked();
        return;
    }
    if (pk == QLatin1String("POISK")) {
        slPoisk();
    } else if (pk == QLatin1String("VIHOD") || pk == QLatin1String("CTRL+ESC")) {
        dlg->pbCancel_clicked();
    } else if (pk == QLatin1String("SOHRAN")) {
        // Without an input line, single characters go to the focused field and are dropped if none
        // of the listed fields has the focus.
        dlg->pbOK_clicked();
    } else if (pk.size() <= 1 && !vvod && !focusWids.isEmpty()) {
        QWidget *f = QApplication::focusWidget();
        if (focusWids.contains(f) && pendingKey)
            sendPendingTo(f);
    } else {
        emit snKey(pk, curRec);
    }
}

void TabWidFileDlg::kxy(TypeKXY kxyp)
{
    // pendingKey belongs to this object and holds the event of the latest press only, so the
    // previous one is freed first.
    delete pendingKey;
    pendingKey = nullptr;
    if (bukvyRel) {
        pendingKey = stdKlav.toKeyEvent(kxyp);
        QString pk = stdKlav.getPk(kxyp);
        // A name starting with "pk_" stands for a character, whose text is taken from the event;
        // with no event there is no text and the press is dropped.
        if (pk.startsWith(QLatin1String("pk_"))) {
            if (!pendingKey)
                return;
            pk = static_cast<QKeyEvent *>(pendingKey)->text();
        }
        pkHandle(pk, 2);
        return;
    }
    const QString pk = getPk(kxyp, &kbdKeys);
    // Only one-character keys get an event in this mode, so named keys reach locKey with
    // pendingKey null.
    if (pk.size() == 1 && letDigKbd) {
        pendingKey = letDigKbd->toKeyEvent(kxyp);
        pkHandle(pk, 3);
    } else {
        pkHandle(pk, 4);
    }
}

void TabWidFileDlg::slInPsKey(InPsKey ipk) { pkHandle(ipk.pk, 1); }

void TabWidFileDlg::sendPk(const QString &pk) { pkHandle(pk, 5); }

void TabWidFileDlg::slKey(QKeyEvent *pe)
{
    if (kbBlk || !pe)
        return;
    // Modifiers are added to the key code, so Return pressed together with Shift does not match
    // below.
    const int code = pe->key() + int(pe->modifiers());
    SysLoad::logText(QStringLiteral("TabWidFileDlg::slKey: %1").arg(code));
    if (code == Qt::Key_Enter || code == Qt::Key_Return)
        emit snKey(QStringLiteral("ENTER"), curRec);
}

void TabWidFileDlg::errorErrText(TypeErrText_ e)
{
    // errNow makes errClick do nothing while the window is being opened; a click signal arriving
    // then would close it at once.
    errNow = true;
    errOpen = true;
    errWinOtkr(e.code, e.text, tr("Нажмите клавишу '%1'").arg(sbrosErrName), errWin, true);
    errNow = false;
}

void TabWidFileDlg::errCancel()
{
    errWinZakr(errWin);
    errOpen = false;
    emit snKey(QStringLiteral("SBROS"), curRec);
}

void TabWidFileDlg::errClick()
{
    if (!errNow)
        errCancel();
}

void TabWidFileDlg::nextWid()
{
    if (focusNdx < 0 || focusWids.isEmpty())
        return;
    focusNdx = (focusNdx + 1) % focusWids.size();
    focusGuard = true;
    focusWids.at(focusNdx)->setFocus();
    focusGuard = false;
}

void TabWidFileDlg::prevWid()
{
    if (focusNdx < 0 || focusWids.isEmpty())
        return;
    // The size is added before the remainder because % keeps the sign in C++: with 3 fields, index
    // 0 gives (0 - 1 + 3) % 3 = 2.
    focusNdx = (focusNdx - 1 + focusWids.size()) % focusWids.size();
    focusGuard = true;
    focusWids.at(focusNdx)->setFocus();
    focusGuard = false;
}

void TabWidFileDlg::slFocusChanged(QWidget *old, QWidget *now)
{
    if (focusGuard || !dlg || !dlg->isVisible())
        return;
    // The setFocus calls below change the focus again and would re-enter this slot. Each return
    // from here on must clear the guard, or later focus changes would be ignored.
    focusGuard = true;
    const bool editsOnly = !focusWids.isEmpty() && !vvod;
    if (selRowBlk && vvod) {
        vvod->setFocus();
        pwidScMc = vvod;
        focusGuard = false;
        return;
    }
    if (!editsOnly) {
        if (now && now == vvod) {
            pwidScMc = vvod;
            focusGuard = false;
            return;
        }
        if (pwidScMc == dlg)
            tabWid->setFocus();
    }
    if (now == tabWid) {
        // -1 means the table has the focus, and it makes nextWid and prevWid do nothing.
        focusNdx = -1;
    } else if (focusWids.contains(now)) {
        focusNdx = focusWids.indexOf(now);
    } else if (focusWids.contains(old) && now) {
        // Focus that leaves a listed field for some other widget is given back. A null now means
        // that no widget of the application has the focus, and then nothing is pulled back.
        old->setFocus();
    }
    focusGuard = false;
}

void TabWidFileDlg::testItems(const QString &text)
{
    SysLoad::logText(QStringLiteral("%1 TabWidFileDlg::testItems: \"%2\" %3").arg(widName, text).arg(visRows));
    for (int i = 0; i < visRows && i < tabWid->rowCount(); ++i)
        for (int j = 0; j < tabWid->columnCount(); ++j)
            SysLoad::logText(QStringLiteral("i j item: %1 %2 %3")
                                 .arg(i)
                                 .arg(j)
                                 .arg(tabWid->item(i, j) ? tabWid->item(i, j)->text() : QString()));
}

int TabWidFileDlg::exec(int col, int rec, TypeErrText_ e)
{
    SysLoad::logText(QStringLiteral("TabWidFileDlg::exec: \"%1\" %2 %3 %4 \"%5\"")
                         .arg(widName)
                         .arg(col)
                         .arg(rec)
                         .arg(e.code)
                         .arg(e.text));
    if (!dlg || !tabWid)
        return 0;
    // Must be set before setFile, whose selectRow uses curCol to place the current cell.
    curCol = col;
    pwidScMc = dlg;
    dlg->show();
    dlg->setFocus();
    if (QWidget *k = kbdWidget())
        k->show();
    setFile(rec);
    if (recCount == 0 && noEmptyFile)
        return 1;
    // The first drawing in setFile sends no ROW, so the owner learns the starting record here.
    emit snKey(kRow, rec);
    if (!e.text.isEmpty())
        errorErrText(e);
    if (!focusWids.isEmpty()) {
        focusNdx = 0;
        focusWids.first()->setFocus();
    }
    // The dialog was shown without modality for the setup; Qt applies a change of modality only to
    // a hidden window, so it is hidden before exec shows it again.
    dlg->hide();
    return dlg->exec();
}
