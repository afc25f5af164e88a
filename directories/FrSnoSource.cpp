#include "directories/FrSnoSource.h"

namespace {

FrSnoSource::Source &source()
{
    static FrSnoSource::Source s = nullptr;
    return s;
}

} // namespace

FrSnoSource *FrSnoSource::current()
{
    return source() ? source()() : nullptr;
}

FrSnoSource::Source FrSnoSource::install(Source s)
{
    const Source old = source();
    source() = s;
    return old;
}
