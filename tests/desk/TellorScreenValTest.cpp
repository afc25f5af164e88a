// The desk's value windows over the built-in description: the amount windows
// filled line by line, the edit variants taking the typed characters, the
// prompt opened twice and closed once, and the alternatives cycled by key.

#include "DeskTestUtil.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "devices/DqrNo.h"
#include "directories/Nalogi.h"

using namespace z7test;

namespace {

// A QR-code display that counts how often it was cleared.
class CountingQr : public DqrNo
{
public:
    int cleared = 0;
    // Counts the call and clears nothing, so the test can check that closing the windows reached
    // the display.
    void clear() override { ++cleared; }
};

class TellorScreenValTest : public DeskTest
{
};

} // namespace

TEST_F(TellorScreenValTest, AmountWindowsShowTheirLines)
{
    Tellor &d = *desk;
    d.kasWin->show();
    // Amounts go in as hundredths and are shown with two decimals: 73456 becomes "734.56". The
    // figures agree with each other: 10000 + 70000 - 73456 = 6544, the change. The fourth pair has
    // its amount in the edit line, not in a label.
    d.wid4Otkr(QStringLiteral("ИТОГО"), 73456, QStringLiteral("ПРЕДОПЛАТА"), 10000, QStringLiteral("НАЛИЧНЫЕ"),
               70000, QStringLiteral("СДАЧА"), 6544, true);
    EXPECT_TRUE(d.win4.widget->isVisible());
    EXPECT_EQ(d.w4.lb[0]->text(), QStringLiteral("ИТОГО"));
    EXPECT_EQ(d.w4.w[0]->text(), QStringLiteral("734.56"));
    EXPECT_EQ(d.w4.w[2]->text(), QStringLiteral("700.00"));
    EXPECT_EQ(d.w4.lb[3]->text(), QStringLiteral("СДАЧА"));
    EXPECT_EQ(d.w4.edit->text(), QStringLiteral("65.44"));
    EXPECT_TRUE(d.w4.edit->isReadOnly());
    EXPECT_TRUE(d.isNdoOtkr());
    EXPECT_EQ(d.curOpers, d.prdOpers) << "a shown window takes no input";

    // The edit variant: the input line is cleared and receives the typing.
    d.wid2EditOtkr(QStringLiteral("ИТОГО"), 73456, QStringLiteral("ПОЛУЧЕНО"));
    EXPECT_EQ(d.w2.edit->text(), QString());
    EXPECT_EQ(d.curInpLine, d.w2.edit);
    EXPECT_EQ(d.curOpers, kaszchopers);
    CountingQr qr;
    DqrPok *savedQr = dqrPok;
    // dqrPok is a global pointer and qr lives on this test's stack, so the saved display goes back
    // right after the close, before qr is destroyed.
    dqrPok = &qr;
    d.wid234Zakr();
    dqrPok = savedQr;
    EXPECT_EQ(qr.cleared, 1) << "closing the payment windows clears the QR code";
    EXPECT_FALSE(d.isNdoOtkr());
    EXPECT_EQ(d.curInpLine, nullptr);
    EXPECT_EQ(d.curOpers, d.prdOpers);

    // Without its description a window does nothing.
    d.win4.widget = nullptr;
    // The input line is already null after the close above. An edit variant that ignored the
    // missing widget would set it to its own edit line.
    d.wid4EditOtkr(QStringLiteral("a"), 1, QStringLiteral("b"), 2, QStringLiteral("c"), 3, QStringLiteral("d"));
    EXPECT_EQ(d.curInpLine, nullptr);

    d.vvOtkr(150000, QStringLiteral("ВНЕСЕНИЕ"));
    EXPECT_EQ(d.vvSummaLbl->text(), QStringLiteral("1500.00"));
    EXPECT_TRUE(d.vvWin.widget->isVisible());
    d.vvZakr();
    EXPECT_FALSE(d.vvWin.widget->isVisible());
}

