// The card at the bank terminal simulator in the simulated day, where money
// goes back: a sale paid by card returned and refunded to the card, a part
// paid by card and the receipt cancelled (the terminal's payment reversed),
// across a power cut too; and a power cut inside a cash-in or a payout.

#include "DayDesk.h"

#include "devices/simulators/PpSimul.h"
#include "directories/ParaZI.h"
#include "journal/JrnSmen.h"

#include <QFile>

#include <limits>

namespace sim {

// The card and the PIN at the terminal's pinpad for its next operation.
void DayDesk::keyPin(const QString &pin)
{
    QStringList k{QStringLiteral("KARTA")};
    for (const QChar c : pin)
        k << QString(c);
    k << QStringLiteral("VVOD");
    pad->keys = k;
    keys.last() += QStringLiteral(" [PIN %1]").arg(pin);
}

// The records of a kind in the journal's last receipt (sold, returned or
// cancelled).
int DayDesk::bankRecs(const QString &k)
{
    int n = 0;
    for (QByteArray x : journalRecs()) {
        const QString o = kind(x);
        if (o == QLatin1String("CHEKNACH") || o == QLatin1String("OTMNACH"))
            n = 0;
        else if (o == k)
            ++n;
    }
    return n;
}

// The open receipt of the lines paid whole by card at the terminal: what
// refused it, or empty once it is registered, booked and checked. A payment
// the terminal's day cannot hold is paid in cash instead.
QString DayDesk::paidByTerminal(const std::vector<LedgerLine> &lines)
{
    const Money total = linesTotal(lines);
    if (L.termSum + total > Money(std::numeric_limits<qint32>::max()))
        return payInCash(lines, QStringLiteral("the sale past the terminal's day"));
    const FrSimRegs before = fr.r;
    QFile::remove(fr.tapePath());
    keyPin(QStringLiteral("1234"));
    typeKeys(QStringLiteral("OPL2"));
    if (!err().isEmpty())
        return QStringLiteral("the card payment at the terminal is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the card receipt is not registered");
    same(&faults, QStringLiteral("the card sale: the terminal's slips in the journal"),
         bankRecs(QStringLiteral("BANKCHEK")) > 0, total > 0);
    bookCardSale(lines, before);
    return QString();
}

// The step's lines keyed in and paid whole by card at the terminal: what
// failed, or empty (no lines when none was keyed).
QString DayDesk::cardSale(const Step &s, std::vector<LedgerLine> *lines)
{
    const QString e = linesAtTerminal(s, lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines->empty())
        return e;
    const TerminalOn on(desk, term.get(), &termOn);
    return paidByTerminal(*lines);
}

// A sale paid by card at the terminal, then returned by its number, whole or
// a line of it, and refunded: the card part goes back through the terminal,
// once, with its slip in the return; across a power cut with the return's
// lines chosen it is still refunded once, to the card.
QString DayDesk::cardRefund(const Step &s)
{
    std::vector<LedgerLine> lines;
    const QString e = cardSale(s, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const TerminalOn on(desk, term.get(), &termOn);
    const bool whole = s.a % 2;
    const bool cut = (s.a / 2) % 2;
    // The sale just made: the last of the sales, and the last not all back.
    Step r = s;
    int open = 0;
    for (const LedgerSale &x : L.sales)
        open += x.allBack() ? 0 : 1;
    r.a = whole ? int(L.sales.size()) - 1 : open - 1;
    return refundToCard(r, whole, cut, QStringLiteral("the refund to the card"));
}

// The sale of r.a returned (whole, or the line of r.b), across a power cut
// with its lines chosen when `cut`, and its card part refunded at the
// terminal: the refund's slip in the return, and an operation of the
// terminal's day, less.
QString DayDesk::refundToCard(const Step &r, bool whole, bool cut, const QString &what)
{
    const Money cardBack = L.vprd.kinds[1];
    const int opsBefore = L.termCount;
    const int cancelledBefore = L.cancelled.count;
    // What a whole return gives back to the card.
    const LedgerSale &sale = L.sales[size_t(r.a) % L.sales.size()];
    const Money cardLeft = whole ? sale.paid[1] - sale.returned[1] : 0;
    keyPin(QStringLiteral("1234"));
    const QString e = whole ? returnWhole(r, false, cut) : returnLine(r, cut);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    const Money refunded = L.vprd.kinds[1] - cardBack;
    if (refunded == 0) {
        if (L.cancelled.count == cancelledBefore || cardLeft == 0 || shortBeforeCard)
            return QString();  // nothing to the card (the desk found the drawer short before asking it)
        // Cancelled for want of cash once the terminal had refunded the card
        // part: the refund stays in the terminal's day (a terminal of the
        // Sberbank's slips does not cancel it, another's cancel leaves its
        // count as it was).
        keys.last() += QStringLiteral(" [the card refund stays at the terminal]");
        ++L.termCount;
        L.termSum -= cardLeft;
        checkTerminal(what + QStringLiteral(", the return cancelled for want of cash"));
        return QString();
    }
    same(&faults, what + QStringLiteral(": the terminal's slips in the return"), bankRecs(QStringLiteral("BANKCHEK")) > 0,
         true);
    // The terminal's day counts the refund as an operation of its own, less.
    ++L.termCount;
    L.termSum -= refunded;
    same(&faults, what + QStringLiteral(": the terminal's operations after it"), L.termCount, opsBefore + 1);
    checkTerminal(what);
    return QString();
}

// Lines, a first part paid by card at the terminal (its amount and "OPL2",
// with the rounding's kopecks), then the receipt cancelled, or cut and back
// and cancelled, or cut and back and the rest paid in cash. A cancel
// reverses the terminal's payment (its cancel slip in the cancelled receipt)
// and registers nothing; a terminal of the Sberbank's slips, which makes no
// emergency cancel ((b / 3) odd), leaves the payment standing and the cashier
// is told to give it back by its reference number. Paid, the receipt
// registers the card part once.
QString DayDesk::cardCancel(const Step &s)
{
    stornosOpen = LedgerCount();
    std::vector<LedgerLine> lines;
    QString e = linesAtTerminal(s, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const TerminalOn on(desk, term.get(), &termOn);
    const bool sber = (s.b / 3) % 2;
    return withSlips(sber, [&] { return cardPartCancelled(s, lines, sber); });
}

// The keys `act` types (what failed, or empty) with the terminal printing
// the Sberbank's slips (a terminal that makes no emergency cancel) or the
// VTB's; the Sberbank's again after.
QString DayDesk::withSlips(bool sber, const std::function<QString()> &act)
{
    slipsSet = true;
    if (!setSlips(sber ? QStringLiteral("Сбербанк") : QStringLiteral("ВТБ")))
        return QStringLiteral("the terminal's slip format cannot be set");
    const QString e = act();
    const QString back = slipsBack();
    return e.isEmpty() ? back : e;
}

// The terminal's slip format in its options: false when it is not written.
bool DayDesk::setSlips(const QString &format)
{
    const QString options = sa.getBinFileName(QStringLiteral("Пинпад/Симулятор/"), QStringLiteral("Опции"));
    return fk.setReprToFile(options, 0, QStringLiteral("формат чека"), format);
}

// The Sberbank's slips again after a step that set its own: what failed, or
// empty. A power cut in the step takes the setting back with the disk's
// unsaved writes, or leaves the step's: the step's receipt is finished
// after the cut with what the terminal's options then hold, and the
// Sberbank's are set once it is.
QString DayDesk::slipsBack()
{
    if (!slipsSet)
        return QString();
    if (!setSlips(QStringLiteral("Сбербанк")))
        return QStringLiteral("the terminal's slip format cannot be set back");
    slipsSet = false;
    return QString();
}

// A first part of the open receipt of the lines paid by card at the
// terminal: its amount (by a) and "OPL2", the rounding's kopecks with it,
// into the terminal's day. What refused it, or empty with the card part in
// `card`; 0 there when the receipt has no room for a part (or the terminal's
// day none for it) and is paid in cash instead.
QString DayDesk::firstCardPart(const Step &s, const std::vector<LedgerLine> &lines, Money *card)
{
    *card = 0;
    const Money total = linesTotal(lines);
    const Money cap = okrSet.partCap(total);
    if (cap < 2 || L.termSum + total > Money(std::numeric_limits<qint32>::max()))
        return payInCash(lines, QStringLiteral("the sale"));
    const Money part = 1 + s.a % (cap - 1);
    keyPin(QStringLiteral("1234"));
    typeKeys(Ledger::money(part) + QStringLiteral(" OPL2"));
    if (!err().isEmpty())
        return QStringLiteral("the card part at the terminal is refused: ") + err();
    if (desk->pjcc->getRecCount() == 0)
        return QStringLiteral("the receipt is closed by its card part");
    *card = qMin(total, part + okrSet.rest(total));
    ++L.termCount;
    L.termSum += *card;
    return QString();
}

QString DayDesk::cardPartCancelled(const Step &s, const std::vector<LedgerLine> &lines, bool sber)
{
    const Money total = linesTotal(lines);
    const FrSimRegs before = fr.r;
    Money card = 0;
    QString e = firstCardPart(s, lines, &card);
    if (!e.isEmpty() || card == 0)
        return e;
    const auto cardIn = [&](const QString &what) {
        desk->pjcc->tovReport();
        same(&faults, what + QStringLiteral(": the receipt's card part"), qint64(desk->pjcc->opl2), card);
    };
    cardIn(QStringLiteral("the card part paid"));
    if (!faults.isEmpty())
        return QString();
    const int mode = s.b % 3;
    if (mode != 0) {
        e = cutWithReceipt(QStringLiteral("the receipt with its card part"));
        if (!e.isEmpty())
            return e;
        cardIn(QStringLiteral("the receipt back after the cut"));
        if (!faults.isEmpty())
            return QString();
    }
    if (mode == 2) {
        const QString what = QStringLiteral("the receipt paid in part by card before the cut");
        e = restInCash(what);
        if (!e.isEmpty())
            return e;
        const ByKind k{total - card, card, 0, 0};
        checkReceipt(what, total, k, k[0], 0, false);
        bookSale(what, lines, total, k, 0);
        desk->koCancel(QStringLiteral("test"));
        return QString();
    }
    typeKeys(QStringLiteral("OTMCHEK"));
    const QString what = mode ? QStringLiteral("the receipt with a card part cancelled after the cut")
                              : QStringLiteral("the receipt with a card part cancelled");
    if (desk->pjcc->getRecCount() != 0)
        return what + QStringLiteral(" is still open: ") + err();
    if (sber) {
        same(&faults, what + QStringLiteral(" by a terminal that makes no cancel: told"), err(),
             QStringLiteral("Отмена чека. / Чек отменён\r\nОплата по карте %1 не отменена. Необходимо вернуть оплату по RRN")
                 .arg(Ledger::money(card)));
        same(&faults, what + QStringLiteral(": the terminal's payment still in the cancelled receipt"),
             bankRecs(QStringLiteral("BANKCHEK")) > 0, true);
    } else {
        if (err().contains(QStringLiteral("не отменена")))
            faults << what + QStringLiteral(": the card payment is not reversed: ") + err();
        same(&faults, what + QStringLiteral(": the terminal's cancel slips in the journal"),
             bankRecs(QStringLiteral("BANKAVR")) > 0, true);
    }
    same(&faults, what + QStringLiteral(": the register's receipts"), fr.r.kolprd, before.kolprd);
    same(&faults, what + QStringLiteral(": the register's sales"), qint64(fr.r.sumprd), qint64(before.sumprd));
    L.cancelled.add(total);
    desk->koCancel(QStringLiteral("test"));
    clearError();
    return QString();
}

// The rest of the open receipt (named) in cash: the payment window with
// the rest, the key again. What refused it, or empty once it is registered.
QString DayDesk::restInCash(const QString &what)
{
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    if (err().isEmpty() && desk->pjcc->getRecCount() != 0 && desk->isNdoOtkr())
        typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return what + QStringLiteral(": the rest of the payment is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return what + QStringLiteral(" is not registered");
    return QString();
}

// A cash-in or a payout with the disk stopping at a byte of the shift
// journal or of the register's memory, and every later write lost, as at a
// power cut; the till made again. What the register counted, the journal
// holds too (the checks after the step set both against the ledger); what it
// did not count the cashier does again, and it counts once.
QString DayDesk::cashCut(const Step &s)
{
    const bool in = s.b % 2;
    Step op = s;
    if (!in && (L.drawer <= 0 || 1 + s.a % L.drawer > L.drawer))
        return cashOp(op, false);
    const Money amount = in ? 1 + Money(s.a) * 10 : 1 + s.a % L.drawer;
    const QString file = s.a % 2 ? fr.nvramPath() : dat(QStringLiteral("pkm.jrn"));
    const quint64 at = quint64((s.b / 2) % 400);
    const FrSimRegs before = fr.r;
    const QString e = cutMidWrite(file, at, [&] {
        if (in)
            answerMainRegister();
        typeKeys(Ledger::money(amount) + (in ? QStringLiteral(" VNES") : QStringLiteral(" VIPL")));
        return QString();
    });
    if (!e.isEmpty())
        return e;
    const bool counted = in ? fr.r.sumvnes != before.sumvnes : fr.r.sumvipl != before.sumvipl;
    if (!counted) {
        same(&faults, QStringLiteral("the register's cash after the cut"), qint64(fr.r.sumkasnal),
             qint64(before.sumkasnal));
        if (!faults.isEmpty())
            return QString();
        // Done again, the same amount, it counts once.
        return cashOp(op, in, amount);
    }
    same(&faults, QStringLiteral("the register's operation counted after the cut"),
         qint64(in ? fr.r.sumvnes - before.sumvnes : fr.r.sumvipl - before.sumvipl), amount);
    if (js.itgReport(ParaZI(0, 0), true) != 0)
        return QStringLiteral("the journal's shift totals cannot be read after the cut");
    // the journal's payouts are both registers', a split payout's second part too
    const Money journalled = in ? js.vnTotal - L.cashIn : js.vpTotal - L.payouts - L.dopPayouts;
    const FrTypeSmnRpt docs = js.getSmnRpt(ParaZI(0, 0));
    if (docs.rc != 0)
        return QStringLiteral("the journal's documents cannot be read after the cut");
    const FrTypeReg &listed = docs.reg[in ? 3 : 4];
    const LedgerCount had = in ? L.listedCashIn() : L.listedPayouts();
    // Counted, it is in the journal once, its money and its document (over
    // two registers a payout prints none): the start journals what the cut
    // kept out.
    const bool document = in || !dfr;
    same(&faults, QStringLiteral("the journal's record of the operation after the cut"), journalled, amount);
    same(&faults, QStringLiteral("the operation's document in the journal after the cut"),
         QStringLiteral("%1 %2").arg(listed.count - had.count).arg(Ledger::money(listed.total - had.total)),
         document ? QStringLiteral("1 %1").arg(Ledger::money(amount)) : QStringLiteral("0 0.00"));
    bookCashOp(in, amount);
    if (!document)
        L.payoutsUnlisted.add(amount);
    return QString();
}

} // namespace sim
