#include "devices/Pinpad.h"

#include "devices/DeviceParams.h"
#include "fiscal/FiscReg.h"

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

QString Pinpad::amountLine(const QString &caption, int blanks, const QString &amount, const QString &tail)
{
    const int room = 32 - int(caption.size() + amount.size() + tail.size());
    return caption + QString(qBound(1, room, blanks), QLatin1Char(' ')) + amount + tail;
}

int Pinpad::slipDocToFr(const std::function<int()> &lines)
{
    if (!fr)
        fr = fiscReg;
    if (!fr)
        return 0;
    int rc = fr->openNfcChek(6);
    if (rc == 0)
        rc = lines();
    const int rcClose = fr->closeAnyDoc();
    return rc != 0 ? rc : rcClose;
}
