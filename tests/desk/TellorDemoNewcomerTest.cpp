// A newcomer's shift on the demo folder, with the keys reaching the desk the
// way a person's do: through the window that holds the keyboard focus, so
// that a window left behind, a focus left on a hidden window or a key that
// passes a modal window shows here as it does at the till. The screen is
// shot to Z7_SHOT_DIR when it is set (run under xvfb-run with
// QT_QPA_PLATFORM=xcb to see what a person sees).

#include "DemoDeskTest.h"

#include "../journal/JrnFileKinds.h"
#include "../ui/UiTestUtil.h"

#include "exchange/DusZelmar.h"
#include "directories/SpravTov.h"
#include "devices/FrSimPrn.h"
#include "devices/FrSimul.h"
#include "devices/display/win/DpSimul.h"
#include "devices/display/win/DpSimulWin.h"
#include "devices/WgSimul.h"
#include "devices/simulators/DqrSimul.h"
#include "devices/simulators/DqrSimulView.h"
#include "fiscal/AgtPrd.h"
#include "settings/NastrTerm.h"
#include "support/TestFiles.h"
#include "journal/Jrn.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/DeviceWindows.h"
#include "devices/win/ChekTapeWin.h"
#include "devices/win/SbpAvt.h"

#include <QApplication>

#include <algorithm>
#include <QDebug>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include "admin/win/RptList.h"
#include "admin/win/VneshChek.h"
#include "settings/ParmXml.h"
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QProcess>
#include <QTest>
#include <QTextCodec>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

class TellorDemoNewcomerTest : public z7test::DemoDeskTest
{
};

// The card payment's confirmation comes up over the desk with the keyboard:
// Return at the desk behind it does nothing, Return in it pays.
TEST_F(TellorDemoNewcomerTest, CardConfirmationIsOnTopWithTheKeys)
{
    opt("запрос подтверждения при оплате безналичными", "+");
    opt("печать чека", "+");
    openDesk(1111);
    ASSERT_TRUE(hasKeyboard(desk->kasWin));
    sellBread();
    const int lines = desk->pjcc->getRecCount();
    ASSERT_GT(lines, 0) << err().toStdString();

    bool asked = false;
    QString title;
    answerModal([&](QWidget *dlg) {
        asked = true;
        EXPECT_TRUE(dlg->isWindow());
        EXPECT_TRUE(hasKeyboard(dlg)) << "the confirmation has the keyboard";
        EXPECT_TRUE(dlg->geometry().intersects(desk->kasWin->geometry()));
        shootScreen(QStringLiteral("newcomer-card-confirm"));
        // Return at the desk behind the window does not reach the desk.
        QTest::keyClick(desk->kasWin->windowHandle(), Qt::Key_Return);
        EXPECT_EQ(desk->pjcc->getRecCount(), lines) << "a key reached the desk behind the confirmation";
        key(Qt::Key_Return);
    });
    key(Qt::Key_F6);
    EXPECT_TRUE(asked);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_TRUE(hasKeyboard(desk->kasWin)) << "the desk has the keyboard back";
}

// The demo's SBP: the hot key "СБП" opens the cashier's confirmation, and
// Enter there closes the receipt paid by SBP (payment 4 in the journal).
TEST_F(TellorDemoNewcomerTest, TheSbpKeyPaysThroughTheConfirmation)
{
    openDesk(1111);
    ASSERT_TRUE(hasKeyboard(desk->kasWin));
    sellBread();
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << err().toStdString();
    QPushButton *sbp = nullptr;
    ASSERT_NE(desk->gorKlavWid.widget, nullptr);
    for (QPushButton *pb : desk->gorKlavWid.widget->findChildren<QPushButton *>())
        if (pb->text() == QStringLiteral("СБП"))
            sbp = pb;
    ASSERT_NE(sbp, nullptr) << "no hot key СБП";
    // The desk's question before a non-cash payment, then the SBP dialog:
    // each is answered with Enter.
    bool asked = false;
    ASSERT_NE(psbpavt, nullptr) << "the demo's stand-alone SBP is not made";
    std::function<void(QWidget *)> answer = [&](QWidget *dlg) {
        if (dlg != psbpavt->dialog()) {
            key(Qt::Key_Return);
            answerModal(answer);
            return;
        }
        asked = true;
        EXPECT_TRUE(hasKeyboard(dlg)) << "the SBP dialog has the keyboard";
        shootScreen(QStringLiteral("newcomer-sbp-confirm"));
        key(Qt::Key_Return);
    };
    answerModal(answer);
    QTest::mouseClick(sbp, Qt::LeftButton);
    EXPECT_TRUE(asked) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const QStringList k = z7test::jrnFileKinds(srabPath + QStringLiteral("/dat/pkm.jrn"), *jrn);
    EXPECT_TRUE(k.contains(QStringLiteral("OPL4"))) << k.join(' ').toStdString();
}

