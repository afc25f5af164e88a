// The receipt steps of a simulated day: discounts, surcharges and a
// discount card of the built-in discount system, the cashier's discounts
// with a power cut right after them, storno of a line or of a part of it, a
// receipt postponed and taken back, a return without a receipt; and the VAT
// of every receipt by rate.

#include "DayDesk.h"

#include "settings/XmlParser.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <algorithm>

namespace sim {

namespace {

// The percent typed at the desk: whole percents.
QString percentKeys(long long p)
{
    return QString::number(p / 100);
}

const char *const cardNumber = "777001";
constexpr long long cardPercent = 500;

// The discounts of a discount step: 0 and 1 the lines' (chosen by a), 2 a
// percent of the receipt, 3 a sum off it, 4 the discount card's percent;
// the step that cuts the power after them takes only the cashier's.
int discountMode(const Step &s)
{
    return s.kind == Kind::DiscountCut ? s.b % 4 : s.b % 5;
}

bool withDiscounts(Kind k)
{
    return k == Kind::Discount || k == Kind::Storno || k == Kind::DiscountCut;
}

} // namespace

// The built-in discount system, twice: manual discounts by the cashier's
// keys, and automatic ones with a discount card of 5 % (kind: six digits
// beginning 777). Which of them serves a receipt the step says; between
// the receipt steps the desk has none.
void DayDesk::setUpReceipt()
{
    guard.keep(pduszelmar);
    guard.keep(xmlParser);
    guard.keep(skidka);
    xmlParser = new XmlParser();  // kept: the registry refers to its tags
    for (const char *res : {":/data/sys/sysadm_duszlm.xml", ":/data/tab/kskdzelmar.xml"}) {
        QFile f(QString::fromLatin1(res));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
    }
    pduszelmar = &zelLink;
    QDir().mkpath(srabPath + QStringLiteral("/err"));
    QFile::copy(QStringLiteral(":/data/err/skdzelmar.err"), srabPath + QStringLiteral("/err/skdzelmar.err"));
    {
        SkZelmar first;
        ASSERT_EQ(first.init(), 0);
        ASSERT_TRUE(fk.setReprToFile(first.optFn, 0, QStringLiteral("Тип скидки"), QStringLiteral("ручная")));
        zelRuch.reset(new SkZelmar);
        ASSERT_EQ(zelRuch->init(), 0);
        ASSERT_TRUE(
            fk.setReprToFile(first.optFn, 0, QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")));
        for (const auto &o : QList<QPair<QString, QString>>{
                 {QStringLiteral("Дисконтная карта"), QStringLiteral("используется")},
                 {QStringLiteral("Структура справочника ДК"), QStringLiteral("префикс+процент")}})
            ASSERT_TRUE(fk.setReprToFile(first.avtOptFn, 0, o.first, o.second));
    }
    zelAvt.reset(new SkZelmar);
    ASSERT_EQ(zelAvt->init(), 0);
    QByteArray kind = zelAvt->dkDsr->dfltRec;
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("6"), &kind, zelAvt->dkDsr, QStringLiteral("длина")));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("777"), &kind, zelAvt->dkDsr, QStringLiteral("префикс")));
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("6A"), &kind, zelAvt->dkDsr, QStringLiteral("раскладка")));
    ASSERT_TRUE(fk.setFile(zelAvt->dkFn, kind));
    QByteArray card = zelAvt->dknDsr->dfltRec;
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("777"), &card, zelAvt->dknDsr, QStringLiteral("префикс")));
    ASSERT_TRUE(TabDsr::reprToRec(Ledger::money(cardPercent), &card, zelAvt->dknDsr, QStringLiteral("процент")));
    ASSERT_TRUE(fk.setFile(zelAvt->dknFn, card));
    // The taxes of the register: number 1 is VAT 20 %, number 2 VAT 10 %,
    // found by the goods' tax field; the journal keeps the tax of every line
    // and the receipt's tax totals.
    ASSERT_NO_FATAL_FAILURE(taxTables(0));
    ASSERT_NO_FATAL_FAILURE(taxTables(1));
    // The tax systems' names as the tax model's start fills them: the
    // receipt's line of its system names it.
    nl.systNames = QStringList{QStringLiteral("Общая"), QStringLiteral("Упрощенная Доход"),
                               QStringLiteral("Упрощенная Доход минус Расход"),
                               QStringLiteral("Единый налог на вмененный доход"),
                               QStringLiteral("Единый сельскохозяйственный налог"),
                               QStringLiteral("Патентная система налогообложения")};
    nl.systNamesChek = QStringList{QStringLiteral("ОСН"), QStringLiteral("УСН ДОХОД"), QStringLiteral("УСН ДОХОД-РАСХОД"),
                                   QStringLiteral("ЕНВД"), QStringLiteral("ЕСХН"), QStringLiteral("ПАТЕНТ>")};
    ASSERT_TRUE(fk.setReprToFile(js.optFn, 0, QStringLiteral("налоги в журнал"), QStringLiteral("записывать все")));
    skidka = nullptr;
}

