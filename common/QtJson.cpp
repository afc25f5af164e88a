#include "common/QtJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

QVariant toVariant(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Object: {
        QVariantMap m;
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            m.insert(it.key(), toVariant(it.value()));
        return m;
    }
    case QJsonValue::Array: {
        QVariantList l;
        for (const QJsonValue &e : v.toArray())
            l << toVariant(e);
        return l;
    }
    case QJsonValue::Double:
        // Plain digits: the exponent form of a round amount ("1e+06") reads
        // as no number at all.
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::String:
        return v.toString();
    default:
        return QVariant();
    }
}

} // namespace

QVariantMap QtJson::parse(const QString &json, bool &ok)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &err);
    ok = err.error == QJsonParseError::NoError && doc.isObject();
    return ok ? toVariant(doc.object()).toMap() : QVariantMap();
}
