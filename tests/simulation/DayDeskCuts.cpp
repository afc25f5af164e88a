// Power cuts of the simulated day at the moments money waits on the disk: a
// part of the payment entered and the receipt not yet closed, and a return
// whose lines are chosen but not yet refunded (the postponed receipt's cuts
// are in DayDeskReceipt.cpp). The receipt comes back with what the card or
// the return took, and what it then registers agrees with the ledger. An X
// report cut short by the power leaves the shift as it was. And a step cut
// at each of its writes (DayCuts.h): counted, cut, the shop's day between,
// the receipt left open taken up and the day gone on.

#include "DayDesk.h"

#include "common/OperatorMessage.h"
#include "devices/simulators/PpSimul.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"
#include "tables/TabDsr.h"
#include "ui/DlgErrWin.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace sim {

namespace {

// The payments of the open receipt by kind.
ByKind paidIn(JrnCurCh *c)
{
    c->tovReport();
    return ByKind{c->nal, c->opl2, c->opl3, c->opl4};
}

} // namespace

// Lines, a first part paid in cash ("ITOG" after its amount) or by card
// ("OPL2" after its amount, which takes the total's rounding remainder too;
// no bank terminal), the power cut, the receipt back, the rest paid in cash.
// The card part comes back with the receipt; a cash part is only typed, not
// yet taken, and may come back or not: the rest paid in cash is the same.
QString DayDesk::payCut(const Step &s)
{
    stornosOpen = LedgerCount();
    std::vector<LedgerLine> lines;
    QString e = enterLines(s.lines, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    Money total = 0;
    for (const LedgerLine &l : lines)
        total += l.amount();
    const bool byCard = s.b % 2;
    const Money frac = total % 100;
    // A cash part stays below what closes the receipt: the total, and under
    // the rounding its rounded total.
    const Money cap = okrSet.partCap(total);
    if (cap < 2)
        return payInCash(lines, QStringLiteral("the sale"));
    const Money part = 1 + s.a % (cap - 1);
    // The card part takes the kopecks the cash rounding would leave.
    const Money card = byCard ? qMin(total, part + okrSet.rest(total)) : 0;
    const Money okr = !byCard && rounding == 1 && frac && total >= 100 ? frac : 0;
    const Money due = total - okr;
    const ByKind k{due - card, card, 0, 0};
    typeKeys(Ledger::money(part) + (byCard ? QStringLiteral(" OPL2") : QStringLiteral(" ITOG")));
    if (!err().isEmpty())
        return QStringLiteral("the first part of the payment is refused: ") + err();
    if (desk->pjcc->getRecCount() == 0)
        return QStringLiteral("the receipt is closed by its first part");
    const auto entered = [&](const QString &what, bool cashMayGo) {
        desk->pjcc->tovReport();
        same(&faults, what + QStringLiteral(": the receipt's total"), qint64(desk->pjcc->itog), total);
        const ByKind got = paidIn(desk->pjcc);
        if (cashMayGo && !byCard && got == ByKind{})
            keys.last() += QStringLiteral(" [the cash part gone with the cut]");
        else
            same(&faults, what + QStringLiteral(": the part paid"), byKinds(got), byKinds({byCard ? 0 : part, card, 0, 0}));
    };
    entered(QStringLiteral("the first part entered"), false);
    if (!faults.isEmpty())
        return QString();
    e = cutWithReceipt(QStringLiteral("the receipt with a part of its payment"));
    if (!e.isEmpty())
        return e;
    entered(QStringLiteral("the receipt back after the cut"), true);
    if (!faults.isEmpty())
        return QString();
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    if (err().isEmpty() && desk->pjcc->getRecCount() != 0 && paidIn(desk->pjcc) != ByKind{}) {
        // A receipt back with a part paid shows first the payment window
        // with the rest; the key again pays it.
        if (!desk->isNdoOtkr())
            return QStringLiteral("the receipt back with a part paid shows no payment window");
        typeKeys(QStringLiteral("ITOG"));
    }
    if (!err().isEmpty())
        return QStringLiteral("the rest of the payment after the cut is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt paid after the cut is not registered");
    const QString what = QStringLiteral("the receipt paid in part before the cut");
    checkReceipt(what, due, k, k[0], 0, false, okr);
    bookSale(what, lines, due, k, okr);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// The return's lines in the open receipt and the power cut before its
// refund: the return is back whole, of the same kind and of the total its
// lines come to.
QString DayDesk::cutInReturn(Money total)
{
    desk->pjcc->tovReport();
    same(&faults, QStringLiteral("the return's total before the cut"), Money(desk->pjcc->itog), total);
    const int type = desk->pjcc->chekType;
    const QString e = cutWithReceipt(QStringLiteral("the return with its lines chosen"));
    if (!e.isEmpty())
        return e;
    desk->pjcc->tovReport();
    same(&faults, QStringLiteral("the return's total after the cut"), Money(desk->pjcc->itog), total);
    same(&faults, QStringLiteral("the return's receipt type after the cut"), desk->pjcc->chekType, type);
    same(&faults, QStringLiteral("the desk's receipt type after the cut"), desk->chekType, type);
    return QString();
}

QString DayDesk::cutMidWrite(const QString &file, quint64 at, const std::function<QString()> &act)
{
    bool stopped = false;
    {
        z7test::DiskStopsMidWrite stop(file, at);
        if (!stop.ready())
            return QStringLiteral("the disk cannot be made to stop");
        const QString e = act();
        if (!e.isEmpty())
            return e;
        stopped = stop.stopped();
    }
    keys.last() += QStringLiteral(" [power cut%1 at byte %2 of %3]")
                       .arg(stopped ? QString() : QStringLiteral(" after"))
                       .arg(at)
                       .arg(QFileInfo(file).fileName());
    const QString e = restart();
    if (!e.isEmpty())
        return e;
    clearError();
    return QString();
}

// An X report with the disk stopping at a byte of the shift journal or of
// the register's tape (a % 2) as it prints, every later write lost, as at a
// power cut; the till made again. (The register keeps nothing of an X in
// its memory.) A report counts no money: the X printed after the start
// shows the shift as the ledger has it, and so do the administrator's
// reports.
QString DayDesk::xCut(const Step &s)
{
    const bool onTape = s.a % 2;
    const QString file = onTape ? fr.tapePath() : dat(QStringLiteral("pkm.jrn"));
    const quint64 at = quint64(s.b % 400);
    // The tape starts empty, so that the cut falls inside the report.
    if (!z7test::writeBytes(fr.tapePath(), QByteArray()))
        return QStringLiteral("the register's tape cannot be emptied");
    const QString e = cutMidWrite(file, at, [&] { return choose(QStringLiteral("Отчёт без гашения")); });
    if (!e.isEmpty())
        return e;
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("a receipt is open after a cut inside the X report");
    return report(false);
}

// ---- A step cut at each of its writes ----

namespace {

const char *const betweenNames[] = {"nothing", "admin", "admin-cash", "register-x", "other-cashier", "paper-out",
                                    "disk-full"};

// The place of the shift's state in a register's key.
constexpr int smenaField = 2;

// The register's registers that count documents and money.
QString regsKey(const FrSimRegs &r)
{
    const std::initializer_list<qint64> v{r.lastChek, r.lastZ,   r.smenaStat, r.kolprd,  r.sumprd,  r.sumprdnal,
                                          r.sumprdopl2, r.sumprdopl3, r.sumprdopl4, r.kolvprd, r.sumvprd, r.sumvprdnal,
                                          r.sumvprdopl2, r.sumvprdopl3, r.sumvprdopl4, r.kolpok, r.sumpok, r.kolvpok,
                                          r.sumvpok,  r.kolvnes, r.sumvnes,  r.kolvipl, r.sumvipl, r.kolotm,
                                          r.sumotm,   r.sumkasnal, r.itgsum,   r.kolkorrprih, r.sumkorrprih,
                                          r.kolkorrrash, r.sumkorrrash};
    QStringList out;
    for (qint64 x : v)
        out << QString::number(x);
    return out.join(QLatin1Char(','));
}

// The shifts a register's key says its register closed: the main one's, or
// the second one's.
int closedShifts(const QString &key, bool second)
{
    constexpr int lastZField = 1;
    const int at = (second ? int(regsKey(FrSimRegs()).count(QLatin1Char(','))) + 1 : 0) + lastZField;
    return key.section(QLatin1Char(','), at, at).toInt();
}

// Where the messages to the operator go on a day with a cut.
QStringList *toldTo = nullptr;
OperatorMessageHook keptMessageHook = nullptr;

void toldHook(const QString &title, const QString &text)
{
    if (toldTo)
        *toldTo << title + QStringLiteral(": ") + text;
}

// A payment record of kind k into the payments by kind: the cash handed
// over less its change, or a kind's amount. False for another record.
bool addPayment(const Jrn &j, const QString &k, QByteArray x, ByKind *p)
{
    if (k == QLatin1String("NAL")) {
        (*p)[0] += TabDsr::int64FromRec(&x, j.s2Summa) - TabDsr::int64FromRec(&x, j.s2Summa2);
        return true;
    }
    if (k.startsWith(QLatin1String("OPL")) && k.size() == 4 && k.at(3) >= QLatin1Char('2') && k.at(3) <= QLatin1Char('4')) {
        (*p)[size_t(k.at(3).digitValue() - 1)] = TabDsr::int64FromRec(&x, j.s1Summa);
        return true;
    }
    return false;
}

// The records the desk adds as it totals, registers and closes a receipt.
const QStringList closeMarks{QStringLiteral("ITOG"),    QStringLiteral("ITOGFR"),      QStringLiteral("NLGTOV"),
                             QStringLiteral("NLGPI"),   QStringLiteral("CHEKKON"),     QStringLiteral("CHEKREGNACH"),
                             QStringLiteral("FRERR"),   QStringLiteral("BANKCHEK"),    QStringLiteral("BANKOTM"),
                             QStringLiteral("KUPNOM")};

// An amount typed on the keys before a payment key: "331.24".
bool isAmount(const QString &w)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return re.match(w).hasMatch();
}

// The payment and cancel keys: the cashier's last word on a receipt (the
// prepayment key settles the rest after a cash part paid by the cash key).
bool closingKey(const QString &w)
{
    return w == QLatin1String("ITOG") || w == QLatin1String("OPL2") || w == QLatin1String("OPL3")
           || w == QLatin1String("OPL4") || w == QLatin1String("OTMCHEK") || w == QLatin1String("VNES")
           || w == QLatin1String("VIPL") || w == QLatin1String("PSROPL2");
}

} // namespace

const char *betweenName(Between b)
{
    return int(b) >= 0 && int(b) < int(Between::Count) ? betweenNames[int(b)] : "?";
}

QString CutPoint::text() const
{
    return QStringLiteral("cut-at %1 %2 %3 %4")
        .arg(step + 1)
        .arg(k)
        .arg(QString::fromLatin1(ask != Ask::None ? askName(ask) : z7test::tearName(tear)),
             QString::fromLatin1(betweenName(between)));
}

bool CutPoint::parse(const QString &line, CutPoint *out)
{
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.size() != 5 || w[0] != QLatin1String("cut-at"))
        return false;
    CutPoint p;
    bool ok1 = false, ok2 = false;
    p.step = w[1].toInt(&ok1) - 1;
    p.k = w[2].toInt(&ok2);
    if (!ok1 || !ok2 || p.step < 0 || p.k < 1 || (!z7test::tearOf(w[3], &p.tear) && !askOf(w[3], &p.ask)))
        return false;
    for (int b = 0; b < int(Between::Count); ++b)
        if (w[4] == QLatin1String(betweenNames[b])) {
            p.between = Between(b);
            *out = p;
            return true;
        }
    return false;
}

