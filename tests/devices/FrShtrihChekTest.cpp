// Receipts on the Shtrih register against the register double on a pty
// (and loopback TCP): whole receipts as the command sequences of their
// format version, compared with the fixtures byte for byte; the tables of
// the goods command and the closing amounts; marks; QR code; nothing
// registered twice and nothing lost when the line or the paper fails.
#include "devices/shtrih/FrShtrih.h"

#include "ShtrihRegister.h"
#include "common/Globals.h"
#include "fiscal/FiscalTlv.h"
#include "fiscal/FmtChk.h"
#include "journal/ReceiptTestUtil.h"
#include "support/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

using z7test::ShtrihRegister;

namespace {

QByteArray hx(const char *h)
{
    return QByteArray::fromHex(h);
}

class ShtrihChekFx : public z7test::ReceiptTest
{
protected:
    void SetUp() override
    {
        z7test::ReceiptTest::SetUp();
        ShtrihLink::setWaitScale(0.002);
        ASSERT_EQ(reg.start(fr, tcp), 0);
        reg.mode = 2;
        fr.flFN = true;
        fr.ffdVersion = 4;
        fr.taxSystems = 1;
        fr.cpl = 36;
        fr.cplFld = 40;
        fr.cpb = 18;
        fr.cpbFld = 20;
        fr.qrSize = 7;
        taxTables(0);
        nl.systBits = {1, 2, 4, 8, 16, 32};
        // The payment-subject sign of the goods comes from their department.
        for (BinFldDsr *f : *m.sprav.tovDsr->flds)
            if (f->name == QStringLiteral("налог"))
                m.sprav.dop5Fld = f;
            else if (f->name == QStringLiteral("отдел"))
                ktn.fldKtn = f;
        ktn.otdTbk = 7;
        fr.prmDir = QStringLiteral("/prm/");
        mrkOpt(false);
        fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФР"));
    }
    void TearDown() override
    {
        fr.rs.close();
        m.sprav.dop5Fld = nullptr;
        ktn.fldKtn = nullptr;
        ShtrihLink::setWaitScale(1.0);
        z7test::ReceiptTest::TearDown();
    }
    // The driver's marking option "проверка марок перед открытием чека".
    void mrkOpt(bool on)
    {
        BinTabDsr *d = m.reg->getBinTabDsr(QStringLiteral("ФР/ШТРИХ-ФР/Маркированные товары"));
        if (!d) {
            QFile x(QStringLiteral(":/data/tab/kfrshtrih.xml"));
            m.reg->xmlFileParser(&x);
            d = m.reg->getBinTabDsr(QStringLiteral("ФР/ШТРИХ-ФР/Маркированные товары"));
        }
        ASSERT_NE(d, nullptr);
        fk.setFileAttr(QStringLiteral("/prm/frshtrih.ktn"), d, true, true);
        fk.setFile(QStringLiteral("/prm/frshtrih.ktn"), d->dfltRec);
        fk.setReprToFile(QStringLiteral("/prm/frshtrih.ktn"), 0, QStringLiteral("проверка марок перед открытием чека"),
                         on ? QStringLiteral("+") : QStringLiteral("-"));
    }
    QByteArray goods(const QString &name, int otdel, int nalog, const char *price = "10.00")
    {
        ++goodsNo;
        return m.goods({{QStringLiteral("штрихкод"), QString::number(4600000000000LL + goodsNo)},
                        {QStringLiteral("код"), QString::number(100 + goodsNo)},
                        {QStringLiteral("название"), name},
                        {QStringLiteral("цена"), QString::fromLatin1(price)},
                        {QStringLiteral("отдел"), QString::number(otdel)},
                        {QStringLiteral("налог"), QString::number(nalog)}});
    }
    void begin(int type)
    {
        chek.clear();
        chek.putRec(header(type));
    }
    void line(const QByteArray &g, int kolvo, int summa)
    {
        chek.putRec(tov(g, kolvo, summa));
        total += summa;
    }
    void sub(const QByteArray &rec) { chek.putRec(rec); }
    void pay(int type, int poluch)
    {
        chek.chekType = type;
        chek.itog = total;
        chek.poluch = chek.nal = poluch;
        chek.sdacha = poluch - total;
        chek.printChek = 1;
        reg.change = chek.sdacha;
    }
    // The receipt's commands without the status and storage polls.
    QList<QByteArray> cmds() const
    {
        QList<QByteArray> out;
        for (const QByteArray &c : reg.peer.executed())
            if (uchar(c.at(0)) != 0x11 && !c.startsWith(hx("ff01")))
                out << c;
        return out;
    }
    // The commands as hex lines against the fixture file of the case.
    void expectFixture(const QString &name)
    {
        QStringList got;
        for (const QByteArray &c : cmds())
            got << QString::fromLatin1(c.toHex());
        QFile f(z7test::testDataPath(QStringLiteral("shtrih_chek/") + name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString() << "\n"
                                                  << got.join(QLatin1Char('\n')).toStdString();
        const QStringList want = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(got, want) << name.toStdString() << "\n" << got.join(QLatin1Char('\n')).toStdString();
    }
    static QByteArray args(const QByteArray &cmd) { return cmd.mid(uchar(cmd.at(0)) == 0xFF ? 6 : 5); }

    ShtrihRegister reg;
    FrShtrih fr;
    bool tcp = false;
    int total = 0;
    int goodsNo = 0;
};

} // namespace

TEST_F(ShtrihChekFx, Ffd10SaleWithDiscountAndPlainLines)
{
    fr.ffdVersion = 1;
    fr.nameLimit = 40;
    begin(2);
    QByteArray disc = tov(goods(QStringLiteral("Сыр"), 3, 2), 1000, 900);
    TabDsr::intToRec(1, &disc, j().tovSkdTip);
    TabDsr::int64ToRec(100, &disc, j().tovSkdSumma);
    chek.putRec(disc);
    total += 900;
    sub(j().creTXT(QStringLiteral("SKDTOVTEXT"), QStringLiteral("Скидка 10%")));
    line(goods(QStringLiteral("Молоко пастеризован"), 20, 1), 1500, 1500);
    pay(2, 3000);
    const FrTypeItogRez r = fr.itog(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 18);
    EXPECT_EQ(r.sdacha, 600);
    const QList<QByteArray> skd = reg.sent("ff0d");
    ASSERT_EQ(skd.size(), 1);
    EXPECT_EQ(skd.at(0).size(), 254);
    const QList<QByteArray> sale = reg.sent("80");
    ASSERT_EQ(sale.size(), 1);
    // Quantity, price, department 1 (20 is beyond 16), tax, the name in 40 bytes.
    EXPECT_EQ(args(sale.at(0)).left(15), hx("dc05000000" "e803000000" "01" "01" "000000"));
    EXPECT_EQ(args(sale.at(0)).size(), 15 + 40);
    expectFixture(QStringLiteral("ffd10_sale.hex"));
    EXPECT_EQ(reg.receipts, 1);
}

TEST_F(ShtrihChekFx, Ffd10NameCutToTheLimit)
{
    fr.ffdVersion = 1;
    fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("печать названия товара в чеке"), QStringLiteral("-"));
    fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("название товара по умолчанию"), QString(60, QLatin1Char('N')));
    for (int limit : {40, 50}) {
        fr.nameLimit = limit;
        total = 0;
        begin(3);
        line(goods(QStringLiteral("Хлеб"), 1, 1), 1000, 1000);
        pay(3, 1000);
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        const QByteArray ret = reg.sent("82").last();
        EXPECT_EQ(args(ret).mid(15), QByteArray(limit, 'N'));
    }
    // The receipt types open their document types.
    EXPECT_EQ(reg.sent("8d").last(), hx("8d1e00000002"));
}

