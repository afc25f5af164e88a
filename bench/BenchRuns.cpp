#include "bench/BenchRuns.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

namespace {

struct Verdict {
    QString line;
    double figure = 0;
    bool met = false;
};

// The name a verdict line is known by across runs: the report's name column.
QString keyOf(const QString& line)
{
    const QString t = line.trimmed();
    return (line.size() > 46 ? line.left(46) : t).trimmed();
}

// The figure a verdict line is ranked by: its ratio where that is what it
// is held to, else (a time held to so many ms, a count) the first number
// after its name.
double figureOf(const QString& line)
{
    static const QRegularExpression ratio(QStringLiteral("ratio\\s+(-?[0-9.]+)"));
    static const QRegularExpression number(QStringLiteral("(-?[0-9]+(?:\\.[0-9]+)?)"));
    static const QRegularExpression absolute(QStringLiteral("\\(target <= [0-9.]+ ms\\)"));
    QRegularExpressionMatch m;
    if (!absolute.match(line).hasMatch())
        m = ratio.match(line);
    if (!m.hasMatch())
        m = number.match(line, std::min(int(line.size()), 46));
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// A line that judges a target: it ends in its verdict. Lines that only show
// how far a figure is from an aim do not count.
bool isVerdict(const QString& line, bool* met)
{
    const QString t = line.trimmed();
    if (t.contains(QLatin1String("(aim")))
        return false;
    if (t.endsWith(QLatin1String("MISSED"))) {
        *met = false;
        return true;
    }
    if (t.endsWith(QLatin1String(" ok"))) {
        *met = true;
        return true;
    }
    return false;
}

} // namespace

int medianOfRuns(const QString& program, const QStringList& args, int runs)
{
    QStringList order;                           // the verdicts in the order of the first run
    QMap<QString, std::vector<Verdict>> byKey;   // each verdict's lines over the runs
    for (int run = 1; run <= runs; ++run) {
        std::printf("== run %d of %d ==\n", run, runs);
        std::fflush(stdout);
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, args);
        if (!p.waitForStarted()) {
            std::fprintf(stderr, "z7bench: run %d not started: %s\n", run, p.errorString().toUtf8().constData());
            return 2;
        }
        QByteArray out;
        // A full run takes minutes: its lines are shown as they come.
        while (p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(1000);
            const QByteArray got = p.readAllStandardOutput();
            std::fwrite(got.constData(), 1, size_t(got.size()), stdout);
            std::fflush(stdout);
            out += got;
        }
        const QByteArray rest = p.readAllStandardOutput();
        std::fwrite(rest.constData(), 1, size_t(rest.size()), stdout);
        out += rest;
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1) {
            std::fprintf(stderr, "z7bench: run %d ended abnormally (exit %d)\n", run, p.exitCode());
            return 2;
        }
        // A name that comes more than once in a run (the X at two sizes of
        // the journal) is told apart by its place among the lines of that name.
        QMap<QString, int> seen;
        for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
            bool met = false;
            if (!isVerdict(line, &met))
                continue;
            const QString name = keyOf(line);
            const int n = seen[name]++;
            const QString key = n == 0 ? name : name + QStringLiteral(" #%1").arg(n + 1);
            if (!byKey.contains(key))
                order.append(key);
            byKey[key].push_back(Verdict{line, figureOf(line), met});
        }
    }
    std::printf("== the median of %d runs ==\n", runs);
    bool all = true;
    for (const QString& key : qAsConst(order)) {
        std::vector<Verdict> v = byKey.value(key);
        // A run in which the line did not appear did not meet its target.
        const int met = int(std::count_if(v.begin(), v.end(), [](const Verdict& x) { return x.met; }));
        const bool held = 2 * met > runs;
        all = all && held;
        std::sort(v.begin(), v.end(), [](const Verdict& a, const Verdict& b) { return a.figure < b.figure; });
        const Verdict& mid = v[(v.size() - 1) / 2];
        std::printf("%s   [met in %d of %d runs]%s\n", mid.line.toUtf8().constData(), met, runs,
                    held == mid.met ? "" : held ? " ok by the median" : " MISSED by the median");
    }
    std::printf(all ? "every target met in the median of %d runs\n" : "some targets missed in the median of %d runs\n",
                runs);
    return all ? 0 : 1;
}

} // namespace bench
