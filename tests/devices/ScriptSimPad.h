#ifndef Z7_TESTS_DEVICES_SCRIPTSIMPAD_H
#define Z7_TESTS_DEVICES_SCRIPTSIMPAD_H

// The simulator's pinpad as the buyer uses it: the keys of each run are
// pressed in order until the driver ends the run; the last text shown is
// kept.
#include "devices/simulators/PpSimul.h"
#include "devices/simulators/PpSimulPad.h"

#include <QStringList>

namespace z7test {

struct ScriptSimPad : PpSimulPad {
    explicit ScriptSimPad(PpSimul *p) : pp(p) {}
    void showText(const QString &t) override { shown = t; }
    void run() override
    {
        ++runs;
        running = true;
        const QStringList script = keys;
        for (const QString &k : script) {
            if (!running)
                break;
            pp->ksk(k);
        }
        running = false;
    }
    void finish() override { running = false; }
    PpSimul *pp;
    QStringList keys;
    QString shown;
    int runs = 0;
    bool running = false;
};

} // namespace z7test

#endif
