// The administrator's reports of a shift against the ledger, as the report
// code makes their figures: the shift report's totals, read in process, and
// the financial and cashier reports' registers as they set them for the
// print, printed through templates of the figures alone (not the reports'
// own layout), over one cashier signed in all day.

#include "DayDesk.h"

#include "journal/FrTypeSmnRpt.h"
#include "support/TestFiles.h"

#include <QFile>

namespace sim {

namespace {

// A block of documents: counted, summed, then by kind the documents and
// their sum: cash (and the cash as the rounding of totals leaves it),
// payment 2, payment 3 (its sum beside the second pair), and the fast
// payments (payment 4), which the block's third pair holds.
QString operText(const FrTypeOper &o)
{
    return QStringLiteral("%1 %2, cash %3 %4 rounded %9, kind 2 %5 %6, kind 3 %10, kind 4 %7 %8")
        .arg(o.count)
        .arg(Ledger::money(o.total))
        .arg(o.nalCount)
        .arg(Ledger::money(o.nalTotal))
        .arg(o.opl2Count)
        .arg(Ledger::money(o.opl2Total))
        .arg(o.opl3Count)
        .arg(Ledger::money(o.opl3Total))
        .arg(Ledger::money(o.okrTotal))
        .arg(Ledger::money(o.dop1));
}

// The ledger's block; with the cash rounding on each cash part counts as
// the rounding in force rounds it.
QString groupText(const LedgerGroup &g, const CashRounding &r)
{
    FrTypeOper o;
    o.count = g.count;
    o.total = g.total;
    o.nalCount = g.kindCount[0];
    o.nalTotal = g.kinds[0];
    o.opl2Count = g.kindCount[1];
    o.opl2Total = g.kinds[1];
    o.dop1 = g.kinds[2];
    o.opl3Count = g.kindCount[3];
    o.opl3Total = g.kinds[3];
    o.okrTotal = g.cashBy(r);
    return operText(o);
}

QString regText(int count, Money total)
{
    return QStringLiteral("%1 %2").arg(count).arg(Ledger::money(total));
}

// Templates of the financial report and of the cashier report that print
// their figures alone: each register a line, "name=value", the other
// sections a dash.
QByteArray figuresTemplate()
{
    const auto regs = [](std::initializer_list<const char *> names) {
        QByteArray x;
        for (const char *r : names)
            x += QByteArray("<str n=\"RECORD\"><ti>") + r + "=</ti><pi>регистр/" + r + "</pi></str>";
        return x;
    };
    const QByteArray dash = "<str n=\"RECORD\"><ti>-</ti></str>";
    const QByteArray block = regs({"опер.количество", "опер.сумма", "наличные", "наличныеокругл", "оплата2", "оплата3",
                                   "оплата4"});
    const QByteArray counter = regs({"рег.количество", "рег.сумма"});
    const QList<std::pair<int, QByteArray>> fin{{1, dash}, {12, block}, {11, dash}, {13, counter},
                                                {14, regs({"выручка"})}, {15, regs({"выр.наличными"})},
                                                {16, regs({"выр.наличнымиокругл"})}, {2, dash}};
    const QList<std::pair<int, QByteArray>> kas{{1, dash},  {10, regs({"номер"})}, {12, block}, {11, dash},
                                                {13, counter}, {14, regs({"выручка"})}, {15, regs({"выр.наличными"})},
                                                {2, dash}};
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n";
    for (const auto &t : {std::make_pair(QByteArray("финансовый отчёт"), fin), std::make_pair(QByteArray("отчёт по кассирам"), kas)})
        for (const auto &sec : t.second)
            x += "<chd n=\"" + t.first + "/" + QByteArray::number(sec.first) + "/формат\">" + sec.second + "</chd>\n";
    return x + "</docs>\n";
}

// The printed figures against the ledger's: the first that differs, with
// the block it stands in.
void sameFigures(QStringList *faults, const QString &what, const QStringList &got, const QStringList &want)
{
    for (int i = 0; i < qMax(got.size(), want.size()); ++i)
        if (got.value(i) != want.value(i)) {
            *faults << QStringLiteral("%1: figure %2 of %3 is \"%4\", the ledger \"%5\" (printed: %6)")
                           .arg(what)
                           .arg(i + 1)
                           .arg(want.size())
                           .arg(got.value(i), want.value(i), got.mid(qMax(0, i - 3), 7).join(QStringLiteral(", ")));
            return;
        }
}

} // namespace

QString DayDesk::admUp()
{
    adm.reset(new KasAdmRpt());
    if (!adm->init()) {
        adm.reset();
        return QStringLiteral("the administrator's reports do not start");
    }
    // The financial and cashier reports print through templates of
    // their figures alone, one "name=value" line each.
    const QString fn = dat(QStringLiteral("figures.xml"));
    QFile f(fn);
    if (!z7test::writeBytes(fn, figuresTemplate()) || m.reg->xmlFileParser(&f) != 0) {
        adm.reset();
        return QStringLiteral("the reports' figures template is not taken: ") + m.reg->getErrText();
    }
    return QString();
}

void DayDesk::checkReports(const QString &what, const ParaZI &shift)
{
    if (!adm) {
        const QString e = admUp();
        if (!e.isEmpty()) {
            faults << e;
            return;
        }
    }
    const LedgerGroup sales = dopInShiftBefore ? L.prd : L.bothSales(),
                      returns = dopInShiftBefore ? L.vprd : L.bothReturns();
    // The revenue: the sales and the purchase returns, less the returns and
    // the purchases.
    LedgerGroup net0 = Ledger::joined(sales, L.vpkp);
    for (const LedgerGroup *g : {&returns, static_cast<const LedgerGroup *>(&L.pkp)}) {
        net0.total -= g->total;
        for (size_t i = 0; i < 4; ++i)
            net0.kinds[i] -= g->kinds[i];
        for (size_t i = 0; i < net0.cashRounded.size(); ++i)
            net0.cashRounded[i] -= g->cashRounded[i];
    }
    if (!adm->getSmnRpt(shift)) {
        faults << what + QStringLiteral(": the shift report fails: ") + adm->getLastMsg();
        return;
    }
    {
        const FrTypeSmnRpt &r = adm->smnRpt();
        const QString w = what + QStringLiteral(": the shift report");
        same(&faults, w + QStringLiteral("'s sales"), operText(r.oper[0]), groupText(sales, okrSet));
        same(&faults, w + QStringLiteral("'s returns"), operText(r.oper[1]), groupText(returns, okrSet));
        same(&faults, w + QStringLiteral("'s purchases and their returns"),
             operText(r.oper[2]) + QStringLiteral(" / ") + operText(r.oper[3]),
             groupText(L.pkp, okrSet) + QStringLiteral(" / ") + groupText(L.vpkp, okrSet));
        same(&faults, w + QStringLiteral("'s discounts"), regText(r.reg[0].count, r.reg[0].total),
             regText(L.discounts.count, L.discounts.total));
        same(&faults, w + QStringLiteral("'s surcharges"), regText(r.reg[1].count, r.reg[1].total),
             regText(L.surcharges.count, L.surcharges.total));
        same(&faults, w + QStringLiteral("'s cancelled receipts"), regText(r.reg[2].count, r.reg[2].total),
             regText(L.cancelled.count, L.cancelled.total));
        same(&faults, w + QStringLiteral("'s cash in"), regText(r.reg[3].count, r.reg[3].total),
             regText(L.listedCashIn().count, L.listedCashIn().total));
        same(&faults, w + QStringLiteral("'s payouts"), regText(r.reg[4].count, r.reg[4].total),
             regText(L.listedPayouts().count, L.listedPayouts().total));
        same(&faults, w + QStringLiteral("'s stornos"), regText(r.reg[5].count, r.reg[5].total),
             regText(L.stornos.count, L.stornos.total));
        // The revenue, its cash, the cash as the rounding of totals leaves
        // each receipt's (none while the rounding is off), its card part and
        // the documents paid by card.
        const QString net = QStringLiteral("%1, cash %2, rounded %3, card %4 in %5");
        same(&faults, w + QStringLiteral("'s revenue"),
             net.arg(Ledger::money(r.dopInt[0]), Ledger::money(r.dopInt[1]), Ledger::money(r.dopInt[2]),
                     Ledger::money(r.dopInt[3]))
                 .arg(r.dopInt[4]),
             net.arg(Ledger::money(qMax(Money(0), net0.total)), Ledger::money(net0.kinds[0]),
                     Ledger::money(okrSet.on() ? net0.cashBy(okrSet) : 0), Ledger::money(net0.kinds[1]))
                 .arg(sales.kindCount[1] + returns.kindCount[1] + L.pkp.kindCount[1] + L.vpkp.kindCount[1]));
    }

    // The financial and cashier reports as they set their figures for the
    // print: each block's, each counter's, the revenue's.
    const auto block = [&](const LedgerGroup &g) {
        return QStringList{
            QStringLiteral("опер.количество=%1").arg(g.count),
            QStringLiteral("опер.сумма=") + Ledger::money(g.total),
            QStringLiteral("наличные=") + Ledger::money(g.kinds[0]),
            QStringLiteral("наличныеокругл=") + Ledger::money(g.cashBy(okrSet)),
            QStringLiteral("оплата2=") + Ledger::money(g.kinds[1]),
            QStringLiteral("оплата3=") + Ledger::money(g.kinds[2]),
            QStringLiteral("оплата4=") + Ledger::money(g.kinds[3]),
        };
    };
    const auto counter = [](int count, Money total) {
        return QStringList{QStringLiteral("рег.количество=%1").arg(count), QStringLiteral("рег.сумма=") + Ledger::money(total)};
    };
    const QStringList blocks = block(sales) + block(returns) + block(L.pkp) + block(L.vpkp);
    const Money vir = net0.total, virNal = net0.kinds[0];
    const auto printed = [&](const QString &rpt, int rc) {
        const QStringList t = z7test::readText(fr.tapePath()).split(QLatin1Char('\n'));
        QFile::remove(fr.tapePath());
        if (rc != 0) {
            faults << what + QStringLiteral(": the %1 fails: ").arg(rpt) + adm->getLastMsg();
            return QStringList();
        }
        QStringList got;
        for (const QString &l : t)
            if (l.contains(QLatin1Char('=')))
                got << l.section(QLatin1Char('|'), 1, 1).trimmed();
        return got;
    };
    QFile::remove(fr.tapePath());
    const QStringList fin = printed(QStringLiteral("financial report"), adm->rptFin(shift));
    sameFigures(&faults, what + QStringLiteral(": the financial report"), fin,
                blocks + counter(L.cancelled.count, L.cancelled.total) + counter(L.listedCashIn().count, L.listedCashIn().total)
                    + counter(L.listedPayouts().count, L.listedPayouts().total)
                    + QStringList{QStringLiteral("выручка=") + Ledger::money(qMax(Money(0), vir)),
                                  QStringLiteral("выр.наличными=") + Ledger::money(virNal),
                                  QStringLiteral("выр.наличнымиокругл=")
                                      + Ledger::money(okrSet.on() ? net0.cashBy(okrSet) : 0)});
    QStringList kas = printed(QStringLiteral("cashier report"), adm->rptKas(shift));
    // A cashier who signed in and did nothing has a block of noughts.
    for (int nom : idleCashiers) {
        const int at = kas.indexOf(QStringLiteral("номер=%1").arg(nom));
        if (at < 0)
            continue;
        for (const QString &f : kas.mid(at + 1))
            if (f.startsWith(QStringLiteral("номер=")))
                break;
            else if (f.section(QLatin1Char('='), 1).toDouble() != 0)
                faults << what + QStringLiteral(": the cashier report of the idle cashier %1 has %2").arg(nom).arg(f);
        int end = at + 1;
        while (end < kas.size() && !kas[end].startsWith(QStringLiteral("номер=")))
            ++end;
        kas.erase(kas.begin() + at, kas.begin() + end);
    }
    // The table's cashier, signed in by the code, has the sales made so
    // and what the administrator journalled after his sign-in; the day's
    // cashier everything else.
    {
        const int at = kas.indexOf(QStringLiteral("номер=%1").arg(tableCashierNom));
        int end = at + 1;
        while (at >= 0 && end < kas.size() && !kas[end].startsWith(QStringLiteral("номер=")))
            ++end;
        const QStringList got = at >= 0 ? kas.mid(at, end - at) : QStringList();
        if (at >= 0)
            kas.erase(kas.begin() + at, kas.begin() + end);
        const LedgerGroup none;
        const QStringList want = QStringList{QStringLiteral("номер=%1").arg(tableCashierNom)} + block(L.tableSales)
                                 + block(none) + block(none) + block(none) + counter(0, 0) + counter(0, 0)
                                 + counter(0, 0) + counter(L.cashInTable.count, L.cashInTable.total)
                                 + counter(L.payoutsTable.count, L.payoutsTable.total) + counter(0, 0)
                                 + QStringList{QStringLiteral("выручка=") + Ledger::money(L.tableSales.total),
                                               QStringLiteral("выр.наличными=") + Ledger::money(L.tableSales.kinds[0])};
        if (at >= 0 || L.tableSales.count != 0 || L.cashInTable.count != 0 || L.payoutsTable.count != 0)
            sameFigures(&faults, what + QStringLiteral(": the cashier report of the table's cashier"), got, want);
    }
    // What was journalled before any cashier signed in to the shift is in
    // no cashier's block, and what the table's cashier's block has in no
    // other.
    const LedgerCount in = L.listedCashIn(), out = L.listedPayouts();
    sameFigures(&faults, what + QStringLiteral(": the cashier report"), kas,
                QStringList{QStringLiteral("номер=%1").arg(cashierNom)} + block(Ledger::joined(sales, L.tableSales, -1))
                    + block(returns) + block(L.pkp) + block(L.vpkp)
                    + counter(L.discounts.count, L.discounts.total) + counter(L.surcharges.count, L.surcharges.total)
                    + counter(L.cancelled.count, L.cancelled.total)
                    + counter(in.count - L.cashInUnsigned.count - L.cashInTable.count,
                              in.total - L.cashInUnsigned.total - L.cashInTable.total)
                    + counter(out.count - L.payoutsUnsigned.count - L.payoutsTable.count,
                              out.total - L.payoutsUnsigned.total - L.payoutsTable.total)
                    + counter(L.stornos.count, L.stornos.total)
                    + QStringList{QStringLiteral("выручка=") + Ledger::money(vir - L.tableSales.total),
                                  QStringLiteral("выр.наличными=") + Ledger::money(virNal - L.tableSales.kinds[0])});
}

} // namespace sim
