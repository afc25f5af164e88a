#ifndef Z7_TESTS_DEVICES_SCRIPTAVTPAD_H
#define Z7_TESTS_DEVICES_SCRIPTAVTPAD_H

// The stand-alone terminal's confirmation window as the cashier uses it:
// the keys of each run are pressed in order until the driver ends the run
// ("@slOtmena" calls the driver's cancel slot); the last texts shown are
// kept. whole false stands for a window without its sum field.
#include "devices/simulators/PpSimulPad.h"
#include "devices/standalone/PpAvtonom.h"

#include <QStringList>

namespace z7test {

struct ScriptAvtPad : PpSimulPad {
    explicit ScriptAvtPad(PpAvtonom *p, bool full) : pp(p), whole(full) {}
    void showText(const QString &t) override { shown = t; }
    void showSum(const QString &t) override { sum = t; }
    bool complete(bool needSum) const override { return whole || !needSum; }
    void run() override
    {
        ++runs;
        running = true;
        for (const QString &k : keys) {
            if (!running)
                break;
            if (k == QLatin1String("@slOtmena"))
                pp->slOtmena();
            else
                pp->ksk(k);
        }
        running = false;
    }
    void finish() override { running = false; }
    PpAvtonom *pp;
    bool whole;
    QStringList keys;
    QString shown;
    QString sum;
    int runs = 0;
    bool running = false;
};

} // namespace z7test

#endif
