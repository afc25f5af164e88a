#ifndef Z7_UI_KEYS_H
#define Z7_UI_KEYS_H

#ifdef Z7_MODEL_FLOOR
#error "model code does not include ui/"
#endif

// Keys and key tables: on-screen key positions and their program keys,
// physical keys read from key texts, a window's key table, and the
// Russian/Latin keyboard layout.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class QKeyEvent;
class QLineEdit;

// Position of an on-screen key: key block, column, row. k == -1 is invalid.
struct TypeKXY
{
    int k = -1;
    int x = 0;
    int y = 0;

    bool operator==(const TypeKXY &o) const { return k == o.k && x == o.x && y == o.y; }
    bool operator!=(const TypeKXY &o) const { return !(*this == o); }
    // "K300X1Y2"
    QString toString() const;
};

// One on-screen key with the list of its program keys (the first is the
// key's command; null when the key has none). The list is not owned.
struct PbKeyDescr
{
    TypeKXY kxy;
    QStringList *pkList = nullptr;
};

// A physical key: Qt key code (-1 none) and Qt modifier bits (0 none).
struct KbKey
{
    int key = -1;
    int modifiers = 0;

    bool operator==(const KbKey &o) const { return key == o.key && modifiers == o.modifiers; }
    bool operator!=(const KbKey &o) const { return !(*this == o); }
};

// One entry of a window's key table.
struct KeyToPkDescr
{
    KbKey kbk;
    QString pk;
};

// One entry of the program's physical-key table (`kbkeylist`).
struct KbKeyDescr
{
    KbKey kbk;
    QStringList *pkList = nullptr;
};

Q_DECLARE_METATYPE(TypeKXY)
Q_DECLARE_METATYPE(KbKey)

// Keyboard input state (GUI thread only).
extern bool rusReg;   // Russian layout when set
extern bool capsLock; // Caps Lock as kept by the program

// Text "K<k>X<x>Y<y>" (also a button's object name "pbK..X..Y..") to a position.
TypeKXY toKXY(const QString &text);

QStringList *getPkList(const TypeKXY &kxy, QList<PbKeyDescr> *list);
QString getPk(const TypeKXY &kxy, QList<PbKeyDescr> *list);
// Replaces the program keys of the key at kxy by a new list holding only pk.
// The old list is left alone: the screen framework may still share it.
[[nodiscard]] bool setPkRepr(const TypeKXY &kxy, QList<PbKeyDescr> *list, const QString &pk);

// Program keys of a physical key from the program's key table, or null.
QStringList *kbkToPkList(const KbKey &kbk);

// "F1", "Escape", "Alt+Return", "5" ... to a key with modifiers.
KbKey keyTextToKbKey(const QString &text, bool *ok, bool dbg = false);

// Builds a window's key table and help lines from the relations
// "<name>/Внешн.клавиатура" and "<name>/Помощь".
[[nodiscard]] bool creKeyToPk(const QString &winName, QList<KeyToPkDescr> *table, QStringList *help,
                bool dbg = false);

// Layout and Caps Lock switching by the physical keyboard.
[[nodiscard]] bool pereklRusLat(QKeyEvent *ev);
// The character typed under the current layout, or an empty text.
QString latToRus(QKeyEvent *ev);
[[nodiscard]] bool toLat();

void klavSound(const QString &text);
void leEmit(QLineEdit *le, char ch, int flag);

void dbgPrintPbKeyDescr(const PbKeyDescr &d, int index = -1);
void dbgPrintListPbKeyDescr(QList<PbKeyDescr> *list);
void dbgKeyToPkList(const QString &title, QList<KeyToPkDescr> *list);

#endif
