#include "directories/SpravTov.h"

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QByteArray>

#include <cstring>

SpravTov *spravtov = nullptr;

SpravTov::SpravTov(QObject *parent) : QObject(parent)
{
}

QByteArray SpravTov::findAllBy(const QString &fldName, const QByteArray &code, int *count)
{
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(fldName, tovDsr->flds) : nullptr;
    if (!fld)
        return QByteArray();
    const int nul = code.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? code : code.left(nul));
    if (text.isEmpty())
        return QByteArray();
    const QByteArray key = TabDsr::reprToByteArray(text, fld);
    if (key.isEmpty() || recLen <= 0) {
        if (count)
            *count = 0;
        return QByteArray();
    }
    QFile f(srabPath + tovFn);
    int n = 0;
    const QByteArray res = findRelAll(&f, recLen, key, fld->offset, &n);
    if (count)
        *count = n;
    return res;
}

QByteArray SpravTov::findAllBarCode(const QByteArray &code, int *place, int *count)
{
    Q_UNUSED(place);
    return findAllBy(QStringLiteral("штрихкод"), code, count);
}

QByteArray SpravTov::findAllTovCode(const QByteArray &code, int *place, int *count)
{
    Q_UNUSED(place);
    return findAllBy(QStringLiteral("код"), code, count);
}

int SpravTov::ostatokFromRecord(const QByteArray &rec)
{
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(QStringLiteral("план.остаток"), tovDsr->flds) : nullptr;
    if (!fld || rec.size() < fld->offset + fld->len)
        return 0;
    QByteArray r = rec;
    return TabDsr::intFromRec(&r, fld);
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
