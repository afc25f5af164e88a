// The description language: parsing, includes, error texts, lookups.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/Globals.h"
#include "common/SysLog.h"
#include "TabDsrTestUtil.h"
#include "support/TestFiles.h"
#include "tables/BinTabDsr.h"
#include "tables/DefName.h"
#include "tables/DefTag.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlObj.h"
#include "tables/XmlTabDsr.h"

namespace {

// The parser's error texts name a file by its last three path components, so expected texts are
// cut the same way: "/tmp/x/sub/inc.xml" gives "x/sub/inc.xml".
QString lastThree(const QString &path)
{
    const QStringList p = path.split(QLatin1Char('/'));
    return p.mid(p.size() - 3).join(QLatin1Char('/'));
}

// Flattens a relation into "name=value" pairs joined by ";" in list order, so one comparison
// covers names, values, order and repeats. A null list gives an empty string. Values are not
// escaped, so one that is itself ";" shows as two semicolons in a row.
QString items(QList<RelItem> *rel)
{
    QStringList l;
    if (rel)
        for (const RelItem &r : *rel)
            l << r.n + QLatin1Char('=') + r.v;
    return l.join(QLatin1Char(';'));
}

// A value-table tag such as the settings vocabulary adds ("vt", kind 4).
void addValueTag(TabDsr &reg, const QString &subTag = QStringLiteral("fd"))
{
    // The tag must be in the vocabulary before a text using it is parsed, so tests call this ahead
    // of parse(). Its key attribute is "n"; subTag names the child element that describes a field.
    DefTag *vt = new DefTag(QStringLiteral("vt"), XmlObj::KindTabVal,
                            reg.defName(QStringLiteral("n"), 3, 0));
    vt->attrs.append(reg.defName(QStringLiteral("dop"), 3, 0));
    vt->subTag = subTag;
    reg.defTags->append(vt);
}

class TabDsrParse : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so both the folder and the registry start fresh,
    // and the folder is removed with the fixture.
    QTemporaryDir dir;
    TabDsr reg;
    // Calls within one test share the registry, so objects of an earlier call stay registered. A
    // second call with the same name overwrites the file, which is why tests that parse twice pass
    // "b.xml".
    int parse(const QString &text, const QString &name = QStringLiteral("a.xml"))
    {
        return parseDsrFile(reg, dir, name, text);
    }
    QString errFile(const QString &name = QStringLiteral("a.xml"))
    {
        return lastThree(dir.path() + QLatin1Char('/') + name);
    }
};

TEST_F(TabDsrParse, BuiltInVocabulary)
{
    // Fatal, because the at() calls below need these three entries to exist.
    ASSERT_GE(reg.defTags->size(), 3);
    EXPECT_EQ(reg.defTags->at(0)->name, "fd");
    EXPECT_EQ(reg.defTags->at(1)->name, "td");
    EXPECT_EQ(reg.defTags->at(2)->name, "nr");
    EXPECT_EQ(reg.defTags->at(1)->subTag, "fd");
    QStringList fdAttrs;
    for (DefName *d : reg.defTags->at(0)->attrs)
        fdAttrs << d->name;
    // The joined string fixes the order of the attributes as well as their names.
    EXPECT_EQ(fdAttrs.join(' '), "t l c ord ei ein lmin lmax dflt button refei reffd ro dn inpmask vis dop secret");
    EXPECT_EQ(reg.findDefTag("nr"), 2);
    // Tag names are matched with regard to case. The result is an index into defTags, with -1 for
    // no match.
    EXPECT_EQ(reg.findDefTag("NR"), -1);
    EXPECT_EQ(reg.typeNames.size(), 30);
    EXPECT_EQ(reg.typeNames.at(29), "DATEYYYY");
    EXPECT_EQ(reg.codecNames.join(' '), "UNDEF WIN1251 IBM866 UTF8 KOI8-R");
    EXPECT_TRUE(reg.getErrText().isEmpty());
}

struct ErrCase {
    const char *text;
    const char *err;  // %1 is the file's last three path components
};

