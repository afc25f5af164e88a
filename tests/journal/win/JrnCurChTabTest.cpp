// The open receipt drawn in a window table through a view description from
// tests/data/jrn_screen: rows per record, the second discount line, the
// computed texts, the current row after a tap and after a removal.
// With Z7_SHOT_DIR set (run under xvfb-run) the table is saved there as a PNG.

#include "journal/ReceiptTestUtil.h"

#include "journal/win/JrnCurChTab.h"
#include "settings/XmlParser.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QHeaderView>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QBackingStore>
#include <QImage>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTest>

#include <functional>

using namespace z7test;

namespace {

class JrnCurChTabTest : public ReceiptTest {
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        vocab = new XmlParser();
        QFile f(fixturePath(QStringLiteral("jrn_screen"), QStringLiteral("view.xml")));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        JrnCurChTab::install();
        table.resize(640, 600);
        table.show();
    }
    void TearDown() override
    {
        JrnCurCh::viewMaker = nullptr;
        delete vocab;
        ReceiptTest::TearDown();
    }
    // The rows the table shows: those before the first hidden one (-1 when
    // a row after a hidden one is shown).
    int shownRows() const
    {
        int n = 0;
        while (n < table.rowCount() && !table.isRowHidden(n))
            ++n;
        for (int r = n; r < table.rowCount(); ++r)
            if (!table.isRowHidden(r))
                return -1;
        return n;
    }
    QString cell(int row, int col) const
    {
        QTableWidgetItem *it = table.item(row, col);
        return it ? it->text() : QStringLiteral("<none>");
    }
    QByteArray discounted(int proc, int sum)
    {
        QByteArray r = tov(goodsB, 1000, 3000);
        TabDsr::intToRec(j().kopSKDTOV, &r, j().tovSkdTip);
        TabDsr::intToRec(proc, &r, j().tovSkdProc);
        TabDsr::int64ToRec(sum, &r, j().tovSkdSumma);
        return r;
    }
    // What the screen holds is what a fresh drawing of the table gives.
    bool screenAsFresh()
    {
        QCoreApplication::processEvents();
        QPaintDevice *store = table.backingStore() ? table.backingStore()->paintDevice() : nullptr;
        if (!store || store->devType() != QInternal::Image)
            return false;
        const QImage screen = static_cast<QImage *>(store)->copy(table.rect());
        return screen.convertToFormat(QImage::Format_RGB32) == table.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A table of the desk's look (a style sheet of solid colours), wide
    // enough for the columns beside three digits of row numbers (no scroll
    // bar under them), as high inside as the narrower table was; as the
    // desk's, no scroll bar, the view following the current line; the
    // receipt's header in it.
    void deskLookTable()
    {
        table.resize(700, 584);
        table.setStyleSheet(QStringLiteral("color: black; background: white"));
        ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
        table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        chek.putChek(header(), true);
    }
    // A receipt of 30 goods lines, bread and milk in turn, drawn.
    void thirtyLines()
    {
        QByteArray image = header();
        for (int i = 0; i < 30; ++i)
            image += tov(i % 2 ? goodsA : goodsB, 1000 + i, 3000 + i);
        chek.putChek(image, true);
        ASSERT_EQ(shownRows(), 30);
    }
    XmlParser *vocab = nullptr;
    QTableWidget table;
};

} // namespace

