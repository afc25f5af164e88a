/*
 * Shows operator messages through the real window and checks that a long report stays on the
 * screen with its OK button, while a short one needs no scrolling. showAndAnswer reads the window
 * while it is up and returns a copy of what it saw.
 */
#include "ui/OperatorMessageWin.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "common/OperatorMessage.h"
#include "ui/DlgErrWin.h"

namespace {

struct Seen {
    bool shown = false;
    QRect geometry, ok;
    bool okVisible = false, scrollVisible = false;
    QString text;
};

// Looks at the message window once it is up, then presses Return as the
// operator would.
Seen showAndAnswer(const QString &title, const QString &text)
{
    Seen seen;
    // Set up before operatorMessage, because the look has to happen while that call is showing its
    // window. A window of another type is closed and leaves shown false.
    whenModal([&seen](QWidget *up) {
        auto *dlg = qobject_cast<DlgErrWin *>(up);
        if (!dlg) {
            up->close();
            return;
        }
        seen.shown = true;
        seen.geometry = dlg->geometry();
        seen.ok = QRect(dlg->pbOK->mapTo(dlg, QPoint(0, 0)), dlg->pbOK->size());
        seen.okVisible = dlg->pbOK->isVisible();
        seen.scrollVisible = dlg->pbDn->isVisible();
        seen.text = dlg->teText->toPlainText();
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    operatorMessage(title, text);
    return seen;
}

} // namespace

TEST(OperatorMessageWinTest, ALongStateReportKeepsItsButtonOnTheScreen)
{
    ASSERT_TRUE(loadUiDescriptions());
    ScreenSize screen(1024, 768);
    OperatorMessageWin::install();
    QStringList lines;
    for (int i = 1; i <= 45; ++i)
        lines << QStringLiteral("Строка состояния %1").arg(i);
    const Seen seen = showAndAnswer(QStringLiteral("Состояние ККТ"), lines.join(QLatin1Char('\n')) + '\n');
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(seen.geometry)) << seen.geometry.height();
    EXPECT_TRUE(seen.okVisible);
    // The button's rectangle is in the dialog's own coordinates, so it is compared with a
    // rectangle at 0,0 and not with the screen geometry.
    EXPECT_TRUE(QRect(QPoint(0, 0), seen.geometry.size()).contains(seen.ok));
    EXPECT_TRUE(seen.scrollVisible);
    EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Строка состояния 1\n")));

    const Seen shortOne = showAndAnswer(QStringLiteral("Сброс ФН"), QStringLiteral("Выполнено.\r\n"));
    ASSERT_TRUE(shortOne.shown);
    EXPECT_FALSE(shortOne.scrollVisible);
    EXPECT_EQ(shortOne.text, QStringLiteral("Выполнено."));
}
