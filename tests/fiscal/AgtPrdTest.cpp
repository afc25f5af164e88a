// Agent attributes: agent goods from the agents table of the Ostrivan Tellor
// link, the rule that agent and plain goods never share a receipt, the
// journal records of an agent line and the tags built from them.
#include "../journal/ReceiptTestUtil.h"
#include "FiscalTestData.h"

#include "exchange/DusZelmar.h"
#include "fiscal/AgtPrd.h"

#include <QFile>
#include <gtest/gtest.h>
#include "support/Steps.h"

using namespace z7test;

namespace {

class AgtEnv : public ReceiptTest {
protected:
    AgtEnv() : savedZelmar(pduszelmar) {}
    void SetUp() override
    {
        ReceiptTest::SetUp();
        QFile f(QStringLiteral(":/data/tab/kduszelmar.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        zelmar.agtDsr = m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Ostrivan Tellor/Агенты"));
        ASSERT_NE(zelmar.agtDsr, nullptr);
        zelmar.agtFn = QStringLiteral("/dat/duszlm_agt.bin");
        zelmar.priznKomiss = 0;
        zelmar.priznAgent = 1;
        const QByteArray rows = agentRow(QStringLiteral("200"), QStringLiteral("комиссионер"), QStringLiteral("ИП Иванов"))
                                + agentRow(QStringLiteral("100"), QStringLiteral("агент"), QStringLiteral("ООО Принципал"));
        ASSERT_GE(fk.setFileAttr(zelmar.agtFn, zelmar.agtDsr, true, true), 0);
        ASSERT_TRUE(fk.setFile(zelmar.agtFn, rows));
        pduszelmar = &zelmar;
        m.sprav.kodFld = TabDsr::getBinFldDsr(QStringLiteral("код"), m.sprav.tovDsr->flds);
    }
    void TearDown() override
    {
        pduszelmar = savedZelmar;
        ReceiptTest::TearDown();
    }
    QByteArray agentRow(const QString &code, const QString &kind, const QString &name)
    {
        QByteArray rec = zelmar.agtDsr->dfltRec;
        Z7_STEP(TabDsr::reprToRec(code, &rec, zelmar.agtDsr, QStringLiteral("код")));
        Z7_STEP(TabDsr::reprToRec(kind, &rec, zelmar.agtDsr, QStringLiteral("признак агента")));
        Z7_STEP(TabDsr::reprToRec(name, &rec, zelmar.agtDsr, QStringLiteral("наименование принципала (комитента)")));
        Z7_STEP(TabDsr::reprToRec(QStringLiteral("7701234567"), &rec, zelmar.agtDsr, QStringLiteral("ИНН")));
        Z7_STEP(TabDsr::reprToRec(QStringLiteral("+79001234567"), &rec, zelmar.agtDsr, QStringLiteral("телефон")));
        return rec;
    }
    QByteArray agtRekv(int type, const QString &tel, const QString &inn)
    {
        return j().creAGTREKV(QStringLiteral("AGTREKV"), type, tel, inn);
    }

    DusZelmar zelmar;
    DusZelmar *savedZelmar;
};

} // namespace

TEST_F(AgtEnv, Tag1222ByTheAgentKind)
{
    QByteArray komiss = agtRekv(0, QString(), QString());
    QByteArray agent = agtRekv(1, QString(), QString());
    QByteArray other = agtRekv(2, QString(), QString());
    EXPECT_EQ(agt.bit1222(QString(), &komiss), 5);
    EXPECT_EQ(agt.tlv1222(QString(), &komiss).toHex(), QByteArray("c604010020"));
    EXPECT_EQ(agt.bit1222(QString(), &agent), 6);
    EXPECT_EQ(agt.tlv1222(QString(), &agent).toHex(), QByteArray("c604010040"));
    EXPECT_EQ(agt.bit1222(QString(), &other), -1);
    EXPECT_TRUE(agt.tlv1222(QString(), &other).isEmpty());
    pduszelmar = nullptr;
    EXPECT_EQ(agt.bit1222(QString(), &komiss), -1);
    EXPECT_TRUE(agt.tlv1222(QString(), &komiss).isEmpty());
}

