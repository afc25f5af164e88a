#ifndef Z7_ADMIN_WIN_RPTEXECWIN_H
#define Z7_ADMIN_WIN_RPTEXECWIN_H

// The window that shows an operation under way: a title, a state line and,
// when the operation may be cancelled, the "Отмена" key (also Escape).
// The owner writes the title and the state, connects snOtmena and deletes
// the window.

#include <QDialog>

#include "ui/Ui_StdWin.h"
#include "ui/Widget.h"

class QLabel;
class QPushButton;

class RptExecWin : public QDialog, public Ui::StdWin
{
    Q_OBJECT
public:
    RptExecWin(bool *ok, QWidget *parent, bool cancellable, const QString &name);

    QLabel *title = nullptr;
    QLabel *state = nullptr;
    QPushButton *otmena = nullptr;

    // Opens this window for the model's long operations
    // (common/OperationProgress.h).
    static void installProgress();

signals:
    void snOtmena();

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private:
    // Moves the window by the placement relation of the name.
    void place(QWidget *parent, const QString &name);
    Widget wid;
    bool flOtmena = false;
};

#endif
