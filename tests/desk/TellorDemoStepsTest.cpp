// A cashier's steps at the demo desk, as a newcomer takes them from the
// README: the keys on the screen, a receipt left empty, a receipt put aside,
// an entry of cash left, a part of a receipt returned and what the buyer's
// display shows meanwhile. The screen is shot to Z7_SHOT_DIR when it is set.

#include "DemoDeskTest.h"

#include "../journal/JrnFileKinds.h"
#include "../ui/UiTestUtil.h"

#include "devices/display/win/DpSimul.h"
#include "devices/display/win/DpSimulWin.h"
#include "app/ProgramGlobals.h"
#include "devices/FrSimPrn.h"
#include "devices/win/SbpAvt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "support/TestFiles.h"
#include "ui/DeviceWindows.h"
#include "ui/PoiskFileDlg.h"
#include "ui/PoiskWin.h"

#include <QFontMetrics>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {

class TellorDemoStepsTest : public z7test::DemoDeskTest
{
protected:
    // The desk's on-screen key of the caption (its lines joined by a blank).
    QPushButton *screenKey(const QString &caption) const
    {
        for (QWidget *block : {desk->osnKlav.widget, desk->gorKlavWid.widget})
            if (block)
                for (QPushButton *pb : block->findChildren<QPushButton *>())
                    if (pb->text().replace(QLatin1Char('\n'), QLatin1Char(' ')) == caption)
                        return pb;
        return nullptr;
    }
};

// "Поиск" on the screen opens the goods search, with nothing typed and no
// receipt open; leaving the search sells nothing.
TEST_F(TellorDemoStepsTest, TheSearchKeyOpensTheSearch)
{
    openDesk(1111);
    QPushButton *search = screenKey(QStringLiteral("Поиск"));
    ASSERT_NE(search, nullptr);
    bool opened = false;
    answerModal([&](QWidget *dlg) {
        opened = desk->poiskDlg && dlg == desk->poiskDlg->win;
        shootScreen(QStringLiteral("demo-search"));
        if (opened)
            desk->poiskDlg->win->pbCancel_clicked();
        else
            dlg->close();
    });
    QTest::mouseClick(search, Qt::LeftButton);
    EXPECT_TRUE(opened) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "a receipt opened";
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
}

// The only line of a receipt taken back: the receipt is cancelled, and Итог
// after it registers no empty receipt on the register.
TEST_F(TellorDemoStepsTest, AReceiptLeftEmptyIsCancelledNotRegistered)
{
    openDesk(1111);
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    const int last = sim->stat(QStringLiteral("test")).lastChek;
    const QString before = z7test::readText(sim->tapePath());
    sellBread();
    ASSERT_EQ(desk->pjcc->itog, 4500) << err().toStdString();
    key(Qt::Key_F3);
    key(Qt::Key_F3);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "the empty receipt stays open";
    plus();
    key(Qt::Key_Escape);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(sim->stat(QStringLiteral("test")).lastChek, last) << "a receipt was registered";
    const QString tape = z7test::readText(sim->tapePath()).mid(before.size());
    EXPECT_FALSE(tape.contains(QStringLiteral("ИТОГ"))) << tape.toStdString();
}

// The hot key "Отложить чек" with nothing typed puts the receipt aside
// under the next number and says which; "Отложен. чек" brings it back.
TEST_F(TellorDemoStepsTest, TheHotKeyPutsTheReceiptAsideUnderANumberItNames)
{
    openDesk(1111);
    QPushButton *aside = screenKey(QStringLiteral("Отложить чек"));
    QPushButton *back = screenKey(QStringLiteral("Отложен. чек"));
    ASSERT_NE(aside, nullptr);
    ASSERT_NE(back, nullptr);
    for (const char *n : {"1", "2"}) {
        sellBread();
        ASSERT_EQ(desk->pjcc->itog, 4500) << err().toStdString();
        QTest::mouseClick(aside, Qt::LeftButton);
        EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "the receipt stays at the desk";
        EXPECT_EQ(desk->lblTekTovar->text().toStdString(), "Чек отложен под номером " + std::string(n) + ".");
    }
    shootScreen(QStringLiteral("demo-put-aside"));
    // The list of the receipts put aside, the first chosen.
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(desk->rptList && desk->rptList->isVisible()) << err().toStdString();
    key(Qt::Key_Return);
    EXPECT_EQ(desk->pjcc->itog, 4500) << err().toStdString();
}

