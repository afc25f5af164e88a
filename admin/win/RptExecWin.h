#ifndef Z7_ADMIN_WIN_RPTEXECWIN_H
#define Z7_ADMIN_WIN_RPTEXECWIN_H

#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/Widget.h"

class QLabel;
class QPushButton;

// The operation-in-progress window: a title, a state line and a Cancel key,
// laid over its parent while a long operation runs. Cancel emits
// snOtmena(); the operation looks at it between its steps. The caller
// deletes the window.
class RptExecWin : public QWidget
{
    Q_OBJECT
public:
    // name: the screen description; empty for the built-in one.
    RptExecWin(bool *ok, QWidget *parent, bool modal, const QString &name);

    QLabel *title = nullptr;
    QLabel *state = nullptr;
    QPushButton *otmena = nullptr;

signals:
    void snOtmena();

public slots:
    void clicked();

private:
    Widget content;
};

#endif
