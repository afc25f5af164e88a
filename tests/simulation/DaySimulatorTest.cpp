// The day simulator: cashier's days of random steps, each keyed into the
// real desk over the real journal and the software register and checked
// after every step against the simulator's own ledger. A day that fails is
// cut down to the shortest run of its steps that still fails and printed
// with its seed and keys; such days are kept under tests/data/simulation/
// and replayed here.
//
//     Z7_SIM_DAYS=200 Z7_SIM_SEED=1 build/tests/test_simulation --gtest_filter='DaySimulator.Random'
// runs 200 days from seed 1 (scripts/simulate spreads them over processes);
// Z7_SIM_OUT=<folder> keeps each failing day there as a case file.

#include "DayDesk.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstdio>
#include <functional>

namespace {

// One day on a fresh till in a fresh folder: the fault it found, or empty.
QString runDay(const sim::Day &day)
{
    struct Till : sim::DayDesk {
    } till;
    till.SetUp();
    QString fault;
    if (::testing::Test::HasFatalFailure())
        fault = QStringLiteral("the till does not start");
    else
        fault = till.play(day);
    till.TearDown();
    return fault;
}

// The steps of a seed's day (a day of about 50 steps).
rc::Shrinkable<sim::Day> dayOf(unsigned long long seed)
{
    return sim::genDay()(rc::Random(seed), 100);
}

// What kind of fault a text names: its first check, the numbers left out,
// so that cutting a day down keeps to the fault it found.
QString faultKind(const QString &fault)
{
    const QStringList lines = fault.split(QLatin1Char('\n'));
    QString first = lines.value(1).trimmed();
    const QString step = lines.value(0).section(QLatin1Char('('), 1).section(QLatin1Char(' '), 0, 0);
    first.replace(QRegularExpression(QStringLiteral("[-0-9.,/]+")), QStringLiteral("#"));
    return step + QLatin1Char(' ') + first;
}

struct Found {
    sim::Day day;
    QString fault;
};

// Whether `c` is `day` with one run of its steps cut out: the run's length
// and its first step.
bool cutOf(const sim::Day &day, const sim::Day &c, size_t *len, size_t *at)
{
    if (c.size() >= day.size())
        return false;
    const size_t k = day.size() - c.size();
    size_t p = 0;
    while (p < c.size() && c[p] == day[p])
        ++p;
    for (size_t i = p; i < c.size(); ++i)
        if (!(c[i] == day[i + k]))
            return false;
    *len = k;
    *at = p;
    return true;
}

// The failing day cut down, bounded by `budget` runs. Runs of steps go
// first: halves of the day, then quarters and so on down to single steps,
// each at a place of its own length, the same length tried again after a
// run went. RapidCheck's own order tries every run from the longest down,
// at every place: the long runs keep only the day's first and last steps,
// so a fault in a step far from both ends spent the budget before a run
// could go and left days of ninety steps. When no step can go, each
// simpler form of a step RapidCheck offers is tried, and the runs again
// after one is taken. `run` plays a day: the fault it found, or empty.
Found shrink(rc::Shrinkable<sim::Day> s, QString fault, int budget,
             const std::function<QString(const sim::Day &)> &run = runDay)
{
    const auto takes = [&](const rc::Shrinkable<sim::Day> &c) {
        --budget;
        const QString f = run(c.value());
        if (f.isEmpty() || faultKind(f) != faultKind(fault))
            return false;
        s = c;
        fault = f;
        return true;
    };
    size_t piece = 0;  // the length of the runs cut out; 0 for half the day
    while (budget > 0) {
        const sim::Day day = s.value();
        const size_t n = day.size();
        if (piece == 0 || piece > (n + 1) / 2)
            piece = (n + 1) / 2;
        bool took = false;
        auto seq = s.shrinks();
        bool cuts = false;
        while (!took && budget > 0) {
            auto next = seq.next();
            if (!next)
                break;
            size_t len = 0, at = 0;
            const bool cut = cutOf(day, next->value(), &len, &at);
            if ((cuts && !cut) || (cut && len < piece))
                break;  // the shorter runs, and the simpler steps, come after
            cuts = cuts || cut;
            if (cut && len == piece && (at % piece == 0 || at + piece == n))
                took = takes(*next);
        }
        if (took)
            continue;
        if (piece > 1) {
            piece = (piece + 1) / 2;
            continue;
        }
        seq = s.shrinks();
        while (!took && budget > 0) {
            auto next = seq.next();
            if (!next)
                break;
            size_t len = 0, at = 0;
            if (!cutOf(day, next->value(), &len, &at))
                took = takes(*next);
        }
        if (!took)
            break;
        piece = 0;
    }
    return {s.value(), fault};
}

QString caseText(unsigned long long seed, const Found &f)
{
    QStringList fault = f.fault.split(QLatin1Char('\n'));
    for (QString &l : fault)
        l.prepend(QStringLiteral("# "));
    return QStringLiteral("# seed %1, cut down to %2 steps\n%3\n%4\n")
        .arg(seed)
        .arg(f.day.size())
        .arg(fault.join(QLatin1Char('\n')), sim::dayText(f.day));
}

// Runs the day of each seed; a failing one is cut down, reported with its
// keys, and kept under Z7_SIM_OUT when that is set.
void simulate(unsigned long long first, int days, int shrinkBudget)
{
    const QString out = qEnvironmentVariable("Z7_SIM_OUT");
    for (int i = 0; i < days; ++i) {
        const unsigned long long seed = first + (unsigned long long)i;
        const rc::Shrinkable<sim::Day> s = dayOf(seed);
        const QString fault = runDay(s.value());
        // One line a day, so that a long run read before its end tells how far it went.
        std::printf("day %llu: %zu steps, %s\n", seed, s.value().size(), fault.isEmpty() ? "clean" : "FAILS");
        // What failed, before the cutting down: a day stopped while it is cut down still tells it.
        if (!fault.isEmpty())
            std::printf("  %s\n", fault.toUtf8().replace('\n', "\n  ").constData());
        std::fflush(stdout);
        if (fault.isEmpty())
            continue;
        const Found f = shrink(s, fault, shrinkBudget);
        const QString text = caseText(seed, f);
        if (!out.isEmpty()) {
            QDir().mkpath(out);
            EXPECT_TRUE(z7test::writeBytes(out + QStringLiteral("/seed-%1.day").arg(seed), text.toUtf8()));
        }
        ADD_FAILURE() << "the day of seed " << seed << " fails (" << s.value().size() << " steps); cut down:\n"
                      << text.toStdString() << "replay: Z7_SIM_DAYS=1 Z7_SIM_SEED=" << seed
                      << " build/tests/test_simulation --gtest_filter=DaySimulator.Random";
    }
}

// The suite's fixed seeds, a few days to a case so that CTest spreads them.
class DaySimulatorSeeds : public ::testing::TestWithParam<unsigned long long>
{
};

TEST_P(DaySimulatorSeeds, DaysRunClean)
{
    simulate(GetParam(), 3, 300);
}

INSTANTIATE_TEST_SUITE_P(DaySimulator, DaySimulatorSeeds,
                         ::testing::Values(1000ULL, 2000ULL, 3000ULL, 4000ULL, 5000ULL, 6000ULL, 7000ULL, 8000ULL));

// Days found failing, cut down and kept: each replays clean
// (Z7_SIM_KEPT=<name pattern> replays only the days it names).
TEST(DaySimulator, KeptDaysReplayClean)
{
    const QDir dir(z7test::fixturePath(QStringLiteral("simulation"), QString()));
    const QString only = qEnvironmentVariable("Z7_SIM_KEPT", QStringLiteral("*"));
    const QStringList files = dir.entryList({only.endsWith(QLatin1String(".day")) ? only : only + QStringLiteral(".day")},
                                            QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const QString text = z7test::readText(dir.filePath(f));
        sim::Day day;
        for (const QString &l : text.split(QLatin1Char('\n'))) {
            if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#')))
                continue;
            sim::Step s;
            ASSERT_TRUE(sim::Step::parse(l.trimmed(), &s)) << l.toStdString();
            day.push_back(s);
        }
        ASSERT_FALSE(day.empty());
        const QString fault = runDay(day);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
}

// The steps read back as they are written.
TEST(DaySimulator, StepsReadBackAsWritten)
{
    for (unsigned long long seed = 1; seed <= 20; ++seed)
        for (const sim::Step &s : dayOf(seed).value()) {
            sim::Step back;
            ASSERT_TRUE(sim::Step::parse(s.text(), &back)) << s.text().toStdString();
            EXPECT_TRUE(back == s) << s.text().toStdString() << " / " << back.text().toStdString();
        }
}

// A fault of one step far from both ends of a long day is cut down to that
// step within a small budget: trying the longest runs first kept the day
// whole. The fault is played by a stand-in for the till.
TEST(DaySimulator, ShrinkCutsALongDayDownToItsFailingStep)
{
    unsigned long long seed = 1;
    while (dayOf(seed).value().size() < 80)
        ++seed;
    const rc::Shrinkable<sim::Day> s = dayOf(seed);
    const sim::Step failing = s.value()[s.value().size() / 2];
    int runs = 0;
    const auto run = [&](const sim::Day &day) {
        ++runs;
        for (const sim::Step &x : day)
            if (x == failing)
                return QStringLiteral("step 1 (%1), keys: -\n  the receipt's total: 1, the ledger 2").arg(x.text());
        return QString();
    };
    const Found f = shrink(s, run(s.value()), 40, run);
    EXPECT_LE(runs, 41);
    ASSERT_EQ(f.day.size(), 1u) << "seed " << seed << ", " << s.value().size() << " steps:\n"
                                << sim::dayText(f.day).toStdString();
    EXPECT_TRUE(f.day[0] == failing) << f.day[0].text().toStdString();
}

// Long runs by hand or by scripts/simulate: Z7_SIM_DAYS days from
// Z7_SIM_SEED.
TEST(DaySimulator, Random)
{
    const int days = qEnvironmentVariableIntValue("Z7_SIM_DAYS");
    if (days <= 0)
        GTEST_SKIP() << "set Z7_SIM_DAYS (and Z7_SIM_SEED) to run";
    const unsigned long long seed = qEnvironmentVariable("Z7_SIM_SEED", QStringLiteral("1")).toULongLong();
    QElapsedTimer t;
    t.start();
    simulate(seed, days, qEnvironmentVariableIntValue("Z7_SIM_SHRINK") > 0 ? qEnvironmentVariableIntValue("Z7_SIM_SHRINK") : 400);
    std::printf("simulated %d days, seeds %llu..%llu, in %.1f s\n", days, seed, seed + days - 1, t.elapsed() / 1000.0);
}

} // namespace
