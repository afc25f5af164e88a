#include "devices/WgSimul.h"

#include "devices/DeviceParams.h"

namespace {
const int kWeights[] = {125, 250, 400, 1200};
}

WgSimul::WgSimul(QObject *parent) : Wgt(parent) {}

bool WgSimul::init(const TypeDopOborudParam &parm)
{
    errText.clear();
    name = tr("Весы Симулятор");
    logOn = parm.msgLevel > 0;
    unit = parm.weightUnit;
    return true;
}

int WgSimul::getVes(bool *ok)
{
    const int w = kWeights[next];
    next = (next + 1) % int(sizeof kWeights / sizeof kWeights[0]);
    if (ok)
        *ok = true;
    return unit == 1 ? w * 1000 : w;
}
