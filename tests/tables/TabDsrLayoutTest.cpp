// Compiled table layouts: offsets, lengths, alignment, defaults and editing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"
#include "TabDsrTestUtil.h"

namespace {

// "offset:len" of every field, then "/" and the record length.
QString layoutOf(BinTabDsr *t)
{
    QStringList l;
    for (BinFldDsr *f : *t->flds)
        l << QString("%1:%2").arg(f->offset).arg(f->len);
    return l.join(' ') + QString(" /%1").arg(t->recLen);
}

class TabDsrLayout : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TabDsr reg;
    // Compiles table "T"; null when the description is refused.
    BinTabDsr *compile(const QString &fds, const QString &tdAttrs = "rows=\"1\"")
    {
        if (parseDsrFile(reg, dir, "t.xml", tableDoc(fds, tdAttrs)) != 0)
            return nullptr;
        return reg.getBinTabDsr("T");
    }
};

struct LayoutCase {
    const char *fds;
    const char *layout;  // empty: the table is refused
};

TEST_F(TabDsrLayout, DescriptionsCompileToOffsetsAndLengths)
{
    const LayoutCase cases[] = {
        // The alignment example: TEXT moves from 5 to 6; odd-length numbers stay.
        {"<fd n=\"a\" t=\"INTEGER\"/><fd n=\"b\" t=\"ENUM\"/><fd n=\"c\" t=\"TEXT\" l=\"5\"/>"
         "<fd n=\"d\" t=\"INTEGER\" l=\"1\"/><fd n=\"e\" t=\"ENUM\" l=\"1\"/>",
         "0:4 4:1 6:5 11:1 12:1 /14"},
        {"<fd n=\"a\" t=\"ENUM\"/><fd n=\"b\" t=\"DATE\"/>", "0:1 1:3 /4"},
        {"<fd n=\"a\" t=\"ENUM\"/><fd n=\"b\" t=\"TEXT\" l=\"2\"/>", "0:1 2:2 /4"},
        {"<fd n=\"a\" t=\"ENUM\"/><fd n=\"b\" t=\"SUMMA\"/>", "0:1 2:4 /6"},
        {"<fd n=\"a\" t=\"ENUM\"/><fd n=\"b\" t=\"TIME\"/><fd n=\"c\" t=\"DATEYYYY\"/>", "0:1 1:3 4:4 /8"},
        {"<fd n=\"a\" t=\"TEXT\"/>", ""},
        {"<fd n=\"a\" t=\"TEXT\" lmax=\"30\"/>", "0:30 /30"},
        {"<fd n=\"a\" t=\"INTEGER\"/><fd n=\"b\" t=\"TEXT\" l=\"0\"/>", "0:4 4:0 /4"},
        {"<fd n=\"a\" t=\"TEXT\" l=\"0\" lmax=\"6\"/><fd n=\"b\" t=\"INTEGER\"/>", "0:6 6:4 /10"},
        {"<fd n=\"a\" t=\"TEXT\" l=\"0\"/><fd n=\"b\" t=\"INTEGER\"/>", ""},
        {"<fd n=\"a\" t=\"ENUM\"/><fd n=\"b\" t=\"BIGSUMMA\"/>", ""},
        {"<fd n=\"a\" t=\"ENUM\"/><fd n=\"b\" t=\"BIGSUMMA\" l=\"8\"/>", "0:1 1:8 /10"},
        {"<fd n=\"a\" t=\"ENUM\"/><fd n=\"b\" t=\"SKIP\"/><fd n=\"c\" t=\"TEXT\" l=\"1\"/>", "0:1 1:0 2:1 /4"},
        {"<fd n=\"a\" t=\"ENUM\"/><fd n=\"b\" t=\"SKIP\" l=\"3\"/>", "0:1 1:3 /4"},
        {"<fd n=\"a\" t=\"BCD\" lmax=\"13\"/>", "0:8 /8"},
        {"<fd n=\"a\" t=\"BCDR0\" lmax=\"4\"/><fd n=\"b\" t=\"BCDLF\" lmax=\"5\"/>", "0:2 2:4 /6"},
        {"<fd n=\"a\" t=\"BCD\"/>", ""},
        {"<fd n=\"a\" t=\"DATETIME\"/><fd n=\"b\" t=\"TIMEHM\"/><fd n=\"c\" t=\"PROCENT\"/>"
         "<fd n=\"d\" t=\"KOEFOPL\"/><fd n=\"e\" t=\"DATETIMEHM\"/>",
         "0:6 6:2 8:2 10:8 18:6 /24"},
        {"<fd n=\"a\" t=\"NOSUCH\" l=\"3\"/><fd n=\"b\" t=\"PROG\"/>", "0:3 3:0 /4"},
        {"<fd n=\"a\" t=\"INTEGER\" l=\"-3\"/>", ""},
        {"<fd n=\"a\" t=\"INTEGER\" l=\"x\"/>", "0:4 /4"},
        {"<fd n=\"a\" t=\"DNINEDELI\" l=\"1\"/><fd n=\"b\" t=\"CHISLAMESJACA\" l=\"4\"/>", "0:1 1:4 /6"},
    };
    for (const LayoutCase &c : cases) {
        TabDsr r;
        QTemporaryDir d;
        const int rc = parseDsrFile(r, d, "t.xml", tableDoc(QString::fromUtf8(c.fds)));
        BinTabDsr *t = r.getBinTabDsr("T");
        if (QString(c.layout).isEmpty()) {
            EXPECT_EQ(rc, -1) << c.fds;
            EXPECT_EQ(t, nullptr) << c.fds;
            EXPECT_EQ(r.getErrText(), "Ошибка создания таблицы описания справочника <T/Конфигурация полей>.");
            EXPECT_NE(r.findXmlTabDsr("T/Конфигурация полей"), nullptr) << "stays registered";
        } else {
            ASSERT_EQ(rc, 0) << c.fds << r.getErrText().toStdString();
            ASSERT_NE(t, nullptr) << c.fds;
            EXPECT_EQ(layoutOf(t), c.layout) << c.fds;
            EXPECT_EQ(t->dfltRec.size(), t->recLen) << c.fds;
        }
    }
}

