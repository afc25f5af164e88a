// The marking module made at start-up reads the administrator's keg options.
#include "TermTablesEnv.h"

#include "marking/KtnPrd.h"

#include <QFile>

namespace {

class KtnStart : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        // The keg options description before the map is bound to the files.
        static const bool parsed = [] {
            QFile f(QStringLiteral(":/data/tab/ktnkeg.xml"));
            return termDescr().ok && tabDsr->xmlFileParser(&f) == 0;
        }();
        ASSERT_TRUE(parsed);
        TermTablesEnv::SetUp();
        saved = pktnprd;
        pktnprd = nullptr;
    }
    void TearDown() override
    {
        pktnprd = saved;
        TermTablesEnv::TearDown();
    }
    KtnPrd *saved = nullptr;
};

} // namespace

TEST_F(KtnStart, TheLoaderMakesTheModuleOverTheKegOptionsFile)
{
    const QString nokeg = QStringLiteral("кега не подключена");
    {
        SysLoad loader;
        loader.dkKtn();
        ASSERT_TRUE(pktnprd);
        EXPECT_TRUE(QFile::exists(wd.path("/prm/ktn_kegopt.bin")));
        ASSERT_TRUE(fk.setReprToFile(pktnprd->kegFn, 0, nokeg, QStringLiteral("запрос на продажу")));
        EXPECT_TRUE(pktnprd->ifNoKegPrdZapros());
    }
    EXPECT_EQ(pktnprd, nullptr) << "the module goes with the loader";
}