void DayDesk::tearDownReceipt()
{
    skidka = nullptr;
    zelRuch.reset();
    zelAvt.reset();
}

Skidka *DayDesk::stepDiscounts(const Step &s)
{
    if (!withDiscounts(s.kind))
        return nullptr;
    return discountMode(s) == 4 ? static_cast<Skidka *>(zelAvt.get()) : static_cast<Skidka *>(zelRuch.get());
}

// A receipt of the receipt steps: the discount system the step asks for
// serves it, and none after it.
QString DayDesk::receiptSale(const Step &s)
{
    skidka = stepDiscounts(s);
    bonusOpen = 0;
    const auto receiptsBefore = fr.r.lastChek;
    const QString e = sale(s);
    skidka = nullptr;
    // Every line refused (past the receipt's maximum) makes no receipt: the
    // journal's last receipt is an earlier one, nothing of this step.
    const bool registered = fr.r.lastChek != receiptsBefore;
    if (s.kind == Kind::Bonus && registered && e.isEmpty() && faults.isEmpty()) {
        // The journal keeps the sale's bonus payment, and the shift counts it.
        const QList<Money> got = lastOf(QStringLiteral("OPLBON"));
        same(&faults, QStringLiteral("the journal's bonus payment of the sale"), Ledger::money(got.value(0, 0)),
             Ledger::money(bonusOpen));
        same(&faults, QStringLiteral("the journal's bonus payment records of the sale"), int(got.size()),
             bonusOpen ? 1 : 0);
        // Its discount on the receipt is the bonus payment.
        Money onReceipt = 0;
        for (QByteArray x : journalRecs()) {
            if (kind(x) == QLatin1String("CHEKNACH"))
                onReceipt = 0;
            else if (kind(x) == QLatin1String("SKDPI"))
                onReceipt += TabDsr::int64FromRec(&x, j().piSkdSumma);
        }
        same(&faults, QStringLiteral("the journal's discount on the receipt of the sale"), Ledger::money(onReceipt),
             Ledger::money(bonusOpen));
        if (bonusOpen)
            L.bonus.add(bonusOpen);
    }
    return e;
}

std::vector<int> DayDesk::goodsRecs()
{
    std::vector<int> r;
    for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
        QByteArray x = desk->pjcc->getRec(i);
        if (j().getOper(&x) == j().kopTOV)
            r.push_back(i);
    }
    return r;
}

// The cashier touches the row of the n-th goods line on the screen: a key
// word of its own, typed again with the others when a cut takes the receipt
// up.
bool DayDesk::touchLine(size_t n)
{
    if (n >= goodsRecs().size()) {
        faults << QStringLiteral("the receipt has %1 goods lines, the ledger more").arg(goodsRecs().size());
        return false;
    }
    typeKeys(QStringLiteral("LINE%1").arg(n));
    return true;
}

void DayDesk::touchRow(size_t n)
{
    const std::vector<int> recs = goodsRecs();
    if (n < recs.size())
        desk->slCurChek(desk->pjcc->getCurTovRowOnRecNum(recs[n]), 0);
    else
        faults << QStringLiteral("the line %1 touched is not in the receipt of %2 goods lines").arg(n + 1).arg(recs.size());
}

