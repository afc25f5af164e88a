#ifndef Z7_TESTS_EXCHANGE_GOODSTESTUTIL_H
#define Z7_TESTS_EXCHANGE_GOODSTESTUTIL_H

// A goods directory and a Korvex units table in a private work folder, for
// the goods look-ups.

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/Steps.h"

namespace z7test {

struct GoodsLayouts {
    BinTabDsr* tov = nullptr;
    BinTabDsr* edIzm = nullptr;
    GoodsLayouts()
    {
        QTemporaryDir dir;  // the description files are needed only while read
        if (!tabDsr)
            tabDsr = new TabDsr();
        const QString path = dir.path() + QStringLiteral("/goods.xml");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<docs>\r\n"
                    "<td n=\"ТестТовары/Товары/Конфигурация полей\" rows=\"0\">\r\n"
                    "  <fd n=\"штрихкод\" t=\"BCDLF\" l=\"8\"/>\r\n"
                    "  <fd n=\"код\" t=\"TEXT\" l=\"8\"/>\r\n"
                    "  <fd n=\"название\" t=\"TEXT\" l=\"20\"/>\r\n"
                    "  <fd n=\"цена\" t=\"SUMMA\"/>\r\n"
                    "  <fd n=\"скидка2\" t=\"INTEGER\"/>\r\n"
                    "  <fd n=\"план.остаток\" t=\"KOLICH\"/>\r\n"
                    "</td>\r\n"
                    "<td n=\"ТестКорвекс/Единицы измерения/Конфигурация полей\" rows=\"0\">\r\n"
                    "  <fd n=\"штрихкод\" t=\"BCDLF\" l=\"8\"/>\r\n"
                    "  <fd n=\"код\" t=\"TEXT\" l=\"8\"/>\r\n"
                    "  <fd n=\"название\" t=\"TEXT\" l=\"20\"/>\r\n"
                    "  <fd n=\"цена\" t=\"SUMMA\"/>\r\n"
                    "  <fd n=\"коэффициент\" t=\"INTEGER\"/>\r\n"
                    "</td>\r\n</docs>\r\n")
                    .toUtf8());
        f.close();
        QFile in(path);
        Z7_STEP(tabDsr->xmlFileParser(&in) == 0);
        tov = tabDsr->getBinTabDsr(QStringLiteral("ТестТовары/Товары"));
        edIzm = tabDsr->getBinTabDsr(QStringLiteral("ТестКорвекс/Единицы измерения"));
    }
};

inline GoodsLayouts& goodsLayouts()
{
    static GoodsLayouts* l = new GoodsLayouts();
    return *l;
}

inline QByteArray makeRec(BinTabDsr* dsr, const QList<QPair<const char*, QString>>& values)
{
    QByteArray r = dsr->dfltRec;
    for (const auto& v : values)
        Z7_STEP(TabDsr::reprToRec(v.second, &r, dsr, QString::fromUtf8(v.first)));
    return r;
}

inline QString fieldText(BinTabDsr* dsr, const QByteArray& rec, const char* field)
{
    QByteArray r = rec;
    return TabDsr::reprFromRec(&r, dsr, QString::fromUtf8(field), QString());
}

// Goods 100 and 200 in the directory; units of goods 100 (two rows with one
// barcode) and of goods 999, which the directory lacks.
struct GoodsFixture {
    GlobalsGuard guard;
    SpravTov sprav;
    DusKorvex korvex;
    BinTabDsr* tov = nullptr;
    BinTabDsr* ed = nullptr;
    QByteArray goodsA;
    QByteArray goodsB;

    GoodsFixture()
    {
        tov = goodsLayouts().tov;
        ed = goodsLayouts().edIzm;
        spravtov = &sprav;
        sprav.tovDsr = tov;
        sprav.recLen = tov ? tov->recLen : 0;
        sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
        korvex.edIzmDsr = ed;
        korvex.edIzmFn = QStringLiteral("/dat/dusvrx_edizm.bin");
        if (!tov || !ed)
            return;
        goodsA = makeRec(tov, {{"штрихкод", QStringLiteral("4600000000017")}, {"код", QStringLiteral("100")},
                               {"название", QStringLiteral("Sok")}, {"цена", QStringLiteral("10.00")},
                               {"скидка2", QStringLiteral("5")}, {"план.остаток", QStringLiteral("3")}});
        goodsB = makeRec(tov, {{"штрихкод", QStringLiteral("4600000000024")}, {"код", QStringLiteral("200")},
                               {"название", QStringLiteral("Hleb")}, {"цена", QStringLiteral("2.00")},
                               {"скидка2", QStringLiteral("3")}});
        write(QStringLiteral("/dat/pkm.dbt"), goodsA + goodsB);
        write(QStringLiteral("/dat/dusvrx_edizm.bin"),
              unit("2000000000015", "100", "Upakovka", "55.00", "6000")
                  + unit("2000000000015", "100", "Korobka", "100.00", "500")
                  + unit("2000000000022", "999", "Chuzhoy", "1.00", "1000"));
    }
    QByteArray unit(const char* bar, const char* code, const char* name, const char* price, const char* koeff)
    {
        return makeRec(ed, {{"штрихкод", QString::fromLatin1(bar)}, {"код", QString::fromLatin1(code)},
                            {"название", QString::fromLatin1(name)}, {"цена", QString::fromLatin1(price)},
                            {"коэффициент", QString::fromLatin1(koeff)}});
    }
    void write(const QString& rel, const QByteArray& bytes) { writeBytes(guard.path(rel), bytes); }
};

} // namespace z7test

#endif
