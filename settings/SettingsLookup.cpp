#include "settings/SettingsLookup.h"

#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "settings/ParmXml.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QObject>

// --- Settings tables and component parameters ------------------------------

BinTabDsr *setDsr(const QString &folder, const QString &name, bool *ok)
{
    lastTabErr.clear();
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(folder + name) : nullptr;
    if (!dsr) {
        lastTabErr = name;
        SysLog::logNoKfg(folder + name);
    }
    if (ok)
        *ok = dsr != nullptr;
    return dsr;
}

// The table's file from the map, created with its default records when the
// cache does not know it as existing; empty (logged) when the map has none.
static QString fileOfTable(const QString &folder, const QString &name)
{
    const QString fn = sysAdm ? sysAdm->getBinFileName(folder, name) : QString();
    if (fn.isEmpty()) {
        lastTabErr = name;
        SysLog::logTabNoFile(folder + name);
        return QString();
    }
    // A file the cache does not hold (not registered, no layout: 1) is left
    // to its owner to register and create; one it could not write is no
    // file to work on.
    if (fileKesh && !fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) == 2) {
        lastTabErr = name;
        SysLog::logErrT(QObject::tr("Ошибка создания файла <%1>").arg(folder + name));
        return QString();
    }
    return fn;
}

BinTabDsr *setDsrFnDflt(const QString &folder, const QString &name, QString *fileName, bool *ok)
{
    if (ok)
        *ok = false;
    BinTabDsr *dsr = setDsr(folder, name, nullptr);
    if (!dsr)
        return nullptr;
    const QString fn = fileOfTable(folder, name);
    if (fileName)
        *fileName = fn;
    if (ok)
        *ok = !fn.isEmpty();
    return dsr;
}

QString setFnDflt(const QString &folder, const QString &name, bool *ok)
{
    lastTabErr.clear();
    const QString fn = fileOfTable(folder, name);
    if (ok)
        *ok = !fn.isEmpty();
    return fn;
}

bool setXml(const QString &fileName)
{
    QString name = fileName;
    name.remove(QStringLiteral("/prm/"));
    // Without a parameter store there is no copy to keep in step.
    return !parmXml || parmXml->parmListToXml(QStringList{ name }).code == 0;
}

QString getKompParam(const QString &path, const QString &key)
{
    if (path.isEmpty() || !tabDsr)
        return QString();
    const QStringList parts = path.split(QLatin1Char('/'));
    const QString &first = parts.first();
    XmlNamRel *rel = tabDsr->findNRelation(QStringLiteral("%1/Параметры").arg(first));
    if (!rel)
        rel = tabDsr->findNRelation(QStringLiteral("%1/Параметры/%2").arg(first, dk_type));
    if (!rel && parts.size() > 1)
        rel = tabDsr->findNRelation(
            QStringLiteral("%1/Параметры").arg(QStringLiteral("%1/%2").arg(first, parts.at(1))));
    return rel ? TabDsr::getRelItemValue(key, rel->rel) : QString();
}

QString getDopKompCaseParam(const QString &fileName)
{
    if (fileName.isEmpty() || !fileKesh)
        return QString();
    return fileKesh->getReprFromFile(fileName, 0, QObject::tr("название"), QString::fromLatin1(fmtPlain));
}

QPair<int, int> getPara(const QString &ignored, QList<RelItem> *items, const QString &key, bool *ok)
{
    Q_UNUSED(ignored);
    return getPara(TabDsr::getRelItemValue(key, items), ok);
}
