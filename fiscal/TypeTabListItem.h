#ifndef Z7_FISCAL_TYPETABLISTITEM_H
#define Z7_FISCAL_TYPETABLISTITEM_H

#include <QList>
#include <QString>

class BinTabDsr;

// One device table in a driver's table list.
struct TypeTabListItem
{
    QString name;              // the table title ("Модель", "Опции" ...)
    int number = 0;            // the table's number in the driver (102 to 112)
    int rows = 0;              // default row count of the layout
    int fields = 0;            // fields in the layout
    QString id;                // model word and extension
    BinTabDsr *dsr = nullptr;  // the layout of the file
    bool keptInDevice = false; // the device keeps the table's contents
    QList<bool> *fldFlags = nullptr;  // per device field: the field is in the layout
    bool loaded = false;       // the file holds the device's table
};

#endif