// What the receipt's goods lines carry against the ledger's lines: their
// quantity, sum and discount (a surcharge below zero).
void DayDesk::checkLines(const QString &what, const std::vector<LedgerLine> &lines)
{
    const std::vector<int> recs = goodsRecs();
    if (recs.size() != lines.size()) {
        faults << what + QStringLiteral(": %1 goods lines, the ledger %2").arg(recs.size()).arg(lines.size());
        return;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        QByteArray x = desk->pjcc->getRec(recs[i]);
        const int t = TabDsr::intFromRec(&x, j().tovSkdTip);
        const Money d = TabDsr::int64FromRec(&x, j().tovSkdSumma);
        const Money disc = t == j().kopSKDTOV || t == j().kopSKDPITOV   ? d
                           : t == j().kopNBKTOV || t == j().kopNBKPITOV ? -d
                                                                        : 0;
        const QString l = what + QStringLiteral(": line %1").arg(i + 1);
        same(&faults, l + QStringLiteral("'s sum"), qint64(TabDsr::int64FromRec(&x, j().tovSumma)),
             lines[i].amountOf(lines[i].qty));
        same(&faults, l + QStringLiteral("'s discount"), qint64(disc), lines[i].discount);
    }
}

// Between the lines and the payment: the discounts of a discount step, the
// storno of a storno step, the postponing of a postpone step.
QString DayDesk::beforePay(const Step &s, std::vector<LedgerLine> *lines)
{
    QString e;
    if (withDiscounts(s.kind)) {
        const int mode = discountMode(s);
        if (mode < 2)
            e = lineDiscounts(s, lines);
        if (e.isEmpty() && faults.isEmpty() && s.kind == Kind::Storno)
            e = storno(s, lines);
        if (e.isEmpty() && faults.isEmpty() && mode >= 2)
            e = receiptDiscount(s, lines);
    } else if (s.kind == Kind::Postpone || s.kind == Kind::PostponeCut) {
        e = postpone(s, *lines);
    } else if (s.kind == Kind::Bonus) {
        e = bonusPay(s, lines);
    }
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    // The card's discount is given at the total: the receipt is checked
    // when it is registered.
    if (withDiscounts(s.kind) && discountMode(s) == 4)
        return QString();
    Money t = 0;
    for (const LedgerLine &l : *lines)
        t += l.amount();
    QString what = QStringLiteral("the receipt before the payment");
    QString totalWhat = QStringLiteral("the receipt's total before the payment");
    if (s.kind == Kind::DiscountCut) {
        // The screen shows the subtotal with the discounts; the power goes
        // right after the last of them, and the receipt comes back with them.
        desk->pjcc->tovReport();
        same(&faults, QStringLiteral("the receipt's total after the cashier's discounts"), qint64(desk->pjcc->itog), t);
        same(&faults, QStringLiteral("the subtotal shown after the cashier's discounts"),
             desk->lblPoditog ? desk->lblPoditog->text().trimmed() : QStringLiteral("(no subtotal panel)"),
             Ledger::money(t));
        checkLines(QStringLiteral("the receipt after the cashier's discounts"), *lines);
        if (!faults.isEmpty())
            return QString();
        e = cutWithReceipt(QStringLiteral("the receipt with the cashier's discounts"));
        if (!e.isEmpty())
            return e;
        what = QStringLiteral("the receipt with the cashier's discounts after the cut");
        totalWhat = what + QStringLiteral(": its total");
    } else if (s.kind == Kind::PostponeCut && s.a % 2 == 0) {
        // The power goes right after the postponed receipt is taken back.
        e = cutWithReceipt(QStringLiteral("the postponed receipt taken back"));
        if (!e.isEmpty())
            return e;
        what = QStringLiteral("the postponed receipt taken back, after the cut");
        totalWhat = what + QStringLiteral(": its total");
    }
    desk->pjcc->tovReport();
    same(&faults, totalWhat, qint64(desk->pjcc->itog), t);
    checkLines(what, *lines);
    return QString();
}

