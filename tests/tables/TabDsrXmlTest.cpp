/*
 * Checks that binary tables can be written as XML copies and read back without loss, and that bad
 * copies, layouts and files are refused with the right message. The fixture parses descriptions
 * into layouts, binds table files to them in a cache of its own, and makes that cache the global
 * one used by the code under test. Most tests then build records from texts, write the copy,
 * overwrite the table and restore it, comparing bytes at both ends. A table must be bound to its
 * layout with setFileAttr() before it is copied by name; the calls on complete paths take the
 * layout as an argument instead.
 */
#include "tables/TabDsr.h"

#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/TabDsrTestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The test for the
// latter stands in an inner #if because a preprocessor without __has_feature could not parse the
// call, even behind a defined() on the same line.
#define Z7_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Z7_TEST_ASAN 1
#endif
#endif
#ifdef Z7_TEST_ASAN
// The sanitizer's count of the bytes its allocator has handed out and not
// taken back (freed ones waiting in its quarantine not among them).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// A work folder with "/prm" and a cache of its own; "P" is a one-record
// parameter table, "M" a table of five records.
class TabDsrXml : public ::testing::Test
{
protected:
    // The order matters: the layouts come from the parsed descriptions, the cache must be the
    // global one before the code under test runs, and the files are bound to the layouts last.
    void SetUp() override
    {
        ASSERT_TRUE(dsrDir.isValid());
        ASSERT_EQ(parseDsrFile(reg, dsrDir, "p.xml",
            "<docs>\n"
            "<td n=\"P/Конфигурация полей\" rows=\"1\">\n"
            "<fd n=\"число\" t=\"INTEGER\"/>\n"
            "<fd n=\"текст\" t=\"TEXT\" l=\"80\" c=\"UTF8\"/>\n"
            "<fd n=\"флаг\" t=\"ENUM\" dflt=\"-\"><ei>-</ei><ei>+</ei></fd>\n"
            "<fd n=\"сумма\" t=\"SUMMA\"/>\n"
            "</td>\n"
            "<td n=\"M/Конфигурация полей\" rows=\"5\">\n"
            "<fd n=\"код\" t=\"INTEGER\"/>\n"
            "<fd n=\"имя\" t=\"TEXT\" l=\"40\" c=\"UTF8\"/>\n"
            "<fd n=\"вид\" t=\"ENUM\"><ei>-</ei><ei>+</ei></fd>\n"
            "</td>\n"
            "</docs>\n"), 0) << reg.getErrText().toStdString();
        // A layout is asked for by the part of the description's name before the slash:
        // "P/Конфигурация полей" gives "P".
        p = reg.getBinTabDsr("P");
        m = reg.getBinTabDsr("M");
        ASSERT_TRUE(p && m);
        oldKesh = fileKesh;
        fileKesh = &fk;
        ASSERT_GE(fk.setFileAttr("/prm/p.bin", p), 0);
        ASSERT_GE(fk.setFileAttr("/prm/m.bin", m), 0);
    }
    // The cache is a member of the fixture and dies with it, so the global must stop pointing at
    // it first.
    void TearDown() override { fileKesh = oldKesh; }

    // Builds one record of the layout from a text per field, in field order. The converter returns
    // a heap object, which the unique_ptr frees after the copy is made; an error value still at -1
    // means every text was converted. The check is not fatal because gtest allows fatal ones only
    // in functions returning void.
    QByteArray rec(BinTabDsr *lay, const QStringList &texts) const
    {
        int err = -1;
        std::unique_ptr<QByteArray> r(TabDsr::strListToRec(lay, texts, &err, true, nullptr, false));
        EXPECT_EQ(err, -1);
        return *r;
    }

    QString readText(const QString &path) const
    {
        return QString::fromUtf8(z7test::readBytes(path));
    }

    void writeText(const QString &path, const QString &text) const
    {
        z7test::writeBytes(path, text.toUtf8());
    }

    // Takes the file name with all its endings, such as "p.bin.xml"; copies of tables in "/prm"
    // live in "/prmxml".
    QString xmlPath(const char *name) const
    {
        return work.path(QStringLiteral("/prmxml/") + QLatin1String(name));
    }

    // The copy of the table in "/prm" holding content, and the table read
    // back from that copy after it was emptied.
    void copyAndBack(const char *bin, const QByteArray &content, QByteArray *copy, QByteArray *back)
    {
        // The table must already be bound to its layout. Fatal checks in here end this helper but
        // not the calling test, whose own comparisons then run on whatever the two results hold.
        const QString name = QStringLiteral("/prm/") + QLatin1String(bin);
        ASSERT_TRUE(fk.setFile(name, content));
        ASSERT_TRUE(reg.fileToXmlFile(QLatin1String(bin), "prm", true)) << reg.getErrText().toStdString();
        *copy = z7test::readBytes(xmlPath(bin) + QStringLiteral(".xml"));
        // The table is emptied in between, so records found afterwards can only have come from the
        // copy.
        ASSERT_TRUE(fk.setFile(name, QByteArray()));
        ASSERT_TRUE(reg.fileFromXmlFile(QLatin1String(bin), "prm", false, false)) << reg.getErrText().toStdString();
        *back = z7test::readBytes(work.path(name));
    }

