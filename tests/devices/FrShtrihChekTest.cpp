// Receipts on the Shtrih register against the register double on a pty
// (and loopback TCP): whole receipts as the command sequences of their
// format version, compared with the fixtures byte for byte; the tables of
// the goods command and the closing amounts; marks; QR code; nothing
// registered twice and nothing lost when the line or the paper fails.
#include "devices/shtrih/FrShtrih.h"

#include "ShtrihRegister.h"
#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "fiscal/FdFormat.h"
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
        keptFd = pfdformat;
        pfdformat = &fdf;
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
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QStringLiteral("номер ФР")));
    }
    void TearDown() override
    {
        fr.rs.close();
        m.sprav.dop5Fld = nullptr;
        ktn.fldKtn = nullptr;
        ShtrihLink::setWaitScale(1.0);
        pfdformat = keptFd;
        z7test::ReceiptTest::TearDown();
    }
    // The driver's marking option "проверка марок перед открытием чека".
    void mrkOpt(bool on)
    {
        BinTabDsr *d = m.reg->getBinTabDsr(QStringLiteral("ФР/ШТРИХ-ФР/Маркированные товары"));
        if (!d) {
            QFile x(QStringLiteral(":/data/tab/kfrshtrih.xml"));
            ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
            d = m.reg->getBinTabDsr(QStringLiteral("ФР/ШТРИХ-ФР/Маркированные товары"));
        }
        ASSERT_NE(d, nullptr);
        ASSERT_GE(fk.setFileAttr(QStringLiteral("/prm/frshtrih.ktn"), d, true, true), 0);
        ASSERT_TRUE(fk.setFile(QStringLiteral("/prm/frshtrih.ktn"), d->dfltRec));
        ASSERT_TRUE(fk.setReprToFile(QStringLiteral("/prm/frshtrih.ktn"), 0, QStringLiteral("проверка марок перед открытием чека"),
                         on ? QStringLiteral("+") : QStringLiteral("-")));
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
        ASSERT_GE(chek.putRec(header(type)), 0);
    }
    void line(const QByteArray &g, int kolvo, int summa)
    {
        ASSERT_GE(chek.putRec(tov(g, kolvo, summa)), 0);
        total += summa;
    }
    void sub(const QByteArray &rec) { ASSERT_GE(chek.putRec(rec), 0); }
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

    FdFormat fdf;
    FdFormat *keptFd = nullptr;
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
    ASSERT_GE(chek.putRec(disc), 0);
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
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("печать названия товара в чеке"), QStringLiteral("-")));
    ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("название товара по умолчанию"), QString(60, QLatin1Char('N'))));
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

TEST_F(ShtrihChekFx, TaxBytesDocumentTypesAndSubjects)
{
    const int taxes[][2] = {{1, 1},   {2, 2},   {3, 4},   {4, 8},   {5, 16}, {6, 32}, {7, 129}, {8, 130},
                            {9, 132}, {10, 136}, {11, 1}, {12, 16}, {0, 8},  {13, 8}, {14, 8}};
    for (const auto &t : taxes)
        EXPECT_EQ(FrShtrih::taxByte(t[0]), t[1]) << t[0];
    const int types[][2] = {{2, 0}, {3, 2}, {4, 1}, {5, 3}, {9, 0}};
    for (const auto &t : types)
        EXPECT_EQ(FrShtrih::docType(t[0]), t[1]) << t[0];

    fr.ffdVersion = 2;
    // Attribute 0: the line stops the receipt before any operation.
    begin(2);
    line(goods(QStringLiteral("Без признака"), 1, 0), 1000, 1000);
    pay(2, 1000);
    EXPECT_EQ(fr.itog(&chek).rc, 289);
    EXPECT_TRUE(reg.sent("ff46").isEmpty());
    reg.mode = 2;
    // Excise goods under 1.05 give 2; quantity 1.5 goes as 1500000.
    total = 0;
    begin(2);
    line(goods(QStringLiteral("Водка"), 1, 1), 1500, 1500);
    sub(j().creEGAISM(QStringLiteral("EGAISM1"), QStringLiteral("a")));
    sub(j().creEGAISM(QStringLiteral("EGAISM2"), QStringLiteral("b")));
    sub(j().creEGAISM(QStringLiteral("EGAISM3"), QStringLiteral("c")));
    pay(2, 1500);
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    QByteArray op = args(reg.sent("ff46").last());
    EXPECT_EQ(op.mid(1, 6), hx("60e316000000"));
    EXPECT_EQ(uchar(op.at(25)), 2);
    // Payment method 11 sends method 1 and subject 10.
    total = 0;
    begin(2);
    line(goods(QStringLiteral("Аванс"), 1, 1), 1000, 1000);
    pay(2, 1000);
    chek.psrKind = 11;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    op = args(reg.sent("ff46").last());
    EXPECT_EQ(uchar(op.at(24)), 1);
    EXPECT_EQ(uchar(op.at(25)), 10);
}

