#ifndef FRNO_H
#define FRNO_H

#include "fiscal/FiscReg.h"

// The driver of an absent register: its operations do nothing.
class FrNo : public FiscReg
{
    Q_OBJECT
public:
    explicit FrNo(QObject *parent = nullptr);
    int init(const TypeDopOborudFrParam &parm) override;
    QString frName() override;
    QString getErrText(int code) override;
};

#endif
