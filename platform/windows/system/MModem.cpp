/*
 * Simulates a dial by running the event loop for dialWaitMs, with linkUp emitted before modemDial
 * returns.
 */
#include "MModem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

MModem::MModem(QObject *parent)
    : QObject(parent), apn(QStringLiteral("internet"))
{
    qDebug() << "MModem: created";
}

MModem::~MModem()
{
    qDebug() << "MModem: destroed";
}

int MModem::modemDial()
{
    qDebug().noquote() << QStringLiteral("MModem::modemDial: \"%1\" \"%2\"").arg(dialNo, port);
    if (dialNo.isEmpty())
        return -2;
    if (port.isEmpty())
        return -3;
    qDebug() << "MModem::/modemDial ok:";
    QElapsedTimer t;
    t.start();
    // Events are handled during the wait, so other slots can run before this returns; a dialWaitMs
    // of 0 links at once.
    while (t.elapsed() < dialWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    emit linkUp();
    return 0;
}

void MModem::modemHangup()
{
    qDebug() << "MModem::modemHungup:";
    emit linkDown();
}
