// The card payment on the demo folder with the pinpad simulator, as a
// person sees it without a window manager: the cashier's window of the
// operation and the simulator's pinpad stand side by side.

#include "DemoStartTest.h"

#include "../ui/UiTestUtil.h"

#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "ui/DeviceWindows.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QScreen>

namespace {

class TellorDemoPinpadTest : public z7test::DemoStartTest
{
protected:
    void payByCard(bool panelOpen);
    int payments = 0;
};

// The top-level window narrower than the screen (not the desk nor the login
// window) that shows the text, other than skip.
QWidget *windowShowing(const QString &text, const QWidget *skip)
{
    const int wide = QGuiApplication::primaryScreen()->geometry().width();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top == skip || top->width() >= wide)
            continue;
        for (const QLabel *l : top->findChildren<QLabel *>())
            if (l->isVisible() && l->text().contains(text))
                return top;
    }
    return nullptr;
}

void TellorDemoPinpadTest::payByCard(bool panelOpen)
{
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    openDesk(1111);
    desk->kasWin->show();
    // the simulators' panel as the cashier left it
    DeviceWindows::setOpen(panelOpen);
    bool seen = false;
    QRect pad, oper;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *sim = qobject_cast<PpSimul *>(pinpad);
        auto *w = sim ? static_cast<PpSimulWin *>(sim->pad()) : nullptr;
        if (seen || !w || !w->dialog()->isVisible())
            return;
        QWidget *op = windowShowing(QStringLiteral("Оплата по карте"), w->dialog());
        if (!op)
            return;
        seen = true;
        pad = w->dialog()->frameGeometry();
        oper = op->frameGeometry();
    });
    look.start(0);
    QTest::keyClick(desk->kasWin, Qt::Key_4);
    for (const char c : QByteArray("600000000015"))
        QTest::keyClick(desk->kasWin, Qt::Key(c));
    QTest::keyClick(desk->kasWin, Qt::Key_Return);
    ASSERT_GT(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
    // The cashier confirms the card payment; the pinpad opens.
    answerModal([](QWidget *dlg) { QTest::keyClick(dlg, Qt::Key_Return); });
    QTest::keyClick(desk->kasWin, Qt::Key_F6);
    look.stop();
    ASSERT_TRUE(seen) << "the pinpad and the operation window were not shown together";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(pad)) << pad.x() << "," << pad.y() << " " << pad.width() << "x" << pad.height();
    EXPECT_TRUE(screen.contains(oper)) << oper.x() << "," << oper.y() << " " << oper.width() << "x" << oper.height();
    EXPECT_FALSE(pad.intersects(oper)) << "pad " << pad.x() << "," << pad.y() << " " << pad.width() << "x"
                                       << pad.height() << ", operation " << oper.x() << "," << oper.y() << " "
                                       << oper.width() << "x" << oper.height();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
}

TEST_F(TellorDemoPinpadTest, TheOperationWindowAndThePinpadStandSideBySide)
{
    payByCard(false);
}

// With the simulators' panel open the pinpad and the cashier's window still
// stand side by side.
TEST_F(TellorDemoPinpadTest, TheOperationWindowAndThePinpadStandSideBySideWithThePanelOpen)
{
    payByCard(true);
    EXPECT_TRUE(DeviceWindows::isOpen());
}

// Without a window manager a window shown again keeps its old place in the
// stack: raised last is on top. Each raise of a top-level window is counted,
// and at every opening of the pinpad it is the last raised, over the desk
// that took the keyboard back after the first payment.
class RaiseOrder : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::ZOrderChange)
            if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow())
                last[w] = ++count;
        return false;
    }
    QHash<QWidget *, int> last;
    int count = 0;
};

TEST_F(TellorDemoPinpadTest, ThePinpadComesOverTheDeskAtEveryOpening)
{
    ASSERT_TRUE(fileKesh->setReprToFile(nastrterm->fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
    openDesk(1111);
    desk->kasWin->show();
    RaiseOrder order;
    qApp->installEventFilter(&order);
    QList<bool> onTop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *sim = qobject_cast<PpSimul *>(pinpad);
        auto *w = sim ? static_cast<PpSimulWin *>(sim->pad()) : nullptr;
        if (!w || !w->dialog()->isVisible() || onTop.size() > payments)
            return;
        QWidget *pad = w->dialog();
        // created after the desk, the first time it is on top unraised
        onTop << (order.last.value(pad) > order.last.value(desk->kasWin)
                  || (onTop.isEmpty() && !order.last.contains(desk->kasWin)));
        // seen as a person sees it (under xvfb-run with QT_QPA_PLATFORM=xcb)
        const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
        if (!dir.isEmpty() && QDir().mkpath(dir)) {
            QCoreApplication::processEvents();
            const bool saved = QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(dir).filePath(QStringLiteral("demo-pinpad-opening-%1.png").arg(onTop.size())));
            EXPECT_TRUE(saved);
        }
    });
    look.start(0);
    for (payments = 0; payments < 2; ++payments) {
        QTest::keyClick(desk->kasWin, Qt::Key_4);
        for (const char c : QByteArray("600000000015"))
            QTest::keyClick(desk->kasWin, Qt::Key(c));
        QTest::keyClick(desk->kasWin, Qt::Key_Return);
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << desk->lastErrText.toStdString();
        answerModal([](QWidget *dlg) { QTest::keyClick(dlg, Qt::Key_Return); });
        QTest::keyClick(desk->kasWin, Qt::Key_F6);
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << payments << ": " << desk->lastErrText.toStdString();
        // the desk takes the keyboard back, raised over the pad
        desk->kasWin->raise();
    }
    look.stop();
    qApp->removeEventFilter(&order);
    EXPECT_EQ(onTop, (QList<bool>{true, true}));
}

} // namespace
