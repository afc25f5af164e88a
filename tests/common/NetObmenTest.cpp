#include "common/NetObmen.h"

#include "common/Globals.h"
#include "common/SysLog.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList *debugLines = nullptr;

void collect(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    if (debugLines)
        debugLines->append(msg);
}

// Every test starts with free channels, enforcement off and no ban, and
// collects the debug lines the claims write.
class NetObmen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static_cast<void>(ftpNetObmenEnd(QString())); // frees the channel; refused when it is free already
        static_cast<void>(httpSetBlkOn()); // the setting it replaces is not needed
        httpNetObmenFl = httpDezObmenFl = false;
        httpNetObmenName.clear();
        httpDezObmenName.clear();
        isNetZapr = false;
        debugLines = &lines;
        lines.clear();
        prev = qInstallMessageHandler(collect);
    }
    void TearDown() override
    {
        qInstallMessageHandler(prev);
        debugLines = nullptr;
        isNetZapr = false;
        static_cast<void>(httpSetBlkOn()); // the setting it replaces is not needed
    }
    bool logged(const QString &start) const
    {
        for (const QString &l : lines)
            if (l.startsWith(start))
                return true;
        return false;
    }
    QStringList lines;
    QtMessageHandler prev = nullptr;
};

} // namespace

TEST_F(NetObmen, FtpSecondClaimRefusedUntilReleased)
{
    EXPECT_TRUE(ftpNetObmenBeg("korvex"));
    EXPECT_TRUE(ftpNetObmenFl);
    EXPECT_EQ(ftpNetObmenName, "korvex");
    EXPECT_FALSE(ftpNetObmenBeg("inventory"));
    EXPECT_TRUE(logged("ftpNetObmenBeg inpr: \"korvex\" \"inventory\""));
    EXPECT_EQ(ftpNetObmenName, "korvex");

    EXPECT_TRUE(ftpNetObmenEnd("korvex"));
    EXPECT_TRUE(logged("ftpNetObmenEnd end: \"korvex\""));
    EXPECT_TRUE(ftpNetObmenBeg("inventory"));
    EXPECT_EQ(ftpNetObmenName, "inventory");
}

TEST_F(NetObmen, FtpReleaseUnderWrongNameOrWhenFree)
{
    ASSERT_TRUE(ftpNetObmenBeg("a"));
    EXPECT_TRUE(ftpNetObmenEnd("b"));
    EXPECT_TRUE(logged("ftpNetObmenEnd errnam: \"a\" \"b\""));
    EXPECT_FALSE(ftpNetObmenFl);
    EXPECT_TRUE(ftpNetObmenName.isEmpty());

    EXPECT_FALSE(ftpNetObmenEnd("b"));
    EXPECT_TRUE(logged("ftpNetObmenEnd errsta: \"b\""));
}

TEST_F(NetObmen, BanRefusesEveryChannel)
{
    static_cast<void>(httpSetBlkOff()); // the setting it replaces is not needed
    isNetZapr = true;
    EXPECT_FALSE(ftpNetObmenBeg("a"));
    EXPECT_FALSE(httpNetObmenBeg("b"));
    EXPECT_FALSE(httpDezObmenBeg("c"));
    EXPECT_FALSE(ftpNetObmenFl || httpNetObmenFl || httpDezObmenFl);
    EXPECT_TRUE(ftpNetObmenName.isEmpty() && httpNetObmenName.isEmpty() && httpDezObmenName.isEmpty());
    EXPECT_TRUE(logged("ftpNetObmenBeg zapr:"));
    EXPECT_TRUE(logged("httpNetObmenBeg zapr:"));
    EXPECT_TRUE(logged("httpDezObmenBeg zapr:"));

    isNetZapr = false;
    EXPECT_TRUE(ftpNetObmenBeg("a"));
}

TEST_F(NetObmen, HttpClaimsOnlyWhileEnforced)
{
    // Not enforced: everyone may exchange and nothing is recorded.
    EXPECT_TRUE(httpNetObmenBeg("copy"));
    EXPECT_TRUE(httpNetObmenBeg("other"));
    EXPECT_FALSE(httpNetObmenFl);
    httpNetObmenFl = true;   // left from an enforced period
    EXPECT_TRUE(httpNetObmenEnd("copy"));
    EXPECT_TRUE(httpNetObmenFl);
    httpNetObmenFl = false;
    EXPECT_TRUE(lines.isEmpty());

    // A report enforces them and restores the setting afterwards.
    const bool prev = httpSetBlkOff();
    EXPECT_FALSE(prev);
    EXPECT_TRUE(httpNetBlkOffFl);
    EXPECT_TRUE(httpNetObmenBeg("copy"));
    EXPECT_FALSE(httpNetObmenBeg("other"));
    EXPECT_TRUE(httpDezObmenBeg("bonus"));   // a channel of its own
    EXPECT_FALSE(httpDezObmenBeg("bonus2"));
    EXPECT_TRUE(logged("httpDezObmenBeg inpr: \"bonus\" \"bonus2\""));
    EXPECT_TRUE(httpNetObmenEnd("copy"));
    EXPECT_FALSE(httpNetObmenEnd("copy"));
    EXPECT_TRUE(logged("httpNetObmenEnd errsta: \"copy\""));
    EXPECT_TRUE(httpDezObmenEnd("bonus"));
    EXPECT_TRUE(httpSetBlkParm(prev));
    EXPECT_FALSE(httpNetBlkOffFl);
    EXPECT_FALSE(httpSetBlkOn());
}
