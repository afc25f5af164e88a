// Windows as a person sees them. With Z7_SHOT_DIR set (run under xvfb-run)
// each window is also saved there as a PNG to look at; nothing is kept.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "UiTestUtil.h"
#include "ui/ComboButton.h"
#include "ui/DlgErrWin.h"
#include "ui/KbdWid.h"
#include "ui/PopupWins.h"
#include "ui/StdKlav.h"
#include "ui/LetDigKbd.h"
#include "ui/StdWin.h"
#include "ui/WidGeometry.h"

// The window is built in two steps from descriptions: the outer keyboard widget inside win, then a
// block of keys inside that widget. Both steps are given the same keys list, which the test cleans
// up at the end.
TEST(Screenshot, DeskLikeWindowWithKeys)
{
    ASSERT_TRUE(loadUiDescriptions());
    ScreenSize screen(800, 600);
    StdWin win(QStringLiteral("Снимок"), nullptr);
    win.resize(800, 600);
    QList<PbKeyDescr> keys;
    KbdWid kw;
    const Widget w = kw.widkbdWidget(QStringLiteral("Тест/Окно"), QStringLiteral("Win"), &win, nullptr, 0, &keys);
    ASSERT_TRUE(w.widget);
    KbdWid kb;
    const Widget block = kb.kbdWidget(QStringLiteral("Блок/Цифры"), QStringLiteral("kb"), w.widget, 1, &keys);
    ASSERT_TRUE(block.widget);
    block.widget->move(100, 0);
    setWidVisible(w);
    win.show();
    // Showing a window only asks the platform for it. The test waits until it is exposed before
    // checking visibility and taking the picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    // The key is found by its object name, which carries its numbers: K1, X3, Y1.
    auto *pb = block.widget->findChild<QPushButton *>(QStringLiteral("pbK1X3Y1"));
    ASSERT_TRUE(pb);
    EXPECT_TRUE(pb->isVisible());
    EXPECT_GE(pb->height(), 100) << "touch keys are large";
    shoot(&win, QStringLiteral("desk"));
    // The list holds its entries by value, but pkList is a raw pointer that the list does not
    // free.
    for (PbKeyDescr &d : keys)
        delete d.pkList;
}

TEST(Screenshot, MessageDialog)
{
    ASSERT_TRUE(loadUiDescriptions());
    ScreenSize screen(800, 600);
    IconDir icons;
    // errCase does not return until the dialog is answered, so the handler has to be in place
    // before the call. It takes the picture while the dialog is open, then clicks pbOK, which
    // gives the 1 expected below.
    answerModal([](QWidget *w) {
        auto *d = qobject_cast<DlgErrWin *>(w);
        // A failed ASSERT here leaves the lambda, not the test.
        ASSERT_TRUE(d);
        EXPECT_GE(d->pbOK->height(), 60) << "large keys";
        shoot(w, QStringLiteral("dialog"));
        d->pbOK->click();
    });
    EXPECT_EQ(errCase(QStringLiteral("Ошибка фискального регистратора"),
                      QStringLiteral("Нет связи с ФР.\nПроверьте кабель и питание."), QStringLiteral("Продолжить"),
                      QStringLiteral("Прервать"), true),
              1);
}

TEST(Screenshot, StandardKeyboards)
{
    ASSERT_TRUE(loadUiDescriptions());
    ScreenSize screen(800, 600);
    IconDir icons;
    for (const char *variant : {"std", "alt"}) {
        // Declared before the window and the keyboard, so it is destroyed after them and the
        // alternative description stays in force for the whole pass. For "std" it stays null and
        // the descriptions loaded above are used.
        std::unique_ptr<OwnRegistry> reg;
        if (qstrcmp(variant, "alt") == 0)
            reg.reset(new OwnRegistry({QStringLiteral(":/data/sys/stdkbd.xml.alt")}));
        StdWin win(QStringLiteral("Окно"), nullptr);
        win.resize(800, 600);
        StdKlav klav;
        ASSERT_TRUE(klav.init(&win));
        klav.fkClear(0);
        klav.setFK(0, 1, QStringLiteral("Вых"), -1, QString(), QString());
        klav.setFK(1, 1, QStringLiteral("Помощь"), -1, QString(), QString());
        klav.setFK(2, 2, QStringLiteral("Поиск\\товара"), -1, QString(), QString());
        klav.setFK(13, 1, QStringLiteral("Отм"), -1, QString(), QString());
        setWidVisible(klav.block);
        win.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
        // The key may be absent from a layout, so the pointer is checked before its text and
        // height are read.
        QPushButton *letter = klav.kbd->getPBKXY(TypeKXY{1, 1, 2});
        ASSERT_TRUE(letter);
        EXPECT_FALSE(letter->text().isEmpty());
        EXPECT_GE(letter->height(), 40) << "touch keys are large";
        shoot(&win, QStringLiteral("keyboard_") + QString::fromLatin1(variant));
        if (qstrcmp(variant, "alt") == 0) {
            // The same window is pictured twice for "alt", before and after this switch, so that
            // both sets of keys can be looked at.
            klav.kbd->chgLetSym();
            shoot(&win, QStringLiteral("keyboard_alt_sym"));
        }
    }
}

TEST(Screenshot, ChoiceWindow)
{
    ASSERT_TRUE(loadUiDescriptions());
    ScreenSize screen(600, 800);
    QWidget editor;
    editor.resize(600, 800);
    bool ok = false;
    // ok starts false, so the check below passes only if the constructor set it. cb is a child of
    // editor but lives on the stack: declared later, it is destroyed first and detaches itself. In
    // the opposite order the parent would delete a stack object.
    ComboButton cb(&editor, &ok, 0, 600, QStringLiteral("CENTER"), true);
    ASSERT_TRUE(ok);
    cb.setAltWinItems(QStringLiteral("Система налогообложения"),
                      {QStringLiteral("Общая"), QStringLiteral("Упрощённая доход"),
                       QStringLiteral("Упрощённая доход минус расход"), QStringLiteral("Патентная")},
                      1);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Nothing about the look is asserted; the picture is there for a person to judge.
    shoot(&editor, QStringLiteral("choice"));
}
