#include "directories/TypeWDrez.h"

#include <QDebug>

void TypeWDrez::dbgPrint(const QString &title) const
{
    if (!title.isEmpty())
        qDebug().noquote() << title;
    qDebug().noquote() << "rc type barcode pref wgtdop srcin";
    qDebug().noquote() << rc << type << barcode << pref << wgtdop << srcin;
}
