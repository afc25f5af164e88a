#include "devices/DqrPok.h"

#include "devices/DeviceParams.h"

DqrPok *dqrPok = nullptr;

DqrPok::DqrPok(QObject *parent)
    : QObject(parent)
{
}

bool DqrPok::init(const TypeDopOborudDqrParam &parm)
{
    Q_UNUSED(parm)
    return false;
}
