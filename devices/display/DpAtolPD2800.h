#ifndef DPATOLPD2800_H
#define DPATOLPD2800_H

#include "devices/display/DpEsc.h"

// The ATOL PD-2800 customer display: the ESC display whose start selects
// the character set and code table with ESC "R" 12 and ESC "t" 7, with a
// debug line for every clear and, at message level 1 and above, the trace
// of every output.
class DpAtolPD2800 : public DpEsc
{
    Q_OBJECT
public:
    explicit DpAtolPD2800(QObject *parent = nullptr);

    void putInit() override;
    void putRus() override;
    void putClear() override;

protected:
    void traceLines(const QStringList &texts) override;
    void traceOutput() override;
    void traceWrite(int r1, const QByteArray &l1, int r2, const QByteArray &l2) override;
};

#endif
