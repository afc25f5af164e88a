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

int DqrNo::prog(const QString &cmd)
{
    Q_UNUSED(cmd)
    progErr = tr("Нет дисплея QR-кода.");
    return 1;
}