// The status line's texts beside each other each show whole, with room
// between them, whatever the desk is doing: a sale with the storno asked, a
// closed receipt in the return mode, a return.
TEST_F(TellorDemoNewcomerTest, TheStatusLineShowsEachTextWholeAndApart)
{
    openDesk(1111);
    auto expectApart = [this](const char *when) {
        QList<const QLabel *> labels{desk->lblChekParm, desk->lblSmena, desk->lblKasParm};
        std::sort(labels.begin(), labels.end(), [](const QLabel *a, const QLabel *b) { return a->x() < b->x(); });
        for (int i = 0; i < labels.size(); ++i) {
            const QLabel *l = labels.at(i);
            const int used = QFontMetrics(l->font()).horizontalAdvance(l->text());
            const int left = l->mapTo(desk->kasWin, QPoint(0, 0)).x() + l->contentsRect().left();
            EXPECT_LE(used, l->contentsRect().width()) << when << ": cut " << l->text().toStdString();
            if (i + 1 < labels.size() && !labels.at(i + 1)->text().isEmpty()) {
                const int next = labels.at(i + 1)->mapTo(desk->kasWin, QPoint(0, 0)).x();
                EXPECT_LE(left + used + 8, next) << when << ": " << l->text().toStdString() << " runs into "
                                                 << labels.at(i + 1)->text().toStdString();
            }
        }
    };
    sellBread();
    key(Qt::Key_F3);
    EXPECT_TRUE(desk->lblChekParm->text().contains(QStringLiteral("СТОРНО"))) << desk->lblChekParm->text().toStdString();
    expectApart("storno asked");
    key(Qt::Key_Escape);
    key(Qt::Key_F8);
    key(Qt::Key_Escape);
    key(Qt::Key_F7);
    expectApart("return mode");
    shootScreen(QStringLiteral("newcomer-status-line"));
}

// A letter typed into a quantity: the message names what was typed and what
// the desk takes, from 0 only where a zero quantity is not refused.
TEST_F(TellorDemoNewcomerTest, ALetterInTheQuantityIsNamed)
{
    openDesk(1111);
    struct Case {
        const char *zero;
        const char *least;
    } cases[] = {{"запрет операции", "0.001"}, {"выполнение операции", "0"}};
    for (const Case &c : cases) {
        opt("нулевое количество товара", c.zero);
        type("2");
        key(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        key(Qt::Key_Asterisk, Qt::KeypadModifier, QStringLiteral("*"));
        EXPECT_EQ(desk->lastErrCode, 1);
        EXPECT_EQ(err(), QStringLiteral("Ввод количества: Количество «2a» не принято: введите число от %1 до 9999.999.")
                             .arg(QLatin1String(c.least)));
        key(Qt::Key_Escape);
    }
}

// The buyer's display follows the receipt: a line taken back shows as taken
// back with the subtotal left, and a receipt paid by card ends on its payment.
TEST_F(TellorDemoNewcomerTest, TheDisplayShowsTheStornoAndTheCardPayment)
{
    auto *dp = qobject_cast<DpSimul *>(dplPok);
    ASSERT_NE(dp, nullptr);
    opt("запрос подтверждения при оплате безналичными", "-");
    openDesk(1111);
    sellBread();
    type("4600000000039");
    key(Qt::Key_Return);
    ASSERT_EQ(desk->pjcc->itog, 4500 + 56000) << err().toStdString();
    key(Qt::Key_F3);
    key(Qt::Key_F3);
    ASSERT_EQ(desk->pjcc->itog, 4500) << err().toStdString();
    // a name too long for its amount: the amount taken back on the second line
    EXPECT_EQ(dp->win->text(1), QStringLiteral("Сыр Российский"));
    EXPECT_EQ(dp->win->text(2), QString(13, QLatin1Char(' ')) + QStringLiteral("-560.00"));
    key(Qt::Key_F6);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(dp->win->text(1), QStringLiteral("Безналичные    45.00"));
    EXPECT_EQ(dp->win->text(2), QStringLiteral("Итог           45.00"));
}

// After the login the desk shown has the keyboard: the first scan sells.
TEST_F(TellorDemoNewcomerTest, DeskTakesTheKeyboardAtLogin)
{
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    bringForward(avt->window());
    shootScreen(QStringLiteral("newcomer-start"));
    key(Qt::Key_Escape);  // a start-up message, if any, goes
    type("1111");
    key(Qt::Key_Return);
    Tellor *d = avt->tellor();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->kasActive) << avt->errorText().toStdString();
    EXPECT_TRUE(hasKeyboard(d->kasWin));
    type("4600000000015");
    key(Qt::Key_Return);
    EXPECT_GT(d->pjcc->getRecCount(), 0) << d->lastErrText.toStdString();
    // The status line names the receipt a sale (not the shift's first
    // document before it).
    EXPECT_TRUE(d->lblChekParm->text().startsWith(QStringLiteral("Продажа"))) << d->lblChekParm->text().toStdString();
    shootScreen(QStringLiteral("newcomer-after-login"));
    d->kasWin->hide();
}

// A goods name wider than its column, as "Вода питьевая 0,5 л" is at the
// demo's screen size, is shown whole in one line of a smaller font.
TEST_F(TellorDemoNewcomerTest, ALongGoodsNameIsShownWhole)
{
    openDesk(1111);
    type("4600000000053");
    key(Qt::Key_Return);
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << err().toStdString();
    QTableWidgetItem *name = nullptr;
    for (int r = 0; r < desk->tabChek->rowCount() && !name; ++r)
        if (QTableWidgetItem *it = desk->tabChek->item(r, 1))
            if (it->text() == QStringLiteral("Вода питьевая 0,5 л"))
                name = it;
    ASSERT_NE(name, nullptr);
    const int room = desk->tabChek->columnWidth(1);
    EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()), room)
        << name->font().pointSize() << " in " << room;
    EXPECT_GE(name->font().pointSize(), 8);
    shootScreen(QStringLiteral("newcomer-long-name"));
}

