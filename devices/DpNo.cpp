#include "devices/DpNo.h"

DpNo::DpNo(QObject *parent)
    : DplPok(parent)
{
}

bool DpNo::init(const TypeDopOborudDpParam &parm)
{
    Q_UNUSED(parm)
    return true;
}