TEST_F(TabDsrParse, FaultyDescriptionsGiveTheirErrorTexts)
{
    // Each text breaks one rule. The value "undef" counts as a missing key attribute. An attribute
    // and a child element of the same name clash, so l="2" followed by <l>3</l> is a repeat. A
    // table without "rows" and a table without fields both fail later, when the layout is built,
    // and so share one message.
    const ErrCase cases[] = {
        {"", "Xml-файл %1 не открыт или пустой."},
        {"<docs><zz n=\"a\"/></docs>", "Ошибка:файл %1, нет тега документа <zz>"},
        {"<docs><nr/></docs>", "Ошибка:файл %1, нет ключевого атрибута n"},
        {"<docs><nr n=\"undef\"/></docs>", "Ошибка:файл %1, нет ключевого атрибута n"},
        {"<docs><td n=\"a\" rows=\"1\"><fd n=\"x\" t=\"TEXT\" l=\"2\"><l>3</l></fd></td></docs>",
         "Ошибка:файл %1, повторный атрибут l"},
        {"<docs><td n=\"a\" rows=\"1\"><fd n=\"x\" t=\"TEXT\" l=\"2\"><dflt>a</dflt><dflt>b</dflt></fd></td></docs>",
         "Ошибка:файл %1, повторный атрибут dflt"},
        {"<docs><td n=\"a\" rows=\"1\"><zz/></td></docs>", "Ошибка:файл %1, нет такого подтега zz"},
        {"<docs><td n=\"a\" rows=\"1\"><fd n=\"x\" t=\"TEXT\" l=\"2\"><zz/></fd></td></docs>",
         "Ошибка:файл %1, неизвестный атрибут zz"},
        {"<docs><nr n=\"a\"><zz/></nr></docs>", "Ошибка:файл %1, неизвестный атрибут zz"},
        {"<docs><nr n=\"a\"><ri v=\"1\"/></nr></docs>", "нет атрибута n"},
        {"<docs><nr n=\"a\"><ri n=\"1\"/></nr></docs>", "Ошибка:файл %1, нет атрибута v"},
        {"<docs><td n=\"a\"><fd n=\"x\" t=\"TEXT\" l=\"2\"/></td></docs>",
         "Ошибка создания таблицы описания справочника <a>."},
        {"<docs><td n=\"a\" rows=\"1\"/></docs>", "Ошибка создания таблицы описания справочника <a>."},
    };
    for (const ErrCase &c : cases) {
        // A registry for each case keeps the error text and objects of one case out of the next.
        TabDsr r;
        EXPECT_EQ(parseDsrFile(r, dir, "a.xml", QString::fromUtf8(c.text)), -1) << c.text;
        // The text for a <ri> without "n" has no %1; arg() then returns it unchanged, so this line
        // serves that case too.
        EXPECT_EQ(r.getErrText(), QString::fromUtf8(c.err).arg(errFile())) << c.text;
    }
}

TEST_F(TabDsrParse, MissingFileAndSyntaxError)
{
    // The file is never created, so the parser has to report its absence itself rather than a
    // syntax error.
    QFile missing(dir.path() + "/none.xml");
    EXPECT_EQ(reg.xmlFileParser(&missing), -1);
    EXPECT_EQ(reg.getErrText(), QString("Нет xml-файла %1.").arg(errFile("none.xml")));

    EXPECT_EQ(parse("<docs>\n<nr n=\"a\">\n<ri n=\"x\" v=\"1\">\n</nr>\n</docs>\n"), -1);
    const QString err = reg.getErrText();
    EXPECT_TRUE(err.startsWith(QString("Ошибка структуры xml-файла %1: ").arg(errFile()))) << err.toStdString();
    EXPECT_TRUE(err.contains("Строка 4, колонка")) << err.toStdString();
    // The line quoted is read back from the file itself.
    EXPECT_TRUE(err.endsWith("\r\n|</nr>|")) << err.toStdString();
}

TEST_F(TabDsrParse, SubTagThatIsNoTag)
{
    // "qq" is the declared child of "vt", so it passes as a subtag, but no tag of that name is
    // defined. That gives another message than a child the parent does not declare.
    addValueTag(reg, "qq");
    EXPECT_EQ(parse("<docs><vt n=\"a\"><qq n=\"b\"/></vt></docs>"), -1);
    EXPECT_EQ(reg.getErrText(), QString("Ошибка:файл %1, нет такого тега qq").arg(errFile()));
}

