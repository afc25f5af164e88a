#include "fiscal/AgtPrd.h"

#include "journal/Jrn.h"

AgtPrd *pagtprd = nullptr;

AgtPrd::AgtPrd(QObject *parent) : QObject(parent)
{
}

void AgtPrd::initTvlTypes()
{
    tvlTipAgt = jrn ? jrn->getTvlTip(QStringLiteral("AGTNAIM")) : 0;
}
