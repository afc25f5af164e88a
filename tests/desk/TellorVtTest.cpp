// The goods buttons of a catering desk: captions, paging over the goods
// directory, the sale by button and the highlighting of goods in the receipt.

#include "DeskTestUtil.h"

#include "journal/JrnCurCh.h"
#include "settings/SfpBar.h"

#include <QFile>
#include <QPushButton>
#include <QVariant>

namespace {

struct CaptionCase {
    const char *name;
    int simv, strok, perenos;
    const char *razd;
    const char *caption;
};

class TellorVtTest : public z7test::DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"), QStringLiteral("общепит")));
        savedBar = sfpbar;
        bar.nkSimv = 8;
        bar.nkStrok = 3;
        bar.nkPerenos = 0;
        bar.nkRazd = QStringLiteral("|");
        sfpbar = &bar;
        desk->sfpBarOk = true;
        desk->poiskTovKey = QStringLiteral("код;штрихкод");
        // Ten goods named in their sorted order; the last has a short barcode.
        m.sprav.obpFn = work.path() + QStringLiteral("/dat/obptov.dbt");
        QByteArray all;
        for (int i = 0; i < 10; ++i) {
            const QString bc = i == 9 ? QStringLiteral("77") : QStringLiteral("46000000000%1").arg(i, 2, 10, QChar('0'));
            all += m.goods({{QStringLiteral("штрихкод"), bc},
                            {QStringLiteral("код"), QString::number(500 + i)},
                            {QStringLiteral("название"), QStringLiteral("Блюдо %1").arg(i)},
                            {QStringLiteral("цена"), QStringLiteral("10.00")},
                            {QStringLiteral("отдел"), QStringLiteral("1")},
                            {QStringLiteral("налог"), QStringLiteral("1")}})
                       .left(m.sprav.tovDsr->recLen);
        }
        ASSERT_NO_FATAL_FAILURE(goodsFile(all));
        desk->bkKlav.widget = new QWidget(desk->kasWin);
        for (int i = 0; i < 4; ++i)
            desk->tovButtons.append(new QPushButton(desk->bkKlav.widget));
        desk->tovPerPage = 4;
        desk->pbTovList = desk->tovButtons;
        desk->tovKeyCount = 4;
        desk->flBezGrp = true;
        desk->creVtName();
    }
    void TearDown() override
    {
        sfpbar = savedBar;
        DeskTest::TearDown();
    }
    QStringList captions() const
    {
        QStringList l;
        for (QPushButton *b : desk->tovButtons)
            l << b->text();
        return l;
    }
    SfpBar bar;
    SfpBar *savedBar = nullptr;
};

TEST(TellorVtCaption, WrapsByBlankLengthAndSeparator)
{
    const CaptionCase cases[] = {
        {"Борщ", 8, 3, 0, "|", "Борщ"},
        {"12345678", 8, 3, 0, "|", "12345678"},
        {"Суп дня с хлебом", 8, 3, 0, "|", "Суп дня\nс хлебом"},
        {"aaaa bbbb cccc dddd eeee", 4, 3, 0, "|", "aaaa\nbbbb\ncccc"},
        {"абвгдежзий", 4, 3, 1, "|", "абвг\nдежз\nий"},
        {"Чай|чёрный|с сахаром", 8, 3, 2, "|", "Чай\nчёрный\nс сахаром"},
        {"Чай|кофе", 8, 3, 2, "|", "Чай|кофе"},
        {"ab||cdefghij", 4, 3, 2, "|", "ab\n\ncdefghij"},
        {"ab;cdefghij", 4, 3, 2, ";", "ab\ncdefghij"},
    };
    for (const CaptionCase &c : cases)
        EXPECT_EQ(Tellor::vtCaption(QString::fromUtf8(c.name), c.simv, c.strok, c.perenos, QString::fromUtf8(c.razd)),
                  QString::fromUtf8(c.caption))
            << c.name;
}

TEST(TellorVtCaption, KeyNames)
{
    EXPECT_EQ(Tellor::vtKeyName(QStringLiteral("BT00"), 1), QStringLiteral("BT01"));
    EXPECT_EQ(Tellor::vtKeyName(QStringLiteral("BT00"), 16), QStringLiteral("BT16"));
    EXPECT_EQ(Tellor::vtKeyName(QStringLiteral("BT00"), 100), QStringLiteral("B100"));
    EXPECT_EQ(Tellor::vtKeyName(QStringLiteral("GR00"), 3), QStringLiteral("GR03"));
}

