#ifndef Z7_ADMIN_WIN_RPTEXECWIN_H
#define Z7_ADMIN_WIN_RPTEXECWIN_H

#include <QWidget>

#include "ui/Ui_StdWin.h"
#include "ui/Widget.h"

class QLabel;
class QPushButton;

// The frameless window that shows that an operation is under way: a title,
// a state line and, when the operation may be cancelled, the cancel key.
class RptExecWin : public QWidget, public Ui::StdWin
{
    Q_OBJECT
public:
    RptExecWin(bool *ok, QWidget *parent, bool cancellable, const QString &name);

    QLabel *lbTitle = nullptr;
    QLabel *lbState = nullptr;
    QPushButton *pbOtmena = nullptr;
    Widget stateWid;

signals:
    void snOtmena();

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private:
    bool flOtmena;
};

#endif
