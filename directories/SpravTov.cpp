#include "directories/SpravTov.h"

#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QByteArray>

#include <cstring>

SpravTov *spravtov = nullptr;

SpravTov::SpravTov(QObject *parent) : QObject(parent)
{
}

namespace {

// Byte-wise comparison of one field of two goods records; a missing field
// compares equal.
int cmpFld(BinTabDsr *dsr, const char *name, const char *a, const char *b)
{
    BinFldDsr *f = dsr ? TabDsr::getTabFld(dsr, QString::fromUtf8(name)) : nullptr;
    if (!f || f->len <= 0)
        return 0;
    return std::memcmp(a + f->offset, b + f->offset, size_t(f->len));
}

} // namespace

int SpravTov::cmpUchetAttr(const char *a, const char *b) const
{
    if (!a || !b)
        return 0;
    const char *first = nullptr;
    const char *second = nullptr;
    switch (uchetAttrMode) {
    case 0: first = "штрихкод"; break;
    case 1: first = "код"; break;
    case 2: first = "штрихкод"; second = "код"; break;
    case 3: first = "код"; second = "штрихкод"; break;
    default: return 0;
    }
    int c = cmpFld(tovDsr, first, a, b);
    if (c == 0 && second)
        c = cmpFld(tovDsr, second, a, b);
    if (c == 0 && raznCeny)
        c = cmpFld(tovDsr, "цена", a, b);
    return c;
}

bool SpravTov::ltUchetAttr(const char *a, const char *b) const
{
    return cmpUchetAttr(a, b) < 0;
}

bool SpravTov::eqUchetAttr(QByteArray *a, QByteArray *b) const
{
    if (!a || !b || uchetAttrMode < 0 || uchetAttrMode > 3)
        return false;
    return cmpUchetAttr(a->constData(), b->constData()) == 0;
}
