#ifndef Z7_TABLES_TOVLAYOUT_H
#define Z7_TABLES_TOVLAYOUT_H

// The goods record's layout and ordering as the table layer uses them: the
// sort and merge of goods files and the goods fields laid into other tables.
// The goods directory stands above the table layer; it installs its answer
// when it is made. Without one there is no goods directory.

#include "common/HookSlot.h"

#include <QByteArray>

class BinFldDsr;
class BinTabDsr;

class TovLayout : public HookSlot<TovLayout>
{
public:
    virtual ~TovLayout() = default;
    // The goods record's layout (null before it is read) and its length.
    virtual BinTabDsr *tovDsr() const = 0;
    virtual int recLen() const = 0;
    // The record of the goods stock report.
    virtual BinTabDsr *tovRptDsr() const = 0;
    // The key fields as the directory found them; null for one not found.
    virtual BinFldDsr *barcodeFld() const = 0;
    virtual BinFldDsr *kodFld() const = 0;
    virtual BinFldDsr *cenaFld() const = 0;
    // The goods key: mode 0 barcode, 1 code, 2 barcode then code, 3 code
    // then barcode; with raznCeny the price is the last criterion.
    virtual int uchetAttrMode() const = 0;
    virtual bool raznCeny() const = 0;
    // Two goods records compared by the goods key.
    virtual bool eqUchetAttr(QByteArray *a, QByteArray *b) const = 0;
    virtual bool ltUchetAttr(const char *a, const char *b) const = 0;
    virtual int cmpUchetAttr(const char *a, const char *b) const = 0;
};

#endif
