#ifndef MSYSTEMFUNCTION_H
#define MSYSTEMFUNCTION_H

#include <QString>

// System queries of the desktop build.
class MSystemFunction
{
public:
    // The system's English text of an error code (simplified, trimmed);
    // empty when the system has none.
    static QString SysErrorMessage(int code);
};

#endif