// The desk keeps quantities with the decimals of its settings; the register
// takes millionths in the operation of the later formats and thousandths in
// the sale of 1.0: one and a half pieces are 1.5 units on the register
// whatever the desk's decimals.
TEST_F(ShtrihChekFx, TheQuantityGoesInTheRegistersUnitsWhateverTheDesksDecimals)
{
    const auto le = [](const QByteArray &b, int at, int w) {
        qint64 v = 0;
        for (int i = w - 1; i >= 0; --i)
            v = (v << 8) | uchar(b.at(at + i));
        return v;
    };
    struct Case
    {
        int decimals, kolvo;
        qint64 millionths, thousandths;
    } cases[] = {{3, 1500, 1500000, 1500}, {2, 150, 1500000, 1500}, {0, 2, 2000000, 2000}, {4, 15000, 1500000, 1500}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.decimals);
        dpKolvo = c.decimals;
        nt.kolvoMnog = nt.kolvoDel = pwr10(c.decimals);
        for (int ffd : {4, 1}) {
            fr.ffdVersion = ffd;
            fr.nameLimit = 40;
            total = 0;
            begin(2);
            line(goods(QStringLiteral("Сахар"), 1, 1), c.kolvo, 1500);
            pay(2, 1500);
            ASSERT_EQ(fr.itog(&chek).rc, 0);
            if (ffd == 4)
                EXPECT_EQ(le(args(reg.sent("ff46").last()), 1, 6), c.millionths);
            else
                EXPECT_EQ(le(args(reg.sent("80").last()), 0, 5), c.thousandths);
        }
    }
    dpKolvo = 3;
    nt.kolvoMnog = nt.kolvoDel = 1000;
}

TEST_F(ShtrihChekFx, ClosingAmounts)
{
    struct Case
    {
        const char *name;
        int psr, poluch, sdacha, opl2, opl3, opl4, pred;
        long long cash, elec, credit;
        int okr;
    };
    nt.itogZnakOkr = 2;
    nt.itogTipOkr = 2;
    const Case cases[] = {
        {"cash rounded, no change", 4, 10040, 0, 0, 0, 0, 0, 10000, 0, 0, 40},
        {"cash with change keeps the cash", 4, 20000, 9960, 0, 0, 0, 0, 20000, 0, 0, 40},
        {"credit", 6, 0, 0, 0, 0, 0, 0, 0, 0, 10040, 0},
        {"cashless above the subtotal", 4, 0, 5000, 10040, 0, 0, 0, 0, 10040, 0, 0},
        {"kind 3 is electronic", 4, 0, 0, 0, 10040, 0, 0, 0, 10040, 0, 0},
        {"card and cash", 4, 5000, 0, 5040, 0, 0, 0, 5000, 5040, 0, 0},
        {"prepayment", 4, 40, 0, 0, 0, 0, 10000, 40, 0, 0, 0},
    };
    for (const Case &c : cases) {
        chek.psrKind = c.psr;
        chek.poluch = c.poluch;
        chek.sdacha = c.sdacha;
        chek.opl2 = c.opl2;
        chek.opl3 = c.opl3;
        chek.opl4 = c.opl4;
        chek.predopl = c.pred;
        const FrShtrih::Opl105 o = fr.opl105(&chek, 10040);
        EXPECT_EQ(o.cash, c.cash) << c.name;
        EXPECT_EQ(o.elec, c.elec) << c.name;
        EXPECT_EQ(o.credit, c.credit) << c.name;
        EXPECT_EQ(o.okr, c.okr) << c.name;
        EXPECT_EQ(o.pred, c.pred) << c.name;
    }

    // A whole receipt: the rounding goes to the register and into the receipt.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOkr, 0, QStringLiteral("итог:вариант регистрации округления"), QStringLiteral("первый")));
    total = 0;
    begin(2);
    line(goods(QStringLiteral("Сок"), 1, 1, "100.40"), 1000, 10040);
    ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("ITOG"), 10040, 0)), 0);
    pay(2, 10040);
    chek.psrKind = 4;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    const QByteArray close = args(reg.sent("ff45").last());
    EXPECT_EQ(close.left(5), hx("1027000000"));
    EXPECT_EQ(uchar(close.at(80)), 40);
    EXPECT_EQ(chek.okrDoRubM, 40);
    EXPECT_EQ(chek.itog, 10000);

    // Under 1.0 kind 3 is the register's payment 3 of 8Eh.
    fr.ffdVersion = 1;
    total = 0;
    begin(2);
    line(goods(QStringLiteral("Чай"), 1, 1), 1000, 5000);
    pay(2, 0);
    chek.opl3 = 5000;
    chek.sdacha = 0;
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    const QByteArray c8e = args(reg.sent("8e").last());
    EXPECT_EQ(c8e.mid(0, 15), hx("0000000000" "0000000000" "8813000000"));
}