TEST_F(JrnCurChTabTest, RowsFollowTheReceipt)
{
    EXPECT_FALSE(chek.setTabCurChek(&table, QStringLiteral("тест/нет/дк"), 1.0f, 1.0f));
    EXPECT_FALSE(chek.setTabCurChek(&table, QStringLiteral("тест/плохой/дк"), 1.0f, 1.0f));
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    EXPECT_EQ(table.columnCount(), 4);
    // Three records with a view (the header has none): 25 rows all the same.
    chek.putChek(header() + tov(goodsA, 2000, 12500) + tov(goodsB, 1000, 3000)
                     + j().creSum1Rec(QStringLiteral("ITOG"), 15500, 0),
                 true);
    EXPECT_EQ(shownRows(), 25);
    EXPECT_EQ(chek.rowToRec, (QList<int>{1, 2, 3}));
    EXPECT_EQ(cell(0, 0), QStringLiteral("Молоко"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("2.000"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("125.00"));
    EXPECT_EQ(cell(0, 3), QStringLiteral(" "));
    EXPECT_EQ(cell(2, 0), QStringLiteral("ИТОГ"));
    EXPECT_EQ(cell(3, 0), QString());
    EXPECT_EQ(chek.getCurRow(), 2);
    EXPECT_EQ(table.currentRow(), 2);

    // A discounted line takes two rows; a zero percent and zero sum stay empty.
    chek.clear();
    chek.putChek(header() + discounted(0, 0) + discounted(500, 150) + j().creSum1Rec(QStringLiteral("ITOG"), 5850, 0),
                 true);
    EXPECT_EQ(chek.rowToRec, (QList<int>{1, 1, 2, 2, 3}));
    EXPECT_EQ(cell(1, 0), QStringLiteral("   скидка"));
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_EQ(cell(1, 2), QString());
    EXPECT_EQ(cell(3, 1), QStringLiteral("5%"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("1.50"));
    EXPECT_EQ(cell(4, 0), QStringLiteral("ИТОГ"));
    EXPECT_EQ(chek.getCurRecNum(3), 2);
    EXPECT_EQ(chek.getCurTovRowOnRecNum(2), 2);
    EXPECT_EQ(chek.getCurRecNum(7), -1);
    EXPECT_EQ(chek.getNameForTovRec(1), QStringLiteral("Хлеб"));
    EXPECT_EQ(chek.getNameForTovRec(3), QString());

    // A tap below the drawn rows makes the last drawn row current.
    const QRect below = table.visualRect(table.model()->index(12, 1));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, below.center());
    EXPECT_EQ(chek.getCurRow(), 4);
    EXPECT_EQ(table.currentRow(), 4);
    chek.setCurChekCurRow(1);
    EXPECT_EQ(table.currentRow(), 1);
    chek.setCurChekCurRow(99);
    EXPECT_EQ(chek.getCurRow(), 4);

    // Removing the current row's record redraws; another removal only moves
    // the row map.
    chek.outCurChek(1);
    EXPECT_EQ(chek.getCurRow(), 0);
    chek.remRec(1);
    EXPECT_EQ(chek.rowToRec, (QList<int>{1, 1, 2}));
    EXPECT_EQ(chek.getCurRow(), 2);
    chek.outCurChek(1);
    chek.remRec(2);
    EXPECT_EQ(chek.rowToRec, (QList<int>{1, 1, 2}));
    EXPECT_EQ(chek.getRecCount(), 2);
    // A record without a view as the one to make current leaves no row current.
    chek.outCurChek(0);
    EXPECT_EQ(chek.getCurRow(), -1);
}

// The row numbers beside a receipt filled line by line are measured once for
// each number of digits of the row count, not again at every line, and the
// header is as wide as Qt's own one over the same rows.
TEST_F(JrnCurChTabTest, RowNumbersMeasuredOncePerDigitCount)
{
    // Counts the measures of header labels asked of the style.
    struct Counting : QProxyStyle {
        int measures = 0;
        QSize sizeFromContents(ContentsType t, const QStyleOption *o, const QSize &s, const QWidget *w) const override
        {
            if (t == CT_HeaderSection)
                ++const_cast<Counting *>(this)->measures;
            return QProxyStyle::sizeFromContents(t, o, s, w);
        }
    };
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    Counting style;
    struct Unset {
        QHeaderView *h;
        ~Unset() { h->setStyle(nullptr); }
    } unset{table.verticalHeader()};
    table.verticalHeader()->setStyle(&style);
    QTableWidget plain;
    plain.setFont(table.font());
    chek.putChek(header(), true);
    for (int i = 0; i < 130; ++i) {
        ASSERT_GE(chek.putRec(tov(i % 2 ? goodsA : goodsB, 1000 + i, 3000 + i)), 0);
        chek.outCurChek(-1);
        // Room for three digits from the first line: as wide as Qt's own
        // header of 100 rows.
        plain.setRowCount(qMax(shownRows(), 100));
        ASSERT_EQ(table.verticalHeader()->sizeHint().width(), plain.verticalHeader()->sizeHint().width())
            << shownRows() << " rows";
    }
    ASSERT_EQ(shownRows(), 130);
    // Three numbers of digits, each measured over at most 200 rows.
    EXPECT_LE(style.measures, 600);
}

// A goods name is fitted to its column in the font the table has when the
// name is drawn: one that fitted before the table's font grew takes a smaller
// font in its next line, and one that fits keeps the table's.
TEST_F(JrnCurChTabTest, ANameIsFittedInTheTablesFontOfTheMoment)
{
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    QFont small = table.font();
    small.setPointSize(10);
    table.setFont(small);
    chek.putChek(header() + tov(goodsA, 1000, 3000), true);
    ASSERT_EQ(cell(0, 0), QStringLiteral("Молоко"));
    EXPECT_EQ(table.item(0, 0)->font(), small);

    QFont large = small;
    large.setPointSize(120);
    const int room = table.columnWidth(0) - 8;
    ASSERT_GT(QFontMetrics(large).horizontalAdvance(cell(0, 0)), room);
    table.setFont(large);
    ASSERT_GE(chek.putRec(tov(goodsA, 2000, 6000)), 0);
    chek.outCurChek(-1);
    ASSERT_EQ(cell(1, 0), QStringLiteral("Молоко"));
    EXPECT_LT(table.item(1, 0)->font().pointSize(), 120);
    EXPECT_LE(QFontMetrics(table.item(1, 0)->font()).horizontalAdvance(cell(1, 0)), room);

    table.setFont(small);
    ASSERT_GE(chek.putRec(tov(goodsA, 3000, 9000)), 0);
    chek.outCurChek(-1);
    ASSERT_EQ(cell(2, 0), QStringLiteral("Молоко"));
    EXPECT_EQ(table.item(2, 0)->font(), small);
}

TEST_F(JrnCurChTabTest, RowNumbersKeepRoomForThreeDigitsAndTheColumnsFit)
{
    // The section's own font and padding, as a shop's style may set them.
    const QString sheet = QStringLiteral("QHeaderView::section { font: bold 22pt; padding: 0 9px; }");
    table.setStyleSheet(sheet);
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // as the desk's
    QTableWidget plain;
    plain.setFont(table.font());
    plain.setStyleSheet(sheet);
    plain.setRowCount(100);
    const int numbers = plain.verticalHeader()->sizeHint().width();
    plain.setRowCount(99);
    ASSERT_GT(numbers, plain.verticalHeader()->sizeHint().width()) << "the third digit takes room of its own";
    int described = 0, widest = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        described += table.columnWidth(c);
        if (table.columnWidth(c) > table.columnWidth(widest))
            widest = c;
    }
    const int widestWidth = table.columnWidth(widest);
    const int fits = described + numbers + 2 * table.frameWidth();
    chek.putChek(header(), true);
    ASSERT_GE(chek.putRec(tov(goodsA, 1000, 3000)), 0);
    // As wide as Qt's own header of 100 rows from the first line; where the
    // table is too narrow for the columns beside it, the widest column gives
    // up what they lack, and takes it back when the table widens.
    const struct {
        int width;
        int lack;
    } cases[] = {{fits + 40, 0}, {fits, 0}, {fits - 1, 1}, {fits - 30, 30}, {fits + 10, 0}};
    chek.outCurChek(-1);
    for (const auto &c : cases) {
        // The window resized: the columns follow without a redraw.
        table.resize(c.width, 600);
        QCoreApplication::processEvents();
        EXPECT_EQ(table.verticalHeader()->width(), numbers) << c.width;
        EXPECT_EQ(table.columnWidth(widest), widestWidth - c.lack) << c.width;
        EXPECT_LE(table.horizontalHeader()->length() + table.verticalHeader()->width(), table.width() - 2 * table.frameWidth())
            << c.width;
        EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0) << c.width << ": nothing to scroll sideways";
    }
}

