/*
 * Checks the key helpers that turn key texts, button names and Qt key events into keys, positions,
 * program keys and characters. The parsing and lookup tests work on local tables, and the lookups
 * hand back pointers to the very lists put in. The layout and Caps Lock tests work through the
 * globals rusReg and capsLock, which the fixture saves before a test and restores after it.
 */
#include "ui/Keys.h"

#include "app/SysLoad.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

struct KeyTextCase
{
    const char *text;
    bool ok;
    int key;
    int modifiers;
};

class KeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysLoad::setRaznConst();
        savedRus = rusReg;
        savedCaps = capsLock;
    }
    void TearDown() override
    {
        rusReg = savedRus;
        capsLock = savedCaps;
    }
    bool savedRus = false;
    bool savedCaps = false;
};

} // namespace

TEST_F(KeysTest, KeyTextsGiveQtKeysAndModifiers)
{
    // A failure always has key -1, but the modifiers tell how far parsing got: -1 when the part
    // before the plus is no known modifier ("Meta+F1", "F+1"), 0 otherwise. Names are
    // case-sensitive, so "escape" fails, and function keys run from F1 to F35. A lone "+" is a
    // character, not a separator, and "Ж" is accepted with key 0.
    const KeyTextCase cases[] = {
        {"Alt+Return", true, Qt::Key_Return, Qt::AltModifier},
        {"Shift+Enter", true, Qt::Key_Enter, Qt::ShiftModifier},
        {"Ctrl+Home", true, Qt::Key_Home, Qt::ControlModifier},
        {"Ctrl+A", true, 'A', Qt::ControlModifier},
        {"Escape", true, Qt::Key_Escape, 0},
        {"PgDn", true, Qt::Key_PageDown, 0},
        {"Period", true, 46, 0},
        {"F1", true, Qt::Key_F1, 0},
        {"F34", true, Qt::Key_F34, 0},
        {"F35", true, Qt::Key_F35, 0},
        {"5", true, 53, 0},
        {"+", true, 43, 0},
        {"Ж", true, 0, 0},
        {"Meta+F1", false, -1, -1},
        {"Ctrl+Alt+F5", false, -1, 0},
        {"F0", false, -1, 0},
        {"F36", false, -1, 0},
        {"F1a", false, -1, 0},
        {"F+1", false, -1, -1},
        {"escape", false, -1, 0},
        {"", false, -1, 0},
    };
    for (const KeyTextCase &c : cases) {
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails the check in both directions.
        bool ok = !c.ok;
        const KbKey k = keyTextToKbKey(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(k.key, c.key) << c.text;
        EXPECT_EQ(k.modifiers, c.modifiers) << c.text;
    }
}

TEST_F(KeysTest, KeyPositionsParseFromTextsAndButtonNames)
{
    const TypeKXY a = toKXY("K300X1Y2");
    EXPECT_EQ(a.k, 300);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(a.toString(), "K300X1Y2");
    // The "pb" that button names begin with is skipped, so a button's object name gives its
    // position directly.
    EXPECT_EQ(toKXY("pbK900X12Y0"), (TypeKXY{900, 12, 0}));
    // A missing part or a non-digit in a number gives k equal to -1, which callers test for.
    EXPECT_EQ(toKXY("K12X3").k, -1);
    EXPECT_EQ(toKXY("KaX1Y2").k, -1);
    EXPECT_EQ(toKXY("K1X2Yb").k, -1);
    EXPECT_EQ(toKXY("").k, -1);
}

TEST_F(KeysTest, OnScreenKeyLookupsTakeTheFirstEntryAtAPosition)
{
    QStringList vvod{"VVOD", "ITOG"};
    QStringList empty;
    QStringList later{"SBROS"};
    // Position {300, 1, 0} is there twice on purpose, and the last entry has no list at all; both
    // must read as an empty program key.
    QList<PbKeyDescr> list{{{300, 0, 0}, &vvod}, {{300, 1, 0}, &empty}, {{300, 1, 0}, &later},
                           {{300, 2, 0}, nullptr}};

    EXPECT_EQ(getPkList({300, 0, 0}, &list), &vvod);
    EXPECT_EQ(getPk({300, 0, 0}, &list), "VVOD");
    // The first entry wins even when its list is empty.
    EXPECT_EQ(getPk({300, 1, 0}, &list), "");
    EXPECT_EQ(getPk({300, 2, 0}, &list), "");
    EXPECT_EQ(getPkList({301, 0, 0}, &list), nullptr);
    EXPECT_EQ(getPk({300, 0, 0}, nullptr), "");

    // The entry gets a new list holding just "VVERH" instead of a change in the old one, which
    // other entries may share.
    EXPECT_TRUE(setPkRepr({300, 0, 0}, &list, "VVERH"));
    EXPECT_EQ(getPk({300, 0, 0}, &list), "VVERH");
    EXPECT_EQ(getPkList({300, 0, 0}, &list)->size(), 1);
    EXPECT_EQ(vvod, (QStringList{"VVOD", "ITOG"})); // the shared old list stays intact
    EXPECT_FALSE(setPkRepr({5, 5, 5}, &list, "X"));
    // Only this list was allocated, by setPkRepr; the others are local variables and must not be
    // deleted.
    delete list[0].pkList;
}

TEST_F(KeysTest, ProgramKeyTableMatchesKeyAndModifiers)
{
    QStringList f1{"HELPKLAV"};
    QStringList altF1{"MENU", "SBROS"};
    QList<KbKeyDescr> *saved = kbkeylist;
    QList<KbKeyDescr> table{{{Qt::Key_F1, 0}, &f1}, {{Qt::Key_F1, Qt::AltModifier}, &altF1}};
    // The global points at a local table from here on, so it has to be put back before the test
    // returns. The checks in between are EXPECT, which do not leave the test early.
    kbkeylist = &table;
    EXPECT_EQ(kbkToPkList({Qt::Key_F1, 0}), &f1);
    EXPECT_EQ(kbkToPkList({Qt::Key_F1, Qt::AltModifier}), &altF1);
    // Modifiers must match exactly: Shift+F1 does not fall back to the entry of plain F1.
    EXPECT_EQ(kbkToPkList({Qt::Key_F1, Qt::ShiftModifier}), nullptr);
    kbkeylist = nullptr;
    EXPECT_EQ(kbkToPkList({Qt::Key_F1, 0}), nullptr);
    kbkeylist = saved;
}

TEST_F(KeysTest, AltShiftSwitchesTheLayoutAndCapsLockToggles)
{
    rusReg = false;
    capsLock = false;
    const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;

    // As the window system delivers them: the state before the press; the
    // event reports the pressed modifier key as held too.
    QKeyEvent shiftWithAlt(QEvent::KeyPress, Qt::Key_Shift, Qt::AltModifier);
    // Qt flips the pressed modifier's own bit in modifiers(), so Shift pressed with Alt held reads
    // as Alt+Shift. The test rests on this and stops if it does not hold.
    ASSERT_EQ(shiftWithAlt.modifiers(), altShift);
    EXPECT_TRUE(pereklRusLat(&shiftWithAlt));
    EXPECT_TRUE(rusReg);
    QKeyEvent altWithShift(QEvent::KeyPress, Qt::Key_Alt, Qt::ShiftModifier);
    EXPECT_TRUE(pereklRusLat(&altWithShift));
    EXPECT_FALSE(rusReg);

    QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, altShift);
    EXPECT_FALSE(pereklRusLat(&ctrl));
    // With Control already in the state, the flip takes it out and modifiers() reads exactly
    // Alt+Shift. The layout must still stay, so the pressed key counts as well as the modifiers.
    QKeyEvent ctrl2(QEvent::KeyPress, Qt::Key_Control, altShift | Qt::ControlModifier);
    EXPECT_FALSE(pereklRusLat(&ctrl2));
    QKeyEvent shiftOnly(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_FALSE(pereklRusLat(&shiftOnly));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, altShift);
    EXPECT_FALSE(pereklRusLat(&letter));
    EXPECT_FALSE(rusReg);

    QKeyEvent caps(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    EXPECT_TRUE(pereklRusLat(&caps));
    EXPECT_TRUE(capsLock);
    EXPECT_TRUE(pereklRusLat(&caps));
    EXPECT_FALSE(capsLock);

    // Set to Russian first, since the layout is already Latin here and toLat would otherwise have
    // nothing to change.
    rusReg = true;
    toLat();
    EXPECT_FALSE(rusReg);
}

TEST_F(KeysTest, KeyPressesGiveCharactersOfTheCurrentLayout)
{
    struct Case
    {
        bool rus;
        bool caps;
        int key;
        Qt::KeyboardModifiers mods;
        const char *text;
        const char *expected;
    };
    // Caps Lock and Shift cancel out, so "Q" with both gives "й". In the Russian layout signs are
    // mapped too and digits pass through, whereas in the Latin one only letters give text: "5" and
    // "," come back empty. Caps Lock is taken from the global, not from the event's text.
    const Case cases[] = {
        {true, false, Qt::Key_Q, Qt::NoModifier, "q", "й"},
        {true, false, Qt::Key_Q, Qt::ShiftModifier, "Q", "Й"},
        {true, true, Qt::Key_Q, Qt::NoModifier, "q", "Й"},
        {true, true, Qt::Key_Q, Qt::ShiftModifier, "Q", "й"},
        {true, false, Qt::Key_BracketLeft, Qt::NoModifier, "[", "х"},
        {true, false, Qt::Key_BraceLeft, Qt::ShiftModifier, "{", "Х"},
        {true, false, Qt::Key_QuoteLeft, Qt::NoModifier, "`", "ё"},
        {true, false, Qt::Key_At, Qt::ShiftModifier, "@", "\""},
        {true, false, Qt::Key_NumberSign, Qt::ShiftModifier, "#", "№"},
        {true, false, Qt::Key_Slash, Qt::NoModifier, "/", "."},
        {true, false, Qt::Key_Question, Qt::ShiftModifier, "?", ","},
        {true, false, Qt::Key_Bar, Qt::ShiftModifier, "|", "/"},
        {true, false, Qt::Key_M, Qt::NoModifier, "m", "ь"},
        {true, false, Qt::Key_5, Qt::NoModifier, "5", "5"},
        {true, false, Qt::Key_Return, Qt::NoModifier, "\r", ""},
        {false, false, Qt::Key_Q, Qt::NoModifier, "q", "q"},
        {false, false, Qt::Key_Q, Qt::ShiftModifier, "Q", "Q"},
        {false, true, Qt::Key_Q, Qt::NoModifier, "q", "Q"},
        {false, false, Qt::Key_5, Qt::NoModifier, "5", ""},
        {false, false, Qt::Key_Comma, Qt::NoModifier, ",", ""},
    };
    for (const Case &c : cases) {
        rusReg = c.rus;
        capsLock = c.caps;
        QKeyEvent ev(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
        EXPECT_EQ(latToRus(&ev), QString::fromUtf8(c.expected))
            << c.text << " rus=" << c.rus << " caps=" << c.caps;
    }
}

TEST_F(KeysTest, LineEditReceivesCharactersOnlyWithFlagZero)
{
    QLineEdit le;
    le.setText("12");
    // Only this call adds a character: flag 1 is ignored, and a null line edit must be tolerated.
    leEmit(&le, '3', 0);
    leEmit(&le, '4', 1);
    leEmit(nullptr, '5', 0);
    EXPECT_EQ(le.text(), "123");
}
