#ifndef DPNO_H
#define DPNO_H

#include "devices/display/DplPok.h"

// The null customer display, "Отсутствует": every call is accepted and
// ignored, so the callers never test whether a display exists.
class DpNo : public DplPok
{
    Q_OBJECT
public:
    explicit DpNo(QObject *parent = nullptr);
    [[nodiscard]] bool init(const TypeDopOborudDpParam &parm) override;
    void notWork() override {}
};

#endif
