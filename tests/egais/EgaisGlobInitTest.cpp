// Start-up of the EGAIS global object and the client: description variants,
// folders, versions, time-outs.
#include "egais/EgaisEnv.h"

#include "common/SysLog.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace z7test;

namespace {

// Removes every self-closing ri element with this name, in whichever table it stands, along with
// the white space before it. The name is escaped so that it is matched literally; when nothing
// matches, the text comes back unchanged.
QString dropRow(QString text, const QString &row)
{
    text.remove(QRegularExpression(QStringLiteral("\\s*<ri n=\"%1\"[^>]*/>").arg(QRegularExpression::escape(row))));
    return text;
}

QString dropTable(QString text, const QString &name)
{
    // The lazy ".*?" stops at the nearest closing td, where a greedy match would swallow the
    // tables after it as well. The dot has to match line ends too, because a table spans several
    // lines.
    text.remove(QRegularExpression(QStringLiteral("<td n=\"%1/Конфигурация полей\".*?</td>")
                                       .arg(QRegularExpression::escape(name)),
                                   QRegularExpression::DotMatchesEverythingOption));
    return text;
}

// Starts the global object over edited descriptions and reads back what the start-up logged.
class EgaisGlobInitTest : public EgaisEnv
{
protected:
    // Raised before any start, since logged() looks for the messages in loadMsgList.
    void SetUp() override { SysLog::flLoadMsg = true; }
    // Matches a part of a message, so the expected texts can leave out what surrounds them. It
    // looks through everything gathered so far, so tests clear the list before the start they want
    // to examine.
    bool logged(const QString &part) const
    {
        for (const QString &l : SysLog::loadMsgList)
            if (l.contains(part))
                return true;
        return false;
    }
};

} // namespace