// What a newcomer sees once logged in, without a window manager: the desk
// covers the screen below the terminal's status line (nothing of the login
// window shows), and the simulators' windows (tape, customer display) are one
// panel that the desk's key opens and closes. Closed, no simulator's window
// covers a key of the desk; open, the tape shows what was printed meanwhile
// and the display what the buyer saw, over no key of the desk.
TEST_F(TellorDemoNewcomerTest, TheDeskCoversTheScreenAndOpensTheSimulatorsPanel)
{
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    bringForward(avt->window());

    auto global = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    QWidget *deskWin = nullptr;
    // The top-level windows on screen other than the login window and the desk.
    auto others = [&] {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != avt->window() && w != deskWin)
                out << w;
        return out;
    };
    auto covered = [&](const QWidget *k) {
        for (const QWidget *w : others())
            if (w->geometry().intersects(global(k)))
                return w->objectName();
        return QString();
    };
    // The caption shows whole, with room for the key's frame.
    auto captionFits = [](const QPushButton *k) {
        for (const QString &l : k->text().split(QLatin1Char('\n')))
            EXPECT_LE(QFontMetrics(k->font()).horizontalAdvance(l), k->width() - 16) << l.toStdString();
    };

    // The login window waits for the password with the panel closed: its
    // title and keys are free, its own key opens the panel and closes it.
    QPushButton *loginKey = avt->simulKey();
    ASSERT_NE(loginKey, nullptr);
    EXPECT_TRUE(loginKey->isVisible());
    EXPECT_EQ(loginKey->text(), QStringLiteral("Симуляторы"));
    captionFits(loginKey);
    EXPECT_FALSE(DeviceWindows::isOpen());
    const QList<QPushButton *> loginKeys = avt->window()->findChildren<QPushButton *>();
    auto expectLoginFree = [&](const char *when) {
        EXPECT_EQ(covered(avt->stateLabel()), QString()) << when << ": the title";
        for (const QPushButton *k : loginKeys)
            if (k->isVisible()) {
                EXPECT_EQ(covered(k), QString()) << when << ": key " << k->text().toStdString();
            }
    };
    expectLoginFree("login, closed");
    shootScreen(QStringLiteral("newcomer-login-panel-closed"));
    QTest::mouseClick(loginKey, Qt::LeftButton);
    EXPECT_TRUE(DeviceWindows::isOpen());
    EXPECT_EQ(loginKey->text(), QStringLiteral("Скрыть\nсимуляторы"));
    captionFits(loginKey);
    EXPECT_EQ(covered(loginKey), QString()) << "the key that closes the panel";
    QStringList shown;
    for (const QWidget *w : others())
        shown << w->objectName();
    EXPECT_TRUE(shown.contains(QStringLiteral("ChekTapeWin"))) << shown.join(' ').toStdString();
    EXPECT_TRUE(hasKeyboard(avt->window())) << "the keyboard stays with the login window";
    shootScreen(QStringLiteral("newcomer-login-panel-open"));
    QTest::mouseClick(loginKey, Qt::LeftButton);
    EXPECT_FALSE(DeviceWindows::isOpen());
    expectLoginFree("login, closed again");

    key(Qt::Key_Escape);
    type("1111");
    key(Qt::Key_Return);
    Tellor *d = avt->tellor();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->kasActive) << avt->errorText().toStdString();
    const QRect screen = avt->window()->geometry();
    const QRect desk(d->kasWin->mapToGlobal(QPoint(0, 0)), d->kasWin->size());
    const QLabel *status = avt->window()->findChild<QLabel *>(QStringLiteral("VarInf"));
    ASSERT_NE(status, nullptr);
    const QRect line(QPoint(screen.x(), status->mapToGlobal(QPoint(0, 0)).y()), QSize(screen.width(), status->height()));
    EXPECT_EQ(desk.united(line), screen) << "desk " << desk.y() << "+" << desk.height() << ", line " << line.y();
    EXPECT_FALSE(desk.intersects(line));
    deskWin = d->kasWin;
    QPushButton *panelKey = d->pbSimul;
    ASSERT_NE(panelKey, nullptr);
    ASSERT_NE(d->osnKlav.widget, nullptr);
    const QList<QPushButton *> keys = d->osnKlav.widget->findChildren<QPushButton *>() << panelKey;
    auto expectKeysFree = [&](const char *when) {
        for (const QPushButton *k : keys)
            if (k->isVisible()) {
                EXPECT_EQ(covered(k), QString()) << when << ": key " << k->text().toStdString();
            }
    };
    // Closed at the desk's start: nothing over its keys.
    EXPECT_TRUE(panelKey->isVisible());
    EXPECT_EQ(panelKey->text(), QStringLiteral("Симуляторы"));
    captionFits(panelKey);
    // The status line beside the key still shows its texts whole.
    for (const QLabel *l : {d->lblChekParm, d->lblSmena, d->lblKasParm})
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
    EXPECT_TRUE(DeviceWindows::raiseAll().isEmpty());
    expectKeysFree("closed");
    shootScreen(QStringLiteral("newcomer-desk-panel-closed"));

    // The bread scanned while the panel is closed, seen on the display when
    // it opens.
    sellBread();
    ASSERT_GT(d->pjcc->getRecCount(), 0) << d->lastErrText.toStdString();
    expectKeysFree("closed after the scan");
    auto *dp = qobject_cast<DpSimul *>(dplPok);
    ASSERT_NE(dp, nullptr);
    EXPECT_FALSE(dp->win->isVisible());
    QTest::mouseClick(panelKey, Qt::LeftButton);
    EXPECT_TRUE(DeviceWindows::isOpen());
    EXPECT_TRUE(dp->win->isVisible());
    EXPECT_EQ(dp->win->text(1), QStringLiteral("Хлеб пшеничный 45.00"));
    EXPECT_EQ(panelKey->text(), QStringLiteral("Скрыть\nсимуляторы"));
    captionFits(panelKey);
    EXPECT_TRUE(hasKeyboard(d->kasWin)) << "the keyboard stays with the desk";
    QTest::mouseClick(panelKey, Qt::LeftButton);
    EXPECT_FALSE(dp->win->isVisible());

    // Paid in cash while the panel is closed; the tape shows the receipt when
    // it opens.
    type("100");
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    ASSERT_EQ(d->pjcc->getRecCount(), 0) << d->lastErrText.toStdString();
    QTest::mouseClick(panelKey, Qt::LeftButton);
    const QList<QWidget *> raised = DeviceWindows::raiseAll();
    QStringList names;
    for (QWidget *w : raised) {
        names << w->objectName();
        EXPECT_TRUE(w->isVisible() && screen.intersects(w->geometry())) << w->objectName().toStdString();
        EXPECT_FALSE(w->geometry().intersects(global(panelKey))) << w->objectName().toStdString();
    }
    // Beside the keys the only room is over the receipt: the panel stands
    // there, over no key, the tape and the display apart.
    expectKeysFree("open");
    ASSERT_EQ(raised.size(), 2);
    EXPECT_FALSE(raised.at(0)->frameGeometry().intersects(raised.at(1)->frameGeometry()));
    EXPECT_EQ(names.count(QStringLiteral("ChekTapeWin")), 1) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("DpSimulWin"))) << names.join(' ').toStdString();
    auto *reg = qobject_cast<FrSimul *>(fiscReg);
    ASSERT_NE(reg, nullptr);
    auto *tape = dynamic_cast<ChekTapeWin *>(reg->tape());
    ASSERT_NE(tape, nullptr);
    EXPECT_TRUE(raised.contains(tape));
    // On a real X server the last lines may come a moment later.
    for (int i = 0; i < 200 && !tape->teChekTape->toPlainText().contains(QStringLiteral("55.00")); ++i)
        QTest::qWait(10);
    const QString printed = tape->teChekTape->toPlainText();
    EXPECT_TRUE(printed.contains(QStringLiteral("Хлеб пшеничный"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("55.00"))) << printed.toStdString();
    // Shorter over the desk, the tape shows the receipt's last lines.
    const QScrollBar *bar = tape->teChekTape->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0) << tape->height();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(hasKeyboard(d->kasWin)) << "the keyboard stays with the desk";
    shootScreen(QStringLiteral("newcomer-desk-panel-open"));

    // Closed again: the keys are free; the tape is kept for the next look.
    QTest::mouseClick(panelKey, Qt::LeftButton);
    EXPECT_FALSE(DeviceWindows::isOpen());
    EXPECT_FALSE(tape->isVisible());
    expectKeysFree("closed again");
    EXPECT_EQ(tape->teChekTape->toPlainText(), printed);
    QTest::mouseClick(panelKey, Qt::LeftButton);
    EXPECT_TRUE(DeviceWindows::isOpen());
    d->kasWin->hide();
    // The cashier has left: the panel is as the login window had it, closed.
    EXPECT_FALSE(DeviceWindows::isOpen());
    EXPECT_FALSE(tape->isVisible());
    EXPECT_EQ(loginKey->text(), QStringLiteral("Симуляторы"));
}

} // namespace

