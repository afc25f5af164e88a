/*
 * Drives the on-screen keyboard of StdKlav the way touches would and checks the captions, the key
 * events and the program keys that come out. Board puts a keyboard in a window, and its run plays
 * one Step: the state keys go through press, then a character key is read with both toTypekey and
 * toKeyEvent. Layout, Caps Lock and symbol mode carry over from step to step, so the rows of a
 * table depend on their order. Layout and Caps Lock are globals, which the fixture saves and puts
 * back.
 */
#include "ui/LetDigKbd.h"

#include <QKeyEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "UiTestUtil.h"
#include "ui/KbdWid.h"
#include "ui/StdKlav.h"
#include "ui/StdWin.h"

namespace {

// One step of a keyboard session: state keys pressed first, then the touched
// key with what it shows and what it gives.
struct Step
{
    const char *stateKeys;   // program keys pressed before, comma-separated
    int x, y;                // the touched character key (block 1)
    const char *caption;     // what the key shows before the touch
    const char *text;        // the text of the key event
    // In the tables this is 0 for Cyrillic letters and for digits, while the standard keyboard
    // gives 'Q' for both "q" and "Q".
    int code;                // the code of toTypekey
};

struct Board
{
    // ASSERT cannot be used in a constructor, so the result of init is kept in ok, and a test
    // checks it before touching klav.kbd.
    Board()
    {
        win.resize(600, 800);
        ok = klav.init(&win);
    }
    QPushButton *key(int k, int x, int y) const { return klav.kbd->getPBKXY(TypeKXY{k, x, y}); }
    // An unknown program key comes back from pkToKXY with k equal to -1. The ASSERT then leaves
    // this method alone, and the caller goes on.
    void press(const QString &pk)
    {
        const TypeKXY kxy = klav.kbd->pkToKXY(pk);
        ASSERT_NE(kxy.k, -1) << pk.toStdString();
        EXPECT_EQ(klav.kbd->toKeyEvent(kxy), nullptr) << "a state key gives no event";
    }
    void run(const Step &s)
    {
        for (const QString &pk : QString::fromUtf8(s.stateKeys).split(QLatin1Char(','), Qt::SkipEmptyParts))
            press(pk);
        QPushButton *pb = key(1, s.x, s.y);
        ASSERT_TRUE(pb);
        EXPECT_EQ(pb->text(), QString::fromUtf8(s.caption)) << s.stateKeys << " " << s.x << "," << s.y;
        const bool shiftBefore = klav.kbd->isShift();
        std::unique_ptr<TypeKey> tk(klav.kbd->toTypekey(TypeKXY{1, s.x, s.y}));
        ASSERT_TRUE(tk);
        EXPECT_EQ(tk->tip, 1);
        EXPECT_EQ(tk->kod, s.code) << s.caption;
        EXPECT_FALSE(klav.kbd->isShift()) << "one character clears Shift";
        // toTypekey has just used up Shift, so it is switched on again for toKeyEvent to meet the
        // same state. That call uses it up too, which is why the next "SHIFT" in a table turns
        // Shift on and not off.
        if (shiftBefore)
            klav.kbd->chgShift();
        std::unique_ptr<QKeyEvent> ev(klav.kbd->toKeyEvent(TypeKXY{1, s.x, s.y}));
        ASSERT_TRUE(ev);
        // A character travels as text alone: the Qt key is 0 even where toTypekey gives a code
        // such as 'Q'.
        EXPECT_EQ(ev->key(), 0);
        EXPECT_EQ(ev->text(), QString::fromUtf8(s.text)) << s.caption;
    }
    // Declared before klav and so destroyed after it, since klav was given this window in init.
    StdWin win{QStringLiteral("Окно"), nullptr};
    StdKlav klav;
    bool ok = false;
};

class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        // Without this a later test in the same process would start in the layout and Caps Lock
        // state left by this one.
        savedRus = rusReg;
        savedCaps = capsLock;
    }
    void TearDown() override
    {
        rusReg = savedRus;
        capsLock = savedCaps;
    }
    ScreenSize screen{600, 800};
    IconDir icons;
    bool savedRus = false, savedCaps = false;
};

} // namespace

