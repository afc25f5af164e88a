/*
 * Looks up an operation table and a macro table in tabDsr, then turns each operation into one flat
 * NArray of key names. toperToLoper sets the target list and both tables as members, which
 * pkmoCopy and moCopy then read, so it has to run before either is useful.
 */
#include "app/RazbInp.h"

#include "app/SysLoad.h"
#include "tables/Fld.h"
#include "tables/NArray.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

RazbInp::RazbInp(QObject *parent)
    : QObject(parent)
{
}

bool RazbInp::toperToLoper(const QString &operName, const QString &macroName, QList<NArray *> *list)
{
    operList = list;
    operTab = tabDsr ? tabDsr->findXmlTabVal(operName) : nullptr;
    if (!operTab) {
        SysLoad::logNoTab(operName);
        return false;
    }
    // No second null check of tabDsr is needed: operTab could only be found through it.
    macroTab = tabDsr->findXmlTabVal(macroName);
    if (!macroTab) {
        SysLoad::logNoTab(macroName);
        return false;
    }
    for (Fld *oper : qAsConst(*operTab->flds)) {
        if (!pkmoCopy(oper))
            return false;
    }
    return true;
}

bool RazbInp::pkmoCopy(Fld *oper)
{
    NArray *array = new NArray(oper->n);
    if (!oper->rel || oper->rel->isEmpty()) {
        SysLoad::logErrT(oper->n + tr(" - нулевая длина"));
        delete array;
        return false;
    }
    // Children are taken in stored order: pk A, mo M, pk B with M holding X and Y gives A, X, Y,
    // B.
    for (const RelItem &child : qAsConst(*oper->rel)) {
        if (child.n == QLatin1String("pk")) {
            array->list->append(child.v);
        } else if (child.n == QLatin1String("mo")) {
            if (!moCopy(child.v, array)) {
                SysLoad::logErrT(tr("Нет макрооперации ") + child.v);
                delete array;
                return false;
            }
        }
    }
    // The list takes over the array; without a list the operation is only checked for expanding.
    if (operList)
        operList->append(array);
    else
        delete array;
    return true;
}

bool RazbInp::moCopy(const QString &name, NArray *array)
{
    if (!macroTab || !macroTab->flds)
        return false;
    for (Fld *macro : qAsConst(*macroTab->flds)) {
        if (macro->n != name)
            continue;
        if (!macro->rel || macro->rel->isEmpty()) {
            SysLoad::logErrT(macro->n + tr(" - нулевая длина"));
            return false;
        }
        // Only "pk" children count, so a macro inside a macro is skipped without a message.
        for (const RelItem &child : qAsConst(*macro->rel)) {
            if (child.n == QLatin1String("pk"))
                array->list->append(child.v);
        }
        return true;
    }
    return false;
}
