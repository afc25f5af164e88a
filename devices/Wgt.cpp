#include "devices/Wgt.h"

#include "devices/DeviceParams.h"

Wgt *vesi = nullptr;

Wgt::Wgt(QObject *parent) : QObject(parent) {}

bool Wgt::init(const TypeDopOborudParam &parm)
{
    Q_UNUSED(parm)
    return false;
}

void Wgt::term()
{
}

int Wgt::getVes(bool *ok)
{
    errText = tr("Весы не подключены");
    if (ok)
        *ok = false;
    return 0;
}

QString Wgt::getErrText()
{
    return errText;
}
