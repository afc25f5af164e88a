#ifndef Z7_TESTS_SUPPORT_DEBUGCAPTURE_H
#define Z7_TESTS_SUPPORT_DEBUGCAPTURE_H

// Collects the Qt debug, warning and critical output written while it lives.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace z7test {

class DebugCapture
{
public:
    DebugCapture()
    {
        lines().clear();
        prev = qInstallMessageHandler(&DebugCapture::handler);
    }
    ~DebugCapture() { qInstallMessageHandler(prev); }
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    bool contains(const QString &part) const
    {
        for (const QString &l : lines())
            if (l.contains(part))
                return true;
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { lines() << msg; }
    QtMessageHandler prev = nullptr;
};

} // namespace z7test

#endif
