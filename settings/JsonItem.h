#ifndef JSONITEM_H
#define JSONITEM_H

#include <QList>
#include <QString>

// One member of a flat JSON object and the text builders over such members.
// A quoted item is written as a JSON string; an unquoted one carries a value
// that is already JSON text (a number, true, false, null or a nested text)
// and is written bare. Names and quoted values are escaped as JSON demands.
class JsonItem
{
public:
    JsonItem() = default;
    JsonItem(const QString &name, const QString &value, bool quoted);

    // "name":"value" or "name":value
    static QString jsonUnit(const JsonItem &item);
    // {member}
    static QString oneUnit(const JsonItem &item);
    // {member  (an object begun)
    static QString begUnit(const JsonItem &item);
    // text,member
    static QString midUnit(const QString &text, const JsonItem &item);
    // text,member}
    static QString endUnit(const QString &text, const JsonItem &item);
    // { m1, m2 } ("{ }" for no items)
    static QString creJson(const QList<JsonItem> &items);
    static void dbgListJsonItem(const QString &title, const QList<JsonItem> &items);

    QString name;
    QString value;
    bool quoted = false;
};

#endif // JSONITEM_H
