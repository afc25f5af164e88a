#ifndef Z7_TESTS_DISCOUNT_SKZELMARTESTUTIL_H
#define Z7_TESTS_DISCOUNT_SKZELMARTESTUTIL_H

// The built-in discount system over a temporary work folder: the built-in
// table descriptions and table map, the error table copied in, a back-office
// link object, and an open receipt (the real journal model) whose goods
// carry "скидка1" (one byte, whole percents), "скидка2" and "доп.цена".

#include "../journal/ReceiptTestUtil.h"
#include "../marking/KtnTestUtil.h"
#include "../tables/FileKeshTestUtil.h"

#include "discount/SkZelmar.h"
#include "exchange/DusZelmar.h"
#include "tables/SysAdm.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <memory>

namespace z7test {

// Tobacco at the maximum retail price: the goods whose name begins with "Т".
class TobaccoKtn : public KtnPrd
{
public:
    bool testTbkTov(QByteArray *tov) override
    {
        return spravtov && spravtov->nameFromRecord(*tov).startsWith(QStringLiteral("Т"));
    }
};

class SkZelmarTest : public ReceiptTest
{
protected:
    void SetUp() override
    {
        // The goods layout with the discount fields, in place before the
        // journal model reads it.
        SpravTov &s = m.sprav;
        s.tovDsr = m.reg->getBinTabDsr(QStringLiteral("ЖурналТест/ТоварыСкидки"));
        ASSERT_NE(s.tovDsr, nullptr);
        s.fldNames.clear();
        s.textFldNdx.clear();
        s.textFldNames.clear();
        m.setGoodsFields();
        s.skidka1Fld = TabDsr::getTabFld(s.tovDsr, QStringLiteral("скидка1"));
        s.skidka2Fld = TabDsr::getTabFld(s.tovDsr, QStringLiteral("скидка2"));
        s.dopCenaFld = TabDsr::getTabFld(s.tovDsr, QStringLiteral("доп.цена"));
        s.kfgToKstJrnInit();
        ReceiptTest::SetUp();
        pktnprd = &tbk;
        startUnbound(tbk);
        byQuantity(false);
        savedMap = sysAdm;
        savedLink = pduszelmar;
        sysAdm = &map;
        pduszelmar = &link;
        // the settings vocabulary ("sysadm", "safd") in this test's registry
        savedXp = xmlParser;
        xmlParser = new XmlParser();
        for (const char *res : {":/data/sys/sysadm_duszlm.xml", ":/data/tab/kskdzelmar.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        }
        QDir().mkpath(work.path() + QStringLiteral("/err"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/err/skdzelmar.err"), errFile()));
        ASSERT_TRUE(chek.putNewRec(header()) >= 0);
    }
    void TearDown() override
    {
        z.reset();
        sysAdm = savedMap;
        pduszelmar = savedLink;
        delete xmlParser;
        xmlParser = savedXp;
        ReceiptTest::TearDown();
    }
    QString errFile() const { return work.path() + QStringLiteral("/err/skdzelmar.err"); }
    QString prefix() const { return QStringLiteral("Настройки скидок/Ostrivan Tellor/"); }
    QString fileOf(const char *table) { return map.getBinFileName(prefix(), QString::fromUtf8(table)); }

    // Option values written before a fresh start of the system; table files
    // missing are made with their defaults by a first start.
    int start(const QList<QPair<QString, QString>> &options = {})
    {
        z.reset(new SkZelmar);
        int rc = z->init();
        for (const auto &o : options) {
            const QString fn = o.first == QStringLiteral("Тип скидки") ? z->optFn
                               : o.first.startsWith(QStringLiteral("ручн:")) ? z->ruchOptFn
                                                                           : z->avtOptFn;
            const QString field = o.first.startsWith(QStringLiteral("ручн:")) ? o.first.mid(5) : o.first;
            EXPECT_TRUE(fk.setReprToFile(fn, 0, field, o.second)) << field.toStdString() << " in " << fn.toStdString();
        }
        if (!options.isEmpty()) {
            z.reset(new SkZelmar);
            rc = z->init();
        }
        z->curChek = &chek;
        return rc;
    }
    int manual(const QList<QPair<QString, QString>> &options = {})
    {
        QList<QPair<QString, QString>> o{{QStringLiteral("Тип скидки"), QStringLiteral("ручная")},
                                         {QStringLiteral("ручн:Использование поля 'скидка1'"), QStringLiteral("-")},
                                         {QStringLiteral("ручн:Использование поля 'скидка2'"), QStringLiteral("-")}};
        o += options;
        return start(o);
    }

    // A goods record with code, name, price and the discount fields.
    QByteArray goods(const char *code, const char *name, const char *skd1 = "0", const char *skd2 = "0",
                     const char *dopCena = "0.00")
    {
        return m.goods({{QStringLiteral("код"), QString::fromLatin1(code)},
                        {QStringLiteral("штрихкод"), QStringLiteral("46%1").arg(QString::fromLatin1(code))},
                        {QStringLiteral("название"), QString::fromUtf8(name)},
                        {QStringLiteral("цена"), QStringLiteral("1.00")},
                        {QStringLiteral("скидка1"), QString::fromLatin1(skd1)},
                        {QStringLiteral("скидка2"), QString::fromLatin1(skd2)},
                        {QStringLiteral("доп.цена"), QString::fromLatin1(dopCena)}});
    }
    // Appends a goods line (quantity in units of 1000) of the sum; its index.
    int line(const QByteArray &g, int sum, int kolvo = 1000)
    {
        bool ok = false;
        const int n = chek.putNewRec(tov(g, kolvo, sum), &ok, false);
        EXPECT_TRUE(ok);
        chek.tovReport();
        return n;
    }
    int lineInt(int n, BinFldDsr *f) { return fieldInt(n, f); }
    QString kindOf(int n)
    {
        QByteArray r = chek.getRec(n);
        const int t = TabDsr::intFromRec(&r, j().tovSkdTip);
        return t == 0 ? QString() : j().getStrKop(t);
    }
    int share(int n) { return fieldInt(n, j().tovSkdSumma); }
    int percentOf(int n) { return fieldInt(n, j().tovSkdProc); }
    // The subtotal records of the receipt.
    QList<QByteArray> piRecs()
    {
        QList<QByteArray> r;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray x = chek.getRec(i);
            if (j().getOper(&x) == j().kopSKDPI)
                r << x;
        }
        return r;
    }

    // Records of the table's layout from field texts.
    QByteArray rows(BinTabDsr *dsr, const QList<QMap<QString, QString>> &list)
    {
        QByteArray all;
        for (const auto &row : list) {
            QByteArray r = dsr->dfltRec;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                EXPECT_TRUE(TabDsr::reprToRec(it.value(), &r, dsr, it.key())) << it.key().toStdString();
            all += r;
        }
        return all;
    }
    // How many records of the operation the receipt holds.
    int count(int op)
    {
        int n = 0;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray r = chek.getRec(i);
            if (j().getOper(&r) == op)
                ++n;
        }
        return n;
    }

    // Conditions rows from field texts over the conditions layout, written
    // to its file and read by a fresh start in automatic mode.
    int conditions(const QList<QMap<QString, QString>> &rows, const QList<QPair<QString, QString>> &options = {})
    {
        QList<QPair<QString, QString>> o{{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")}};
        o += options;
        int rc = start(o);
        if (rc != 0 || !z->uslDsr)
            return rc ? rc : -1;
        QByteArray all;
        for (const auto &row : rows) {
            QByteArray r = z->uslDsr->dfltRec;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                EXPECT_TRUE(TabDsr::reprToRec(it.value(), &r, z->uslDsr, it.key())) << it.key().toStdString();
            all += r;
        }
        EXPECT_TRUE(fk.setFile(z->uslFn, all));
        z.reset(new SkZelmar);
        rc = z->init();
        z->curChek = &chek;
        return rc;
    }

    std::unique_ptr<SkZelmar> z;
    SysAdm map;
    DusZelmar link;
    TobaccoKtn tbk;

private:
    SysAdm *savedMap = nullptr;
    DusZelmar *savedLink = nullptr;
    XmlParser *savedXp = nullptr;
};

} // namespace z7test

#endif
