#ifndef Z7_DEVICES_SCALE_WGMERC_H
#define Z7_DEVICES_SCALE_WGMERC_H

#include "devices/scale/WgMassaKAP2.h"

// The Mercury 31x scale: the request 03h, an answer of 18 bytes whose bytes
// 5 down to 0 carry the six digits of the weight in grams, each as the
// value 0 to 9 or as the character "0" to "9". The speed of the settings,
// even parity; tare byte 01h.
class WgMerc : public WgMassaKAP2
{
    Q_OBJECT
public:
    explicit WgMerc(QObject *parent = nullptr);

protected:
    [[nodiscard]] bool weightOf(const QByteArray &answer, int *weight) override;
};

#endif
