/*
 * Drives the terminal's buzzer, touch click, backlight and cash drawer. The beep methods all end
 * in intBeep, which, like openCashDrawer, takes a handle from getDeviceHandle, sends its request
 * through MDevFile and closes the handle before returning. The backlight and the touch click are
 * short text values read or written with QFile instead. Nothing is remembered between calls, so
 * each one finds its device file afresh.
 */
#include "RidozFunction.h"

#include "MDevFile.h"
#include "MDeviceFiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>

// The row order must follow BUZZERTYPE, because the enum value is the index. Bytes after the
// counted codes are padding and are not sent.
const unsigned char BuzzerTypeStr[6][5] = {
    {3, 0x03, 0x03, 0x03, 0}, // BT_TRIPLE_THREE
    {1, 0x04, 0, 0, 0},       // BT_CONFIRM
    {1, 0x01, 0, 0, 0},       // BT_ONE
    {1, 0x02, 0, 0, 0},       // BT_TWO
    {1, 0x03, 0, 0, 0},       // BT_THREE
    {2, 0x01, 0x02, 0, 0},    // BT_ONE_TWO
};

namespace {

// Write direction, 4-byte argument, type 'B', number 1: the buzzer value.
const unsigned long buzzerValueRequest = 0x40044201UL;
// Write direction, 4-byte argument, type 'p', number 1: the drawer pulse.
const unsigned long cashDrawerRequest = 0x40047001UL;
const int defaultBuzzerValue = 4000;

// The backlight file of the screen: the ridoz-backlight folders when the
// board has the main screen's file of that driver, else the pwm ones.
QString backlightFile(bool second, const QString &file)
{
    // The probe looks at the main screen even when the second one is asked for, so both screens
    // use the same driver's folders. It tests the very file requested and runs again on each call.
    const bool ridoz = QFile::exists(MDeviceFiles::path(BRIGHTNESS_MAIN_SCREEN_CONTROL_DEVICE_NAME_A9 + file));
    QString folder;
    if (ridoz)
        folder = second ? BRIGHTNESS_SECOND_SCREEN_CONTROL_DEVICE_NAME_A9 : BRIGHTNESS_MAIN_SCREEN_CONTROL_DEVICE_NAME_A9;
    else
        folder = second ? BRIGHTNESS_SECOND_SCREEN_CONTROL_DEVICE_NAME_A8 : BRIGHTNESS_MAIN_SCREEN_CONTROL_DEVICE_NAME_A8;
    return MDeviceFiles::path(folder + file);
}

// The fallback covers a file that does not open and also text that is not a whole number, an empty
// file included. A file holding "57" and a line end gives 57.
int readLevel(const QString &name, int fallback)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return fallback;
    bool ok = false;
    const int level = QString::fromLatin1(f.readAll()).simplified().toInt(&ok);
    return ok ? level : fallback;
}

// Turns a table row into the bytes for the device: BT_ONE_TWO has a count of 2 and gives the bytes
// 1 and 2. A value outside the enum gives an empty pattern, with which intBeep sets the buzzer
// value but writes no codes.
QByteArray patternOf(BUZZERTYPE type)
{
    const int row = int(type);
    if (row < 0 || row > BT_ONE_TWO)
        return QByteArray();
    const unsigned char *codes = BuzzerTypeStr[row];
    // The limit of 4 keeps the copy inside the five-byte row whatever count it holds.
    return QByteArray(reinterpret_cast<const char *>(codes + 1), qMin(int(codes[0]), 4));
}

} // namespace

int RidozFunction::getDeviceHandle(const QString &path, QString &errorText)
{
    errorText.clear();
    const QString file = MDeviceFiles::path(path);
    // Checked before opening so that a missing file and one that refuses to open give different
    // messages.
    if (!QFile::exists(file)) {
        errorText = QCoreApplication::translate("RidozFunction", "RidozFunction: DeviceFile error.");
        return -1;
    }
    const int fd = MDevFile::current()->open(file, O_RDWR);
    if (fd < 0) {
        errorText = QStringLiteral("RidozFunction: OpenDevice %1 error.").arg(path);
        return -1;
    }
    return fd;
}

void RidozFunction::closeDeviceHandle(int &handle)
{
    // A negative handle is skipped, so the result of a failed open may be passed here. Since the
    // variable is not reset, a caller that keeps it must overwrite it before closing again, or the
    // same number is closed twice.
    if (handle >= 0 && MDevFile::current()->close(handle) != 0)
        qDebug() << "RidozFunction::closeDeviceHandle: close failed" << handle;
}

void RidozFunction::intBeep(const QByteArray &pattern, int value)
{
    QString error;
    int fd = getDeviceHandle(BUZZER_DEVICE_NAME, error);
    if (fd < 0) {
        qDebug() << "intBeep: Fail buzzer open.";
        return;
    }
    // The beep methods default to 0, which is outside the range and so selects 4000. 15999 is
    // still used as given, 16000 is not.
    int buzzerValue = value >= 1 && value <= 15999 ? value : defaultBuzzerValue;
    // The value is set before the codes are written, and a refused value skips the write. A short
    // write counts as refused too; in each case the descriptor is still closed below.
    MDevFile *layer = MDevFile::current();
    // A beep that does not sound changes nothing for anyone.
    if (layer->ioctl(fd, buzzerValueRequest, &buzzerValue) < 0
        || (!pattern.isEmpty() && layer->write(fd, pattern.constData(), pattern.size()) != pattern.size()))
        qDebug() << "intBeep: buzzer refused";
    closeDeviceHandle(fd);
}

void RidozFunction::beepOne(int value)
{
    beep(BT_ONE, value);
}

void RidozFunction::beepOnKeyPress(int value)
{
    beepOne(value);
}

