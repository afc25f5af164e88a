// Beer write-off per shift: the beer sold in a shift gathered from a shift
// journal written with the journal's own record builders.
#include "egais/AvtRptDouble.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FiscReg.h"
#include "egais/EgaisZsoEnv.h"
#include "journal/JrnSmen.h"
#include "../journal/JrnModelTestUtil.h"

#include <QFile>

#include <functional>
#include "support/Steps.h"

using namespace z7test;

namespace {

// Decodes a UTF-8 literal, so the Cyrillic field names and messages can be written plainly and
// compared as QString.
QString u(const char *s) { return QString::fromUtf8(s); }

// Fixture that puts the journal model m in place of the global journal and goods directory. A
// shift file built from its records is then what the write-off reads.
class EgaisZsoPivJrnTest : public EgaisZsoEnv
{
protected:
    // The globals go to g.keep before any of them is replaced, so what is kept is the earlier
    // value and not the test's own object.
    EgaisZsoPivJrnTest()
    {
        g.keep(pegaiskas);
        g.keep(jrnsmen);
        g.keep(AvtRptServices::services);
        g.keep(lastFrStat);
        AvtRptServices::services = &aws;
        // The journal model reads its own descriptions.
        modelOk = m.model.init();
    }
    // The result of m.model.init() is checked here because a fatal gtest assertion cannot be used
    // in a constructor.
    void SetUp() override
    {
        ASSERT_TRUE(modelOk);
        ASSERT_TRUE(startAll());
        // Both pointers lead into m, a member of this fixture, so TearDown has to undo them.
        jrn = &m.model;
        spravtov = &m.sprav;
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        jrnsmen = &js;
        pegaiskas = &eg;
        // Beer is the goods of department 3.
        eg.fldPriznAlk = m.sprav.otdelFld;
        eg.kontrPiv = true;
        eg.otdelPiv = 3;
        beer = goods("4600000000011", "11", 3);
        beer2 = goods("4600000000028", "22", 3);
        milk = goods("4600000000035", "33", 1);
    }
    // The constructor does not hand jrn and spravtov to g, so they are reset by hand. Otherwise
    // they would still point into m after the fixture is destroyed.
    void TearDown() override
    {
        jrn = &bareJrn;
        spravtov = nullptr;
    }
    // Price and tax are the same for all goods. What differs is the barcode, the code that stands
    // in for it, and the department that decides whether the goods are beer.
    QByteArray goods(const char *bar, const char *kod, int otdel)
    {
        return m.goods({{u("штрихкод"), u(bar)}, {u("код"), u(kod)}, {u("название"), u("Товар")},
                        {u("цена"), u("80.00")}, {u("отдел"), QString::number(otdel)}, {u("налог"), u("1")}});
    }
    // The receipt number is also the minute of its time, so nom has to stay within 0 to 59 for the
    // time to be valid.
    QByteArray kas(const char *op, int type, int nom)
    {
        return m.model.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 1, nom, type, 0, QDate(2026, 12, 16),
                                    QTime(10, nom, 0), KoefOpl(), 12, u("Кассир"), 1, 0);
    }
    // A finished receipt of the type with its goods lines (goods, bottles).
    QByteArray rcpt(int nom, int type, const QList<QPair<QByteArray, int>> &lines)
    {
        QByteArray r = kas("CHEKNACH", type, nom);
        // Quantities are in thousandths and sums in hundredths: 2 bottles at 80.00 give 2000 and
        // 16000.
        for (const auto &l : lines)
            r += m.model.creTovRec(QStringLiteral("TOV"), l.second * 1000, l.second * 8000, l.first);
        // The total is a fixed 100 whatever the lines add up to, so these tests can check
        // quantities but not sums. The closing record repeats the number and type of the opening
        // one.
        return r + m.model.creSum1Rec(QStringLiteral("ITOG"), 100, 0) + kas("CHEKKON", type, nom);
    }
    // Writes to the file of shift 12 whatever the test, and a second call replaces the first
    // journal. A test that wants a shift without a journal takes another number.
    void journal(const QByteArray &recs)
    {
        const QString path = srabPath + js.getJrnSmenRabFn(ParaZI(12, 0));
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(writeBytes(path, recs));
    }
    QStringList barsOf(const QString &ffn)
    {
        QStringList l;
        // The file needs its description first, because the reads below find fields by name.
        Z7_STEP(fk.setFileAttrIfNew(ffn, zso.vtTovDsr, false, false, true) >= 0);
        for (int i = 0; i < fk.getRowsOfFile(ffn, false); ++i)
            l << fk.getReprFromFile(ffn, i, u("штрихкод"), QString()).trimmed() + QLatin1Char(' ')
                     + QString::number(fk.getInt64FromFile(ffn, i, u("кол-во")) / 1000);
        return l;
    }

