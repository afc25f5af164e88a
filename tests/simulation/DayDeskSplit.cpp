// A receipt split over two registers in the simulated day: from the first of
// these steps the goods of section 2 go to a second software register, the
// rest to the main one, for the rest of the day. A split receipt is paid in
// cash (under the cash rounding by the cash key or with the amount due
// typed in: under the first variant each register rounding its part on its
// own, under the second one part carrying the receipt's rounding record),
// by card at the bank terminal or by kind 3; a part in cash and the
// rest by card or kind 3 is refused over two registers, told, and the rest
// paid in cash. The second register refusing its part leaves that part
// waiting, registered when paid again or after a power cut; a split sale is
// returned, each part on its register, a card part refunded to the card at
// the terminal. After each, both registers' receipts and shift totals, the
// journal's two parts and both tapes are set against the ledger. A cash-in
// of the day goes to the main register; a payout is paid from both drawers
// when the main one holds too little.

#include "DayDesk.h"

#include "devices/DeviceParams.h"
#include "devices/simulators/PpSimul.h"
#include "directories/ParaZI.h"
#include "journal/JrnSmen.h"
#include "support/TestFiles.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QTimer>

#include <limits>

namespace sim {

namespace {

// A receipt of the shift journal, as far as the ledger follows it.
struct JrnReceipt {
    int type = 0, nom = 0, fr = 0;
    Money total = -1;
    ByKind paid{};
    ByRate vat{};
    Money okr = 0;
    bool closed = false;
};

} // namespace

// The second register up, the goods of section 2 set to it and the
// receipts split between the two, and the desk started again on both: at
// the first split step, for the rest of the day.
QString DayDesk::secondUp()
{
    if (dfr)
        return QString();
    guard.keep(flDopFrOk);
    guard.keep(doplastFrStat);
    guard.keep(dopfiscReg);
    dfr.reset(new SecondFr());
    dfr->clock = fr.clock;
    TypeDopOborudFrParam p;
    p.isMain = false;
    if (dfr->init(p) > 1) {
        dfr.reset();
        return QStringLiteral("the second register does not start");
    }
    QFile::remove(dfr->tapePath());
    dopfiscReg = dfr.get();
    flDopFrOk = true;
    if (!nt.otdelDopFr)
        return QStringLiteral("the settings have no sections of the second register");
    *nt.otdelDopFr = QList<int>{2};
    if (!fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("отделы для доп. ФР"), QStringLiteral("2"))
        || !fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("основной+дополнительный")))
        return QStringLiteral("the two registers cannot be set");
    keys.last() += QStringLiteral("[the second register on, section 2] ");
    return openAgain(QStringLiteral("the desk does not start on two registers"));
}

bool DayDesk::secondHasNumber(int nom)
{
    if (!dfr || js.getChek(nom, 2, true) == 0 || js.getChek(nom, 2, false) != 0)
        return false;
    keys.last() += QStringLiteral("[%1 is the second register's receipt of this shift]").arg(nom);
    return true;
}

// The register a cash-in asks for on a day of two registers: the main one,
// answered as the prompt waits.
void DayDesk::answerMainRegister()
{
    if (!dopfiscReg)
        return;
    keys.last() += QStringLiteral(" [register 1]");
    QTimer::singleShot(0, desk.get(), [this] { type(QStringLiteral("1 ITOG")); });
}