// Each line its own: none, a new sum below its sum (a discount) or above it
// (a surcharge), a percent or a sum off by the discount system.
QString DayDesk::lineDiscounts(const Step &s, std::vector<LedgerLine> *lines)
{
    Money total = 0;
    for (const LedgerLine &l : *lines)
        total += l.amount();
    int code = s.a;
    for (size_t i = 0; i < lines->size(); ++i, code /= 5) {
        LedgerLine &l = (*lines)[i];
        const Money full = l.amountOf(l.qty);
        const Money x = Money(s.a / 5) * Money(i + 3) + s.b / 5;
        QString k;
        Money d = 0;
        switch (code % 5) {
        case 1:
            if (full < 2)
                continue;
            d = 1 + x % (full - 1);
            k = Ledger::money(full - d) + QStringLiteral(" KORRSUM");
            break;
        case 2:
            d = -(1 + x % 10000);
            if (total - d > Ledger::receiptMax)
                continue;
            k = Ledger::money(full - d) + QStringLiteral(" KORRSUM");
            break;
        case 3: {
            const long long p = 100 * (1 + x % 50);
            d = pct(full, p);
            k = percentKeys(p) + QStringLiteral(" -%");
            break;
        }
        case 4:
            if (full < 2)
                continue;
            d = 1 + x % (full - 1);
            k = Ledger::money(d) + QStringLiteral(" -$");
            break;
        default: continue;
        }
        if (!touchLine(i))
            return QString();
        typeKeys(k);
        if (!err().isEmpty())
            return QStringLiteral("the line's discount is refused: ") + err();
        l.discount = d;
        l.discountKeyed = true;
        total -= d;
    }
    return QString();
}

// A discount on the whole receipt, spread over its lines in proportion to
// their sums (each share the rounded running part less the one before, the
// last line the rest): a percent or a sum by the cashier, or the percent of
// the discount card.
QString DayDesk::receiptDiscount(const Step &s, std::vector<LedgerLine> *lines)
{
    const int mode = discountMode(s);
    Money base = 0;
    for (const LedgerLine &l : *lines)
        base += l.amountOf(l.qty);
    Money d = 0;
    const Money x = s.a;
    if (mode == 2) {
        const long long p = 100 * (1 + x % 50);
        d = pct(base, p);
        typeKeys(QStringLiteral("SBROS ") + percentKeys(p) + QStringLiteral(" -%"));
    } else if (mode == 3) {
        if (base < 2)
            return QString();
        d = 1 + x % (base - 1);
        typeKeys(QStringLiteral("SBROS ") + Ledger::money(d) + QStringLiteral(" -$"));
    } else {
        typeKeys(QStringLiteral("S") + QString::fromLatin1(cardNumber));
        d = pct(base, cardPercent);
    }
    if (!err().isEmpty())
        return QStringLiteral("the receipt's discount is refused: ") + err();
    Money run = 0, before = 0;
    for (size_t i = 0; i < lines->size(); ++i) {
        run += (*lines)[i].amountOf((*lines)[i].qty);
        const Money c = i + 1 == lines->size() ? d : share(run, d, base);
        (*lines)[i].discount = c - before;
        before = c;
    }
    return QString();
}

