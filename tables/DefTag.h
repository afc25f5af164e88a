#ifndef Z7_TABLES_DEFTAG_H
#define Z7_TABLES_DEFTAG_H

#include <QList>
#include <QString>

class DefName;

// One element name of the description vocabulary.
class DefTag
{
public:
    DefTag() = default;
    DefTag(const QString &name, int kind, DefName *key);

    QString name;
    int kind = 0;              // object kind (XmlObj::Kind)
    DefName *key = nullptr;    // the attribute whose value names the object
    QList<DefName *> attrs;    // allowed attributes, in lookup order
    QString subTag;            // the one element name allowed as a nested object
};

#endif
