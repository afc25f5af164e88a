// The journal model: loading the descriptions, the record length, the
// layouts of every kind, the broken description sets, the look-ups.

#include "JrnModelTestUtil.h"

#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "tables/RelItem.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// One row of fields.tsv, all columns kept as text. The offset and width may be formulas that
// evalLen can resolve only once the goods length and the record length are known.
struct FieldRow {
    QString kind, field, offset, width, type, order, codec;
};

// Reads the table again on each call. Blank lines and lines that begin with # are skipped.
QList<FieldRow> fieldRows()
{
    QList<FieldRow> rows;
    for (const QString &line : readText(testDataPath(QStringLiteral("jrn_layout/fields.tsv"))).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Empty columns are kept by the split, so a blank cell doesn't shift those after it. Each
        // row needs at least seven columns, because at() doesn't allow an index past the end.
        const QStringList c = line.split(QLatin1Char('\t'));
        rows.append({c.at(0), c.at(1), c.at(2), c.at(3), c.at(4), c.at(5), c.at(6)});
    }
    return rows;
}

// Turns a length or offset cell into bytes, where g is the goods length and l the record length.
// The offset matters only for "rest": with l = 86 and offset 22 it gives 64.
int evalLen(const QString &text, int g, int l, int offset)
{
    if (text == QStringLiteral("rest"))
        return l - offset;
    QString t = text;
    // Lets "G + 6" and "G+6" read alike. "rest" is compared before this, so it must stand in the
    // cell exactly.
    t.remove(QLatin1Char(' '));
    if (t == QStringLiteral("G"))
        return g;
    if (t == QStringLiteral("G+6"))
        return g + 6;
    // Rounded up to an even length: g = 64 gives 87 / 2 * 2 = 86, and an odd g = 11 would give 34
    // / 2 * 2 = 34 rather than 33.
    if (t == QStringLiteral("22+G"))
        return (22 + g + 1) / 2 * 2;
    if (t == QStringLiteral("G+10"))
        return (g + 10 + 1) / 2 * 2;
    // Plain numbers end here. Text that is not a number gives 0, so a new formula in the tables
    // needs its own branch above.
    return t.toInt();
}

} // namespace

// Every field of the 37 kinds stands where the record format puts it, with
// the "rest" fields stretched to L, for a goods record longer and shorter
// than the receipt header.
TEST(JrnInit, LayoutOfEveryKind)
{
    // Each pair is a goods table and its record length G. With 64 the goods record sets the record
    // length, with 10 a longer header does.
    for (const auto &goods : {qMakePair(QStringLiteral("ЖурналТест/Товары"), 64),
                              qMakePair(QStringLiteral("ЖурналТест/Короткие"), 10)}) {
        LogCapture log;
        JrnModel m(goods.first);
        ASSERT_TRUE(m.model.init()) << log.lines().join(QLatin1Char('\n')).toStdString();
        const int g = goods.second;
        // 22 + 64 = 86 is used as it is. 22 + 10 = 32 is too short for j_kasidf, so the length is
        // raised to 54, which the log line checked below reports.
        const int l = g == 64 ? 86 : 54;
        EXPECT_EQ(m.model.recLen, l);
        ASSERT_EQ(m.model.jrnRecNames.size(), 37);
        int checked = 0;
        for (const FieldRow &r : fieldRows()) {
            SCOPED_TRACE((r.kind + QLatin1Char(' ') + r.field).toStdString());
            // The names and the tables are parallel lists. An unknown kind gives index -1, for
            // which value() returns null, so the assertion below stops the test before t is used.
            BinTabDsr *t = m.model.jrnRecTabs.value(m.model.jrnRecNames.indexOf(r.kind));
            ASSERT_NE(t, nullptr);
            BinFldDsr *f = TabDsr::getBinFldDsr(r.field, t->flds);
            ASSERT_NE(f, nullptr);
            // The offset must be worked out first, since a "rest" width is what remains of L after
            // it.
            const int off = evalLen(r.offset, g, l, 0);
            EXPECT_EQ(f->offset, off);
            EXPECT_EQ(f->len, evalLen(r.width, g, l, off));
            EXPECT_EQ(m.reg->typeNames.value(f->type), r.type);
            // Two truth values are compared, so any cell other than BE demands that the field is
            // not big-endian. The codec cell works the same way with 866.
            EXPECT_EQ(f->ord == BinFldDsr::BIGENDIAN, r.order == QStringLiteral("BE"));
            EXPECT_EQ(f->codec == BinFldDsr::IBM866, r.codec == QStringLiteral("866"));
            ++checked;
        }
        // Guards the loop itself: with rows lost from the table, it would check fewer fields and
        // still pass.
        EXPECT_EQ(checked, 166);
        // Own lengths of the kinds; the subtotal discount takes the record length.
        for (const QString &line : readText(testDataPath(QStringLiteral("jrn_layout/kinds.tsv"))).split(QLatin1Char('\n'))) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList c = line.split(QLatin1Char('\t'));
            BinTabDsr *t = m.model.jrnRecTabs.value(m.model.jrnRecNames.indexOf(c.at(0)));
            ASSERT_NE(t, nullptr) << c.at(0).toStdString();
            const int want = c.at(0) == QStringLiteral("j_skdnbkpi") ? l : evalLen(c.at(1), g, l, 0);
            EXPECT_EQ(t->recLen, want) << c.at(0).toStdString();
        }
        if (g == 10) {
            EXPECT_TRUE(log.lines().contains(
                QStringLiteral("Длина записи увеличина: ст. длина - 32, назв. записи - j_kasidf, нов. длина - 54")));
        }
        // The goods-choice kind is described but not loaded.
        EXPECT_EQ(m.model.jrnRecNames.indexOf(QStringLiteral("j_tovvib")), -1);
        EXPECT_NE(m.reg->getBinTabDsr(QStringLiteral("j_tovvib")), nullptr);
        EXPECT_NE(m.model.tmpChek, nullptr);
        // The spare receipt has to be built with the final record length. In the short goods case
        // that is 54, not the initial 32.
        EXPECT_EQ(m.model.tmpChek->getRecLen(), l);
    }
}

