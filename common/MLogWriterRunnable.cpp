#include "common/MLogWriterRunnable.h"

#include <exception>

MLogWriterRunnable::MLogWriterRunnable(MLogSystem *log, const QString &message, MLogSystem::MLogSystem_EventLevel level,
                                       const QDateTime &time)
    : fLog(log), fMessage(message), fLevel(level), fTime(time)
{
    setAutoDelete(true);
}

void MLogWriterRunnable::run()
{
    try {
        fLog->intLogWrite(fMessage, fLevel, fTime);
    } catch (...) {
        qWarning("%d %s", 1802, "Undetected error!");
    }
}
