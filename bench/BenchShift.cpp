// A whole shift through the keys in the whole program: the program started
// in process on a demo folder as the desk tests start it (the software
// register "Симулятор"), documents made at the desk's window by its keys and
// each timed from its first key to its registration, in wall time and in the
// CPU time of the desk's thread. Two kinds of shift: receipts of two scanned
// goods paid in cash; and the cash documents and returns, each cycle a
// cash-in with the administrator's code, a sale, its return by its number
// and a return without a receipt.
//
// Sampled, so that the run stays short: a folder of each shift is made for
// its 1,000th, 4,000th and 16,000th document. In each the program makes
// some documents by the keys, and the shift is carried on to its mark
// directly on the disk: every file those documents appended to gets the
// bytes they appended again (the journal, its text, the receipt protocol,
// the register's print file), as documents of the shift add them; the
// register's totals, which know nothing of those, are not compared with
// the journal's at the sign-in. Then rounds: in each the program is started
// on each folder in turn, makes one cycle untimed and then its timed ones,
// so that the three places of the shift are timed side by side as the
// machine's speed drifts. Target: the CPU a document at the 16,000th within
// 1.2 times at the 1,000th, for each kind, the median of the rounds' ratios
// (each round's median against the same round's); the wall times reported
// beside.

#include "bench/Bench.h"

#include "bench/BenchProgram.h"

#include "admin/win/RptList.h"
#include "devices/FrSimul.h"
#include "devices/FrSimulTape.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/ParmXml.h"
#include "tables/FileKesh.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace bench {

namespace {

constexpr double kGrowthTarget = 1.2;

// The times of a kind of document at a place of the shift, each with the
// round it was made in.
struct Timing {
    std::vector<double> wall, cpu;
    std::vector<int> round;
    int now = 0;  // the round being timed
    // The CPU times of one round.
    std::vector<double> cpuOf(int r) const
    {
        std::vector<double> v;
        for (size_t i = 0; i < cpu.size(); ++i)
            if (round[i] == r)
                v.push_back(cpu[i]);
        return v;
    }
};

class ShiftProgram : public BenchProgram
{
public:
    bool begin()
    {
        if (!openProgram())
            return false;
        answerAdminCode();
        fillPaper();
        return true;
    }

