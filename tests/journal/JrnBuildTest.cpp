// Record builders byte for byte, goods texts, line amounts, comparisons and
// the TVL text of a goods line.

#include "JrnModelTestUtil.h"

#include "fiscal/FiscReg.h"
#include "fiscal/FrNo.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"

#include <functional>

#include <gtest/gtest.h>

using namespace z7test;

class JrnBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m.model.init());
        ASSERT_EQ(m.model.recLen, 86);
        milk = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000017")},
                        {QStringLiteral("код"), QStringLiteral("100")},
                        {QStringLiteral("название"), QStringLiteral("Молоко")},
                        {QStringLiteral("цена"), QStringLiteral("62.50")},
                        {QStringLiteral("отдел"), QStringLiteral("3")},
                        {QStringLiteral("налог"), QStringLiteral("1")}});
    }
    static QByteArray trimmed(QByteArray b)
    {
        while (!b.isEmpty() && b.endsWith('\0'))
            b.chop(1);
        return b;
    }
    // A goods line of the quantity and amount with a discount of the type.
    QByteArray line(int kolvo, int summa, const char *skdType = nullptr, int skd = 0)
    {
        QByteArray r = m.model.creTovRec(QStringLiteral("TOV"), kolvo, summa, milk);
        if (skdType) {
            TabDsr::intToRec(m.model.getKop(QString::fromLatin1(skdType)), &r, m.model.tovSkdTip);
            TabDsr::int64ToRec(skd, &r, m.model.tovSkdSumma);
        }
        return r;
    }

    JrnModel m;
    QByteArray milk;
};

TEST_F(JrnBuild, RecordsByteForByte)
{
    Jrn &j = m.model;
    const QDate d(2026, 12, 16);
    const QTime t(7, 5, 9);
    FrTypeSmenaItogi it;
    const QMap<QString, std::function<QByteArray()>> build = {
        {QStringLiteral("kasidf"),
         [&] {
             return j.creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("07"), 5, 1234, 2, 1, d, t,
                                   KoefOpl(1000, 0, 0, 0), 15, QStringLiteral("Иванов"), 3, 1);
         }},
        {QStringLiteral("tovar"), [&] { return j.creTovRec(QStringLiteral("TOV"), 2500, 12500, milk); }},
        {QStringLiteral("dk20"),
         [&] { return j.creDK(QStringLiteral("DK"), "12345678901234567890", 500, 0, 0, 0, QString()); }},
        {QStringLiteral("bco20"),
         [&] { return j.creDK(QStringLiteral("BCO"), "12345678901234567890", 0, 0, 0, 0, QStringLiteral("ДОП")); }},
        {QStringLiteral("jrn"), [&] { return j.CreJrn(); }},
        {QStringLiteral("kupsum"), [&] { return j.creKupRec(500000, 0, 500000); }},
        {QStringLiteral("kupnom"), [&] { return j.creKupRec(1000000, 2, 500000); }},
        {QStringLiteral("skdpi"),
         [&] { return j.creSkdNbkPiRec(QStringLiteral("SKDPI"), 10000, QStringLiteral("SKDPIPI"), 500, 500, QString()); }},
        {QStringLiteral("nal"), [&] { return j.creSum2Rec(QStringLiteral("NAL"), 50000, QStringLiteral("SDACHANAL"), 2000); }},
        {QStringLiteral("fdrekv"),
         [&] { return j.creFDREKV(QStringLiteral("FDREKV"), 77, d, t, QStringLiteral("9999078900001234"), 0x01020304); }},
        {QStringLiteral("kegopr"),
         [&] {
             return j.creKEGOPR(QStringLiteral("KEGOPRADD"), QStringLiteral("K1"), QStringLiteral("50.000"),
                                QStringLiteral("10.500"), QStringLiteral("01-02-27"));
         }},
        {QStringLiteral("nlg"), [&] { return j.creNLG(QStringLiteral("NLGTOV"), 1, 2000, 1667, QStringLiteral("НДС 20%")); }},
        {QStringLiteral("sum3"), [&] { return j.creSum3Rec(QStringLiteral("PRDFR"), 100, 200, 300); }},
        {QStringLiteral("sum4neg"), [&] { return j.creSum4Rec(QStringLiteral("NOVCSITOV"), -1, -250, -1, 5, 1); }},
        {QStringLiteral("tvl"),
         [&] {
             QByteArray r = j.creKopRec(QStringLiteral("TOVTVL"));
             TabDsr::intToRec(j.getTvlTip(QStringLiteral("KTNALL")), &r, j.tvlTip);
             TabDsr::intToRec(1, &r, j.tvlProd);
             TabDsr::stringToRec(QStringLiteral("0104600000000017"), &r, j.tvlText);
             return r;
         }},
        {QStringLiteral("pdcrekv"),
         [&] { return j.crePDCREKV(QStringLiteral("PDCPOS"), 12, QStringLiteral("Петров"), 1, 2, 3); }},
        {QStringLiteral("unknownop"), [&] { return j.creTXT(QStringLiteral("НЕТ ТАКОЙ"), QStringLiteral("x")); }},
    };
    int n = 0;
    for (const QString &l : readText(testDataPath(QStringLiteral("jrn_builders/records.tsv"))).split(QLatin1Char('\n'))) {
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const QStringList c = l.split(QLatin1Char('\t'));
        ASSERT_TRUE(build.contains(c.at(0))) << c.at(0).toStdString();
        const QByteArray rec = build.value(c.at(0))();
        EXPECT_EQ(rec.size(), 86) << c.at(0).toStdString();
        EXPECT_EQ(trimmed(rec).toHex(), c.at(1).toLatin1()) << c.at(0).toStdString();
        ++n;
    }
    EXPECT_EQ(n, build.size());
    (void)it;
}

