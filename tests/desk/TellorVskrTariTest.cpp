// The opening of tare at the desk through the EGAIS stock object as the
// start-up leaves it (its descriptions, the global object and the
// transport-module client started, register 3 knowing the bottle's mark):
// the act goes to the loopback module and the desk journals its prefix and
// ticket.

#include "KegDeskTest.h"

#include "common/FileUtils.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisReg3Ost.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/SysAdm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

using z7test::KegDeskTest;

class TellorVskrTariTest : public KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        savedAdm = pegaisadm;
        savedObm = sobmPath;
        egaisSale();
        for (const char *res : {":/data/tab/kegais.xml", ":/data/tab/kegaisost.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res << tabDsr->getErrText().toStdString();
        }
        ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/egais")));
        ASSERT_TRUE(cpyPath(QStringLiteral(":/data/egais"), work.path() + QStringLiteral("/egais")));
        sobmPath = obm.path();
        ASSERT_NO_FATAL_FAILURE(setting(QStringLiteral("Реквизиты"), QStringLiteral("идентификатор организации"), fsrar));
        ASSERT_NO_FATAL_FAILURE(setting(QStringLiteral("Обмен"), QStringLiteral("адрес сервера"), utm.host()));
        ASSERT_NO_FATAL_FAILURE(setting(QStringLiteral("Обмен"), QStringLiteral("порт сервера"), utm.port()));
        ASSERT_NO_FATAL_FAILURE(setting(QStringLiteral("Обмен"), QStringLiteral("таймаут(сек.)"), QStringLiteral("2")));
        eglob.waitStepMs = 10;
        ASSERT_TRUE(eglob.init());
        eglob.comVerChek = QStringLiteral("Enum");
        pegaisadm = &adm;
        adm.waitStepMs = 10;
        ASSERT_TRUE(adm.init());
        ASSERT_TRUE(stock.init()) << stock.getLastMsg().toStdString();
        ASSERT_TRUE(QDir().mkpath(eglob.prhDir));
        bool ok = false;
        reg3.reset(new EgaisReg3Ost(&ok));
        ASSERT_TRUE(ok);
        reg3->init();
        stock.vtReg3 = reg3.get();
        ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000001"), QString::fromLatin1(mark)));
        pegaisdocs = &docs;
        docs.zsOst = &stock;
        desk->egaisDocOk = true;
        utm.on("GET", "/diagnosis", "<a><CN>030000123456</CN></a>");
        utm.on("GET", "/opt/out", "<?xml version=\"1.0\"?><A></A>");
        utm.on("GET", "/opt/in", "<?xml version=\"1.0\"?><A></A>");
    }
    void TearDown() override
    {
        pegaisdocs = nullptr;
        KegDeskTest::TearDown();
        pegaisadm = savedAdm;
        sobmPath = savedObm;
    }
    // A setting of "ЕГАИС/<table>" as the start-up reads it.
    void setting(const QString &table, const QString &field, const QString &value)
    {
        const QString fn = sa.getBinFileName(QStringLiteral("ЕГАИС/"), table);
        BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/") + table);
        ASSERT_TRUE(dsr) << table.toStdString();
        ASSERT_GE(fk.setFileAttrIfNew(fn, dsr), 0);
        ASSERT_GE(fk.setFileDsr(fn, dsr), 0);
        if (!fk.isFileExists(fn)) {
            ASSERT_EQ(fk.creFileDflt(fn), 0);
        }
        ASSERT_TRUE(fk.setReprToFile(fn, 0, field, value)) << field.toStdString();
    }
    // The bottle of vodka opened at the desk with its mark.
    void openBottle()
    {
        prompts({[](Tellor *d) {
                     d->vvBarcode = "510";
                     return true;
                 },
                 [this](Tellor *d) {
                     d->egaisMarka = mark;
                     return true;
                 }});
        ASSERT_EQ(desk->koVskrTari(), 0);
    }
    // The texts the journal holds under a text kind ("VTPREF", "VTKVIT").
    QStringList texts(const QString &kind)
    {
        QStringList r;
        const int tip = j().getTextmTip(kind);
        for (QByteArray x : journalRecs(QStringLiteral("TEXTM")))
            if (TabDsr::intFromRec(&x, j().txtmTip) == tip)
                r << TabDsr::stringFromRec(&x, j().txtmText, QString()).trimmed();
        return r;
    }
    QList<z7test::UtmRequest> acts() const
    {
        QList<z7test::UtmRequest> r;
        for (const z7test::UtmRequest &q : utm.requests)
            if (q.method == "POST" && q.path.startsWith("/opt/in/ActWriteOff"))
                r << q;
        return r;
    }

    const QString fsrar = QStringLiteral("030000123456");
    QTemporaryDir obm;
    EgaisAdmin adm;
    EgaisZalSkladOst stock;
    std::unique_ptr<EgaisReg3Ost> reg3;
    EgaisAdmin *savedAdm = nullptr;
    QString savedObm;
};

