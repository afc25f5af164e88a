#ifndef MLOGWRITERRUNNABLE_H
#define MLOGWRITERRUNNABLE_H

#include <QDateTime>
#include <QRunnable>
#include <QString>

#include "common/MLogSystem.h"

// One record queued on the log's thread pool; deleted by the pool after it ran.
class MLogWriterRunnable : public QRunnable
{
public:
    MLogWriterRunnable(const QString &message, MLogSystem::MLogSystem_EventLevel level, const QDateTime &time);
    void run() override;

private:
    QString fMessage;
    MLogSystem::MLogSystem_EventLevel fLevel;
    QDateTime fTime;
};

#endif
