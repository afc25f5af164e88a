// A file kept open from line to line: the lines go to the file now at the
// name, whatever happened to the one held.

#include <gtest/gtest.h>

#include "common/KeptFile.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

void put(KeptFile *k, const char *line)
{
    QFile *f = k->open(QIODevice::WriteOnly | QIODevice::Append);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->write(line), qint64(qstrlen(line)));
    ASSERT_TRUE(f->flush());
}

TEST(KeptFileTest, LinesGoToTheFileAtTheNameAfterItWasRemovedRenamedOrReplaced)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tape.txt"));
    KeptFile k;
    k.setFileName(name);
    put(&k, "1\n");
    const int fd = k.open(QIODevice::WriteOnly | QIODevice::Append)->handle();
    put(&k, "2\n");
    // held open: the same descriptor, the lines there as they are written
    EXPECT_EQ(k.open(QIODevice::WriteOnly | QIODevice::Append)->handle(), fd);
    EXPECT_EQ(z7test::readBytes(name), QByteArray("1\n2\n"));

    ASSERT_TRUE(QFile::remove(name));
    put(&k, "3\n");
    EXPECT_EQ(z7test::readBytes(name), QByteArray("3\n"));

    const QString moved = dir.filePath(QStringLiteral("day.txt"));
    ASSERT_TRUE(QFile::rename(name, moved));
    put(&k, "4\n");
    EXPECT_EQ(z7test::readBytes(moved), QByteArray("3\n"));
    EXPECT_EQ(z7test::readBytes(name), QByteArray("4\n"));

    ASSERT_TRUE(z7test::writeBytes(name, "new\n"));
    put(&k, "5\n");
    EXPECT_EQ(z7test::readBytes(name), QByteArray("new\n5\n"));

    // another name: the lines go there
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    k.setFileName(other);
    put(&k, "6\n");
    EXPECT_EQ(z7test::readBytes(other), QByteArray("6\n"));
    EXPECT_EQ(z7test::readBytes(name), QByteArray("new\n5\n"));
}

TEST(KeptFileTest, AFileThatCannotBeOpenedGivesNone)
{
    QTemporaryDir dir;
    KeptFile k;
    EXPECT_EQ(k.open(QIODevice::WriteOnly | QIODevice::Append), nullptr);
    k.setFileName(dir.filePath(QStringLiteral("no/such/folder/tape.txt")));
    EXPECT_EQ(k.open(QIODevice::WriteOnly | QIODevice::Append), nullptr);
    EXPECT_FALSE(k.isOpen());
}

} // namespace
