#ifndef Z7_UI_RPTEXECWINDLG_H
#define Z7_UI_RPTEXECWINDLG_H

#include <QDialog>

#include "ui/Ui_StdWin.h"
#include "ui/Widget.h"

class QLabel;
class QPushButton;

// The content of a state window: built from "Доп. компоненты/Состояние
// отчёта" into the owner, with its title, state line and cancel key.
struct RptStateParts
{
    Widget wid;
    QLabel *title = nullptr;
    QLabel *state = nullptr;
    QPushButton *otmena = nullptr;
};

// Builds the content; false when the title, the state line or the cancel key
// is missing. The cancel key is hidden when the window may not be cancelled;
// the owner is sized to the content, which is shown.
[[nodiscard]] bool buildRptState(QWidget *owner, const QString &objName, bool cancellable, RptStateParts *parts);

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