void DayDesk::cutsUp()
{
    disk.reset(new z7test::CutDisk(srabPath));
    exchanges.disk = disk.get();
    toldTo = &told;
    keptMessageHook = setOperatorMessageHook(&toldHook);
    // A window that waits for the cashier is told, and closed; one the step
    // answers itself (windowAnswer) is left to that answer.
    windowWatch.reset(new QTimer);
    windowWatch->setInterval(1000);
    QObject::connect(windowWatch.get(), &QTimer::timeout, [this] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || (windowAnswer && windowAnswer()))
            return;
        QStringList texts;
        for (const QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        told << QStringLiteral("the window \"%1\": %2").arg(w->windowTitle(), texts.join(QLatin1Char(' ')));
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    windowWatch->start();
}

void DayDesk::cutsDown()
{
    if (!disk)
        return;
    windowWatch.reset();
    setOperatorMessageHook(keptMessageHook);
    toldTo = nullptr;
    exchanges.disk = nullptr;
    disk.reset();
}

QString DayDesk::registerKey() const
{
    return regsKey(fr.r) + (dfr ? QStringLiteral(",") + regsKey(dfr->r) : QString());
}

namespace {

// A register's key moved by what the shop did between the cut and the
// opening (`before` to `after`).
QString shifted(const QString &key, const QString &before, const QString &after)
{
    const QStringList k = key.split(QLatin1Char(',')), b = before.split(QLatin1Char(',')),
                      a = after.split(QLatin1Char(','));
    if (k.size() != b.size() || b.size() != a.size())
        return key;
    // The shift's state is no count: a shift the shop's document opened is
    // the one the step's receipt would have opened.
    const int fields = int(regsKey(FrSimRegs()).count(QLatin1Char(','))) + 1;
    QStringList out;
    for (int i = 0; i < k.size(); ++i)
        out << (i % fields == smenaField && a[i] != b[i]
                    ? a[i]
                    : QString::number(k[i].toLongLong() + a[i].toLongLong() - b[i].toLongLong()));
    return out.join(QLatin1Char(','));
}

// Whether two keys of the registers hold the same counts: they differ in
// a shift's state at most (a shift opened counts no document).
bool sameCounts(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char(',')), y = b.split(QLatin1Char(','));
    if (x.size() != y.size())
        return false;
    const int fields = int(regsKey(FrSimRegs()).count(QLatin1Char(','))) + 1;
    for (int i = 0; i < x.size(); ++i)
        if (i % fields != smenaField && x[i] != y[i])
            return false;
    return true;
}

// The receipts cancelled in the uncut step as the receipt open at the key
// `from` (or opened by it) was left: those the step cancelled before it,
// and its own cancel once its key was begun before the change `before` (all
// its keys typed again, whatever closed it), as the key after its close
// began. A later receipt of the step was never begun. None when the step
// had no other receipt (its last key's own rules hold) or never closed it.
const StepCount::Receipt *cancelledBy(const StepCount &c, size_t from, int before)
{
    size_t opened = from;
    while (opened > 0 && !c.receipts[opened - 1].text.isEmpty())
        --opened;
    size_t shut = from + 1;
    while (shut < c.receipts.size() && !c.receipts[shut].text.isEmpty())
        ++shut;
    const auto held = [](const StepCount::Receipt &r) { return !r.text.isEmpty(); };
    const bool other = std::any_of(c.receipts.cbegin(), c.receipts.cbegin() + std::ptrdiff_t(opened), held)
                       || std::any_of(c.receipts.cbegin() + std::ptrdiff_t(std::min(shut, c.receipts.size())),
                                      c.receipts.cend(), held);
    if (!other)
        return nullptr;
    bool pressed = before == std::numeric_limits<int>::max();
    for (size_t i = opened; i < shut && i < c.receipts.size(); ++i)
        pressed = pressed
                  || (c.receipts[i].word && c.receipts[i].key == QLatin1String("OTMCHEK") && c.receipts[i].at <= before);
    if (!pressed)
        return &c.receipts[opened];
    size_t next = shut;
    while (next < c.receipts.size() && !c.receipts[next].word)
        ++next;
    return next < c.receipts.size() ? &c.receipts[next] : nullptr;
}

} // namespace

// A Z over two registers counted for its cuts (`counted` the register
// states counted before its key, else none): each state the key passed the
// registers through before its last, the main register's shift closed and
// the second's still open, holds the main shift closed (the ledger closes
// both once the key is done).
void DayDesk::countMainClosedFirst(size_t counted)
{
    if (counted == 0 || !dfr)
        return;
    std::vector<StepCount::Register> &st = cut->count->registers;
    const QString &before = st[counted - 1].key;
    for (size_t i = counted; i + 1 < st.size(); ++i)
        if (closedShifts(st[i].key, false) != closedShifts(before, false)
            && closedShifts(st[i].key, true) == closedShifts(before, true)) {
            Ledger &l = st[i].ledger;
            l.grand += l.takings();
            l.closeMainShift();
        }
}

void DayDesk::countWentOnState()
{
    if (!cut || cut->counting || !disk || cut->at.tear != z7test::Tear::TornOn || !disk->stopped()
        || !faults.isEmpty())
        return;
    // A state the uncut run held in the registers' memory only (taken back
    // by its own power cut) has no ledger of its own: counted anew.
    const QString key = registerKey();
    for (const StepCount::Register &r : cut->count->registers)
        if (!r.unsaved && r.key == key)
            return;
    cut->wentOnStates.push_back({key, cut->count->changes, L});
}

// The ledger of a register's state the step reached, but for the bank
// terminal's day: the terminal is a device of its own, which the till's
// power does not reach, and after the cut its day takes nothing more of the
// step (the desk has it only while a step of the terminal runs, and for a
// refund by reference number back after the cut, which its day does not
// count).
void DayDesk::adopt(const Ledger &l)
{
    const int termCount = L.termCount;
    const Money termSum = L.termSum;
    L = l;
    L.termCount = termCount;
    L.termSum = termSum;
    bookBetweenCash();
}

// The administrator's cash-in or payout made between the cut and the
// opening, into the ledger: before any cashier signed in to the shift (after
// a Z) it counts in no cashier's block; after the table's cashier's sign-in,
// the journal's last, in that cashier's (the administrator's sign-in is none
// of a cashier's).
void DayDesk::bookBetweenCash()
{
    if (betweenCash == 0)
        return;
    const bool in = betweenCash > 0;
    bookCashOp(in, qAbs(betweenCash));
    if (betweenUnsigned)
        (in ? L.cashInUnsigned : L.payoutsUnsigned).add(qAbs(betweenCash));
    else if (betweenTable)
        (in ? L.cashInTable : L.payoutsTable).add(qAbs(betweenCash));
}

// The open receipt as the cashier has it: its kind, its goods lines, its
// payments and every other record by its kind but the desk's own marks of
// its close (the times and numbers of its heading left out); empty when
// none is open.
QString DayDesk::receiptText(JrnCurCh *c)
{
    if (!c || c->getRecCount() == 0)
        return QString();
    QStringList out;
    for (int i = 0; i < c->getRecCount(); ++i) {
        QByteArray x = c->getRec(i);
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH"))
            out << k + QLatin1Char(' ') + QString::number(TabDsr::intFromRec(&x, j().kiChekType));
        else if (k == QLatin1String("TOV"))
            out << QStringLiteral("TOV %1 x%2 =%3")
                       .arg(Ledger::money(TabDsr::int64FromRec(&x, j().jtCena)))
                       .arg(TabDsr::int64FromRec(&x, j().tovKolvo))
                       .arg(Ledger::money(TabDsr::int64FromRec(&x, j().tovSumma)));
        else if (k == QLatin1String("NAL"))
            out << k + QLatin1Char(' ')
                       + Ledger::money(TabDsr::int64FromRec(&x, j().s2Summa) - TabDsr::int64FromRec(&x, j().s2Summa2));
        else if ((k.startsWith(QLatin1String("OPL")) && k.size() == 4) || k == QLatin1String("OPLBON"))
            out << k + QLatin1Char(' ') + Ledger::money(TabDsr::int64FromRec(&x, j().s1Summa));
        else if (!closeMarks.contains(k))
            out << k;
    }
    return out.join(QStringLiteral("; "));
}

// The uncut run of the step: its changes counted, and as each goes and each
// key begins, the register's state (the ledger kept for the state left) and
// the open receipt's.
QString DayDesk::countStep(const Step &s)
{
    StepCount &c = *cut->count;
    c = StepCount();
    c.start = L;
    c.registers.push_back({registerKey(), 0, Ledger()});
    keyed = KeyedReceipt();
    receiptsSeen = 0;
    QString shown;  // the open receipt's text as last seen
    // The cancel key's booking in the ledger, taken at the key after it.
    std::optional<LedgerCount> cancelFrom;
    const auto seen = [&](bool word, int at, const QString &w = QString(), bool menu = false) {
        // The desk made again inside the step (its own power cut) holds no
        // receipt until its opening brings the open one back: no close.
        const QString t = receiptText(desk ? desk->pjcc : nullptr);
        if (!reopening && !t.isEmpty() && shown.isEmpty())
            ++receiptsSeen;
        if (!reopening)
            shown = t;
        if (word && cancelFrom) {
            if (L.cancelled.count == cancelFrom->count + 1)
                c.cancelTotal = L.cancelled.total - cancelFrom->total;
            cancelFrom.reset();
        }
        if (!reopening && (word || menu || c.receipts.empty() || c.receipts.back().text != t)) {
            c.receipts.push_back({at, word, w, t});
            if (word && !t.isEmpty()) {
                c.receipts.back().match = receiptMatch(desk->pjcc);
                c.receipts.back().ledger = keyedNow();
            }
            c.receipts.back().menu = menu;
            c.receipts.back().atTerminal = term && pinpad == term.get();
            c.receipts.back().termCount = L.termCount;
            c.receipts.back().termSum = L.termSum;
            c.receipts.back().bonusRow = bonusRowOn;
            c.receipts.back().prompted = word && desk && !desk->txtInpDone;
            c.receipts.back().cancelled = L.cancelled;
            c.receipts.back().shifts = L.shifts;
        }
        if (!reopening && desk && desk->splitMain && desk->psjcc && desk->psjcc->getRecCount() > 0) {
            const QString whole = receiptText(desk->psjcc);
            if (c.wholeOnDisk.empty() || c.wholeOnDisk.back().second != whole)
                c.wholeOnDisk.emplace_back(at, whole);
        }
        const QString key = registerKey();
        if (key != c.registers.back().key) {
            c.registers.back().ledger = L;
            // Back at a state it held before (its counts only grow): what it
            // held since was in its memory only, taken back by the step's
            // own power cut and its start.
            for (size_t i = c.registers.size(); i-- > 0;)
                if (c.registers[i].key == key) {
                    for (size_t u = i + 1; u < c.registers.size(); ++u)
                        c.registers[u].unsaved = true;
                    break;
                }
            c.registers.push_back({key, at, Ledger()});
        }
    };
    seen(true, 0);
    disk->onChange = [&](int n) { seen(false, n - 1); };
    QString before;  // the word typed before this one
    wordSeen = [&](const QString &w) {
        // A key typed into the desk's prompt (the price it asked) answers
        // the prompt: it pays nothing and closes no receipt.
        const bool intoPrompt = desk && !desk->txtInpDone;
        seen(true, disk->counted(), w);
        if (w == QLatin1String("OTMCHEK")) {
            c.cancelTotal = 0;
            cancelFrom = L.cancelled;
        }
        if (closingKey(w) && !intoPrompt) {
            c.lastKey = w;
            c.lastAmount = isAmount(before) ? before : QString();
            c.lastKeyAt = c.receipts.size() - 1;
        }
        before = w;
    };
    // An entry of the menu is no key (nothing of it is typed again), but
    // what it asks of the terminal (its day closed) is done after the key
    // before it ends.
    menuSeen = [&] { seen(false, disk->counted(), QString(), true); };
    disk->count();
    exchanges.count();
    const QString e = runStep(s);
    c.asks = exchanges.counted;
    exchanges.stop();
    disk->stopCounting();
    disk->onChange = nullptr;
    wordSeen = nullptr;
    menuSeen = nullptr;
    keyed = KeyedReceipt();  // (its lines the step's own, gone with it)
    seen(true, disk->counted());
    c.registers.back().ledger = L;
    c.changes = disk->counted();
    c.texts = disk->changes();
    c.slips = term ? term->rrnCounter : 0;
    c.done = true;
    return e;
}