namespace {

// Cuts one table description out of the text of kjrn.xml. The slash ends the name, so a kind whose
// name only begins the same stays. The match is lazy and crosses line breaks, so it stops at the
// nearest closing tag; a greedy one would take the descriptions after it too.
void dropTd(QMap<QString, QString> &t, const QString &kind)
{
    t[QStringLiteral("kjrn.xml")].remove(
        QRegularExpression(QStringLiteral("<td n=\"%1/[^>]*>.*?</td>").arg(kind),
                           QRegularExpression::DotMatchesEverythingOption));
}

// Removes the items with exactly this name from one file's text. The pattern expects n to be the
// first attribute, followed by a space, and the item to close itself.
void dropItem(QMap<QString, QString> &t, const QString &file, const QString &name)
{
    t[file].remove(QRegularExpression(QStringLiteral("<ri n=\"%1\" [^>]*/>").arg(name)));
}

} // namespace

// Broken description sets: the exact log lines and false.
TEST(JrnInit, BrokenDescriptions)
{
    // The goods table, the change made to the description texts before loading, and the complete
    // log expected. A null edit leaves the texts as they are.
    struct Case {
        const char *what;
        QString goods;
        std::function<void(QMap<QString, QString> &)> edit;
        QStringList lines;
    };
    const QString recs = QStringLiteral("jrnrecs.xml");
    const QString nums = QStringLiteral("jrnnums.xml");
    // The edits capture recs and nums by reference, so both must be declared before this list and
    // outlive its use.
    const QList<Case> cases = {
        {"two kinds missing", QStringLiteral("ЖурналТест/Товары"),
         [](QMap<QString, QString> &t) { dropTd(t, QStringLiteral("j_sum3")); dropTd(t, QStringLiteral("j_dk")); },
         {QStringLiteral("Нет описателя таблицы  j_dk"), QStringLiteral("Нет описателя таблицы  j_sum3")}},
        {"goods report missing", QStringLiteral("ЖурналТест/Товары"),
         [](QMap<QString, QString> &t) { dropTd(t, QStringLiteral("j_tovrpt")); },
         {QStringLiteral("Нет описателя таблицы  j_tovrpt"), QStringLiteral("Нет описателя таблицы  j_tovrpt")}},
        {"goods length 0", QString(), nullptr, {QStringLiteral("Нет длины справочника товаров.")}},
        {"operation of the goods-choice kind", QStringLiteral("ЖурналТест/Товары"),
         [&](QMap<QString, QString> &t) {
             // The bad item goes in ahead of TOV, so the check on jrnOpers below can show that
             // reading stopped at it and TOV was never added.
             t[recs].replace(QStringLiteral("<ri n=\"TOV\" v=\"j_tovar\"/>"),
                             QStringLiteral("<ri n=\"TOVVIB\" v=\"j_tovvib\"/>\n  <ri n=\"TOV\" v=\"j_tovar\"/>"));
         },
         {QStringLiteral("В таблице  jrnrecs нет описателя для операции журнала  TOVVIB")}},
        {"operation without a code", QStringLiteral("ЖурналТест/Товары"),
         [&](QMap<QString, QString> &t) { dropItem(t, nums, QStringLiteral("PKPFR")); },
         {QStringLiteral("В таблице jrnnums нет кода для операции журнала  PKPFR")}},
        {"jrnnums missing", QStringLiteral("ЖурналТест/Товары"),
         [&](QMap<QString, QString> &t) { t[nums].replace(QStringLiteral("\"jrnnums\""), QStringLiteral("\"x\"")); },
         {QStringLiteral("Нет таблицы  jrnnums")}},
        {"required code missing", QStringLiteral("ЖурналТест/Товары"),
         [&](QMap<QString, QString> &t) {
             // The operation goes from both tables. Dropped from jrnnums alone, it would be
             // reported as a listed operation without a code, as PKPFR is above, and not by the
             // check for required codes.
             dropItem(t, nums, QStringLiteral("FDREKV"));
             dropItem(t, recs, QStringLiteral("FDREKV"));
         },
         {QStringLiteral("В таблице jrnnums нет кода для операций журнала: <FDREKV>")}},
        {"payment code missing", QStringLiteral("ЖурналТест/Товары"),
         [&](QMap<QString, QString> &t) {
             dropItem(t, nums, QStringLiteral("OPLNOM"));
             dropItem(t, recs, QStringLiteral("OPLNOM"));
         },
         {QStringLiteral("В таблице jrnnums нет кода для одной из операциЙ оплат")}},
        {"special receipt code missing", QStringLiteral("ЖурналТест/Товары"),
         [&](QMap<QString, QString> &t) {
             dropItem(t, nums, QStringLiteral("SUPERR"));
             dropItem(t, recs, QStringLiteral("SUPERR"));
         },
         {QStringLiteral("В таблице jrnnums нет кода для одной из операций спец.чека")}},
        {"marking codes missing", QStringLiteral("ЖурналТест/Товары"),
         [&](QMap<QString, QString> &t) {
             // Both codes are dropped together to show that they are gathered into one log line.
             // Its trailing space is part of the exact comparison.
             for (const char *n : {"TOVKTN", "KEGLINK"}) {
                 dropItem(t, nums, QString::fromLatin1(n));
                 dropItem(t, recs, QString::fromLatin1(n));
             }
         },
         {QStringLiteral("В таблице jrnnums нет кода для операций журнала: <TOVKTN> <KEGLINK> ")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A capture for each case keeps the lines of one broken set out of the comparison for the
        // next.
        LogCapture log;
        JrnModel m(c.goods, c.edit);
        EXPECT_FALSE(m.model.init());
        // The whole list is compared, so an extra line, a missing one or a changed order fails the
        // case.
        EXPECT_EQ(log.lines(), c.lines);
        EXPECT_EQ(m.model.tmpChek, nullptr);
        // The case is picked by its description text. If that text changes here or in the list
        // alone, this check is silently skipped.
        if (QString::fromLatin1(c.what) == QStringLiteral("operation of the goods-choice kind")) {
            EXPECT_EQ(m.model.jrnOpers.size(), 1);  // SBROS only: nothing after the bad item is read
        }
    }
}

// Readable names of the operations are optional.
TEST(JrnInit, ReadableNamesMissing)
{
    LogCapture log;
    JrnModel m(QStringLiteral("ЖурналТест/Товары"), [](QMap<QString, QString> &t) {
        // Renaming the table keeps the XML well formed and makes only the look-up by name fail.
        t[QStringLiteral("jrnrdb.xml")].replace(QStringLiteral("\"jrnrdbcht\""), QStringLiteral("\"x\""));
    });
    EXPECT_TRUE(m.model.init());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Нет таблицы  jrnrdbcht")});
    EXPECT_NE(m.model.relRdbOpr, nullptr);
    EXPECT_EQ(m.model.relRdbCht, nullptr);
}

// Each test gets its own freshly loaded model, so changes to its lists don't reach other tests. If
// init() fails, the assertion in SetUp keeps the test body from running.
class JrnLookup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m.model.init()); }
    JrnModel m;
};

