/*
 * Keeps one maker function behind make(), which gives null without it; install() swaps it and
 * returns the former.
 */
#include "journal/JrnHttpCopy.h"

namespace {

JrnHttpCopy::Maker &maker()
{
    static JrnHttpCopy::Maker m = nullptr;
    return m;
}

} // namespace

JrnHttpCopy *JrnHttpCopy::make(bool ownThread, JrnSmen *journal)
{
    return maker() ? maker()(ownThread, journal) : nullptr;
}

JrnHttpCopy::Maker JrnHttpCopy::install(Maker m)
{
    const Maker old = maker();
    maker() = m;
    return old;
}
