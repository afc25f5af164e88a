#ifndef RIDOZFUNCTION_H
#define RIDOZFUNCTION_H

#include <QString>

// The terminal's own devices reached through device files: the buzzer, the
// touch-screen click and the backlight. The paths can be changed for tests.
class RidozFunction
{
public:
    // Sounds the error pattern on the buzzer; false when the buzzer cannot be
    // opened.
    static bool beepError(int count);
    // Sets the backlight of the main (false) or second screen, limited to the
    // device's maximum.
    static bool setBackLightValue(int level, bool secondScreen);
    // Switches the touch-screen click on or off; false when neither setting
    // file exists or the write fails.
    static bool touchBeep(bool on);

    static QString buzzerDevice;
    static QString touchBeepFile;
    static QString touchQuietFile;
    static QString backlightMainFolder;
    static QString backlightSecondFolder;
};

#endif
