#include "ui/DlgErrWin.h"

#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/ErrLoadWin.h"
#include "ui/MLabel.h"
#include "ui/PopupWins.h"

namespace {

void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent ev(QEvent::KeyPress, k, mods);
    QCoreApplication::sendEvent(w, &ev);
}

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(loadUiDescriptions()); }
};

} // namespace

TEST_F(DialogTest, MessageDialogLayoutBySize)
{
    {
        ScreenSize screen(800, 480);
        DlgErrWin d(nullptr, 0, 0, QString());
        EXPECT_EQ(d.geometry(), QRect(0, 0, 800, 480));
        EXPECT_EQ(d.lbTitle->geometry(), QRect(0, 0, 800, 48));
        EXPECT_EQ(d.teText->geometry(), QRect(5, 48, 790, 360));
        EXPECT_EQ(d.pbOK->geometry(), QRect(20, 398, 360, 62));
        EXPECT_EQ(d.pbCancel->geometry(), QRect(420, 398, 360, 62));
        EXPECT_EQ(d.pbUp->geometry(), QRect(420, 398, 180, 62));
        EXPECT_EQ(d.pbDn->geometry(), QRect(600, 398, 180, 62));
        EXPECT_TRUE(d.pbUp->isHidden());
        EXPECT_EQ(d.lbTitle->font().pointSize(), 12);
        EXPECT_EQ(d.teText->font().pointSize(), 20);
        EXPECT_EQ(d.pbOK->font().pointSize(), 20);
    }
    {
        ScreenSize screen(1024, 768);
        DlgErrWin d(nullptr, 0, 0, QString());
        EXPECT_EQ(d.lbTitle->font().pointSize(), 24);
        EXPECT_EQ(d.teText->font().pointSize(), 16);
        QWidget parent;
        parent.resize(640, 400);
        DlgErrWin onParent(&parent, 0, 0, QString());
        EXPECT_EQ(onParent.size(), QSize(640, 400));
    }
}

TEST_F(DialogTest, ScrollingThroughTheText)
{
    DlgErrWin d(nullptr, 400, 300, QStringLiteral("A\r\nB\r\nC"));
    EXPECT_EQ(d.lineCount, 3);
    const QStringList expect = {QStringLiteral("B\nC"), QStringLiteral("C"), QString(), QString()};
    for (const QString &e : expect) {
        key(&d, Qt::Key_Down);
        EXPECT_EQ(d.teText->toPlainText(), e);
    }
    EXPECT_EQ(d.firstLine, 3);
    key(&d, Qt::Key_Up);
    EXPECT_EQ(d.teText->toPlainText(), QStringLiteral("C"));

    DlgErrWin empty(nullptr, 400, 300, QString());
    empty.teText->setText(QStringLiteral("своё"));
    empty.pbDn_clicked();
    EXPECT_EQ(empty.teText->toPlainText(), QStringLiteral("своё"));
}

TEST_F(DialogTest, KeysAndTimeOut)
{
    {
        DlgErrWin d(nullptr, 400, 300, QString());
        answerModal([](QWidget *w) {
            key(w, Qt::Key_Return, Qt::ShiftModifier);
            QTimer::singleShot(30, w, [w]() {
                EXPECT_TRUE(w->isVisible()) << "Shift+Return does not accept";
                key(w, Qt::Key_Enter, Qt::KeypadModifier);
            });
        });
        EXPECT_EQ(d.exec(), 1);
    }
    {
        DlgErrWin d(nullptr, 400, 300, QString());
        answerModal([](QWidget *w) { key(w, Qt::Key_Escape); });
        EXPECT_EQ(d.exec(), 0);
    }
    {
        DlgErrWin d(nullptr, 400, 300, QString());
        d.setTimeout(1);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(d.exec(), 0);
        EXPECT_GE(t.elapsed(), 900);
        EXPECT_FALSE(d.tmTimeout->isActive());
    }
}

