#include "ui/KbdWid.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "tables/XmlNamRel.h"
#include "ui/LineEdit.h"
#include "ui/StdWin.h"

namespace {

class KbdWidTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(loadUiDescriptions()); }
};

} // namespace

TEST_F(KbdWidTest, WindowScaledToTheScreen)
{
    ScreenSize screen(800, 600);
    StdWin host(QStringLiteral("Хост"), nullptr);
    QList<PbKeyDescr> keys;
    KbdWid kw;
    const Widget win = kw.widkbdWidget(QStringLiteral("Тест/Окно"), QStringLiteral("Win"), &host, nullptr, 0, &keys);
    ASSERT_TRUE(win.widget);
    EXPECT_FLOAT_EQ(kw.kx, 0.625f);
    EXPECT_FLOAT_EQ(kw.ky, 0.75f);
    EXPECT_TRUE(win.widget->isHidden()) << "the owner shows the window";
    EXPECT_EQ(win.widget->size(), QSize(800, 600));

    auto *big = win.widget->findChild<QLabel *>(QStringLiteral("Big"));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->geometry(), QRect(550, 0, 550, 585));
    EXPECT_EQ(big->font().pointSize(), 15);
    EXPECT_EQ(big->text(), QStringLiteral("Большая"));
    EXPECT_TRUE(qobject_cast<LineEdit *>(win.widget->findChild<QWidget *>(QStringLiteral("Plain"))));

    // The window's key block: keys named by position, program keys listed.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0).kxy, (TypeKXY{1, 1, 1}));
    EXPECT_EQ(*keys.at(0).pkList, QStringList{QStringLiteral("1")});
    auto *pb = win.widget->findChild<QPushButton *>(QStringLiteral("pbK1X1Y1"));
    ASSERT_TRUE(pb);
    EXPECT_EQ(pb->geometry(), QRect(3, 4, 59, 191));
    EXPECT_TRUE(pb->styleSheet().contains(QStringLiteral("rgb(204,204,204)")));

    QList<TypeKXY> touched;
    QObject::connect(&host, &StdWin::kbkxy, [&](TypeKXY k) { touched.append(k); });
    pb->click();
    ASSERT_EQ(touched.size(), 1);
    EXPECT_EQ(touched.at(0), (TypeKXY{1, 1, 1}));
    for (PbKeyDescr &d : keys)
        delete d.pkList;
}

TEST_F(KbdWidTest, PlacementFramesAndAlignment)
{
    ScreenSize screen(800, 600);
    QWidget host;
    host.resize(800, 600);
    LogCapture log;
    KbdWid kw;
    const Widget win = kw.widkbdWidget(QStringLiteral("Плоск/Окно"), QStringLiteral("Win"), &host, nullptr, 0, nullptr);
    ASSERT_TRUE(win.widget);
    QWidget *w = win.widget;
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Low"))->y(), 500);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Left"))->x(), 5);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Bottom"))->y(), 560);

    auto *framed = w->findChild<QLineEdit *>(QStringLiteral("Framed"));
    ASSERT_TRUE(framed);
    auto *frame = w->findChild<QFrame *>(QStringLiteral("FrameFramed"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(framed->parentWidget(), frame);
    EXPECT_EQ(frame->geometry(), QRect(100, 200, 390, 70));
    EXPECT_EQ(framed->geometry(), QRect(9, 9, 372, 52));
    EXPECT_EQ(frame->frameShape(), QFrame::Box);
    EXPECT_EQ(frame->lineWidth(), 3);
    // Placed right of the framed edit's frame.
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Right"))->x(), 100 + 390 + 5);

    for (const char *name : {"Frame4", "FrameW4", "FrameNoStyle"}) {
        const QString n = QString::fromLatin1(name);
        ASSERT_TRUE(w->findChild<QLineEdit *>(n)) << name;
        EXPECT_FALSE(w->findChild<QFrame *>(QStringLiteral("Frame") + n)) << name;
        EXPECT_EQ(w->findChild<QLineEdit *>(n)->parentWidget(), w) << name;
    }
    EXPECT_TRUE(w->findChild<QCheckBox *>(QStringLiteral("Check")));
    EXPECT_EQ(w->findChild<QCheckBox *>(QStringLiteral("Check"))->text(), QStringLiteral("Да"));
    EXPECT_FALSE(w->findChild<QWidget *>(QStringLiteral("Bad")));

    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("Centre"))->alignment(), Qt::AlignCenter);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("NoAlign"))->alignment(), QLabel().alignment());

    // Only the unknown kind is logged: bad frames are silent.
    QStringList errors = log.lines();
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(errors.at(0).contains(QStringLiteral("ошибка при создании виджета Bad")));
}

