/*
 * Drives the choice widgets, the key help table and the text viewer through key events, clicks and
 * direct calls, and checks their state and signals. Modal windows block in exec(), so their checks
 * are handed to answerModal beforehand and run while the window is up. Such a callback also has to
 * end the window, or exec() would not return.
 */
#include "ui/ComboButton.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/EnumButton.h"
#include "ui/LetDigKbd.h"
#include "ui/HelpKlav.h"
#include "ui/RedTxtDev.h"
#include "ui/StdWin.h"

namespace {

class ChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(loadUiDescriptions()); }
    ScreenSize screen{600, 800};
};

// Delivers a key press straight to the widget and returns after it is handled, so neither focus
// nor an event loop is needed. No release event is sent.
void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent ev(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(w, &ev);
}

} // namespace

TEST_F(ChoiceTest, EnumButtonSteps)
{
    QWidget parent;
    EnumButton b(&parent);
    QSignalSpy changed(&b, &EnumButton::currentIndexChanged);
    b.click();
    EXPECT_EQ(changed.count(), 0) << "no values, no step";
    b.addItems({QStringLiteral("Нет"), QStringLiteral("Да")});
    // Setting the index from code changes the text without emitting the signal. Only a user's step
    // is reported.
    b.setCurrentIndex(1);
    EXPECT_EQ(b.text(), QStringLiteral("Да"));
    EXPECT_EQ(changed.count(), 0);
    // From the last value a step wraps round to the first: index 1 of two values goes to 0.
    b.click();
    EXPECT_EQ(b.text(), QStringLiteral("Нет"));
    EXPECT_EQ(b.currentIndex(), 0);
    ASSERT_EQ(changed.count(), 1);
    // The signal carries the text of the new value, not its index.
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Нет"));
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(b.text(), QStringLiteral("Да"));
    // An index outside the list is ignored, and the current value stays.
    b.setCurrentIndex(5);
    EXPECT_EQ(b.currentIndex(), 1);
    EXPECT_EQ(b.text(), QStringLiteral("Да"));
}

TEST_F(ChoiceTest, ComboButtonChoosesFromItsWindow)
{
    IconDir icons;
    QWidget editor;
    editor.resize(600, 800);
    bool ok = false;
    ComboButton cb(&editor, &ok, 0, 600, QStringLiteral("CENTER"), true);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(cb.win);
    EXPECT_TRUE(cb.win->isHidden());
    QSignalSpy entered(&cb, &ComboButton::enter);
    QSignalSpy left(&cb, &ComboButton::esc);
    // Fills the list and opens the window at once, with row 0 current.
    cb.setAltWinItems(QStringLiteral("Налог"), {QStringLiteral("НДС 20%"), QStringLiteral("НДС 10%"),
                                                QStringLiteral("Без НДС")},
                      0);
    EXPECT_TRUE(cb.isOpen());
    EXPECT_FALSE(cb.win->isHidden());
    QListWidget *lw = cb.altWin.lstWid;
    EXPECT_EQ(cb.win->findChild<QLabel *>(QStringLiteral("PoleNazv"))->text(), QStringLiteral("Налог"));

    key(cb.win, Qt::Key_Up);
    EXPECT_EQ(lw->currentRow(), 0) << "the first row stays";
    // Three presses on three rows: 0 to 1, 1 to 2, and the last one has no effect.
    key(cb.win, Qt::Key_Down);
    key(cb.win, Qt::Key_Down);
    key(cb.win, Qt::Key_Down);
    EXPECT_EQ(lw->currentRow(), 2) << "the last row stays";
    // The on-screen keys: up, then choose.
    const TypeKXY up = cb.altWin.kbd->pkToKXY(QStringLiteral("UP"));
    cb.kxy(up);
    EXPECT_EQ(lw->currentRow(), 1);
    cb.kxy(cb.altWin.kbd->pkToKXY(QStringLiteral("ENTER")));
    ASSERT_EQ(entered.count(), 1);
    // The signal passes the chosen row, which is 1 after the move up from row 2.
    EXPECT_EQ(entered.at(0).at(0).toInt(), 1);
    key(&cb, Qt::Key_Escape);
    EXPECT_EQ(left.count(), 1);

    // A double touch chooses.
    QListWidgetItem *item = lw->item(2);
    lw->setCurrentItem(item);
    // The signal is emitted by hand in place of a real double touch. The item is made current
    // first, as a touch would do.
    emit lw->itemDoubleClicked(item);
    ASSERT_EQ(entered.count(), 2);
    EXPECT_EQ(entered.at(1).at(0).toInt(), 2);
    cb.closeWin();
    EXPECT_TRUE(cb.win->isHidden());

    // Closed: navigation keys go to the owner.
    qRegisterMetaType<QKeyEvent *>("QKeyEvent*");
    QSignalSpy upr(&cb, &ComboButton::keyUpr);
    key(&cb, Qt::Key_Down);
    EXPECT_EQ(upr.count(), 1);
}

