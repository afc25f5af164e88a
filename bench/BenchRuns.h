#ifndef Z7_BENCH_BENCHRUNS_H
#define Z7_BENCH_BENCHRUNS_H

#include <QStringList>

namespace bench {

// Runs the benchmark itself (program, with args less the count of runs) so
// many times one after another, shows each run whole, then each verdict line
// of the run whose figure is the median of the runs' and judges every target
// by the median: a target is met when more than half of the runs met it.
// Returns the exit code: 0 when every target is met, 1 when one is missed, 2
// when a run could not be started.
int medianOfRuns(const QString& program, const QStringList& args, int runs);

} // namespace bench

#endif
