// The table editor's choice fields, record search, caller keys and program
// buttons.
#include <QDebug>
#include <QFontMetrics>
#include <QIcon>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/ComboButton.h"
#include "ui/LineEdit.h"
#include "ui/RedBinDev.h"
#include "ui/StdKlav.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {
QString redTitle(const QString &text)
{
    return QStringLiteral("<font color=red>") + text + QStringLiteral("</font>");
}
} // namespace

// Copies the current field's alternatives and sizes the choice button before showEnumButton()
// shows it. A field without alternatives leaves both lists empty, so the last field's choices are
// not kept for it.
void RedBinDev::selectEnumCol()
{
    if (!curFld || !curFld->enumTexts || curFld->enumTexts->isEmpty()) {
        error(tr("Нет альтернатив"));
        enumItems.clear();
        enumNums.clear();
        return;
    }
    enumItems = *curFld->enumTexts;
    // An empty enumNums means that an item's number is its place in the list.
    enumNums = curFld->enumNums ? *curFld->enumNums : QList<int>();
    combo->setFont(poleObraz->font());
    QString widest;
    const QFontMetrics fm(combo->font());
    for (const QString &s : qAsConst(enumItems))
        if (fm.horizontalAdvance(s) > fm.horizontalAdvance(widest))
            widest = s;
    setWidgetPointSizePoStr(combo, widest + QStringLiteral("о"), QString(), true);
    showEnumButton(redTitle(QStringLiteral("%1")));
}

void RedBinDev::showEnumButton(const QString &titleFmt)
{
    if (!curFld)
        return;
    if (enumItems.isEmpty() && curFld->enumTexts)
        enumItems = *curFld->enumTexts;
    poleObraz->hide();
    combo->show();
    // reactCells is off while the cell is moved from code, and gets its former value back rather
    // than true, so a caller that had it off keeps it off.
    const bool was = reactCells;
    reactCells = false;
    if (rowOnPage >= 0) {
        tab->setCurrentCell(rowOnPage, curCol);
        if (QTableWidgetItem *it = tab->item(rowOnPage, curCol))
            tab->scrollToItem(it);
    }
    reactCells = was;
    const int n = recCount > 0 ? enumPos(curFld) : 0;
    combo->setText(recCount > 0 ? TabDsr::shownFromRec(&rec, curFld) : enumItems.value(0));
    combo->setAltWinParams(titleFmt.arg(header(curCol)), enumItems, n);
    combo->setIcon(QIcon(srabPath + QStringLiteral("/icon/vniz_ser.png")));
    combo->setFocus();
}

// Turns the number stored in rec into a place in enumItems. With enumNums 10, 20, 30 a stored 20
// gives 1 and a stored 25 gives -1; without numbers the stored value is itself the place. Callers
// must allow for a result outside the list.
int RedBinDev::enumPos(BinFldDsr *f)
{
    const int n = TabDsr::intFromRec(&rec, f);
    return f && f->enumNums && !f->enumNums->isEmpty() ? f->enumNums->indexOf(n) : n;
}

void RedBinDev::restoreEnumText()
{
    if (!curFld)
        return;
    const int n = recCount > 0 ? enumPos(curFld) : 0;
    // A place outside the list falls back to the first item, and an empty list to an empty text.
    combo->setText(enumItems.value(n, enumItems.value(0)));
    combo->setAltWinParams(redTitle(header(curCol)), enumItems, n);
    combo->setFocus();
}

void RedBinDev::slEnumClicked()
{
    if (dbg > 0)
        qDebug() << "RedBinDev::slEnumClicked:" << enumItems;
    if (enumItems.isEmpty() || !curFld)
        return;
    // The key block makes way for the list; slEnumEnter() and slEnumEsc() both bring it back and
    // set notInChoice again.
    if (stdKlav && stdKlav->block.widget)
        stdKlav->block.widget->hide();
    notInChoice = false;
    const int n = recCount > 0 ? enumPos(curFld) : 0;
    combo->setAltWinItems(redTitle(header(curCol)), enumItems, n);
}

