// Function-key captions on the desk keyboards from the function-key table:
// the two-row grid where a key twice as wide or high hides its neighbours, a
// caption broken in two lines by a backslash, and an icon in place of text.

#include "DeskTestUtil.h"
#include "../settings/NastrTermFkTestUtil.h"

#include "common/Globals.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPushButton>

using namespace z7test;

namespace {

// Writes sizes, captions and icon names into rows of the function-key table, lets setFkNames() put
// them on the keyboards and reads the result back from the buttons. SetUp() loads a description
// with an additional and a hot-key block, and block() builds a keyboard from each. Both keyboards
// are filled from the same table, so one setField() can be checked on both. The table must be
// written before setFkNames(). The quick-goods test does without the table and calls
// setPbNameKbd() directly.
class TellorScreenFkTest : public DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        useFunctionKeys();
        QFile f(testDataPath(QStringLiteral("desk_fk/fkkbd.xml")));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
        desk->dopKlav = block(QStringLiteral("Кассир/Осн.окно/Доп.клавиатура"), QStringLiteral("DopKlav"),
                              desk->dopKeyBase, &desk->dopKbd);
        desk->gorKlavWid = block(QStringLiteral("Кассир/Осн.окно/Горяч.клавиши"), QStringLiteral("GorKlav"),
                                 desk->gorKeyBase, &desk->gorKbd);
        ASSERT_TRUE(desk->dopKbd && desk->gorKbd);
    }
    Widget block(const QString &name, const QString &obj, int base, LetDigKbd **kbd)
    {
        KbdWid kw;
        Widget w = kw.kbdWidget(name, obj, desk->kasWin, base, &desk->kasPbKeys, true);
        *kbd = w.widget ? new LetDigKbd(w, &desk->kasPbKeys, name, QString(), desk.get()) : nullptr;
        return w;
    }
    // Writes a field of a function key's row ("Ф01").
    void setField(int n, const QString &field, const QString &value)
    {
        const QString key = QStringLiteral("Ф%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString fn = nt.fnFkFunk;
        // The row is searched by its key name, so the order of the rows does not matter. A failed
        // ASSERT or FAIL here leaves only this helper: the failure is recorded, but the calling
        // test goes on.
        for (int r = 0; r < fk.getRowsOfFile(fn, false); ++r)
            if (fk.getReprFromFile(fn, r, QStringLiteral("клавиша"), QStringLiteral("0,r, ")) == key) {
                ASSERT_TRUE(fk.setReprToFile(fn, r, field, value)) << field.toStdString();
                return;
            }
        FAIL() << "no row " << key.toStdString();
    }
    QPushButton *button(LetDigKbd *kbd, int base, int n) const
    {
        return kbd->getPBKXY(kbd->pkkToKXY(QStringLiteral("FK%1").arg(n, 2, 10, QLatin1Char('0')), base));
    }
    QList<int> hidden(LetDigKbd *kbd, int base) const
    {
        QList<int> out;
        // isHidden() tells whether the key itself was hidden, even while the desk window is not
        // shown. A number without a button is left out of the list.
        for (int n = 1; n <= 16; ++n) {
            QPushButton *pb = button(kbd, base, n);
            if (pb && pb->isHidden())
                out << n;
        }
        return out;
    }
};

} // namespace

TEST_F(TellorScreenFkTest, EnlargedKeysHideTheirNeighbours)
{
    struct Case {
        int key, width, height;
        QList<int> hidden;
    };
    // Keys 1 to 8 form the upper row and 9 to 16 the lower, so the key under n is n + 8. FK01 at 2
    // by 2 covers FK02 beside it, FK09 below and FK10 across the corner.
    const QList<Case> cases{
        {1, 2, 2, {2, 9, 10}},
        {3, 1, 2, {11}},
        {9, 2, 1, {10}},
        {8, 2, 2, {16}},  // the last column cannot grow sideways but covers the key below
        {5, 2, 1, {6}},
        {16, 2, 2, {}},   // a second-row key hides nothing by its height
        {4, 1, 1, {}},
    };
    ASSERT_TRUE(fk.setReprToFile(nt.fnFkOpt, 0, QStringLiteral("рядов"), QStringLiteral("2")));
    ASSERT_EQ(nt.getFkRows(), 2);
    // Each case starts from plain keys: all shown, their own sizes, factors 1.
    QMap<QPushButton *, QSize> sizes;
    for (LetDigKbd *kbd : {desk->dopKbd, desk->gorKbd})
        for (int n = 1; n <= 16; ++n)
            sizes.insert(button(kbd, kbd == desk->dopKbd ? desk->dopKeyBase : desk->gorKeyBase, n), QSize());
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        it.value() = it.key()->size();
    for (const Case &c : cases) {
        // The case before may have left keys enlarged or hidden. Without the reset those keys
        // would stay so, and the expected size could be counted from an enlarged one.
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            it.key()->show();
            it.key()->resize(it.value());
        }
        // Every row goes back to 1 first, or the factors of the case before would stay in the
        // table and hide further keys.
        for (int n = 1; n <= 16; ++n) {
            setField(n, QStringLiteral("ширина"), QStringLiteral("1"));
            setField(n, QStringLiteral("высота"), QStringLiteral("1"));
        }
        setField(c.key, QStringLiteral("ширина"), QString::number(c.width));
        setField(c.key, QStringLiteral("высота"), QString::number(c.height));
        QPushButton *pb = button(desk->dopKbd, desk->dopKeyBase, c.key);
        ASSERT_TRUE(pb);
        const QSize before = pb->size();
        const QPoint corner = pb->pos();
        desk->setFkNames();
        EXPECT_EQ(hidden(desk->dopKbd, desk->dopKeyBase), c.hidden) << "FK" << c.key;
        EXPECT_EQ(hidden(desk->gorKbd, desk->gorKeyBase), c.hidden) << "hot keys, FK" << c.key;
        EXPECT_EQ(pb->pos(), corner);
        EXPECT_EQ(pb->size(), QSize(before.width() * c.width, before.height() * c.height)) << "FK" << c.key;
    }
}

