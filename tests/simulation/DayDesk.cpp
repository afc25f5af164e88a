#include "DayDesk.h"

#include "admin/win/RptList.h"
#include "directories/ParaZI.h"
#include "journal/FrTypeSmnRpt.h"
#include "journal/JrnSmen.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>

namespace sim {

// A printed line of the tape: the caption and the amount at the right of
// the line's width (a bold line is half as wide), the caption cut short
// where both do not fit; "=" before an amount of the receipt.
QString tapeLine(const QString &caption, const QString &amount, int width, bool eq)
{
    const QString v = (eq ? QStringLiteral("=") : QString()) + amount;
    const QString c = caption.left(qMax(0, width - 1 - int(v.size())));
    return QLatin1Char('|') + c + QString(qMax(1, width - int(c.size() + v.size())), QLatin1Char(' ')) + v
           + QLatin1Char('|');
}

namespace {

int fatalFailures()
{
    const ::testing::TestResult *r = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < r->total_part_count(); ++i)
        if (r->GetTestPartResult(i).fatally_failed())
            ++n;
    return n;
}

} // namespace

bool DayDesk::failedFatally() const
{
    return fatalFailures() > fatalAtSetUp;
}

void DayDesk::SetUp()
{
    fatalAtSetUp = fatalFailures();
    savedReports = reports;
    reports = &rpt;
    z7test::SimSaleDeskTest::SetUp();
    if (failedFatally())
        return;
    QByteArray records;
    int n = 0;
    for (const Goods &g : shopGoods()) {
        const QByteArray r = m.goods({{QStringLiteral("штрихкод"), QString::fromLatin1(g.barcode)},
                                      {QStringLiteral("код"), QString::fromLatin1(g.code)},
                                      {QStringLiteral("название"), QStringLiteral("Товар %1").arg(++n)},
                                      {QStringLiteral("цена"), Ledger::money(g.price)},
                                      {QStringLiteral("отдел"), QString::number(g.dept)},
                                      {QStringLiteral("налог"), QString::number(g.vat)}});
        records += r.left(m.sprav.tovDsr->recLen);
    }
    ASSERT_NO_FATAL_FAILURE(goodsFile(records));
    ASSERT_TRUE(placeInitialCodes()) << "the initial codes cannot be written";
    // Goods without a price: the cashier types it.
    opt(QStringLiteral("нулевая цена товара"), QStringLiteral("ввод цены"));
    QFile f(QStringLiteral(":/data/tab/kasrpt.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
    sa.setKeshFileAttr();
    keptZnakOkr = nt.itogZnakOkr;
    keptTipOkr = nt.itogTipOkr;
    ASSERT_NO_FATAL_FAILURE(setUpReceipt());
    ASSERT_NO_FATAL_FAILURE(reopen());
    if (cut)
        cutsUp();
}

void DayDesk::TearDown()
{
    cutsDown();
    adm.reset();
    defer.reset();
    cashiers.reset();
    bank.reset();
    tearDownReceipt();
    z7test::SimSaleDeskTest::TearDown();
    reports = savedReports;
}

// The desk made anew over the folder, as a start makes it: the receipts left
// in registration settled, the open receipt loaded back, the cashier signed
// in.
void DayDesk::reopen()
{
    reopening = true;
    const auto opened = qScopeGuard([this] { reopening = false; });
    desk.reset(new Tellor());
    ASSERT_TRUE(desk->init(&parent));
    ASSERT_TRUE(desk->initSUP());
    for (const char *n : {"Chek", "Smena", "Tellor", "Status", "Kolvo", "Poditog", "TekTovar"})
        (new QLabel(desk->kasWin))->setObjectName(QString::fromLatin1(n));
    (new QLineEdit(desk->kasWin))->setObjectName(QStringLiteral("Vvod"));
    desk->kiFindPanels();
    desk->kasWin->show();
    desk->textEdit = nullptr;
    desk->kasPrava = 1;
    desk->kasPravaStr = QStringLiteral("Админ");
    desk->oplName1 = QStringLiteral("НАЛИЧНЫЕ");
    desk->oplName2 = QStringLiteral("КАРТА");
    desk->oplName3 = QStringLiteral("ОПЛАТА 3");
    desk->oplName4 = QStringLiteral("ОПЛАТА 4");
    desk->poiskTovKey = QStringLiteral("код;штрихкод");
    signIn();
    desk->pjcc->clear();
    desk->chekStat = 0;
    desk->regBackAtOpening();
    ASSERT_NO_FATAL_FAILURE(journalSignIn());
    if (termOn) {
        // The terminal is linked again, as the sales' opening tests it.
        desk->ppLinkOk = desk->testKreKrt(true);
        desk->setFrForPp();
    }
    // The open receipt back as the opening brings it.
    desk->otkrChekBack();
    openingTold = err();
    clearError();
}

void DayDesk::signIn()
{
    desk->kasRegim = 1;
    desk->kasActive = true;
    desk->kasNom = desk->lastKasNom = cashierNom;
    desk->kasFio = QStringLiteral("Иванова");
    lastFrStat = fr.stat(QStringLiteral("test"));
    if (dfr)
        doplastFrStat = dfr->stat(QStringLiteral("test"));
}

// The sign-in's record, which the cashier report takes the receipts after it
// by: under the register's last receipt, after the receipts left in
// registration are settled, as a sign-in writes it.
void DayDesk::journalSignIn()
{
    ASSERT_TRUE(signInJournalled());
}

bool DayDesk::signInJournalled()
{
    desk->setFrParmForChek(true);
    const QByteArray rec = desk->creKasIdfRec(QStringLiteral("KASREG"), desk->chekNomFr, 6, true);
    // A sign-in the disk refused (full at that write) is made again.
    return js.putRec(rec) || js.putRec(rec);
}

// Words of keys: "S<code>" is a scan, "ROW<n>" a touch on a row of the
// return view, "LINE<n>" a touch on the n-th goods line of the receipt (from
// 0), "STORNOOPL2" the card payment's record struck out, "RRN<number>" the
// reference number of the open return typed in from the operations menu
// (one key of the step: a cut after it has it typed again whole, the menu
// with it), a number is typed digit by digit, any other word is a program
// key. Once the cut at a write has stopped the disk the power has gone: the
// keys after the one it fell in reach no till, nor through it the bank
// terminal, which keeps its day.
void DayDesk::typeKeys(const QString &k)
{
    for (const QString &w : k.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (cutStopped())
            return;
        keys.last() += (keys.last().isEmpty() ? QString() : QStringLiteral(" ")) + w;
        if (wordSeen)
            wordSeen(w);
        if (keyed.lines)
            keyed.typed.push_back({w, term && pinpad == term.get(), bonusRowOn, desk && !desk->txtInpDone});
        if (w.size() > 1 && w.at(0) == QLatin1Char('S') && w.at(1).isDigit())
            scan(w.mid(1).toLatin1());
        else if (w.startsWith(QLatin1String("ROW")))
            desk->slVcCurChek(w.mid(3).toInt(), 0);
        else if (w.startsWith(QLatin1String("LINE")))
            touchRow(size_t(w.mid(4).toInt()));
        else if (w == QLatin1String("STORNOOPL2"))
            strikeOutCard();
        else if (rrnKey(w))
            typeRrnKey(w.mid(3));
        else
            type(w);
    }
}

QString DayDesk::play(const Day &day)
{
    keys.clear();
    if (cut && (!disk || !disk->ready()))
        return QStringLiteral("the disk that counts the writes cannot be made");
    for (size_t i = 0; i < day.size(); ++i) {
        const Step &s = day[i];
        // The step about to run, so that a day that crashes or hangs tells
        // where it was (scripts/simulate reads the last such line).
        std::printf("step %zu: %s\n", i + 1, qPrintable(s.text()));
        std::fflush(stdout);
        keys << QString();
        faults.clear();
        closingWant.clear();
        advanceMarked = -1;
        const bool cutHere = cut && size_t(cut->at.step) == i;
        // The shop's bonus cards and options are made before the day's first
        // bonus step, none of its writes: a cut of the step finds them there.
        QString e = s.kind == Kind::Bonus && !bonusReady ? bonusUp() : QString();
        if (e.isEmpty())
            e = !cutHere ? runStep(s) : cut->counting ? countStep(s) : cutStep(s);
        if (e.isEmpty() && faults.isEmpty())
            checkShift();
        if (e.isEmpty() && faults.isEmpty())
            checkParties();
        if (!e.isEmpty())
            faults.prepend(e);
        if (failedFatally())
            faults << QStringLiteral("a set-up step of the test failed");
        if (!faults.isEmpty())
            return QStringLiteral("step %1 (%2), keys: %3\n  %4")
                .arg(i + 1)
                .arg(s.text(), keys.last(), faults.join(QStringLiteral("\n  ")));
        if (cutHere && cut->counting)
            return QString();  // counted: the day after the step is the cut runs'
    }
    if (cut) {
        keys << QString();
        faults.clear();
        const QString e = dayEnd();
        if (!e.isEmpty())
            faults.prepend(e);
        if (!faults.isEmpty())
            return QStringLiteral("the day's end, keys: %1\n  %2").arg(keys.last(), faults.join(QStringLiteral("\n  ")));
    }
    return QString();
}

QString DayDesk::runStep(const Step &s)
{
    // The lines a step keys are its own: they go with the step, and a
    // start after it finds none.
    keyed = KeyedReceipt();
    QString e;
    switch (s.kind) {
    case Kind::Sale: e = sale(s); break;
    case Kind::Cancel: e = cancel(s); break;
    case Kind::ReturnWhole: e = returnWhole(s, false); break;
    case Kind::ReturnLine: e = returnLine(s); break;
    case Kind::CashIn: e = cashOp(s, true); break;
    case Kind::Payout: e = cashOp(s, false); break;
    case Kind::XReport: e = report(false); break;
    case Kind::ZReport: e = report(true); break;
    case Kind::PowerCut: e = powerCut(s); break;
    case Kind::Rounding: e = setRounding(s); break;
    case Kind::PaperOut: e = paperOut(s, false); break;
    // fault steps
    case Kind::CardTerm: e = cardTerm(s); break;
    case Kind::FrRefuse: e = frRefuse(s); break;
    case Kind::DiskFull: e = diskFull(s); break;
    case Kind::CutInside: e = cutInside(s); break;
    // receipt steps
    case Kind::Discount:
    case Kind::Storno:
    case Kind::Postpone:
    case Kind::Bonus:
    case Kind::DiscountCut: e = receiptSale(s); break;
    case Kind::FreeReturn: e = freeReturn(s); break;
    case Kind::TermClose: e = termClose(s); break;
    case Kind::Outside: e = outsideSale(s); break;
    case Kind::CashierTable: e = cashierTable(s); break;
    case Kind::ReturnViewed: e = returnWhole(s, true); break;
    case Kind::Sbp: e = sbpSale(s); break;
    // power cuts with money waiting
    case Kind::PayCut: e = payCut(s); break;
    case Kind::PostponeCut: e = receiptSale(s); break;
    case Kind::ReturnCut: e = s.b % 2 ? returnLine(s, true) : returnWhole(s, false, true); break;
    // the card at the terminal, a cut in a cash operation
    case Kind::CardRefund: e = cardRefund(s); break;
    case Kind::CardCancel: e = cardCancel(s); break;
    case Kind::CashCut: e = cashCut(s); break;
    // power cuts in a report and in a return without a receipt
    case Kind::XCut: e = xCut(s); break;
    case Kind::FreeReturnCut: e = freeReturn(s, true); break;
    // settlement by a prepayment, deferred receipts
    case Kind::Prepaid: e = prepaidSale(s); break;
    case Kind::Deferred: e = deferredSale(s); break;
    case Kind::DeferredCash: e = deferredCash(s); break;
    case Kind::Alcohol: e = alcoholSale(s); break;
    // refunds by the reference number, a card part taken back, a refund after the day close
    case Kind::RrnRefund: e = rrnRefund(s); break;
    case Kind::StornoCard: e = stornoCard(s); break;
    case Kind::TermRefund: e = termRefund(s); break;
    // a receipt split over two registers
    case Kind::SplitSale:
    case Kind::SplitRefused:
    case Kind::SplitReturn: e = splitStep(s); break;
    // a receipt passed on credit, and a credit paid later
    case Kind::Credit: e = creditStep(s); break;
    // a power cut inside a Z over two registers
    case Kind::ZCutTwo: e = zCutTwo(s); break;
    // purchases, and their returns
    case Kind::Purchase: e = purchase(s); break;
    case Kind::PurchaseReturn: e = purchaseReturn(s); break;
    // the register's cancel, corrections, purchases by kinds 3 and 4, a line returned in parts
    case Kind::PaperCancel: e = paperOut(s, true); break;
    case Kind::Correction: e = correction(s); break;
    case Kind::PurchaseKinds: e = purchaseKinds(s); break;
    case Kind::ReturnParts: e = returnParts(s); break;
    // settlement by an advance
    case Kind::Advance: e = sale(s); break;
    // a tax system other than the day's one
    case Kind::TaxSystem: e = taxSystemSale(s); break;
    // the administrator's "Инкассация"
    case Kind::Collect: e = collect(s); break;
    case Kind::Count: break;
    }
    keyed = KeyedReceipt();
    return e;
}

QString DayDesk::enterLines(const std::vector<Line> &lines, std::vector<LedgerLine> *out)
{
    keyLines(out);
    for (const Line &l : lines) {
        const Goods &g = shopGoods()[l.goods];
        QString k;
        if (g.weighed)
            k = weight(l.qty) + QStringLiteral(" UMNOG ");
        else if (l.qty > 1)
            k = QString::number(l.qty) + QStringLiteral(" UMNOG ");
        k += l.byCode ? QString::fromLatin1(g.code) + QStringLiteral(" TOVAR") : QStringLiteral("S") + QString::fromLatin1(g.barcode);
        // The same goods again adds to its line, at its price.
        std::vector<LedgerLine> next = *out;
        bool added = false;
        for (LedgerLine &o : next)
            if (o.goods == l.goods) {
                o.qty += l.qty;
                added = true;
            }
        const Money price = openPrice(l.goods) ? l.price : g.price;
        Money after = added ? 0 : LedgerLine{l.goods, price, l.qty, g.weighed, 0}.amount();
        for (const LedgerLine &o : next)
            after += o.amount();
        // Goods without a price: the desk asks it for their first line of
        // the receipt, and the cashier types it.
        bool asked = false;
        QTimer answer;
        answer.setSingleShot(true);
        if (openPrice(l.goods)) {
            QObject::connect(&answer, &QTimer::timeout, desk.get(), [&] {
                if (desk->txtInpDone)
                    return;
                asked = true;
                typeKeys(Ledger::money(price) + QStringLiteral(" ITOG"));
                if (!desk->txtInpDone) {
                    faults << QStringLiteral("the price typed does not end its prompt");
                    desk->txtInpRez = 1;
                    desk->txtInpDone = true;
                }
            });
            answer.start(0);
        }
        typeKeys(k);
        answer.stop();
        if (openPrice(l.goods) && asked == added)
            faults << (added ? QStringLiteral("the price of goods already in the receipt is asked again")
                             : QStringLiteral("the price of goods without one is not asked"));
        if (after > Ledger::receiptMax) {
            // Past the receipt's maximum: refused, said, the receipt as it was.
            if (err().isEmpty())
                faults << QStringLiteral("a line past the receipt's maximum is not refused");
            keyStopped();
            clearError();
            typeKeys(QStringLiteral("SBROS"));
            continue;
        }
        if (!err().isEmpty())
            return QStringLiteral("the line is refused: ") + err();
        if (added) {
            *out = next;
            continue;
        }
        LedgerLine ll;
        ll.goods = l.goods;
        ll.price = price;
        ll.qty = l.qty;
        ll.weighed = g.weighed;
        out->push_back(ll);
    }
    desk->pjcc->tovReport();
    Money t = 0;
    for (const LedgerLine &l : *out)
        t += l.amount();
    same(&faults, QStringLiteral("the open receipt's total"), qint64(desk->pjcc->itog), t);
    return QString();
}

QString DayDesk::sale(const Step &s)
{
    stornosOpen = LedgerCount();
    std::vector<LedgerLine> lines;
    QString e = enterLines(s.lines, &lines);
    if (e.isEmpty() && faults.isEmpty() && s.kind != Kind::Sale && !lines.empty())
        e = beforePay(s, &lines);
    if (e.isEmpty() && faults.isEmpty() && s.kind == Kind::Advance && !lines.empty())
        e = markAdvance(lines);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    Money total = 0;
    for (const LedgerLine &l : lines)
        total += l.amount();
    if (lines.empty())
        return QString();
    // The cash rounding, for a receipt paid in cash alone: under the first
    // variant whole roubles down; under any other only when the cashier
    // takes the rounded amount, which lowers the total when it is below it
    // (a rounded amount above the total is paid with its change).
    const Money frac = total % 100, rounded = okrSet.due(total);
    Money okrSum = 0;
    Pay p0 = s.pay;
    if (p0 == Pay::Rounded && (rounding == 0 || rounded == total))
        p0 = Pay::Exact;
    // What closes the receipt at once: under a rounding up its rounded total
    // (past the most a receipt may hold for one at the maximum, which is
    // then paid by the key alone).
    const Money closes = qMax(total, rounded);
    if (closes > Ledger::receiptMax && (p0 == Pay::Tendered || p0 == Pay::Parts || p0 == Pay::Rounded))
        p0 = Pay::Exact;
    const bool cashOnly = p0 == Pay::Exact || p0 == Pay::Tendered || p0 == Pay::Parts || p0 == Pay::Rounded;
    if (cashOnly && frac && total >= 100 && rounding == 1)
        okrSum = frac;
    else if (p0 == Pay::Rounded && rounded < total)
        okrSum = total - rounded;
    const Money due = total - okrSum;
    // The payment as the cashier keys it.
    ByKind k{};
    Money received = 0, change = 0;
    QString pay;
    // A first part of cash stays below what closes the receipt: the total,
    // and under the rounding its rounded total.
    const Money cap = okrSet.partCap(total);
    Pay p = p0;
    if (cap < 2 && p == Pay::Parts)
        p = Pay::Exact;
    if (cap < 2 && (p == Pay::CashCard || p == Pay::CashKind3))
        p = p == Pay::CashCard ? Pay::Card : Pay::Kind3;
    if (cap < 2 && (p == Pay::Kind3Cash || p == Pay::Kind4Cash || p == Pay::CardCash))
        p = p == Pay::Kind3Cash ? Pay::Kind3 : p == Pay::Kind4Cash ? Pay::Kind4 : Pay::Card;
    if (p == Pay::Kind3Cash || p == Pay::Kind4Cash || p == Pay::CardCash)
        return kindPartPay(s, lines, total);
    const Money part = cap > 1 ? 1 + s.a % (cap - 1) : 0;
    switch (p) {
    case Pay::Exact:
        pay = QStringLiteral("ITOG");
        k[0] = received = due;
        break;
    case Pay::Rounded: {
        // The amount typed: the rounded total (under the first variant the
        // total in whole roubles).
        const Money typed = rounding == 1 ? due : rounded;
        k[0] = due;
        received = typed;
        change = typed - due;
        pay = s.b % 2 && typed > 1 ? Ledger::money(part) + QStringLiteral(" ITOG ") + Ledger::money(typed - part)
                                          + QStringLiteral(" ITOG")
                                    : Ledger::money(typed) + QStringLiteral(" ITOG");
        break;
    }
    case Pay::Tendered:
        // What is handed over stays within what a receipt may hold.
        received = qMin(closes + 1 + s.a, Ledger::receiptMax);
        change = received - due;
        k[0] = due;
        pay = Ledger::money(received) + QStringLiteral(" ITOG");
        break;
    case Pay::Parts: {
        const Money rest = qMin(closes - part + s.b % 10000, Ledger::receiptMax - part);
        received = part + rest;
        change = received - due;
        k[0] = due;
        pay = Ledger::money(part) + QStringLiteral(" ITOG ") + Ledger::money(rest) + QStringLiteral(" ITOG");
        break;
    }
    case Pay::Card:
        k[1] = total;
        pay = QStringLiteral("OPL2");
        break;
    case Pay::Kind3:
        k[2] = total;
        pay = QStringLiteral("OPL3");
        break;
    case Pay::Kind4:
        k[3] = total;
        pay = QStringLiteral("OPL4");
        break;
    case Pay::CashCard:
    case Pay::CashKind3:
        k[0] = received = part;
        k[p == Pay::CashCard ? 1 : 2] = total - part;
        pay = Ledger::money(part) + (p == Pay::CashCard ? QStringLiteral(" ITOG OPL2") : QStringLiteral(" ITOG OPL3"));
        break;
    case Pay::Kind3Cash:
    case Pay::Kind4Cash:
    case Pay::CardCash:  // paid by kindPartPay above
    case Pay::Count: break;
    }
    QFile::remove(fr.tapePath());
    typeKeys(pay);
    if (!err().isEmpty())
        return QStringLiteral("the payment is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt is not registered");
    checkReceipt(QStringLiteral("the sale"), due, k, received, change, false, okrSum);
    bookSale(QStringLiteral("the sale"), lines, due, k, okrSum);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

QString DayDesk::cancel(const Step &s)
{
    std::vector<LedgerLine> lines;
    QString e = enterLines(s.lines, &lines);
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    typeKeys(QStringLiteral("OTMCHEK"));
    if (!err().isEmpty())
        return QStringLiteral("the cancel is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt is still open after its cancel");
    Money t = 0;
    for (const LedgerLine &l : lines)
        t += l.amount();
    L.cancelled.add(t);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

namespace {

// The parts of the sale's lines given back, as lines of their own, each
// costing what it gives back.
std::vector<LedgerLine> refundLines(const LedgerSale &sale, const std::vector<std::pair<int, long long>> &parts)
{
    std::vector<LedgerLine> back;
    for (const auto &p : parts) {
        LedgerLine l = sale.lines[size_t(p.first)];
        l.qty = p.second;
        l.discount = l.amountOf(p.second) - sale.lines[size_t(p.first)].partAmount(p.second);
        l.returned = l.back = 0;
        back.push_back(l);
    }
    return back;
}

} // namespace

QString DayDesk::returnWhole(const Step &s, bool viewed, bool cut)
{
    if (L.sales.empty())
        return QString();
    LedgerSale &sale = L.sales[size_t(s.a) % L.sales.size()];
    if (refundedOnSecond(sale, -1))
        return QString();
    if (viewed) {
        // The sale found in the receipt viewer, then its menu's "Возврат по чеку".
        bool main = true;
        if (secondHasNumber(sale.nom))
            return QString();
        const bool found = desk->koFindChek(sale.nom, sale.nom, &main, true, 2, 2)
                           || desk->koFindChekZakrSmen(sale.nom, sale.nom, &main, true, 2, 2);
        if (!found || !desk->pvcjcc)
            return QStringLiteral("the receipt viewer does not find the sale %1: ").arg(sale.nom) + err();
        keys.last() += QStringLiteral("[the receipt viewer: %1] [Возврат по чеку]").arg(sale.nom);
        desk->slRegChekOpr(desk->pvcjcc->getChek(), QStringLiteral("prosm"));
        desk->koRegChekOpr();
        if (desk->kasRegim != 4)
            return QStringLiteral("the receipt viewer does not show the sale: ") + err();
        static_cast<void>(desk->koPrChRegVzvChek());  // what it did is read off the screen below
    } else {
        if (secondHasNumber(sale.nom))
            return QString();
        typeKeys(QString::number(sale.nom) + QStringLiteral(" VOZVRAT"));
    }
    if (sale.allBack()) {
        same(&faults, QStringLiteral("the return of a sale all back"), err(),
             QStringLiteral("Возврат по чеку. / Товары этого чека уже возвращены."));
        if (desk->vcMode)
            faults << QStringLiteral("the return view is open for a sale all back");
        desk->koCancel(QStringLiteral("test"));
        clearError();
        return QString();
    }
    if (!desk->vcMode)
        return QStringLiteral("the return view did not open: ") + err();
    std::vector<std::pair<int, long long>> parts;
    Money total = 0;
    for (size_t i = 0; i < sale.lines.size(); ++i)
        if (sale.lines[i].returned < sale.lines[i].qty) {
            parts.emplace_back(int(i), sale.lines[i].qty - sale.lines[i].returned);
            total += sale.lines[i].partAmount(parts.back().second);
        }
    typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the return is refused: ") + err();
    if (desk->vcMode)
        return QStringLiteral("the return view is still open");
    keyedBack = refundLines(sale, parts);
    keyLines(&keyedBack);
    if (cut) {
        const QString c = cutInReturn(total);
        if (!c.isEmpty() || !faults.isEmpty())
            return c;
    }
    if (inReturn) {
        const QString c = inReturn();
        if (!c.isEmpty() || !faults.isEmpty())
            return c;
    }
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    return refund(sale, parts);
}

QString DayDesk::returnLine(const Step &s, bool cut)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < L.sales.size(); ++i)
        if (!L.sales[i].allBack())
            open.push_back(i);
    if (open.empty())
        return QString();
    LedgerSale &sale = L.sales[open[size_t(s.a) % open.size()]];
    std::vector<int> left;
    for (size_t i = 0; i < sale.lines.size(); ++i)
        if (sale.lines[i].returned < sale.lines[i].qty)
            left.push_back(int(i));
    const int li = left[size_t(s.b) % left.size()];
    const LedgerLine &line = sale.lines[size_t(li)];
    const long long rest = line.qty - line.returned;
    return returnPart(sale, li, line.weighed ? rest : 1 + (s.b / 8) % rest, cut);
}

// A line of several pieces, or weighed, with two or more left of it (a
// chooses it among the sales) returned in 2 + b % 3 parts, each a return of
// its own, the last the rest of the line.
QString DayDesk::returnParts(const Step &s)
{
    std::vector<std::pair<size_t, int>> lines;
    for (size_t i = 0; i < L.sales.size(); ++i)
        for (size_t l = 0; l < L.sales[i].lines.size(); ++l)
            if (L.sales[i].lines[l].qty - L.sales[i].lines[l].returned >= 2)
                lines.emplace_back(i, int(l));
    if (lines.empty())
        return QString();
    const auto pick = lines[size_t(s.a) % lines.size()];
    LedgerSale &sale = L.sales[pick.first];
    const LedgerLine &line = sale.lines[size_t(pick.second)];
    for (long long n = qMin(2LL + s.b % 3, line.qty - line.returned); n > 0; --n) {
        const long long rest = line.qty - line.returned;
        // Each part leaves a piece (a gram) for each part after it.
        const long long q = n == 1 ? rest : 1 + (s.b / 3 + n) % (rest - n + 1);
        keys.last() += QStringLiteral(" [part %1 of the line: %2]").arg(n).arg(q);
        const QString e = returnPart(sale, pick.second, q, false);
        if (!e.isEmpty() || !faults.isEmpty() || line.qty - line.returned == rest)
            return e;  // failed, or refused for want of cash and cancelled
        if (line.returned == line.qty)
            break;
    }
    return QString();
}

// The part q of the line li of the sale returned by the sale's number, the
// power cut with it chosen when `cut`. A quantity past what the desk takes
// typed is the most it takes, or the rest of the line by the row's key
// alone.
QString DayDesk::returnPart(LedgerSale &sale, int li, long long q, bool cut)
{
    if (refundedOnSecond(sale, li))
        return QString();
    const LedgerLine &line = sale.lines[size_t(li)];
    const long long most = line.typedMost();
    if (q > most && q < line.qty - line.returned)
        q = most;
    if (secondHasNumber(sale.nom))
        return QString();
    typeKeys(QString::number(sale.nom) + QStringLiteral(" VOZVRAT"));
    if (!desk->vcMode)
        return QStringLiteral("the return view did not open: ") + err();
    // The row of the line: the lines of the same price before it counted.
    int same = 0;
    for (int i = 0; i < li; ++i)
        if (sale.lines[size_t(i)].price == line.price)
            ++same;
    int row = -1;
    for (int r = 0; r < desk->pvcjcc->getCntRow() && row < 0; ++r) {
        QByteArray x = desk->pvcjcc->getRec(desk->pvcjcc->getCurRecNum(r));
        if (kind(x) == QLatin1String("TOV") && TabDsr::int64FromRec(&x, j().jtCena) == line.price && same-- == 0)
            row = r;
    }
    if (row < 0) {
        QStringList rows;
        for (int r = 0; r < desk->pvcjcc->getCntRow(); ++r) {
            QByteArray x = desk->pvcjcc->getRec(desk->pvcjcc->getCurRecNum(r));
            rows << kind(x) + QLatin1Char(' ') + Ledger::money(TabDsr::int64FromRec(&x, j().jtCena));
        }
        return QStringLiteral("the return view has no row of the line at %1 (rows: %2)")
            .arg(Ledger::money(line.price), rows.join(QStringLiteral(", ")));
    }
    const QString typed = line.weighed ? weight(q) : QString::number(q);
    typeKeys(QStringLiteral("ROW%1 %2VOZVRAT").arg(row).arg(q > most ? QString() : typed + QStringLiteral(" UMNOG ")));
    if (!err().isEmpty())
        return QStringLiteral("the line's return is refused: ") + err();
    typeKeys(QStringLiteral("SBROS"));
    if (desk->vcMode)
        return QStringLiteral("the return view is still open");
    keyedBack = refundLines(sale, {{li, q}});
    keyLines(&keyedBack);
    if (cut) {
        const QString c = cutInReturn(line.partAmount(q));
        if (!c.isEmpty() || !faults.isEmpty())
            return c;
    }
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    return refund(sale, {{li, q}});
}


// Whether the return of the sale's lines left (or of its line li) would
// go in part to the second register: a sale made on the main register
// before the second came up for section 2, returned since. The desk
// refunds its lines of section 2 there, a return over two registers the
// ledger's refund does not split; such a return is not drawn.
bool DayDesk::refundedOnSecond(const LedgerSale &sale, int li) const
{
    if (!dfr)
        return false;
    for (size_t i = 0; i < sale.lines.size(); ++i)
        if ((li < 0 || size_t(li) == i) && sale.lines[i].returned < sale.lines[i].qty
            && shopGoods()[size_t(sale.lines[i].goods)].dept == 2)
            return true;
    return false;
}

// The return just keyed: what it gives back, by the kinds that paid the
// sale and settled back as the sale was settled, as the money rules share
// it.
LedgerBack DayDesk::refundBack(const LedgerSale &sale, const std::vector<std::pair<int, long long>> &parts) const
{
    return sale.backOf(linesTotal(refundLines(sale, parts)), okrSet);
}

QString DayDesk::refund(LedgerSale &sale, const std::vector<std::pair<int, long long>> &parts)
{
    const LedgerBack given = refundBack(sale, parts);
    // Cash the drawer does not hold is not given back: the register refuses
    // and the cashier cancels the return, counted cancelled at its total.
    shortBeforeCard = false;
    if (given.k[0] > L.drawer) {
        bool cardAsked = true;
        if (shortOfCash(&cardAsked)) {
            shortBeforeCard = !cardAsked;
            clearError();
            typeKeys(QStringLiteral("OTMCHEK"));
            if (desk->pjcc->getRecCount() != 0)
                return QStringLiteral("the refused return cannot be cancelled: ") + err();
            if (cut && cut->counting && cut->count)
                cut->count->refusedRefund = StepCount::RefusedRefund{size_t(&sale - L.sales.data()), parts, L.cancelled};
            L.cancelled.add(linesTotal(refundLines(sale, parts)));
            desk->koCancel(QStringLiteral("test"));
            clearError();
            return QString();
        }
        faults << QStringLiteral("a cash refund of more than the drawer holds is not refused");
    }
    if (!err().isEmpty())
        return QStringLiteral("the return is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the return is not registered");
    bookRefund(sale, parts);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

void DayDesk::bookRefund(LedgerSale &sale, const std::vector<std::pair<int, long long>> &parts)
{
    const std::vector<LedgerLine> back = refundLines(sale, parts);
    const Money r = linesTotal(back);
    const LedgerBack given = refundBack(sale, parts);
    const ByKind &k = given.k;
    for (int i = 0; i < 4; ++i)
        sale.returned[i] += k[i];
    sale.settledBack += given.settled;
    for (size_t i = 0; i < parts.size(); ++i) {
        sale.lines[size_t(parts[i].first)].back += back[i].amount();
        sale.lines[size_t(parts[i].first)].returned += parts[i].second;
    }
    L.vprd.add(r, k);
    L.settledBack += given.settled;
    if (sale.credit()) {
        // Goods given back are no longer owed: their credit is not paid later.
        const size_t at = size_t(&sale - L.sales.data());
        for (size_t i = L.credits.size(); i-- > 0;)
            if (L.credits[i].sale == at)
                L.credits.erase(L.credits.begin() + std::ptrdiff_t(i));
    }
    L.drawer -= k[0];
    checkReceipt(QStringLiteral("the return"), r, k, k[0], 0, true, 0, given.settled ? sale.method : 0, given.settled);
    checkVat(QStringLiteral("the return"), back, 0, &L.vprd);
    if (sale.returnedTotal() > sale.total)
        faults << QStringLiteral("more returned of a sale than it sold");
}

QString DayDesk::cashOp(const Step &s, bool in, Money again)
{
    Money amount = again ? again : in ? 1 + Money(s.a) * 10 : (L.drawer > 0 ? 1 + s.a % L.drawer : 100);
    // On a day of two registers a payout now and then asks more than the
    // main drawer holds, at times more than both hold: the desk splits it
    // (never past what the amount's entry takes).
    if (!again && !in && dfr && s.b % 3 == 1)
        amount = qMin(Money(999999999), qMax(Money(0), L.drawer) + 1 + s.a % (qMax(Money(0), L.dopDrawer) + 100));
    if (in)
        answerMainRegister();
    // The register states the uncut run of the step counted before the key.
    const size_t counted = cut && cut->counting && cut->count ? cut->count->registers.size() : 0;
    typeKeys(Ledger::money(amount) + (in ? QStringLiteral(" VNES") : QStringLiteral(" VIPL")));
    if (!in && amount > L.drawer && dfr)
        return splitPayout(amount, counted);
    if (!in && amount > L.drawer) {
        // More than the drawer holds: refused, and said.
        if (err().isEmpty())
            faults << QStringLiteral("a payout of more than the drawer holds is not refused");
        desk->koCancel(QStringLiteral("test"));
        clearError();
        return QString();
    }
    if (!err().isEmpty())
        return QStringLiteral("refused: ") + err();
    bookCashOp(in, amount);
    // Over two registers a payout prints no document of its lines.
    if (!in && dfr)
        L.payoutsUnlisted.add(amount);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// A cash-in (or a payout) the register counted: into the ledger and the
// drawer.
void DayDesk::bookCashOp(bool in, Money amount)
{
    L.bookCash(in, amount);
}

QString DayDesk::choose(const QString &entry)
{
    if (cutStopped())
        return QStringLiteral("the power went at the cut");
    if (desk->koReg() != 0)
        return QStringLiteral("the report menu does not open: ") + err();
    const int row = desk->pkasrptnames.indexOf(entry);
    if (row < 0)
        return QStringLiteral("no report ") + entry;
    keys.last() += QStringLiteral(" REG [") + entry + QLatin1Char(']');
    if (menuSeen)
        menuSeen();
    emit desk->rptList->enter(row);
    return QString();
}

QString DayDesk::report(bool z)
{
    QFile::remove(fr.tapePath());
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    // The register states the uncut run of the step counted before the key.
    const size_t counted = cut && cut->counting && cut->count ? cut->count->registers.size() : 0;
    QString e = choose(z ? QStringLiteral("Закрытие смены") : QStringLiteral("Отчёт без гашения"));
    if (!e.isEmpty())
        return e;
    if (z && !L.active() && spy.count() == 1 && spy.at(0).at(1).toString() == QStringLiteral("Смена не открыта")) {
        // Nothing since the last close: no shift to close.
        desk->koCancel(QStringLiteral("test"));
        clearError();
        return QString();
    }
    if (z) {
        if (spy.count() != 1 || spy.at(0).at(0).toInt() != 0)
            return QStringLiteral("the Z report failed: ") + (spy.count() ? spy.at(0).at(1).toString() : err());
    } else if (desk->lastErrCode) {
        return QStringLiteral("the X report failed: ") + err();
    }
    const QString t = tape();
    checkPrinted(t);
    const auto plain = [&](const char *caption, const QString &v) {
        if (!t.contains(tapeLine(QString::fromUtf8(caption), v, 32, false)))
            faults << QStringLiteral("the report prints no \"%1 %2\"").arg(QString::fromUtf8(caption), v);
    };
    const LedgerGroup sales = L.registered();
    if (sales.count) {
        plain("ПРОДАЖ", QString::number(sales.count));
        plain("ПРИХОД", Ledger::money(sales.total));
    }
    if (L.vprd.count) {
        plain("ВОЗВРАТОВ ПРИХОДА", QString::number(L.vprd.count));
        plain("ВОЗВРАТ ПРИХОДА", Ledger::money(L.registeredReturns()));
    }
    if (L.pkp.count) {
        plain("РАСХОДОВ", QString::number(L.pkp.count));
        plain("РАСХОД", Ledger::money(L.pkp.total));
    }
    if (L.vpkp.count) {
        plain("ВОЗВРАТОВ РАСХОДА", QString::number(L.vpkp.count));
        plain("ВОЗВРАТ РАСХОДА", Ledger::money(L.vpkp.total));
    }
    if (L.cashInCount)
        plain("ВНЕСЕНО", Ledger::money(L.cashIn));
    if (L.payoutCount)
        plain("ВЫПЛАЧЕНО", Ledger::money(L.payouts));
    // The receipts the register cancelled, printed when there are any.
    if (L.frCancelled.count) {
        plain("ОТМЕН", QString::number(L.frCancelled.count));
        plain("ОТМЕНЕНО", Ledger::money(L.frCancelled.total));
    } else if (t.contains(QStringLiteral("|ОТМЕН"))) {
        faults << QStringLiteral("the report prints cancellations the register did not make");
    }
    plain("НАЛИЧНЫХ В КАССЕ", Ledger::money(L.drawer));
    // The revenue: the sales and the purchase returns less the returns and
    // the purchases, in the register and on its bold line.
    const Money revenue = L.takings();
    same(&faults, QStringLiteral("the register's revenue"), qint64(fr.r.viruchka), revenue);
    if (!t.contains(tapeLine(QStringLiteral("ВЫРУЧКА"), Ledger::money(revenue), 16, false)))
        faults << QStringLiteral("the report prints no \"ВЫРУЧКА %1\"").arg(Ledger::money(revenue));
    if (!z)
        checkReports(QStringLiteral("the X"), ParaZI(0, 0));
    if (z) {
        const int closed = fr.r.lastZ;
        checkReports(QStringLiteral("the Z"), ParaZI(closed, 0));
        same(&faults, QStringLiteral("the shifts closed on the register"), closed, L.shifts + 1);
        if (fr.fiscRptSmen(QString(), closed, closed, false) != 0)
            faults << QStringLiteral("the fiscal report of the shift fails");
        same(&faults, QStringLiteral("the fiscal memory's sales of the shift"), qint64(fr.foPrd), sales.total);
        same(&faults, QStringLiteral("the fiscal memory's returns of the shift"), qint64(fr.foVprd), L.registeredReturns());
        same(&faults, QStringLiteral("the fiscal memory's purchases and their returns of the shift"),
             byKinds({fr.foPok, fr.foVpok, 0, 0}), byKinds({L.pkp.total, L.vpkp.total, 0, 0}));
        // The shift's takings join the grand total at its close.
        L.grand += L.takings();
        same(&faults, QStringLiteral("the fiscal memory's grand total"), qint64(fr.foItgsum), L.grand);
        L.closeShift();
        countMainClosedFirst(counted);
        signIn();
        // (A Z cut by the power goes on to here with the disk stopped.)
        if (!signInJournalled())
            return QStringLiteral("the sign-in after the Z is not journalled: ") + js.getLastMsg();
    }
    desk->koCancel(QStringLiteral("test"));
    clearError();
    return QString();
}

QString DayDesk::powerCut(const Step &s)
{
    std::vector<LedgerLine> lines;
    if (!s.lines.empty()) {
        QString e = enterLines(s.lines, &lines);
        if (!e.isEmpty() || !faults.isEmpty())
            return e;
    }
    keys.last() += QStringLiteral(" [power cut]");
    const QString e = restart();
    if (!e.isEmpty())
        return e;
    if (desk->pjcc->getRecCount() > 0) {
        desk->pjcc->tovReport();
        Money t = 0;
        for (const LedgerLine &l : lines)
            t += l.amount();
        if (lines.empty())
            return QStringLiteral("a receipt is open after a cut between receipts");
        same(&faults, QStringLiteral("the open receipt after the cut"), qint64(desk->pjcc->itog), t);
        // Paid as it was: the till takes it.
        return payInCash(lines, QStringLiteral("the receipt back after the cut"));
    }
    return QString();
}

// The register's paper runs out as the receipt prints (its fault hook, code
// 14): the cashier puts paper in and retries, or stops; stopped, the receipt
// stays open, nothing registered, and paid again it registers once; or, with
// `cancel`, the cashier cancels it: the register, which holds it open,
// counts a cancellation of its total, and so does the journal; the cashier
// is told to hand back the cash the buyer paid.
QString DayDesk::paperOut(const Step &s, bool cancel)
{
    const bool retry = !cancel && s.b % 2;
    const QString hook = dat(QStringLiteral("frsimprn1.dbg"));
    const bool keptDbg = enFrDbg;
    if (!z7test::writeBytes(hook, "14\n"))
        return QStringLiteral("the register's fault hook cannot be written");
    enFrDbg = true;
    int asked = 0;
    fr.askRetry = [&](const QString &, const QString &) {
        ++asked;
        if (retry)
            QFile::remove(hook);
        return retry;
    };
    const FrSimRegs before = fr.r;
    std::vector<LedgerLine> lines;
    QString e = enterLines(s.lines, &lines);
    // A receipt the cashier cancels may have a part of another kind (2, no
    // terminal, 3 or 4 by (b / 4) % 3) paid before the cash ((b / 2) odd);
    // it takes the kopecks the cash rounding would leave.
    Money card = 0;
    const int kind = 2 + (s.b / 4) % 3;
    if (e.isEmpty() && faults.isEmpty() && !lines.empty() && cancel && (s.b / 2) % 2) {
        const Money t = linesTotal(lines), cap = okrSet.partCap(t);
        if (cap >= 2) {
            const Money part = 1 + s.a % (cap - 1);
            card = qMin(t, part + okrSet.rest(t));
            typeKeys(Ledger::money(part) + QStringLiteral(" OPL%1").arg(kind));
            if (!err().isEmpty())
                e = QStringLiteral("the card part is refused: ") + err();
            else if (desk->pjcc->getRecCount() == 0)
                e = QStringLiteral("the receipt is closed by its card part");
        }
    }
    // Or, cancelled with no such part and nothing of its cash rounded, it is
    // paid with more cash than due (a odd): the change is given on the
    // total, and the cancel hands back the cash the receipt kept.
    QString cashKeys = QStringLiteral("ITOG");
    if (e.isEmpty() && faults.isEmpty() && !lines.empty() && cancel && card == 0 && s.a % 2 && !okrSet.on()
        && cashRounding(linesTotal(lines)) == 0) {
        const Money t = linesTotal(lines), handed = qMin(t + 1 + s.a % 5000, Ledger::receiptMax);
        if (handed > t)
            cashKeys = Ledger::money(handed) + QStringLiteral(" ITOG");
    }
    if (e.isEmpty() && faults.isEmpty() && !lines.empty()) {
        keys.last() += QStringLiteral(" [paper out: %1]").arg(retry ? QStringLiteral("retry") : QStringLiteral("stop"));
        QFile::remove(fr.tapePath());
        typeKeys(cashKeys);
        if (!asked)
            faults << QStringLiteral("the paper out is not asked about");
        if (!retry) {
            keyStopped();
            if (err().isEmpty())
                faults << QStringLiteral("the paper out is not told");
            if (desk->pjcc->getRecCount() == 0)
                faults << QStringLiteral("a receipt stopped at the paper out is closed");
            if (fr.r.sumprd != before.sumprd || fr.r.kolprd != before.kolprd)
                faults << QStringLiteral("a receipt stopped at the paper out is registered");
            QFile::remove(hook);
            QFile::remove(fr.tapePath());
            clearError();
            typeKeys(cancel ? QStringLiteral("OTMCHEK") : QStringLiteral("ITOG"));
        }
    }
    QFile::remove(hook);
    enFrDbg = keptDbg;
    fr.askRetry = [](const QString &, const QString &) { return false; };
    if (!e.isEmpty() || !faults.isEmpty() || lines.empty())
        return e;
    if (cancel) {
        if (desk->pjcc->getRecCount() != 0)
            return QStringLiteral("the receipt is still open after its cancel: ") + err();
        // Its total as the register took it to print: under the first
        // variant its cash rounding taken off (none with a card part). The
        // buyer paid it in cash at the cash key (the rest after the card
        // part), and the cashier is told to hand back each; a receipt of
        // 0.00 has nothing to hand back, its cancel told as information.
        const Money t = linesTotal(lines), total = card ? t : t - cashRounding(t);
        QStringList back;
        if (total > card)
            back << QStringLiteral("Верните покупателю наличные ") + Ledger::money(total - card);
        static const char *const names[] = {"КАРТА", "ОПЛАТА 3", "ОПЛАТА 4"};
        if (card)
            back << QStringLiteral("Верните покупателю оплату «%1» ").arg(QString::fromUtf8(names[kind - 2]))
                        + Ledger::money(card);
        same(&faults, QStringLiteral("the cancel after the paper out"), err(),
             total == 0 ? QString()
                        : QStringLiteral("Отмена чека. / Чек отменён\r\n") + back.join(QStringLiteral("\r\n")));
        clearError();
        L.cancelled.add(total);
        L.frCancelled.add(total);
        desk->koCancel(QStringLiteral("test"));
        return QString();
    }
    if (!err().isEmpty())
        return QStringLiteral("the receipt after the paper out is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt after the paper out is not registered");
    bookCashSale(lines, QStringLiteral("the receipt after the paper out"));
    return QString();
}

// The cash key on the open receipt (named): what refused it, or empty once
// it is registered.
QString DayDesk::keyCash(const QString &what)
{
    typeKeys(QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return what + QStringLiteral(" is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return what + QStringLiteral(" is not registered");
    return QString();
}

// The open receipt of the lines paid with the total in cash: what refused
// it, or empty once it is registered, booked and checked.
QString DayDesk::payInCash(const std::vector<LedgerLine> &lines, const QString &what)
{
    QFile::remove(fr.tapePath());
    const QString e = keyCash(what);
    if (e.isEmpty())
        bookCashSale(lines, what);
    return e;
}

// A receipt of the lines just registered, paid with the total in cash
// ("ITOG"): into the ledger, and checked.
void DayDesk::bookCashSale(const std::vector<LedgerLine> &lines, const QString &what)
{
    Money t = 0;
    for (const LedgerLine &l : lines)
        t += l.amount();
    const Money r = cashRounding(t);
    const ByKind paid{t - r, 0, 0, 0};
    checkReceipt(what, t - r, paid, t - r, 0, false, r);
    bookSale(what, lines, t - r, paid, r);
    desk->koCancel(QStringLiteral("test"));
}

void DayDesk::bookPaidWhole(const QString &what, const std::vector<LedgerLine> &lines, Money total, bool byCard)
{
    if (!byCard) {
        bookCashSale(lines, what);
        return;
    }
    const ByKind k{0, total, 0, 0};
    checkReceipt(what, total, k, 0, 0, false);
    bookSale(what, lines, total, k, 0);
    desk->koCancel(QStringLiteral("test"));
}

// A sale just registered: into the ledger with its VAT by rate, which is set
// against the journal's tax records and the tape.
void DayDesk::bookSale(const QString &what, const std::vector<LedgerLine> &lines, Money total, const ByKind &paid,
                       Money okr)
{
    L.book(lastNom(2), lines, total, paid, okr);
    L.closing = closingWant;
    closingWant.clear();
    bookAdvance(what);
    L.stornos.count += stornosOpen.count;
    L.stornos.total += stornosOpen.total;
    stornosOpen = LedgerCount();
    checkVat(what, lines, okr, &L.prd);
    // A return takes the lines back at what they cost after the rounding:
    // each line's share of it is a discount of its own.
    if (okr) {
        const std::vector<Money> c = costs(lines, okr, rounding == 2);
        for (size_t i = 0; i < lines.size(); ++i)
            L.sales.back().lines[i].discount += lines[i].amount() - c[i];
    }
}

QString DayDesk::setRounding(const Step &s)
{
    // a below 100000: off (a % 3 == 0), or roubles down of the first (1) or
    // the second variant (2); above, the rounding a / 100000 - 1 of the
    // twelve there are, the variant's option the first when a is even (it
    // counts only for roubles down).
    const int k = s.a / 100000;
    if (k == 0)
        okrSet = s.a % 3 ? CashRounding{100, 2, s.a % 3 == 1} : CashRounding{};
    else if (k <= 12)
        okrSet = CashRounding{CashRounding::of(size_t(k - 1)).unit, CashRounding::of(size_t(k - 1)).dir, s.a % 2 == 0};
    else
        okrSet = CashRounding{};
    rounding = !okrSet.on() ? 0 : okrSet.firstVariant() ? 1 : 2;
    keys.last() = okrSet.on() ? QStringLiteral("[the cash rounding %1, the option of the %2 variant]")
                                    .arg(okrSet.text(), okrSet.first ? QStringLiteral("first") : QStringLiteral("second"))
                              : QStringLiteral("[no cash rounding]");
    nt.itogZnakOkr = !okrSet.on() ? keptZnakOkr : okrSet.unit == 10 ? 1 : okrSet.unit == 100 ? 2 : 3;
    nt.itogTipOkr = okrSet.on() ? okrSet.dir : keptTipOkr;
    if (okrSet.on()
        && !fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"),
                             okrSet.first ? QStringLiteral("первый") : QStringLiteral("второй")))
        return QStringLiteral("the rounding variant cannot be set");
    return QString();
}

void DayDesk::checkReceipt(const QString &what, Money total, const ByKind &k, Money received, Money change, bool back,
                           Money okr, int method, Money settled)
{
    same(&faults, what + QStringLiteral(": the journal's rounding"), lastOf(QStringLiteral("NALOKRRM")).value(0, 0),
         okr);
    if (!back && tape().contains(QStringLiteral("ОКРУГЛЕНИЕ")) != (okr != 0))
        faults << what + QStringLiteral(": the tape's rounding line, the ledger's rounding %1").arg(Ledger::money(okr));
    same(&faults, what + QStringLiteral(": the journal's total"), lastOf(QStringLiteral("ITOG")).value(0, -1), total);
    const ByKind got = lastPayments();
    same(&faults, what + QStringLiteral(": the journal's payments by kind"), byKinds(got), byKinds(k));
    const bool cashOnly = k[1] == 0 && k[2] == 0 && k[3] == 0;
    static const char *const names[] = {"", "КАРТА", "ОПЛАТА 3", "ОПЛАТА 4"};
    // What a return settles back is settled as its sale was (none: -1).
    if (back)
        checkSettlement(what, method ? method : -1, method ? settled : -1);
    if (back && method) {
        // Its closing window names it so, beside the cash paid out or the
        // kind that gives back the rest.
        QStringList rows{QStringLiteral("ИТОГО ") + Ledger::money(total)};
        if (k[0])
            rows << QStringLiteral("НАЛИЧНЫЕ: К ВЫДАЧЕ ") + Ledger::money(k[0]);
        for (size_t i = 1; i < 4; ++i)
            if (k[i])
                rows << QStringLiteral("%1: ВОЗВРАТ %2").arg(QString::fromUtf8(names[i]), Ledger::money(k[i]));
        rows << QStringLiteral("%1: ВОЗВРАТ %2")
                    .arg(method == 6 ? QStringLiteral("КРЕДИТ") : QStringLiteral("ПРЕДОПЛАТА"), Ledger::money(settled));
        same(&faults, what + QStringLiteral(": the screen"), shownWindow(), rows.join(QStringLiteral(" / ")));
    } else if (!back && !k[0] && cashOnly && received == 0) {
        // A sale nothing paid (its total 0.00) has no payment to show: no
        // closing window opens. Cash handed over for it is all change, shown
        // as any change is (below).
        same(&faults, what + QStringLiteral(": the screen"), shownWindow(), QStringLiteral("(no closing window)"));
    } else if (cashOnly) {
        // A return that pays nothing out has no cash: its closing window
        // names the refund ("ВОЗВРАТ"), not the cash to hand over.
        const QString want = back ? QStringLiteral("ИТОГО %1 / НАЛИЧНЫЕ: %2 %1")
                                        .arg(Ledger::money(total), k[0] ? QStringLiteral("К ВЫДАЧЕ")
                                                                        : QStringLiteral("ВОЗВРАТ"))
                                  : QStringLiteral("ИТОГО %1 / НАЛИЧНЫЕ %2 / СДАЧА %3")
                                        .arg(Ledger::money(total), Ledger::money(received), Ledger::money(change));
        same(&faults, what + QStringLiteral(": the screen"), shownWindow(), want);
        closingWant = back ? QString() : want;
    } else if (!back && k[0]) {
        // Cash beside one other kind: the closing window of four rows.
        int kind = 1;
        while (kind < 3 && !k[size_t(kind)])
            ++kind;
        closingWant = QStringLiteral("ИТОГО %1 / %2 %3 / НАЛИЧНЫЕ %4 / СДАЧА %5")
                          .arg(Ledger::money(total), QString::fromUtf8(names[kind]), Ledger::money(k[size_t(kind)]),
                               Ledger::money(received), Ledger::money(change));
        same(&faults, what + QStringLiteral(": the screen"), shownWindow(4), closingWant);
    }
    // The closing window alone: a payment window left beside it tells a
    // rest still to pay.
    if (shownWindows().size() > 1)
        faults << what + QStringLiteral(": the screen shows more than the closing window: ")
                      + shownWindows().join(QStringLiteral(" | "));
    const QString t = tape();
    QStringList lines{tapeLine(QStringLiteral("ИТОГ"), Ledger::money(total), 16)};
    if (back)
        lines << QStringLiteral("ВОЗВРАТ ПРИХОДА");
    if (k[0]) {
        lines << tapeLine(QStringLiteral("НАЛИЧНЫМИ"), Ledger::money(k[0]));
        if (!back)
            lines << tapeLine(QStringLiteral("ПОЛУЧЕНО"), Ledger::money(received));
    }
    if (k[1])
        lines << tapeLine(QStringLiteral("БЕЗНАЛИЧНЫМИ"), Ledger::money(k[1]));
    if (change)
        lines << tapeLine(QStringLiteral("СДАЧА"), Ledger::money(change));
    // A prepayment's part is printed as such; a credit's is in the total.
    if (settled && method != 6)
        lines << tapeLine(QStringLiteral("ПРЕДОПЛАТА"), Ledger::money(settled));
    for (const QString &l : lines)
        if (!t.contains(l))
            faults << what + QStringLiteral(": the tape has no \"%1\"").arg(l);
    if (back && !k[0] && t.contains(QStringLiteral("|НАЛИЧНЫМИ")))
        faults << what + QStringLiteral(": the tape prints cash a return gives back none of");
}

void DayDesk::checkShift()
{
    const FrSimRegs &r = fr.r;
    const LedgerGroup sales = L.registered();
    same(&faults, QStringLiteral("the register's sales"), qint64(r.sumprd), sales.total);
    same(&faults, QStringLiteral("the register's count of sales"), r.kolprd, sales.count);
    same(&faults, QStringLiteral("the register's sales by kind"),
         byKinds({r.sumprdnal, r.sumprdopl2, r.sumprdopl3, r.sumprdopl4}), byKinds(sales.kinds));
    same(&faults, QStringLiteral("the register's returns"), qint64(r.sumvprd), L.registeredReturns());
    same(&faults, QStringLiteral("the register's count of returns"), r.kolvprd, L.vprd.count);
    same(&faults, QStringLiteral("the register's returns by kind"),
         byKinds({r.sumvprdnal, r.sumvprdopl2, r.sumvprdopl3, r.sumvprdopl4}), byKinds(L.vprd.kinds));
    same(&faults, QStringLiteral("the register's purchases"), qint64(r.sumpok), L.pkp.total);
    same(&faults, QStringLiteral("the register's count of purchases"), r.kolpok, L.pkp.count);
    same(&faults, QStringLiteral("the register's purchases by kind"),
         byKinds({r.sumpoknal, r.sumpokopl2, r.sumpokopl3, r.sumpokopl4}), byKinds(L.pkp.kinds));
    same(&faults, QStringLiteral("the register's purchase returns"), qint64(r.sumvpok), L.vpkp.total);
    same(&faults, QStringLiteral("the register's count of purchase returns"), r.kolvpok, L.vpkp.count);
    same(&faults, QStringLiteral("the register's purchase returns by kind"),
         byKinds({r.sumvpoknal, r.sumvpokopl2, r.sumvpokopl3, r.sumvpokopl4}), byKinds(L.vpkp.kinds));
    same(&faults, QStringLiteral("the register's cancellations"), QStringLiteral("%1 %2").arg(r.kolotm).arg(Ledger::money(r.sumotm)),
         QStringLiteral("%1 %2").arg(L.frCancelled.count).arg(Ledger::money(L.frCancelled.total)));
    same(&faults, QStringLiteral("the register's cash-in"), qint64(r.sumvnes), L.cashIn);
    same(&faults, QStringLiteral("the register's payouts"), qint64(r.sumvipl), L.payouts);
    same(&faults, QStringLiteral("the register's drawer"), qint64(r.sumkasnal), L.drawer);
    same(&faults, QStringLiteral("the register's grand total"), qint64(r.itgsum), L.grand);
    if (js.itgReport(ParaZI(0, 0), true) != 0) {
        faults << QStringLiteral("the journal's shift totals cannot be read");
    } else {
        same(&faults, QStringLiteral("the journal's sales"), js.itgPrd.total, L.prd.total - L.prepaid - L.credit);
        same(&faults, QStringLiteral("the journal's count of sales"), js.itgPrd.cnt, L.prd.count);
        same(&faults, QStringLiteral("the journal's sales by kind"),
             byKinds({js.itgPrd.nal, js.itgPrd.opl2, js.itgPrd.opl3, js.itgPrd.opl4}), byKinds(L.prd.kinds));
        same(&faults, QStringLiteral("the journal's rounding"), js.itgPrd.okr, L.prd.rounding);
        same(&faults, QStringLiteral("the journal's bonus payments"), js.bonTotal, L.bonus.total);
        same(&faults, QStringLiteral("the journal's count of bonus payments"), js.bonCnt, L.bonus.count);
        same(&faults, QStringLiteral("the journal's returns"), js.itgVprd.total, L.registeredReturns());
        same(&faults, QStringLiteral("the journal's returns by kind"),
             byKinds({js.itgVprd.nal, js.itgVprd.opl2, js.itgVprd.opl3, js.itgVprd.opl4}), byKinds(L.vprd.kinds));
        const auto group = [&](const char *name, const JrnItgGroup &g, const LedgerGroup &want) {
            same(&faults, QStringLiteral("the journal's %1").arg(QString::fromUtf8(name)),
                 QStringLiteral("%1 %2 (%3) rounded %4")
                     .arg(g.cnt)
                     .arg(Ledger::money(g.total), byKinds({g.nal, g.opl2, g.opl3, g.opl4}), Ledger::money(g.okr)),
                 QStringLiteral("%1 %2 (%3) rounded %4")
                     .arg(want.count)
                     .arg(Ledger::money(want.total), byKinds(want.kinds), Ledger::money(want.rounding)));
        };
        group("purchases", js.itgPkp, L.pkp);
        group("purchase returns", js.itgVpkp, L.vpkp);
        same(&faults, QStringLiteral("the journal's cash-in"), js.vnTotal, L.cashIn);
        // The journal's cash-ins and payouts are both registers': a payout
        // over two registers takes its second part from the main drawer's
        // count too.
        same(&faults, QStringLiteral("the journal's payouts"), js.vpTotal, L.payouts + L.dopPayouts);
        // The main register's drawer: a payout's part paid out of the
        // additional register is not taken from it.
        // (The corrections' cash is the register's: the journal's shift
        // totals count no correction the desk journals.)
        same(&faults, QStringLiteral("the journal's drawer"), js.itgKasNal,
             qMax(Money(0), L.drawer - L.drawerAtOpen - L.outside.kinds[0] - L.korrPrih.total + L.korrRash.total));
    }
    checkCorrections();
    checkCashDocuments();
    checkShiftVat();
    checkSecond();
    if (desk->kasSverka(QStringLiteral("Регистрация кассира.")) != 1 || desk->totalsMismatch)
        faults << QStringLiteral("the sign-in does not reconcile: ") + err();
    clearError();
}

// Every cash-in and payout the register took is a document of the shift
// journal's, once, and every receipt cancelled is counted: by the shift's
// report after every step, and so after every start, not only at the X and
// the Z.
void DayDesk::checkCashDocuments()
{
    const FrTypeSmnRpt r = js.getSmnRpt(ParaZI(0, 0));
    if (r.rc != 0) {
        faults << QStringLiteral("the journal's shift report cannot be made: ") + js.getLastMsg();
        return;
    }
    const auto text = [](int count, Money total) { return QStringLiteral("%1 %2").arg(count).arg(Ledger::money(total)); };
    same(&faults, QStringLiteral("the journal's cash-in documents"), text(r.reg[3].count, r.reg[3].total),
         text(L.listedCashIn().count, L.listedCashIn().total));
    same(&faults, QStringLiteral("the journal's payout documents"), text(r.reg[4].count, r.reg[4].total),
         text(L.listedPayouts().count, L.listedPayouts().total));
    same(&faults, QStringLiteral("the journal's cancelled receipts"), text(r.reg[2].count, r.reg[2].total),
         text(L.cancelled.count, L.cancelled.total));
}

QString DayDesk::shownWindow(int rows) const
{
    const QStringList all = shownWindows(rows);
    return all.isEmpty() ? QStringLiteral("(no closing window)") : all.first();
}

QStringList DayDesk::shownWindows(int rows) const
{
    const struct {
        const Widget &win;
        const Tellor::ValWin &v;
        int rows;
    } wins[] = {{desk->win2, desk->w2, 2}, {desk->win21, desk->w21, 2}, {desk->win3, desk->w3, 3},
                {desk->win4, desk->w4, 4}};
    QStringList shown;
    for (const auto &x : wins) {
        if (!x.win.widget || !x.win.widget->isVisible() || (rows && x.rows != rows))
            continue;
        QStringList lines;
        for (int i = 0; i < x.rows; ++i) {
            const QLabel *l = i < x.rows - 1 ? x.v.w[i] : nullptr;
            lines << (x.v.lb[i] ? x.v.lb[i]->text() : QString()) + QLatin1Char(' ')
                         + (l ? l->text() : x.v.edit ? x.v.edit->text() : QString());
        }
        shown << lines.join(QStringLiteral(" / "));
    }
    return shown;
}

QString DayDesk::tape() const
{
    return z7test::readText(fr.tapePath());
}

ByKind DayDesk::lastPayments()
{
    ByKind p{};
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH"))
            p = ByKind{};
        else if (k == QLatin1String("NAL"))
            p[0] += TabDsr::int64FromRec(&x, j().s2Summa) - TabDsr::int64FromRec(&x, j().s2Summa2);
        else if (k.startsWith(QLatin1String("OPL")) && k.size() == 4 && k.at(3) >= QLatin1Char('2')
                 && k.at(3) <= QLatin1Char('4'))
            p[size_t(k.at(3).digitValue() - 1)] = TabDsr::int64FromRec(&x, j().s1Summa);
    }
    return p;
}

QList<Money> DayDesk::lastOf(const QString &k)
{
    QList<Money> r;
    for (QByteArray x : journalRecs()) {
        const QString o = kind(x);
        if (o == QLatin1String("CHEKNACH"))
            r.clear();
        else if (o == k)
            r << TabDsr::int64FromRec(&x, k == QLatin1String("NAL") ? j().s2Summa : j().s1Summa);
    }
    return r;
}

int DayDesk::lastNom(int type)
{
    int nom = -1;
    for (QByteArray x : journalRecs(QStringLiteral("CHEKNACH")))
        if (TabDsr::intFromRec(&x, j().kiChekType) == type)
            nom = TabDsr::intFromRec(&x, j().kiChekNom);
    return nom;
}

bool DayDesk::shortOfCash(bool *cardAsked)
{
    const QString e = err();
    const bool desk = e.contains(QStringLiteral("для возврата наличными нужно"));
    if (cardAsked)
        *cardAsked = !desk;
    return desk || e.contains(QStringLiteral("В ФР нет денег для выплаты"));
}

} // namespace sim
