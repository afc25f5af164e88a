#include "ui/WidGeometry.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "tables/XmlNamRel.h"

namespace {

// Adds a component's "масштаб" to the registry (first one of a name wins).
void addScale(const QString &component, const QString &value)
{
    const QString name = component + QStringLiteral("/Параметры");
    if (tabDsr->findNRelation(name))
        return;
    auto *rel = new XmlNamRel(name);
    rel->kind = XmlObj::KindNamRel;
    rel->rel->append(RelItem(QStringLiteral("масштаб"), value));
    tabDsr->xmlObjs->append(rel);
}

struct ScaleCase
{
    const char *component;
    const char *value;
    int screenW, screenH;
    bool ok;
    float kx, ky;
};

} // namespace

TEST(WidGeometry, ScaleFactorsOfTheDescription)
{
    ASSERT_TRUE(loadUiDescriptions());
    const ScaleCase cases[] = {
        {"Г1", "1280,800,*,*", 1024, 768, true, 0.8f, 0.96f},
        {"Г2", "1280,800,*,*", 1280, 800, true, 1.0f, 1.0f},
        {"Г3", "1280,800,*", 1024, 768, false, 7.0f, 7.0f},
        {"Г4", "1280,800,*,600", 1024, 768, true, 0.0f, 0.75f},
        {"Г5", "1024,768,1024,768", 640, 480, true, 1.0f, 1.0f},
        {"Г6", "0,800,*,*", 1024, 768, false, 7.0f, 7.0f},
    };
    for (const ScaleCase &c : cases) {
        addScale(QString::fromUtf8(c.component), QString::fromUtf8(c.value));
        ScreenSize screen(c.screenW, c.screenH);
        float kx = 7.0f, ky = 7.0f;
        int w0 = 0;
        const bool ok = getResizeKoef(QString::fromUtf8(c.component) + QStringLiteral("/Окно"), &kx, &ky, &w0);
        EXPECT_EQ(ok, c.ok) << c.value;
        EXPECT_FLOAT_EQ(kx, c.kx) << c.value;
        EXPECT_FLOAT_EQ(ky, c.ky) << c.value;
        if (c.ok && c.kx == 1.0f) {
            EXPECT_EQ(kx, 1.0f) << "exactly one: " << c.value;
        }
    }
    float kx = 7, ky = 7;
    EXPECT_FALSE(getResizeKoef(QStringLiteral("БезПараметров/Окно"), &kx, &ky));
    EXPECT_EQ(kx, 7.0f);
}

TEST(WidGeometry, ScalingTruncatesEachValue)
{
    QWidget win;
    win.resize(400, 400);
    auto *child = new QWidget(&win);
    child->setGeometry(101, 31, 99, 51);
    Widget w;
    w.widget = &win;
    resizeAllWidgetInWidK(&w, 0.5f, 0.5f, QString(), false);
    EXPECT_EQ(child->geometry(), QRect(50, 15, 49, 25));
    EXPECT_EQ(win.size(), QSize(400, 400));

    QWidget empty;
    empty.resize(300, 200);
    Widget e;
    e.widget = &empty;
    resizeAllWidgetInWidK(&e, 0.5f, 0.5f, QString(), true);
    EXPECT_EQ(empty.size(), QSize(300, 200)) << "a window without children keeps its size";
}

TEST(WidGeometry, KeyBlockScalingAndCentring)
{
    QWidget win;
    win.resize(1000, 600);
    auto *kb = new QWidget(&win);
    kb->setGeometry(0, 100, 400, 200);
    auto *pb = new QPushButton(QStringLiteral("1"), kb);
    pb->setGeometry(10, 10, 100, 100);
    Widget w;
    w.widget = kb;
    resizeKbdWidK(&w, 0.5f, 0.5f, QStringLiteral("CENTER"));
    EXPECT_EQ(kb->geometry(), QRect(400, 50, 200, 100));
    EXPECT_EQ(pb->geometry(), QRect(5, 5, 50, 50));
    resizeKbdWid(&w, 400, 200);
    EXPECT_EQ(kb->size(), QSize(400, 200));
    EXPECT_EQ(pb->size(), QSize(100, 100));
}

