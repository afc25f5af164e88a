#ifndef Z7_UI_COMBOBUTTON_H
#define Z7_UI_COMBOBUTTON_H

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdWin.h"

class QLabel;
class QListWidgetItem;

// A button standing for an enumerated field: its owner opens through it a
// full-height choice window ("Список альтернатив") with the values and large
// keys, driven by touch, by the keyboard and by the on-screen keys. The
// owner is told the choice by enter(row) or esc() and closes the window.
class ComboButton : public QPushButton
{
    Q_OBJECT
public:
    ComboButton(QWidget *parent, bool *ok, int top, int width, const QString &placement, bool withTitle);
    ~ComboButton() override;

    void setAltWinItems(const QString &title, const QStringList &values, int index);
    void setAltWinParams(const QString &title, const QStringList &values, int index);
    void openWin();
    void closeWin();
    bool isOpen() const { return flOpen; }

    AltWin altWin;
    // The window of the choice; it goes with the button (it reads the
    // button's key table).
    QPointer<StdWin> win;

signals:
    void enter(int row);
    void esc();
    void keyUpr(QKeyEvent *ev);

public slots:
    void slCurrentRowChanged(int row);
    void slitemDoubleClicked(QListWidgetItem *item);
    void slInPsKey(InPsKey key);
    void kxy(TypeKXY kxyp);

protected:
    void keyPressEvent(QKeyEvent *ev) override;

private:
    // The program key of a choice key (key code plus modifiers), or empty.
    QString choicePk(int c) const;

    bool flOpen = false;
    int top;
    int winWidth;
    QString placement;
    bool withTitle;
    QLabel *poleNazv = nullptr;
    QPushButton *enumObraz = nullptr;
    QList<KeyToPkDescr> keyTable;
    QStringList help;
    QString nextTitle;
    QStringList nextValues;
    int nextIndex = 0;
};

#endif