// Each case breaks one place in the descriptions and expects the start-up to notice. Only the
// history row may be absent; the others each fail init with a message that names the missing
// piece.
TEST_F(EgaisGlobInitTest, DescriptionVariants)
{
    struct Case {
        const char *what;
        std::function<QString(QString)> edit;
        bool rez;
        // Null when the case expects success; the log is not looked at then.
        const char *msg;
    };
    // The relation cases change a list of fields but leave the tables in place. In the waybill one
    // "дата ТТН" is cut to "дата", which the table does not have, and the message must name
    // exactly that field.
    const Case cases[] = {
        {"without the history row", [](QString t) { return dropRow(t, QStringLiteral("исходный файл/История")); },
         true, nullptr},
        {"without the ticket row", [](QString t) { return dropRow(t, QStringLiteral("исходный файл/Ответ")); },
         false, "ЕГАИС/Файлы: Нет фильтра для ответа на акт"},
        {"without the folder row", [](QString t) { return dropRow(t, QStringLiteral("папка")); }, false,
         "ЕГАИС/Файлы: Нет папки"},
        {"without the old act layout", [](QString t) { return dropTable(t, QStringLiteral("ЕГАИС/Акт приёма/Старый")); },
         false, "ЕГАИС/Акт приёма/Старый"},
        {"ticket relation without RegID",
         [](QString t) { return t.replace(QStringLiteral("Ticket:#:DocType,RegID,Conclusion"),
                                          QStringLiteral("Ticket:#:DocType,Conclusion")); },
         false, "ЕГАИС. В списке <ЕГАИС/Акт приёма/ОтветЕГАИС/xml-поля> нет поля <RegID>."},
        {"TI relation without TransportId",
         [](QString t) { return t.replace(QStringLiteral("Ticket:#:DocType,TransportId,OperationResult"),
                                          QStringLiteral("Ticket:#:DocType,OperationResult")); },
         false, "ЕГАИС. В списке <ЕГАИС/Акт приёма/ОтветПост_TI/xml-поля> нет поля <TransportId>."},
        {"waybill relation naming a missing field",
         [](QString t) { return t.replace(QStringLiteral("номер ТТН,дата ТТН,контрагент:название"),
                                          QStringLiteral("номер ТТН,дата,контрагент:название")); },
         false, "В таблице нет одного из полей из списка <поля>: дата."},
        {"without the rests requests layout",
         [](QString t) { return dropTable(t, QStringLiteral("ЕГАИС/Алкоголь/Запрос остатков/Запросы")); }, false,
         "ЕГАИС. Нет описателя файла остатков: ЕГАИС/Алкоголь/Запрос остатков/Запросы."},
        {"without the opening-of-tare options",
         [](QString t) { return dropTable(t, QStringLiteral("ЕГАИС/Опции вскрытия тары")); }, false,
         "ЕГАИС. Нет описателя файла опций вскрытия тары: ЕГАИС/Опции вскрытия тары."},
        {"without the mark requests layout",
         [](QString t) { return dropTable(t, QStringLiteral("ЕГАИС/Запрос марок/Запросы")); }, false,
         "ЕГАИС. Нет описателя файла ЕГАИС/Запрос марок/Запросы."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a message left by an earlier case could satisfy the check.
        SysLog::loadMsgList.clear();
        // A new object for each case, so nothing that a failed init filled in is carried into the
        // next one.
        EgaisGlob fresh;
        // The built-in text is read again and parsed into a new TabDsr each time, so the edits do
        // not add up.
        ASSERT_TRUE(loadDescriptions(c.edit));
        pegaisglob = &fresh;
        EXPECT_EQ(fresh.init(), c.rez);
        if (c.msg) {
            EXPECT_TRUE(logged(QString::fromUtf8(c.msg))) << SysLog::loadMsgList.join('\n').toStdString();
        }
    }
}

// Starts with no edits and no settings written, then checks the folders, names, parsed field lists
// and global descriptions that the start-up leaves behind.
TEST_F(EgaisGlobInitTest, BuiltInMakesTheFolderTree)
{
    ASSERT_TRUE(loadDescriptions());
    ASSERT_TRUE(startBoth());
    EXPECT_TRUE(glob.hasTtnOld);
    EXPECT_TRUE(glob.hasAktOld);
    // Two trees are involved: this one is the exchange folder, where the archive lives, while
    // g.workDir() below is the work folder. Both have a prhalk folder, so prhDir and arhDir are
    // easy to mix up.
    const QString o = obm.path() + QLatin1Char('/');
    for (const char *d : {"egais/prhalk", "egais/ostalk/alkskladost", "egais/ostalk/alkzalost", "egais.bak/prhalk",
                          "egais.err/prhalk"})
        EXPECT_TRUE(QFileInfo(o + QLatin1String(d)).isDir()) << d;
    EXPECT_EQ(glob.prhDir, g.workDir() + QStringLiteral("/prhalk/"));
    EXPECT_FALSE(QFileInfo::exists(glob.prhDir)) << "the waybill module makes it";
    EXPECT_EQ(glob.arhDir, o + QStringLiteral("egais/prhalk/"));
    EXPECT_TRUE(QFileInfo::exists(glob.arhAktiFn));
    // The archive's list of acts is created by the start-up but holds no record yet.
    EXPECT_EQ(QFileInfo(glob.arhAktiFn).size(), 0);
    EXPECT_EQ(glob.wbPrefix, QStringLiteral("WAYBILL"));
    EXPECT_EQ(glob.ticketPrefix, QStringLiteral("Ticket"));
    EXPECT_EQ(glob.histPrefix, QStringLiteral("TTNHISTORYF2REG"));
    EXPECT_EQ(adm.prhDir, glob.prhDir);
    // the default settings: the local machine's module
    EXPECT_EQ(glob.utmPort, QStringLiteral("8080"));
    // pointAtPeer was not called, so this is the built-in time-out of 60 and not the short one
    // that helper writes.
    EXPECT_EQ(glob.utmTimeout, 60);
    // The text has three parts divided by colons: the element, the separator and the list of
    // fields. The separator is checked on its own further down, "#" for a Ticket relation.
    EXPECT_EQ(glob.kfxAktSpravTtn->xmlPolyaStr, QStringLiteral("Position:@:Identity,F2RegId"));
    // The first 28 characters take in the element, the separator, the first field and the start of
    // the second, which is enough to tell which row was taken.
    EXPECT_EQ(glob.kfxTtn->xmlPolyaStr.left(28), QStringLiteral("Header:#:Header/NUMBER,Heade"));
    // "*" takes a value into no field
    ASSERT_TRUE(glob.kfxAktTtn->bfd);
    // There is one entry for each field of the list, and the size is asserted before at() is used.
    // Entry 1 points to a table field, while entry 2 is null and its value is dropped.
    ASSERT_EQ(glob.kfxAktTtn->bfd->size(), 9);
    EXPECT_TRUE(glob.kfxAktTtn->bfd->at(1));
    EXPECT_FALSE(glob.kfxAktTtn->bfd->at(2));
    EXPECT_EQ(glob.kfxOtvetEgais->sep, QLatin1Char('#'));

    QStringList marks;
    // Called without an object: the static helpers need only the loaded descriptions. The quoted
    // '-' comes through as an item with its quotes kept.
    EXPECT_TRUE(EgaisAdmin::creStrList(QStringLiteral("ЕГАИС/ТТН/Марки"), &marks));
    EXPECT_EQ(marks, (QStringList{"'-'", "Position/Identity", "boxnumber", "amc"}));
    bool found = false;
    // The second argument is the version suffix that picks the row. The flag tells a row that was
    // found from one that is absent.
    EXPECT_EQ(EgaisAdmin::creXmlFld(QStringLiteral("ЕГАИС/Акт приёма/Справ.ТТН"), QStringLiteral("_v2"), &found),
              QStringLiteral("Position:@:Identity,F2RegId"));
    EXPECT_TRUE(found);
    // found is still true from the call before, so the false checked below proves that the helper
    // resets it.
    EXPECT_TRUE(EgaisAdmin::creXmlFld(QStringLiteral("ЕГАИС/Акт приёма/Справ.ТТН"), QStringLiteral("_v9"), &found)
                    .isEmpty());
    EXPECT_FALSE(found);
    EXPECT_FALSE(EgaisAdmin::creStrList(QStringLiteral("ЕГАИС/Нет такого"), &marks));

    // the stock work's objects
    const QString w = g.workDir();
    for (const char *d : {"/ostalk/alkskladost/", "/ostalk/reg3sprav/", "/ostalk/fb2mrk/"})
        EXPECT_TRUE(QFileInfo(w + QLatin1String(d)).isDir()) << d;
    EXPECT_EQ(alkSkladOstDir, w + QStringLiteral("/ostalk/alkskladost/"));
    EXPECT_EQ(fb2Reg3TxtFfn, alkSkladOstDir + QStringLiteral("fb2reg3.txt"));
    // These four files are made empty at the start, so later readers find a file with no records
    // instead of none.
    for (const QString &f : {kraZalAlkBinFfn, pivZalAlkBinFfn, kraReg3AlkBinFfn, kraReg3MrkBinFfn}) {
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
        EXPECT_EQ(QFileInfo(f).size(), 0);
    }
    EXPECT_EQ(kraReg3MrkBinFfn, w + QStringLiteral("/ostalk/reg3sprav/mrk.bin"));
    EXPECT_FALSE(QFileInfo::exists(alkSkladZoBinFfn)) << "the rests request writes it";
    // The descriptions are compared as pointers: the cache must hold the very object the global
    // points to. A description can be set for a file that is not there yet, as for
    // alkSkladZoBinFfn.
    EXPECT_EQ(fk.getFileDsr(kraReg3AlkBinFfn), pReg3AlkBinDsr);
    EXPECT_EQ(fk.getFileDsr(kraZalAlkBinFn), pZalAlkBinDsr);
    EXPECT_EQ(fk.getFileDsr(alkSkladZoBinFfn), pSoOstPoziciiDsr);
    ASSERT_TRUE(pReg3KraFb2BinDsr);
    // the waybill version chooses the rests header's row; the positions take none
    EXPECT_EQ(pZoZaprosiKfx->xmlPolyaStr, QStringLiteral("ReplyRestsShop_v2:#:RestsDate,RestsDate"));
    EXPECT_EQ(pSoZaprosiKfx->xmlPolyaStr, QStringLiteral("ReplyRests_v2:#:RestsDate,RestsDate"));
    EXPECT_TRUE(pSoOstatkiKfx->xmlPolyaStr.endsWith(QStringLiteral("description,InformF2RegId")));
    // Asserted first, since the size is read through this pointer. The positions' list has sixteen
    // fields.
    ASSERT_TRUE(pSoOstatkiKfx->bfd);
    EXPECT_EQ(pSoOstatkiKfx->bfd->size(), 16);
    EXPECT_EQ(pZoOstatkiKfx->sep, QLatin1Char('@'));
    EXPECT_EQ(fk.getReprFromFile(alkOptVtFn, 0, QStringLiteral("причина"), QStringLiteral("0,r, ")),
              QStringLiteral("Реализация"));
    EXPECT_EQ(fnreg3spisakt, QStringLiteral("reg3_spisaniem_akt_v3.txt"));
    // The template is loaded with its placeholder still in it, to be filled for each request.
    EXPECT_TRUE(fb2mrkzapr.contains(QStringLiteral("%fb2")));
    ASSERT_TRUE(pReg3MrkAktDsr);
}

// The built-in templates are XML in the regulator's namespaces once their
// placeholders are filled; a position goes into its act.
TEST_F(EgaisGlobInitTest, TemplatesFitTogether)
{
    // EXPECT is used because an ASSERT cannot return from a function that gives back a value. A
    // file that does not open yields an empty text, which then fails as XML below.
    const auto read = [](const QString &n) {
        QFile f(QStringLiteral(":/data/egais/") + n);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << n.toStdString();
        return QString::fromUtf8(f.readAll());
    };
    // element local name -> namespace of every element
    const auto parse = [](const QString &xml, QStringList *names) {
        // The reader counts as at its end once it meets an error, so the loop stops on broken XML
        // as well. An empty result means well-formed, and names holds "namespace|local name" in
        // document order.
        QXmlStreamReader r(xml);
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement)
                names->append(r.namespaceUri().toString() + QLatin1Char('|') + r.name().toString());
        return r.hasError() ? r.errorString() : QString();
    };
    const QString ns = QStringLiteral("http://fsrar.ru/WEGAIS/");
    // An empty pos marks a template checked without inserting positions. The v4 file of register 3
    // still carries an ActWriteOff_v3 element, so file name and document type differ there.
    const struct {
        const char *akt, *pos, *doc;
    } acts[] = {
        {"zal_spisaniebm_akt_v2.txt", "zal_spisaniebm_posUL.txt", "ActWriteOffShop_v2"},
        {"zal_spisaniem_akt_v2.txt", "zal_spisanie_posFO.txt", "ActWriteOffShop_v2"},
        {"zal_spisaniem_akt_v2.txt", "zal_spisanie_posTS.txt", "ActWriteOffShop_v2"},
        {"reg3_spisaniem_akt_v3.txt", "", "ActWriteOff_v3"},
        {"reg3_spisaniem_akt_v4.txt", "", "ActWriteOff_v3"},
        {"fb2mark.txt", "", "QueryRestBCode"},
    };
    for (const auto &a : acts) {
        SCOPED_TRACE(a.akt);
        QString text = read(QLatin1String(a.akt));
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n")));
        // The test on the first character skips the empty names. Two copies of the position are
        // put in, so the count of 2 below shows that both landed inside the act and in the right
        // namespace.
        if (*a.pos)
            text.replace(QStringLiteral("%Positions"), read(QLatin1String(a.pos)) + read(QLatin1String(a.pos)));
        QStringList names;
        // Stops at broken XML, because first() below needs at least the root element.
        ASSERT_EQ(parse(text, &names), QString());
        EXPECT_EQ(names.first(), ns + QStringLiteral("WB_DOC_SINGLE_01|Documents"));
        EXPECT_TRUE(names.contains(ns + QStringLiteral("WB_DOC_SINGLE_01|") + QLatin1String(a.doc)));
        if (*a.pos) {
            EXPECT_EQ(names.count(ns + QStringLiteral("ActWriteOffShop_v2|Position")), 2);
            // The last six characters of "zal_spisaniebm_posUL.txt" are "UL.txt", and two of them
            // give "UL", the element expected in the position. FO and TS are taken from their
            // names in the same way.
            EXPECT_TRUE(names.contains(ns + QStringLiteral("ClientRef_v2|") + QLatin1String(a.pos).mid(QLatin1String(a.pos).size() - 6, 2)));
        }
    }
}