TEST(WidGeometry, MovesAndStandardWidth)
{
    QWidget w;
    w.setGeometry(10, 10, 20, 30);
    moveRight(100, &w);
    EXPECT_EQ(w.geometry().right(), 100);
    moveBottom(100, &w);
    EXPECT_EQ(w.geometry().bottom(), 99);
    moveLeft(3, &w);
    moveTop(4, &w);
    moveIncr(2, &w);
    moveDn(10, &w);
    moveUp(1, &w);
    EXPECT_EQ(w.pos(), QPoint(5, 13));
    EXPECT_EQ(w.size(), QSize(20, 30));

    {
        ScreenSize s(600, 800);
        EXPECT_EQ(getStdWidthForASA(), 0);
    }
    {
        ScreenSize s(800, 600);
        EXPECT_EQ(getStdWidthForASA(), 800);
    }
    EXPECT_EQ(setNameVert(QStringLiteral("Строка вверх")), QStringLiteral("Строка\\вверх"));
    EXPECT_EQ(setNameVert(QStringLiteral("Одно")), QStringLiteral("Одно"));
}

TEST(WidGeometry, FontFitting)
{
    QLabel l;
    l.resize(200, 100);
    QFont f = l.font();
    f.setPointSize(12);
    l.setFont(f);
    // Shrink only, text that fits: unchanged.
    setWidgetPointSizePoStr(&l, QStringLiteral("ab"), QString(), true);
    EXPECT_EQ(l.font().pointSize(), 12);
    // Growing stops at eleven points more.
    setWidgetPointSizePoStr(&l, QStringLiteral("a"), QString(), false);
    const int grown = l.font().pointSize();
    EXPECT_GT(grown, 12);
    EXPECT_LE(grown, 23);
    // A long line shrinks until it fits.
    l.setFont(f);
    const QString longLine = QStringLiteral("Очень длинная строка текста для узкой метки");
    setWidgetPointSizePoStr(&l, longLine, QString(), true);
    EXPECT_LT(l.font().pointSize(), 12);
    EXPECT_LE(strInPixel(longLine, l.font()), l.width() - 1);
    // The minimum wins even when the text then does not fit.
    l.setFont(f);
    setWidgetPointSizePoText(&l, longLine + QStringLiteral("\nещё"), 20);
    EXPECT_EQ(l.font().pointSize(), 20);
    EXPECT_EQ(getWidgetPointSizeRowChars(nullptr), 10);
    setWidgetPointSizePoStr(nullptr, QStringLiteral("a"), QString(), false);
}

TEST(WidGeometry, MeasuresAndParts)
{
    QFont f(QStringLiteral("DejaVu Sans"), 14);
    EXPECT_EQ(lenInPixel(0, f), 0);
    EXPECT_EQ(lenNumInPixel(0, f), 0);
    EXPECT_EQ(lenNumInPixel(3, f), strInPixel(QStringLiteral("9999"), f));
    QStringList list{QStringLiteral("ab"), QStringLiteral("abcd")};
    EXPECT_EQ(maxLen(&list), 4);
    EXPECT_EQ(maxInPixel(&list, f), strInPixel(QStringLiteral("abcd"), f));
    QStringList none;
    EXPECT_EQ(maxInPixel(&none, f), 0);

    QWidget parent;
    auto *w = new QWidget(&parent);
    auto *fr = new QWidget(&parent);
    fr->move(0, 33);
    Widget wid;
    wid.widget = w;
    wid.frame = fr;
    setWidHidden(wid);
    EXPECT_TRUE(w->isHidden());
    EXPECT_TRUE(fr->isHidden());
    setWidVisible(wid);
    EXPECT_FALSE(w->isHidden());
    EXPECT_FALSE(fr->isHidden());
    EXPECT_EQ(yWid(wid), 33);

    QList<QWidget *> ws{w, nullptr, fr, nullptr};
    int index = 0;
    EXPECT_FALSE(testWidget(&ws, &index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(testWidgets(&ws), (QList<int>{1, 3}));

    QWidget host;
    host.resize(300, 200);
    auto *vi = new QLabel(&host);
    vi->setObjectName(QStringLiteral("VarInf"));
    vi->setGeometry(0, 0, 300, 40);
    auto *body = new QWidget(&host);
    resizeWidgetOnParentVI(body, &host);
    EXPECT_EQ(varInfHeight(&host), 40);
    EXPECT_EQ(body->geometry(), QRect(0, 40, 300, 160));
}