namespace {

// The demo prints its sales: the receipt shows on the simulator's tape. Its
// start sets up the agent sales, whose journal operation the journal has.
TEST_F(TellorDemoNewcomerTest, DemoPrintsReceiptsOnTheTape)
{
    EXPECT_NE(pagtprd, nullptr);
    EXPECT_FALSE(loader->lastErr.contains(QStringLiteral("TVL_AGTNAIM"))) << loader->lastErr.toStdString();
    EXPECT_TRUE(nastrterm->printRegChek());
    openDesk(1111);
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    sellBread();
    type("100");
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const QString tape = z7test::readText(sim->tapePath());
    EXPECT_TRUE(tape.contains(QStringLiteral("Хлеб пшеничный"))) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("55.00"))) << tape.toStdString();
}

} // namespace

namespace {

// "*" and "+" act as the quantity and total keys whether typed on the keypad
// or on the main rows (Shift+8, Shift+=).
TEST_F(TellorDemoNewcomerTest, StarAndPlusActFromTheKeypadAndTheMainRows)
{
    openDesk(1111);
    const struct {
        const char *how;
        Qt::KeyboardModifiers mods;
    } cases[] = {{"keypad", Qt::KeypadModifier}, {"main rows", Qt::ShiftModifier}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        type("3");
        key(Qt::Key_Asterisk, c.mods, QStringLiteral("*"));
        sellBread();
        ASSERT_EQ(desk->lastErrCode, 0) << err().toStdString();
        EXPECT_EQ(desk->pjcc->itog, 13500);
        type("200");
        key(Qt::Key_Plus, c.mods, QStringLiteral("+"));
        EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "the receipt was paid";
        key(Qt::Key_Escape);
    }
}

// The storno of the current line takes "Сторно" twice, as the key program
// has it; after the first press the current-goods line says so.
TEST_F(TellorDemoNewcomerTest, StornoOfTheCurrentLineTellsItsSecondPress)
{
    openDesk(1111);
    sellBread();
    type("4600000000022");
    key(Qt::Key_Return);
    ASSERT_EQ(desk->pjcc->itog, 4500 + 8990) << err().toStdString();
    key(Qt::Key_F3);
    EXPECT_TRUE(desk->lblTekTovar->text().contains(QStringLiteral("Ещё раз «Сторно»")))
        << desk->lblTekTovar->text().toStdString();
    shootScreen(QStringLiteral("newcomer-storno-prompt"));
    key(Qt::Key_F3);
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    EXPECT_EQ(desk->pjcc->itog, 4500) << "the milk taken back";
    EXPECT_FALSE(desk->lblTekTovar->text().contains(QStringLiteral("Ещё раз")));
    // A first press then Escape leaves the receipt and the prompt goes.
    key(Qt::Key_F3);
    key(Qt::Key_Escape);
    EXPECT_FALSE(desk->lblTekTovar->text().contains(QStringLiteral("Ещё раз")));
    EXPECT_EQ(desk->pjcc->itog, 4500);
}

} // namespace

