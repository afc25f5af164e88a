#include "devices/WgNo.h"

WgNo::WgNo(QObject *parent)
    : Wgt(parent)
{
}

bool WgNo::init(const TypeDopOborudParam &parm)
{
    Q_UNUSED(parm)
    return true;
}
