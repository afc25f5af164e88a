#ifndef Z7_UI_POISKWIN_H
#define Z7_UI_POISKWIN_H

#include <QDialog>
#include <QList>

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Ui_StdWin.h"

// The modal dialog most dialogs of the program own. With a key table it
// hands every key to its owner as a program key or character; Return and
// Enter reach the owner only with the report-Enter flag. With the raw-keys
// flag the key events are only passed on through emitKey.
class PoiskWin : public QDialog, public Ui::StdWin
{
    Q_OBJECT
public:
    PoiskWin(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent = nullptr,
             bool reportEnter = false, bool rawKeys = false);

signals:
    void snInPsKey(InPsKey key);
    void kbkxy(TypeKXY kxy);
    void emitKey(QKeyEvent *ev);

public slots:
    void pbOK_clicked();
    void pbCancel_clicked();

private slots:
    void pbClicked();
    void keyPressEvent(QKeyEvent *ev) override;

private:
    QList<KeyToPkDescr> *keyTable;
    bool flEnter;
    bool flRaw;
};

#endif
