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

bool cardScannerEnd(int c, InPsKey *key)
{
    if (c == Qt::Key_F34)
        *key = InPsKey(QStringLiteral("MAGNKARTA"), c, InPsKey::Card, QString());
    else if (c == Qt::Key_F35)
        *key = InPsKey(QStringLiteral("SCANER"), c, InPsKey::Scanner, QString());
    else
        return false;
    return true;
}

const KeyToPkDescr *findKeyEntry(QList<KeyToPkDescr> *table, int key, int modifiers)
{
    if (!table)
        return nullptr;
    for (const KeyToPkDescr &d : *table)
        if (d.kbk.key == key && d.kbk.modifiers == modifiers)
            return &d;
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
    if (pereklRusLat(ev))
        return;
    const int key = ev->key();
    const int mods = int(ev->modifiers() & ~Qt::KeypadModifier);
    const int c = key + mods;
    InPsKey end;
    if (cardScannerEnd(c, &end)) {
        emit snInPsKey(end);
        return;
    }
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
