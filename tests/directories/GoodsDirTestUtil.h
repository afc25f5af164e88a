#ifndef Z7_TESTS_DIRECTORIES_GOODSDIRTESTUTIL_H
#define Z7_TESTS_DIRECTORIES_GOODSDIRTESTUTIL_H

// Set-up of the goods directory tests: the built-in table map and goods
// descriptions read once, the journal and tax layouts of tests/data/goods,
// and for every test a private work folder with its own table-file cache,
// table map, tax model and goods directory.

#include "tables/FileKeshTestUtil.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "directories/SpravTov.h"
#include "directories/Nalogi.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <gtest/gtest.h>

#include <QFile>

namespace z7test {

inline QString goodsDataDir()
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/goods");
}

struct GoodsDescr {
    bool ok = true;
    QString err;
    GoodsDescr()
    {
        ensureSysadmVocabulary();
        const QStringList files{":/data/sys/sysadm.xml", ":/data/tab/kkst.xml", ":/data/tab/kstdst.xml",
                                ":/data/tab/kstopt.xml", ":/data/tab/kstoptprizn.xml",
                                goodsDataDir() + "/tables.xml", goodsDataDir() + "/jrn.xml"};
        for (const QString &name : files) {
            QFile f(name);
            if (tabDsr->xmlFileParser(&f) != 0) {
                ok = false;
                err += name + QStringLiteral(": ") + tabDsr->getErrText() + QLatin1Char('\n');
            }
        }
    }
};

inline GoodsDescr &goodsDescr()
{
    static GoodsDescr *d = new GoodsDescr();
    return *d;
}

inline QString bytesText(const QByteArray &b)
{
    QStringList l;
    for (char c : b)
        l << QString::number(quint8(c));
    return l.join(QLatin1Char(','));
}

class GoodsEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(goodsDescr().ok) << goodsDescr().err.toStdString();
        oldKesh = fileKesh;
        oldSysAdm = sysAdm;
        oldSprav = spravtov;
        oldNalogi = nalogi;
        fileKesh = &fk;
        sysAdm = &sa;
        spravtov = &st;
        nalogi = &nl;
        // The goods layout of a former test is no part of this one.
        static_cast<void>(tabDsr->removeBinTabDsr(QStringLiteral("Товары/Товары"))); // none there is as good
        sa.setKeshFileAttr();
        setUpTaxes();
    }
    void TearDown() override
    {
        static_cast<void>(tabDsr->removeBinTabDsr(QStringLiteral("Товары/Товары"))); // none there is as good
        fileKesh = oldKesh;
        sysAdm = oldSysAdm;
        spravtov = oldSprav;
        nalogi = oldNalogi;
    }

    // The main register's tax table: VAT number i in row i, register number
    // i + 100 (so 0 never stands for a found row), the rate of the name.
    void setUpTaxes()
    {
        nl.nlgNames = QStringList{"НДС по умолчанию", "НДС 20%", "НДС 10%", "НДС 0%", "НДС не облагается",
                                  "НДС 20/120%", "НДС 10/110%", "НДС 5%", "НДС 7%", "НДС 5/105%",
                                  "НДС 7/107%", "НДС 22%", "НДС 22/122%"};
        nl.nlgCount = 13;
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        nl.nlgTabDsr[0] = tabDsr->getBinTabDsr(QStringLiteral("Налоги фиск.регистратора/Налоги"));
        nl.nlgOptDsr[0] = tabDsr->getBinTabDsr(QStringLiteral("Налоги фиск.регистратора/Опции"));
        ASSERT_TRUE(nl.nlgTabDsr[0] && nl.nlgOptDsr[0]);
        nl.nlgTabFn[0] = QStringLiteral("/prm/nalogi_nlg.bin");
        nl.nlgOptFn[0] = QStringLiteral("/prm/nalogi_opt.bin");
        ASSERT_GE(fk.setFileAttr(nl.nlgTabFn[0], nl.nlgTabDsr[0]), 0);
        ASSERT_GE(fk.setFileAttr(nl.nlgOptFn[0], nl.nlgOptDsr[0]), 0);
        ASSERT_EQ(fk.creFileDflt(nl.nlgTabFn[0]), 0);
        ASSERT_EQ(fk.creFileDflt(nl.nlgOptFn[0]), 0);
        const int rates[] = {0, 2000, 1000, 0, 0, 2000, 1000, 500, 700, 500, 700, 2200, 2200};
        for (int i = 1; i < 13; ++i) {
            ASSERT_TRUE(fk.setIntToFile(nl.nlgTabFn[0], i, QStringLiteral("значение поля 'налог' для ФР"), 100 + i));
            ASSERT_TRUE(fk.setIntToFile(nl.nlgTabFn[0], i, QStringLiteral("ставка"), rates[i]));
            ASSERT_TRUE(fk.setReprToFile(nl.nlgTabFn[0], i, QStringLiteral("название"), nl.nlgNames.at(i)));
        }
    }

    // The report layout with the goods record of the layout in force.
    void resetRptLayout()
    {
        TabDsr reg;
        QFile f(goodsDataDir() + QStringLiteral("/jrn.xml"));
        ASSERT_EQ(reg.xmlFileParser(&f), 0);
        BinTabDsr *rpt = reg.getBinTabDsr(QStringLiteral("j_tovrpt"));
        ASSERT_TRUE(rpt);
        tabDsr->putBinTabDsr(rpt);
        tabDsr->putBinTabDsr(reg.getBinTabDsr(QStringLiteral("j_tovar")));
        st.tovRptDsr = rpt;
        st.kolRptFld = TabDsr::getTabFld(rpt, QStringLiteral("количество"));
        st.sumRptFld = TabDsr::getTabFld(rpt, QStringLiteral("сумма"));
        st.tovRptFld = TabDsr::getTabFld(rpt, QStringLiteral("товар"));
    }

    // Takes a test layout as the goods layout in force and starts the
    // directory over it.
    bool initWith(const QString &layout)
    {
        BinTabDsr *src = tabDsr->getBinTabDsr(layout);
        if (!src)
            return false;
        BinTabDsr *c = TabDsr::copyBinTabDsr(src);
        c->name = QStringLiteral("Товары/Товары/Конфигурация полей");
        tabDsr->putBinTabDsr(c);
        static_cast<void>(fk.setFileDsr(st.tovFn.isEmpty() ? QStringLiteral("/dat/pkm.dbt") : st.tovFn, c)); // a file not registered yet takes it when init registers it
        st.tovDsr = c;
        resetRptLayout();
        return st.init();
    }

    QByteArray goods(const QList<QPair<const char *, QString>> &values) const
    {
        QByteArray r = st.tovDsr->dfltRec;
        for (const auto &v : values)
            EXPECT_TRUE(TabDsr::reprToRec(v.second, &r, st.tovDsr, QString::fromUtf8(v.first))) << v.first;
        return r;
    }
    QString goodsFile() const { return wd.path(QStringLiteral("/dat/pkm.dbt")); }

    WorkDir wd;
    FileKesh fk;
    SysAdm sa;
    SpravTov st;
    Nalogi nl;
    FileKesh *oldKesh = nullptr;
    SysAdm *oldSysAdm = nullptr;
    SpravTov *oldSprav = nullptr;
    Nalogi *oldNalogi = nullptr;
};

} // namespace z7test

#endif
