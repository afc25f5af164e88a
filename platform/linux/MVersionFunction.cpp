#include "MVersionFunction.h"

#include "MLinuxFunction.h"

QStringList MVersionFunction::getOSName()
{
    return QStringList{QStringLiteral("Linux Embedded"), MLinuxFunction::getLinuxKernelVersion(),
                       MLinuxFunction::getLinuxKernelRelease()};
}
