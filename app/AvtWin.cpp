#include "app/AvtWin.h"

#include "app/SysLoad.h"
#include "ui/StdWin.h"

#include <QKeyEvent>

AvtWin::AvtWin(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent)
    : QWidget(parent), keyTable(keys), winName(name)
{
    setupUi(this);
}

void AvtWin::keyPressEvent(QKeyEvent *ev)
{
    // An open mode has the keyboard; the login window stays behind it.
    if (!prgRegim.isEmpty())
        return;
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
    if (const KeyToPkDescr *d = findKeyEntry(keyTable, key, mods)) {
        emit snInPsKey(InPsKey(d->pk, -1, InPsKey::Keyboard, QString()));
        return;
    }
    const int c = key + mods;
    if (c >= 0x20 && c <= 0xFF) {
        const QString text = ev->text().size() == 1 ? ev->text() : QString(QChar(c));
        emit snInPsKey(InPsKey(text, c, InPsKey::Keyboard, QString()));
        return;
    }
    QWidget::keyPressEvent(ev);
}

void AvtWin::pbClicked()
{
    const TypeKXY kxy = senderKxy(sender());
    if (kxy.k != -1)
        emit kbkxy(kxy);
}
