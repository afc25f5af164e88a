#ifndef DQRNO_H
#define DQRNO_H

#include "devices/DqrPok.h"

// The null QR-code display: the driver in place when there is none.
class DqrNo : public DqrPok
{
    Q_OBJECT
public:
    explicit DqrNo(QObject *parent = nullptr);
    bool init(const TypeDopOborudDqrParam &parm) override;
};

#endif