TEST_F(TabDsrParse, ItemsKeepTheirOrderAndOwner)
{
    // An unknown attribute (bogus) is dropped silently, unlike an unknown child element, which is
    // an error. An attribute with the value "undef" is dropped as well; that is why the <dop>
    // element after dop="undef" is no repeat. The element's own "undef" is kept as a value. Items
    // such as <ei> may repeat.
    ASSERT_EQ(parse("<docs>\n"
                    "<td n=\"a\" rows=\"2\" bogus=\"1\" dop=\"undef\">\n"
                    "  <fd n=\"x\" t=\"ENUM\"><ei>-</ei><ei>+</ei><ein>7,c</ein></fd>\n"
                    "  <sep>;</sep>\n"
                    "  <ri n=\"k\" v=\"\"/>\n"
                    "</td>\n"
                    "<nr n=\"r\" dop=\"undef\"><dop>undef</dop><ri n=\"1\" v=\"один\"/></nr>\n"
                    "</docs>\n"),
              0) << reg.getErrText().toStdString();
    XmlTabDsr *td = reg.findXmlTabDsr("a");
    ASSERT_NE(td, nullptr);
    EXPECT_EQ(td->file, dir.path() + "/a.xml");
    // The value of sep is ";" and the joiner adds another, hence ";;". The empty value of "k" is
    // kept as an item.
    EXPECT_EQ(items(td->rel), "rows=2;sep=;;k=");
    ASSERT_EQ(td->flds->size(), 1);
    EXPECT_EQ(items(td->flds->at(0)->rel), "t=ENUM;ei=-;ei=+;ein=7,c");
    XmlNamRel *nr = reg.findNRelation("r");
    ASSERT_NE(nr, nullptr);
    EXPECT_EQ(items(nr->rel), "dop=undef;1=один");
    EXPECT_EQ(TabDsr::getRelItemValue("1", nr->rel), "один");
    EXPECT_EQ(TabDsr::getRelItemName("один", nr->rel), "1");
    // A null list and an unknown field both give an empty string, so callers cannot tell a missing
    // item from an empty one by the result.
    EXPECT_EQ(TabDsr::getRelItemValue("zz", nullptr), "");
    EXPECT_EQ(TabDsr::getTabFldValue(td, "x", "ein"), "7,c");
    EXPECT_EQ(TabDsr::getTabFldValue(td, "y", "t"), "");
}

TEST_F(TabDsrParse, SingleRootAndDroppedTopLevelField)
{
    // A single object may be the root itself, without <docs> around it.
    EXPECT_EQ(parse("<nr n=\"solo\"><ri n=\"a\" v=\"b\"/></nr>"), 0);
    EXPECT_NE(reg.findNRelation("solo"), nullptr);
    // A field description outside a table is accepted without an error but not registered. The
    // count of 2 below is "solo" from the first file plus "after" from the second.
    EXPECT_EQ(parse("<docs><fd n=\"lone\" t=\"TEXT\"/><nr n=\"after\"/></docs>", "b.xml"), 0);
    EXPECT_EQ(reg.findXmlObj("lone"), nullptr);
    EXPECT_NE(reg.findXmlObj("after"), nullptr);
    EXPECT_EQ(reg.xmlObjs->size(), 2);
}

TEST_F(TabDsrParse, FirstRegistrationWinsAndTypedLookupsStopThere)
{
    addValueTag(reg);
    // "x" is first a value table and then a relation, and "y" comes in two files with the values 1
    // and 2, so the lookups below show which of the duplicates is found.
    ASSERT_EQ(parse("<docs><vt n=\"x\"/><nr n=\"x\"/><nr n=\"y\"><ri n=\"v\" v=\"1\"/></nr></docs>"), 0);
    ASSERT_EQ(parse("<docs><nr n=\"y\"><ri n=\"v\" v=\"2\"/></nr></docs>", "b.xml"), 0);
    EXPECT_EQ(reg.findXmlObj("x")->kind, XmlObj::KindTabVal);
    EXPECT_NE(reg.findXmlTabVal("x"), nullptr);
    // The lookup takes the first object named "x", sees that it is a value table and gives up; it
    // does not go on to the relation of the same name behind it.
    EXPECT_EQ(reg.findNRelation("x"), nullptr);
    EXPECT_EQ(reg.findXmlTabDsr("x"), nullptr);
    EXPECT_EQ(TabDsr::getRelItemValue("v", reg.findNRelation("y")->rel), "1");

    // Removal takes out the first "y" and hands it back. The duplicate from b.xml was kept in the
    // registry all along and now answers with 2.
    XmlObj *removed = reg.removeXmlObj("y");
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(TabDsr::getRelItemValue("v", reg.findNRelation("y")->rel), "2");
    EXPECT_EQ(reg.removeXmlObj("none"), nullptr);
}

