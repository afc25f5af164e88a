#ifndef Z7_DEVICES_SIMULATORS_PPSIMULPAD_H
#define Z7_DEVICES_SIMULATORS_PPSIMULPAD_H

#include <QString>

// The on-screen pinpad of the bank terminal simulator as the driver sees it:
// a text field and a modal run that the driver's key handling ends. The
// window floor implements it (PpSimulWin) and installs its maker into
// PpSimul::padFactory; the window turns touches and keys into key names and
// hands them to PpSimul::ksk.
class PpSimulPad
{
public:
    virtual ~PpSimulPad() = default;
    // Puts the text into the text field.
    virtual void showText(const QString &text) = 0;
    // Runs the window modally until finish(); meanwhile the window takes the
    // operator's keys and the scanner input, and gives both back after.
    virtual void run() = 0;
    // Ends run(); nothing when the window does not run.
    virtual void finish() = 0;
};

#endif