// The step cut at its k-th change: what the step saw after it goes with the
// power; the register and the journal start again, the shop's day goes on
// between, the cashier opens the desk, finishes the receipt left open and
// takes the next. The ledger is the uncut run's at the documents the
// register counted; everything else is checked against it.
QString DayDesk::cutStep(const Step &s)
{
    const StepCount &c = *cut->count;
    const CutPoint &p = cut->at;
    const CutPoint given = p;
    const auto keptPoint = qScopeGuard([this, given] { cut->at = given; });
    disk->count();
    // A cut at an exchange stops the disk as the party has the request (or
    // after its answer, at the till's next change); until then it stops
    // nothing, keeping what a cut after a change loses.
    if (given.ask != Ask::None) {
        disk->cutAt(std::numeric_limits<int>::max(),
                    given.ask == Ask::Answered ? z7test::Tear::Before : z7test::Tear::After);
        exchanges.cutAt(given.k, given.ask);
    } else {
        disk->cutAt(p.k, p.tear);
    }
    cut->keysTyped = 0;
    cut->menusChosen = 0;
    cut->wentOnStates.clear();
    cut->lastKeyAtTerminal = false;
    cut->typedAgain = false;
    const int termOps = term ? term->kolOpl : 0;
    const Money termDay = term ? term->sumOpl : 0;
    termStepFrom = term ? term->ops.size() : 0;
    termAskCut = false;
    if (p.tear == z7test::Tear::TornOn) {
        wordSeen = [this](const QString &) {
            ++cut->keysTyped;
            cut->lastKeyAtTerminal = term && pinpad == term.get();
        };
        menuSeen = [this] { ++cut->menusChosen; };
    }
    static_cast<void>(runStep(s));  // the step's own view ends with the power: the recovery is checked below
    const bool askCame = exchanges.came();
    exchanges.stop();
    if (given.ask != Ask::None) {
        if (!askCame || size_t(given.k) > c.asks.size())
            return QStringLiteral("the step's exchange %1 with a party never came").arg(given.k);
        // From here the cut is the one at the changes the exchange came
        // after: what the disk holds, the keys the power stopped.
        const int m = c.asks[size_t(given.k) - 1].first;
        CutPoint at = given;
        at.ask = Ask::None;
        if (given.ask == Ask::Answered) {
            at.k = m + 1;
            at.tear = z7test::Tear::Before;
        } else {
            at.k = qMax(m, 1);
            at.tear = m >= 1 ? z7test::Tear::After : z7test::Tear::Before;
        }
        cut->at = at;
        keys.last() += QStringLiteral(" [power cut at the exchange %1 of %2 (%3): %4]")
                           .arg(given.k)
                           .arg(c.asks.size())
                           .arg(QString::fromLatin1(askName(given.ask)), c.asks[size_t(given.k) - 1].second);
    }
    if (p.tear == z7test::Tear::TornOn && disk->stopped()) {
        // The disk failed a change and went on, and the step's keys with it.
        // A document the failed write of its last payment or cancel key left
        // open (or unjournalled) is the cashier's to finish after the
        // message: that key again, once, with the amount typed before it
        // (a cash part typed as the whole would pay it all). One left open
        // by a key before is taken up after the start, as after a cut.
        keys.last() += QStringLiteral(" [the disk failed change %1 and went on]").arg(p.k);
        if (!c.lastKey.isEmpty() && c.receipts[c.lastKeyAt].at <= p.k - 1 && desk->pjcc->getRecCount() != 0) {
            keys.last() += err().isEmpty() ? QStringLiteral(" [told nothing]") : QStringLiteral(" [told: %1]").arg(err());
            clearError();
            // The table's cashier's sale is his to finish: he was told at
            // the desk, before the day's cashier took it back.
            const QString again = c.lastAmount.isEmpty() ? c.lastKey : c.lastAmount + QLatin1Char(' ') + c.lastKey;
            // Typed with the terminal as the desk's pinpad when the step
            // typed it so: a card key with none would take a payment no
            // terminal made.
            std::unique_ptr<TerminalOn> terminalAt;
            if (cut->lastKeyAtTerminal && pinpad != term.get())
                terminalAt.reset(new TerminalOn(desk, term.get(), &termOn));
            // (the bottles' key with EGAIS at the desk, as the step typed it)
            if (s.kind == Kind::Alcohol)
                deferredTill(true);
            if (s.kind == Kind::CashierTable)
                typeAsTableCashier(again);
            else
                typeKeys(again);
            if (s.kind == Kind::Alcohol)
                deferredTill(false);
            cut->typedAgain = true;
        }
    }
    wordSeen = nullptr;
    menuSeen = nullptr;
    faults.clear();
    // What the terminal did of the step before the power went.
    const int termAsked = term ? term->kolOpl - termOps : 0;
    const Money termTook = term ? Money(term->sumOpl) - termDay : 0;
    const QStringList went = disk->changes();
    disk->powerOff();
    told.clear();
    for (int n = 0; n < p.k; ++n)
        if (n >= went.size() || n >= c.texts.size() || went[n] != c.texts[n])
            return QStringLiteral("the step's change %1 is not the one counted: %2, counted %3")
                .arg(n + 1)
                .arg(went.value(n, QStringLiteral("none")), c.texts.value(n, QStringLiteral("none")));
    keys.last() += QStringLiteral(" [power cut %1 change %2 of %3: %4] [between: %5]")
                       .arg(QString::fromLatin1(z7test::tearName(p.tear)))
                       .arg(p.k)
                       .arg(c.changes)
                       .arg(c.texts.value(p.k - 1), QString::fromLatin1(betweenName(p.between)));
    clearError();
    QString e = startAgain();
    if (!e.isEmpty())
        return e;
    // A step's tax systems: the day's one again before the desk opens (the
    // open receipt takes its system as the register registers it).
    if (s.kind == Kind::TaxSystem && !(e = taxTill()).isEmpty())
        return e;
    // The states the step's own power cut took it to after a disk that went
    // on count as the step's, for this cut only.
    std::vector<StepCount::Register> &counted = cut->count->registers;
    const size_t uncut = counted.size();
    counted.insert(counted.end(), cut->wentOnStates.begin(), cut->wentOnStates.end());
    const auto uncounted = qScopeGuard([&counted, uncut] { counted.resize(uncut); });
    // What the register counted tells which of the step's documents were made.
    const QString key = registerKey();
    int state = -1;
    QStringList states;
    // After a disk that went on the step's keys ran to its end.
    const int reached = p.tear == z7test::Tear::TornOn ? c.changes : p.k;
    for (size_t i = 0; i < c.registers.size(); ++i) {
        states << c.registers[i].key;
        if (!c.registers[i].unsaved && c.registers[i].at <= reached && c.registers[i].key == key)
            state = int(i);
    }
    if (state < 0)
        return QStringLiteral("the register after the cut holds %1, none of the step's states: %2")
            .arg(key, states.join(QStringLiteral(" / ")));
    betweenCash = 0;
    betweenUnsigned = false;
    betweenTable = false;
    // The terminal's day holds what the step's keys asked of it before the
    // power went, to the end of the key the cut fell in (after a disk that
    // went on, of the keys typed before the power went): the state the
    // register reached is counted only at its next document, later. An
    // entry of the menu ends the key before it as the next key does: the
    // terminal's day it closes is not closed by a cut before it.
    const auto asks = [&](size_t i) { return c.receipts[i].word || c.receipts[i].menu; };
    size_t in = 0;  // the key (or the menu's entry) the cut fell in
    for (size_t i = 0; i < c.receipts.size(); ++i)
        if (asks(i) && c.receipts[i].at <= p.k - 1)
            in = i;
    size_t end = c.receipts.size() - 1;
    if (p.tear == z7test::Tear::TornOn) {
        size_t typed = 0;
        for (size_t i = 0; i < c.receipts.size() && end == c.receipts.size() - 1; ++i)
            if (((c.receipts[i].word && !c.receipts[i].key.isEmpty()) || c.receipts[i].menu)
                && typed++ == cut->keysTyped + cut->menusChosen)
                end = i;
    } else {
        for (size_t i = in + 1; i < c.receipts.size() && end == c.receipts.size() - 1; ++i)
            if (asks(i))
                end = i;
    }
    L.termCount = c.receipts[end].termCount;
    L.termSum = c.receipts[end].termSum;
    cut->termFrom = end;
    // The terminal moves money only once the open receipt's file holds the
    // mark that it is asked: the save of the receipt ahead of the terminal's
    // first write in the key the cut fell in. Cut before that save was
    // whole, the key asked the terminal nothing. A disk that went on failed
    // that save alone: the key typed again after it saves the mark and asks
    // the terminal as the uncut step did.
    if (!markWhole(c.receipts[in].at) && !(cut->typedAgain && in == c.lastKeyAt)) {
        L.termCount = c.receipts[in].termCount;
        L.termSum = c.receipts[in].termSum;
        cut->termFrom = in;
    }
    splitNotCharged(termAsked, termTook);
    // Cut at an exchange with the terminal, the power went as it was asked
    // (or as its answer came): from there it heard nothing of the till, and
    // its day holds what it carried out before.
    termAskCut = given.ask != Ask::None && term
                 && c.asks[size_t(given.k) - 1].second.startsWith(QLatin1String("the bank terminal"));
    if (termAskCut) {
        L.termCount = termOps + termAsked;
        L.termSum = termDay + termTook;
    }
    adopt(c.registers[size_t(state)].ledger);
    if (s.kind == Kind::CashierTable)
        cashiersAfterCut(s, c.start.cashierFio);
    // A receipt cancelled at the desk alone (refused before the register
    // had it: a purchase or a return the drawer is short of) leaves the
    // register as it was: one cancelled by a key after the one the cut fell
    // in never was, though the state's ledger has it. Taken back so, in the
    // same shift (a Z the ledger closed after the key starts its count
    // again); one the register would count is not in the state's ledger yet.
    if (c.receipts[end].shifts == L.shifts && c.receipts[end].cancelled.count < L.cancelled.count)
        L.cancelled = c.receipts[end].cancelled;
    const bool keptDbg = enFrDbg;
    const auto keptDopRetry = dfr ? dfr->askRetry : nullptr;
    // The cash the step's rest pays out of the drawer (a return's, a
    // purchase's): what the drawer holds for it stays there.
    Money low = L.drawer;
    for (size_t i = size_t(state); i < c.registers.size(); ++i)
        low = qMin(low, c.registers[i].ledger.drawer);
    // The SBP step's receipt is finished on the till as the step had it
    // (its settings the shop's, made before the shop's day goes on).
    if (s.kind == Kind::Sbp)
        e = sbpTill(true);
    if (e.isEmpty())
        e = between(p.between, L.drawer - low);
    betweenFrom = key;
    betweenTo = registerKey();
    // The till's discount system of the step serves its receipt again; a
    // bonus step's receipt is finished on the till as the step had it.
    skidka = stepDiscounts(s);
    if (e.isEmpty() && s.kind == Kind::Bonus)
        e = bonusTill(true);
    if (e.isEmpty()) {
        reopen();
        if (failedFatally())
            e = QStringLiteral("the desk does not open after the cut");
    }
    if (e.isEmpty())
        checkCutStart(size_t(state));
    if (e.isEmpty() && (s.kind == Kind::Deferred || s.kind == Kind::Alcohol))
        deferredTill(true);
    if (e.isEmpty() && c.registers[size_t(state)].key.section(QLatin1Char(','), 1, 1)
                           != c.registers.front().key.section(QLatin1Char(','), 1, 1)) {
        // The Z the cut cut short closed the register's shift: the journal's
        // too, and the cashier signs in to the next, as after a cut Z.
        e = closeJournalOfClosedShift();
        if (e.isEmpty()) {
            signIn();
            journalSignIn();
        }
        // The second register's shift it left open: the sign-in tells its
        // totals apart, and the Z again closes it.
        if (e.isEmpty() && dfr
            && closedShifts(c.registers[size_t(state)].key, true) == closedShifts(c.registers.front().key, true)
            && dfr->stat(QStringLiteral("test")).shiftState != 0)
            e = finishSecondZ();
    }
    // The table's cashier's sale the register did not count before the
    // power went is finished by the cashier who opened the desk, back open
    // or typed anew: his, by the head it then gets, in the cashier report.
    const bool saleAnew = s.kind == Kind::CashierTable && L.tableSales.count == c.start.tableSales.count;
    if (e.isEmpty())
        e = finishOpen(size_t(state));
    if (saleAnew)
        L.tableSales = c.start.tableSales;
    // The register's own sale counted and its shift not closed by the step's
    // Z: the journal lacks the sale as before the cut, the sign-in tells the
    // totals apart again, and the Z closes the shift.
    if (e.isEmpty() && faults.isEmpty() && s.kind == Kind::Outside && L.outside.count != 0)
        e = outsideApart();
    if (e.isEmpty() && faults.isEmpty() && s.kind == Kind::Deferred)
        e = deferredBackAfterCut(size_t(state));
    if (s.kind == Kind::Bonus) {
        const QString off = bonusTill(false);
        if (e.isEmpty())
            e = off;
    }
    if (s.kind == Kind::Sbp) {
        const QString off = sbpTill(false);
        if (e.isEmpty())
            e = off;
    }
    {
        const QString back = slipsBack();
        if (e.isEmpty())
            e = back;
    }
    if (s.kind == Kind::Deferred || s.kind == Kind::Alcohol)
        deferredTill(false);
    skidka = nullptr;
    if (e.isEmpty() && faults.isEmpty()) {
        renumberAfterCut(c.registers.front().ledger);
        readFrom = c.registers.front().ledger.sales.size();
        readShift = L.shifts;
    }
    if (e.isEmpty() && faults.isEmpty()) {
        checkShift();
        checkReadBack(QStringLiteral("after the cut"));
    }
    if (e.isEmpty() && faults.isEmpty()) {
        // The till takes the next receipt, none of its lines taken back yet
        // (the stornos the step keyed went with its receipt or are booked).
        stornosOpen = LedgerCount();
        std::vector<LedgerLine> lines;
        e = enterLines({Line{4, 1, true}}, &lines);
        if (e.isEmpty() && faults.isEmpty())
            e = payInCash(lines, QStringLiteral("the next receipt after the cut"));
        else if (!e.isEmpty())
            e = QStringLiteral("the next receipt after the cut: ") + e;
    }
    QFile::remove(dat(QStringLiteral("frsimprn1.dbg")));
    enFrDbg = keptDbg;
    fr.askRetry = [](const QString &, const QString &) { return false; };
    if (dfr)
        dfr->askRetry = keptDopRetry;
    return e;
}

