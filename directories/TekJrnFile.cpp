#include "directories/TekJrnFile.h"

namespace {

TekJrnFile::Source &source()
{
    static TekJrnFile::Source s = nullptr;
    return s;
}

} // namespace

TekJrnFile *TekJrnFile::current()
{
    return source() ? source()() : nullptr;
}

TekJrnFile::Source TekJrnFile::install(Source s)
{
    const Source old = source();
    source() = s;
    return old;
}