TEST_F(TellorVtTest, CircularPagingWraps)
{
    bar.tovListanie = 0;
    desk->obptPervStc();
    EXPECT_EQ(desk->tovFirst, 0);
    EXPECT_EQ(captions(), (QStringList{"Блюдо 0", "Блюдо 1", "Блюдо 2", "Блюдо 3"}));
    QList<int> firsts;
    for (int i = 0; i < 3; ++i) {
        desk->obptSledStc();
        firsts << desk->tovFirst;
        if (i == 1) {
            EXPECT_EQ(captions(), (QStringList{"Блюдо 8", "Блюдо 9", "Блюдо 0", "Блюдо 1"}));
        }
    }
    EXPECT_EQ(firsts, (QList<int>{4, 8, 2}));
    EXPECT_EQ(captions(), (QStringList{"Блюдо 2", "Блюдо 3", "Блюдо 4", "Блюдо 5"}));
    desk->obptPervStc();
    desk->obptPredStc();
    EXPECT_EQ(desk->tovFirst, 6);
    EXPECT_EQ(captions(), (QStringList{"Блюдо 6", "Блюдо 7", "Блюдо 8", "Блюдо 9"}));
}

TEST_F(TellorVtTest, StartToEndPagingStops)
{
    bar.tovListanie = 1;
    desk->obptPervStc();
    QList<int> firsts;
    for (int i = 0; i < 3; ++i) {
        desk->obptSledStc();
        firsts << desk->tovFirst;
    }
    EXPECT_EQ(firsts, (QList<int>{4, 8, 8}));
    EXPECT_EQ(captions(), (QStringList{"Блюдо 8", "Блюдо 9", "", ""}));
    firsts.clear();
    for (int i = 0; i < 3; ++i) {
        desk->obptPredStc();
        firsts << desk->tovFirst;
    }
    EXPECT_EQ(firsts, (QList<int>{4, 0, 0}));
}

TEST_F(TellorVtTest, ButtonSellsAndHighlights)
{
    bar.tovListanie = 1;
    desk->obptPervStc();
    desk->obptPrd(QStringLiteral("BT02"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_TRUE(desk->obptTestTovar(QStringLiteral("4600000000001")));
    EXPECT_FALSE(desk->obptTestTovar(QStringLiteral("4600000000000")));
    EXPECT_FALSE(desk->tovButtons.at(0)->property("vtVibr").toBool());
    EXPECT_TRUE(desk->tovButtons.at(1)->property("vtVibr").toBool());
    // A blank button, or one past the page, sells nothing.
    const int recs = desk->pjcc->getRecCount();
    desk->obptSledStc();
    desk->obptSledStc();
    desk->obptPrd(QStringLiteral("BT03"));
    desk->obptPrd(QStringLiteral("BTxx"));
    EXPECT_EQ(desk->pjcc->getRecCount(), recs);
    // The goods with the two-character barcode is sold by its code.
    desk->obptPrd(QStringLiteral("BT02"));
    ASSERT_EQ(desk->lastErrCode, 0) << desk->lastErrTitle.toStdString() << " / " << desk->lastErrText.toStdString();
    EXPECT_TRUE(desk->obptTestTovar(QStringLiteral("509")));
    EXPECT_TRUE(desk->tovButtons.at(1)->property("vtVibr").toBool());
    EXPECT_FALSE(desk->tovButtons.at(0)->property("vtVibr").toBool());
}

TEST_F(TellorVtTest, OpeningTheQuickKeysShowsThemOverTheCashierKeys)
{
    desk->obptPervStc();
    desk->bkKlav.widget->hide();
    desk->obptPrd(QStringLiteral("BT01"));
    desk->tovButtons.at(0)->setProperty("vtVibr", false);
    desk->bklKlavOtkr();
    EXPECT_TRUE(desk->bkKlav.widget->isVisibleTo(desk->kasWin));
    EXPECT_TRUE(desk->tovButtons.at(0)->property("vtVibr").toBool());
    if (desk->osnKlav.widget) {
        EXPECT_FALSE(desk->osnKlav.widget->isVisibleTo(desk->kasWin));
    }
}

TEST_F(TellorVtTest, BlankGroupButtonDoesNothing)
{
    desk->flBezGrp = false;
    desk->flPoGrp = true;
    desk->grCount = 1;
    desk->grPerPage = 2;
    desk->grpButtons = {new QPushButton(desk->bkKlav.widget), new QPushButton(desk->bkKlav.widget)};
    desk->curGrp = 77;
    desk->tovFirst = 3;
    desk->obptGrp(QStringLiteral("GR02"));
    EXPECT_EQ(desk->curGrp, 77);
    EXPECT_EQ(desk->tovFirst, 3);
    EXPECT_EQ(desk->grSel, 0);
}

} // namespace
