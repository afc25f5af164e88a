// The disk work of a scanned line: the desk's own test harness (the whole
// program started on the demo folder, goods scanned at the desk window, a
// payment after every few lines) counts, in its process, the disk syncs and
// the opens of the files written per line, and holds them to their targets:
// one sync for a line added to the open receipt, no open of the register's
// tape file, of the program log or of the stock settings. Run here as the
// test program beside this one (build/tests/test_desk); its figures are
// printed as it gives them.

#include "bench/Bench.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace bench {

bool saves()
{
    std::printf("-- the disk work of a scanned line (the desk's test harness)\n");
    std::fflush(stdout);
    const QString harness = QCoreApplication::applicationDirPath() + QStringLiteral("/tests/test_desk");
    if (!QFileInfo(harness).isExecutable()) {
        std::printf("   %s is not built: not measured\n", harness.toLocal8Bit().constData());
        return true;
    }
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(harness, {QStringLiteral("--gtest_filter=TellorDemoSavesTest.*")});
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished(5000);
        std::printf("   the harness did not end: MISSED\n");
        return false;
    }
    const bool met = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("saves per")))
            std::printf("   %s\n", l.toUtf8().constData());
    std::printf("%-46s %s\n", "one sync per line, no open per line", met ? "ok" : "MISSED");
    std::fflush(stdout);
    return met;
}

} // namespace bench
