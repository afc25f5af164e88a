/*
 * Hands out the library object set by setCurrent, or the platform's default when that is null.
 */
#include "platform/windows/vikiprint/PiritLib.h"

namespace {

PiritLib *installed = nullptr;

PiritLib *defaultLib()
{
#ifdef _WIN32
    return piritWinLib();
#else
    static PiritAbsent absent;
    return &absent;
#endif
}

} // namespace

PiritLib::~PiritLib() = default;

PiritLib *PiritLib::current()
{
    return installed ? installed : defaultLib();
}

void PiritLib::setCurrent(PiritLib *lib)
{
    installed = lib;
}

bool PiritAbsent::isLoaded(std::string *why)
{
    if (why)
        *why = reason;
    return false;
}

int PiritAbsent::getStatusFlags(int *fatal, int *current, int *document)
{
    // Zeroing the flags keeps a caller that ignores the returned code from reading leftover
    // values.
    for (int *p : {fatal, current, document})
        if (p)
            *p = 0;
    return NotLoaded;
}
