#include "devices/simulators/FrSimul3.h"

FrSimul3::FrSimul3(QObject *parent)
    : FrSimul2(parent)
{
    drvNameText = QStringLiteral("Симулятор3");
    frNameText = QStringLiteral("Симулятор3");
    filePrefix = QStringLiteral("frsimul3");
    tapeForm = QStringLiteral("ChekTapeWin3");
    snoPreset = 42;
    countLines = true;
    cutToFile = false;
}

int FrSimul3::initDopPrn(TypeDopOborudDopPrnParam param)
{
    return FrSimPrn::initDopPrn(param);
}