namespace {

// The shift's steps that ask for the administrator, who types his code.
class TellorDemoCashInTest : public z7test::DemoDeskTest
{
};

// The cash in from the menu, its amount typed and Итог twice: the desk shows
// a cash in of +500.00 (not the kind of the receipt before it), and the
// register prints one cash-in document.
TEST_F(TellorDemoCashInTest, CashInIsOneCashInDocumentShownAsOne)
{
    openDesk(1111);
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    adminAnswers();
    sellBread();
    type("100");
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    key(Qt::Key_Escape);
    const QString before = z7test::readText(sim->tapePath());

    menu(QStringLiteral("Внесение"));
    EXPECT_EQ(desk->chekType, 7) << err().toStdString();
    type("500");
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    const QString shown = screenText();
    shootScreen(QStringLiteral("newcomer-cash-in"));
    EXPECT_FALSE(shown.contains(QStringLiteral("Возврат"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("-500"))) << shown.toStdString();
    EXPECT_TRUE(desk->lblChekParm->text().startsWith(QStringLiteral("Внесение"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("500.00"))) << shown.toStdString();
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "the cash in registered";
    const QString tape = z7test::readText(sim->tapePath()).mid(before.size());
    EXPECT_EQ(tape.count(QStringLiteral("ВНЕСЕНИЕ")), 1) << tape.toStdString();
    EXPECT_EQ(tape.count(QStringLiteral("Документ №")), 1) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("500.00"))) << tape.toStdString();
}

} // namespace

