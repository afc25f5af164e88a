// The JSON goods import over files of a temporary folder.

#include "directories/RdcJson.h"

#include "support/FailingFs.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

using namespace z7test;

namespace {

TEST(RdcJsonTest, RowsOrReportOfEachFile)
{
    const struct {
        const char *json;
        const char *filter;
        int rc;
        const char *expected;  // the output (rc 0) or the report
    } cases[] = {
        // Two items on one line are both read; a constant, "" an empty column.
        {"good", "\"X\",name,code,\"\"", 0, "good.out"},
        {"good", "code,price", -1, "good_filter.err"},
        {"three", "a,b", 13, "three.err"},
        {"unquoted", "a,b", 14, "unquoted.err"},
        {"noend", "a", 8, "noend.err"},
        {"nocolon", "a,b", -1, "nocolon.err"},
        // A bad item fails the run even when the last one is good.
        {"earlybad", "a", 14, "earlybad.err"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.json) + " " + c.filter);
        GlobalsGuard g;
        const QString dir = g.workDir() + "/";
        const QString name = QString::fromLatin1(c.json);
        ASSERT_TRUE(writeBytes(dir + name + ".json", fixture("rdc_json", name + ".json")));
        RdcJson rdc;
        EXPECT_EQ(rdc.rdcFileJson(name, dir, QString::fromLatin1(c.filter)), c.rc);
        const QString kept = c.rc == 0 ? dir + name : dir + name + ".err";
        const QString gone = c.rc == 0 ? dir + name + ".err" : dir + name;
        EXPECT_EQ(readText(kept).toStdString(),
                  QString::fromUtf8(fixture("rdc_json", c.expected)).toStdString());
        EXPECT_FALSE(QFileInfo::exists(gone));
    }
}

TEST(RdcJsonTest, FilesThatCannotBeOpened)
{
    GlobalsGuard g;
    const QString dir = g.workDir() + "/";
    RdcJson rdc;
    EXPECT_EQ(rdc.rdcFileJson("none", dir, "a"), 17);
    EXPECT_EQ(readText(dir + "none.err"),
              " 0       0    Не открыт файл источника редукции '" + dir + "none.json'\r\n");
    EXPECT_FALSE(QFileInfo::exists(dir + "none"));

    ASSERT_TRUE(writeBytes(dir + "x.json", fixture("rdc_json", "good.json")));
    QDir().mkpath(dir + "x");  // the output's name is taken by a folder
    EXPECT_EQ(rdc.rdcFileJson("x", dir, "code"), 18);
    EXPECT_TRUE(readText(dir + "x.err").contains("Не открыт файл результата редукции"));

    EXPECT_EQ(rdc.rdcFileJson("x", dir + "nofolder/", "code"), 16);
}

// Rows that did not reach the disk fail the run: the output goes and the
// report says why.
TEST(RdcJsonTest, AnOutputNotWrittenFailsTheRun)
{
    GlobalsGuard g;
    const QString dir = g.workDir() + "/";
    ASSERT_TRUE(writeBytes(dir + "good.json", fixture("rdc_json", "good.json")));
    FailingPath full(dir + "good", FsFailure::FlushFails);
    ASSERT_TRUE(full.ready());
    RdcJson rdc;
    EXPECT_EQ(rdc.rdcFileJson("good", dir, "\"X\",name,code,\"\""), 19);
    EXPECT_TRUE(readText(dir + "good.err").endsWith(" 0       0    Ошибка записи файла результата редукции '" + dir
                                                     + "good'\r\n"));
}

// A file of many items on one line (as a program that writes JSON without
// line breaks gives it) reads as fast as the same items one per line, into
// the same rows.
TEST(RdcJsonTest, ManyItemsOnOneLineReadInLinearTime)
{
    GlobalsGuard g;
    const QString dir = g.workDir() + "/";
    const QByteArray head = "[{\"name\":\"code string\", \"w\":\"10\"},{\"name\":\"name\"}]";
    QByteArrayList items;
    for (int i = 0; i < 60000; ++i)
        items << "[\"" + QByteArray::number(i) + "\",\"Товар " + QByteArray::number(i) + "\"]";
    ASSERT_TRUE(writeBytes(dir + "one.json", "[" + head + "," + items.join(",") + "]"));
    ASSERT_TRUE(writeBytes(dir + "lines.json", "[\n" + head + ",\n" + items.join(",\n") + "\n]\n"));
    RdcJson rdc;
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(rdc.rdcFileJson("lines", dir, "code,name"), 0);
    const qint64 linesMs = t.restart();
    ASSERT_EQ(rdc.rdcFileJson("one", dir, "code,name"), 0);
    const qint64 oneMs = t.elapsed();
    EXPECT_LT(oneMs, 3 * linesMs + 1000) << "one line " << oneMs << " ms, one item a line " << linesMs << " ms";
    const QByteArray rows = readBytes(dir + "lines");
    EXPECT_TRUE(rows.startsWith("0,Товар 0\r\n1,Товар 1\r\n")) << rows.left(40).toStdString();
    EXPECT_EQ(readBytes(dir + "one"), rows);
}

} // namespace
