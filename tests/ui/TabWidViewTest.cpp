// Receipt-table view descriptors built from view descriptions and the
// journal model.
#include "ui/TabWidView.h"

#include <QFile>
#include <gtest/gtest.h>

#include "TabEdTestUtil.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "tables/BinFldDsr.h"

namespace {

class TabWidViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadTabEdDescriptions());
        static bool journal = [] {
            bool good = true;
            for (const char *res : {":/data/tab/kjrn.xml", ":/data/tab/jrnnums.xml", ":/data/tab/jrnrecs.xml",
                                    ":/data/tab/jrnrdb.xml"}) {
                QFile f(QString::fromLatin1(res));
                good = tabDsr->xmlFileParser(&f) == 0 && good;
            }
            return good;
        }();
        ASSERT_TRUE(journal);
        oldSprav = spravtov;
        sprav.recLen = 64;
        spravtov = &sprav;
        ASSERT_TRUE(model.init());
        old = jrn;
        jrn = &model;
    }
    void TearDown() override
    {
        jrn = old;
        spravtov = oldSprav;
    }

    SpravTov sprav;
    SpravTov *oldSprav = nullptr;
    Jrn model;
    Jrn *old = nullptr;
};

} // namespace

TEST_F(TabWidViewTest, OperationsMapToCellsAndKeyVariants)
{
    TabWidView v;
    ASSERT_TRUE(v.creTabViewDsr(QStringLiteral("Чек/дк"), 1.0f, 1.0f));
    EXPECT_FALSE(v.view().bold) << "a view's font is never bold";
    ASSERT_TRUE(v.creKopToTabView());
    const int tov = jrn->getKop(QStringLiteral("TOV"));
    TabWidView::KopToTabView *e = v.getKopToTabView(tov);
    ASSERT_TRUE(e);
    ASSERT_EQ(e->colflds->size(), 2) << "the rule for a column the view lacks is skipped, and $$$KEY without /2";
    EXPECT_EQ(e->colflds->at(0)->col, QStringLiteral("сумма"));
    ASSERT_TRUE(e->colflds->at(1)->fld);
    EXPECT_EQ(e->colflds->at(1)->fld->name, QStringLiteral("количество"));
    ASSERT_TRUE(e->colflds2);
    EXPECT_EQ(e->colflds2->at(0)->nptext, QStringLiteral("0.00"));
    EXPECT_EQ(e->keytext2, QString::number(jrn->getKop(QStringLiteral("STRTOV"))))
        << "a fourth key row replaces the first variant";
    EXPECT_EQ(e->keytext2alt, QString::number(jrn->getKop(QStringLiteral("NBKPI"))));
    ASSERT_TRUE(e->colflds2alt);
    EXPECT_EQ(e->colflds2alt->at(0)->text, QStringLiteral("$$$SKD1"));
    EXPECT_EQ(e->keytext3alt, QString::number(tov));
    EXPECT_EQ(e->colflds3alt, nullptr);
    TabWidView::KopToTabView *s = v.getKopToTabView(jrn->getKop(QStringLiteral("SKDPI")));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->colflds->at(0)->text, QStringLiteral("СКИДКА")) << "jt wins over jf";
    EXPECT_EQ(s->colflds->at(0)->fld, nullptr);
    EXPECT_EQ(v.colFromH(QStringLiteral("скидка")), 2);
    EXPECT_EQ(v.colFromH(QStringLiteral("цена")), -1);
}

TEST_F(TabWidViewTest, EdgeCases)
{
    struct Case
    {
        const char *view;
        bool result;
        const char *logged;
    } cases[] = {{"Пусто/дк", true, nullptr},
                 {"Строка3/дк", false, "неправильный номер строки колонки <сумма/3> в таблице <Строка3/дк/TOV>"},
                 {"БезКода/дк", false, "нет кода операции <НЕТТАКОЙ> в таблице <БезКода/дк/НЕТТАКОЙ>"}};
    for (const Case &c : cases) {
        LogCapture log;
        TabWidView v;
        ASSERT_TRUE(v.creTabViewDsr(QString::fromUtf8(c.view), 1.0f, 1.0f)) << c.view;
        EXPECT_EQ(v.creKopToTabView(), c.result) << c.view;
        if (c.result)
            EXPECT_TRUE(v.entries().isEmpty()) << "no vjr gives an empty map";
        else
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    TabWidView none;
    EXPECT_FALSE(none.creTabViewDsr(QStringLiteral("Нет такого/дк"), 1.0f, 1.0f));
}