TEST_F(AgtEnv, SupplierTagsAndLines)
{
    QByteArray rec = agtRekv(1, QStringLiteral("123"), QStringLiteral("7701234567"));
    // "Ама" in IBM866: 80 AC A0.
    EXPECT_EQ(agt.tlv1224(QStringLiteral("Ама"), &rec).toHex(), QByteArray("c8040e00930403003132" "33c9040300" "80aca0"));
    EXPECT_EQ(agt.tlv1226(QString(), &rec, true), QByteArray::fromHex("ca040c00") + "7701234567  ");
    EXPECT_EQ(agt.tlv1226(QString(), &rec, false), QByteArray::fromHex("ca040a00") + "7701234567");
    QByteArray longInn = agtRekv(1, QString(), QStringLiteral("770123456789"));
    EXPECT_EQ(agt.tlv1226(QString(), &longInn, true).mid(4), QByteArray("770123456789"));
    QByteArray empty = agtRekv(1, QString(), QString());
    EXPECT_EQ(agt.tlv1171(QString(), &empty).toHex(), QByteArray("93040000"));
    EXPECT_EQ(agt.tlv1226(QString(), &empty, true).mid(4), QByteArray(12, ' '));
    EXPECT_EQ(agt.sl1224(QStringLiteral("Ама"), &rec, 10),
              (QStringList{QStringLiteral("       Ама"), QStringLiteral("Тлф. поста")}));
    EXPECT_EQ(agt.sl1224(QStringLiteral("Ама"), &rec, 20).at(1), QStringLiteral("Тлф. поставщика  123"));
    EXPECT_EQ(agt.s1226(QString(), &rec, 32), QStringLiteral("ИНН поставщика") + QString(8, ' ')
                                                  + QStringLiteral("7701234567"));
}

TEST_F(AgtEnv, AgentGoodsFromTheAgentsTable)
{
    QByteArray agent("left over");
    EXPECT_TRUE(agt.ifTovAGT(&goodsA, &agent));
    EXPECT_EQ(zelmar.getAgtStr(&agent, QStringLiteral("наименование принципала (комитента)")),
              QStringLiteral("ООО Принципал"));
    EXPECT_EQ(zelmar.getAgtInt(&agent, QStringLiteral("признак агента")), 1);
    EXPECT_EQ(zelmar.getAgtInt(&agent, QStringLiteral("нет поля")), -1);
    EXPECT_FALSE(agt.ifTovAGT(&freePrice, &agent));
    EXPECT_TRUE(agent.isEmpty());
    EXPECT_TRUE(agt.ifTovAGT(&goodsB, &agent));
    EXPECT_TRUE(agt.ifPriznKomiss(zelmar.getAgtInt(&agent, QStringLiteral("признак агента"))));

    pduszelmar = nullptr;
    EXPECT_FALSE(agt.ifTovAGT(&goodsA, &agent));
    EXPECT_FALSE(agt.ifPriznAgent(1));
    EXPECT_EQ(agt.putAgtRekv(&chek, &agent), -1);
}

TEST_F(AgtEnv, AgentAndPlainGoodsNeverShareAReceipt)
{
    ASSERT_GE(chek.putNewRec(header()), 0);
    EXPECT_TRUE(agt.testTovAGT(&chek, true));
    EXPECT_TRUE(agt.testTovAGT(&chek, false));

    // An agent line: its name and attributes follow the goods line.
    const int line = chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false);
    QByteArray agent;
    ASSERT_TRUE(agt.ifTovAGT(&goodsA, &agent));
    const int n = agt.putAgtRekv(&chek, &agent);
    EXPECT_EQ(n, line + 2);
    chek.examineLine(line);
    EXPECT_TRUE(chek.getFlagAGT());
    EXPECT_EQ(chek.getAGTNAIM(), QStringLiteral("ООО Принципал"));
    QByteArray rekv = chek.getAGTREKV();
    EXPECT_EQ(agt.tlv1222(chek.getAGTNAIM(), &rekv).toHex(), QByteArray("c604010040"));
    EXPECT_FALSE(agt.testTovAGT(&chek, false));
    EXPECT_TRUE(agt.testTovAGT(&chek, true));

    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_GE(chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false), 0);
    EXPECT_FALSE(agt.testTovAGT(&chek, true));
    EXPECT_TRUE(agt.testTovAGT(&chek, false));
}