// A receipt over two registers paid by card charges its parts at the
// terminal in turn, each once what is left to pay is on the disk (the whole
// receipt before the main part's charge, the additional part before its
// own): a key the power (or a failed write) stopped before a part's save
// charged the parts before it alone. The terminal, a device of its own,
// tells how many it was asked for as the key ended (`asked`, `took` its
// day's sum of them); the ledger takes those parts' amounts out of what the
// step's key counts.
void DayDesk::splitNotCharged(int asked, Money took)
{
    const StepCount &c = *cut->count;
    const int parts = int(c.splitCharges.size());
    // (none counted for a cut in a key before the payment's)
    if (parts == 0 || asked >= parts || L.termCount - c.start.termCount < parts)
        return;
    Money first = 0;
    for (int i = 0; i < asked; ++i)
        first += c.splitCharges[size_t(i)];
    if (asked < 0 || took != first) {
        faults << QStringLiteral("the terminal took %1 of the split receipt in %2 operations as the power went, not "
                                 "its first parts")
                      .arg(Ledger::money(took))
                      .arg(asked);
        return;
    }
    for (int i = asked; i < parts; ++i) {
        --L.termCount;
        L.termSum -= c.splitCharges[size_t(i)];
    }
    keys.last() += QStringLiteral(" [the terminal asked for %1 of the split receipt's %2 parts]").arg(asked).arg(parts);
}

// The terminal's slip numbers a receipt holds: those the journals showed
// registered before the step, and those the journal and the open receipt
// name now (a sale of the step registered before the key the cut fell in).
std::set<QString> DayDesk::heldSlipNumbers()
{
    std::set<QString> held = termSeen;
    for (QByteArray x : journalRecs(QStringLiteral("RRN")))
        held.insert(TabDsr::stringFromRec(&x, j().txtText, QString()).trimmed());
    const std::set<QString> open = openSlipNumbers();
    held.insert(open.begin(), open.end());
    return held;
}

// The desk's question after a cut at an exchange with the terminal, whether
// the operation of the amount it names went through: the cashier sees the
// terminal's operations of the step, which no receipt holds. One of that
// amount went through; one of another amount (an approval the till never
// had answered, or had not reversed yet) is no operation of the receipt's,
// and the cashier cancels it there himself, as the desk tells him to.
bool DayDesk::madeAtTerminal(const QString &question)
{
    static const QRegularExpression amount(QStringLiteral("на сумму ([0-9]+\\.[0-9]{2})"));
    const QString asked = amount.match(question).captured(1);
    const std::set<QString> held = heldSlipNumbers();
    bool made = false;
    for (size_t i = termStepFrom; i < term->ops.size(); ++i) {
        const TerminalPeer::Op o = term->ops[i];  // (a copy: a cancel adds to the ledger)
        if (o.kind == TerminalPeer::Op::Reversal || o.undone || held.count(o.number))
            continue;
        if (!made && Ledger::money(o.sum) == asked) {
            made = true;
            continue;
        }
        if (o.kind == TerminalPeer::Op::Payment) {
            term->cancelAtTerminal(o.number);
            keys.last() += QStringLiteral(" [the terminal's payment %1 of %2 cancelled there by the cashier]")
                               .arg(o.number, Ledger::money(o.sum));
        }
    }
    return made;
}

// The desk's question after a start, whether the terminal reversed the
// receipt's card part of the amount it names, asked before the power went:
// the cashier sees at the terminal a reversal of the step that undid a
// payment of that amount.
bool DayDesk::reversedAtTerminal(const QString &question)
{
    static const QRegularExpression amount(QStringLiteral("на сумму ([0-9]+\\.[0-9]{2})"));
    const QString asked = amount.match(question).captured(1);
    for (size_t i = termStepFrom; i < term->ops.size(); ++i) {
        const TerminalPeer::Op &o = term->ops[i];
        const TerminalPeer::Op *of = o.kind == TerminalPeer::Op::Reversal ? term->op(o.of) : nullptr;
        if (of && of->undone && Ledger::money(of->sum) == asked)
            return true;
    }
    return false;
}

// The cashier at the terminal cancels its payments of the step that no
// receipt holds, the open one's slips among them.
void DayDesk::cancelUnheldAtTerminal()
{
    const std::set<QString> held = heldSlipNumbers();
    for (size_t i = termStepFrom; i < term->ops.size(); ++i) {
        const TerminalPeer::Op o = term->ops[i];  // (a copy: a cancel adds to the ledger)
        if (o.kind != TerminalPeer::Op::Payment || o.undone || held.count(o.number))
            continue;
        term->cancelAtTerminal(o.number);
        keys.last() += QStringLiteral(" [the terminal's payment %1 of %2 cancelled there by the cashier]")
                           .arg(o.number, Ledger::money(o.sum));
    }
}

// What the shop does between the start and the cashier's opening of the
// desk, the cash `held` for the step's rest left in the drawer: what
// failed, or empty.
QString DayDesk::between(Between b, Money held)
{
    const FrTypeStat st = fr.stat(QStringLiteral("test"));
    const QString kkm = nastrterm ? nastrterm->nomKkm : QString();
    switch (b) {
    case Between::Nothing:
    case Between::Count:
        break;
    case Between::Admin:
        // The administrator's sign-in journals its record in an open shift
        // (its sign-out writes nothing).
        if (st.shiftState == 1
            && !js.putRec(j().creKasIdfRec(QStringLiteral("ADMREG"), kkm, 1, st.lastChek, 6, 1, st.date, st.time,
                                           KoefOpl(0, 0, 0, 0), st.lastShift + 1, QStringLiteral("Администратор"), 1,
                                           0)))
            return QStringLiteral("the administrator's sign-in is not journalled: ") + js.getLastMsg();
        break;
    case Between::AdminCash: {
        if (!adm) {
            const QString e = admUp();
            if (!e.isEmpty())
                return e;
        }
        const bool payout = cut->at.k % 2 == 0 && L.drawer - held >= 500;
        const Money amount = payout ? 500 : 1000;
        // Before any cashier signed in to the shift it goes to: that of the
        // journal, unless the register has closed the journal's shift (a Z
        // cut short), whose journal is closed before the document.
        const QList<QByteArray> signIns = journalRecs(QStringLiteral("KASREG"));
        betweenUnsigned = journalOfClosedShift() || signIns.isEmpty();
        // After the table's cashier's sign-in, the last the journal holds, it
        // is his. The journal, not the sign-ins told taken, says whose is
        // last: one the power stopped at its sync stands there whole though
        // it was told failed.
        QByteArray last = signIns.isEmpty() ? QByteArray() : signIns.last();
        betweenTable = !betweenUnsigned && TabDsr::intFromRec(&last, j().kiKasNom) == tableCashierNom;
        const int rc = adm->chekViplNal(nullptr, int(amount), true, -1, true,
                                        payout ? KasAdmRpt::chekVPL : KasAdmRpt::chekVNS);
        if (rc != 0 || !adm->nalMoved())
            return QStringLiteral("the administrator's %1 is refused: %2")
                .arg(payout ? QStringLiteral("payout") : QStringLiteral("cash-in"), adm->getLastMsg());
        betweenCash = payout ? -amount : amount;
        bookBetweenCash();
        keys.last() += QStringLiteral(" [the administrator's %1 of %2]")
                           .arg(payout ? QStringLiteral("payout") : QStringLiteral("cash-in"), Ledger::money(amount));
        break;
    }
    case Between::RegisterX: {
        JCCRepr repr;
        JrnCurCh x;
        if (!x.init(j().recLen, 10, &repr, QStringLiteral("X"), 0))
            return QStringLiteral("the X's receipt cannot be made");
        const FrTypeDokRez r = fr.xRpt(&x);
        if (r.rc != 0)
            return QStringLiteral("the register's X is refused: ") + fr.getErrText(r.rc);
        break;
    }
    case Between::OtherCashier:
        if (fr.setTellor(4, QStringLiteral("Петрова"), true) != 0)
            return QStringLiteral("the other cashier is refused by the register");
        if (!js.putRec(j().creKasIdfRec(QStringLiteral("KASREG"), kkm, 4, st.lastChek, 6, 1, st.date, st.time,
                                        KoefOpl(1, 0, 0, 0), st.lastShift + 1, QStringLiteral("Петрова"), 1, 0)))
            return QStringLiteral("the other cashier's sign-in is not journalled: ") + js.getLastMsg();
        if (!idleCashiers.contains(4))
            idleCashiers << 4;
        break;
    case Between::PaperOut:
        // The next document finds no paper; the cashier puts paper in and
        // the register goes on.
        if (!z7test::writeBytes(dat(QStringLiteral("frsimprn1.dbg")), "14\n"))
            return QStringLiteral("the register's fault hook cannot be written");
        enFrDbg = true;
        fr.askRetry = [this](const QString &, const QString &) {
            QFile::remove(dat(QStringLiteral("frsimprn1.dbg")));
            return true;
        };
        // The second register reads the same fault hook: its paper goes in too.
        if (dfr)
            dfr->askRetry = fr.askRetry;
        break;
    case Between::DiskFull:
        disk->fullAtNextWrite();
        break;
    }
    return QString();
}

