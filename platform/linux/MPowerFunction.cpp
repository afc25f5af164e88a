#include "MPowerFunction.h"

#include "MDeviceFiles.h"
#include "MPowerThread.h"
#include "common/MRunner.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {
const char kName[] = "MPowerFunction";

void trace(const char *text)
{
    qDebug().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(kName), QLatin1String(text));
}

int runPowerCommand(const QString &program)
{
    return MRunner::current()->run(program, {QStringLiteral("-d"), QStringLiteral("1")}, QString(), 60000);
}
} // namespace

MPowerFunction::MPowerFunction(QObject *parent)
    : QObject(parent)
{
}

MPowerFunction::~MPowerFunction()
{
    if (powerThread) {
        trace("Try stop PowerThread.");
        powerThread->exitThread();
        powerThread->deleteLater();
        powerThread = nullptr;
        trace("Stop PowerThread.");
    }
    trace("Destroed.");
}

bool MPowerFunction::init()
{
    if (MTrapProgTermDaemon::setupUnixSignalHandlers() != 0)
        trace("Error install programm terminating handlers!");
    else
        trace("Programm terminating handlers installed.");
    connect(&trapDaemon, &MTrapProgTermDaemon::signalINT, this, &MPowerFunction::onSignalINT, Qt::UniqueConnection);
    connect(&trapDaemon, &MTrapProgTermDaemon::signalTERM, this, &MPowerFunction::onSignalTERM, Qt::UniqueConnection);
    if (!powerThread) {
        powerThread = new MPowerThread(nullptr);
        connect(powerThread, &MPowerThread::powerKeyStateChanged, this, &MPowerFunction::onPowerKeyStateChanged);
        connect(powerThread, &MPowerThread::sendMessage, this, &MPowerFunction::sendMessage);
        powerThread->start(QThread::InheritPriority);
    }
    trace("Init complete.");
    fInited = true;
    return true;
}

void MPowerFunction::onSignalINT()
{
    trace("Signal INT.");
    emit signalINT();
}

void MPowerFunction::onSignalTERM()
{
    trace("Signal TERM.");
    emit signalTERM();
}

void MPowerFunction::onPowerKeyStateChanged(int aState)
{
    emit powerKeyStateChanged(aState);
}

int MPowerFunction::enterToSleep(bool sleep)
{
    if (!fInited)
        return -1;
    QFile state(MDeviceFiles::path(QStringLiteral("/sys/power/state")));
    if (!state.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        return 1;
    const QByteArray word = sleep ? QByteArrayLiteral("mem") : QByteArrayLiteral("on");
    return state.write(word) == word.size() && state.flush() ? 0 : 1;
}

void MPowerFunction::sleepOn()
{
    // A slot: the refusal is told on the function's message stream.
    if (enterToSleep(true) != 0)
        emit sendMessage(QStringLiteral("MPowerFunction: sleep refused."));
}

void MPowerFunction::sleepOff()
{
    if (enterToSleep(false) != 0)
        emit sendMessage(QStringLiteral("MPowerFunction: wake-up refused."));
}

int MPowerFunction::reboot()
{
    trace("Restart terminal begin...");
    return runPowerCommand(QStringLiteral("/sbin/reboot"));
}

int MPowerFunction::powerOff()
{
    trace("Shutdown terminal begin...");
    return runPowerCommand(QStringLiteral("/sbin/poweroff"));
}

int MPowerFunction::emerPowerOff()
{
    trace("Emergency power down...");
    const QString script = QStringLiteral("/usr/bin/z7_poweroff.sh");
    if (QFileInfo::exists(MDeviceFiles::path(script)))
        return MRunner::current()->run(script, QStringList(), QString(), 60000);
    return runPowerCommand(QStringLiteral("/sbin/poweroff"));
}