// At the receipt's record limit a long agent name's chain is cut after the
// piece that reached it, which says more follows: read so, the name would
// run on into the next agent line's. Such requisites are refused; a name
// whose chain ends at the limit is placed whole.
TEST_F(AgtEnv, ALongAgentNameCutAtTheRecordLimitIsRefused)
{
    const int tvlLen = j().tvlText->len;
    const QString longName = QStringLiteral("ООО ") + QString(tvlLen + 10, QLatin1Char('x'));
    ASSERT_LE(longName.size(), 128);
    ASSERT_TRUE(fk.setFile(zelmar.agtFn, agentRow(QStringLiteral("100"), QStringLiteral("агент"), longName)));
    QByteArray agent;
    ASSERT_TRUE(agt.ifTovAGT(&goodsA, &agent));
    struct Case {
        const char *where;
        int limit;
        bool placed;
    };
    const Case cases[] = {
        {"the first piece reaches the limit", 2, false},
        {"the last piece reaches the limit", 3, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(chek.init(j().recLen, c.limit, &store, QStringLiteral("test"), 0));
        chek.clear();
        ASSERT_GE(chek.putNewRec(header()), 0);
        const int line = chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false);
        ASSERT_EQ(line, 1);
        const int n = agt.putAgtRekv(&chek, &agent);
        if (c.placed) {
            EXPECT_EQ(n, line + 2);
            chek.examineLine(line);
            EXPECT_EQ(chek.getAGTNAIM(), longName);
        } else {
            EXPECT_EQ(n, AgtPrd::rekvCut);
        }
    }
}

// The check remembers the receipt between scans: whatever changed since, the
// answers are those of a walk over every line, with the other kind's line
// early or late, grown by its own records, or taken out of the middle.
TEST_F(AgtEnv, TheRuleHoldsAsTheReceiptChangesBetweenChecks)
{
    struct Answer {
        bool agentMayJoin;
        bool plainMayJoin;
    };
    const auto check = [this](const char *step, Answer want) {
        SCOPED_TRACE(step);
        EXPECT_EQ(agt.testTovAGT(&chek, true), want.agentMayJoin);
        EXPECT_EQ(agt.testTovAGT(&chek, false), want.plainMayJoin);
    };
    const auto plainLine = [this]() { return chek.putNewRec(tov(goodsB, 1000, 3000), nullptr, false) >= 0; };
    QByteArray agent;
    ASSERT_TRUE(agt.ifTovAGT(&goodsA, &agent));

    // The agent line late, after plain lines checked one by one; its
    // records come after the check that saw its goods line alone.
    ASSERT_GE(chek.putNewRec(header()), 0);
    check("empty", {true, true});
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(plainLine());
        check("plain lines", {false, true});
    }
    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    const int late = chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false);
    ASSERT_GE(late, 0);
    check("the agent's goods line without its records", {false, true});
    ASSERT_GT(agt.putAgtRekv(&chek, &agent), 0);
    check("its records appended", {true, false});
    check("nothing changed", {true, false});
    chek.examineLine(late);
    EXPECT_TRUE(chek.getFlagAGT());

    // The agent line early, plain lines after it: each is refused the other way.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(plainLine());
        check("plain lines after the agent line", {false, false});
    }
    // The check leaves the line state of the receipt's last goods line.
    chek.examineLine(late);
    check("after the early line was examined", {false, false});
    EXPECT_FALSE(chek.getFlagAGT());

    // The agent's attributes taken out of the middle: the line is a plain one now.
    const int len = chek.getRecLen();
    const QByteArray image = chek.getChek();
    int rekvAt = -1;
    for (int i = late + 1; i < chek.getRecCount() && rekvAt < 0; ++i) {
        QByteArray r = chek.getRec(i);
        if (j().getOper(&r) == j().kopAGTREKV)
            rekvAt = i;
    }
    ASSERT_GT(rekvAt, late);
    chek.clear();
    chek.putChek(image.left(rekvAt * len) + image.mid((rekvAt + 1) * len), false);
    ASSERT_EQ(chek.getRecCount(), image.size() / len - 1);
    check("the attributes taken out", {false, true});

    // The same receipt with the plain lines first and the agent line last.
    chek.clear();
    ASSERT_GE(chek.putNewRec(header()), 0);
    ASSERT_TRUE(plainLine());
    ASSERT_TRUE(plainLine());
    check("plain lines", {false, true});
    ASSERT_GE(chek.putNewRec(tov(goodsA, 1000, 6250), nullptr, false), 0);
    ASSERT_GT(agt.putAgtRekv(&chek, &agent), 0);
    check("the agent line last", {false, false});
}
