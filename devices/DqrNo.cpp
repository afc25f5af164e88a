#include "devices/DqrNo.h"

DqrNo::DqrNo(QObject *parent)
    : DqrPok(parent)
{
}

int DqrNo::init(const TypeDopOborudDqrParam &parm)
{
    Q_UNUSED(parm)
    return 1;
}
