/*
 * Sends made-up key presses straight to KasWin, StdWin and PoiskWin windows and compares the
 * InPsKey records they emit with the expected ones. The fixture builds the key table, the windows
 * get a pointer to it, press delivers an event and Owner collects the answer, so a result can be
 * read right after the press. The later cases turn to buttons, the input-window pointer, LineEdit
 * and MLabel. KasWin::f8toGS1, rusReg and capsLock are shared by the whole process, so a case that
 * changes them has to leave them as it found them.
 */
#include "ui/StdWin.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "app/SysLoad.h"
#include "desk/Tellor.h"
#include "ui/KasWin.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"

namespace {

// One row of the key table. The pk text may name several program keys split by commas: the window
// answers the F6 row "SBROS,ITOG" with two records, in that order.
KeyToPkDescr entry(int key, int mods, const char *pk)
{
    KeyToPkDescr d;
    d.kbk.key = key;
    d.kbk.modifiers = mods;
    d.pk = QString::fromUtf8(pk);
    return d;
}

// Records what a window hands to its owner.
template <class W>
struct Owner
{
    explicit Owner(W *w)
    {
        // The connection has no context object, so it lasts as long as the window and not as long
        // as the Owner. Declare the Owner after its window and send no key once the Owner is gone.
        QObject::connect(w, &W::snInPsKey, [this](InPsKey k) { got.append(k); });
    }
    QList<InPsKey> got;
};

void press(QWidget *w, int key, Qt::KeyboardModifiers mods, const QString &text)
{
    QKeyEvent ev(QEvent::KeyPress, key, mods, text);
    // sendEvent calls the window's handler before it returns and does not take the event over, so
    // the event can live on the stack. The window needs neither focus nor to be shown.
    QCoreApplication::sendEvent(w, &ev);
}

struct KasCase
{
    // A plain int, because the cases also pass Cyrillic letter codes and 0, which have no Qt::Key
    // name.
    int key;
    Qt::KeyboardModifiers mods;
    const char *text;
    QList<InPsKey> expect;
};

class StdWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qRegisterMetaType<InPsKey>();
        SysLoad::setRaznConst();
        // Return stands here twice and differs only by its modifiers, so a lookup has to compare
        // both parts of the key. F4, F8 and F9 have no row on purpose: the cases use them as
        // unknown keys.
        table = {entry(Qt::Key_F5, 0, "F5"),
                 entry(Qt::Key_F6, 0, "SBROS,ITOG"),
                 entry(Qt::Key_Return, 0, "ENTER"),
                 entry(Qt::Key_Return, Qt::ShiftModifier, "SHIFTENTER"),
                 entry('A', 0, "BUKVA_A"),
                 entry(Qt::Key_X, Qt::AltModifier, "ALTX"),
                 entry(Qt::Key_Escape, 0, "ESC")};
    }
    QList<KeyToPkDescr> table;
};

} // namespace

TEST_F(StdWinTest, DeskWindowTranslatesKeys)
{
    const QString rusA = QStringLiteral("Й");
    // A table hit carries -1 and an empty text, and it wins over the typed character: Alt+X with
    // "x" gives ALTX. Without a hit a character gives its own code, as "7" gives 55, and a
    // Cyrillic letter gives the Latin key in its place: 0x0419 becomes "Q", 81, with the Russian
    // letter kept in the last field. The keypad 5 without text, Alt+F4 and F8 give nothing.
    const KasCase cases[] = {
        {0x0419, Qt::NoModifier, "Й", {InPsKey("Q", 81, 3, rusA)}},
        {0x042E, Qt::NoModifier, "ю", {InPsKey(".", 46, 3, QStringLiteral("ю"))}},
        {Qt::Key_F6, Qt::NoModifier, "", {InPsKey("SBROS", -1, 3, ""), InPsKey("ITOG", -1, 3, "")}},
        {Qt::Key_F4, Qt::AltModifier, "", {}},
        {Qt::Key_X, Qt::AltModifier, "x", {InPsKey("ALTX", -1, 3, "")}},
        {Qt::Key_F35, Qt::NoModifier, "", {InPsKey("SCANER", Qt::Key_F35, 2, "SCANER")}},
        {Qt::Key_F34, Qt::NoModifier, "", {InPsKey("MAGNKARTA", Qt::Key_F34, 1, "MAGNKARTA")}},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", {InPsKey("BACKSPACE", Qt::Key_Backspace, 3, "BACKSPACE")}},
        {0, Qt::NoModifier, "\x1d", {InPsKey("GS1", 29, 3, "GS1")}},
        {Qt::Key_5, Qt::KeypadModifier, "5", {InPsKey("5", 53, 3, "5")}},
        {Qt::Key_5, Qt::KeypadModifier, "", {}},
        {Qt::Key_F8, Qt::NoModifier, "", {}},
        {Qt::Key_7, Qt::NoModifier, "7", {InPsKey("7", 55, 3, "7")}},
    };
    for (const KasCase &c : cases) {
        // A fresh window for each case, since a window remembers keys: a line feed is treated
        // differently after a carriage return.
        KasWin win(&table);
        Owner<KasWin> owner(&win);
        press(&win, c.key, c.mods, QString::fromUtf8(c.text));
        EXPECT_EQ(owner.got, c.expect) << "key " << std::hex << c.key;
    }
}

