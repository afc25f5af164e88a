// A bottle sold under EGAIS on the software register, reported to a
// loopback transport module: registered with its reply in the journal and
// its slip on the tape, or not registered at all while the module is silent.

#include "CardDeskTest.h"
#include "SimSaleDeskTest.h"

#include "EgaisDeskSetUp.h"

#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "net/Http.h"
#include "support/CutDisk.h"
#include "support/GlobalsGuard.h"
#include "ui/DlgErrWin.h"

#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <limits>

namespace {

// The power cut as the cheque goes to the module: before it has it, or after
// it took it and before its answer reaches the till.
struct ChequeCut {
    const char *name;
    z7test::UtmPeer::Admit admit;
    bool taken;
};
const ChequeCut chequeCuts[] = {
    {"the module never had it", z7test::UtmPeer::Admit::Never, false},
    {"the module took it, its answer lost", z7test::UtmPeer::Admit::Silent, true},
};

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
    // The till made again from the disk after a power cut: the register as
    // its files hold it, the journal, the receipt back open.
    void startAgain()
    {
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_LE(fr.init(p), 1);
        ASSERT_TRUE(js.init());
        lastFrStat = fr.stat(QStringLiteral("test"));
        desk->pjcc->clear();
        desk->chekStat = 0;
        clearError();
        desk->regBackAtOpening();
        desk->otkrChekBack();
        clearError();
        ASSERT_GT(desk->pjcc->getRecCount(), 0) << "the receipt is back open";
    }
    // The power goes as the cheque goes to the module, which never has it
    // or takes it and is cut off before its answer (admit).
    void cutAsTheChequeGoes(const QByteArray &mark, z7test::UtmPeer::Admit admit)
    {
        z7test::CutDisk disk(work.path());
        ASSERT_TRUE(disk.ready());
        disk.count();
        disk.cutAt(std::numeric_limits<int>::max(), z7test::Tear::After);
        peer.admit = [&disk, admit](const z7test::UtmRequest &) {
            if (disk.down())
                return z7test::UtmPeer::Admit::Never;
            disk.stopNow();
            return admit;
        };
        sell(mark);
        peer.admit = nullptr;
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(disk.down());
        disk.powerOff();
    }
    // The bottle of mark sold, the power cut as its cheque goes, and the
    // till started again with the receipt back.
    void backAfterACut(const QByteArray &mark, const ChequeCut &cut)
    {
        ASSERT_NO_FATAL_FAILURE(cutAsTheChequeGoes(mark, cut.admit));
        ASSERT_EQ(peer.requests.size(), cut.taken ? 1 : 0);
        startAgain();
    }
    // The cashier, who sees the module's cheques, answers the desk's next
    // question whether the module took the cheque; asked: its text.
    void answerTaken(bool taken, QString *asked)
    {
        z7test::answerQuestion([asked, taken](QWidget *w) {
            auto *d = qobject_cast<DlgErrWin *>(w);
            ASSERT_NE(d, nullptr);
            *asked = d->teText->toPlainText();
            (taken ? d->pbOK : d->pbCancel)->click();
        });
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

// The power goes once the till, the module having answered that it took
// the cheque, writes anything but the open receipt's own file (the
// registration's journal files): the till started again over what the disk
// holds has the receipt back with the cheque taken, and registers it
// without sending its bottle a second time.
TEST_F(TellorEgaisSimTest, ACutAfterTheModuleTookTheChequeSendsItsBottleOnce)
{
    peer.on("POST", "/xml?type=ChequeEnum",
            QByteArray("<A><url>https://example.invalid/?id=78</url><sign>5152</sign><ver>2</ver></A>"));
    const QByteArray mark = QByteArray("22N") + QByteArray(65, 'C');
    {
        z7test::CutDisk disk(work.path());
        ASSERT_TRUE(disk.ready());
        bool answered = false;
        peer.onAnswered = [&answered] { answered = true; };
        disk.onChange = [&](int k) {
            const QString c = disk.changes().constLast();
            if (answered && !c.contains(QLatin1String("curchek")) && c != QLatin1String("sync dat"))
                disk.cutAt(k, z7test::Tear::Before);
        };
        disk.count();
        ASSERT_NO_FATAL_FAILURE(sell(mark));
        peer.onAnswered = nullptr;
        ASSERT_TRUE(disk.stopped()) << "the power went after the module's answer";
        disk.powerOff();
    }
    ASSERT_EQ(peer.requests.size(), 1);
    ASSERT_NO_FATAL_FAILURE(startAgain());
    type(QStringLiteral("OPL2"));
    EXPECT_TRUE(err().isEmpty()) << err().toStdString();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
    EXPECT_EQ(peer.requests.size(), 1) << "the bottle went to the module once";
    EXPECT_EQ(journalRecs(QStringLiteral("EGAISURL")).size(), 1);
}

// The power goes as the cheque goes to the module: before it has it, or
// after it took it and before its answer reaches the till. The receipt back
// holds the mark that the cheque went; the next payment key asks the
// cashier, who sees the module's cheques, whether it took it: taken, the
// receipt registers with no second cheque (and no ticket, none came); not,
// the cheque goes again, once.
TEST_F(TellorEgaisSimTest, ACutAsTheChequeGoesAsksWhetherTheModuleTookIt)
{
    peer.on("POST", "/xml?type=ChequeEnum",
            QByteArray("<A><url>https://example.invalid/?id=79</url><sign>5153</sign><ver>2</ver></A>"));
    char tail = 'D';
    for (const ChequeCut &c : chequeCuts) {
        SCOPED_TRACE(c.name);
        peer.requests.clear();
        const int tickets = journalRecs(QStringLiteral("EGAISURL")).size();
        const QByteArray mark = QByteArray("22N") + QByteArray(65, tail++);
        ASSERT_NO_FATAL_FAILURE(backAfterACut(mark, c));
        QString asked;
        answerTaken(c.taken, &asked);
        type(QStringLiteral("OPL2"));
        EXPECT_TRUE(asked.contains(QStringLiteral("мог быть принят УТМ"))) << asked.toStdString();
        EXPECT_TRUE(err().isEmpty()) << err().toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "registered";
        EXPECT_EQ(peer.requests.size(), 1) << "the module took the cheque once";
        EXPECT_EQ(journalRecs(QStringLiteral("EGAISURL")).size(), tickets + (c.taken ? 0 : 1)) << "a ticket of the cheque sent again";
        desk->koCancel(QStringLiteral("test"));
    }
}

// The power goes as the cheque goes to the module, and the receipt back
// with the mark is cancelled. No path drops it unasked: the cancel key asks
// the cashier whether the module took the cheque; taken, the receipt's
// cancel recalls it at the module; not, it is cancelled with nothing sent.
// The journal's cancel alone, which asks nothing, and the EGAIS of the desk
// not working leave the receipt as it is, the cashier told what to do.
TEST_F(TellorEgaisSimTest, AReceiptWhoseChequeWentUnansweredIsCancelledOnlyOnceTheCashierSaysWhetherTheModuleTookIt)
{
    peer.on("POST", "/xml?type=ChequeEnum",
            QByteArray("<A><url>https://example.invalid/?id=80</url><sign>5154</sign><ver>2</ver></A>"));
    char tail = 'K';
    for (const ChequeCut &c : chequeCuts) {
        SCOPED_TRACE(c.name);
        peer.requests.clear();
        const QByteArray mark = QByteArray("22N") + QByteArray(65, tail++);
        ASSERT_NO_FATAL_FAILURE(backAfterACut(mark, c));
        const int cancels = journalRecs(QStringLiteral("OTMKON")).size();
        const auto left = [&](const char *when, const QString &told) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(err().contains(told)) << err().toStdString();
            EXPECT_TRUE(err().contains(QStringLiteral("ЕГАИС-чек мог быть принят УТМ до сбоя питания")));
            EXPECT_TRUE(err().contains(QStringLiteral("чек не отменён")));
            EXPECT_GT(desk->pjcc->getRecCount(), 0);
            EXPECT_EQ(journalRecs(QStringLiteral("OTMKON")).size(), cancels);
            EXPECT_EQ(peer.requests.size(), c.taken ? 1 : 0);
            clearError();
        };
        // Nobody asked, nothing dropped.
        static_cast<void>(desk->otmChekNoReg(3)); // refused, and told on the screen
        left("the journal's cancel alone", QStringLiteral("Нажмите «Отмена чека»"));
        desk->egaisKasOk = false;
        ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        left("the EGAIS of the desk not working", QStringLiteral("ЕГАИС на кассе не работает"));
        desk->egaisKasOk = true;
        QString asked;
        answerTaken(c.taken, &asked);
        ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        EXPECT_TRUE(asked.contains(QStringLiteral("Принят: он отменяется в ЕГАИС вместе с чеком"))) << asked.toStdString();
        EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        EXPECT_EQ(journalRecs(QStringLiteral("OTMKON")).size(), cancels + 1);
        int sold = 0, recalled = 0;
        for (const z7test::UtmRequest &r : peer.requests) {
            if (!r.body.contains(mark))
                continue;
            (r.body.contains("price=\"-") ? recalled : sold) += 1;
        }
        EXPECT_EQ(sold, c.taken ? 1 : 0);
        EXPECT_EQ(recalled, c.taken ? 1 : 0) << "a cheque the module took is recalled with the receipt";
        clearError();
    }
}

} // namespace
