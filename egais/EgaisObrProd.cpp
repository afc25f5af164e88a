/*
 * Turns a comma list of field names into template placeholders; withMarks extends a copy at its
 * end, so kolIdx still fits there.
 */
#include "egais/EgaisObrProd.h"

EgaisObrProd::EgaisObrProd(const QString &fields) : xmlFld(fields)
{
    const QStringList parts = fields.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &p : parts)
        keys.append(QLatin1Char('%') + p);
    keys.append(QStringLiteral("%Identity"));
    // Stays -1 when the list names no Quantity field.
    kolIdx = keys.indexOf(QStringLiteral("%Quantity"));
}

EgaisObrProd EgaisObrProd::withMarks() const
{
    EgaisObrProd m = *this;
    m.keys.append(QStringLiteral("%MarkCodes"));
    return m;
}
