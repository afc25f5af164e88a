#include "ui/AvtWinDlg.h"

#include "app/SysLoad.h"
#include "ui/StdWin.h"

#include <QDebug>
#include <QKeyEvent>

AvtWinDlg::AvtWinDlg(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent)
    : QDialog(parent), keyTab(keys), winName(name)
{
    setupUi(this);
}

void AvtWinDlg::pbClicked()
{
    const TypeKXY kxy = senderKxy(sender());
    if (kxy.k != -1)
        emit kbkxy(kxy);
}

void AvtWinDlg::pbOK_clicked() { accept(); }

void AvtWinDlg::pbCancel_clicked() { reject(); }

void AvtWinDlg::keyPressEvent(QKeyEvent *ev)
{
    if (!prgRegim.isEmpty())
        return;
    if (!keyTab) {
        QDialog::keyPressEvent(ev);
        return;
    }
    if (pereklRusLat(ev)) {
        qDebug() << "AvtWinDlg::keyPressEvent flprl:" << "true";
        return;
    }
    qDebug() << "AvtWinDlg::keyPressEvent flprl:" << "false";
    const int k = ev->key();
    const int m = int(ev->modifiers() & ~Qt::KeypadModifier);
    const int c = k + m;
    if (c == Qt::Key_F34) {
        emit snInPsKey(InPsKey(QStringLiteral("MAGNKARTA"), c, InPsKey::Card, QString()));
    } else if (c == Qt::Key_F35) {
        emit snInPsKey(InPsKey(QStringLiteral("SCANER"), c, InPsKey::Scanner, QString()));
    } else if (c == Qt::Key_Return || c == Qt::Key_Enter) {
        qDebug() << "AvtWinDlg::keyPressEvent snInPsKey ENTER:" << c;
        emit snInPsKey(InPsKey(QStringLiteral("ENTER"), c, InPsKey::Scanner, QString()));
    } else if (const KeyToPkDescr *d = findKeyEntry(keyTab, k, m)) {
        emit snInPsKey(InPsKey(d->pk, -1, InPsKey::Keyboard, QString()));
    } else if (c >= 32 && c <= 255) {
        emit snInPsKey(InPsKey(QString(QChar(c)), c, InPsKey::Keyboard, QString()));
    }
}
