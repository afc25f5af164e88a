// z7bench: the program's look-ups, sorts, import and XML copies measured side
// by side with their references. Run from the build folder:
//
//     build/z7bench            all measures at the sizes of the targets
//     build/z7bench --quick    smaller sizes, for a first look
//     build/z7bench --only=X   one part: desk, view (the receipt's table alone), program (the scan
//                              in the whole program), start (the first window), shift (a shift
//                              through the keys), reports, lookups, saves, sorts, import, xml,
//                              shtrih or devices
//     build/z7bench --runs=3   the whole run three times over, each target judged
//                              by the median of the three (with any option above)

#include "bench/Bench.h"
#include "bench/BenchRuns.h"

#include "common/Globals.h"
#include "settings/XmlParser.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    // The receipt's table is a window table: drawn on the offscreen platform
    // unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("Z7_TEST_SOURCE_DIR"))
        qputenv("Z7_TEST_SOURCE_DIR", Z7_SOURCE_DIR);
    QApplication app(argc, argv);
    // Several runs in a row: each a process of its own, judged together.
    {
        QStringList args = app.arguments().mid(1);
        int runCount = 1;
        for (int i = 0; i < args.size(); ++i) {
            const QString a = args.at(i);
            if (a.startsWith(QStringLiteral("--runs="))) {
                runCount = a.mid(7).toInt();
                args.removeAt(i--);
            } else if (a == QLatin1String("--runs") && i + 1 < args.size()) {
                runCount = args.at(i + 1).toInt();
                args.removeAt(i + 1);
                args.removeAt(i--);
            }
        }
        if (runCount < 1) {
            std::fprintf(stderr, "z7bench: --runs takes a count of runs, 1 or more\n");
            return 2;
        }
        if (runCount > 1)
            return bench::medianOfRuns(QCoreApplication::applicationFilePath(), args, runCount);
    }
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    QString only;
    for (const QString& a : app.arguments())
        if (a.startsWith(QStringLiteral("--only=")))
            only = a.mid(7);
    auto runs = [&only](const char* part) { return only.isEmpty() || only == QLatin1String(part); };
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "z7bench: no temporary folder\n");
        return 2;
    }
    srabPath = work.path();
    QDir().mkpath(srabPath + QStringLiteral("/dat"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    setRaznConst();
    initCodecs();
    tabDsr = new TabDsr();
    xmlParser = new XmlParser();
    fileKesh = new FileKesh();
    if (!bench::goodsLayout()) {
        std::fprintf(stderr, "z7bench: the goods layout is missing\n");
        return 2;
    }
    std::printf("z7bench: median of interleaved rounds; ratio = ours / reference\n");
    bool deskMet = true;
    if (runs("desk"))
        deskMet = bench::deskScan(quick ? 100000 : 1000000);
    if (runs("desk") || runs("view"))
        deskMet = bench::receiptView() && deskMet;
    bool savesMet = true;
    if (runs("saves")) {
        bench::quietDisk();
        savesMet = bench::saves();
    }
    if (runs("program"))
        deskMet = bench::deskProgramScan(quick ? 100000 : 1000000, quick ? 3 : 15) && deskMet;
    if (runs("start"))
        deskMet = bench::firstWindow(quick ? 100000 : 1000000) && deskMet;
    bool lookupsMet = true;
    if (runs("lookups"))
        lookupsMet = bench::lookups(quick ? QList<int>{20000, 100000} : QList<int>{200000, 1000000});
    if (runs("sorts"))
        bench::sorts(quick ? QList<int>{10000, 100000} : QList<int>{100000, 1000000});
    if (runs("import")) {
        bench::import(quick ? 20000 : 100000);
        bench::korvexLoad(quick ? 20000 : 100000);
    }
    if (runs("xml"))
        bench::xmlCopies(quick ? 2000 : 10000);
    if (runs("shtrih"))
        bench::shtrihExchange(quick ? 5 : 25);
    bool receiptMet = true;
    if (runs("shtrih"))
        receiptMet = bench::shtrihReceipt(quick ? 3 : 11);
    // a sale that could not be measured is a target missed, not one met
    bool mercuryRan = true;
    if (runs("devices"))
        mercuryRan = bench::mercurySale(quick ? 5 : 25);
    if (runs("devices"))
        bench::devicesExchange(quick ? 5 : 15);
    bool shiftMet = true;
    if (runs("shift"))
        shiftMet = bench::shiftThroughKeys(quick);
    bool reportsMet = true;
    if (runs("reports"))
        reportsMet = bench::reports(quick ? 500 : 2000, true, 200, 200);
    // The X and the Z over a long shift: X within 60 ms and Z within 100 ms
    // at 4,000 receipts, and linear in the receipts: eight times the
    // receipts of 500 take at most eight times as long (a part that does
    // not grow, as the register's own syncs of a Z, is no growth).
    if (runs("reports") && !quick) {
        double x500 = 0, z500 = 0, x4000 = 0, z4000 = 0;
        reportsMet = bench::reports(500, false, 0, 0, &x500, &z500) && reportsMet;
        reportsMet = bench::reports(4000, false, 60, 100, &x4000, &z4000) && reportsMet;
        const double xGrew = x500 > 0 ? x4000 / x500 : 0, zGrew = z500 > 0 ? z4000 / z500 : 0;
        const bool linear = xGrew > 0 && zGrew > 0 && xGrew <= 8 && zGrew <= 8;
        std::printf("%-46s X %.1f times, Z %.1f times  (target <= 8 times) %s\n",
                    "X and Z from 500 to 4,000 receipts", xGrew, zGrew, linear ? "ok" : "MISSED");
        std::printf("   per receipt added: X %.1f us, Z %.1f us\n", (x4000 - x500) * 1e3 / 3500,
                    (z4000 - z500) * 1e3 / 3500);
        reportsMet = linear && reportsMet;
    }
    // The same reports in the whole program, as the administrator runs them
    // from the desk's menu.
    if (runs("reports"))
        reportsMet = bench::programReports(quick ? 100 : 500, quick ? 800 : 4000, quick ? 3200 : 16000) && reportsMet;
    const bool met =
        bench::allMet() && deskMet && lookupsMet && reportsMet && receiptMet && savesMet && mercuryRan && shiftMet;
    std::printf(met ? "every target met\n" : "some targets missed\n");
    return met ? 0 : 1;
}
