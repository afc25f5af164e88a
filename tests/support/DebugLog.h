#ifndef Z7_TESTS_SUPPORT_DEBUGLOG_H
#define Z7_TESTS_SUPPORT_DEBUGLOG_H

// The Qt debug lines (the drivers' log lines) written while it lives, from
// any thread. One at a time.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace z7test {

class DebugLog
{
public:
    DebugLog();
    ~DebugLog();
    DebugLog(const DebugLog &) = delete;
    DebugLog &operator=(const DebugLog &) = delete;

    QStringList lines() const { return captured(); }
    // What the collector holds now.
    static QStringList captured();
    // The lines that contain the text.
    QStringList with(const QString &part) const;
    bool has(const QString &part) const { return !with(part).isEmpty(); }
    int count() const { return lines().size(); }
    void clear();

private:
    QtMessageHandler prev = nullptr;
};

} // namespace z7test

#endif