TEST_F(TabDsrParse, PrefixScansVisitEveryMatchInOrder)
{
    addValueTag(reg);
    ASSERT_EQ(parse("<docs><vt n=\"sysadm/a\"/><nr n=\"sysadm/r\"/><vt n=\"other\"/>"
                    "<vt n=\"sysadm/b\"/></docs>"),
              0);
    // The position is a cursor passed in and out: each hit moves it just past the object found, so
    // the loop ends when no match is left.
    int pos = 0;
    QStringList seen;
    while (XmlTabDsr *t = reg.findXmlTabValPict("sysadm/", &pos))
        seen << t->n;
    EXPECT_EQ(seen.join(' '), "sysadm/a sysadm/b");
    // The objects stand at 0 to 3 and the last match is at 3, so the cursor ends at 4. It must be
    // set back to 0 before another scan.
    EXPECT_EQ(pos, 4);
    pos = 0;
    XmlNamRel *r = reg.findNRelPict("sysadm/", &pos);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->n, "sysadm/r");
    EXPECT_EQ(reg.findNRelPict("sysadm/", &pos), nullptr);
    // The relation was found at 1, which put the cursor at 2. The call that found nothing left it
    // there rather than moving it to the end of the list.
    EXPECT_EQ(pos, 2);
    // This overload tests the given object alone. "other" has matching tables before and after it
    // in the registry, yet the result is null.
    EXPECT_EQ(reg.findXmlTabValPict("sysadm/", reg.findXmlObj("other")), nullptr);
    EXPECT_NE(reg.findXmlTabValPict("sysadm/", reg.findXmlObj("sysadm/b")), nullptr);
}

TEST_F(TabDsrParse, IncludesExpandRelativeToTheFile)
{
    // QFile does not create folders, so "sub" has to exist before files are written into it.
    QDir(dir.path()).mkdir("sub");
    writeDsrFile(dir, "sub/inc.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<nr n=\"inc\"/>\n"
                 "#include inc2.xml\n</docs>\n");
    writeDsrFile(dir, "sub/inc2.xml", "<docs>\n<nr n=\"inc2\"/>\n</docs>\n");
    // "inc.xml" is looked up beside main.xml, in "sub", and itself includes a further file. Each
    // file brings its own <docs>, and two of them a declaration too; these must be taken out, or
    // the joined text would not be well-formed XML.
    ASSERT_EQ(parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<nr n=\"main\"/>\n"
                    "#include inc.xml\n<!-- #include missing.xml -->\n<nr n=\"last\"/>\n</docs>\n",
                    "sub/main.xml"),
              0)
        << reg.getErrText().toStdString();
    QStringList names;
    for (XmlObj *o : *reg.xmlObjs)
        names << o->n;
    // Included objects take the place of their directive, so "last" comes after both of them. The
    // directive inside the XML comment adds nothing.
    EXPECT_EQ(names.join(' '), "main inc inc2 last");
}

TEST_F(TabDsrParse, SelfIncludeIsRefused)
{
    // The result is 0 although an error text is set: the repeated include is skipped and the rest
    // of the file is still read. A caller that looks only at the result will not notice the
    // skipped include.
    ASSERT_EQ(parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<nr n=\"x\"/>\n"
                    "#include a.xml\n</docs>\n"),
              0)
        << reg.getErrText().toStdString();
    EXPECT_EQ(reg.xmlObjs->size(), 1);
    EXPECT_EQ(reg.getErrText(), QString("Ошибка:файл %1, повторное включение файла %2")
                                    .arg(errFile(), dir.path() + "/a.xml"));
}

