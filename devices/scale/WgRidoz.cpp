#include "devices/scale/WgRidoz.h"

WgRidoz::WgRidoz(QObject *parent) : WgMER328Pr0(parent) {}

WgRidoz::~WgRidoz()
{
    // The base closes again, harmlessly.
    term();
}

bool WgRidoz::init(const TypeDopOborudParam &parm)
{
    const bool ok = WgMER328Pr0::init(parm);
    name = tr("Весы Ridoz PS115-00");
    return ok;
}
