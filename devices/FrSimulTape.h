#ifndef Z7_DEVICES_FRSIMULTAPE_H
#define Z7_DEVICES_FRSIMULTAPE_H

#include <QString>

// The receipt tape of the printer simulator as the register sees it: the
// printed lines and the paper counter the tester edits. The window floor
// implements it (ChekTapeWin) and installs its maker into FrSimul.
class FrSimulTape
{
public:
    virtual ~FrSimulTape() = default;
    virtual void setTitle(const QString &title) = 0;
    // The paper field's text and its new value.
    virtual QString paperText() const = 0;
    virtual void setPaperText(const QString &text) = 0;
    // One printed line (rich text for a bold line) appended to the tape.
    virtual void appendLine(const QString &line) = 0;
    virtual void showTape() = 0;
    // Removes the tape (later, from the event loop).
    virtual void dispose() = 0;
};

#endif
