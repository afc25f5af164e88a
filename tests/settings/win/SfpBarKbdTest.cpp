// The keys of the quick-goods panel on a 400 x 300 panel window: sizes,
// positions, program keys and the refusals of settings with no room.
#include "settings/SfpBarTestUtil.h"
#include "ui/UiTestUtil.h"

#include "ui/SfpBarKbd.h"

#include "tables/BinFldDsr.h"

#include <QPushButton>
#include <QWidget>

namespace {

// Builds the panel's keys inside a host widget and checks them in two ways: the buttons by object
// name, the program keys through the descriptors collected in `keys`. The first keyboard number
// passed is 10, and from it 10 holds the groups, 11 the goods, 12 the control row of the goods and
// 13 the control row of the groups.
class SfpKbd : public z7test::SfpEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        // A function-local static is initialised once, so the panel description is parsed in the
        // first SetUp and later tests only check the stored result.
        static bool panel = parseDescriptionFile(uiFixture("sfpbar", "panel.xml"));
        ASSERT_TRUE(panel);
        z7test::SfpEnv::SetUp();
        ASSERT_TRUE(bar.init());
        host.resize(800, 600);
    }

    // Grouping on: goods records with a group field and a groups list of rows.
    bool build(Widget *out = nullptr)
    {
        // Stands in for callers that do not need the Widget. It is gone on return, while the
        // buttons are still found through host.
        Widget w;
        return kbd.creKbd("Тест/Быстр.клав.окно", "Test", &host, out ? out : &w, 10, &keys);
    }

    QPushButton *key(int kbdNum, int c, int r) const
    {
        // The placeholders are out of order: column, row, then keyboard number. key(11, 4, 2)
        // looks for "pbK11X4Y2".
        return host.findChild<QPushButton *>(QString("pbK%3X%1Y%2").arg(c).arg(r).arg(kbdNum));
    }

    // Gives the first program key of the button at this place. A missing button and one without a
    // list both give an empty string, so a comparison with a name such as "BT05" fails for either.
    QString pkAt(int kbdNum, int c, int r) const
    {
        for (const PbKeyDescr &d : keys)
            if (d.kxy.k == kbdNum && d.kxy.x == c && d.kxy.y == r)
                return d.pkList ? d.pkList->value(0) : QString();
        return QString();
    }

    // A goods directory whose goods carry departments and groups, both lists named.
    void groupedDirectory()
    {
        dir.otdelFld = &otdFld;
        dir.grpFld = &grpFld;
        dir.otdFn = "otd.bin";
        dir.grpFn = "grp.bin";
        // spravtov is a global, so the bar sees this directory only after this line; call this
        // before building the panel.
        spravtov = &dir;
    }

    SpravTov dir;
    BinFldDsr otdFld, grpFld;
    ScreenSize screen{1280, 800};  // descriptions are drawn for 1280 x 800: no scaling
    QWidget host;
    SfpBar bar;
    // Takes the address of bar and so must stay declared after it, since members are built in
    // order of declaration.
    SfpBarKbd kbd{&bar};
    QList<PbKeyDescr> keys;
};

} // namespace

