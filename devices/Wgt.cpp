/*
 * Supplies what scale drivers can share: error texts, the check of a digit string and timed waits.
 * The waits take their limit from Z7Time::waitMs(). waitEvents() and rcvPolling() keep the Qt
 * events running, so slots can run before they return, while spin() blocks its thread.
 */
#include "devices/Wgt.h"

#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/Rs232.h"
#include "tables/FieldHelpers.h"

#include <QCoreApplication>
#include <QThread>

Wgt *vesi = nullptr;

Wgt::Wgt(QObject *parent) : QObject(parent) {}

Wgt::~Wgt() = default;

void Wgt::putVes(QByteArray data)
{
    Q_UNUSED(data)
}

void Wgt::portFailed(const QString &sep, const QString &port, int speed)
{
    const QString prefix = name + sep + port + QStringLiteral(", ") + QString::number(speed) + QStringLiteral(".");
    const QString msg = tr("Ошибка открытия порта: %1.").arg(port);
    SysLog::logErrTP(prefix, msg);
    errText = prefix + msg;
}

bool Wgt::weightOfDigits(QByteArray digits, bool trimBlanks, const QString &sep, int *weight)
{
    *weight = 0;
    if (trimBlanks)
        digits = mheading(digits, ' ');
    // Nine digits at most: 999999999 fits a 32-bit int, so toInt() below cannot overflow. An empty
    // text is no number.
    bool number = !digits.isEmpty() && digits.size() <= 9;
    for (char c : digits)
        number = number && c >= '0' && c <= '9';
    if (!number) {
        errText = name + sep + tr("сбой связи.");
        return false;
    }
    *weight = digits.toInt();
    // "00250" gives 250; "00000" is a number yet fails, with its own text.
    if (*weight == 0) {
        errText = name + sep + tr("вес равен 0.");
        return false;
    }
    return true;
}

void Wgt::waitEvents(int ms)
{
    const int limit = Z7Time::waitMs(ms);
    Z7Time t;
    t.start();
    while (t.elapsed() < limit) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

void Wgt::spin(int ms)
{
    const int limit = Z7Time::waitMs(ms);
    Z7Time t;
    t.start();
    while (t.elapsed() < limit)
        QThread::msleep(1);
}

bool Wgt::rcvPolling(Rs232 &rs, char *b, int ms)
{
    const int limit = Z7Time::waitMs(ms);
    Z7Time t;
    t.start();
    for (;;) {
        // The port is tried before the clock, so even a limit of 0 gets one try at a byte already
        // waiting.
        if (rs.bytesAvailable() > 0 && rs.read(b, 1) == 1)
            return true;
        if (t.elapsed() >= limit)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}
