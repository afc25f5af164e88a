#include "directories/SpravTov.h"

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>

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