// The operation command carries each line's exact amount (its sum less its
// discount), not the rounded unit price times the quantity, so the register's
// subtotal, the driver's total and the closing payment are all the lines'
// sum; a cash rounding the receipt holds already (the rounded total taken)
// is paid as the rounded total with the rounding, never lowered twice.
TEST_F(ShtrihChekFx, TheRegisterIsPaidTheLinesExactSumLessTheReceiptsRounding)
{
    const auto le = [](const QByteArray &b, int at, int w) {
        qint64 v = 0;
        for (int i = w - 1; i >= 0; --i)
            v = (v << 8) | uchar(b.at(at + i));
        return v;
    };
    // Three pieces of 10.00 less 0.01: a unit price of 10.00 (9.9967
    // rounded) would make 30.00.
    begin(2);
    ASSERT_GE(chek.putRec(withDiscount(tov(goods(QStringLiteral("Сыр"), 1, 1), 3000, 3000), j().kopSKDTOV, 1)), 0);
    total += 2999;
    line(goods(QStringLiteral("Чай"), 1, 1), 1500, 1500);
    EXPECT_EQ(fr.getItogFr(&chek), 4499);
    pay(2, 4499);
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    const QList<QByteArray> ops = reg.sent("ff46");
    ASSERT_EQ(ops.size(), 2);
    EXPECT_EQ(le(args(ops.at(0)), 7, 5), 1000);  // the unit price shown
    EXPECT_EQ(le(args(ops.at(0)), 12, 5), 2999);
    EXPECT_EQ(le(args(ops.at(1)), 12, 5), 1500);
    EXPECT_EQ(args(ops.at(0)).mid(17, 5), QByteArray(5, char(0xFF)));
    QByteArray close = args(reg.sent("ff45").last());
    EXPECT_EQ(le(close, 0, 5), 4499);
    EXPECT_EQ(uchar(close.at(80)), 0);
    EXPECT_EQ(chek.itog, 4499);

    // 92.50 taken as 92.00 (the second variant): the receipt holds the 0.50
    // and its lowered total; the register is paid 92.00 in cash, or the card
    // part and the rest of the rounded total, with the 0.50 as its rounding.
    struct Case
    {
        const char *name;
        int cash, card;
    };
    const Case cases[] = {{"cash", 9200, 0}, {"card and cash", 4200, 5000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        total = 0;
        begin(2);
        line(goods(QStringLiteral("Сок"), 1, 1, "92.50"), 1000, 9250);
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("ITOG"), 9200, 0)), 0);
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), 50, 0)), 0);
        pay(2, c.cash);
        chek.itog = 9200;
        chek.opl2 = c.card;
        chek.sdacha = 0;
        reg.change = 0;
        chek.okrDoRubM = 50;
        ASSERT_EQ(fr.itog(&chek).rc, 0);
        close = args(reg.sent("ff45").last());
        EXPECT_EQ(le(close, 0, 5), c.cash);
        EXPECT_EQ(le(close, 5, 5), c.card);
        EXPECT_EQ(uchar(close.at(80)), 50);
        EXPECT_EQ(chek.itog, 9200);
        EXPECT_EQ(chek.okrDoRubM, 50);
        EXPECT_EQ(countOf(j().kopNALOKRRM), 1);
    }
}

