#include "devices/display/DpNo.h"

DpNo::DpNo(QObject *parent)
    : DplPok(parent)
{
}

bool DpNo::init(const TypeDopOborudDpParam &parm)
{
    Q_UNUSED(parm)
    // The globals stay as they are: they describe the terminal's display.
    dpTypeName.clear();
    dpCl = 20;
    dpLp = 2;
    return true;
}
