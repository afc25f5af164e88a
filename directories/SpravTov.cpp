#include "directories/SpravTov.h"

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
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
