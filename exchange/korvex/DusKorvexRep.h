#ifndef Z7_EXCHANGE_KORVEX_DUSKORVEXREP_H
#define Z7_EXCHANGE_KORVEX_DUSKORVEXREP_H

#include <QList>
#include <QObject>
#include <QString>

#include "journal/ParaZI.h"

// Builder of the Korvex unload texts: a header ("#", the desk number, the
// report number) followed by the transaction lines of shift journals.
class DusKorvexRep : public QObject
{
    Q_OBJECT
public:
    explicit DusKorvexRep(QObject *parent = nullptr);

    virtual bool init(int dbg);
    // The unload text of the journals; the report number is incremented and
    // stored. A journal that cannot be read is set to (-1, 0) in *done.
    virtual QString creStrJrnRpt(const QList<ParaZI> &jrns, QList<ParaZI> *done, int *reportNo, QString *err);
    // The X-report text of the current shift with the given report number.
    virtual QString creStrXrpt(int reportNo, QString *err);

    QString getLastMsg() const { return fLastMsg; }

protected:
    static QString header(int reportNo);
    QString fLastMsg;
    int fDbg = 0;
};

#endif
