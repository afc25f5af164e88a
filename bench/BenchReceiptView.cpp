// The open receipt on the screen: a goods line put into the receipt, its
// totals counted again and its table redrawn, as the desk does after every
// scan, once at the receipt's second line and once at its hundredth, in a
// table of the window under the offscreen platform drawn through a receipt
// view of the desk's shape (four columns of a set row height, the goods
// line with its marks and its discount line). The two receipts are
// measured in turns in one run. It is the part of a scan that grows with
// the receipt, shown beside the whole scan in the program (which is held to
// 1.2 times); it has no target of its own: counting the totals again runs
// over every line.

#include "bench/Bench.h"

#include "journal/ReceiptTestUtil.h"
#include "journal/win/JrnCurChTab.h"
#include "settings/XmlParser.h"
#include "support/TestFiles.h"

#include <QElapsedTimer>
#include <QTableWidget>

#include <cstdio>
#include <vector>

namespace bench {

namespace {

constexpr int kRounds = 200;

// The receipt fixture of the journal tests, held outside a test: the journal
// model, the settings and the goods it reads.
class ReceiptView : public z7test::ReceiptTest
{
public:
    void TestBody() override {}
    bool start()
    {
        SetUp();
        if (::testing::Test::HasFatalFailure())
            return false;
        vocab = new XmlParser();
        QFile f(z7test::fixturePath(QStringLiteral("jrn_screen"), QStringLiteral("view.xml")));
        if (m.reg->xmlFileParser(&f) != 0)
            return false;
        JrnCurChTab::install();
        return true;
    }
    void stop()
    {
        JrnCurCh::viewMaker = nullptr;
        delete vocab;
        TearDown();
    }
    // A receipt of a header and lines goods lines drawn in the table.
    bool open(JrnCurCh* c, JCCRepr* s, QTableWidget* t, int lines)
    {
        if (!c->init(m.model.recLen, 1000, s, QStringLiteral("bench"), 0))
            return false;
        t->resize(640, 600);
        t->show();
        if (!c->setTabCurChek(t, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f))
            return false;
        QByteArray image = header();
        for (int i = 0; i < lines; ++i)
            image += tov(i % 2 ? goodsA : goodsB, 1000 + i, 6250 + i);
        c->putChek(image, true);
        return c->getRecCount() == lines + 1;
    }
    QByteArray line() { return tov(goodsA, 2000, 12500); }

    XmlParser* vocab = nullptr;
};

} // namespace

bool receiptView()
{
    std::printf("-- the open receipt on the screen, a goods line put and the receipt redrawn\n");
    std::fflush(stdout);
    ReceiptView f;
    JrnCurCh at2, at100;
    JCCRepr s2, s100;
    QTableWidget t2, t100;
    if (!f.start() || !f.open(&at2, &s2, &t2, 1) || !f.open(&at100, &s100, &t100, 99)) {
        std::printf("   the receipt view did not open\n");
        f.stop();
        return false;
    }
    const QByteArray line = f.line();
    QElapsedTimer t;
    std::vector<double> a, b, q, drawA, drawB;
    double draw = 0;
    // Each line put into the receipt of 99 is shown as its hundredth row
    // before it is taken out again.
    bool shown = true;
    const auto scan = [&](JrnCurCh* c) {
        t.start();
        const int n = c->putRec(line);
        c->tovReport();
        const qint64 counted = t.nsecsElapsed();
        c->outCurChek(-1);
        const double ns = double(t.nsecsElapsed());
        draw = ns - double(counted);
        if (c == &at100)
            shown = shown && n >= 0 && t100.rowCount() >= 100 && t100.item(99, 0)
                    && !t100.item(99, 0)->text().isEmpty();
        if (n >= 0)
            c->remRec(n);
        return ns;
    };
    scan(&at2);
    scan(&at100);
    for (int r = 0; r < kRounds; ++r) {
        double x, y;
        if (r % 2) {
            x = scan(&at100);
            y = scan(&at2);
        } else {
            y = scan(&at2);
            x = scan(&at100);
        }
        a.push_back(x);
        b.push_back(y);
        (r % 2 ? drawB : drawA).push_back(draw);
        q.push_back(y > 0 ? x / y : 0);
    }
    f.stop();
    const double ratio = median(q);
    std::printf("%-46s line 100 %7.3f ms  line 2 %7.3f ms  ratio %5.2f  %s\n",
                "a goods line into the receipt's table", median(a) / 1e6, median(b) / 1e6, ratio,
                shown ? "(no target of its own)" : "FAILED: the 100th line is not shown");
    std::printf("   of it the table drawn: line 100 %.3f ms, line 2 %.3f ms; %.1f us more for each line above "
                "the second\n",
                median(drawA) / 1e6, median(drawB) / 1e6, (median(a) - median(b)) / 98 / 1e3);
    std::fflush(stdout);
    return shown;
}

} // namespace bench
