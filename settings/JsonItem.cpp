#include "settings/JsonItem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

JsonItem::JsonItem(const QString &name, const QString &value, bool quoted)
    : name(name), value(value), quoted(quoted)
{
}

QString JsonItem::escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

QString JsonItem::jsonUnit(const JsonItem &item)
{
    if (item.quoted)
        return QStringLiteral("\"%1\":\"%2\"").arg(escape(item.name), escape(item.value));
    return QStringLiteral("\"%1\":%2").arg(escape(item.name), item.value);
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
