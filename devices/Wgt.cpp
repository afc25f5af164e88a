#include "devices/Wgt.h"

Wgt *vesi = nullptr;

Wgt::Wgt(QObject *parent)
    : QObject(parent)
{
}

void Wgt::term()
{
}