TEST_F(JrnBuild, FieldAccess)
{
    Jrn &j = m.model;
    QByteArray k = j.creKasIdfRec(QStringLiteral("CHEKKON"), QStringLiteral("07"), 5, 1234, 3, 4, QDate(2026, 12, 16),
                                  QTime(7, 5, 9), KoefOpl(), 15, QString(), 0, 1);
    EXPECT_EQ(j.getChekType(k), 3);
    EXPECT_EQ(j.getChekNom(k), 1234);
    EXPECT_EQ(j.getChekOpl(k), 4);
    EXPECT_EQ(j.getChekFr(k), 1);
    EXPECT_EQ(j.getKasNom(k), 5);
    j.putChekNom(77, &k);
    j.putChekType(2, &k);
    EXPECT_EQ(j.getChekNom(k), 77);
    EXPECT_EQ(j.getChekType(k), 2);
    EXPECT_EQ(TabDsr::reprFromRec(&k, j.kiDate, QString()), QStringLiteral("16-12-26"));
    EXPECT_EQ(TabDsr::reprFromRec(&k, j.kiTime, QString()), QStringLiteral("07:05:09"));
    QByteArray zero(86, '\0');
    EXPECT_EQ(j.getOper(&zero), j.kopSBROS);

    QByteArray dk = j.creDK(QStringLiteral("DK"), "12345678901234567890", 0, 0, 0, 0, QString());
    EXPECT_EQ(j.getDK(dk), QByteArray("12345678901234567890"));
    QByteArray bco = j.creDK(QStringLiteral("BCO"), "12345678901234567890", 0, 0, 0, 0, QStringLiteral("ДОП"));
    EXPECT_EQ(j.getDK(bco), QByteArray("1234567890123456"));
    EXPECT_EQ(j.textForKartaRest(bco), QStringLiteral("Доп.штрихкод ДОП"));
    EXPECT_EQ(j.textForKartaDk(dk), QStringLiteral("Дисконтная карта"));
    QByteArray bk = j.creDK(QStringLiteral("BK"), "77", 0, 12345, 0, 0, QString());
    EXPECT_EQ(j.textForKartaRest(bk), QStringLiteral("Накоплено бонусов: 123.45"));
    EXPECT_EQ(j.textForKartaRest(dk), QString());

    QByteArray s4 = j.creSum4Rec(QStringLiteral("NOVCSITOV"), 1, -2, 3, 4, 1);
    const TypeSum4 s = j.getSum4(s4);
    EXPECT_EQ(QList<qint64>({s.kop, s.nal, s.opl2, s.opl3, s.opl4, s.fr}), QList<qint64>({190, 1, -2, 3, 4, 1}));
}