// The receipt the cashier finds open after the cut: as it was just before
// the key the cut fell in, or as that key left it so far, or gone whole and
// told (or closed, the register having counted it); then taken up where it
// stood, the step's keys typed again from there to its close, and counted
// by the register as the uncut step counted it. The ledger is the uncut
// run's at what the register then holds. What failed, or empty.
QString DayDesk::finishOpen(size_t state)
{
    const StepCount &c = *cut->count;
    const CutPoint &p = cut->at;
    // The changes done before the power went: after a disk that went on,
    // the step's keys went on to its end.
    const bool wentOn = p.tear == z7test::Tear::TornOn;
    const int done = wentOn ? c.changes : p.tear == z7test::Tear::After ? p.k : p.k - 1;
    // After a disk that went on, the receipts the keys typed before the
    // power went cancelled, as the start left the ledger.
    const LedgerCount typed = L.cancelled;
    size_t from = 0;
    for (size_t i = 0; i < c.receipts.size(); ++i)
        if (c.receipts[i].word && c.receipts[i].at <= p.k - 1)
            from = i;
    QStringList asWas;
    for (size_t i = from; i < c.receipts.size() && (i == from || c.receipts[i].at <= done); ++i)
        if (!asWas.contains(c.receipts[i].text))
            asWas << c.receipts[i].text;
    // The register's state as the key began: a document counted since closed the receipt.
    size_t atKey = 0;
    for (size_t i = 0; i < c.registers.size(); ++i)
        if (!c.registers[i].unsaved && c.registers[i].at <= c.receipts[from].at)
            atKey = i;
    if (state > atKey && !asWas.contains(QString()))
        asWas << QString();
    // A document the register counted since the key (a split receipt's main
    // part) may leave the rest of the receipt open: back as the step had it
    // while the register held what it holds now (the disk has it before the
    // step's desk shows it: the opening splits off the part the register
    // took), a shift opened since counting nothing (the second register's,
    // as it is asked for its part).
    if (state > atKey) {
        size_t last = state;
        while (last + 1 < c.registers.size() && sameCounts(c.registers[last + 1].key, c.registers[state].key))
            ++last;
        const int to = last + 1 < c.registers.size() ? c.registers[last + 1].at : c.changes + 1;
        for (const StepCount::Receipt &r : c.receipts)
            if (r.at >= c.registers[state].at && r.at < to && !asWas.contains(r.text))
                asWas << r.text;
    }
    // Counted whole by the register before the key, while it was open (the
    // journal refused it on a full disk, the key is the cashier's payment
    // again): the desk's opening finds it at the register and closes it,
    // journalled once, as it closes one counted since the key.
    if (!asWas.contains(QString()) && state > 0 && state == atKey && state + 1 == c.registers.size()
        && c.receipts.back().text.isEmpty()) {
        size_t opened = from;
        while (opened > 0 && !c.receipts[opened - 1].text.isEmpty())
            --opened;
        if (c.registers[state].at > (opened > 0 ? c.receipts[opened - 1].at : -1))
            asWas << QString();
    }
    // The whole receipt of a split's main part as its file held it, the
    // register having counted nothing since the key (a shift it opened for
    // the main part counts no document: the terminal's mark stays in the
    // whole receipt until the register has the part); or having counted the
    // main part alone, whose journal write the opening could not make (a
    // full disk): the receipt stays whole on the disk, in registration, and
    // is told so, its next total finding the part at the register and
    // journalling it from the register's copy. The main part is the first
    // document counted since the key, a shift opened for it or not.
    const bool noneCounted = state == atKey || sameCounts(c.registers[atKey].key, c.registers[state].key);
    size_t mainPart = atKey + 1;
    while (mainPart < state && sameCounts(c.registers[mainPart].key, c.registers[atKey].key))
        ++mainPart;
    const bool mainHeld = state > atKey && sameCounts(c.registers[mainPart].key, c.registers[state].key)
                          && desk->pjcc->findRecKop(j().kopCHEKREGNACH) >= 0
                          && !(openingTold.isEmpty() && told.isEmpty());
    if (noneCounted || mainHeld)
        for (const auto &w : c.wholeOnDisk)
            if (w.first >= c.receipts[from].at && w.first <= done && !asWas.contains(w.second))
                asWas << w.second;
    // The receipt as its file last held it, a later write of it having
    // failed (a full disk: the desk told it not saved, to be lost with the
    // power): what the desk holds in memory since, a payment typed and
    // refused with it, goes with the power.
    {
        const QString left = receiptLeftOnDisk(done);
        if (!left.isNull() && !asWas.contains(left))
            asWas << left;
    }
    // A receipt the desk kept in memory only (a refund receipt takes its
    // amount and number before it is written whole): it goes with the power
    // as it never was, nothing of it asked of the bank or the register.
    if (!asWas.contains(QString()) && !receiptWritten(from, done))
        asWas << QString();
    const QString back = receiptText(desk->pjcc);
    if (!asWas.contains(back) && !splitInMemoryOnly(back, asWas, done)) {
        if (!back.isEmpty())
            faults << QStringLiteral("the open receipt after the cut is not as it was: %1; it was: %2")
                          .arg(back, asWas.join(QStringLiteral(" | ")));
        else if (openingTold.isEmpty() && told.isEmpty())
            faults << QStringLiteral("the open receipt is gone after the cut and nothing is told; it was: ")
                          + asWas.join(QStringLiteral(" | "));
        else
            keys.last() += QStringLiteral(" [the receipt gone, told: %1]")
                               .arg((QStringList(openingTold) + told).join(QStringLiteral("; ")));
    }
    if (!told.isEmpty())
        keys.last() += QStringLiteral(" [told: %1]").arg(told.join(QStringLiteral("; ")));
    // A receipt gone in a step the register counts nothing of (a cancel)
    // is what its cancel key made of it once that key was pressed, else it
    // never was; the step's receipts before it stand, a later one was never
    // begun. After a disk that went on, the keys typed before the power went
    // made what the state the register is at holds of them.
    bool goneOfMany = false;  // gone in a step of more receipts than it
    if (faults.isEmpty() && back.isEmpty() && c.registers.size() == 1 && from < c.lastKeyAt) {
        adopt(c.start);
        if (const StepCount::Receipt *by = cancelledBy(c, from, p.k - 1)) {
            L.cancelled = wentOn ? typed : by->cancelled;
            goneOfMany = true;
        }
    }
    // Gone once its cancel key was pressed, where the register would have
    // counted the cancel after the journal (it held the receipt, lost with
    // the power): the journal's cancel stands, the register's never came.
    // (Pressed: begun before the cut's change, or after a disk that went on
    // typed before the power went.)
    size_t keysBefore = 0;
    for (size_t i = 0; i < c.lastKeyAt; ++i)
        keysBefore += c.receipts[i].word && !c.receipts[i].key.isEmpty();
    const bool lastPressed = wentOn ? cut->keysTyped > keysBefore : c.receipts[c.lastKeyAt].at <= p.k - 1;
    if (faults.isEmpty() && back.isEmpty() && !goneOfMany && c.lastKey == QLatin1String("OTMCHEK") && lastPressed
        && L.cancelled.count == c.start.cancelled.count)
        L.cancelled.add(c.cancelTotal);
    if (!faults.isEmpty() || back.isEmpty())
        return QString();
    // Taken up at the first key of those that left it as it is back; back
    // as the key the cut fell in left it, at the key after, unless that key
    // closed the receipt in the uncut step (the keys after are the next
    // receipt's): then at the step's closing key.
    // Back with the mark of the card operation that key asked of the
    // terminal, its answer gone with the power, the receipt is taken up at
    // that key: pressed again, it settles the mark (the cashier asked
    // whether the terminal made it) before the keys after it.
    // After a disk that went on, the keys the step typed before the power
    // went were all pressed, past the cut's change: a receipt back as they
    // left it is taken up after the last of them (keys a refusal stopped
    // short, a return's line the disk would not keep, were never pressed).
    // As they left it: up to the close of the receipt open then; a later
    // receipt of the step (a return's next part, alike to the letter) was
    // never begun.
    size_t upTo = from;
    if (wentOn) {
        size_t typed = 0;
        size_t last = from;
        for (size_t i = 0; i < c.receipts.size() && typed < cut->keysTyped; ++i)
            if (c.receipts[i].word && !c.receipts[i].key.isEmpty() && ++typed == cut->keysTyped)
                last = std::max(from, i);
        bool opened = false;
        for (size_t i = last; i < c.receipts.size() && upTo == from; ++i) {
            if (opened && c.receipts[i].text.isEmpty())
                break;
            opened = opened || !c.receipts[i].text.isEmpty();
            if (c.receipts[i].text == back)
                upTo = last;
        }
    }
    // A receipt the register counted is closed after the cut, or back in
    // registration and told (the journal refused it as the desk opened):
    // its next total finds it at the register, which the state it leaves
    // the register at shows below. (Back after a disk that went on as a
    // later receipt of the step the keys typed before the power went began,
    // a return's next part, it is that one, which the register never had.)
    const bool inRegistration = desk->pjcc->findRecKop(j().kopCHEKREGNACH) >= 0
                                && !(openingTold.isEmpty() && told.isEmpty());
    bool laterBegun = false;
    for (size_t i = from + 1; i <= upTo && i < c.receipts.size(); ++i)
        laterBegun = laterBegun || c.receipts[i].text.isEmpty();
    if (state + 1 == c.registers.size() && state > atKey && c.receipts.back().text.isEmpty() && !inRegistration
        && !laterBegun) {
        faults << QStringLiteral("a receipt the register counted is open again after the cut: ") + back;
        return QString();
    }
    size_t w = upTo;
    // So too with the mark of an SBP code the buyer may have paid: the SBP
    // key settles it with the bank; and with the mark of a reversal of the
    // card part asked of the terminal, which the strike-out or the cancel
    // settles (the cashier asked whether the terminal made it).
    const bool askedLeft
        = c.receipts[upTo].text != back
          && (terminalAskedLeft(desk->pjcc)
              || terminalAskedLeft(desk->pjcc, QStringLiteral("Пинпад: отмена оплаты по карте запрошена"))
              || terminalAskedLeft(desk->pjcc, QStringLiteral("СБП: ожидается оплата QR-кода"))
              || terminalAskedLeft(desk->pjcc, QStringLiteral("ЕГАИС: чек отправлен в УТМ")));
    if (c.receipts[upTo].text == back) {
        for (size_t i = upTo + 1; i-- > 0 && c.receipts[i].text == back;)
            if (c.receipts[i].word && !c.receipts[i].key.isEmpty())
                w = i;
    } else if (askedLeft) {
        // (with the amount typed before it: the key alone would pay all)
        for (size_t i = upTo; i-- > 0 && c.receipts[i].text == c.receipts[upTo].text;)
            if (c.receipts[i].word && !c.receipts[i].key.isEmpty()) {
                bool amount = false;
                static_cast<void>(c.receipts[i].key.toDouble(&amount));  // only whether it reads as one
                if (amount)
                    w = i;
                break;
            }
    } else {
        w = c.receipts.size();
        for (size_t i = upTo + 1; i < c.receipts.size() && w == c.receipts.size() && !c.receipts[i].text.isEmpty();
             ++i)
            if (c.receipts[i].word && !c.receipts[i].key.isEmpty())
                w = i;
    }
    QStringList again;
    std::vector<bool> withBonusRow;  // each key's bonus payment row
    std::vector<bool> prompted;      // each key typed into a prompt
    std::vector<size_t> againAt;     // each key's receipt sample
    bool dropped = false;  // a key not typed again, and the price typed into its prompt
    // The card key the uncut step had refused with the terminal on (a
    // purchase, which the terminal does not take), its mark back unanswered:
    // typed again with the terminal the desk's pinpad, as then, it settles
    // the mark and is refused again, the rest of the keys paying as then.
    const bool askedRefused = askedLeft && c.receipts[from].stopped;
    int refusedAgainAt = -1;  // that key's place among the keys typed again
    bool againAtTerminal = false;  // a key typed again the step typed with the terminal the desk's pinpad
    for (size_t i = w; i < c.receipts.size(); ++i) {
        if (c.receipts[i].word && !c.receipts[i].key.isEmpty())
            dropped = (c.receipts[i].stopped && !(askedRefused && i == from))
                      || (dropped && c.receipts[i].prompted);
        if (c.receipts[i].word && !c.receipts[i].key.isEmpty() && !dropped) {
            if (askedRefused && i == from)
                refusedAgainAt = again.size();
            again << c.receipts[i].key;
            againAtTerminal = againAtTerminal || c.receipts[i].atTerminal;
            withBonusRow.push_back(c.receipts[i].bonusRow);
            prompted.push_back(c.receipts[i].prompted);
            againAt.push_back(i);
        }
        if (i > w && c.receipts[i].text.isEmpty())
            break;
    }
    // Nothing of it left to type: its own closing key again, the last typed
    // before the uncut step closed it (a later receipt's of the same step,
    // a return after the sale, pays nothing of this one).
    size_t openedAt = from;
    while (openedAt > 0 && !c.receipts[openedAt - 1].text.isEmpty())
        --openedAt;
    size_t closedAt = from;
    while (closedAt < c.receipts.size() && !c.receipts[closedAt].text.isEmpty())
        ++closedAt;
    size_t keyAt = c.lastKeyAt;
    for (size_t i = openedAt; i < closedAt; ++i)
        if (c.receipts[i].word && closingKey(c.receipts[i].key) && !c.receipts[i].prompted)
            keyAt = i;
    const QString key = keyAt != c.lastKeyAt ? c.receipts[keyAt].key
                        : c.lastKey.isEmpty() ? QStringLiteral("ITOG")
                                              : c.lastKey;
    if (again.isEmpty()) {
        again << key;
        againAtTerminal = c.receipts[keyAt].atTerminal;
        withBonusRow.push_back(c.receipts[keyAt].bonusRow);
        prompted.push_back(false);
        againAt.push_back(w);
    }
    QFile::remove(fr.tapePath());
    // Money back to a card by a reference number (a refund receipt, a
    // return carrying the number or having it typed again) is paid through
    // the terminal, the desk's pinpad in the step, which the till has again
    // after its start: the desk takes a number only with the terminal
    // there, and a return by number paid by card with none would be closed
    // as a plain card payment, nothing refunded. Its number tells it in the
    // journal.
    const bool refund = term && back.startsWith(QLatin1String("CHEKNACH 23;"));
    // (a sale's struck-out card payment is marked by a record of the same kind)
    QString refundRrn;
    if (refund || back.startsWith(QLatin1String("CHEKNACH 3;"))) {
        const int n = desk->pjcc->findRecKop(j().getKop(QStringLiteral("RRNOTM")));
        QByteArray x = n >= 0 ? desk->pjcc->getRec(n) : QByteArray();
        refundRrn = n >= 0 ? TabDsr::stringFromRec(&x, j().txtText, QString()).trimmed() : QString();
    }
    for (const QString &k : again)
        if (refundRrn.isEmpty() && rrnKey(k))
            refundRrn = k.mid(3);
    const bool byNumber = refund || (term && !refundRrn.isEmpty());
    // A card part the terminal took, back with the receipt, is struck out
    // at that terminal, as in the uncut step (one of the Sberbank's slips
    // keeps it paid and says so): the terminal is the desk's pinpad again.
    const bool struckOut = again.first() == QLatin1String("STORNOOPL2") && back.contains(QLatin1String("OPL2 "));
    // After a disk that went on, a key the desk refused then (a return's
    // total back in the view) whose ask of the terminal the ledger holds is
    // typed again at the terminal, as the step typed it: with none the desk
    // would give back to the card what no terminal refunded. (One whose
    // card mark the disk failed asked the terminal nothing, and is typed
    // again so.)
    // (The key that asks, not the amount typed before it: a key whose own
    // card mark the disk failed is the first whose ask the ledger lacks.)
    const size_t asksAt = w + 1 < c.receipts.size() && isAmount(c.receipts[w].key) ? w + 1 : w;
    // Held for the keys the step typed before the power went alone: a key
    // past them (the rest of a sale whose line the disk would not keep) was
    // never typed with the terminal, and is typed again as after any cut,
    // the terminal no longer the desk's pinpad.
    const bool heldAtTerminal = wentOn && againAtTerminal && asksAt < cut->termFrom;
    std::unique_ptr<TerminalOn> terminalAt;
    const bool heldOnly = term && heldAtTerminal && !byNumber && !struckOut && !askedRefused;
    if (byNumber || (term && (struckOut || askedRefused || heldAtTerminal)))
        terminalAt.reset(new TerminalOn(desk, term.get(), &termOn));
    // A card part typed again (its key, then its strike-out), the terminal
    // no longer the desk's pinpad: the desk takes it with no terminal asked
    // and strikes it out with none to cancel at.
    const auto cardKey = std::find(again.cbegin(), again.cend(), QStringLiteral("OPL2"));
    const bool cardWithNone
        = !terminalAt || (heldOnly && cardKey != again.cend() && againAt[size_t(cardKey - again.cbegin())] >= cut->termFrom);
    const bool againStruckOut = cardWithNone && cardKey != again.cend()
                                && std::find(cardKey, again.cend(), QStringLiteral("STORNOOPL2")) != again.cend();
    Money cancelledAt = 0;  // the receipt's total as its cancel key was typed
    Money cardAtCancel = 0;  // and its card part
    QString handBack;       // what the cashier is to hand back at that cancel
    // A key the step typed with the bonus payment's row in place (and the
    // bonus card's discount system) is typed so again: without it the bonus
    // payment's key pays by a plain payment kind.
    Skidka *const keptSkidka = skidka;
    const auto bonusAt = [&](bool on) {
        if (on == bonusRowOn)
            return QString();
        skidka = on ? zelAvt.get() : keptSkidka;
        return bonusRow(on);
    };
    QString rowFailed;
    // Key by key, until the receipt is closed. A refund the drawer's cash
    // does not cover is refused again where the uncut step had it refused
    // and cancelled: the cashier is told and cancels, as then.
    bool lastTyped = false;  // the last of the keys typed again, or the receipt open till then
    // A prompt the desk waits on as a key is typed again (the price of goods
    // without one) takes the keys the step typed into it; one the step typed
    // nothing into is cancelled, and said. A key word that answers its own
    // prompts (a reference number's) is left to them.
    int i = 0;
    bool feeding = false;
    QElapsedTimer asking;  // since a prompt with nothing of the step's to type waits
    // A card operation the desk asked of the terminal before the power went,
    // whose answer never reached the disk: the desk asks the cashier whether
    // it was made, which the cashier sees at the terminal, a device of its
    // own that kept its day: a refund by number made has its slip there (the
    // uncut step's last), a payment made its day's count.
    bool madeBefore = false;  // answered made: closed without the terminal's slip
    const auto answerMade = [&] {
        for (QWidget *w : QApplication::allWidgets()) {
            auto *d = qobject_cast<DlgErrWin *>(w);
            // (an EGAIS cheque the module may have taken: the cashier sees
            // the module's cheques)
            const bool egais = d && d->teText->toPlainText().contains(QStringLiteral("мог быть принят УТМ"));
            if (!d || d->isHidden()
                || !(egais || d->teText->toPlainText().contains(QStringLiteral("могла пройти до сбоя питания"))))
                continue;
            // (a reversal of the receipt's card part the terminal was asked
            // for: the cashier sees whether it reversed the payment)
            const bool reversal = d->teText->toPlainText().contains(QStringLiteral("Отмена оплаты по карте на сумму"));
            const bool made = egais        ? egaisTook(desk->pjcc)
                              : reversal   ? reversedAtTerminal(d->teText->toPlainText())
                              : termAskCut ? madeAtTerminal(d->teText->toPlainText())
                                           : term && (byNumber ? term->rrnCounter == c.slips
                                                               : L.termCount > c.start.termCount
                                                                     && term->kolOpl == L.termCount);
            keys.last() += QStringLiteral(" [asked whether the terminal made it: %1]")
                               .arg(made ? QStringLiteral("made") : QStringLiteral("not made"));
            madeBefore = madeBefore || made;
            // (the receipt takes it without the terminal's slip)
            if (made && !egais && !reversal)
                ++termMadeSlipless;
            (made ? d->pbOK : d->pbCancel)->click();
            return true;
        }
        return false;
    };
    // The watch of waiting windows, a timer of its own, may come first to
    // the desk's question (the machine slow, its time due as the question
    // opens): it leaves the question to this answer, as the feeder does.
    windowAnswer = answerMade;
    const auto answerGone = qScopeGuard([this] { windowAnswer = nullptr; });
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (answerMade())
            return;
        if (!desk || desk->txtInpDone || feeding || answering) {
            asking.invalidate();
            return;
        }
        feeding = true;
        if (i + 1 < again.size() && prompted[size_t(i) + 1]) {
            ++i;
            typeKeys(again[i]);
        } else if (!asking.isValid()) {
            asking.start();  // another of the till's answerers may take it (a bottle's mark)
        } else if (asking.elapsed() > 2000) {
            faults << QStringLiteral("after the cut the desk asks at %1 for what the step did not type").arg(again[i]);
            desk->txtInpRez = 1;
            desk->txtInpDone = true;
        }
        feeding = false;
    });
    feeder.start(1);
    offTerminal.clear();
    for (; i < again.size(); ++i) {
        const QString &k = again[i];
        lastTyped = i + 1 == again.size();
        if (heldOnly && againAt[size_t(i)] >= cut->termFrom)
            terminalAt.reset();
        rowFailed = bonusAt(withBonusRow[size_t(i)]);
        if (!rowFailed.isEmpty())
            break;
        // What the cancel counts and has the cashier hand back, by the
        // ledger's record of the receipt as it stands.
        if (k == QLatin1String("OTMCHEK")) {
            ReceiptInLedger r;
            QString why;
            if (receiptInLedger(&r, &why)) {
                checkAgainstLedger(QStringLiteral("the receipt cancelled after the cut"), r);
                cancelledAt = cancelledIn(r);
                cardAtCancel = r.paid[1];
                handBack = handBackIn(r);
            } else {
                faults << why;
            }
        }
        // A purchase the uncut step found the drawer short of, the drawer
        // now holding its cash: paid out at its closing key.
        if (k == QLatin1String("ITOG") && i + 1 < again.size() && again[i + 1] == QLatin1String("OTMCHEK")
            && back.startsWith(QLatin1String("CHEKNACH 4;"))) {
            ReceiptInLedger r;
            QString why;
            if (!receiptInLedger(&r, &why)) {
                feeder.stop();
                windowAnswer = nullptr;
                return why;
            }
            const Money sum = r.total();
            if (sum - cashRounding(sum) <= L.drawer) {
                feeder.stop();
                windowAnswer = nullptr;
                return purchaseInCashAfterCut(r);
            }
        }
        // (a card key typed again with no terminal is the desk's own payment)
        if (!term || pinpad != term.get())
            offTerminal.push_back(againAt[size_t(i)]);
        typeKeys(k);
        if (i == refusedAgainAt && i + 1 < again.size() && err().contains(QStringLiteral("Недопустимый тип чека"))
            && desk->pjcc->getRecCount() != 0) {
            keys.last() += QStringLiteral(" [refused: %1]").arg(err());
            clearError();
            continue;
        }
        if (!err().isEmpty() && i + 1 < again.size() && again[i + 1] == QLatin1String("OTMCHEK")
            && desk->pjcc->getRecCount() != 0 && shortOfCash(nullptr)) {
            keys.last() += QStringLiteral(" [refused: %1]").arg(err());
            clearError();
            continue;
        }
        if (!err().isEmpty() || desk->pjcc->getRecCount() == 0)
            break;
    }
    for (int n = 0; n < 2 && rowFailed.isEmpty() && err().isEmpty() && desk->pjcc->getRecCount() != 0 && desk->isNdoOtkr(); ++n)
        typeKeys(key);
    feeder.stop();
    windowAnswer = nullptr;
    const QString rowOff = bonusAt(false);
    if (!rowFailed.isEmpty() || !rowOff.isEmpty())
        return rowFailed.isEmpty() ? rowOff : rowFailed;
    if (!err().isEmpty() && receiptText(desk->pjcc).startsWith(QLatin1String("CHEKNACH 2;"))) {
        // A sale whose keys want what the step had about it (the bank, the
        // terminal): the rest paid in cash. One back in registration (the
        // prepayment key refused at its total) the register holds counted:
        // the total closes it as the register has it, nothing paid anew.
        keys.last() += QStringLiteral(" [refused: %1]").arg(err());
        // Told that an operation asked before the power went may have gone
        // through, to cancel it at the terminal if so: the cashier does.
        if (term && err().contains(QStringLiteral("отмените её на терминале")))
            cancelUnheldAtTerminal();
        clearError();
        desk->koCancel(QStringLiteral("test"));
        if (!inRegistration)
            return restInCashAfterCut();
        typeKeys(QStringLiteral("ITOG"));
        if (err().isEmpty() && desk->pjcc->getRecCount() != 0 && desk->isNdoOtkr())
            typeKeys(QStringLiteral("ITOG"));
    }
    // Cancelled after the cash key had been typed (at the paper out), or a
    // card part typed again after the start, when the terminal is no longer
    // the desk's pinpad (the desk takes it as paid, the terminal's own day
    // having the payment): the cashier is told to hand back what the
    // receipt took, as the uncut step tells of its cash.
    if (desk->pjcc->getRecCount() == 0 && again.last() == QLatin1String("OTMCHEK") && !handBack.isEmpty()
        && err() == QStringLiteral("Отмена чека. / Чек отменён\r\n") + handBack) {
        keys.last() += QStringLiteral(" [told: %1]").arg(err());
        clearError();
    }
    // Cancelled with the terminal's options at the Sberbank's slips, a
    // terminal that makes no emergency cancel: the card payment stands and
    // the cashier is told to give it back by its number, as in the uncut
    // step.
    if (desk->pjcc->getRecCount() == 0 && again.last() == QLatin1String("OTMCHEK") && term && term->isSberBank()
        && cardAtCancel > 0
        && err()
               == QStringLiteral("Отмена чека. / Чек отменён\r\nОплата по карте %1 не отменена. Необходимо вернуть оплату по RRN")
                      .arg(Ledger::money(cardAtCancel))) {
        keys.last() += QStringLiteral(" [told: %1]").arg(err());
        clearError();
    }
    if (!err().isEmpty())
        return QStringLiteral("the receipt back after the cut is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt back after the cut is not closed by %1").arg(key);
    if (byNumber)
        same(&faults, QStringLiteral("the money back to the card by its number after the cut: its receipts in the "
                                     "journal, the terminal's slips in them"),
             refundsInJournal(refundRrn, refund ? 23 : 3), madeBefore ? QStringLiteral("1, 0") : QStringLiteral("1, 1"));
    // The terminal, a device of its own, made what the uncut step asked of
    // it, before the power went and after: its refund once.
    if (byNumber)
        same(&faults, QStringLiteral("the money back to the card by its number after the cut: the terminal's last slip"),
             term->rrnCounter, c.slips);
    if (againStruckOut)
        return cardStruckOutWithNoTerminal(state);
    const QString now = registerKey();
    QStringList states;
    for (size_t i = state; i < c.registers.size(); ++i) {
        states << c.registers[i].key;
        if (!c.registers[i].unsaved && shifted(c.registers[i].key, betweenFrom, betweenTo) == now) {
            // Closed by a key before the last (a return left with no lines
            // is dropped as its view is left) in a step the register counts
            // nothing of: what the last key made of it never was.
            adopt(!lastTyped && c.registers.size() == 1 ? c.start : c.registers[i].ledger);
            // The uncut step went on after this receipt to receipts it
            // cancelled at the desk alone (a split return's parts the
            // register refused for want of cash, a return's last part so
            // refused after parts it counted): the power took them (but
            // what the keys typed before it went made, after a disk that
            // went on), and the ledger's cancels are those as the key after
            // its close began. Closed by a key before its last, its own
            // cancel never was.
            if (const StepCount::Receipt *by
                = cancelledBy(c, from, lastTyped ? std::numeric_limits<int>::max() : -1);
                by && by->shifts == L.shifts) {
                const LedgerCount through = wentOn && typed.count > by->cancelled.count ? typed : by->cancelled;
                if (L.cancelled.count > through.count)
                    L.cancelled = through;
            }
            // Cancelled at the desk where the uncut step had the register
            // cancel it (it held the receipt, now gone with the power): the
            // journal's cancel, at the receipt's total as it came back.
            if (lastTyped && again.last() == QLatin1String("OTMCHEK")
                && L.cancelled.count == c.start.cancelled.count)
                L.cancelled.add(cancelledAt);
            if (byNumber)
                checkTerminal(QStringLiteral("the money back to the card by its number after the cut"));
            desk->koCancel(QStringLiteral("test"));
            return QString();
        }
    }
    // A return the register refused for want of cash, which the uncut step
    // cancelled: the administrator's cash-in between put what it gives back
    // in the drawer, and the register counts it as its total is typed again.
    // Its cancel never was; the ledger books the return by the money rules.
    if (c.refusedRefund && betweenCash > 0 && c.refusedRefund->sale < L.sales.size()) {
        const StepCount::RefusedRefund &r = *c.refusedRefund;
        LedgerSale &sale = L.sales[r.sale];
        if (refundBack(sale, r.parts).k[0] <= L.drawer) {
            keys.last() += QStringLiteral(" [the cash-in covers the return]");
            if (L.cancelled.count > r.cancelled.count)
                L.cancelled = r.cancelled;
            bookRefund(sale, r.parts);
            desk->koCancel(QStringLiteral("test"));
            return QString();
        }
    }
    // The same for goods brought back without their receipt, refunded in
    // cash whole.
    if (c.refusedFreeReturn && betweenCash > 0 && c.refusedFreeReturn->total <= L.drawer) {
        const StepCount::RefusedFreeReturn &r = *c.refusedFreeReturn;
        keys.last() += QStringLiteral(" [the cash-in covers the return]");
        if (L.cancelled.count > r.cancelled.count)
            L.cancelled = r.cancelled;
        bookFreeReturn(r.lines, r.total, r.okr);
        desk->koCancel(QStringLiteral("test"));
        return QString();
    }
    return QStringLiteral("the receipt finished after the cut leaves the register at %1, none of the step's states: %2")
        .arg(now, states.join(QStringLiteral(" / ")));
}