    // Members are destroyed in reverse order: the cache goes before the registry whose layouts it
    // was given, and the work folder goes last.
    z7test::WorkDir work;
    QTemporaryDir dsrDir;
    TabDsr reg;
    FileKesh fk;
    FileKesh *oldKesh = nullptr;
    // Both point at layouts obtained from the registry and are not freed here.
    BinTabDsr *p = nullptr;
    BinTabDsr *m = nullptr;
};

const char *const decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// The bytes the program holds from the heap now.
qint64 heapInUse()
{
#ifdef Z7_TEST_ASAN
    // Signed, so that the difference of two readings can fall below zero when memory was given
    // back in between.
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // glibc's figure for the bytes in chunks that are handed out at the moment.
    return qint64(mallinfo2().uordblks);
#endif
}

} // namespace

TEST_F(TabDsrXml, OneRecordCopyRoundTripsByteForByte)
{
    // Holds all five characters that XML escapes, and a comma, which is also the separator of the
    // copy.
    const QString text = QString::fromUtf8("Сыр <Гауда> & \"Ко\", 'Тильзитер' 45%");
    const QByteArray original = rec(p, { "5", text, "+", "-1.50" });
    ASSERT_TRUE(fk.setFile("/prm/p.bin", original));

    ASSERT_TRUE(reg.fileToXmlFile("p.bin", "prm", true)) << reg.getErrText().toStdString();
    // With one record, each field gets its own <ri> with its name. The comma in the text stays as
    // it is, since nothing has to be split on reading; compare the marker used for several
    // records.
    EXPECT_EQ(readText(xmlPath("p.bin.xml")), QString::fromUtf8(decl) + QString::fromUtf8(
        " <nr n=\"P\" rows=\"1\" sep=\",\" >\r\n"
        "  <ri n=\"число\" v=\"5\" />\r\n"
        "  <ri n=\"текст\" v=\"Сыр &lt;Гауда&gt; &amp; &quot;Ко&quot;, &apos;Тильзитер&apos; 45%\" />\r\n"
        "  <ri n=\"флаг\" v=\"+\" />\r\n"
        "  <ri n=\"сумма\" v=\"-1.50\" />\r\n"
        " </nr>\r\n"));

    // The table is set to the default record first, so the equality below can only come from
    // reading the copy.
    ASSERT_TRUE(fk.setFile("/prm/p.bin", p->dfltRec));
    ASSERT_TRUE(reg.fileFromXmlFile("p.bin", "prm", false, false)) << reg.getErrText().toStdString();
    EXPECT_EQ(z7test::readBytes(work.path("/prm/p.bin")), original);
}

TEST_F(TabDsrXml, MultiRecordCopyWithSeparatorsAndPadding)
{
    const QByteArray r0 = rec(m, { "1", QString::fromUtf8("Хлеб, ржаной"), "+" });
    // The text already looks escaped. Its "&amp;" must be written as "&amp;amp;", or it would come
    // back as a bare "&".
    const QByteArray r1 = rec(m, { "2", QString::fromUtf8("<b>&amp;</b>"), "-" });
    ASSERT_TRUE(fk.setFile("/prm/m.bin", r0 + r1));

    ASSERT_TRUE(reg.fileToXmlFile("m.bin", "prm", true)) << reg.getErrText().toStdString();
    // With several records, each row is one <ri> numbered from 0, its values joined in the order
    // given by "flds". A separator inside a value is written as the marker &quot;sep&quot;, so
    // that splitting the row still yields three values.
    EXPECT_EQ(readText(xmlPath("m.bin.xml")), QString::fromUtf8(decl) + QString::fromUtf8(
        " <nr n=\"M\" rows=\"0\"  flds=\"код,имя,вид\" sep=\",\" >\r\n"
        "  <ri n=\"0\" v=\"1,Хлеб&quot;sep&quot; ржаной,+\" />\r\n"
        "  <ri n=\"1\" v=\"2,&lt;b&gt;&amp;amp;&lt;/b&gt;,-\" />\r\n"
        " </nr>\r\n"));

    ASSERT_TRUE(fk.setFile("/prm/m.bin", QByteArray()));
    ASSERT_TRUE(reg.fileFromXmlFile("m.bin", "prm", false, false)) << reg.getErrText().toStdString();
    // The copy holds two rows and the layout five records, so the remaining three are filled with
    // the default record.
    EXPECT_EQ(z7test::readBytes(work.path("/prm/m.bin")),
              r0 + r1 + m->dfltRec + m->dfltRec + m->dfltRec);
}