// Goods texts go into the journal in code page 866 and come back in the
// directory's code page.
TEST_F(JrnBuild, GoodsTextsReencoded)
{
    Jrn &j = m.model;
    QByteArray rec = line(1000, 6250);
    const QByteArray name866 = QByteArray::fromHex("8caeabaeaaae");  // "Молоко"
    EXPECT_EQ(rec.mid(22 + 22, 6), name866);
    EXPECT_EQ(j.getTovFromRec(rec).left(64), milk);
    // The key's fields (barcode, code, price) as the directory reads them;
    // the name stays as the journal holds it.
    const QByteArray keys = j.getTovKeysFromRec(rec);
    ASSERT_EQ(keys.size(), j.getTovFromRec(rec).size());
    EXPECT_EQ(keys.left(22), milk.left(22));
    EXPECT_EQ(keys.mid(52, 4), milk.mid(52, 4));
    EXPECT_EQ(keys.mid(22, 6), name866);
    EXPECT_EQ(j.getReprFromJrnTov(rec, QStringLiteral("название")), QStringLiteral("Молоко"));
    EXPECT_EQ(TabDsr::reprFromRec(&rec, j.jtNazv866, QString()), QStringLiteral("Молоко"));
    EXPECT_EQ(j.getIntFromJrnTov(rec, QStringLiteral("цена")), 6250);
    EXPECT_EQ(j.getOtdel(&rec), 3);
    EXPECT_EQ(j.getNalog(&rec), 1);
    j.putPlanOstToRec(4000, &rec);
    EXPECT_EQ(j.getIntFromJrnTov(rec, QStringLiteral("план.остаток")), 4000);
    BinFldDsr *f = j.jrnTovFld(QStringLiteral("название"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->offset, 44);
    EXPECT_EQ(f->codec, int(BinFldDsr::IBM866));
    delete f;
    EXPECT_EQ(j.jrnTovFld(QStringLiteral("группа")), nullptr);
    // The report record keeps the journal bytes and converts back on request.
    QByteArray rpt = j.tovToTovRpt(rec, 0, true);
    ASSERT_EQ(rpt.size(), 74);
    QByteArray tov = rpt.left(64);
    EXPECT_EQ(tov.mid(22, 6), name866);
    j.jrnTxtToTovRpt(&tov);
    EXPECT_EQ(tov.mid(22, 6), QByteArray::fromHex("cceeebeeeaee"));  // 1251
}

TEST_F(JrnBuild, LineAmountsAndReportRecords)
{
    Jrn &j = m.model;
    struct Case {
        const char *what;
        int kolvo, summa;
        const char *type;
        int skd, extra;
        int cena, amount, byPrice;
    };
    // price 62.50 in the goods record; the amount is the line's sum less its
    // discounts exactly, the rounded price times the quantity may differ
    const QList<Case> cases = {
        {"one unit, discount", 1000, 6250, "SKDTOV", 250, 0, 6000, 6000, 6000},
        {"one unit, surcharge", 1000, 6250, "NBKPITOV", 250, 0, 6500, 6500, 6500},
        {"no discount, any quantity", 2500, 15625, nullptr, 0, 0, 6250, 15625, 15625},
        {"two units, discount", 2000, 12500, "SKDTOV", 300, 0, 6100, 12200, 12200},
        {"three units, odd discount", 3000, 18750, "SKDPITOV", 100, 0, 6217, 18650, 18651},
        {"two units less a kopeck", 2000, 12500, "SKDTOV", 1, 0, 6250, 12499, 12500},
        {"a hundred units less 0.51", 100000, 300000, "SKDTOV", 51, 0, 2999, 299949, 299900},
        {"two units, surcharge", 2000, 12500, "NBKTOV", 1, 0, 6251, 12501, 12502},
        {"extra discount of the caller", 2000, 12500, nullptr, 0, 100, 6200, 12400, 12400},
        // The bonus comes off a surcharged line too, as the receipt's net of
        // the line counts it.
        {"surcharge less a bonus", 2000, 12500, "NBKTOV", 100, 50, 6275, 12550, 12550},
        {"surcharge less a bonus, odd", 3000, 18750, "NBKPITOV", 100, 1, 6283, 18849, 18849},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray r = line(c.kolvo, c.summa, c.type, c.skd);
        EXPECT_EQ(j.novCena(&r, c.extra, 0), c.cena);
        EXPECT_EQ(j.novSumma(&r, c.extra), c.amount);
        EXPECT_EQ(j.novSummaPoCene(&r, c.extra, 0), c.byPrice);
    }
    // Report record: amount after the line discount less minus; a return negated.
    struct Rpt {
        const char *type;
        int skd, minus;
        bool prod;
        int summa, kolvo;
    };
    for (const Rpt &c : QList<Rpt>{{"SKDTOV", 250, 0, true, 12250, 2000},
                                   {"NBKTOV", 250, 100, true, 12650, 2000},
                                   {"SKDBONTOV", 250, 0, true, 12500, 2000},
                                   {"SKDPITOV", 500, 0, false, -12000, -2000}}) {
        SCOPED_TRACE(c.type);
        QByteArray r = line(2000, 12500, c.type, c.skd);
        QByteArray rpt = j.tovToTovRpt(r, c.minus, c.prod);
        EXPECT_EQ(TabDsr::int64FromRec(&rpt, j.rptSumma), c.summa);
        EXPECT_EQ(TabDsr::intFromRec(&rpt, j.rptKolvo), c.kolvo);
        EXPECT_EQ(rpt.left(64), r.mid(22, 64));
        int skd = -1;
        EXPECT_EQ(j.sumProd(r, &skd) - c.minus, c.prod ? c.summa : -c.summa);
        EXPECT_EQ(skd, c.skd);
    }
}

TEST_F(JrnBuild, Comparisons)
{
    Jrn &j = m.model;
    QByteArray a = line(2000, 12500);
    QByteArray withSkd = line(2000, 12500, "SKDTOV", 100);
    QByteArray other = line(3000, 12500);
    QByteArray otherName = m.model.creTovRec(QStringLiteral("TOV"), 2000, 12500,
                                             m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000017")},
                                                      {QStringLiteral("код"), QStringLiteral("100")},
                                                      {QStringLiteral("название"), QStringLiteral("Кефир")}}));
    QByteArray otherCode = m.model.creTovRec(QStringLiteral("TOV"), 2000, 12500,
                                             m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000017")},
                                                      {QStringLiteral("код"), QStringLiteral("101")}}));
    EXPECT_TRUE(j.cmpJrnRec(a, withSkd));
    EXPECT_FALSE(j.cmpJrnRec(a, other));
    EXPECT_FALSE(j.cmpJrnRec(a, otherName));
    EXPECT_TRUE(j.cmpJrnRecCBK(a, otherName));
    EXPECT_FALSE(j.cmpJrnRecCBK(a, otherCode));
    EXPECT_FALSE(j.cmpJrnRecCBK(a, other));
}

