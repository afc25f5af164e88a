#ifndef Z7_TESTS_DISCOUNT_SKKORVEXTESTUTIL_H
#define Z7_TESTS_DISCOUNT_SKKORVEXTESTUTIL_H

// The Korvex discount system over a temporary work folder: the built-in
// descriptions of the link and of its discount engines, the link's table
// map, a link object with its discount tables, a fiscal register that names
// its codes and an open receipt (the real journal model) whose goods carry
// "скидка1" and "скидка2".

#include "../fiscal/FakeFr.h"
#include "SkZelmarTestUtil.h"

#include "discount/SkKorvex.h"
#include "discount/SkdDesk.h"
#include "discount/SkdAct.h"
#include "discount/SkdAlt.h"
#include "exchange/korvex/DusKorvex.h"
#include "support/Steps.h"

namespace z7test {

// Tobacco at the maximum retail price (names beginning with "Т") and beer
// kegs (names beginning with "Пиво").
class KorvexKtn : public TobaccoKtn
{
public:
    bool ifTovKTN(QByteArray *tov, int *kind, int *subKind) override
    {
        const bool keg = spravtov && spravtov->nameFromRecord(*tov).startsWith(QStringLiteral("Пиво"));
        if (kind)
            *kind = 0;
        if (subKind)
            *subKind = keg ? jrn->getTvlTip(QStringLiteral("KTNKEG")) : -1;
        return false;
    }
};

// The desk as the discount system sees it: its promotion requisites.
class KorvexDesk : public SkdDesk
{
public:
    int diskKartaToJrn(TypeTestDkRez, int) override { return 0; }
    int prdTov(QByteArray, int, const QByteArray &, const QString &, bool) override { return 1; }
    int prdTovT(QByteArray, int, int) override { return 1; }
    int koStrLastOpr(int) override { return 1; }
    QByteArray skdFindBarCode(const QByteArray &bar, int *count) override { return skdFindBarCodeImpl(bar, count); }
    void outPoditog(JrnCurCh *) override {}
    bool skdKeyLock() const override { return false; }
    void setSkdKeyLock(bool) override {}
    ActionRekv &skdActRekv() override { return rekv; }
    void setSkdDezKodPdk(const QString &) override {}
    QDate skdBegChekDate() const override { return date; }
    QTime skdBegChekTime() const override { return time; }
    // A goods record by barcode, as the directory answers.
    QMap<QByteArray, QByteArray> goods;
    QByteArray skdFindBarCodeImpl(const QByteArray &bar, int *count)
    {
        *count = goods.contains(bar) ? 1 : 0;
        return goods.value(bar);
    }
    ActionRekv rekv;
    QDate date = QDate(2026, 12, 16);
    QTime time = QTime(10, 0);
};

class SkKorvexTest : public ReceiptTest
{
protected:
    void SetUp() override
    {
        SpravTov &s = m.sprav;
        s.tovDsr = m.reg->getBinTabDsr(QStringLiteral("ЖурналТест/ТоварыКорвекс"));
        ASSERT_NE(s.tovDsr, nullptr);
        s.fldNames.clear();
        s.textFldNdx.clear();
        s.textFldNames.clear();
        m.setGoodsFields();
        s.skidka1Fld = TabDsr::getTabFld(s.tovDsr, QStringLiteral("скидка1"));
        s.skidka2Fld = TabDsr::getTabFld(s.tovDsr, QStringLiteral("скидка2"));
        s.kfgToKstJrnInit();
        ReceiptTest::SetUp();
        pktnprd = &tbk;
        startUnbound(tbk);
        byQuantity(false);
        savedMap = sysAdm;
        savedFr = fiscReg;
        savedXp = xmlParser;
        sysAdm = &map;
        fiscReg = &fr;
        xmlParser = new XmlParser();
        for (const char *res : {":/data/sys/sysadm_dusvrx.xml", ":/data/tab/kdusvrx.xml", ":/data/tab/kskdvrx.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        ASSERT_TRUE(link.skdInit());
        pduskorvex = &link;
        ASSERT_TRUE(chek.putNewRec(header()) >= 0);
    }
    void TearDown() override
    {
        k.reset();
        sysAdm = savedMap;
        fiscReg = savedFr;
        delete xmlParser;
        xmlParser = savedXp;
        ReceiptTest::TearDown();
    }
    QString prefix() const { return QStringLiteral("Настройки скидок/Tellor Korvex/"); }
    QString fileOf(const char *table) { return map.getBinFileName(prefix(), QString::fromUtf8(table)); }
    // Writes option texts of one-row tables (table, field, value), then
    // starts the system afresh.
    int start(const QList<std::tuple<const char *, const char *, const char *>> &options = {})
    {
        for (const auto &o : options) {
            const QString fn = fileOf(std::get<0>(o));
            BinTabDsr *dsr = m.reg->getBinTabDsr(prefix() + QString::fromUtf8(std::get<0>(o)));
            EXPECT_NE(dsr, nullptr) << std::get<0>(o);
            if (!dsr)
                continue;
            Z7_STEP(fk.setFileAttrIfNew(fn, dsr) >= 0);
            if (!fk.isFileExists(fn) || fk.fileSize(fn, false) == 0) {
                Z7_STEP(fk.setFile(fn, dsr->dfltRec));
            }
            EXPECT_TRUE(fk.setReprToFile(fn, 0, QString::fromUtf8(std::get<1>(o)), QString::fromUtf8(std::get<2>(o))))
                << std::get<1>(o);
        }
        k.reset(new SkKorvex);
        const int rc = k->init();
        k->curChek = &chek;
        return rc;
    }
    // Every engine on (alternative discounts, promotions).
    int startEngines(const QList<std::tuple<const char *, const char *, const char *>> &more = {})
    {
        QList<std::tuple<const char *, const char *, const char *>> o{
            {"Альт.скидки:опции", "Альтернативные скидки", "+"}, {"Акции:опции", "акции", "+"}};
        o += more;
        return start(o);
    }
    // A goods record of code, barcode, name, price and "скидка1".
    QByteArray item(const char *code, const char *price, const char *name = "Молоко", const char *skd1 = "0",
                    const char *skd2 = "0")
    {
        return m.goods({{QStringLiteral("код"), QString::fromLatin1(code)},
                        {QStringLiteral("штрихкод"), QStringLiteral("46%1").arg(QString::fromLatin1(code))},
                        {QStringLiteral("название"), QString::fromUtf8(name)},
                        {QStringLiteral("цена"), QString::fromLatin1(price)},
                        {QStringLiteral("скидка1"), QString::fromLatin1(skd1)},
                        {QStringLiteral("скидка2"), QString::fromLatin1(skd2)}});
    }
    // Appends a goods line (quantity in units of 1000) at the goods price.
    int line(const QByteArray &g, int kolvo = 1000)
    {
        QByteArray goods = g;
        const int price = TabDsr::intFromRec(&goods, m.sprav.cenaFld);
        bool ok = false;
        const int n = chek.putNewRec(tov(g, kolvo, cenaUMNkolvo(price, kolvo)), &ok, false);
        EXPECT_TRUE(ok);
        chek.tovReport();
        return n;
    }
    void card(const char *op, int percent, int kind)
    {
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creDK(QString::fromLatin1(op), "123456", percent, 0, 0, 0, QStringLiteral("Карта")), &ok, false), 0);
        ASSERT_TRUE(ok);
        chek.tovReport();
        chek.dkKind = kind;
    }
    // The n-th goods line of the receipt (records put under lines move them).
    int tovAt(int n)
    {
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == j().kopTOV && n-- == 0)
                return i;
        }
        return -1;
    }
    int tovInt(int n, BinFldDsr *f) { return fieldInt(tovAt(n), f); }
    int count(const char *op)
    {
        const int code = j().getKop(QString::fromLatin1(op));
        int n = 0;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == code)
                ++n;
        }
        return n;
    }
    QByteArray firstOf(const char *op)
    {
        const int code = j().getKop(QString::fromLatin1(op));
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == code)
                return r;
        }
        return QByteArray();
    }
    // Rows of a table file from field lists in table order.
    void rows(const char *table, const QList<QStringList> &list)
    {
        BinTabDsr *dsr = m.reg->getBinTabDsr(prefix() + QString::fromUtf8(table));
        ASSERT_NE(dsr, nullptr);
        QByteArray all;
        for (const QStringList &l : list) {
            int err = -1, type = 0;
            std::unique_ptr<QByteArray> r(TabDsr::strListToRec(dsr, l, &err, true, &type, false));
            ASSERT_EQ(err, -1) << l.join(QLatin1Char(';')).toStdString();
            all += *r;
        }
        const QString fn = fileOf(table);
        ASSERT_GE(fk.setFileAttrIfNew(fn, dsr), 0);
        ASSERT_TRUE(fk.setFile(fn, all));
    }

    std::unique_ptr<SkKorvex> k;
    SysAdm map;
    DusKorvex link;
    FakeFr fr;
    KorvexKtn tbk;

private:
    SysAdm *savedMap = nullptr;
    FiscReg *savedFr = nullptr;
    XmlParser *savedXp = nullptr;
};

} // namespace z7test

#endif
