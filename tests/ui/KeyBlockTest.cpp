#include "ui/KbdWid.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "ui/StdWin.h"

namespace {

class KeyBlockTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(loadUiDescriptions()); }
    void TearDown() override
    {
        for (PbKeyDescr &d : keys)
            delete d.pkList;
    }
    QPushButton *key(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QString::fromLatin1(name)); }
    const PbKeyDescr *descr(int x, int y) const
    {
        for (const PbKeyDescr &d : keys)
            if (d.kxy.x == x && d.kxy.y == y)
                return &d;
        return nullptr;
    }
    QList<PbKeyDescr> keys;
};

} // namespace

TEST_F(KeyBlockTest, BlockInItsOwnContainer)
{
    StdWin owner(QStringLiteral("Хозяин"), nullptr);
    LogCapture log;
    KbdWid kw;
    const Widget kb = kw.kbdWidget(QStringLiteral("Блок/Цифры"), QStringLiteral("kb"), &owner, 1, &keys);
    ASSERT_TRUE(kb.widget);
    QWidget *c = kb.widget;
    EXPECT_EQ(c->size(), QSize(405, 785));
    EXPECT_TRUE(c->styleSheet().contains(QStringLiteral("rgb(110,110,110)"))) << "altstyle colours the block";

    EXPECT_EQ(key(c, "pbK1X1Y1")->geometry(), QRect(5, 5, 95, 255));
    EXPECT_EQ(key(c, "pbK1X2Y1")->x(), 105);
    EXPECT_TRUE(key(c, "pbK1X1Y1")->styleSheet().contains(QStringLiteral("rgb(243,239,239)")));

    // Captions: two lines fitted, five lines kept at their own size.
    EXPECT_EQ(key(c, "pbK1X3Y1")->text(), QStringLiteral("Строка\nвверх"));
    EXPECT_EQ(key(c, "pbK1X4Y1")->text(), QStringLiteral("Т\nО\nВ\nА\nР"));
    EXPECT_EQ(key(c, "pbK1X4Y1")->font().pointSize(), 14);

    EXPECT_EQ(*descr(1, 3)->pkList, (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    // A key without program keys is hidden, with one empty program key.
    EXPECT_TRUE(key(c, "pbK1X2Y3")->isHidden());
    EXPECT_EQ(*descr(2, 3)->pkList, QStringList{QString()});
    // vis 0 skips the key; a bad xy or a negative count builds nothing.
    EXPECT_FALSE(key(c, "pbK1X3Y3"));
    EXPECT_FALSE(descr(3, 3));
    EXPECT_FALSE(key(c, "pbK1X4Y3"));
    // Colours given on the key itself.
    EXPECT_TRUE(key(c, "pbK1X1Y4")->styleSheet().contains(QStringLiteral("color: white; background: red")));

    // A row of twelve generated keys, shifted 86 pixels, and the shift stays.
    for (int x = 1; x <= 12; ++x) {
        QPushButton *pb = c->findChild<QPushButton *>(QStringLiteral("pbK1X%1Y5").arg(x));
        ASSERT_TRUE(pb) << x;
        EXPECT_EQ(pb->x(), 86 + 95 * (x - 1) + 5 * x) << x;
        EXPECT_TRUE(pb->text().isEmpty());
        EXPECT_EQ(*descr(x, 5)->pkList, QStringList{QStringLiteral("pk_X%1Y5").arg(x)});
    }
    EXPECT_EQ(key(c, "pbK1X1Y6")->x(), 86 + 5);
    EXPECT_TRUE(log.lines().isEmpty());

    QList<TypeKXY> touched;
    QObject::connect(&owner, &StdWin::kbkxy, [&](TypeKXY k) { touched.append(k); });
    key(c, "pbK1X2Y1")->click();
    key(c, "pbK1X5Y5")->click();
    ASSERT_EQ(touched.size(), 2);
    EXPECT_EQ(touched.at(1), (TypeKXY{1, 5, 5}));
}

TEST_F(KeyBlockTest, ScaledBlockRoundsHalfUp)
{
    StdWin owner(QStringLiteral("Хозяин"), nullptr);
    KbdWid kw;
    const Widget kb = kw.kbdWidget(QStringLiteral("Блок2/Цифры"), QStringLiteral("kb"), &owner, 2, &keys);
    ASSERT_TRUE(kb.widget);
    EXPECT_FLOAT_EQ(kw.kx, 0.625f);
    QPushButton *pb = key(kb.widget, "pbK2X1Y1");
    ASSERT_TRUE(pb);
    EXPECT_EQ(pb->x(), 3);
    EXPECT_EQ(pb->width(), 59);
    EXPECT_EQ(pb->y(), 4);  // 3.75
    EXPECT_EQ(pb->height(), 191); // 191.25
}

TEST_F(KeyBlockTest, CaptionsKeepTheBlockSizeWithChgpsNo)
{
    StdWin owner(QStringLiteral("Хозяин"), nullptr);
    KbdWid kw;
    const Widget kb = kw.kbdWidget(QStringLiteral("Блок/Без"), QStringLiteral("kb"), &owner, 3, &keys);
    ASSERT_TRUE(kb.widget);
    EXPECT_EQ(key(kb.widget, "pbK3X1Y1")->font().pointSize(), 18);
}

TEST_F(KeyBlockTest, MissingBlockAndParent)
{
    LogCapture log;
    StdWin owner(QStringLiteral("Хозяин"), nullptr);
    KbdWid kw;
    EXPECT_FALSE(kw.kbdWidget(QStringLiteral("Блок/Нет"), QStringLiteral("kb"), &owner, 1, &keys).widget);
    EXPECT_TRUE(log.contains(QStringLiteral("Нет таблицы <Блок/Нет>")));
    EXPECT_FALSE(kw.kbdWidget(QStringLiteral("Блок/Цифры"), QStringLiteral("kb"), nullptr, 1, &keys).widget);
    EXPECT_TRUE(log.contains(QStringLiteral("Блок/Цифры родитель равен 0")));
}

TEST_F(KeyBlockTest, GeneratedGridNumbersItsKeys)
{
    QWidget panel;
    Widget c;
    c.widget = &panel;
    KbdWid kw;
    WidFont font;
    font.size = 12;
    ASSERT_TRUE(kw.kbdKBF(c, &panel, WidStyle(), font, QStringLiteral("T"), ParaXY{10, 12}, ParaXY{2, 2},
                          ParaXY{50, 40}, 7, 4, &keys));
    ASSERT_EQ(keys.size(), 120);
    EXPECT_EQ(*keys.at(0).pkList, QStringList{QStringLiteral("T01")});
    EXPECT_EQ(*keys.at(98).pkList, QStringList{QStringLiteral("T99")});
    EXPECT_EQ(*keys.at(99).pkList, QStringList{QStringLiteral("T100")});
    EXPECT_EQ(*keys.at(119).pkList, QStringList{QStringLiteral("T120")});
    EXPECT_EQ(keys.at(119).kxy, (TypeKXY{4, 10, 12}));
    QPushButton *first = panel.findChild<QPushButton *>(QStringLiteral("pbK4X1Y1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->geometry(), QRect(2, 9, 50, 40));

    KbdWid one;
    ASSERT_TRUE(one.kbdOneKlav(c, &panel, WidStyle(), font, ParaXY{2, 2}, ParaXY{50, 40}, ParaXY{1, 13},
                               ParaXY{2, 1}, 0, QStringLiteral("Итог"), QStringLiteral("ITOG"), 5, &keys));
    QPushButton *itog = panel.findChild<QPushButton *>(QStringLiteral("pbK5X1Y13"));
    ASSERT_TRUE(itog);
    EXPECT_EQ(itog->text(), QStringLiteral("Итог"));
    EXPECT_EQ(itog->width(), 102);
    EXPECT_EQ(*keys.last().pkList, QStringList{QStringLiteral("ITOG")});
}
