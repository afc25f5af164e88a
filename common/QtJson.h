#ifndef Z7_COMMON_QTJSON_H
#define Z7_COMMON_QTJSON_H

// JSON texts of the services read into the maps the jsonGet*Rpl helpers
// read: an object becomes a QVariantMap, an array a QVariantList, a string
// a QString, true/false a bool. A number becomes its text in the shortest
// decimal form without an exponent ("100", "100.5", "1000000"), so that an
// amount is never rounded.

#include <QString>
#include <QVariant>

namespace QtJson {

// The object of the text; an empty map and ok false when the text is not
// a JSON object.
QVariantMap parse(const QString &json, bool &ok);

} // namespace QtJson

#endif
