// Goods look-up, record access, the goods key and the small conversions.

#include "directories/GoodsDirTestUtil.h"

#include <QProcess>
#include <QRegularExpression>

using namespace z7test;

namespace {

class SpravTovLookupTest : public GoodsEnv {
protected:
    void SetUp() override
    {
        GoodsEnv::SetUp();
        ASSERT_TRUE(st.init()) << st.errorString().toStdString();
    }
    QByteArray rec(const char *bar, const char *code, const char *price, const char *name = "x")
    {
        return goods({{"штрихкод", QString::fromLatin1(bar)},
                      {"код", QString::fromLatin1(code)},
                      {"название", QString::fromLatin1(name)},
                      {"цена", QString::fromLatin1(price)}});
    }
};

TEST_F(SpravTovLookupTest, ScansFindTheLastMatchAndCountAll)
{
    const QByteArray a = rec("4600000000015", "7", "1.00", "first");
    const QByteArray b = rec("4600000000022", "8", "2.00", "other");
    const QByteArray c = rec("4600000000039", "7", "3.00", "later");
    writeBytes(goodsFile(), a + b + c);
    afterNotices();

    int count = -1;
    EXPECT_EQ(st.findTovCode("7", nullptr, &count, rez_lastrec), c);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(st.findTovCode(QByteArray("7\0junk", 6), nullptr, &count, rez_firstrec), a);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(st.findAllTovCode("7", nullptr, &count), a + c);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(st.findBarCode("4600000000022", nullptr, &count, rez_lastrec), b);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(st.findAllBarCode("4600000000099", nullptr, &count), QByteArray());
    EXPECT_EQ(count, 0);

    // A key the field cannot hold reads nothing.
    count = -1;
    EXPECT_TRUE(st.findTovCode("7a", nullptr, &count, rez_lastrec).isEmpty());
    EXPECT_EQ(count, 0);

    EXPECT_EQ(st.sizeRec(), 3);
    EXPECT_EQ(st.getRec(2), c);
    EXPECT_TRUE(st.getRec(st.sizeRec()).isEmpty());
    EXPECT_TRUE(st.getRec(-1).isEmpty());

    EXPECT_EQ(st.nameFromRecord(c), QStringLiteral("later"));
    EXPECT_EQ(st.kodFromRecord(c), QStringLiteral("7"));
    EXPECT_EQ(st.barcodeFromRecord(c), QStringLiteral("4600000000039"));
    EXPECT_EQ(st.cenaFromRecord(c), 300);
    EXPECT_EQ(st.otdelFromRecord(c), 0);  // no department in this layout
    EXPECT_TRUE(st.drobnFromRecord(c));   // nor the fractional flag
}

TEST_F(SpravTovLookupTest, KeyOrderOfTheFourModes)
{
    const QByteArray a = rec("4600000000015", "2", "1.00");
    const QByteArray b = rec("4600000000022", "1", "1.00");
    const QByteArray c = rec("4600000000015", "2", "2.00");
    const QByteArray d = rec("4600000000015", "1", "1.00");
    auto sign = [this](const QByteArray &x, const QByteArray &y) {
        const int r = st.cmpUchetAttr(x.constData(), y.constData());
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    };
    const struct {
        int mode;
        bool raznCeny;
        int ab, ac, da, db;
    } cases[] = {
        {0, false, -1, 0, 0, -1}, {0, true, -1, -1, 0, -1},
        {1, false, 1, 0, -1, 0},  {1, true, 1, -1, -1, 0},
        {2, false, -1, 0, -1, -1}, {2, true, -1, -1, -1, -1},
        {3, false, 1, 0, -1, -1}, {3, true, 1, -1, -1, -1},
        {7, false, 0, 0, 0, 0},
    };
    for (const auto &k : cases) {
        st.uchetAttrMode = k.mode;
        st.raznCeny = k.raznCeny;
        EXPECT_EQ(sign(a, b), k.ab) << k.mode << k.raznCeny;
        EXPECT_EQ(sign(a, c), k.ac) << k.mode << k.raznCeny;
        EXPECT_EQ(sign(d, a), k.da) << k.mode << k.raznCeny;
        EXPECT_EQ(sign(d, b), k.db) << k.mode << k.raznCeny;
        QByteArray x = a, y = c;
        EXPECT_EQ(st.eqUchetAttr(&x, &y), k.mode <= 3 && k.ac == 0) << k.mode << k.raznCeny;
    }

    // The sales report compares by code alone, and the key comes back after.
    st.uchetAttrMode = 2;
    st.raznCeny = true;
    st.setAtrForSalRpt();
    EXPECT_EQ(sign(a, c), 0);
    st.resetAtr();
    EXPECT_EQ(st.uchetAttrMode, 2);
    EXPECT_TRUE(st.raznCeny);
}

// The look-ups answer from the index beside the cached goods file, and a
// goods file changed behind the cache (an exchange replacing it, another
// program rewriting it in place just after a look-up) is never answered from
// the index of the old one.
TEST_F(SpravTovLookupTest, LookUpsFollowTheGoodsFileThroughTheCacheAndOnDisk)
{
    const QByteArray a = rec("4600000000015", "7", "1.00", "first");
    const QByteArray b = rec("4600000000022", "8", "2.00", "other");
    const QByteArray c = rec("4600000000039", "7", "3.00", "later");
    writeBytes(goodsFile(), a + b);
    afterNotices();
    int count = -1;
    EXPECT_EQ(st.findAllTovCode("7", nullptr, &count), a);
    EXPECT_EQ(count, 1);

    // Through the cache: an appended goods is found at once.
    ASSERT_TRUE(fk.dobRec(st.tovFn, c));
    EXPECT_EQ(st.findAllTovCode("7", nullptr, &count), a + c);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(st.findBarCode("4600000000039", nullptr, &count, rez_lastrec), c);

    // Replaced by another file on disk.
    const QString other = goodsFile() + QStringLiteral(".new");
    writeBytes(other, c + b);
    ASSERT_TRUE(QFile::remove(goodsFile()));
    ASSERT_TRUE(QFile::rename(other, goodsFile()));
    afterNotices();
    EXPECT_EQ(st.findAllTovCode("7", nullptr, &count), c);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(st.findAllBarCode("4600000000015", nullptr, &count).isEmpty());
    EXPECT_EQ(count, 0);

    // Rewritten in place, same size, right after that look-up (seen a
    // notice period later).
    writeBytes(goodsFile(), b + a);
    afterNotices();
    EXPECT_EQ(st.findAllBarCode("4600000000015", nullptr, &count), a);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(st.findTovCode("8", nullptr, &count, rez_firstrec), b);
}

TEST_F(SpravTovLookupTest, FreePriceGoods)
{
    const QByteArray cena = st.creCena(QStringLiteral("Свободная цена"), 12345, 3, 1);
    EXPECT_EQ(cena.size(), st.recLen);
    EXPECT_TRUE(st.isCena(cena));
    EXPECT_EQ(st.cenaFromRecord(cena), 12345);
    EXPECT_EQ(st.barcodeFromRecord(cena), QStringLiteral("0"));
    EXPECT_FALSE(st.isCena(rec("4600000000015", "0", "1.00")));
    EXPECT_FALSE(st.isCena(rec("0", "5", "1.00")));
}

TEST(SpravTovTextTest, MarkingAttributeAndEan13)
{
    const struct {
        const char *text;
        const char *key;
        bool found;
        int number;
    } mp[] = {{"[МРК,КЕГ2]", "МРК", true, 3},   {"[МРК,КЕГ2]", "КЕГ", true, 2},
              {"[МРК,КЕГ2]", "КПЧЗ", false, 0}, {"  [МРК,КЕГ1]  ", "КЕГ", true, 1},
              {"[МРК,КЕГX]", "КЕГ", true, 0},   {"МРК,КЕГ2", "МРК", false, 0},
              {"[]", "МРК", false, 0},          {"[МРК, КЕГ2]", "КЕГ", false, 0}};
    for (const auto &c : mp) {
        int n = -1;
        EXPECT_EQ(SpravTov::mpFromText(QString::fromUtf8(c.text), QString::fromUtf8(c.key), &n), c.found)
            << c.text << " " << c.key;
        if (c.found) {
            EXPECT_EQ(n, c.number) << c.text << " " << c.key;
        }
    }

    const struct {
        const char *code;
        const char *out;
        bool ok;
    } ean[] = {{"460000000001", "4600000000015", true}, {"4600000000019", "4600000000015", true},
               {"12345", "12345", false},               {"46000000000", "46000000000", false},
               {"4006381333931", "4006381333931", true}, {"40063813339x1", "40063813339x0", true}};
    for (const auto &c : ean) {
        bool ok = !c.ok;
        EXPECT_EQ(SpravTov::krToEan13(QString::fromLatin1(c.code), &ok), QString::fromLatin1(c.out)) << c.code;
        EXPECT_EQ(ok, c.ok) << c.code;
    }

    EXPECT_EQ(SpravTov::tag2108FromName(QStringLiteral("кг")), 11);
    EXPECT_EQ(SpravTov::tag2108FromName(QStringLiteral("л")), 41);
    EXPECT_EQ(SpravTov::tag2108FromName(QStringLiteral("м")), 0);
    EXPECT_EQ(SpravTov::nameTag2108FromTag(41), QStringLiteral("л"));
    EXPECT_EQ(SpravTov::nameTag2108FromTag(5), QStringLiteral("шт."));
}

// The barcodes the README names are found in a demo folder seeded by the
// demo script.
TEST_F(GoodsEnv, DemoGoodsOfTheReadmeAreFound)
{
    const QString src = qEnvironmentVariable("Z7_TEST_SOURCE_DIR");
    QProcess seed;
    seed.start(QStringLiteral("bash"), {src + QStringLiteral("/scripts/demo-goods"), wd.workDir()});
    ASSERT_TRUE(seed.waitForFinished(20000));
    ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();
    // The demo's goods layout, taken as the program's start takes it.
    QFile layout(wd.workDir() + QStringLiteral("/prm/kst.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&layout), 0) << tabDsr->getErrText().toStdString();
    ASSERT_TRUE(st.init()) << st.errorString().toStdString();

    const QString readme = QString::fromUtf8(readBytes(src + QStringLiteral("/README.md")));
    const int from = readme.indexOf(QStringLiteral("## Demo goods"));
    ASSERT_GE(from, 0);
    // That section's goods table alone, up to the next heading of any level.
    const int to = readme.indexOf(QStringLiteral("\n#"), from + 1);
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\b\\d{13}\\b"))
                                             .globalMatch(readme.mid(from, to < 0 ? -1 : to - from));
    int seen = 0;
    while (it.hasNext()) {
        const QString bar = it.next().captured(0);
        int count = 0;
        const QByteArray r = st.findBarCode(bar.toLatin1(), nullptr, &count, rez_lastrec);
        EXPECT_EQ(count, 1) << bar.toStdString();
        EXPECT_GT(st.cenaFromRecord(r), 0) << bar.toStdString();
        EXPECT_FALSE(st.nameFromRecord(r).trimmed().isEmpty()) << bar.toStdString();
        bool ok = false;
        EXPECT_EQ(SpravTov::krToEan13(bar, &ok), bar);
        ++seen;
    }
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(st.sizeRec(), 6);
    int count = 0;
    EXPECT_EQ(st.nameFromRecord(st.findBarCode("4600000000015", nullptr, &count, rez_lastrec)).trimmed(),
              QStringLiteral("Хлеб пшеничный"));
    // A start on a layout already in force holds the goods file in the
    // cache with its indexes once its window is shown, as a first start
    // does: a scan answers from the indexes, not by reading the whole file.
    st.prepareLookups();
    for (BinFldDsr *f : {st.barcodeFld, st.kodFld})
        EXPECT_TRUE(fk.indexField(st.tovFn, f)) << f->name.toStdString();
}

} // namespace
