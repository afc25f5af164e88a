#ifndef Z7_DEVICES_WGSIMUL_H
#define Z7_DEVICES_WGSIMUL_H

#include "devices/Wgt.h"

#include <QList>

// The scale simulator ("Симулятор"): every weighing gives the next weight
// of its list, 0.125, 0.250, 0.400 and 1.200 kg in turn, from the first
// again after every start. It never fails.
class WgSimul : public Wgt
{
    Q_OBJECT
public:
    explicit WgSimul(QObject *parent = nullptr);
    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
    void term() override {}
    // In the unit of the settings: ×1000 for "г".
    [[nodiscard]] int getVes(bool *ok) override;
    QString getErrText() override { return QString(); }
    [[nodiscard]] bool taraReset() override { return true; }

private:
    QList<int> weights;
    int next = 0;
};

#endif
