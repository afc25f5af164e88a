#include "journal/AgtTvlTip.h"

namespace {

AgtTvlTip::Source &source()
{
    static AgtTvlTip::Source s = nullptr;
    return s;
}

} // namespace

AgtTvlTip *AgtTvlTip::current()
{
    return source() ? source()() : nullptr;
}

AgtTvlTip::Source AgtTvlTip::install(Source s)
{
    const Source old = source();
    source() = s;
    return old;
}