    AvtRptServicesDouble aws;
    JrnModel m;
    bool modelOk = false;
    JrnSmen js;
    EgaisTellor eg;
    QByteArray beer, beer2, milk;
};

} // namespace

TEST_F(EgaisZsoPivJrnTest, TheBeerSoldInAShift)
{
    // Sales of 2 and 3 of one beer make one row; a return, a cancelled
    // receipt and other goods change nothing.
    journal(rcpt(1, 2, {{beer, 2}, {milk, 4}}) + rcpt(2, 3, {{beer, 7}}) + rcpt(3, 2, {{beer2, 1}, {beer, 3}})
            + kas("OTMNACH", 2, 4) + m.model.creTovRec(QStringLiteral("TOV"), 9000, 100, beer) + kas("OTMKON", 2, 4));
    // setNextPiv settles the act number and with it pivCurBarFfn, the file the gathering writes,
    // so it comes before alkPivSmenBar. The later calls in this test keep that number and rewrite
    // the same file.
    zso.vtZ = ParaZI(12, 0);
    zso.setNextPiv(zso.vtZ);
    ASSERT_EQ(zso.alkPivSmenBar(), 0) << zso.getLastMsg().toStdString();
    // Receipts 1 and 3 give 2 + 3 = 5 of the first beer and 1 of the second. The 7 of receipt 2
    // are of type 3, and the 9 of receipt 4 stand between OTMNACH and OTMKON, so neither is
    // counted.
    EXPECT_EQ(barsOf(zso.pivCurBarFfn), (QStringList{u("4600000000011 5"), u("4600000000028 1")}));

    // A directory without a barcode field: the goods code stands for it.
    BinFldDsr *bar = m.sprav.barcodeFld;
    m.sprav.barcodeFld = nullptr;
    ASSERT_EQ(zso.alkPivSmenBar(), 0);
    m.sprav.barcodeFld = bar;
    EXPECT_EQ(barsOf(zso.pivCurBarFfn), (QStringList{u("11 5"), u("22 1")}));

    // A shift without beer: an empty file, and no act from it.
    journal(rcpt(1, 2, {{milk, 1}}));
    ASSERT_EQ(zso.alkPivSmenBar(), 0);
    EXPECT_TRUE(barsOf(zso.pivCurBarFfn).isEmpty());
    // Gathering nothing is a success with code 0. The refusal comes one step later, when the act
    // is to be built from the empty file.
    EXPECT_TRUE(zso.crePivSmenSpisAkt().isEmpty());
    EXPECT_EQ(zso.getLastMsg(), u("Нет товаров для списания"));

    // No journal of the shift.
    zso.vtZ = ParaZI(13, 0);
    // Cleared so that the text checked below must come from this call and not from the refused act
    // above.
    zso.lastMsgText.clear();
    EXPECT_EQ(zso.alkPivSmenBar(), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Ошибка открытия журнала смены 13"));
}

// The whole chain from one call: the shift number comes from lastFrStat, the journal gives the
// beer, and the act is built, posted and followed until its ticket arrives.
TEST_F(EgaisZsoPivJrnTest, TheLastShiftWrittenOffByItself)
{
    QDir().mkpath(glob.prhDir);
    zso.avt.tickMs = 0;
    zso.spisParamWaitSec = 1;
    zso.alkMesto = u("Зал");
    zso.alkSpravVid = u("Только пиво");
    ASSERT_EQ(zso.alkSetParm(), 0);
    // This row ties the beer's barcode to the code AC-P, which the act document must then contain.
    ASSERT_EQ(fk.dobavRecDflt(zso.spravFfn, 1), 0);
    ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, u("производитель:принадлежность"), QStringLiteral("UL")));
    ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, u("алк.код"), QStringLiteral("AC-P")));
    ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, u("штрихкод"), QStringLiteral("4600000000011")));
    peer.on("GET", "/opt/in", "<?xml version=\"1.0\"?><A></A>");
    // The reply gives the act the id kv-j. The /opt/out list repeats it as replyId and leads to
    // ticket 5, which says Accepted.
    peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-j</url><sign/><ver/></A>"));
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-j\">" + peer.url(QStringLiteral("/opt/out/Ticket/5")).toUtf8()
                + "</url></A>");
    peer.on("GET", "/opt/out/Ticket/5",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
            "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:OperationResult><tc:OperationResult>"
            "Accepted</tc:OperationResult><tc:OperationComment>ок</tc:OperationComment></tc:OperationResult></ns:Ticket>"
            "</ns:Document></ns:Documents>");
    peer.on("DELETE", "/opt/out/Ticket/5", QByteArray());
    // 2 + 1 = 3 bottles of beer; the milk of the second receipt stays out.
    journal(rcpt(1, 2, {{beer, 2}}) + rcpt(2, 2, {{beer, 1}, {milk, 1}}));
    lastFrStat.lastShift = 12;
    EXPECT_EQ(zso.alkPivSpisLastZall(nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("s0012_0001_bar.bin")), QStringList{u("4600000000011 3")});
    const QString akt = zso.pivSmenDir + QStringLiteral("s0012_0001_akt.bin");
    ASSERT_GE(fk.setFileAttrIfNew(akt, zso.alkSpisAktDsr, false, false, true), 0);
    EXPECT_EQ(fk.getReprFromFile(akt, 0, u("состояние"), QString()).trimmed(), u("акт проведён"));
    QFile doc(zso.pivSmenDir + QStringLiteral("s0012_0001_aco.xml"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(doc.readAll()).contains(QStringLiteral("AC-P")));
    ASSERT_TRUE(aws.last);
    EXPECT_TRUE(aws.last->msg.contains(u("Акт списания проведён."))) << aws.last->msg.toStdString();
    int posts = 0;
    for (const QByteArray &l : peer.lines())
        posts += l.startsWith("POST") ? 1 : 0;
    // The act is posted once, however often the run asks for its answer.
    EXPECT_EQ(posts, 1);
}