TEST_F(TabDsrLayout, TableAttributes)
{
    EXPECT_EQ(compile("<fd n=\"a\" t=\"INTEGER\"/>", "rows=\"x\""), nullptr);
    EXPECT_EQ(compile("<fd n=\"a\" t=\"INTEGER\"/>", ""), nullptr);
    BinTabDsr *t = compile("<fd n=\"a\" t=\"INTEGER\"/>", "rows=\"12\" sep=\";\" rorows=\"1\" dop=\"x y\"");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows, 12);
    EXPECT_EQ(t->sep, ';');
    EXPECT_TRUE(t->rorows);
    EXPECT_EQ(t->dop, "x y");
    EXPECT_EQ(t->name, "T/Конфигурация полей");
}

TEST_F(TabDsrLayout, FieldAttributes)
{
    BinTabDsr *t = compile(
        "<fd n=\"a\" t=\"TEXT\" l=\"4\" c=\"WIN1251\" lmin=\"1\" button=\"check\" ro=\"1\" vis=\"0\" "
        "dn=\"Имя\" inpmask=\"9999\" dop=\"d\" dflt=\"ab\"/>"
        "<fd n=\"b\" t=\"INTEGER\" l=\"2\" ord=\"BIGENDIAN\" c=\"KOI8-R\" lmin=\"x\" button=\"nope\"/>");
    ASSERT_NE(t, nullptr);
    BinFldDsr *a = TabDsr::getTabFld(t, "a");
    BinFldDsr *b = TabDsr::getTabFld(t, "b");
    EXPECT_EQ(a->codec, 1);
    EXPECT_EQ(a->lmin, 1);
    EXPECT_EQ(a->lmax, 4);
    EXPECT_EQ(a->button, 1);
    EXPECT_TRUE(a->ro);
    EXPECT_FALSE(a->vis);
    EXPECT_EQ(a->dn, "Имя");
    EXPECT_EQ(a->inpmask, "9999");
    EXPECT_EQ(a->dop, "d");
    EXPECT_EQ(a->src, 0);
    EXPECT_EQ(b->ord, 1);
    EXPECT_EQ(b->codec, 4);
    EXPECT_EQ(b->lmin, -1);
    EXPECT_EQ(b->lmax, 10);
    EXPECT_EQ(b->button, 0);
    EXPECT_TRUE(b->vis);
    EXPECT_EQ(t->dfltRec, QByteArray("ab  \x00\x00", 6));
}

