// The receipt a step keys, as the ledger has it at each key of a counted
// step (DayKeyed.h), and what the recovery of a cut takes from it: the lines
// and the payments of a receipt back after the cut that the cashier pays in
// cash, what a receipt cancelled after the cut came to and what the cashier
// is told to hand back, and whether the drawer holds a purchase's cash. Each
// figure is the ledger's; the product's receipt is set against it.

#include "DayDesk.h"
#include "DayParties.h"

#include "devices/RfbSbpParm.h"

#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QRegularExpression>

#include <algorithm>

namespace sim {

void DayDesk::keyLines(const std::vector<LedgerLine> *lines)
{
    keyed = KeyedReceipt();
    keyed.lines = lines;
    // The lines of the receipt open now, or of the one their first key opens.
    keyed.serial = desk && desk->pjcc && desk->pjcc->getRecCount() > 0 ? receiptsSeen : receiptsSeen + 1;
}

QString DayDesk::receiptMatch(JrnCurCh *c)
{
    const QString t = receiptText(c);
    if (t.isEmpty())
        return t;
    QStringList d;
    for (int i = 0; i < c->getRecCount(); ++i) {
        QByteArray x = c->getRec(i);
        const int op = j().getOper(&x);
        if (op == j().kopTOV)
            d << QStringLiteral("%1:%2")
                     .arg(TabDsr::intFromRec(&x, j().tovSkdTip))
                     .arg(Ledger::money(TabDsr::int64FromRec(&x, j().tovSkdSumma)));
        else if (kind(x) == QLatin1String("SKDPI") || kind(x) == QLatin1String("NBKPI"))
            d << kind(x) + QLatin1Char(':') + Ledger::money(TabDsr::int64FromRec(&x, j().piSkdSumma));
    }
    return t + QStringLiteral(" | ") + d.join(QLatin1Char(','));
}

std::optional<ReceiptInLedger> DayDesk::keyedNow() const
{
    if (!keyed.lines || keyed.serial != receiptsSeen)
        return std::nullopt;
    ReceiptInLedger r;
    r.lines = *keyed.lines;
    return r;
}

namespace {

// A receipt's match without its payments, its settlement and the desk's
// marks of them: its kind, its goods lines and their discounts.
QString goodsOf(const QString &match)
{
    const QString records = match.section(QStringLiteral(" | "), 0, 0);
    QStringList out;
    for (const QString &r : records.split(QStringLiteral("; ")))
        if (r.startsWith(QLatin1String("CHEKNACH ")) || r.startsWith(QLatin1String("TOV ")))
            out << r;
    return out.join(QStringLiteral("; ")) + QStringLiteral(" | ") + match.section(QStringLiteral(" | "), 1);
}

// An amount typed on the keys ("331.24"): in kopecks, or -1.
Money typedMoney(const QString &w)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]+)\\.([0-9]{2})$"));
    const QRegularExpressionMatch m = re.match(w);
    return m.hasMatch() ? m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong() : -1;
}

} // namespace

