/*
 * Puts a Qt message handler in place that appends each message to one process-wide list under a
 * lock, and gives back the previous handler at the end.
 */
#include "support/DebugLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_lock;
QStringList g_lines;

void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    QMutexLocker l(&g_lock);
    g_lines << msg;
}

} // namespace

namespace z7test {

DebugLog::DebugLog()
{
    clear();
    prev = qInstallMessageHandler(&handler);
}

DebugLog::~DebugLog()
{
    qInstallMessageHandler(prev);
}

QStringList DebugLog::captured()
{
    QMutexLocker l(&g_lock);
    // A copy, so the caller walks it without the lock.
    return g_lines;
}

QStringList DebugLog::with(const QString &part) const
{
    QStringList r;
    for (const QString &l : lines())
        if (l.contains(part))
            r << l;
    return r;
}

void DebugLog::clear()
{
    QMutexLocker l(&g_lock);
    g_lines.clear();
}

} // namespace z7test