// The old waybill layout is optional, unlike the old act layout, whose absence fails the start:
// init succeeds and hasTtnOld tells that it is missing.
TEST_F(EgaisGlobInitTest, WithoutOldWaybillLayoutStarts)
{
    ASSERT_TRUE(loadDescriptions([](QString t) { return dropTable(t, QStringLiteral("ЕГАИС/ТТН/Старая")); }));
    EXPECT_TRUE(startGlob());
    EXPECT_FALSE(glob.hasTtnOld);
}

// Checks how the version words and the time-out from the exchange settings turn into the values
// the rest of the code asks for.
TEST_F(EgaisGlobInitTest, VersionsAndTimeouts)
{
    // The first version has no suffix but has the word Enum; the second has a suffix and an empty
    // word. Only the first uses FORMBREGINFO, the others share FORM2REGINFO.
    const struct {
        const char *text, *suffix, *word, *fb;
    } vers[] = {{"первая", "", "Enum", "FORMBREGINFO"},
                {"вторая", "_v2", "", "FORM2REGINFO"},
                {"третья", "_v3", "V3", "FORM2REGINFO"},
                {"четвёртая", "_v4", "V4", "FORM2REGINFO"}};
    for (const auto &v : vers) {
        SCOPED_TRACE(v.text);
        ASSERT_TRUE(loadDescriptions());
        // Written after loadDescriptions, which sets up the tables and the cache that setField
        // needs, and before init, which reads the values. Cheques and waybills have separate
        // version fields, so both are set.
        setField(QStringLiteral("Обмен"), QStringLiteral("версия протокола"), QString::fromUtf8(v.text));
        setField(QStringLiteral("Обмен"), QStringLiteral("версия протокола для ТТН"), QString::fromUtf8(v.text));
        EgaisGlob fresh;
        pegaisglob = &fresh;
        ASSERT_TRUE(fresh.init());
        EXPECT_EQ(fresh.getProtVerChek(), QLatin1String(v.suffix));
        EXPECT_EQ(fresh.getComVerChek(), QLatin1String(v.word));
        EXPECT_EQ(fresh.getProtVerTtn(), QLatin1String(v.suffix));
        EXPECT_EQ(fresh.getComVerTtn(), QLatin1String(v.word));
        EXPECT_EQ(fresh.fbPrefix, QLatin1String(v.fb));
    }
    // Zero and a negative number both come out as 10, which is not the 60 of untouched settings.
    for (const char *t : {"0", "-5"}) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(loadDescriptions());
        setField(QStringLiteral("Обмен"), QStringLiteral("таймаут(сек.)"), QLatin1String(t));
        EgaisGlob g2;
        EgaisAdmin a2;
        pegaisglob = &g2;
        ASSERT_TRUE(g2.init());
        // The client starts after the global object, as in startBoth, and must end up with the
        // same corrected time-out.
        ASSERT_TRUE(a2.init());
        EXPECT_EQ(g2.utmTimeout, 10);
        EXPECT_EQ(a2.utmTimeout, 10);
    }
}

