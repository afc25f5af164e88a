// The gift choice of the built-in discount system in its real window
// offscreen: what it shows, its keys, the gift sold at price zero.
#include "discount/SkZelmarTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "discount/SkdDesk.h"
#include "discount/win/SkZelmarWin.h"
#include "support/TestFiles.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using z7test::SkZelmarTest;

namespace {

// Answers the desk calls with fixed values and keeps only what is sold, so a test reads the
// outcome from sold instead of a real receipt.
class GiftDesk : public SkdDesk
{
public:
    int diskKartaToJrn(TypeTestDkRez, int) override { return 0; }
    // Code and price are taken from the record passed in, so the price shown is the one the
    // discount system put there: good 72 at price 0 and quantity 1000 becomes "72 0 1000 Подарок".
    // The line is stored before answer is returned, so a refused sale is recorded too.
    int prdTov(QByteArray rec, int kolvo, const QByteArray &, const QString &text, bool) override
    {
        sold << QStringLiteral("%1 %2 %3 %4")
                    .arg(spravtov->kodFromRecord(rec))
                    .arg(TabDsr::intFromRec(&rec, spravtov->cenaFld))
                    .arg(kolvo)
                    .arg(text);
        return answer;
    }
    int prdTovT(QByteArray, int, int) override { return 1; }
    int koStrLastOpr(int) override { return 1; }
    QByteArray skdFindBarCode(const QByteArray &, int *count) override
    {
        *count = 0;
        return QByteArray();
    }
    void outPoditog(JrnCurCh *) override {}
    bool skdKeyLock() const override { return false; }
    void setSkdKeyLock(bool) override {}
    ActionRekv &skdActRekv() override { return rekv; }
    void setSkdDezKodPdk(const QString &) override {}
    QDate skdBegChekDate() const override { return QDate(2026, 12, 16); }
    QTime skdBegChekTime() const override { return QTime(10, 0); }
    ActionRekv rekv;
    QStringList sold;
    int answer = 0;   // what the sale answers: the line's number, below 0 when refused
};

class SkZelmarPdrkWin : public SkZelmarTest
{
protected:
    void SetUp() override
    {
        SkZelmarTest::SetUp();
        // A fatal assertion in the base SetUp() only leaves that function, so without this check
        // the lines below would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        for (const char *res : {":/data/sys/style.xml", ":/data/sys/errwin.xml", ":/data/sys/combobutton.xml",
                                ":/data/sys/helpklav.xml", ":/data/sys/stdkbd.xml.std", ":/data/sys/zelmar.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        SysLoad::setRaznConst();
        // The styles object is global and outlives a test: it is created once, but initialised
        // anew for each test.
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        // Must come before install(), or TearDown() would have no earlier hook to put back.
        savedChoose = SkZelmar::pdrkChoose;
        SkZelmarWin::install();
        ASSERT_EQ(start(), 0);
        savedScMc = pwidScMc;
        desk.show();
        scanner = new QLineEdit(&desk);
        // Stands for the widget that had the scanner before the choice opened; the tests compare
        // it afterwards to see that the window gave the scanner back.
        pwidScMc = scanner;
    }
    void TearDown() override
    {
        pwidScMc = savedScMc;
        SkZelmar::pdrkChoose = savedChoose;
        // Events still queued are delivered here, before the base fixture takes down its own
        // state.
        QCoreApplication::processEvents();
        SkZelmarTest::TearDown();
    }
    void gifts()
    {
        // The order matters: 71 is the first row, so one Down key leads to 72, the good the tests
        // expect to be sold.
        ASSERT_TRUE(fk.setFile(z->pdrkFn, goods("71", "Шоколад") + goods("72", "Открытка")));
    }
    // Takes the first table in a visible top-level window. Null means that no such table is on
    // screen, which is also how a test learns that the choice has closed.
    static QTableWidget *openTable()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                for (QTableWidget *t : w->findChildren<QTableWidget *>())
                    return t;
        return nullptr;
    }
    // Does not return while the choice is open, so keys have to be scheduled with a timer before
    // the call.
    int gift() { return z->dopFunc(&chek, &cashier, QStringLiteral("Подарок"), QString()); }
    GiftDesk cashier;
    QWidget desk;
    QLineEdit *scanner = nullptr;
    QPointer<QWidget> savedScMc;
    decltype(SkZelmar::pdrkChoose) savedChoose;
    ScreenSize screen{1280, 800};
};

} // namespace