// A line taken back whole, or a part of its quantity: by the touch of its
// row and the storno key twice (a line with a manual discount loses the
// discount first), or by the storno key and the goods' code with the
// quantity. A part taken back leaves the line without its discount.
QString DayDesk::storno(const Step &s, std::vector<LedgerLine> *lines)
{
    const size_t li = size_t(s.b / 5) % lines->size();
    LedgerLine &l = (*lines)[li];
    const Goods &g = shopGoods()[size_t(l.goods)];
    const int how = (s.b / 25) % 3;
    const long long x = s.b / 75;
    // A discount keyed on the line is one the desk holds even where it came
    // to 0.00 (a percent of a kopeck): the first storno takes it off.
    const bool discounted = l.discount || l.discountKeyed;
    if (how == 0 && (lines->size() > 1 || discounted)) {
        if (!touchLine(li))
            return QString();
        typeKeys(QStringLiteral("STORNO STORNO"));
        if (!err().isEmpty())
            return QStringLiteral("the storno of the line is refused: ") + err();
        if (discounted) {
            l.discount = 0;
            l.discountKeyed = false;
        } else {
            stornosOpen.add(l.amountOf(l.qty));
            lines->erase(lines->begin() + long(li));
        }
        return QString();
    }
    long long q = 0;
    if (how == 2 && lines->size() > 1)
        q = l.qty;
    else if (l.qty > 1)
        q = 1 + x % (l.qty - 1);
    else
        return QString();
    // A quantity past what the desk takes typed is taken back in parts of
    // at most that, as a cashier would.
    for (long long left = q; left > 0; left -= l.typedMost()) {
        const long long part = std::min(left, l.typedMost());
        const QString qk = l.weighed ? weight(part) : QString::number(part);
        typeKeys(QStringLiteral("STORNO ") + qk + QStringLiteral(" UMNOG ") + QString::fromLatin1(g.code)
                 + QStringLiteral(" TOVAR"));
        if (!err().isEmpty())
            return QStringLiteral("the storno of a part of the line is refused: ") + err();
        stornosOpen.add(l.amountOf(part));
    }
    if (q == l.qty) {
        lines->erase(lines->begin() + long(li));
    } else {
        l.qty -= q;
        l.discount = 0;
        l.discountKeyed = false;
    }
    return QString();
}

// The receipt postponed under a number and taken back by it: nothing of it
// registered while it waits, the same lines back.
QString DayDesk::postpone(const Step &s, const std::vector<LedgerLine> &lines)
{
    int n = 1 + s.b % 99;
    // A receipt a power cut left waiting (its postponing typed again after
    // the cut, the step's taking it back gone with the power) keeps its
    // number: the cashier takes the next one free.
    for (int tried = 0; tried < 99 && QFile::exists(desk->otlFfn(desk->kasNom, n, desk->otlZakazy ? desk->otlZakazNom : -1));
         ++tried)
        n = n % 99 + 1;
    const FrSimRegs before = fr.r;
    typeKeys(QString::number(n) + QStringLiteral(" OTLOGCHEK"));
    if (!err().isEmpty())
        return QStringLiteral("the receipt is not postponed: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the postponed receipt is still open");
    if (fr.r.sumprd != before.sumprd || fr.r.kolprd != before.kolprd)
        faults << QStringLiteral("the postponed receipt is registered");
    if (s.kind == Kind::PostponeCut && s.a % 2) {
        // The power goes while the receipt waits: it waits still, and no
        // receipt is open at the desk. The cashier who postponed it signs in
        // again (the postponed receipts are each cashier's own).
        keys.last() += QStringLiteral(" [power cut]");
        const int nom = desk->kasNom;
        const QString fio = desk->kasFio;
        const QString e = restart();
        if (!e.isEmpty())
            return e;
        desk->kasNom = desk->lastKasNom = nom;
        desk->kasFio = fio;
        if (desk->pjcc->getRecCount() != 0)
            return QStringLiteral("a receipt is open after a cut with the receipt postponed");
    }
    typeKeys(QString::number(n) + QStringLiteral(" PRODCHEK"));
    if (!err().isEmpty())
        return QStringLiteral("the postponed receipt is not taken back: ") + err();
    if (desk->pjcc->getRecCount() == 0)
        return QStringLiteral("the postponed receipt taken back is not open");
    checkLines(QStringLiteral("the receipt taken back"), lines);
    return QString();
}

