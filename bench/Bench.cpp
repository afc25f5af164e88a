/*
 * Times two pieces of work against each other, prints a verdict line for each pair, and makes the
 * goods records that measurements run on. compare() gathers a Result; report() folds its verdict
 * into one process-wide flag that allMet() reads back. The goods makers share one layout, parsed
 * on first use through the global tabDsr, which must be set up before them.
 */
#include "bench/Bench.h"

#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {
bool everyTargetMet = true;
} // namespace

// Time spent blocked is not counted; subtract two readings only when both come from the same
// thread.
double threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// Taken by value because sorting reorders it. 4, 1, 3, 2 gives 2.5; an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The ratio is not oursNs / refNs: rounds of 10/5, 30/10 and 40/40 have medians 30 and 10, yet the
// ratio is 2, the median of 2, 3 and 1.
Result compare(int rounds, const std::function<void(int)>& ours, const std::function<void(int)>& ref,
               const std::function<void(int)>& prepare)
{
    std::vector<double> a, b, q;
    QElapsedTimer t;
    auto timed = [&](const std::function<void(int)>& f, int round) {
        if (prepare)
            prepare(round);
        t.start();
        f(round);
        return double(t.nsecsElapsed());
    };
    // One warm-up round of each, not counted.
    timed(ours, 0);
    timed(ref, 0);
    for (int r = 1; r <= rounds; ++r) {
        double x, y;
        if (r % 2) {
            x = timed(ours, r);
            y = timed(ref, r);
        } else {
            y = timed(ref, r);
            x = timed(ours, r);
        }
        a.push_back(x);
        b.push_back(y);
        // A reference too short to measure counts as 0, which keeps a division by zero out of the
        // median.
        q.push_back(y > 0 ? x / y : 0);
    }
    return Result{median(a), median(b), median(q)};
}

// perRound is how many units one round holds and scales only the printed times: 6,000,000 ns over
// 30 lines prints as 200.00 us/line.
void report(const QString& name, const Result& r, double target, const QString& unit, double perRound)
{
    const bool met = r.ratio <= target;
    everyTargetMet = everyTargetMet && met;
    const QString u = unit.isEmpty() ? QStringLiteral("round") : unit;
    std::printf("%-46s ours %10.2f us/%s  ref %10.2f us/%s  ratio %5.2f  (target <= %.1f) %s\n",
                name.toUtf8().constData(), r.oursNs / perRound / 1000.0, u.toUtf8().constData(),
                r.refNs / perRound / 1000.0, u.toUtf8().constData(), r.ratio, target, met ? "ok" : "MISSED");
    std::fflush(stdout);
}

void reportAim(const QString& name, const Result& r, double aim, const QString& unit, double perRound)
{
    const QString u = unit.isEmpty() ? QStringLiteral("round") : unit;
    std::printf("%-46s ours %10.2f us/%s  ref %10.2f us/%s  ratio %5.2f  (aim <= %.1f) %s\n",
                name.toUtf8().constData(), r.oursNs / perRound / 1000.0, u.toUtf8().constData(),
                r.refNs / perRound / 1000.0, u.toUtf8().constData(), r.ratio, aim, r.ratio <= aim ? "ok" : "over");
    std::fflush(stdout);
}

bool allMet()
{
    return everyTargetMet;
}

void step(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "z7bench: a step failed, no figure is given: %s\n", what);
    std::exit(2);
}

void quietDisk()
{
    const int fd = ::open(QFile::encodeName(srabPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    step(fd >= 0, "the work folder opened for its sync");
    // The result is kept so that the descriptor is closed before step() can end the process.
    const bool synced = ::syncfs(fd) == 0;
    ::close(fd);
    step(synced, "the work folder's file system synced");
}

BinTabDsr* goodsLayout()
{
    static BinTabDsr* dsr = [] {
        QFile f(QStringLiteral(":/data/tab/kstdst.xml"));
        step(tabDsr->xmlFileParser(&f) == 0, "the built-in goods layout");
        return tabDsr->getBinTabDsr(QStringLiteral("Товары/Товары/стандартная"));
    }();
    return dsr;
}

QString goodsBarcode(int i)
{
    // Every 50th goods shares its barcode with the one before it.
    const int k = (i % 50 == 49) ? i - 1 : i;
    // Goods 48 and 49 both use k = 48 and get 4600001000339. The product is widened first so that
    // a large k does not overflow int.
    return QStringLiteral("46%1").arg(qint64(k) * 7 + 1000003, 11, 10, QLatin1Char('0'));
}

QByteArray makeGoods(int n)
{
    BinTabDsr* dsr = goodsLayout();
    BinFldDsr* bar = TabDsr::getTabFld(dsr, QStringLiteral("штрихкод"));
    BinFldDsr* kod = TabDsr::getTabFld(dsr, QStringLiteral("код"));
    BinFldDsr* name = TabDsr::getTabFld(dsr, QStringLiteral("название"));
    BinFldDsr* cena = TabDsr::getTabFld(dsr, QStringLiteral("цена"));
    QByteArray all;
    all.reserve(n * dsr->recLen);
    // One buffer serves all the goods, so fields not set below keep the layout's defaults.
    QByteArray r = dsr->dfltRec;
    for (int i = 0; i < n; ++i) {
        step(TabDsr::reprToRec(goodsBarcode(i), &r, bar, false), "a goods barcode");
        step(TabDsr::reprToRec(QString::number(i + 1), &r, kod, false), "a goods code");
        TabDsr::stringToRec(QStringLiteral("Товар %1").arg(i), &r, name);
        // priceOf() in the desk program benchmark repeats this formula to check receipt totals;
        // change both together.
        TabDsr::intToRec(100 + i % 100000, &r, cena);
        all.append(r);
    }
    return all;
}

QByteArray makeDemoGoods(int n)
{
    // The standard layout's record is 42 bytes; the demo's adds two.
    const int len = goodsLayout()->recLen;
    // deskProgramScan() gives up on the empty result. Otherwise record 3 moves from byte 126 to
    // byte 132.
    if (len != 42)
        return QByteArray();
    const QByteArray std = makeGoods(n);
    QByteArray all;
    all.reserve(std.size() + 2 * n);
    for (int i = 0; i < n; ++i)
        all.append(std.constData() + qint64(i) * len, len).append('\0').append('\0');
    return all;
}

} // namespace bench
