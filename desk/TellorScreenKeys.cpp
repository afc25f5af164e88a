// Which key blocks of the desk are shown with the work, how the receipt table
// follows them, the cursor of the receipt table and the keyboard focus.

#include "desk/Tellor.h"

#include "common/Globals.h"
#include "devices/display/DplPok.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/SfpBar.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"
#include "ui/WidGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTableWidget>

namespace {

// The table's cursor on the row, column 0, the row selected: a row already
// so is left as it is (the desk puts the cursor on the current line several
// times after each command).
void putCursor(QTableWidget *table, int row)
{
    const QItemSelectionModel *sel = table->selectionModel();
    if (table->currentRow() == row && table->currentColumn() == 0 && sel && sel->isRowSelected(row, QModelIndex())
        && table->selectionMode() == QAbstractItemView::SingleSelection)
        return;
    table->setCurrentCell(row, 0);
}

void show(const Widget &w)
{
    if (w.widget)
        setWidVisible(w);
}

void hide(const Widget &w)
{
    if (w.widget)
        setWidHidden(w);
}

} // namespace

// The receipt that the table shows: pvcjcc in regime 4 if there is one, else pjcc. The result can
// be null, so callers test it.
JrnCurCh *Tellor::shownChek() const
{
    return kasRegim == 4 && pvcjcc ? pvcjcc : pjcc;
}

// Returns the desk to the main keyboard in one of three ways: from the quick goods, by switching
// single keyboards (mode 0), or with several blocks side by side. Mode 0 finishes by itself; the
// other two share the steps at the end.
void Tellor::osnKlavOtkr()
{
    if (quickGoods()) {
        // Back from the goods buttons to the cashier's keys.
        if (sfpbar && sfpbar->getReprOpt(QStringLiteral("действие по возврату в продажу"))
                          == QStringLiteral("закрыть отдел")) {
            curOtd = -1;
            outChekStat();
        }
        show(osnKlav);
        hide(dopKlav);
        hide(proKlav);
        hide(bkKlav);
        if (!gorKlavSep)
            gorKlavOtkr();
        if (!fixedLayout && tabBottomY != 0)
            resizeTabCc(tabBottomY);
        // Comes after the resize to tabBottomY, because the last call wins: a visible hot-key
        // block at y 500 must end the table at 500 even if tabBottomY is 600.
        if (gorKlavWid.widget && isWidVisible(gorKlavWid))
            resizeTabCc(gorKlavWid.widget->y());
    } else if (m_DkKasMode == 0) {
        // One keyboard at a time, switched with the additional one.
        if (!dopKlav.widget)
            return;
        show(osnKlav);
        hide(dopKlav);
        hide(proKlav);
        if (!fixedLayout)
            resizeTabCc(tabBottomY);
        // The entry line and totals are hidden while proKlavOtkr has its keyboard up, and are
        // brought back here.
        if (viHidden)
            viOtkr();
        slCurChekHomeEnd();
        if (tabChek && shownChek())
            shownChek()->setCurChekCurRow(curRow);
        slSetFocus();
        return;
    } else {
        // Blocks that have a place of their own stay visible beside the main one; those that share
        // its place are hidden.
        show(osnKlav);
        if (dopKlavSep)
            show(dopKlav);
        else
            hide(dopKlav);
        if (oplKlavSep)
            show(oplKlav);
        else
            hide(oplKlav);
        show(proKlav);
    }
    if (viHidden) {
        viOtkr();
        slCurChekHomeEnd();
    }
    if (tabChek && shownChek())
        shownChek()->setCurChekCurRow(curRow);
    slSetFocus();
}

void Tellor::dopKlavOtkr()
{
    if (m_DkKasMode == 1) {
        // With a separate additional keyboard both are already on screen and there is nothing to
        // switch. Otherwise the two swap places and the table keeps its height.
        if (!dopKlavSep) {
            hide(osnKlav);
            show(dopKlav);
        }
        return;
    }
    if (!dopKlav.widget)
        return;
    hide(osnKlav);
    show(dopKlav);
    hide(proKlav);
    hide(bkKlav);
    if (!fixedLayout)
        resizeTabCc(tabBottomYDop);
    if (viHidden) {
        viOtkr();
        slCurChekHomeEnd();
    }
    if (tabChek && shownChek())
        shownChek()->setCurChekCurRow(curRow);
    slSetFocus();
}

// Gives the table the room down to the top of this keyboard by hiding the entry line, the totals
// and the amount windows. viHidden then stays true until osnKlavOtkr or dopKlavOtkr restores them.
// In mode 1 osnKlavOtkr already shows this keyboard.
void Tellor::proKlavOtkr()
{
    if (m_DkKasMode == 1 || !proKlav.widget)
        return;
    hide(osnKlav);
    hide(dopKlav);
    viZakr();
    wid234Zakr();
    show(proKlav);
    resizeTabCc(proKlav.widget->y());
    if (tabChek)
        slCurChekHomeEnd();
}

