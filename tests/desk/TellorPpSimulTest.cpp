// Card payments at the real desk through the bank terminal simulator with a
// scripted pinpad: an approval closes the receipt with its slip, a cancel in
// the pinpad leaves the reason, and a refund by the number typed at the
// desk's prompt gets the refund slip.

#include "CardDeskTest.h"

#include "devices/DeviceParams.h"
#include "devices/ScriptSimPad.h"
#include "journal/Jrn.h"
#include "tables/TabDsr.h"

namespace {

class TellorPpSimulTest : public z7test::CardDeskTest
{
protected:
    void SetUp() override
    {
        z7test::CardDeskTest::SetUp();
        QFile desc(QStringLiteral(":/data/tab/kppsimul.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&desc), 0);
        if (sa.getBinFileName(QStringLiteral("Пинпад/Симулятор/"), QStringLiteral("Опции")).isEmpty()) {
            QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&map), 0);
        }
        sa.setKeshFileAttr();
        savedFactory = PpSimul::padFactory;
        PpSimul::padFactory = [this](PpSimul *p) { return pad = new z7test::ScriptSimPad(p); };
        TypePinpadParam p;
        p.name = QStringLiteral("Симулятор");
        p.isMain = true;
        sim.ppName = QStringLiteral("Пинпад");
        ASSERT_TRUE(sim.init(p));
        pinpad = &sim;
        QObject::connect(&feeder, &QTimer::timeout, [this] {
            if (desk && !desk->txtInpDone && !script.isEmpty())
                type(script.takeFirst());
        });
        feeder.start(10);
    }
    void TearDown() override
    {
        feeder.stop();
        PpSimul::padFactory = savedFactory;
        z7test::CardDeskTest::TearDown();
    }
    // The texts of the shift journal's records of a kind.
    QStringList journalTexts(const QString &kind)
    {
        QStringList r;
        for (QByteArray x : journalRecs())
            if (m.model.getStrKop(m.model.getOper(&x)) == kind)
                r << TabDsr::stringFromRec(&x, j().txtText, QString()).trimmed();
        return r;
    }

    std::function<PpSimulPad *(PpSimul *)> savedFactory;
    PpSimul sim;
    z7test::ScriptSimPad *pad = nullptr;
    QStringList script;
    QTimer feeder;
};

TEST_F(TellorPpSimulTest, PaymentCancelAndRefund)
{
    nt.naimOrg = QStringLiteral("ООО Ромашка");
    nt.adresOrg = QStringLiteral("г. Тверь");
    pad->keys = QStringList{"KARTA", "1", "2", "3", "4", "VVOD"};
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
    EXPECT_EQ(journalTexts(QStringLiteral("BANKCHEK")).size(), 18);
    EXPECT_TRUE(journalTexts(QStringLiteral("BANKCHEK")).contains(QStringLiteral("К/А: 247201  RRN:   245019")));
    EXPECT_TRUE(prn.printed.contains(QStringLiteral("К/А: 247201  RRN:   245019"))) << prn.printed.join('|').toStdString();
    EXPECT_EQ(sim.kolOpl, 1);

    // The buyer cancels in the pinpad.
    prn.reset();
    pad->keys = QStringList{"KARTA", "ESC"};
    newDesk();
    sale(100000);
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(prn.itogCalls, 0);
    EXPECT_TRUE(texts(QStringLiteral("PPERR")).contains(QStringLiteral("Пинпад: Операция прервана пользователем")))
        << texts(QStringLiteral("PPERR")).join('|').toStdString();
    EXPECT_EQ(desk->lastErrTitle, QStringLiteral("Оплата по кредитной карте."));
    EXPECT_EQ(sim.kolOpl, 1);
    desk->pjcc->clear();

    // A refund by the number from the slip.
    prn.reset();
    newDesk();
    script = QStringList{"500 ITOG", "245019 ITOG"};
    ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0);
    const QStringList slip = journalTexts(QStringLiteral("BANKCHEK"));
    EXPECT_TRUE(slip.contains(QStringLiteral("Отменяемый R_R_N: 245019"))) << slip.join('|').toStdString();
    EXPECT_TRUE(slip.contains(QStringLiteral("ПАО СБЕРБАНК             Возврат")));
    EXPECT_TRUE(prn.printed.contains(QStringLiteral("Отменяемый R_R_N: 245019"))) << prn.printed.join('|').toStdString();
}

} // namespace
