#ifndef Z7_TESTS_SUPPORT_DEBUGCAPTURE_H
#define Z7_TESTS_SUPPORT_DEBUGCAPTURE_H

// Collects the Qt debug, warning and critical output written while it lives:
// the collector of DebugLog, with the names the model tests read it by.
#include "support/DebugLog.h"

namespace z7test {

class DebugCapture : public DebugLog
{
public:
    static QStringList lines() { return DebugLog::captured(); }
    bool contains(const QString &part) const { return has(part); }
};

} // namespace z7test

#endif
