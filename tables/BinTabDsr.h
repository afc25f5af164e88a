#ifndef Z7_TABLES_BINTABDSR_H
#define Z7_TABLES_BINTABDSR_H

#include <QByteArray>
#include <QList>
#include <QString>

class BinFldDsr;

// A compiled table layout: fixed-length records of recLen bytes.
// Copies may share the field list; layouts are never freed.
class BinTabDsr
{
public:
    BinTabDsr() = default;
    explicit BinTabDsr(const QString &name_) : name(name_) {}

    QString name;          // table name + "/Конфигурация полей"
    int recLen = 0;        // always even
    int rows = 0;          // records of a new table file
    char sep = ',';        // separator of the text form of a record
    QByteArray dfltRec;    // the default record, recLen bytes
    bool rorows = false;
    QString dop;
    QList<BinFldDsr *> *flds = nullptr;  // fields in record order
};

#endif
