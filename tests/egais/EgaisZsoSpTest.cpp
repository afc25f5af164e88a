// Producer lists by INN against the loopback transport module: the INN
// checked before anything is posted, one request an INN, the products table
// from the reply and the lists file rebuilt from the INN folders.
#include "egais/EgaisZsoEnv.h"

using namespace z7test;

namespace {

// Each test drives the list window through slSpSpiski, which takes the name of a key and a row
// just as a button press would, and then looks at what came of it: the messages in table.errors,
// the requests that reached peer, and the columns of the files.
class EgaisZsoSpTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.flagSpPrd = true;
        ASSERT_EQ(zso.spSetDir(), 0);
        // The pointer is to a member of this fixture, while zso comes from the base class and
        // outlives it. TearDown therefore takes the pointer back before table is destroyed.
        zso.zsTabDlg = &table;
        table.lines[QStringLiteral("INN")] = QString();
    }
    void TearDown() override { zso.zsTabDlg = nullptr; }
    // The result is 1 when table.errors holds anything at all, including a message left by an
    // earlier call. Clear the list before calling again, or an accepted INN will look refused.
    int getFor(const QString &inn)
    {
        table.lines[QStringLiteral("INN")] = inn;
        zso.slSpSpiski(QStringLiteral("GETPROD"), 0);
        return table.errors.isEmpty() ? 0 : 1;
    }
    // The reply as the products relation reads it (the producer's fields
    // right under Producer).
    static QByteArray products()
    {
        // The two products differ where the test needs it: the first has country 643 and a region,
        // and is expected as UL; the second has country 250 and an empty region, and is expected
        // as FO.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:rap=\"http://fsrar.ru/WEGAIS/ReplyAP_v2\" xmlns:pref=\"http://fsrar.ru/WEGAIS/ProductRef_v2\" "
               "xmlns:oref=\"http://fsrar.ru/WEGAIS/ClientRef_v2\"><ns:Document><ns:ReplyAP_v2><rap:Products>"
               "<rap:Product><pref:FullName>Водка Первая</pref:FullName><pref:AlcCode>001</pref:AlcCode>"
               "<pref:AlcVolume>40</pref:AlcVolume><pref:Capacity>0.5</pref:Capacity><pref:ProductVCode>200</pref:ProductVCode>"
               "<pref:Producer><oref:ClientRegId>1</oref:ClientRegId><oref:FullName>Завод</oref:FullName>"
               "<oref:ShortName>Завод</oref:ShortName><oref:address><oref:Country>643</oref:Country>"
               "<oref:RegionCode>77</oref:RegionCode><oref:description>Москва</oref:description></oref:address>"
               "</pref:Producer></rap:Product>"
               "<rap:Product><pref:FullName>Вино Второе</pref:FullName><pref:AlcCode>002</pref:AlcCode>"
               "<pref:AlcVolume>12</pref:AlcVolume><pref:Capacity>0.75</pref:Capacity><pref:ProductVCode>400</pref:ProductVCode>"
               "<pref:Producer><oref:ClientRegId>2</oref:ClientRegId><oref:FullName>Chateau</oref:FullName>"
               "<oref:ShortName>Chateau</oref:ShortName><oref:address><oref:Country>250</oref:Country>"
               "<oref:RegionCode></oref:RegionCode><oref:description>Bordeaux</oref:description></oref:address>"
               "</pref:Producer></rap:Product></rap:Products></ns:ReplyAP_v2></ns:Document></ns:Documents>";
    }
    EgaisTableDouble table;
};

} // namespace

TEST_F(EgaisZsoSpTest, InnIsCheckedBeforeAnythingIsPosted)
{
    EXPECT_EQ(getFor(QString()), 1);
    EXPECT_EQ(table.errors.value(0), QStringLiteral("Введите ИНН."));
    // The accepted INN in these tests has ten digits. Here are five digits, eleven digits, a value
    // with path separators, which matters because the INN selects a folder, and ten characters
    // ending in a letter.
    for (const char *bad : {"12345", "77000000011", "7700/../1", "770000000a"}) {
        table.errors.clear();
        EXPECT_EQ(getFor(QString::fromLatin1(bad)), 1) << bad;
        EXPECT_EQ(table.errors.value(0), QStringLiteral("Неверный ИНН <%1>.").arg(QLatin1String(bad)));
    }
    // After five refusals, the empty INN included, there is neither a request nor an inn* folder,
    // so the check also comes before anything is created on disk.
    EXPECT_TRUE(peer.requests.isEmpty());
    EXPECT_TRUE(QDir(zso.prdListPath).entryList({QStringLiteral("inn*")}, QDir::Dirs).isEmpty());
    // The on-screen digits type it; Escape clears it.
    table.lines[QStringLiteral("INN")] = QStringLiteral("77");
    // Each digit key appends its own text to the line: 77, then 0, then 00 gives 77000. A partial
    // INN is accepted while typing; only GETPROD checks it.
    zso.slSpSpiski(QStringLiteral("0"), 0);
    zso.slSpSpiski(QStringLiteral("00"), 0);
    EXPECT_EQ(table.lines.value(QStringLiteral("INN")), QStringLiteral("77000"));
    zso.slSpSpiski(QStringLiteral("SBROS"), 0);
    EXPECT_TRUE(table.lines.value(QStringLiteral("INN")).isEmpty());
}

