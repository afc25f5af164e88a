#ifndef MFILESCONSTS_H
#define MFILESCONSTS_H

#include <QtGlobal>

class MFilesConsts
{
public:
    // Free space below which the program warns, in bytes.
    static qint64 getMinimumDiskSpace() { return 20000000; }
};

#endif