namespace {

// A sale not printed is journalled at the time of the receipt, not at the
// time the shift was opened.
TEST_F(TellorDemoNewcomerTest, UnprintedSaleIsJournalledAtItsOwnTime)
{
    opt("печать чека", "-");
    openDesk(1111);
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    // The receipt two hours into the shift, by the register's clock.
    const QDateTime later = QDateTime::currentDateTime().addSecs(2 * 3600);
    sim->clock = [later] { return later; };
    // The buyer's address asked at the total is skipped with Сброс.
    auto *t = new QTimer(desk.get());
    QObject::connect(t, &QTimer::timeout, desk.get(), [this] {
        if (desk->kasRegim == 6)
            key(Qt::Key_Escape);
    });
    t->start(20);
    sellBread();
    type("100");
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    t->stop();
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();

    QFile f(srabPath + QStringLiteral("/dat/pkm.jrn"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QStringList stamps;
    for (int i = 0; jrn->recLen > 0 && i + jrn->recLen <= all.size(); i += jrn->recLen) {
        QByteArray r = all.mid(i, jrn->recLen);
        const int kop = jrn->getOper(&r);
        QByteArray x = r;
        if (kop == jrn->kopCHEKNACH || kop == jrn->kopCHEKKON)
            stamps << TabDsr::reprFromRec(&x, jrn->kiTime, QString()).left(5);
        else if (kop == jrn->getKop(QStringLiteral("FDREKV")))
            stamps << TabDsr::reprFromRec(&x, jrn->fdTime, QString()).left(5);
    }
    ASSERT_FALSE(stamps.isEmpty());
    for (const QString &s : stamps)
        EXPECT_EQ(s, later.toString(QStringLiteral("HH:mm"))) << stamps.join(QLatin1Char(' ')).toStdString();
}

} // namespace

namespace {

// A shift's documents in the order a newcomer makes them: a sale, its
// return, a cash in, a payout and the X report. Every numbered document on
// the tape has a number of its own, one after another.
TEST_F(TellorDemoCashInTest, EveryDocumentOnTheTapeHasItsOwnNumber)
{
    openDesk(1111);
    adminAnswers();
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    const int start = z7test::readText(sim->tapePath()).size();
    sellBread();
    type("100");
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const int sold = sim->stat(QStringLiteral("test")).lastChek;

    type(QByteArray::number(sold).constData());
    key(Qt::Key_F7);
    ASSERT_TRUE(desk->vcMode) << err().toStdString();
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();

    for (const auto &[entry, done] : {std::pair("Внесение", "выполнено"), std::pair("Выплата", "выполнена")}) {
        menu(QString::fromUtf8(entry));
        type("10");
        key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
        EXPECT_EQ(desk->lastErrCode, 0) << entry << ": " << err().toStdString();
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << entry << ": " << err().toStdString();
        // The desk says the register took it.
        EXPECT_EQ(desk->lblTekTovar->text(), QString::fromUtf8(entry) + QStringLiteral(" 10.00 ") + QString::fromUtf8(done) + '.');
        key(Qt::Key_Escape);
    }
    menu(QStringLiteral("Отчёт без гашения"));
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    // The message names the desk's key that takes it away.
    EXPECT_EQ(desk->errWin.anykey->text(), QStringLiteral("Нажмите клавишу Сброс"));
    key(Qt::Key_Escape);

    const QString tape = z7test::readText(sim->tapePath()).mid(start);
    QStringList kinds;
    QList<int> numbers;
    const QRegularExpression numbered(QStringLiteral("(ЧЕК №|Документ №) +(\\d+)"));
    for (auto m = numbered.globalMatch(tape); m.hasNext();) {
        const QRegularExpressionMatch one = m.next();
        kinds << one.captured(1);
        numbers << one.captured(2).toInt();
    }
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("ЧЕК №"), QStringLiteral("ЧЕК №"), QStringLiteral("Документ №"),
                                  QStringLiteral("Документ №")}))
        << tape.toStdString();
    ASSERT_FALSE(numbers.isEmpty()) << tape.toStdString();
    for (int i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers.at(i), numbers.at(0) + i) << tape.toStdString();
    EXPECT_EQ(numbers.at(0), sold);
    // The next document follows the payout.
    EXPECT_EQ(sim->stat(QStringLiteral("test")).lastChek, numbers.last());
}

// The demo card as the README gives it, on a folder restarted with the demo
// discounts: the desk says the card was taken, and the subtotal's discount
// line shows the percent where a percent is read, not as a quantity.
TEST_F(TellorDemoCashInTest, TheDiscountCardIsTakenAndItsPercentShown)
{
    ASSERT_NO_FATAL_FAILURE(withDemoDiscounts());
    openDesk(1111);
    type("777001");
    key(Qt::Key_Return);
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    const QString taken = screenText();
    EXPECT_EQ(desk->lblTekTovar->text(), QStringLiteral("Дисконтная карта 777001 5%")) << taken.toStdString();
    EXPECT_TRUE(taken.contains(QStringLiteral("|Дисконтная карта|5%|"))) << taken.toStdString();
    sellBread();
    key(Qt::Key_F2);
    EXPECT_EQ(desk->pjcc->itog, 4275) << err().toStdString();
    shootScreen(QStringLiteral("newcomer-discount-card"));
    ASSERT_NE(desk->tabChek, nullptr);
    QStringList row;
    for (int r = 0; r < desk->tabChek->rowCount(); ++r) {
        QTableWidgetItem *name = desk->tabChek->item(r, 1);
        if (!name || name->text() != QStringLiteral("СКИДКА НА ЧЕК"))
            continue;
        for (int c = 1; c < desk->tabChek->columnCount(); ++c)
            row << (desk->tabChek->item(r, c) ? desk->tabChek->item(r, c)->text() : QString());
    }
    EXPECT_EQ(row, (QStringList{QStringLiteral("СКИДКА НА ЧЕК"), QStringLiteral("5%"), QStringLiteral("2.25")}))
        << screenText().toStdString();
}

// The return by receipt number as the README gives it: the number and
// Возврат open the sale, Итог takes it back whole, Итог pays the cash back
// and the buyer's display shows it.
TEST_F(TellorDemoCashInTest, ReturnByReceiptNumberWithTheReadmesKeys)
{
    openDesk(1111);
    adminAnswers();
    auto *sim = dynamic_cast<FrSimPrn *>(fiscReg);
    ASSERT_NE(sim, nullptr);
    sellBread();
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    key(Qt::Key_Escape);
    ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    const int sold = sim->stat(QStringLiteral("test")).lastChek;
    const qint64 cash = sim->r.sumkasnal;

    type(QByteArray::number(sold).constData());
    key(Qt::Key_F7);
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    EXPECT_TRUE(desk->vcMode) << "the sale shows for the return";
    shootScreen(QStringLiteral("newcomer-return-view"));
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    EXPECT_EQ(desk->pjcc->itog, 4500);
    EXPECT_FALSE(desk->vcMode);
    key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    EXPECT_EQ(desk->lastErrCode, 0) << err().toStdString();
    // The buyer's display shows what the return paid out, not the goods
    // line last shown.
    auto *dp = qobject_cast<DpSimul *>(dplPok);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->win->text(1), QStringLiteral("Наличные       45.00"));
    EXPECT_EQ(dp->win->text(2), QStringLiteral("Сдача           0.00"));
    key(Qt::Key_Escape);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    EXPECT_EQ(sim->r.sumkasnal, cash - 4500) << "the cash went back";
}

} // namespace

