#ifndef Z7_DEVICES_PRINTERS_FRRIDOZPP7XCP_H
#define Z7_DEVICES_PRINTERS_FRRIDOZPP7XCP_H

// The software fiscal register on a Ridoz PP7X receipt printer ("RidozPP7X
// ЧП"): the ESC/POS driver with the Ridoz differences. Every cut is a full
// cut (ESC i); the paper is checked only on a serial line, with DLE EOT 1 to
// 4 (no paper when status 2 has bit 40h or status 4 a bit of 60h); lines are
// sent even while the last status found no paper.

#include "devices/printers/FrEscPosCP.h"

class FrRidozPP7XCP : public FrEscPosCP
{
    Q_OBJECT
public:
    explicit FrRidozPP7XCP(QObject *parent = nullptr);

    [[nodiscard]] int initDopPrn(TypeDopOborudDopPrnParam param) override;

protected:
    [[nodiscard]] int paperCheck() override;
    QByteArray partialCut() const override { return QByteArray("\x1b\x69", 2); }
    bool holdsWithoutPaper() const override { return false; }
};

#endif