void RedBinDev::slEnumEnter(int ei)
{
    if (dbg > 0)
        qDebug() << "RedBinDev::slEnumEnter:" << ei;
    combo->closeWin();
    // slPoiskEnter() reads its pattern for ENUM fields from this text; a place outside the list
    // leaves it empty.
    combo->setText(enumItems.value(ei));
    combo->setIcon(QIcon(srabPath + QStringLiteral("/icon/vniz_ser.png")));
    if (stdKlav && stdKlav->block.widget)
        stdKlav->block.widget->show();
    notInChoice = true;
    combo->setFocus();
}

void RedBinDev::slEnumEsc()
{
    if (dbg > 0)
        qDebug() << "RedBinDev::slEnumEsc:";
    combo->closeWin();
    if (stdKlav && stdKlav->block.widget)
        stdKlav->block.widget->show();
    notInChoice = true;
    combo->setFocus();
}

void RedBinDev::slEnumUpr(QKeyEvent *ev)
{
    if (dbg > 0)
        qDebug() << "RedBinDev::slEnumUpr:" << ev;
    if (!ev)
        return;
    slIzmenTR(ev);
    combo->setFocus();
}

void RedBinDev::poiskHit(int r)
{
    // Taken before the bar moves, since showing the found record may replace the text; a text
    // pattern is put back afterwards for the next search.
    const QString pattern = poleObraz->text();
    if (r == 0 && recCount > 1) {
        // A scroll bar reports only a changed value, so a hit in row 0 with the bar already at 0
        // would bring no reaction; going by way of 1 forces one. A single row has no 1 to go to.
        tabBar->setValue(1);
        tabBar->setValue(0);
    } else {
        tabBar->setValue(r);
    }
    if (isText(curType))
        poleObraz->setText(pattern);
    // A hit in row 4 makes the next search begin at row 5; a failed search leaves the start where
    // it was.
    poiskStart = r + 1;
}

// Searches by the field's type: numbers, digits, BCD and dates are turned into the field's own
// bytes and compared as such, while texts are compared as strings.
void RedBinDev::slPoiskEnter()
{
    patternMode = false;
    if (recCount <= 0) {
        error(tr("Пустой файл."));
        return;
    }
    const QString pattern = curType == BinFldDsr::ENUM ? combo->text() : poleObraz->text();
    if (pattern.isEmpty()) {
        error(tr("Пустой образец."));
        return;
    }
    int count = 0, row = -1;
    if (isNumber(curType) || isDigit(curType) || isBcd(curType) || isDateTime(curType)) {
        const QByteArray key = TabDsr::reprToByteArray(pattern, curFld);
        if (key.isEmpty()) {
            error(tr("Неправильный образец."));
            return;
        }
        fileKesh->findBin(fileName, layout->recLen, key, curFld, &count, &row, poiskStart, rez_firstrec,
                          cmp_beg);
    } else if (isText(curType)) {
        fileKesh->findText(fileName, layout->recLen, pattern, curFld, &count, &row, poiskStart, rez_firstrec,
                           cmp_beg, case_insens);
    } else if (curType == BinFldDsr::ENUM) {
        // The item's number: its place unless the description numbers it.
        const int k = enumItems.indexOf(pattern);
        // With numbers 10, 20, 30 the third item has k = 2 and is searched as 30; with no numbers
        // it is searched as 2.
        const QByteArray key = TabDsr::int64ToByteArray(k >= 0 && k < enumNums.size() ? enumNums.at(k) : k, curFld);
        fileKesh->findBin(fileName, layout->recLen, key, curFld, &count, &row, poiskStart, rez_firstrec,
                          cmp_beg);
    } else {
        error(tr("Поле данного типа не поддерживается."));
        return;
    }
    if (count > 0 && row >= 0)
        poiskHit(row);
    else
        error(tr("Нет такой записи."));
}

