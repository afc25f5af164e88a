#ifndef Z7_EGAIS_EGAISOBRPROD_H
#define Z7_EGAIS_EGAISOBRPROD_H

// The keys of one producer kind in the write-off position templates: the XML
// field list of the rests line, one placeholder per field and the place of
// the quantity among them.

#include <QString>
#include <QStringList>

class EgaisObrProd
{
public:
    EgaisObrProd() = default;
    // Placeholders "%" + field for every non-empty part of the comma list,
    // then "%Identity" (and "%MarkCodes" with marks).
    explicit EgaisObrProd(const QString &fields);
    EgaisObrProd withMarks() const;

    QString xmlFld;
    QStringList keys;
    int kolIdx = -1;
};

#endif
