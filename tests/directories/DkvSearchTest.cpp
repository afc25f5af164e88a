/*
 * Goods are looked up by barcode and by code, and three answers are checked together: the joined
 * records, their count and the stock of the first. The fixture points the global fileKesh and
 * nastrterm at its own objects and gives them a one-row settings file whose flag decides whether
 * stock is reported. Directory records come first; once pduskorvex is set, the link's records
 * follow in the same fixed-length layout.
 */
#include "directories/DkvSearch.h"

#include "exchange/GoodsTestUtil.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Goods by barcode and code from the directory and the Korvex link, with the
// stock of the first record when the settings keep stock.
class GoodsLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(g.tov, nullptr);
        // Answers are records joined end to end, so this length is what cuts them apart.
        len = g.tov->recLen;
        oldKesh = fileKesh;
        oldNastr = nastrterm;
        fileKesh = &fk;
        nastrterm = &nastr;
        ASSERT_TRUE(z7test::parseDescr(descr.path(), QStringLiteral("ost.xml"), QStringLiteral(
            "<td n=\"ТестОстатки/Остатки/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"учёт остатков\" t=\"ENUM\"><ei>-</ei><ei>+</ei></fd>\r\n"
            "</td>")));
        nastr.fnOst = QStringLiteral("/prm/nastr.ost");
        QDir().mkpath(srabPath + QStringLiteral("/prm"));
        // The layout is found by name, so the description above has to be parsed first, and the
        // file has to be registered before its default row can be created.
        ASSERT_GE(fk.setFileAttr(nastr.fnOst, tabDsr->getBinTabDsr(QStringLiteral("ТестОстатки/Остатки"))), 0);
        ASSERT_EQ(fk.creFileDflt(nastr.fnOst), 0);
    }
    void TearDown() override
    {
        fileKesh = oldKesh;
        nastrterm = oldNastr;
    }
    void keepStock(bool on)
    {
        ASSERT_TRUE(fk.setReprToFile(nastr.fnOst, 0, QStringLiteral("учёт остатков"),
                                     on ? QStringLiteral("+") : QStringLiteral("-")));
    }

    z7test::GoodsFixture g;
    QTemporaryDir descr;
    FileKesh fk;
    NastrTerm nastr;
    FileKesh* oldKesh = nullptr;
    NastrTerm* oldNastr = nullptr;
    int len = 0;
};

TEST_F(GoodsLookupTest, DirectoryOnly)
{
    keepStock(true);
    int ost = -1;
    int count = -1;
    EXPECT_EQ(findAllBarCodeDkv("4600000000017", &ost, &count), g.goodsA);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ost, 3000);
    // ost and count still hold 3000 and 1 from the lookup before, so the zeros show that a miss
    // clears both.
    EXPECT_EQ(findAllTovCodeDkv("300", &ost, &count), QByteArray());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ost, 0);
    keepStock(false);
    findAllTovCodeDkv("100", &ost, &count);
    EXPECT_EQ(ost, 0);
}

TEST_F(GoodsLookupTest, KorvexRecordsFollowTheDirectorysOnes)
{
    pduskorvex = &g.korvex;
    keepStock(true);
    int ost = -1;
    int count = -1;
    const QByteArray byCode = findAllTovCodeDkv("100", &ost, &count);
    EXPECT_EQ(count, 3);
    // One directory record and two from the link: the second record starts at byte len, the third
    // at 2 * len.
    ASSERT_EQ(byCode.size(), 3 * len);
    EXPECT_EQ(byCode.left(len), g.goodsA);
    EXPECT_EQ(z7test::fieldText(g.tov, byCode.mid(len, len), "название"), QStringLiteral("Upakovka"));
    EXPECT_EQ(z7test::fieldText(g.tov, byCode.mid(len, len), "код"), QStringLiteral("100"));
    EXPECT_EQ(ost, 3000);

    // A barcode only the link knows: its units alone, stock of the first.
    const QByteArray byBar = findAllBarCodeDkv("2000000000015", &ost, &count);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(byBar.size(), 2 * len);
    EXPECT_EQ(z7test::fieldText(g.tov, byBar.left(len), "цена"), QStringLiteral("55.00"));
    EXPECT_EQ(ost, 3000);
}

} // namespace
