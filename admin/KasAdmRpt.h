#ifndef Z7_ADMIN_KASADMRPT_H
#define Z7_ADMIN_KASADMRPT_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "journal/ParaZI.h"

// Administrator reports: what the back-office FTP worker, the shift close
// and the desk use of them.
class KasAdmRpt : public QObject
{
    Q_OBJECT
public:
    explicit KasAdmRpt(QObject *parent = nullptr);

    // Sales report by goods of a shift into "/dat/sales<kk>.rep" under the
    // work folder; 0 when written.
    virtual int rptSal(const ParaZI &shift);
    QString getLastMsg() const { return fLastMsg; }
    // Cancels every postponed receipt of the shift; 0 when done.
    virtual int otmAllOtlChek();

signals:
    // A receipt chosen in a report, handed to the desk with the operation
    // word ("prosm" asks for its view).
    void sgChekOpr(QByteArray image, QString opr);

protected:
    QString fLastMsg;
};

extern KasAdmRpt *kasadmrpt;

#endif
