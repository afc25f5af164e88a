// The X and Z reports chosen from the cashier's menu on the software
// register and the real reports service: the register prints, the shift
// journal gets the report records, the Z report closes the register's shift
// and the shift journal.

#include "RptDeskTest.h"

#include "../devices/FrSimTestUtil.h"

#include "admin/win/RptList.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

namespace {

// The software register that refuses its reports when told to, with the
// code of its own error table.
class RefusingSim : public z7test::MemFrSim
{
public:
    FrTypeDokRez xRpt(JrnCurCh *chek) override { return rptRc ? refused() : MemFrSim::xRpt(chek); }
    FrTypeDokRez zRpt(JrnCurCh *chek) override { return rptRc ? refused() : MemFrSim::zRpt(chek); }
    int rptRc = 0;

private:
    FrTypeDokRez refused() const
    {
        FrTypeDokRez r;
        r.rc = rptRc;
        return r;
    }
};

class TellorRptSimTest : public z7test::RptDeskTest
{
protected:
    void SetUp() override
    {
        service = &rpt;
        extra = QStringList{QStringLiteral(":/data/tab/kfrsimprn.xml"), QStringLiteral(":/data/sys/trprfmtsys.xml"),
                            QStringLiteral(":/data/usr/trprfmtusr.xml")};
        z7test::RptDeskTest::SetUp();
        js.setCurZ(1);
        for (const char *d : {"err", "sys"})
            QDir().mkpath(work.path() + QLatin1Char('/') + QLatin1String(d));
        for (const char *f : {"err/frsimul.err", "sys/fisc_rpt.txt", "sys/fisc_rpt_1.txt"}) {
            const QString to = work.path() + QLatin1Char('/') + QLatin1String(f);
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/") + QLatin1String(f), to));
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        enFrDbg = false;
        dpSumma = 2;
        ASSERT_GE(start(&sim), 0);
        ASSERT_EQ(sim.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
        fiscReg = &sim;
        dopfiscReg = nullptr;
        newDesk();
        lastFrStat = sim.stat(QStringLiteral("test"));
        desk->kasPravaStr = QStringLiteral("Админ");
    }
    int start(FrSimPrn *fr)
    {
        fr->clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); };
        TypeDopOborudFrParam p;
        p.isMain = true;
        return fr->init(p);
    }
    void choose(const QString &entry)
    {
        ASSERT_EQ(desk->koReg(), 0) << desk->lastErrText.toStdString();
        const int row = desk->pkasrptnames.indexOf(entry);
        ASSERT_GE(row, 0);
        emit desk->rptList->enter(row);
    }

    Reports rpt;
    RefusingSim sim;
};

TEST_F(TellorRptSimTest, XAndZReportsFromTheMenuCloseTheShift)
{
    ASSERT_TRUE(desk->pkasrptnames.contains(QStringLiteral("Закрытие смены")));

    choose(QStringLiteral("Отчёт без гашения"));
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_TRUE(desk->lastErrText.startsWith(QStringLiteral("ФР. Отчёт без гашения выполнен.")))
        << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_FALSE(sim.lines.isEmpty());
    QStringList k = journal(QStringLiteral("pkm.jrn"));
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(k.first(), QStringLiteral("XOTCHN"));
    EXPECT_EQ(k.last(), QStringLiteral("XOTCH"));
    EXPECT_TRUE(k.contains(QStringLiteral("PRDFR")));
    EXPECT_EQ(sim.stat(QStringLiteral("test")).shiftState, 1);

    desk->koCancel(QString());
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    sim.lines.clear();
    choose(QStringLiteral("Закрытие смены"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0) << spy.at(0).at(1).toString().toStdString();
    EXPECT_TRUE(spy.at(0).at(1).toString().contains(QStringLiteral("Закрытие смены выполнено.")));
    EXPECT_TRUE(spy.at(0).at(2).toBool());
    EXPECT_FALSE(desk->kasActive);
    EXPECT_FALSE(sim.lines.isEmpty());

    // The shift journal took the closed shift's name.
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("pkm.jrn"))));
    k = journal(QStringLiteral("01000001.jrn"));
    ASSERT_FALSE(k.isEmpty());
    EXPECT_EQ(k.first(), QStringLiteral("XOTCHN"));
    EXPECT_EQ(k.last(), QStringLiteral("ZOTCH"));
    EXPECT_TRUE(k.contains(QStringLiteral("ZOTCHN")));
    EXPECT_EQ(js.getNextOtmChekNom(), 0);

    // The register's own files say the shift is closed.
    z7test::MemFrSim again;
    ASSERT_EQ(start(&again), 0);
    const FrTypeStat st = again.stat(QStringLiteral("test"));
    EXPECT_EQ(st.shiftState, 0);
    EXPECT_EQ(st.lastShift, 1);
}

