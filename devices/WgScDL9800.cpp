/*
 * Weighs by request and answer over the scanner part's serial line. getVes() sends the request,
 * then runs the event loop until putVes() stores the answer's bytes and sets weightArrived.
 * putVes() is thus called from inside the processEvents() of getVes(), on the same thread, and the
 * two fields need no lock.
 */
#include "devices/WgScDL9800.h"

#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/DeviceParams.h"
#include "devices/ScWgDL9800.h"

#include <QCoreApplication>
#include <QDebug>

WgScDL9800::WgScDL9800(QObject *parent) : Wgt(parent) {}

WgScDL9800::~WgScDL9800()
{
    term();
}

QString WgScDL9800::scaleName()
{
    return tr("Весы DL9800 Сканер+Весы");
}

bool WgScDL9800::init(const TypeDopOborudParam &parm)
{
    logOn = parm.msgLevel > 0;
    qDebug() << "WgScDL9800::init:" << parm.port << parm.speed << logOn;
    errText.clear();
    // ScWgDL9800::scDataReady() compares this name with scaleName() and drops the weight when they
    // differ.
    name = scaleName();
    const QString prefix = name + QStringLiteral(": ") + parm.port + QStringLiteral(", ")
                           + QString::number(parm.speed) + QStringLiteral(".");
    // scwgdl9800 has to be set before this call, or the scale does not start.
    if (!scwgdl9800) {
        const QString msg = tr("%1. Нет сканера 'DL9800 Сканер+Весы'").arg(parm.port);
        SysLog::logErrTP(prefix, msg);
        errText = prefix + msg;
        return false;
    }
    qDebug() << "WgScDL9800::/init";
    return true;
}

int WgScDL9800::getVes(bool *ok)
{
    bool dummy = false;
    if (!ok)
        ok = &dummy;
    // Cleared before the request, so a weight left from an earlier weighing that timed out is not
    // taken for this answer.
    weightArrived = false;
    *ok = scwgdl9800 && scwgdl9800->writeData(QByteArrayLiteral("S14\r"));
    if (!*ok) {
        errText = name + tr(": сбой связи.");
        return 0;
    }
    Z7Time t;
    t.start();
    // The scanner's dataReady() comes from its reader thread and is queued to this one: without
    // processEvents() the weight would not arrive.
    while (!weightArrived && t.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!weightArrived) {
        *ok = false;
        errText = name + tr(": таймаут.");
        return 0;
    }
    QByteArray digits = weightBytes;
    // Bytes from the first NUL on are dropped: "0250" followed by a NUL gives 250.
    const int zero = digits.indexOf('\0');
    if (zero >= 0)
        digits.truncate(zero);
    const int w = QString::fromLatin1(digits).toInt(ok, 10);
    // A weight below zero is no quantity to sell.
    if (!*ok || w < 0) {
        *ok = false;
        errText = name + tr(": сбой связи.");
        return 0;
    }
    if (w == 0) {
        *ok = false;
        errText = name + tr(": вес равен 0.");
        return 0;
    }
    return w;
}

bool WgScDL9800::taraReset()
{
    errText = name + tr(": операция не реализована.");
    return false;
}

void WgScDL9800::putVes(QByteArray data)
{
    weightBytes = data;
    weightArrived = true;
}
