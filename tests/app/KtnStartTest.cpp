// The loader makes and starts the marking module over the built-in tables.
#include "marking/KtnEnv.h"

#include "app/SysLoad.h"

#include <QFile>

namespace {

class KtnStart : public z7test::KtnEnv
{
protected:
    void SetUp() override
    {
        KtnEnv::SetUp();
        // Cleared after the base set-up, so a non-null pointer in the test can only have come from
        // the loader.
        pktnprd = nullptr;
    }
};

} // namespace

TEST_F(KtnStart, TheLoaderStartsTheModuleOverTheBuiltInTables)
{
    const QString nokeg = QStringLiteral("кега не подключена");
    {
        // The block ends the loader's life before the last check.
        SysLoad loader;
        EXPECT_TRUE(loader.dkKtn());
        ASSERT_TRUE(pktnprd);
        EXPECT_EQ(pktnprd->flAll, m.model.getTvlTip(QStringLiteral("KTNALL")));
        for (const char *f : {"/prm/ktn_optprd.bin", "/prm/ktn_kegopt.bin", "/prm/ktn_errmsg.bin", "/prm/ktn_smnrpt.bin"})
            EXPECT_TRUE(QFile::exists(g.path(QString::fromLatin1(f)))) << f;
        EXPECT_TRUE(pktnprd->ifNoKegPrdError()) << "the default of a fresh install";
        // Changes record 0 of the module's own settings file while the module runs; the next check
        // expects the new answer with no restart in between.
        ASSERT_TRUE(fk.setReprToFile(pktnprd->kegFn, 0, nokeg, QStringLiteral("запрос на продажу")));
        EXPECT_TRUE(pktnprd->ifNoKegPrdZapros());
    }
    EXPECT_EQ(pktnprd, nullptr) << "the module goes with the loader";
}
