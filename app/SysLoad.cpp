/*
 * The constructor fills the version texts, installs the log and cursor hooks and sets the stop
 * words; messageReceived then serves the words sent by a later start.
 */
#include "app/SysLoad.h"

#include "common/MLogSystem.h"
#include "MUSBFunction.h"
#include "win/MScreenFunction.h"

#include <QDebug>

SysLoad *sysload = nullptr;
QPointer<QWidget> pwidScMc;
QString prgRegim;

SysLoad::SysLoad(QObject *parent)
    : QObject(parent)
{
    setVersionTexts(PROJECT_COMPILE_VERSION, QString());
    logLineHook = &SysLoad::loadWinStep;
    MUSBFunction::setCursorOffHook(&MScreenFunction::cursorOff);
    // Reads the global at each call, so a point logged while sysload is still null is dropped.
    logPointHook = [] {
        if (sysload)
            sysload->logPoint();
    };
    setTermModes();
}

void SysLoad::messageReceived(const QString &message)
{
    qDebug() << "SysLoad::messageReceived:" << message;
    if (message == QLatin1String("WakeUp") || message == QLatin1String("RotateLog")) {
        MLogSystem::instance().logWrite(
            QStringLiteral("%1: %2").arg(QStringLiteral("SysLoad"), QStringLiteral("Message received: %1.").arg(message)),
            MLogSystem::llInformation);
    }
    // An empty logFileName() makes the rotation fall back to the file MLogSystem itself names.
    if (message == QLatin1String("RotateLog"))
        static_cast<void>(rotateLogsAndArchives(logFileName().isEmpty() ? MLogSystem::instance().logFileName() // retried at the next request
                                                                        : logFileName()));
}