TEST_F(ShtrihChekFx, Ffd105MarkedTobaccoBuyerAndSupplier)
{
    fr.ffdVersion = 2;
    begin(2);
    chek.innPok = QStringLiteral("7700000000");
    chek.nazvPok = QString(300, QChar(0x0416));
    line(goods(QStringLiteral("Сигареты"), 7, 1, "150.00"), 1000, 15000);
    sub(j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll ? ktn.flAll : 1, QStringLiteral("4600000000015")));
    line(goods(QStringLiteral("Услуга"), 2, 1), 1000, 1000);
    sub(j().creAGTREKV(QStringLiteral("AGTREKV"), 0, QStringLiteral("+79000000000"), QStringLiteral("500100732259")));
    pay(2, 20000);
    chek.innPok = QStringLiteral("7700000000");
    chek.nazvPok = QString(300, QChar(0x0416));
    const FrTypeItogRez r = fr.itog(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.sdacha, 4000);
    const QList<QByteArray> tags = reg.sent("ff0c");
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(args(tags.at(0)), hx("cc040a00") + "7700000000");
    // 256 characters do not fit into one frame: the name is cut to the 245
    // bytes that do.
    EXPECT_EQ(args(tags.at(1)).left(4), hx("cb04f500"));
    EXPECT_EQ(args(tags.at(1)).size(), 4 + 245);
    const QList<QByteArray> ops = reg.sent("ff46");
    ASSERT_EQ(ops.size(), 2);
    // Subject 2 for the tobacco line, 1 for the other; quantity 1000 x 1000.
    EXPECT_EQ(args(ops.at(0)).mid(1, 6), hx("40420f000000"));
    EXPECT_EQ(uchar(args(ops.at(0)).at(25)), 2);
    EXPECT_EQ(uchar(args(ops.at(1)).at(25)), 1);
    const QList<QByteArray> oper = reg.sent("ff4d");
    ASSERT_EQ(oper.size(), 1);
    EXPECT_TRUE(args(oper.at(0)).startsWith(hx("8a04")));
    expectFixture(QStringLiteral("ffd105_tobacco.hex"));
}

