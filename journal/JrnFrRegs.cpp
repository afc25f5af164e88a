/*
 * Keeps one source function that current() calls on each request; without it the answer is null.
 */
#include "journal/JrnFrRegs.h"

namespace {

JrnFrRegs::Source &source()
{
    static JrnFrRegs::Source s = nullptr;
    return s;
}

} // namespace

JrnFrRegs *JrnFrRegs::current()
{
    return source() ? source()() : nullptr;
}

JrnFrRegs::Source JrnFrRegs::install(Source s)
{
    const Source old = source();
    source() = s;
    return old;
}
