#ifndef Z7_DEVICES_SCALE_WGMARTA_H
#define Z7_DEVICES_SCALE_WGMARTA_H

#include "devices/scale/WgCaser.h"

// The ATOL MARTA scale: the CAS-ER protocol without the start command.
class WgMarta : public WgCaser
{
    Q_OBJECT
public:
    explicit WgMarta(QObject *parent = nullptr);
    ~WgMarta() override;

    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
};

#endif
