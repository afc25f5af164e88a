// Purchases of the simulated day: goods bought from a seller by the
// purchase key and paid out of the drawer, in cash or by card at the bank
// terminal; and purchase returns, the goods given back to the seller and
// the cash taken in, keyed after their key or by the purchase's receipt,
// across a power cut too. The register's purchase counters, the journal's
// shift totals, the drawer and the tape are set against the ledger.

#include "DayDesk.h"

#include "devices/simulators/PpSimul.h"
#include "tables/TabDsr.h"

#include <QFile>

#include <limits>

namespace sim {

namespace {

constexpr int purchaseType = 4, purchaseReturnType = 5;

} // namespace

// The key of a purchase (or of a purchase return) before the receipt opens:
// what refused it, or empty with the kind chosen.
QString DayDesk::kindKey(const QString &key, bool back)
{
    typeKeys(key);
    if (!err().isEmpty())
        return key + QStringLiteral(" is refused: ") + err();
    if (!desk->flPkp || desk->flVzv != back)
        return key + QStringLiteral(" does not choose the receipt's kind");
    return QString();
}

// The key of a purchase (or of a purchase return) and the lines: what
// failed, or empty.
QString DayDesk::keyPurchase(const std::vector<Line> &keep, std::vector<LedgerLine> *lines, bool back)
{
    const QString e = kindKey(back ? QStringLiteral("VZVPOKUPKA") : QStringLiteral("POKUPKA"), back);
    return e.isEmpty() ? enterLines(keep, lines) : e;
}

// The cash a purchase needs and the drawer has not, taken in: what refused
// it, or empty.
QString DayDesk::cashInFor(Money amount)
{
    answerMainRegister();
    typeKeys(Ledger::money(amount) + QStringLiteral(" VNES"));
    if (!err().isEmpty())
        return QStringLiteral("the cash-in for the purchase is refused: ") + err();
    bookCashOp(true, amount);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// The receipt just registered of a purchase (type 4) or its return (5): the
// journal's type, total and payments, and the tape's heading and sums.
void DayDesk::checkPurchase(const QString &what, int type, Money total, const ByKind &k, Money okr)
{
    same(&faults, what + QStringLiteral(": the journal's rounding"), lastOf(QStringLiteral("NALOKRRM")).value(0, 0), okr);
    int gotType = -1;
    for (QByteArray x : journalRecs(QStringLiteral("CHEKNACH")))
        gotType = TabDsr::intFromRec(&x, j().kiChekType);
    same(&faults, what + QStringLiteral(": the journal's receipt type"), gotType, type);
    same(&faults, what + QStringLiteral(": the journal's total"), lastOf(QStringLiteral("ITOG")).value(0, -1), total);
    same(&faults, what + QStringLiteral(": the journal's payments by kind"), byKinds(lastPayments()), byKinds(k));
    const QString t = tape();
    QStringList want{type == purchaseType ? QStringLiteral("РАСХОД") : QStringLiteral("ВОЗВРАТ РАСХОДА"),
                     tapeLine(QStringLiteral("ИТОГ"), Ledger::money(total), 16)};
    if (k[0])
        want << tapeLine(QStringLiteral("НАЛИЧНЫМИ"), Ledger::money(k[0]));
    if (k[1])
        want << tapeLine(QStringLiteral("БЕЗНАЛИЧНЫМИ"), Ledger::money(k[1]));
    for (const QString &l : want)
        if (!t.contains(l))
            faults << what + QStringLiteral(": the tape has no \"%1\"").arg(l);
    if (t.contains(QStringLiteral("ОКРУГЛЕНИЕ")) != (okr != 0))
        faults << what + QStringLiteral(": the tape's rounding line, the ledger's rounding %1").arg(Ledger::money(okr));
    for (const char *none : {"ПРИХОД", "СДАЧА"})
        if (t.contains(QString::fromUtf8(none)))
            faults << what + QStringLiteral(": the tape prints \"%1\"").arg(QString::fromUtf8(none));
}

// A purchase just registered: into the ledger, the cash out of the drawer.
void DayDesk::bookPurchase(const QString &what, const std::vector<LedgerLine> &lines, Money total, const ByKind &k,
                           Money okr)
{
    checkPurchase(what, purchaseType, total, k, okr);
    Ledger::Purchase p;
    p.nom = lastNom(purchaseType);
    p.lines = lines;
    p.total = total;
    p.paid = k;
    p.rounding = okr;
    p.shift = L.shifts;
    p.vat = checkVat(what, lines, okr, &L.pkp);
    L.purchases.push_back(p);
    L.pkp.add(total, k);
    L.pkp.rounding += okr;
    L.drawer -= k[0];
    desk->koCancel(QStringLiteral("test"));
}

// The purchase key, the lines, and the payment b chooses: the total in cash
// (refused when the drawer is short of it), in cash after a payout leaves
// the drawer short, or by card at the terminal.
QString DayDesk::purchase(const Step &s)
{
    const std::vector<Line> keep = withinReceiptMax(s.lines);
    if (keep.empty())
        return QString();
    const int how = s.b % 3;
    if (how == 1) {
        const QString e = drawerShortOf(keep, s.a);
        if (!e.isEmpty())
            return e;
    }
    std::vector<LedgerLine> lines;
    if (how == 2 && !term) {
        const QString t = terminalUp();
        if (!t.isEmpty())
            return t;
    }
    const QString e = keyPurchase(keep, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    same(&faults, QStringLiteral("the purchase's receipt type"), desk->pjcc->chekType, purchaseType);
    if (!faults.isEmpty())
        return QString();
    const Money total = linesTotal(lines);
    if (how == 2)
        return purchaseByCard(keep, lines, total);
    return purchaseShort(keep, lines, total, (s.b / 3) % 2);
}

// The purchase key, the lines, and the payment b chooses: the whole by kind
// 3, by kind 4, or a part (by a) by kind 3 or 4 with its amount and the rest
// in cash. The cash the drawer is short of comes in first by a cash-in.
QString DayDesk::purchaseKinds(const Step &s)
{
    const std::vector<Line> keep = withinReceiptMax(s.lines);
    if (keep.empty())
        return QString();
    const int how = s.b % 4;
    const size_t kind = how % 2 ? 3 : 2;
    const Money sum = keyedTotal(keep);
    // A part below what closes the receipt; it takes the total's rounding
    // remainder too.
    const Money cap = okrSet.partCap(sum);
    const Money entered = how >= 2 && cap >= 2 ? 1 + s.a % (cap - 1) : 0;
    const Money part = entered ? qMin(sum, entered + okrSet.rest(sum)) : sum;
    QString e = sum - part > L.drawer ? cashInFor(sum - part - L.drawer) : QString();
    if (!e.isEmpty())
        return e;
    std::vector<LedgerLine> lines;
    e = keyPurchase(keep, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const Money total = linesTotal(lines);
    const QString key = QStringLiteral("OPL%1").arg(kind + 1);
    QFile::remove(fr.tapePath());
    typeKeys(entered ? Ledger::money(entered) + QLatin1Char(' ') + key + QStringLiteral(" ITOG") : key);
    if (!err().isEmpty())
        return QStringLiteral("the purchase by kind %1 is refused: ").arg(kind + 1) + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the purchase by kind %1 is not registered").arg(kind + 1);
    ByKind k{};
    k[kind] = part;
    k[0] = total - part;
    bookPurchase(QStringLiteral("the purchase by kind %1").arg(kind + 1), lines, total, k, 0);
    return QString();
}

// A payout (a chooses it) that leaves the drawer short of what a cash
// purchase of the lines pays out; none when the drawer is short already,
// or when it holds more than one payout may take.
QString DayDesk::drawerShortOf(const std::vector<Line> &keep, int a)
{
    const Money sum = keyedTotal(keep);
    const Money due = sum - cashRounding(sum);
    if (due <= 0 || L.drawer < due)
        return QString();
    const Money out = L.drawer - due + 1 + a % due;
    // An amount the cashier may type: no more than a receipt may come to.
    if (out > Ledger::receiptMax)
        return QString();
    typeKeys(Ledger::money(out) + QStringLiteral(" VIPL"));
    if (!err().isEmpty())
        return QStringLiteral("the payout before the purchase is refused: ") + err();
    bookCashOp(false, out);
    // Over two registers a payout prints no document of its lines.
    if (dfr)
        L.payoutsUnlisted.add(out);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// The purchase paid out in cash (the amount typed before the key when
// `typed`): with the drawer short of it, the refusal told and the receipt
// left open and uncounted; the cashier cancels it (a cash-in waits for no
// receipt open), takes the cash in that is short, keys the purchase again
// and pays it: registered once.
QString DayDesk::purchaseShort(const std::vector<Line> &keep, const std::vector<LedgerLine> &lines, Money lineSum,
                               bool typed)
{
    // Under the first variant of the cash rounding the cash paid out is
    // whole roubles, as a cash sale's payment is: the amount typed too.
    // (Under a rounding up an amount below the rounded total leaves the
    // receipt open with nothing to pay: the total is paid by the key alone.)
    const Money okr = cashRounding(lineSum);
    const Money total = lineSum - okr;
    const FrSimRegs before = fr.r;
    typed = typed && okrSet.due(total) <= total;
    const QString pay = typed && total ? Ledger::money(total) + QStringLiteral(" ITOG") : QStringLiteral("ITOG");
    QFile::remove(fr.tapePath());
    typeKeys(pay);
    if (total > L.drawer) {
        const QString what = QStringLiteral("a purchase of more than the drawer holds");
        if (err().isEmpty())
            faults << what + QStringLiteral(" is not refused");
        if (desk->pjcc->getRecCount() == 0)
            faults << what + QStringLiteral(" closes its receipt");
        same(&faults, what + QStringLiteral(": the register's receipts"), fr.r.lastChek, before.lastChek);
        same(&faults, what + QStringLiteral(": the register's drawer"), qint64(fr.r.sumkasnal), L.drawer);
        if (!faults.isEmpty())
            return QString();
        keys.last() += QStringLiteral(" [refused: %1]").arg(err());
        desk->koCancel(QStringLiteral("test"));
        clearError();
        typeKeys(QStringLiteral("OTMCHEK"));
        if (desk->pjcc->getRecCount() != 0)
            return QStringLiteral("the refused purchase cannot be cancelled: ") + err();
        L.cancelled.add(total);
        desk->koCancel(QStringLiteral("test"));
        clearError();
        QString e = cashInFor(total - L.drawer);
        if (!e.isEmpty())
            return e;
        std::vector<LedgerLine> again;
        e = keyPurchase(keep, &again);
        if (!e.isEmpty() || !faults.isEmpty())
            return e;
        same(&faults, QStringLiteral("the purchase keyed again"), Ledger::money(linesTotal(again)),
             Ledger::money(lineSum));
        if (!faults.isEmpty())
            return QString();
        QFile::remove(fr.tapePath());
        typeKeys(pay);
    }
    if (!err().isEmpty())
        return QStringLiteral("the purchase is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the purchase is not registered");
    // A purchase of 0.00 pays nothing out: its closing window names the
    // refund, as a return's that pays nothing does, not cash to hand over.
    same(&faults, QStringLiteral("the purchase: the screen"), shownWindow(),
         QStringLiteral("ИТОГО %1 / НАЛИЧНЫЕ: %2 %1")
             .arg(Ledger::money(total), total ? QStringLiteral("К ВЫДАЧЕ") : QStringLiteral("ВОЗВРАТ")));
    bookPurchase(QStringLiteral("the purchase"), lines, total, ByKind{total, 0, 0, 0}, okr);
    return QString();
}

// The purchase offered to the card at the terminal: the terminal takes
// sales and their returns alone, so the desk refuses it before asking the
// terminal, told; the receipt stays open, nothing counted, and is paid out
// in cash. One of 0.00 charges nothing and closes.
QString DayDesk::purchaseByCard(const std::vector<Line> &keep, const std::vector<LedgerLine> &lines, Money total)
{
    const FrSimRegs before = fr.r;
    const int runsBefore = pad->runs;
    {
        const TerminalOn on(desk, term.get(), &termOn);
        keyPin(QStringLiteral("1234"));
        QFile::remove(fr.tapePath());
        typeKeys(QStringLiteral("OPL2"));
        const QString what = QStringLiteral("a purchase by card");
        if (total == 0) {
            // A purchase of 0.00 has nothing to charge: the desk asks the
            // terminal nothing and closes it.
            if (!err().isEmpty())
                faults << what + QStringLiteral(" of 0.00 is refused: ") + err();
            else if (desk->pjcc->getRecCount() != 0)
                faults << what + QStringLiteral(" of 0.00 is not closed");
            same(&faults, what + QStringLiteral(" of 0.00: the terminal's pinpad runs"), pad->runs, runsBefore);
            if (faults.isEmpty())
                bookPurchase(what + QStringLiteral(" of 0.00"), lines, 0, ByKind{0, 0, 0, 0}, 0);
            return QString();
        }
        if (!err().contains(QStringLiteral("Недопустимый тип чека")))
            faults << what + QStringLiteral(" is not refused as the terminal's: ") + err();
        if (desk->pjcc->getRecCount() == 0) {
            faults << what + QStringLiteral(" closes its receipt");
        } else {
            desk->pjcc->tovReport();
            same(&faults, what + QStringLiteral(": the card part counted"), qint64(desk->pjcc->opl2), Money(0));
        }
        same(&faults, what + QStringLiteral(": the register's receipts"), fr.r.lastChek, before.lastChek);
        same(&faults, what + QStringLiteral(": the terminal's pinpad runs"), pad->runs, runsBefore);
        keyStopped();
    }
    if (!faults.isEmpty())
        return QString();
    desk->koCancel(QStringLiteral("test"));
    clearError();
    return purchaseShort(keep, lines, total);
}

// A purchase return: by the purchase's receipt (b odd, when one is not all
// back), else its key and the lines; the power cut with the lines in when a
// is odd; then the cash key takes the cash in.
QString DayDesk::purchaseReturn(const Step &s)
{
    const bool cut = s.a % 2;
    if (s.b % 2) {
        for (const Ledger::Purchase &p : L.purchases)
            if (!p.allBack())
                return purchaseReturnByReceipt(s, cut);
    }
    const std::vector<Line> keep = withinReceiptMax(s.lines);
    if (keep.empty())
        return QString();
    std::vector<LedgerLine> lines;
    QString e = keyPurchase(keep, &lines, true);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    same(&faults, QStringLiteral("the purchase return's receipt type"), desk->pjcc->chekType, purchaseReturnType);
    if (!faults.isEmpty())
        return QString();
    if (cut) {
        e = cutInReturn(linesTotal(lines));
        if (!e.isEmpty() || !faults.isEmpty())
            return e;
    }
    const Money okr = cashRounding(linesTotal(lines));
    const Money total = linesTotal(lines) - okr;
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the purchase return is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the purchase return is not registered");
    const QString what = QStringLiteral("the purchase return");
    const ByKind k{total, 0, 0, 0};
    // Cash in as for a sale; one of 0.00 takes none, and no closing window
    // opens, as for a sale nothing paid.
    same(&faults, what + QStringLiteral(": the screen"), shownWindow(),
         total ? QStringLiteral("ИТОГО %1 / НАЛИЧНЫЕ %1 / СДАЧА 0.00").arg(Ledger::money(total))
               : QStringLiteral("(no closing window)"));
    checkPurchase(what, purchaseReturnType, total, k, okr);
    L.vpkp.add(total, k);
    L.vpkp.rounding += okr;
    L.drawer += total;
    checkVat(what, lines, okr, &L.vpkp);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// What is left of a purchase (chosen by a / 2) given back by its receipt's
// number: the return view, all its lines, the power cut with them in when
// `cut`, then the cash taken in: what is left of the purchase, by the kinds
// that paid it.
QString DayDesk::purchaseReturnByReceipt(const Step &s, bool cut)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < L.purchases.size(); ++i)
        if (!L.purchases[i].allBack())
            open.push_back(i);
    Ledger::Purchase &p = L.purchases[open[size_t(s.a / 2) % open.size()]];
    if (secondHasNumber(p.nom))
        return QString();
    // The number finds a sale of a closed shift before a purchase of one:
    // the second register's sales are numbered apart from the main's.
    if (dfr && p.shift != L.shifts)
        return QString();
    typeKeys(QString::number(p.nom) + QStringLiteral(" VOZVRAT"));
    if (!desk->vcMode)
        return QStringLiteral("the return view of the purchase %1 did not open: ").arg(p.nom) + err();
    typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the purchase's lines are refused: ") + err();
    if (desk->vcMode)
        return QStringLiteral("the return view is still open");
    same(&faults, QStringLiteral("the purchase return by receipt: its type"), desk->pjcc->chekType,
         purchaseReturnType);
    if (!faults.isEmpty())
        return QString();
    ByKind k{};
    for (size_t i = 0; i < 4; ++i)
        k[i] = p.paid[i] - p.returned[i];
    const Money total = k[0] + k[1] + k[2] + k[3];
    if (cut) {
        const QString c = cutInReturn(total);
        if (!c.isEmpty() || !faults.isEmpty())
            return c;
    }
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the purchase return by receipt is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the purchase return by receipt is not registered");
    checkPurchase(QStringLiteral("the purchase return by receipt"), purchaseReturnType, total, k, 0);
    // The goods go back with the VAT they were bought with.
    checkVat(QStringLiteral("the purchase return by receipt"), p.vat, &L.vpkp);
    for (LedgerLine &l : p.lines) {
        l.back = l.amount();
        l.returned = l.qty;
    }
    p.returned = p.paid;
    L.vpkp.add(total, k);
    L.drawer += k[0];
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

} // namespace sim