// The keys of a sale as sales open: the main keyboard, then the hot keys
// closed when they pop up on request, else shown with the receipt ending
// above them.
void Tellor::prdKlavOtkr()
{
    osnKlavOtkr();
    if (gorKlavSep)
        gorKlavZakr();
    else
        gorKlavOtkr();
}

void Tellor::gorKlavOtkr()
{
    if (!gorKlavWid.widget)
        return;
    show(gorKlavWid);
    resizeTabCc(gorKlavWid.widget->y());
    slCurChekHomeEnd();
    slSetFocus();
}

void Tellor::gorKlavZakr()
{
    // Without a hot-key block, closing it means going back to the main keyboard.
    if (!gorKlavWid.widget) {
        osnKlavOtkr();
        return;
    }
    // A block that is not separate is a permanent part of the desk and stays open.
    if (!gorKlavSep)
        return;
    hide(gorKlavWid);
    // The table takes over the block's area: a block at y 500 and 120 high lets it reach down to
    // 620.
    resizeTabCc(gorKlavWid.widget->y() + gorKlavWid.widget->height());
    if (tabChek) {
        slCurChekHomeEnd();
        slSetFocus();
    }
}

void Tellor::gorKlav()
{
    if (gorKlavWid.widget && isWidVisible(gorKlavWid))
        gorKlavZakr();
    else
        gorKlavOtkr();
}

void Tellor::viZakr()
{
    for (QWidget *w : QList<QWidget *>{edVvod, lblTiKolvo, lblKolvo, lblTiItog, lblPoditog, lblTekTovar})
        if (w)
            w->hide();
    // Unlike the widgets above, the bars are not tested for null, so layoutBars must hold real
    // widgets only.
    for (QWidget *b : layoutBars)
        b->hide();
    viHidden = true;
}

void Tellor::viOtkr()
{
    for (QWidget *w : QList<QWidget *>{edVvod, lblTiKolvo, lblKolvo, lblTiItog, lblPoditog, lblTekTovar})
        if (w)
            w->show();
    for (QWidget *b : layoutBars)
        b->show();
    viHidden = false;
}

// Moves the cursor in pjcc whatever receipt is shown. setCurRow returns the row really taken; if
// that is negative, the table and the goods panel are left as they were.
void Tellor::setCurChekRow(int row)
{
    if (!pjcc)
        return;
    const int r = pjcc->setCurRow(row);
    curRow = r;
    if (r < 0)
        return;
    if (tabChek)
        putCursor(tabChek, r);
    curTovToLastReg();
}

void Tellor::slCurChek(int row, int column)
{
    if (vcMode) {
        slVcCurChek(row, column);
        return;
    }
    JrnCurCh *c = shownChek();
    if (!c)
        return;
    // The receipt has the last word on the row, so the Up, Down and End methods may ask for one
    // outside it. curRow keeps the answer, not the request.
    curRow = c->setCurRow(row);
    if (tabChek && curRow >= 0)
        putCursor(tabChek, curRow);
    curTovToLastReg();
}

void Tellor::slCurChekUp()
{
    slCurChek(qMax(0, curRow - 1), 0);
}

void Tellor::slCurChekDown()
{
    slCurChek(curRow + 1, 0);
}

void Tellor::slCurChekHome()
{
    slCurChek(0, 0);
}

void Tellor::slCurChekEnd()
{
    JrnCurCh *c = shownChek();
    // Five rows give row 4; an empty receipt asks for row -1.
    slCurChek(c ? c->getCntRow() - 1 : 0, 0);
}

// The detour matters after the table is resized: putCursor skips a row that is already current, so
// going straight to the last row might not scroll it into view. Passing through the first row
// makes Qt set the last one anew.
void Tellor::slCurChekHomeEnd()
{
    slCurChekHome();
    slCurChekEnd();
}

// This mode has its own cursor, vcCurRow, so curRow is unchanged on return to the receipt. The
// goods panel and the customer display are not updated.
void Tellor::slVcCurChek(int row, int column)
{
    Q_UNUSED(column);
    if (!pvcjcc)
        return;
    vcCurRow = pvcjcc->setCurRow(row);
    if (tabChek && vcCurRow >= 0)
        tabChek->setCurrentCell(vcCurRow, 0);
}

void Tellor::slVcCurChekUp()
{
    slVcCurChek(qMax(0, vcCurRow - 1), 0);
}

void Tellor::slVcCurChekDown()
{
    slVcCurChek(vcCurRow + 1, 0);
}

void Tellor::slVcCurChekHome()
{
    slVcCurChek(0, 0);
}

void Tellor::slVcCurChekEnd()
{
    slVcCurChek(pvcjcc ? pvcjcc->getCntRow() - 1 : 0, 0);
}

