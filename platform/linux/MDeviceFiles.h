#ifndef MDEVICEFILES_H
#define MDEVICEFILES_H

#include <QByteArray>
#include <QString>

// The machine's own files ("/dev", "/sys", "/proc", "/etc", "/boot", "/sbin",
// "/usr/bin") are reached through path(): it puts the root folder in front,
// which is empty in the program. Tests point the root at a temporary tree, so
// nothing here reads or writes the machine they run on. Paths handed to a
// program as its arguments stay the system's own.
class MDeviceFiles
{
public:
    // The file of the machine: the root followed by the system path.
    static QString path(const QString &systemPath);
    // The root folder in front of every machine path (empty: the machine's).
    static QString root();
    static void setRoot(const QString &root);
    // Writes a system file whole: a new file renamed over the old one, so a
    // power cut or a full disk leaves the old or the new file, never a
    // truncated one. False (the old file as it was) when it failed.
    [[nodiscard]] static bool writeWhole(const QString &systemPath, const QByteArray &bytes);
};

// Device files and sysfs paths of the terminal's built-in devices.
static const QString UPS_DEVICE_NAME = QStringLiteral("/dev/ups");
static const QString UPS_BAT_PATH_NAME = QStringLiteral("/sys/class/power_supply/Battery/uevent");
static const QString UPS_AC_PATH_NAME = QStringLiteral("/sys/class/power_supply/Ac/online");
static const QString BUZZER_DEVICE_NAME = QStringLiteral("/dev/buzzer");
static const QString TOUCH_SOUND_DEVICE_NAME = QStringLiteral("/sys/class/buzzer/buzzer/touch_beep");
static const QString TOUCH_SOUND2_DEVICE_NAME = QStringLiteral("/sys/class/buzzer/buzzer/touch_quiet");
static const QString PRINT_DEVICE_NAME = QStringLiteral("/dev/ttyprinter0");
static const QString VFDDISPLAY_DEVICE_NAME = QStringLiteral("/dev/lcd0");
static const QString POWERS_DEVICE_NAME = QStringLiteral("/dev/perdev0");
static const QString POWER_DEVICE_INFO_NAME_A9 = QStringLiteral("/dev/input/event2");
static const QString POWER_DEVICE_INFO_NAME_A8 = QStringLiteral("/dev/input/event1");
static const QString BRIGHTNESS_MAIN_SCREEN_CONTROL_DEVICE_NAME_A9 =
    QStringLiteral("/sys/class/backlight/ridoz-backlight.0/");
static const QString BRIGHTNESS_SECOND_SCREEN_CONTROL_DEVICE_NAME_A9 =
    QStringLiteral("/sys/class/backlight/ridoz-backlight.1/");
static const QString BRIGHTNESS_MAIN_SCREEN_CONTROL_DEVICE_NAME_A8 =
    QStringLiteral("/sys/class/backlight/pwm-backlight.0/");
static const QString BRIGHTNESS_SECOND_SCREEN_CONTROL_DEVICE_NAME_A8 =
    QStringLiteral("/sys/class/backlight/pwm-backlight.1/");
static const QString BRIGHTNESS_CONTROL__CURRENT = QStringLiteral("actual_brightness");
static const QString BRIGHTNESS_CONTROL__BRIGHTNESS = QStringLiteral("brightness");
static const QString BRIGHTNESS_CONTROL__MAX_BRIGHTNESS = QStringLiteral("max_brightness");
static const QString CPU_USE_PATH = QStringLiteral("/proc/stat");

// The mark of a double-width line in print templates.
static const QString FRATOL_FONT2_TEMPL = QStringLiteral("{%Font2%}");

#endif