namespace {

// Leaving the program as the README gives it: at the login window the
// system administrator's code, Меню, then Выход.
TEST_F(TellorDemoNewcomerTest, LeavingTheProgramFromTheLoginWindow)
{
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    bringForward(avt->window());
    key(Qt::Key_Escape);  // the start-up message, if any, goes
    // The login window's part: the exit asked with the code's right. The
    // program's own ending (the start-up object's) stays out of this test.
    QObject::disconnect(avt, &AvtMain::snTerm, loader.get(), nullptr);
    QSignalSpy term(avt, &AvtMain::snTerm);
    type("9999");
    key(Qt::Key_F2);
    QPushButton *exit = nullptr;
    for (QPushButton *b : avt->window()->findChildren<QPushButton *>())
        if (b->isVisible() && b->text() == QStringLiteral("Выход"))
            exit = b;
    ASSERT_NE(exit, nullptr) << "Меню shows the key Выход";
    shootScreen(QStringLiteral("newcomer-exit-keys"));
    QTest::mouseClick(exit, Qt::LeftButton);
    ASSERT_EQ(term.count(), 1) << avt->errorText().toStdString();
    EXPECT_EQ(term.at(0).at(0).toString(), QStringLiteral("VIHOD"));
}

// The untouched demo starts with its components loaded and its parameter
// folder made without errors, on its first start and on the next one: no
// note among the start-up results, its back office's link included, and no
// red line at the login. A copy of a held-back table that is there and
// broken still fails the parameter folder at the start after it, and the
// red line shows.
TEST_F(TellorDemoNewcomerTest, DemoStartsWithItsComponentsAndParameterFolderInOrder)
{
    auto notes = [] {
        QStringList out;
        for (const QString &line : SysLoad::lastErr.split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1Char(' ')))
                out << line.trimmed();
        return out;
    };
    auto startAgain = [this] {
        const QString folder = root;
        TearDown();
        startRoot = folder;
        SetUp();
    };
    for (int start = 1; start <= 2; ++start) {
        if (start == 2)
            startAgain();
        EXPECT_TRUE(parmXml->slErrXml.isEmpty()) << start << ": " << parmXml->slErrXml.join(' ').toStdString();
        EXPECT_EQ(notes().join(QStringLiteral(" | ")).toStdString(), "")
            << start << ":\n" << SysLoad::lastErr.toStdString();
        EXPECT_FALSE(loader->flErrFound) << start;
        ASSERT_NE(pduszelmar, nullptr) << start;
        ASSERT_NE(vneshchek, nullptr);
        EXPECT_EQ(vneshchek->filtr, QStringList{QStringLiteral("*.vch")});
    }
    // What the newcomer sees when the start is over.
    AvtMain *avt = loader->avtMain;
    avt->window()->show();
    bringForward(avt->window());
    shootScreen(QStringLiteral("newcomer-start"));

    ASSERT_TRUE(z7test::writeBytes(root + QStringLiteral("data/prmxml/fk_opt.bin.xml"), QByteArray("<nr n=")));
    startAgain();
    EXPECT_EQ(parmXml->slErrXml, QStringList{QStringLiteral("fk_opt.bin.xml")});

    // a back office of no build is a configuration fault: the red line shows
    ASSERT_TRUE(fileKesh->setReprToFile(loader->fnDus, 0, QStringLiteral("название"), QStringLiteral("X-art")));
    startAgain();
    EXPECT_TRUE(loader->flErrFound);
    EXPECT_TRUE(loader->errFoundMsg.startsWith(QStringLiteral("Проверка конфигурации. Обнаружены ошибки.")));
    EXPECT_EQ(pduszelmar, nullptr);
}

} // namespace

namespace {

// The demo's customer display is the simulator: the buyer sees each line
// with the subtotal.
TEST_F(TellorDemoNewcomerTest, BuyerSeesTheSaleOnTheDisplaySimulator)
{
    auto *dp = qobject_cast<DpSimul *>(dplPok);
    ASSERT_NE(dp, nullptr) << loader->lastErr.toStdString();
    ASSERT_NE(dp->win, nullptr);
    openDesk(1111);
    sellBread();
    // the two-line layout of its kind, not a variant among the plain files
    EXPECT_EQ(dp->win->text(1), QStringLiteral("Хлеб пшеничный 45.00"));
    EXPECT_EQ(dp->win->text(2), QStringLiteral("Подитог        45.00"));
    // A name that leaves no room for its amount is shown whole, the amount
    // on the second line; both lines fit the display's fields.
    type("4600000000022");
    key(Qt::Key_Return);
    EXPECT_EQ(dp->win->text(1), QStringLiteral("Молоко 3,2% 1 л"));
    EXPECT_EQ(dp->win->text(2), QString(15, QLatin1Char(' ')) + QStringLiteral("89.90"));
    for (int n = 1; n <= 2; ++n) {
        const QLineEdit *f = dp->win->line(n);
        EXPECT_LE(QFontMetrics(f->font()).horizontalAdvance(dp->win->text(n)), f->contentsRect().width() - 4) << n;
    }
    // Seen with the simulators' panel open.
    DeviceWindows::setOpen(true);
    EXPECT_TRUE(dp->win->isVisible());
    shootScreen(QStringLiteral("newcomer-display-simulator"));
}

} // namespace

