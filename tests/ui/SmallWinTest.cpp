// The key-table dialog and the label push button.
#include "app/SysLoad.h"
#include "ui/AvtWinDlg.h"
#include "ui/MPushButton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Events are handed straight to keyPressEvent, so the dialog needs neither showing nor focus. Each
// row says whether a key gives a signal and with which name, code and source number.
TEST(AvtWinDlg, KeysBecomeInputEvents)
{
    QList<KeyToPkDescr> table;
    table.append({KbKey{Qt::Key_F2, 0}, "VIHOD"});
    table.append({KbKey{Qt::Key_Plus, 0}, "PLUS"});
    // Qt reports a letter key by its capital's code point, so typing "ж" arrives as key 0x0416
    // with the small letter as text.
    table.append({KbKey{0x0416, 0}, "ZHE"});  // a Cyrillic letter mapped by the table
    AvtWinDlg dlg("Тест", &table);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        bool sent;
        InPsKey expect;
    };
    // Keys found in the table are sent with code -1 and source 3, while F34, F35, both Enter keys
    // and a plain A keep Qt's code. The keypad plus matches an entry without modifiers, so the
    // keypad flag does not count. Shift+A, the unmapped letter 0x0417 and the unmapped F3 send
    // nothing.
    const QList<Case> cases{
        {Qt::Key_F34, Qt::NoModifier, "", true, InPsKey("MAGNKARTA", Qt::Key_F34, 1, "")},
        {Qt::Key_F35, Qt::NoModifier, "", true, InPsKey("SCANER", Qt::Key_F35, 2, "")},
        {Qt::Key_Return, Qt::NoModifier, "\r", true, InPsKey("ENTER", Qt::Key_Return, 2, "")},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", true, InPsKey("ENTER", Qt::Key_Enter, 2, "")},
        {Qt::Key_F2, Qt::NoModifier, "", true, InPsKey("VIHOD", -1, 3, "")},
        {Qt::Key_Plus, Qt::KeypadModifier, "+", true, InPsKey("PLUS", -1, 3, "")},
        {Qt::Key_A, Qt::NoModifier, "a", true, InPsKey("A", Qt::Key_A, 3, "")},
        {Qt::Key_A, Qt::ShiftModifier, "A", false, InPsKey()},
        {0x0416, Qt::NoModifier, "ж", true, InPsKey("ZHE", -1, 3, "")},
        {0x0417, Qt::NoModifier, "з", false, InPsKey()},
        {Qt::Key_F3, Qt::NoModifier, "", false, InPsKey()},
    };
    for (const Case &c : cases) {
        // A new spy for each row keeps its count at 0 or 1, untouched by earlier keys.
        QSignalSpy spy(&dlg, &AvtWinDlg::snInPsKey);
        QKeyEvent ev(QEvent::KeyPress, c.key, c.mods, c.text);
        dlg.keyPressEvent(&ev);
        ASSERT_EQ(spy.size(), c.sent ? 1 : 0) << std::hex << c.key;
        if (c.sent) {
            const InPsKey got = spy.at(0).at(0).value<InPsKey>();
            EXPECT_EQ(got.pk, c.expect.pk);
            EXPECT_EQ(got.kod, c.expect.kod) << c.expect.pk.toStdString();
            EXPECT_EQ(got.ist, c.expect.ist) << c.expect.pk.toStdString();
            // The typed text is not passed on, even for A, whose event carries "a".
            EXPECT_TRUE(got.txt.isEmpty());
        }
    }
}

TEST(AvtWinDlg, ModeRunningOrNoTableAndTouchedKeys)
{
    // The table is empty but not null, so the silence checked below comes from the running mode
    // and not from a missing table. Return is a key that is sent without a table entry when no
    // mode is set.
    QList<KeyToPkDescr> table;
    AvtWinDlg dlg("Тест", &table);
    QSignalSpy spy(&dlg, &AvtWinDlg::snInPsKey);
    for (const char *mode : {"Кассир", "Админ", "СисАдмин"}) {
        prgRegim = QString::fromUtf8(mode);
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        dlg.keyPressEvent(&ev);
    }
    // prgRegim is a global: left set, it would silence the rest of this test and any later one
    // that expects key signals.
    prgRegim.clear();
    EXPECT_EQ(spy.size(), 0);

    AvtWinDlg bare("Без таблицы", nullptr);
    QSignalSpy bareSpy(&bare, &AvtWinDlg::snInPsKey);
    // A is sent by name when there is a table, so its silence here shows that a null table turns
    // key input off.
    QKeyEvent ev(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    bare.keyPressEvent(&ev);
    EXPECT_EQ(bareSpy.size(), 0);

    QPushButton *pb = new QPushButton(&dlg);
    // pbClicked has to learn which key was touched from the sender's name: "pbK300X2Y3" becomes k
    // 300, x 2, y 3. The name must be set before the click, and the three-digit part shows that k
    // is not limited to one digit.
    pb->setObjectName("pbK300X2Y3");
    QObject::connect(pb, SIGNAL(clicked()), &dlg, SLOT(pbClicked()));
    QSignalSpy kxy(&dlg, &AvtWinDlg::kbkxy);
    pb->click();
    ASSERT_EQ(kxy.size(), 1);
    const TypeKXY got = kxy.at(0).at(0).value<TypeKXY>();
    EXPECT_EQ(got.k, 300);
    EXPECT_EQ(got.x, 2);
    EXPECT_EQ(got.y, 3);
    EXPECT_EQ(dlg.objectName(), "StdWin");
    EXPECT_EQ(dlg.size(), QSize(600, 782));
}

TEST(MPushButton, PressReleaseAndDisabled)
{
    MPushButton b;
    // The button's own sheet is given before the press, because release must bring back exactly
    // this text.
    b.setStyleSheet("color: red; background: white");
    b.resize(100, 40);
    QSignalSpy pressed(&b, &MPushButton::mousePressLeftButton);
    QSignalSpy released(&b, &MPushButton::mouseReleaseLeftButton);
    QSignalSpy clicked(&b, &MPushButton::clicked);
    ASSERT_TRUE(b.isButtonEnabled()) << "a new button reacts to the mouse";
    QTest::mousePress(&b, Qt::LeftButton);
    // styleSheet returns the text as it was set, so the comparison is literal: "047" written as
    // "47" would be the same colour but fail here.
    EXPECT_EQ(b.styleSheet(), "color: rgb(047,046,046); background: rgb(098,147,168)");
    QTest::mouseRelease(&b, Qt::LeftButton);
    EXPECT_EQ(b.styleSheet(), "color: red; background: white");
    EXPECT_EQ(pressed.size(), 1);
    EXPECT_EQ(released.size(), 1);
    EXPECT_EQ(clicked.size(), 1);
    QTest::mouseClick(&b, Qt::RightButton);
    EXPECT_EQ(clicked.size(), 1);

    // The button is already enabled, so this call must not touch the sheet.
    b.setEnabled(true);
    EXPECT_EQ(b.styleSheet(), "color: red; background: white") << "enabling changes nothing";
    b.setEnabled(false);
    EXPECT_EQ(b.styleSheet(), "color: rgb(110,110,110); background: rgb(047,046,046)");
    for (Qt::MouseButton mb : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        QTest::mouseClick(&b, mb);
    // The 3 are the single press, release and click counted earlier. Any signal from the disabled
    // button, whichever mouse button was used, would raise the sum.
    EXPECT_EQ(pressed.size() + released.size() + clicked.size(), 3);
    EXPECT_EQ(b.styleSheet(), "color: rgb(110,110,110); background: rgb(047,046,046)");
}
