#ifndef Z7_TESTS_DEVICES_PTYSETTLED_H
#define Z7_TESTS_DEVICES_PTYSETTLED_H

// The bytes a scripted pty device got since the last call, once the line
// has been quiet for a moment (its reader runs on a thread of its own).

#include "support/PtyPeer.h"

#include <QThread>

namespace z7test {

inline QByteArray settledSince(const PtyPeer &pty, int *seen)
{
    QByteArray all = pty.received();
    for (int quiet = 0; quiet < 3;) {
        QThread::msleep(20);
        const QByteArray now = pty.received();
        quiet = now.size() == all.size() ? quiet + 1 : 0;
        all = now;
    }
    const QByteArray out = all.mid(*seen);
    *seen = all.size();
    return out;
}

} // namespace z7test

#endif
