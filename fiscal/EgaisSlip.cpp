/*
 * Keeps one source function for the whole program; current() asks it, or answers null while none
 * is installed.
 */
#include "fiscal/EgaisSlip.h"

namespace {

EgaisSlip::Source &source()
{
    static EgaisSlip::Source s = nullptr;
    return s;
}

} // namespace

EgaisSlip *EgaisSlip::current()
{
    return source() ? source()() : nullptr;
}

EgaisSlip::Source EgaisSlip::install(Source s)
{
    const Source old = source();
    source() = s;
    return old;
}