TEST_F(EgaisZsoSpTest, OneRequestAnInnTheProductsNumberedFromOne)
{
    glob.protVerTtn.clear();
    peer.on("POST", "/opt/in/QueryAP_v2", QByteArray("<A><url>kv-p</url><sign/><ver/></A>"));
    const QString path = QStringLiteral("/opt/out/ReplyAP_v2/4");
    // The replyId repeats the kv-p returned by the POST, which ties this reply to the request, and
    // the url inside leads back to the same loopback peer.
    peer.on("GET", "/opt/out",
            QStringLiteral("<?xml version=\"1.0\"?><A><url replyId=\"kv-p\">%1</url></A>").arg(peer.url(path)).toUtf8());
    UtmReply r;
    r.body = products();
    peer.on("GET", path.toUtf8(), r);
    peer.on("DELETE", path.toUtf8(), QByteArray());
    {
        // It has to exist before the request is made, since the point is that pos.xml is already
        // stored when the DELETE for the reply arrives.
        KeptBeforeDelete kept(&peer);
        EXPECT_EQ(getFor(QStringLiteral("7700000001")), 0) << table.errors.join(QLatin1Char('|')).toStdString();
        // getInnFfn builds its path from innCur, so the INN is set before asking for a file name.
        zso.innCur = QStringLiteral("7700000001");
        EXPECT_TRUE(kept.named(zso.getInnFfn(QStringLiteral("pos.xml"))));
    }
    ASSERT_FALSE(peer.requests.isEmpty());
    const UtmRequest post = peer.requests.first();
    EXPECT_TRUE(post.body.contains("filename=\"QueryAPSingle.xml\""));
    EXPECT_TRUE(post.body.contains("<qp:Name>INN</qp:Name>"));
    EXPECT_TRUE(post.body.contains("<qp:Value>7700000001</qp:Value>"));
    EXPECT_TRUE(peer.lines().contains("DELETE " + path.toUtf8()));
    zso.innCur = QStringLiteral("7700000001");
    const QString bin = zso.getInnFfn(QStringLiteral("pos.bin"));
    // Positions count from 1 in the order of the reply, although the rows of the file count from
    // 0.
    EXPECT_EQ(column(bin, QStringLiteral("позиция")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(column(bin, QStringLiteral("производитель:принадлежность")),
              (QStringList{QStringLiteral("UL"), QStringLiteral("FO")}));
    EXPECT_EQ(column(bin, QStringLiteral("название")),
              (QStringList{QStringLiteral("Водка Первая"), QStringLiteral("Вино Второе")}));
    // A list of one element also proves that one INN gave one record; its count of 2 matches the
    // two products.
    EXPECT_EQ(column(zso.prdInniFfn, QStringLiteral("состояние")), QStringList{QStringLiteral("справочник получен")});
    EXPECT_EQ(column(zso.prdInniFfn, QStringLiteral("позиций")), QStringList{QStringLiteral("2")});

    // Asked again: refused until the list is deleted.
    table.errors.clear();
    // Emptied so that the check below sees only what the repeated call sends, which must be
    // nothing.
    peer.requests.clear();
    EXPECT_EQ(getFor(QStringLiteral("7700000001")), 1);
    EXPECT_EQ(table.errors.value(0),
              QStringLiteral("Справочник продукции уже запрашивался, проверьте ответ: 7700000001"));
    EXPECT_TRUE(peer.requests.isEmpty());
    // Row 0 is the only record, so deleting it leaves the file with no rows and the same INN can
    // be requested again.
    zso.slSpSpiski(QStringLiteral("UDALPROD"), 0);
    EXPECT_EQ(fk.getRowsOfFile(zso.prdInniFfn, false), 0);
    table.errors.clear();
    EXPECT_EQ(getFor(QStringLiteral("7700000001")), 0);
}

TEST_F(EgaisZsoSpTest, ListsFileComesFromTheFoldersThatNameTheirInn)
{
    // One folder agrees with its record, one does not, and 12345 agrees but is no valid INN.
    for (const char *inn : {"7700000001", "7700000002", "12345"}) {
        zso.innCur = QString::fromLatin1(inn);
        ASSERT_TRUE(QDir().mkpath(zso.getInnFfn(QString())));
        const QString inni = zso.getInnFfn(QStringLiteral("inni.bin"));
        ASSERT_GE(fk.setFileAttrIfNew(inni, zso.prdSpiskiDsr, false, false, true), 0);
        // The record must exist before its field can be set, hence reset, add one, then write row
        // 0.
        ASSERT_GE(fk.resetFile(inni), 0);
        ASSERT_EQ(fk.dobavRecDflt(inni, 1), 0);
        // The second folder's record names another INN.
        ASSERT_TRUE(fk.setReprToFile(inni, 0, QStringLiteral("ИНН"),
                         QString::fromLatin1(inn) == QLatin1String("7700000002") ? QStringLiteral("7700000009")
                                                                                 : QString::fromLatin1(inn)));
    }
    EXPECT_EQ(zso.spCreInniForInns(), 0);
    // Only the first folder survives. Neither 7700000002 nor the 7700000009 in its record is
    // listed, and 12345 is dropped although folder and record match.
    EXPECT_EQ(column(zso.prdInniFfn, QStringLiteral("ИНН")), QStringList{QStringLiteral("7700000001")});
}
