#include "fiscal/FiscReg.h"

FiscReg *fiscReg = nullptr;
FiscReg *dopfiscReg = nullptr;

FiscReg::FiscReg(QObject *parent)
    : QObject(parent)
{
}

void FiscReg::term(QWidget *parent)
{
    Q_UNUSED(parent)
}
