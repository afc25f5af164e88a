/*
 * Keeps the installed list function in one function-local static and calls it afresh for each
 * query; an empty function gives no sources.
 */
#include "common/DopReportSource.h"

#include <utility>

namespace {
DopReportSources &installed()
{
    static DopReportSources sources;
    return sources;
}
} // namespace

DopReportSources setDopReportSources(DopReportSources sources)
{
    DopReportSources old = std::move(installed());
    installed() = std::move(sources);
    return old;
}

QList<DopReportSource *> dopReportSources()
{
    return installed() ? installed()() : QList<DopReportSource *>();
}
