// A self-service purchase paid by card on the software register: the
// thank-you shows from the second to the fifth second after the payment,
// then the welcome screen comes back.

#include "CardDeskTest.h"

#include "../devices/FrSimTestUtil.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QTimer>

namespace {

class TellorSlfPayTest : public z7test::CardDeskTest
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
        ASSERT_LE(sim.init(p), 1);
        fiscReg = &sim;
        lastFrStat = sim.stat(QStringLiteral("test"));
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"), QStringLiteral("самообслуживание"));
        newDesk();
        lastFrStat = sim.stat(QStringLiteral("test"));
    }
    z7test::MemFrSim sim;
};

TEST_F(TellorSlfPayTest, ThankYouStaysFromTwoToFiveSeconds)
{
    dvaFr(QStringLiteral("обязательное наличие пинпада при безналичной оплате по осн. ФР"), QStringLiteral("-"));
    sale();
    auto thanks = [this]() {
        return desk->slfInfoText && desk->slfInfo->isVisibleTo(desk->kasWin)
               && desk->slfInfoText->toPlainText().contains(QStringLiteral("Спасибо за покупку."));
    };
    bool early = true, during = false, welcomeEarly = true, welcome = false;
    QTimer::singleShot(1700, desk.get(), [&]() { early = thanks(); });
    QTimer::singleShot(2700, desk.get(), [&]() { during = thanks(); });
    QTimer::singleShot(4700, desk.get(), [&]() { welcomeEarly = desk->bgDlg && desk->bgDlg->isVisible(); });
    QTimer::singleShot(5600, desk.get(), [&]() {
        welcome = desk->bgDlg && desk->bgDlg->isVisible();
        desk->bgksk(QStringLiteral("BEGIN"));
    });
    desk->koSlfOplata();
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_FALSE(early);
    EXPECT_TRUE(during);
    EXPECT_FALSE(welcomeEarly);
    EXPECT_TRUE(welcome);
}

} // namespace