// A cash rounding the register cannot take is refused before the receipt is
// opened: the closing of 1.0 and 1.1 has no rounding, that of 1.05 and 1.2
// one byte of kopecks (a rounding to ten roubles of 9.50 is beyond it). One
// the byte holds goes in it.
TEST_F(ShtrihChekFx, ARoundingTheRegisterCannotTakeIsRefusedBeforeTheOpening)
{
    struct Case
    {
        int ffd, okr, rc;
    } cases[] = {
        {1, 50, FrShtrih::ErrOkr}, {3, 50, FrShtrih::ErrOkr}, {4, 950, FrShtrih::ErrOkr}, {2, 256, FrShtrih::ErrOkr},
        {4, 150, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ffd << " " << c.okr);
        fr.ffdVersion = c.ffd;
        const int opened = reg.sent("8d").size();
        total = 0;
        begin(2);
        line(goods(QStringLiteral("Сок"), 1, 1, "100.00"), 1000, 10000 + c.okr);
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("ITOG"), 10000, 0)), 0);
        ASSERT_GE(chek.putRec(j().creSum1Rec(QStringLiteral("NALOKRRM"), c.okr, 0)), 0);
        pay(2, 10000);
        chek.itog = 10000;
        chek.sdacha = 0;
        reg.change = 0;
        chek.okrDoRubM = c.okr;
        EXPECT_EQ(fr.itog(&chek).rc, c.rc);
        EXPECT_EQ(reg.sent("8d").size() - opened, c.rc != 0 ? 0 : 1);
        if (c.rc == 0) {
            EXPECT_EQ(uchar(args(reg.sent("ff45").last()).at(80)), c.okr);
        }
    }
    fr.errs.loadFile(QStringLiteral(":/data/err/frshtrihfn.err"));
    EXPECT_TRUE(fr.getErrText(FrShtrih::ErrOkr).contains(QStringLiteral("округление чека")))
        << fr.getErrText(FrShtrih::ErrOkr).toStdString();
}

TEST_F(ShtrihChekFx, UnprintedSaleMarkClearedAlsoOnRefusal)
{
    reg.refuse.insert("ff46", qMakePair(3, 0x72));
    begin(2);
    for (int i = 0; i < 3; ++i)
        line(goods(QStringLiteral("Товар %1").arg(i), 1, 1), 1000, 1000);
    pay(2, 3000);
    chek.printChek = 0;
    const FrTypeItogRez r = fr.itog(&chek);
    EXPECT_EQ(r.rc, 0x72);
    const QList<QByteArray> all = cmds();
    const QList<QByteArray> t17 = reg.sent("1e");
    ASSERT_EQ(t17.size(), 2);
    EXPECT_EQ(args(t17.at(0)), hx("1101000701"));
    EXPECT_EQ(args(t17.at(1)), hx("1101000700"));
    EXPECT_LT(all.indexOf(t17.at(0)), all.indexOf(reg.sent("8d").first()));
    EXPECT_EQ(all.last(), t17.at(1));
    // Nothing was cancelled: the receipt stays open on the register.
    EXPECT_EQ(reg.mode & 0x0F, 8);
    EXPECT_TRUE(reg.sent("88").isEmpty());
    EXPECT_EQ(reg.sent("ff46").size(), 3);
}

