#ifndef AVTWIN_H
#define AVTWIN_H

#include "ui/StdWin.h"

// The login window's widget: a standard window (physical keys become
// program keys through its key table, card and scanner ends "MAGNKARTA" and
// "SCANER", typed characters characters, touched on-screen keys their
// positions) that takes no keys while an operating mode is open.
class AvtWin : public StdWin
{
    Q_OBJECT
public:
    AvtWin(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent = nullptr);

protected:
    [[nodiscard]] bool event(QEvent *ev) override;
};

#endif
