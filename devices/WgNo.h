#ifndef WGNO_H
#define WGNO_H

#include "devices/Wgt.h"

// The null scale: the driver in place when there is no scale.
class WgNo : public Wgt
{
    Q_OBJECT
public:
    explicit WgNo(QObject *parent = nullptr);
    bool init(const TypeDopOborudParam &parm) override;
};

#endif
