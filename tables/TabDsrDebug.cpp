/*
 * Turns parsed table descriptions and compiled layouts into readable text, mostly through qDebug
 * and in a few methods through SysLog. The dumps nest: a list method walks its entries, an entry
 * is passed on by kind, and tables pass their fields and attributes further down. Codes stored in
 * a layout are turned back into names with the same name lists that compile them. Nothing here
 * changes the objects it prints. The shared lists xmlObjs and binTabDsrs are read without a null
 * check, so they must exist before the methods that walk them are called.
 */
#include "tables/TabDsr.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/TextFiles.h"
#include "common/TextHelpers.h"
#include "common/TextStream.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/DefName.h"
#include "tables/DefTag.h"
#include "tables/FieldHelpers.h"
#include "tables/Fld.h"
#include "tables/ItemFmt.h"
#include "tables/NArray.h"
#include "tables/TabLog.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlNListNArray.h"
#include "tables/XmlObj.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QRegularExpression>

// TabDsr: debug output of descriptions and layouts.

// ===========================================================================
// Debug dumps of descriptions
// ===========================================================================

void TabDsr::dbgPrintAllXmlObj()
{
    for (int i = 0; i < xmlObjs->size(); ++i) {
        XmlObj *o = xmlObjs->at(i);
        // Both values go into one arg() call, so a "%1" inside an object name is not taken for a
        // placeholder. A null entry still gets its line, with an empty name, which keeps the
        // logged numbers equal to the list positions.
        SysLog::logText(QStringLiteral("TabDsr::dbgPrintAllXmlObj: %1 %2")
                             .arg(QString::number(i), o ? o->n : QString()));
    }
}

void TabDsr::dbgPrintListXmlObj()
{
    // The count covers the whole list, including null entries and kinds that dbgPrintXmlObj passes
    // over, so it can be larger than the number of objects printed after it.
    qDebug() << "dbgPrintListXmlTabObj" << xmlObjs->size() << "---------------------------";
    for (XmlObj *o : *xmlObjs)
        dbgPrintXmlObj(o);
    qDebug() << "/dbgPrintListXmlTabObj ---------------------------";
}

// Filters by a case-sensitive substring of the object name. An empty text matches every non-null
// object, and the count printed is that of the whole list, not of the matches.
void TabDsr::dbgPrintPictXmlObj(const QString &text)
{
    qDebug() << "dbgPrintPictXmlTabObj" << xmlObjs->size() << text;
    for (XmlObj *o : *xmlObjs)
        if (o && o->n.contains(text))
            dbgPrintXmlObj(o);
}

void TabDsr::dbgPrintXmlObj(XmlObj *obj)
{
    if (!obj)
        return;
    // The kind field decides which static_cast is valid, since no run-time check backs it up. A
    // new kind needs its own branch here, otherwise it prints nothing.
    if (obj->kind == XmlObj::KindNamRel)
        dbgPrintNRelation(static_cast<XmlNamRel *>(obj));
    else if (obj->kind == XmlObj::KindTabDsr || obj->kind == XmlObj::KindTabVal)
        dbgPrintXmlTabDsr(static_cast<XmlTabDsr *>(obj));
}

void TabDsr::dbgPrintXmlTabDsr(XmlTabDsr *tab)
{
    if (!tab) {
        qDebug() << "Нет таблицы";
        return;
    }
    // Descriptions and value tables share the XmlTabDsr class, so the kind is the only thing that
    // tells them apart in the output.
    const QString kind = tab->kind == XmlObj::KindTabVal ? QStringLiteral("Val")
                                                         : QStringLiteral("Dsr");
    qDebug() << (QStringLiteral("XmlTab") + kind + QStringLiteral("(таблица)")) << tab->n
             << "файл" << tab->file;
    qDebug() << "атрибуты";
    if (tab->rel)
        for (const RelItem &r : *tab->rel)
            qDebug() << r.n << r.v;
    dbgPrintListFlds(tab->flds);
    qDebug() << "/XmlTab ----------------------";
}

void TabDsr::dbgPrintNRelation(XmlNamRel *rel)
{
    if (!rel) {
        qDebug() << "Нет именованного отношения";
        return;
    }
    qDebug() << "XmlNamRel(именованное отношение)" << rel->n << "файл" << rel->file;
    dbgPrintRelation(rel->rel, rel->n);
}

