// The first window with a large goods directory: the program (z7tellor,
// built beside the benchmark) launched on a demo folder laid out as
// bench/start-time lays it out, timed from launch to its login window on the
// screen (the log's "AvtMain: окно авторизации показано.", written at the
// window's first paint), once on the demo's own goods and once on a folder
// whose goods file holds n goods, the two launched in turn round by round
// after a first start of each (the first start of a fresh folder does work
// of its own). The target is the ratio of the wall times: the first window
// with n goods within 1.3 times the first window with the demo's goods.
// Beside it stands the CPU time the program has spent by then.

#include "bench/Bench.h"

#include "support/StartConfig.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace bench {

namespace {

constexpr int kRounds = 11;
constexpr double kTarget = 1.3;

// A demo folder: the program, its config.xml, the demo's users, goods and
// settings written by the demo's own scripts, then the goods given.
bool layOut(const QString& root, const QByteArray& goods)
{
    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/z7tellor");
    if (!QDir().mkpath(root + QStringLiteral("data")) || !QDir().mkpath(root + QStringLiteral("obmen"))
        || !QFile::copy(bin, root + QStringLiteral("z7tellor")) || !z7test::writeStartConfig(root))
        return false;
    for (const char* script : {"demo-users", "demo-goods", "demo-settings"}) {
        QProcess seed;
        seed.setStandardOutputFile(QProcess::nullDevice());
        seed.start(QStringLiteral(Z7_SOURCE_DIR "/scripts/") + QLatin1String(script),
                   QStringList{root + QStringLiteral("data")});
        if (!seed.waitForFinished(60000) || seed.exitCode() != 0)
            return false;
    }
    return goods.isEmpty() || z7test::writeBytes(root + QStringLiteral("data/dat/pkm.dbt"), goods);
}

// The CPU time in ms a running process has spent (user and system).
double cpuMsOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = f.readAll();
    const QList<QByteArray> rest = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (rest.size() < 13)
        return 0;
    return (rest.at(11).toDouble() + rest.at(12).toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct Start {
    double wallMs = -1;
    double cpuMs = 0;
};

// One start to the login window, then the program ended.
Start startOnce(const QString& root)
{
    const QByteArray shown = QByteArrayLiteral("AvtMain: окно авторизации показано.");
    QDir logs(root + QStringLiteral("data/log"));
    for (const QString& f : logs.entryList(QDir::Files))
        static_cast<void>(logs.remove(f)); // a log left over is read again: at worst the start is not seen
    QProcess p;
    p.setWorkingDirectory(root);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(root + QStringLiteral("z7tellor"), QStringList());
    Start r;
    if (!p.waitForStarted(10000))
        return r;
    while (t.elapsed() < 30000 && p.state() == QProcess::Running) {
        bool seen = false;
        for (const QString& f : logs.entryList(QDir::Files)) {
            QFile log(logs.filePath(f));
            if (log.open(QIODevice::ReadOnly) && log.readAll().contains(shown))
                seen = true;
        }
        if (seen) {
            r.wallMs = t.nsecsElapsed() / 1e6;
            r.cpuMs = cpuMsOf(p.processId());
            break;
        }
        QThread::usleep(1000);
    }
    p.kill();
    p.waitForFinished(10000);
    return r;
}

} // namespace

bool firstWindow(int n)
{
    std::printf("-- the first window, the demo's goods against %d goods (the program launched)\n", n);
    std::fflush(stdout);
    if (!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/z7tellor"))) {
        std::printf("   z7tellor is not built beside the benchmark\n");
        return false;
    }
    QTemporaryDir dir;
    const QString small = dir.path() + QStringLiteral("/demo/"), large = dir.path() + QStringLiteral("/large/");
    if (!dir.isValid() || !layOut(small, QByteArray()) || !layOut(large, makeDemoGoods(n))) {
        std::printf("   the demo folders were not laid out\n");
        return false;
    }
    // The folders' goods out on the disk before the starts are timed.
    quietDisk();
    // The first start of each fresh folder.
    const Start first = startOnce(small), firstLarge = startOnce(large);
    if (first.wallMs < 0 || firstLarge.wallMs < 0) {
        std::printf("   the login window was not seen\n");
        return false;
    }
    std::vector<double> a, b, ac, bc, q, qc;
    for (int r = 0; r < kRounds; ++r) {
        Start x, y;
        if (r % 2) {
            x = startOnce(large);
            y = startOnce(small);
        } else {
            y = startOnce(small);
            x = startOnce(large);
        }
        if (x.wallMs < 0 || y.wallMs < 0) {
            std::printf("   the login window was not seen\n");
            return false;
        }
        a.push_back(x.wallMs);
        b.push_back(y.wallMs);
        ac.push_back(x.cpuMs);
        bc.push_back(y.cpuMs);
        q.push_back(x.wallMs / y.wallMs);
        qc.push_back(y.cpuMs > 0 ? x.cpuMs / y.cpuMs : 0);
    }
    const double ratio = median(q);
    const bool met = ratio <= kTarget;
    std::printf("%-46s %d goods %7.1f ms  demo %7.1f ms  ratio %5.2f  (target <= %.1f) %s\n",
                "first window, wall", n, median(a), median(b), ratio, kTarget, met ? "ok" : "MISSED");
    std::printf("%-46s %d goods %7.1f ms  demo %7.1f ms  ratio %5.2f  (beside the above)\n", "first window, cpu", n,
                median(ac), median(bc), median(qc));
    std::printf("   first start of a fresh folder: %d goods %.1f ms, demo %.1f ms\n", n, firstLarge.wallMs,
                first.wallMs);
    std::fflush(stdout);
    return met;
}

} // namespace bench
