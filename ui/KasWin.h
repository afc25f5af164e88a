#ifndef Z7_UI_KASWIN_H
#define Z7_UI_KASWIN_H

#include <QList>
#include <QWidget>
#include <functional>

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Ui_StdWin.h"

// The window of the cash desk's main screen: it translates Russian letters
// back to their Latin keys, a scanner's CR LF to one Return, the group
// separator (and F8 when the desk asks for it) to "GS1", card and scanner
// ends, and keys of the key table, possibly several program keys per key.
class KasWin : public QWidget, public Ui::StdWin
{
    Q_OBJECT
public:
    explicit KasWin(QList<KeyToPkDescr> *keys, QWidget *parent = nullptr);

    // Asked whether F8 acts as the group separator now. Installed by the desk
    // while it exists; without a desk F8 is an ordinary key.
    static std::function<bool()> f8toGS1;

signals:
    void snInPsKey(InPsKey key);
    void kbkxy(TypeKXY kxy);

protected:
    void showEvent(QShowEvent *ev) override;
    void hideEvent(QHideEvent *ev) override;

private:
    // The simulators' panel as it was when the desk showed.
    bool panelBefore = false;

private slots:
    void keyPressEvent(QKeyEvent *ev) override;
    void pbClicked();

public:
    // The physical keys' table; a full-size window of the owner may put its
    // own in place while it is shown.
    QList<KeyToPkDescr> *keyTable;

private:
    void emitKey(const QString &pk, int kod, int ist, const QString &txt);

    bool flCR = false;
};

#endif
