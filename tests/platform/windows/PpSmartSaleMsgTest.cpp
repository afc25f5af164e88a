// The SmartSale serial driver's messages: framing, the frame cutter, the
// slip sub-fields and the answer readers.
#include "SmartSaleEnv.h"

#include "platform/windows/smartsale/PpSmartSale.h"

#include <gtest/gtest.h>

using namespace sstest;

namespace {

QByteArray hexBytes(const char *h)
{
    return QByteArray::fromHex(QByteArray(h).replace(' ', ""));
}

TEST(PpSmartSaleMsg, RequestsAreFramedWithTheirCheckValue)
{
    EXPECT_EQ(crcBuypass("123456789"), 0xFEE8);
    struct Case {
        const char *payload;
        const char *head;
        const char *tail;
    };
    const Case cases[] = {
        {"19 02 00 32 36 32 01 00 30 34 01 00 30", "02 0D 00", "BF 59"},
        {"00 02 00 31 30 04 03 00 36 34 33 19 02 00 32 36 32 01 00 30 34 01 00 30", "02 18 00", "8B 3A"},
    };
    for (const Case &c : cases) {
        PpSmartSale pp;
        for (const auto &f : parseFields(hexBytes(c.payload)))
            pp.addFld(f.first, f.second);
        pp.setSndpack();
        EXPECT_EQ(pp.sndPack, hexBytes(c.head) + hexBytes(c.payload) + hexBytes(c.tail)) << c.payload;
    }
}

TEST(PpSmartSaleMsg, FrameCutter)
{
    PpSmartSale pp;
    const QByteArray f = frame(fld(25, "26") + fld(39, "1"));
    // Noise before the STX is dropped; the first piece is not yet a frame.
    EXPECT_EQ(pp.testRcvMsg(hexBytes("05 05") + f.left(6)), -4);
    EXPECT_EQ(pp.testRcvMsg(f.mid(6)), 0);
    EXPECT_EQ(pp.rcvPack, f);
    EXPECT_TRUE(pp.rcvAll.isEmpty());
    // Two frames in one read: the second waits in the accumulator.
    EXPECT_EQ(pp.testRcvMsg(f + f), 0);
    EXPECT_EQ(pp.rcvAll, f);
    EXPECT_EQ(pp.testRcvMsg(QByteArray()), 0);
    EXPECT_EQ(pp.testRcvMsg(hexBytes("02")), -3);
    pp.rcvAll.clear();
    EXPECT_EQ(pp.testRcvMsg(hexBytes("06 06 04")), -1);
    EXPECT_TRUE(pp.rcvAll.isEmpty());
    EXPECT_EQ(pp.testRcvMsg(frame(fld(25, "26"), true)), 29);
}

TEST(PpSmartSaleMsg, SlipAndAnswerFields)
{
    PpSmartSale pp;
    // Two slip lines between CR LF with an empty line, then another tag.
    pp.parseFlds(fld(25, "01") + fld(90, slip90({QStringLiteral("ОПЛАТА"), QString(), QStringLiteral("СУММА: 10.00")})));
    EXPECT_EQ(pp.getChekData(), 0);
    EXPECT_EQ(pp.slipLines, (QStringList{"ОПЛАТА", "СУММА: 10.00"}));
    EXPECT_EQ(pp.subFlds.size(), 2);

    // No closing "~": 27 and its text, no slip.
    pp.lastMsgText.clear();
    pp.parseFlds(fld(90, slip90({QStringLiteral("ОПЛАТА")}).left(14)));
    EXPECT_EQ(pp.getChekData(), 27);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Ошибка структуры подполей для печати на чеке"));
    EXPECT_TRUE(pp.slipLines.isEmpty());

    // No status field: 999, its text both ways; a wrong value reads 0.
    pp.lastMsgText.clear();
    pp.parseFlds(fld(25, "x1"));
    int err = 0;
    EXPECT_EQ(pp.getAnswerStatus(&err), 999);
    EXPECT_EQ(err, 26);
    EXPECT_EQ(pp.getLastMsg(), QStringLiteral("Нет поля статус в ответе"));
    EXPECT_EQ(PpSmartSale::getStatusText(999), QStringLiteral("Нет поля статус в ответе"));
    EXPECT_EQ(pp.getAnswerOper(&err), 0);
    EXPECT_EQ(err, 0);
    pp.lastMsgText.clear();
    EXPECT_EQ(pp.getAnswerKkmTrans(&err), 0);
    EXPECT_EQ(err, 23);
    EXPECT_TRUE(pp.getLastMsg().isEmpty());
    // A length past the end gives what is there.
    pp.parseFlds(fld(25, "01").left(4));
    EXPECT_EQ(pp.flds.value(0).second, QByteArray("0"));

    EXPECT_EQ(PpSmartSale::getFldName(4), QStringLiteral(" Код валюты операции"));
    EXPECT_EQ(PpSmartSale::getFldName(50), QStringLiteral("50"));
    EXPECT_EQ(pp.getPpErrText(22), QStringLiteral("Статус не 'Одобрено' "));
    EXPECT_TRUE(pp.getPpErrText(35).isEmpty());
}

TEST(PpSmartSaleMsg, ReplacingAFieldKeepsItsLength)
{
    PpSmartSale pp;
    pp.addFld(0, "000000012550");
    const int pos = pp.reqFlds.size();
    pp.addFld(25, "01");
    pp.addFld(26, "2");
    const QByteArray before = pp.reqFlds;
    EXPECT_FALSE(pp.replFld(25, "053", pos));
    EXPECT_EQ(pp.reqFlds, before);
    EXPECT_FALSE(pp.replFld(25, "53", before.size()));
    EXPECT_TRUE(pp.replFld(25, "53", pos));
    EXPECT_EQ(parseFields(pp.reqFlds), (Fields{{0, "000000012550"}, {25, "53"}, {26, "2"}}));
}

TEST(PpSmartSaleMsg, AmountsAndSums)
{
    EXPECT_EQ(PpSmartSale::summaToFld(12550), QStringLiteral("000000012550"));
    EXPECT_EQ(PpSmartSale::summaToFld(1234567890123LL), QStringLiteral("234567890123"));
    EXPECT_EQ(PpSmartSale::summa(QStringLiteral(" 1'234.56 RUB")), 123456);
    EXPECT_EQ(PpSmartSale::summa(QStringLiteral("нет")), 0);
    EXPECT_EQ(PpSmartSale::ssumma(QStringLiteral(" 12.50 RUB")), QStringLiteral("12.50"));
}

} // namespace