// A payout past the main register's drawer on a day of two registers: the
// main register pays what it holds, the second the rest, as far as it
// holds it (more is refused, told: the main register's part is paid
// before the second is asked). Into the ledger, and while the step is
// counted for its cuts (`counted` the register states counted before the
// key, else none) into each state the key passed the registers through
// before its last: the main register's part paid, the second's not yet.
QString DayDesk::splitPayout(Money amount, size_t counted)
{
    // Each register's part prints no document of its lines.
    const Money main = qMax(Money(0), L.drawer);
    if (main > 0) {
        bookCashOp(false, main);
        L.payoutsUnlisted.add(main);
        if (counted > 0)
            for (size_t i = counted; i + 1 < cut->count->registers.size(); ++i) {
                Ledger &l = cut->count->registers[i].ledger;
                l.bookCash(false, main);
                l.payoutsUnlisted.add(main);
            }
    }
    if (amount > main + qMax(Money(0), L.dopDrawer)) {
        if (err().isEmpty())
            faults << QStringLiteral("a payout of more than both drawers hold is not refused");
        keys.last() += main > 0 ? QStringLiteral(" [the main register pays %1, the second refuses the rest]")
                                      .arg(Ledger::money(main))
                                : QStringLiteral(" [refused]");
        desk->koCancel(QStringLiteral("test"));
        clearError();
        return QString();
    }
    if (!err().isEmpty())
        return QStringLiteral("the payout over two registers is refused: ") + err();
    L.dopPayouts += amount - main;
    ++L.dopPayoutCount;
    L.dopDrawer -= amount - main;
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// The second register set against the ledger after every step of a day
// that has it.
void DayDesk::checkSecond()
{
    if (!dfr)
        return;
    const FrSimRegs &r = dfr->r;
    same(&faults, QStringLiteral("the second register's sales"), qint64(r.sumprd), L.dop.total);
    same(&faults, QStringLiteral("the second register's count of sales"), r.kolprd, L.dop.count);
    same(&faults, QStringLiteral("the second register's sales by kind"),
         byKinds({r.sumprdnal, r.sumprdopl2, r.sumprdopl3, r.sumprdopl4}), byKinds(L.dop.kinds));
    same(&faults, QStringLiteral("the second register's returns"), qint64(r.sumvprd), L.dopVprd.total);
    same(&faults, QStringLiteral("the second register's returns by kind"),
         byKinds({r.sumvprdnal, r.sumvprdopl2, r.sumvprdopl3, r.sumvprdopl4}), byKinds(L.dopVprd.kinds));
    same(&faults, QStringLiteral("the second register's payouts"), qint64(r.sumvipl), L.dopPayouts);
    same(&faults, QStringLiteral("the second register's drawer"), qint64(r.sumkasnal), L.dopDrawer);
    same(&faults, QStringLiteral("the second register's grand total"), qint64(r.itgsum), L.dopGrand);
    if (js.itgReport(ParaZI(0, 0), false) != 0) {
        faults << QStringLiteral("the journal's shift totals of the second register cannot be read");
        return;
    }
    same(&faults, QStringLiteral("the journal's sales of the second register"), js.itgPrd.total, L.dop.total);
    same(&faults, QStringLiteral("the journal's count of sales of the second register"), js.itgPrd.cnt, L.dop.count);
    same(&faults, QStringLiteral("the journal's sales by kind of the second register"),
         byKinds({js.itgPrd.nal, js.itgPrd.opl2, js.itgPrd.opl3, js.itgPrd.opl4}), byKinds(L.dop.kinds));
    same(&faults, QStringLiteral("the journal's returns of the second register"), js.itgVprd.total, L.dopVprd.total);
    same(&faults, QStringLiteral("the journal's returns by kind of the second register"),
         byKinds({js.itgVprd.nal, js.itgVprd.opl2, js.itgVprd.opl3, js.itgVprd.opl4}), byKinds(L.dopVprd.kinds));
    // The second register's drawer as the journal counts it: its own
    // receipts' cash and its parts of payouts, since the journal opened.
    same(&faults, QStringLiteral("the journal's drawer of the second register"), js.itgKasNal,
         qMax(Money(0), L.dopDrawer - L.dopDrawerAtOpen));
    same(&faults, QStringLiteral("the journal's revenue of the second register"), js.itgNetto,
         qMax(Money(0), L.dop.total - L.dopVprd.total));
}

// The step's lines keyed in on two registers, and what each part comes to:
// what failed, or empty.
QString DayDesk::splitLines(const Step &s, std::vector<LedgerLine> *lines, LedgerSplit *split)
{
    stornosOpen = LedgerCount();
    const QString e = enterLines(s.lines, lines);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    *split = splitOf(*lines);
    return QString();
}

// What each part of a receipt of the lines `lines` comes to on the two
// registers, and which registers have lines.
LedgerSplit DayDesk::splitOf(const std::vector<LedgerLine> &lines)
{
    LedgerSplit split;
    split.lines = lines;
    for (const LedgerLine &l : lines) {
        const bool dop = shopGoods()[size_t(l.goods)].dept == 2;
        (dop ? split.dopTotal : split.total) += l.amount();
        (dop ? split.onDop : split.onMain) = true;
    }
    return split;
}

namespace {

// The receipts of the shift journal in order.
QList<JrnReceipt> journalReceipts(const QList<QByteArray> &recs, const Jrn &j)
{
    QList<JrnReceipt> r;
    for (QByteArray x : recs) {
        const QString k = j.getStrKop(j.getOper(&x));
        if (k == QLatin1String("CHEKNACH")) {
            JrnReceipt c;
            c.type = TabDsr::intFromRec(&x, j.kiChekType);
            c.nom = TabDsr::intFromRec(&x, j.kiChekNom);
            c.fr = TabDsr::intFromRec(&x, j.kiFr);
            r << c;
        } else if (r.isEmpty()) {
            continue;
        } else if (k == QLatin1String("ITOG")) {
            r.last().total = TabDsr::int64FromRec(&x, j.s1Summa);
        } else if (k == QLatin1String("NAL")) {
            r.last().paid[0] += TabDsr::int64FromRec(&x, j.s2Summa) - TabDsr::int64FromRec(&x, j.s2Summa2);
        } else if (k.startsWith(QLatin1String("OPL")) && k.size() == 4 && k.at(3) >= QLatin1Char('2')
                   && k.at(3) <= QLatin1Char('4')) {
            r.last().paid[size_t(k.at(3).digitValue() - 1)] = TabDsr::int64FromRec(&x, j.s1Summa);
        } else if (k == QLatin1String("NALOKRRM")) {
            r.last().okr += TabDsr::int64FromRec(&x, j.s1Summa);
        } else if (k == QLatin1String("NLGPI")) {
            const int n = TabDsr::intFromRec(&x, j.nlgNomer);
            if (n >= 0 && n < int(r.last().vat.size()))
                r.last().vat[size_t(n)] += TabDsr::int64FromRec(&x, j.nlgSumma);
        } else if (k == QLatin1String("CHEKKON")) {
            r.last().closed = true;
        }
    }
    return r;
}

// A split receipt paid in cash, by the cash key or (typed) with the amount
// it is due typed in: the parts' roundings and cash set, and the keys. The
// first variant rounds each part down to whole roubles at its register;
// under any other rounding the amount typed is the whole total rounded, and
// the rest, the receipt's rounding record, goes with the main part, or with
// the additional part when the main part's total cannot hold it (a rounded
// total above the total is not typed: the cash key pays it).
QString splitCash(const CashRounding &r, bool typed, LedgerSplit *split)
{
    const bool first = r.firstVariant();
    const auto okrOf = [first](Money t) { return first && t >= 100 ? t % 100 : 0; };
    split->okr = okrOf(split->total);
    split->dopOkr = okrOf(split->dopTotal);
    const Money total = split->total + split->dopTotal;
    typed = typed && r.due(total) <= total;
    if (r.on() && !first && typed && r.due(total) < total) {
        const Money frac = total - r.due(total);
        (split->total > frac ? split->okr : split->dopOkr) = frac;
    }
    split->paid[0] = split->total - split->okr;
    split->dopPaid[0] = split->dopTotal - split->dopOkr;
    return typed ? Ledger::money(split->paid[0] + split->dopPaid[0]) + QStringLiteral(" ITOG") : QStringLiteral("ITOG");
}

} // namespace

// A receipt of the lines `lines` paid in cash by the cash key, each part
// rounded at its register.
LedgerSplit DayDesk::splitInCash(const std::vector<LedgerLine> &lines) const
{
    LedgerSplit split = splitOf(lines);
    static_cast<void>(splitCash(okrSet, false, &split));  // the keys: the cash key alone
    return split;
}

// A split receipt just registered: each part on its register once, in the
// journal under its register with its total and payments, on its tape; into
// the ledger.
void DayDesk::bookSplit(const QString &what, LedgerSplit split, const FrSimRegs &before, const FrSimRegs &dopBefore)
{
    const bool both = split.onMain && split.onDop;
    same(&faults, what + QStringLiteral(": the main register's receipts"), fr.r.lastChek,
         before.lastChek + (split.onMain ? 1 : 0));
    same(&faults, what + QStringLiteral(": the second register's receipts"), dfr->r.lastChek,
         dopBefore.lastChek + (split.onDop ? 1 : 0));
    const QList<JrnReceipt> recs = journalReceipts(journalRecs(), j());
    QList<JrnReceipt> parts;
    for (int i = recs.size() - 1; i >= 0 && parts.size() < (both ? 2 : 1); --i)
        if (recs[i].type == 2 && recs[i].closed)
            parts.prepend(recs[i]);
    const struct {
        const char *name;
        int fr;
        bool on;
        Money total, okr;
        const ByKind &paid;
        QString tape;
    } want[] = {{"the main part", 0, split.onMain, split.total - split.okr, split.okr, split.paid, tape()},
                {"the additional part", 1, split.onDop, split.dopTotal - split.dopOkr, split.dopOkr, split.dopPaid,
                 z7test::readText(dfr->tapePath())}};
    ByRate vat{};
    for (const auto &w : want) {
        if (!w.on)
            continue;
        const QString part = what + QStringLiteral(": ") + QString::fromLatin1(w.name);
        const JrnReceipt *got = nullptr;
        for (const JrnReceipt &c : parts)
            if (c.fr == w.fr)
                got = &c;
        if (!got) {
            faults << part + QStringLiteral(" is not in the journal");
            continue;
        }
        same(&faults, part + QStringLiteral("'s total in the journal"), got->total, w.total);
        same(&faults, part + QStringLiteral("'s payments in the journal"), byKinds(got->paid), byKinds(w.paid));
        same(&faults, part + QStringLiteral("'s rounding in the journal"), got->okr, w.okr);
        if (w.tape.contains(QStringLiteral("ОКРУГЛЕНИЕ")) != (w.okr != 0))
            faults << part + QStringLiteral(": its register's tape's rounding line, the ledger's rounding %1")
                                 .arg(Ledger::money(w.okr));
        for (size_t n = 0; n < vat.size(); ++n)
            vat[n] += got->vat[n];
        (w.fr ? split.dopNom : split.nom) = got->nom;
        QStringList lines{tapeLine(QStringLiteral("ИТОГ"), Ledger::money(w.total), 16)};
        if (w.paid[0])
            lines << tapeLine(QStringLiteral("НАЛИЧНЫМИ"), Ledger::money(w.paid[0]));
        if (w.paid[1])
            lines << tapeLine(QStringLiteral("БЕЗНАЛИЧНЫМИ"), Ledger::money(w.paid[1]));
        for (const QString &l : lines)
            if (!w.tape.contains(l))
                faults << part + QStringLiteral(": its register's tape has no \"%1\"").arg(l);
    }
    // The VAT of every line, in the one part or the other, after its
    // part's rounding.
    ByRate wantVat{};
    for (const bool dop : {false, true}) {
        std::vector<LedgerLine> part;
        for (const LedgerLine &l : split.lines)
            if ((shopGoods()[size_t(l.goods)].dept == 2) == dop)
                part.push_back(l);
        const std::vector<Money> c = costs(part, dop ? split.dopOkr : split.okr, rounding == 2);
        ByRate &partVat = dop ? split.dopVat : split.vat;
        for (size_t i = 0; i < part.size(); ++i)
            partVat[size_t(taxNumber(part[i].goods))] += vatIn(part[i].goods, c[i]);
        for (size_t n = 0; n < wantVat.size(); ++n)
            wantVat[n] += partVat[n];
    }
    same(&faults, what + QStringLiteral(": the journal's VAT by rate of both parts"), byRates(vat), byRates(wantVat));
    for (size_t n = 0; n < wantVat.size(); ++n)
        L.prd.vat[n] += wantVat[n];
    if (split.onMain) {
        L.prd.add(split.total - split.okr, split.paid);
        L.prd.rounding += split.okr;
        L.drawer += split.paid[0];
    }
    if (split.onDop) {
        L.dop.add(split.dopTotal - split.dopOkr, split.dopPaid);
        L.dop.rounding += split.dopOkr;
        L.dopDrawer += split.dopPaid[0];
    }
    L.splits.push_back(split);
    desk->koCancel(QStringLiteral("test"));
}

// Lines of both sections paid (b % 5) in cash; a part in cash and the rest
// by card at the terminal, or by kind 3, which a receipt over two registers
// refuses, told, the rest then paid in cash; the whole by card at the
// terminal, each part paid there on its own; or the whole by kind 3. The
// non-cash payment goes to the additional part first, as far as its total,
// the cash to the rest.
QString DayDesk::splitSale(const Step &s)
{
    std::vector<LedgerLine> lines;
    LedgerSplit split;
    QString e = splitLines(s, &lines, &split);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const Money total = split.total + split.dopTotal;
    // Under the cash rounding a split receipt is paid in cash (b even), by
    // the cash key or with the amount it is due typed in ((b / 2) odd), or
    // by kind 3.
    int mode = rounding ? (s.b % 2 ? 4 : 0) : s.b % 5;
    const bool typed = mode == 0 && rounding && (s.b / 2) % 2;
    if ((mode == 1 || mode == 2) && (total < 2 || rounding))
        mode = 0;
    const bool atTerminal = mode == 1 || mode == 3;
    if (atTerminal && L.termSum + total > Money(std::numeric_limits<qint32>::max()))
        mode = 0;
    const size_t kind = mode == 1 || mode == 3 ? 1 : 2;
    // A part by card or kind 3 is refused only where both registers have
    // lines; on one register it is paid there, the rest in cash.
    const bool both = split.onMain && split.onDop;
    const Money part = mode == 1 || mode == 2 ? 1 + s.a % (total - 1) : 0;
    QString cashKeys;
    if (mode >= 3) {
        split.paid[kind] = split.total;
        split.dopPaid[kind] = split.dopTotal;
    } else if ((mode == 1 || mode == 2) && !both) {
        ByKind &paid = split.onMain ? split.paid : split.dopPaid;
        paid[0] = part;
        paid[kind] = total - part;
    } else {
        // In cash, or the rest in cash after the refused part.
        cashKeys = splitCash(okrSet, typed, &split);
    }
    if (atTerminal) {
        if (!term) {
            e = terminalUp();
            if (!e.isEmpty())
                return e;
        }
        pinpad = term.get();
        termOn = true;
        desk->ppLinkOk = desk->testKreKrt(true);
        desk->setFrForPp();
    }
    const auto terminalOff = [&] {
        if (!atTerminal)
            return;
        pinpad = nullptr;
        termOn = false;
        desk->ppLinkOk = desk->testKreKrt(true);
    };
    const FrSimRegs before = fr.r, dopBefore = dfr->r;
    QFile::remove(fr.tapePath());
    QFile::remove(dfr->tapePath());
    const bool mixed = mode == 1 || mode == 2;
    if (mode == 1 || mode == 3)
        keyPin(QStringLiteral("1234"));
    if (mixed)
        typeKeys(Ledger::money(part) + (mode == 1 ? QStringLiteral(" ITOG OPL2") : QStringLiteral(" ITOG OPL3")));
    if (mixed && both) {
        same(&faults, QStringLiteral("a part by card over two registers"), err(),
             QStringLiteral("Регистрация чека. / Неполная оплата по кредитной карте по двум ФР запрещена."));
        if (desk->pjcc->getRecCount() == 0)
            faults << QStringLiteral("the receipt is closed by a part by card over two registers");
        same(&faults, QStringLiteral("the main register's receipts after the refused card part"), fr.r.lastChek,
             before.lastChek);
        same(&faults, QStringLiteral("the second register's receipts after the refused card part"), dfr->r.lastChek,
             dopBefore.lastChek);
        if (!faults.isEmpty()) {
            terminalOff();
            return QString();
        }
        clearError();
        keys.last() += QStringLiteral(" [refused: the rest in cash]");
        typeKeys(QStringLiteral("ITOG"));
        if (err().isEmpty() && desk->pjcc->getRecCount() != 0) {
            // The receipt with its cash part shows first the payment window
            // with the rest; the key again pays it.
            if (!desk->isNdoOtkr())
                faults << QStringLiteral("the receipt with its cash part shows no payment window");
            typeKeys(QStringLiteral("ITOG"));
        }
    } else if (!mixed) {
        typeKeys(mode == 3 ? QStringLiteral("OPL2") : mode == 4 ? QStringLiteral("OPL3") : cashKeys);
    }
    terminalOff();
    if (!err().isEmpty())
        return QStringLiteral("the split receipt is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the split receipt is not registered");
    // The closing window: what the parts took, what was received, no change.
    if (mode == 0) {
        const Money due = split.paid[0] + split.dopPaid[0];
        same(&faults, QStringLiteral("the split sale in cash: the screen"), shownWindow(),
             QStringLiteral("ИТОГО %1 / НАЛИЧНЫЕ %1 / СДАЧА 0.00").arg(Ledger::money(due)));
    }
    // A payment at the terminal for each part paid there.
    if (mode == 3) {
        // (a part of 0.00 has nothing to charge there)
        L.termCount += (split.total > 0 ? 1 : 0) + (split.dopTotal > 0 ? 1 : 0);
        L.termSum += total;
        if (cut && cut->counting && cut->count)
            for (const Money m : {split.total, split.dopTotal})
                if (m > 0)
                    cut->count->splitCharges.push_back(m);
    } else if (mode == 1 && !both) {
        ++L.termCount;
        L.termSum += total - part;
    }
    bookSplit(QStringLiteral("the split sale"), split, before, dopBefore);
    return QString();
}

// A split receipt paid in cash (under the cash rounding with the amount it
// is due typed in when (b / 8) is odd), the second register refusing its
// part: told, the main part registered, the additional part waiting in the
// open receipt with its rounding; paid again, or after a power cut (b odd),
// it registers alone, once.
QString DayDesk::splitRefused(const Step &s)
{
    std::vector<LedgerLine> lines;
    LedgerSplit split;
    QString e = splitLines(s, &lines, &split);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    const QString cashKeys = splitCash(okrSet, rounding && (s.b / 8) % 2, &split);
    static const int codes[] = {6, 30, 33, 37};
    const int code = codes[(s.b / 2) % 4];
    const FrSimRegs before = fr.r, dopBefore = dfr->r;
    QFile::remove(fr.tapePath());
    QFile::remove(dfr->tapePath());
    dfr->refuse = code;
    keys.last() += QStringLiteral(" [the second register refuses: %1]").arg(code);
    typeKeys(cashKeys);
    dfr->refuse = 0;
    if (!split.onDop) {
        // Nothing for the second register: the receipt is the main one's.
        if (!err().isEmpty())
            return QStringLiteral("the receipt of the main register alone is refused: ") + err();
        bookSplit(QStringLiteral("the receipt of the main register alone"), split, before, dopBefore);
        return QString();
    }
    if (err().isEmpty())
        faults << QStringLiteral("the second register's refusal is not told");
    if (desk->pjcc->getRecCount() == 0)
        faults << QStringLiteral("the receipt whose additional part was refused is closed");
    same(&faults, QStringLiteral("the main register's count of sales after the refusal"), fr.r.kolprd,
         before.kolprd + (split.onMain ? 1 : 0));
    same(&faults, QStringLiteral("the second register's count of sales after its refusal"), dfr->r.kolprd,
         dopBefore.kolprd);
    if (!faults.isEmpty())
        return QString();
    clearError();
    desk->koCancel(QStringLiteral("test"));
    clearError();
    if (s.b % 2) {
        e = cutWithReceipt(QStringLiteral("the additional part refused"));
        if (!e.isEmpty())
            return e;
        desk->pjcc->tovReport();
        same(&faults, QStringLiteral("the receipt back after the cut: its total"), qint64(desk->pjcc->itog),
             split.dopTotal - split.dopOkr);
        if (!faults.isEmpty())
            return QString();
    }
    typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the additional part paid again is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the additional part paid again is not registered");
    bookSplit(QStringLiteral("the split sale after the refusal"), split, before, dopBefore);
    return QString();
}

// A split sale not yet returned (a chooses it) returned whole: the main
// part by its number, the additional part, whose number the main register
// may have too, from the receipt viewer; each given back on its register as
// it was paid; a part paid by card is refunded to the card at the terminal.
// A sale whose main part alone went back (a power cut took the step's rest)
// gives back its additional part.
QString DayDesk::splitReturn(const Step &s)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < L.splits.size(); ++i)
        if (!L.splits[i].back && (term || (L.splits[i].paid[1] == 0 && L.splits[i].dopPaid[1] == 0)))
            open.push_back(i);
    if (open.empty())
        return QString();
    LedgerSplit &sp = L.splits[open[size_t(s.a) % open.size()]];
    for (const bool main : {true, false}) {
        // What the part took after its rounding, which its return gives back.
        const Money total = main ? sp.total - sp.okr : sp.dopTotal - sp.dopOkr;
        const ByKind &paid = main ? sp.paid : sp.dopPaid;
        const int nom = main ? sp.nom : sp.dopNom;
        if (total == 0 || (main && sp.mainBack))
            continue;
        const QString what = main ? QStringLiteral("the return of the main part")
                                  : QStringLiteral("the return of the additional part");
        const FrSimRegs before = main ? fr.r : dfr->r;
        QFile::remove(fr.tapePath());
        QFile::remove(dfr->tapePath());
        // A part with a card part goes back with the terminal on, the card keyed.
        std::unique_ptr<TerminalOn> on;
        if (paid[1]) {
            on.reset(new TerminalOn(desk, term.get(), &termOn));
            keyPin(QStringLiteral("1234"));
            keys.last() += QStringLiteral(" [the card part back to the card]");
        }
        const int opsBefore = L.termCount;
        if (main && !secondHasNumber(nom)) {
            typeKeys(QString::number(nom) + QStringLiteral(" VOZVRAT"));
        } else {
            // The part found in the receipt viewer among its register's
            // receipts alone.
            bool m = !main;
            const int a = main ? nom : -1, b = main ? -1 : nom;
            const bool found = desk->koFindChek(a, b, &m, main, 2, 2) || desk->koFindChekZakrSmen(a, b, &m, main, 2, 2);
            if (!found || !desk->pvcjcc || m != main)
                return what + QStringLiteral(": the receipt viewer does not find the part %1: ").arg(nom) + err();
            keys.last() += QStringLiteral(" [the receipt viewer: %1 of the %2 register] [Возврат по чеку]")
                               .arg(nom)
                               .arg(main ? QStringLiteral("main") : QStringLiteral("second"));
            desk->slRegChekOpr(desk->pvcjcc->getChek(), QStringLiteral("prosm"));
            desk->koRegChekOpr();
            if (desk->kasRegim != 4)
                return what + QStringLiteral(": the receipt viewer does not show the part: ") + err();
            static_cast<void>(desk->koPrChRegVzvChek());  // what it did is read off the return view below
        }
        if (!desk->vcMode)
            return what + QStringLiteral(": the return view did not open: ") + err();
        typeKeys(QStringLiteral("ITOG"));
        if (!err().isEmpty())
            return what + QStringLiteral(" is refused: ") + err();
        // The part's lines as the ledger gives them back: its rounding off them.
        keyedBack.clear();
        for (const LedgerLine &l : sp.lines)
            if ((shopGoods()[size_t(l.goods)].dept == 2) != main)
                keyedBack.push_back(l);
        if (!keyedBack.empty())
            keyedBack.back().discount += main ? sp.okr : sp.dopOkr;
        keyLines(&keyedBack);
        typeKeys(QStringLiteral("ITOG"));
        const Money drawer = main ? L.drawer : L.dopDrawer;
        bool cardAsked = true;
        if (paid[0] > drawer && shortOfCash(&cardAsked)) {
            // Cash the register does not hold: refused, the return cancelled.
            clearError();
            typeKeys(QStringLiteral("OTMCHEK"));
            if (desk->pjcc->getRecCount() != 0)
                return what + QStringLiteral(": the refused return cannot be cancelled: ") + err();
            L.cancelled.add(total);
            if (paid[1] && cardAsked) {
                // Refunded before the cash was found short: the refund stays
                // in the terminal's day (the desk that finds it short first
                // does not ask the terminal).
                keys.last() += QStringLiteral(" [the card refund stays at the terminal]");
                ++L.termCount;
                L.termSum -= paid[1];
                checkTerminal(what + QStringLiteral(", the return cancelled for want of cash"));
            }
            desk->koCancel(QStringLiteral("test"));
            clearError();
            continue;
        }
        if (!err().isEmpty())
            return what + QStringLiteral(" is refused: ") + err();
        if (desk->pjcc->getRecCount() != 0)
            return what + QStringLiteral(" is not registered");
        const FrSimRegs &after = main ? fr.r : dfr->r;
        same(&faults, what + QStringLiteral(": its register's returns"), after.kolvprd, before.kolvprd + 1);
        const QList<JrnReceipt> recs = journalReceipts(journalRecs(), j());
        if (recs.isEmpty() || recs.last().type != 3 || !recs.last().closed) {
            faults << what + QStringLiteral(" is not the journal's last receipt");
        } else {
            same(&faults, what + QStringLiteral(": its register in the journal"), recs.last().fr, main ? 0 : 1);
            same(&faults, what + QStringLiteral("'s total in the journal"), recs.last().total, total);
            same(&faults, what + QStringLiteral("'s payments in the journal"), byKinds(recs.last().paid),
                 byKinds(paid));
        }
        if (paid[1]) {
            same(&faults, what + QStringLiteral(": the terminal's slips in the return"),
                 bankRecs(QStringLiteral("BANKCHEK")) > 0, true);
            ++L.termCount;
            L.termSum -= paid[1];
            same(&faults, what + QStringLiteral(": the terminal's operations after it"), L.termCount, opsBefore + 1);
            checkTerminal(what);
        }
        // The part goes back with the VAT it was sold with.
        checkVat(what, main ? sp.vat : sp.dopVat, &L.vprd);
        (main ? sp.mainBack : sp.back) = true;
        (main ? L.vprd : L.dopVprd).add(total, paid);
        (main ? L.drawer : L.dopDrawer) -= paid[0];
        desk->koCancel(QStringLiteral("test"));
        if (!faults.isEmpty())
            return QString();
    }
    sp.back = true;
    return QString();
}

// Each split step, the second register up first.
QString DayDesk::splitStep(const Step &s)
{
    const QString e = secondUp();
    if (!e.isEmpty())
        return e;
    return s.kind == Kind::SplitSale ? splitSale(s) : s.kind == Kind::SplitRefused ? splitRefused(s) : splitReturn(s);
}

} // namespace sim
