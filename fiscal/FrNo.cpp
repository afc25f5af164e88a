#include "fiscal/FrNo.h"

FrNo::FrNo(QObject *parent)
    : FiscReg(parent)
{
}

int FrNo::init(const TypeDopOborudFrParam &parm)
{
    Q_UNUSED(parm)
    return 0;
}

QString FrNo::frName()
{
    return tr("Отсутствует");
}

QString FrNo::getErrText(int code)
{
    Q_UNUSED(code)
    return tr("ФР отсутствует.");
}
