#include "directories/win/NewTovPage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

void NewTovPage::focusNew(int ndx)
{
    if (ndx < 0 || ndx >= newFlds.size())
        return;
    focusNdx = ndx;
    guardedFocus(newFlds.at(ndx));
}

void NewTovPage::guardedFocus(QWidget *w)
{
    if (!w)
        return;
    focusGuard = true;
    w->setFocus();
    focusGuard = false;
}

void NewTovPage::openNewPage(const QList<QWidget *> &entry, QWidget *pageKeys, int first)
{
    mode = 1;
    for (QWidget *x : entry)
        if (x)
            x->hide();
    if (pageKeys)
        pageKeys->show();
    focusNew(first);
}

void NewTovPage::closeNewPage(const QList<QWidget *> &entry, QWidget *pageKeys, QWidget *dlg)
{
    mode = 0;
    focusNdx = -1;
    for (QWidget *x : entry)
        if (x)
            x->show();
    if (pageKeys)
        pageKeys->hide();
    guardedFocus(dlg);
}

void NewTovPage::newPageFocusChanged(QWidget *dlg, QWidget *old, QWidget *now)
{
    if (!dlg || focusGuard || !dlg->isVisible())
        return;
    if (mode == 0) {
        if (now && now != dlg && dlg->isAncestorOf(now))
            guardedFocus(dlg);
        return;
    }
    const int i = newFlds.indexOf(qobject_cast<QLineEdit *>(now));
    if (i >= 0) {
        focusNdx = i;
        return;
    }
    const int was = newFlds.indexOf(qobject_cast<QLineEdit *>(old));
    if (was >= 0)
        focusNew(was);
}

void NewTovPage::newPageKey(QKeyEvent *ev)
{
    const int key = ev->key();
    const Qt::KeyboardModifiers mods = ev->modifiers() & ~Qt::KeypadModifier;
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    if ((key == Qt::Key_Tab && !shift) || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down
        || key == Qt::Key_F35) {
        nextNewTovWid();
    } else if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift) || key == Qt::Key_Up) {
        prevNewTovWid();
    } else if (ctrl && key == Qt::Key_Home) {
        firstNewTovWid();
    } else if (ctrl && key == Qt::Key_End) {
        lastNewTovWid();
    } else if (focusNdx >= 0 && focusNdx < newFlds.size()) {
        QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text());
        QCoreApplication::sendEvent(newFlds.at(focusNdx), &copy);
        focusNew(focusNdx);
    }
}

void NewTovPage::nextNewTovWid()
{
    if (focusNdx >= 0)
        focusNew((focusNdx + 1) % newFlds.size());
}

void NewTovPage::prevNewTovWid()
{
    if (focusNdx >= 0)
        focusNew((focusNdx + newFlds.size() - 1) % newFlds.size());
}

void NewTovPage::firstNewTovWid()
{
    focusNew(0);
}

void NewTovPage::lastNewTovWid()
{
    focusNew(newFlds.size() - 1);
}
