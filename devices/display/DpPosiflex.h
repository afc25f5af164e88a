#ifndef DPPOSIFLEX_H
#define DPPOSIFLEX_H

#include "devices/display/DpPartner.h"

// The POSIFLEX PD2600 customer display: as the PARTNER CD7220, but the
// Cyrillic table is chosen with ESC "t" 6.
class DpPosiflex : public DpPartner
{
    Q_OBJECT
public:
    explicit DpPosiflex(QObject *parent = nullptr);

protected:
    void cyrillicStep() override { putRusPD2600(); }
};

#endif