TEST_F(TabDsrLayout, EnumerationItems)
{
    BinTabDsr *t = compile(
        "<fd n=\"a\" t=\"ENUM\"><ei>A</ei><ei>B</ei><ein>31,доп_1</ein></fd>"
        "<fd n=\"b\" t=\"ENUM\"><ei>-</ei><ei>+</ei></fd>"
        "<fd n=\"c\" t=\"ENUM\" refei=\"b\"/>"
        "<fd n=\"d\" t=\"ENUM\" reffd=\"b\"><ei>x</ei><dflt>+</dflt></fd>"
        "<fd n=\"e\" t=\"TEXT\" l=\"2\" reffd=\"nosuch\"/>"
        "<fd n=\"f\" t=\"ENUM\"><ein>bad</ein><ei>q</ei></fd>");
    ASSERT_NE(t, nullptr);
    BinFldDsr *a = TabDsr::getTabFld(t, "a");
    EXPECT_EQ(a->enumTexts->join(' '), "A B доп_1");
    EXPECT_EQ(*a->enumNums, QList<int>({0, 1, 31}));
    EXPECT_EQ(a->dflt, "A");
    EXPECT_EQ(a->lmax, 5);
    BinFldDsr *b = TabDsr::getTabFld(t, "b");
    EXPECT_EQ(b->enumTexts->join(' '), "- +");
    EXPECT_TRUE(b->enumNums->isEmpty());
    EXPECT_EQ(TabDsr::getTabFld(t, "c")->enumTexts->join(' '), "- +");
    BinFldDsr *d = TabDsr::getTabFld(t, "d");
    EXPECT_EQ(d->enumTexts->join(' '), "- +");  // the referenced field's items win
    EXPECT_EQ(d->dflt, "+");
    EXPECT_EQ(t->dfltRec.at(d->offset), 1);
    EXPECT_EQ(TabDsr::getTabFld(t, "e")->len, 2);
    EXPECT_EQ(TabDsr::getTabFld(t, "f")->enumTexts->join(' '), "bad q");
    EXPECT_EQ(TabDsr::getTabFldEnum(t, "b"), b->enumTexts);
    EXPECT_EQ(TabDsr::getTabFldEnum(t, "e"), nullptr);
}

TEST_F(TabDsrLayout, SharedFieldListByReftd)
{
    ASSERT_EQ(parseDsrFile(reg, dir, "t.xml",
                           "<docs><td n=\"A/Конфигурация полей\" rows=\"1\"><fd n=\"x\" t=\"INTEGER\"/></td>"
                           "<td n=\"B/Конфигурация полей\" rows=\"2\" reftd=\"A/Конфигурация полей\">"
                           "<fd n=\"own\" t=\"TEXT\" l=\"9\"/></td></docs>"),
              0);
    BinTabDsr *b = reg.getBinTabDsr("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(layoutOf(b), "0:4 /4");
    EXPECT_EQ(reg.findXmlTabDsr("B/Конфигурация полей")->flds, reg.findXmlTabDsr("A/Конфигурация полей")->flds);
}

TEST_F(TabDsrLayout, DefaultRecords)
{
    BinTabDsr *t = compile(
        "<fd n=\"i\" t=\"INTEGER\" dflt=\"5\"/><fd n=\"d\" t=\"DATE\"/><fd n=\"y\" t=\"DATEYYYY\"/>"
        "<fd n=\"s\" t=\"SUMMA\" l=\"6\" ord=\"BIGENDIAN\" dflt=\"-0.01\"/><fd n=\"b\" t=\"BIGSUMMA\" l=\"8\"/>"
        "<fd n=\"f\" t=\"TEXTLFF\" l=\"3\"/>");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->dfltRec.toHex(), QByteArray("05000000") + "010100" + "01012000" + "00"
                                      + "ffffffffffff" + "0000000000000000" + "c3bfff" + "00");
    EXPECT_EQ(TabDsr::getFldDflt("y", t), "01-01-2000");
    EXPECT_EQ(TabDsr::getFldDflt("zz", t), "");

    // A bad default text refuses the table.
    EXPECT_EQ(compile("<fd n=\"d\" t=\"DATE\" dflt=\"32-01-20\"/>"), nullptr);

    // A first TEXTNL field keeps the default record all zero.
    TabDsr r2;
    QTemporaryDir d2;
    ASSERT_EQ(parseDsrFile(r2, d2, "t.xml",
                           tableDoc("<fd n=\"l\" t=\"TEXTNL\" l=\"4\"/><fd n=\"i\" t=\"INTEGER\" dflt=\"7\"/>")),
              0);
    EXPECT_EQ(r2.getBinTabDsr("T")->dfltRec, QByteArray(8, '\0'));
}

