// Money back to a card in the simulated day by the bank's reference number:
// a refund receipt from the operations menu, a return whose number is typed
// in; a card part of a receipt taken back by storno before the close; and a
// card refund of a sale made before the terminal's day was closed. After
// each the terminal simulator's own count of its day is set against the
// ledger's.

#include "DayDesk.h"

#include "devices/simulators/PpSimul.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QTimer>

#include <utility>

namespace sim {

namespace {

const QString refundMenu = QStringLiteral("Возврат денег на карту");
const QString rrnMenu = QStringLiteral("Ввод номера ссылки(RRN)");

} // namespace

// The key word "STORNOOPL2": the card payment's record of the open receipt
// struck out (what the desk made of it is in its message); a receipt with
// none is a fault.
void DayDesk::strikeOutCard()
{
    const int n = desk->pjcc->findRecKop(j().kopOPL2);
    if (n < 0) {
        faults << QStringLiteral("the receipt has no card payment to strike out");
        return;
    }
    static_cast<void>(desk->koStrLastOpr(n));  // it tells its refusal in the desk's message, read by the step
}

// The terminal's day as the simulator keeps it: its operations and their sum.
void DayDesk::checkTerminal(const QString &what)
{
    if (!term)
        return;
    same(&faults, what + QStringLiteral(": the terminal's operations of its day"), term->kolOpl, L.termCount);
    same(&faults, what + QStringLiteral(": the terminal's sum of its day"), Money(term->sumOpl), L.termSum);
}

// The keys `act` types (what failed, or empty), the desk's prompts answered
// with `typed`, one a prompt, as the cashier types them. A prompt the day
// has no answer for is cancelled, and said.
QString DayDesk::answerPrompts(const QStringList &typed, const std::function<QString()> &act)
{
    QStringList left = typed;
    bool extra = false;
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (!desk || desk->txtInpDone)
            return;
        if (cutStopped()) {
            // The power went at the cut: no one answers, and the dead
            // till's wait ends unanswered.
            desk->txtInpRez = 1;
            desk->txtInpDone = true;
            return;
        }
        if (left.isEmpty()) {
            extra = true;
            typeKeys(QStringLiteral("SBROS"));
        } else {
            typeKeys(left.takeFirst());
        }
    });
    feeder.start(5);
    const bool wasAnswering = std::exchange(answering, true);
    const QString e = act();
    answering = wasAnswering;
    feeder.stop();
    if (!e.isEmpty())
        return e;
    if (extra)
        faults << QStringLiteral("the desk asks for more than the cashier was to type");
    if (!left.isEmpty())
        faults << QStringLiteral("the desk does not ask for: ") + left.join(QStringLiteral(", "));
    return QString();
}

bool DayDesk::rrnKey(const QString &w)
{
    return w.size() > 3 && w.startsWith(QLatin1String("RRN")) && w.at(3).isDigit();
}

// The key word "RRN<number>": the number typed in for the open return from
// the operations menu, one key of the step. The prompt's own keys are no
// keys of it: a return back after a cut without its number asks for it
// again only from the menu. What failed is a fault.
void DayDesk::typeRrnKey(const QString &rrn)
{
    const std::function<void(const QString &)> seen = std::exchange(wordSeen, nullptr);
    const std::function<void()> menu = std::exchange(menuSeen, nullptr);
    const QString e = typeRrn(rrn);
    wordSeen = seen;
    menuSeen = menu;
    if (!e.isEmpty())
        faults << e;
}

// The reference number typed in for the open return from the operations
// menu (empty: the menu refuses before it asks): what failed, or empty.
QString DayDesk::typeRrn(const QString &rrn)
{
    if (!desk->pkasrptnames.contains(rrnMenu)) {
        desk->pkasrptnames << rrnMenu;
        desk->pkasrptprava << QStringLiteral("Кассир");
    }
    return answerPrompts(rrn.isEmpty() ? QStringList() : QStringList{rrn + QStringLiteral(" ITOG")},
                         [&] { return choose(rrnMenu); });
}

