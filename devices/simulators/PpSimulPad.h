#ifndef Z7_DEVICES_SIMULATORS_PPSIMULPAD_H
#define Z7_DEVICES_SIMULATORS_PPSIMULPAD_H

#include <QString>

// The dialog of a bank-terminal driver that the cashier or the buyer works
// in, as the driver sees it: a text field, a sum field, and a modal run that
// the driver's key handling ends. The window floor implements it
// (PpSimulWin, one window class for the simulator's pinpad and the
// stand-alone terminal's confirmation window) and installs its makers into
// PpSimul::padFactory and PpAvtonom::padFactory; the window turns touches
// and keys into key names and hands them to the driver's ksk.
class PpSimulPad
{
public:
    virtual ~PpSimulPad() = default;
    // Puts the text into the text field.
    virtual void showText(const QString &text) = 0;
    // Puts the text into the sum field, when the window has one.
    virtual void showSum(const QString &) {}
    // Whether the window has its text field and, with needSum, its sum field.
    virtual bool complete(bool) const { return true; }
    // Runs the window modally until finish(); meanwhile the window takes the
    // operator's keys and the scanner input, and gives both back after.
    virtual void run() = 0;
    // Ends run(); nothing when the window does not run.
    virtual void finish() = 0;
};

#endif