TEST_F(TabDsrLayout, LayoutListLookupsAndReplacement)
{
    ASSERT_EQ(parseDsrFile(reg, dir, "t.xml",
                           "<docs><td n=\"A/Конфигурация полей\" rows=\"1\"><fd n=\"x\" t=\"INTEGER\"/></td>"
                           "<td n=\"A/Конфигурация полей\" rows=\"1\"><fd n=\"y\" t=\"INTEGER\"/></td></docs>"),
              0);
    BinTabDsr *first = reg.getBinTabDsr("A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->flds->at(0)->name, "x");
    EXPECT_EQ(reg.getBinTabDsr("", "A", true), first);
    EXPECT_EQ(reg.getBinTabDsr("B"), nullptr);

    BinTabDsr *copy = TabDsr::copyBinTabDsr(first);
    EXPECT_EQ(copy->flds, first->flds);
    EXPECT_EQ(copy->dfltRec, first->dfltRec);
    copy->name = "C/Конфигурация полей";
    reg.putBinTabDsr(copy);
    EXPECT_EQ(reg.getBinTabDsr("C"), copy);
    BinTabDsr *copy2 = TabDsr::copyBinTabDsr(first);
    copy2->name = copy->name;
    reg.putBinTabDsr(copy2);
    EXPECT_EQ(reg.getBinTabDsr("C"), copy2);
    EXPECT_EQ(reg.binTabDsrs->size(), 3);

    EXPECT_TRUE(reg.removeBinTabDsr("A"));
    EXPECT_EQ(reg.getBinTabDsr("A"), nullptr);
    EXPECT_FALSE(reg.removeBinTabDsr("A"));
}

TEST_F(TabDsrLayout, FieldLookupsAndEdits)
{
    BinTabDsr *t = compile("<fd n=\"a\" t=\"INTEGER\"/><fd n=\"b\" t=\"TEXT\" l=\"5\" dflt=\"abcde\"/>"
                           "<fd n=\"c\" t=\"INTEGER\"/><fd n=\"e\" t=\"ENUM\"><ei>x</ei></fd>");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(TabDsr::getBinFldIndex(t, "c"), 2);
    EXPECT_EQ(TabDsr::getBinFldRel(t, "c"), 10);
    EXPECT_EQ(TabDsr::getBinFldRel(t, "zz"), -1);
    QList<BinFldDsr *> withNull{nullptr, t->flds->at(1)};
    EXPECT_EQ(TabDsr::getBinFldDsrNdx("b", &withNull), 1);
    EXPECT_EQ(TabDsr::testBFD(&withNull), QList<int>{0});

    EXPECT_FALSE(TabDsr::setFldNewLen(3, "a", t));
    ASSERT_TRUE(TabDsr::setFldNewLen(3, "b", t));
    EXPECT_EQ(layoutOf(t), "0:4 4:3 8:4 12:1 /14");
    EXPECT_EQ(TabDsr::getFldDflt("b", t), "abc");
    EXPECT_EQ(t->dfltRec.size(), 14);
    EXPECT_EQ(TabDsr::reprFromRec(&t->dfltRec, t, "b", "0,r, "), "abc");

    QStringList texts{"p", "q"};
    EXPECT_TRUE(TabDsr::setFldNewName("e", "e2", t, &texts));
    EXPECT_EQ(TabDsr::getTabFld(t, "e2")->enumTexts->join(' '), "p q");
    EXPECT_FALSE(TabDsr::setFldNewName("zz", "y", t, nullptr));

    QList<int> some{2};
    EXPECT_FALSE(TabDsr::setFldsInvisFrom1(&some, t));
    EXPECT_EQ(t->flds->at(1)->type, BinFldDsr::UNDEF);
    QList<int> all{1, 2, 3, 4};
    EXPECT_TRUE(TabDsr::setFldsInvisFrom1(&all, t));
}

TEST_F(TabDsrLayout, NewLengthPadsTheDefaultRecordWithZeros)
{
    BinTabDsr *t = compile("<fd n=\"a\" t=\"TEXT\" l=\"5\" dflt=\"abcde\"/>");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(TabDsr::setFldNewLen(2, "a", t));
    ASSERT_TRUE(TabDsr::setFldNewLen(3, "a", t));
    // The byte after the field is padding: zero, not what the record once held there.
    EXPECT_EQ(t->dfltRec, QByteArray("ab \0", 4));
}

TEST_F(TabDsrLayout, GoodsRecordsInsideOtherTables)
{
    // Before the goods directory exists a TOVAR field takes no bytes.
    BinTabDsr *j = compile("<fd n=\"k\" t=\"INTEGER\"/><fd n=\"товар\" t=\"TOVAR\"/><fd n=\"s\" t=\"SUMMA\"/>");
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(layoutOf(j), "0:4 4:0 4:4 /8");
    int off = 0;
    EXPECT_FALSE(TabDsr::setTovar(j, &off));

    TabDsr gr;
    QTemporaryDir gd;
    ASSERT_EQ(parseDsrFile(gr, gd, "g.xml",
                           "<docs><td n=\"Товары/Товары/Конфигурация полей\" rows=\"0\">"
                           "<fd n=\"код\" t=\"INTEGER\" dflt=\"9\"/><fd n=\"название\" t=\"TEXT\" l=\"6\"/></td></docs>"),
              0);
    SpravTov goods;
    goods.tovDsr = gr.getBinTabDsr("Товары/Товары");
    goods.recLen = goods.tovDsr->recLen;
    SpravTov *saved = spravtov;
    spravtov = &goods;

    ASSERT_TRUE(TabDsr::setRelLenTab(j));
    EXPECT_EQ(layoutOf(j), "0:4 4:10 14:4 /18");
    j->dfltRec = QByteArray(j->recLen, '\0');
    ASSERT_TRUE(TabDsr::setDfltTab(j));
    ASSERT_TRUE(TabDsr::setTovar(j, &off));
    EXPECT_EQ(off, 4);
    EXPECT_EQ(layoutOf(j), "0:4 4:4 8:6 14:4 /18");
    EXPECT_EQ(TabDsr::reprFromRec(&j->dfltRec, j, "код", ""), "9");
    EXPECT_EQ(TabDsr::getTabFld(j, "товар"), nullptr);
    EXPECT_TRUE(TabDsr::setTovar(j, &off));
    EXPECT_EQ(off, -1);

    // The goods default record must fit the field exactly.
    BinTabDsr wrong;
    wrong.dfltRec = QByteArray(3, '\0');
    TabDsr r3;
    QTemporaryDir d3;
    ASSERT_EQ(parseDsrFile(r3, d3, "t.xml", tableDoc("<fd n=\"товар\" t=\"TOVAR\"/>")), 0);
    BinTabDsr *j2 = r3.getBinTabDsr("T");
    ASSERT_NE(j2, nullptr);
    EXPECT_EQ(layoutOf(j2), "0:10 /10");
    EXPECT_FALSE(TabDsr::replFldToFlds(j2, 0, &wrong));
    EXPECT_FALSE(TabDsr::replFldToFlds(j2, 1, goods.tovDsr));
    spravtov = saved;
}

TEST_F(TabDsrLayout, CodeNameConversions)
{
    EXPECT_EQ(reg.toBinType("DATEYYYY"), 29);
    EXPECT_EQ(reg.toBinType("PROG"), 28);
    EXPECT_EQ(reg.toBinType("text"), 0);
    EXPECT_EQ(reg.toBinCodec("KOI8-R"), 4);
    EXPECT_EQ(reg.toBinOrd("LITTLEENDIAN"), 2);
    EXPECT_EQ(reg.toBinSrc("SCANER"), 2);
    EXPECT_EQ(reg.toBinButton("prog"), 3);
    EXPECT_EQ(TabDsr::toBinInteger("12"), 12);
    EXPECT_EQ(TabDsr::toBinInteger("1x"), -1);
    EXPECT_EQ(TabDsr::toBinInt64("12345678901"), Q_INT64_C(12345678901));
}

} // namespace
