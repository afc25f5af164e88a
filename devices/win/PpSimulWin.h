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
class QLabel;
class QTextEdit;

#include <functional>

// A bank-terminal driver's dialog: a frameless dialog built from a screen
// description with its text field, its sum field when it has one, its key
// block and the key help. The simulator's on-screen pinpad ("Пинпад/
// Симулятор": digit keys, cancel, correction, enter and card keys) and the
// stand-alone terminal's confirmation window ("Пинпад/Автономный": cancel
// and confirm) are this one window. Touches and the keyboard become key
// names for the driver's key handler; Return and Enter come as "VVOD".
class PpSimulWin : public QObject, public PpSimulPad
{
    Q_OBJECT
public:
    explicit PpSimulWin(PpSimul *owner);
    // The dialog of the screen; keys go to onKey, log lines begin with
    // logPrefix.
    // wholeWords: the text field breaks lines between words only.
    PpSimulWin(const QString &screen, std::function<void(const QString &)> onKey, const QString &logPrefix,
               bool wholeWords = false);
    ~PpSimulWin() override;

    // Makes PpSimul and PpAvtonom build their dialogs with this window.
    static void install();

    void showText(const QString &text) override;
    void showSum(const QString &text) override;
    bool complete(bool needSum) const override;
    void run() override;
    void finish() override;

    AvtWinDlg *dialog() const { return dlg; }
    HelpKlav *help() const { return helpKlav; }
    QTextEdit *textField() const { return teText; }
    QLabel *sumField() const { return lbSum; }

public slots:
    void kxy(TypeKXY kxy);
    void slInPsKey(InPsKey key);

private:
    // Moves the pad and the narrower windows it would cover side by side.
    void standBeside();

    QString screen;
    std::function<void(const QString &)> keyFn;
    QString prefix;
    AvtWinDlg *dlg = nullptr;
    QList<KeyToPkDescr> keyTab;
    QStringList helpLines;
    HelpKlav *helpKlav = nullptr;
    Widget win;
    Widget keys;
    QList<PbKeyDescr> pbKeys;
    LetDigKbd *kbd = nullptr;
    QTextEdit *teText = nullptr;
    QLabel *lbSum = nullptr;
    // A message read from its top (else the pinpad's last line is kept in
    // sight).
    bool fromTop = false;
    bool running = false;
};

#endif