// A missing relation and an empty one give different messages, so the reader can tell a null
// pointer from a list without items. The caption only labels the output.
void TabDsr::dbgPrintRelation(QList<RelItem> *rel, const QString &caption)
{
    if (!rel) {
        qDebug() << "Нет отношения";
        return;
    }
    qDebug() << "TabDsr::dbgPrintRelation:" << caption;
    if (rel->isEmpty())
        qDebug() << "пуст";
    for (const RelItem &r : *rel)
        qDebug() << r.n << "=" << r.v;
    qDebug() << "---------------------------";
}

void TabDsr::dbgPrintFld(Fld *fld)
{
    if (!fld) {
        qDebug() << "Нет описателя поля";
        return;
    }
    qDebug() << "Fld(поле)" << fld->n;
    // Attributes are optional: a field without a relation prints its name alone.
    if (fld->rel)
        for (const RelItem &r : *fld->rel)
            qDebug() << "   " << r.n << r.v;
}

void TabDsr::dbgPrintListFlds(QList<Fld *> *flds)
{
    if (!flds) {
        qDebug() << "Нет полей";
        return;
    }
    for (Fld *f : *flds)
        dbgPrintFld(f);
}

void TabDsr::dbgPrintNArray(NArray *array)
{
    if (!array) {
        qDebug() << "Нет массива";
        return;
    }
    qDebug() << "NArray(массив)" << array->n;
    dbgPrintArray(array->list);
}

void TabDsr::dbgPrintListNArray(QList<NArray *> *arrays)
{
    if (!arrays) {
        qDebug() << "Нет списка массивов";
        return;
    }
    if (arrays->isEmpty())
        qDebug() << "пуст";
    // Null entries are not filtered out here, because dbgPrintNArray reports them itself.
    for (NArray *a : *arrays)
        dbgPrintNArray(a);
}

void TabDsr::dbgPrintNListNArray(XmlNListNArray *list)
{
    if (!list) {
        qDebug() << "Нет списка именованных массивов";
        return;
    }
    qDebug() << "XmlNListNArray(список массивов)" << list->n << "файл" << list->file;
    dbgPrintListNArray(list->arrays);
}

// Works at the bottom of the array dumps: dbgPrintNListNArray, dbgPrintListNArray and
// dbgPrintNArray all end here. Each string gets its own line, so an item containing a comma or a
// space cannot be mistaken for two.
void TabDsr::dbgPrintArray(QStringList *list)
{
    if (!list) {
        qDebug() << "Нет списка строк";
        return;
    }
    if (list->isEmpty())
        qDebug() << "    пуст";
    for (const QString &s : *list)
        qDebug() << "    " << s;
}

void TabDsr::dbgPrintListStrList(QList<QStringList *> *lists, const QString &caption)
{
    if (!lists) {
        qDebug() << "Tabdsr::dbgPrintListStrList:" << caption << "Нет списка";
        return;
    }
    qDebug() << "Tabdsr::dbgPrintListStrList:" << caption;
    // A null inner list prints as an empty string, which keeps one output line per entry but looks
    // the same as an empty inner list.
    for (QStringList *l : *lists)
        qDebug() << (l ? l->join(QStringLiteral(", ")) : QString());
}

// ===========================================================================
// Debug dumps of layouts
// ===========================================================================

namespace {

// Gives the name at position code, or the number itself when the code lies outside the list. With
// three names, code 1 gives the second name and code 7 gives "7", so a damaged layout can still be
// printed.
QString nameAt(const QStringList &names, int code)
{
    return code >= 0 && code < names.size() ? names.at(code) : QString::number(code);
}

} // namespace

void TabDsr::dbgPrintBinTabDsr(BinTabDsr *tab)
{
    if (!tab) {
        qDebug() << "TabDsr::dbgPrintBinTabDsr:" << "Отсутствующая таблица(0). ";
        return;
    }
    // The default record holds raw bytes, zeros included, so it is shown in hex with two digits
    // per byte: a four-byte record of zeros prints as "00000000".
    qDebug() << "TabDsr::dbgPrintBinTabDsr:" << "Таблица" << tab->name << "длина записи"
             << tab->recLen << "рядов" << tab->rows << "полей"
             << (tab->flds ? tab->flds->size() : 0) << "разделитель" << QString(QChar(tab->sep))
             << "умолчание" << tab->dfltRec.toHex() << "доп" << tab->dop;
    if (tab->flds)
        for (int i = 0; i < tab->flds->size(); ++i) {
            // The position is printed before the field, so a null field, for which only a message
            // follows, can still be located.
            qDebug() << "поле:" << i;
            dbgPrintBinFldDsr(tab->flds->at(i));
        }
}

void TabDsr::dbgPrintListBinTabDsr()
{
    qDebug() << "dbgPrintListBinTabDsr" << binTabDsrs->size();
    for (BinTabDsr *t : *binTabDsrs)
        dbgPrintBinTabDsr(t);
    qDebug() << "dbgPrintListBinTabDsr ---------------------------";
}

