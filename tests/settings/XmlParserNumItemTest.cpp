#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "settings/XmlParserNumItem.h"
#include "SettingsTestUtil.h"
#include "support/TestFiles.h"

namespace {

const char *sample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" // 1
    "<Doc>\n"                                     // 2
    "  <Header>\n"                                // 3
    "    <Number>77</Number>\n"                   // 4
    "  </Header>\n"                               // 5
    "  <Content>\n"                               // 6
    "    <Position>\n"                            // 7
    "      <Identity>4</Identity>\n"              // 8
    "      <Name>Пиво</Name>\n"                   // 9
    "    </Position>\n"                           // 10
    "    <Position>\n"                            // 11
    "      <Identity>5</Identity>\n"              // 12
    "      <Name>Вино</Name>\n"                   // 13
    "      <Price>120.50</Price>\n"               // 14
    "    </Position>\n"                           // 15
    "    <Position>\n"                            // 16
    "      <Identity>6</Identity>\n"              // 17
    "      <Name>Сок</Name>\n"                    // 18
    "    </Position>\n"                           // 19
    "  </Content>\n"                              // 20
    "  <Position>\n"                              // 21
    "    <Identity>9</Identity>\n"                // 22
    "  </Position>\n"                             // 23
    "</Doc>\n";                                   // 24

struct NumCase
{
    const char *title;
    const char *spec;
    const char *out; // lines separated by "\n", written with CR LF
};

const NumCase numCases[] = {
    {"root and a child: the child's source lines", "Doc/Header",
     "  <Header>\n    <Number>77</Number>\n  </Header>\n"},
    {"counted step finds the third Position", "Doc/Position&_NUM_:3",
     "    <Position>\n      <Identity>6</Identity>\n      <Name>Сок</Name>\n    </Position>\n"},
    {"a level restricts the depth", "Position:2", "  <Position>\n    <Identity>9</Identity>\n  </Position>\n"},
    {"identified by a child at level 4", "Position&Identity:4:5",
     "    <Position>\n      <Identity>5</Identity>\n      <Name>Вино</Name>\n      <Price>120.50</Price>\n"
     "    </Position>\n"},
    {"a list after the identified element", "Doc / Position & Identity:4:5 // n:Name | p:Price",
     "n,Вино\np,120.50\n"},
    {"the >> separator works the same way", "Header>>num:Number", "num,77\n"},
    {"a list element that does not follow: it and every later item", "Position&Identity:4:6//n:Name|p:Price|x:Name",
     "n,Сок\n&&&&&&\n&&&&&&\n"},
    {"a missing path step", "Doc/Footer", "******\n"},
    {"zero copies give no step", "Position&_NUM_:0", "******\n"},
};

using z7test::crlf;

} // namespace

TEST(XmlParserNumItem, PathsAndListsGiveTheirLines)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src.xml");
    const QString out = dir.filePath("out.txt");
    ASSERT_TRUE(writeBytes(src, sample));
    XmlParserNumItem n;
    n.setEndWait(0);
    for (const NumCase &c : numCases) {
        SCOPED_TRACE(c.title);
        n.numItemXml(src, out, QString::fromUtf8(c.spec));
        EXPECT_EQ(QString::fromLocal8Bit(readBytes(out)), QString::fromUtf8(crlf(c.out)));
    }
}

TEST(XmlParserNumItem, LongSourceLinesAreCopiedWhole)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src.xml");
    const QString out = dir.filePath("out.txt");
    const QByteArray longName(3000, 'x');
    ASSERT_TRUE(writeBytes(src, "<r>\n<a>" + longName + "</a>\n<b>\n<c>1</c>\n</b>\n</r>\n"));
    XmlParserNumItem n;
    n.setEndWait(0);
    n.numItemXml(src, out, "r/b");
    EXPECT_EQ(readBytes(out), QByteArray("<b>\r\n<c>1</c>\r\n</b>\r\n"));
}

TEST(XmlParserNumItem, WaitTakesItsTime)
{
    QElapsedTimer t;
    t.start();
    wait(120);
    EXPECT_GE(t.elapsed(), 100);
}
