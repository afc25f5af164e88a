// The beer-keg options come from the administrator's table "Марочные
// изделия/Кеги пива:опции": made with the defaults on a fresh install, read
// each time the desk asks.
#include "tables/FileKeshTestUtil.h"

#include "KtnTestUtil.h"
#include "marking/KtnPrd.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {

class KegOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/ktnkeg.xml"), &err)) << err.toStdString();
        wd.keep(fileKesh);
        wd.keep(sysAdm);
        fileKesh = &fk;
        sysAdm = &sa;
        sa.setKeshFileAttr();
    }

    z7test::WorkDir wd;
    FileKesh fk;
    SysAdm sa;
};

TEST_F(KegOptions, AFreshInstallMakesTheFileWithTheDefaults)
{
    const QString file = wd.path("/prm/ktn_kegopt.bin");
    ASSERT_FALSE(QFileInfo::exists(file));
    KtnPrd ktn;
    ktn.setKegPrdNmk(true);
    ktn.setTempKegPrdVol(true);
    ASSERT_TRUE(ktn.kegInit());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(ktn.kegPrdNmk);
    EXPECT_FALSE(ktn.tmpKegPrdVol);
    for (const auto &d : z7test::kKegDefaults) {
        const QString option = QString::fromUtf8(d[0]);
        SCOPED_TRACE(d[0]);
        // The file itself holds the default.
        EXPECT_EQ(fk.getReprFromFile(ktn.kegFn, 0, option, QString::fromLatin1(fmtPlain)), QString::fromUtf8(d[1]));
        EXPECT_EQ(ktn.kegPrdOpt(option), QString::fromUtf8(d[1]));
    }
    EXPECT_TRUE(ktn.ifNoKegPrdError());
    EXPECT_TRUE(ktn.ifKegOstError());
    EXPECT_FALSE(ktn.ifKegPrdVol());
}

TEST_F(KegOptions, TheAdministratorsValuesAreWhatTheDeskIsAnswered)
{
    KtnPrd ktn;
    ASSERT_TRUE(ktn.kegInit());
    const QString nokeg = QStringLiteral("кега не подключена");
    const QString journal = QStringLiteral("сжатый чек: сжатый чек в журнал");
    ASSERT_TRUE(fk.setReprToFile(ktn.kegFn, 0, nokeg, QStringLiteral("продать как немаркированный")));
    ASSERT_TRUE(fk.setReprToFile(ktn.kegFn, 0, journal, QStringLiteral("-")));
    ASSERT_TRUE(fk.setReprToFile(ktn.kegFn, 0, QStringLiteral("продажа по объёму"), QStringLiteral("+")));
    // Read on demand: no new start is needed.
    EXPECT_EQ(ktn.kegPrdOpt(nokeg), QStringLiteral("продать как немаркированный"));
    EXPECT_TRUE(ktn.ifNoKegPrdNemark());
    EXPECT_FALSE(ktn.ifNoKegPrdError());
    EXPECT_FALSE(ktn.ifKegPrdCmprChekToJrn());
    EXPECT_TRUE(ktn.ifKegPrdVol());

    // A value set for the sale in hand wins over the file.
    ktn.setKegPrdOpt(nokeg, QStringLiteral("запрос на продажу"));
    EXPECT_TRUE(ktn.ifNoKegPrdZapros());

    // Another start of the program finds the administrator's value on disk.
    FileKesh again;
    fileKesh = &again;
    SysAdm sa2;
    sysAdm = &sa2;
    sa2.setKeshFileAttr();
    KtnPrd next;
    ASSERT_TRUE(next.kegInit());
    EXPECT_EQ(next.kegPrdOpt(nokeg), QStringLiteral("продать как немаркированный"));
    EXPECT_EQ(next.kegPrdOpt(journal), QStringLiteral("-"));
}

TEST_F(KegOptions, WithoutTheTableNoKegQueryHolds)
{
    // The module before its start, or a map without the table: nothing is
    // read, so no option is set; only the per-sale flags force answers.
    KtnPrd ktn;
    sysAdm = nullptr;
    EXPECT_FALSE(ktn.kegInit());
    EXPECT_TRUE(ktn.kegFn.isEmpty());
    EXPECT_TRUE(ktn.kegPrdOpt(QStringLiteral("кега не подключена")).isEmpty());
    for (bool q : {ktn.ifKegOstError(), ktn.ifKegOstNemark(), ktn.ifKegOstZapros(), ktn.ifNoKegPrdNemark(),
                   ktn.ifNoKegPrdZapros(), ktn.ifNoKegPrdError(), ktn.ifKegPrdVol(), ktn.ifKegPrdCmprPrintPos(),
                   ktn.ifKegPrdCmprChekToJrn(), ktn.ifKegPrdCmprOneToJrn()})
        EXPECT_FALSE(q);
    ktn.setKegPrdNmk(true);
    ktn.setTempKegPrdVol(true);
    EXPECT_TRUE(ktn.ifKegOstNemark());
    EXPECT_TRUE(ktn.ifNoKegPrdNemark());
    EXPECT_TRUE(ktn.ifKegPrdVol());
    EXPECT_FALSE(ktn.ifNoKegPrdError());
    EXPECT_FALSE(ktn.ifKegOstZapros());
}

} // namespace
