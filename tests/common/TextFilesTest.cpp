#include <gtest/gtest.h>
#include "common/ForeignLimits.h"

#include "common/FileUtils.h"
#include "common/TextFiles.h"
#include "common/TextStream.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <string>

namespace {

using z7test::FileReadFails;
using z7test::readBytes;
using z7test::writeBytes;

class TextFilesTest : public ::testing::Test
{
protected:
    QString path(const char *name) const { return tmp.filePath(QString::fromLatin1(name)); }
    QTemporaryDir tmp;
};

} // namespace

TEST_F(TextFilesTest, ReadersKeepOrDropLineEnds)
{
    writeBytes(path("a.txt"), QByteArray("  first \r\nsecond\r\n\t third\n"));
    EXPECT_EQ(readAllFile(path("a.txt")), QStringLiteral("  first \r\nsecond\r\n\t third\n"));
    QFile file(path("a.txt"));
    EXPECT_EQ(readAllFile(&file), QStringLiteral("  first \r\nsecond\r\n\t third\n"));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readPervStr(path("a.txt")), QStringLiteral("first"));

    bool ok = false;
    EXPECT_EQ(readLineNum(path("a.txt"), 0, &ok), QStringLiteral("first"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(readLineNum(path("a.txt"), 2, &ok), QStringLiteral("third"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(readLineNum(path("a.txt"), 3, &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(readLineNum(path("a.txt"), -1, &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(readLineNum(path("missing.txt"), 0, &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_EQ(readAllFile(path("missing.txt")), QString());
    EXPECT_EQ(readPervStr(path("missing.txt")), QString());
}

TEST_F(TextFilesTest, LastLine)
{
    int last = 99;
    bool ok = false;
    writeBytes(path("e.txt"), QByteArray("a\nb\n\n"));
    EXPECT_EQ(readLastLine(path("e.txt"), last, ok), QString());
    EXPECT_EQ(last, 2);
    EXPECT_TRUE(ok);

    writeBytes(path("n.txt"), QByteArray("a\r\n b "));
    EXPECT_EQ(readLastLine(path("n.txt"), last, ok), QStringLiteral("b"));
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(ok);

    writeBytes(path("z.txt"), QByteArray());
    last = 7;
    EXPECT_EQ(readLastLine(path("z.txt"), last, ok), QString());
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(ok);
    last = 7;
    readLastLine(path("missing.txt"), last, ok);
    EXPECT_EQ(last, 0);
    EXPECT_FALSE(ok);
}

// A walk over a file that fails to read midway ends there, and the stream
// tells it from the file's end; read whole, the same walk ends without it.
TEST_F(TextFilesTest, AWalkEndsAtAReadThatFailsAndSaysSo)
{
    const QByteArray text = "first\nsecond\nthird\n";
    ASSERT_TRUE(writeBytes(path("t.txt"), text));
    // Up to 100 lines: a walk that would not end stops there.
    const auto ownWalk = [](QFile *f, int *lines) {
        TextStream ts(f, 3);
        for (*lines = 0; !ts.atEnd() && *lines < 100; ++*lines)
            static_cast<void>(ts.readLine()); // the count of lines is what is looked at
        return ts.readFailed();
    };
    const auto bareWalk = [](QFile *f, int *lines) {
        QTextStream ts(f);
        for (*lines = 0; !textAtEnd(ts) && *lines < 100; ++*lines)
            static_cast<void>(ts.readLine()); // the count of lines is what is looked at
        return textReadFailed(ts);
    };
    const auto fileWalk = [](QFile *f, int *lines) {
        for (*lines = 0; !textAtEnd(*f) && *lines < 100; ++*lines)
            static_cast<void>(f->readLine()); // the count of lines is what is looked at
        return textReadFailed(*f);
    };
    const auto ownAll = [](QFile *f, int *lines) {
        TextStream ts(f, 3);
        *lines = ts.readAll().count(QLatin1Char('\n'));
        return ts.readFailed() && ts.atEnd();
    };
    const struct {
        const char *what;
        std::function<bool(QFile *, int *)> walk;
    } walks[] = {{"TextStream", ownWalk}, {"QTextStream", bareWalk}, {"QFile", fileWalk}, {"readAll", ownAll}};
    for (const auto &w : walks) {
        for (const quint64 cut : {quint64(0), quint64(6), quint64(9)}) {
            SCOPED_TRACE(std::string(w.what) + " cut at " + std::to_string(cut));
            QFile f(path("t.txt"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            int lines = -1;
            bool failed = false;
            {
                FileReadFails bad(path("t.txt"), cut);
                ASSERT_TRUE(bad.ready());
                failed = w.walk(&f, &lines);
            }
            EXPECT_TRUE(failed);
            EXPECT_LE(lines, 2);
        }
        SCOPED_TRACE(std::string(w.what) + " read whole");
        QFile f(path("t.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int lines = -1;
        EXPECT_FALSE(w.walk(&f, &lines));
        EXPECT_EQ(lines, 3);
    }
}

// A file that fails to read midway gives its readers no part for the whole:
// each answers as for a file it could not read.
TEST_F(TextFilesTest, ReadersOfAFileThatReadsShortGiveNothing)
{
    const QByteArray text = "first\nsecond\nthird\n";
    ASSERT_TRUE(writeBytes(path("t.txt"), text));
    const QString name = path("t.txt");
    const struct {
        const char *what;
        std::function<bool()> gives;  // true: the reader gave some text
    } cases[] = {
        {"readAllFile", [&] { return !readAllFile(name).isEmpty(); }},
        {"readLineNum", [&] {
             bool ok = false;
             const QString line = readLineNum(name, 1, &ok);
             return ok || !line.isEmpty();
         }},
        {"readLastLine", [&] {
             int last = -1;
             bool ok = false;
             const QString line = readLastLine(name, last, ok);
             return ok || !line.isEmpty();
         }},
        {"getFile", [&] {
             QStringList lines{QStringLiteral("old")};
             return getFile(name, &lines) || !lines.isEmpty();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.gives());
        bool gives = true;
        {
            FileReadFails bad(name, 9);
            ASSERT_TRUE(bad.ready());
            gives = c.gives();
        }
        EXPECT_FALSE(gives);
    }
}

TEST_F(TextFilesTest, WritersInCodePages)
{
    const QString text = QStringLiteral("\u0416\u0443\u0440\u043d\u0430\u043b\r\n");
    EXPECT_TRUE(strToFile(path("w.txt"), text, 1));
    EXPECT_EQ(readBytes(path("w.txt")), QByteArray::fromHex("c6f3f0ede0eb0d0a"));
    EXPECT_EQ(readAllFile(path("w.txt"), 1), text);
    EXPECT_TRUE(strToFile(path("i.txt"), text, 2));
    EXPECT_EQ(readBytes(path("i.txt")), QByteArray::fromHex("86e3e0ada0ab0d0a"));

    EXPECT_TRUE(strToFile(path("w.txt"), QString()));
    EXPECT_EQ(readBytes(path("w.txt")), QByteArray());
    EXPECT_FALSE(strToFile(path("no/such/dir.txt"), text));

    QStringList lines{QStringLiteral("one"), QStringLiteral("\u0434\u0432\u0430")};
    EXPECT_TRUE(setFile(path("s.txt"), &lines, 4));
    EXPECT_EQ(readBytes(path("s.txt")), QByteArray::fromHex("6f6e650ac4d7c10a"));
    EXPECT_FALSE(setFile(path("no/such/s.txt"), &lines));

    EXPECT_TRUE(testFile(path("t.txt")));
    EXPECT_TRUE(QFile::exists(path("t.txt")));
    writeBytes(path("t2.txt"), QByteArray("keep"));
    EXPECT_TRUE(testFile(path("t2.txt")));
    EXPECT_EQ(readBytes(path("t2.txt")), QByteArray("keep"));
    EXPECT_FALSE(testFile(path("no/such/t.txt")));
}

// A write the disk refuses is reported, not answered with success.
TEST_F(TextFilesTest, WritersReportAFailedWrite)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    const QString full = QStringLiteral("/dev/full");
    EXPECT_FALSE(strToFile(full, QStringLiteral("text")));
    QStringList lines{QStringLiteral("one"), QStringLiteral("two")};
    EXPECT_FALSE(setFile(full, &lines));
    writeBytes(path("src.txt"), QByteArray("data"));
    EXPECT_FALSE(copyFile(path("src.txt"), full));

    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    TextStream ts(&f, 3);
    EXPECT_EQ(ts.status(), int(QTextStream::Ok));
    ts.writeText(QStringLiteral("text"));
    EXPECT_EQ(ts.status(), int(QTextStream::WriteFailed));

    QFile ok(path("ok.txt"));
    ASSERT_TRUE(ok.open(QIODevice::WriteOnly));
    TextStream good(&ok, 3);
    good.writeText(QStringLiteral("text"));
    EXPECT_EQ(good.status(), int(QTextStream::Ok));
}

TEST_F(TextFilesTest, CopyLeavesTargetAloneWithoutSource)
{
    writeBytes(path("target.txt"), QByteArray("precious"));
    EXPECT_FALSE(copyFile(path("missing.txt"), path("target.txt")));
    EXPECT_EQ(readBytes(path("target.txt")), QByteArray("precious"));

    writeBytes(path("locked.txt"), QByteArray("secret"));
    QFile::setPermissions(path("locked.txt"), QFileDevice::WriteOwner);
    QFile probe(path("locked.txt"));
    if (!probe.open(QIODevice::ReadOnly)) { // root reads everything
        EXPECT_FALSE(copyFile(path("locked.txt"), path("target.txt")));
        EXPECT_EQ(readBytes(path("target.txt")), QByteArray("precious"));
    }
    probe.close();

    writeBytes(path("src.txt"), QByteArray::fromHex("c0e1"));
    EXPECT_TRUE(copyFile(path("src.txt"), path("target.txt"), 1));
    EXPECT_EQ(readBytes(path("target.txt")), QByteArray::fromHex("c0e1"));
}

// Raw lines come out as the file holds them, whatever their length against
// the reader's buffer: each line whole with its end, the last one without
// an end too, the same as QIODevice::readLine.
TEST_F(TextFilesTest, RawLinesWholeAtAnyLength)
{
    const QByteArray longLine = QByteArray(5000, 'x') + "\r\n";
    const QByteArray edge = QByteArray(255, 'y') + "\n";   // just fills the first buffer
    const QByteArray edge2 = QByteArray(256, 'z') + "\n";  // the end falls past it
    const QByteArray bytes = QByteArray("first\r\n") + "\n" + longLine + edge + edge2 + "\xCF\xF0\xE8 last";
    ASSERT_TRUE(writeBytes(path("raw.txt"), bytes));
    QFile ours(path("raw.txt")), plain(path("raw.txt"));
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    QByteArray buf;
    QList<QByteArray> got;
    bool tooLong = true;
    while (!ours.atEnd()) {
        got << readRawLine(&ours, &buf, ForeignLimit::kLine, &tooLong);
        ASSERT_FALSE(tooLong);
        ASSERT_EQ(got.last(), plain.readLine());
    }
    EXPECT_TRUE(plain.atEnd());
    const QList<QByteArray> want{"first\r\n", "\n", longLine, edge, edge2, "\xCF\xF0\xE8 last"};
    EXPECT_EQ(got, want);
    EXPECT_TRUE(readRawLine(&ours, &buf, ForeignLimit::kLine, &tooLong).isEmpty());

    // A line past the bound gives its first bytes, told, the rest read past;
    // the buffer never grows beyond the bound, and the next line is whole.
    ASSERT_TRUE(writeBytes(path("long.txt"), QByteArray(3000, 'l') + "\nnext\n" + QByteArray(5000, 'm')));
    QFile cut(path("long.txt"));
    ASSERT_TRUE(cut.open(QIODevice::ReadOnly));
    QByteArray small;
    EXPECT_EQ(readRawLine(&cut, &small, 1000, &tooLong), QByteArray(1000, 'l'));
    EXPECT_TRUE(tooLong);
    EXPECT_EQ(readRawLine(&cut, &small, 1000, &tooLong), QByteArray("next\n"));
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(readRawLine(&cut, &small, 1000, &tooLong), QByteArray(1000, 'm'));
    EXPECT_TRUE(tooLong);
    EXPECT_TRUE(cut.atEnd());
    EXPECT_LE(small.capacity(), 1024);

    // A last line of the bound's length with no end is within the bound;
    // a byte more is past it.
    for (const int len : {1000, 1001}) {
        ASSERT_TRUE(writeBytes(path("last.txt"), "a\n" + QByteArray(len, 'q')));
        QFile last(path("last.txt"));
        ASSERT_TRUE(last.open(QIODevice::ReadOnly));
        QByteArray lb;
        EXPECT_EQ(readRawLine(&last, &lb, 1000, &tooLong), QByteArray("a\n"));
        EXPECT_EQ(readRawLine(&last, &lb, 1000, &tooLong), QByteArray(1000, 'q')) << len;
        EXPECT_EQ(tooLong, len > 1000) << len;
        EXPECT_TRUE(last.atEnd());
    }
}