TEST_F(JrnLookup, CodesAndNames)
{
    Jrn &j = m.model;
    const QList<QPair<int, const char *>> byCode = {
        {5, "SKDTOV"}, {8, "TVL_NMKKEG"}, {19, "RAZMEN"}, {20, "INKASS"}, {3, "TOV"}, {0, "SBROS"},
        {94, "SDACHANAL"}, {300, "UNDEF"}};
    for (const auto &c : byCode)
        EXPECT_EQ(j.getStrKop(c.first), QString::fromLatin1(c.second)) << c.first;
    // Codes 19 and 20 read as RAZMEN and INKASS through getStrKop, but the operation entries are
    // named RAZM and INK. The two look-ups are not interchangeable where names share a code.
    EXPECT_EQ(j.getJrnOper(19).name, QStringLiteral("RAZM"));
    EXPECT_EQ(j.getJrnOper(20).name, QStringLiteral("INK"));
    EXPECT_EQ(j.getJrnOper(19).recNdx, j.jrnRecNames.indexOf(QStringLiteral("j_sum1")));
    // An unknown code gives an entry with an empty name and code 0. As 0 is also the code of
    // SBROS, the empty name is what tells them apart.
    EXPECT_TRUE(j.getJrnOper(300).name.isEmpty());
    EXPECT_EQ(j.getJrnOper(300).kop, 0);
    EXPECT_EQ(j.jrnOprTab(300), nullptr);
    EXPECT_EQ(j.jrnOprTab(QStringLiteral("NAL")), j.jrnRecTabs.at(j.jrnRecNames.indexOf(QStringLiteral("j_sum2"))));
    EXPECT_EQ(j.jrnOprFld(QStringLiteral("NAL"), QStringLiteral("сумма2")), j.s2Summa2);
    EXPECT_EQ(j.jrnOprFld(9, QStringLiteral("нет")), nullptr);
    // Here too 0 stands for "not found" and equals the code of SBROS, so the result alone can't
    // show that a name is unknown.
    EXPECT_EQ(j.getKop(QStringLiteral("нет такой")), 0);
    EXPECT_EQ(j.getKop(QStringLiteral("FRTOVERR")), 256);
    EXPECT_EQ(j.getTextmTip(QStringLiteral("VTPREF")), 6);
    EXPECT_EQ(j.getTvlTip(QStringLiteral("KTNALL")), 99);
    EXPECT_EQ(j.jrnOpers.size(), 191);
    EXPECT_EQ(j.jrnOpers.at(j.jrnOpers.size() - 1).name, QStringLiteral("SUPNALKON"));

    EXPECT_EQ(j.chekTypeToRus(12), QStringLiteral("НПД"));
    EXPECT_EQ(j.chekTypeToRus(41), QStringLiteral("ОКГ"));
    EXPECT_EQ(j.chekTypeToRus(3), QStringLiteral("ВПРД"));
    EXPECT_EQ(TabDsr::getRelItemValue(QStringLiteral("DKG"), j.relRdbCht->rel), QStringLiteral("ОтклКегЧек"));
    EXPECT_EQ(TabDsr::getRelItemValue(QStringLiteral("VPKP"), j.relRdbCht->rel), QStringLiteral("ВзвПкпЧек"));
    EXPECT_EQ(TabDsr::getRelItemValue(QStringLiteral("SUM2"), j.relRdbOpr->rel), QStringLiteral("доп.сумма"));

    // isKasIdfKop accepts more than the kasIdfKops list holds: VCREKV passes the method but is not
    // in the list. One can't replace the other.
    EXPECT_TRUE(j.isKasIdfKop(j.kopVCREKV));
    EXPECT_FALSE(j.kasIdfKops.contains(j.kopVCREKV));
    EXPECT_TRUE(j.kasIdfKops.contains(j.kopCHEKNACH));
    EXPECT_FALSE(j.isKasIdfKop(j.kopNAL));
    EXPECT_TRUE(j.isOplKop(j.kopOPL2));
    EXPECT_FALSE(j.isOplKop(j.kopOPL3));
    EXPECT_TRUE(j.isSum1Kop(j.kopOPL4));
    EXPECT_TRUE(j.isTovSubKop(j.kopKEGLINK));
    EXPECT_TRUE(j.isTovSubKopKtn(j.kopFRTOVERR));
    EXPECT_FALSE(j.isTovSubKop(j.kopTOV));
    EXPECT_TRUE(j.isTovKop(j.kopSTRTOVKTN));
    EXPECT_EQ(j.korrKops, (QList<int>{166, 167, 168, 169}));
    // The name may follow other text in the string, but an equals sign must come right after it.
    // The result is the string's index, or -1 if none matches.
    EXPECT_EQ(Jrn::getEqNdx({QStringLiteral("a=1"), QStringLiteral("x шк_мин=8")}, QStringLiteral("шк_мин")), 1);
    EXPECT_EQ(Jrn::getEqNdx({QStringLiteral("шк_мин 8")}, QStringLiteral("шк_мин")), -1);
}