// Сброс leaves a cash-in entry that holds nothing, with nothing journalled,
// and the next scan sells; digits typed go first, and an entry with a line
// stays.
TEST_F(TellorDemoStepsTest, SbrosLeavesAnEmptyCashInEntry)
{
    openDesk(1111);
    adminAnswers();
    QPushButton *cashIn = screenKey(QStringLiteral("Внесение"));
    ASSERT_NE(cashIn, nullptr);
    const QString journal = srabPath + QStringLiteral("/dat/pkm.jrn");
    auto entryOpen = [this] { return desk->curOpers == kasvvdopers && desk->chekType == 7; };

    QTest::mouseClick(cashIn, Qt::LeftButton);
    ASSERT_TRUE(entryOpen()) << err().toStdString();
    const QStringList before = z7test::jrnFileKinds(journal, *jrn);
    key(Qt::Key_Escape);
    EXPECT_FALSE(entryOpen());
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(z7test::jrnFileKinds(journal, *jrn), before) << "the entry left was journalled";
    sellBread();
    EXPECT_EQ(desk->pjcc->itog, 4500) << err().toStdString();
    key(Qt::Key_F8);
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();

    QTest::mouseClick(cashIn, Qt::LeftButton);
    ASSERT_TRUE(entryOpen()) << err().toStdString();
    type("500");
    key(Qt::Key_Escape);
    EXPECT_TRUE(entryOpen()) << "the digits typed went first";
    type("500");
    plus();
    ASSERT_EQ(desk->pjcc->itog, 50000) << err().toStdString();
    key(Qt::Key_Escape);
    EXPECT_TRUE(entryOpen()) << "an entry with its line stays";
    key(Qt::Key_F8);
    key(Qt::Key_Escape);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
}

// The buyer's display: the discount card before any goods shows the
// subtotal, no template's placeholder; in a return the subtotal has the
// desk's sign.
TEST_F(TellorDemoStepsTest, TheDisplayShowsTheSubtotalAsTheDeskDoes)
{
    ASSERT_NO_FATAL_FAILURE(withDemoDiscounts());
    auto *dp = qobject_cast<DpSimul *>(dplPok);
    ASSERT_NE(dp, nullptr);
    openDesk(1111);
    adminAnswers();
    type("777001");
    key(Qt::Key_Return);
    ASSERT_EQ(desk->lastErrCode, 0) << err().toStdString();
    EXPECT_EQ(dp->win->text(1).trimmed(), QStringLiteral("Дисконтная карта"));
    EXPECT_EQ(dp->win->text(2), QStringLiteral("Подитог         0.00"));
    DeviceWindows::setOpen(true);  // the display shot with the desk
    shootScreen(QStringLiteral("demo-display-card"));
    DeviceWindows::setOpen(false);
    sellBread();
    plus();
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();

    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    type(QByteArray::number(sim->stat(QStringLiteral("test")).lastChek).constData());
    key(Qt::Key_F7);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    plus();
    ASSERT_GT(desk->pjcc->itog, 0) << err().toStdString();
    const QString shown = desk->lblPoditog->text();
    EXPECT_TRUE(shown.startsWith(QLatin1Char('-'))) << shown.toStdString();
    EXPECT_EQ(dp->win->text(2), QStringLiteral("Подитог") + shown.rightJustified(13)) << dp->win->text(1).toStdString();
    DeviceWindows::setOpen(true);
    shootScreen(QStringLiteral("demo-display-return"));
}