TEST_F(TellorScreenFkTest, OneRowOfHotKeysLeavesTheSecondRowAlone)
{
    const QString opt = nt.fnFkOpt;
    ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("рядов"), QStringLiteral("1")));
    ASSERT_EQ(nt.getFkRows(), 1);
    setField(1, QStringLiteral("ширина"), QStringLiteral("2"));
    setField(1, QStringLiteral("высота"), QStringLiteral("2"));
    setField(9, QStringLiteral("название"), QStringLiteral("Девять"));
    desk->setFkNames();
    // With one row, FK01 at 2 by 2 hides only FK02 among the hot keys; FK09 stays shown but gets
    // no caption, though the table has one.
    EXPECT_EQ(hidden(desk->gorKbd, desk->gorKeyBase), QList<int>{2});
    EXPECT_EQ(button(desk->gorKbd, desk->gorKeyBase, 9)->text(), QString());
    // The additional keyboard keeps both rows whatever the row count of the hot keys, so here the
    // height still hides FK09 and FK10.
    EXPECT_EQ(hidden(desk->dopKbd, desk->dopKeyBase), (QList<int>{2, 9, 10}));
}

TEST_F(TellorScreenFkTest, CaptionsShowTwoLinesOrAnIcon)
{
    // Only the first two parts become lines; the third, after the second backslash, is dropped.
    setField(2, QStringLiteral("название"), QStringLiteral("Скидка\\на чек\\лишнее"));
    setField(3, QStringLiteral("название"), QStringLiteral("Молоко"));
    setField(4, QStringLiteral("название"), QStringLiteral("Хлеб"));
    setField(4, QStringLiteral("иконка"), QStringLiteral("bread.png"));
    QDir().mkpath(srabPath + QStringLiteral("/icon"));
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(srabPath + QStringLiteral("/icon/bread.png")));

    // The same key on the main keyboard shows its caption too.
    QStringList *fk2 = new QStringList{QStringLiteral("FK02")};
    ASSERT_TRUE(desk->osnKbd);
    QPushButton *osnPb = desk->osnKbd->getPBKXY(desk->osnKbd->pkkToKXY(QStringLiteral("SBROS"), desk->osnKeyBase));
    ASSERT_TRUE(osnPb);
    // The loop needs a reference: the FK02 name has to go into the desk's own key descriptor, and
    // on a copy it would be lost.
    for (PbKeyDescr &d : desk->kasPbKeys)
        if (d.kxy == desk->osnKbd->pkkToKXY(QStringLiteral("SBROS"), desk->osnKeyBase))
            d.pkList = fk2;

    desk->setFkNames();
    EXPECT_EQ(button(desk->dopKbd, desk->dopKeyBase, 2)->text(), QStringLiteral("Скидка\nна чек"));
    EXPECT_EQ(osnPb->text(), QStringLiteral("Скидка\nна чек"));
    EXPECT_EQ(button(desk->dopKbd, desk->dopKeyBase, 3)->text(), QStringLiteral("Молоко"));
    QPushButton *icon = button(desk->dopKbd, desk->dopKeyBase, 4);
    EXPECT_EQ(icon->text(), QString());
    EXPECT_FALSE(icon->icon().isNull());
    EXPECT_EQ(icon->iconSize(), icon->size());
    EXPECT_TRUE(hidden(desk->dopKbd, desk->dopKeyBase).isEmpty());
}

TEST_F(TellorScreenFkTest, QuickGoodsCaptionsOnlyOnAFullPanel)
{
    QPushButton a(desk->kasWin), b(desk->kasWin);
    desk->pbTovList = {&a, &b};
    desk->tovKeyCount = 3;
    desk->setPbNameKbd(0, QStringLiteral("Хлеб"));
    EXPECT_EQ(a.text(), QString()) << "fewer buttons than the panel's goods keys";
    desk->tovKeyCount = 2;
    desk->setPbNameKbd(1, QStringLiteral("Хлеб"));
    // Index 5 lies past the two buttons and must change nothing.
    desk->setPbNameKbd(5, QStringLiteral("нет"));
    EXPECT_EQ(b.text(), QStringLiteral("Хлеб"));
    // The list holds addresses of buttons on the stack, so it is emptied before they go out of
    // scope.
    desk->pbTovList.clear();
}
