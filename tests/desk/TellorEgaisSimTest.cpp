// A bottle sold under EGAIS on the software register, reported to a
// loopback transport module: registered with its reply in the journal and
// its slip on the tape, or not registered at all while the module is silent.

#include "SimSaleDeskTest.h"

#include "EgaisDeskSetUp.h"

#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "net/Http.h"
#include "support/GlobalsGuard.h"

#include <QTimer>

namespace {

class TellorEgaisSimTest : public z7test::SimSaleDeskTest
{
protected:
    void SetUp() override
    {
        g.keep(pegaiskas);
        g.keep(pegaisglob);
        SimSaleDeskTest::SetUp();
        QFile slip(QStringLiteral(":/data/usr/egaiskvit.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&slip), 0) << tabDsr->getErrText().toStdString();
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:продажа"), QStringLiteral("+")));
        glob.comVerChek = QStringLiteral("Enum");
        pegaisglob = &glob;
        // Milk of department 1 stands for strong alcohol here.
        egaisDeskSetUp(eg, 1, &peer);
        eg.inn = QStringLiteral("7701234567");
        eg.shopName = QStringLiteral("Магазин");
        pegaiskas = &eg;
        desk->egaisKasOk = true;
        fr.serialNumber = QStringLiteral("123");
    }
    // Sells milk with the mark, paid by card; the mark prompt answered.
    void sell(const QByteArray &mark)
    {
        auto *t = new QTimer;
        t->setInterval(5);
        Tellor *d = desk.get();
        QObject::connect(t, &QTimer::timeout, [t, d, mark] {
            if (d->txtInpDone)
                return;
            d->egaisMarka = mark;
            d->txtInpRez = 0;
            d->txtInpDone = true;
            t->deleteLater();
        });
        t->start();
        scan("4600000000017");
        ASSERT_TRUE(err().isEmpty()) << err().toStdString();
        ASSERT_EQ(desk->pjcc->findRecKop(j().kopEGAISM1), 2) << "the mark after the line";
        type(QStringLiteral("OPL2"));
    }
    QString tape() const
    {
        QFile f(fr.tapePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    z7test::GlobalsGuard g;
    z7test::UtmPeer peer;
    EgaisGlob glob;
    EgaisTellor eg;
};

TEST_F(TellorEgaisSimTest, ABottleIsReportedOnceBeforeItIsRegistered)
{
    const QByteArray reply = "<A><url>https://example.invalid/?id=77</url><sign>5151</sign><ver>2</ver></A>";
    peer.on("POST", "/xml?type=ChequeEnum", reply);
    const QByteArray first = QByteArray("22N") + QByteArray(65, 'A');
    ASSERT_NO_FATAL_FAILURE(sell(first));
    ASSERT_TRUE(err().isEmpty()) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(peer.requests.size(), 1);
    EXPECT_EQ(journalRecs(QStringLiteral("EGAISURL")).size(), 1);
    EXPECT_EQ(journalRecs(QStringLiteral("EGAISSIGN")).size(), 1);
    EXPECT_EQ(journalRecs(QStringLiteral("EGAISVER")).size(), 1);
    const QString t = tape();
    // The slip after the receipt: heading, QR code, url, signature, cut.
    const int slip = t.indexOf(QStringLiteral("КАССА:000123"));
    ASSERT_GT(slip, 0) << t.toStdString();
    EXPECT_GT(t.indexOf(QStringLiteral("ИНН:7701234567")), t.indexOf(QStringLiteral("Спасибо за покупку")));
    const int qr = t.indexOf(QStringLiteral("qr-код"), slip);
    const int url = t.indexOf(QStringLiteral("https://example.invalid/?id=77"), slip);
    const int sign = t.indexOf(QStringLiteral("|5151"), slip);
    EXPECT_GT(qr, slip);
    EXPECT_GT(url, qr);
    EXPECT_GT(sign, url);
    EXPECT_TRUE(t.trimmed().endsWith(QStringLiteral("--- полная отрезка ---"))) << t.toStdString();

    // The module is silent: the receipt stays at the desk, the register is
    // not asked, the cashier is told.
    z7test::UtmReply silent;
    silent.silent = true;
    peer.on("POST", "/xml?type=ChequeEnum", silent);
    const int lastChek = fr.r.lastChek;
    const int tapeSize = tape().size();
    const QByteArray second = QByteArray("22N") + QByteArray(65, 'B');
    ASSERT_NO_FATAL_FAILURE(sell(second));
    EXPECT_TRUE(err().contains(QStringLiteral("Ошибка регистрации алкоголя"))) << err().toStdString();
    EXPECT_TRUE(err().contains(QStringLiteral("Нет связи с УТМ.")));
    EXPECT_NE(desk->pjcc->getRecCount(), 0);
    EXPECT_EQ(fr.r.lastChek, lastChek);
    EXPECT_EQ(tape().size(), tapeSize);
    // Once it answers again the same receipt goes, its bottle once.
    clearError();
    peer.on("POST", "/xml?type=ChequeEnum", reply);
    type(QStringLiteral("OPL2"));
    EXPECT_TRUE(err().isEmpty()) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    int withFirst = 0, withSecond = 0;
    for (const z7test::UtmRequest &r : peer.requests) {
        withFirst += r.body.contains(first) ? 1 : 0;
        withSecond += r.body.contains(second) && !r.body.contains("price=\"-") ? 1 : 0;
    }
    EXPECT_EQ(withFirst, 1);
    EXPECT_EQ(withSecond, 2) << "the silent attempt and the one answered";
    EXPECT_EQ(journalRecs(QStringLiteral("EGAISURL")).size(), 2);
}

} // namespace