TEST_F(KbdWidTest, UserDescriptionWins)
{
    QWidget host;
    host.resize(800, 600);
    KbdWid kw;
    const Widget win = kw.widkbdWidget(QStringLiteral("Плоск/Окно"), QStringLiteral("Win"), &host, nullptr, 0, nullptr);
    const QList<QLabel *> centres = win.widget->findChildren<QLabel *>(QStringLiteral("Centre"));
    ASSERT_EQ(centres.size(), 1) << "one child for a name given twice";
    EXPECT_EQ(centres.at(0)->text(), QStringLiteral("Своя"));
    EXPECT_EQ(centres.at(0)->width(), 120);

    bool ok = false;
    const WidStyle st = progStyles->getWidStyle(QStringLiteral("KasKlSbros"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(st.color, QStringLiteral("white"));
    EXPECT_EQ(st.background, QStringLiteral("blue"));
}

TEST_F(KbdWidTest, WindowBuiltTwiceReusesItsChildren)
{
    QWidget host;
    host.resize(800, 600);
    KbdWid kw;
    const Widget win = kw.widkbdWidget(QStringLiteral("Плоск/Окно"), QStringLiteral("Win"), &host, nullptr, 0, nullptr);
    const int children = win.widget->findChildren<QWidget *>().size();
    auto *framed = win.widget->findChild<QLineEdit *>(QStringLiteral("Framed"));
    framed->move(0, 0);
    KbdWid again;
    const Widget same = again.widkbdWidget(QStringLiteral("Плоск/Окно"), QString(), nullptr, win.widget, 0, nullptr);
    EXPECT_EQ(same.widget, win.widget);
    EXPECT_EQ(win.widget->findChildren<QWidget *>().size(), children);
    EXPECT_EQ(win.widget->findChild<QLineEdit *>(QStringLiteral("Framed")), framed);
    EXPECT_EQ(framed->geometry(), QRect(9, 9, 372, 52));
}

TEST_F(KbdWidTest, LineEditAndLabelShareAName)
{
    QWidget host;
    host.resize(800, 600);
    KbdWid kw;
    const Widget win = kw.widkbdWidget(QStringLiteral("Плоск/Окно"), QStringLiteral("Win"), &host, nullptr, 0, nullptr);
    ASSERT_TRUE(win.widget);
    const QList<QWidget *> pair = win.widget->findChildren<QWidget *>(QStringLiteral("Pair"));
    ASSERT_EQ(pair.size(), 2) << "a line edit and a label; the same kind again is built once";
    auto *le = win.widget->findChild<LineEdit *>(QStringLiteral("Pair"));
    auto *lb = win.widget->findChild<QLabel *>(QStringLiteral("Pair"));
    ASSERT_TRUE(le);
    ASSERT_TRUE(lb);
    EXPECT_EQ(le->text(), QStringLiteral("правка"));
    EXPECT_EQ(le->geometry(), QRect(500, 300, 200, 50));
    EXPECT_EQ(lb->text(), QStringLiteral("метка"));
    EXPECT_EQ(lb->geometry(), QRect(500, 360, 200, 50));

    lb->move(0, 0);
    KbdWid again;
    again.widkbdWidget(QStringLiteral("Плоск/Окно"), QString(), nullptr, win.widget, 0, nullptr);
    EXPECT_EQ(win.widget->findChildren<QWidget *>(QStringLiteral("Pair")), pair) << "found again by name and kind";
    EXPECT_EQ(lb->geometry(), QRect(500, 360, 200, 50));
}

TEST_F(KbdWidTest, ReferencedDescription)
{
    QWidget host;
    host.resize(800, 600);
    KbdWid kw;
    const Widget win = kw.widkbdWidget(QStringLiteral("Ссылка/Окно"), QStringLiteral("Win"), &host, nullptr, 0, nullptr);
    ASSERT_TRUE(win.widget);
    EXPECT_EQ(win.widget->geometry(), QRect(7, 8, 800, 600));
    EXPECT_TRUE(win.widget->findChild<QLineEdit *>(QStringLiteral("Framed")));
    XmlNamRel *rel = tabDsr->findNRelation(QStringLiteral("Ссылка/Окно"));
    EXPECT_EQ(rel->rel->size(), 2) << "the stored description is not changed";
}

TEST_F(KbdWidTest, AttributesReadAsTheyStand)
{
    KbdWid kw;
    QList<RelItem> attrs{RelItem(QStringLiteral("lvu"), QStringLiteral("3,-4")),
                         RelItem(QStringLiteral("size"), QStringLiteral("1,2,3")),
                         RelItem(QStringLiteral("a"), QStringLiteral("right")),
                         RelItem(QStringLiteral("wva"), QStringLiteral("VCENTER"))};
    bool ok = false;
    const ParaXY p = kw.getPara(&attrs, QStringLiteral("lvu"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -4);
    const ParaXY s = kw.getPara(&attrs, QStringLiteral("size"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(kw.getAlign(QStringLiteral("a"), &attrs, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(kw.getAlign(QStringLiteral("wva"), &attrs, &ok), 128);
    EXPECT_TRUE(ok);
}
