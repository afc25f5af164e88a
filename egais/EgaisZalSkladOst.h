#ifndef Z7_EGAIS_EGAISZALSKLADOST_H
#define Z7_EGAIS_EGAISZALSKLADOST_H

// EGAIS stock of the hall and the warehouse. So far only the write-off of a
// container opened at the cash desk.

#include <QObject>
#include <QString>

#include "journal/ParaZI.h"

class EgaisZalSkladOst : public QObject
{
    Q_OBJECT
public:
    explicit EgaisZalSkladOst(QObject *parent = nullptr) : QObject(parent) {}

    // Writes one opened container off in EGAIS as an act of the shift
    // (strong alcohol by its mark, or beer by its barcode): 0 sent, with the
    // act's ticket and name prefix; otherwise not 0 and getLastMsg tells why.
    virtual int alkVskrTariPoz(bool beer, const QString &barcode, const QString &name, const QString &marka,
                               QString *ticket, QString *actPrefix, ParaZI smena, QObject *parent);
    QString getLastMsg() const { return lastMsg; }

    QString lastMsg;
};

#endif
