// The stand-alone bank terminal's confirmation window on the offscreen
// platform with its built-in screen: confirmed by the on-screen key and by
// Enter, cancelled by the key and by Escape, the sum of a return, the key
// help, and the input given back.
#include "devices/win/PpSimulWin.h"

#include "common/Globals.h"
#include "devices/standalone/PpAvtonom.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "tables/XmlObj.h"
#include "ui/AvtWinDlg.h"
#include "ui/HelpKlav.h"
#include "ui/PoiskWin.h"
#include "ui/UiTestUtil.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PpAvtonomWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        // Copies the list of pointers, not the objects. TearDown assigns it back, so descriptions
        // added by the parse below leave the shared table again.
        saved = *tabDsr->xmlObjs;
        QFile f(QStringLiteral(":/data/sys/ppavtonom.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
        savedW = dk_width;
        savedH = dk_height;
        // These sizes are global and are set before the pad is built, so the window size checked
        // later does not depend on the machine; TearDown restores them.
        dk_width = 1280;
        dk_height = 800;
        savedFactory = PpAvtonom::padFactory;
        // Replaces the global pad factory, so the old one is saved first and this has to come
        // before buildPad.
        PpSimulWin::install();
        pp.ppName = QStringLiteral("Пинпад");
        pp.buildPad();
        // The cast is unchecked and relies on the factory installed above having made the pad. A
        // null pad stays null, which the tests check first.
        win = static_cast<PpSimulWin *>(pp.pad());
    }
    void TearDown() override
    {
        PpAvtonom::padFactory = savedFactory;
        *tabDsr->xmlObjs = saved;
        dk_width = savedW;
        dk_height = savedH;
    }
    // Pays; once the window shows, act does what the cashier does.
    int pay(int summa, int type, const std::function<void(AvtWinDlg *)> &act)
    {
        ch.chekType = type;
        // opl blocks until the window is answered, so the cashier's part runs from this timer,
        // which looks every 10 ms whether the window is visible yet.
        QTimer t;
        t.setInterval(10);
        QObject::connect(&t, &QTimer::timeout, [&]() {
            if (!win->dialog()->isVisible())
                return;
            // Stopped before act, because act may run events of its own, as the key help does, and
            // the timer would then call it a second time.
            t.stop();
            act(win->dialog());
        });
        t.start();
        return pp.opl(summa, &ch, true, nullptr);
    }
    // Finds a key by its exact caption among the visible buttons. A missing key is recorded as a
    // failure, but the payment window stays open.
    static void touch(AvtWinDlg *d, const QString &caption)
    {
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == caption && b->isVisible()) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }

    IconDir icons;
    QList<XmlObj *> saved;
    int savedW = 0, savedH = 0;
    std::function<PpSimulPad *(PpAvtonom *)> savedFactory;
    PpAvtonom pp;
    PpSimulWin *win = nullptr;
    JrnCurCh ch;
};

TEST_F(PpAvtonomWin, ConfirmAndCancel)
{
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->complete(true));
    EXPECT_TRUE(win->dialog()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(win->textField()->wordWrapMode(), QTextOption::WordWrap);
    EXPECT_EQ(win->dialog()->size(), QSize(700, 640));
    QString sum, text;
    EXPECT_EQ(pay(1500, 2,
                  [&](AvtWinDlg *d) {
                      // Read while the window waits, since the text is replaced by the approval
                      // message once the payment is confirmed. The sum 1500 shows as 15.00, in
                      // hundredths.
                      sum = win->sumField()->text();
                      text = win->textField()->toPlainText();
                      shootWidget(d, QStringLiteral("pinpad_avtonom"));
                      touch(d, QStringLiteral("ПОДТВЕРЖДЕНИЕ  ОПЛАТЫ"));
                  }),
              0);
    EXPECT_EQ(sum, QStringLiteral("15.00"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Продажа. Оплата по карте.\n15.00 руб.\n"))) << text.toStdString();
    EXPECT_EQ(pp.kolOpl, 1);
    EXPECT_EQ(win->textField()->toPlainText(), QStringLiteral("Операция одобрена.\n"));

    // A return shows its sum negative; Enter confirms as the key does.
    EXPECT_EQ(pay(1500, 3,
                  [&](AvtWinDlg *d) {
                      sum = win->sumField()->text();
                      QTest::keyClick(d, Qt::Key_Return);
                  }),
              0);
    EXPECT_EQ(sum, QStringLiteral("-15.00"));
    // The sum is passed in positive and only the type 3 makes it a return, which has its own
    // counter.
    EXPECT_EQ(pp.kolVzv, 1);

    EXPECT_EQ(pay(500, 2, [](AvtWinDlg *d) { QTest::keyClick(d, Qt::Key_Escape); }), 2);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Операция прервана пользователем"));
    EXPECT_EQ(pay(500, 2, [](AvtWinDlg *d) { touch(d, QStringLiteral("ОТМЕНА ОПЛАТЫ")); }), 2);
    // Still 1 from the first sale: the return and both cancelled payments, which gave 2, must not
    // add to it.
    EXPECT_EQ(pp.kolOpl, 1);
}

TEST_F(PpAvtonomWin, HelpAndTheInputGivenBack)
{
    ASSERT_NE(win->help(), nullptr);
    QWidget desk;
    // Stands in for the cashier's screen as input receiver, so the test can tell that the payment
    // takes the input and gives it back.
    pwidScMc = &desk;
    prgRegim = QStringLiteral("Кассир");
    QPointer<QWidget> during;
    QString help;
    bool stillOpen = false;
    const int rc = pay(500, 2, [&](AvtWinDlg *d) {
        during = pwidScMc;
        // Scheduled before F1 is pressed, because the key click may not return until the help is
        // closed. The dialog pointer is captured by value, as the parameter may be gone when the
        // timer fires.
        QTimer::singleShot(20, [&, d]() {
            // If the help did not open, the text stays empty and the checks below fail, but the
            // payment is still confirmed and the test does not hang.
            if (win->help()->dlg && win->help()->table) {
                for (int r = 0; r < win->help()->table->rowCount(); ++r)
                    for (int c = 0; c < win->help()->table->columnCount(); ++c)
                        if (QTableWidgetItem *i = win->help()->table->item(r, c))
                            help += i->text() + QLatin1Char('|');
                win->help()->dlg->reject();
            }
            // A second short delay lets the help finish closing before the test looks whether the
            // payment window outlived it.
            QTimer::singleShot(20, [&, d]() {
                stillOpen = d->isVisible();
                touch(d, QStringLiteral("ПОДТВЕРЖДЕНИЕ  ОПЛАТЫ"));
            });
        });
        QTest::keyClick(d, Qt::Key_F1);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(stillOpen);
    for (const char *h : {"Enter", "Подтверждение оплаты", "С", "Отмена оплаты"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(h))) << help.toStdString();
    EXPECT_EQ(during.data(), win->dialog());
    EXPECT_EQ(pwidScMc.data(), &desk);
    EXPECT_EQ(prgRegim, QStringLiteral("Кассир"));
    prgRegim.clear();
    // The local widget is about to be destroyed, so the globals are reset for the tests that
    // follow.
    pwidScMc = nullptr;
}

} // namespace
