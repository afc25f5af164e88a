#ifndef Z7_TABLES_TABLOG_H
#define Z7_TABLES_TABLOG_H

// Log helpers for errors in table descriptions: the ground-floor log helpers
// plus the table and its file. The start-up object SysLoad derives from it.

#include "common/SysLog.h"

class XmlTabDsr;

class TabLog : public SysLog
{
public:
    // Error in a table description: the text, then the table and its file.
    static void logErrInTab(XmlTabDsr *tab, QString text);
    // A table description without the row attribute attrName.
    static void logTabNoRow(XmlTabDsr *tab, QString attrName);
    // A bad parameter of a row of a value table.
    static void logTabRowErrParm(XmlTabDsr *tab, QString row, QString parm);
    // The table and its file as an error line.
    static void logErrTab(XmlTabDsr *tab);
    // A row without its parameter; a parameter that is not a number.
    static void logTabRowNoParm(XmlTabDsr *tab, QString row, QString parm);
    static void logTabRowParmNI(XmlTabDsr *tab, QString row, QString parm);
    // A description of the wrong structure.
    static void logErrTabStruct(XmlTabDsr *tab);
    // " таблица {name} файл {file}" of a description; empty without one.
    static QString tabFile(XmlTabDsr *tab);
};

#endif
