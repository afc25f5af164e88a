#ifndef MSYSTEMFUNCTION_H
#define MSYSTEMFUNCTION_H

#include <QObject>
#include <QString>

// Texts of the system's error numbers.
class MSystemFunction : public QObject
{
public:
    // The C library's text of the error number (thread-safe).
    static QString SysErrorMessage(int code);
};

#endif
