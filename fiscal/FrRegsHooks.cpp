#include "fiscal/FrRegsHooks.h"

#include "fiscal/FrHelpers.h"

namespace {

FrRegsHooks &hooks()
{
    static FrRegsHooks h;
    return h;
}

} // namespace

void FrRegsHooks::install()
{
    static_cast<void>(FrSnoSource::install([]() -> FrSnoSource * { return &hooks(); })); // the same source every time
}

int FrRegsHooks::getSystNalogObl(int fr)
{
    return ::getSystNalogObl(fr);
}
