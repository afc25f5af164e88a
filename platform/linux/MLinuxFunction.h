#ifndef MLINUXFUNCTION_H
#define MLINUXFUNCTION_H

#include <QString>

// Services of the Linux system used by the log and the start-up.
class MLinuxFunction
{
public:
    // Computer name from "hostname" (empty when it gives nothing).
    static QString getHostName();
    // User name from "id -u -n".
    static QString getUserName();
};

#endif