TEST_F(KeyboardTest, StandardKeyboardStates)
{
    Board b;
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.klav.type, QStringLiteral("стандартная"));
    EXPECT_TRUE(b.klav.kbd->isRus());
    // RUSLAT in the fifth row holds until the last one. Caps Lock, on from the eighth row, meets
    // Shift in the ninth and the two cancel out, giving "q"; the last row switches both Caps Lock
    // and the layout back, hence "ю". The captions stay in capitals throughout.
    const Step steps[] = {
        {"", 1, 2, "Й", "й", 0},
        {"SHIFT", 1, 2, "Й", "Й", 0},
        {"SHIFT", 2, 1, "!", "!", 0},
        {"", 2, 1, "1", "1", 0},
        {"RUSLAT", 1, 2, "Q", "q", 'Q'},
        {"SHIFT", 1, 2, "Q", "Q", 'Q'},
        {"SHIFT", 11, 2, "{", "{", '{'},
        {"CAPSLOCK", 1, 2, "Q", "Q", 'Q'},
        {"SHIFT", 1, 2, "Q", "q", 'Q'},
        {"CAPSLOCK,RUSLAT", 9, 4, "Ю", "ю", 0},
    };
    for (const Step &s : steps)
        b.run(s);
    EXPECT_TRUE(rusReg) << "the layout is shared with the physical keyboard";
}

TEST_F(KeyboardTest, ProgramKeysAndTab)
{
    Board b;
    ASSERT_TRUE(b.ok);
    const TypeKXY tab = b.klav.kbd->pkToKXY(QStringLiteral("TAB"));
    b.klav.kbd->chgShift();
    std::unique_ptr<QKeyEvent> ev(b.klav.toKeyEvent(tab));
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->key(), int(Qt::Key_Tab));
    EXPECT_EQ(ev->modifiers(), Qt::ShiftModifier);
    EXPECT_FALSE(b.klav.kbd->isShift());
    // The event above cleared Shift, so it is pressed anew for the second route, where Shift with
    // Tab becomes a program key of its own, BACKTAB, instead of a Qt key with a modifier.
    b.klav.kbd->chgShift();
    std::unique_ptr<TypeKey> tk(b.klav.kbd->toTypekey(tab));
    EXPECT_EQ(tk->tip, 2);
    EXPECT_EQ(tk->pk, QStringLiteral("BACKTAB"));
    EXPECT_FALSE(b.klav.kbd->isShift());

    std::unique_ptr<QKeyEvent> home(b.klav.toKeyEvent(b.klav.kbd->pkToKXY(QStringLiteral("CTRL+HOME"))));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->key(), int(Qt::Key_Home));
    EXPECT_EQ(home->modifiers(), Qt::ControlModifier);
    std::unique_ptr<QKeyEvent> enter(b.klav.toKeyEvent(b.klav.kbd->pkToKXY(QStringLiteral("ENTER"))));
    EXPECT_EQ(enter->key(), int(Qt::Key_Enter));

    // The row's own keys only; a key of another block of the window gives nothing.
    EXPECT_EQ(b.klav.getPk(TypeKXY{2, 1, 1}), QStringLiteral("CTRL+ESC"));
    EXPECT_TRUE(b.klav.getPk(TypeKXY{7, 1, 1}).isEmpty());
    b.klav.setKeyNameForEnter(QStringLiteral("Ввод"), nullptr, false);
    EXPECT_EQ(b.klav.kbd->getPBKXY(b.klav.kbd->pkToKXY(QStringLiteral("ENTER")))->text(), QStringLiteral("Ввод"));
}