TEST_F(SfpKbd, WithoutGroupingGoodsKeysFillThePanel)
{
    Widget out;
    ASSERT_TRUE(build(&out));
    ASSERT_TRUE(out.widget);
    EXPECT_EQ(out.widget->size(), QSize(400, 300));
    EXPECT_EQ(bar.cntKlavTov(), 16);
    EXPECT_EQ(bar.tovTop, 0);
    QPushButton *first = key(11, 1, 1);
    ASSERT_TRUE(first);
    // The control row takes 20 of the 300 pixels, and the other 280 are shared by 4 rows of 70.
    // The width of 400 gives 4 columns of 100.
    EXPECT_EQ(first->geometry(), QRect(0, 0, 100, 70));
    EXPECT_EQ(key(11, 4, 4)->geometry(), QRect(300, 210, 100, 70));
    // Keys are numbered along the rows: column 1 of row 2 is (2 - 1) * 4 + 1 = 5, and column 4 of
    // row 4 is 16.
    EXPECT_EQ(pkAt(11, 1, 2), "BT05");
    EXPECT_EQ(pkAt(11, 4, 4), "BT16");
    EXPECT_FALSE(key(10, 1, 1)) << "no group keys";
    QPushButton *back = key(12, 2, 1);
    ASSERT_TRUE(back);
    // The return key covers the width of columns 2 and 3, between the two scrolling keys in
    // columns 1 and 4.
    EXPECT_EQ(back->geometry(), QRect(100, 280, 200, 20));
    EXPECT_EQ(back->text(), "Возврат в продажу");
    EXPECT_EQ(pkAt(12, 2, 1), "OSNKLAV");
    EXPECT_EQ(pkAt(12, 1, 1), "STCVVERH");
    EXPECT_EQ(pkAt(12, 4, 1), "STCVNIZ");
    EXPECT_EQ(key(12, 4, 1)->geometry(), QRect(300, 280, 100, 20));
}

