#include "app/AvtWin.h"

#include "app/SysLoad.h"

#include <QEvent>

AvtWin::AvtWin(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent) : StdWin(name, keys, parent)
{
}

bool AvtWin::event(QEvent *ev)
{
    // An open mode has the keyboard; the login window stays behind it.
    if (ev->type() == QEvent::KeyPress && !prgRegim.isEmpty())
        return true;
    return StdWin::event(ev);
}