// A receipt the register refused at its close is run again: its marked line
// keeps one refusal record and one record of each refused step, the latest.
TEST_F(ShtrihChekFx, ARetryAfterAFailureDuplicatesNoLineRecord)
{
    const QString mark = QStringLiteral("0104600000000015215ABCDEFGHIJKL");
    begin(2);
    line(goods(QStringLiteral("Обувь"), 3, 1), 1000, 1000);
    sub(j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll ? ktn.flAll : 1, mark));
    pay(2, 1000);
    fr.curChek = &chek;
    const auto count = [&](int op) {
        int n = 0;
        for (int o : ops())
            n += o == op;
        return n;
    };
    // The binding and the unit tag refused, then the close.
    reg.refuse.insert("ff67", qMakePair(reg.seen.value("ff67") + 1, 0x7f));
    reg.refuse.insert("ff4d", qMakePair(reg.seen.value("ff4d") + 1, 0x7e));
    reg.refuse.insert("ff45", qMakePair(reg.seen.value("ff45") + 1, 0x45));
    ASSERT_NE(fr.itog(&chek).rc, 0);
    ASSERT_EQ(count(j().kopFRKTNERR), 1);
    ASSERT_EQ(count(j().kopFRTOVERR), 1);
    const int recs = chek.getRecCount();
    // Run again: the binding refused with another code, the tag taken.
    reg.refuse.insert("ff67", qMakePair(reg.seen.value("ff67") + 1, 0x7d));
    reg.refuse.insert("ff4d", qMakePair(reg.seen.value("ff4d") + 1, 0x7e));
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(count(j().kopFRKTNERR), 1);
    EXPECT_EQ(count(j().kopFRTOVERR), 1);
    EXPECT_EQ(chek.getRecCount(), recs);
    QByteArray err = chek.getRec(chek.getRecCount() - 2);
    for (int i = 0; i < chek.getRecCount(); ++i) {
        QByteArray r = chek.getRec(i);
        if (j().getOper(&r) == j().kopFRKTNERR)
            err = r;
    }
    EXPECT_EQ(TabDsr::intFromRec(&err, j().egmFlag), 0x7d);
    // The per-line helper: the same step once, another step beside it.
    const int n = chek.getRecCount();
    fr.insDoprc(1, 5, QStringLiteral("AGTREKV"), QString());
    fr.insDoprc(1, 6, QStringLiteral("AGTREKV"), QString());
    EXPECT_EQ(chek.getRecCount(), n + 1);
    fr.insDoprc(1, 5, QStringLiteral("1.05 1162"), QString());
    EXPECT_EQ(chek.getRecCount(), n + 2);
}

TEST_F(ShtrihChekFx, MarkChecksAndBinding)
{
    const QString mark = QStringLiteral("0104600000000015215ABCDEFGHIJKL");
    auto marked = [&](int type) {
        total = 0;
        begin(type);
        line(goods(QStringLiteral("Обувь"), 3, 1), 1000, 1000);
        sub(j().creEGAIST(QStringLiteral("TOVKTN"), ktn.flAll ? ktn.flAll : 1, mark));
        pay(type, 1000);
        fr.curChek = &chek;
    };
    // No marked lines, or format 1.05: no check at all.
    fr.curChek = &chek;
    begin(2);
    line(goods(QStringLiteral("Хлеб"), 1, 1), 1000, 1000);
    EXPECT_EQ(fr.testMrks(), 0);
    marked(2);
    fr.ffdVersion = 2;
    EXPECT_EQ(fr.testMrks(), 0);
    EXPECT_TRUE(reg.sent("ff61").isEmpty());
    fr.ffdVersion = 4;
    // A sale return plans status 3; a sale 1.
    marked(3);
    EXPECT_EQ(fr.testMrks(), 0);
    marked(2);
    EXPECT_EQ(fr.testMrks(), 0);
    const QList<QByteArray> checks = reg.sent("ff61");
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(uchar(args(checks.at(0)).at(0)), 3);
    EXPECT_EQ(uchar(args(checks.at(1)).at(0)), 1);
    // Information-system errors 32 and 255 take the result of the accept.
    for (int is : {0, 32, 255}) {
        reg.peer.script(hx("ff61"), {hx("ff6100") + hx("0f000100") + char(is) + char(0x05)});
        reg.peer.script(hx("ff69"), {hx("ff6900") + char(0x0b)});
        EXPECT_EQ(fr.testMrks(), 0);
        EXPECT_EQ(fr.ktnRez, QList<int>{is == 0 ? 5 : 11}) << is;
    }
    // A refused check ends the receipt before it opens.
    mrkOpt(true);
    reg.refuse.insert("ff61", qMakePair(reg.seen.value("ff61") + 1, 0x7e));
    EXPECT_EQ(fr.itog(&chek).rc, 0x7e);
    EXPECT_TRUE(reg.sent("8d").isEmpty());

    // Bound after the line: a refusal is written after it and the receipt goes on.
    mrkOpt(false);
    reg.refuse.insert("ff67", qMakePair(reg.seen.value("ff67") + 1, 0x7f));
    marked(2);
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    QList<int> o = ops();
    ASSERT_EQ(o.at(3), j().kopFRKTNERR);
    QByteArray err = chek.getRec(3);
    EXPECT_TRUE(TabDsr::stringFromRec(&err, j().egmText, QString()).startsWith(QStringLiteral("ФР не подтвердил марку. ")));
    // Not checked before: tag 2005 other than 15 records 297.
    for (int t2005 : {15, 14}) {
        reg.peer.script(hx("ff67"), {hx("ff6700") + hx("0100") + hx("02") + hx("0f000100") + hx("00") + hx("00")
                                     + formTLV_byte(2005, t2005)});
        marked(2);
        EXPECT_EQ(fr.itog(&chek).rc, 0);
        o = ops();
        if (t2005 == 15) {
            EXPECT_FALSE(o.contains(j().kopFRKTNERR));
        } else {
            ASSERT_EQ(o.at(3), j().kopFRKTNERR);
            err = chek.getRec(3);
            EXPECT_EQ(TabDsr::intFromRec(&err, j().egmFlag), 297);
        }
    }
    // A per-line failure of code 0 adds nothing.
    const int n = chek.getRecCount();
    fr.insDoprc(1, 0, QStringLiteral("X"), QString());
    EXPECT_EQ(chek.getRecCount(), n);
    fr.insDoprc(1, 5, QStringLiteral("1.2 2108"), QString());
    EXPECT_EQ(chek.getRecCount(), n + 1);
    int code = 0;
    QString text;
    EXPECT_EQ(fr.testKtn(&chek, mark, code, text), 1);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(text, QStringLiteral("Проверка марки при вводе товара не реализована"));
}

