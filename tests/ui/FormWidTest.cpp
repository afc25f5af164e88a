// Forms of labels and line edits: focus moves by touch keys, pre-filling,
// the caller's keys, the error window, and refused descriptions.
#include "ui/UiTestUtil.h"

#include "ui/FormWid.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Form : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        static bool ours = parseDescriptionFile(uiFixture("formwid", "form.xml"));
        ASSERT_TRUE(ours);
        host.resize(1280, 800);
    }

    FormWid *make(const QString &name, int *rez)
    {
        QList<ParaStrok> pairs{{"Nom", "1"}, {"Data", "2026-12-17"}, {"DataLb", "17.12.2026"}, {"Vremya", "12:00"},
                               {"Nichego", "x"}};
        return new FormWid(&host, rez, name, "Отмена ТТН", pairs);
    }

    static TypeKXY touch(FormWid *f, const QString &pk)
    {
        for (const PbKeyDescr &d : f->stdKlav.keys)
            if (d.pkList && d.pkList->value(0) == pk)
                return d.kxy;
        return TypeKXY();
    }

    ScreenSize screen{1280, 800};
    QWidget host;
};

} // namespace

TEST_F(Form, FocusMovesAndPrefilledWidgets)
{
    int rez = -1;
    std::unique_ptr<FormWid> f(make("Тест форма", &rez));
    ASSERT_EQ(rez, 0) << f->getLastMsg().toStdString();
    EXPECT_EQ(f->lbZagolovok->text(), "Отмена ТТН");
    ASSERT_EQ(f->leCount, 3) << "empty parts of the list are dropped";
    EXPECT_EQ(f->getWidText("Nom"), "1");
    EXPECT_EQ(f->getWidText("Data"), "2026-12-17");
    EXPECT_EQ(f->lbList.at(0)->text(), "17.12.2026");
    EXPECT_EQ(f->getWidText("Vremya"), "") << "labels are not searched";
    f->setWidText("Vremya", "13:00");
    EXPECT_EQ(f->lbList.at(1)->text(), "13:00");
    f->setWidText("Data", "2027-01-01");
    EXPECT_EQ(f->getWidText("Data"), "2027-01-01");
    f->setWidText("Nichego", "x");
    // "Nom" is both a line edit and a label: the pair fills both, the form
    // then writes and reads only the line edit.
    ASSERT_EQ(f->lbList.size(), 3);
    ASSERT_NE(static_cast<QWidget *>(f->lbList.at(2)), static_cast<QWidget *>(f->leList.at(0)));
    EXPECT_EQ(f->lbList.at(2)->text(), "1");
    f->setWidText("Nom", "7");
    EXPECT_EQ(f->getWidText("Nom"), "7");
    EXPECT_EQ(f->lbList.at(2)->text(), "1");

    ASSERT_NE(touch(f.get(), "TAB").k, -1);
    EXPECT_EQ(f->curWid, 0);
    const QList<QPair<QString, int>> moves{{"TAB", 1}, {"TAB", 2}, {"TAB", 0}, {"UP", 2}, {"UP", 1}, {"ENTER", 2}};
    for (const auto &m : moves) {
        f->kxy(touch(f.get(), m.first));
        EXPECT_EQ(f->curWid, m.second) << m.first.toStdString();
    }
}

TEST_F(Form, CallerKeysErrorWindowAndSbros)
{
    int rez = -1;
    std::unique_ptr<FormWid> f(make("Тест форма", &rez));
    ASSERT_EQ(rez, 0);
    f->setFK(5, 4, "Отправить", Qt::Key_F5, "OTPR");
    f->setFK(10, 1, "Таб", Qt::Key_Tab, "NEVER");
    QSignalSpy keys(f.get(), &FormWid::snKey);
    QSignalSpy esc(f.get(), &FormWid::esc);
    f->kxy(touch(f.get(), "F5"));
    f->kxy(touch(f.get(), "TAB"));
    f->slInPsKey(InPsKey("OTPR", -1, 3, ""));
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0).at(0).toString(), "OTPR");

    f->win->show();
    f->error(1, "первое");
    f->error(1, "второе");
    shootWidget(f->win, "formwid");
    ASSERT_TRUE(isErrWinVisible(f->errWin));
    QWidget *errPanel = f->errWin.win.frame ? f->errWin.win.frame : f->errWin.win.widget;
    EXPECT_EQ(errPanel->geometry().bottom() + 1, f->stdKlav.block.widget->y()) << "just above the keyboard";
    // Any touch key closes the error window; "Отмена" does nothing more.
    f->kxy(touch(f.get(), "F11"));
    EXPECT_FALSE(isErrWinVisible(f->errWin));
    f->error(0, "сообщение");
    f->kxy(touch(f.get(), "F3"));
    EXPECT_FALSE(isErrWinVisible(f->errWin));
    f->error(0, "сообщение");
    f->slInPsKey(InPsKey("SBROS", -1, 3, ""));
    EXPECT_FALSE(isErrWinVisible(f->errWin));
    EXPECT_TRUE(f->win->isVisible()) << "SBROS never closes the form";
    EXPECT_EQ(esc.size(), 0);
    f->error(1, "ошибка");
    f->kxy(touch(f.get(), "CTRL+ESC"));
    EXPECT_FALSE(isErrWinVisible(f->errWin));
    EXPECT_EQ(esc.size(), 1) << "Выход closes the error window and leaves";
}

TEST_F(Form, ExecEndsByVihod)
{
    int rez = -1;
    std::unique_ptr<FormWid> f(make("Тест форма", &rez));
    ASSERT_EQ(rez, 0);
    QTimer::singleShot(0, [&]() { f->slInPsKey(InPsKey("VIHOD", -1, 3, "")); });
    EXPECT_EQ(f->exec(), 0);
    pwidScMc = nullptr;
}

TEST_F(Form, DescriptionsMissingTheirWidgetsAreRefused)
{
    struct Case { const char *name; const char *missing; };
    for (const Case &c : {Case{"Без заголовка", "Zagolovok"}, Case{"Без виджета", "Nom"},
                          Case{"Нет такой формы", "Ошибки внешней клавиатуры"}}) {
        int rez = -1;
        std::unique_ptr<FormWid> f(make(QString::fromUtf8(c.name), &rez));
        EXPECT_EQ(rez, 1) << c.name;
        EXPECT_TRUE(f->getLastMsg().contains(QString::fromUtf8(c.missing))) << f->getLastMsg().toStdString();
    }
}
