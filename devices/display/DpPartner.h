#ifndef DPPARTNER_H
#define DPPARTNER_H

#include "devices/display/DpEsc.h"

// The PARTNER CD7220 customer display: the ESC display with the framed
// CD5220 commands (STX 05 c1 c2 ETX) for the Cyrillic table and the
// emulation, texts always in IBM866, and every picture sent.
class DpPartner : public DpEsc
{
    Q_OBJECT
public:
    explicit DpPartner(QObject *parent = nullptr);

    // The code page is fixed.
    void setCodec(const QString &name) override { Q_UNUSED(name) }

    void putRusPD2600() { putRus(); }
    void putRusCD7220() { putCmd('S', '<'); }
    void putCmd(char c1, char c2);

protected:
    void initSteps() override;
    // Initialise and wait; the Cyrillic step.
    void initHead();
    virtual void cyrillicStep();
};

#endif
