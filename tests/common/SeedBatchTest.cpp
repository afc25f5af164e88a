// New files written as one batch: none of them under its name before the
// commit, all of them whole after it, and nothing left of a batch that was
// never committed.
#include "common/SeedBatch.h"

#include "common/FileUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SeedBatch, NamesAppearOnlyAtTheCommitAndAnUncommittedBatchLeavesNothing)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("a/b")));
    const QString one = tmp.filePath(QStringLiteral("a/one.xml"));
    const QString two = tmp.filePath(QStringLiteral("a/b/two.txt"));
    {
        SeedBatch cut;
        ASSERT_TRUE(cut.add(one, "first"));
        ASSERT_TRUE(cut.add(two, QByteArray()));
        // cut before the commit: no target, only the temporaries
        EXPECT_FALSE(QFileInfo::exists(one));
        EXPECT_FALSE(QFileInfo::exists(two));
        EXPECT_TRUE(QFileInfo::exists(saveTempName(one)));
    }
    EXPECT_FALSE(QFileInfo::exists(saveTempName(one)));
    EXPECT_FALSE(QFileInfo::exists(saveTempName(two)));

    SeedBatch batch;
    ASSERT_TRUE(batch.add(one, "first"));
    ASSERT_TRUE(batch.add(two, QByteArray(70000, 'x'), 0640));
    EXPECT_EQ(batch.size(), 2);
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(read(one), QByteArray("first"));
    EXPECT_EQ(read(two), QByteArray(70000, 'x'));
    EXPECT_EQ(int(QFileInfo(two).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup)),
              int(QFileDevice::ReadGroup));
    EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("a"))).entryList(QDir::Files), QStringList{QStringLiteral("one.xml")});
}

TEST(SeedBatch, AFolderThatIsNotThereFailsTheAddAndTheRestStillCommits)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    SeedBatch batch;
    EXPECT_FALSE(batch.add(tmp.filePath(QStringLiteral("none/x.xml")), "x"));
    ASSERT_TRUE(batch.add(tmp.filePath(QStringLiteral("y.xml")), "y"));
    ASSERT_TRUE(batch.commit());
    EXPECT_EQ(read(tmp.filePath(QStringLiteral("y.xml"))), QByteArray("y"));
}
