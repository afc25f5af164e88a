#include "exchange/DusZelmar.h"

#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "common/TextHelpers.h"
#include "common/TextStream.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>
#include <QFile>

DusZelmar *pduszelmar = nullptr;

namespace {

const QString agtFolder = QStringLiteral("Доп. учётная система/Ostrivan Tellor/");

} // namespace

DusZelmar::DusZelmar(QObject *parent)
    : QObject(parent)
{
}

QString DusZelmar::razdTxt() const
{
    const QString table = QStringLiteral("Опции");
    if (!tabDsr || !tabDsr->getBinTabDsr(agtFolder + table) || !fileKesh)
        return QString();
    const QString fn = sysAdm ? sysAdm->getBinFileName(agtFolder, table) : QString();
    if (fn.isEmpty())
        return QString();
    return fileKesh->getReprFromFile(fn, 0, QStringLiteral("разделитель в текстовых файлах"), QStringLiteral("0,r, "));
}

bool DusZelmar::initAgt()
{
    bool ok = false;
    agtDsr = setDsrFnDflt(agtFolder, QStringLiteral("Агенты"), &agtFn, &ok);
    if (!ok || !agtDsr) {
        agtDsr = nullptr;
        agtFn.clear();
        priznKomiss = priznAgent = -1;
        return false;
    }
    priznKomiss = 0;
    priznAgent = 1;
    return true;
}

QByteArray DusZelmar::findAgt(const QString &code, bool *found)
{
    qDebug() << "DusZelmar::findAgt:" << code;
    if (found)
        *found = false;
    BinFldDsr *fld = agtDsr ? TabDsr::getBinFldDsr(QStringLiteral("код"), agtDsr->flds) : nullptr;
    if (!fld || !fileKesh)
        return QByteArray();
    const QByteArray key = TabDsr::reprToByteArray(code.trimmed(), fld);
    if (key.isEmpty())
        return QByteArray();
    int count = 0;
    const QByteArray rec = fileKesh->findBin(agtFn, agtDsr->recLen, key, fld, &count, nullptr, 0, rez_firstrec,
                                             cmp_beg);
    const bool ok = count > 0 && rec.size() == agtDsr->recLen;
    if (found)
        *found = ok;
    qDebug() << "DusZelmar::findAgt rez:" << ok;
    return ok ? rec : QByteArray();
}

int DusZelmar::getAgtInt(QByteArray *rec, const QString &field) const
{
    BinFldDsr *fld = agtDsr ? TabDsr::getBinFldDsr(field, agtDsr->flds) : nullptr;
    if (!fld || !rec || rec->size() < fld->offset + fld->len)
        return -1;
    return TabDsr::intFromRec(rec, fld);
}

QString DusZelmar::getAgtStr(QByteArray *rec, const QString &field) const
{
    BinFldDsr *fld = agtDsr ? TabDsr::getBinFldDsr(field, agtDsr->flds) : nullptr;
    if (!fld || !rec || rec->size() < fld->offset + fld->len)
        return QString();
    return TabDsr::reprFromRec(rec, fld, QString());
}

void DusZelmar::putSmenJrnLoc(const ParaZI &zi, const QString &file, bool *ok)
{
    setBoolFlag(ok, false);
    if (!jrn || !jrnsmen || jrn->recLen <= 0)
        return;
    QFile in(srabPath + jrnsmen->getJrnSmenRabFn(zi));
    if (!in.open(QIODevice::ReadOnly))
        return;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    TextStream ts(&out, 1);
    while (true) {
        QByteArray r = in.read(jrn->recLen);
        if (r.size() < jrn->recLen)
            break;
        ts.writeText(jrn->recToOpr(r));
    }
    ts.flush();
    setBoolFlag(ok, out.error() == QFileDevice::NoError);
}

bool DusZelmar::testDrobnKol(int kolvo, const QByteArray &tovRec) const
{
    if (!spravtov || !spravtov->drobnFld)
        return true;
    const int unit = kolvoScale();
    if (unit <= 0 || kolvo % unit == 0)
        return true;
    return spravtov->drobnFromRecord(tovRec);
}

// The link's own reports come with its exchange; none is offered yet.
void DusZelmar::getReports(QStringList *list)
{
    Q_UNUSED(list);
}

int DusZelmar::execReport(const QString &name, QWidget *parent)
{
    Q_UNUSED(name);
    Q_UNUSED(parent);
    return 4;
}

int DusZelmar::smenRpt(ParaZI shift)
{
    SysLog::logText(QStringLiteral("DusZelmar::smenRpt: %1 %2").arg(shift.z).arg(shift.i));
    return 0;
}
