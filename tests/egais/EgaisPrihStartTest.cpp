// Start-up of the waybill module: its folder, options and act templates.
#include "egais/EgaisPrihEnv.h"

#include "common/Globals.h"

using namespace z7test;

namespace {

// The descriptions are loaded and the peer set, but the module is not started here: each test
// first writes its options or takes a template away, then calls startBoth() and makeModule()
// itself.
class EgaisPrihStartTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadDescriptions());
        pointAtPeer();
    }
};

} // namespace

TEST_F(EgaisPrihStartTest, FolderAndOptions)
{
    const QString opts = QStringLiteral("Опции приёма накладных");
    // Options are written before the start, as the module's fields are compared with them right
    // after it is made. 400 and -1 both end as 0 days, while 30 is taken as it is.
    setField(opts, QStringLiteral("автомат. архивация подтверждённых накладных"), QStringLiteral("400"));
    setField(opts, QStringLiteral("автомат. архивация накладных, независимо от состояний"), QStringLiteral("-1"));
    setField(opts, QStringLiteral("автомат. удаление неиспользованных файлов"), QStringLiteral("30"));
    setField(opts, QStringLiteral("ручная установка признака проверки марки"), QStringLiteral("+"));
    ASSERT_TRUE(startBoth());
    ASSERT_FALSE(QFileInfo::exists(glob.prhDir));
    ASSERT_TRUE(makeModule());
    EXPECT_TRUE(QFileInfo::exists(glob.prhDir));
    EXPECT_TRUE(logged(QStringLiteral("Папка <%1> создана").arg(glob.prhDir)));
    EXPECT_EQ(prih->dniArhPodtv, 0);
    EXPECT_EQ(prih->dniArhVse, 0);
    EXPECT_EQ(prih->dniUdalFiles, 30);
    EXPECT_TRUE(prih->ruchProvMarki);
    EXPECT_FALSE(prih->podtvVvod);
    // The test writes no such option, and the "-" handed in as second argument comes back.
    EXPECT_EQ(prih->getOption(QStringLiteral("подтверждать ввод"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(prih->wbMask, QStringLiteral("WAYBILL*.txt"));
    EXPECT_EQ(prih->fbMask, QStringLiteral("FORM2REGINFO*.txt"));
    EXPECT_TRUE(prih->obrAktPos.contains(QStringLiteral("<wa:MarkInfo>")));
    EXPECT_TRUE(prih->obrAkt.contains(QStringLiteral("%transport")));
}

TEST_F(EgaisPrihStartTest, ActTemplates)
{
    ASSERT_TRUE(startBoth());
    // A missing template is logged in each case, but the first two let the module start and the
    // last two stop it.
    const struct {
        const char *missing;
        bool starts;
    } cases[] = {{"akt_pos.txt", true}, {"akt_transport.txt", true}, {"akt.txt", false}, {"akt_marka_v3.txt", false}};
    const QString dir = srabPath + QStringLiteral("/egais/");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.missing);
        const QString fn = dir + QLatin1String(c.missing);
        // The template is put back after the case, so that the next start lacks one file and no
        // more.
        const QByteArray keep = readBytes(fn);
        ASSERT_TRUE(QFile::remove(fn));
        SysLog::loadMsgList.clear();
        EXPECT_EQ(makeModule(), c.starts);
        EXPECT_TRUE(logged(QStringLiteral("В папке <egais> нет файла <%1>.").arg(QLatin1String(c.missing))));
        writeBytes(fn, keep);
    }
}