TEST_F(JrnCurChTabTest, ComputedTexts)
{
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    struct Case
    {
        int method;
        QString text;
    };
    for (const Case &c : {Case{4, QString()}, Case{2, QStringLiteral("Предоплата")}, Case{3, QStringLiteral("Аванс")},
                          Case{13, QStringLiteral("Платёж: аванс")}}) {
        chek.clear();
        chek.putChek(header() + tov(goodsA, 1000, 6250) + j().crePsr(QStringLiteral("PSROPL"), c.method, 6250), true);
        EXPECT_EQ(cell(1, 0), c.text) << "method " << c.method;
    }
    SysLog sl;
    const QByteArray prn = j().creDokNom(QStringLiteral("DOPPRNPRINT"), 3);
    chek.clear();
    chek.putChek(header() + prn, true);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Нет принтера с таким номером."));
    sl.dopPrns = {{2, QStringLiteral("Бар")}, {3, QStringLiteral("Кухня")}};
    chek.outCurChek(-1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Кухня:напечатано"));
    sl.dopPrns = {{3, QString()}};
    chek.outCurChek(-1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Принтер 3:напечатано"));
    EXPECT_TRUE(chek.isDopPrn(3));
    EXPECT_FALSE(chek.isDopPrn(2));
}

TEST_F(JrnCurChTabTest, Screenshot)
{
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    chek.putChek(header() + tov(goodsA, 2000, 12500) + discounted(500, 150)
                     + j().crePsr(QStringLiteral("PSROPL"), 2, 15350) + j().creSum1Rec(QStringLiteral("ITOG"), 15350, 0),
                 true);
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(table.grab().save(QDir(dir).filePath(QStringLiteral("receipt_table.png"))));
}

// A redraw writes only the rows whose record changed: a line added to a long
// receipt touches its own row, a line changed in the middle its own, and a
// cell written over or an item taken out from outside is drawn again. The
// set row height stays, and comes back when changed from outside.
TEST_F(JrnCurChTabTest, RedrawTouchesChangedRowsOnly)
{
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    ASSERT_NO_FATAL_FAILURE(thirtyLines());
    QSet<int> touched;
    QObject::connect(table.model(), &QAbstractItemModel::dataChanged,
                     [&touched](const QModelIndex &a, const QModelIndex &b) {
                         for (int r = a.row(); r <= b.row(); ++r)
                             touched.insert(r);
                     });
    struct Case {
        const char *what;
        std::function<void()> change;
        QSet<int> rows;
        int row;
        QString name, qty;
    };
    const Case cases[] = {
        {"a line added", [this] { ASSERT_GE(chek.putRec(tov(goodsA, 2000, 12500)), 0); }, {30}, 30,
         QStringLiteral("Молоко"), QStringLiteral("2.000")},
        {"a line changed", [this] { chek.replRec(5, tov(goodsA, 3000, 18750)); }, {4}, 4, QStringLiteral("Молоко"),
         QStringLiteral("3.000")},
        {"a cell written over", [this] { table.item(7, 0)->setText(QStringLiteral("чужое")); }, {7}, 7,
         QStringLiteral("Молоко"), QStringLiteral("1.007")},
        {"an item taken out", [this] { delete table.takeItem(9, 1); }, {9}, 9, QStringLiteral("Молоко"),
         QStringLiteral("1.009")},
        {"nothing", [] {}, {}, 9, QStringLiteral("Молоко"), QStringLiteral("1.009")},
    };
    for (const Case &c : cases) {
        touched.clear();
        c.change();
        chek.outCurChek(-1);
        EXPECT_EQ(touched, c.rows) << c.what;
        EXPECT_EQ(cell(c.row, 0).toStdString(), c.name.toStdString()) << c.what;
        EXPECT_EQ(cell(c.row, 1).toStdString(), c.qty.toStdString()) << c.what;
    }
    EXPECT_EQ(shownRows(), 31);
    // A height changed from outside is set again.
    table.setRowHeight(12, 50);
    chek.outCurChek(-1);
    for (int r = 0; r < shownRows(); ++r)
        EXPECT_EQ(table.rowHeight(r), 34) << r;
}

// A receipt of 120 lines drawn line by line in a table of the desk's look
// (a style sheet of solid colours): every line in its row in order, the
// last one current and at the bottom of the view with no blank row below
// it, and the rows after the receipt neither shown nor current. Each new
// line draws only its own row and the one whose highlight moved, however
// the view scrolls; what is on the screen is what a fresh drawing shows.
TEST_F(JrnCurChTabTest, LongReceiptDrawsOnlyTheNewLine)
{
    ASSERT_NO_FATAL_FAILURE(deskLookTable());
    struct Spy : QObject {
        QRegion painted;
        int rects = 0;  // the most rectangles one drawing was clipped to
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                painted += static_cast<QPaintEvent *>(e)->region();
                rects = qMax(rects, static_cast<QPaintEvent *>(e)->region().rectCount());
            }
            return false;
        }
    } spy, titles;
    table.viewport()->installEventFilter(&spy);
    table.horizontalHeader()->viewport()->installEventFilter(&titles);
    const auto area = [](const QRegion &r) {
        int a = 0;
        for (const QRect &x : r)
            a += x.width() * x.height();
        return a;
    };
    const int rowH = 34;
    const auto sameAsFresh = [this] { return screenAsFresh(); };
    const int numbersWidth = table.verticalHeader()->width();
    for (int i = 0; i < 120; ++i) {
        QCoreApplication::processEvents();
        spy.painted = QRegion();
        spy.rects = 0;
        titles.painted = QRegion();
        ASSERT_GE(chek.putRec(tov(i % 2 ? goodsA : goodsB, 1000 + i, 3000 + i)), 0);
        chek.outCurChek(-1);
        QCoreApplication::processEvents();
        ASSERT_EQ(shownRows(), qMax(25, i + 1)) << i;
        ASSERT_EQ(table.currentRow(), i);
        // The new row, the one before it and the row of the grid between,
        // also where rows are added to the table and at the hundredth line:
        // the numbers' column keeps its width.
        // The column titles stay as they were drawn: another row selected
        // changes none of them. The rows are drawn as one rectangle.
        if (i > 0) {
            EXPECT_LE(area(spy.painted), table.viewport()->width() * (2 * rowH + 8)) << "line " << i + 1;
            EXPECT_EQ(spy.rects, 1) << "line " << i + 1;
            EXPECT_EQ(area(titles.painted), 0) << "line " << i + 1;
        }
        EXPECT_EQ(table.verticalHeader()->width(), numbersWidth) << "line " << i + 1;
        if (i % 32 == 0 || i + 1 == 100) {
            EXPECT_TRUE(sameAsFresh()) << "line " << i + 1;
        }
    }
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(cell(i, 1), QString::number(1 + i / 1000.0, 'f', 3)) << i;
    const QRect last = table.visualRect(table.model()->index(119, 0));
    EXPECT_TRUE(table.viewport()->rect().contains(last)) << last.y();
    EXPECT_GT(last.bottom() + rowH, table.viewport()->height()) << "a blank row below the last line";
    EXPECT_EQ(table.rowAt(last.bottom() + 2), -1);
    table.setCurrentCell(119, 0);
    chek.setCurChekCurRow(125);
    EXPECT_EQ(table.currentRow(), 119);
    // The pixels kept and moved at each scroll are those a fresh drawing gives.
    QCoreApplication::processEvents();
    QPaintDevice *store = table.backingStore() ? table.backingStore()->paintDevice() : nullptr;
    ASSERT_TRUE(store && store->devType() == QInternal::Image);
    const QImage screen = static_cast<QImage *>(store)->copy(table.rect());
    const QImage fresh = table.grab().toImage();
    ASSERT_EQ(screen.size(), fresh.size());
    if (!qEnvironmentVariableIsEmpty("Z7_SHOT_DIR")) {
        screen.save(QDir(qEnvironmentVariable("Z7_SHOT_DIR")).filePath(QStringLiteral("long_receipt_screen.png")));
        fresh.save(QDir(qEnvironmentVariable("Z7_SHOT_DIR")).filePath(QStringLiteral("long_receipt_fresh.png")));
    }
    EXPECT_TRUE(screen.convertToFormat(QImage::Format_RGB32) == fresh.convertToFormat(QImage::Format_RGB32));
}

