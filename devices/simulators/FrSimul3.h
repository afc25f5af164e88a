#ifndef Z7_DEVICES_SIMULATORS_FRSIMUL3_H
#define Z7_DEVICES_SIMULATORS_FRSIMUL3_H

// The register simulator "Симулятор3": "Симулятор2" preset to the taxation
// systems УСН ДОХОД, ЕНВД and ПАТЕНТ, whose ordinary lines use paper too and
// whose cuts are shown on the tape only. As an additional printer it is the
// software register's own.

#include "devices/simulators/FrSimul2.h"

class FrSimul3 : public FrSimul2
{
    Q_OBJECT
public:
    explicit FrSimul3(QObject *parent = nullptr);

    [[nodiscard]] int initDopPrn(TypeDopOborudDopPrnParam param) override;
};

#endif
