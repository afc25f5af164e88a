#ifndef MLOGWRITERRUNNABLE_H
#define MLOGWRITERRUNNABLE_H

#include <QDateTime>
#include <QRunnable>
#include <QString>

#include "common/MLogSystem.h"

// One record queued on a log's thread pool; deleted by the pool after it
// ran. It is written by the log that queued it.
class MLogWriterRunnable : public QRunnable
{
public:
    MLogWriterRunnable(MLogSystem *log, const QString &message, MLogSystem::MLogSystem_EventLevel level, const QDateTime &time);
    void run() override;

private:
    MLogSystem *fLog;
    QString fMessage;
    MLogSystem::MLogSystem_EventLevel fLevel;
    QDateTime fTime;
};

#endif
