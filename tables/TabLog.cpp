#include "tables/TabLog.h"

#include "tables/XmlTabDsr.h"

QString TabLog::tabFile(XmlTabDsr *tab)
{
    if (!tab)
        return QString();
    return tr(" таблица {%1} файл {%2}").arg(tab->n, tab->file);
}

void TabLog::logErrInTab(XmlTabDsr *tab, QString text)
{
    logErrT(text + tabFile(tab));
}

void TabLog::logTabNoRow(XmlTabDsr *tab, QString attrName)
{
    logErrT(tr("Нет ряда %1 %2").arg(attrName, tabFile(tab)));
}

void TabLog::logTabRowErrParm(XmlTabDsr *tab, QString row, QString parm)
{
    // the parameter fills the first place, the row the second, the table's
    // file the third
    logErrT(tr("параметр <%1> ряда %2 %3").arg(parm, row, tab ? tab->file : QString()));
}

void TabLog::logErrTab(XmlTabDsr *tab)
{
    logErrT(tabFile(tab));
}

void TabLog::logTabRowNoParm(XmlTabDsr *tab, QString row, QString parm)
{
    logErrT(tr("Нет параметра <%1> ряда %2 %3").arg(parm, row, tabFile(tab)));
}

void TabLog::logTabRowParmNI(XmlTabDsr *tab, QString row, QString parm)
{
    logErrT(tr("Параметр <%1> ряда %2 %3 не число").arg(parm, row, tabFile(tab)));
}

void TabLog::logErrTabStruct(XmlTabDsr *tab)
{
    logErrT(tr("неправильная структура: %1").arg(tabFile(tab)));
}
