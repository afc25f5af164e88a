#ifndef Z7_FISCAL_FRREGRECORD_H
#define Z7_FISCAL_FRREGRECORD_H

// The registration record of a fiscal register as its drivers take it in
// the registration and re-registration reports: what the tax inspector
// entered, read by the driver, and the registration totals the driver
// writes back. The tax inspector's report object (admin/RptNi) holds it and
// gives the header lines from its tables.

#include <QDateTime>
#include <QString>
#include <QStringList>

class FrRegRecord
{
public:
    virtual ~FrRegRecord() = default;

    // The user-name lines, as the report's tables hold them, into the
    // header lines (klishe).
    virtual void naimPolzToKlishe() = 0;

    // The registration record the drivers read.
    QStringList naimPolz;
    QStringList adresRas;
    QString innPolz;
    QString rnm;
    quint16 sno = 0;
    quint16 rrkt = 0;
    quint16 pa = 0;
    QString innOfd;
    QString ofd;
    QString kasFio;
    quint16 prichPere = 0;
    QStringList klishe;
    QStringList mestRas;
    // The registration totals the drivers write.
    QDateTime itogiDatTim;
    QString itogiInn;
    QString itogiRnm;
    quint16 itogiSno = 0;
    quint16 itogiRrkt = 0;
    QString itogiTxt;
};

#endif