TEST_F(ShtrihChekFx, QrCodeBlocksAndFallbacks)
{
    EXPECT_EQ(fr.printQRcode(QString()), 0);
    EXPECT_EQ(fr.printQRcode(QString(128, QLatin1Char('q'))), 0);
    QList<QByteArray> blocks = reg.sent("dd");
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(args(blocks.at(1)), hx("0001") + QByteArray(64, 'q'));
    EXPECT_EQ(args(reg.sent("de").last()), hx("03800000000007000001"));
    EXPECT_EQ(fr.printQRcode(QString(130, QLatin1Char('q'))), 0);
    blocks = reg.sent("dd");
    ASSERT_EQ(blocks.size(), 5);
    EXPECT_EQ(args(blocks.at(4)), hx("0002") + "qq" + QByteArray(62, ' '));
    // The print refused with 55: the text in bold instead.
    reg.refuse.insert("de", qMakePair(reg.seen.value("de") + 1, 55));
    EXPECT_EQ(fr.printQRcode(QStringLiteral("abc")), 0);
    EXPECT_EQ(args(reg.sent("12").last()).mid(1, 16), fromUnicode(1, QStringLiteral("qr-код 30х30 мм.")));

    // The buyer's address refused with 51: 296 and no address line.
    begin(2);
    line(goods(QStringLiteral("Хлеб"), 1, 1), 1000, 1000);
    sub(j().creTXT(QStringLiteral("ADRPOK"), QStringLiteral("bad@")));
    pay(2, 1000);
    reg.refuse.insert("ff0c", qMakePair(reg.seen.value("ff0c") + 1, 51));
    const int lines = reg.sent("17").size();
    EXPECT_EQ(fr.itog(&chek).rc, 296);
    EXPECT_EQ(reg.sent("17").size(), lines);
    EXPECT_FALSE(fr.getErrText(296).isEmpty());

    // A command longer than one frame carries is not sent at all.
    const int tags = reg.sent("ff0c").size();
    EXPECT_EQ(fr.regTLV(QByteArray(300, 'x')), 263);
    EXPECT_EQ(reg.sent("ff0c").size(), tags);

    // The EGAIS slip without "Печать QR-кода" on the main register: 267.
    fr.printQr = false;
    fr.noQrDop = false;
    EXPECT_EQ(fr.printEgaisKvit(&chek), 267);
}

