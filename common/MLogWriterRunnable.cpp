#include "common/MLogWriterRunnable.h"

#include <exception>

MLogWriterRunnable::MLogWriterRunnable(const QString &message, MLogSystem::MLogSystem_EventLevel level,
                                       const QDateTime &time)
    : fMessage(message), fLevel(level), fTime(time)
{
    setAutoDelete(true);
}

void MLogWriterRunnable::run()
{
    try {
        MLogSystem::instance().intLogWrite(fMessage, fLevel, fTime);
    } catch (...) {
        qWarning("%d %s", 1802, "Undetected error!");
    }
}