// The sale of the step whose card part was typed again after the cut and
// struck out with no terminal there, closed by the rest of its keys: what
// the money rules make of it, the register having been at `state` before
// it. Struck out so, the card part is taken back whole and nothing else
// paid it: the sale is paid in cash whole, under the cash rounding. Where
// the uncut step's terminal made no cancel, the card part stayed paid
// there, a state of the register the uncut step alone has; the terminal's
// day holds what it took before the power went, nothing after. What
// failed, or empty.
QString DayDesk::cardStruckOutWithNoTerminal(size_t state)
{
    const StepCount &c = *cut->count;
    const Ledger &before = c.registers[state].ledger;
    const Ledger &after = c.registers.back().ledger;
    if (after.sales.size() != before.sales.size() + 1)
        return QStringLiteral("the step with its card part typed again and struck out after the cut made %1 sales")
            .arg(after.sales.size() - before.sales.size());
    const LedgerSale &sale = after.sales.back();
    const QString what = QStringLiteral("the sale with its card part typed again after the cut and struck out");
    if (sale.paid[2] != 0 || sale.paid[3] != 0 || sale.settled != 0)
        return what + QStringLiteral(": the uncut step's sale is paid by another kind too");
    if (sale.paid[1] == 0) {
        // Reversed at the uncut step's terminal, the card part left the
        // sale paid in cash whole as well.
        adopt(after);
    } else {
        // Kept paid by card, the sale had no cash rounding: its lines are
        // as the step keyed them.
        const Money okr = cashRounding(sale.total);
        const ByKind k{sale.total - okr, 0, 0, 0};
        checkReceipt(what, sale.total - okr, k, k[0], 0, false, okr);
        bookSale(what, sale.lines, sale.total - okr, k, okr);
    }
    checkTerminal(what);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// Whether the open receipt `c` holds the desk's mark of a card operation
// asked of the terminal and not answered.
bool DayDesk::terminalAskedLeft(JrnCurCh *c, const QString &mark)
{
    const int kErr = j().getKop(QStringLiteral("PPERR"));
    for (int i = 0; c && i < c->getRecCount(); ++i) {
        QByteArray x = c->getRec(i);
        if (j().getOper(&x) == kErr && TabDsr::stringFromRec(&x, j().txtText, QString()).startsWith(mark))
            return true;
    }
    return false;
}

// Whether the mark of the first terminal operation of the key whose changes
// begin at `from` was whole on the disk as the power went: the open
// receipt's save before the terminal's first write (the uncut run's
// changes), the whole file put in place, or the mark's record appended to
// it. A key that asked the terminal nothing has none to miss.
bool DayDesk::markWhole(int from) const
{
    const StepCount &c = *cut->count;
    const CutPoint &p = cut->at;
    const QString renamed = QStringLiteral("rename dat/curchek.jrn.z7save dat/curchek.jrn");
    const QString appended = QStringLiteral("write dat/curchek.jrn ");
    int t = from;
    while (t < c.texts.size() && !c.texts[t].contains(QLatin1String(" prm/ppsimul_")))
        ++t;
    // The save's last change (the sync after its rename or its write), and
    // its first.
    int last = t;
    while (last > from && c.texts[last - 1] != renamed && !c.texts[last - 1].startsWith(appended))
        --last;
    if (t >= c.texts.size() || last == from)
        return true;
    int first = last - 1;
    const QString removed = QStringLiteral("remove dat/curchek.jrn.z7save");
    while (c.texts[last - 1] == renamed && first > from && c.texts[first] != removed)
        --first;
    // Changes done: before the k-th (its own too, the unsynced lost, after
    // it); a disk that went on failed the k-th alone. The save fails with
    // its file's making, writing, sync or rename and the sync after it (a
    // save whose folder's sync failed is refused, and the terminal is not
    // asked), not with the removal of an earlier save's leftover, whose
    // failure loses nothing. The mark is there once the sync after its
    // rename or its write is done.
    if (p.tear == z7test::Tear::TornOn)
        return (c.texts[last - 1] == renamed ? p.k - 1 <= first : p.k - 1 < first) || p.k - 1 > last;
    return last <= (p.tear == z7test::Tear::After ? p.k - 1 : p.k - 2);
}

// The deferred step's receipt the cut left in the store, its deferral done
// and the rest of the step gone with the power: brought back once the hours
// of alcohol have come and paid by the step's key, as the step does; the
// ledger the uncut run's at the state the register then holds. What failed,
// or empty.
QString DayDesk::deferredBackAfterCut(size_t state)
{
    if (desk->pjcc->getRecCount() != 0 || desk->cntSupChek() <= deferredBefore)
        return QString();
    const StepCount &c = *cut->count;
    const QString what = QStringLiteral("the deferred receipt left in the store by the cut");
    typeKeys(QStringLiteral("SLEDCHEKSUP"));
    if (!err().isEmpty())
        return what + QStringLiteral(" does not come back: ") + err();
    if (desk->pjcc->getRecCount() == 0)
        return what + QStringLiteral(" is not at the desk");
    typeKeys(c.lastKey.isEmpty() ? QStringLiteral("ITOG") : c.lastKey);
    if (!err().isEmpty())
        return what + QStringLiteral(" is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return what + QStringLiteral(" is not registered");
    const QString now = registerKey();
    QStringList states;
    for (size_t i = state; i < c.registers.size(); ++i) {
        states << c.registers[i].key;
        if (!c.registers[i].unsaved && shifted(c.registers[i].key, betweenFrom, betweenTo) == now) {
            adopt(c.registers[i].ledger);
            desk->koCancel(QStringLiteral("test"));
            return QString();
        }
    }
    return what + QStringLiteral(" leaves the register at %1, none of the step's states: %2")
                      .arg(now, states.join(QStringLiteral(" / ")));
}

// The receipts of the kind `chekType` closed in the journal's shift with
// the reference number (refund receipts, returns to a card), and the
// terminal's slips in them (each slip ends with its own number): "n, slips".
QString DayDesk::refundsInJournal(const QString &rrn, int chekType)
{
    int n = 0, type = 0, slips = 0, inReceipt = 0;
    QString number;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH")) {
            type = TabDsr::intFromRec(&x, j().kiChekType);
            number.clear();
            inReceipt = 0;
        } else if (k == QLatin1String("RRNOTM")) {
            number = TabDsr::stringFromRec(&x, j().txtText, QString()).trimmed();
        } else if (k == QLatin1String("RRN")) {
            ++inReceipt;
        } else if (k == QLatin1String("CHEKKON") && type == chekType && number == rrn) {
            ++n;
            slips += inReceipt;
        }
    }
    return QStringLiteral("%1, %2").arg(n).arg(slips);
}

