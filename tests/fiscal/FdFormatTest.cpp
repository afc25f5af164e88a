// The fiscal tag dictionary: crafted dictionary files and the built-in ones.
#include "FiscalTestData.h"

#include "fiscal/FdFormat.h"
#include "tables/FileKeshTestUtil.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QStringList dictFiles = {"rekvtags.txt", "rekvdsrs.txt", "rptdsrs.txt", "rekvtags119f.txt",
                               "rekvdsrs119f.txt", "rptdsrs119f.txt"};

class FdFormatEnv : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(wd.path(QStringLiteral("/ofd"))); }

    void copyFrom(const QString &folder, const QStringList &names)
    {
        for (const QString &n : names)
            ASSERT_TRUE(QFile::copy(folder + QLatin1Char('/') + n, wd.path(QStringLiteral("/ofd/") + n))) << n.toStdString();
    }
    void copyCrafted(const QStringList &names = dictFiles)
    {
        copyFrom(fiscalTestData(QStringLiteral("fiscal_fdformat/ofd")), names);
    }

    z7test::WorkDir wd;
    FdFormat fd;
};

} // namespace

TEST_F(FdFormatEnv, CraftedTagFileFollowsTheGrammar)
{
    copyCrafted();
    ASSERT_EQ(fd.init(), 0);
    EXPECT_EQ(fd.rekvTags.title, QStringLiteral("Заголовок прерывает продолжение"));
    // The five-column line is dropped, and so is the "+" after it.
    EXPECT_FALSE(fd.getRekvTagPoTag(1062, &fd.rekvTags));
    ASSERT_TRUE(fd.getRekvTagPoTag(6, &fd.rekvTags));
    EXPECT_EQ(fd.getCurName(), QStringLiteral("Отчёт_о_закрытии_фискального_накопителя"));
    EXPECT_EQ(fd.getCurMax(), 432);
    EXPECT_FALSE(fd.getCurFix());
    ASSERT_TRUE(fd.getRekvTagPoTag(1065, &fd.rekvTags));
    EXPECT_EQ(fd.getCurMax(), 0);
    ASSERT_TRUE(fd.getRekvTagPoTag(1015, &fd.rekvTags));
    EXPECT_EQ(fd.formatToType(fd.getCurFormat()), -1);
    ASSERT_TRUE(fd.getRekvTagPoTag(1030, &fd.rekvTags));
    EXPECT_EQ(fd.getCurName(), QStringLiteral("наименование_предмета_расчета"));
    ASSERT_TRUE(fd.getRekvTagPoName(QStringLiteral("признак_расчета"), &fd.rekvTags));
    EXPECT_EQ(fd.getCurTag(), 1054);
    EXPECT_TRUE(fd.getCurFix());
    EXPECT_EQ(fd.rekvTags.tags.size(), 7);
}

TEST_F(FdFormatEnv, CraftedStructuresAndTheTwoSets)
{
    copyCrafted();
    ASSERT_EQ(fd.init(), 0);
    ASSERT_EQ(fd.rekvs.size(), 2);
    EXPECT_EQ(fd.rekvs[0]->names, (QStringList{"реквизиты_товара", "сторно_товара"}));
    ASSERT_EQ(fd.rekvs[0]->rekvs.size(), 2);
    EXPECT_TRUE(fd.rekvs[0]->rekvs[1]->repeat);
    EXPECT_EQ(fd.rekvs[1]->names, QStringList{"Отчёт о фискализации"});
    EXPECT_TRUE(fd.getSTVLreks(QStringLiteral("сторно_товара"), &fd.rekvs));
    EXPECT_EQ(fd.curRekvs, &fd.rekvs[0]->rekvs);

    ASSERT_EQ(fd.rekvs119f.size(), 1);
    ASSERT_EQ(fd.rekvs119f[0]->rekvs.size(), 3);
    EXPECT_EQ(fd.rekvs119f[0]->rekvs[1]->name, QStringLiteral("1079"));
    EXPECT_TRUE(fd.rekvs119f[0]->rekvs[1]->repeat);
    EXPECT_TRUE(fd.getSTVLreks(1, &fd.doks119f));
    EXPECT_EQ(fd.curRekvs->size(), 2);
    EXPECT_FALSE(fd.getSTVLreks(7, &fd.doks119f));

    EXPECT_TRUE(fd.getRekvTagPoTag(900, &fd.rekvTags119f));
    struct Case {
        QString mode;
        int tag;
        bool found;
        int max;
    };
    const QList<Case> cases = {
        {"merk119f", 900, true, 1}, {"", 900, false, 0}, {"merk119f", 1048, true, 256}, {"", 1048, true, 64},
    };
    for (const Case &c : cases) {
        fd.dumpMode = c.mode;
        EXPECT_EQ(fd.getRekvTagPoTagDop(c.tag), c.found) << c.mode.toStdString() << c.tag;
        if (c.found) {
            EXPECT_EQ(fd.getCurMax(), c.max) << c.mode.toStdString() << c.tag;
        }
    }
}

