#include "RidozFunction.h"

#include "MDeviceFiles.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSysInfo>

static QString defaultBacklight(bool second)
{
    const bool a9 = QSysInfo::currentCpuArchitecture().startsWith(QLatin1String("arm"))
                    && QDir(BRIGHTNESS_MAIN_SCREEN_CONTROL_DEVICE_NAME_A9).exists();
    if (a9)
        return second ? BRIGHTNESS_SECOND_SCREEN_CONTROL_DEVICE_NAME_A9 : BRIGHTNESS_MAIN_SCREEN_CONTROL_DEVICE_NAME_A9;
    return second ? BRIGHTNESS_SECOND_SCREEN_CONTROL_DEVICE_NAME_A8 : BRIGHTNESS_MAIN_SCREEN_CONTROL_DEVICE_NAME_A8;
}

QString RidozFunction::buzzerDevice = BUZZER_DEVICE_NAME;
QString RidozFunction::touchBeepFile = TOUCH_SOUND_DEVICE_NAME;
QString RidozFunction::touchQuietFile = TOUCH_SOUND2_DEVICE_NAME;
QString RidozFunction::backlightMainFolder = defaultBacklight(false);
QString RidozFunction::backlightSecondFolder = defaultBacklight(true);

static bool writeText(const QString &name, const QByteArray &text)
{
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    return f.write(text) == text.size();
}

bool RidozFunction::beepError(int count)
{
    // the error pattern: three short tones (count 0), or the given number
    const int n = count > 0 ? count : 3;
    QByteArray pattern;
    for (int i = 0; i < n; ++i)
        pattern.append(char(1));
    return writeText(buzzerDevice, pattern);
}

bool RidozFunction::setBackLightValue(int level, bool secondScreen)
{
    static QMutex lock;
    QMutexLocker locker(&lock);
    const QString folder = secondScreen ? backlightSecondFolder : backlightMainFolder;
    QFile maxFile(folder + BRIGHTNESS_CONTROL__MAX_BRIGHTNESS);
    int maxLevel = -1;
    if (maxFile.open(QIODevice::ReadOnly)) {
        bool ok = false;
        maxLevel = QString::fromLatin1(maxFile.readAll()).trimmed().toInt(&ok);
        if (!ok)
            maxLevel = -1;
    }
    if (maxLevel >= 0 && level > maxLevel)
        level = maxLevel;
    if (level < 0)
        level = 0;
    return writeText(folder + BRIGHTNESS_CONTROL__BRIGHTNESS, QByteArray::number(level));
}

bool RidozFunction::touchBeep(bool on)
{
    if (QFile::exists(touchBeepFile))
        return writeText(touchBeepFile, on ? "1" : "0");
    if (QFile::exists(touchQuietFile))
        return writeText(touchQuietFile, on ? "0" : "1");
    return false;
}