TEST_F(TellorVskrTariTest, TheOpenedBottleIsWrittenOffAndItsTicketJournaled)
{
    utm.on("POST", "/opt/in/ActWriteOff_v3", "<A><url>kv-desk-1</url><sign/><ver/></A>");
    openBottle();
    EXPECT_EQ(err(), QString());
    ASSERT_EQ(acts().size(), 1);
    EXPECT_TRUE(acts().first().body.contains(mark));
    EXPECT_TRUE(acts().first().body.contains("FB-000000001"));
    const QStringList pref = texts(QStringLiteral("VTPREF"));
    ASSERT_EQ(pref.size(), 1);
    EXPECT_FALSE(pref.first().isEmpty());
    EXPECT_EQ(texts(QStringLiteral("VTKVIT")), QStringList{QStringLiteral("kv-desk-1")});
    // The act of the prefix lies in the tare folder with the ticket.
    const QString akt = stock.vtDir + pref.first() + QStringLiteral("_akt.bin");
    ASSERT_GE(fk.setFileAttrIfNew(akt, stock.alkSpisAktDsr, false, false, true), 0);
    EXPECT_EQ(fk.getReprFromFile(akt, 0, QStringLiteral("квитанция"), QString()).trimmed(), QStringLiteral("kv-desk-1"));
    EXPECT_EQ(journal().last(), QStringLiteral("VSKTKON"));
}

TEST_F(TellorVskrTariTest, ARefusedActIsJournaledWithoutATicket)
{
    utm.on("POST", "/opt/in/ActWriteOff_v3", "<A><error>Нет связи.</error></A>", 500);
    openBottle();
    EXPECT_TRUE(err().startsWith(QStringLiteral("Списание по вскрытию тары / "))) << err().toStdString();
    EXPECT_TRUE(err().contains(QStringLiteral("Вскрытие тары зафиксировано."))) << err().toStdString();
    // The module's answer is told once.
    const QString module = pegaisadm->getLastMsg();
    ASSERT_FALSE(module.isEmpty());
    EXPECT_EQ(err().count(module), 1) << err().toStdString();
    EXPECT_EQ(acts().size(), 1);
    const QStringList pref = texts(QStringLiteral("VTPREF"));
    ASSERT_EQ(pref.size(), 1);
    EXPECT_TRUE(texts(QStringLiteral("VTKVIT")).isEmpty());
    // The act waits in its folder for a repeat.
    EXPECT_TRUE(QFileInfo::exists(stock.vtDir + pref.first() + QStringLiteral("_akt.bin")));
    EXPECT_EQ(journal().last(), QStringLiteral("VSKTKON"));
}

// The bottle's act is taken while an older act cannot be sent: its ticket
// is journaled all the same, and the cashier is told what failed.
TEST_F(TellorVskrTariTest, TheTicketIsJournaledWhenAnOlderActFails)
{
    utm.on("POST", "/opt/in/ActWriteOff_v3", "<A><url>kv-desk-1</url><sign/><ver/></A>");
    ASSERT_TRUE(QDir().mkpath(stock.vtDir));
    const QString old = stock.vtDir + QStringLiteral("v0001_0001_akt.bin");
    ASSERT_GE(fk.setFileAttrIfNew(old, stock.alkSpisAktDsr, false, false, true), 0);
    ASSERT_TRUE(fk.setFile(old, QByteArray()));
    ASSERT_EQ(fk.dobavRecDflt(old, 1), 0);
    ASSERT_TRUE(fk.setReprToFile(old, 0, QStringLiteral("ном.док."), QStringLiteral("v0001_0001")));
    ASSERT_TRUE(fk.setReprToFile(old, 0, QStringLiteral("состояние"), QStringLiteral("в работе"))); // no document
    openBottle();
    EXPECT_EQ(texts(QStringLiteral("VTKVIT")), QStringList{QStringLiteral("kv-desk-1")});
    EXPECT_TRUE(err().startsWith(QStringLiteral("Списание по вскрытию тары / "))) << err().toStdString();
    EXPECT_TRUE(err().contains(QStringLiteral("Акт v0001_0001 не отправлен"))) << err().toStdString();
    EXPECT_EQ(acts().size(), 1);
    EXPECT_EQ(journal().last(), QStringLiteral("VSKTKON"));
}

} // namespace
