/*
 * Stands in for a scale with an init() that succeeds and a getVes() that always reports failure;
 * getErrText() gives a fixed text, not errText.
 */
#include "devices/WgNo.h"

#include "devices/DeviceParams.h"

WgNo::WgNo(QObject *parent) : Wgt(parent) {}

bool WgNo::init(const TypeDopOborudParam &parm)
{
    errText.clear();
    name = tr("Весы отсутствуют");
    logOn = parm.msgLevel > 0;
    return true;
}

int WgNo::getVes(bool *ok)
{
    if (ok)
        *ok = false;
    return 0;
}

QString WgNo::getErrText()
{
    return tr("Весы отсутствуют.");
}
