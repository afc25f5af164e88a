// The Sberbank TLV messages: the request bytes, the length and tag fields,
// the counters, the code page of a value and damaged answers.
#include "devices/PpSberBank.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// A driver holding the items of the golden payment request.
struct Golden {
    Golden()
    {
        pp.rqMsgId.set("PUR");
        pp.rqEcr.set("01");
        pp.rqErn.set("8091718");
        pp.rqAmount.set("58999");
        pp.rqReqId.set(hex("18170988"));
        pp.reqList << pp.rqMsgId << pp.rqEcr << pp.rqErn << pp.rqAmount << pp.rqBufSize << pp.rqReqId;
    }
    PpSberBank pp;
};

} // namespace

TEST(PpSberBankMsg, GoldenPaymentRequestInBothProtocols)
{
    Golden g;
    g.pp.protocol = 2;
    ASSERT_TRUE(g.pp.creInpMsg());
    const QByteArray p2 = hex("002996F20103505552020230310307383039313731380405353839393"
                              "93E0536353030305F0A0418170988");
    EXPECT_EQ(g.pp.outMsg.toHex(' '), p2.toHex(' '));
    EXPECT_EQ(g.pp.outMsg.size(), 43);
    g.pp.protocol = 1;
    ASSERT_TRUE(g.pp.creInpMsg());
    EXPECT_EQ(g.pp.outMsg.toHex(' '), (hex("0027") + p2.mid(4)).toHex(' '));
}

TEST(PpSberBankMsg, LengthAndTagFields)
{
    PpSberBank pp;
    const struct {
        int len;
        const char *bytes;
        int rc;
    } writes[] = {{0, "00", 1}, {63, "3f", 1}, {64, "8140", 1}, {255, "81ff", 1}, {256, "820100", 1},
                  {65535, "82ffff", 1}, {65536, "", 0}};
    for (const auto &w : writes) {
        pp.outMsg.clear();
        EXPECT_EQ(pp.putL(w.len), w.rc) << w.len;
        EXPECT_EQ(pp.outMsg.toHex(), QByteArray(w.bytes)) << w.len;
    }
    const struct {
        const char *bytes;
        int len;
    } reads[] = {{"7f", 127}, {"82021a", 538}, {"80", 0}, {"8105", 5}};
    for (const auto &r : reads) {
        pp.ansMsg = hex(r.bytes);
        pp.ansPos = 0;
        EXPECT_EQ(pp.getL(), r.len) << r.bytes;
    }
    const struct {
        const char *bytes;
        const char *tag;
        int len;
    } tags[] = {{"9f0e05", "9f0e", 5}, {"1f7003", "1f70", 3}, {"1f810102", "1f8101", 2}, {"9c00", "9c", 0},
                {"5f0a04", "5f0a", 4}};
    for (const auto &t : tags) {
        pp.ansMsg = hex(t.bytes);
        pp.ansPos = 0;
        EXPECT_EQ(pp.getT().toHex(), QByteArray(t.tag)) << t.bytes;
        EXPECT_EQ(pp.getL(), t.len) << t.bytes;
    }
}

TEST(PpSberBankMsg, CountersFromTheClockAndTheCarry)
{
    PpSberBank pp;
    pp.now = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 17, 18)); };
    pp.initReqId();
    EXPECT_EQ(pp.reqCounter, 0x87091718u);
    EXPECT_EQ(pp.ernCounter, 17091718);
    pp.setNextReqId();
    EXPECT_EQ(pp.rqReqId.value.toHex(), QByteArray("19170987"));
    EXPECT_EQ(pp.rqReqId.length, 4);

    pp.reqCounter = 0x5FFFFFFFFull;
    pp.setNextReqId();
    EXPECT_EQ(pp.rqReqId.value.toHex(), QByteArray("00000000"));
    EXPECT_EQ(pp.reqCounter >> 32, 6u);
}

// Item names from the dictionary and the text of a value by its tag.
TEST(PpSberBankMsg, AnswerItemsAndTheirTexts)
{
    PpSberBank pp;
    const QByteArray slip = QByteArray::fromHex("8fe0aee2");  // "Прот" in IBM866
    const QByteArray host = QByteArray::fromHex("cef2eaeff0");  // "Откпр" in Windows-1251
    const QByteArray msg = hex("0000") + hex("97f2") + hex("8103") + "PUR" + hex("9c04") + slip + hex("a005") + host
                           + hex("5f0a04aabbccdd") + hex("df0102") + "xy" + hex("9e00");
    pp.parseAnswer(msg, 4);
    ASSERT_EQ(pp.ansList.size(), 6);
    EXPECT_EQ(pp.ansList.at(0).name, QStringLiteral("Message ID"));
    EXPECT_EQ(pp.tlvvToStr(pp.ansList.at(1)), QStringLiteral("Прот"));
    EXPECT_EQ(pp.tlvvToStr(pp.ansList.at(2)), QStringLiteral("Откпр"));
    EXPECT_EQ(pp.tlvvToStr(pp.ansList.at(3)), QStringLiteral("aabbccdd"));
    EXPECT_EQ(pp.ansList.at(4).name, QString());  // not in the dictionary, kept
    EXPECT_EQ(pp.tlvvToStr(pp.ansList.at(4)), QStringLiteral("xy"));
    EXPECT_EQ(pp.tlvvToStr(pp.ansList.at(5)), QString());
    TypeTLV approve = pp.anApprove;
    EXPECT_EQ(pp.getTLV(&approve), 0);
    TypeTLV receipt = pp.anReceipt;
    EXPECT_EQ(pp.getTLV(&receipt), 1);
    EXPECT_EQ(receipt.length, 4);
}

// A damaged answer stops the reading at its end: a length past the end,
// five length bytes, an item cut after its tag.
TEST(PpSberBankMsg, DamagedAnswersStopAtTheirEnd)
{
    PpSberBank pp;
    const struct {
        const char *name;
        QByteArray body;
        int items;
        int lastLen;
    } cases[] = {
        {"length past the end", hex("8103") + "PUR" + hex("9c82ffff") + "abc", 2, 3},
        {"five length bytes", hex("8103") + "PUR" + hex("9c85ffffffffff") + "abc", 2, 0},
        {"four length bytes", hex("9c84ffffffff") + "ab", 1, 2},
        {"cut after the tag", hex("8103") + "PUR" + hex("9f"), 2, 0},
        {"cut in the length", hex("9c82"), 1, 0},
    };
    for (const auto &c : cases) {
        // An exact copy, so a read past it is a read past the heap block.
        const QByteArray msg = QByteArray(hex("0000") + hex("97f2") + c.body);
        pp.parseAnswer(msg, 4);
        EXPECT_EQ(pp.ansList.size(), c.items) << c.name;
        EXPECT_EQ(pp.ansPos, msg.size()) << c.name;
        if (!pp.ansList.isEmpty()) {
            EXPECT_EQ(pp.ansList.last().value.size(), c.lastLen) << c.name;
        }
    }
}
