// The stand-alone SBP payment on the offscreen platform with its built-in
// screen: the cashier confirms or cancels by key and by touch, the key help,
// the sum as money, a screen without its fields, the small screen's variant
// covering the whole screen, and the input given back after the dialog.
#include "devices/win/SbpAvt.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/TabDsr.h"
#include "tables/XmlObj.h"
#include "ui/AvtWinDlg.h"
#include "ui/HelpKlav.h"
#include "ui/PoiskWin.h"
#include "ui/UiTestUtil.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A screen description read for one test; the registry goes back after.
class Screen
{
public:
    explicit Screen(const QString &path) : saved(*tabDsr->xmlObjs)
    {
        QFile f(path);
        ok = tabDsr->xmlFileParser(&f) == 0;
        err = tabDsr->getErrText();
    }
    ~Screen() { *tabDsr->xmlObjs = saved; }
    bool ok = false;
    QString err;

private:
    QList<XmlObj *> saved;
};

const QString kMain = QStringLiteral(":/data/sys/sbpavtonom.xml");

class SbpAvtDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        savedW = dk_width;
        savedH = dk_height;
        dk_width = 1280;
        dk_height = 800;
        savedLoadMsg = SysLog::flLoadMsg;
        SysLog::flLoadMsg = true;   // error lines are kept in the load messages
        SysLog::loadMsgList.clear();
    }
    void TearDown() override
    {
        SysLog::flLoadMsg = savedLoadMsg;
        SysLog::loadMsgList.clear();
        dk_width = savedW;
        dk_height = savedH;
    }
    // Runs the payment; once the dialog shows, act does what the cashier does.
    int pay(SbpAvt &s, int summa, const std::function<void(AvtWinDlg *)> &act, QWidget *parent = nullptr)
    {
        QTimer t;
        t.setInterval(10);
        QObject::connect(&t, &QTimer::timeout, [&]() {
            if (!s.dialog()->isVisible())
                return;
            t.stop();
            shown = s.textField()->toPlainText();
            sum = s.sumField()->text();
            act(s.dialog());
        });
        t.start();
        return s.sbpOpl(summa, nullptr, parent);
    }
    static QPushButton *key(AvtWinDlg *d, const QString &caption)
    {
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == caption && b->isVisible())
                return b;
        return nullptr;
    }
    static void press(AvtWinDlg *d, Qt::Key k) { QTest::keyClick(d, k); }

    bool savedLoadMsg = false;
    int savedW = 0, savedH = 0;
    QString shown, sum;
};

TEST_F(SbpAvtDlg, KeysAndTouchesConfirmOrCancel)
{
    Screen screen{kMain};
    ASSERT_TRUE(screen.ok) << screen.err.toStdString();
    SbpAvt s;
    ASSERT_EQ(s.init(0), 0);
    // The description's scale: the window keeps its drawn place.
    EXPECT_EQ(s.dialog()->geometry(), QRect(300, 40, 700, 700));

    EXPECT_EQ(pay(s, 12345,
                  [](AvtWinDlg *d) {
                      shootWidget(d, QStringLiteral("sbp_avtonom"));
                      press(d, Qt::Key_Return);
                  }),
              0);
    EXPECT_EQ(sum, QStringLiteral("123.45"));
    EXPECT_EQ(s.textField()->toPlainText(), QStringLiteral("Операция одобрена.\n"));
    EXPECT_EQ(pay(s, 100, [](AvtWinDlg *d) { press(d, Qt::Key_Enter); }), 0);
    EXPECT_EQ(pay(s, 100, [](AvtWinDlg *d) { key(d, QStringLiteral("ПОДТВЕРЖДЕНИЕ  ОПЛАТЫ"))->click(); }), 0);

    SysLog::loadMsgList.clear();
    EXPECT_EQ(pay(s, 100, [](AvtWinDlg *d) { press(d, Qt::Key_Escape); }), 5);
    EXPECT_TRUE(SysLog::loadMsgList.contains(QStringLiteral("Операция прервана пользователем")));
    EXPECT_EQ(s.getLastMsg(), QStringLiteral("Операция прервана пользователем"));
    EXPECT_EQ(pay(s, 100, [](AvtWinDlg *d) { key(d, QStringLiteral("ОТМЕНА ОПЛАТЫ"))->click(); }), 5);
    EXPECT_EQ(s.getErrText(5), QStringLiteral("Операция отменена."));
    EXPECT_EQ(s.getErrText(7), QStringLiteral("Ошибка при оплате по СБП №7"));

    // Five kopecks.
    EXPECT_EQ(pay(s, 5, [](AvtWinDlg *d) { press(d, Qt::Key_Return); }), 0);
    EXPECT_EQ(sum, QStringLiteral("0.05"));
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.at(0), QStringLiteral("Продажа. Оплата по СБП."));
    EXPECT_EQ(lines.at(1), QStringLiteral("0.05 руб."));
    EXPECT_EQ(lines.at(4), QStringLiteral("В зависимости от результата, подтвердите или отмените оплату по СБП."));
}

