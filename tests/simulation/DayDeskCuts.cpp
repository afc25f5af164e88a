// Power cuts of the simulated day at the moments money waits on the disk: a
// part of the payment entered and the receipt not yet closed, and a return
// whose lines are chosen but not yet refunded (the postponed receipt's cuts
// are in DayDeskReceipt.cpp). The receipt comes back with what the card or
// the return took, and what it then registers agrees with the ledger. An X
// report cut short by the power leaves the shift as it was.

#include "DayDesk.h"

#include "journal/JrnCurCh.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>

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
    // A cash part stays below what closes the receipt: the total, or under
    // the rounding the total in whole roubles.
    const Money cap = rounding && total >= 100 ? total - frac : total;
    if (cap < 2)
        return payInCash(lines, QStringLiteral("the sale"));
    const Money part = 1 + s.a % (cap - 1);
    // The card part takes the kopecks the cash rounding would leave.
    const Money card = byCard ? qMin(total, part + (rounding ? frac : 0)) : 0;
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

} // namespace sim