// Every name reads the code of its first item and every code the name of its
// first item, as the list reads; an item added to the list later is found.
TEST_F(JrnLookup, CodesAndNamesAsTheListHoldsThem)
{
    Jrn &j = m.model;
    // A reference to the list the model itself uses, so the items appended below are seen by its
    // look-ups.
    QList<RelItem> &items = *j.relNums->rel;
    ASSERT_GT(items.size(), 100);
    for (int i = 0; i < items.size(); ++i) {
        const RelItem &it = items.at(i);
        int first = 0;
        // Needs no bounds check: item i matches its own name, so the search ends there at the
        // latest.
        while (items.at(first).n != it.n)
            ++first;
        bool ok = false;
        const int code = items.at(first).v.toInt(&ok, 10);
        EXPECT_EQ(j.getKop(it.n), ok ? code : 0) << it.n.toStdString();
        bool numbered = false;
        const int own = it.v.toInt(&numbered, 10);
        // An item whose value is not a decimal number has no code to look up. Its name was still
        // checked above, and reads as 0.
        if (!numbered)
            continue;
        QString name;
        // Stops at i because that item holds the code itself. A failed conversion also returns 0,
        // so without the ok test such an item could pass for code 0.
        for (int k = 0; k <= i && name.isEmpty(); ++k)
            if (items.at(k).v.toInt(&ok, 10) == own && ok)
                name = items.at(k).n;
        EXPECT_EQ(j.getStrKop(own), name) << own;
    }
    items.append(RelItem(QStringLiteral("NOVAJA"), QStringLiteral("777")));
    // A second TOV with another code: the name still gives 3 from its first item, while 778 leads
    // back to TOV.
    items.append(RelItem(QStringLiteral("TOV"), QStringLiteral("778")));
    EXPECT_EQ(j.getKop(QStringLiteral("NOVAJA")), 777);
    EXPECT_EQ(j.getStrKop(777), QStringLiteral("NOVAJA"));
    EXPECT_EQ(j.getKop(QStringLiteral("TOV")), 3);
    EXPECT_EQ(j.getStrKop(778), QStringLiteral("TOV"));
    // Takes both added items off again. The look-ups must forget them, so an index kept beside the
    // list would have to follow removals as well as additions.
    items.removeLast();
    items.removeLast();
    EXPECT_EQ(j.getKop(QStringLiteral("NOVAJA")), 0);
    EXPECT_EQ(j.getStrKop(777), QStringLiteral("UNDEF"));
}