TEST_F(SbpAvtDlg, HelpAndForeignTouchesLeaveTheDialogOpen)
{
    Screen screen{kMain};
    SbpAvt s;
    ASSERT_EQ(s.init(0), 0);
    ASSERT_TRUE(s.help());
    bool helpSeen = false, stillOpen = false;
    const int rc = pay(s, 500, [&](AvtWinDlg *d) {
        // A touch on another keyboard: nothing.
        emit d->kbkxy(TypeKXY{1, 1, 1});
        emit d->kbkxy(TypeKXY{7, 1, 2});
        QTimer::singleShot(20, [&, d]() {
            helpSeen = s.help()->dlg && s.help()->dlg->isVisible();
            if (s.help()->dlg)
                s.help()->dlg->reject();
            QTimer::singleShot(20, [&, d]() {
                stillOpen = d->isVisible();
                press(d, Qt::Key_Return);
            });
        });
        press(d, Qt::Key_F1);
    });
    EXPECT_TRUE(helpSeen);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rc, 0);
}

TEST_F(SbpAvtDlg, TheInputGoesBackToWhoHadIt)
{
    Screen screen{kMain};
    SbpAvt s;
    ASSERT_EQ(s.init(0), 0);
    QWidget desk;
    pwidScMc = &desk;
    prgRegim = QStringLiteral("Кассир");
    QPointer<QWidget> during;
    QString regimDuring = QStringLiteral("?");
    EXPECT_EQ(pay(s, 100,
                  [&](AvtWinDlg *d) {
                      during = pwidScMc;
                      regimDuring = prgRegim;
                      press(d, Qt::Key_Escape);
                  }),
              5);
    EXPECT_EQ(during.data(), s.dialog());
    EXPECT_TRUE(regimDuring.isEmpty());
    EXPECT_EQ(pwidScMc.data(), &desk);
    EXPECT_EQ(prgRegim, QStringLiteral("Кассир"));
    prgRegim.clear();
    pwidScMc = nullptr;
}

// Opened just after another window closed, before the window system handed
// the keyboard on, no window is active, or the active one is a window that
// hid before its activation came: the keyboard goes to the caller's window.
TEST_F(SbpAvtDlg, TheKeyboardGoesBackToTheCallersWindowWhenNoShownOneWasActive)
{
    Screen screen{kMain};
    SbpAvt s;
    ASSERT_EQ(s.init(0), 0);
    for (const bool hiddenActive : {false, true}) {
        SCOPED_TRACE(hiddenActive ? "a hidden window active" : "no window active");
        QWidget desk, gone;
        ASSERT_TRUE(leaveNoShownWindowActive(desk, gone, hiddenActive));
        EXPECT_EQ(pay(s, 100, [](AvtWinDlg *d) { press(d, Qt::Key_Escape); }, &desk), 5);
        EXPECT_TRUE(keyboardBackAt(&desk));
    }
}

TEST_F(SbpAvtDlg, ScreenVariants)
{
    // The small screen's variant has no scale: the whole screen.
    {
        Screen screen{kMain + QStringLiteral(".dk7")};
        ASSERT_TRUE(screen.ok) << screen.err.toStdString();
        dk_width = 800;
        dk_height = 600;
        SbpAvt s;
        EXPECT_EQ(s.init(0), 0);
        EXPECT_EQ(s.dialog()->geometry(), QRect(0, 0, 800, 600));
    }
    // A screen without "Sum": 4 and "Нет окон" for every payment.
    QTemporaryDir dir;
    QFile f(QStringLiteral(":/data/sys/sbpavtonom.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    text.replace("/в/Sum\"", "/в/Summa\"");
    const QString path = dir.filePath(QStringLiteral("nosum.xml"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();
    Screen screen{path};
    ASSERT_TRUE(screen.ok) << screen.err.toStdString();
    SysLog::loadMsgList.clear();
    SbpAvt s;
    EXPECT_EQ(s.init(0), 4);
    EXPECT_TRUE(SysLog::loadMsgList.contains(QStringLiteral("Нет окон Sum/Text")));
    EXPECT_EQ(s.sbpOpl(100, nullptr, nullptr), 4);
    EXPECT_EQ(s.getErrText(4), QStringLiteral("Нет окон"));
}

} // namespace
