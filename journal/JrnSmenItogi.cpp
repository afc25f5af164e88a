#include "journal/JrnSmen.h"

#include "common/Globals.h"
#include "fiscal/FrTypeSmenaItogi.h"

#include <QDebug>
#include <QFile>

// The journal is not summed by this build: an existing current journal
// answers code 2, so a reconciliation stops rather than compare against
// totals it does not have.
FrTypeSmenaItogi JrnSmen::getSmenaItogi(int type, bool main)
{
    FrTypeSmenaItogi r;
    r.type = type;
    if (QFile::exists(srabPath + m_jrnFileName))
        r.rc = 2;
    qDebug() << "JrnSmen::/getSmenaItogi:" << type << main << r.rc;
    return r;
}