// A part of a receipt paid in cash and by card returned: the view says what
// to press and marks the line chosen; Итог refused for it names the way out
// beside the refusal; leaving the view tells how the refund is split before
// the terminal pays it; the receipt opened again marks the line returned and
// tells what is left. Every hint shows whole.
TEST_F(TellorDemoStepsTest, APartReturnSaysHowToFinishIt)
{
    opt("запрос подтверждения при оплате безналичными", "-");
    openDesk(1111);
    adminAnswers();
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    sellBread();
    type("4600000000022");
    key(Qt::Key_Return);
    type("100");
    key(Qt::Key_F5);
    key(Qt::Key_F6);
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const QByteArray nom = QByteArray::number(sim->stat(QStringLiteral("test")).lastChek);

    auto hint = [this] {
        const QString text = desk->lblTekTovar->text();
        EXPECT_LE(QFontMetrics(desk->lblTekTovar->font()).horizontalAdvance(text), desk->lblTekTovar->contentsRect().width())
            << "cut: " << text.toStdString();
        return text;
    };
    // The mark column of the row that shows the goods.
    auto mark = [this](const QString &name) {
        for (int r = 0; r < desk->tabChek->rowCount(); ++r)
            if (desk->tabChek->item(r, 1) && desk->tabChek->item(r, 1)->text() == name)
                return desk->tabChek->item(r, 0) ? desk->tabChek->item(r, 0)->text().trimmed() : QString();
        return QStringLiteral("(нет строки)");
    };
    const QString bread = QStringLiteral("Хлеб пшеничный"), milk = QStringLiteral("Молоко 3,2% 1 л");

    type(nom.constData());
    key(Qt::Key_F7);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    EXPECT_EQ(hint(), QStringLiteral("Строка: «Возврат», весь чек: «Итог»"));
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Up);
    key(Qt::Key_F7);
    ASSERT_EQ(desk->pjcc->itog, 4500) << err().toStdString();
    EXPECT_EQ(mark(bread), QStringLiteral("✓"));
    EXPECT_EQ(mark(milk), QString());
    EXPECT_EQ(hint(), QStringLiteral("✓ выбрано. Вернуть: Сброс, затем Итог"));

    plus();
    EXPECT_EQ(err(), QStringLiteral("Возврат по чеку.: Товары были выбраны. Возврат всего чека запрещён"));
    const QLabel *anykey = desk->errWin.anykey;
    ASSERT_NE(anykey, nullptr);
    EXPECT_EQ(anykey->text(), QStringLiteral("Вернуть выбранное: Сброс, Сброс, Итог"));
    EXPECT_LE(QFontMetrics(anykey->font()).horizontalAdvance(anykey->text()), anykey->contentsRect().width());
    shootScreen(QStringLiteral("demo-part-return-refused"));
    key(Qt::Key_Escape);
    EXPECT_EQ(hint(), QStringLiteral("✓ выбрано. Вернуть: Сброс, затем Итог"));
    key(Qt::Key_Escape);
    EXPECT_FALSE(desk->vcMode);
    // 45.00 of 134.90 paid 100.00 in cash and 34.90 by card.
    EXPECT_EQ(hint(), QStringLiteral("НАЛИЧНЫЕ 33.36, БЕЗНАЛИЧНЫЕ 11.64"));
    shootScreen(QStringLiteral("demo-part-return-split"));
    plus();
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();

    type(nom.constData());
    key(Qt::Key_F7);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    EXPECT_EQ(mark(bread), QStringLiteral("✓"));
    EXPECT_EQ(mark(milk), QString());
    EXPECT_EQ(hint(), QStringLiteral("✓ возвращено ранее, осталось 89.90"));
    shootScreen(QStringLiteral("demo-part-return-again"));
}