// Goods brought back without their receipt: the return key, the lines, the
// refund in cash. More than the drawer holds is refused by the register
// and the cashier cancels the return.
QString DayDesk::freeReturn(const Step &s, bool cut)
{
    // Goods a return may hold: a line past the receipt's maximum would be
    // refused, and the cancel key after it would end the return.
    const std::vector<Line> keep = withinReceiptMax(s.lines);
    if (keep.empty())
        return QString();
    typeKeys(QStringLiteral("VOZVRAT"));
    if (!err().isEmpty())
        return QStringLiteral("the return key is refused: ") + err();
    std::vector<LedgerLine> lines;
    QString e = enterLines(keep, &lines);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    if (lines.empty())
        return QString();
    if (cut) {
        e = cutInReturn(linesTotal(lines));
        if (!e.isEmpty() || !faults.isEmpty())
            return e;
    }
    Money r = 0;
    for (const LedgerLine &l : lines)
        r += l.amount();
    // Under the first variant of the cash rounding the cash refund is
    // whole roubles, as a cash sale's payment is.
    const Money okr = rounding == 1 && r >= 100 ? r % 100 : 0;
    r -= okr;
    QFile::remove(fr.tapePath());
    typeKeys(QStringLiteral("ITOG"));
    if (r > L.drawer) {
        if (err().isEmpty())
            faults << QStringLiteral("a cash refund of more than the drawer holds is not refused");
        clearError();
        typeKeys(QStringLiteral("OTMCHEK"));
        if (desk->pjcc->getRecCount() != 0)
            return QStringLiteral("the refused return cannot be cancelled: ") + err();
        if (this->cut && this->cut->counting && this->cut->count)
            this->cut->count->refusedFreeReturn = StepCount::RefusedFreeReturn{lines, r, okr, L.cancelled};
        // Cancelled at its total as the payment left it, rounded.
        L.cancelled.add(r);
        desk->koCancel(QStringLiteral("test"));
        clearError();
        return QString();
    }
    if (!err().isEmpty())
        return QStringLiteral("the return is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the return is not registered");
    bookFreeReturn(lines, r, okr);
    desk->koCancel(QStringLiteral("test"));
    return QString();
}

// The free return just registered: its cash `r` given back from the drawer,
// `okr` what the cash rounding kept of its lines' total.
void DayDesk::bookFreeReturn(const std::vector<LedgerLine> &lines, Money r, Money okr)
{
    const ByKind k{r, 0, 0, 0};
    L.vprd.add(r, k);
    L.drawer -= r;
    checkReceipt(QStringLiteral("the free return"), r, k, r, 0, true, okr);
    checkVat(QStringLiteral("the free return"), lines, okr, &L.vprd);
}

Money DayDesk::keyedTotal(const std::vector<Line> &lines)
{
    // Each goods one line, at the price of its first (typed, or the
    // directory's).
    std::vector<long long> qty(shopGoods().size(), 0);
    std::vector<Money> price(shopGoods().size(), 0);
    for (const Line &l : lines) {
        if (!qty[size_t(l.goods)])
            price[size_t(l.goods)] = openPrice(l.goods) ? l.price : shopGoods()[size_t(l.goods)].price;
        qty[size_t(l.goods)] += l.qty;
    }
    Money t = 0;
    for (size_t g = 0; g < qty.size(); ++g)
        t += LedgerLine{int(g), price[g], qty[g], shopGoods()[g].weighed, 0}.amount();
    return t;
}

std::vector<Line> DayDesk::withinReceiptMax(const std::vector<Line> &lines)
{
    std::vector<Line> keep;
    for (const Line &l : lines) {
        keep.push_back(l);
        if (keyedTotal(keep) > Ledger::receiptMax) {
            keep.pop_back();
            break;
        }
    }
    return keep;
}

int taxNumber(int goods)
{
    // The register's default tax of the goods of number 0: "НДС не облагается".
    const int n = shopGoods()[size_t(goods)].vat;
    return n == 0 ? 4 : n;
}

Money vatIn(int goods, Money cost)
{
    // The rate of each of the register's tax numbers, in hundredths of a
    // percent: the tax contained in a retail amount.
    static const Money rates[] = {0, 2000, 1000, 0, 0, 2000, 1000, 500, 700, 500, 700, 2200, 2200};
    const Money r = rates[taxNumber(goods)];
    return share(cost, r, 10000 + r);
}

QString byRates(const ByRate &v)
{
    QStringList r;
    for (size_t n = 0; n < v.size(); ++n)
        if (v[n])
            r << QStringLiteral("%1:%2").arg(n).arg(Ledger::money(v[n]));
    return r.isEmpty() ? QStringLiteral("none") : r.join(QLatin1Char(' '));
}

