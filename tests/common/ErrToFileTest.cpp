// The error-line file: lines ended by ".\r\n", rewritten at every opening,
// and nothing lost when the file cannot be opened.
#include "common/ErrToFile.h"

#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ErrToFile, LinesEndWithFullStopAndCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("err.txt");
    ASSERT_TRUE(z7test::writeBytes(path, "old contents"));
    ErrToFile e;
    e.term();  // closing before opening does nothing
    ASSERT_TRUE(e.init(path));
    e.putLine("a");
    e.putLine("b");
    e.term();
    e.term();
    EXPECT_EQ(z7test::readBytes(path), QByteArray("a.\r\nb.\r\n"));
    EXPECT_EQ(z7test::readBytes(path).size(), 8);
    e.putLine("c");  // closed: to the debug log only
    EXPECT_EQ(z7test::readBytes(path).size(), 8);
}

TEST(ErrToFile, UnopenableFileLeavesTheWriterClosed)
{
    QTemporaryDir dir;
    ErrToFile e;
    EXPECT_FALSE(e.init(dir.filePath("no/such/folder/err.txt")));
    EXPECT_FALSE(e.isOpen());
    e.putLine("кириллица");
}
