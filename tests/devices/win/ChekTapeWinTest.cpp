// The printer simulator on its receipt tape window: every printed line uses
// a line of paper and shows on the tape; no paper answers 14.
#include "../FrSimTestUtil.h"

#include "devices/simulators/FrSimul2.h"
#include "devices/win/ChekTapeWin.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using namespace z7test;

namespace {

class ChekTape : public FrSimEnv {
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        ChekTapeWin::install();
        ASSERT_LE(start(&sim), 1);
        win = dynamic_cast<ChekTapeWin *>(sim.tape());
        ASSERT_NE(win, nullptr);
    }
    void TearDown() override
    {
        ASSERT_EQ(sim.term(nullptr), 0);
        FrSimul::tapeFactory = nullptr;
        FrSimul2::tapeFactory = nullptr;
        FrSimEnv::TearDown();
    }
    void setPaper(const QString &text)
    {
        win->leOstatok->clear();
        QTest::keyClicks(win->leOstatok, text);
    }
    QStringList tapeLines() const { return win->teChekTape->toPlainText().split(QLatin1Char('\n')); }

    FrSimul sim;
    ChekTapeWin *win = nullptr;
};

} // namespace

TEST_F(ChekTape, TheWindowAsTheTesterSeesIt)
{
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Симулятор:чековая лента"));
    EXPECT_EQ(win->size(), QSize(314, 520));
    EXPECT_EQ(win->lbTitle->text(), QStringLiteral("Симулятор"));
    EXPECT_EQ(win->lbOstatok->text(), QStringLiteral("Остаток строк"));
    // Init printed its lines on a fresh paper roll of 1000 lines.
    EXPECT_LE(win->leOstatok->text().toInt(), 1000);
    EXPECT_EQ(sim.drvName(), QStringLiteral("Симулятор"));
    EXPECT_EQ(sim.charPerLine(), 32);
}

TEST_F(ChekTape, OneLineOfPaperLeft)
{
    setPaper(QStringLiteral("1"));
    win->teChekTape->clear();
    EXPECT_EQ(sim.printLine(QStringLiteral("ПЕРВАЯ"), 1), 0);
    EXPECT_EQ(sim.printLine(QStringLiteral("ВТОРАЯ"), 1), 14);
    EXPECT_EQ(win->leOstatok->text(), QStringLiteral("0"));
    EXPECT_EQ(tapeLines(), QStringList{QStringLiteral("ПЕРВАЯ")});
    const FrTypeStat st = sim.stat(QString());
    EXPECT_EQ(st.rc, 14);
    EXPECT_EQ(st.errFlags & 1, 1);
    EXPECT_EQ(sim.frStat.rc, 14);
    // A refill lets printing go on.
    setPaper(QStringLiteral("5"));
    EXPECT_EQ(sim.printLine(QStringLiteral("ТРЕТЬЯ"), 1), 0);
    EXPECT_EQ(sim.stat(QString()).rc, 0);
}

TEST_F(ChekTape, LettersInThePaperField)
{
    setPaper(QStringLiteral("abc"));
    EXPECT_EQ(sim.printLine(QStringLiteral("СТРОКА"), 1), 14);
    EXPECT_EQ(sim.paper, 0);
    EXPECT_EQ(sim.stat(QString()).rc, 14);
}

TEST_F(ChekTape, BoldLinesCutsAndBlocks)
{
    setPaper(QStringLiteral("100"));
    win->teChekTape->clear();
    EXPECT_EQ(sim.printBold(QStringLiteral("ЖИРНО"), 4), 0);
    EXPECT_TRUE(win->teChekTape->toHtml().contains(QStringLiteral("ЖИРНО")));
    EXPECT_EQ(win->leOstatok->text(), QStringLiteral("99"));
    // Longer than the bold width: shown once, as a normal line.
    EXPECT_EQ(sim.printBold(QStringLiteral("ОЧЕНЬ ДЛИННАЯ ЖИРНАЯ СТРОКА"), 1), 0);
    EXPECT_EQ(tapeLines().size(), 2);
    EXPECT_EQ(tapeLines().last(), QStringLiteral("ОЧЕНЬ ДЛИННАЯ ЖИРНАЯ СТРОКА"));
    EXPECT_EQ(sim.otrezka(true), 0);
    EXPECT_EQ(tapeLines().last(), QStringLiteral("--- полная отрезка ---"));
    // A block through printStr (a fiscal report's body) reaches the tape
    // line by line, each using its paper.
    EXPECT_EQ(sim.printStr(QStringLiteral("ФИСКАЛЬНЫЙ ОТЧЁТ\r\nСМЕНА 2"), 1), 0);
    EXPECT_EQ(tapeLines().size(), 5);
    EXPECT_EQ(tapeLines().mid(3), (QStringList{"ФИСКАЛЬНЫЙ ОТЧЁТ", "СМЕНА 2"}));
    EXPECT_EQ(win->leOstatok->text(), QStringLiteral("95"));
}

