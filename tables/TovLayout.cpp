#include "tables/TovLayout.h"

namespace {

TovLayout::Source &source()
{
    static TovLayout::Source s = nullptr;
    return s;
}

} // namespace

TovLayout *TovLayout::current()
{
    return source() ? source()() : nullptr;
}

TovLayout::Source TovLayout::install(Source s)
{
    const Source old = source();
    source() = s;
    return old;
}
