#include "fiscal/FiscReg.h"

#include "devices/DeviceParams.h"

FiscReg *fiscReg = nullptr;
FiscReg *dopfiscReg = nullptr;
int tipFrMain = 0;
int tipFrDop = 0;

FiscReg::FiscReg(QObject *parent)
    : QObject(parent)
{
}

int FiscReg::init(const TypeDopOborudFrParam &parm)
{
    Q_UNUSED(parm)
    return 1;
}

int FiscReg::test(const TypeDopOborudFrParam &parm, QString *text)
{
    Q_UNUSED(parm)
    if (text)
        text->clear();
    return 1;
}

QString FiscReg::frName()
{
    return QString();
}

QString FiscReg::getErrText(int code)
{
    return code == 0 ? QString() : tr("Ошибка %1.").arg(code);
}

void FiscReg::setNalogi()
{
}

void FiscReg::initDopCp(FiscReg *fr)
{
    Q_UNUSED(fr)
}

void FiscReg::term(QWidget *parent)
{
    Q_UNUSED(parent)
}
