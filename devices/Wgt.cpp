#include "devices/Wgt.h"

Wgt *vesi = nullptr;

Wgt::Wgt(QObject *parent) : QObject(parent) {}

Wgt::~Wgt() = default;

void Wgt::putVes(QByteArray data)
{
    Q_UNUSED(data)
}