void TabDsr::dbgPrintBinFldDsr(BinFldDsr *fld)
{
    if (!fld) {
        qDebug() << "TabDsr::dbgPrintBinFldDsr:" << "нулевой указатель поля.";
        return;
    }
    // The name lists are indexed by the same codes that toBinType, toBinCodec, toBinOrd and
    // toBinButton produce, so the output shows the words used in the description.
    qDebug() << "поле" << fld->name << nameAt(typeNames, fld->type) << fld->offset << fld->len
             << fld->lmin << fld->lmax << nameAt(codecNames, fld->codec)
             << nameAt(ordNames, fld->ord) << nameAt(buttonNames, fld->button) << fld->dflt
             << fld->dn << fld->inpmask << (fld->vis ? "true" : "false") << fld->dop;
    if (fld->type == BinFldDsr::ENUM) {
        if (fld->enumTexts && !fld->enumTexts->isEmpty()) {
            QString nums;
            // Explicit numbers are optional and follow the texts in brackets: numbers 5 and 7
            // print as "(5 7)". With no numbers the string stays empty.
            if (fld->enumNums && !fld->enumNums->isEmpty()) {
                QStringList l;
                for (int n : *fld->enumNums)
                    l << QString::number(n);
                nums = QStringLiteral("(") + l.join(QLatin1Char(' ')) + QStringLiteral(")");
            }
            qDebug() << "     значения" << *fld->enumTexts << nums;
        } else {
            qDebug() << "     отсутствуют";
        }
    }
}

void TabDsr::dbgPrintBinFldDsrs(QList<BinFldDsr *> *flds)
{
    // The count includes null entries, and a null list counts as 0.
    qDebug() << "TabDsr::dbgPrintBinFldDsrs:" << (flds ? flds->size() : 0);
    if (flds)
        for (BinFldDsr *f : *flds)
            dbgPrintBinFldDsr(f);
    qDebug() << "TabDsr::/dbgPrintBinFldDsrs:";
}

// Gives the same table data as dbgPrintBinTabDsr, but through SysLog and with one log entry per
// property. The field part is shorter, because dbgLogBinFldDsr leaves out offsets, lengths and
// defaults.
void TabDsr::dbgLogBinTabDsr(BinTabDsr *tab)
{
    if (!tab) {
        SysLog::logText(QStringLiteral("Отсутствующая таблица(0). "));
        return;
    }
    SysLog::logText(QStringLiteral("Таблица %1").arg(tab->name));
    SysLog::logText(QStringLiteral("длина записи %1").arg(tab->recLen));
    SysLog::logText(QStringLiteral("рядов %1").arg(tab->rows));
    SysLog::logText(QStringLiteral("полей %1").arg(tab->flds ? tab->flds->size() : 0));
    SysLog::logText(QStringLiteral("разделитель %1").arg(QString(QChar(tab->sep))));
    SysLog::logText(QStringLiteral("умолчание %1").arg(QString::fromLatin1(tab->dfltRec.toHex())));
    SysLog::logText(QStringLiteral("доп %1").arg(tab->dop));
    if (tab->flds)
        for (int i = 0; i < tab->flds->size(); ++i) {
            SysLog::logText(QStringLiteral("поле: %1").arg(i));
            dbgLogBinFldDsr(tab->flds->at(i));
        }
}

void TabDsr::dbgLogBinFldDsr(BinFldDsr *fld)
{
    if (!fld) {
        SysLog::logText(QStringLiteral("TabDsr::dbgPrintBinFldDsr: нулевой указатель поля."));
        return;
    }
    SysLog::logText(QStringLiteral("поле %1 %2 %3")
                         .arg(fld->name, nameAt(typeNames, fld->type),
                              nameAt(codecNames, fld->codec)));
    // Only enumerations have a value list, so the other types end after the single line above.
    if (fld->type != BinFldDsr::ENUM)
        return;
    if (fld->enumTexts && !fld->enumTexts->isEmpty()) {
        SysLog::logText(QStringLiteral("     значения"));
        // The number beside each text is its position counted from 0, not the explicit number that
        // enumNums may hold for it.
        for (int i = 0; i < fld->enumTexts->size(); ++i)
            SysLog::logText(QStringLiteral("     %1 %2").arg(QString::number(i), fld->enumTexts->at(i)));
        SysLog::logText(QStringLiteral("/поле %1").arg(fld->name));
    } else {
        SysLog::logText(QStringLiteral("     отсутствуют"));
    }
}