// What each line costs after the cash rounding: the rounding is spread over
// the lines that are not whole roubles (under the second variant over every
// line), in proportion to their amounts, each share the rounded running part
// less the one before, the last of them taking the rest.
std::vector<Money> costs(const std::vector<LedgerLine> &lines, Money okr, bool everyLine)
{
    std::vector<Money> c;
    Money odd = 0;
    size_t last = lines.size();
    const auto takes = [everyLine](Money v) { return v > 0 && (everyLine || v % 100); };
    for (size_t i = 0; i < lines.size(); ++i) {
        c.push_back(lines[i].amount());
        if (takes(c.back())) {
            odd += c.back();
            last = i;
        }
    }
    Money given = 0, run = 0;
    for (size_t i = 0; okr && odd && i < lines.size(); ++i) {
        if (!takes(c[i]))
            continue;
        run += c[i];
        const Money part = i == last ? okr - given : share(okr, run, odd) - given;
        given += part;
        c[i] -= part;
    }
    return c;
}

namespace {

// A tax total of the journal (NLGPI) into its register tax number.
void addVat(ByRate *v, QByteArray x, const Jrn &j)
{
    const int n = TabDsr::intFromRec(&x, j.nlgNomer);
    if (n >= 0 && n < int(v->size()))
        (*v)[size_t(n)] += TabDsr::int64FromRec(&x, j.nlgSumma);
}

} // namespace

// The VAT of the receipt just registered: the ledger's by tax number,
// the tax contained in what each line costs, against the tax totals the
// journal keeps for the receipt and the "в т.ч." lines of the tape.
ByRate DayDesk::checkVat(const QString &what, const std::vector<LedgerLine> &lines, Money okr, LedgerGroup *group)
{
    ByRate want{};
    const std::vector<Money> c = costs(lines, okr, rounding == 2);
    for (size_t i = 0; i < lines.size(); ++i)
        want[size_t(taxNumber(lines[i].goods))] += vatIn(lines[i].goods, c[i]);
    checkVat(what, want, group);
    return want;
}

void DayDesk::checkVat(const QString &what, const ByRate &want, LedgerGroup *group)
{
    ByRate got{};
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH"))
            got = ByRate{};
        else if (k == QLatin1String("NLGPI"))
            addVat(&got, x, j());
    }
    QStringList printed, wanted;
    for (const QString &l : tape().split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("|в т.ч. ")))
            printed << l.section(QLatin1Char('='), -1).chopped(1);
    for (size_t n = 0; n < want.size(); ++n) {
        if (want[n])
            wanted << Ledger::money(want[n]);
        group->vat[n] += want[n];
    }
    same(&faults, what + QStringLiteral(": the journal's VAT by rate"), byRates(got), byRates(want));
    // The software register's receipt prints its tax lines only where its
    // template has them.
    if (!printed.isEmpty())
        same(&faults, what + QStringLiteral(": the tape's VAT"), printed.join(QLatin1Char(' ')),
             wanted.join(QLatin1Char(' ')));
}

// The shift's VAT of its sales, returns, purchases and purchase returns: the
// journal's tax totals of every such receipt of the shift against the
// ledger's.
void DayDesk::checkShiftVat()
{
    std::array<ByRate, 4> got{};
    int type = -1;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH"))
            type = TabDsr::intFromRec(&x, j().kiChekType);
        else if (k.endsWith(QLatin1String("NACH")))  // a cancelled receipt, a report
            type = -1;
        else if (type >= 2 && type <= 5 && k == QLatin1String("NLGPI"))
            addVat(&got[size_t(type - 2)], x, j());
    }
    const QString names[] = {QStringLiteral("sales"), QStringLiteral("returns"), QStringLiteral("purchases"),
                             QStringLiteral("purchase returns")};
    const ByRate *want[] = {&L.prd.vat, &L.vprd.vat, &L.pkp.vat, &L.vpkp.vat};
    for (size_t i = 0; i < 4; ++i)
        same(&faults, QStringLiteral("the journal's VAT of the shift's %1").arg(names[i]), byRates(got[i]),
             byRates(*want[i]));
}

} // namespace sim