TEST_F(KeyboardTest, FunctionKeyRow)
{
    Board b;
    ASSERT_TRUE(b.ok);
    const int w = b.klav.fkReset(0);
    // Function key n stands at x = n + 1 of block 2, so F1 is x 2 and F2 is x 3.
    EXPECT_EQ(w, 43);
    EXPECT_TRUE(b.key(2, 2, 1)->isHidden());
    EXPECT_EQ(b.key(2, 2, 1)->text(), QStringLiteral("Ф1"));
    QPushButton *f2 = b.klav.setFK(2, 3, QStringLiteral("Цена\\товара"), -1, QStringLiteral("CENA"), QStringLiteral("KU1"));
    ASSERT_TRUE(f2);
    EXPECT_FALSE(f2->isHidden());
    // Three keys wide, F2 covers the places of F2, F3 and F4: 3 * 43 = 129 pixels.
    EXPECT_EQ(f2->width(), 3 * 43);
    EXPECT_EQ(f2->text(), QStringLiteral("Цена\nтовара"));
    EXPECT_TRUE(b.key(2, 5, 1)->isHidden()) << "F4 under the wide F2";
    EXPECT_EQ(b.klav.getPk(TypeKXY{2, 3, 1}), QStringLiteral("CENA"));
    QPushButton *f10 = b.klav.setFK(10, 5, QStringLiteral("Выход"), 14, QString(), QString());
    EXPECT_EQ(f10->width(), 43) << "10 + 5 passes the row";
    b.klav.balansPsFk();
    // Equality with qMin(14, size) holds just when the size is at most 14, the size given for F10.
    EXPECT_EQ(f2->font().pointSize(), qMin(14, f2->font().pointSize()));
    EXPECT_EQ(f10->font().pointSize(), f2->font().pointSize());
    b.klav.setShiftFK(2, QStringLiteral("Нов.\\цена"));
    // The Shift caption is only stored at first; the key shows it once Shift is on. A backslash in
    // either caption becomes a line break.
    EXPECT_EQ(f2->text(), QStringLiteral("Цена\nтовара"));
    b.klav.kbd->chgShift();
    EXPECT_EQ(f2->text(), QStringLiteral("Нов.\nцена"));
    EXPECT_FALSE(b.klav.setFK(14, 1, QStringLiteral("x"), -1, QString(), QString()));

    // A block without F1.
    StdWin owner(QStringLiteral("Хозяин"), nullptr);
    QList<PbKeyDescr> keys;
    KbdWid kw;
    const Widget blk = kw.kbdWidget(QStringLiteral("Блок/Цифры"), QStringLiteral("kb"), &owner, 1, &keys);
    LetDigKbd digits(blk, &keys, QStringLiteral("Блок/Цифры"), QString());
    const QString before = blk.widget->findChild<QPushButton *>(QStringLiteral("pbK1X2Y1"))->text();
    // With no F1 in the block there is no row to lay out: fkReset answers 0 and must leave the
    // digit captions as they were.
    EXPECT_EQ(digits.fkReset(0), 0);
    EXPECT_EQ(blk.widget->findChild<QPushButton *>(QStringLiteral("pbK1X2Y1"))->text(), before);
    for (PbKeyDescr &d : keys)
        delete d.pkList;
}

TEST_F(KeyboardTest, AlternativeKeyboard)
{
    // Stands before Board because Board's constructor runs init, which has to find the alternative
    // description already in place.
    OwnRegistry reg({QStringLiteral(":/data/sys/stdkbd.xml.alt")});
    ASSERT_TRUE(reg.ok);
    Board b;
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.klav.type, QStringLiteral("альтернативная"));
    // Captions here follow the case, and so does the code: 'a' for "a". Caps Lock from the second
    // row still holds in the third and is released in the fourth; the last row leaves symbol mode
    // on for the checks below.
    const Step steps[] = {
        {"", 1, 1, "й", "й", 0},
        {"CAPSLOCK", 1, 1, "Й", "Й", 0},
        {"RUSLAT", 1, 1, "Q", "Q", 'Q'},
        {"CAPSLOCK", 2, 2, "a", "a", 'a'},
        {"LETSYM", 1, 1, "1", "1", 0},
    };
    for (const Step &s : steps)
        b.run(s);
    ASSERT_TRUE(b.klav.kbd->isSym());
    // Row 3 in symbols: the control keys, with pictures where named.
    EXPECT_EQ(b.key(1, 1, 3)->text(), QStringLiteral("Tab"));
    EXPECT_TRUE(b.key(1, 2, 3)->text().isEmpty());
    EXPECT_FALSE(b.key(1, 2, 3)->icon().isNull());
    EXPECT_EQ(b.key(1, 11, 3)->text(), QStringLiteral(" "));
    std::unique_ptr<QKeyEvent> up(b.klav.toKeyEvent(TypeKXY{1, 2, 3}));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->key(), int(Qt::Key_Up));
    b.klav.setUprKlavVis(false);
    EXPECT_EQ(b.key(1, 1, 3)->text(), QStringLiteral(" "));
    // Back to letters: the icons go, the letters come back.
    b.press(QStringLiteral("LETSYM"));
    EXPECT_TRUE(b.key(1, 2, 3)->icon().isNull());
    // The Enter key keeps its picture.
    QPushButton *enter = b.klav.kbd->getPBKXY(b.klav.kbd->pkToKXY(QStringLiteral("ENTER")));
    b.klav.setKeyNameForEnter(QStringLiteral("Ввод"), nullptr, false);
    EXPECT_TRUE(enter->text().isEmpty());
}

TEST_F(KeyboardTest, MissingKeyboardDescription)
{
    OwnRegistry reg({});
    StdKlav k;
    QWidget w;
    // After a failed init the object must still take calls, answering 0 and null although no
    // keyboard was built.
    EXPECT_FALSE(k.init(&w));
    EXPECT_FALSE(k.init(nullptr));
    EXPECT_EQ(k.fkReset(0), 0);
    EXPECT_EQ(k.toKeyEvent(TypeKXY{1, 1, 1}), nullptr);
}