TEST_F(SkZelmarPdrkWin, ChosenGiftIsSoldAtPriceZero)
{
    gifts();
    QString shown;
    // Fires inside the event loop that the open choice runs. The locals captured by reference are
    // still alive then, because gift() has not returned.
    QTimer::singleShot(200, [&] {
        QTableWidget *t = openTable();
        if (!t)
            return;
        // The cells are read before the keys are sent, since Return closes the window. A cell
        // without an item counts as empty text.
        for (int r = 0; r < t->rowCount(); ++r)
            for (int c = 0; c < t->columnCount(); ++c)
                shown += (t->item(r, c) ? t->item(r, c)->text().trimmed() : QString()) + QLatin1Char('|');
        shootWidget(t->window(), QStringLiteral("zelmar-gift-choice"));
        QTest::keyClick(t->window(), Qt::Key_Down);
        QTest::keyClick(t->window(), Qt::Key_Return);
    });
    EXPECT_EQ(gift(), 0);
    EXPECT_TRUE(shown.contains(QStringLiteral("Открытка"))) << shown.toStdString();
    EXPECT_EQ(cashier.sold, QStringList{QStringLiteral("72 0 1000 Подарок")});
    EXPECT_EQ(openTable(), nullptr);
    EXPECT_EQ(pwidScMc.data(), scanner);
}

TEST_F(SkZelmarPdrkWin, LeavingSellsNothing)
{
    gifts();
    QTimer::singleShot(200, [&] {
        if (QTableWidget *t = openTable())
            QTest::keyClick(t->window(), Qt::Key_Escape);
    });
    // Leaving the choice is no failure: the answer is 0, the same as after a sale, and only the
    // empty sold list tells them apart.
    EXPECT_EQ(gift(), 0);
    EXPECT_TRUE(cashier.sold.isEmpty());
    EXPECT_EQ(pwidScMc.data(), scanner);
    // No gifts file: 63; the promo-code function does nothing here.
    ASSERT_TRUE(QFile::remove(work.path() + z->pdrkFn));
    EXPECT_FALSE(fk.reload(z->pdrkFn)) << "the file is gone: the cache drops its copy";
    EXPECT_EQ(gift(), 63);
    EXPECT_EQ(z->dopFunc(&chek, &cashier, QStringLiteral("Промокод"), QString()), 1);
    EXPECT_TRUE(cashier.sold.isEmpty());
}

// The desk answers the gift line's number: a gift after other lines is
// sold; one the desk refused answers the failure with its reason.
TEST_F(SkZelmarPdrkWin, AGiftTheDeskCouldNotSellIsAFailure)
{
    gifts();
    // The sign alone decides: 3 is a line number and counts as sold, -1 is a refusal. The desk's
    // record is cleared in each pass, so one sale is expected each time.
    for (const int answer : {3, -1}) {
        SCOPED_TRACE(answer);
        cashier.answer = answer;
        cashier.sold.clear();
        QTimer::singleShot(200, [&] {
            if (QTableWidget *t = openTable()) {
                QTest::keyClick(t->window(), Qt::Key_Down);
                QTest::keyClick(t->window(), Qt::Key_Return);
            }
        });
        const int rc = gift();
        EXPECT_EQ(cashier.sold, QStringList{QStringLiteral("72 0 1000 Подарок")});
        if (answer >= 0) {
            EXPECT_EQ(rc, 0);
            continue;
        }
        ASSERT_NE(rc, 0);
        // The code returned by gift() leads to a text that names the gift picked in the window.
        EXPECT_EQ(z->getErrText(rc), QStringLiteral("Подарок <Открытка> не продан."));
    }
}