bool DayDesk::paidByKeys(ReceiptInLedger *r, const std::vector<KeyTyped> &typed)
{
    desk->pjcc->tovReport();
    const ByKind has{desk->pjcc->nal, desk->pjcc->opl2, desk->pjcc->opl3, desk->pjcc->opl4};
    int method = 0;
    Money settled = 0;
    for (int n = 0; n < desk->pjcc->getRecCount(); ++n) {
        QByteArray x = desk->pjcc->getRec(n);
        if (kind(x) == QLatin1String("PSROPL")) {
            method = TabDsr::intFromRec(&x, j().psrSposob);
            settled = TabDsr::int64FromRec(&x, j().psrSumma);
        }
    }
    // What a return pays out is the money rules' share of its sale's
    // payments, which the return's own checks set against the ledger: its
    // goods alone tell it.
    if (desk->pjcc->chekType != 2 && desk->pjcc->chekType != 4)
        return true;
    const Money total = r->total();
    // (the mark of an advance or of a credit's payment settles nothing: the
    // receipt's total in it)
    const auto same = [&] {
        return r->paid == has && r->method == method
               && (method == 3 || method == 7 ? settled == total : r->settled == settled);
    };
    Money amount = -1;
    for (const KeyTyped &x : typed) {
        if (same())
            return true;
        if (x.prompted)
            continue;
        const Money others = r->paid[0] + r->paid[1] + r->paid[2] + r->paid[3];
        const Money rest = qMax(Money(0), total - others);
        const Money before = amount;
        amount = typedMoney(x.key);
        if (amount >= 0)
            continue;
        if (x.key == QLatin1String("ITOG")) {
            // Cash for the rest (or more, the change back) pays what is
            // due of it, the receipt kept open by the register alone.
            const Money due = rest - (others == 0 ? cashRounding(total) : 0);
            r->paid[0] += before >= 0 ? qMin(before, due) : due;
            r->cashWhole = before < 0 || before >= due;
        } else if (x.key.size() == 4 && x.key.startsWith(QLatin1String("OPL")) && x.key.at(3) >= QLatin1Char('2')
                   && x.key.at(3) <= QLatin1Char('4') && !x.bonusRow) {
            r->paid[size_t(x.key.at(3).digitValue() - 1)]
                += before < 0 ? rest : qMin(rest, before + okrSet.rest(total));
            r->terminal = r->terminal || (x.key == QLatin1String("OPL2") && x.atTerminal);
        } else if (x.key == QLatin1String("SBP")) {
            // The bank's QR payment, of the rest, the fast payments' kind.
            r->paid[3] += rest;
        } else if (x.key == QLatin1String("STORNOOPL2")) {
            r->paid[1] = 0;
            r->terminal = false;
        } else if (x.key == QLatin1String("PSROPL7") || x.key == QLatin1String("PSROPL3")) {
            r->method = x.key.at(6).digitValue();
        } else if (x.key.startsWith(QLatin1String("PSROPL"))) {
            r->method = x.key == QLatin1String("PSROPL6") ? 6 : others ? 2 : 1;
            r->settled = rest;
        }
    }
    return same();
}

bool DayDesk::receiptInLedger(ReceiptInLedger *out, QString *why)
{
    const StepCount &c = *cut->count;
    const QString now = receiptMatch(desk->pjcc);
    const QString goods = goodsOf(now);
    // The last key at which the step's receipt had these goods: its lines.
    // What it has been paid is what some of the keys the step typed in it
    // paid, in their order, each by the ledger's rules (a part typed with
    // its amount taken as typed, by another kind with the kopecks the cash
    // rounding would leave; a key alone the rest): a payment typed and
    // lost with the power, or refused, leaves it as the keys before it did.
    // A card key typed again after the cut with no terminal at the desk is
    // the desk's own payment, reversed by none.
    for (size_t i = c.receipts.size(); i-- > 0;) {
        if (!c.receipts[i].ledger || goodsOf(c.receipts[i].match) != goods)
            continue;
        size_t opened = i;
        while (opened > 0 && !c.receipts[opened - 1].text.isEmpty())
            --opened;
        std::vector<KeyTyped> typed;
        for (size_t k = opened; k < c.receipts.size() && !c.receipts[k].text.isEmpty(); ++k) {
            const StepCount::Receipt &x = c.receipts[k];
            if (x.word && !x.key.isEmpty())
                typed.push_back({x.key,
                                 x.atTerminal && std::find(offTerminal.cbegin(), offTerminal.cend(), k) == offTerminal.cend(),
                                 x.bonusRow, x.prompted});
        }
        ReceiptInLedger r = *c.receipts[i].ledger;
        if (paidByKeys(&r, typed)) {
            *out = r;
            return true;
        }
    }
    desk->pjcc->tovReport();
    *why = QStringLiteral("the receipt back after the cut is none the step keyed, with payments %1: %2")
               .arg(byKinds({desk->pjcc->nal, desk->pjcc->opl2, desk->pjcc->opl3, desk->pjcc->opl4}), now);
    return false;
}