TEST_F(ShtrihChekFx, Ffd12MarksCheckedBeforeWithIndustryTags)
{
    mrkOpt(true);
    ktn.tag1260 = true;
    const QString mark = QStringLiteral("0104600000000015215ABCDEFGHIJKL91EE0692abcd");
    begin(2);
    line(goods(QStringLiteral("Обувь"), 3, 1, "2000.00"), 1000, 200000);
    sub(j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll ? ktn.flAll : 1, mark));
    sub(j().creTXT(QStringLiteral("TOVKTN1265"), QStringLiteral("mrk1265")));
    line(goods(QStringLiteral("Работа"), 4, 1, "100.00"), 1000, 10000);
    sub(j().creAGTREKV(QStringLiteral("AGTREKV"), 0, QStringLiteral("+79000000000"), QStringLiteral("500100732259")));
    sub(j().creTXT(QStringLiteral("PROMOKOD"), QStringLiteral("SALE10")));
    sub(j().creTXT(QStringLiteral("BANKCHEK"), QStringLiteral("ОДОБРЕНО 123456")));
    pay(2, 0);
    chek.opl4 = 210000;
    chek.sdacha = 0;
    reg.change = 0;
    fr.oplNames[3] = QStringLiteral("ПОДАРОЧНАЯ КАРТА");
    const FrTypeItogRez r = fr.itog(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(reg.sent("ff61").size(), 1);
    EXPECT_EQ(reg.sent("ff69").size(), 1);
    EXPECT_EQ(reg.sent("ff67").size(), 1);
    const QList<QByteArray> oper = reg.sent("ff4d");
    QList<int> tagNos;
    for (const QByteArray &c : oper)
        tagNos << (uchar(c.at(6)) | (uchar(c.at(7)) << 8));
    EXPECT_EQ(tagNos, (QList<int>{2108, 1262, 1263, 1264, 1265, 2108, 1224, 1226}));
    EXPECT_EQ(args(oper.at(2)), formTLV_ASCII(1263, QStringLiteral("21.11.2023")));
    // The electronic payment carries kind 4; its name is printed.
    const QByteArray close = args(reg.sent("ff45").last());
    EXPECT_EQ(close.mid(5, 5), hx("5034030000"));
    expectFixture(QStringLiteral("ffd12_marks.hex"));
}
