// The administrator's "Инкассация": the payout dialog of his report menu,
// offscreen, over the main register and, on a day of two registers, the
// second. The amounts are typed on the dialog's own keys and paid out on
// each register once; what the dialog shows (each register's cash before
// and after, what it tells) and the journal's "INKASS" records are set
// against the ledger, which books each payout the register made from the
// step's own amount.

#include "DayDesk.h"

#include "admin/win/Viplata.h"
#include "tables/TabDsr.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

namespace sim {

namespace {

// The dialog's window while it is shown.
QWidget *collectWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ViplataWin") && w->isVisible())
            return w;
    return nullptr;
}

// The key of the caption touched ("\" for a line break); false when the
// window has none.
bool touchKey(QWidget *w, const QString &caption)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char('\\')) == caption && b->isVisible()) {
            b->click();
            return true;
        }
    return false;
}

QString labelText(QWidget *w, const char *name)
{
    const QLabel *l = w->findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("(no label %1)").arg(QString::fromLatin1(name));
}

// What the dialog's message window tells, empty when it is hidden.
QString toldIn(QWidget *w)
{
    const QLabel *l = w->findChild<QLabel *>(QStringLiteral("Message"));
    return l && l->isVisible() ? l->text() : QString();
}

QString cashShown(Money m)
{
    return QStringLiteral("=") + Ledger::money(m);
}

} // namespace

QString DayDesk::collect(const Step &s)
{
    QFile screen(QStringLiteral(":/data/sys/kviplata.xml"));
    if (tabDsr->xmlFileParser(&screen) != 0)
        return QStringLiteral("the payout dialog's screen does not load");
    if (!adm) {
        const QString e = admUp();
        if (!e.isEmpty())
            return e;
    }
    // Each payout asked: the register (true the main), the amount, whether
    // the register has it to pay.
    struct Ask {
        bool main;
        Money amount;
    };
    std::vector<Ask> asks;
    collectAsked.clear();
    const auto part = [&s](Money drawer, int salt) {
        return drawer > 0 ? 1 + (Money(s.a) * 7 + salt) % qMin(drawer, Money(999999999)) : Money(100);
    };
    const int how = s.b % 4;
    const bool second = dfr != nullptr;
    if (how == 3)
        asks.push_back({true, qMin(Money(999999999), qMax(Money(0), L.drawer) + 1 + s.a % 1000)});
    if (how != 2 || !second)
        asks.push_back({true, part(L.drawer, 0)});
    if (how == 1 || how == 2)
        asks.push_back({false, part(L.dopDrawer, 3)});
    const auto keptWin = KasAdmRpt::viplataWin;
    Viplata::install();
    const auto keptHook = qScopeGuard([keptWin] { KasAdmRpt::viplataWin = keptWin; });
    keys.last() += QStringLiteral("REG [Инкассация]");
    bool shown = false, gone = false;
    const auto script = [&]() {
        QWidget *w = collectWindow();
        if (!w) {
            faults << QStringLiteral("the payout dialog does not show");
            return;
        }
        shown = true;
        same(&faults, QStringLiteral("the main register's cash the dialog shows"), labelText(w, "OsnFR"),
             cashShown(L.drawer));
        same(&faults, QStringLiteral("the second register's cash the dialog shows"), labelText(w, "DopFR"),
             second ? cashShown(L.dopDrawer) : QStringLiteral("--------------"));
        bool paidMain = false, paidDop = false;
        for (const Ask &a : asks) {
            const QString amount = Ledger::money(a.amount);
            const QString key = a.main ? QStringLiteral("Осн.ФР\\ИНКАССАЦИЯ") : QStringLiteral("Доп.ФР\\ИНКАССАЦИЯ");
            keys.last() += QStringLiteral(" %1 %2").arg(amount, a.main ? QStringLiteral("OSNFR") : QStringLiteral("DOPFR"));
            collectAsked.emplace_back(a.main, a.amount);
            // The power gone, the dialog takes no more keys.
            for (const QChar c : amount + QLatin1Char('\n')) {
                if (cutStopped()) {
                    gone = true;
                    return;
                }
                if (!touchKey(w, c == QLatin1Char('\n') ? key : QString(c))) {
                    faults << QStringLiteral("the payout dialog has no key ") + (c == QLatin1Char('\n') ? key : QString(c));
                    return;
                }
            }
            if (cutStopped()) {
                gone = true;
                return;
            }
            const QString told = toldIn(w);
            const Money drawer = a.main ? L.drawer : L.dopDrawer;
            const bool done = a.main ? paidMain : paidDop;
            if (!a.main && !second) {
                same(&faults, QStringLiteral("the payout on a second register the day has none"), told,
                     QStringLiteral("Нет Дополнительного ФР"));
                continue;
            }
            if (done) {
                same(&faults, QStringLiteral("a second payout on the register in one run"), told,
                     a.main ? QStringLiteral("Выплата по Основному ФР уже сделана")
                            : QStringLiteral("Выплата по Дополнительному ФР уже сделана"));
                continue;
            }
            if (a.amount > drawer) {
                // More than the register holds: it refuses, told with its text.
                if (!told.startsWith(a.main ? QStringLiteral("Ошибка ФР ") : QStringLiteral("Ошибка Доп. ФР "))
                    || !told.contains(QStringLiteral("В ФР нет денег для выплаты")))
                    faults << QStringLiteral("a payout of %1 out of %2 is told \"%3\", not the register's refusal")
                                  .arg(amount, Ledger::money(drawer), told);
                keys.last() += QStringLiteral(" [refused]");
                continue;
            }
            // Anything else (a disk that failed the payout's mark, or its
            // record, and went on) ends the administrator's keys there: the
            // registers stay as the uncut run had them at that key.
            if (told != QStringLiteral("Инкассация %1 выполнена.").arg(amount)) {
                faults << QStringLiteral("the payout of %1 tells \"%2\"").arg(amount, told);
                keys.last() += QStringLiteral(" [told: %1]").arg(told);
                return;
            }
            // Paid: into the ledger at once, so that a cut after it finds it.
            if (a.main) {
                L.bookCash(false, a.amount);
                L.payoutsUnlisted.add(a.amount);  // a sum record alone, no document of its lines
                paidMain = true;
            } else {
                L.dopPayouts += a.amount;
                ++L.dopPayoutCount;
                L.dopDrawer -= a.amount;
                paidDop = true;
            }
            same(&faults, QStringLiteral("the register's cash the dialog shows after the payout"),
                 labelText(w, a.main ? "OsnFR" : "DopFR"), cashShown(a.main ? L.drawer : L.dopDrawer));
        }
        if (cutStopped()) {
            gone = true;
            return;
        }
        keys.last() += QStringLiteral(" SOHRAN");
        if (!touchKey(w, QStringLiteral("ВЫХОД")))
            faults << QStringLiteral("the payout dialog has no exit key");
    };
    const auto keptAnswer = windowAnswer;
    windowAnswer = [] { return collectWindow() != nullptr; };
    const int inkassBefore = journalRecs(QStringLiteral("INKASS")).size();
    const Ledger before = L;
    QTimer::singleShot(0, desk.get(), [&]() {
        script();
        // A dialog the script left open (the power gone, a key missing) closes.
        if (QWidget *w = collectWindow())
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
    });
    const int rc = adm->execReport(QStringLiteral("Инкассация"), &parent);
    windowAnswer = keptAnswer;
    if (gone || cutStopped())
        return QString();
    if (!shown)
        return QStringLiteral("the payout dialog does not open: %1 %2").arg(rc).arg(adm->getLastMsg());
    if (!faults.isEmpty())
        return QString();
    same(&faults, QStringLiteral("the payout dialog's end"), rc, 0);
    // Each payout the registers made is in the journal once, by its amount
    // and register.
    QStringList got, want;
    const QList<QByteArray> recs = journalRecs(QStringLiteral("INKASS"));
    for (int i = inkassBefore; i < recs.size(); ++i) {
        QByteArray x = recs[i];
        got << QStringLiteral("%1/%2").arg(Ledger::money(TabDsr::int64FromRec(&x, j().s1Summa)))
                   .arg(TabDsr::intFromRec(&x, j().s1Fr));
    }
    if (L.payouts != before.payouts)
        want << QStringLiteral("%1/0").arg(Ledger::money(L.payouts - before.payouts));
    if (L.dopPayouts != before.dopPayouts)
        want << QStringLiteral("%1/1").arg(Ledger::money(L.dopPayouts - before.dopPayouts));
    same(&faults, QStringLiteral("the journal's payout records of the dialog"), got.join(QLatin1Char(' ')),
         want.join(QLatin1Char(' ')));
    return QString();
}