void DayDesk::checkAgainstLedger(const QString &what, const ReceiptInLedger &r)
{
    // (a return's lines are its sale's, each at what it gives back: its total tells it)
    if (desk->pjcc->chekType == 2 || desk->pjcc->chekType == 4)
        checkLines(what, r.lines);
    desk->pjcc->tovReport();
    same(&faults, what + QStringLiteral(": its total"), Money(desk->pjcc->itog), r.total());
}

QString DayDesk::handBackIn(const ReceiptInLedger &r) const
{
    if (desk->pjcc->chekType != 2 && desk->pjcc->chekType != 5)
        return QString();
    QStringList out;
    if (r.paid[0] > 0)
        out << QStringLiteral("Верните покупателю наличные ") + Ledger::money(r.paid[0]);
    static const char *const names[] = {"КАРТА", "ОПЛАТА 3", "ОПЛАТА 4"};
    if (!r.terminal)
        for (size_t k = 1; k < 4; ++k)
            if (r.paid[k] > 0)
                out << QStringLiteral("Верните покупателю оплату «%1» %2")
                           .arg(QString::fromUtf8(names[k - 1]), Ledger::money(r.paid[k]));
    return out.join(QStringLiteral("\r\n"));
}

Money DayDesk::cancelledIn(const ReceiptInLedger &r) const
{
    const bool cashAlone = r.paid[1] == 0 && r.paid[2] == 0 && r.paid[3] == 0;
    const bool sale = desk->pjcc->chekType == 2 || desk->pjcc->chekType == 5;
    return sale && r.cashWhole && cashAlone ? r.total() - cashRounding(r.total()) : r.total();
}

} // namespace sim