TEST_F(DialogTest, LoadErrorWindowOnlyAcceptsByItsButton)
{
    ScreenSize screen(800, 600);
    ErrLoadWin w;
    EXPECT_EQ(w.objectName(), QStringLiteral("ErrLoadWin"));
    EXPECT_EQ(w.size(), QSize(800, 600));
    EXPECT_EQ(w.pbOK->geometry(), QRect(420, 470, 360, 80));
    EXPECT_EQ(w.lbTitle->font().pointSize(), 12);
    EXPECT_TRUE(w.lbVersion->text().startsWith(QStringLiteral("Ostrivan Tellor\nверсия ")));
    answerModal([](QWidget *d) {
        key(d, Qt::Key_Return);
        key(d, Qt::Key_Enter, Qt::KeypadModifier);
        QTimer::singleShot(30, d, [d]() {
            EXPECT_TRUE(d->isVisible()) << "Return does nothing";
            key(d, Qt::Key_X, Qt::AltModifier);
        });
    });
    EXPECT_EQ(w.exec(), 0);
    answerModal([](QWidget *d) { key(d, Qt::Key_Escape); });
    EXPECT_EQ(w.exec(), 0);
    answerModal([&w](QWidget *) { w.pbOK->click(); });
    EXPECT_EQ(w.exec(), 1);
}

TEST_F(DialogTest, ErrorPanelCollectsLinesUntilClosed)
{
    ScreenSize screen(800, 600);
    QWidget parent;
    parent.resize(800, 600);
    ErrWin ew = setErrWin(QStringLiteral("Окно/Окно ошибки"), QStringLiteral("Err"), &parent, false, -1);
    ASSERT_TRUE(ew.win.widget);
    ASSERT_TRUE(ew.message);
    ASSERT_TRUE(ew.icon);
    ASSERT_TRUE(ew.anykey);
    EXPECT_FALSE(isErrWinVisible(ew));
    parent.show();
    errWinOtkr(1, QStringLiteral("Первая"), QStringLiteral("Нажмите клавишу 'Отмена'"), ew, false);
    errWinOtkr(1, QStringLiteral("Вторая"), QStringLiteral("Нажмите клавишу 'Отмена'"), ew, true);
    EXPECT_EQ(ew.message->text(), QStringLiteral("Первая\r\nВторая"));
    EXPECT_GE(ew.message->font().pointSize(), 20);
    EXPECT_EQ(ew.anykey->text(), QStringLiteral("Нажмите клавишу 'Отмена'"));
    EXPECT_TRUE(ew.icon->styleSheet().contains(QStringLiteral("rgb(201,004,004)"))) << "a fault shows red";
    EXPECT_TRUE(isErrWinVisible(ew));
    errWinZakr(ew, QStringLiteral("закрыто"));
    EXPECT_FALSE(isErrWinVisible(ew));
    errWinOtkr(0, QStringLiteral("Новая"), QString(), ew, false);
    EXPECT_EQ(ew.message->text(), QStringLiteral("Новая"));
    errWinAddText(0, QStringLiteral(" и ещё"), ew);
    EXPECT_EQ(ew.message->text(), QStringLiteral("Новая и ещё"));
}

TEST_F(DialogTest, ErrorPanelPlacement)
{
    ScreenSize screen(800, 600);
    QWidget parent;
    parent.resize(800, 600);
    auto top = [](const ErrWin &e) { return (e.win.frame ? e.win.frame : e.win.widget)->y(); };
    const ErrWin bad = setErrWin(QStringLiteral("ПлохойY/Окно ошибки"), QStringLiteral("E1"), &parent, false, 580);
    EXPECT_EQ(top(bad), 580 - 210) << "a y that is not a number falls back to the bottom";
    const ErrWin good = setErrWin(QStringLiteral("ХорошийY/Окно ошибки"), QStringLiteral("E2"), &parent, false, 580);
    EXPECT_EQ(top(good), 100);
    const ErrWin low = setErrWin(QStringLiteral("НетY/Окно ошибки"), QStringLiteral("E3"), &parent, false, 100);
    EXPECT_EQ(top(low), 390) << "a bottom above the panel's height leaves it in place";
    LogCapture log;
    const ErrWin none = setErrWin(QStringLiteral("Нет такого"), QStringLiteral("E4"), &parent, true, -1);
    EXPECT_FALSE(none.win.widget);
    EXPECT_TRUE(log.contains(QStringLiteral("Нет окна <Нет такого>.")));
    errWinOtkr(1, QStringLiteral("x"), QString(), none, false);
}