// A record's operation reads as the field reader reads the code's field,
// from the record or from its bytes: a code with its high bit set, one in
// either byte, a record too short for it.
TEST_F(JrnLookup, OperationCodeOfAnyRecord)
{
    Jrn &j = m.model;
    ASSERT_NE(j.fldKop, nullptr);
    // The lengths are given explicitly because a zero byte would otherwise end the literal.
    const QByteArray codes[] = {QByteArray("\x00\x03", 2), QByteArray("\x03\x00", 2), QByteArray("\x01\x00", 2),
                                QByteArray("\xff\xfe", 2), QByteArray("\x80\x00", 2), QByteArray("\x7f\xff", 2)};
    for (const QByteArray &code : codes)
        for (const int size : {0, 1, j.fldKop->offset + 1, j.fldKop->offset + 2, j.recLen}) {
            // A new record each time, since the last one was cut short. The code is written before
            // the cut, while its field still exists; offset + 1 then leaves only its first byte.
            QByteArray r = j.creKopRec(QStringLiteral("TOV"));
            r.replace(j.fldKop->offset, 2, code);
            r.resize(size);
            EXPECT_EQ(j.getOper(&r), TabDsr::intFromRec(&r, j.fldKop)) << code.toHex().constData() << ' ' << size;
            EXPECT_EQ(j.getOperOf(r.constData(), r.size()), TabDsr::intFromRec(&r, j.fldKop))
                << code.toHex().constData() << ' ' << size;
        }
    EXPECT_EQ(j.getOper(nullptr), 0);
}