void RidozFunction::beepTwo(int value)
{
    beep(BT_TWO, value);
}

void RidozFunction::beepThree(int value)
{
    beep(BT_THREE, value);
}

void RidozFunction::beepError(int value)
{
    // Sends its code without the table. It is the same byte as in the BT_CONFIRM row, but a change
    // to that row does not reach this method.
    intBeep(QByteArray(1, char(0x04)), value);
}

void RidozFunction::beep(BUZZERTYPE type, int value)
{
    intBeep(patternOf(type), value);
}

void RidozFunction::beepConfirm(int value)
{
    beep(BT_CONFIRM, value);
}

// The two possible files have opposite meanings: switching the click on writes "1" to the first
// but "0" to the second. The first is used when both exist.
bool RidozFunction::touchBeep(bool on)
{
    QString file;
    QByteArray value;
    if (QFile::exists(MDeviceFiles::path(TOUCH_SOUND_DEVICE_NAME))) {
        file = MDeviceFiles::path(TOUCH_SOUND_DEVICE_NAME);
        value = on ? "1" : "0";
    } else if (QFile::exists(MDeviceFiles::path(TOUCH_SOUND2_DEVICE_NAME))) {
        file = MDeviceFiles::path(TOUCH_SOUND2_DEVICE_NAME);
        value = on ? "0" : "1";
    } else {
        qDebug() << "intBeep: Touch buzzer path not found.";
        return false;
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        qDebug() << "intBeep: Fail touch buzzer open.";
        return false;
    }
    qDebug() << QStringLiteral("Current touch sound: %1. On: %2. Value: %3")
                    .arg(file, on ? QStringLiteral("true") : QStringLiteral("false"), QString::fromLatin1(value));
    // QFile buffers what is written, so the flush is what brings a refusal by the driver to light
    // while the method can still return false.
    if (f.write(value) <= 0 || !f.flush()) {
        f.close();
        qDebug() << "intBeep: Fail touch buzzer write.";
        return false;
    }
    f.close();
    return true;
}

int RidozFunction::getBackLightValue(bool second)
{
    return readLevel(backlightFile(second, BRIGHTNESS_CONTROL__CURRENT), 0);
}

int RidozFunction::getMaxBackLightValue(bool second)
{
    // The fallback of 100 also becomes the ceiling in setBackLightValue when the maximum cannot be
    // read.
    return readLevel(backlightFile(second, BRIGHTNESS_CONTROL__MAX_BRIGHTNESS), 100);
}

void RidozFunction::setBackLightValue(unsigned int level, bool second)
{
    const int maxLevel = getMaxBackLightValue(second);
    // Static, so one lock serves the whole process and writes from several threads follow one
    // another.
    static QMutex changeBL;
    QMutexLocker locker(&changeBL);
    // at least 5 (a dark screen cannot be read to turn it up again), never
    // above what the driver takes
    unsigned int written = qMax(level, 5u);
    // The ceiling comes after the floor and therefore wins: with a maximum of 255, level 2 becomes
    // 5 and level 300 becomes 255, but with a maximum of 3 the result is 3. A negative maximum is
    // ignored, because converted to unsigned it would be a huge number.
    if (maxLevel >= 0 && written > unsigned(maxLevel))
        written = unsigned(maxLevel);
    QFile f(backlightFile(second, BRIGHTNESS_CONTROL__BRIGHTNESS));
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray::number(written));
}

int RidozFunction::openCashDrawer(int *handle)
{
    QString error;
    int fd = getDeviceHandle(POWERS_DEVICE_NAME, error);
    // The caller gets the number for information: the descriptor is closed before the method
    // returns, so it cannot be used for further requests.
    if (handle)
        *handle = fd;
    if (fd <= 0) {
        closeDeviceHandle(fd);
        qDebug() << "openCashDrawer:" << error;
        return -2;
    }
    const int rc = MDevFile::current()->ioctl(fd, cashDrawerRequest, 0);
    closeDeviceHandle(fd);
    qDebug() << "openCashDrawer:" << rc;
    return rc < 0 ? -1 : 0;
}

bool RidozFunction::isCortexA9CPU()
{
    bool ok = false;
    // An unset variable counts as "0". Spaces around the number are accepted, so " 1 " gives true,
    // while text such as "yes" fails the conversion and gives false.
    const int v = qEnvironmentVariable("DUALCORE_CPU", QStringLiteral("0")).trimmed().toInt(&ok);
    return ok && v == 1;
}

QString RidozFunction::errnoToString(int code)
{
    static const char *const texts[] = {"Operation not permitted",
                                        "No such file or directory",
                                        "No such process",
                                        "Interrupted system call",
                                        "I/O error",
                                        "No such device or address",
                                        "Argument list too long",
                                        "Exec format error",
                                        "Bad file number",
                                        "No child processes",
                                        "Try again",
                                        "Out of memory",
                                        "Permission denied",
                                        "Bad address",
                                        "Block device required",
                                        "Device or resource busy",
                                        "File exists",
                                        "Cross-device link",
                                        "No such device",
                                        "Not a directory",
                                        "Is a directory",
                                        "Invalid argument",
                                        "File table overflow",
                                        "Too many open files",
                                        "Not a typewriter",
                                        "Text file busy",
                                        "File too large",
                                        "No space left on device",
                                        "Illegal seek",
                                        "Read-only file system",
                                        "Too many links",
                                        "Broken pipe",
                                        "Math argument out of domain of func",
                                        "Math result not representable"};
    // The table starts at error 1, hence the shift by one: code 2 reads texts[1], "No such file or
    // directory". The upper limit must grow with the table.
    if (code < 1 || code > 34)
        return QStringLiteral("No error code found!");
    return QString::fromLatin1(texts[code - 1]);
}
