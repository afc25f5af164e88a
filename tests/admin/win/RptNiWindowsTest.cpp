// The windows the tax inspector's reports open through the hooks the window
// floor installs: the record editor of a parameter table with its three
// keys, and the confirmation and totals windows.

#include "admin/RptNi.h"
#include "admin/win/RptListDlg.h"
#include "admin/win/RptNiListWin.h"

#include "../../ui/TabEdTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "tables/FileKesh.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RptNiWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadTabEdDescriptions());
        ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/tab/kfrfn.xml")));
        RptNiListWin::install();
    }
    static void click(QWidget *w, const QString &caption)
    {
        for (QPushButton *pb : w->findChildren<QPushButton *>())
            if (pb->isVisible() && pb->text() == caption) {
                QTest::mouseClick(pb, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    TabEdWorld w;
};

// The editor: Enter ("ДАЛЬШЕ") goes on with what was typed, Escape
// ("ОТМЕНА") cancels; the three keys are on screen.
TEST_F(RptNiWindowsTest, EditorGoesOnOrCancels)
{
    const QString file = QStringLiteral("/dat/ni_doknom.bin");
    BinTabDsr *dsr = w.layout(QStringLiteral("ФискалОтч/ФР-Ф/Документ из ФН"));
    ASSERT_NE(dsr, nullptr);
    w.file(file, dsr, {{QStringLiteral("7")}});
    struct Case
    {
        Qt::Key key;
        int rc;
    } cases[] = {{Qt::Key_Return, 1}, {Qt::Key_Escape, 0}};
    for (const Case &c : cases) {
        answerModal([&](QWidget *win) {
            shoot(win, QStringLiteral("rptni_editor"));
            for (const char *caption : {"ОТМЕНА", "УМОЛЧАНИЕ", "ДАЛЬШЕ"}) {
                bool shown = false;
                for (QPushButton *pb : win->findChildren<QPushButton *>())
                    shown = shown || (pb->isVisible() && pb->text() == QString::fromUtf8(caption));
                EXPECT_TRUE(shown) << caption;
            }
            QTest::keyClick(win->focusWidget() ? win->focusWidget() : win, c.key);
        });
        EXPECT_EQ(RptNi::tabEditor(nullptr, QStringLiteral("Печать документа из ФН"), dsr, file, true), c.rc)
            << c.key;
    }
    EXPECT_EQ(fileKesh->getIntFromFile(file, 0, QStringLiteral("номер документа")), 7);
}

// The same keys touched on the screen, as a touch-only till has no other
// way: "ДАЛЬШЕ" keeps what stands, "ОТМЕНА" cancels, "УМОЛЧАНИЕ" puts the
// field back to its default before "ДАЛЬШЕ" saves it, the keyboard's digits
// type into the number shown (-1: what the field shows is saved; the "7"
// stands selected or not, as the window got its focus).
TEST_F(RptNiWindowsTest, EditorKeysAnswerTouches)
{
    const QString file = QStringLiteral("/dat/ni_doknom_touch.bin");
    BinTabDsr *dsr = w.layout(QStringLiteral("ФискалОтч/ФР-Ф/Документ из ФН"));
    ASSERT_NE(dsr, nullptr);
    struct Case
    {
        QStringList touches;
        int rc, saved;
    } cases[] = {{{QStringLiteral("ДАЛЬШЕ")}, 1, 7},
                 {{QStringLiteral("ОТМЕНА")}, 0, 7},
                 {{QStringLiteral("УМОЛЧАНИЕ"), QStringLiteral("ДАЛЬШЕ")}, 1, 0},
                 {{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("ДАЛЬШЕ")}, 1, -1}};
    for (const Case &c : cases) {
        w.file(file, dsr, {{QStringLiteral("7")}});
        bool answered = false;
        QString shown;
        auto stayed = std::make_shared<bool>(false);
        answerModal([&](QWidget *win) {
            for (const QString &t : c.touches) {
                if (t == QStringLiteral("ДАЛЬШЕ"))
                    if (auto *le = qobject_cast<QLineEdit *>(win->focusWidget()))
                        shown = le->text();
                click(win, t);
            }
            answered = true;
            // A window the touches did not close is closed here, so that
            // the test reports it in place of hanging.
            QTimer::singleShot(200, win, [win, stayed]() {
                if (win->isVisible()) {
                    *stayed = true;
                    QTest::keyClick(win->focusWidget() ? win->focusWidget() : win, Qt::Key_Escape);
                }
            });
        });
        const int rc = RptNi::tabEditor(nullptr, QStringLiteral("Печать документа из ФН"), dsr, file, true);
        EXPECT_TRUE(answered);
        EXPECT_FALSE(*stayed) << c.touches.join(QLatin1Char(',')).toStdString() << ": the window stayed open";
        EXPECT_EQ(rc, c.rc) << c.touches.join(QLatin1Char(',')).toStdString();
        if (c.saved < 0) {
            EXPECT_TRUE(shown == QStringLiteral("42") || shown == QStringLiteral("742")) << shown.toStdString();
        }
        EXPECT_EQ(fileKesh->getIntFromFile(file, 0, QStringLiteral("номер документа")),
                  c.saved < 0 ? shown.toInt() : c.saved)
            << c.touches.join(QLatin1Char(',')).toStdString();
    }
}

// The confirmation answers 1 for its first key and 0 for the second; the
// totals window has only "Выйти".
TEST_F(RptNiWindowsTest, ConfirmationAndTotals)
{
    struct Case
    {
        const char *first, *second, *press;
        int rc;
    } cases[] = {{"Выполнить", "Отмена", "Выполнить", 1},
                 {"Выполнить", "Отмена", "Отмена", 0},
                 {"Выйти", "", "Выйти", 1}};
    for (const Case &c : cases) {
        answerModal([&](QWidget *win) {
            shoot(win, QStringLiteral("rptni_confirm"));
            click(win, QString::fromUtf8(c.press));
        });
        EXPECT_EQ(RptNi::choiceWin(nullptr, QStringLiteral("Итоги регистрации/перерегистрации"),
                                   QStringLiteral("Дата, время: ............. 19-12-26 08:00"),
                                   QString::fromUtf8(c.first), QString::fromUtf8(c.second)),
                  c.rc)
            << c.press;
    }
}

} // namespace
