// A self-service purchase paid by card on the software register: the
// thank-you shows from the second to the fifth second after the payment,
// then the welcome screen comes back.

#include "SimCardDeskTest.h"

#include "SfpDeskTest.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QTimer>

namespace {

class TellorSlfPayTest : public z7test::SimCardDeskTest
{
protected:
    void beforeDesk() override
    {
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"), QStringLiteral("самообслуживание")));
    }
    // The self-service windows of the terminal's screen variant.
    z7test::DescrOverlay slfScreen{QStringLiteral("kasslf.xml.dk10.slf")};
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
    ASSERT_EQ(desk->koSlfOplata(), 0);
    EXPECT_EQ(desk->lastErrCode, 0) << desk->lastErrText.toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    EXPECT_FALSE(early);
    EXPECT_TRUE(during);
    EXPECT_FALSE(welcomeEarly);
    EXPECT_TRUE(welcome);
}

} // namespace