TEST_F(ShtrihChekFx, ClosedReceiptIsRegisteredOnce)
{
    // Closed, then out of paper: registered, with its number and change.
    begin(2);
    line(goods(QStringLiteral("Хлеб"), 1, 1), 1000, 4000);
    pay(2, 5000);
    reg.paperOutOnClose = true;
    FrTypeItogRez r = fr.itog(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.dokNom, 18);
    EXPECT_EQ(r.sdacha, 1000);
    EXPECT_EQ(reg.receipts, 1);
    EXPECT_NE(fr.frStat.rcBak, 0);
    EXPECT_TRUE(fr.frStat.errFlags & 1);
    reg.paperOutOnClose = false;
    reg.flags |= 0x0080;

    // A damaged answer to the goods command: the command runs once.
    reg.damageOnce = "ff46";
    r = fr.itog(&chek);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(reg.sent("ff46").size(), 2);
    EXPECT_EQ(reg.receipts, 2);
}

TEST_F(ShtrihChekFx, Ffd11AgentTagsNonFiscalAndDrawer)
{
    // Format 1.1: the agent's tags go with the operation, the receipt closes with 8Eh.
    fr.ffdVersion = 3;
    begin(2);
    line(goods(QStringLiteral("Услуга"), 2, 1), 1000, 1000);
    sub(j().creAGTREKV(QStringLiteral("AGTREKV"), 0, QStringLiteral("+79000000000"), QStringLiteral("500100732259")));
    pay(2, 1000);
    const int printed = reg.sent("17").size();
    ASSERT_EQ(fr.itog(&chek).rc, 0);
    QList<int> tagNos;
    for (const QByteArray &c : reg.sent("ff4d"))
        tagNos << (uchar(c.at(6)) | (uchar(c.at(7)) << 8));
    EXPECT_EQ(tagNos, (QList<int>{1224, 1226}));
    EXPECT_EQ(reg.sent("17").size(), printed);
    EXPECT_EQ(reg.sent("8e").size(), 1);
    EXPECT_TRUE(reg.sent("ff45").isEmpty());

    // A non-fiscal document: its head, six dots, the cut of the cut mode.
    fr.cutMode = 1;
    EXPECT_EQ(fr.openNfcChek(7), 0);
    EXPECT_EQ(args(reg.sent("18").last()).left(8), fromUnicode(1, QStringLiteral("Внесение")));
    EXPECT_EQ(fr.closeNfcChek(), 0);
    const QList<QByteArray> dots = reg.sent("17").mid(printed);
    ASSERT_EQ(dots.size(), 6);
    EXPECT_EQ(args(dots.at(5)).mid(1, 1), QByteArray("."));
    EXPECT_EQ(args(reg.sent("25").last()), hx("00"));
    // The drawer: 28h with its number.
    fr.drawer = 1;
    reg.refuse.insert("28", qMakePair(1, 0x73));
    // FIXED: the register's refusal reaches the caller.
    EXPECT_EQ(fr.djaOtkr(nullptr), 0x73);
    EXPECT_EQ(args(reg.sent("28").last()), hx("01"));
}

namespace {

class ShtrihChekTcpFx : public ShtrihChekFx
{
protected:
    void SetUp() override
    {
        tcp = true;
        ShtrihChekFx::SetUp();
    }
};

} // namespace

TEST_F(ShtrihChekTcpFx, LineDiesAfterTheRegisterClosedTheReceipt)
{
    begin(2);
    line(goods(QStringLiteral("Хлеб"), 1, 1), 1000, 4000);
    pay(2, 5000);
    EXPECT_EQ(fr.itog(&chek).rc, 0);
    EXPECT_EQ(reg.receipts, 1);
    // Closed, the line dies before the answer: the link's code with its text.
    fr.cmdTmt = 300;
    reg.dieOnClose = true;
    const FrTypeItogRez r = fr.itog(&chek);
    EXPECT_NE(r.rc, 0);
    EXPECT_FALSE(fr.getErrText(r.rc).isEmpty());
    EXPECT_EQ(reg.receipts, 2);
    reg.dieOnClose = false;
    reg.peer.revive();
    const FrTypeStat st = fr.stat(QString());
    EXPECT_EQ(st.rc, 0);
    EXPECT_EQ(st.chekState, 0);
    EXPECT_EQ(st.lastChek, 19);
    EXPECT_EQ(reg.sent("ff45").size(), 2);
}
