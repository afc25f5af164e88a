#ifndef RIDOZFUNCTION_H
#define RIDOZFUNCTION_H

#include <QByteArray>
#include <QObject>
#include <QString>

// Beep patterns of the buzzer: rows of BuzzerTypeStr.
enum BUZZERTYPE { BT_TRIPLE_THREE = 0, BT_CONFIRM = 1, BT_ONE = 2, BT_TWO = 3, BT_THREE = 4, BT_ONE_TWO = 5 };

// One row per BUZZERTYPE: the number of pattern codes, then up to four codes
// (0x01 one beep, 0x02 two, 0x03 three, 0x04 the error pattern).
extern const unsigned char BuzzerTypeStr[6][5];

// The terminal's own hardware reached through device files: the buzzer, the
// touch-screen click, the backlight of both screens and the built-in cash
// drawer. Every file goes through MDeviceFiles (its root) and MDevFile.
class RidozFunction : public QObject
{
public:
    // Opens the device file read-write (the system path, under the device
    // root); the handle, or -1 with the reason in errorText.
    [[nodiscard]] static int getDeviceHandle(const QString &path, QString &errorText);
    // Closes a handle of getDeviceHandle; the variable keeps its value. No
    // caller can do anything about a refused close, so it is only traced.
    static void closeDeviceHandle(int &handle);

    // Plays the pattern codes at the buzzer value (1..15999; 4000 otherwise).
    static void intBeep(const QByteArray &pattern, int value);
    static void beepOne(int value = 0);
    static void beepOnKeyPress(int value = 0);
    static void beepTwo(int value = 0);
    static void beepThree(int value = 0);
    static void beepError(int value = 0);
    static void beep(BUZZERTYPE type, int value = 0);
    static void beepConfirm(int value = 0);

    // Switches the touch-screen click on or off; true when the value was
    // written.
    [[nodiscard]] static bool touchBeep(bool on);

    // The backlight level of the main (false) or second screen: the current
    // one (0 when unknown), the maximum (100 when unknown).
    [[nodiscard]] static int getBackLightValue(bool second);
    [[nodiscard]] static int getMaxBackLightValue(bool second);
    // Sets the level: at most the maximum, at least 5.
    static void setBackLightValue(unsigned int level, bool second);

    // Opens the built-in cash drawer: 0 done, -1 the request failed, -2 the
    // device does not open. *handle gets the descriptor the device gave.
    [[nodiscard]] static int openCashDrawer(int *handle = nullptr);
    // Whether the board has the dual-core processor ("DUALCORE_CPU" 1).
    [[nodiscard]] static bool isCortexA9CPU();
    // The text of a system error number 1..34; "No error code found!" else.
    static QString errnoToString(int code);
};

#endif
