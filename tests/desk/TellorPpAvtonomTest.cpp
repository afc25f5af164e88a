// Card payments at the real desk through the stand-alone bank terminal with
// a scripted confirmation window: a confirmed payment closes the receipt
// with its slip, a cancel leaves the reason, and a refund by the number
// typed at the desk's prompt gets its refund slip in the return receipt.

#include "CardDeskTest.h"

#include "devices/DeviceParams.h"
#include "devices/ScriptAvtPad.h"
#include "journal/Jrn.h"
#include "tables/TabDsr.h"

namespace {

class TellorPpAvtonomTest : public z7test::CardDeskTest
{
protected:
    void SetUp() override
    {
        z7test::CardDeskTest::SetUp();
        QFile desc(QStringLiteral(":/data/tab/kppavtonom.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&desc), 0);
        if (sa.getBinFileName(QStringLiteral("Пинпад/Автономный/"), QStringLiteral("Опции")).isEmpty()) {
            QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&map), 0);
        }
        sa.setKeshFileAttr();
        savedFactory = PpAvtonom::padFactory;
        PpAvtonom::padFactory = [this](PpAvtonom *p) { return pad = new z7test::ScriptAvtPad(p, true); };
        TypePinpadParam p;
        p.name = QStringLiteral("Автономный");
        p.isMain = true;
        avt.ppName = QStringLiteral("Пинпад");
        ASSERT_TRUE(avt.init(p));
        pinpad = &avt;
        QObject::connect(&feeder, &QTimer::timeout, [this] {
            if (desk && !desk->txtInpDone && !script.isEmpty())
                type(script.takeFirst());
        });
        feeder.start(10);
    }
    void TearDown() override
    {
        feeder.stop();
        PpAvtonom::padFactory = savedFactory;
        z7test::CardDeskTest::TearDown();
    }
    QStringList journalTexts(const QString &kind)
    {
        QStringList r;
        for (QByteArray x : journalRecs())
            if (m.model.getStrKop(m.model.getOper(&x)) == kind)
                r << TabDsr::stringFromRec(&x, j().txtText, QString()).trimmed();
        return r;
    }

    std::function<PpSimulPad *(PpAvtonom *)> savedFactory;
    PpAvtonom avt;
    z7test::ScriptAvtPad *pad = nullptr;
    QStringList script;
    QTimer feeder;
};

TEST_F(TellorPpAvtonomTest, PaymentCancelAndRefund)
{
    nt.naimOrg = QStringLiteral("ООО Ромашка");
    nt.adresOrg = QStringLiteral("г. Тверь");
    pad->keys = QStringList{"VVOD"};
    sale(100000);
    ASSERT_EQ(desk->koBezNal(2), 0);
    EXPECT_EQ(prn.itogCalls, 1) << desk->lastErrText.toStdString();
    const QStringList paid = journalTexts(QStringLiteral("BANKCHEK"));
    EXPECT_EQ(paid.size(), 8);
    EXPECT_TRUE(paid.contains(QStringLiteral("Сумма (Руб):  1000.00"))) << paid.join('|').toStdString();
    EXPECT_EQ(avt.kolOpl, 1);

    // The cashier cancels.
    prn.reset();
    pad->keys = QStringList{"SBROS"};
    newDesk();
    sale(100000);
    EXPECT_EQ(desk->koBezNal(2), 1);
    EXPECT_EQ(prn.itogCalls, 0);
    EXPECT_TRUE(texts(QStringLiteral("PPERR")).contains(QStringLiteral("Пинпад: Операция прервана пользователем")))
        << texts(QStringLiteral("PPERR")).join('|').toStdString();
    EXPECT_EQ(avt.kolOpl, 1);
    desk->pjcc->clear();

    // A refund by the number from the slip: its own amount in its receipt.
    prn.reset();
    newDesk();
    script = QStringList{"500 ITOG", "245019 ITOG"};
    ASSERT_EQ(desk->vzvKrt(), 0) << desk->lastErrText.toStdString();
    ASSERT_EQ(desk->koHandle(QStringLiteral("OPL2")), 0);
    const QStringList slip = journalTexts(QStringLiteral("BANKCHEK"));
    EXPECT_TRUE(slip.contains(QStringLiteral("Операция: возврат на карту"))) << slip.join('|').toStdString();
    EXPECT_TRUE(slip.contains(QStringLiteral("Сумма (Руб):  500.00"))) << slip.join('|').toStdString();
    EXPECT_EQ(avt.kolVzv, 1);
}

} // namespace
