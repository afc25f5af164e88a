// The table editor's entry, commit, approval and record operations.
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/ComboButton.h"
#include "ui/EnumButton.h"
#include "ui/LineEdit.h"
#include "ui/RedBinDev.h"
#include "ui/TabViews.h"

void RedBinDev::setSignalFlags(bool izmen, bool dobav, bool udal)
{
    sigIzmen = izmen;
    sigDobav = dobav;
    sigUdal = udal;
}

void RedBinDev::setOtvet(bool yes, const QString &text)
{
    otvetGiven = true;
    otvetYes = yes;
    otvetText = text;
}

// The answer read right after an approval signal. A slot that gave none
// (or no slot at all) does not hold the operation up: it goes ahead.
bool RedBinDev::askOtvet()
{
    if (!otvetGiven) {
        qDebug() << "RedBinDev: no answer to the approval signal, the operation goes ahead";
        return true;
    }
    return otvetYes;
}

bool RedBinDev::testIzmenPol(const QString &oldval, const QString &newval, BinFldDsr *f)
{
    if (!sigIzmen)
        return true;
    otvetGiven = false;
    otvetText.clear();
    emit sgIzmenPol(oldval, newval, f);
    if (!askOtvet()) {
        error(mode == 1 || oneRec ? tr("Колонка ") + header(curCol) + QStringLiteral(": ") + otvetText
                                  : otvetText);
        return false;
    }
    return true;
}

void RedBinDev::slSectionPressed(int li)
{
    if (mode == 1 || oneRec) {
        slSectionPressedR1(li, true);
        return;
    }
    if (!viewFlds || li < 0 || li >= viewFlds->size())
        return;
    curCol = li;
    entryReady = false;
    setPoleNazv();
    curFld = viewFlds->at(li);
    curType = curFld ? curFld->type : 0;
    if (curType == BinFldDsr::ENUM) {
        selectEnumCol();
        entryReady = true;
        return;
    }
    combo->hide();
    poleObraz->show();
    const bool was = reactCells;
    reactCells = false;
    if (rowOnPage >= 0) {
        tab->setCurrentCell(rowOnPage, li);
        if (QTableWidgetItem *it = tab->item(rowOnPage, li))
            tab->scrollToItem(it);
    }
    reactCells = was;
    poleObraz->setText(curFld && recCount > 0 ? TabDsr::shownFromRec(&rec, curFld) : QString());
    poleObraz->setReadOnly(false);
    poleObraz->setFocus();
    entryReady = true;
}

void RedBinDev::setCurObraz()
{
    curFld = viewFlds ? viewFlds->value(curCol) : nullptr;
    curType = curFld ? curFld->type : 0;
    if (mode != 1 && !oneRec) {
        if (curType == BinFldDsr::ENUM) {
            showEnumButton(QStringLiteral("<font color=red>%1</font>"));
        } else {
            combo->hide();
            poleObraz->show();
            poleObraz->setText(curFld ? TabDsr::shownFromRec(&rec, curFld) : QString());
            poleObraz->setReadOnly(false);
            poleObraz->setFocus();
        }
    }
    poiskStart = curRec + 1;
}

void RedBinDev::slSetIzmen()
{
    slSectionPressed(curCol);
}

void RedBinDev::slIzmenEnter()
{
    if (mode == 1) {
        if (putOneRow())
            nextCol();
        return;
    }
    if (!curFld || recCount <= 0)
        return;
    if (!haveCurRec()) {
        error(tr("Ряд %1 не прочитан.").arg(curRec + 1));
        return;
    }
    if (curFld->ro) {
        setRecNum(curRec);
        nextCol();
        return;
    }
    const QString value = curType == BinFldDsr::ENUM ? combo->text() : poleObraz->text();
    if (TabDsr::keptSecret(curFld, value)) {
        setRecNum(curRec);
        nextCol();
        return;
    }
    const QString old = TabDsr::reprFromRec(&rec, curFld, QString());
    if (sigIzmen) {
        if (!testIzmenPol(old, value, curFld))
            return;
        // The caller may have changed the record meanwhile.
        readCurRec();
        outTabWid();
        if (!haveCurRec())
            return;
    }
    QByteArray r = rec;
    if (!TabDsr::reprToRec(value, &r, curFld, true)) {
        error(tr("Неверное значение."));
        return;
    }
    rec = r;
    // A refused write shows the row as the file keeps it.
    const bool written = writeCurRec();
    setRecNum(curRec);
    if (written)
        nextCol();
}

