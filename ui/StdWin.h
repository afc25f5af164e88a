#ifndef Z7_UI_STDWIN_H
#define Z7_UI_STDWIN_H

#include <QList>
#include <QWidget>

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Ui_StdWin.h"

// A plain window of the screen framework: physical keys become program keys
// through the owner's key table, card and scanner ends become "MAGNKARTA"
// and "SCANER", touched on-screen keys become their positions.
class StdWin : public QWidget, public Ui::StdWin
{
    Q_OBJECT
public:
    StdWin(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent = nullptr);

signals:
    void kbkxy(TypeKXY kxy);
    void snInPsKey(InPsKey key);

private slots:
    void pbClicked();
    void keyPressEvent(QKeyEvent *ev) override;
    void pbPressed();
    void pbReleased();

private:
    QList<KeyToPkDescr> *keyTable;
};

// Shared by the standard windows: the position of the touched key (the
// sender's object name), k == -1 when it has none.
TypeKXY senderKxy(QObject *sender);
// The first steps of the plain windows (StdWin, PoiskWin) on a key with a
// key table: KeyTaken for a layout or Caps Lock switch; KeyEnd for the end of
// a card's or a scanner's data, given in end with an empty text; otherwise
// KeyGoOn with the key code and the modifiers without the keypad bit.
enum StdKeyStep { KeyGoOn, KeyTaken, KeyEnd };
StdKeyStep stdKeyStart(QKeyEvent *ev, int *key, int *mods, InPsKey *end);
// The first entry of the key table with this key code and modifiers, or null.
// A sign typed with Shift (the main rows' "*" and "+") also finds the entry
// of the sign without a modifier.
const KeyToPkDescr *findKeyEntry(QList<KeyToPkDescr> *table, int key, int modifiers);

#endif
