// The demo's case on the software register: no bank terminal, none
// required, "OPL2" registers the receipt with payment kind 2.

#include "CardDeskTest.h"

#include "../devices/FrSimTestUtil.h"

#include <QDir>

namespace {

class TellorCardSimTest : public z7test::CardDeskTest
{
protected:
    void SetUp() override
    {
        z7test::CardDeskTest::SetUp();
        for (const char *res : {":/data/tab/kfrsimprn.xml", ":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        for (const char *d : {"err", "sys"})
            QDir().mkpath(work.path() + QLatin1Char('/') + QString::fromLatin1(d));
        for (const char *f : {"err/frsimul.err", "sys/fisc_rpt.txt", "sys/fisc_rpt_1.txt"}) {
            const QString to = work.path() + QLatin1Char('/') + QString::fromLatin1(f);
            QFile::copy(QStringLiteral(":/data/") + QString::fromLatin1(f), to);
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        sim.clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); };
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_LE(sim.init(p), 1);  // a new register: rebuilt, then ready
        fiscReg = &sim;
        lastFrStat = sim.stat(QStringLiteral("test"));
        newDesk();
        lastFrStat = sim.stat(QStringLiteral("test"));
    }
    z7test::MemFrSim sim;
};

TEST_F(TellorCardSimTest, OplTwoWithoutATerminalRegistersKindTwo)
{
    dvaFr(QStringLiteral("обязательное наличие пинпада при безналичной оплате по осн. ФР"), QStringLiteral("-"));
    sale();
    desk->koHandle(QStringLiteral("OPL2"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    const QStringList k = journal();
    EXPECT_TRUE(k.contains(QStringLiteral("OPL2")));
    EXPECT_FALSE(k.contains(QStringLiteral("NAL")));
    EXPECT_EQ(k.count(QStringLiteral("CHEKKON")), 1);
    EXPECT_FALSE(sim.lines.isEmpty()) << "the receipt printed";
}

} // namespace
