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

// One day on a fresh till in a fresh folder, cut at a write of a step when
// `cut` is set: the fault it found, or empty.
QString runDay(const sim::Day &day, sim::DayCut *cut = nullptr)
{
    struct Till : sim::DayDesk {
    } till;
    till.cut = cut;
    till.SetUp();
    QString fault;
    if (till.failedFatally())
        fault = QStringLiteral("the till does not start");
    else
        fault = till.play(day);
    till.TearDown();
    return fault;
}

// The steps of a seed's day (a day of about 50 steps); with `returns` a day
// of sales and their returns across the power's cuts.
rc::Shrinkable<sim::Day> dayOf(unsigned long long seed, bool returns = false)
{
    return (returns ? sim::genReturnsDay() : sim::genDay())(rc::Random(seed), 100);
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
             const std::function<QString(const sim::Day &)> &run = [](const sim::Day &d) { return runDay(d); })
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

// Runs the day of each seed (of the returns' days with `returns`); a
// failing one is cut down, reported with its keys, and kept under
// Z7_SIM_OUT when that is set.
void simulate(unsigned long long first, int days, int shrinkBudget, bool returns = false)
{
    const QString out = qEnvironmentVariable("Z7_SIM_OUT");
    for (int i = 0; i < days; ++i) {
        const unsigned long long seed = first + (unsigned long long)i;
        const rc::Shrinkable<sim::Day> s = dayOf(seed, returns);
        const QString fault = runDay(s.value());
        // One line a day, so that a long run read before its end tells how far it went.
        std::printf("day %llu: %zu steps, %s\n", seed, s.value().size(), fault.isEmpty() ? "clean" : "FAILS");
        // What failed, before the cutting down: a day stopped while it is cut down still tells it.
        if (!fault.isEmpty())
            std::printf("  %s\n", fault.toUtf8().replace('\n', "\n  ").constData());
        std::fflush(stdout);
        if (fault.isEmpty())
            continue;
        const Found f = shrink(s, fault, shrinkBudget, [](const sim::Day &d) { return runDay(d); });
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

// Days of sales and their returns, a return's lines chosen as the power
// goes after earlier returns of the same sale, under every cash rounding:
// the money rules of a return taken up after a start.
class DaySimulatorReturns : public ::testing::TestWithParam<unsigned long long>
{
};

TEST_P(DaySimulatorReturns, DaysRunClean)
{
    simulate(GetParam(), 3, 300, true);
}

INSTANTIATE_TEST_SUITE_P(DaySimulator, DaySimulatorReturns, ::testing::Values(1100ULL, 2100ULL, 3100ULL, 4100ULL));

// ---- A step cut at each of its writes ----

// The day cut at the point: the step counted first, on a till of its own,
// when `count` holds no count yet. The fault, or empty.
QString cutDay(const sim::Day &day, const sim::CutPoint &p, sim::StepCount *count)
{
    if (!count->done) {
        sim::DayCut c{p, true, count};
        const QString f = runDay(day, &c);
        if (!f.isEmpty())
            return QStringLiteral("the day up to the step, uncut, fails: ") + f;
        if (!count->done)
            return QStringLiteral("the day has no step %1").arg(p.step + 1);
    }
    if (p.ask == sim::Ask::None && p.k > count->changes)
        return QStringLiteral("the step makes %1 changes, not %2").arg(count->changes).arg(p.k);
    if (p.ask != sim::Ask::None && size_t(p.k) > count->asks.size())
        return QStringLiteral("the step has %1 exchanges with the parties, not %2").arg(count->asks.size()).arg(p.k);
    sim::DayCut c{p, false, count};
    return runDay(day, &c);
}

struct StepCuts {
    int changes = 0, runs = 0;
    QStringList failing;  // each cut's text and its fault
};

// A failing cut kept as a day, its cut the last line, the step's changes
// as counted among its comments.
QString cutCaseText(const sim::Day &day, const sim::CutPoint &p, const QString &fault, const QStringList &changes,
                    const std::vector<std::pair<int, QString>> &asks)
{
    QStringList f = fault.split(QLatin1Char('\n'));
    for (int i = 0; i < changes.size(); ++i)
        f << QStringLiteral("change %1: %2").arg(i + 1).arg(changes[i]);
    for (size_t i = 0; i < asks.size(); ++i)
        f << QStringLiteral("exchange %1, after change %2: %3").arg(i + 1).arg(asks[i].first).arg(asks[i].second);
    for (QString &l : f)
        l.prepend(QStringLiteral("# "));
    return QStringLiteral("%1\n%2\n%3\n").arg(f.join(QLatin1Char('\n')), sim::dayText(day), p.text());
}

// A kept day's text: its steps, and its cut line when it has one. What
// does not read, into `bad`.
bool readDay(const QString &text, sim::Day *day, sim::CutPoint *cut, bool *cutAt, QString *bad)
{
    *cutAt = false;
    for (const QString &l : text.split(QLatin1Char('\n'))) {
        if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        if (l.startsWith(QLatin1String("cut-at "))) {
            if (!sim::CutPoint::parse(l.trimmed(), cut)) {
                *bad = l;
                return false;
            }
            *cutAt = true;
            continue;
        }
        sim::Step s;
        if (!sim::Step::parse(l.trimmed(), &s)) {
            *bad = l;
            return false;
        }
        day->push_back(s);
    }
    return true;
}

// Every change of the day's step cut once: the tear and what comes between
// taken in turn by k (k mod 4, k mod 7), or (`full`) each change under
// every tear and every between. A failing cut is kept under `out` when set.
// Of `parts` jobs sharing the step's cuts, this one runs every parts-th from
// `part`. The kept day's name begins with `tag` (a random day's seed). With
// `exchangesOnly` only the step's exchanges with the parties are cut.
StepCuts cutEveryChange(const sim::Day &day, int step, bool full, const QString &out = QString(), int part = 0,
                        int parts = 1, const QString &tag = QString(), bool exchangesOnly = false)
{
    StepCuts r;
    sim::StepCount count;
    sim::DayCut counting{sim::CutPoint{step, 1, z7test::Tear::Before, sim::Between::Nothing}, true, &count};
    const QString f = runDay(day, &counting);
    if (!f.isEmpty() || !count.done) {
        r.failing << QStringLiteral("step %1 not counted: %2").arg(step + 1).arg(f);
        return r;
    }
    r.changes = count.changes;
    std::printf("step %d (%s): %d changes to cut\n", step + 1,
                qPrintable(day[size_t(step)].text().section(QLatin1Char(' '), 0, 0)), r.changes);
    std::fflush(stdout);
    int n = 0;
    const int tears = int(z7test::Tear::TornOn) + 1;
    // The cuts at the step's changes, then at its exchanges with the parties
    // (each ask at every exchange; the between by turns).
    std::vector<sim::CutPoint> points;
    for (int k = 1; k <= (exchangesOnly ? 0 : count.changes); ++k)
        for (int t = 0; t < tears; ++t)
            for (int b = 0; b < int(sim::Between::Count); ++b)
                if (full || (t == k % tears && b == k % int(sim::Between::Count)))
                    points.push_back(sim::CutPoint{step, k, z7test::Tear(t), sim::Between(b)});
    for (int k = 1; k <= int(count.asks.size()); ++k)
        for (int a = int(sim::Ask::Before); a < int(sim::Ask::Count); ++a)
            for (int b = 0; b < int(sim::Between::Count); ++b)
                // (the power going after the answer needs a change after it)
                if ((full || b == (k + a) % int(sim::Between::Count))
                    && (a != int(sim::Ask::Answered) || count.asks[size_t(k) - 1].first < count.changes))
                    points.push_back(sim::CutPoint{step, k, z7test::Tear::After, sim::Between(b), sim::Ask(a)});
    for (const sim::CutPoint &p : points) {
        if (n++ % parts != part)
            continue;
        const int k = p.k;
        ++r.runs;
        // (the cut a run that crashes or hangs was at)
        std::printf("cutting %s\n", qPrintable(p.text()));
        std::fflush(stdout);
        const QString fault = cutDay(day, p, &count);
        if (fault.isEmpty())
            continue;
        r.failing << p.text() + QStringLiteral(": ") + fault;
        // Told as it fails: a run watching the log gives the rest of the
        // step's cuts their time, and a run stopped later still names it.
        std::printf("failing %s: %s\n", qPrintable(p.text()), qPrintable(fault.section(QLatin1Char('\n'), 0, 1)));
        std::fflush(stdout);
        if (!out.isEmpty()) {
            QDir().mkpath(out);
            static_cast<void>(z7test::writeBytes(  // the fault is reported all the same
                out + QStringLiteral("/cut-%1%2-%3-%4-%5-%6.day")
                          .arg(tag, QString(day[size_t(step)].text().section(QLatin1Char(' '), 0, 0)))
                          .arg(step + 1)
                          .arg(k)
                          .arg(QString::fromLatin1(p.ask != sim::Ask::None ? sim::askName(p.ask)
                                                                            : z7test::tearName(p.tear)),
                               QString::fromLatin1(sim::betweenName(p.between))),
                cutCaseText(day, p, fault, count.texts, count.asks).toUtf8()));
        }
    }
    std::printf("step %d (%s): %d changes, %zu exchanges, %d cuts%s, %d failing\n", step + 1,
                qPrintable(day[size_t(step)].text().section(QLatin1Char(' '), 0, 0)), r.changes, count.asks.size(), r.runs,
                parts > 1 ? qPrintable(QStringLiteral(" (share %1 of %2)").arg(part + 1).arg(parts)) : "",
                int(r.failing.size()));
    std::fflush(stdout);
    return r;
}

// A day that holds each step kind once: sales of every payment way, storno,
// cancel, a receipt postponed and taken back, a credit and its payment,
// returns by receipt (whole, a part of a line, the rest later), cash-in,
// payout, the paper-out retry, the register's refusal and retry, the bank's
// other amount, the Z, and a sale of the next shift; then under the cash
// rounding a receipt with a part by payment 4 the register held open at the
// paper out and cancelled, a purchase paid by the cash amount typed, the
// register's refusal of a receipt paid with more cash than due and its
// retry, the return of a rounded sale, and bottles sold with their EGAIS
// cheque; then under a rounding to 10 roubles half up a sale paid by its
// rounded total, a rounding down of 2.50 spread over its lines, and its
// return, and under a rounding to roubles up a sale paid by kind 3 and the
// cash handed over, the part by kind 3 taking the total's kopecks and the
// change given on the total, the rest offered first to kind 4 and refused;
// then a receipt under another tax system than the day's, taken from its
// lines' section, and one of sections under two systems, refused and
// cancelled; and last the administrator's "Инкассация" asking more than
// the drawer holds, refused, then paying out part of it.
sim::Day representativeDay()
{
    static const char *const steps[] = {
        "cash-in a=5000 b=0",
        "sale 0x1 1x2 exact a=1 b=0",
        "sale 2x1 3x500 tendered a=700 b=0",
        "sale 0x2 2x1 parts a=3000 b=500",
        "sale 1x1 card a=0 b=0",
        "sbp 0x1 a=0 b=0",
        "sale 2x1 kind3 a=0 b=0",
        "sale 1x2 kind4 a=0 b=0",
        "sale 0x1 2x1 cash+card a=2000 b=0",
        "sale 0x1 1x1 kind3+cash a=1500 b=0",
        "storno 0x2 1x1 exact a=1 b=0",
        "cancel 2x1 4x3 a=0 b=0",
        "postpone 0x1 1x1 exact a=0 b=0",
        "credit 0x1 2x1 a=0 b=0",
        "credit 0x1 2x1 a=0 b=2",
        "return-line a=0 b=8",
        "return a=0 b=0",
        "return a=2 b=0",
        "payout a=100 b=0",
        "paper-out 0x1 a=0 b=1",
        "paper-cancel 0x1 2x1 a=0 b=0",
        "fr-refuse 1x1 a=0 b=0",
        "card-term 0x1 a=0 b=2",
        "z a=0 b=0",
        "sale 0x1 exact a=0 b=0",
        "rounding a=1 b=0",
        "paper-cancel 0x1 2x1 a=1234 b=10",
        "purchase 0x1 2x1 a=0 b=3",
        "fr-refuse 0x1 2x1 a=777 b=4",
        "return a=17 b=0",
        "alcohol 0x1 a=1 b=0",
        "rounding a=900001 b=0",
        "sale 0x1 1x2 rounded a=0 b=0",
        "return a=19 b=0",
        "rounding a=800000 b=0",
        "sale 0x1 1x1 kind3+cash a=1500 b=14",
        "tax-system 0x1 1x2 a=0 b=0",
        "tax-system 2x1 a=3 b=1",
        "collect a=100 b=3",
    };
    sim::Day day;
    for (const char *t : steps) {
        sim::Step s;
        Z7_STEP(sim::Step::parse(QString::fromLatin1(t), &s));
        day.push_back(s);
    }
    return day;
}

// Each step of the representative day, a CTest case of its own: every
// change it makes cut once, the tear and the between taken in turn.
class DayCuts : public ::testing::TestWithParam<int>
{
};

TEST_P(DayCuts, EveryChangeOfTheStepCut)
{
    const sim::Day day = representativeDay();
    ASSERT_LT(size_t(GetParam()), day.size());
    const StepCuts r = cutEveryChange(day, GetParam(), false, qEnvironmentVariable("Z7_SIM_OUT"));
    EXPECT_GT(r.changes, 0) << "the step writes nothing";
    EXPECT_TRUE(r.failing.isEmpty()) << r.failing.size() << " of " << r.runs << " cuts fail:\n"
                                     << r.failing.join(QStringLiteral("\n\n")).toStdString();
}

// Its steps that write: a setting of the till (the cash rounding) writes
// nothing to cut.
std::vector<int> writingSteps()
{
    std::vector<int> r;
    const sim::Day day = representativeDay();
    for (size_t i = 0; i < day.size(); ++i)
        if (day[i].kind != sim::Kind::Rounding)
            r.push_back(int(i));
    return r;
}

INSTANTIATE_TEST_SUITE_P(RepresentativeDay, DayCuts, ::testing::ValuesIn(writingSteps()),
                         [](const ::testing::TestParamInfo<int> &i) {
                             QString kind = representativeDay()[size_t(i.param)].text().section(QLatin1Char(' '), 0, 0);
                             kind.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char('+'), QLatin1Char('_'));
                             return QStringLiteral("%1_%2").arg(i.param + 1, 2, 10, QLatin1Char('0')).arg(kind).toStdString();
                         });

// The draws of a step to cut in a random day, the next drawn while the one
// before writes nothing.
constexpr int cutDraws = 4;

// Long runs by hand or by scripts/simulate --cuts: Z7_SIM_CUTS=full cuts
// the steps Z7_SIM_CUT_STEPS (from 1, comma-separated; all when unset) of
// the representative day (or of the day kept in the file Z7_SIM_CUT_DAY,
// its cut line left out; with Z7_SIM_CUT_EXCHANGES=1 at its exchanges with
// the parties alone) at every change, under every tear and between
// (with Z7_SIM_CUT_SHARE=i/n the i-th of n shares of each step's cuts);
// Z7_SIM_CUTS=days cuts one step, drawn from the seed, of each of the
// Z7_SIM_DAYS days from Z7_SIM_SEED at every change (drawn again while the
// step drawn writes nothing). Failing cuts are kept under Z7_SIM_OUT, each
// told as it fails. Z7_SIM_CUTS=steps prints the representative day's
// length.
TEST(DayCuts, Random)
{
    const QString how = qEnvironmentVariable("Z7_SIM_CUTS");
    if (how.isEmpty())
        GTEST_SKIP() << "set Z7_SIM_CUTS=full or days to run";
    const QString out = qEnvironmentVariable("Z7_SIM_OUT");
    if (how == QLatin1String("steps")) {
        // For scripts/simulate, which shares the representative day's steps out.
        std::printf("the representative day: %zu steps\n", representativeDay().size());
        return;
    }
    QElapsedTimer t;
    t.start();
    int runs = 0, failing = 0, unwritten = 0;
    if (how == QLatin1String("full")) {
        sim::Day day = representativeDay();
        const QString file = qEnvironmentVariable("Z7_SIM_CUT_DAY");
        if (!file.isEmpty()) {
            day.clear();
            sim::CutPoint cut;
            bool cutAt = false;
            QString bad;
            ASSERT_TRUE(readDay(z7test::readText(file), &day, &cut, &cutAt, &bad)) << bad.toStdString();
            ASSERT_FALSE(day.empty()) << file.toStdString();
        }
        QList<int> steps;
        for (const QString &n : qEnvironmentVariable("Z7_SIM_CUT_STEPS").split(QLatin1Char(','), Qt::SkipEmptyParts))
            steps << n.toInt() - 1;
        if (steps.isEmpty())
            for (int i = 0; i < int(day.size()); ++i)
                steps << i;
        const QStringList share = qEnvironmentVariable("Z7_SIM_CUT_SHARE", QStringLiteral("1/1")).split(QLatin1Char('/'));
        const int part = share.value(0).toInt() - 1, parts = share.value(1).toInt();
        ASSERT_TRUE(share.size() == 2 && parts >= 1 && part >= 0 && part < parts) << "Z7_SIM_CUT_SHARE is i/n";
        for (int i : steps) {
            ASSERT_LT(size_t(i), day.size());
            const StepCuts r = cutEveryChange(day, i, true, out, part, parts, QString(),
                                              qEnvironmentVariableIntValue("Z7_SIM_CUT_EXCHANGES") > 0);
            runs += r.runs;
            failing += int(r.failing.size());
            for (const QString &f : r.failing)
                ADD_FAILURE() << f.toStdString();
        }
    } else {
        const int days = qMax(1, qEnvironmentVariableIntValue("Z7_SIM_DAYS"));
        const unsigned long long seed = qEnvironmentVariable("Z7_SIM_SEED", QStringLiteral("1")).toULongLong();
        for (int d = 0; d < days; ++d) {
            const unsigned long long s = seed + (unsigned long long)d;
            const sim::Day day = dayOf(s).value();
            if (day.empty()) {
                ++unwritten;
                std::printf("day %llu: no step drawn writes (the day has none), nothing cut\n", s);
                std::fflush(stdout);
                continue;
            }
            // A step that writes nothing (its lines all past the receipt's
            // maximum, a setting) has nothing to cut: another of the day is
            // drawn, a few times; a day none of whose draws writes is told
            // apart, not counted clean.
            StepCuts r;
            QList<int> drawn;
            for (int draw = 0; draw < cutDraws && r.changes == 0 && r.failing.isEmpty(); ++draw) {
                const int step = int((s * 2654435761ULL + (unsigned long long)draw * 40503ULL) % day.size());
                if (drawn.contains(step))
                    continue;
                drawn << step;
                std::printf("day %llu: step %d of %zu%s\n", s, step + 1, day.size(),
                            draw ? " (drawn again: the step before writes nothing)" : "");
                std::fflush(stdout);
                r = cutEveryChange(day, step, false, out, 0, 1, QStringLiteral("seed-%1-").arg(s));
            }
            if (r.changes == 0 && r.failing.isEmpty()) {
                ++unwritten;
                QStringList n;
                for (int x : drawn)
                    n << QString::number(x + 1);
                std::printf("day %llu: no step drawn writes (steps %s), nothing cut\n", s,
                            qPrintable(n.join(QLatin1Char(','))));
                std::fflush(stdout);
            }
            runs += r.runs;
            failing += int(r.failing.size());
            for (const QString &f : r.failing)
                ADD_FAILURE() << "seed " << s << ": " << f.toStdString();
        }
    }
    std::printf("cut %d times in %.1f s: %d failing, %d days with no step drawn that writes\n", runs,
                t.elapsed() / 1000.0, failing, unwritten);
}

// Days found failing, cut down and kept: each replays clean (a day with a
// cut line, cut there), but for a day named "open-...", a fault found and
// not mended yet, which must still fail. Z7_SIM_KEPT=<a part of a name, or a pattern>
// replays only the days whose names hold it; with Z7_SIM_OUT a failing day
// with a cut line is written there again with what the checks found and the
// step's changes (a new kept day made from its steps and its cut line alone).
// Sharded over CTest cases (the n-th of the days taken by the n-th case) so
// that they spread over the cores within a case's time limit.
constexpr int keptShares = 6;

class KeptDays : public ::testing::TestWithParam<int>
{
};

TEST_P(KeptDays, ReplayClean)
{
    const QDir dir(z7test::fixturePath(QStringLiteral("simulation"), QString()));
    const QString only = qEnvironmentVariable("Z7_SIM_KEPT");
    const QStringList all = dir.entryList({QStringLiteral("*%1*.day").arg(only)}, QDir::Files, QDir::Name);
    ASSERT_FALSE(all.isEmpty()) << dir.path().toStdString();
    QStringList files;
    for (int i = GetParam(); i < all.size(); i += keptShares)
        files << all[i];
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        const QString text = z7test::readText(dir.filePath(f));
        sim::Day day;
        sim::CutPoint cut;
        bool cutAt = false;
        QString bad;
        ASSERT_TRUE(readDay(text, &day, &cut, &cutAt, &bad)) << bad.toStdString();
        ASSERT_FALSE(day.empty());
        sim::StepCount count;
        const QString fault = cutAt ? cutDay(day, cut, &count) : runDay(day);
        if (f.startsWith(QLatin1String("open-"))) {
            // A fault found and not mended yet: the day fails until it is,
            // and its mend renames it.
            EXPECT_FALSE(fault.isEmpty()) << "the open fault's day replays clean: mended? rename it";
            std::printf("%s, still open: %s\n", qPrintable(f), qPrintable(fault.section(QLatin1Char('\n'), 0, 1)));
            continue;
        }
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        const QString out = qEnvironmentVariable("Z7_SIM_OUT");
        if (!fault.isEmpty() && cutAt && !out.isEmpty()) {
            QDir().mkpath(out);
            EXPECT_TRUE(z7test::writeBytes(out + QLatin1Char('/') + f, cutCaseText(day, cut, fault, count.texts, count.asks).toUtf8()))
                << out.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DaySimulator, KeptDays, ::testing::Range(0, keptShares));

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
// Z7_SIM_SEED (with Z7_SIM_RETURNS=1 the days of sales and their returns).
TEST(DaySimulator, Random)
{
    const int days = qEnvironmentVariableIntValue("Z7_SIM_DAYS");
    if (days <= 0)
        GTEST_SKIP() << "set Z7_SIM_DAYS (and Z7_SIM_SEED) to run";
    const unsigned long long seed = qEnvironmentVariable("Z7_SIM_SEED", QStringLiteral("1")).toULongLong();
    QElapsedTimer t;
    t.start();
    simulate(seed, days, qEnvironmentVariableIntValue("Z7_SIM_SHRINK") > 0 ? qEnvironmentVariableIntValue("Z7_SIM_SHRINK") : 400,
             qEnvironmentVariableIntValue("Z7_SIM_RETURNS") > 0);
    std::printf("simulated %d days, seeds %llu..%llu, in %.1f s\n", days, seed, seed + days - 1, t.elapsed() / 1000.0);
}

} // namespace