TEST_F(ChoiceTest, KeyHelpTable)
{
    QWidget owner;
    owner.resize(600, 800);
    // Each line is split at its first hyphen only: "Ctrl+F-поиск-и-замена" gives the key "Ctrl+F"
    // and keeps the later hyphens in the description. A line without a hyphen goes entirely to the
    // key column.
    QStringList help = {QStringLiteral("Enter-Выбор"), QStringLiteral("Esc-Назад"), QStringLiteral("F10/ESC-выход"),
                        QStringLiteral("Ctrl+F-поиск-и-замена"), QStringLiteral("БезДефиса")};
    bool ok = false;
    HelpKlav hk(&help, QStringLiteral("Хозяин"), &owner, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(hk.valid);
    ASSERT_TRUE(hk.table);
    EXPECT_EQ(hk.table->rowCount(), 5);
    EXPECT_EQ(hk.table->columnCount(), 2);
    answerModal([&hk](QWidget *w) {
        const struct
        {
            const char *func, *key;
        } rows[] = {{"Выбор", "Enter"}, {"Назад", "Esc"}, {"выход", "F10/ESC"}, {"поиск-и-замена", "Ctrl+F"},
                    {"", "БезДефиса"}};
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(hk.table->item(r, 0)->text(), QString::fromUtf8(rows[r].func));
            EXPECT_EQ(hk.table->item(r, 1)->text(), QString::fromUtf8(rows[r].key));
        }
        key(w, Qt::Key_Return);
        // The delay gives Enter a chance to close the window if it were going to. F10 then ends
        // exec(). With w as context, the timer is dropped if the window is already gone.
        QTimer::singleShot(20, w, [w]() {
            EXPECT_TRUE(w->isVisible()) << "Enter does nothing";
            key(w, Qt::Key_F10);
        });
    });
    hk.exec();

    QStringList none;
    // Starts as true, so the false expected below must have been written by the constructor.
    bool ok2 = true;
    HelpKlav empty(&none, QString(), &owner, &ok2);
    EXPECT_FALSE(empty.valid);
    EXPECT_FALSE(ok2) << "not a touch terminal";
    // No answerModal is prepared here, so exec() on an invalid object has to return without
    // showing a window.
    empty.exec();
}

TEST_F(ChoiceTest, KeyHelpTableScrollsWhenLong)
{
    QWidget owner;
    owner.resize(600, 600);
    QStringList help;
    for (int i = 1; i <= 20; ++i)
        help << QStringLiteral("F%1-функция %1").arg(i);
    bool ok = false;
    HelpKlav hk(&help, QString(), &owner, &ok);
    ASSERT_TRUE(hk.valid);
    // 21 * 36 = 756 exceeds the owner's height of 600, so the table gets 580 instead.
    EXPECT_EQ(hk.table->height(), 600 - 20) << "21 rows of 36 do not fit: cut to the window";
    EXPECT_EQ(hk.table->rowCount(), 20);
}

