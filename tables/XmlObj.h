#ifndef Z7_TABLES_XMLOBJ_H
#define Z7_TABLES_XMLOBJ_H

#include <QString>

// Head of every registered description object.
class XmlObj
{
public:
    enum Kind {
        KindNamRel = 1,     // XmlNamRel
        KindTabDsr = 2,     // XmlTabDsr, compiled into a layout
        KindNArray = 3,     // NArray (only inside kind 5)
        KindTabVal = 4,     // XmlTabDsr, value table
        KindNListNArray = 5,// XmlNListNArray
        KindFld = 10        // Fld (only inside kinds 2 and 4)
    };

    XmlObj() = default;
    XmlObj(const QString &name, int kind_) : n(name), kind(kind_) {}
    virtual ~XmlObj() = default;

    QString n;      // value of the key attribute
    QString file;   // full path of the description file; empty for a text
    int kind = 0;
};

#endif
