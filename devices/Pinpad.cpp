#include "devices/Pinpad.h"

#include "devices/DeviceParams.h"

Pinpad *pinpad = nullptr;
Pinpad *doppinpad = nullptr;

Pinpad::Pinpad(QObject *parent)
    : QObject(parent)
{
}

void Pinpad::copyParm(const TypePinpadParam &prm)
{
    name = prm.name;
    interf = prm.interface;
    ipAdr = prm.ipAddress;
    ipPort = prm.ipPort;
    tmtCon = prm.connectTimeoutSec;
    tmtAns = prm.answerTimeoutSec;
    comPort = prm.comPort;
    comName = prm.comPortName;
    comSpeed = prm.comSpeed;
    codecName = prm.codec;
    typeProt = prm.protocol;
    idTerm = prm.terminalId;
    msgLevel = prm.msgLevel;
    initEveryOpl = prm.initEachOperation;
    testAtOpen = prm.testLinkAtOpen;
    printTestChek = prm.printLinkTestSlip;
    otmEnabled = prm.allowCancel;
    isMainPp = prm.isMain;
}
