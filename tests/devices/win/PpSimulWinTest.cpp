// The bank terminal simulator's pinpad on the offscreen platform with its
// built-in screen: a payment approved by touches and by keys, a cancel, the
// key help, touches of another keyboard, and the input given back.
#include "devices/win/PpSimulWin.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "devices/simulators/PpSimul.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "tables/XmlObj.h"
#include "ui/AvtWinDlg.h"
#include "ui/HelpKlav.h"
#include "ui/PoiskWin.h"
#include "ui/UiTestUtil.h"

#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

class PpSimulPadWin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        saved = *tabDsr->xmlObjs;
        QFile f(QStringLiteral(":/data/sys/ppsimul.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
        savedW = dk_width;
        savedH = dk_height;
        dk_width = 1280;
        dk_height = 800;
        savedFactory = PpSimul::padFactory;
        PpSimulWin::install();
        pp.ppName = QStringLiteral("Пинпад");
        pp.buildPad();
        win = static_cast<PpSimulWin *>(pp.pad());
        ch.chekType = 2;
    }
    void TearDown() override
    {
        PpSimul::padFactory = savedFactory;
        *tabDsr->xmlObjs = saved;
        dk_width = savedW;
        dk_height = savedH;
    }
    // Pays; once the pinpad shows, act does what the buyer does.
    int pay(int summa, const std::function<void(AvtWinDlg *)> &act)
    {
        QTimer t;
        t.setInterval(10);
        QObject::connect(&t, &QTimer::timeout, [&]() {
            if (!win->dialog()->isVisible())
                return;
            t.stop();
            act(win->dialog());
        });
        t.start();
        return pp.opl(summa, &ch, true, nullptr);
    }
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
    std::function<PpSimulPad *(PpSimul *)> savedFactory;
    PpSimul pp;
    PpSimulWin *win = nullptr;
    JrnCurCh ch;
};

TEST_F(PpSimulPadWin, TouchesAndKeysPay)
{
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->textField(), nullptr);
    EXPECT_TRUE(win->dialog()->windowFlags() & Qt::FramelessWindowHint);
    // FIXED: the pad's text breaks between words ("карт/е" was cut inside the word).
    EXPECT_EQ(win->textField()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    EXPECT_EQ(win->dialog()->size(), QSize(440, 780)) << win->dialog()->geometry().width();

    QString shown;
    EXPECT_EQ(pay(15000,
                  [&](AvtWinDlg *d) {
                      for (const char *k : {"КАРТА", "1", "2", "3", "4"})
                          touch(d, QString::fromUtf8(k));
                      shown = win->textField()->toPlainText();
                      shootWidget(d, QStringLiteral("pinpad_simulator"));
                      touch(d, QStringLiteral("В"));
                  }),
              0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Пинпад. Продажа. Оплата по карте.\n150.00 руб.\n"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Введите пинкод и нажмите кнопку 'В'.\n****"))) << shown.toStdString();
    EXPECT_TRUE(win->textField()->toPlainText().endsWith(QStringLiteral("Операция одобрена.\nЗаберите карту.\n")));
    EXPECT_EQ(pp.kolOpl, 1);

    // The keyboard: F2 the card, digits, Return.
    EXPECT_EQ(pay(500,
                  [](AvtWinDlg *d) {
                      QTest::keyClick(d, Qt::Key_F2);
                      QTest::keyClick(d, Qt::Key_Return);
                  }),
              0);
    // Escape and the red key cancel.
    EXPECT_EQ(pay(500, [](AvtWinDlg *d) { QTest::keyClick(d, Qt::Key_Escape); }), 2);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Операция прервана пользователем"));
    EXPECT_EQ(pay(500, [](AvtWinDlg *d) { touch(d, QStringLiteral("X")); }), 2);
    EXPECT_EQ(pp.kolOpl, 2);
}

TEST_F(PpSimulPadWin, HelpForeignTouchesAndTheInputGivenBack)
{
    ASSERT_NE(win->help(), nullptr);
    QWidget desk;
    pwidScMc = &desk;
    prgRegim = QStringLiteral("Кассир");
    QPointer<QWidget> during;
    QString regimDuring = QStringLiteral("?");
    QString help;
    int state = 0;
    const int rc = pay(500, [&](AvtWinDlg *d) {
        during = pwidScMc;
        regimDuring = prgRegim;
        // A touch on another keyboard: nothing.
        emit d->kbkxy(TypeKXY{1, 1, 1});
        state = pp.state;
        QTimer::singleShot(20, [&, d]() {
            if (win->help()->dlg && win->help()->table) {
                for (int r = 0; r < win->help()->table->rowCount(); ++r)
                    for (int c = 0; c < win->help()->table->columnCount(); ++c)
                        if (QTableWidgetItem *i = win->help()->table->item(r, c))
                            help += i->text() + QLatin1Char('|');
                win->help()->dlg->reject();
            }
            QTimer::singleShot(20, [d]() { QTest::keyClick(d, Qt::Key_Escape); });
        });
        QTest::keyClick(d, Qt::Key_F1);
    });
    EXPECT_EQ(rc, 2);
    EXPECT_EQ(state, 1);
    for (const char *h : {"Enter", "Ввод", "С", "Отмена", "F2", "Карта", "F6", "Инструкция"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(h))) << help.toStdString();
    EXPECT_EQ(during.data(), win->dialog());
    EXPECT_TRUE(regimDuring.isEmpty());
    EXPECT_EQ(pwidScMc.data(), &desk);
    EXPECT_EQ(prgRegim, QStringLiteral("Кассир"));
    prgRegim.clear();
    pwidScMc = nullptr;
}

// When the pinpad opens just after another window closed, before the window
// system has handed the keyboard on, no window is active, or the active one
// is a window that hid before its activation came: the keyboard then goes
// back to the input receiver's window, not to none.
TEST_F(PpSimulPadWin, KeyboardGoesBackToTheReceiverWhenNoShownWindowWasActive)
{
    for (const bool hiddenActive : {false, true}) {
        SCOPED_TRACE(hiddenActive ? "a hidden window active" : "no window active");
        QWidget desk, gone;
        ASSERT_TRUE(leaveNoShownWindowActive(desk, gone, hiddenActive));
        pwidScMc = &desk;
        EXPECT_EQ(pay(500, [](AvtWinDlg *d) { QTest::keyClick(d, Qt::Key_Escape); }), 2);
        EXPECT_TRUE(keyboardBackAt(&desk));
        pwidScMc = nullptr;
    }
}

} // namespace