// Whether the open receipt of the count's sample `from` reached the disk in
// the changes done before the power went: the desk's file of the open
// receipt put in place (and, the unsynced lost, that synced) since the
// receipt was opened.
bool DayDesk::receiptWritten(size_t from, int done) const
{
    const StepCount &c = *cut->count;
    // Seen first as it was opened: before the first change of its write.
    int opened = 0;
    for (size_t i = 0; i <= from && i < c.receipts.size(); ++i)
        if (!c.receipts[i].text.isEmpty() && (i == 0 || c.receipts[i - 1].text.isEmpty()))
            opened = c.receipts[i].at;
    const QString put = QStringLiteral("rename dat/curchek.jrn.z7save dat/curchek.jrn");
    const bool lost = cut->at.tear == z7test::Tear::After;
    bool renamed = false;
    for (int n = opened; n < done && n < c.texts.size(); ++n) {
        if (c.texts[n] == put)
            renamed = true;
        if (renamed && (!lost || c.texts[n] == QLatin1String("sync dat")))
            return true;
    }
    return false;
}

// A return by receipt back after a cut as its file held it when its total
// was last typed, no write of the file made since: the total moves the cash
// part's rounding to the other kind in memory only, the split being made
// again from the sale's at every total (after a start too). The receipt the
// step held after it is the same but for its payment records.
bool DayDesk::splitInMemoryOnly(const QString &back, const QStringList &asWas, int done) const
{
    if (!back.startsWith(QLatin1String("CHEKNACH 3; VCREKV;")))
        return false;
    const StepCount &c = *cut->count;
    const StepCount::Receipt *total = nullptr;
    for (const StepCount::Receipt &r : c.receipts)
        if (r.word && r.at <= done && r.key == QLatin1String("ITOG"))
            total = &r;
    if (!total || total->text != back)
        return false;
    for (int n = total->at; n < done && n < c.texts.size(); ++n)
        if (c.texts[n].contains(QLatin1String(" dat/curchek.jrn")))
            return false;
    const auto unpaid = [](const QString &t) {
        QStringList rest;
        for (const QString &r : t.split(QStringLiteral("; ")))
            if (!r.startsWith(QLatin1String("NAL ")) && !r.startsWith(QLatin1String("OPL")))
                rest << r;
        return rest;
    };
    for (const QString &w : asWas)
        if (w != back && !w.isEmpty() && unpaid(w) == unpaid(back))
            return true;
    return false;
}

