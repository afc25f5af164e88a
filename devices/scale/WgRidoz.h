#ifndef Z7_DEVICES_SCALE_WGRIDOZ_H
#define Z7_DEVICES_SCALE_WGRIDOZ_H

#include "devices/scale/WgMER328Pr0.h"

// The Ridoz PS115-00 scale: the M-ER 328 protocol under its own name, given
// after the link test (a failed start still names the M-ER model).
class WgRidoz : public WgMER328Pr0
{
    Q_OBJECT
public:
    explicit WgRidoz(QObject *parent = nullptr);
    ~WgRidoz() override;

    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
};

#endif
