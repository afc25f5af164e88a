// The desk's scan path in the whole program: the program started in process
// on a demo folder as the desk tests start it (its start-up, the login
// window's modes, the desk opened for the demo cashier), its goods file
// replaced by n goods before the start, and a barcode typed into the desk's
// window as the scanner types it. A scan is timed from the scanner's end key
// to the line in the receipt with the events the key posted handled (the
// table drawn among them), in wall time and in the CPU time of the desk's
// thread. Receipts of 100 lines are sold and paid in cash one after the
// other; the figures are the medians over the receipts of the scan that
// makes the receipt's second line and of the one that makes its hundredth.
// Targets: the scan at line 100 within 1.2 times the scan at line 2 (CPU),
// the median scan within 8 ms wall, within 3 times the disk's floor (a
// 100-byte append and its sync in the same work folder, made after each
// scan, the scan's own append and sync being the one the desk cannot do
// without) and within 0.5 ms of CPU.

#include "bench/Bench.h"

#include "bench/BenchProgram.h"

#include "devices/FrSimul.h"
#include "devices/FrSimulTape.h"
#include "journal/JrnCurCh.h"
#include "support/TestFiles.h"
#include "tables/BinTabDsr.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr int kLines = 100;
constexpr double kRatioTarget = 1.2;
constexpr double kWallTargetMs = 8.0;
constexpr double kFloorTarget = 3.0;
constexpr double kCpuTargetMs = 0.5;

// A goods of its own barcode (every 50th barcode is given to two goods: the
// desk would ask which one) and its price in kopecks, as makeGoods sets it.
int pickGoods(QRandomGenerator* rnd, int n)
{
    for (;;) {
        const int i = int(rnd->bounded(n));
        if (i % 50 != 48 && i % 50 != 49)
            return i;
    }
}
qint64 priceOf(int i)
{
    return 100 + i % 100000;
}