// The open receipt as the desk's file of it holds it after the changes done
// before the power went, when a write of that file in them failed (its new
// copy written short and taken away, never put in place) and none was put
// in place for good after it: the receipt as it was at the last write put
// in place (and synced, the unsynced lost) before. A write put in place
// after the failure whose sync the power took is lost with it, and the file
// holds what it held at the failure. A null string when no write failed so,
// or none was put in place in the step before it.
QString DayDesk::receiptLeftOnDisk(int done) const
{
    const StepCount &c = *cut->count;
    const QString copy = QStringLiteral("dat/curchek.jrn.z7save");
    const QString put = QStringLiteral("rename dat/curchek.jrn.z7save dat/curchek.jrn");
    const QString append = QStringLiteral("write dat/curchek.jrn ");
    const bool lost = cut->at.tear == z7test::Tear::After;
    const auto textAt = [&](int n) {
        QString t;
        for (const StepCount::Receipt &r : c.receipts)
            if (r.at <= n)
                t = r.text;
        return t;
    };
    int last = -1;          // the change of the last write put in place for good
    bool pending = false;   // put in place, its sync not yet done
    int pendingAt = -1;
    int failedAt = -1;      // the change of the last write that failed
    bool writing = false;   // the new copy written, not yet put in place
    for (int n = 0; n < done && n < c.texts.size(); ++n) {
        const QString &t = c.texts[n];
        if (t == put || t.startsWith(append)) {
            writing = false;
            if (lost) {
                pending = true;
                pendingAt = n;
            } else {
                last = n;
            }
        } else if (pending && (t == QLatin1String("sync dat") || t == QLatin1String("sync dat/curchek.jrn"))) {
            pending = false;
            last = pendingAt;
        } else if (t.startsWith(QStringLiteral("write ") + copy + QLatin1Char(' '))) {
            writing = true;
        } else if (t == QStringLiteral("remove ") + copy && writing) {
            writing = false;
            failedAt = n;
        }
    }
    if (failedAt < 0 || last < 0 || last > failedAt)
        return QString();
    return textAt(last);
}

// While the step is counted: the last key typed was stopped by the
// register (its paper out), or refused by the desk leaving the receipt as
// it was (a purchase by card with the terminal on, a line past the
// receipt's maximum), as the step meant. After a cut the step's keys are
// typed again without it (and without the price typed into its prompt):
// with the paper in the register would take the receipt the step went on
// to cancel, the desk, the terminal no longer its pinpad, would take the
// card, and the refusal would end the receipt's keys.
void DayDesk::keyStopped()
{
    if (!cut || !cut->counting || !cut->count)
        return;
    std::vector<StepCount::Receipt> &r = cut->count->receipts;
    for (size_t i = r.size(); i-- > 0;)
        if (r[i].word && !r[i].key.isEmpty() && !r[i].prompted) {
            r[i].stopped = true;
            return;
        }
}

// The purchase back after a cut that the uncut step found the drawer short
// of, refused and cancelled, the drawer now holding its cash (the
// administrator's cash-in between): its closing key pays it out, in cash,
// booked with its lines as the ledger has them (`r`). What failed, or empty.
QString DayDesk::purchaseInCashAfterCut(const ReceiptInLedger &r)
{
    const QString what = QStringLiteral("the purchase back after the cut");
    checkAgainstLedger(what, r);
    if (r.method != 0)
        return what + QStringLiteral(" holds a settlement");
    const Money lineSum = r.total();
    const Money okr = cashRounding(lineSum);
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return what + QStringLiteral(" is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return what + QStringLiteral(" is not registered");
    bookPurchase(what, r.lines, lineSum - okr, ByKind{lineSum - okr, 0, 0, 0}, okr);
    return QString();
}

// The sale open after a cut, its rest paid in cash: booked with its lines
// and the payments it had taken as the ledger has them (the product's
// receipt set against them), a receipt split over two registers as its two
// parts. Back with its settlement (the prepayment or credit key pressed
// before the power went), the receipt closes by it: what that settles is no
// cash. What failed, or empty.
QString DayDesk::restInCashAfterCut()
{
    ReceiptInLedger r;
    QString why;
    if (!receiptInLedger(&r, &why))
        return why;
    const QString what = QStringLiteral("the receipt back after the cut");
    checkAgainstLedger(what, r);
    const std::vector<LedgerLine> &lines = r.lines;
    const ByKind &taken = r.paid;
    const int method = r.method;
    const Money settled = r.settled;
    // Paid in cash alone, the receipt takes the cash rounding as any other.
    const Money total = linesTotal(lines);
    const Money okr = taken[1] == 0 && taken[2] == 0 && taken[3] == 0 && method == 0 ? cashRounding(total) : 0;
    ByKind paid = taken;
    paid[0] = total - okr - taken[1] - taken[2] - taken[3] - settled;
    // Goods of section 2 on a day of two registers: a split receipt, each
    // part registered on its register (its own rounding). A part by another
    // kind is refused over two registers, so such a receipt holds no other
    // payment.
    const bool split = dfr && std::any_of(lines.cbegin(), lines.cend(), [](const LedgerLine &l) {
                           return shopGoods()[size_t(l.goods)].dept == 2;
                       });
    if (split && paid[0] + okr != total)
        return QStringLiteral("the split receipt back after the cut holds %1 paid by another kind")
            .arg(Ledger::money(total - okr - paid[0]));
    const FrSimRegs before = fr.r, dopBefore = dfr ? dfr->r : FrSimRegs();
    QFile::remove(fr.tapePath());
    if (dfr)
        QFile::remove(dfr->tapePath());
    typeKeys(QStringLiteral("ITOG"));
    if (err().isEmpty() && desk->pjcc->getRecCount() != 0 && desk->isNdoOtkr())
        typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the rest of the receipt back after the cut is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt back after the cut is not registered");
    if (split) {
        bookSplit(what, splitInCash(lines), before, dopBefore);
    } else {
        bookSale(what, lines, total - okr, paid, okr);
        // (an advance, or a credit's payment, paid as a sale is, settles
        // nothing: its mark holds its total)
        if (method == 3 || method == 7) {
            checkSettlement(what, method, total);
            if (method == 3)
                L.sales.back().method = 3;
        } else if (method != 0) {
            checkSettlement(what, method, settled);
            bookSettled(lines, method, settled);
        }
    }
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// The numbers of the sales and purchases the step booked, as the journal
// has them (a split sale's parts each by its register's receipts): what the
// shop did between may have taken numbers the uncut run's did not. `start`
// is the ledger at the step's start.
void DayDesk::renumberAfterCut(const Ledger &start)
{
    QList<int> noms, purchaseNoms;
    std::array<QList<int>, 2> parts;  // of the main register, of the second
    for (QByteArray x : journalRecs(QStringLiteral("CHEKNACH"))) {
        const int type = TabDsr::intFromRec(&x, j().kiChekType);
        if (type == 4)
            purchaseNoms << TabDsr::intFromRec(&x, j().kiChekNom);
        if (type == 2) {
            const int nom = TabDsr::intFromRec(&x, j().kiChekNom);
            noms << nom;
            const int fr = TabDsr::intFromRec(&x, j().kiFr);
            if (fr == 0 || fr == 1)
                parts[size_t(fr)] << nom;
        }
    }
    // The step's own, the journal's last.
    const auto renumber = [](auto *booked, size_t from, const QList<int> &got) {
        for (size_t i = from, n = booked->size(); i < n && int(n - i) <= got.size(); ++i)
            (*booked)[i].nom = got.value(got.size() - int(n - i));
    };
    renumber(&L.sales, start.sales.size(), noms);
    renumber(&L.purchases, start.purchases.size(), purchaseNoms);
    std::array<int, 2> taken{};
    for (size_t i = L.splits.size(); i-- > start.splits.size();) {
        LedgerSplit &sp = L.splits[i];
        if (sp.onDop && taken[1] < parts[1].size())
            sp.dopNom = parts[1].value(parts[1].size() - ++taken[1]);
        if (sp.onMain && taken[0] < parts[0].size())
            sp.nom = parts[0].value(parts[0].size() - ++taken[0]);
    }
}

// Every receipt of sale from the cut step on, while its shift is open, read
// back from the journal with exactly its lines and total, and every return
// of the shift paid back its total.
void DayDesk::checkReadBack(const QString &what)
{
    for (size_t i = readFrom; L.shifts == readShift && i < L.sales.size(); ++i) {
        const LedgerSale &sl = L.sales[i];
        if (js.getChek(sl.nom, 2, true) != 0 || !js.workChek) {
            faults << what + QStringLiteral(": the sale %1 is not read back from the journal").arg(sl.nom);
            continue;
        }
        int goods = 0;
        Money total = -1;
        for (int r = 0; r < js.workChek->getRecCount(); ++r) {
            QByteArray x = js.workChek->getRec(r);
            const QString k = kind(x);
            if (k == QLatin1String("TOV"))
                ++goods;
            else if (k == QLatin1String("ITOG"))
                total = TabDsr::int64FromRec(&x, j().s1Summa);
        }
        int lines = 0;
        for (const LedgerLine &l : sl.lines)
            if (l.qty > 0)
                ++lines;
        same(&faults, what + QStringLiteral(": the goods lines of the sale %1 read back").arg(sl.nom), goods, lines);
        same(&faults, what + QStringLiteral(": the total of the sale %1 read back").arg(sl.nom), total, sl.total);
    }
    int type = 0, nom = 0;
    Money itog = -1;
    ByKind paid{};
    Money settled = 0;
    QStringList recs;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        recs << k;
        if (k == QLatin1String("CHEKNACH")) {
            type = TabDsr::intFromRec(&x, j().kiChekType);
            nom = TabDsr::intFromRec(&x, j().kiChekNom);
            itog = -1;
            paid = ByKind{};
            settled = 0;
            recs = QStringList{k};
        } else if (k == QLatin1String("ITOG")) {
            itog = TabDsr::int64FromRec(&x, j().s1Summa);
        } else if (k == QLatin1String("PSROPL")) {
            // A credit's return settles back what the buyer owes: paid back
            // so, not in money.
            settled += TabDsr::int64FromRec(&x, j().psrSumma);
        } else if (!addPayment(j(), k, x, &paid) && k == QLatin1String("CHEKKON") && type == 3 && itog >= 0
                   && paid[0] + paid[1] + paid[2] + paid[3] + settled != itog) {
            faults << what + QStringLiteral(": the return %1 is registered with %2 paid back of its total %3 (%4)")
                                 .arg(nom)
                                 .arg(Ledger::money(paid[0] + paid[1] + paid[2] + paid[3] + settled),
                                      Ledger::money(itog), recs.join(QLatin1Char(' ')));
        }
    }
}

// The day's end after a cut: the X agrees with the ledger, and so does the
// journal read back.
QString DayDesk::dayEnd()
{
    keys.last() = QStringLiteral("[the day's end]");
    const QString e = report(false);
    if (e.isEmpty() && faults.isEmpty())
        checkReadBack(QStringLiteral("at the day's end"));
    return e;
}

} // namespace sim
