/*
 * Ticks the HTTP journal copier once a second after a successful init, while isSpravMod allows it,
 * until term stops copier, timer and thread.
 */
#include "exchange/ThJrnRezCpyHttp.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "exchange/JrnRezCpyHttp.h"

#include <QDebug>

ThJrnRezCpyHttp::ThJrnRezCpyHttp(QObject *parent)
    : QThread(parent)
{
    setTerminationEnabled(true);
}

ThJrnRezCpyHttp::~ThJrnRezCpyHttp()
{
    quit();
    wait();
}

int ThJrnRezCpyHttp::init()
{
    qDebug() << "ThJrnRezCpyHttp::init:";
    // A repeated init keeps the copier, and the unique connection prevents a second tick for each
    // timeout.
    if (!fCopier)
        fCopier = new JrnRezCpyHttp("thr", this);
    if (!fCopier->init()) {
        lastMsg(1, fCopier->getLastMsg());
        return 0;
    }
    fStarted = true;
    connect(&fTimer, &QTimer::timeout, this, &ThJrnRezCpyHttp::testChangeDir, Qt::UniqueConnection);
    fTimer.start(1000);
    return 1;
}

void ThJrnRezCpyHttp::run()
{
    exec();
}

void ThJrnRezCpyHttp::testChangeDir()
{
    if (isSpravMod && fStarted)
        static_cast<void>(fCopier->testChangeDir()); // a refused step is tried again after its pause
}

void ThJrnRezCpyHttp::term()
{
    if (fStarted)
        fCopier->term();
    fTimer.stop();
    exit(0);
    // A thread cannot wait for its own end, so the wait is left out when term runs inside it.
    if (QThread::currentThread() != this)
        wait();
}

void ThJrnRezCpyHttp::lastMsg(int code, const QString &text)
{
    Q_UNUSED(code);
    if (!fLastMsg.isEmpty())
        fLastMsg += "\r\n";
    fLastMsg += text;
}
