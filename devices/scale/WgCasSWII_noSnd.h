#ifndef Z7_DEVICES_SCALE_WGCASSWII_NOSND_H
#define Z7_DEVICES_SCALE_WGCASSWII_NOSND_H

#include "devices/scale/WgCaser.h"

// The CAS SW-II scale asked for its weight: ENQ and DC1 go out together,
// ACK and the 15-byte frame come back with the point at byte 5. Up to 16
// attempts, without reopening the port; the exchange is always traced.
class WgCasSWII_noSnd : public WgCaser
{
    Q_OBJECT
public:
    explicit WgCasSWII_noSnd(QObject *parent = nullptr);

    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
};

#endif
