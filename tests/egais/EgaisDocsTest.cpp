// The reduction of the waybill folder: waybills, form B references, tickets.
#include "egais/EgaisEnv.h"

#include <QFileInfo>
#include <QSignalSpy>

using namespace z7test;

namespace {

// Checks how XML documents in the waybill folder are reduced to short semicolon-separated text
// files beside them. A test calls start first, which loads the descriptions, sets the protocol
// version and creates the folder, then puts its XML there, runs one reduction of adm and reads the
// texts back. The ticket builder and the two constants supply minimal documents, so each expected
// line can be traced to a few elements.
QByteArray ticket(const QByteArray &docType, const QByteArray &regId, const QByteArray &transportId)
{
    // The two results carry different comments, "fine" and "ok", so the reduced text shows which
    // of them was used.
    return "<?xml version=\"1.0\"?><ns:Documents xmlns:ns=\"http://x/ns\" xmlns:tc=\"http://x/tc\"><ns:Document>"
           "<ns:Ticket><tc:TicketDate>2024-03-15</tc:TicketDate><tc:TransportId>"
           + transportId + "</tc:TransportId><tc:RegID>" + regId + "</tc:RegID><tc:DocType>" + docType
           + "</tc:DocType><tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult>"
             "<tc:OperationComment>fine</tc:OperationComment></tc:OperationResult>"
             "<tc:Result><tc:Conclusion>Accepted</tc:Conclusion><tc:Comments>ok</tc:Comments></tc:Result>"
             "</ns:Ticket></ns:Document></ns:Documents>";
}

class EgaisDocsTest : public EgaisEnv
{
protected:
    // Can be called again within a test to change the version; the documents already put stay in
    // the folder.
    void start(const QString &ttnVersion)
    {
        ASSERT_TRUE(loadDescriptions());
        setField(QStringLiteral("Обмен"), QStringLiteral("версия протокола для ТТН"), ttnVersion);
        ASSERT_TRUE(startBoth());
        QDir().mkpath(glob.prhDir);
    }
    void put(const QString &name, const QByteArray &bytes) { ASSERT_TRUE(writeBytes(prh(name), bytes)); }
    QString text(const QString &name) const { return QString::fromUtf8(readBytes(prh(name))); }
};

const QByteArray wb = "<D><Header><NUMBER>1</NUMBER><Date>2024-03-15</Date></Header>"
                      "<Position><Identity>1</Identity><Quantity>6</Quantity></Position></D>";
// Carries both F2RegId and InformBRegId, so the output tells which element was read for each kind
// of reference.
const QByteArray fb = "<D><Header><WBNUMBER>1</WBNUMBER><WBRegId>TTN-1</WBRegId></Header>"
                      "<Position><Identity>1</Identity><F2RegId>FB-1</F2RegId><InformBRegId>IB-1</InformBRegId>"
                      "</Position></D>";

} // namespace

TEST_F(EgaisDocsTest, WaybillsAndFormB)
{
    start(QStringLiteral("четвёртая"));
    put(QStringLiteral("WayBill_v41.xml"), wb);
    put(QStringLiteral("WAYBILL2.xml"), wb);
    put(QStringLiteral("WAYBILL2.txt"), "#kept;\r\n");
    put(QStringLiteral("WayBillAct12.xml"), wb);
    put(QStringLiteral("FORM2REGINFO3.xml"), fb);
    put(QStringLiteral("FORMBREGINFO4.xml"), fb);
    // The spy records only signals emitted after it is attached, so it precedes the reduction.
    QSignalSpy spy(&adm, &EgaisAdmin::snNextItem);
    ASSERT_TRUE(adm.getXmlsTTN()) << adm.getLastMsg().toStdString();
    QStringList items;
    for (const QList<QVariant> &a : spy)
        items << a.at(0).toString() + QLatin1Char(' ') + a.at(1).toString();
    // The number restarts for the form B references. WAYBILL2 is announced although its existing
    // text is kept, and FORMBREGINFO4 is passed over under this version.
    EXPECT_EQ(items, (QStringList{"WAYBILL2 1", "WayBill_v41 2", "WayBillAct12 3", "FORM2REGINFO3 1"}));
    // The number, date and quantity 6 come from the XML; elements it lacks leave empty fields
    // between the semicolons.
    EXPECT_EQ(text(QStringLiteral("WayBill_v41.txt")), QStringLiteral("#1;2024-03-15;;;\r\n@1;;;;;6;;;;\r\n"));
    EXPECT_EQ(text(QStringLiteral("WAYBILL2.txt")), QStringLiteral("#kept;\r\n"));
    EXPECT_TRUE(QFileInfo::exists(prh(QStringLiteral("WayBillAct12.txt"))));
    EXPECT_EQ(text(QStringLiteral("FORM2REGINFO3.txt")), QStringLiteral("#1;;TTN-1;;\r\n@1;FB-1;\r\n"));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("FORMBREGINFO4.txt"))));

    // Same folder, other version: the reference passed over before is now reduced, with IB-1 from
    // InformBRegId.
    start(QStringLiteral("первая"));
    ASSERT_TRUE(adm.getXmlsTTN());
    EXPECT_EQ(text(QStringLiteral("FORMBREGINFO4.txt")), QStringLiteral("#1;;TTN-1;;\r\n@1;IB-1;\r\n"));
}

TEST_F(EgaisDocsTest, Tickets)
{
    start(QStringLiteral("четвёртая"));
    put(QStringLiteral("Ticket1.xml"), ticket("WayBillAct_v4", "TTN-1", "t1"));
    put(QStringLiteral("Ticket2.xml"), ticket("WayBillAct_v4", "", "t2"));
    put(QStringLiteral("Ticket3.xml"), ticket("QueryRests", "R-1", "t3"));
    put(QStringLiteral("Ticket3.txt"), "#old;\r\n");
    put(QStringLiteral("Ticket4.xml"), ticket("WAYBILL", "TTN-4", "t4"));
    QSignalSpy spy(&adm, &EgaisAdmin::snNextItem);
    // False does not mean that nothing was done: all four tickets are announced and the texts
    // below are written.
    EXPECT_FALSE(adm.getXmlsWBT());
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(text(QStringLiteral("Ticket1.txt")), QStringLiteral("#WayBillAct_v4;TTN-1;Accepted;ok;\r\n"));
    // With an empty RegID the transport id t2 takes its place.
    EXPECT_EQ(text(QStringLiteral("Ticket2.txt")), QStringLiteral("#WayBillAct_v4;t2;Accepted;ok;\r\n"));
    // The QueryRests ticket is removed together with the text that was already there.
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("Ticket3.xml"))));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("Ticket3.txt"))));
    // For a WAYBILL ticket the comment comes from the operation result, "fine", where the act
    // tickets above give "ok".
    EXPECT_EQ(text(QStringLiteral("Ticket4.txt")), QStringLiteral("#WAYBILL;TTN-4;Accepted;fine;\r\n"));
}