TEST_F(StdWinTest, ScannerLineEnds)
{
    KasWin win(&table);
    Owner<KasWin> owner(&win);
    // A scanner may end a code with CR LF. The LF that follows the CR is swallowed, or one scan
    // would confirm twice.
    press(&win, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    press(&win, Qt::Key_Enter, Qt::NoModifier, QStringLiteral("\n"));
    ASSERT_EQ(owner.got.size(), 1) << "CR LF gives one Return";
    EXPECT_EQ(owner.got.at(0).pk, QStringLiteral("ENTER"));

    // With an empty table neither LF nor Shift with CR finds a row, and neither is passed on as a
    // character.
    QList<KeyToPkDescr> none;
    KasWin plain(&none);
    Owner<KasWin> o2(&plain);
    press(&plain, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\n"));
    press(&plain, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    // The earlier CR and LF leave nothing behind that would swallow this press, and Shift selects
    // the second Return row.
    press(&win, Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    // LF alone is the keypad Enter (nothing in an empty table, no character).
    EXPECT_TRUE(o2.got.isEmpty());
    ASSERT_EQ(owner.got.size(), 2);
    EXPECT_EQ(owner.got.at(1).pk, QStringLiteral("SHIFTENTER"));
}

TEST_F(StdWinTest, F8IsTheGroupSeparatorOnlyWhenTheDeskSaysSo)
{
    KasWin win(&table);
    Owner<KasWin> owner(&win);
    // Also a precondition: a Tellor left alive by another test would have the function set
    // already.
    EXPECT_FALSE(KasWin::f8toGS1);
    {
        // The inner block bounds the life of the desk, so that its destructor runs before the last
        // check.
        Tellor desk;
        ASSERT_TRUE(KasWin::f8toGS1);
        press(&win, Qt::Key_F8, Qt::NoModifier, QString());
        EXPECT_TRUE(owner.got.isEmpty()) << "the desk's setting is off";
        // Replaces the function that the desk installed. The desk still clears it on destruction,
        // so the replacement does not reach later tests.
        KasWin::f8toGS1 = []() { return true; };
        press(&win, Qt::Key_F8, Qt::NoModifier, QString());
        ASSERT_EQ(owner.got.size(), 1);
        EXPECT_EQ(owner.got.at(0), InPsKey("GS1", 29, 3, "GS1"));
    }
    EXPECT_FALSE(KasWin::f8toGS1) << "the desk gone, F8 is an ordinary key";
}

TEST_F(StdWinTest, PlainWindowAndDialogRules)
{
    StdWin win(QStringLiteral("Окно"), &table);
    Owner<StdWin> o(&win);
    // The keypad flag does not spoil the match with a row whose modifiers are 0.
    press(&win, Qt::Key_F5, Qt::KeypadModifier, QString());
    press(&win, Qt::Key_F35, Qt::NoModifier, QString());
    press(&win, 'b', Qt::NoModifier, QStringLiteral("b"));
    // Shift+A finds no row here and is dropped even though it has a text, while PoiskWin below
    // answers the same press with BUKVA_A.
    press(&win, 'A', Qt::ShiftModifier, QStringLiteral("A"));
    EXPECT_EQ(o.got, (QList<InPsKey>{InPsKey("F5", -1, 3, ""), InPsKey("SCANER", Qt::Key_F35, 2, ""),
                                     InPsKey("b", 'b', 3, "")}));

    PoiskWin dlg(QStringLiteral("Диалог"), &table);
    Owner<PoiskWin> od(&dlg);
    press(&dlg, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    press(&dlg, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_TRUE(od.got.isEmpty()) << "without the report-Enter flag Return is dropped";
    press(&dlg, 'A', Qt::ShiftModifier, QStringLiteral("A"));
    press(&dlg, Qt::Key_F9, Qt::NoModifier, QString());
    press(&dlg, Qt::Key_Escape, Qt::NoModifier, QString());
    EXPECT_EQ(od.got, (QList<InPsKey>{InPsKey("BUKVA_A", -1, 3, ""), InPsKey("ESC", -1, 3, "")}));

    // With the fourth argument true both Enter keys are reported as ENTER, each with its own Qt
    // key code instead of the -1 of a table hit.
    PoiskWin rep(QStringLiteral("Отчёт"), &table, nullptr, true);
    Owner<PoiskWin> orep(&rep);
    press(&rep, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    press(&rep, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_EQ(orep.got, (QList<InPsKey>{InPsKey("ENTER", Qt::Key_Return, 3, ""),
                                        InPsKey("ENTER", Qt::Key_Enter, 3, "")}));

    // With the fifth argument true the key goes out through emitKey alone: F5 has a row in the
    // table, yet no InPsKey follows.
    PoiskWin raw(QStringLiteral("Сырой"), &table, nullptr, false, true);
    Owner<PoiskWin> oraw(&raw);
    int rawKeys = 0;
    // Counts the signals and does not keep the pointer, because the event lives on the stack of
    // press.
    QObject::connect(&raw, &PoiskWin::emitKey, [&](QKeyEvent *) { ++rawKeys; });
    press(&raw, Qt::Key_F5, Qt::NoModifier, QString());
    EXPECT_EQ(rawKeys, 1);
    EXPECT_TRUE(oraw.got.isEmpty());
}

TEST_F(StdWinTest, TouchedKeysByTheirNames)
{
    StdWin win(QStringLiteral("Окно"), &table);
    QList<TypeKXY> got;
    QObject::connect(&win, &StdWin::kbkxy, [&](TypeKXY k) { got.append(k); });
    auto *good = new QPushButton(&win);
    // The three numbers are read from the object name: K2, X14 and Y1 become {2, 14, 1}. A name of
    // another form, such as pbOK, emits nothing.
    good->setObjectName(QStringLiteral("pbK2X14Y1"));
    QObject::connect(good, SIGNAL(clicked()), &win, SLOT(pbClicked()));
    auto *bad = new QPushButton(&win);
    bad->setObjectName(QStringLiteral("pbOK"));
    QObject::connect(bad, SIGNAL(clicked()), &win, SLOT(pbClicked()));
    good->click();
    bad->click();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got.at(0), (TypeKXY{2, 14, 1}));
    // The first constructor argument becomes the object name; the window title stays the standard
    // one.
    EXPECT_EQ(win.objectName(), QStringLiteral("Окно"));
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Стандартное окно"));
}

TEST_F(StdWinTest, DeletedInputWindowIsForgotten)
{
    auto *w = new QWidget;
    pwidScMc = w;
    EXPECT_EQ(pwidScMc.data(), w);
    // The pointer must turn null by itself, because nothing here resets it after the delete.
    delete w;
    EXPECT_TRUE(pwidScMc.isNull());
}

// A key a line does not take goes on to its window under either layout; a
// line that takes it types it.
TEST_F(StdWinTest, AKeyTheLineDoesNotTakeReachesItsWindow)
{
    // Records the presses that the line has ignored, which Qt then offers to the parent widget.
    struct Window : QWidget {
        QList<int> got;
        void keyPressEvent(QKeyEvent *ev) override { got.append(ev->key()); }
    };
    struct Case {
        bool rus;
        Qt::Key key;
        bool readOnly;
        const char *typed;
    };
    const Case cases[] = {
        {false, Qt::Key_1, true, ""}, {true, Qt::Key_1, true, ""}, {true, Qt::Key_Q, true, ""},
        {false, Qt::Key_Q, true, ""}, {true, Qt::Key_1, false, "1"},
    };
    const bool savedRus = rusReg, savedCaps = capsLock;
    // Caps lock would change the case of typed letters, so it is held off while the layout varies.
    capsLock = false;
    for (const Case &c : cases) {
        Window win;
        auto *le = new LineEdit(&win);
        le->setReadOnly(c.readOnly);
        rusReg = c.rus;
        QTest::keyClick(le, c.key);
        const QList<int> reached = c.readOnly ? QList<int>{c.key} : QList<int>{};
        EXPECT_EQ(win.got, reached) << (c.rus ? "Russian " : "Latin ") << c.key;
        EXPECT_EQ(le->text(), QString::fromLatin1(c.typed)) << (c.rus ? "Russian " : "Latin ") << c.key;
    }
    rusReg = savedRus;
    capsLock = savedCaps;
}

TEST_F(StdWinTest, LineEditAndTouchLabel)
{
    const bool savedRus = rusReg;
    const bool savedCaps = capsLock;
    capsLock = false;
    qRegisterMetaType<QKeyEvent *>("QKeyEvent*");
    LineEdit le;
    QSignalSpy help(&le, &LineEdit::sgHelp);
    le.setText(QStringLiteral("abc"));
    le.selectAll();
    // Copy and cut with the whole text selected must leave "abc" in place, which the check after
    // F1 confirms.
    QTest::keyClick(&le, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&le, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&le, Qt::Key_F1);
    EXPECT_EQ(help.count(), 1);
    EXPECT_EQ(le.text(), QStringLiteral("abc"));
    le.clear();
    // With the Russian layout on, Key_Q types the letter in its place, in lower case since caps
    // lock is off. Both flags are put back before the text is checked.
    rusReg = true;
    QTest::keyClick(&le, Qt::Key_Q, Qt::NoModifier);
    rusReg = savedRus;
    capsLock = savedCaps;
    EXPECT_EQ(le.text(), QStringLiteral("й"));

    MLabel lb;
    QSignalSpy pressed(&lb, &MLabel::mousePressLeftButton);
    QSignalSpy released(&lb, &MLabel::mouseReleaseLeftButton);
    QTest::mouseClick(&lb, Qt::RightButton);
    EXPECT_EQ(pressed.count(), 0);
    QTest::mouseClick(&lb, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
}
