#ifndef AVTWIN_H
#define AVTWIN_H

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Ui_StdWin.h"

#include <QList>
#include <QString>
#include <QWidget>

// The login window's widget: physical keys become program keys through the
// window's key table, card and scanner ends become "MAGNKARTA" and "SCANER",
// typed characters go on as characters, touched on-screen keys as their
// positions. While an operating mode is open it takes no keys.
class AvtWin : public QWidget, public Ui::StdWin
{
    Q_OBJECT
public:
    AvtWin(const QString &name, QList<KeyToPkDescr> *keys, QWidget *parent = nullptr);

    QList<KeyToPkDescr> *keyTable;
    QString winName;

signals:
    void kbkxy(TypeKXY kxy);
    void snInPsKey(InPsKey key);

public slots:
    void keyPressEvent(QKeyEvent *ev) override;
    void pbClicked();
};

#endif
