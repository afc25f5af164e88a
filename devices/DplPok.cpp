#include "devices/DplPok.h"

#include "devices/DeviceParams.h"

DplPok *dplPok = nullptr;

DplPok::DplPok(QObject *parent)
    : QObject(parent)
{
}

void DplPok::setDpType()
{
}

bool DplPok::init(const TypeDopOborudDpParam &parm)
{
    Q_UNUSED(parm)
    return false;
}

bool DplPok::initDpFmt()
{
    return true;
}

void DplPok::term()
{
}

void DplPok::notWork()
{
    setLines({tr("Касса временно"), tr("не работает")}, true);
}
