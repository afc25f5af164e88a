#ifndef Z7_BENCH_BENCH_H
#define Z7_BENCH_BENCH_H

// The speed benchmark: each measured operation of the program is run side by
// side with a reference doing the same work (an indexed SQLite table, the
// standard library's stable sort, a plain parser, a plain XML writer and
// reader), interleaved round by round in one process; the report gives the
// median time of each and the median of the per-round ratios.

#include <QString>

#include <functional>
#include <vector>

class BinTabDsr;
class SpravTov;

namespace bench {

struct Result {
    double oursNs = 0;  // median time of one round of the program's code
    double refNs = 0;   // median time of one round of the reference
    double ratio = 0;   // median of ours / reference over the rounds
};

// The median of a list of times.
double median(std::vector<double> v);
// The CPU time of the calling thread, in nanoseconds.
double threadCpuNs();

// Runs ours and ref alternately (which goes first alternates too) for the
// given number of rounds; prepare, when given, runs before each of them
// untimed (a fresh input for a sort, say).
Result compare(int rounds, const std::function<void(int round)>& ours, const std::function<void(int round)>& ref,
               const std::function<void(int round)>& prepare = nullptr);

// One line of the report: name, times, ratio and the target it is held to.
void report(const QString& name, const Result& r, double target, const QString& unit = QString(),
            double perRound = 1);
bool allMet();
// Stops the benchmark, with the step on the standard error, when a step of
// its set-up or of a measured round failed: a figure taken on other data or
// on an error path than the one it names is worse than none.
void step(bool ok, const char* what);
// The work folder's writes so far made durable (its file system synced),
// so that a part timed against the disk finds it quiet: the hundreds of
// megabytes the parts before it wrote would otherwise go out while it is
// timed.
void quietDisk();
// A line for a figure the code aims at without being held to it: it does
// not change the exit code.
void reportAim(const QString& name, const Result& r, double aim, const QString& unit = QString(),
               double perRound = 1);

// The goods layout "стандартная" of the built-in descriptions.
BinTabDsr* goodsLayout();
// n goods records of that layout: barcode 46..., code i + 1, a name, a
// price; every 50th barcode is given to two records.
QByteArray makeGoods(int n);
QString goodsBarcode(int i);
// The same goods in the demo's goods layout (scripts/demo-goods): the
// standard record with its department byte (0) and a zero byte after it;
// empty when the standard layout is not the one those are written for.
QByteArray makeDemoGoods(int n);
// Writes the goods as the work folder's goods file and opens it as the
// start-up leaves it: held by the cache, the directory's fields set.
void openGoods(SpravTov* st, const QByteArray& goods);

// True when the look-up time at the largest size stays within 1.2 times the
// smallest's (the per-look-up ratios are targets of their own).
[[nodiscard]] bool lookups(const QList<int>& sizes);
void sorts(const QList<int>& sizes);
void import(int lines);
// The Korvex load file of so many goods lines through DusKorvex::getSpravLoc.
void korvexLoad(int lines);
void xmlCopies(int rows);
// The desk's scan path at n goods; true when its target is met.
bool deskScan(int n);
// The disk syncs and opens of a scanned line, counted by the desk's test
// harness; true when they meet their targets (or the harness is not built).
bool saves();
// The desk's scan in the whole program started in process on a demo folder
// of n goods, over so many receipts of 100 lines after a first one: line 100
// against line 2; true when the targets are met.
bool deskProgramScan(int n, int receipts);
// The program launched to its login window on n goods against the demo's;
// true when the ratio is within its target.
bool firstWindow(int n);
// A goods line into the open receipt's table at line 100 against line 2;
// true when the hundredth line is shown (the figures have no target).
bool receiptView();
// The M-STAR sale and the ESC/POS receipt over paced serial lines.
void devicesExchange(int rounds);
// The Shtrih register exchange over a paced serial line and loopback TCP.
void shtrihExchange(int rounds);
// A marked FFD 1.2 receipt on the Shtrih register over a paced serial line;
// false when the receipt did not register.
bool shtrihReceipt(int rounds);
// A 30-line sale on the Mercury-119F register over a paced serial line;
// false when the sale could not be measured (its requests, the register).
bool mercurySale(int rounds);
// The X and the Z report over a shift journal of that many receipts, after
// the control tape and the printed reports when printedToo; true when each
// is within its target (200 ms for the control tape and the printed ones; a
// target of 0 is none). Their times go to xMs and zMs when given.
bool reports(int receipts, bool printedToo, double xTargetMs, double zTargetMs, double *xMs = nullptr,
             double *zMs = nullptr);
// A shift through the keys in the whole program: receipts, and cycles of a
// sale, its return, a return without a receipt and a cash-in, sampled at
// the shift's 1,000th, 4,000th and 16,000th document; true when the CPU a
// document at the 16,000th is within 1.2 times at the 1,000th, each kind.
bool shiftThroughKeys(bool quick);
// The X and the Z report in the whole program, from the desk's menu, over a
// shift of small, of large and of whole receipts: true when at large the X
// is within 60 ms, the Z within 100 ms, and both grew from small no more
// than the receipts did; whole is reported beside them.
bool programReports(int small, int large, int whole);

} // namespace bench

#endif
