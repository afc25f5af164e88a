#include "admin/win/ListWinParts.h"

#include <QString>
#include <QtGlobal>

int ListWinParts::moveRow(const QString &pk, int cur, int count)
{
    const int last = count - 1;
    if (count <= 0)
        return -1;
    if (pk == QLatin1String("VVERH"))
        return cur > 0 ? cur - 1 : cur;
    if (pk == QLatin1String("VNIZ"))
        return cur < last ? cur + 1 : cur;
    if (pk == QLatin1String("CVVERH"))
        return qMax(cur - 10, 0);
    if (pk == QLatin1String("CVNIZ"))
        return qMin(cur + 10, last);
    if (pk == QLatin1String("FVVERH"))
        return 0;
    if (pk == QLatin1String("FVNIZ"))
        return last;
    return -1;
}