// The register refuses the X and the Z report (no paper): the desk shows the register's text, the journal records the
// failure and no report done, and the shift stays open on the register and
// in the journal.
TEST_F(TellorRptSimTest, AReportTheRegisterRefusesIsNotJournalledAsDone)
{
    sim.rptRc = 14;
    choose(QStringLiteral("Отчёт без гашения"));
    EXPECT_NE(desk->lastErrCode, 0);
    EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Нет бумаги"))) << desk->lastErrText.toStdString();
    EXPECT_TRUE(desk->kasActive);
    QStringList k = journal(QStringLiteral("pkm.jrn"));
    EXPECT_TRUE(k.contains(QStringLiteral("XZSERR"))) << k.join(' ').toStdString();
    EXPECT_FALSE(k.contains(QStringLiteral("XOTCH")));

    desk->koCancel(QString());
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    choose(QStringLiteral("Закрытие смены"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_NE(spy.at(0).at(0).toInt(), 0);
    EXPECT_TRUE(spy.at(0).at(1).toString().contains(QStringLiteral("Нет бумаги"))) << spy.at(0).at(1).toString().toStdString();
    k = journal(QStringLiteral("pkm.jrn"));
    EXPECT_FALSE(k.contains(QStringLiteral("ZOTCH"))) << k.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(dat(QStringLiteral("01000001.jrn"))));
    EXPECT_EQ(sim.stat(QStringLiteral("test")).shiftState, 1);
}

// The register counted a sale the shift journal never got: the sign-in
// finds the totals apart and no receipt opens, at a second sign-in too,
// until the Z closes the shift. The sign-in after the Z, where both start
// from nothing, takes receipts again without a restart.
TEST_F(TellorRptSimTest, AZAfterAMismatchTakesReceiptsAgain)
{
    sim.r.sumprd += 5000;
    sim.r.sumprdnal += 5000;
    sim.r.kolprd += 1;
    sim.r.kolprdnal += 1;
    sim.r.sumnal += 5000;
    sim.r.sumkasnal += 5000;
    for (int signIn = 0; signIn < 2; ++signIn) {
        SCOPED_TRACE(signIn ? "the second sign-in" : "the first sign-in");
        desk->koCancel(QString());
        EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 0);
        EXPECT_TRUE(desk->lastErrText.contains(QStringLiteral("Несовпадение итогов"))) << desk->lastErrText.toStdString();
        EXPECT_TRUE(desk->totalsMismatch);
        desk->koCancel(QString());
        EXPECT_EQ(desk->begPrdChek(0), 0);
        EXPECT_EQ(desk->lastErrText, QStringLiteral("Несовпадение итогов или ошибка журнала.\nСделайте Закрытие смены"));
    }
    desk->koCancel(QString());
    QSignalSpy spy(desk.get(), &Tellor::snKasZakr);
    choose(QStringLiteral("Закрытие смены"));
    ASSERT_EQ(spy.count(), 1);
    ASSERT_EQ(spy.at(0).at(0).toInt(), 0) << spy.at(0).at(1).toString().toStdString();
    // The next sign-in: the new shift agrees, the till sells.
    atDesk();
    lastFrStat = sim.stat(QStringLiteral("test"));
    desk->koCancel(QString());
    EXPECT_EQ(desk->kasSverka(QStringLiteral("Регистрация кассира.")), 1) << desk->lastErrText.toStdString();
    EXPECT_FALSE(desk->totalsMismatch);
    EXPECT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
    EXPECT_GT(desk->pjcc->getRecCount(), 0);
}

} // namespace
