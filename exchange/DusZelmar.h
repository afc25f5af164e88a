#ifndef Z7_EXCHANGE_DUSZELMAR_H
#define Z7_EXCHANGE_DUSZELMAR_H

// The Zelmar back-office exchange. So far only what the shift journal asks:
// the operation lines of a closed shift's journal.

#include "journal/ParaZI.h"

#include <QObject>
#include <QString>

class DusZelmar : public QObject
{
    Q_OBJECT
public:
    explicit DusZelmar(QObject *parent = nullptr);

    // Writes the operation lines of the shift's journal into the file
    // (Windows-1251, replacing it).
    void putSmenJrnLoc(const ParaZI &zi, const QString &file, bool *ok);
};

// The Zelmar exchange; null when it is not configured.
extern DusZelmar *pduszelmar;

#endif
