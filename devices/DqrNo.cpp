#include "devices/DqrNo.h"

DqrNo::DqrNo(QObject *parent)
    : DqrPok(parent)
{
}

bool DqrNo::init(const TypeDopOborudDqrParam &parm)
{
    Q_UNUSED(parm)
    return true;
}
