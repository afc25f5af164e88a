#ifndef MVERSIONFUNCTION_H
#define MVERSIONFUNCTION_H

#include <QObject>
#include <QStringList>

// The operating system the program runs on.
class MVersionFunction : public QObject
{
public:
    // "Linux Embedded", the kernel version and the kernel release (empty
    // entries when the system does not tell them).
    static QStringList getOSName();
};

#endif
