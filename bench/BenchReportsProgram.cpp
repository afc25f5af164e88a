// The X and the Z report in the whole program as the administrator runs
// them: the program started in process on a demo folder as the desk tests
// start it, one sale by the keys on the software register "Симулятор" (the
// shift open), then the shift journal given n more receipts of two goods
// lines paid in cash, and F9, the menu line "Отчёт без гашения" (then
// "Закрытие смены") and the administrator's code 5555 typed and Итог. Each
// report is timed from the Итог after the code to the menu's return, the
// report done (the register's print on its tape window, the journal's
// replay, the reconciliation, the shift journal's close for the Z), in wall
// time and in the CPU time of the desk's thread. Targets: X within 60 ms
// and Z within 100 ms at 4,000 receipts, and linear in the receipts (from
// 500 to 4,000 at most eight times as long); the whole shift of 16,000
// receipts reported beside them.

#include "bench/Bench.h"

#include "bench/BenchProgram.h"

#include "admin/win/RptList.h"
#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "tables/KoefOpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace bench {

namespace {

constexpr double kXTargetMs = 60.0;
constexpr double kZTargetMs = 100.0;

class ReportsProgram : public BenchProgram
{
public:
    bool begin()
    {
        if (!openProgram())
            return false;
        // The administrator's code, typed as soon as it is asked for; the
        // report's clock starts at its Итог.
        answerAdminCode([this] {
            wall.start();
            cpu0 = threadCpuNs();
        });
        return true;
    }

    // One sale by the keys: the demo's bread scanned, 100 given in cash.
    bool sale()
    {
        for (const char *c = "4600000000015"; *c; ++c)
            QTest::keyClick(desk->kasWin, *c);
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        if (desk->pjcc->getRecCount() == 0)
            return false;
        type("100");
        press(Qt::Key_Plus);
        QCoreApplication::processEvents();
        return desk->pjcc->getRecCount() == 0;
    }

    // n receipts of two bread lines paid in cash, into the shift journal
    // as the desk puts a closed receipt there.
    bool addReceipts(int n)
    {
        int place = 0, count = 0;
        const QByteArray bread = spravtov ? spravtov->findAllBarCode("4600000000015", &place, &count) : QByteArray();
        if (!jrn || !jrnsmen || count < 1 || bread.size() < spravtov->recLen)
            return false;
        const QByteArray goods = bread.left(spravtov->recLen);
        const int shift = lastFrStat.lastShift + 1;
        auto kas = [&](const char *oper, int type, int nom) {
            return jrn->creKasIdfRec(QString::fromLatin1(oper), QStringLiteral("01"), kasNom, nom, type, 0,
                                     lastFrStat.date, lastFrStat.time, KoefOpl(1, 0, 0, 0), shift,
                                     QStringLiteral("Кассир"), 1, 0);
        };
        // written in one append: the reports read them the same
        QByteArray all;
        for (int i = 0; i < n; ++i)
            all += kas("CHEKNACH", 2, 1000 + i) + jrn->creTovRec(QStringLiteral("TOV"), 1000, 4500, goods)
                   + jrn->creTovRec(QStringLiteral("TOV"), 2000, 9000, goods)
                   + jrn->creSum1Rec(QStringLiteral("ITOG"), 13500, 0)
                   + jrn->creSum2Rec(QStringLiteral("NAL"), 13500, QString(), 0) + kas("CHEKKON", 2, 1000 + i);
        return jrnsmen->putRec(all);
    }

