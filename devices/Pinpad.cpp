#include "devices/Pinpad.h"

Pinpad *pinpad = nullptr;
Pinpad *doppinpad = nullptr;

Pinpad::Pinpad(QObject *parent)
    : QObject(parent)
{
}

void Pinpad::term()
{
}
