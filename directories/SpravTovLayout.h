#ifndef Z7_DIRECTORIES_SPRAVTOVLAYOUT_H
#define Z7_DIRECTORIES_SPRAVTOVLAYOUT_H

// The goods directory's answer to what the table layer reads of it
// (TovLayout), over the directory in use (spravtov); installed by every
// SpravTov made.

#include "tables/TovLayout.h"

class SpravTovLayout : public TovLayout
{
public:
    // Installs the one answer; it is there while spravtov is set.
    static void install();

    BinTabDsr *tovDsr() const override;
    int recLen() const override;
    BinTabDsr *tovRptDsr() const override;
    BinFldDsr *barcodeFld() const override;
    BinFldDsr *kodFld() const override;
    BinFldDsr *cenaFld() const override;
    int uchetAttrMode() const override;
    bool raznCeny() const override;
    bool eqUchetAttr(QByteArray *a, QByteArray *b) const override;
    bool ltUchetAttr(const char *a, const char *b) const override;
    int cmpUchetAttr(const char *a, const char *b) const override;
};

#endif
