#include "devices/scale/WgMarta.h"

WgMarta::WgMarta(QObject *parent) : WgCaser(parent) {}

WgMarta::~WgMarta()
{
    // The base closes again, harmlessly.
    term();
}

bool WgMarta::init(const TypeDopOborudParam &parm)
{
    return init0(parm, tr("Весы АТОЛ MARTA"));
}
