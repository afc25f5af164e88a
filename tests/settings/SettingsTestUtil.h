#ifndef SETTINGSTESTUTIL_H
#define SETTINGSTESTUTIL_H

#include "support/TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the debug output written while it lives.
class DebugCapture
{
public:
    DebugCapture() { lines().clear(); prev = qInstallMessageHandler(&DebugCapture::handler); }
    ~DebugCapture() { qInstallMessageHandler(prev); }
    static QStringList &lines() { static QStringList l; return l; }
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

using z7test::readBytes;
using z7test::writeBytes;

#endif // SETTINGSTESTUTIL_H
