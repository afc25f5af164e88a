#include "common/ProgressWin.h"

namespace {
ProgressWin::Maker &maker()
{
    static ProgressWin::Maker m;
    return m;
}
} // namespace

ProgressWin::~ProgressWin() = default;

void ProgressWin::setMaker(Maker m)
{
    maker() = std::move(m);
}

ProgressWin *ProgressWin::make(QObject *parent, bool cancellable, bool *cancelFlag)
{
    return maker() ? maker()(parent, cancellable, cancelFlag) : nullptr;
}