// The scanner's end key and the events it posted handled: the timed part of
// a scan.
void endKey(QWidget* kasWin)
{
    QTest::keyClick(kasWin, Qt::Key_F35);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
// The same for the scans the figures are taken from (not those of the first
// receipt, which warms up), a function of its own so that a profile can take
// them alone: valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*countedEndKey*' build/z7bench --quick --only=program
__attribute__((noinline)) void countedEndKey(QWidget* kasWin)
{
    endKey(kasWin);
}

class DeskProgram : public BenchProgram
{
public:
    explicit DeskProgram(QByteArray goods) : goodsFile(std::move(goods)) {}


    // One scan: the barcode's digits, then the scanner's end key, timed.
    bool scan(const QString& bar, bool counted, double* wallNs, double* cpuNs)
    {
        for (const QChar c : bar)
            QTest::keyClick(desk->kasWin, char(c.unicode()));
        const int before = desk->pjcc->getRecCount();
        QElapsedTimer t;
        const double c0 = threadCpuNs();
        t.start();
        if (counted)
            countedEndKey(desk->kasWin);
        else
            endKey(desk->kasWin);
        *wallNs = double(t.nsecsElapsed());
        *cpuNs = threadCpuNs() - c0;
        return desk->pjcc->getRecCount() > before;
    }
    // The disk's floor: 100 bytes appended to a file of the work folder and
    // synced, timed, in wall time and in the CPU time of the thread (on some
    // machines the sync itself keeps the CPU busy).
    bool floor(double* wallNs, double* cpuNs)
    {
        if (floorFd < 0)
            floorFd = ::open(QFile::encodeName(root + QStringLiteral("data/floor.bin")).constData(),
                             O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (floorFd < 0)
            return false;
        static const char bytes[100] = {};
        QElapsedTimer t;
        const double c0 = threadCpuNs();
        t.start();
        const bool ok = ::write(floorFd, bytes, sizeof bytes) == ssize_t(sizeof bytes) && ::fsync(floorFd) == 0;
        *wallNs = double(t.nsecsElapsed());
        *cpuNs = threadCpuNs() - c0;
        return ok;
    }
    void endFloor()
    {
        if (floorFd >= 0)
            ::close(floorFd);
        floorFd = -1;
    }
    int records() const { return desk->pjcc->getRecCount(); }
    // The receipt's total as the desk holds it, and what its table shows.
    qint64 total() const { return desk->pjcc->itog; }
    int rowsShown() const
    {
        QTableWidget* t = desk->tabChek;
        int n = 0;
        for (int r = 0; t && r < t->rowCount(); ++r)
            n += t->item(r, 0) && !t->item(r, 0)->text().isEmpty();
        return n;
    }
    // Paid in cash: a sum of whole roubles at least the total, then "+".
    // The register simulator's paper is filled up first.
    bool pay()
    {
        fillPaper();
        const QString sum = QString::number(total() / 100 + 1);
        for (const QChar c : sum)
            QTest::keyClick(desk->kasWin, char(c.unicode()));
        QTest::keyClick(desk->kasWin, Qt::Key_Plus);
        QCoreApplication::processEvents();
        return desk->pjcc->getRecCount() == 0;
    }
    QString lastError() const { return desk ? desk->lastErrTitle + QStringLiteral(": ") + desk->lastErrText : QString(); }

protected:
    void beforeStart() override
    {
        if (!goodsFile.isEmpty())
            static_cast<void>(z7test::writeBytes(root + QStringLiteral("data/dat/pkm.dbt"), goodsFile)); // a short file fails the scans
    }

private:
    QByteArray goodsFile;
    int floorFd = -1;
};

} // namespace

bool deskProgramScan(int n, int receipts)
{
    std::printf("-- the desk's scan in the whole program, %d goods, receipts of %d lines\n", n, kLines);
    std::fflush(stdout);
    const QByteArray goods = makeDemoGoods(n);
    if (goods.isEmpty()) {
        std::printf("   the goods layout is not the one the demo's goods are written in\n");
        return false;
    }
    DeskProgram p(goods);
    if (!p.openProgram()) {
        std::printf("   the program did not start: %s\n", p.lastError().toUtf8().constData());
        p.end();
        return false;
    }
    // The goods file and what the start wrote out on the disk before the
    // scans are timed against it.
    quietDisk();
    QRandomGenerator rnd(n);
    std::vector<double> wall2, wall100, cpu2, cpu100, ratio, slope, allWall, allCpu, floorWall, floorCpu;
    bool right = true;
    for (int round = 0; round <= receipts && right; ++round) {
        std::vector<double> wall(kLines), cpu(kLines), fl(kLines), flCpu(kLines);
        qint64 sum = 0;
        QSet<int> sold;  // a goods scanned again adds to its line
        for (int l = 0; l < kLines && right; ++l) {
            int i = pickGoods(&rnd, n);
            while (sold.contains(i))
                i = pickGoods(&rnd, n);
            sold.insert(i);
            sum += priceOf(i);
            if (!p.scan(goodsBarcode(i), round > 0, &wall[l], &cpu[l])) {
                std::printf("   line %d (%s) did not come: %s; %d records\n", l + 1, goodsBarcode(i).toUtf8().constData(),
                            p.lastError().toUtf8().constData(), p.records());
                right = false;
            }
            if (right && !p.floor(&fl[l], &flCpu[l])) {
                std::printf("   the disk's floor could not be measured in the work folder\n");
                right = false;
            }
        }
        if (right && (p.total() != sum || p.rowsShown() < kLines)) {
            std::printf("   the receipt is wrong: total %lld, lines %lld; %d rows shown\n", p.total(), sum,
                        p.rowsShown());
            right = false;
        }
        if (right && !p.pay()) {
            std::printf("   the receipt was not paid: %s\n", p.lastError().toUtf8().constData());
            right = false;
        }
        if (round == 0 || !right)
            continue;  // the first receipt warms up
        wall2.push_back(wall[1]);
        wall100.push_back(wall[kLines - 1]);
        cpu2.push_back(cpu[1]);
        cpu100.push_back(cpu[kLines - 1]);
        ratio.push_back(cpu[1] > 0 ? cpu[kLines - 1] / cpu[1] : 0);
        double lo = 0, hi = 0;
        for (int l = 1; l < 11; ++l)
            lo += cpu[l] / 10;
        for (int l = kLines - 10; l < kLines; ++l)
            hi += cpu[l] / 10;
        slope.push_back((hi - lo) / (kLines - 11));
        allWall.insert(allWall.end(), wall.begin(), wall.end());
        allCpu.insert(allCpu.end(), cpu.begin(), cpu.end());
        floorWall.insert(floorWall.end(), fl.begin(), fl.end());
        floorCpu.insert(floorCpu.end(), flCpu.begin(), flCpu.end());
    }
    p.endFloor();
    p.end();
    if (!right)
        return false;
    const double r = median(ratio), w = median(allWall) / 1e6;
    const double f = median(floorWall) / 1e6, c = median(allCpu) / 1e6;
    const bool floorMet = f > 0 && w / f <= kFloorTarget, cpuMet = c <= kCpuTargetMs;
    const bool met = r <= kRatioTarget && w <= kWallTargetMs && floorMet && cpuMet;
    std::printf("%-46s line 100 %7.3f ms  line 2 %7.3f ms  ratio %5.2f  (target <= %.1f) %s\n",
                "scan in the program, CPU", median(cpu100) / 1e6, median(cpu2) / 1e6, r, kRatioTarget,
                r <= kRatioTarget ? "ok" : "MISSED");
    std::printf("%-46s line 100 %7.3f ms  line 2 %7.3f ms  median scan %.3f ms  (target <= %.0f ms) %s\n",
                "scan in the program, wall", median(wall100) / 1e6, median(wall2) / 1e6, w, kWallTargetMs,
                w <= kWallTargetMs ? "ok" : "MISSED");
    std::printf("%-46s median scan %.3f ms  floor %.3f ms  ratio %5.2f  (target <= %.1f) %s\n",
                "scan in the program, against the disk's floor", w, f, f > 0 ? w / f : 0, kFloorTarget,
                floorMet ? "ok" : "MISSED");
    std::printf("%-46s median scan %.3f ms  (target <= %.1f ms) %s\n", "scan in the program, CPU a line", c,
                kCpuTargetMs, cpuMet ? "ok" : "MISSED");
    std::printf("   CPU %.1f us more for each line already in the receipt; the disk's floor alone (the append and its "
                "sync, no more) %.3f ms CPU\n",
                median(slope) / 1e3, median(floorCpu) / 1e6);
    std::fflush(stdout);
    return met;
}

} // namespace bench
