#ifndef Z7_MARKING_KTNPRD_H
#define Z7_MARKING_KTNPRD_H

// The rules for marked goods.

#include <QByteArray>
#include <QObject>

class KtnPrd : public QObject
{
    Q_OBJECT
public:
    explicit KtnPrd(QObject *parent = nullptr);

    // The journal record type of keg goods ("KTNKEG").
    int kegKind = -1;

    // Classifies a goods record by the marking rules; *kind is -1 for
    // unmarked goods.
    bool ifTovKTN(QByteArray *tovRec, int *a, int *kind);
};

// The marking rules; null until they are loaded.
extern KtnPrd *pktnprd;

#endif