TEST_F(FdFormatEnv, AMissingFileStopsTheLoading)
{
    copyCrafted({"rekvtags.txt", "rekvdsrs.txt", "rptdsrs.txt"});
    EXPECT_EQ(fd.init(), FdFormat::errNoFile);
    EXPECT_EQ(fd.rekvTags.tags.size(), 7);
    EXPECT_TRUE(fd.rekvTags119f.tags.isEmpty());
    EXPECT_TRUE(fd.rekvs.isEmpty());
    EXPECT_TRUE(fd.doks.isEmpty());
}

// A dictionary that fails to read midway stops the loading as a missing one
// does: a part of the tags is no dictionary.
TEST_F(FdFormatEnv, AFileThatReadsShortStopsTheLoading)
{
    copyCrafted();
    const QString tags = wd.path(QStringLiteral("/ofd/rekvtags.txt"));
    const QByteArray text = z7test::readBytes(tags);
    ASSERT_GT(text.size(), 60);
    int rc = 0;
    {
        z7test::FileReadFails bad(tags, quint64(text.size() / 2));
        ASSERT_TRUE(bad.ready());
        rc = fd.init();
    }
    EXPECT_EQ(rc, FdFormat::errNoFile);
    EXPECT_TRUE(fd.rekvs.isEmpty());
    EXPECT_EQ(fd.init(), 0);
}

TEST_F(FdFormatEnv, BuiltInFilesLoad)
{
    copyFrom(QStringLiteral(":/data/ofd"), dictFiles);
    ASSERT_EQ(fd.init(), 0);
    EXPECT_EQ(fd.rekvTags.title, QStringLiteral("2.3  Состав фискальных документов в текущей спецификации"));
    EXPECT_EQ(fd.rekvTags.tags.size(), 132);
    EXPECT_EQ(fd.rekvTags119f.tags.size(), 18);
    EXPECT_EQ(fd.rekvs.size(), 8);
    EXPECT_EQ(fd.doks.size(), 5);
    EXPECT_EQ(fd.rekvs119f.size(), 3);
    EXPECT_EQ(fd.doks119f.size(), 6);
    for (const TypeSTLVdok *d : fd.rekvs)
        EXPECT_FALSE(d->rekvs.isEmpty()) << d->names.join(",").toStdString();
    ASSERT_TRUE(fd.getRekvTagPoTag(1065, &fd.rekvTags));
    EXPECT_EQ(fd.getCurMax(), 0);
    EXPECT_FALSE(fd.getRekvTagPoTag(1062, &fd.rekvTags));
    ASSERT_TRUE(fd.getRekvTagPoTag(6, &fd.rekvTags));
    EXPECT_EQ(fd.getCurName(), QStringLiteral("Отчёт_о_закрытии_фискального_накопителя"));
    ASSERT_TRUE(fd.getSTVLreks(QStringLiteral("реквизиты_товара"), &fd.rekvs));
    EXPECT_EQ(fd.curRekvs->size(), 12);
    EXPECT_TRUE(fd.curRekvs->last()->repeat);
    // Every tag of the built-in set has a known format but 1015.
    for (const QStringList &e : fd.rekvTags.tags)
        if (e.value(0) != QLatin1String("1015")) {
            EXPECT_GE(fd.formatToType(e.value(3)), 0) << e.join(" ").toStdString();
        }
}

TEST(FdFormat, NamesAndValueTexts)
{
    FdFormat fd;
    EXPECT_EQ(fd.formatToType(QStringLiteral("UnixTime")), FdFormat::UNIXTIME);
    EXPECT_EQ(fd.formatToType(QStringLiteral("Byte[]")), FdFormat::BYTES);
    EXPECT_EQ(fd.typeToFormat(11), QStringLiteral("UNDEF"));
    EXPECT_EQ(fd.typeTagToNazv(12), QStringLiteral("UNDEF12"));
    EXPECT_EQ(fd.typeTagToNazv(FdFormat::BOOL), QStringLiteral("флаг"));
    EXPECT_EQ(fd.tag1054toStr(5), QStringLiteral("?"));
    EXPECT_EQ(fd.tag1212toStr(0), QStringLiteral("?"));
    EXPECT_EQ(fd.tag1214toStr(7), QStringLiteral("ОПЛАТА КРЕДИТА"));
    EXPECT_EQ(fd.tag1199toStr(6), QStringLiteral("НДС не облагается"));
}