// Faulty descriptions (tests/data/faulty_descriptions): the result, the error
// text (%D stands for the fixture folder, %F for the file's last three path
// components) and the objects registered.
TEST(TabDsrFaulty, FaultyDescriptions)
{
    // A result of 0 can come with an error text, and a result of -1 with registered objects: a
    // description whose layout cannot be built stays in the list of XML objects.
    struct Case {
        const char *file;
        int rc;
        const char *err;
        const char *objects;
    };
    const char *const noTable = "Ошибка создания таблицы описания справочника <%1>.";
    // The cases sit on both sides of the limit: a length of 65535 compiles and 65536 does not. The
    // text that grows too long through includes is refused before anything is registered.
    const Case cases[] = {
        {"self.xml", 0, "Ошибка:файл %F, повторное включение файла %D/self.xml", "self self-after"},
        {"loop_a.xml", 0, "Ошибка:файл %F, повторное включение файла %D/loop_a.xml", "loop-a loop-b"},
        {"missing.xml", 0, "Ошибка:файл %F, нет включаемого файла %D/nothere.xml", "missing-own later"},
        {"wide.xml", -1, "Ошибка:файл %F, текст с включениями длиннее 4194304 символов", ""},
        {"len_intmax.xml", -1, noTable, "Длина/Наибольшее целое"},
        {"len_2g.xml", -1, noTable, "Длина/Два гигабайта"},
        {"len_65536.xml", -1, noTable, "Длина/Больше предела"},
        {"len_sum.xml", -1, noTable, "Длина/Сумма больше предела"},
        {"lmax_bcd.xml", -1, noTable, "Длина/Двоично-десятичное"},
        {"koefopl_short.xml", -1, noTable, "Коэффициенты/Короткие"},
        {"len_65535.xml", 0, "", "Длина/На пределе"},
        {"koefopl_8.xml", 0, "", "Коэффициенты/Обычные"},
    };
    const QString folder = QFileInfo(z7test::fixturePath("faulty_descriptions", "self.xml")).absolutePath();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TabDsr reg;
        QFile f(z7test::fixturePath("faulty_descriptions", c.file));
        ASSERT_TRUE(f.exists());
        EXPECT_EQ(reg.xmlFileParser(&f), c.rc);
        QStringList names;
        for (XmlObj *o : *reg.xmlObjs)
            names << o->n;
        EXPECT_EQ(names.join(' '), QString::fromUtf8(c.objects));
        QString err = QString::fromUtf8(c.err);
        err.replace("%D", folder).replace("%F", lastThree(f.fileName()));
        // Here %1 is the name of the table, which in these cases is also the one object
        // registered. The other texts have no place for it.
        if (err.contains("%1"))
            err = err.arg(QString::fromUtf8(c.objects));
        EXPECT_EQ(reg.getErrText(), err);
        // What did compile is one record of at most 65535 bytes.
        if (c.rc == 0 && !reg.binTabDsrs->isEmpty()) {
            // first() needs a non-empty list, hence the check on binTabDsrs: a file may be read
            // with result 0 without any table compiled from it.
            EXPECT_LE(reg.binTabDsrs->first()->recLen, 65536);
        }
    }
}

TEST_F(TabDsrParse, IncludeStringPassRules)
{
    writeDsrFile(dir, "b.xml", "<docs>\n<nr n=\"b\"/>\n</docs>\n");
    QString base = dir.path() + "/";
    bool changed = false;
    // A directive needs a line end after it. Without one the text comes back as it was and the
    // flag stays false.
    QString noCr = "<docs/>#include b.xml";
    EXPECT_EQ(reg.includeString(base, noCr, &changed), noCr);
    EXPECT_FALSE(changed);
    QString text = "x#include  b.xml \r\ny";
    // The spaces around the file name are ignored. Of b.xml, "<docs>" with its CR and "</docs>"
    // with its CR are cut, which leaves "\n<nr n=\"b\"/>\r\n\n". The line end of the directive
    // itself stays, so "\r\ny" follows.
    EXPECT_EQ(reg.includeString(base, text, &changed), "x\n<nr n=\"b\"/>\r\n\n\r\ny");
    EXPECT_TRUE(changed);

    // A file with bare LF line ends expands its directives too.
    QString lf = "x#include b.xml\ny";
    // Still true from the call before, so it has to be cleared for the check below to mean
    // anything.
    changed = false;
    EXPECT_EQ(reg.includeString(base, lf, &changed), "x\n<nr n=\"b\"/>\r\n\n\ny");
    EXPECT_TRUE(changed);

    QString t2 = "a<?xml v\r\nb<docs>\r\nc";
    reg.delXmlDocs(&t2);
    // A marker is cut up to and including the CR, and the LF stays: "a<?xml v\r\n" becomes "a\n".
    // Text in front of the marker on the same line is kept.
    EXPECT_EQ(t2, "a\nb\nc");

    // Bare LF line ends: only the marker lines go, the rest stays.
    QString t3 = "<?xml v?>\n<docs>\n<nr n=\"b\"/>\n</docs>\n";
    reg.delXmlDocs(&t3);
    // Three marker lines are emptied and their LF remains, so two blank lines stand before the
    // relation and one after it.
    EXPECT_EQ(t3, "\n\n<nr n=\"b\"/>\n\n");
}