// In regimes other than 1 and 5 the focus is left where it is.
void Tellor::slSetFocus()
{
    if ((kasRegim == 1 || kasRegim == 5) && kasWin)
        kasWin->setFocus(Qt::OtherFocusReason);
}

void Tellor::slFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    if (!focusGuard || !kasWin || now == kasWin)
        return;
    // The setFocus calls below change the focus again and would re-enter this slot; the flag makes
    // those inner calls return at once.
    focusGuard = false;
    if (kasRegim == 6) {
        if (textEdit)
            textEdit->setFocus(Qt::OtherFocusReason);
    } else if (now && (now == edVvod || now == tabChek || (curInpLine && now == curInpLine))) {
        slSetFocus();
    }
    focusGuard = true;
}

// Keeps the last line read, since the cursor is often put on the same line repeatedly. The
// returned reference is to that single entry, and the next call for another line overwrites it.
const Tellor::GoodsOfLine &Tellor::goodsOfLineRec(const QByteArray &rec)
{
    // The name and the price are the goods record's fields inside the line,
    // read through the journal's goods field and the directory's layout.
    const BinFldDsr *tovar = jrn ? jrn->tovTovar : nullptr;
    const BinFldDsr *name = spravtov ? spravtov->nameFld : nullptr;
    const BinFldDsr *cena = spravtov ? spravtov->cenaFld : nullptr;
    // Five properties of three fields, with -1 for those of a missing field. They are compared as
    // well as the pointers, so a descriptor changed in place also makes the entry stale.
    std::array<int, 15> fields;
    int at = 0;
    for (const BinFldDsr *f : {tovar, name, cena})
        for (const int v : {f ? f->offset : -1, f ? f->len : -1, f ? f->type : -1, f ? f->codec : -1, f ? f->ord : -1})
            fields[size_t(at++)] = v;
    GoodsOfLine &g = goodsOfLine;
    if (g.read && g.rec == rec && g.journal == jrn && g.goods == spravtov
        && g.layout == (spravtov ? spravtov->tovDsr : nullptr) && g.tovar == tovar && g.nameFld == name
        && g.cenaFld == cena && g.fields == fields)
        return g;
    const QByteArray tov = jrn ? jrn->getTovFromRec(rec) : QByteArray();
    g.cena = spravtov ? spravtov->cenaFromRecord(tov) : 0;
    g.name = spravtov ? spravtov->nameFromRecord(tov) : QString();
    g.rec = rec;
    g.journal = jrn;
    g.goods = spravtov;
    g.layout = spravtov ? spravtov->tovDsr : nullptr;
    g.tovar = tovar;
    g.nameFld = name;
    g.cenaFld = cena;
    g.fields = fields;
    // Set last, and tested first above, so an entry that was not yet filled cannot match an empty
    // record.
    g.read = true;
    return g;
}

// The goods line under the cursor goes to the current-goods panel; any other
// line clears it.
void Tellor::curTovToLastReg()
{
    JrnCurCh *c = shownChek();
    // Without a receipt the number is -1, no record is read, ok stays false and the panel is
    // cleared at the end.
    const int recNum = c ? c->getCurRecNum(curRow) : -1;
    bool ok = false;
    QByteArray rec;
    if (recNum >= 0)
        rec = c->getRec(recNum, &ok);
    if (ok && jrn && jrn->getOper(&rec) == jrn->getKop(QStringLiteral("TOV"))) {
        const int kolvo = static_cast<int>(TabDsr::int64FromRec(&rec, jrn->tovKolvo));
        const int summa = static_cast<int>(TabDsr::int64FromRec(&rec, jrn->tovSumma));
        const GoodsOfLine &g = goodsOfLineRec(rec);
        // Quantity and sum come from the receipt line, but the price comes from the goods record
        // inside it, so the sum need not equal quantity times price.
        outTovParm(kolvo, g.cena, summa, g.name);
        if (dplPok)
            dplPok->chekPosReg(rec, pjcc, recNum);
        // Reaching a goods line also drops the refusal flag, which would otherwise make infWait
        // return false.
        avtOtkaz = false;
        return;
    }
    // A discount card under the cursor says it was taken, with its percent.
    if (ok && jrn && lblTekTovar && jrn->dkKops.contains(jrn->getOper(&rec))) {
        QString text = QStringLiteral("Дисконтная карта ") + TabDsr::reprFromRec(&rec, jrn->dkKarta, QString()).trimmed();
        // A zero percent is left out, and the text then ends with the card number.
        if (TabDsr::intFromRec(&rec, jrn->dkProc) != 0)
            text += QLatin1Char(' ') + TabDsr::reprFromRec(&rec, jrn->dkProc, QStringLiteral("0,0,m")) + QLatin1Char('%');
        lblTekTovar->setText(text);
        return;
    }
    if (lblTekTovar)
        lblTekTovar->clear();
}
