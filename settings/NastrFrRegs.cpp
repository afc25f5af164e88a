/*
 * Keeps the one installed source of the registers; current() asks it afresh and gives null without
 * one.
 */
#include "settings/NastrFrRegs.h"

namespace {

NastrFrRegs::Source &source()
{
    static NastrFrRegs::Source s = nullptr;
    return s;
}

} // namespace

NastrFrRegs *NastrFrRegs::current()
{
    return source() ? source()() : nullptr;
}

NastrFrRegs::Source NastrFrRegs::install(Source s)
{
    const Source old = source();
    source() = s;
    return old;
}
