// The administrator's reports of a shift against the ledger, as the report
// code makes their figures (read in process, not off the printed layout):
// the shift report's totals, which the financial, cash and non-cash reports
// print, and the cashier report's, over one cashier signed in all day.

#include "DayDesk.h"

#include "journal/FrTypeSmnRpt.h"

namespace sim {

namespace {

// A block of documents: counted, summed, then by kind the documents and
// their sum: cash (and the cash as the rounding of totals leaves it),
// payment 2, and the fast payments (payment 4), which the block's third pair
// holds.
QString operText(const FrTypeOper &o)
{
    return QStringLiteral("%1 %2, cash %3 %4 rounded %9, kind 2 %5 %6, kind 4 %7 %8")
        .arg(o.count)
        .arg(Ledger::money(o.total))
        .arg(o.nalCount)
        .arg(Ledger::money(o.nalTotal))
        .arg(o.opl2Count)
        .arg(Ledger::money(o.opl2Total))
        .arg(o.opl3Count)
        .arg(Ledger::money(o.opl3Total))
        .arg(Ledger::money(o.okrTotal));
}

// The ledger's block; with the cash rounding to roubles on each cash part
// counts in whole roubles.
QString groupText(const LedgerGroup &g, bool rounded)
{
    FrTypeOper o;
    o.count = g.count;
    o.total = g.total;
    o.nalCount = g.kindCount[0];
    o.nalTotal = g.kinds[0];
    o.opl2Count = g.kindCount[1];
    o.opl2Total = g.kinds[1];
    o.opl3Count = g.kindCount[3];
    o.opl3Total = g.kinds[3];
    o.okrTotal = rounded ? g.cashRoubles : g.kinds[0];
    return operText(o);
}

QString regText(int count, Money total)
{
    return QStringLiteral("%1 %2").arg(count).arg(Ledger::money(total));
}

// Detaches the register for the report's print: the figures are made, the
// print is refused before anything reaches the tape.
struct NoRegister {
    FiscReg *kept = fiscReg;
    NoRegister() { fiscReg = nullptr; }
    ~NoRegister() { fiscReg = kept; }
};

} // namespace

void DayDesk::checkReports(const QString &what, const ParaZI &shift)
{
    if (!adm) {
        adm.reset(new KasAdmRpt());
        if (!adm->init()) {
            faults << QStringLiteral("the administrator's reports do not start");
            return;
        }
    }
    // The figures of a shift report against the ledger's; the cashier's
    // carry no net totals of their own.
    const auto check = [&](const QString &rpt, const FrTypeSmnRpt &r) {
        const QString w = what + QStringLiteral(": ") + rpt;
        same(&faults, w + QStringLiteral("'s sales"), operText(r.oper[0]), groupText(L.prd, rounding));
        same(&faults, w + QStringLiteral("'s returns"), operText(r.oper[1]), groupText(L.vprd, rounding));
        same(&faults, w + QStringLiteral("'s purchases and their returns"),
             operText(r.oper[2]) + QStringLiteral(" / ") + operText(r.oper[3]),
             groupText(LedgerGroup(), false) + QStringLiteral(" / ") + groupText(LedgerGroup(), false));
        same(&faults, w + QStringLiteral("'s discounts"), regText(r.reg[0].count, r.reg[0].total),
             regText(L.discounts.count, L.discounts.total));
        same(&faults, w + QStringLiteral("'s surcharges"), regText(r.reg[1].count, r.reg[1].total),
             regText(L.surcharges.count, L.surcharges.total));
        same(&faults, w + QStringLiteral("'s cancelled receipts"), regText(r.reg[2].count, r.reg[2].total),
             regText(L.cancelled.count, L.cancelled.total));
        same(&faults, w + QStringLiteral("'s cash in"), regText(r.reg[3].count, r.reg[3].total),
             regText(L.cashInCount, L.cashIn));
        same(&faults, w + QStringLiteral("'s payouts"), regText(r.reg[4].count, r.reg[4].total),
             regText(L.payoutCount, L.payouts));
        same(&faults, w + QStringLiteral("'s stornos"), regText(r.reg[5].count, r.reg[5].total),
             regText(L.stornos.count, L.stornos.total));
    };
    if (!adm->getSmnRpt(shift)) {
        faults << what + QStringLiteral(": the shift report fails: ") + adm->getLastMsg();
        return;
    }
    const FrTypeSmnRpt &r = adm->smnRpt();
    check(QStringLiteral("the shift report"), r);
    // The revenue, its cash, the cash as the rounding of totals leaves each
    // receipt's (none while the rounding is off), its card part and the
    // documents paid by card.
    const QString net = QStringLiteral("%1, cash %2, rounded %3, card %4 in %5");
    same(&faults, what + QStringLiteral(": the shift report's revenue"),
         net.arg(Ledger::money(r.dopInt[0]), Ledger::money(r.dopInt[1]), Ledger::money(r.dopInt[2]),
                 Ledger::money(r.dopInt[3]))
             .arg(r.dopInt[4]),
         net.arg(Ledger::money(qMax(Money(0), L.prd.total - L.vprd.total)),
                 Ledger::money(L.prd.kinds[0] - L.vprd.kinds[0]),
                 Ledger::money(rounding ? L.prd.cashRoubles - L.vprd.cashRoubles : 0),
                 Ledger::money(L.prd.kinds[1] - L.vprd.kinds[1]))
             .arg(L.prd.kindCount[1] + L.vprd.kindCount[1]));

    {
        const NoRegister off;
        static_cast<void>(adm->rptKas(shift));  // its print is refused without the register; its figures are read below
    }
    const QList<KasAdmRpt::KasEntry> &kas = adm->kasList();
    if (kas.size() != 1 || kas.at(0).key != cashierNom) {
        faults << what + QStringLiteral(": the cashier report has %1 cashiers, the first %2 (%3)")
                              .arg(kas.size())
                              .arg(kas.value(0).key)
                              .arg(adm->getLastMsg());
        return;
    }
    const KasAdmRpt::KasEntry &e = kas.at(0);
    check(QStringLiteral("the cashier report"), e.rpt);
    same(&faults, what + QStringLiteral(": the cashier report's revenue"),
         Ledger::money(e.vir) + QStringLiteral(", cash ") + Ledger::money(e.virNal),
         Ledger::money(L.prd.total - L.vprd.total) + QStringLiteral(", cash ")
             + Ledger::money(L.prd.kinds[0] - L.vprd.kinds[0]));
}

} // namespace sim