// One failed step of the stock objects fails the start-up, yet every later
// step of the same operation still runs and logs; the next operations do not.
TEST_F(EgaisGlobInitTest, StockObjectsLogEveryMissingPiece)
{
    SysLog::loadMsgList.clear();
    // Three pieces are spoiled at once: the alcohol directory's name, the rests requests and the
    // mark requests. The two spellings look the same on the screen but differ in the first letter.
    ASSERT_TRUE(loadDescriptions([](QString t) {
        // a Cyrillic "С": not the name the start-up looks up
        t.replace(QStringLiteral("ЕГАИС/Склад/Cправочник алкоголя/"), QStringLiteral("ЕГАИС/Склад/Справочник алкоголя/"));
        t = dropTable(t, QStringLiteral("ЕГАИС/Алкоголь/Запрос остатков/Запросы"));
        return dropTable(t, QStringLiteral("ЕГАИС/Запрос марок/Запросы"));
    }));
    EXPECT_FALSE(startGlob());
    EXPECT_TRUE(logged(QStringLiteral("ЕГАИС. Нет описателя файла ЕГАИС/Склад/Cправочник алкоголя.")));
    EXPECT_TRUE(logged(QStringLiteral("ЕГАИС. Нет описателя файла остатков: ЕГАИС/Алкоголь/Запрос остатков/Запросы.")));
    // This layout is missing too, yet nothing is logged about it, because the mark requests belong
    // to a later operation that is not begun after a failure.
    EXPECT_FALSE(logged(QStringLiteral("ЕГАИС/Запрос марок/Запросы")));
    // Without its description the alcohol directory gets no file either, while the marks directory
    // handled in the same operation is complete.
    EXPECT_FALSE(pReg3AlkBinDsr);
    EXPECT_TRUE(pReg3MrkBinDsr);
    EXPECT_FALSE(QFileInfo::exists(kraReg3AlkBinFfn));
    EXPECT_TRUE(QFileInfo::exists(kraReg3MrkBinFfn));
    EXPECT_TRUE(ObrReg3SpisAkt.contains(QStringLiteral("%marka")));
    EXPECT_TRUE(glob.getLastMsg().contains(QStringLiteral("Cправочник алкоголя")));

    // a template missing from the work folder
    SysLog::loadMsgList.clear();
    ASSERT_TRUE(loadDescriptions());
    // Must come after loadDescriptions, which is what copies the templates into the work folder.
    ASSERT_TRUE(QFile::remove(g.path(QStringLiteral("egais/zal_spisanie_posTS.txt"))));
    EgaisGlob fresh;
    pegaisglob = &fresh;
    EXPECT_FALSE(fresh.init());
    EXPECT_TRUE(logged(QStringLiteral("ЕГАИС. Ошибка чтения файла <zal_spisanie_posTS.txt>")));
    // Only the missing template stays empty. The FO one is filled, so reading goes on past the
    // failure.
    EXPECT_TRUE(ObrProdPozM.obrPozTS.isEmpty());
    EXPECT_FALSE(ObrProdPozM.obrPozFO.isEmpty());
    EXPECT_FALSE(logged(QStringLiteral("<fb2mark.txt>"))) << "the mark requests are not set up after a failure";
}

