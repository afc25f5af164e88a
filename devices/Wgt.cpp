#include "devices/Wgt.h"

Wgt *vesi = nullptr;

Wgt::Wgt(QObject *parent) : QObject(parent) {}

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
