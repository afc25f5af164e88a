/*
 * Defines the tax-model global, null until assigned; the class keeps no state.
 */
#include "fiscal/Nalogi.h"

Nalogi *nalogi = nullptr;

Nalogi::Nalogi(QObject *parent)
    : QObject(parent)
{
}

bool Nalogi::init()
{
    return true;
}

void Nalogi::setSysNalogOblDflt(int n)
{
    Q_UNUSED(n)
}

void Nalogi::skipSysNalogOblDflt(int n)
{
    Q_UNUSED(n)
}
