#ifndef Z7_TESTS_DEVICES_RECSLIPFR_H
#define Z7_TESTS_DEVICES_RECSLIPFR_H

// A register on which a bank terminal prints its slips: it records the
// documents and lines it is asked for, and keeps a receipt number.
#include "fiscal/FrNo.h"
#include "tables/TypeReg.h"

#include <QStringList>

namespace z7test {

class RecSlipFr : public FrNo
{
public:
    int openNfcChek(int type) override
    {
        printed << QStringLiteral("open %1").arg(type);
        return 0;
    }
    int printLine(QString text, int) override
    {
        printed << text;
        return 0;
    }
    int closeAnyDoc() override
    {
        printed << QStringLiteral("close");
        return 0;
    }
    TypeReg getReg(QString name, bool *flag) override
    {
        if (name == QStringLiteral("чекном"))
            return creRegInteger(name, &chekNom);
        return FrNo::getReg(name, flag);
    }
    QStringList printed;
    int chekNom = 0;
};

} // namespace z7test

#endif
