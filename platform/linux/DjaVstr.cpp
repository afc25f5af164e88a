#include "DjaVstr.h"

#include "RidozFunction.h"

#include <QDebug>

bool vstrDjaDevice = true;

int vstrDjaOtkr()
{
    if (!vstrDjaDevice)
        return 0;
    int handle = -1;
    const int rc = RidozFunction::openCashDrawer(&handle);
    qDebug() << "vstrDjaOtkr:" << handle << rc;
    return rc;
}

DjaVstr::DjaVstr(QObject *parent)
    : QObject(parent)
{
}

int DjaVstr::djaOtkr(FrTypeDja *dja)
{
    qDebug() << "DjaVstr::djaOtkr:" << static_cast<const void *>(dja);
    if (!vstrDjaDevice)
        return 0;
    // 1 the device does not open, 2 it refused the request.
    const int rc = RidozFunction::openCashDrawer();
    return rc == -2 ? 1 : rc == -1 ? 2 : 0;
}
