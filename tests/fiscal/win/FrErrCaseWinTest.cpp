// The tape test before work with the fault window on screen, answered by
// keys from a timer: "Прервать" answers the saved code, "Продолжить" asks
// again while the fault stays.
#include "fiscal/FakeFr.h"
#include "ui/UiTestUtil.h"

#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/win/FrErrCaseWin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

FrTypeStat tape(int errFlags, int rcBak)
{
    FrTypeStat s;
    s.errFlags = errFlags;
    s.rcBak = rcBak;
    return s;
}

// Answers the next modal window with a key and keeps its text.
void answerWith(int key, QStringList *texts)
{
    ::answerModal([key, texts](QWidget *w) {
        for (QTextEdit *t : w->findChildren<QTextEdit *>())
            texts->append(t->toPlainText());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    });
}

} // namespace

TEST(FrErrCaseWin, TapeTestAsksTheOperator)
{
    ASSERT_TRUE(loadUiDescriptions());
    ScreenSize screen(800, 600);
    FrRegsGuard regs;
    FakeFr fr(QStringLiteral("Основной"));
    fiscReg = &fr;
    dopfiscReg = nullptr;
    FrErrCaseWin::install();

    QStringList texts;
    fr.script = {tape(1, 31)};
    answerWith(Qt::Key_Escape, &texts);
    EXPECT_EQ(testFrTape(QStringLiteral("Открытие кассы"), true, nullptr), 31);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("ФР Основной: ошибка 31"))) << texts.first().toStdString();

    // "Продолжить" twice while bit 0 stays (each answer followed by the
    // window's own status read), then the fault is gone.
    texts.clear();
    fr.script = {tape(1, 31), tape(1, 31), tape(1, 32), tape(1, 32), tape(0, 0)};
    answerWith(Qt::Key_Return, &texts);
    QTimer::singleShot(200, [&texts]() { answerWith(Qt::Key_Return, &texts); });
    EXPECT_EQ(testFrTape(QStringLiteral("Открытие кассы"), true, nullptr), 0);
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(lastFrStat.errFlags, 0);
}
