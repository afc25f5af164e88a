/*
 * Answers the table layer's questions about the goods layout and key from whatever directory
 * spravtov points to at the moment of the call. The function handed over in install gives null
 * while spravtov is null. The other methods dereference spravtov without a test, so an answer must
 * not be kept and used once spravtov is cleared.
 */
#include "directories/SpravTovLayout.h"

#include "directories/SpravTov.h"

void SpravTovLayout::install()
{
    static SpravTovLayout answer;
    static_cast<void>(TovLayout::install([]() -> TovLayout * { // the same source every time
        // The answer object has static storage, so the lambda needs no capture and the pointer
        // outlives install.
        return spravtov ? &answer : nullptr;
    }));
}

BinTabDsr *SpravTovLayout::tovDsr() const
{
    return spravtov->tovDsr;
}

int SpravTovLayout::recLen() const
{
    return spravtov->recLen;
}

BinTabDsr *SpravTovLayout::tovRptDsr() const
{
    return spravtov->tovRptDsr;
}

BinFldDsr *SpravTovLayout::barcodeFld() const
{
    return spravtov->barcodeFld;
}

BinFldDsr *SpravTovLayout::kodFld() const
{
    return spravtov->kodFld;
}

BinFldDsr *SpravTovLayout::cenaFld() const
{
    return spravtov->cenaFld;
}

int SpravTovLayout::uchetAttrMode() const
{
    return spravtov->uchetAttrMode;
}

bool SpravTovLayout::raznCeny() const
{
    return spravtov->raznCeny;
}

bool SpravTovLayout::eqUchetAttr(QByteArray *a, QByteArray *b) const
{
    return spravtov->eqUchetAttr(a, b);
}

bool SpravTovLayout::ltUchetAttr(const char *a, const char *b) const
{
    return spravtov->ltUchetAttr(a, b);
}

int SpravTovLayout::cmpUchetAttr(const char *a, const char *b) const
{
    return spravtov->cmpUchetAttr(a, b);
}
