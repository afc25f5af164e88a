// What a scan draws on the desk's screen in the whole program on the demo
// folder: a new line at the end of a receipt longer than the table draws the
// new row, the row that stops being current, the labels whose text changed
// and the emptied input line, and nothing else; what the screen then holds,
// its cells' texts put together from kept glyphs, is what a fresh drawing
// of the window gives and what Qt alone draws of it.

#include "DemoStartTest.h"

#include "journal/JrnCurCh.h"
#include "ui/AppStyleCopy.h"
#include "ui/PlainCellStyle.h"

#include <QBackingStore>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTableWidget>
#include <QTest>
#include <QTextCodec>

namespace {

constexpr int kGoods = 60;

class TellorDemoScanDrawTest : public z7test::DemoStartTest
{
protected:
    static QString barcode(int i) { return QStringLiteral("46%1").arg(i + 1000003, 11, 10, QLatin1Char('0')); }
    // Goods of barcodes of their own in the demo's goods layout (barcode
    // BCD 8 bytes, code BCD 4, name 20 in Windows-1251, price 4 big-endian,
    // two discounts, planned stock 4, department, a zero byte).
    void beforeStart() override
    {
        QTextCodec *cp1251 = QTextCodec::codecForName("Windows-1251");
        ASSERT_NE(cp1251, nullptr);
        QByteArray all;
        for (int i = 0; i < kGoods; ++i) {
            QByteArray rec = QByteArray::fromHex(barcode(i).toLatin1().leftJustified(16, 'f')
                                                 + QByteArray::number(i + 1).rightJustified(8, '0'));
            rec += cp1251->fromUnicode(QStringLiteral("Товар %1").arg(i)).leftJustified(20, ' ');
            const quint32 price = quint32(100 + i);
            for (int shift = 24; shift >= 0; shift -= 8)
                rec += char((price >> shift) & 0xff);
            rec += QByteArray::fromHex("000000004e200000");
            all += rec;
        }
        ASSERT_TRUE(z7test::writeBytes(root + QStringLiteral("data/dat/pkm.dbt"), all));
    }
    // The scanner types the barcode and its end key; the events it posted
    // are handled.
    void scan(int i)
    {
        for (const QChar c : barcode(i))
            QTest::keyClick(desk->kasWin, char(c.unicode()));
        QTest::keyClick(desk->kasWin, Qt::Key_F35);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(desk->lastErrText, QString()) << barcode(i).toStdString();
    }
    // What the screen holds is what a fresh drawing of the window gives,
    // and what Qt draws of it alone: an image of a format no drawing put
    // back from kept pixels takes.
    bool screenAsFresh()
    {
        QWidget *w = desk->kasWin;
        QCoreApplication::processEvents();
        QPaintDevice *store = w->backingStore() ? w->backingStore()->paintDevice() : nullptr;
        if (!store || store->devType() != QInternal::Image)
            return false;
        const QImage screen = static_cast<QImage *>(store)->copy(w->rect()).convertToFormat(QImage::Format_RGB32);
        QImage byQt(w->size(), QImage::Format_ARGB32);
        byQt.fill(Qt::black);
        w->render(&byQt);
        return screen == w->grab().toImage().convertToFormat(QImage::Format_RGB32)
               && screen == byQt.convertToFormat(QImage::Format_RGB32);
    }
};

// The region of every paint event of the application, per widget.
struct PaintSpy : QObject {
    QHash<QObject *, QRegion> painted;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted[o] += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
    QRegion of(QObject *o) const { return painted.value(o); }
    static qint64 area(const QRegion &r)
    {
        qint64 a = 0;
        for (const QRect &x : r)
            a += qint64(x.width()) * x.height();
        return a;
    }
};

TEST_F(TellorDemoScanDrawTest, ALineAtTheEndDrawsOnlyWhatChanged)
{
    ASSERT_NO_FATAL_FAILURE(openDesk(1111));
    QWidget *win = desk->kasWin;
    win->show();
    QCoreApplication::processEvents();
    QTableWidget *table = desk->tabChek;
    ASSERT_NE(table, nullptr);
    QLineEdit *input = desk->edVvod;
    ASSERT_NE(input, nullptr);
    const QList<QLabel *> labels = win->findChildren<QLabel *>();
    PaintSpy spy;
    qApp->installEventFilter(&spy);
    struct Unfilter {
        PaintSpy *s;
        ~Unfilter() { qApp->removeEventFilter(s); }
    } unfilter{&spy};
    const int lines = 40;
    int longer = 0;
    for (int i = 0; i < lines; ++i) {
        SCOPED_TRACE(i + 1);
        for (const QChar c : barcode(i))
            QTest::keyClick(win, char(c.unicode()));
        QCoreApplication::processEvents();
        QHash<QLabel *, QString> before;
        for (QLabel *l : labels)
            before.insert(l, l->text());
        spy.painted.clear();
        const int tableRows = table->rowCount();
        QTest::keyClick(win, Qt::Key_F35);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_EQ(desk->lastErrText, QString());
        ASSERT_EQ(table->currentRow(), i);
        ASSERT_EQ(input->text(), QString());
        const int rowH = table->rowHeight(i);
        // Once the receipt is longer than the table, a scan scrolls it by a row.
        const QRect cur = table->visualRect(table->model()->index(i, 0));
        if (cur.bottom() + rowH < table->viewport()->height() || i == 0)
            continue;
        ++longer;
        // The new row and the one that stopped being current, and their
        // numbers; while the blank rows of a short receipt are below them,
        // the part of one that the scroll brings in at the bottom.
        const int rows = 2 * rowH + (i + 1 < table->rowCount() ? table->viewport()->height() % rowH : 0) + 2;
        EXPECT_LE(spy.area(spy.of(table->viewport())), qint64(table->viewport()->width()) * rows);
        // The table takes rows in blocks, a few lines apart: Qt draws its
        // row numbers whole when it gets them.
        if (table->rowCount() == tableRows) {
            EXPECT_LE(spy.area(spy.of(table->verticalHeader()->viewport())),
                      qint64(table->verticalHeader()->viewport()->width()) * rows);
        }
        EXPECT_TRUE(spy.of(table->horizontalHeader()->viewport()).isEmpty()) << "the column titles";
        // The emptied input line, once.
        EXPECT_EQ(spy.of(input), QRegion(input->rect()));
        // Each label only where its text changed.
        for (QLabel *l : labels) {
            if (l->text() == before.value(l)) {
                EXPECT_TRUE(spy.of(l).isEmpty()) << l->objectName().toStdString() << " '" << l->text().toStdString() << "'";
            }
        }
        // The window's own background only under the input line (its frame
        // has round corners): the labels are drawn alone.
        const QRegion under = spy.of(win).subtracted(QRect(input->mapTo(win, QPoint(0, 0)), input->size()));
        EXPECT_TRUE(under.isEmpty()) << spy.area(under);
        if (i % 10 == 9) {
            EXPECT_TRUE(screenAsFresh());
        }
    }
    EXPECT_GE(longer, 20) << "scans at the end of a receipt longer than the table";
    // The receipt's cells put together from their kept glyphs among them.
    const PlainCellStyle *cells = sharedProxyStyle<PlainCellStyle>();
    ASSERT_NE(cells, nullptr);
    EXPECT_GE(cells->textsComposed(), lines * 2);
    EXPECT_EQ(desk->pjcc->itog, qint64(lines) * 100 + qint64(lines) * (lines - 1) / 2);
    EXPECT_TRUE(screenAsFresh());
}

} // namespace