// The bank approves 2 kopecks more (PIN 9003): the payment is reversed, and
// the tape carries the approval's slip and the reversal's, each once, the
// reversal naming the approval's number. The receipt names the seller.
TEST_F(TellorDemoStepsTest, AnAmountTheBankChangedIsReversedWithBothSlipsOnce)
{
    opt("запрос подтверждения при оплате безналичными", "-");
    openDesk(1111);
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    const int start = z7test::readText(sim->tapePath()).size();
    pin = QStringLiteral("9003");
    sellBread();
    key(Qt::Key_F6);
    EXPECT_TRUE(desk->lastErrText.startsWith(QStringLiteral("Банк одобрил сумму 45.02"))) << err().toStdString();
    const QString tape = z7test::readText(sim->tapePath()).mid(start);
    EXPECT_EQ(tape.count(QStringLiteral("ПАО СБЕРБАНК              Оплата")), 1) << tape.toStdString();
    EXPECT_EQ(tape.count(QStringLiteral("ПАО СБЕРБАНК             Возврат")), 1) << tape.toStdString();
    const QRegularExpression approval(QStringLiteral("Оплата\\|[\\s\\S]*?RRN: +(\\d+)"));
    const QString rrn = approval.match(tape).captured(1);
    ASSERT_FALSE(rrn.isEmpty()) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("Отменяемый R_R_N: ") + rrn)) << tape.toStdString();

    // Paid in cash after it: the receipt carries the seller's name and
    // taxpayer number.
    key(Qt::Key_Escape);
    pin.clear();
    const int paid = z7test::readText(sim->tapePath()).size();
    type("100");
    plus();
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const QString receipt = z7test::readText(sim->tapePath()).mid(paid);
    for (const char *line : {"ООО \"Демо-магазин\"", "ИНН 7700000009"})
        EXPECT_TRUE(receipt.contains(QString::fromUtf8(line))) << receipt.toStdString();
}

// The hot key "Просмотр чека" shows the last receipt in the desk's table,
// the one whose number was typed before it too; Сброс goes back to sales.
TEST_F(TellorDemoStepsTest, TheViewerKeyShowsAReceipt)
{
    openDesk(1111);
    QPushButton *view = screenKey(QStringLiteral("Просмотр чека"));
    ASSERT_NE(view, nullptr);
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    sellBread();
    plus();
    key(Qt::Key_Escape);
    const QByteArray first = QByteArray::number(sim->stat(QStringLiteral("test")).lastChek);
    type("4600000000022");
    key(Qt::Key_Return);
    plus();
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    auto shows = [this](const QString &name) { return screenText().contains(QLatin1Char('|') + name + QLatin1Char('|')); };
    for (const QByteArray &typed : {QByteArray(), first}) {
        type(typed.constData());
        QTest::mouseClick(view, Qt::LeftButton);
        EXPECT_EQ(desk->kasRegim, 4) << err().toStdString();
        EXPECT_EQ(shows(QStringLiteral("Молоко 3,2% 1 л")), typed.isEmpty()) << screenText().toStdString();
        EXPECT_EQ(shows(QStringLiteral("Хлеб пшеничный")), !typed.isEmpty()) << screenText().toStdString();
        shootScreen(QStringLiteral("demo-receipt-viewer"));
        key(Qt::Key_Escape);
        EXPECT_EQ(desk->kasRegim, 1);
    }
}

// The windows of a payment made elsewhere (the SBP dialog): the cancel key
// looks as the desk's Сброс does, the confirming key as the payment key, and
// neither as a key chosen.
TEST_F(TellorDemoStepsTest, TheSbpDialogsKeysLookAsWhatTheyDo)
{
    opt("запрос подтверждения при оплате безналичными", "-");
    openDesk(1111);
    QPushButton *sbp = screenKey(QStringLiteral("СБП"));
    QPushButton *sbros = screenKey(QStringLiteral("Сброс"));
    ASSERT_NE(sbp, nullptr);
    ASSERT_NE(sbros, nullptr);
    ASSERT_NE(psbpavt, nullptr);
    sellBread();
    QString cancelSheet, confirmSheet, blockSheet;
    answerModal([&](QWidget *dlg) {
        for (QPushButton *pb : dlg->findChildren<QPushButton *>()) {
            if (pb->text() == QStringLiteral("ОТМЕНА ОПЛАТЫ")) {
                cancelSheet = pb->styleSheet();
                blockSheet = pb->parentWidget()->styleSheet();
            }
            else if (pb->text().startsWith(QStringLiteral("ПОДТВЕРЖДЕНИЕ")))
                confirmSheet = pb->styleSheet();
        }
        shootScreen(QStringLiteral("demo-sbp-dialog"));
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    QTest::mouseClick(sbp, Qt::LeftButton);
    EXPECT_EQ(cancelSheet, sbros->styleSheet());
    EXPECT_NE(confirmSheet, cancelSheet);
    EXPECT_NE(cancelSheet, blockSheet) << "the cancel key looks as the block's own, a key chosen";
}

} // namespace