TEST_F(SfpKbd, WithGroupingGroupKeysSitAboveTheGoods)
{
    // Departments and groups both set up in the goods directory: grouped.
    put(bar.fnGrpTov, "группировка товаров", "по отделам,группам");
    groupedDirectory();
    // Colours as a shop sets them (a fresh file holds the first colour).
    for (const QString &fn : {bar.fnKlavGrp, bar.fnKlavTov}) {
        put(fn, "цвет текста клавиш", "Чёрный");
        put(fn, "цвет фона клавиш", fn == bar.fnKlavGrp ? "Жёлтый" : "Светло серый");
    }
    put(bar.fnKlavUprTov, "цвет текста клавиши возврата", "Белый");
    put(bar.fnKlavUprTov, "цвет фона клавиши возврата", "Красный");
    put(bar.fnKlavUprTov, "цвет текста клавиш листания", "Чёрный");
    put(bar.fnKlavUprTov, "цвет фона клавиш листания", "Голубой");
    // Checked before building, so that a grouping that did not take effect fails here and not as a
    // wrong geometry below.
    ASSERT_FALSE(bar.getFlagPoNo());
    ASSERT_TRUE(build());
    EXPECT_EQ(key(10, 1, 1)->styleSheet(), "color: rgb(047,046,046); background: rgb(245,222,179)");
    EXPECT_FALSE(key(13, 1, 1)) << "a group control row of height 0 is left out";
    EXPECT_EQ(bar.cntKlavGrp(), 16);
    ASSERT_TRUE(key(10, 1, 1));
    EXPECT_EQ(key(10, 1, 1)->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(key(10, 4, 4)->geometry(), QRect(300, 60, 100, 20));
    EXPECT_EQ(pkAt(10, 1, 2), "GR05");
    // Four group rows of 20 put the goods at 80. The goods then share 300 - 80 - 20 = 200 pixels,
    // so their rows shrink from 70 to 50.
    EXPECT_EQ(bar.tovTop, 80);
    EXPECT_EQ(key(11, 1, 1)->geometry(), QRect(0, 80, 100, 50));
    EXPECT_EQ(pkAt(11, 1, 2), "BT05");
    EXPECT_EQ(key(12, 2, 1)->geometry(), QRect(100, 280, 200, 20));
    EXPECT_EQ(key(12, 2, 1)->text(), "Возврат в продажу");
    const QStringList names{"Салаты", "Супы", "Горячее", "Напитки"};
    // The captions are set only for the picture taken by shootWidget; nothing is checked after
    // this.
    for (int c = 1; c <= 4; ++c)
        key(10, c, 1)->setText(names.at(c - 1));
    for (int c = 1; c <= 4; ++c)
        key(11, c, 1)->setText(QString("Борщ %1").arg(c));
    host.show();
    shootWidget(&host, "sfpbar");
}

TEST_F(SfpKbd, GroupControlRowAndItsDepartmentKey)
{
    // A height above 0 is what makes keyboard 13 appear; the test before this one runs without the
    // setting and finds no such key.
    put(bar.fnKlavUprGrp, "высота ряда", "30");
    groupedDirectory();
    put(bar.fnGrpTov, "группировка товаров", "по отделам,группам");
    {
        QWidget h;
        h.resize(800, 600);
        QList<PbKeyDescr> list;
        SfpBarKbd k(&bar);
        Widget w;
        ASSERT_TRUE(k.creKbd("Тест/Быстр.клав.окно", "T", &h, &w, 10, &list));
        QPushButton *otdKey = h.findChild<QPushButton *>("pbK13X2Y1");
        ASSERT_TRUE(otdKey);
        EXPECT_EQ(otdKey->geometry(), QRect(100, 0, 200, 30));
        EXPECT_EQ(otdKey->text(), "Установка отдела");
        // The control row of 30 pushes the groups down, and their 4 rows of 20 follow, so the
        // goods start at 110.
        EXPECT_EQ(bar.tovTop, 30 + 80);
        EXPECT_EQ(h.findChild<QPushButton *>("pbK10X1Y1")->y(), 30);
    }
}

TEST_F(SfpKbd, DepartmentKeyWithoutCaptionUnderGroupsOnly)
{
    put(bar.fnKlavUprGrp, "высота ряда", "30");
    put(bar.fnGrpTov, "группировка товаров", "по группам");
    // "по группам" needs a groups list with rows: one made in the work folder
    // with the panel's own options layout stands for it.
    dir.grpFld = &grpFld;
    dir.grpFn = bar.fnOpt;
    spravtov = &dir;
    ASSERT_FALSE(bar.getFlagPoNo());
    ASSERT_TRUE(build());
    QPushButton *otdKey = key(13, 2, 1);
    ASSERT_TRUE(otdKey);
    // The key keeps its place and its program USTOTD but has no text, unlike under grouping by
    // departments and groups, where it reads "Установка отдела".
    EXPECT_EQ(otdKey->text(), "");
    EXPECT_EQ(pkAt(13, 2, 1), "USTOTD");
    EXPECT_EQ(pkAt(13, 1, 1), "SGCVVERH");
    EXPECT_EQ(pkAt(13, 4, 1), "SGCVNIZ");
}

TEST_F(SfpKbd, SettingsWithoutRoomAreRefused)
{
    // `file` is a short name: "tov" stands for fnKlavTov, and any other value for fnKlavUprTov.
    struct Set { const char *file; const char *field; const char *value; };
    struct Case { QList<Set> sets; const char *logged; };
    const QList<Case> cases{
        {{{"tov", "колонок", "0"}}, "Общепит/Клавиши товаров"},
        {{{"tov", "рядов", "0"}}, "Общепит/Клавиши товаров"},
        // 99 rows in the 45 pixels left by a control row of 255: no height left
        {{{"tov", "рядов", "99"}, {"upr", "высота ряда", "255"}}, "Общепит/Клавиши товаров"},
        {{{"upr", "высота ряда", "0"}}, "Нулевая высота ряда управляющих клавиш товаров."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logged);
        SfpBar b;
        ASSERT_TRUE(b.init());
        struct Undo { QString fn, field, old; };
        QList<Undo> undo;
        for (const Set &s : c.sets) {
            const QString fn = QString(s.file) == "tov" ? b.fnKlavTov : b.fnKlavUprTov;
            // The old value is read before it is overwritten. The cases share the settings files,
            // so without the undo the 0 columns of the first case could cause the refusal expected
            // in the later ones.
            undo.append({fn, s.field, fk.getReprFromFile(fn, 0, s.field, "0,r, ")});
            put(fn, s.field, s.value);
        }
        QWidget h;
        QList<PbKeyDescr> list;
        SfpBarKbd k(&b);
        Widget w;
        LogCapture log;
        // EXPECT and not ASSERT, as a failure must not skip the loop below that puts the settings
        // back.
        EXPECT_FALSE(k.creKbd("Тест/Быстр.клав.окно", "T", &h, &w, 10, &list));
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().join('|').toStdString();
        for (const Undo &u : undo)
            put(u.fn, u.field, u.old);
    }
}