// The blank rows below a short receipt are cleared once: a drawing again
// touches none of them, and a text others wrote into one is gone at the
// next drawing.
TEST_F(JrnCurChTabTest, BlankRowsBelowTheReceiptClearedOnce)
{
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    chek.putChek(header() + tov(goodsA, 1000, 6250) + tov(goodsB, 1000, 3000), true);
    ASSERT_GT(table.rowCount(), 5);
    ASSERT_NE(table.item(4, 0), nullptr);
    QSet<int> touched;
    QObject::connect(table.model(), &QAbstractItemModel::dataChanged,
                     [&touched](const QModelIndex &a, const QModelIndex &b) {
                         for (int r = a.row(); r <= b.row(); ++r)
                             touched.insert(r);
                     });
    table.item(4, 0)->setText(QStringLiteral("чужое"));
    chek.outCurChek(-1);
    EXPECT_EQ(cell(4, 0), QString());
    touched.clear();
    chek.outCurChek(-1);
    chek.outCurChek(1);
    EXPECT_TRUE(touched.isEmpty()) << touched.size();
    EXPECT_EQ(cell(0, 0), QStringLiteral("Молоко"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Хлеб"));
    // the receipt shrinks: the row of its last line is blank again
    chek.clear();
    chek.putChek(header() + tov(goodsA, 1000, 6250), true);
    EXPECT_EQ(cell(1, 0), QString());
    EXPECT_EQ(cell(0, 0), QStringLiteral("Молоко"));
}

// Once the receipt is longer than the table, a new line moves the view once,
// by its row, and a line taken off the end moves it back once: the last line
// current at the bottom, the scroll bar at its end, the row numbers beside
// their rows, the screen as a fresh drawing. A line made current higher up
// brings the view to it. A receipt shorter than the table never moves it.
TEST_F(JrnCurChTabTest, ALineAtTheEndMovesTheViewOnce)
{
    ASSERT_NO_FATAL_FAILURE(deskLookTable());
    // A widget scrolled moves its children: one in the table's viewport
    // tells every move of the rows' pixels.
    struct Mover : QWidget {
        using QWidget::QWidget;
        QList<int> moves;
        void moveEvent(QMoveEvent *e) override { moves.append(e->pos().y() - e->oldPos().y()); }
    };
    auto *mover = new Mover(table.viewport());
    mover->setGeometry(0, 0, 1, 1);
    mover->hide();
    const int rowH = 34;
    const auto sameAsFresh = [this] { return screenAsFresh(); };
    const auto lastAtBottom = [this](int row) {
        const QRect last = table.visualRect(table.model()->index(row, 0));
        return table.viewport()->rect().contains(last) && last.bottom() + 3 >= table.viewport()->height();
    };
    QScrollBar *bar = table.verticalScrollBar();
    for (int i = 0; i < 40; ++i) {
        QCoreApplication::processEvents();
        mover->moves.clear();
        ASSERT_GE(chek.putRec(tov(i % 2 ? goodsA : goodsB, 1000 + i, 3000 + i)), 0);
        chek.outCurChek(-1);
        ASSERT_EQ(table.currentRow(), i);
        const QRect cur = table.visualRect(table.model()->index(i, 0));
        EXPECT_TRUE(table.viewport()->rect().contains(cur)) << "line " << i + 1;
        if (i < 16) {
            EXPECT_TRUE(mover->moves.isEmpty()) << "line " << i + 1;
        } else if (i >= 25) {
            // Past the rows the table keeps for a short receipt.
            EXPECT_EQ(mover->moves, QList<int>{-rowH}) << "line " << i + 1;
            EXPECT_EQ(bar->value(), bar->maximum()) << "line " << i + 1;
            EXPECT_TRUE(lastAtBottom(i)) << "line " << i + 1;
        } else {
            EXPECT_EQ(mover->moves.size(), 1) << "line " << i + 1;
        }
        if (i % 8 == 7) {
            EXPECT_TRUE(sameAsFresh()) << "line " << i + 1;
        }
    }
    EXPECT_EQ(table.rowViewportPosition(0), -table.verticalHeader()->offset());
    // Lines taken off the end, as a line voided is.
    for (int k = 0; k < 3; ++k) {
        mover->moves.clear();
        static_cast<void>(chek.remRec(chek.getRecCount() - 1)); // the record itself is not looked at
        chek.outCurChek(-1);
        EXPECT_EQ(mover->moves, QList<int>{rowH}) << k;
        EXPECT_EQ(table.currentRow(), 38 - k);
        EXPECT_EQ(bar->value(), bar->maximum()) << k;
        EXPECT_TRUE(lastAtBottom(38 - k)) << k;
        EXPECT_TRUE(sameAsFresh()) << k;
    }
    // A line higher up made current: the view brings it to its top.
    mover->moves.clear();
    chek.outCurChek(5);
    EXPECT_EQ(table.currentRow(), 4);
    EXPECT_EQ(table.rowViewportPosition(4), 0);
    EXPECT_EQ(mover->moves.size(), 1);
    EXPECT_TRUE(sameAsFresh());
    // A new receipt shorter than the table starts at its top.
    chek.clear();
    chek.putChek(header() + tov(goodsA, 1000, 6250), true);
    EXPECT_EQ(table.currentRow(), 0);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(table.rowViewportPosition(0), 0);
    EXPECT_TRUE(sameAsFresh());
}

// Discounted lines take two rows each: the table shows every row of a
// receipt longer than it, the last line current and in view.
TEST_F(JrnCurChTabTest, TwoRowLinesOfALongReceiptAllShown)
{
    table.resize(700, 584);
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    chek.putChek(header(), true);
    for (int i = 0; i < 20; ++i) {
        ASSERT_GE(chek.putRec(discounted(500, 150)), 0);
        chek.outCurChek(-1);
        ASSERT_EQ(shownRows(), qMax(25, 2 * (i + 1))) << "line " << i + 1;
        ASSERT_EQ(table.currentRow(), 2 * i + 1) << "line " << i + 1;
    }
    EXPECT_EQ(cell(39, 0), QStringLiteral("   скидка"));
    EXPECT_EQ(cell(38, 0), QStringLiteral("Хлеб"));
    const QRect last = table.visualRect(table.model()->index(39, 0));
    EXPECT_TRUE(table.viewport()->rect().contains(last)) << last.y();
}

// A line changed in place takes the rows its new record needs: a discount
// given to it adds its second row under it, and taken off again removes it;
// the lines after it move with it, and the count of rows follows every time.
TEST_F(JrnCurChTabTest, ALineChangedInPlaceTakesTheRowsItsNewRecordNeeds)
{
    table.resize(700, 584);
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    ASSERT_NO_FATAL_FAILURE(thirtyLines());
    // The second row's cells are all the discount's: a column it leaves
    // blank holds nothing of the goods line drawn there before.
    struct Case {
        const char *what;
        QByteArray rec;
        int rows;
        QString second, after;
        QStringList secondRow;
    };
    const QStringList goodsRow{QStringLiteral("Молоко"), QStringLiteral("1.011"), QStringLiteral("30.11"),
                               QStringLiteral(" ")};
    const QStringList discountRow{QStringLiteral("   скидка"), QStringLiteral("5%"), QStringLiteral("1.50"), QString()};
    const Case cases[] = {
        {"a discount given", discounted(500, 150), 31, QStringLiteral("   скидка"), QStringLiteral("Молоко"), discountRow},
        {"the same again", discounted(500, 150), 31, QStringLiteral("   скидка"), QStringLiteral("Молоко"), discountRow},
        {"the discount taken off", tov(goodsB, 1000, 3000), 30, QStringLiteral("Молоко"), QStringLiteral("Хлеб"),
         goodsRow},
    };
    for (const Case &c : cases) {
        chek.replRec(11, c.rec);
        chek.outCurChek(-1);
        EXPECT_EQ(shownRows(), c.rows) << c.what;
        EXPECT_EQ(cell(10, 0).toStdString(), "Хлеб") << c.what;
        EXPECT_EQ(cell(11, 0).toStdString(), c.second.toStdString()) << c.what;
        EXPECT_EQ(cell(12, 0).toStdString(), c.after.toStdString()) << c.what;
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(cell(11, col).toStdString(), c.secondRow.value(col).toStdString())
                << c.what << ", column " << col;
        EXPECT_EQ(table.currentRow(), c.rows - 1) << c.what;
    }
}

// A redraw of a receipt that did not change gives what a whole redraw
// gives, whatever others did in between: the rows' records, the current
// row of the record asked for (the last row when none is), the marks of the
// last goods line; it writes no cell, and a cell written from outside, the
// columns given other widths or a line changed are drawn again.
TEST_F(JrnCurChTabTest, ARedrawOfAnUnchangedReceiptGivesWhatAWholeRedrawGives)
{
    table.resize(700, 584);
    ASSERT_TRUE(chek.setTabCurChek(&table, QStringLiteral("тест/чек/дк"), 1.0f, 1.0f));
    ASSERT_NO_FATAL_FAILURE(thirtyLines());
    chek.replRec(11, discounted(500, 150));
    chek.outCurChek(-1);
    const QList<int> rows = chek.rowToRec;
    ASSERT_EQ(rows.size(), 31);
    ASSERT_EQ(rows.count(11), 2);
    const bool kra = chek.getFlagKRA();
    const int ktn = chek.getFlagKTN(), ktnInv = chek.getFlagKTNINV();
    QSet<int> touched;
    QObject::connect(table.model(), &QAbstractItemModel::dataChanged,
                     [&touched](const QModelIndex &a, const QModelIndex &b) {
                         for (int r = a.row(); r <= b.row(); ++r)
                             touched.insert(r);
                     });
    const auto meddle = [this] {
        chek.rowToRec.clear();
        chek.curRow = 3;
        chek.setLineMarks(true, 7, 7, 0, 0);
    };
    struct Case {
        const char *what;
        std::function<void()> change;
        int sel;
        int current;
        QSet<int> rows;  // the rows written (every row may take another font where the widths change)
        bool allWritten;
        QString name;
    };
    const Case cases[] = {
        {"nothing", [] {}, -1, 30, {}, false, QStringLiteral("Молоко")},
        {"the mapping, the current row and the marks set by others", meddle, -1, 30, {}, false,
         QStringLiteral("Молоко")},
        {"another record asked for", [] {}, 13, 13, {}, false, QStringLiteral("Молоко")},
        {"the same record asked for, others meddling", meddle, 13, 13, {}, false, QStringLiteral("Молоко")},
        {"the first of a two-row line's rows asked for", [] {}, 11, 10, {}, false, QStringLiteral("Молоко")},
        {"a record without a row asked for", [] {}, 0, -1, {}, false, QStringLiteral("Молоко")},
        {"a cell written over", [this] { table.item(5, 0)->setText(QStringLiteral("чужое")); }, 13, 13, {5}, false,
         QStringLiteral("Молоко")},
        {"the same bytes put again (the receipt redraws itself)", [this] { chek.replRec(6, chek.getRec(6)); }, 13, 13,
         {}, false, QStringLiteral("Молоко")},
        {"the columns given other widths", [this] { table.resize(620, 584); }, -1, 30, {}, true,
         QStringLiteral("Молоко")},
        {"a line changed (the receipt redraws itself)", [this] { chek.replRec(6, tov(goodsB, 2000, 6000)); }, -1, 30,
         {}, false, QStringLiteral("Хлеб")},
        {"a cell written over after that", [this] { table.item(5, 0)->setText(QStringLiteral("чужое")); }, -1, 30,
         {5}, false, QStringLiteral("Хлеб")},
    };
    for (const Case &c : cases) {
        c.change();
        touched.clear();
        chek.outCurChek(c.sel);
        EXPECT_EQ(chek.rowToRec, rows) << c.what;
        EXPECT_EQ(chek.curRow, c.current) << c.what;
        EXPECT_EQ(chek.getFlagKRA(), kra) << c.what;
        EXPECT_EQ(chek.getFlagKTN(), ktn) << c.what;
        EXPECT_EQ(chek.getFlagKTNINV(), ktnInv) << c.what;
        if (!c.allWritten) {
            EXPECT_EQ(touched, c.rows) << c.what;
        }
        EXPECT_EQ(cell(5, 0).toStdString(), c.name.toStdString()) << c.what;
    }
}

// A line placed under a redraw hold is drawn by the save that appends it,
// once its record is written and before it is synced; a hold that ends
// without a save draws at its end.
TEST_F(JrnCurChTabTest, ALineHeldIsDrawnBetweenItsWriteAndItsSync)
{
    ASSERT_NO_FATAL_FAILURE(deskLookTable());
    ASSERT_NO_FATAL_FAILURE(byQuantity(false));  // each line a record of its own, appended
    z7test::FsyncLog syncs;  // the program's fsync stand-in, which counts the syncs
    const QString cur = work.path() + QStringLiteral("/dat/curchek.jrn");
    ASSERT_TRUE(chek.toFile());
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const int rowsBefore = chek.getCntRow();
        const int currentBefore = table.currentRow();
        JrnCurCh::RedrawHold hold(&chek, true);
        bool ok = false;
        const int n = chek.putNewRec(tov(i % 2 ? goodsA : goodsB, 1000 + i, 3000 + i), &ok, true, false);
        ASSERT_GE(n, 0);
        EXPECT_EQ(chek.getCntRow(), rowsBefore);
        EXPECT_EQ(table.currentRow(), currentBefore);
        z7test::SyncOfFile sync(cur, false);
        ASSERT_TRUE(sync.ready());
        bool changed = false, beforeTheSync = false;
        const QMetaObject::Connection c =
            QObject::connect(table.model(), &QAbstractItemModel::dataChanged, [&] {
                if (changed)
                    return;
                changed = true;
                beforeTheSync = sync.began() == 0 && z7test::readBytes(cur) == chek.getChek();
            });
        const bool saved = chek.toFile();
        QObject::disconnect(c);
        EXPECT_TRUE(saved);
        EXPECT_TRUE(beforeTheSync);
        EXPECT_EQ(sync.began(), 1);
        EXPECT_EQ(chek.getCntRow(), rowsBefore + 1);
        EXPECT_EQ(table.currentRow(), i);
        EXPECT_EQ(z7test::readBytes(cur), chek.getChek());
    }
    EXPECT_TRUE(screenAsFresh());
    {
        JrnCurCh::RedrawHold hold(&chek, true);
        bool ok = false;
        ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 3000), &ok, true, false), 0);
        EXPECT_EQ(chek.getCntRow(), 30);
    }
    EXPECT_EQ(chek.getCntRow(), 31);
    EXPECT_EQ(table.currentRow(), 30);
    EXPECT_TRUE(screenAsFresh());
}