// A text in UTF-8 is written as its text, whatever its bytes: plain UTF-8
// with characters to escape, and bytes a reader would not take as they are
// (not UTF-8, a byte order mark, a character beyond the basic plane, an
// encoded half of a pair, one that is no character), each as the text read
// from them gives it; the items of a field of named items, coming back, the
// same each time.
TEST_F(TabDsrXml, ATextInUtf8IsWrittenAsItsTextWhateverItsBytes)
{
    // The byte strings go into the record as they are, since building it from texts could not
    // produce invalid UTF-8.
    const QList<QByteArray> bytes{QByteArray("\xd0\xa5\xd0\xbb\xd0\xb5\xd0\xb1 <&>\"',' \xc2\xab\xc2\xbb"),
                                  QByteArray("a\xff\xfe b"),
                                  QByteArray("\xef\xbb\xbf\xd0\x94\xd0\xb0"),
                                  QByteArray("\xc0\x80 \xe0\x80\x80"),
                                  QByteArray("\xf0\x9f\x98\x80 x"),
                                  QByteArray("\xed\xa0\x80 \xef\xbf\xbe \xef\xb7\x90"),
                                  QByteArray("\xd0"),
                                  QByteArray("end\xe2\x82")};
    BinFldDsr *name = TabDsr::getTabFld(m, QStringLiteral("имя"));
    ASSERT_NE(name, nullptr);
    QByteArray all;
    QString want = QString::fromUtf8(decl) + QStringLiteral(" <nr n=\"M\" rows=\"0\"  flds=\"код,имя,вид\" sep=\",\" >\r\n");
    for (int i = 0; i < bytes.size(); ++i) {
        // The name is left empty here and its bytes are laid over the field afterwards.
        QByteArray r = rec(m, {QString::number(i), QString(), i % 2 ? "+" : "-"});
        // The bytes must fit into the field, or the overlay would run into the next one.
        ASSERT_LE(bytes.at(i).size(), name->len);
        // Replacing as many bytes as are put in keeps the record's length and the offsets of the
        // other fields.
        r.replace(name->offset, bytes.at(i).size(), bytes.at(i));
        all += r;
        // what the text read from the bytes is, escaped with the separator's marker
        QString text = TabDsr::stringFromRec(&r, name, QStringLiteral("0,r, "));
        // "&" has to be replaced first; done later, it would escape the "&" of the entities just
        // added.
        text.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        text.replace(QLatin1Char('>'), QStringLiteral("&gt;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
        // The comma comes last because its marker already holds entities, which the earlier
        // replacements would escape a second time.
        text.replace(QLatin1Char('\''), QStringLiteral("&apos;")).replace(QLatin1Char(','), QStringLiteral("&quot;sep&quot;"));
        // The first arg() fills both places of the row number. The text and the flag go in with
        // one call, so a "%3" within the text would not be taken for a place to fill.
        want += QStringLiteral("  <ri n=\"%1\" v=\"%1,%2,%3\" />\r\n").arg(i).arg(text, i % 2 ? "+" : "-");
    }
    want += QStringLiteral(" </nr>\r\n");
    ASSERT_TRUE(fk.setFile("/prm/m.bin", all));
    ASSERT_TRUE(reg.fileToXmlFile("m.bin", "prm", true)) << reg.getErrText().toStdString();
    EXPECT_EQ(readText(xmlPath("m.bin.xml")).toStdString(), want.toStdString());
}

// Values shared by neighbouring rows (the same name twice, a flag that
// comes back) are written as each row holds them.
TEST_F(TabDsrXml, RowsSharingValuesWithTheRowBefore)
{
    // Neighbouring rows share a name and a flag (0 and 1), only a code (1 and 2), or everything (3
    // and 4). "Молоко" also comes back after another name, so a value kept from an earlier row
    // would show up if it were reused wrongly.
    const QStringList rows[] = {{"7", "Молоко", "+"}, {"8", "Молоко", "+"}, {"8", "Кефир", "-"},
                                {"9", "Молоко", "+"}, {"9", "Молоко", "+"}};
    QByteArray all;
    QString want = QString::fromUtf8(decl) + QStringLiteral(" <nr n=\"M\" rows=\"0\"  flds=\"код,имя,вид\" sep=\",\" >\r\n");
    int n = 0;
    for (const QStringList &r : rows) {
        all += rec(m, r);
        // The values can be joined as they stand because none holds a comma or a character to
        // escape.
        want += QStringLiteral("  <ri n=\"%1\" v=\"%2\" />\r\n").arg(n++).arg(r.join(','));
    }
    want += QStringLiteral(" </nr>\r\n");
    ASSERT_TRUE(fk.setFile("/prm/m.bin", all));
    ASSERT_TRUE(reg.fileToXmlFile("m.bin", "prm", true)) << reg.getErrText().toStdString();
    EXPECT_EQ(readText(xmlPath("m.bin.xml")), want);
}

TEST_F(TabDsrXml, ReadingByNamesAndByPosition)
{
    // No copy has been written yet, so the folder for them has to be made by hand.
    QDir().mkpath(work.path("/prmxml"));
    // A column the layout no longer has is ignored; a field it gained takes
    // its default.
    writeText(xmlPath("m.bin.xml"), QString::fromUtf8(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<nr n=\"M\" rows=\"0\" flds=\"вид;старое;код\" sep=\";\">\n"
        "<ri n=\"7\" v=\"+;x;10\"/>\n"
        "</nr>\n"));
    ASSERT_TRUE(reg.fileFromXmlFile("m.bin", "prm", false, false)) << reg.getErrText().toStdString();
    // The row "+;x;10" is split by its own separator and matched with "flds": "+" goes to "вид",
    // "x" belongs to no field and is dropped, 10 goes to "код". The row is numbered 7 in the copy
    // but lands in record 0, as the first row read.
    EXPECT_EQ(fk.getReprFromFile("/prm/m.bin", 0, "код", "0,r, "), "10");
    EXPECT_EQ(fk.getReprFromFile("/prm/m.bin", 0, "вид", "0,r, "), "+");
    EXPECT_EQ(fk.getReprFromFile("/prm/m.bin", 0, "имя", "0,r, "), "");
    // One row was read; the other four are default records.
    EXPECT_EQ(fk.getRowsOfFile("/prm/m.bin"), 5);

    // Without field names the values go by position; missing ones default.
    writeText(xmlPath("m.bin.xml"), QString::fromUtf8(
        "<nr n=\"M\" rows=\"0\">\n<ri n=\"0\" v=\"3,Вода\"/>\n</nr>\n"));
    // Without "sep" the comma separates: 3 goes to the first field and "Вода" to the second. The
    // third has no value and takes its default, here the first item of the list.
    ASSERT_TRUE(reg.fileFromXmlFile("m.bin", "prm", false, false)) << reg.getErrText().toStdString();
    EXPECT_EQ(fk.getReprFromFile("/prm/m.bin", 0, "имя", "0,r, "), QString::fromUtf8("Вода"));
    EXPECT_EQ(fk.getReprFromFile("/prm/m.bin", 0, "вид", "0,r, "), "-");
}

TEST_F(TabDsrXml, BrokenCopiesGiveTheirMessagesAndLeaveTheTable)
{
    QDir().mkpath(work.path("/prmxml"));
    // Known contents for both tables, against which the refused copies are checked at the end.
    const QByteArray mBefore = rec(m, { "9", "keep", "+" });
    const QByteArray pBefore = rec(p, { "9", "keep", "+", "1" });
    ASSERT_TRUE(fk.setFile("/prm/m.bin", mBefore));
    ASSERT_TRUE(fk.setFile("/prm/p.bin", pBefore));
    const QString mXml = xmlPath("m.bin.xml");

    // With "flds" the number of values must match exactly, so two and four values for three fields
    // are both refused, with the same message. Without it a short row is allowed, and a bad value
    // is reported by its position alone, as there is no name to give. An empty error here stands
    // for the message about broken XML, which contains the path and is put together in the loop.
    struct Case { const char *file; const char *xml; bool lenient; QString error; } cases[] = {
        { "m.bin", "<nr n=\"M\" sep=\",\"><ri n=\"0\" v=\"1,a,-\"/></nr>", false, "Нет тега <rows>" },
        { "m.bin", "<nr n=\"M\" rows=\"0\"><ri n=\"x\" v=\"1,a,-\"/></nr>", false,
          "Номер ряда не число: <x>" },
        { "m.bin", "<nr n=\"M\" rows=\"0\" flds=\"код,имя,вид\"><ri n=\"0\" v=\"1,a\"/></nr>", false,
          "Ошибка преобразования. Мало полей: 3,2. Ряд=<0>, значение ряда=<1,a>" },
        { "m.bin", "<nr n=\"M\" rows=\"0\" flds=\"код,имя,вид\"><ri n=\"0\" v=\"1,a,-,+\"/></nr>", false,
          "Ошибка преобразования. Мало полей: 3,4. Ряд=<0>, значение ряда=<1,a,-,+>" },
        { "m.bin", "<nr n=\"M\" rows=\"0\" flds=\"код,имя,вид\"><ri n=\"0\" v=\"x,a,-\"/></nr>", false,
          "Ошибка преобразования: поле=<0,код>, значение=<x>, ряд=<0>, значение ряда=<x,a,->" },
        { "m.bin", "<nr n=\"M\" rows=\"0\"><ri n=\"0\" v=\"1,a,-\"/><ri n=\"1\" v=\"x,a\"/></nr>", false,
          "Ошибка преобразования: поле=<0>, значение=<x>, ряд=<1>, значение ряда=<x,a>" },
        { "m.bin", "<nr n=\"M\" rows=\"0\"><ri n=\"0\" v=\"1,a\"></nr>", false, "" },
        { "m.bin", "<nr n=\"M\"/>", false, "- m.bin. Нет тегов." },
        { "p.bin", "<nr n=\"P\" rows=\"1\"><ri n=\"нет\" v=\"1\"/></nr>", false,
          "Ошибка преобразования: нет поля <нет>, значение=<1>" },
        { "p.bin", "<nr n=\"P\" rows=\"1\"><ri n=\"число\" v=\"x\"/></nr>", false,
          "Ошибка преобразования: поле=<число>, значение=<x>" },
    };
    for (const Case &c : cases) {
        const QString path = xmlPath(c.file) + ".xml";
        writeText(path, QString::fromUtf8(c.xml));
        EXPECT_FALSE(reg.fileFromXmlFile(c.file, "prm", false, c.lenient)) << c.xml;
        // The path depends on the work folder, so this text cannot be written in the table of
        // cases.
        const QString expected = c.error.isEmpty()
                                     ? QString::fromUtf8("Ошибки в xml-файле <%1>").arg(path)
                                     : QString::fromUtf8(c.error.toUtf8());
        EXPECT_EQ(reg.getErrText(), expected) << c.xml;
    }
    // One of the cases has a good first row and a bad second one. The table is still as it was, so
    // nothing is stored until every row has been converted.
    EXPECT_EQ(z7test::readBytes(work.path("/prm/m.bin")), mBefore);
    EXPECT_EQ(z7test::readBytes(work.path("/prm/p.bin")), pBefore);

    // Lenient: an unknown field is skipped, a bad value takes the default.
    writeText(xmlPath("p.bin.xml"), QString::fromUtf8(
        "<nr n=\"P\" rows=\"1\"><ri n=\"нет\" v=\"1\"/><ri n=\"число\" v=\"x\"/>"
        "<ri n=\"текст\" v=\"ok\"/></nr>"));
    ASSERT_TRUE(reg.fileFromXmlFile("p.bin", "prm", false, true)) << reg.getErrText().toStdString();
    EXPECT_EQ(fk.getReprFromFile("/prm/p.bin", 0, "число", "0,r, "), "0");
    EXPECT_EQ(fk.getReprFromFile("/prm/p.bin", 0, "текст", "0,r, "), "ok");

    // No file of this name was bound to a layout, which is found out before any copy is looked
    // for.
    EXPECT_FALSE(reg.fileFromXmlFile("none.bin", "prm", false, false));
    EXPECT_EQ(reg.getErrText(), QString::fromUtf8("Нет описателя файла"));
    // Binding a second "m.bin" gets the call past the check for a layout, so that the missing
    // folder "/datxml" is what stops it.
    ASSERT_GE(fk.setFileAttr("/dat/m.bin", m), 0);
    EXPECT_FALSE(reg.fileFromXmlFile("m.bin", "dat", false, false));
    EXPECT_EQ(reg.getErrText(),
              QString::fromUtf8("Нет папки <%1> для xml-файлов").arg(work.path("/datxml")));
    Q_UNUSED(mXml);
}

// The third argument of fileFromXmlFile() asks for the table to be written only if the copy
// differs from it.
TEST_F(TabDsrXml, OnlyIfChangedLeavesAnEqualTableAlone)
{
    ASSERT_TRUE(fk.setFile("/prm/p.bin", rec(p, { "1", "a", "-", "2" })));
    ASSERT_TRUE(reg.fileToXmlFile("p.bin", "prm", true));
    struct stat before {};
    ASSERT_EQ(stat(work.path("/prm/p.bin").toLocal8Bit().constData(), &before), 0);
    ASSERT_TRUE(reg.fileFromXmlFile("p.bin", "prm", true, false));
    struct stat after {};
    ASSERT_EQ(stat(work.path("/prm/p.bin").toLocal8Bit().constData(), &after), 0);
    // A file replaced by a new one would have another inode, and one rewritten in place another
    // modification time; both are compared to rule out either way of writing.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

TEST_F(TabDsrXml, CompletePathsAndPrmNames)
{
    // These files lie outside the work folder and are not bound in the cache, so the layout is
    // handed over with the two paths.
    const QString bin = dsrDir.filePath("bonus.bin");
    const QString xml = dsrDir.filePath("bonus.xml");
    z7test::writeBytes(bin, rec(m, { "4", QString::fromUtf8("Бонус \"А\""), "+" }));
    ASSERT_TRUE(reg.binFileToXmlFile(bin, xml, m)) << reg.getErrText().toStdString();
    EXPECT_TRUE(readText(xml).contains(QString::fromUtf8("v=\"4,Бонус &quot;А&quot;,+\"")));
    const QByteArray before = z7test::readBytes(bin);
    z7test::writeBytes(bin, QByteArray());
    ASSERT_TRUE(reg.binFileFromXmlFile(bin, xml, m)) << reg.getErrText().toStdString();
    // One record was copied, and four default records fill the table up to the five of its layout.
    EXPECT_EQ(z7test::readBytes(bin), before + m->dfltRec + m->dfltRec + m->dfltRec + m->dfltRec);

    // The strict reader of complete paths refuses what is not a field.
    writeText(xml, "<nr n=\"P\" rows=\"1\"><ri n=\"нет\" v=\"1\"/></nr>");
    const QString pbin = dsrDir.filePath("p.bin");
    // The reader by table name reports an unknown field with a text of its own, and in lenient
    // mode skips it. This one uses the message for a bad value.
    EXPECT_FALSE(reg.binFileFromXmlFile(pbin, xml, p));
    EXPECT_EQ(reg.getErrText(), QString::fromUtf8("Ошибка преобразования: поле=<нет>, значение=<1>"));
    // A missing copy gives the same message as one with broken XML.
    EXPECT_FALSE(reg.binFileFromXmlFile(pbin, dsrDir.filePath("missing.xml"), p));
    EXPECT_EQ(reg.getErrText(),
              QString::fromUtf8("Ошибки в xml-файле <%1>").arg(dsrDir.filePath("missing.xml")));

    QDir().mkpath(work.path("/prmxml"));
    ASSERT_TRUE(fk.setFile("/prm/p.bin", p->dfltRec));
    // Derives the name of the copy from that of the table: "/prm/p.bin" goes to
    // "/prmxml/p.bin.xml".
    ASSERT_TRUE(reg.filePrmBinToPrmXmlFile("/prm/p.bin"));
    EXPECT_TRUE(QFile::exists(xmlPath("p.bin.xml")));
    // With false as the last argument the copy is put beside the table in "/prm" instead of in
    // "/prmxml".
    ASSERT_TRUE(reg.fileToXmlFile("p.bin", "prm", false));
    EXPECT_TRUE(QFile::exists(work.path("/prm/p.bin.xml")));

    // Both paths are relative to the work folder, and the table has to be bound to a layout; the
    // message names the one that is not.
    EXPECT_FALSE(reg.fileFromBinToXmlFile("/prm/none.bin", "/prmxml/none.xml"));
    EXPECT_EQ(reg.getErrText(), QString::fromUtf8("Нет описателя файла </prm/none.bin>"));
    // The table is fine here, but the folder of the copy does not exist and is not created.
    EXPECT_FALSE(reg.fileFromBinToXmlFile("/prm/p.bin", "/no/dir/p.xml"));
    EXPECT_EQ(reg.getErrText(),
              QString::fromUtf8("Не открыт xml-файл <%1>").arg(work.path("/no/dir/p.xml")));
}

TEST_F(TabDsrXml, LayoutAsDescription)
{
    ASSERT_EQ(parseDsrFile(reg, dsrDir, "d.xml",
        "<docs>\n"
        "<td n=\"D/Конфигурация полей\" rows=\"3\" sep=\";\">\n"
        "<fd n=\"код\" t=\"INTEGER\" l=\"2\" ord=\"BIGENDIAN\" dn=\"Код &lt;A&gt;\"/>\n"
        "<fd n=\"имя\" t=\"TEXT\" l=\"10\" c=\"WIN1251\"/>\n"
        "<fd n=\"вид\" t=\"ENUM\"><ei>да</ei><ei>нет &amp; нет</ei></fd>\n"
        "</td>\n"
        "</docs>\n"), 0) << reg.getErrText().toStdString();
    // The ending ".xml" is added to the name given.
    ASSERT_TRUE(reg.tabDsrToXmlFile(reg.getBinTabDsr("D"), "/d")) << reg.getErrText().toStdString();
    // Values the description left out are written as the layout holds them. For the list the
    // default is its first item, "да", and lmax is the length of the longest one: "нет & нет" has
    // 9 characters, counted before escaping. For the text lmax equals its length of 10.
    EXPECT_EQ(readText(work.path("/d.xml")).toStdString(), (QString::fromUtf8(decl) + QString::fromUtf8(
        " <td n=\"D/Конфигурация полей\" rows=\"3\" sep=\";\" >\r\n"
        "  <fd n=\"код\" t=\"INTEGER\" l=\"2\" lmin=\"0\" lmax=\"10\" ord=\"BIGENDIAN\" dflt=\"0\" dn=\"Код &lt;A&gt;\" />\r\n"
        "  <fd n=\"имя\" t=\"TEXT\" l=\"10\" lmin=\"0\" lmax=\"10\" c=\"WIN1251\" dflt=\"\" />\r\n"
        "  <fd n=\"вид\" t=\"ENUM\" l=\"1\" lmin=\"0\" lmax=\"9\" dflt=\"да\" >\r\n"
        "    <ei>да</ei>\r\n"
        "    <ei>нет &amp; нет</ei>\r\n"
        "</fd>\r\n"
        " </td>\r\n")).toStdString());

    // A null layout, as an unknown table name may give, is refused with a message.
    EXPECT_FALSE(reg.tabDsrToXmlFile(nullptr, "/x"));
    EXPECT_EQ(reg.getErrText(), QString::fromUtf8("Описатель таблицы нулевой"));
}

TEST_F(TabDsrXml, LineBreaksAndTabsRoundTrip)
{
    // An XML reader turns a plain tab or line break inside an attribute into a space. They can
    // only come back if the copy writes them in another form, so the bytes of the table are
    // compared rather than the text of the copy.
    const QByteArray one = rec(p, { "1", QString::fromUtf8("две\r\nстроки\tи  пробелы"), "-", "0" });
    ASSERT_TRUE(fk.setFile("/prm/p.bin", one));
    ASSERT_TRUE(reg.fileToXmlFile("p.bin", "prm", true));
    ASSERT_TRUE(fk.setFile("/prm/p.bin", p->dfltRec));
    ASSERT_TRUE(reg.fileFromXmlFile("p.bin", "prm", false, false));
    EXPECT_EQ(z7test::readBytes(work.path("/prm/p.bin")).toHex().toStdString(), one.toHex().toStdString());

    // The same for several records, with a separator right after a line break and a name that is
    // just a tab.
    const QByteArray many = rec(m, { "1", "a\nb,c", "+" }) + rec(m, { "2", "\t", "-" });
    ASSERT_TRUE(fk.setFile("/prm/m.bin", many));
    ASSERT_TRUE(reg.fileToXmlFile("m.bin", "prm", true));
    ASSERT_TRUE(fk.setFile("/prm/m.bin", QByteArray()));
    ASSERT_TRUE(reg.fileFromXmlFile("m.bin", "prm", false, false));
    // Only the two records written are compared; the default records that fill up the table follow
    // them.
    EXPECT_EQ(z7test::readBytes(work.path("/prm/m.bin")).left(many.size()).toHex().toStdString(),
              many.toHex().toStdString());
}

TEST_F(TabDsrXml, SemicolonSeparatorKeepsEntitiesWhole)
{
    // Every entity ends in ";": with ";" as the separator of a multi-record
    // copy, only the separators of the value itself become the marker.
    ASSERT_EQ(parseDsrFile(reg, dsrDir, "s.xml",
        "<docs>\n"
        "<td n=\"S/Конфигурация полей\" rows=\"0\" sep=\";\">\n"
        "<fd n=\"код\" t=\"INTEGER\"/>\n"
        "<fd n=\"имя\" t=\"TEXT\" l=\"40\" c=\"UTF8\"/>\n"
        "</td>\n"
        "</docs>\n"), 0) << reg.getErrText().toStdString();
    BinTabDsr *s = reg.getBinTabDsr("S");
    ASSERT_TRUE(s);
    ASSERT_GE(fk.setFileAttr("/prm/s.bin", s), 0);
    // The first name has a separator of its own next to characters whose entities end in ";".
    // Replacing separators after escaping would break "&amp;" apart.
    const QByteArray recs = rec(s, { "1", QString::fromUtf8("Сыр & <Ко>; \"О'Нил\"") })
                            + rec(s, { "2", "a;b" });
    QByteArray copy, back;
    copyAndBack("s.bin", recs, &copy, &back);
    EXPECT_EQ(QString::fromUtf8(copy), QString::fromUtf8(decl) + QString::fromUtf8(
        " <nr n=\"S\" rows=\"0\"  flds=\"код;имя\" sep=\";\" >\r\n"
        "  <ri n=\"0\" v=\"1;Сыр &amp; &lt;Ко&gt;&quot;sep&quot; &quot;О&apos;Нил&quot;\" />\r\n"
        "  <ri n=\"1\" v=\"2;a&quot;sep&quot;b\" />\r\n"
        " </nr>\r\n"));
    // The layout sets no number of records (rows="0"), so nothing is added and the table equals
    // the two records exactly.
    EXPECT_EQ(back, recs);
}

TEST_F(TabDsrXml, UnreadableTableKeepsItsCopy)
{
    // A good copy has to exist first, as the test is about not overwriting it.
    ASSERT_TRUE(fk.setFile("/prm/p.bin", rec(p, { "5", "Сыр", "+", "1.00" })));
    ASSERT_TRUE(reg.fileToXmlFile("p.bin", "prm", true)) << reg.getErrText().toStdString();
    const QByteArray good = z7test::readBytes(xmlPath("p.bin.xml"));

    // A folder where the table file should be: there, but not readable.
    ASSERT_TRUE(QFile::remove(work.path("/prm/p.bin")));
    ASSERT_TRUE(QDir().mkpath(work.path("/prm/p.bin")));
    // A new cache has not read the table before, so it has no content to fall back on and must go
    // to the disk.
    FileKesh other;
    fileKesh = &other;
    // The result is -1 because the file cannot be read, yet the layout is bound; otherwise the
    // copy would stop at the message about a missing layout.
    ASSERT_EQ(other.setFileAttr("/prm/p.bin", p), -1) << "registered, but unreadable";
    EXPECT_FALSE(reg.fileToXmlFile("p.bin", "prm", true));
    EXPECT_TRUE(reg.getErrText().startsWith(QString::fromUtf8("Не прочитан файл <")))
        << reg.getErrText().toStdString();
    // The failed read must not end in an empty copy, since that would destroy the one thing from
    // which the table can be restored.
    EXPECT_EQ(z7test::readBytes(xmlPath("p.bin.xml")), good);

    // A table that is simply missing still gives an empty copy.
    ASSERT_TRUE(QDir().rmdir(work.path("/prm/p.bin")));
    EXPECT_TRUE(reg.fileToXmlFile("p.bin", "prm", true)) << reg.getErrText().toStdString();
}

// A table with a secret: the editors show it masked, its copy is the
// owner's alone and keeps the value, so the copy still restores the table.
TEST_F(TabDsrXml, ASecretFieldIsMaskedAndItsCopyOwnerOnly)
{
    // The same kind of field twice, once plain and once with secret="1", so each check has a
    // counterpart.
    ASSERT_EQ(parseDsrFile(reg, dsrDir, "s.xml",
        "<docs>\n"
        "<td n=\"S/Конфигурация полей\" rows=\"1\">\n"
        "<fd n=\"имя\" t=\"TEXT\" l=\"20\" c=\"UTF8\"/>\n"
        "<fd n=\"ключ\" t=\"TEXT\" l=\"40\" c=\"UTF8\" secret=\"1\"/>\n"
        "</td>\n"
        "</docs>\n"), 0) << reg.getErrText().toStdString();
    BinTabDsr *s = reg.getBinTabDsr("S");
    ASSERT_TRUE(s);
    BinFldDsr *name = TabDsr::getTabFld(s, QStringLiteral("имя"));
    BinFldDsr *key = TabDsr::getTabFld(s, QStringLiteral("ключ"));
    ASSERT_TRUE(name && key);
    EXPECT_FALSE(name->secret);
    EXPECT_TRUE(key->secret);

    QByteArray r = rec(s, {"касса", "k-42"});
    EXPECT_EQ(TabDsr::shownFromRec(&r, name), QStringLiteral("касса"));
    EXPECT_EQ(TabDsr::shownFromRec(&r, key), QStringLiteral("****"));
    QByteArray none = rec(s, {"касса", ""});
    EXPECT_EQ(TabDsr::shownFromRec(&none, key).trimmed(), QString()); // nothing set shows nothing
    // An editor hands back the text it showed. The mask in a secret field therefore means that the
    // value was left alone, while any other text is a new value. In a plain field the mask is
    // ordinary text.
    EXPECT_TRUE(TabDsr::keptSecret(key, QStringLiteral("****")));
    EXPECT_FALSE(TabDsr::keptSecret(key, QStringLiteral("k-43")));
    EXPECT_FALSE(TabDsr::keptSecret(name, QStringLiteral("****")));

    ASSERT_GE(fk.setFileAttr("/prm/s.bin", s), 0);
    ASSERT_TRUE(fk.setFile("/prm/s.bin", r));
    // An old copy readable by all is made the owner's too.
    QDir().mkpath(work.path("/prmxml"));
    writeText(xmlPath("s.bin.xml"), QStringLiteral("old"));
    // Readable by group and others at the start, so the check for 0600 below has something to
    // correct.
    QFile::setPermissions(xmlPath("s.bin.xml"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Both ways are needed: writing into an existing file keeps its old permissions, while a new
    // file gets them when it is created.
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "an old copy" : "a new copy");
        if (!existed)
            QFile::remove(xmlPath("s.bin.xml"));
        ASSERT_TRUE(reg.fileToXmlFile("s.bin", "prm", true)) << reg.getErrText().toStdString();
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(xmlPath("s.bin.xml")).constData(), &st), 0);
        // The mask drops the bits for the file type and leaves the permissions: read and write for
        // the owner, nothing for others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // The value is in the copy unmasked; a masked one would overwrite the secret with
        // asterisks on restoring.
        EXPECT_TRUE(readText(xmlPath("s.bin.xml")).contains(QStringLiteral("v=\"k-42\"")));
    }
}

// A copy the reader refuses (a row without its name; a table description
// where a copy belongs) leaves nothing of what was parsed behind: read again
// and again, as the parameter store reads a changed copy, it takes no memory.
TEST_F(TabDsrXml, ARefusedCopyKeepsNoMemory)
{
    ASSERT_TRUE(QDir().mkpath(work.path("/prmxml")));
    for (const char *name : {"no_name.xml", "description.xml"}) {
        SCOPED_TRACE(name);
        const QByteArray copy = z7test::fixture("xml_copy_refused", QString::fromLatin1(name));
        ASSERT_FALSE(copy.isEmpty());
        ASSERT_TRUE(z7test::writeBytes(xmlPath("m.bin.xml"), copy));
        // This first refusal stays outside the measurement, so memory that is allocated once and
        // then kept does not count against the loop.
        ASSERT_FALSE(reg.fileFromXmlFile("m.bin", "prm", false, false));
        ASSERT_EQ(reg.getErrText(), QStringLiteral("Ошибки в xml-файле <%1>").arg(xmlPath("m.bin.xml")));
        const qint64 before = heapInUse();
        for (int i = 0; i < 500; ++i)
            ASSERT_FALSE(reg.fileFromXmlFile("m.bin", "prm", false, false));
        // 16384 bytes over 500 readings allow fewer than 33 bytes for each, so even one small
        // object left behind per reading exceeds the limit.
        EXPECT_LT(heapInUse() - before, 16 * 1024);
    }
}

// The copy of a table of every kind of field a copy writes (the goods
// layout's among them: packed digits, a text in a code page, amounts and
// quantities in either byte order) is the one the program has always
// written, byte for byte: texts escaped, the separator inside a value as its
// marker, rows that repeat the row before, and the copy read back gives the
// same records.
TEST_F(TabDsrXml, ACopyOfEveryKindOfFieldIsWrittenAsItWasByteForByte)
{
    ASSERT_EQ(parseDsrFile(reg, dsrDir, "g.xml", QString::fromUtf8(z7test::fixture("xml_copy_kinds", "layout.xml"))), 0)
        << reg.getErrText().toStdString();
    BinTabDsr *g = reg.getBinTabDsr("G");
    ASSERT_TRUE(g);
    // One text per field of the layout, 17 in each row. The second row has texts to escape and a
    // comma inside a value, the third and fourth are the same empty record, and the last differs
    // from them in two fields. The largest and smallest 32-bit integers both occur.
    const QStringList rows[] = {
        {"4600000000015", "1", "Хлеб пшеничный", "45.00", "5", "1.500", "-12345678901.23", "12.34", "2",
         "17-12-26", "09:05:00", "+", "12345", "Вода", "123456", "-7", "ёлка"},
        {"460000000002", "9999999", "<b>&\"x'</b>, ещё", "-0.01", "127", "-0.001", "0.00", "-1.00", "3",
         "01-01-00", "23:59:59", "-", "1", "a;b", "12", "2147483647", "a,b&c"},
        {"", "0", "", "0.00", "0", "0.000", "0.00", "0.00", "0", "00-00-00", "00:00:00", "-", "", "", "", "0", ""},
        {"", "0", "", "0.00", "0", "0.000", "0.00", "0.00", "0", "00-00-00", "00:00:00", "-", "", "", "", "0", ""},
        {"", "0", "", "9999999.99", "0", "0.000", "0.00", "0.00", "0", "00-00-00", "00:00:00", "-", "", "", "",
         "-2147483648", ""},
    };
    QByteArray all;
    for (const QStringList &r : rows)
        all += rec(g, r);
    ASSERT_GE(fk.setFileAttr("/prm/g.bin", g), 0);
    QByteArray copy, back;
    copyAndBack("g.bin", all, &copy, &back);
    // Compared as bytes and without decoding, so line ends and spacing count too.
    EXPECT_EQ(copy, z7test::fixture("xml_copy_kinds", "g.bin.xml"));
    // Hexadecimal text makes a differing byte readable when the check fails.
    EXPECT_EQ(back.toHex(), all.toHex());
}