// Lines paid by card at the terminal, then money back to the card by the
// sale's reference number: a part of it by a refund receipt from the menu,
// or the goods returned without a receipt with the number typed in; or the
// sale returned by receipt, where the number comes from the sale and typing
// one is refused.
QString DayDesk::rrnRefund(const Step &s)
{
    std::vector<LedgerLine> lines;
    const size_t salesBefore = L.sales.size();
    QString e = cardSale(s, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const TerminalOn on(desk, term.get(), &termOn);
    if (L.sales.size() == salesBefore || L.sales.back().paid[1] == 0)
        return QString();  // paid in cash: the terminal's day had no room
    const QList<QByteArray> numbers = journalRecs(QStringLiteral("RRN"));
    if (numbers.isEmpty())
        return QStringLiteral("the card sale has no reference number in the journal");
    QByteArray last = numbers.last();
    const QString rrn = TabDsr::stringFromRec(&last, j().txtText, QString()).trimmed();
    const int mode = s.b % 3;
    if (mode == 0)
        return refundByRrn(s, rrn, linesTotal(lines));
    if (mode == 1) {
        // What the sale took: a line past the receipt's maximum it refused.
        std::vector<Line> sold;
        for (const LedgerLine &l : lines)
            l.keyed(false, &sold);
        return returnWithRrn(sold, rrn);
    }
    // By receipt: the number is the sale's; the one typed in is refused.
    inReturn = [this] {
        const QString c = typeRrn(QString());
        same(&faults, QStringLiteral("the number typed in for a return by receipt"), err(),
             QStringLiteral("%1 / Возврат по чеку. Номер ссылки уже есть.").arg(rrnMenu));
        clearError();
        return c;
    };
    const Money cardBack = L.vprd.kinds[1];
    Step r = s;
    r.a = int(L.sales.size()) - 1;
    e = refundToCard(r, true, false, QStringLiteral("the return by receipt"));
    inReturn = nullptr;
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    same(&faults, QStringLiteral("the return by receipt refunded to the card"), L.vprd.kinds[1] - cardBack,
         L.sales.back().paid[1]);
    return QString();
}

// A part of the sale refunded by its reference number from the operations
// menu: a refund receipt of its own (kind 23) with the amount, the number,
// the terminal's slip and its end, closed by a payment key; the register
// prints the confirmation and counts nothing, the journal's shift as it was.
// The terminal refunds by number outside its day's count.
QString DayDesk::refundByRrn(const Step &s, const QString &rrn, Money total)
{
    const Money amount = 1 + s.a % total;
    if (!desk->pkasrptnames.contains(refundMenu)) {
        desk->pkasrptnames << refundMenu;
        desk->pkasrptprava << QStringLiteral("Кассир");
    }
    QFile::remove(fr.tapePath());
    QString e = answerPrompts({Ledger::money(amount) + QStringLiteral(" ITOG"), rrn + QStringLiteral(" ITOG")},
                              [&] { return choose(refundMenu); });
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    if (!err().isEmpty())
        return QStringLiteral("the refund to the card is refused: ") + err();
    desk->pjcc->tovReport();
    same(&faults, QStringLiteral("the refund receipt's kind"), desk->pjcc->chekType, 23);
    same(&faults, QStringLiteral("the refund receipt's amount"), Money(desk->pjcc->opl2), amount);
    if (!faults.isEmpty())
        return QString();
    const bool cash = (s.b / 3) % 2;
    typeKeys(cash ? QStringLiteral("ITOG") : QStringLiteral("OPL2"));
    if (!err().isEmpty())
        return QStringLiteral("the refund receipt's payment is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the refund receipt is not closed");
    // The journal's last receipt, from its start.
    int type = -1, slips = 0, errors = 0;
    Money paid = -1;
    QString number, end;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH")) {
            type = TabDsr::intFromRec(&x, j().kiChekType);
            slips = errors = 0;
            paid = -1;
            number.clear();
        } else if (k == QLatin1String("OPL2")) {
            paid = TabDsr::int64FromRec(&x, j().s1Summa);
        } else if (k == QLatin1String("RRNOTM")) {
            number = TabDsr::stringFromRec(&x, j().txtText, QString()).trimmed();
        } else if (k == QLatin1String("BANKCHEK")) {
            ++slips;
        } else if (k == QLatin1String("PPERR")) {
            ++errors;
        }
        end = k;
    }
    const QString what = QStringLiteral("the refund receipt in the journal");
    same(&faults, what + QStringLiteral(": its kind"), type, 23);
    same(&faults, what + QStringLiteral(": its amount"), paid, amount);
    same(&faults, what + QStringLiteral(": its reference number"), number, rrn);
    same(&faults, what + QStringLiteral(": the terminal's slip"), slips > 0, true);
    same(&faults, what + QStringLiteral(": the terminal's errors"), errors, 0);
    same(&faults, what + QStringLiteral(": its last record"), end, QStringLiteral("CHEKKON"));
    const QString t = tape();
    for (const QString &l : {refundMenu, QStringLiteral("Сумма %1").arg(Ledger::money(amount)),
                             QStringLiteral("Номер ссылки(RRN) %1").arg(rrn)})
        if (!t.contains(l))
            faults << QStringLiteral("the refund's confirmation has no \"%1\"").arg(l);
    checkTerminal(QStringLiteral("the refund by the reference number"));
    desk->koCancel(QStringLiteral("test"));
    clearError();
    return QString();
}

// The goods returned without a receipt, the sale's reference number typed
// in from the menu, then the card key: the terminal refunds by that number,
// the register and the journal count a return by card.
QString DayDesk::returnWithRrn(const std::vector<Line> &goods, const QString &rrn)
{
    typeKeys(QStringLiteral("VOZVRAT"));
    if (!err().isEmpty())
        return QStringLiteral("the return key is refused: ") + err();
    std::vector<LedgerLine> lines;
    QString e = enterLines(goods, &lines);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    typeKeys(QStringLiteral("RRN") + rrn);
    if (!faults.isEmpty())
        return QString();
    if (!err().isEmpty())
        return QStringLiteral("the reference number of the return is refused: ") + err();
    const Money r = linesTotal(lines);
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("OPL2"));
    if (!err().isEmpty())
        return QStringLiteral("the return's card refund is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the return refunded by the number is not registered");
    const QString what = QStringLiteral("the return refunded by the number typed in");
    const ByKind k{0, r, 0, 0};
    L.vprd.add(r, k);
    checkReceipt(what, r, k, 0, 0, true);
    checkVat(what, lines, 0, &L.vprd);
    same(&faults, what + QStringLiteral(": the terminal's slips in the return"), bankRecs(QStringLiteral("BANKCHEK")) > 0,
         true);
    checkTerminal(what);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// Lines, a first part paid by card at the terminal (its amount and "OPL2",
