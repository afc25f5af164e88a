#ifndef Z7_FISCAL_FRREGSHOOKS_H
#define Z7_FISCAL_FRREGSHOOKS_H

// What the floors below the registers ask of the two fiscal registers
// (fiscReg, dopfiscReg): one object answering their hooks, installed by
// every register made.

#include "directories/FrSnoSource.h"
#include "journal/JrnFrRegs.h"
#include "settings/NastrFrRegs.h"

class FrRegsHooks : public FrSnoSource, public JrnFrRegs, public NastrFrRegs
{
public:
    // Installs the one object in every hook.
    static void install();

    [[nodiscard]] int getSystNalogObl(int fr) override;

    bool hasFr(bool main) const override;
    int tipFr(bool main) const override;
    bool dopInitStarted() const override;
    Stat stat(bool main, bool keep) override;
    QString errText(bool main, int rc) override;
    [[nodiscard]] int setNalogiDop() override;
    [[nodiscard]] int setKkmDop(const QString &kkm) override;

    QString serialNumber(bool main) override;
    QString frName(bool main) override;
    QString firmware(bool main) override;
    int tekSmena(bool main) const override;
};

#endif