TEST_F(DialogTest, ConfirmationDialogs)
{
    ScreenSize screen(800, 600);
    answerModal([](QWidget *w) {
        auto *d = qobject_cast<DlgErrWin *>(w);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->pbCancel->isHidden());
        EXPECT_FALSE(d->pbOK->isHidden());
        EXPECT_TRUE(d->pbOK->text().isEmpty());
        EXPECT_TRUE(d->pbUp->isHidden());
        EXPECT_EQ(d->lbTitle->text(), QStringLiteral("Заголовок"));
        key(w, Qt::Key_Return);
    });
    EXPECT_EQ(errCase(QStringLiteral("Заголовок"), QStringLiteral("Текст"), QString(), QString(), false), 1);

    answerModal([](QWidget *w) {
        auto *d = qobject_cast<DlgErrWin *>(w);
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->pbUp->isHidden()) << "with a second button no scroll keys";
        EXPECT_FALSE(d->pbCancel->isHidden());
        EXPECT_EQ(d->pbCancel->text(), QStringLiteral("Прервать"));
        EXPECT_TRUE(d->teText->styleSheet().contains(QStringLiteral("red")));
        d->pbCancel->click();
    });
    EXPECT_EQ(errCase(QStringLiteral("Ошибка ФР"), QStringLiteral("Нет связи"), QStringLiteral("Продолжить"),
                      QStringLiteral("Прервать"), true, nullptr, false, true),
              0);

    IconDir icons;
    answerModal([](QWidget *w) {
        auto *d = qobject_cast<DlgErrWin *>(w);
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->pbUp->isHidden());
        EXPECT_FALSE(d->pbDn->isHidden());
        EXPECT_FALSE(d->pbUp->icon().isNull());
        d->pbDn->click();
        EXPECT_EQ(d->teText->toPlainText(), QStringLiteral("2"));
        d->pbOK->click();
    });
    EXPECT_EQ(errCase(QStringLiteral("Список"), QStringLiteral("1\r\n2"), QStringLiteral("OK"), QString(), false,
                      nullptr, false, true),
              1);

    answerModal([](QWidget *w) {
        EXPECT_EQ(pwidScMc.data(), w) << "scanner input goes to the question";
    });
    EXPECT_EQ(errCaseTmt(QStringLiteral("Смена"), QStringLiteral("Открыть смену?"), QStringLiteral("Да"),
                         QStringLiteral("Нет"), false, nullptr, 1),
              0);
    EXPECT_TRUE(pwidScMc.isNull());
}

TEST_F(DialogTest, ListChoiceAndProgressWindows)
{
    QWidget parent;
    parent.resize(600, 800);
    bool ok = false;
    LstWin lw = setLstWin(QStringLiteral("Тест список"), QStringLiteral("L"), &parent, 20, &ok);
    EXPECT_TRUE(ok) << "no Progress is no error";
    ASSERT_TRUE(lw.lstWid);
    ASSERT_TRUE(lw.kbd);
    EXPECT_EQ(lw.lstWid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    lw.curRow = 5;
    lstWinOtkr(QStringLiteral("Файлы"), lw);
    EXPECT_EQ(lw.curRow, 0);
    EXPECT_EQ(lw.zagolovok->text(), QStringLiteral("Файлы"));
    lstWinZakr(lw);
    EXPECT_TRUE(lw.mainWin.widget->isHidden());

    LogCapture log;
    QWidget other;
    const LstWin partial = setLstWin(QStringLiteral("Без заголовка"), QStringLiteral("L2"), &other, 20, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(partial.lstWid);
    EXPECT_TRUE(log.contains(QStringLiteral("Нет окна из группы")));

    QWidget third;
    AltWin aw = setAltWin(QStringLiteral("Список альтернатив"), QStringLiteral("A"), &third, 10, &ok);
    EXPECT_TRUE(ok);
    altWinOtkr(aw);
    EXPECT_FALSE(aw.mainWin.widget->isHidden());
    altWinZakr(aw);
    EXPECT_TRUE(aw.vibWin.widget->isHidden());

    QWidget fourth;
    fourth.resize(800, 600);
    ProgBarWin pw = setProgBarWin(QStringLiteral("Окно прогресса"), QStringLiteral("P"), &fourth, false);
    ASSERT_TRUE(pw.win.widget);
    progBarWinOtkr(QStringLiteral("Загрузка товаров"), pw);
    EXPECT_EQ(pw.title->text(), QStringLiteral("Загрузка товаров"));
    EXPECT_EQ(pw.progress->maximum(), 0);
    progBarWinZakr(pw);
    EXPECT_TRUE(pw.win.widget->isHidden());
}