// Differs from slPoiskEnter() only for text fields, where cmp_mid replaces cmp_beg; other types
// are handed over to it.
void RedBinDev::slPoiskPodstr()
{
    patternMode = false;
    if (recCount <= 0) {
        error(tr("Пустой файл."));
        return;
    }
    if (!isText(curType)) {
        slPoiskEnter();
        return;
    }
    const QString pattern = poleObraz->text();
    if (pattern.isEmpty()) {
        error(tr("Пустой образец."));
        return;
    }
    int count = 0, row = -1;
    fileKesh->findText(fileName, layout->recLen, pattern, curFld, &count, &row, poiskStart, rez_firstrec, cmp_mid,
                       case_insens);
    if (count > 0 && row >= 0)
        poiskHit(row);
    else
        error(tr("Нет такой записи."));
}

void RedBinDev::setFk(const QString &key, const QString &text)
{
    if (key == QStringLiteral("Образец")) {
        capF8 = text;
        capF8Set = true;
    } else if (key == QStringLiteral("Искать")) {
        capF10 = text;
        capF10Set = true;
    } else if (key == QStringLiteral("Выбрать")) {
        capF6 = text;
        capF6Set = true;
    }
}

void RedBinDev::setAltFK(int n, int span, const QString &caption, int pointSize, const QString &pk,
                         const QString &style)
{
    if (stdKlav)
        stdKlav->setFK(n, span, caption, pointSize, QString(), style);
    // altPks and altPos grow together, so one index gives a key's code and its position counted
    // from 1: n = 0 is stored as 1.
    altPks.append(pk);
    altPos.append(n + 1);
    altOn = true;
    fkDobav = fkUdal = fkF6 = fkF8 = fkF10 = fkVihod = fkOtmena = -1;
}

void RedBinDev::pkAlt(const QString &pk)
{
    if (pk == QLatin1String("OTMENA")) {
        retCod = 0;
        emit esc();
    } else if (pk == QLatin1String("VIBOR")) {
        // What stands typed in the record goes with it; a value the field
        // refuses keeps the editor open on its message.
        if ((oneRec || tabRow) && !ro && !putOneRow())
            return;
        retCod = 0;
        emit enter();
    } else if (pk == QLatin1String("UMOLCHAN")) {
        slSetUdal();
        if (oneRec && !ro)
            slSetIzmenR1();
    }
}

// Works only as a slot, since the pressed button comes from sender(). Its column is found by
// comparing captions among the PROG fields.
void RedBinDev::slProgBut()
{
    auto *pb = qobject_cast<QPushButton *>(sender());
    if (!pb || !viewFlds || !saView)
        return;
    int col = -1;
    for (int i = 0; i < viewFlds->size() && i < saView->columns->size(); ++i) {
        BinFldDsr *f = viewFlds->at(i);
        auto *w = qobject_cast<QPushButton *>(saView->columns->at(i)->widget);
        if (f && f->type == BinFldDsr::PROG && w && w->text() == pb->text())
            col = i;
    }
    if (col < 0)
        return;
    slSectionPressedR1(col, true);
    emit sgProgBut(col, viewFlds->at(col)->name);
}

// Notes one change only: while enumChanged is set, later ones are dropped, so changedFld and
// changedText stay a matching pair for izmenView().
void RedBinDev::slConEnum(QString itemtext)
{
    if (suppressEnum || enumChanged || !curFld)
        return;
    if (!enumChangeNames.contains(curFld->name))
        return;
    enumChanged = true;
    changedFld = curFld->name;
    changedText = itemtext;
}

void RedBinDev::izmenView()
{
    // Converted in a copy, so a refused value leaves rec as it was.
    QByteArray r = rec;
    if (!TabDsr::reprToRec(changedText, &r, layout, changedFld)) {
        error(tr("Неверное значение."));
        return;
    }
    rec = r;
    // Sent before the write with a pointer to rec, so a directly connected receiver can still
    // alter the record that is stored.
    emit sgFldChange(changedFld, changedText, &rec);
    if (!writeCurRec()) {
        readCurRec(); // back to the row the file keeps
        return;
    }
    retCod = 1;
    emit enter();
}
