#include "DjaVstr.h"

#include "RidozFunction.h"

int vstrDjaOtkr()
{
    return RidozFunction::openCashDrawer();
}