namespace sim {

void DayDesk::checkRestShown(const QString &what, const ReceiptInLedger &r)
{
    static const char *const names[] = {"НАЛИЧНЫЕ", "КАРТА", "ОПЛАТА 3", "ОПЛАТА 4"};
    const Money rest = r.total() - r.paid[0] - r.paid[1] - r.paid[2] - r.paid[3] - r.settled;
    for (const QString &w : shownWindows()) {
        if (!w.contains(QStringLiteral("ОСТАТОК ")))
            continue;
        for (const QString &row : w.split(QStringLiteral(" / "))) {
            const QString label = row.section(QLatin1Char(' '), 0, -2), value = row.section(QLatin1Char(' '), -1);
            if (label == QLatin1String("ОСТАТОК"))
                same(&faults, what + QStringLiteral(": the rest the payment window shows"), value, Ledger::money(rest));
            for (size_t k = 0; k < 4; ++k)
                if (label == QString::fromUtf8(names[k]))
                    same(&faults, what + QStringLiteral(": the payment window's %1").arg(label), value,
                         Ledger::money(r.paid[k]));
        }
    }
}

// After a step's own power cut: what the desk tells, and the payment window
// of the step's receipt back with a part paid, by the ledger's lines and
// what the keys typed in it paid.
void DayDesk::checkStepStart()
{
    const QString what = QStringLiteral("the start after the step's power cut");
    checkToldAtStart(what);
    if (!keyed.lines || desk->pjcc->getRecCount() == 0)
        return;
    // (the step's receipt, not one it closed before)
    const std::vector<int> recs = goodsRecs();
    if (recs.size() != keyed.lines->size())
        return;
    for (size_t i = 0; i < recs.size(); ++i) {
        QByteArray x = desk->pjcc->getRec(recs[i]);
        const LedgerLine &l = (*keyed.lines)[i];
        if (TabDsr::int64FromRec(&x, j().jtCena) != l.price || TabDsr::int64FromRec(&x, j().tovSumma) != l.amountOf(l.qty))
            return;
    }
    ReceiptInLedger r;
    r.lines = *keyed.lines;
    if (!paidByKeys(&r, keyed.typed)) {
        desk->pjcc->tovReport();
        faults << what + QStringLiteral(": the receipt back (of type %2, settled %3 by %4) holds payments %1, none the keys typed in it made")
                             .arg(byKinds({desk->pjcc->nal, desk->pjcc->opl2, desk->pjcc->opl3, desk->pjcc->opl4}))
                             .arg(desk->pjcc->chekType)
                             .arg(Ledger::money(desk->pjcc->psrSum))
                             .arg(desk->pjcc->psrKind);
        return;
    }
    checkRestShown(what, r);
}

// After the start of a cut: what the desk tells; the closing window of a
// receipt the register had counted and the opening finished, as the ledger
// closed it (what it took and the change to hand back); the payment window
// of the receipt back with a part paid, by the ledger's record of it.
void DayDesk::checkCutStart(size_t state)
{
    const QString what = QStringLiteral("the start after the cut");
    checkToldAtStart(what);
    const QString shown = shownWindow();
    if (desk->pjcc->getRecCount() == 0) {
        // Finished at the opening: the sale the state the register reached
        // booked last, the register having counted it since the key the cut
        // fell in.
        const StepCount &c = *cut->count;
        const Ledger &at = c.registers[state].ledger;
        const bool counted = state > 0 && at.sales.size() > c.registers[state - 1].ledger.sales.size();
        if (shown.startsWith(QStringLiteral("ИТОГО ")) && counted && !at.closing.isEmpty())
            same(&faults, what + QStringLiteral(": the closing window of the receipt the opening finished"), shown,
                 at.closing);
        return;
    }
    ReceiptInLedger r;
    QString why;
    if (receiptInLedger(&r, &why))
        checkRestShown(what, r);
}

// What the desk tells as it opens after a start: the receipt left in
// registration (open, marked so), a cancel finished (no receipt open), a
// receipt postponed as it was left (none open), an SBP code whose answer
// was lost (the receipt open with its mark, the bank's sum), the
// administrator's payout the power cut short settled, or nothing.
void DayDesk::checkToldAtStart(const QString &what)
{
    if (openingTold.isEmpty())
        return;
    const bool open = desk->pjcc->getRecCount() != 0;
    if (openingTold.startsWith(QStringLiteral("Вход в режим продаж / Чек в процессе регистрации.")))
        same(&faults, what + QStringLiteral(": the receipt told in registration open and marked so"),
             open && desk->pjcc->findRecKop(j().kopCHEKREGNACH) >= 0, true);
    else if (openingTold == QStringLiteral("Отмена чека. / Чек отменён до перезапуска кассы и записан в журнал смены.")
             || openingTold.startsWith(QStringLiteral("Вход в режим продаж / Открытый чек отложен: ")))
        same(&faults, what + QStringLiteral(": a receipt open after \"%1\"").arg(openingTold), open, false);
    else if (openingTold.startsWith(QStringLiteral("Вход в режим продаж / Оплата по СБП на сумму "))) {
        // A code the bank registered for the open receipt, its answer lost:
        // the receipt holds its mark, the sum told is the bank's.
        qint64 marked = 0;
        same(&faults, what + QStringLiteral(": the receipt told waiting for its SBP code open with the code's mark"),
             open && RfbSbpParm::markAt(desk->pjcc, nullptr, &marked) >= 0, true);
        if (!bank || bank->peer.codes.empty())
            faults << what + QStringLiteral(": the desk tells of an SBP code the bank never registered: \"%1\"")
                                 .arg(openingTold);
        else
            same(&faults, what + QStringLiteral(": the sum of the SBP code told"),
                 openingTold.section(QStringLiteral("на сумму "), 1).section(QLatin1Char(' '), 0, 0),
                 Ledger::money(bank->peer.codes.back().sum));
    } else if (openingTold.startsWith(QStringLiteral("Инкассация / ")))
        checkCollectTold(what);
    else
        faults << what + QStringLiteral(": the desk tells at its opening \"%1\"").arg(openingTold);
}

} // namespace sim
