/*
 * Runs XmlReduc against real files in a temporary directory. In the reduction tests a document is
 * written, rdcXML gets a section definition, an input path and an output path, and the return
 * code, the text of msgReduc and the bytes of the output are then compared. A table of cases pins
 * down the definition syntax, and separate tests cover encodings, broken input, an output that
 * does not fit and files that do not open. getTagByAttr takes no output path and hands its value,
 * or its error text, straight back. Codes and messages are compared literally, so changing either
 * one breaks these tests.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "settings/XmlReduc.h"
#include "SettingsTestUtil.h"
#include "support/TestFiles.h"

namespace {

struct ReducCase
{
    const char *title;
    // Sections are separated by "|", and each is path:marker:fields with commas between the
    // fields. "Head:#:Num|Pos:@:Code" gives "#7;" for a Head whose Num is 7 and "@x;" for a Pos
    // whose Code is x.
    const char *def;
    const char *xml;
    const char *lines; // expected text, lines separated by "\n" (written as CR LF)
};

using z7test::crlf;

// A line is written when its section closes, so an inner Pos comes out before the Doc around it.
// In the last case the empty path makes A and r sections too: A closes first as ";", then Pos as
// "@;" without the value 1, then r as ";".
const ReducCase reducCases[] = {
    {"three sections in document order", "Position:@:Identity",
     "<Docs><Position><Identity>1</Identity></Position><Position><Identity>2</Identity></Position>"
     "<Position><Identity>3</Identity></Position></Docs>",
     "@1;\n@2;\n@3;\n"},
    {"spaces in the definition are ignored, fields in column order", " Pos : @ : B , A ",
     "<r><Pos><A>a</A><B>b</B></Pos></r>", "@b;a;\n"},
    {"two kinds of section with their own markers", "Head:#:Num|Pos:@:Code",
     "<r><Head><Num>7</Num></Head><Pos><Code>x</Code></Pos><Pos><Code>y</Code></Pos></r>",
     "#7;\n@x;\n@y;\n"},
    {"inner section written first, outer keeps collecting", "Doc:D:Num,Sum|Doc/Pos:P:Code",
     "<r><Doc><Num>1</Num><Pos><Code>a</Code><Sum>9</Sum></Pos><Sum>5</Sum></Doc></r>",
     "Pa;\nD1;5;\n"},
    {"a section without its fields", "Pos:@:A,B", "<r><Pos><C>1</C></Pos></r>", "@;;\n"},
    {"a later value of a field wins", "Pos:@:A", "<r><Pos><A>1</A><A>2</A></Pos></r>", "@2;\n"},
    {"suffix test on names, a star never matches", "Pos:@:RegId,*",
     "<r><Pos><F2RegId>FB-1</F2RegId><x>q</x></Pos></r>", "@FB-1;;\n"},
    {"outer blanks and line breaks removed, inner ones kept", "Pos:@:A",
     "<r><Pos><A>\n   one  two \r\n </A></Pos></r>", "@one  two;\n"},
    {"no matching section gives an empty file", "Nothing:@:A", "<r><Pos><A>1</A></Pos></r>", ""},
    {"namespace prefixes are not part of the path", "Ticket/Result:@:Conclusion,Comments",
     "<ns:Documents xmlns:ns=\"urn:a\" xmlns:tc=\"urn:b\"><ns:Document><ns:Ticket><tc:Result>"
     "<tc:Conclusion>Accepted</tc:Conclusion><tc:Comments>ok</tc:Comments></tc:Result>"
     "</ns:Ticket></ns:Document></ns:Documents>",
     "@Accepted;ok;\n"},
    {"ticket reply reduced by the operation-result definition",
     "Document:@:OperationResult/OperationResult,OperationComment",
     "<Documents><Document><Ticket><OperationResult><OperationName>Confirm</OperationName>"
     "<OperationResult>Accepted</OperationResult><OperationComment>done</OperationComment>"
     "</OperationResult></Ticket></Document></Documents>",
     "@Accepted;done;\n"},
    {"an empty last section path opens a section at every other element", "Pos:@:A|",
     "<r><Pos><A>1</A></Pos></r>", ";\n@;\n;\n"},
};

} // namespace

TEST(XmlReduc, DefinitionsAndDocumentsGiveTheirLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("in.xml");
    const QString out = dir.filePath("out.txt");
    // One reducer and one pair of files serve all the cases, so state or output left over from a
    // case would show in the next one. The case that expects an empty file follows one that wrote
    // a line.
    XmlReduc r;
    for (const ReducCase &c : reducCases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(writeBytes(in, QByteArray(c.xml)));
        EXPECT_EQ(r.rdcXML(QString::fromUtf8(c.def), in, out), 0);
        EXPECT_EQ(r.msgReduc(), QString("Редукция прошла без ошибок"));
        EXPECT_EQ(readBytes(out), crlf(c.lines));
    }
}

TEST(XmlReduc, ValuesAreWrittenInUtf8)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.xml");
    const QString out = dir.filePath("out.txt");
    // The document has to hold windows-1251 bytes whatever the local encoding is. Where
    // toLocal8Bit gives UTF-8, replace swaps the word's bytes for the single-byte ones; where it
    // already gives windows-1251, there is nothing to replace.
    ASSERT_TRUE(writeBytes(in, QString("<?xml version=\"1.0\" encoding=\"windows-1251\"?><r><P><N>Водка</N></P></r>")
                                   .toLocal8Bit().replace("Водка", QByteArray("\xc2\xee\xe4\xea\xe0"))));
    XmlReduc r;
    EXPECT_EQ(r.rdcXML("P:@:N", in, out), 0);
    EXPECT_EQ(readBytes(out), QString("@Водка;\r\n").toUtf8());
}

TEST(XmlReduc, TruncatedDocumentKeepsTheLinesBeforeTheError)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.xml");
    const QString out = dir.filePath("out.txt");
    // The text breaks off inside the third Pos. Its A is complete, but the section never closes,
    // so no line "@3;" is expected.
    ASSERT_TRUE(writeBytes(in, "<r><Pos><A>1</A></Pos><Pos><A>2</A></Pos><Pos><A>3</A><B>par"));
    XmlReduc r;
    EXPECT_EQ(r.rdcXML("Pos:@:A", in, out), 22);
    EXPECT_TRUE(r.msgReduc().startsWith(QString("Ошибка редукции файла %1: ").arg(in))) << r.msgReduc().toStdString();
    // Some detail must follow the prefix; the file name alone is not enough.
    EXPECT_GT(r.msgReduc().size(), QString("Ошибка редукции файла %1: ").arg(in).size());
    EXPECT_EQ(readBytes(out), QByteArray("@1;\r\n@2;\r\n"));

    // A field element with child elements is a reading error too.
    ASSERT_TRUE(writeBytes(in, "<r><Pos><A>1</A></Pos><Pos><A><x/></A></Pos></r>"));
    EXPECT_EQ(r.rdcXML("Pos:@:A", in, out), 22);
    // The first Pos closed before the faulty A was read, so its line stays. The two lines of the
    // run before are gone, as the output is rewritten and not appended to.
    EXPECT_EQ(readBytes(out), QByteArray("@1;\r\n"));

    // The reducer is reusable after a failure.
    ASSERT_TRUE(writeBytes(in, "<r><Pos><A>5</A></Pos></r>"));
    EXPECT_EQ(r.rdcXML("Pos:@:A", in, out), 0);
    EXPECT_EQ(readBytes(out), QByteArray("@5;\r\n"));
}

// A text the disk does not take whole is no reduction: the code says so,
// never success over half the records.
TEST(XmlReduc, ATextTheDiskDoesNotTakeWholeIsAFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("in.xml");
    const QString out = dir.filePath("out.txt");
    QByteArray doc = "<r>";
    // The lines run from "@0;" to "@1999;", with CR LF 14890 bytes in all, far above the 1000
    // given to FileSizeLimit below.
    for (int i = 0; i < 2000; ++i)
        doc += "<Pos><A>" + QByteArray::number(i) + "</A></Pos>";
    doc += "</r>";
    ASSERT_TRUE(writeBytes(in, doc));
    XmlReduc r;
    {
        // The limit lives only to the end of this block, so the second reduction can write the
        // whole text.
        z7test::FileSizeLimit full(1000);
        EXPECT_EQ(r.rdcXML("Pos:@:A", in, out), XmlReduc::rcWriteErr);
    }
    EXPECT_TRUE(r.msgReduc().startsWith(QString("Ошибка записи файла %1: ").arg(out))) << r.msgReduc().toStdString();
    // with room, the same document reduces whole
    EXPECT_EQ(r.rdcXML("Pos:@:A", in, out), XmlReduc::rcOk);
    EXPECT_EQ(readBytes(out).count("\r\n"), 2000);
}

TEST(XmlReduc, FilesThatCannotBeOpened)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.xml");
    const QString out = dir.filePath("out.txt");
    XmlReduc r;
    // The old content shows that a missing input is noticed before the output is touched.
    ASSERT_TRUE(writeBytes(out, "old"));
    EXPECT_EQ(r.rdcXML("Pos:@:A", dir.filePath("missing.xml"), out), 21);
    EXPECT_EQ(r.msgReduc(), QString("Не открыт файл %1").arg(dir.filePath("missing.xml")));
    EXPECT_EQ(readBytes(out), QByteArray("old"));

    ASSERT_TRUE(writeBytes(in, "<r/>"));
    // The parent directory does not exist, so the output cannot be created. The code is 21 as for
    // a missing input, and only the path in the message tells the two apart.
    const QString badOut = dir.filePath("no/such/dir/out.txt");
    EXPECT_EQ(r.rdcXML("Pos:@:A", in, badOut), 21);
    EXPECT_EQ(r.msgReduc(), QString("Не открыт файл %1").arg(badOut));
}

TEST(XmlReduc, TagByAttribute)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.xml");
    // Two elements match n="b": the nested one comes first in the document and wins over "later",
    // and the blanks around its text are dropped.
    ASSERT_TRUE(writeBytes(in, "<r><v n=\"a\">no</v><g><v n=\"b\">  yes  </v></g><v n=\"b\">later</v></r>"));
    XmlReduc r;
    bool ok = false;
    EXPECT_EQ(r.getTagByAttr(in, "v", "n", "b", &ok), QString("yes"));
    EXPECT_TRUE(ok);
    // Finding nothing is not an error: the result is empty and ok stays true.
    EXPECT_EQ(r.getTagByAttr(in, "v", "n", "zz", &ok), QString());
    EXPECT_TRUE(ok);

    ASSERT_TRUE(writeBytes(in, "<r><v n=\"a\">no</v><v "));
    // On failure the returned string is the error message, so a caller must look at ok before
    // using it as a value.
    const QString msg = r.getTagByAttr(in, "v", "n", "b", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(msg.startsWith(QString("Ошибка редукции файла %1: ").arg(in)));

    EXPECT_EQ(r.getTagByAttr(dir.filePath("none.xml"), "v", "n", "b", &ok),
              QString("Не открыт файл %1").arg(dir.filePath("none.xml")));
    EXPECT_FALSE(ok);
}
