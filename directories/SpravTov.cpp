#include "directories/SpravTov.h"

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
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
    if (count)
        *count = 0;
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(fldName, tovDsr->flds) : nullptr;
    if (!fld)
        return QByteArray();
    const int nul = code.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? code : code.left(nul));
    if (text.isEmpty())
        return QByteArray();
    const QByteArray key = TabDsr::reprToByteArray(text, fld);
    if (key.isEmpty() || recLen <= 0)
        return QByteArray();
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

bool SpravTov::isPlanOst() const
{
    return tovDsr && TabDsr::getBinFldDsr(QStringLiteral("план.остаток"), tovDsr->flds);
}

int SpravTov::otdelFromRecord(QByteArray *rec) const
{
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(QStringLiteral("отдел"), tovDsr->flds) : nullptr;
    if (!fld || !rec || rec->size() < fld->offset + fld->len)
        return 0;
    return TabDsr::intFromRec(rec, fld);
}

bool SpravTov::ifMPriznak() const
{
    if (!tovDsr || !TabDsr::getBinFldDsr(QStringLiteral("мпризнак"), tovDsr->flds))
        return false;
    if (!fileKesh || !sysAdm)
        return false;
    const QString fn = sysAdm->getBinFileName(tr("Товары/"), tr("Опции"));
    return fileKesh->getReprFromFile(fn, 0, QStringLiteral("использовать поле 'мпризнак'"),
                                     QStringLiteral("0,r, "))
        == QLatin1String("+");
}

int SpravTov::tag2108FromName(const QString &name)
{
    if (name == tr("кг"))
        return 11;
    if (name == tr("л"))
        return 41;
    return 0;
}

bool SpravTov::mpFromText(const QString &text, const QString &prefix, QString *found)
{
    const QString t = text.trimmed();
    if (t.length() < 5 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    const QStringList entries = t.mid(1, t.length() - 2).split(QLatin1Char(','));
    for (const QString &e : entries) {
        const QString entry = e.trimmed();
        if (entry.startsWith(prefix)) {
            if (found)
                *found = entry;
            return true;
        }
    }
    return false;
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

bool SpravTov::init()
{
    return true;
}
