#ifndef Z7_UI_KBDWIN_H
#define Z7_UI_KBDWIN_H

#include <QDialog>

#include "ui/Keys.h"
#include "ui/Ui_StdWin.h"

// The dialog that holds the programmable keyboard: every touched key becomes
// its position.
class KbdWin : public QDialog, public Ui::StdWin
{
    Q_OBJECT
public:
    KbdWin(const QString &name, QWidget *parent = nullptr);

signals:
    void kbkxy(TypeKXY kxy);

public slots:
    void pbClicked();
    void pbOK_clicked();
    void pbCancel_clicked();
};

#endif
