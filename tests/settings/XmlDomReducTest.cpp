#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "common/Globals.h"
#include "common/SysLog.h"

#include "settings/XmlDomReduc.h"
#include "SettingsTestUtil.h"

namespace {

// Replies as the EGAIS transport module writes them: the envelope with Owner
// and Document, namespace prefixes on every tag.
const char *envelope(const char *body)
{
    static QByteArray b;
    b = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<ns:Documents Version=\"1.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
                   "  xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\"\n"
                   "  xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"\n"
                   "  xmlns:rrbc=\"http://fsrar.ru/WEGAIS/ReplyRestBCode\"\n"
                   "  xmlns:ce=\"http://fsrar.ru/WEGAIS/CommonV3\"\n"
                   "  xmlns:wbr=\"http://fsrar.ru/WEGAIS/ConfirmRepealWB\">\n"
                   "  <ns:Owner>\n    <ns:FSRAR_ID>030000194005</ns:FSRAR_ID>\n  </ns:Owner>\n"
                   "  <ns:Document>\n")
        + body + "\n  </ns:Document>\n</ns:Documents>\n";
    return b.constData();
}

const char *ticketResult =
    "    <ns:Ticket>\n"
    "      <tc:TicketDate>2023-05-11T10:22:41.583</tc:TicketDate>\n"
    "      <tc:Identity>17</tc:Identity>\n"
    "      <tc:DocId>6D6B3F61-4E3C-4B7A-9D0B-0E8B7D8A1A11</tc:DocId>\n"
    "      <tc:TransportId>0a1b2c3d-0000-1111-2222-333344445555</tc:TransportId>\n"
    "      <tc:RegID>TEST-FB-000000037823911</tc:RegID>\n"
    "      <!-- a comment between the children -->\n"
    "      <tc:DocHash/>\n"
    "      <tc:DocType>WayBillAct_v4</tc:DocType>\n"
    "      <tc:Result>\n"
    "        <tc:Conclusion>Accepted</tc:Conclusion>\n"
    "        <tc:ConclusionDate>2023-05-11T10:22:41</tc:ConclusionDate>\n"
    "        <tc:Comments>Документ успешно принят.  Номер акта 5</tc:Comments>\n"
    "      </tc:Result>\n"
    "    </ns:Ticket>";

const char *ticketOperation =
    "    <ns:Ticket>\n"
    "      <tc:TicketDate>2023-05-11T10:23:00</tc:TicketDate>\n"
    "      <tc:RegID>TEST-TTN-0001236780</tc:RegID>\n"
    "      <tc:DocType>WAYBILL</tc:DocType>\n"
    "      <tc:OperationResult>\n"
    "        <tc:OperationName>Confirm</tc:OperationName>\n"
    "        <tc:OperationResult>Rejected</tc:OperationResult>\n"
    "        <tc:OperationDate>2023-05-11T10:23:00</tc:OperationDate>\n"
    "        <tc:OperationComment>Накладная уже подтверждена</tc:OperationComment>\n"
    "      </tc:OperationResult>\n"
    "    </ns:Ticket>";

} // namespace

class XmlDomReducTest : public ::testing::Test
{
protected:
    bool load(const QByteArray &text)
    {
        const QString path = dir.filePath("reply.xml");
        EXPECT_TRUE(writeBytes(path, text));
        return r.testDocument(path);
    }
    QTemporaryDir dir;
    XmlDomReduc r;
};

TEST_F(XmlDomReducTest, TicketWithResult)
{
    ASSERT_TRUE(load(envelope(ticketResult)));
    EXPECT_EQ(r.m_doctag, QString("Ticket"));
    ASSERT_TRUE(r.getTicket());
    EXPECT_EQ(r.m_regid, QString("TEST-FB-000000037823911"));
    EXPECT_EQ(r.m_doctype, QString("WayBillAct_v4"));
    EXPECT_EQ(r.m_restype, QString("Result"));
    EXPECT_EQ(r.m_result, QString("Accepted"));
    EXPECT_EQ(r.m_comment, QString("Документ успешно принят.  Номер акта 5"));
    EXPECT_EQ(r.m_opername, QString());
}

TEST_F(XmlDomReducTest, TicketWithOperationResult)
{
    ASSERT_TRUE(load(envelope(ticketOperation)));
    ASSERT_TRUE(r.getTicket());
    EXPECT_EQ(r.m_restype, QString("OperationResult"));
    EXPECT_EQ(r.m_opername, QString("Confirm"));
    EXPECT_EQ(r.m_result, QString("Rejected"));
    EXPECT_EQ(r.m_comment, QString("Накладная уже подтверждена"));
    EXPECT_EQ(r.m_regid, QString("TEST-TTN-0001236780"));
}

TEST_F(XmlDomReducTest, TicketsThatAreNotRead)
{
    // Without DocType, even with a result.
    QByteArray noType(envelope(ticketResult));
    noType.replace("<tc:DocType>WayBillAct_v4</tc:DocType>", "");
    ASSERT_TRUE(load(noType));
    EXPECT_FALSE(r.getTicket());

    // An empty conclusion.
    QByteArray empty(envelope(ticketResult));
    empty.replace("<tc:Conclusion>Accepted</tc:Conclusion>", "<tc:Conclusion></tc:Conclusion>");
    ASSERT_TRUE(load(empty));
    EXPECT_FALSE(r.getTicket());

    // No result element at all.
    ASSERT_TRUE(load(envelope("<ns:Ticket><tc:DocType>X</tc:DocType></ns:Ticket>")));
    EXPECT_FALSE(r.getTicket());
}