TEST_F(JrnLookup, MarkingLetters)
{
    Jrn &j = m.model;
    // Two of the letters are empty in the fixture's model; the model below gets them from an added
    // krasymbols table.
    EXPECT_EQ(QStringList({j.symAlk, j.symTab, j.symLek, j.symMeh, j.symObu, j.symTek, j.symKtn}),
              QStringList({QStringLiteral("А"), QStringLiteral("Т"), QStringLiteral("Л"), QStringLiteral("М"),
                           QStringLiteral("О"), QString(), QString()}));
    JrnModel withKra(QStringLiteral("ЖурналТест/Товары"), [](QMap<QString, QString> &t) {
        t[QStringLiteral("jrnrdb.xml")].replace(
            QStringLiteral("</docs>"),
            QStringLiteral("<nr n=\"krasymbols\"><ri n=\"Текстиль\" v=\"Е\"/><ri n=\"МаркированныйТовар\" v=\"Н\"/>"
                           "<ri n=\"Обувь\" v=\"Б\"/></nr>\n</docs>"));
    });
    ASSERT_TRUE(withKra.model.init());
    EXPECT_EQ(withKra.model.symTek, QStringLiteral("Е"));
    EXPECT_EQ(withKra.model.symKtn, QStringLiteral("Н"));
    // The table's letter replaces the default О, while symAlk keeps its А because the added table
    // has no item for it.
    EXPECT_EQ(withKra.model.symObu, QStringLiteral("Б"));
    EXPECT_EQ(withKra.model.symAlk, QStringLiteral("А"));
}

// The spare receipt takes a receipt's records and gives them back.
TEST_F(JrnLookup, SpareReceipt)
{
    // Declared before the receipt that is given its address, so it is destroyed after it.
    JCCRepr store;
    JrnCurCh chek;
    ASSERT_TRUE(chek.init(m.model.recLen, 10, &store, QStringLiteral("t"), 0));
    ASSERT_GE(chek.putRec(m.model.creKopRec(QStringLiteral("CHEKNACH"))), 0);
    ASSERT_GE(chek.putRec(m.model.creSum1Rec(QStringLiteral("ITOG"), 100, 0)), 0);
    ASSERT_TRUE(m.model.chekToTmp(&chek));
    EXPECT_EQ(m.model.tmpChek->getChek(), chek.getChek());
    // The receipt now gets one different record, so the count of 2 below shows that chekFromTmp
    // replaces the contents; appending would give 3.
    chek.clear();
    ASSERT_GE(chek.putRec(m.model.creKopRec(QStringLiteral("TOV"))), 0);
    ASSERT_TRUE(m.model.chekFromTmp(&chek));
    EXPECT_EQ(chek.getRecCount(), 2);
    QByteArray r = chek.getRec(1);
    EXPECT_EQ(m.model.getOper(&r), m.model.kopITOG);
    // A model on which init() was never called refuses the copy by returning false.
    Jrn none;
    EXPECT_FALSE(none.chekToTmp(&chek));
}
