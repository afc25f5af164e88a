#ifndef Z7_ADMIN_KASADMRPT_H
#define Z7_ADMIN_KASADMRPT_H

#include <QObject>
#include <QString>

#include "journal/ParaZI.h"

// Administrator reports: what the back-office FTP worker uses of them.
class KasAdmRpt : public QObject
{
    Q_OBJECT
public:
    explicit KasAdmRpt(QObject *parent = nullptr);

    // Sales report by goods of a shift into "/dat/sales<kk>.rep" under the
    // work folder; 0 when written.
    virtual int rptSal(const ParaZI &shift);
    QString getLastMsg() const { return fLastMsg; }

protected:
    QString fLastMsg;
};

extern KasAdmRpt *kasadmrpt;

#endif
