#include "devices/Pinpad.h"

#include "devices/DeviceParams.h"

Pinpad *pinpad = nullptr;
Pinpad *doppinpad = nullptr;

Pinpad::Pinpad(QObject *parent)
    : QObject(parent)
{
}

bool Pinpad::init(const TypePinpadParam &parm)
{
    Q_UNUSED(parm)
    return false;
}

QString Pinpad::getLastMsg()
{
    return QString();
}

void Pinpad::term()
{
}