TEST_F(TellorScreenValTest, PromptOpenedTwiceClosedOnce)
{
    Tellor &d = *desk;
    // The prompt types into textEdit, so it is bound to the prompt window's own line before the
    // first opening.
    d.textEdit = d.avtAdmWin.widget->findChild<QLineEdit *>(QStringLiteral("Parol"));
    ASSERT_TRUE(d.textEdit);
    QLineEdit own;
    // A foreign input line and a closed lock give the prompt something to replace: opening must
    // switch both.
    d.curInpLine = &own;
    d.keyLock = true;
    ASSERT_TRUE(d.avtAdmOtkr(QStringLiteral("ВВЕДИТЕ ПАРОЛЬ"), QLineEdit::Password));
    EXPECT_FALSE(d.keyLock);
    EXPECT_EQ(d.curInpLine, d.textEdit);
    EXPECT_EQ(d.textEdit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.avtAdmLbl->text(), QStringLiteral("ВВЕДИТЕ ПАРОЛЬ"));
    // There is one saved state, not a stack. This opening overwrites the saved line and lock (own,
    // true) with the first prompt's (textEdit, false), so the close restores those and own is not
    // returned to.
    ASSERT_TRUE(d.avtAdmOtkr(QStringLiteral("ВВЕДИТЕ ЦЕНУ"), QLineEdit::Normal));
    d.avtAdmZakr();
    EXPECT_EQ(d.curInpLine, d.textEdit) << "the second prompt saved the first one's line";
    EXPECT_FALSE(d.keyLock) << "the lock saved last was the open one";
    EXPECT_TRUE(d.avtAdmWin.widget->isHidden());
    d.avtAdmZakr();  // closed already: nothing
    EXPECT_EQ(d.curInpLine, d.textEdit);

    // With no window the opening must report false and leave the lock and the input line as they
    // were, since no close will follow to restore them.
    d.avtAdmWin.widget = nullptr;
    d.curInpLine = &own;
    d.keyLock = true;
    EXPECT_FALSE(d.avtAdmOtkr(QStringLiteral("x"), QLineEdit::Normal));
    EXPECT_TRUE(d.keyLock);
    EXPECT_EQ(d.curInpLine, &own);
}

TEST_F(TellorScreenValTest, AlternativesCycleAndChoose)
{
    Tellor &d = *desk;
    d.altNdx = 0;
    d.altList = QStringList{QStringLiteral("ОСН"), QStringLiteral("УСН доход"), QStringLiteral("ПСН")};
    d.altCnt = d.altList.size();
    d.altAdmOtkr(QStringLiteral("ВЫБЕРИТЕ СИСТЕМУ НАЛОГООБЛОЖЕНИЯ"), d.altList);
    ASSERT_EQ(d.altBox->count(), 3);
    QList<int> seen;
    for (int i = 0; i < 3; ++i) {
        // Each press moves the index one on and wraps after the last: from 0 it goes to 1, 2 and
        // back to 0, with the box following.
        ASSERT_EQ(d.koAltVib(QStringLiteral("ALTPEREBOR")), 0);
        seen << d.altNdx;
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 0}));
    EXPECT_EQ(d.altBox->currentIndex(), 0);
    // Touch changes only the box, while altNdx still holds 0 from the cycling. ALTVIBOR must
    // therefore take the index from the box.
    d.altBox->setCurrentIndex(2);  // chosen by touch
    d.txtInpDone = false;
    ASSERT_EQ(d.koAltVib(QStringLiteral("ALTVIBOR")), 0);
    EXPECT_EQ(d.altNdx, 2);
    EXPECT_TRUE(d.txtInpDone);
    d.altAdmZakr();
    EXPECT_TRUE(d.altAdmWin.widget->isHidden());
    EXPECT_EQ(d.curOpers, d.prdOpers);
}

TEST_F(TellorScreenValTest, TaxationSystemChosenByKeys)
{
    Tellor &d = *desk;
    ASSERT_TRUE(nalogi);
    nalogi->systNames = QStringList{QStringLiteral("Общая"), QStringLiteral("Упрощённая доход"),
                                    QStringLiteral("Патентная")};
    // Bits run parallel to the names. The mask 0x5 is 1 + 4, so it keeps the first and third
    // systems and drops the second, whose bit is 2.
    nalogi->systBits = QList<int>{1, 2, 4};
    // Differs from the regime 1 expected while the choice is open, so the check after the call
    // proves that the old regime was restored.
    d.kasRegim = 2;
    // altSno() returns only once a choice is made, so the keys are queued beforehand and arrive
    // while it waits.
    QTimer::singleShot(0, [this]() {
        EXPECT_EQ(desk->kasRegim, 1);
        EXPECT_EQ(desk->curOpers, kasaltopers);
        ASSERT_EQ(desk->koAltVib(QStringLiteral("ALTPEREBOR")), 0);
        ASSERT_EQ(desk->koAltVib(QStringLiteral("ALTVIBOR")), 0);
    });
    EXPECT_TRUE(d.altSno(0x5, 0));
    EXPECT_EQ(d.altList, (QStringList{QStringLiteral("Общая"), QStringLiteral("Патентная")}));
    EXPECT_EQ(d.altCnt, d.altList.size());
    // The index counts within the filtered list: one step from 0 gives 1, "Патентная", which
    // stands at 2 in the full list.
    EXPECT_EQ(d.altNdx, 1);
    EXPECT_EQ(d.kasRegim, 2);
    EXPECT_TRUE(d.altAdmWin.widget->isHidden());
}