TEST_F(EgaisZsoPivJrnTest, TheOpeningsOfTareReadPastEveryReceipt)
{
    // The shift's openings are gathered by the same reader: a journal of
    // sales only ends with an empty goods file (it once read its first
    // receipt for ever).
    journal(rcpt(1, 2, {{beer, 2}}) + rcpt(2, 2, {{milk, 1}}));
    zso.vtZ = ParaZI(12, 0);
    zso.setNextVtZ(zso.vtZ);
    ASSERT_EQ(zso.alkVtSmenBarMrk(), 0) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(barsOf(zso.vtSmenBarFfn).isEmpty());
}

TEST_F(EgaisZsoPivJrnTest, BothShiftWalksCloseTheJournalAndNeedTheReceiptBuffer)
{
    journal(rcpt(1, 2, {{beer, 2}}));
    zso.vtZ = ParaZI(12, 0);
    // Each entry numbers its own output file before it walks, so both walks can go through the
    // same checks. The name serves to tell them apart in a failure.
    const struct {
        const char *name;
        std::function<int()> walk;
    } walks[] = {
        {"beer", [&] { zso.setNextPiv(zso.vtZ); return zso.alkPivSmenBar(); }},
        {"tare", [&] { zso.setNextVtZ(zso.vtZ); return zso.alkVtSmenBarMrk(); }},
    };
    for (const auto &w : walks) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(w.walk(), 0) << zso.getLastMsg().toStdString();
        // Closed again: the next reader opens it.
        ASSERT_TRUE(js.begRdJrn(ParaZI(12, 0)));
        js.endRdJrn();
        // Without its receipt buffer (its set-up failed) the walk stops
        // before reading instead of crashing.
        JrnCurCh *buf = zso.vtChek;
        zso.vtChek = nullptr;
        zso.lastMsgText.clear();
        // A non-fatal check, because a fatal one would return with vtChek still null and the
        // buffer would not be put back.
        EXPECT_EQ(w.walk(), 1);
        zso.vtChek = buf;
        EXPECT_EQ(zso.getLastMsg(), u("Ошибка открытия журнала смены 12"));
        // The journal file is there, yet the refusal uses the text for a journal that did not
        // open. It must not leave the journal open either.
        ASSERT_TRUE(js.begRdJrn(ParaZI(12, 0)));
        js.endRdJrn();
    }
}
