/*
 * Emits the check signal at a fixed period from a sleeping loop. init sets the period and clears
 * the stop request, so it must run before the thread starts.
 */
#include "exchange/ThrDusKorvexFtp.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "exchange/korvex/DusKorvex.h"

#include <QCoreApplication>
#include <QDebug>

ThrDusKorvexFtp *pthrdkvftp = nullptr;

ThrDusKorvexFtp::ThrDusKorvexFtp()
    : QThread(nullptr)
{
    qDebug() << "ThrDusKorvexFtp::DusKorvexFtp:";
}

int ThrDusKorvexFtp::tickFrom(int checkSec)
{
    // A value out of range is replaced, not clamped: 5 stays 5, but 4 and 61 both become 60.
    return checkSec >= 5 && checkSec <= 60 ? checkSec : 60;
}

void ThrDusKorvexFtp::init()
{
    tickSec = tickFrom(pduskorvex ? pduskorvex->ftpCheckSec : 60);
    periodMs = tickSec * 1000;
    leftMs = periodMs;
    stepMs = 500;
    flRun = false;
    stopAsked = false;
    qDebug() << "ThrDusKorvexFtp::init:" << (pduskorvex && (pduskorvex->dbgWord & 0x1)) << tickSec << periodMs;
}

void ThrDusKorvexFtp::run()
{
    flRun = true;
    // a term that came before the thread got going ends it too
    while (flRun && !stopAsked) {
        // Sleeping in steps of 500 ms lets term take effect within about one step; a period of 10
        // seconds takes 20 of them.
        msleep(ulong(stepMs));
        leftMs -= stepMs;
        if (leftMs < 1) {
            leftMs = periodMs;
            if (isSpravMod)
                emit sgTestChangeDirNew();
        }
        QCoreApplication::processEvents();
    }
}

void ThrDusKorvexFtp::term()
{
    qDebug() << "ThrDusKorvexFtp::term:";
    stopAsked = true;
    flRun = false;
    exit(0);
}
