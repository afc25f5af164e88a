/*
 * Forwards the journal's copy calls to one of two objects. The constructor sets either fThread or
 * fCopier and leaves the other null, and that choice picks the branch from then on. Call init
 * before start, because the thread has no copier to connect until then.
 */
#include "exchange/JrnHttpCopier.h"

#include "exchange/JrnRezCpyHttp.h"
#include "exchange/ThJrnRezCpyHttp.h"
#include "journal/JrnSmen.h"

JrnHttpCopier::JrnHttpCopier(bool ownThread, QObject *parent)
{
    if (ownThread)
        fThread = new ThJrnRezCpyHttp(parent);
    else
        fCopier = new JrnRezCpyHttp(QStringLiteral("ord"), parent);
}

JrnHttpCopier::~JrnHttpCopier()
{
    // Must run before the parent deletes its children, or the pointer would dangle.
    delete fThread;
    delete fCopier;
}

bool JrnHttpCopier::init()
{
    if (fThread)
        return fThread->init() != 0;
    return fCopier->init();
}

QString JrnHttpCopier::getLastMsg() const
{
    return fThread ? fThread->getLastMsg() : fCopier->getLastMsg();
}

void JrnHttpCopier::start(JrnSmen *journal)
{
    if (fThread) {
        fThread->start();
        // QThread ignores a priority set before the thread runs, so this follows start.
        fThread->setPriority(QThread::LowPriority);
        QObject::connect(journal, &JrnSmen::sgPutHttp, fThread->copier(), &JrnRezCpyHttp::putHttp,
                         Qt::QueuedConnection);
    } else {
        QObject::connect(journal, &JrnSmen::sgPutHttp, fCopier, &JrnRezCpyHttp::putHttp);
    }
}

// Does nothing in thread mode. Otherwise each call is one tick: with fPeriod 10, ten calls count
// down and the eleventh tries to send.
void JrnHttpCopier::testChangeDir()
{
    if (fCopier)
        static_cast<void>(fCopier->testChangeDir()); // a refused step is tried again after its pause
}

void JrnHttpCopier::term()
{
    if (fThread)
        fThread->term();
    else
        fCopier->term();
}

JrnRezCpyHttp *JrnHttpCopier::copier() const
{
    return fThread ? fThread->copier() : fCopier;
}

namespace {

JrnHttpCopy *makeCopier(bool ownThread, JrnSmen *journal)
{
    return new JrnHttpCopier(ownThread, journal);
}

} // namespace

void JrnHttpCopier::install()
{
    static_cast<void>(JrnHttpCopy::install(makeCopier)); // the same maker every time
}
