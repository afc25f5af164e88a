#ifndef Z7_EGAIS_TYPEKFXDESCR_H
#define Z7_EGAIS_TYPEKFXDESCR_H

// The XML-to-table relation of one kind of EGAIS record, as read from the
// named relation of the table descriptions: the line tag of the reduced
// text, the table fields, the reduction section and the field layouts.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class BinFldDsr;
class BinTabDsr;

struct TypeKfxDescr
{
    QChar sep = QLatin1Char(' ');           // "выделитель"; a blank without the row
    QStringList *polya = nullptr;           // "поля"; null without the row
    QString xmlPolyaStr;                    // the whole "xml-поля" + suffix value
    QStringList *xmlPolya = nullptr;        // its paths; null without the row
    QList<BinFldDsr *> *bfd = nullptr;      // the fields of polya in a layout ("*" null)

    // Fills kfx from the relation name ("xml-поля" + suffix the section);
    // bfd only when a layout is given. false (logged) on a missing or empty
    // relation, an empty "поля" or a field the layout lacks. copyMode is the
    // variant the global object keeps: it does not reset the fields first.
    [[nodiscard]] static bool creKfxDescr(const QString &name, TypeKfxDescr *kfx, BinTabDsr *tab,
                            const QString &suffix, bool copyMode = false);
    // The value of the first "xml-поля" row split at "," into list.
    [[nodiscard]] static bool creStrList(const QString &name, QStringList *list);
    // The value of the first row "xml-поля" + suffix; found false without it.
    static QString creXmlFld(const QString &name, const QString &suffix, bool *found);
    static void dbgKfxDescr(const QString &name, TypeKfxDescr *kfx);
};

#endif