// with the rounding's kopecks), the power cut on some days, then the card
// payment's record struck out: the terminal reverses it (its cancel slip in
// the receipt, its payment slip marked cancelled) and the receipt is paid in
// cash whole; a terminal of the Sberbank's slips makes no cancel, which the
// cashier is told, and the card part stays paid.
QString DayDesk::stornoCard(const Step &s)
{
    stornosOpen = LedgerCount();
    std::vector<LedgerLine> lines;
    const QString e = linesAtTerminal(s, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const TerminalOn on(desk, term.get(), &termOn);
    const bool sber = (s.b / 2) % 2;
    return withSlips(sber, [&] { return cardPartStruckOut(s, lines, sber); });
}

QString DayDesk::cardPartStruckOut(const Step &s, const std::vector<LedgerLine> &lines, bool sber)
{
    const Money total = linesTotal(lines);
    Money card = 0;
    QString e = firstCardPart(s, lines, &card);
    if (!e.isEmpty() || card == 0)
        return e;
    if (s.b % 2) {
        e = cutWithReceipt(QStringLiteral("the receipt with its card part"));
        if (!e.isEmpty())
            return e;
    }
    if (desk->pjcc->findRecKop(j().kopOPL2) < 0)
        return QStringLiteral("the receipt has no card payment to strike out");
    // A key of the step: after a cut inside the step it is typed again.
    typeKeys(QStringLiteral("STORNOOPL2"));
    const QString what = sber ? QStringLiteral("the storno of a card part a terminal without cancels made")
                              : QStringLiteral("the storno of a card part");
    const auto has = [&](const QString &k) { return desk->pjcc->findRecKop(j().getKop(k)) >= 0; };
    desk->pjcc->tovReport();
    ByKind k{};
    if (sber) {
        if (!err().contains(QStringLiteral("Ошибка аварийной отмены")))
            faults << what + QStringLiteral(" is not told: ") + (err().isEmpty() ? QStringLiteral("(nothing)") : err());
        same(&faults, what + QStringLiteral(": the card part still paid"), Money(desk->pjcc->opl2), card);
        k = ByKind{total - card, card, 0, 0};
    } else {
        if (!err().isEmpty())
            faults << what + QStringLiteral(" is told as: ") + err();
        same(&faults, what + QStringLiteral(": the card part left"), Money(desk->pjcc->opl2), Money(0));
        same(&faults, what + QStringLiteral(": the terminal's cancel slip in the receipt"), has(QStringLiteral("BANKAVR")),
             true);
        same(&faults, what + QStringLiteral(": the payment's slip marked cancelled"),
             QStringLiteral("%1 %2").arg(has(QStringLiteral("BANKCHEK"))).arg(has(QStringLiteral("BANKOTM"))),
             QStringLiteral("0 1"));
        const Money okr = rounding == 1 && total >= 100 ? total % 100 : 0;
        k = ByKind{total - okr, 0, 0, 0};
    }
    checkTerminal(what);
    if (!faults.isEmpty())
        return QString();
    clearError();
    e = restInCash(what + QStringLiteral(", the receipt"));
    if (!e.isEmpty())
        return e;
    const Money okr = total - k[0] - k[1];
    checkReceipt(what + QStringLiteral(", the receipt paid"), total - okr, k, k[0], 0, false, okr);
    bookSale(what, lines, total - okr, k, okr);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// The terminal's day closed, then a sale with a card part made before the
// close returned whole: the card part goes back through the terminal, the
// one operation of its new day, a refund.
QString DayDesk::termRefund(const Step &s)
{
    const auto open = [this] {
        std::vector<int> r;
        for (size_t i = 0; i < L.sales.size(); ++i)
            if (L.sales[i].paid[1] > L.sales[i].returned[1] && !L.sales[i].allBack())
                r.push_back(int(i));
        return r;
    };
    if (open().empty()) {
        std::vector<LedgerLine> lines;
        const QString e = cardSale(s, &lines);
        if (!e.isEmpty() || !faults.isEmpty())
            return e;
    }
    const std::vector<int> sales = open();
    if (sales.empty())
        return QString();
    Step close = s;
    close.b = 0;
    QString e = termClose(close);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    checkTerminal(QStringLiteral("the terminal's day closed"));
    const TerminalOn on(desk, term.get(), &termOn);
    Step r = s;
    r.a = sales[size_t(s.a) % sales.size()];
    return refundToCard(r, true, false, QStringLiteral("the refund after the day close"));
}

} // namespace sim
