// Marks of one waybill position: the position file from the waybill's
// marks, ticks by mark and by box, and the quantities that follow them.
#include "egais/EgaisPrihEnv.h"

#include "settings/NastrTerm.h"

using namespace z7test;

namespace {

class EgaisMarkiPosTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        g.keep(nastrterm);
        nastrterm = &nt;
        nt.kolvoMnog = 1000;
        ASSERT_TRUE(startPrih());
        putDoc(QStringLiteral("WAYBILL_v4124"));
        ASSERT_EQ(prih->prihAkti(), 0);
        // The positions' files, as the act positions window makes them.
        ASSERT_TRUE(prih->creKorMarkiAllPos(0));
        prih->posMarkiMode = true;
        prh0 = sub(s, QStringLiteral("prh.bin"));
    }
    QString mark(char c) const { return QStringLiteral("M") + QString(67, QLatin1Char(c)); }
    const QString s = QStringLiteral("ttn20190316124");
    QString prh0;
};

} // namespace

TEST_F(EgaisMarkiPosTest, TicksAndQuantities)
{
    // Three marks of position 1, none ticked; before any check the
    // quantities stay the waybill's.
    ASSERT_EQ(prih->setKorMarkiPos(0, 0), 3);
    EXPECT_EQ(prih->posMarkiFn, sub(s, QStringLiteral("posmarki1.bin")));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("факт.кол-во")), QStringLiteral("3.000"));
    EXPECT_EQ(prih->setKorMarkiPos(0, 1), 0);
    ASSERT_GE(prih->setKorMarkiPos(0, 0), 0);
    ASSERT_TRUE(prih->setKolPoMarki(0));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("факт.кол-во")), QStringLiteral("0.000"));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("расх.кол-во")), QStringLiteral("3.000"));

    EXPECT_EQ(prih->setProvMarka(mark('2')), 1);
    EXPECT_EQ(prih->setProvMarka(mark('2')), 1);  // again: nothing more
    EXPECT_EQ(prih->getKolMarki(true), 1);
    EXPECT_EQ(prih->setProvMarka(mark('9')), -1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет такой марки.\r\n") + mark('9'));
    EXPECT_EQ(prih->setProvMarka(QString(149, QLatin1Char('x'))), -1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Неправильная длина марка - 149, должна быть 68 или 150."));
    EXPECT_EQ(prih->setProvKorobka(QStringLiteral("BOX9")), -1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет такой коробки.\r\nBOX9"));
    EXPECT_EQ(prih->getKolMarki(true), 1);

    // The whole box, then more ticks than the waybill says.
    EXPECT_EQ(prih->setProvKorobka(QStringLiteral("BOX1")), 2);
    ASSERT_TRUE(prih->setKolPoMarki(0));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("факт.кол-во")), QStringLiteral("3.000"));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("расх.кол-во")), QStringLiteral("0.000"));
    ASSERT_TRUE(fk.setReprToFile(prh0, 0, QStringLiteral("ТТН.кол-во"), QStringLiteral("2")));
    ASSERT_TRUE(prih->setKolPoMarki(0));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("расх.кол-во")), QStringLiteral("-1.000"));

    // A file of another count than the waybill's is rebuilt (ticks lost);
    // one of the right count keeps its ticks.
    ASSERT_GE(prih->setKorMarki(0), 0);
    ASSERT_TRUE(prih->creKorMarkiPos(0, 0));
    EXPECT_EQ(prih->getKolMarki(true), 0);
    ASSERT_GE(prih->setProvKorobka(QStringLiteral("BOX1")), 0);
    ASSERT_TRUE(fk.setReprToFile(prh0, 0, QStringLiteral("ТТН.кол-во"), QStringLiteral("3")));
    ASSERT_TRUE(prih->creKorMarkiPos(0, 0));
    EXPECT_EQ(prih->getKolMarki(true), 3);

    // Outside the per-position mode nothing is counted.
    prih->posMarkiMode = false;
    EXPECT_EQ(prih->getKolMarki(true), -1);
    EXPECT_FALSE(prih->setKolPoMarki(0));
}

TEST_F(EgaisMarkiPosTest, WholeWaybillFromUntickedMarks)
{
    ASSERT_GE(prih->setKorMarkiPos(0, 0), 0);
    ASSERT_GE(prih->setProvMarka(mark('1')), 0);
    // Position 2 has no marks: its count fails and stops the run.
    EXPECT_FALSE(prih->setRashMarkiTTN(0));
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет марок"));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("факт.кол-во")), QStringLiteral("1.000"));
    // Once its quantity was changed by hand, it is not counted.
    ASSERT_TRUE(fk.setReprToFile(prh0, 1, QStringLiteral("факт.кол-во"), QStringLiteral("0")));
    EXPECT_TRUE(prih->setRashMarkiTTN(0));
    EXPECT_EQ(val(prh0, 0, QStringLiteral("расх.кол-во")), QStringLiteral("2.000"));
    EXPECT_EQ(val(prh0, 1, QStringLiteral("расх.кол-во")), QStringLiteral("1.000"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("расх.с ТТН")), QStringLiteral("есть"));
}
