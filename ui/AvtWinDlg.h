#ifndef Z7_UI_AVTWINDLG_H
#define Z7_UI_AVTWINDLG_H

#include <QDialog>
#include <QList>
#include <QString>

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Ui_StdWin.h"

// A modal window that its owner fills from a screen description and drives
// with program keys: physical keys become input events through the owner's
// key table, touched on-screen keys become their positions.
class AvtWinDlg : public QDialog, public Ui::StdWin
{
    Q_OBJECT
public:
    AvtWinDlg(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent = nullptr);

    QList<KeyToPkDescr> *keyTab;
    QString winName;

signals:
    void kbkxy(TypeKXY kxy);
    void snInPsKey(InPsKey key);

public slots:
    void keyPressEvent(QKeyEvent *ev) override;
    void pbClicked();
    void pbOK_clicked();
    void pbCancel_clicked();
};

#endif