TEST_F(TabDsrParse, IncludedFileWithBareLfKeepsItsObjects)
{
    // Written as is, without the CR LF of writeDsrFile.
    QFile inc(dir.path() + "/lf.xml");
    ASSERT_TRUE(inc.open(QIODevice::WriteOnly));
    inc.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<nr n=\"lf\"/>\n</docs>\n");
    inc.close();
    // parse() writes the including file with CR LF, so the expanded text mixes both kinds of line
    // end.
    ASSERT_EQ(parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n<nr n=\"main\"/>\n"
                    "#include lf.xml\n</docs>\n"),
              0)
        << reg.getErrText().toStdString();
    QStringList names;
    for (XmlObj *o : *reg.xmlObjs)
        names << o->n;
    EXPECT_EQ(names.join(' '), "main lf");
}

TEST_F(TabDsrParse, StringParsersDoNotRegister)
{
    addValueTag(reg);
    // The string parsers return the object to the caller and leave the registry's list empty, as
    // checked further down. The file name is empty because there is no file.
    XmlNamRel *r = reg.xmlStrNRelParser("<nr n=\"s\"><ri n=\"a\" v=\"b\"/></nr>");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, XmlObj::KindNamRel);
    EXPECT_TRUE(r->file.isEmpty());
    EXPECT_EQ(items(r->rel), "a=b");
    // Well-formed and of a known tag, but the wrong kind for this parser, so the result is null.
    EXPECT_EQ(reg.xmlStrNRelParser("<vt n=\"s\"/>"), nullptr);

    XmlTabDsr *v = reg.xmlStrValParser("<vt n=\"v\"><fd n=\"f\" t=\"TEXT\"/></vt>");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind, XmlObj::KindTabVal);
    EXPECT_EQ(v->flds->size(), 1);
    EXPECT_TRUE(reg.xmlObjs->isEmpty());

    EXPECT_EQ(reg.xmlStrValParser(""), nullptr);
    EXPECT_EQ(reg.getErrText(), "Xml-документ пустой.");
    EXPECT_EQ(reg.xmlStrValParser("<zz n=\"q\"/>"), nullptr);
    // With no file to name, the message quotes the document text itself.
    EXPECT_EQ(reg.getErrText(), "Ошибка:документ <zz n=\"q\"/>, нет тега документа <zz>");
    EXPECT_EQ(reg.xmlStrNRelParser("<nr n="), nullptr);
    EXPECT_TRUE(reg.getErrText().startsWith("Ошибка структуры xml-документа <nr n=: "));
}

TEST_F(TabDsrParse, SingleRelationFile)
{
    QFile f(writeDsrFile(dir, "one.xml", "<nr n=\"one\"><ri n=\"a\" v=\"1\"/></nr>"));
    XmlNamRel *r = reg.xmlNRelFileParser(&f);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->file, f.fileName());
    EXPECT_TRUE(reg.xmlObjs->isEmpty());

    // This reader expects the relation as the root. Even a <docs> holding just one relation is
    // refused.
    QFile d(writeDsrFile(dir, "docs.xml", "<docs><nr n=\"one\"/></docs>"));
    EXPECT_EQ(reg.xmlNRelFileParser(&d), nullptr);
    EXPECT_EQ(reg.getErrText(), QString("Xml-файл %1 содержит тег <docs>.").arg(errFile("docs.xml")));
}

TEST_F(TabDsrParse, RemoveTableDescriptionKeepsABackup)
{
    // The program's root folder is a global shared with other tests, so it is put back at the end.
    // With it set to the test folder, "base" stands for tab/base.xml.
    const QString savedPath = srabPath;
    srabPath = dir.path();
    QDir(dir.path()).mkdir("tab");
    writeDsrFile(dir, "tab/base.xml", tableDoc("<fd n=\"f\" t=\"INTEGER\"/>"));
    writeDsrFile(dir, "tab/base.xml.bak", "old");
    QFile f(dir.path() + "/tab/base.xml");
    ASSERT_EQ(reg.xmlFileParser(&f), 0) << reg.getErrText().toStdString();

    // An unknown table name fails before the file is touched.
    EXPECT_FALSE(reg.removeXmlTabDsr("none", "base"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/tab/base.xml"));
    EXPECT_TRUE(reg.removeXmlTabDsr("T/Конфигурация полей", "base"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/tab/base.xml"));
    QFile bak(dir.path() + "/tab/base.xml.bak");
    ASSERT_TRUE(bak.open(QIODevice::ReadOnly));
    // The older backup held "old"; finding "<td" shows that it was replaced by the description
    // just removed.
    EXPECT_TRUE(bak.readAll().contains("<td"));
    EXPECT_EQ(reg.findXmlObj("T/Конфигурация полей"), nullptr);
    srabPath = savedPath;
}

} // namespace