namespace {

// The demo sells weighed goods through the scale simulator, and its QR
// display simulator's window is up from the start.
TEST_F(TellorDemoNewcomerTest, DemoWeighsWithTheSimulatorAndHasItsQrDisplay)
{
    auto *qr = qobject_cast<DqrSimul *>(dqrPok);
    ASSERT_NE(qr, nullptr) << loader->lastErr.toStdString();
    ASSERT_NE(qr->view(), nullptr);
    EXPECT_TRUE(qr->view()->isShown());
    ASSERT_NE(qobject_cast<WgSimul *>(vesi), nullptr) << loader->lastErr.toStdString();
    auto *dp = qobject_cast<DpSimul *>(dplPok);
    ASSERT_NE(dp, nullptr);
    ASSERT_NE(dp->win, nullptr);
    openDesk(1111);
    // Кол-во × with nothing typed before it weighs: 0.125 kg at 129.00
    key(Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
    type("4600000000046");
    key(Qt::Key_Return);
    EXPECT_TRUE(dp->win->text(1).startsWith(QStringLiteral("Яблоки"))) << dp->win->text(1).toStdString();
    EXPECT_TRUE(dp->win->text(1).endsWith(QStringLiteral("16.13"))) << dp->win->text(1).toStdString();
}

} // namespace

namespace {

// The back office's goods load as the README gives it: a Windows-1251 request
// "new.tvr" in the work folder's "dat" adds its goods once it has stood still
// between two looks, and the answer "new.tvo" beside it is UTF-8.
TEST_F(TellorDemoNewcomerTest, TheBackOfficeLoadsGoodsAsTheReadmeSays)
{
    ASSERT_NE(pduszelmar, nullptr);
    const QString dat = srabPath + QStringLiteral("/dat/");
    ASSERT_TRUE(z7test::writeBytes(dat + QStringLiteral("new.tvr"),
                                   QTextCodec::codecForName("Windows-1251")->fromUnicode(QStringLiteral(
                                       "$$$ADD\r\n4600000000060,6,Соль,30.00,0,0,10.000\r\n"))));
    pduszelmar->testChangeDir();
    pduszelmar->testChangeDir();
    EXPECT_FALSE(QFile::exists(dat + QStringLiteral("new.tvr")));
    ASSERT_TRUE(QFile::exists(dat + QStringLiteral("new.tvo")));
    const QByteArray answer = z7test::readBytes(dat + QStringLiteral("new.tvo"));
    // The line without the department is taken with department 0: the
    // answer names no refused line, only the result.
    EXPECT_EQ(QString::fromUtf8(answer),
              QStringLiteral("Ostrivan Tellor. Справочник товаров. Операция \"добавление\" выполнена успешно.\r\n"));
    bool found = false;
    for (int i = 0; i < spravtov->sizeRec() && !found; ++i) {
        const QByteArray rec = spravtov->getRec(i);
        if (spravtov->barcodeFromRecord(rec).trimmed() == QStringLiteral("4600000000060")) {
            found = true;
            EXPECT_EQ(spravtov->nameFromRecord(rec).trimmed(), QStringLiteral("Соль"));
            EXPECT_EQ(spravtov->cenaFromRecord(rec), 3000);
        }
    }
    EXPECT_TRUE(found) << answer.constData();

    // A refused line among good ones: the answer names exactly that line
    // with its error, then the result.
    ASSERT_TRUE(QFile::remove(dat + QStringLiteral("new.tvo")));
    ASSERT_TRUE(z7test::writeBytes(dat + QStringLiteral("two.tvr"),
                                   QTextCodec::codecForName("Windows-1251")->fromUnicode(QStringLiteral(
                                       "$$$ADD\r\n4600000000084,8,Сахар,70.00,0,0,5.000\r\n"
                                       "4600000000091,9,Перец,abc,0,0,1.000\r\n"))));
    pduszelmar->testChangeDir();
    pduszelmar->testChangeDir();
    ASSERT_TRUE(QFile::exists(dat + QStringLiteral("two.tvo")));
    EXPECT_EQ(QString::fromUtf8(z7test::readBytes(dat + QStringLiteral("two.tvo"))),
              QStringLiteral("Ошибка редукции, строка 2: слишком короткая строка.\r\n"
                             "4600000000091,9,Перец,abc,0,0,1.000.\r\n"
                             "Ошибка редукции, строка 2, поле 4: abc.\r\n"
                             "Ostrivan Tellor. Справочник товаров. Операция \"добавление\" выполнена для принятых "
                             "строк, строки с ошибками не приняты.\r\n"));
}

} // namespace