// Calls initObrProd directly and checks the placeholder lists made from the field rows, then the
// templates they are used with.
TEST_F(EgaisGlobInitTest, WriteOffTemplateKeys)
{
    struct Case {
        const char *what;
        std::function<QString(QString)> edit;
        int rez;
    };
    // The empty function means no edit, which loadDescriptions tests for. The code is 1 when a
    // list is missing and 0 otherwise.
    const Case cases[] = {
        {"built in", {}, 0},
        {"without FO", [](QString t) { return dropRow(t, QStringLiteral("xml-поляFO")); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadDescriptions(c.edit));
        // Set by hand, since startGlob, which normally does it, is not called here.
        pegaisglob = &glob;
        EXPECT_EQ(glob.initObrProd(), c.rez);
        // Each field of the list becomes a key with "%" in front. A "*" stays as "%*" and keeps
        // its place, so the keys keep the numbering of the fields.
        EXPECT_EQ(ObrProdUL.keys.mid(0, 4), (QStringList{"%*", "%Product/FullName", "%Quantity", "%AlcCode"}));
        EXPECT_EQ(ObrProdUL.keys.size(), 16);
        // Identity is not part of the list but is added after it, as the short list at the end of
        // this test shows.
        EXPECT_EQ(ObrProdUL.keys.last(), QStringLiteral("%Identity"));
        // The index of %Quantity among the keys: %* is 0, %Product/FullName is 1, so the quantity
        // is 2.
        EXPECT_EQ(ObrProdUL.kolIdx, 2);
        EXPECT_EQ(ObrProdTS.kolIdx, 2);
        EXPECT_EQ(ObrProdTS.keys.at(8), QStringLiteral("%*"));
        EXPECT_EQ(ObrProdTS.keys.at(10), QStringLiteral("%Product/Producer/TS/FullName"));
        // The variant with marks begins with the same sixteen keys and ends with %MarkCodes, so
        // kolIdx stays valid for both.
        EXPECT_EQ(ObrProdULM.keys.mid(0, 16), ObrProdUL.keys);
        EXPECT_EQ(ObrProdULM.keys.last(), QStringLiteral("%MarkCodes"));
        EXPECT_EQ(ObrProdULM.kolIdx, 2);
        // Only the FO list is empty in the failing case. The checks above run for both cases, so
        // the other lists must be filled in spite of the failure.
        EXPECT_EQ(ObrProdFO.xmlFld.isEmpty(), c.rez == 1);
        EXPECT_EQ(ObrProdPoz.obrAktFn, QStringLiteral("zal_spisaniebm_akt_v2.txt"));
        EXPECT_EQ(ObrProdPozM.obrAktFn, QStringLiteral("zal_spisaniem_akt_v2.txt"));
        EXPECT_TRUE(ObrProdPozM.obrPozUL.contains(QStringLiteral("%MarkCodes")));
        // The pair must match: the act with marks goes with positions that have a place for them,
        // and the act without marks with positions that have none.
        EXPECT_FALSE(ObrProdPoz.obrPozUL.contains(QStringLiteral("%MarkCodes")));
        EXPECT_EQ(ObrMark, QStringLiteral("<MarkCode>%MarkCode</MarkCode>\r\n"));
    }
    // a list without Quantity; empty parts dropped
    const EgaisObrProd noKol(QStringLiteral("*,,Product/FullName,AlcCode,"));
    EXPECT_EQ(noKol.keys, (QStringList{"%*", "%Product/FullName", "%AlcCode", "%Identity"}));
    EXPECT_EQ(noKol.kolIdx, -1);
    EXPECT_EQ(noKol.withMarks().kolIdx, -1);
}