TEST_F(ChoiceTest, TextViewer)
{
    IconDir icons;
    QWidget owner;
    owner.resize(1280, 800);
    const QString data = uiFixture(QStringLiteral("ui_viewer"), QString());
    {
        bool ok = false;
        // A missing file does not make construction fail. ok is still true, and the error appears
        // only as the result of exec().
        RedTxtDev v(data + QStringLiteral("nofile.txt"), QStringLiteral("UTF8"), true, QStringLiteral("Отчёт"), &owner,
                    &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(v.exec(), 2);
        EXPECT_FALSE(v.dialog()) << "the window goes with exec";
        EXPECT_EQ(RedTxtDev::getErrText(2), QStringLiteral("Нет файла."));
    }
    QTemporaryDir tmp;
    const QString emptyFile = tmp.filePath(QStringLiteral("empty.txt"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement, leaving 0 bytes.
    QFile(emptyFile).open(QIODevice::WriteOnly);
    {
        bool ok = false;
        RedTxtDev v(emptyFile, QStringLiteral("UTF8"), true, QString(), &owner, &ok);
        EXPECT_EQ(v.exec(), 3);
        EXPECT_EQ(RedTxtDev::getErrText(3), QStringLiteral("Файл пустой."));
        EXPECT_EQ(RedTxtDev::getErrText(9), QStringLiteral("Неизвестная ошибка."));
    }
    {
        bool ok = false;
        RedTxtDev v(data + QStringLiteral("long.txt"), QStringLiteral("UTF8"), true, QString(), &owner, &ok);
        EXPECT_EQ(v.getRecs(), 5);
        // The offsets are known before exec(). The first two records are 1024 apart, the third
        // covers 3001 - 2048 = 953, and the fourth 13.
        EXPECT_EQ(v.lineOffsets(), (QList<int>{0, 1024, 2048, 3001, 3014}));
    }
    {
        bool ok = false;
        RedTxtDev v(data + QStringLiteral("lines.txt"), QStringLiteral("UTF8"), true, QStringLiteral("Строки"),
                    &owner, &ok);
        answerModal([&v](QWidget *w) {
            EXPECT_EQ(v.lineCount(), 40);
            EXPECT_EQ(v.topLine(), 0);
            EXPECT_TRUE(v.textWid()->toPlainText().startsWith(QStringLiteral("строка 1\nстрока 2")));
            // The current line is shown as the text selection, so the selected text tells which
            // line is current.
            EXPECT_EQ(v.textWid()->textCursor().selectedText(), QStringLiteral("строка 1"));
            v.slUp();
            EXPECT_EQ(v.currentLine(), 0) << "Up on the first line stays";
            v.slFileEnd();
            EXPECT_EQ(v.currentLine(), 39);
            // At the end the last page is full: its top line is the line count less one page.
            EXPECT_EQ(v.topLine(), 40 - v.linesPerPage());
            v.slDn();
            EXPECT_EQ(v.currentLine(), 39) << "Down on the last line stays";
            EXPECT_EQ(v.textWid()->textCursor().selectedText(), QStringLiteral("строка 40"));
            v.slPgUp();
            // Paging moves by one line less than a page, so one line stays in view. With 10 lines
            // per page, 39 would become 30.
            EXPECT_EQ(v.currentLine(), 39 - v.linesPerPage() + 1);
            // The on-screen keys: to the start, then back.
            v.kxy(TypeKXY{30, 5, 1});
            EXPECT_EQ(v.currentLine(), 0);
            // This press leaves the window and lets exec() return 0, so it has to come after all
            // the checks.
            v.kxy(TypeKXY{30, 7, 1});
            Q_UNUSED(w);
        });
        EXPECT_EQ(v.exec(), 0);
    }
}
