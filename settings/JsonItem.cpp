/*
 * Turns name and value pairs into JSON text, with jsonUnit building each member and the other
 * builders adding braces and commas around it. An object is either written at once by creJson or
 * grown in steps: begUnit, then midUnit for each further member, then endUnit. The steps write no
 * spaces, while creJson does.
 */
#include "settings/JsonItem.h"

#include "common/EscapeLookup.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

JsonItem::JsonItem(const QString &name, const QString &value, bool quoted)
    : name(name), value(value), quoted(quoted)
{
}

QString JsonItem::jsonUnit(const JsonItem &item)
{
    // The two-argument arg() fills both places in one pass, so a %1 or %2 inside the name or the
    // value stays as it is.
    if (item.quoted)
        return QStringLiteral("\"%1\":\"%2\"").arg(stringToJsonString(item.name), stringToJsonString(item.value));
    return QStringLiteral("\"%1\":%2").arg(stringToJsonString(item.name), item.value);
}

QString JsonItem::oneUnit(const JsonItem &item)
{
    return QLatin1Char('{') + jsonUnit(item) + QLatin1Char('}');
}

QString JsonItem::begUnit(const JsonItem &item)
{
    return QLatin1Char('{') + jsonUnit(item);
}

QString JsonItem::midUnit(const QString &text, const JsonItem &item)
{
    return text + QLatin1Char(',') + jsonUnit(item);
}

QString JsonItem::endUnit(const QString &text, const JsonItem &item)
{
    return text + QLatin1Char(',') + jsonUnit(item) + QLatin1Char('}');
}

QString JsonItem::creJson(const QList<JsonItem> &items)
{
    if (items.isEmpty())
        return QStringLiteral("{ }");
    QStringList units;
    for (const JsonItem &it : items)
        units << jsonUnit(it);
    return QStringLiteral("{ ") + units.join(QStringLiteral(", ")) + QStringLiteral(" }");
}

void JsonItem::dbgListJsonItem(const QString &title, const QList<JsonItem> &items)
{
    qDebug() << "JsonItem::dbgListJsonItem:" << title;
    if (items.isEmpty()) {
        qDebug() << QCoreApplication::translate("JsonItem", "Список пустой");
        return;
    }
    qDebug() << QCoreApplication::translate("JsonItem", "Размер") << items.size();
    for (int i = 0; i < items.size(); ++i)
        qDebug() << i << items.at(i).name << items.at(i).value << (items.at(i).quoted ? "true" : "false");
    qDebug() << "---------------";
}
