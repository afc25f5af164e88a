#ifndef Z7_DEVICES_WIN_PPSIMULWIN_H
#define Z7_DEVICES_WIN_PPSIMULWIN_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "devices/simulators/PpSimulPad.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Widget.h"

class AvtWinDlg;
class HelpKlav;
class LetDigKbd;
class PpSimul;
class QTextEdit;

// The on-screen pinpad of the bank terminal simulator: a frameless dialog
// built from the screen "Пинпад/Симулятор" with its text field, digit keys,
// the cancel, correction, enter and card keys and the key help. Touches and
// the keyboard become key names for PpSimul::ksk.
class PpSimulWin : public QObject, public PpSimulPad
{
    Q_OBJECT
public:
    explicit PpSimulWin(PpSimul *owner);
    ~PpSimulWin() override;

    // Makes PpSimul build its pinpad with this window.
    static void install();

    void showText(const QString &text) override;
    void run() override;
    void finish() override;

    AvtWinDlg *dialog() const { return dlg; }
    HelpKlav *help() const { return helpKlav; }
    QTextEdit *textField() const { return teText; }

public slots:
    void kxy(TypeKXY kxy);
    void slInPsKey(InPsKey key);

private:
    PpSimul *pp;
    AvtWinDlg *dlg = nullptr;
    QList<KeyToPkDescr> keyTab;
    QStringList helpLines;
    HelpKlav *helpKlav = nullptr;
    Widget win;
    Widget keys;
    QList<PbKeyDescr> pbKeys;
    LetDigKbd *kbd = nullptr;
    QTextEdit *teText = nullptr;
    bool running = false;
};

#endif
