#ifndef Z7_EGAIS_EGAISOBRPRODPOZ_H
#define Z7_EGAIS_EGAISOBRPRODPOZ_H

// One complete set of write-off templates: the keys and the position
// templates of the three producer kinds and the act template with its name.

#include <QString>
#include <QStringList>

class EgaisObrProdPoz
{
public:
    QStringList keysUL, keysTS, keysFO;
    QString obrPozUL, obrPozTS, obrPozFO;
    QString obrAkt;
    QString obrAktFn;
};

#endif
