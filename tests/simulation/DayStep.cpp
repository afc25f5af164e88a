#include "DayStep.h"

#include <QRegularExpression>

namespace sim {

const std::vector<Goods> &shopGoods()
{
    static const std::vector<Goods> g{
        {"4600000000017", "100", 6250, false, 1},     // milk
        {"4600000000024", "200", 3000, false, 2},     // bread
        {"4600000000031", "300", 4500, false, 1},     // loaf
        {"4600000000048", "400", 59999, true, 1},     // cheese by the kilo
        {"4600000000055", "500", 199, false, 2},      // matches
        {"4600000000062", "600", 4999999, false, 1},  // a car part at 49,999.99
        {"4600000000079", "700", 999999999, false, 1},  // a machine at the receipt's maximum
        // section 2
        {"4600000000086", "800", 8750, false, 1, 2},     // a kettle
        {"4600000000093", "900", 36000, true, 2, 2},     // sweets by the kilo
        // without a price, the cashier types it: goods of every tax number
        {"4600000000109", "1000", 0, false, 0},  // the register's default tax
        {"4600000000116", "1100", 0, false, 3},
        {"4600000000123", "1200", 0, true, 4},
        {"4600000000130", "1300", 0, false, 5},
        {"4600000000147", "1400", 0, false, 6},
        {"4600000000154", "1500", 0, true, 7},
        {"4600000000161", "1600", 0, false, 8},
        {"4600000000178", "1700", 0, false, 9},
        {"4600000000185", "1800", 0, true, 10},
        {"4600000000192", "1900", 0, false, 11},
        {"4600000000208", "2000", 0, false, 12},
        {"4600000000215", "2100", 0, false, 1},
        {"4600000000222", "2200", 0, true, 2},
        {"4600000000239", "2300", 0, false, 7, 2},  // section 2
    };
    return g;
}

bool openPrice(int goods)
{
    return shopGoods()[size_t(goods)].price == 0;
}

namespace {

const char *const kindNames[] = {"sale", "cancel", "return", "return-line", "cash-in", "payout", "x", "z", "cut", "rounding", "paper-out",
                                  // fault steps
                                  "card-term", "fr-refuse", "disk-full", "cut-inside",
                                  // receipt steps
                                  "discount", "storno", "postpone", "free-return", "term-close",
                                  "outside", "cashier-table", "return-viewed", "sbp", "bonus", "discount-cut",
                                  // power cuts with money waiting
                                  "pay-cut", "postpone-cut", "return-cut",
                                  // the card at the terminal, a cut in a cash operation
                                  "card-refund", "card-cancel", "cash-cut",
                                  // power cuts in a report and in a return without a receipt
                                  "x-cut", "free-return-cut",
                                  // settlement by a prepayment, deferred receipts
                                  "prepaid", "deferred", "deferred-cash",
                                  // refunds by the reference number, a card part taken back, a refund after the day close
                                  "rrn-refund", "storno-card", "term-refund",
                                  // a receipt split over two registers
                                  "split-sale", "split-refused", "split-return",
                                  // a receipt passed on credit, and a credit paid later
                                  "credit",
                                  // a power cut inside a Z over two registers
                                  "z-cut-two",
                                  // purchases, and their returns
                                  "purchase", "purchase-return",
                                  // the register's cancel, corrections, purchases by kinds 3 and 4, returns in parts
                                  "paper-cancel", "correction", "purchase-kinds", "return-parts",
                                  // the parties outside the till
                                  "alcohol",
                                  // settlement by an advance
                                  "advance",
                                  // a tax system other than the day's one
                                  "tax-system",
                                  // the administrator's "Инкассация"
                                  "collect"};
const char *const payNames[] = {"exact", "tendered", "parts", "card", "kind3", "kind4", "cash+card", "cash+kind3", "rounded",
                                "kind3+cash", "kind4+cash", "card+cash"};

static_assert(sizeof(kindNames) / sizeof(*kindNames) == size_t(Kind::Count), "a name for each kind of step");
static_assert(sizeof(payNames) / sizeof(*payNames) == size_t(Pay::Count), "a name for each payment");

} // namespace

QString Step::text() const
{
    QStringList w{QString::fromLatin1(kindNames[int(kind)])};
    for (const Line &l : lines)
        w << QStringLiteral("%1x%2%3%4")
                 .arg(l.goods)
                 .arg(l.qty)
                 .arg(l.byCode ? QStringLiteral("c") : QString(),
                      l.price ? QStringLiteral("@%1").arg(l.price) : QString());
    if (paidAsSale(kind))
        w << QString::fromLatin1(payNames[int(pay)]);
    w << QStringLiteral("a=%1").arg(a) << QStringLiteral("b=%1").arg(b);
    return w.join(QLatin1Char(' '));
}

bool Step::parse(const QString &line, Step *out)
{
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return false;
    Step s;
    bool found = false;
    for (int k = 0; k < int(Kind::Count); ++k)
        if (w[0] == QLatin1String(kindNames[k])) {
            s.kind = Kind(k);
            found = true;
        }
    if (!found)
        return false;
    for (int i = 1; i < w.size(); ++i) {
        const QString &t = w[i];
        bool ok = false;
        if (t.startsWith(QLatin1String("a="))) {
            s.a = t.mid(2).toInt(&ok);
        } else if (t.startsWith(QLatin1String("b="))) {
            s.b = t.mid(2).toInt(&ok);
        } else if (QRegularExpression(QStringLiteral("^[0-9]+x[0-9]+c?(@[0-9]+)?$")).match(t).hasMatch()) {
            // goods x quantity, "c" by code, "@" the price typed
            Line l;
            QString q = t.mid(t.indexOf(QLatin1Char('x')) + 1);
            bool ok3 = true;
            if (q.contains(QLatin1Char('@'))) {
                l.price = q.section(QLatin1Char('@'), 1).toLongLong(&ok3);
                q = q.section(QLatin1Char('@'), 0, 0);
            }
            l.byCode = q.endsWith(QLatin1Char('c'));
            if (l.byCode)
                q.chop(1);
            bool ok2 = false;
            l.goods = t.left(t.indexOf(QLatin1Char('x'))).toInt(&ok);
            l.qty = q.toInt(&ok2);
            ok = ok && ok2 && ok3 && l.goods >= 0 && l.goods < int(shopGoods().size()) && l.qty > 0
                 && (l.price > 0) == openPrice(l.goods);
            s.lines.push_back(l);
        } else {
            for (int p = 0; p < int(Pay::Count); ++p)
                if (t == QLatin1String(payNames[p])) {
                    s.pay = Pay(p);
                    ok = true;
                }
        }
        if (!ok)
            return false;
    }
    *out = s;
    return true;
}

QString dayText(const Day &d)
{
    QStringList r;
    for (const Step &s : d)
        r << s.text();
    return r.join(QLatin1Char('\n'));
}

namespace {

// A quantity: mostly a few pieces or up to three kilos, now and then any the
// desk takes (up to 9999 pieces, or 9999.999 kilos).
rc::Gen<int> genQty(bool weighed)
{
    return rc::gen::weightedOneOf<int>({{8, weighed ? rc::gen::inRange(1, 3000) : rc::gen::inRange(1, 4)},
                                        {2, weighed ? rc::gen::inRange(1, 10000000) : rc::gen::inRange(1, 10000)}});
}

// A price the cashier types: any from a kopeck to the receipt's maximum, each
// number of digits as likely.
rc::Gen<long long> genPrice()
{
    return rc::gen::mapcat(rc::gen::inRange(0, 9), [](int digits) {
        long long low = 1;
        for (int i = 0; i < digits; ++i)
            low *= 10;
        return rc::gen::inRange<long long>(low, low * 10);
    });
}

// A line of the goods g.
rc::Gen<Line> genLineOf(int g)
{
    return rc::gen::build<Line>(rc::gen::set(&Line::goods, rc::gen::just(g)),
                                rc::gen::set(&Line::qty, genQty(shopGoods()[size_t(g)].weighed)),
                                rc::gen::set(&Line::byCode, rc::gen::arbitrary<bool>()),
                                rc::gen::set(&Line::price, openPrice(g) ? genPrice() : rc::gen::just(0LL)));
}

// The goods of section 1: the cheap ones more often, each without a price
// now and then.
rc::Gen<Line> genLine()
{
    std::vector<int> goods;
    const std::pair<int, int> weights[] = {{12, 0}, {12, 1}, {8, 2}, {6, 3}, {4, 4}, {2, 5}, {2, 6}};
    for (const auto &w : weights)
        goods.insert(goods.end(), size_t(w.first), w.second);
    for (int g = 0; g < int(shopGoods().size()); ++g)
        if (openPrice(g) && shopGoods()[size_t(g)].dept == 1)
            goods.push_back(g);
    return rc::gen::mapcat(rc::gen::elementOf(goods), genLineOf);
}

rc::Gen<std::vector<Line>> genLines()
{
    return rc::gen::mapcat(rc::gen::inRange(1, 5),
                           [](int n) { return rc::gen::container<std::vector<Line>>(n, genLine()); });
}

// Lines of a receipt split over two registers: the shop's lines, and one of
// section 2.
rc::Gen<std::vector<Line>> genSplitLines()
{
    std::vector<int> goods;
    for (int g = 0; g < int(shopGoods().size()); ++g)
        if (shopGoods()[size_t(g)].dept == 2)
            goods.push_back(g);
    const rc::Gen<Line> second = rc::gen::mapcat(rc::gen::elementOf(goods), genLineOf);
    return rc::gen::mapcat(genLines(), [second](std::vector<Line> l) {
        return rc::gen::map(second, [l](const Line &x) {
            std::vector<Line> r = l;
            r.push_back(x);
            return r;
        });
    });
}

rc::Gen<Step> genKind(Kind k, bool lines)
{
    return rc::gen::build<Step>(rc::gen::set(&Step::kind, rc::gen::just(k)),
                                rc::gen::set(&Step::lines, lines ? genLines() : rc::gen::just(std::vector<Line>{})),
                                rc::gen::set(&Step::pay, paidAsSale(k) ? rc::gen::map(rc::gen::inRange(0, int(Pay::Count)),
                                                                                        [](int p) { return Pay(p); })
                                                                         : rc::gen::just(Pay::Exact)),
                                rc::gen::set(&Step::a, rc::gen::inRange(0, 100000)),
                                rc::gen::set(&Step::b, rc::gen::inRange(0, 100000)));
}

// A setting of the cash rounding: off or roubles down (a below 100000), or
// any of the twelve roundings there are.
rc::Gen<Step> genRounding()
{
    return rc::gen::build<Step>(rc::gen::set(&Step::kind, rc::gen::just(Kind::Rounding)),
                                rc::gen::set(&Step::a, rc::gen::inRange(0, 1300000)));
}

rc::Gen<Step> genSplit(Kind k)
{
    return rc::gen::build<Step>(rc::gen::set(&Step::kind, rc::gen::just(k)), rc::gen::set(&Step::lines, genSplitLines()),
                                rc::gen::set(&Step::a, rc::gen::inRange(0, 100000)),
                                rc::gen::set(&Step::b, rc::gen::inRange(0, 100000)));
}

// A sale of one machine at the receipt's maximum, by barcode or by code.
rc::Gen<Step> genMachineSale()
{
    const int machine = 6;
    return rc::gen::mapcat(rc::gen::arbitrary<bool>(), [machine](bool byCode) {
        return rc::gen::build<Step>(rc::gen::set(&Step::kind, rc::gen::just(Kind::Sale)),
                                    rc::gen::set(&Step::lines, rc::gen::just(std::vector<Line>{{machine, 1, byCode}})),
                                    rc::gen::set(&Step::pay, rc::gen::map(rc::gen::inRange(0, int(Pay::Count)),
                                                                          [](int p) { return Pay(p); })),
                                    rc::gen::set(&Step::a, rc::gen::inRange(0, 100000)),
                                    rc::gen::set(&Step::b, rc::gen::inRange(0, 100000)));
    });
}

// The steps of a day; on a day of a shop of dear goods (`dear`) a machine at
// the receipt's maximum is sold often, so that three or more of them within
// one shift take its sums past what 32 bits hold (21,474,836.47).
rc::Gen<Step> genStep(bool dear)
{
    return rc::gen::weightedOneOf<Step>({
        {40, genKind(Kind::Sale, true)},
        {4, genKind(Kind::Cancel, true)},
        {6, genKind(Kind::ReturnWhole, false)},
        {6, genKind(Kind::ReturnLine, false)},
        {4, genKind(Kind::CashIn, false)},
        {4, genKind(Kind::Payout, false)},
        {2, genKind(Kind::XReport, false)},
        {2, genKind(Kind::ZReport, false)},
        {3, genKind(Kind::PowerCut, false)},
        {2, genKind(Kind::PowerCut, true)},
        {2, genRounding()},
        {3, genKind(Kind::PaperOut, true)},
        // fault steps
        {3, genKind(Kind::CardTerm, true)},
        {2, genKind(Kind::FrRefuse, true)},
        {2, genKind(Kind::DiskFull, true)},
        {2, genKind(Kind::CutInside, true)},
        {1, genKind(Kind::CutInside, false)},
        // receipt steps
        {8, genKind(Kind::Discount, true)},
        {5, genKind(Kind::Storno, true)},
        {3, genKind(Kind::Postpone, true)},
        {4, genKind(Kind::FreeReturn, true)},
        {2, genKind(Kind::TermClose, false)},
        {dear ? 14 : 0, genMachineSale()},
        {1, genKind(Kind::Outside, true)},
        {3, genKind(Kind::CashierTable, true)},
        {3, genKind(Kind::ReturnViewed, false)},
        {4, genKind(Kind::Sbp, true)},
        {4, genKind(Kind::Bonus, true)},
        {4, genKind(Kind::DiscountCut, true)},
        {4, genKind(Kind::PayCut, true)},
        {3, genKind(Kind::PostponeCut, true)},
        {4, genKind(Kind::ReturnCut, false)},
        {3, genKind(Kind::CardRefund, true)},
        {3, genKind(Kind::CardCancel, true)},
        {3, genKind(Kind::CashCut, false)},
        {2, genKind(Kind::XCut, false)},
        {3, genKind(Kind::FreeReturnCut, true)},
        {4, genKind(Kind::Prepaid, true)},
        {3, genKind(Kind::Deferred, true)},
        {2, genKind(Kind::DeferredCash, true)},
        {3, genKind(Kind::RrnRefund, true)},
        {3, genKind(Kind::StornoCard, true)},
        {2, genKind(Kind::TermRefund, true)},
        {4, genSplit(Kind::SplitSale)},
        {3, genSplit(Kind::SplitRefused)},
        {3, genKind(Kind::SplitReturn, false)},
        {4, genKind(Kind::Credit, true)},
        {2, genKind(Kind::ZCutTwo, false)},
        {4, genKind(Kind::Purchase, true)},
        {3, genKind(Kind::PurchaseReturn, true)},
        {2, genKind(Kind::PaperCancel, true)},
        {2, genKind(Kind::Correction, false)},
        {3, genKind(Kind::PurchaseKinds, true)},
        {4, genKind(Kind::ReturnParts, false)},
        {4, genKind(Kind::Alcohol, true)},
        {3, genKind(Kind::Advance, true)},
        {3, genKind(Kind::TaxSystem, true)},
        {3, genKind(Kind::Collect, false)},
    });
}

} // namespace

rc::Gen<Day> genReturnsDay()
{
    // Sales under every cash rounding, returned by receipt in parts and
    // whole, the power going with a return's lines chosen or in a receipt
    // between: returns open across a start after earlier returns of the
    // same sale.
    const rc::Gen<Step> step = rc::gen::weightedOneOf<Step>({
        {30, genKind(Kind::Sale, true)},
        {6, genKind(Kind::Discount, true)},
        {6, genRounding()},
        {10, genKind(Kind::ReturnLine, false)},
        {4, genKind(Kind::ReturnWhole, false)},
        {12, genKind(Kind::ReturnCut, false)},
        {6, genKind(Kind::ReturnParts, false)},
        {3, genKind(Kind::PowerCut, false)},
        {3, genKind(Kind::PowerCut, true)},
        {3, genKind(Kind::PayCut, true)},
        {3, genKind(Kind::CashIn, false)},
        {2, genKind(Kind::XReport, false)},
        {1, genKind(Kind::ZReport, false)},
    });
    return rc::gen::container<Day>(step);
}

rc::Gen<Day> genDay()
{
    // One day in three is a shop of dear goods.
    return rc::gen::mapcat(rc::gen::weightedElement<bool>({{2, false}, {1, true}}),
                           [](bool dear) { return rc::gen::container<Day>(genStep(dear)); });
}

} // namespace sim