// A long shift's tape: the window keeps its last lines, in order, and the
// last one printed shows; the print file has them all.
TEST_F(ChekTape, TheWindowKeepsTheLastLinesPrinted)
{
    setPaper(QStringLiteral("100000"));
    win->teChekTape->clear();
    const int n = ChekTapeWin::kLinesKept + 500;
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("СТРОКА %1").arg(i);
    win->appendLines(lines.mid(0, n / 2));
    for (int i = n / 2; i < n; ++i)
        ASSERT_EQ(sim.printLine(lines.at(i), 1), 0);
    EXPECT_EQ(tapeLines(), lines.mid(n - ChekTapeWin::kLinesKept));
    QScrollBar *bar = win->teChekTape->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(readText(sim.tapePath()).contains(lines.last()));
}

TEST_F(ChekTape, ReceiptOnTheTapeAndPaperOutQuestion)
{
    ASSERT_EQ(sim.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    setPaper(QStringLiteral("3"));
    int asked = 0;
    sim.askRetry = [&](const QString &title, const QString &) {
        ++asked;
        EXPECT_EQ(title, QStringLiteral("Печать чека"));
        win->leOstatok->setText(QStringLiteral("500"));
        return true;
    };
    JrnCurCh *chek = receipt(2, 70000, 70000, 100000);
    const FrTypeItogRez rez = sim.itog(chek);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(rez.rc, 0);
    EXPECT_EQ(sim.r.kolprd, 1);
    EXPECT_TRUE(tapeLines().contains(QStringLiteral("     ПРИХОД     ")));
    // Declined: nothing registered, the receipt stays open.
    setPaper(QStringLiteral("0"));
    sim.askRetry = [](const QString &, const QString &) { return false; };
    EXPECT_EQ(sim.itog(receipt(2, 100, 100, 100)).rc, 14);
    EXPECT_EQ(sim.r.kolprd, 1);
    EXPECT_EQ(sim.r.chekStat, 1);
}

namespace {

// The lines of a document go on the tape together when it is printed whole:
// the tape then holds what the lines put one by one would, the paper used
// line by line, and a tape at its end stays at its end.
TEST_F(ChekTape, ADocumentReachesTheTapeWholeAsItsLinesOneByOne)
{
    const auto print = [this] {
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(sim.printLine(QStringLiteral("СТРОКА  %1").arg(i), 1), 0);
        ASSERT_EQ(sim.printBold(QStringLiteral("ИТОГ"), 4), 0);
        ASSERT_EQ(sim.otrezka(false), 0);
    };
    setPaper(QStringLiteral("1000"));
    win->teChekTape->clear();
    ASSERT_NO_FATAL_FAILURE(print());
    const QString oneByOne = win->teChekTape->toHtml();
    ASSERT_EQ(tapeLines().size(), 42);

    setPaper(QStringLiteral("1000"));
    win->teChekTape->clear();
    {
        const FrSimulTape::Batch document(sim.tape());
        {
            const FrSimulTape::Batch inner(sim.tape());
            ASSERT_NO_FATAL_FAILURE(print());
        }
        // the paper goes line by line; the tape waits for the document's end
        EXPECT_EQ(win->leOstatok->text(), QStringLiteral("958"));
        EXPECT_TRUE(win->teChekTape->toPlainText().isEmpty());
    }
    EXPECT_EQ(win->teChekTape->toHtml(), oneByOne);
    EXPECT_EQ(tapeLines().last(), QStringLiteral("--- частичная отрезка ---"));
    const QScrollBar *bar = win->teChekTape->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A receipt printed by the register shows on the tape whole when the
// register answers.
TEST_F(ChekTape, AReceiptIsOnTheTapeWhenTheRegisterAnswers)
{
    ASSERT_EQ(sim.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    setPaper(QStringLiteral("500"));
    win->teChekTape->clear();
    const FrTypeItogRez rez = sim.itog(receipt(2, 70000, 70000, 100000));
    ASSERT_EQ(rez.rc, 0);
    EXPECT_TRUE(tapeLines().contains(QStringLiteral("     ПРИХОД     ")));
    EXPECT_EQ(500 - win->leOstatok->text().toInt(), tapeLines().size());
}

} // namespace