bool RedBinDev::putOneRow()
{
    if (!saView || !viewFlds)
        return false;
    QByteArray r = rec;
    for (int i = 0; i < viewFlds->size() && i < saView->columns->size(); ++i) {
        BinFldDsr *f = viewFlds->at(i);
        QWidget *w = saView->columns->at(i)->widget;
        if (!f || !w || !f->vis || f->type == BinFldDsr::PROG || f->ro)
            continue;
        QString value;
        if (f->type == BinFldDsr::ENUM) {
            int n = 0;
            if (auto *cb = qobject_cast<QComboBox *>(w))
                n = cb->currentIndex();
            else if (auto *eb = qobject_cast<EnumButton *>(w))
                n = eb->currentIndex();
            // the chosen item's text, whatever number the item stores
            value = f->enumTexts ? f->enumTexts->value(n) : QString();
        } else if (auto *le = qobject_cast<QLineEdit *>(w)) {
            value = le->text();
        } else {
            continue;
        }
        if (TabDsr::keptSecret(f, value))
            continue;
        const QString old = TabDsr::reprFromRec(&r, f, QString());
        if (sigIzmen) {
            otvetGiven = false;
            otvetText.clear();
            emit sgIzmenPol(old, value, f);
            if (!askOtvet()) {
                error(tr("Колонка ") + header(i) + QStringLiteral(": ") + otvetText);
                slSectionPressedR1(i, true);
                return false;
            }
        }
        if (!TabDsr::reprToRec(value, &r, f, true)) {
            error(tr("Колонка ") + header(i) + tr(" - неверное значение."));
            slSectionPressedR1(i, true);
            return false;
        }
    }
    rec = r;
    return writeCurRec();
}

void RedBinDev::slSetIzmenR1()
{
    if (ro || !saView || !viewFlds)
        return;
    QWidget *old = scrollWid->widget();
    const int h = old ? old->height() : 0;
    saViewSetItems(scrollWid, viewFlds, saView, false, 20, nullptr);
    Q_UNUSED(h);
    for (int i = 0; i < viewFlds->size() && i < saView->columns->size(); ++i) {
        BinFldDsr *f = viewFlds->at(i);
        QWidget *w = saView->columns->at(i)->widget;
        if (!f || !w)
            continue;
        if (f->type == BinFldDsr::ENUM && enumChangeSignal && enumChangeNames.contains(f->name) && f->vis
            && (f->button == BinFldDsr::BTN_COMBO || f->button == BinFldDsr::BTN_ENUM))
            connect(w, SIGNAL(currentIndexChanged(QString)), this, SLOT(slConEnum(QString)));
        if (f->type == BinFldDsr::PROG)
            if (auto *pb = qobject_cast<QPushButton *>(w))
                connect(pb, &QPushButton::clicked, this, &RedBinDev::slProgBut);
    }
    readCurRec();
    suppressEnum = true;
    outOneRow();
    suppressEnum = false;
    entryReady = true;
    slSectionPressedR1(setCurVisColNext(curCol), true);
}

void RedBinDev::slSectionPressedR1(int li, bool flDn)
{
    if (!entryReady || !viewFlds || li < 0 || li >= viewFlds->size())
        return;
    curCol = li;
    entryReady = false;
    curFld = viewFlds->at(li);
    curType = curFld ? curFld->type : 0;
    if (curType == BinFldDsr::ENUM && (!curFld->enumTexts || curFld->enumTexts->isEmpty())) {
        error(tr("Нет альтернатив"));
        enumItems.clear();
        enumNums.clear();
        entryReady = true;
        return;
    }
    setPoleNazv();
    QWidget *w = fieldWidget(li);
    if (curType == BinFldDsr::UNDEF || !w) {
        entryReady = true;
        const int n = flDn ? setCurVisColNext(li + 1) : setCurVisColPrev(li - 1);
        if (n != li && fieldWidget(n))
            slSectionPressedR1(n, flDn);
        return;
    }
    scrollWid->ensureWidgetVisible(w, 0, w->height());
    w->setFocus();
    entryReady = true;
}

void RedBinDev::slIzmenEnterR1()
{
    if (enumChangeSignal && enumChanged) {
        izmenView();
        return;
    }
    if (putOneRow())
        nextCol();
}

void RedBinDev::slEsc()
{
    if (isMsgShown()) {
        closeMsg();
        return;
    }
    if (escCloses || (viborR1.widget && viborR1.widget->isVisible())) {
        retCod = 0;
        emit esc();
        return;
    }
    if (mode == 1) {
        if (!ro)
            slSetIzmenR1();
        return;
    }
    if (curType == BinFldDsr::ENUM) {
        restoreEnumText();
        return;
    }
    poleObraz->setText(curFld && recCount > 0 ? TabDsr::shownFromRec(&rec, curFld) : QString());
    poleObraz->selectAll();
    poleObraz->setReadOnly(false);
    poleObraz->setFocus();
}