// The TVL text of a goods line: pieces joined until a piece without the
// continuation mark, whatever its type; only sub-operations when asked.
TEST_F(JrnBuild, TvlStopRule)
{
    Jrn &j = m.model;
    const int ktn = j.getTvlTip(QStringLiteral("KTNALL"));
    const int agt = j.getTvlTip(QStringLiteral("AGTNAIM"));
    auto tvl = [&](int type, int prod, const char *text) {
        QByteArray r = j.creKopRec(QStringLiteral("TOVTVL"));
        TabDsr::intToRec(type, &r, j.tvlTip);
        TabDsr::intToRec(prod, &r, j.tvlProd);
        TabDsr::stringToRec(QString::fromUtf8(text), &r, j.tvlText);
        return r;
    };
    JCCRepr store;
    JrnCurCh chek;
    ASSERT_TRUE(chek.init(j.recLen, 50, &store, QStringLiteral("t"), 0));
    ASSERT_GE(chek.putRec(line(1000, 6250)), 0);                         // 0
    ASSERT_GE(chek.putRec(tvl(ktn, 1, "AB")), 0);                        // 1
    ASSERT_GE(chek.putRec(j.creNLG(QStringLiteral("NLGTOV"), 1, 2000, 1042, QStringLiteral("НДС"))), 0);  // 2
    ASSERT_GE(chek.putRec(tvl(agt, 1, "Пост")), 0);                      // 3 other type, continues
    ASSERT_GE(chek.putRec(tvl(ktn, 1, "CD")), 0);                        // 4
    ASSERT_GE(chek.putRec(tvl(agt, 0, "авщик")), 0);                     // 5 other type ends the scan
    ASSERT_GE(chek.putRec(tvl(ktn, 0, "EF")), 0);                        // 6 never read
    ASSERT_GE(chek.putRec(line(1000, 6250)), 0);                         // 7
    ASSERT_GE(chek.putRec(tvl(ktn, 0, "GH")), 0);                        // 8
    struct Case {
        int n, type;
        bool onlySub;
        const char *want;
    };
    for (const Case &c : QList<Case>{{0, ktn, false, "ABCD"},
                                     {0, agt, false, "Поставщик"},
                                     {0, ktn, true, "ABCD"},
                                     {7, ktn, false, "GH"},
                                     {8, ktn, false, ""}}) {
        EXPECT_EQ(j.getTvl(&chek, c.n, j.kopTOVTVL, c.type, c.onlySub, nullptr), QString::fromUtf8(c.want)) << c.n;
    }
    QByteArray image = chek.getChek();
    EXPECT_EQ(j.getTvl(nullptr, 0, j.kopTOVTVL, ktn, false, &image), QStringLiteral("ABCD"));
    // A record that is no sub-operation ends the scan when only sub-operations count.
    QByteArray cut = image.left(j.recLen) + j.creKopRec(QStringLiteral("CHEKTEXT")) + image.mid(j.recLen);
    EXPECT_EQ(j.getTvl(nullptr, 0, j.kopTOVTVL, ktn, true, &cut), QString());
    EXPECT_EQ(j.getTvl(nullptr, 0, j.kopTOVTVL, ktn, false, &cut), QStringLiteral("ABCD"));
}

