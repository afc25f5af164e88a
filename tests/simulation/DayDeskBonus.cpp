// The bonus payment of the simulated day: a bonus card of the built-in
// discount system scanned into the receipt, part of the receipt paid by its
// bonuses through the payment kind the bonus card's settings row names, the
// rest paid as a sale is. The payment is the amount asked (added to the one
// before when asked again) within the card's balance, the receipt's total
// and half of it, in whole roubles; it is spread over the lines as shares
// of a discount on the receipt (each share the rounded running part less
// the one before, the last line the rest, every line keeping a rouble).

#include "DayDesk.h"

#include "tables/TabDsr.h"

namespace sim {

namespace {

struct BonusCard {
    const char *number;
    Money balance;
};

// A card of little, one of plenty, and one of less than a rouble.
const BonusCard bonusCards[] = {{"277000000015", 15000}, {"277000000022", 500000000}, {"277000000039", 50}};

// The kind the bonus card's row of the settings pays by, and the bonus
// option that names it.
constexpr int kBonusKind = 3;

} // namespace

// The bonus options and cards of the built-in system, its automatic mode
// made again over them, and the settings table of the bonus card's
// payment; what failed, or empty.
QString DayDesk::bonusUp()
{
    SkZelmar &z = *zelAvt;
    if (!z.bonOptDsr || !z.bonKrtDsr || !fk.setFile(z.bonOptFn, z.bonOptDsr->dfltRec)
        || !fk.setReprToFile(z.bonOptFn, 0, QStringLiteral("оплата бонусами"), QStringLiteral("+"))
        || !fk.setReprToFile(z.bonOptFn, 0, QStringLiteral("номер оплаты бонусом"), QString::number(kBonusKind)))
        return QStringLiteral("the bonus options cannot be written");
    QByteArray cards;
    for (const BonusCard &c : bonusCards) {
        QByteArray r = z.bonKrtDsr->dfltRec;
        if (!TabDsr::reprToRec(QString::fromLatin1(c.number), &r, z.bonKrtDsr, QStringLiteral("номер карты"))
            || !TabDsr::reprToRec(Ledger::money(c.balance), &r, z.bonKrtDsr, QStringLiteral("сумма накоплений"))
            || !TabDsr::reprToRec(QStringLiteral("Покупатель"), &r, z.bonKrtDsr, QStringLiteral("ФИО владельца")))
            return QStringLiteral("the bonus card %1 cannot be made").arg(QString::fromLatin1(c.number));
        cards += r;
    }
    if (!fk.setFile(z.bonKrtFn, cards))
        return QStringLiteral("the bonus cards cannot be written");
    zelAvt.reset(new SkZelmar);
    if (zelAvt->init() != 0)
        return QStringLiteral("the discount system does not start with bonus payment");
    if (!payTable(QStringLiteral("Оплата по бонусной карте"), QStringLiteral("/prm/nastr.bonkrt"), &nt.dsrBonKrt,
                  &nt.fnBonKrt))
        return QStringLiteral("the bonus card's settings table cannot be made");
    bonusReady = true;
    return QString();
}

// The till as a bonus step has it (`on`: the bonus card's discount system
// serving the receipt, the bonus card's payment row in place), or as the
// other steps have it; what failed, or empty.
QString DayDesk::bonusTill(bool on)
{
    skidka = on ? static_cast<Skidka *>(zelAvt.get()) : nullptr;
    return bonusRow(on);
}

// The bonus card's row of the payment settings in place (`on`) or gone:
// what failed, or empty.
QString DayDesk::bonusRow(bool on)
{
    const QString e = payRow(nt.fnBonKrt, nt.dsrBonKrt, kBonusKind, on);
    bonusRowOn = on && e.isEmpty();
    return e;
}

// The card scanned and the bonuses asked for, once or twice, each checked
// against the ledger in the receipt's bonus payment, its lines' shares and
// its total; the lines carry their shares as discounts.
QString DayDesk::bonusPay(const Step &s, std::vector<LedgerLine> *lines)
{
    bonusOpen = 0;
    if (!bonusReady)
        return QStringLiteral("the bonus cards and options are not made");
    skidka = zelAvt.get();
    const BonusCard &card = bonusCards[s.b % 3];
    typeKeys(QStringLiteral("S") + QString::fromLatin1(card.number));
    if (!err().isEmpty())
        return QStringLiteral("the bonus card is refused: ") + err();
    desk->pjcc->tovReport();
    if (desk->pjcc->dkKind != 1 || desk->pjcc->dkDop1 != card.balance)
        faults << QStringLiteral("the receipt holds no bonus card of %1: kind %2, balance %3")
                      .arg(Ledger::money(card.balance))
                      .arg(desk->pjcc->dkKind)
                      .arg(Ledger::money(desk->pjcc->dkDop1));
    if (!faults.isEmpty())
        return QString();
    QString e = bonusRow(true);
    if (!e.isEmpty())
        return e;
    Money total = 0;
    for (const LedgerLine &l : *lines)
        total += l.amountOf(l.qty);
    const int times = (s.b / 3) % 2 ? 2 : 1;
    Money paid = 0;
    for (int t = 0; t < times && faults.isEmpty(); ++t) {
        // From a hundredth of the total to all of it, and some kopecks.
        const long long x = t == 0 ? s.a : s.a / 7 + 31;
        const Money asked = qMin(total, qMax(Money(1), total * (1 + x % 100) / 100 + (x / 100) % 100));
        typeKeys(Ledger::money(asked) + QStringLiteral(" OPL%1").arg(kBonusKind));
        if (!err().isEmpty()) {
            e = QStringLiteral("the bonus payment is refused: ") + err();
            break;
        }
        // Within the balance, the total and its half, whole roubles down.
        const Money allowed = qMin(qMin(asked + paid, card.balance), qMin(total, pct(total, 5000)));
        const Money amount = allowed / 100 * 100;
        // Spread over the lines; a line keeps a rouble, the payment what
        // the lines took.
        Money run = 0, before = 0, given = 0;
        for (size_t i = 0; i < lines->size(); ++i) {
            LedgerLine &l = (*lines)[i];
            const Money sum = l.amountOf(l.qty);
            run += sum;
            Money part = amount - given;
            if (i + 1 < lines->size()) {
                const Money c = share(run, amount, total);
                part = c - before;
                before = c;
            }
            const Money g = part < sum ? part : sum - 100;
            l.discount = amount > 0 && g > 0 ? g : 0;
            given += l.discount;
        }
        paid = given;
        desk->pjcc->tovReport();
        const QString what = QStringLiteral("the receipt after the bonus payment of %1").arg(Ledger::money(asked));
        same(&faults, what + QStringLiteral(": its bonus payment"), Ledger::money(desk->pjcc->oplBon), Ledger::money(paid));
        same(&faults, what + QStringLiteral(": its total"), Ledger::money(desk->pjcc->itog), Ledger::money(total - paid));
        checkLines(what, *lines);
    }
    const QString off = bonusRow(false);
    bonusOpen = paid;
    if (!e.isEmpty() || !off.isEmpty() || !faults.isEmpty() || (s.b / 6) % 2 == 0)
        return e.isEmpty() ? off : e;
    // The power goes before the rest is paid: the receipt comes back with
    // its card, its bonus payment and its lines' shares.
    e = cutWithReceipt(QStringLiteral("the receipt paid in part by bonuses"));
    if (!e.isEmpty())
        return e;
    desk->pjcc->tovReport();
    const QString what = QStringLiteral("the receipt paid in part by bonuses after the cut");
    same(&faults, what + QStringLiteral(": its bonus payment"), Ledger::money(desk->pjcc->oplBon), Ledger::money(paid));
    same(&faults, what + QStringLiteral(": its total"), Ledger::money(desk->pjcc->itog), Ledger::money(total - paid));
    checkLines(what, *lines);
    return QString();
}

} // namespace sim