void RedBinDev::slEscR1()
{
    if (isMsgShown()) {
        closeMsg();
    } else if (escCloses || (viborR1.widget && viborR1.widget->isVisible())) {
        retCod = 0;
        emit esc();
        return;
    } else {
        outCurFld();
    }
    if (QWidget *w = fieldWidget(curCol))
        w->setFocus();
}

bool RedBinDev::dobavRecDflt(int n)
{
    if (ro)
        return true;
    const int r = fileKesh ? fileKesh->dobavRecDflt(fileName, n) : 1;
    if (r == 1) {
        error(tr("Ошибка добавления"));
        return false;
    }
    if (r == 2) {
        error(tr("Ошибка записи"));
        recCount = fileKesh->getRowsOfFile(fileName, false);
        return false;
    }
    setNewRecs();
    return true;
}

void RedBinDev::slSetDobav()
{
    if (ro || layout->rorows || oneRec)
        return;
    if (layout->rows > 0 && recCount >= layout->rows) {
        error(tr("Превышено число записей"));
        return;
    }
    if (!dobavRecDflt(1))
        return;
    curRec = recCount - 1;
    if (sigDobav) {
        otvetGiven = false;
        otvetText.clear();
        emit sgDobavRec(curRec);
        if (!askOtvet()) {
            // A refused record does not stay in the file.
            if (fileKesh->udalRec(fileName, curRec))
                setNewRecs();
            if (!otvetText.isEmpty())
                error(otvetText);
            setRecNum(qMin(curRec, recCount - 1));
            return;
        }
        readCurRec();
        if (mode != 1)
            outTabWid();
    }
    setRecNum(recCount - 1);
    poiskStart = curRec + 1;
    if (!ro) {
        if (mode == 1)
            slSetIzmenR1();
        else
            slSetIzmen();
    }
}

void RedBinDev::slSetUdal()
{
    if (ro || layout->rorows || recCount <= 0)
        return;
    const int cur = curRec;
    if (tabName == QStringLiteral("Права и пользователи/Пользователи") && spravkas) {
        if (!spravkas->udalRec(cur))
            error(tr("Пользователь не удалён."));
        setNewRecs();
        setRecNum(cur);
    } else if (tabName == QStringLiteral("Товары/Товары") && spravtov) {
        if (!spravtov->udalRec(cur))
            error(tr("Товар не удалён."));
        setNewRecs();
        setRecNum(cur);
    } else if (oneRec) {
        rec = layout->dfltRec;
        if (!writeCurRec())
            readCurRec();
    } else if (layout->rows > 0 || !delRemoves) {
        rec = layout->dfltRec;
        static_cast<void>(writeCurRec()); // told by itself; the row is shown as kept
        setRecNum(cur);
    } else {
        udalCurRec();
    }
    if (mode == 1 && !ro)
        slSetIzmenR1();
}

void RedBinDev::udalCurRec()
{
    if (ro || layout->rorows)
        return;
    if (sigUdal) {
        otvetGiven = false;
        otvetText.clear();
        emit sgUdalRec(curRec);
        if (!askOtvet()) {
            error(otvetText);
            return;
        }
    }
    if (!fileKesh->udalRec(fileName, curRec)) {
        error(tr("Ошибка удаления"));
        return;
    }
    setNewRecs();
    setRecNum(recCount - 1);
}

bool RedBinDev::swapRows(int row, int other)
{
    const QByteArray b = fileKesh->getRec(fileName, other);
    if (b.size() != layout->recLen || rec.size() != layout->recLen)
        return false;
    if (!fileKesh->setRec(fileName, row, b)) {
        error(tr("Ряд %1 не записан.").arg(row + 1));
        return false;
    }
    if (fileKesh->setRec(fileName, other, rec))
        return true;
    // The first row goes back to its place, so that neither is lost.
    if (fileKesh->setRec(fileName, row, rec))
        error(tr("Ряд %1 не записан.").arg(other + 1));
    else
        error(tr("Ряды %1 и %2 не переставлены: ряд %1 не восстановлен.").arg(row + 1).arg(other + 1));
    setRecNum(row);
    return false;
}

void RedBinDev::slRowUp()
{
    if (curRec <= 0) {
        selectCurRow();
        return;
    }
    if (!swapRows(curRec, curRec - 1))
        return;
    const int n = curRec - 1;
    setRecNum(n);
    poiskStart = n;
}

void RedBinDev::slRowDn()
{
    if (curRec >= recCount - 1) {
        selectCurRow();
        return;
    }
    if (!swapRows(curRec, curRec + 1))
        return;
    const int n = curRec + 1;
    setRecNum(n);
    poiskStart = n;
}