// The service records of a shift start.
TEST_F(JrnBuild, ServiceRecords)
{
    Jrn &j = m.model;
    FrNo fr;
    fr.frNameText = QStringLiteral("ШТРИХ-М");
    fr.serialNumber = QStringLiteral("0012345678");
    fr.firmware = QStringLiteral("ПО 1.2");
    FiscReg *savedFr = fiscReg;
    const FrTypeStat savedStat = lastFrStat;
    fiscReg = &fr;
    lastFrStat.lastShift = 41;
    lastFrStat.shiftState = 1;
    QByteArray rmk = j.CreRmk(true);
    EXPECT_EQ(TabDsr::intFromRec(&rmk, j.rmkZ), 42);
    EXPECT_EQ(TabDsr::reprFromRec(&rmk, j.rmkNomFr, QString()), QStringLiteral("0012345678"));
    EXPECT_EQ(TabDsr::reprFromRec(&rmk, j.rmkNazvFr, QString()), QStringLiteral("ШТРИХ-М"));
    EXPECT_EQ(rmk.mid(20, 2), QByteArray("A8"));
    EXPECT_EQ(TabDsr::intFromRec(&rmk, j.rmkFr), 0);
    lastFrStat.shiftState = 0;
    rmk = j.CreRmk(true);
    EXPECT_EQ(TabDsr::intFromRec(&rmk, j.rmkZ), 41);
    QByteArray po = j.CreFrPo(true);
    EXPECT_EQ(po.mid(0, 3), QByteArray::fromHex("00a000"));
    EXPECT_EQ(TabDsr::reprFromRec(&po, j.frpoText, QString()), QStringLiteral("ПО 1.2"));
    fiscReg = savedFr;
    lastFrStat = savedStat;

    QByteArray ver = j.creVERSION();
    EXPECT_EQ(j.getOper(&ver), 144);
    EXPECT_TRUE(TabDsr::reprFromRec(&ver, j.verText, QString()).startsWith(QStringLiteral("L.")));
    QByteArray rmk2 = j.CreRmk2();
    EXPECT_EQ(TabDsr::reprFromRec(&rmk2, j.rmk2Spr, QString()), QStringLiteral("mag"));
    EXPECT_EQ(rmk2.at(13), '\0');

    m.sprav.kst = QByteArray::fromHex("020403140000ffff0008000700e8");
    QByteArray kst = j.creBA(QStringLiteral("KST"), m.sprav.kstToJrn());
    EXPECT_EQ(kst.mid(2, 14), m.sprav.kst);
    QString readable = m.sprav.kstToReadable(m.sprav.kst);
    EXPECT_EQ(readable, QStringLiteral("КОД:4 НАЗВАНИЕ:20 шк_макс=0 шк_мин=8 шк_тип=ЦИФР. код_макс=7 длина_справ.тов.=232"));
    EXPECT_EQ(m.sprav.kstFromReadable(readable, QStringLiteral(" ")), m.sprav.kst);
}