    // F9, the menu line, the administrator's code: the report's wall and
    // CPU milliseconds from the code's Итог to the menu's return.
    bool report(const QString &entry, double *wallMs, double *cpuMs)
    {
        press(Qt::Key_F9);
        if (!desk->rptList || !desk->rptList->isVisible())
            return false;
        const int row = desk->pkasrptnames.indexOf(entry);
        if (row < 0)
            return false;
        for (int i = 0; i < row; ++i)
            press(Qt::Key_Down);
        if (!desk->rptList->list->currentItem() || desk->rptList->list->currentItem()->text() != entry)
            return false;
        wall.invalidate();
        press(Qt::Key_Return);
        if (!wall.isValid())
            return false;
        *wallMs = wall.nsecsElapsed() / 1e6;
        *cpuMs = (threadCpuNs() - cpu0) / 1e6;
        return desk->lastErrCode == 0;
    }
    void escape() { press(Qt::Key_Escape); }
    QString lastError() const { return desk ? desk->lastErrTitle + QStringLiteral(": ") + desk->lastErrText : QString(); }

private:
    QElapsedTimer wall;
    double cpu0 = 0;
};

// One program, one shift of n receipts: its X, then its Z.
bool shiftReports(int n, double *xMs, double *zMs)
{
    ReportsProgram p;
    bool ok = p.begin();
    if (!ok)
        std::printf("   the program did not start: %s\n", p.lastError().toUtf8().constData());
    if (ok && !(ok = p.sale()))
        std::printf("   the first sale failed: %s\n", p.lastError().toUtf8().constData());
    if (ok && !(ok = p.addReceipts(n)))
        std::printf("   the shift journal did not take the receipts\n");
    double xCpu = 0, zCpu = 0;
    if (ok && !(ok = p.report(QStringLiteral("Отчёт без гашения"), xMs, &xCpu)))
        std::printf("   the X report failed: %s\n", p.lastError().toUtf8().constData());
    if (ok) {
        p.escape();
        if (!(ok = p.report(QStringLiteral("Закрытие смены"), zMs, &zCpu)))
            std::printf("   the Z report failed: %s\n", p.lastError().toUtf8().constData());
    }
    if (ok)
        std::printf("   %d receipts: X %.1f ms (CPU %.1f ms), Z %.1f ms (CPU %.1f ms)\n", n, *xMs, xCpu, *zMs, zCpu);
    p.end();
    return ok;
}

} // namespace

bool programReports(int small, int large, int whole)
{
    std::printf("-- the X and the Z report in the whole program, from the menu, %d, %d and %d receipts\n", small,
                large, whole);
    std::fflush(stdout);
    double xSmall = 0, zSmall = 0, xLarge = 0, zLarge = 0, xWhole = 0, zWhole = 0;
    if (!shiftReports(small, &xSmall, &zSmall) || !shiftReports(large, &xLarge, &zLarge)
        || !shiftReports(whole, &xWhole, &zWhole)) {
        std::fflush(stdout);
        return false;
    }
    const bool xMet = xLarge <= kXTargetMs, zMet = zLarge <= kZTargetMs;
    const double times = double(large) / small;
    const double xGrew = xSmall > 0 ? xLarge / xSmall : 0, zGrew = zSmall > 0 ? zLarge / zSmall : 0;
    const bool linear = xGrew > 0 && zGrew > 0 && xGrew <= times && zGrew <= times;
    std::printf("%-46s ours %8.1f ms  (target <= %.0f ms) %s\n", "X report in the program, from the menu", xLarge,
                kXTargetMs, xMet ? "ok" : "MISSED");
    std::printf("%-46s ours %8.1f ms  (target <= %.0f ms) %s\n", "Z report in the program, from the menu", zLarge,
                kZTargetMs, zMet ? "ok" : "MISSED");
    std::printf("%-46s X %.1f times, Z %.1f times  (target <= %.0f times) %s\n", "X and Z in the program, growth",
                xGrew, zGrew, times, linear ? "ok" : "MISSED");
    // The whole shift beside the target's: reported, no target of its own.
    std::printf("%-46s X %.1f ms, Z %.1f ms; %.1f and %.1f times at %d  (no target of its own)\n",
                QStringLiteral("X and Z in the program, %1 receipts").arg(whole).toUtf8().constData(), xWhole, zWhole,
                xLarge > 0 ? xWhole / xLarge : 0, zLarge > 0 ? zWhole / zLarge : 0, large);
    std::fflush(stdout);
    return xMet && zMet && linear;
}

} // namespace bench
