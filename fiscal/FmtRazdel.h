#ifndef Z7_FISCAL_FMTRAZDEL_H
#define Z7_FISCAL_FMTRAZDEL_H

#include <QList>
#include <QString>

class Fld;

// One section of a parsed template: a run of consecutive template lines with
// the same name. The lines belong to the description store.
struct FmtRazdel
{
    QString name;
    QList<Fld *> flds;
};

#endif
