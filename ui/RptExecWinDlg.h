#ifndef Z7_UI_RPTEXECWINDLG_H
#define Z7_UI_RPTEXECWINDLG_H

#include <QDialog>

#include "ui/Ui_StdWin.h"
#include "ui/Widget.h"

class QLabel;
class QPushButton;

// The state window of a long operation built as a dialog; it never closes
// itself on a key.
class RptExecWinDlg : public QDialog, public Ui::StdWin
{
    Q_OBJECT
public:
    RptExecWinDlg(bool *ok, QWidget *parent, bool cancellable);

    Widget stateWid;
    QPushButton *pbOtmena = nullptr;
    QLabel *lbTitle = nullptr;
    QLabel *lbState = nullptr;
    bool flOtmena;

signals:
    void snOtmena();

public slots:
    void keyPressEvent(QKeyEvent *ev) override;
};

#endif
