/*
 * Plays a scale by handing out a fixed list of weights in turn, with next as the position that
 * init() sets back to the start.
 */
#include "devices/WgSimul.h"

#include "common/SysLog.h"
#include "devices/DeviceParams.h"

WgSimul::WgSimul(QObject *parent) : Wgt(parent) {}

bool WgSimul::init(const TypeDopOborudParam &parm)
{
    errText.clear();
    logOn = parm.msgLevel > 0;
    name = tr("Симулятор весов");
    unit = parm.weightUnit;
    SysLog::logText(QStringLiteral("WgSimul::init: %1 %2 %3 %4").arg(parm.port).arg(parm.speed).arg(name).arg(unit));
    weights = {125, 250, 400, 1200};
    next = 0;
    return true;
}

int WgSimul::getVes(bool *ok)
{
    if (ok)
        *ok = true;
    // Fills the list for a weighing asked before init().
    if (weights.isEmpty())
        weights = {125, 250, 400, 1200};
    // After 1200 at index 3, next is 4 and wraps to 0.
    if (next >= weights.size())
        next = 0;
    int w = weights.at(next++);
    // Unit 1 turns 125 into 125000.
    if (unit == 1)
        w *= 1000;
    SysLog::logText(QStringLiteral("WgSimul::getVes: %1").arg(w));
    return w;
}
