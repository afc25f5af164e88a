// The commit of a QSaveFile that takes only a whole new file, against a disk
// that fills while the bytes are written and one that fills when the buffer
// goes out at the end.
#include "common/SaveFileCommit.h"

#include "support/FsyncLog.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {

struct Way {
    const char *what;
    int bytes;         // written in one go
    quint64 room;      // what the disk takes
};
const Way ways[] = {
    {"the disk fills at the write", 64 * 1024, 4096},
    {"the disk fills at the flush", 100, 16},
};

// Writes the bytes over the file in pieces, as a writer that leaves the
// check to the commit does, with the disk given room; the commit's answer.
bool save(const QString &path, int bytes, quint64 room)
{
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    z7test::FileSizeLimit full(room);
    for (int done = 0; done < bytes; done += 10)
        static_cast<void>(f.write(QByteArray(qMin(10, bytes - done), 'n'))); // the commit is what is checked
    return commitWhole(f);
}

} // namespace

TEST(SaveFileCommit, AFullDiskKeepsTheOldFile)
{
    for (const Way &w : ways) {
        SCOPED_TRACE(w.what);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("t.bin"));
        ASSERT_TRUE(z7test::writeBytes(path, "old"));
        EXPECT_FALSE(save(path, w.bytes, w.room));
        EXPECT_EQ(z7test::readBytes(path), QByteArray("old"));
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.bin")});
    }
}

// A whole write takes the name, and the name is on the disk (the folder
// synced after the rename) when the commit answers.
TEST(SaveFileCommit, AWholeWriteIsPutInPlace)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("t.bin"));
    ASSERT_TRUE(z7test::writeBytes(path, "old"));
    QStringList steps;
    {
        z7test::FsyncLog log;
        EXPECT_TRUE(save(path, 100, 1 << 20));
        steps = log.steps();
    }
    EXPECT_EQ(z7test::readBytes(path), QByteArray(100, 'n'));
    const QString real = QFileInfo(path).canonicalFilePath();
    const int renamed = steps.indexOf(QStringLiteral("rename ") + real);
    ASSERT_GE(renamed, 0) << steps.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(steps.mid(renamed + 1).contains(QStringLiteral("sync ") + QFileInfo(real).path()))
        << steps.join(QLatin1Char(' ')).toStdString();
    QSaveFile closed(path);
    EXPECT_FALSE(commitWhole(closed));
}
