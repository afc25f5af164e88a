#ifndef Z7_TESTS_DEVICES_RECSLIPFR_H
#define Z7_TESTS_DEVICES_RECSLIPFR_H

// A register on which a bank terminal prints its slips: it records the
// documents and lines it is asked for, and keeps a receipt number. With
// lineRc set it refuses every line with that code, "Нет бумаги" its text.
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
        if (lineRc != 0)
            return lineRc;
        printed << text;
        return 0;
    }
    QString getErrText(int rc) override { return rc != 0 && rc == lineRc ? QStringLiteral("Нет бумаги") : FrNo::getErrText(rc); }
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
    int lineRc = 0;
};

} // namespace z7test

#endif