TEST_F(XmlDomReducTest, ReplyRestBCodeWithAndWithoutMarks)
{
    const char *withMarks =
        "    <ns:ReplyRestBCode>\n"
        "      <rrbc:RestsDate>2023-05-12T09:00:00</rrbc:RestsDate>\n"
        "      <rrbc:Inform2RegId>TEST-FB-000000044445555</rrbc:Inform2RegId>\n"
        "      <rrbc:MarkInfo>\n"
        "        <ce:amc>236200000001234567890123456789012345678901234567890123456789012345</ce:amc>\n"
        "        <!-- second -->\n"
        "        <ce:amc>236200000001234567890123456789012345678901234567890123456789012346</ce:amc>\n"
        "        <ce:amc>22N00001ABCD0123456789012345</ce:amc>\n"
        "      </rrbc:MarkInfo>\n"
        "    </ns:ReplyRestBCode>";
    ASSERT_TRUE(load(envelope(withMarks)));
    EXPECT_EQ(r.m_doctag, QString("ReplyRestBCode"));
    QString regId;
    QStringList marks("kept");
    EXPECT_TRUE(r.getReplyRestBCode(&regId, &marks));
    EXPECT_EQ(regId, QString("TEST-FB-000000044445555"));
    EXPECT_EQ(marks, QStringList({"kept",
                                  "236200000001234567890123456789012345678901234567890123456789012345",
                                  "236200000001234567890123456789012345678901234567890123456789012346",
                                  "22N00001ABCD0123456789012345"}));

    ASSERT_TRUE(load(envelope("<ns:ReplyRestBCode><rrbc:Inform2RegId>FB-2</rrbc:Inform2RegId></ns:ReplyRestBCode>")));
    EXPECT_TRUE(r.getReplyRestBCode(&regId, &marks));
    EXPECT_EQ(regId, QString("FB-2"));
    EXPECT_TRUE(marks.isEmpty());
}

TEST_F(XmlDomReducTest, ConfirmRepealWB)
{
    const char *repeal =
        "    <ns:ConfirmRepealWB Id=\"1\">\n"
        "      <wbr:Header>\n"
        "        <wbr:IsConfirm>Accepted</wbr:IsConfirm>\n"
        "        <wbr:ConfirmNumber>15</wbr:ConfirmNumber>\n"
        "        <wbr:ConfirmDate>2023-05-12</wbr:ConfirmDate>\n"
        "        <!-- note follows -->\n"
        "        <wbr:WBRegId>TEST-TTN-0001236780</wbr:WBRegId>\n"
        "        <wbr:Note> Согласны на отмену </wbr:Note>\n"
        "      </wbr:Header>\n"
        "    </ns:ConfirmRepealWB>";
    ASSERT_TRUE(load(envelope(repeal)));
    EXPECT_EQ(r.m_doctag, QString("ConfirmRepealWB"));
    ASSERT_TRUE(r.getConfirmRepealWB());
    EXPECT_EQ(r.m_restype, QString("Header"));
    EXPECT_EQ(r.m_regid, QString("TEST-TTN-0001236780"));
    EXPECT_EQ(r.m_result, QString("Accepted"));
    EXPECT_EQ(r.m_comment, QString(" Согласны на отмену ")); // texts are not trimmed

    ASSERT_TRUE(load(envelope("<ns:ConfirmRepealWB><wbr:Other/></ns:ConfirmRepealWB>")));
    EXPECT_FALSE(r.getConfirmRepealWB());
}

TEST_F(XmlDomReducTest, DocumentsThatAreNotFound)
{
    ASSERT_TRUE(load(envelope(ticketResult)));
    // Root without a child ending in "Document".
    EXPECT_FALSE(load("<Documents><Owner/><Doc><Ticket/></Doc></Documents>"));
    EXPECT_EQ(r.m_doctag, QString("Ticket")); // still names the previous document
    EXPECT_TRUE(r.m_docnode.isNull());
    EXPECT_FALSE(r.getTicket()); // nothing of the previous reply is read
    // An empty Document, a document that does not parse, a missing file.
    EXPECT_FALSE(load("<Documents><Document>  </Document></Documents>"));
    EXPECT_FALSE(load("<Documents><Document><Ticket>"));
    EXPECT_FALSE(r.testDocument(dir.filePath("missing.xml")));
    // Without prefixes it is found as well.
    EXPECT_TRUE(load("<Documents><Owner/><Document><Ticket/></Document></Documents>"));
    EXPECT_EQ(XmlDomReduc::getTagName("ns:Ticket"), QString("Ticket"));
    EXPECT_EQ(XmlDomReduc::getTagName("Ticket"), QString("Ticket"));
}

TEST_F(XmlDomReducTest, SampleFolderRun)
{
    ASSERT_TRUE(writeBytes(dir.filePath("a_ticket.xml"), envelope(ticketOperation)));
    ASSERT_TRUE(writeBytes(dir.filePath("b_bad.xml"), "<x>"));
    ASSERT_TRUE(writeBytes(dir.filePath("c.txt"), "not a reply"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("work/egaistest"));
    for (const char *name : {"a_ticket.xml", "b_bad.xml", "c.txt"})
        ASSERT_TRUE(QFile::rename(dir.filePath(name), dir.filePath(QString("work/egaistest/") + name)));
    const QString oldWork = srabPath;
    srabPath = dir.filePath("work") + "/";
    DebugCapture cap;
    r.testAllDocument();
    srabPath = oldWork;
    EXPECT_TRUE(cap.contains("XmlDomReduc::testAllDocument i: 0 \"a_ticket.xml\" true"));
    EXPECT_TRUE(cap.contains("XmlDomReduc::testAllDocument res: \"a_ticket.xml\" true \"TEST-TTN-0001236780\""));
    EXPECT_TRUE(cap.contains("XmlDomReduc::testAllDocument i: 1 \"b_bad.xml\" false"));
    EXPECT_FALSE(cap.contains("c.txt"));
}