// The opening after a cut of the step tells of the payout the power cut
// short: done (journalled then, or before the start) when the register's
// state after the cut holds it, not done when it holds nothing of it.
void DayDesk::checkCollectTold(const QString &what)
{
    static const QRegularExpression told(QStringLiteral(
        "^Инкассация / Инкассация ([0-9]+\\.[0-9]{2}) по (Основному|Дополнительному) ФР (выполнена до перезапуска "
        "кассы(?: и записана в журнал смены)?|не выполнена на ФР\\. Выполните её снова)\\.$"));
    const QRegularExpressionMatch m = told.match(openingTold);
    if (!m.hasMatch() || !cut || !cut->count) {
        faults << what + QStringLiteral(": the desk tells at its opening \"%1\"").arg(openingTold);
        return;
    }
    const bool main = m.captured(2) == QStringLiteral("Основному");
    bool asked = false;
    for (const auto &a : collectAsked)
        asked = asked || (a.first == main && Ledger::money(a.second) == m.captured(1));
    if (!asked) {
        faults << what + QStringLiteral(": the desk tells of a payout the step never asked: \"%1\"").arg(openingTold);
        return;
    }
    // What the state holds of the step's payouts on that register (the
    // administrator's payout between the start and the opening apart).
    const Ledger &start = cut->count->start;
    const Money paid = main ? L.payouts - start.payouts - (betweenCash < 0 ? -betweenCash : 0)
                            : L.dopPayouts - start.dopPayouts;
    const bool done = m.captured(3).startsWith(QStringLiteral("выполнена"));
    same(&faults, what + QStringLiteral(": the payout told ") + (done ? QStringLiteral("done") : QStringLiteral("not done")),
         Ledger::money(paid), done ? m.captured(1) : Ledger::money(0));
    keys.last() += QStringLiteral(" [told: %1]").arg(openingTold);
}

} // namespace sim
