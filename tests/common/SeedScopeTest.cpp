// The filling of a new folder as one batch: the mark names what the folder
// held before, a filling cut short is undone down to that, and a finished
// one leaves no mark.
#include "common/SeedScope.h"

#include "common/FileUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(SeedScope, ACutFillingIsUndoneToWhatWasThereAndAFinishedOneLeavesNoMark)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.filePath(QStringLiteral("prm"));
    const QString mark = tmp.filePath(QStringLiteral(".mark"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(saveFileWhole(folder + QStringLiteral("/kst.xml"), "<old/>"));
    EXPECT_FALSE(SeedScope::unfinished(mark));
    EXPECT_TRUE(SeedScope::close()); // none open

    ASSERT_TRUE(SeedScope::open(folder, mark));
    EXPECT_TRUE(SeedScope::unfinished(mark));
    EXPECT_TRUE(SeedScope::takes(folder + QStringLiteral("//new.kfg")));
    EXPECT_FALSE(SeedScope::takes(tmp.filePath(QStringLiteral("other/new.kfg"))));
    ASSERT_TRUE(saveFileWhole(folder + QStringLiteral("/new.kfg"), "new"));
    ASSERT_TRUE(saveFileWhole(folder + QStringLiteral("/kst.xml"), "<changed/>"));
    EXPECT_EQ(baFromFileOpt(folder + QStringLiteral("/new.kfg")).value_or("<missing>"), QByteArray("new"));
    // as a cut leaves it: the scope never closed, a half file beside
    ASSERT_TRUE(saveFileWhole(folder + QStringLiteral("/half.bin"), QByteArray()));
    ASSERT_TRUE(SeedScope::undo(folder, mark));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("kst.xml")});
    EXPECT_EQ(baFromFileOpt(folder + QStringLiteral("/kst.xml")).value_or("<missing>"), QByteArray("<changed/>"));

    ASSERT_TRUE(saveFileWhole(folder + QStringLiteral("/new.kfg"), "new"));
    ASSERT_TRUE(SeedScope::close());
    EXPECT_FALSE(SeedScope::unfinished(mark));
    EXPECT_FALSE(SeedScope::takes(folder + QStringLiteral("/more.kfg")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{QStringLiteral("kst.xml"), QStringLiteral("new.kfg")}));
}

// The files the filling made are known as such until the close (a cut
// filling removes them), those the folder held before never are.
TEST(SeedScope, TheFilesAFillingMadeAreKnownUntilTheClose)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.filePath(QStringLiteral("prm"));
    const QString mark = tmp.filePath(QStringLiteral(".mark"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString old = folder + QStringLiteral("/old.kfg");
    const QString made = folder + QStringLiteral("/made.kfg");
    ASSERT_TRUE(saveFileWhole(old, "old"));
    ASSERT_TRUE(SeedScope::open(folder, mark));
    ASSERT_TRUE(saveFileWhole(made, "made"));
    ASSERT_TRUE(saveFileWhole(old, "changed"));
    EXPECT_TRUE(SeedScope::isMade(made));
    EXPECT_TRUE(SeedScope::isMade(folder + QStringLiteral("//made.kfg")));
    EXPECT_FALSE(SeedScope::isMade(old));
    // made again whole, still the filling's
    ASSERT_TRUE(saveFileWhole(made, "made again"));
    EXPECT_TRUE(SeedScope::isMade(made));
    ASSERT_TRUE(SeedScope::undo(folder, mark));
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(baFromFileOpt(old).value_or("<missing>"), QByteArray("changed"));
    ASSERT_TRUE(saveFileWhole(made, "made"));
    ASSERT_TRUE(SeedScope::close());
    EXPECT_FALSE(SeedScope::isMade(made));
    EXPECT_FALSE(SeedScope::unfinished(mark));
}
