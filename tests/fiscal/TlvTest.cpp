// TLV documents cut into requisites and their values read by the dictionary.
#include "FdFormatTestUtil.h"
#include "FiscalTestData.h"

#include "fiscal/FiscalTlv.h"
#include "fiscal/FdFormat.h"
#include "tables/FileKeshTestUtil.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QByteArray le(qint64 v, int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

QByteArray fvln(int places, int v, int n)
{
    return QByteArray(1, char(places)) + le(v, n);
}

FdFormat &dict()
{
    return builtInDict();
}

struct Doc {
    TypeTrNrVrDok dok;
    QList<TypeTrNrVr> store;
    void add(int tag, const QByteArray &value)
    {
        TypeTrNrVr r = dict().getNextTnv(formTLV(tag, value));
        store.append(r);
    }
    TypeTrNrVrDok *get()
    {
        dok.rekvs.clear();
        for (TypeTrNrVr &r : store)
            dok.rekvs.append(&r);
        return &dok;
    }
};

} // namespace

TEST(Tlv, CuttingAndWalking)
{
    FdFormat &fd = dict();
    EXPECT_TRUE(fd.baToTvlList(QByteArray("\x36\x04", 2)).isEmpty());
    const QByteArray three = formTLV(1054, le(1, 1)) + formTLV(1030, "ab") + formTLV(1023, fvln(3, 1500, 2));
    const QList<QByteArray> list = fd.baToTvlList(three);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1], formTLV(1030, "ab"));

    // A length past the end takes what is there.
    const QByteArray shortTlv = le(1030, 2) + le(10, 2) + QByteArray("abcdef");
    const TypeTrNrVr r = fd.getNextTnv(shortTlv);
    EXPECT_EQ(r.tag, 1030u);
    EXPECT_EQ(r.value, QByteArray("abcdef"));
    EXPECT_EQ(r.type, FdFormat::ASCII);
    EXPECT_EQ(fd.baToTvlList(shortTlv + formTLV(1054, le(1, 1))).size(), 1);
    const QByteArray item = shortTlv.left(4) + QByteArray("abc") ;
    EXPECT_EQ(fd.getRekv1059(item, 1054).type, -1);
    EXPECT_EQ(fd.getNextTnv(QByteArray("\x01\x02\x03", 3)).tag, 0u);

    bool found = true;
    EXPECT_EQ(fd.getIntTag(list, 2005, &found), 0);
    EXPECT_FALSE(found);
    const QList<QByteArray> withMark = fd.baToTvlList(formTLV(2005, le(15, 1)));
    EXPECT_EQ(fd.getIntTag(withMark, 2005, &found), 15);
    EXPECT_TRUE(found);
    EXPECT_EQ(fd.dbgTag2005(15), QStringLiteral("результат проверки КП КМ положительный, статус товара корректен"));
    EXPECT_EQ(fd.dbgTag2005(6), QString());
}

