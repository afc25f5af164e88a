#include "ui/StdWin.h"

#include <QKeyEvent>

StdWin::StdWin(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent)
    : QWidget(parent), keyTable(keys)
{
    setupUi(this);
    setObjectName(name);
}

TypeKXY senderKxy(QObject *sender)
{
    if (!sender)
        return TypeKXY();
    return toKXY(sender->objectName());
}

StdKeyStep stdKeyStart(QKeyEvent *ev, int *key, int *mods, InPsKey *end)
{
    if (pereklRusLat(ev))
        return KeyTaken;
    *key = ev->key();
    *mods = int(ev->modifiers() & ~Qt::KeypadModifier);
    const int c = *key + *mods;
    if (c == Qt::Key_F34)
        *end = InPsKey(QStringLiteral("MAGNKARTA"), c, InPsKey::Card, QString());
    else if (c == Qt::Key_F35)
        *end = InPsKey(QStringLiteral("SCANER"), c, InPsKey::Scanner, QString());
    else
        return KeyGoOn;
    return KeyEnd;
}

const KeyToPkDescr *findKeyEntry(QList<KeyToPkDescr> *table, int key, int modifiers)
{
    if (!table)
        return nullptr;
    for (const KeyToPkDescr &d : *table)
        if (d.kbk.key == key && d.kbk.modifiers == modifiers)
            return &d;
    // A sign typed with Shift on the main rows ("*" is Shift+8, "+" is
    // Shift+=) is the same character as the keypad's key: the table names
    // the character, so it acts the same either way. Letters keep Shift
    // apart, and a table entry naming Shift with the sign wins above.
    const bool shiftedSign = modifiers == Qt::ShiftModifier && key > 32 && key < 128
                             && !QChar(key).isLetterOrNumber();
    if (shiftedSign)
        return findKeyEntry(table, key, 0);
    return nullptr;
}

void StdWin::pbClicked()
{
    const TypeKXY kxy = senderKxy(sender());
    if (kxy.k != -1)
        emit kbkxy(kxy);
}

void StdWin::pbPressed() {}

void StdWin::pbReleased() {}

void StdWin::keyPressEvent(QKeyEvent *ev)
{
    if (!keyTable) {
        QWidget::keyPressEvent(ev);
        return;
    }
    int key = 0, mods = 0;
    InPsKey end;
    const StdKeyStep step = stdKeyStart(ev, &key, &mods, &end);
    if (step == KeyEnd)
        emit snInPsKey(end);
    if (step != KeyGoOn)
        return;
    const int c = key + mods;
    if (const KeyToPkDescr *d = findKeyEntry(keyTable, key, mods)) {
        emit snInPsKey(InPsKey(d->pk, -1, InPsKey::Keyboard, QString()));
        return;
    }
    if (c >= 32 && c <= 255) {
        emit snInPsKey(InPsKey(QString(QChar(c)), c, InPsKey::Keyboard, QString()));
        return;
    }
    QWidget::keyPressEvent(ev);
}
