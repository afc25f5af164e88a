#ifndef DPNO_H
#define DPNO_H

#include "devices/DplPok.h"

// The null customer display: the driver in place when there is none.
class DpNo : public DplPok
{
    Q_OBJECT
public:
    explicit DpNo(QObject *parent = nullptr);
    bool init(const TypeDopOborudDpParam &parm) override;
};

#endif
