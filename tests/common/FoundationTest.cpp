/*
 * Checks the small helpers in common/ for delimited lines, number texts, flag files, disk and
 * memory figures, MD5 lists and folder removal. Pure functions are compared with literal results.
 * File helpers work inside a temporary folder of the test's own, filled through writeBytes and
 * deleted when the test ends. The tests share no state, but the steps within the flag file and
 * folder removal tests build on each other and must keep their order.
 */
#include <gtest/gtest.h>

#include "common/CsvLine.h"
#include "common/MFilesWorks.h"
#include "common/MMemoryWorks.h"
#include "common/MNumbersWorks.h"
#include "common/MPathWorks.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

using z7test::writeBytes;

// Turns string literals into the list type the decoder returns, so that EXPECT_EQ compares whole
// lists. Each literal is read up to its terminating zero.
QList<QByteArray> fields(std::initializer_list<const char *> list)
{
    QList<QByteArray> out;
    for (const char *s : list)
        out << QByteArray(s);
    return out;
}

} // namespace

TEST(CsvLineTest, DecodesFields)
{
    // An empty field between delimiters is kept, but a delimiter at the end opens no further
    // field: "a;b;" gives two fields, not three. The delimiter ";;" still splits at a single
    // semicolon. Byte 0x11 stands for a line break inside a field. In "x\x11y" the y ends the hex
    // escape; a letter from a to f there would become part of it.
    const struct {
        const char *line;
        const char *delimiter;
        QList<QByteArray> expect;
    } cases[] = {
        {"a;;\"b\"\"c\";d", ";", fields({"a", "", "b\"c", "d"})},
        {"a;b;", ";", fields({"a", "b"})},
        {"a;b", ";;", fields({"a", "b"})},
        {"a,b,\"c\"", ",", fields({"a", "b", "c"})},
        {"x\x11y;z", ";", fields({"x\r\ny", "z"})},
        {"\"one;two\";three", ";", fields({"one;two", "three"})},
        {"a;\"b;c\"", ";", fields({"a", "b;c"})},
        {"\"\";x", ";", fields({"", "x"})},
        {"", ";", fields({})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodeDelimiterString(QByteArray(c.line), QString::fromLatin1(c.delimiter)), c.expect) << c.line;

    // A doubled quote becomes one and a lone quote is dropped, so a""b"c turns into a"bc.
    EXPECT_EQ(doubleToSingleChar('"', QByteArray("a\"\"b\"c")), QByteArray("a\"bc"));
    EXPECT_EQ(csvToLineFeeds(QByteArray("\x11")), QByteArray("\r\n"));
    // Positions count from 1, which leaves 0 free to mean that there is no such character.
    EXPECT_EQ(singlePos('"', QByteArray("ab\"")), 3);
    EXPECT_EQ(singlePos('"', QByteArray("ab")), 0);
}

TEST(MNumbersWorksTest, Texts)
{
    EXPECT_EQ(MNumbersWorks::getFixedNumberToString(7, 3, QLatin1Char('0')), QStringLiteral("007"));
    // A number longer than the count loses its leading digits: 12345 in 3 places is 345. A count
    // of 0 leaves it whole.
    EXPECT_EQ(MNumbersWorks::getFixedNumberToString(12345, 3, QLatin1Char('0')), QStringLiteral("345"));
    EXPECT_EQ(MNumbersWorks::getFixedNumberToString(12345, 0, QLatin1Char('0')), QStringLiteral("12345"));
    // counts without a 64-bit power of ten keep every digit
    EXPECT_EQ(MNumbersWorks::getFixedNumberToString(12345, -1, QLatin1Char('0')), QStringLiteral("12345"));
    EXPECT_EQ(MNumbersWorks::getFixedNumberToString(12345, 20, QLatin1Char('0')), QStringLiteral("00000000000000012345"));
    // The value is first turned into minor units: 12.345 with two fraction digits is 1234.5,
    // rounded to 1235. The width of 1 does not cut it, while below a width of 4 cuts 12340 to
    // 2340.
    EXPECT_EQ(MNumbersWorks::getFloatNumberToString(12.345, 1, 2), QStringLiteral("1235"));
    // values beyond 32 bits of minor units are not wrapped
    EXPECT_DOUBLE_EQ(MNumbersWorks::roundToFractSize(30000000.004, 2), 30000000.0);
    EXPECT_EQ(MNumbersWorks::getIntPart(30000000.5, 0), 30000001);
    EXPECT_EQ(MNumbersWorks::getFloatNumberToString(12.345, 6, 2), QStringLiteral("001235"));
    EXPECT_EQ(MNumbersWorks::getFloatNumberToString(123.4, 4, 2), QStringLiteral("2340"));
    // The fraction comes without the sign of the number.
    EXPECT_EQ(MNumbersWorks::getFractPart(-1.25, 2), 25);
    EXPECT_EQ(MNumbersWorks::getFractPartNotNullToString(0.05, 2), QStringLiteral("5"));
    EXPECT_EQ(MNumbersWorks::getFractPartToString(0.05, 2), QStringLiteral("05"));
    EXPECT_EQ(MNumbersWorks::getFractPartToString(3.0, 0), QString());
    // Halves round upwards, not away from zero: 2.5 gives 3 but -2.5 gives -2.
    EXPECT_DOUBLE_EQ(MNumbersWorks::roundToFractSize(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(MNumbersWorks::roundToFractSize(-2.5, 0), -2.0);
    EXPECT_EQ(MNumbersWorks::getIntPart(-12.7, 0), 13);
    EXPECT_EQ(MNumbersWorks::getSignToString(-0.5), QStringLiteral("-"));
    EXPECT_EQ(MNumbersWorks::getSign(1.0), 0);
    // Blanks are dropped even between digits, and a comma serves as the decimal point. Text that
    // is no number gives 0.
    EXPECT_DOUBLE_EQ(MNumbersWorks::setDoubleFromString(QStringLiteral(" 1 234,5 ")), 1234.5);
    EXPECT_DOUBLE_EQ(MNumbersWorks::setDoubleFromString(QStringLiteral("abc")), 0.0);
}

TEST(MFilesWorksTest, FlagFiles)
{
    QTemporaryDir tmp;
    // One QFileInfo is used while the file appears, changes and goes. QFileInfo caches what it
    // learns, so the helpers must answer from the disk and not from an earlier look.
    const QFileInfo flag(tmp.filePath(QStringLiteral("flag")));
    // A missing file gives -1, which keeps it apart from a stored count of 0.
    EXPECT_EQ(MFilesWorks::readCountFromFlagFile(flag), -1);
    EXPECT_FALSE(MFilesWorks::checkFlagFileState(flag, QString()));

    // Just the first line counts, with the blanks around it trimmed.
    writeBytes(flag.absoluteFilePath(), QByteArray("  12  \nrest"));
    EXPECT_EQ(MFilesWorks::readCountFromFlagFile(flag), 12);
    writeBytes(flag.absoluteFilePath(), QByteArray("12a\n"));
    EXPECT_EQ(MFilesWorks::readCountFromFlagFile(flag), -1);
    EXPECT_TRUE(MFilesWorks::writeCountFromFlagFile(flag, 42));
    EXPECT_EQ(MFilesWorks::readCountFromFlagFile(flag), 42);

    // Leading blanks and letter case do not matter, but a later word such as "done" is no match.
    // An empty state asks merely whether the file exists.
    EXPECT_TRUE(MFilesWorks::createFlagFile(flag, QStringLiteral("  OK   done")));
    EXPECT_TRUE(MFilesWorks::checkFlagFileState(flag, QStringLiteral("ok")));
    EXPECT_TRUE(MFilesWorks::checkFlagFileState(flag, QString()));
    EXPECT_FALSE(MFilesWorks::checkFlagFileState(flag, QStringLiteral("done")));

    EXPECT_TRUE(MFilesWorks::removeFlagFile(flag));
    EXPECT_FALSE(MFilesWorks::removeFlagFile(flag));
    // The flag was removed just above, so the two line feeds counted below come from these two
    // calls alone.
    EXPECT_TRUE(MFilesWorks::createFlagFile(flag, QString()));
    EXPECT_TRUE(MFilesWorks::createFlagFile(flag, QString()));
    QFile f(flag.absoluteFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), 2); // time stamps are appended

    EXPECT_EQ(MFilesWorks::getLocalSettingsFileName(QFileInfo(QStringLiteral("/x/a.ini"))).absoluteFilePath(),
              QStringLiteral("/x/a.local.ini"));
}

TEST(MFilesWorksTest, SpaceAndMemory)
{
    QTemporaryDir tmp;
    EXPECT_EQ(MFilesWorks::getFreeSpace(tmp.filePath(QStringLiteral("no/such/folder"))), 0);
    EXPECT_EQ(MFilesWorks::getTotalSpace(tmp.filePath(QStringLiteral("no/such/folder"))), 0);
    EXPECT_GT(MFilesWorks::getFreeSpace(tmp.path()), 0);
    EXPECT_GE(MFilesWorks::getTotalSpace(tmp.path()), MFilesWorks::getFreeSpace(tmp.path()));

    // Values in kB are divided by 1024 and rounded down: 2048000 gives 2000 and 1025 gives 1.
    // Names match in any letter case, and a missing name gives 0.
    const QStringList lines{QStringLiteral("MemTotal:        2048000 kB"), QStringLiteral("memfree: 1025 kB")};
    EXPECT_EQ(MMemoryWorks::memoryValue(lines, QStringLiteral("MemTotal:")), 2000);
    EXPECT_EQ(MMemoryWorks::memoryValue(lines, QStringLiteral("MemFree:")), 1);
    EXPECT_EQ(MMemoryWorks::memoryValue(lines, QStringLiteral("SwapTotal:")), 0);
    EXPECT_GT(MMemoryWorks::GetTotalMemory(), 0);
}

TEST(MFilesWorksTest, ChecksumList)
{
    QTemporaryDir tmp;
    writeBytes(tmp.filePath(QStringLiteral("data.bin")), QByteArray("payload"));
    const QByteArray sum = QCryptographicHash::hash("payload", QCryptographicHash::Md5).toHex();
    // The list names data.bin without a path, so it has to be looked up beside the list, not in
    // the current folder.
    writeBytes(tmp.filePath(QStringLiteral("good.md5")), sum + "  data.bin\n");
    writeBytes(tmp.filePath(QStringLiteral("bad.md5")), QByteArray(32, '0') + "  data.bin\n");
    EXPECT_TRUE(MFilesWorks::checkMD5Sum(QFileInfo(tmp.filePath(QStringLiteral("good.md5")))));
    EXPECT_FALSE(MFilesWorks::checkMD5Sum(QFileInfo(tmp.filePath(QStringLiteral("bad.md5")))));
    EXPECT_FALSE(MFilesWorks::checkMD5Sum(QFileInfo(tmp.filePath(QStringLiteral("missing.md5")))));
}

TEST(MPathWorksTest, RemoveDir)
{
    QTemporaryDir tmp;
    QDir root(tmp.path());
    root.mkpath(QStringLiteral("top/a/b"));
    writeBytes(tmp.filePath(QStringLiteral("top/a/b/f")), QByteArray("x"));
    writeBytes(tmp.filePath(QStringLiteral("top/g")), QByteArray("x"));
    writeBytes(tmp.filePath(QStringLiteral("outside")), QByteArray("x"));
    // The link inside the tree points to a file beside it. Removal must delete the link itself and
    // leave its target.
    QFile::link(tmp.filePath(QStringLiteral("outside")), tmp.filePath(QStringLiteral("top/link")));
    // With false the folder is emptied but stays; the later call with true removes the folder as
    // well.
    MPathWorks::removeDir(QDir(tmp.filePath(QStringLiteral("top"))), false);
    EXPECT_TRUE(root.exists(QStringLiteral("top")));
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("top"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty());
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("outside"))));
    MPathWorks::removeDir(QDir(tmp.filePath(QStringLiteral("top"))), true);
    EXPECT_FALSE(root.exists(QStringLiteral("top")));
}