    // A document made by act, timed from its first key to its
    // registration; false when it did not register.
    bool timed(const std::function<bool()> &act, Timing *t)
    {
        QElapsedTimer w;
        const double c0 = threadCpuNs();
        w.start();
        const bool ok = act();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double wall = double(w.nsecsElapsed());
        const double cpu = threadCpuNs() - c0;
        if (t) {
            t->wall.push_back(wall);
            t->cpu.push_back(cpu);
            t->round.push_back(t->now);
        }
        press(Qt::Key_Escape);  // the change window
        return ok && registered();
    }
    bool sale()
    {
        scan("4600000000015");
        scan("4600000000022");
        if (desk->pjcc->getRecCount() == 0)
            return false;
        type("500");
        press(Qt::Key_Plus);
        return registered();
    }
    // The last sale back by its number: Возврат, the return view, Итог, Итог.
    bool returnOfLast()
    {
        if (lastSale <= 0)
            return false;
        type(QByteArray::number(lastSale).constData());
        press(Qt::Key_F7);
        if (!desk->vcMode)
            return false;
        press(Qt::Key_Plus);
        if (desk->vcMode)
            return false;
        press(Qt::Key_Plus);
        return registered();
    }
    bool freeReturn()
    {
        press(Qt::Key_F7);
        scan("4600000000015");
        if (desk->pjcc->getRecCount() == 0)
            return false;
        press(Qt::Key_Plus);
        return registered();
    }
    // 500.00 in through the cashier's menu.
    bool cashIn()
    {
        press(Qt::Key_F9);
        if (!desk->rptList || !desk->rptList->isVisible())
            return false;
        const int row = desk->pkasrptnames.indexOf(QStringLiteral("Внесение"));
        if (row < 0)
            return false;
        for (int i = 0; i < row; ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        if (desk->chekType != 7)
            return false;
        type("500");
        press(Qt::Key_Plus);
        press(Qt::Key_Plus);
        return desk->lastErrCode == 0 && registered();
    }
    // The number the register gave the sale just made.
    void noteSale() { lastSale = fiscReg ? fiscReg->stat(QStringLiteral("bench")).lastChek : 0; }

    QString lastError() const { return desk ? desk->lastErrTitle + QStringLiteral(": ") + desk->lastErrText : QString(); }

private:
    void scan(const char *barcode)
    {
        type(barcode);
        press(Qt::Key_F35);
    }
    bool registered() const { return desk->pjcc->getRecCount() == 0; }

    int lastSale = 0;
};

struct Kind {
    const char *name;
    bool (ShiftProgram::*make)();
    bool sale;  // a sale, whose number the return after it takes
};

// A cycle of the kinds in the program, each timed into t[kind] when given.
bool cycle(ShiftProgram &p, const std::vector<Kind> &kinds, std::vector<Timing> *t)
{
    for (size_t k = 0; k < kinds.size(); ++k) {
        if (!p.timed([&] { return (p.*kinds[k].make)(); }, t ? &(*t)[k] : nullptr)) {
            std::printf("   %s did not register: %s\n", kinds[k].name, p.lastError().toUtf8().constData());
            return false;
        }
        if (kinds[k].sale)
            p.noteSale();
    }
    return true;
}

// The program on the folder (laid out on its first start), signed in.
bool start(ShiftProgram *p, const QString &folder)
{
    p->setFolder(folder);
    if (p->begin())
        return true;
    std::printf("   the program did not start: %s\n", p->lastError().toUtf8().constData());
    return false;
}

// A shift of `cycles` cycles in the folder: some made by the keys, the rest
// given on the disk as they appended.
bool makeShift(const std::vector<Kind> &kinds, const QString &folder, int cycles)
{
    ShiftProgram p;
    bool ok = start(&p, folder);
    // kept in the table's copy too, which the next start takes
    if (ok)
        ok = jrnsmen && parmXml
             && fileKesh->setReprToFile(jrnsmen->optFn, 0, QStringLiteral("несовпадение итогов по журналу и ФР"),
                                        QStringLiteral("игнорировать"))
             && parmXml->parmToXmlSave().code == 0;
    ok = ok && cycle(p, kinds, nullptr) && cycle(p, kinds, nullptr);
    const std::map<QString, QByteArray> before = ok ? p.workFiles() : std::map<QString, QByteArray>();
    const int made = 12, shown = 10;
    for (int i = 0; ok && i < shown; ++i)
        ok = cycle(p, kinds, nullptr);
    if (ok && cycles > made && !(ok = p.appendAgain(before, (cycles - made) / shown).contains(QStringLiteral("pkm.jrn"))))
        std::printf("   the shift could not be carried on on the disk\n");
    if (ok)
        std::printf("   a shift of %lld journal records made\n", jrnsmen->records());
    p.end();
    return ok;
}

// One round on the folder: the program started, a cycle untimed, `per`
// cycles timed.
bool round(const std::vector<Kind> &kinds, const QString &folder, int per, std::vector<Timing> *t)
{
    ShiftProgram p;
    bool ok = start(&p, folder) && cycle(p, kinds, nullptr);
    for (int i = 0; ok && i < per; ++i) {
        ok = cycle(p, kinds, t);
        if (i % 50 == 49)
            p.fillPaper();
    }
    p.end();
    return ok;
}

// The shift of the kinds at each mark (in cycles), timed in rounds.
bool shift(const std::vector<Kind> &kinds, const std::vector<int> &marks, int rounds, int per,
           std::vector<std::vector<Timing>> *out)
{
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (size_t m = 0; m < marks.size(); ++m) {
        folders.emplace_back(new QTemporaryDir);
        if (!folders.back()->isValid() || !makeShift(kinds, folders.back()->path(), marks[m] - rounds * (per + 1)))
            return false;
    }
    quietDisk();
    out->assign(marks.size(), std::vector<Timing>(kinds.size()));
    for (int r = 0; r < rounds; ++r)
        for (size_t i = 0; i < marks.size(); ++i) {
            // each place first in turn
            const size_t m = (i + size_t(r)) % marks.size();
            for (Timing &t : (*out)[m])
                t.now = r;
            if (!round(kinds, folders[m]->path(), per, &(*out)[m]))
                return false;
        }
    return true;
}

bool verdicts(const std::vector<Kind> &kinds, const std::vector<int> &marks, int perCycle,
              const std::vector<std::vector<Timing>> &t)
{
    bool met = true;
    for (size_t k = 0; k < kinds.size(); ++k) {
        std::printf("   %s:", kinds[k].name);
        for (size_t m = 0; m < marks.size(); ++m)
            std::printf("  at %d: CPU %.2f ms, wall %.2f ms", marks[m] * perCycle, median(t[m][k].cpu) / 1e6,
                        median(t[m][k].wall) / 1e6);
        std::printf("\n");
        // Each round's figure against the same round's: the machine's
        // speed drifts between rounds more than within one.
        const double first = median(t.front()[k].cpu), last = median(t.back()[k].cpu);
        std::vector<double> ratios;
        for (int round = 0; round <= t.back()[k].now; ++round) {
            const double a = median(t.front()[k].cpuOf(round)), b = median(t.back()[k].cpuOf(round));
            if (a > 0)
                ratios.push_back(b / a);
        }
        const double r = median(ratios);
        const bool ok = r > 0 && r <= kGrowthTarget;
        met = met && ok;
        const QString name = QStringLiteral("shift by the keys, %1").arg(QString::fromUtf8(kinds[k].name));
        std::printf("%-46s CPU at %d %.2f ms, at %d %.2f ms  ratio %5.2f  (target <= %.1f) %s\n",
                    name.toUtf8().constData(), marks.back() * perCycle, last / 1e6, marks.front() * perCycle,
                    first / 1e6, r, kGrowthTarget, ok ? "ok" : "MISSED");
    }
    std::fflush(stdout);
    return met;
}

} // namespace

bool shiftThroughKeys(bool quick)
{
    const int rounds = quick ? 2 : 8, per = quick ? 12 : 24;
    std::printf("-- a shift through the keys in the whole program at its 1,000th, 4,000th and 16,000th document, "
                "%d rounds of %d documents of each kind\n",
                rounds, per);
    std::fflush(stdout);
    bool met = true;
    {
        const std::vector<Kind> kinds{{"receipt", &ShiftProgram::sale, true}};
        std::printf("   receipts of two goods paid in cash\n");
        const std::vector<int> marks{1000, 4000, 16000};
        std::vector<std::vector<Timing>> t;
        if (!shift(kinds, marks, rounds, per, &t))
            return false;
        met = verdicts(kinds, marks, 1, t) && met;
    }
    {
        // the cash-in first: the return without a receipt is paid from it
        const std::vector<Kind> kinds{{"cash-in", &ShiftProgram::cashIn, false},
                                      {"sale", &ShiftProgram::sale, true},
                                      {"return by its number", &ShiftProgram::returnOfLast, false},
                                      {"return without a receipt", &ShiftProgram::freeReturn, false}};
        const std::vector<int> marks{250, 1000, 4000};
        std::printf("   cycles of a cash-in, a sale, its return by its number and a return without a receipt\n");
        std::vector<std::vector<Timing>> t;
        if (!shift(kinds, marks, rounds, per / 4, &t))
            return false;
        met = verdicts(kinds, marks, 4, t) && met;
    }
    return met;
}

} // namespace bench
