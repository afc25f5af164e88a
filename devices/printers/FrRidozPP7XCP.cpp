/*
 * Identifies the Ridoz printer in names, file prefix and log, and replaces the paper check;
 * starting the register and sending lines stay with the ESC/POS base.
 */
#include "devices/printers/FrRidozPP7XCP.h"

#include <QDebug>

FrRidozPP7XCP::FrRidozPP7XCP(QObject *parent)
    : FrEscPosCP(parent)
{
    drvNameText = QStringLiteral("RidozPP7X ЧП");
    frNameText = drvNameText;
    filePrefix = QStringLiteral("fraclaspp7xcp");
    logName = QStringLiteral("FrRidozPP7XCP");
}

int FrRidozPP7XCP::initDopPrn(TypeDopOborudDopPrnParam param)
{
    qDebug().noquote() << QStringLiteral("FrRidozPP7XCP::initDopPrn:") << param.printer << param.name;
    return FrEscPosCP::initDopPrn(param);
}

int FrRidozPP7XCP::paperCheck()
{
    // Over the network the printer is not asked.
    if (frParam.interface != 1)
        return 0;
    int s[4] = {0, 0, 0, 0};
    for (int n = 1; n <= 4; ++n) {
        const int a = readstat(n, &s[n - 1]);
        if (a != 0) {
            lastRc = a;
            return a;
        }
    }
    // All four answers are in before a bit is tested. s[1] answers n = 2 and s[3] answers n = 4,
    // so an s[3] of 20h gives 14.
    if ((s[1] & 0x40) || (s[3] & 0x60)) {
        lastRc = 14;
        return 14;
    }
    return lastRc;
}
