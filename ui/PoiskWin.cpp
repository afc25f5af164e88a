/*
 * Turns key presses into signals for the window's owner. keyPressEvent() tries the raw route,
 * stdKeyStart(), Enter, the key table and the plain character in this order, and the first that
 * applies ends the handling.
 */
#include "ui/PoiskWin.h"

#include <QDebug>
#include <QKeyEvent>

#include "ui/StdWin.h"

// The key table is kept by pointer, so it must outlive the window; the owner may fill it after
// this call.
PoiskWin::PoiskWin(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent, bool reportEnter,
                   bool rawKeys)
    : QDialog(parent), keyTable(keys), flEnter(reportEnter), flRaw(rawKeys)
{
    setupUi(this);
    setObjectName(name);
}

void PoiskWin::pbOK_clicked()
{
    accept();
}

void PoiskWin::pbCancel_clicked()
{
    reject();
}

void PoiskWin::pbClicked()
{
    const TypeKXY kxy = senderKxy(sender());
    if (kxy.k != -1)
        emit kbkxy(kxy);
}

void PoiskWin::keyPressEvent(QKeyEvent *ev)
{
    if (flRaw) {
        emit emitKey(ev);
        return;
    }
    // With a table the base class is never called, so Escape and Enter do not close the dialog by
    // themselves.
    if (!keyTable) {
        QDialog::keyPressEvent(ev);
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
    if (flEnter && (c == Qt::Key_Return || c == Qt::Key_Enter)) {
        emit snInPsKey(InPsKey(QStringLiteral("ENTER"), c, InPsKey::Keyboard, QString()));
        return;
    }
    if (const KeyToPkDescr *d = findKeyEntry(keyTable, key, mods)) {
        if (d->pk != QLatin1String("ENTER") || flEnter)
            emit snInPsKey(InPsKey(d->pk, -1, InPsKey::Keyboard, QString()));
        return;
    }
    const QString text = ev->text();
    if (text.size() == 1) {
        // A character missed by its key code is compared by its first byte in the local 8-bit
        // encoding.
        const QByteArray b = text.toLocal8Bit();
        const int code = b.isEmpty() ? -1 : int(uchar(b.at(0)));
        for (const KeyToPkDescr &d : *keyTable) {
            if (d.kbk.key == code) {
                qDebug() << "PoiskWin::keyPressEvent snInPsKey 2:" << d.pk;
                emit snInPsKey(InPsKey(d.pk, -1, InPsKey::Keyboard, QString()));
                return;
            }
        }
    }
    if (c >= 32 && c <= 255)
        emit snInPsKey(InPsKey(QString(QChar(c)), c, InPsKey::Keyboard, QString()));
}