TEST(Tlv, ValuesAsATable)
{
    FdFormat &fd = dict();
    struct Case {
        int tag;
        QByteArray value;
        QString text;
        qint64 number;
    };
    const QList<Case> cases = {
        {1031, le(5, 1), "0.05", 5},
        {1031, le(45, 1), "0.45", 45},
        {1031, le(12345, 2), "123.45", 12345},
        {1031, le(2147483648LL, 4), "21474836.48", 2147483648LL},
        {1038, le(4294967295LL, 4), "4294967295", 4294967295LL},
        {1023, fvln(3, 1500, 2), "1.500", 1500},
        {1023, fvln(3, 2000, 2), "2", 2000},
        {1023, fvln(4, 1234, 2), "0.123", 123},
        {1023, fvln(0, 3, 1), "3", 3000},
        {1054, le(2, 1), "ВОЗВРАТ ПРИХОДА", 15},
        {1214, le(9, 1), "?", 1},
        {1038, le(7, 4), "7", 7},
        {1038, le(7, 1), "7", 7},
        {1030, QByteArray("\xa0\xa1", 2), "аб", 2},
        {1077, QByteArray("\x31\x04\x00\x00\x01\x00", 6), "256", 3},
        {1070, fvln(2, 2000, 2), "20.00", 2000},
        {1162, QByteArray("\x01\x02", 2), "", 0},
    };
    for (const Case &c : cases) {
        TypeTrNrVr r = fd.getNextTnv(formTLV(c.tag, c.value));
        EXPECT_EQ(fd.rekvToStr(&r), c.text) << c.tag << " " << c.value.toHex().toStdString();
        EXPECT_EQ(fd.rekvToInt(&r), c.number) << c.tag << " " << c.value.toHex().toStdString();
    }
    EXPECT_EQ(fd.getVal(1038, QStringLiteral("Int32LE"), le(300, 4)), QStringLiteral("300"));
    EXPECT_EQ(fd.getVal(1054, QStringLiteral("byte"), le(10, 1)), QStringLiteral("0a"));
    EXPECT_EQ(fd.getVal(1012, QStringLiteral("UNIXTIME"), le(86400 + 3600, 4)), QStringLiteral("02.01.70 01:00"));
    EXPECT_EQ(fd.dbgTag2114(le(86400, 4)), QStringLiteral("02-01-70 00:00"));
    TypeTrNrVr time = fd.getNextTnv(formTLV(1012, le(86400 + 3600, 4)));
    EXPECT_EQ(fd.rekvToStr(&time), QStringLiteral("02-01-70 01:00"));
}

TEST(Tlv, DocumentsAndGoodsItems)
{
    FdFormat &fd = dict();
    Doc d;
    d.add(1054, le(2, 1));
    d.add(1059, formTLV(1030, "A") + formTLV(1079, le(10000, 2)) + formTLV(1023, fvln(3, 1500, 2)));
    d.add(1059, formTLV(1079, le(500, 2)));
    TypeTrNrVrDok *dok = d.get();
    EXPECT_EQ(fd.getRekvStr(dok, 1054, 0), QStringLiteral("ВОЗВРАТ ПРИХОДА"));
    EXPECT_EQ(fd.getRekvStr(dok, 1030, 1), QStringLiteral("A"));
    EXPECT_EQ(fd.getRekvInt(dok, 1030, 1), 1);
    EXPECT_EQ(fd.getRekvInt(dok, 1079, 2), 500);
    EXPECT_EQ(fd.getRekvStr(dok, 1023, 1), QStringLiteral("1.500"));
    EXPECT_EQ(fd.getRekvStr(dok, 1030, 3), QString());
    EXPECT_EQ(fd.getRekvInt(dok, 1030, 3), 0);
    EXPECT_EQ(fd.getRekvStr(dok, 1048, 0), QString());
    EXPECT_EQ(fd.getRekvStr(nullptr, 1054, 0), QString());
    // Tags absent inside an existing goods item.
    EXPECT_EQ(fd.getRekvStr(dok, 1214, 2), QStringLiteral("?"));
    EXPECT_EQ(fd.getRekvInt(dok, 1214, 2), 1);
    EXPECT_EQ(fd.getRekvStr(dok, 1030, 2), QString());
    EXPECT_EQ(fd.getRekvInt(dok, 1030, 2), 0);
}

TEST(Tlv, DisplayNamesTagsByTheMode)
{
    FdFormat &fd = dict();
    QStringList lines;
    static QStringList *sink = nullptr;
    sink = &lines;
    QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        sink->append(m);
    });
    const QByteArray data = formTLV(900, le(1, 1)) + formTLV(3, formTLV(1054, le(1, 1)));
    fd.dbgPrintTLV(QStringLiteral("док"), data, QStringLiteral("merk119f"));
    const QString merk = lines.join(QLatin1Char('\n'));
    lines.clear();
    fd.dbgPrintTLV(QStringLiteral("док"), data, QString());
    const QString common = lines.join(QLatin1Char('\n'));
    qInstallMessageHandler(old);
    EXPECT_TRUE(merk.contains(QStringLiteral("режим_работы_ККТ")));
    EXPECT_TRUE(common.contains(QStringLiteral("name=UNDEF")));
    EXPECT_TRUE(common.contains(QStringLiteral("признак_расчета")));
    EXPECT_TRUE(common.contains(QStringLiteral("1   val=")));
}
