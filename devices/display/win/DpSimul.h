#ifndef DPSIMUL_H
#define DPSIMUL_H

#include "devices/display/DpSimCom.h"

class DpSimulWin;

// The customer-display simulator, "Симулятор": a two-line display of 20
// characters shown in a small window on the terminal's screen.
class DpSimul : public DpSimCom
{
    Q_OBJECT
public:
    explicit DpSimul(QObject *parent = nullptr);
    ~DpSimul() override;

    void setDpType() override;
    [[nodiscard]] bool initDp(const QString &port, int speed) override;
    void setLines(QList<TypeFrDpStr> *lines, bool clear) override;

    DpSimulWin *win = nullptr;
};

#endif
