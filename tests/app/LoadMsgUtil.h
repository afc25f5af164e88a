#ifndef LOADMSGUTIL_H
#define LOADMSGUTIL_H

#include "app/SysLoad.h"

// A line of the start-up messages holds the text.
inline bool loadMsgLogged(const QString &part)
{
    for (const QString &l : SysLoad::loadMsgList)
        if (l.contains(part))
            return true;
    return false;
}

#endif
