/*
 * Writes and reads single record fields through a FileKesh cache and checks the results against
 * literal values, a second cache object and the bytes on disk. The fixture puts a fresh cache over
 * a temporary work directory, registers one file with a layout that is parsed once and shared by
 * the tests, and fills it with default content. From there a test goes in through a setter or a
 * whole-file write and comes out through a getter, a search or a copy by field names. The
 * parameterised fixture at the end builds on the first and runs the same searches over a cached
 * and an uncached file.
 */
#include "FileKeshTestUtil.h"

#include "common/FileUtils.h"
#include "tables/BinFldDsr.h"
#include "tables/TabFileUtils.h"

#include <gtest/gtest.h>

#include <QTime>

using namespace z7test;

namespace {

// "Поля/Все" holds one field of each kind the settings use; "Поля/Цель"
// shares some of them, one ("дата") with another type.
struct FieldLayouts {
    // Both pointers come from the tabDsr lookups and nothing here deletes them. They stay null if
    // the constructor has not filled them, so a user has to check for null before dereferencing,
    // as SetUp does for the first one.
    BinTabDsr* all = nullptr;
    BinTabDsr* target = nullptr;
    // tabDsr is dereferenced here, so it must exist before the first call of fieldLayouts(). SetUp
    // keeps that order by calling ensureTabDsr() first.
    FieldLayouts()
    {
        QTemporaryDir dir;  // the description files are needed only while read
        // The order of the fields matters: tests address them by number too, so "текст" has to
        // stay at index 0 and "целое" at index 1. A type added here needs its own row in the
        // round-trip table below.
        parseDescr(dir.path(), QStringLiteral("fields.xml"), QStringLiteral(
            "<td n=\"Поля/Все/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"текст\" t=\"TEXT\" l=\"10\"/>\r\n"
            "  <fd n=\"целое\" t=\"INTEGER\"/>\r\n"
            "  <fd n=\"длинное\" t=\"INTEGER\" l=\"8\"/>\r\n"
            "  <fd n=\"сумма\" t=\"SUMMA\"/>\r\n"
            "  <fd n=\"дата\" t=\"DATE\"/>\r\n"
            "  <fd n=\"время\" t=\"TIME\"/>\r\n"
            "  <fd n=\"флаг\" t=\"ENUM\"><ei>-</ei><ei>+</ei></fd>\r\n"
            "  <fd n=\"штрихкод\" t=\"BCDLF\" l=\"8\"/>\r\n"
            "  <fd n=\"процент\" t=\"PROCENT\"/>\r\n"
            "  <fd n=\"цифры\" t=\"DIGIT\" l=\"6\"/>\r\n"
            "  <fd n=\"датавремя\" t=\"DATETIME\"/>\r\n"
            "  <fd n=\"чм\" t=\"TIMEHM\"/>\r\n"
            "  <fd n=\"кол\" t=\"KOLICH\"/>\r\n"
            "  <fd n=\"целкол\" t=\"CELKOLICH\"/>\r\n"
            "  <fd n=\"коэф\" t=\"KOEFOPL\"/>\r\n"
            "  <fd n=\"текстz\" t=\"TEXTLZ\" l=\"6\"/>\r\n"
            "  <fd n=\"текстff\" t=\"TEXTLFF\" l=\"6\"/>\r\n"
            "  <fd n=\"bcdr0\" t=\"BCDR0\" l=\"4\"/>\r\n"
            "  <fd n=\"bcd\" t=\"BCD\" l=\"2\"/>\r\n"
            "</td>\r\n"
            "<td n=\"Поля/Цель/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"сумма\" t=\"SUMMA\"/>\r\n"
            "  <fd n=\"дата\" t=\"INTEGER\"/>\r\n"
            "  <fd n=\"текст\" t=\"TEXT\" l=\"10\"/>\r\n"
            "  <fd n=\"другое\" t=\"TEXT\" l=\"4\" dflt=\"ab\"/>\r\n"
            "</td>"));
        // The lookup name is the described name without its last part: "Поля/Все/Конфигурация
        // полей" is found as "Поля/Все".
        all = tabDsr->getBinTabDsr(QStringLiteral("Поля/Все"));
        target = tabDsr->getBinTabDsr(QStringLiteral("Поля/Цель"));
    }
};

// The layouts are parsed on the first call and the same object is handed out afterwards. It is
// held by a pointer that is never deleted, so no destructor runs for it at program exit.
FieldLayouts& fieldLayouts()
{
    static FieldLayouts* l = new FieldLayouts();
    return *l;
}

const QString kFmt = QStringLiteral("0,r, ");

class FileKeshFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before fieldLayouts(), whose first call parses through tabDsr.
        ensureTabDsr();
        dsr = fieldLayouts().all;
        ASSERT_NE(dsr, nullptr) << tabDsr->getErrText().toStdString();
        oldKesh = fileKesh;
        // Code that is not handed a cache object now reaches this test's cache through the global
        // pointer. TearDown puts the previous pointer back before fk is destroyed, so the global
        // does not dangle.
        fileKesh = &fk;
        ASSERT_GE(fk.setFileAttr(fn, dsr), 0);
        // Leaves one default record in the file. Row 0 is therefore usable at once, and the tests
        // use row 1 as the first row past the end.
        ASSERT_EQ(fk.creFileDflt(fn), 0);
    }
    void TearDown() override { fileKesh = oldKesh; }

    // Declared before fk on purpose of lifetime: members are destroyed in reverse order, so the
    // directory is still there while the cache is being destroyed.
    WorkDir wd;
    FileKesh fk;
    FileKesh* oldKesh = nullptr;
    BinTabDsr* dsr = nullptr;
    const QString fn = QStringLiteral("/prm/all.bin");
};

// The texts are picked to show losses: 123456789012 does not fit in 32 bits, 29-02-24 exists only
// in a leap year, "0042" must keep its leading zeros, and "abc" must come back without the padding
// of its longer field.
TEST_F(FileKeshFieldsTest, TextFormsRoundTripForEachFieldType)
{
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"текст", "Касса"},        {"целое", "-5"},         {"длинное", "123456789012"},
        {"сумма", "12.34"},          {"дата", "29-02-24"},    {"время", "09:30:15"},
        {"флаг", "+"},               {"штрихкод", "4600000000017"}, {"процент", "12.50"},
        {"цифры", "0042"},           {"датавремя", "31-12-25 23:59:58"}, {"чм", "09:30"},
        {"кол", "1.500"},            {"целкол", "2"},         {"коэф", "1000:0:0:0"},
        {"текстz", "abc"},           {"текстff", "abc"},      {"bcdr0", "123"},
        {"bcd", "12"},
    };
    for (const auto& c : cases) {
        const QString field = QString::fromUtf8(c.field);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_TRUE(fk.setReprToFile(fn, 0, field, text)) << c.field;
        EXPECT_EQ(fk.getReprFromFile(fn, 0, field, kFmt), text) << c.field;
    }
    // Written through: a fresh cache reads the same from disk.
    FileKesh other;
    ASSERT_GE(other.setFileAttr(fn, dsr, false, false), 0);
    for (const auto& c : cases)
        EXPECT_EQ(other.getReprFromFile(fn, 0, QString::fromUtf8(c.field), kFmt), QString::fromUtf8(c.text))
            << c.field;
}

// The same field is reached by descriptor, by number and by name, and a value written one way must
// be readable another way.
TEST_F(FileKeshFieldsTest, FieldByIndexAndDescriptor)
{
    BinFldDsr* fld = TabDsr::getTabFld(dsr, QStringLiteral("текст"));
    ASSERT_NE(fld, nullptr);
    EXPECT_TRUE(fk.setReprToFile(fn, 0, fld, QStringLiteral("абв")));
    EXPECT_EQ(fk.getReprFromFile(fn, 0, 0, kFmt), QStringLiteral("абв"));
    EXPECT_TRUE(fk.setReprToFile(fn, 0, 1, QStringLiteral("77")));
    EXPECT_EQ(fk.getIntFromFile(fn, 0, QStringLiteral("целое")), 77);
    // The layout has 19 fields, so 99 is out of range: reading yields an empty string and writing
    // returns false. A null and an empty QString compare equal, so this does not tell the two
    // apart.
    EXPECT_EQ(fk.getReprFromFile(fn, 0, 99, kFmt), QString());
    EXPECT_FALSE(fk.setReprToFile(fn, 0, 99, QStringLiteral("1")));
    // Reads from the bytes passed in rather than from the file. getFile returns an optional, and
    // value() throws if it is empty.
    EXPECT_EQ(fk.getReprFromBa(fk.getFile(fn).value(), fn, 0, fld, kFmt), QStringLiteral("абв"));
}

TEST_F(FileKeshFieldsTest, IntegersAndFlags)
{
    EXPECT_TRUE(fk.setIntToFile(fn, 0, QStringLiteral("целое"), 42));
    EXPECT_EQ(fk.getIntFromFile(fn, 0, QStringLiteral("целое")), 42);
    EXPECT_EQ(fk.getIntFromFile(fn, 0, TabDsr::getTabFld(dsr, QStringLiteral("целое"))), 42);
    // 9000000000 is above 4294967296, so a value cut to 32 bits anywhere on the way would come
    // back different.
    EXPECT_TRUE(fk.setInt64ToFile(fn, 0, QStringLiteral("длинное"), Q_INT64_C(9000000000)));
    EXPECT_EQ(fk.getInt64FromFile(fn, 0, QStringLiteral("длинное")), Q_INT64_C(9000000000));

    // Failure value -1: row past the end, missing field, no layout, unknown file.
    EXPECT_EQ(fk.getIntFromFile(fn, 1, QStringLiteral("целое")), -1);
    EXPECT_EQ(fk.getIntFromFile(fn, 0, QStringLiteral("нет")), -1);
    EXPECT_EQ(fk.getInt64FromFile(fn, 0, QStringLiteral("нет")), -1);
    // Registration without a layout succeeds, but there is then no field to look up, so the read
    // below gives the failure value.
    ASSERT_GE(fk.setFileAttr(QStringLiteral("/prm/nodsr.bin"), nullptr), 0);
    EXPECT_EQ(fk.getIntFromFile(QStringLiteral("/prm/nodsr.bin"), 0, QStringLiteral("целое")), -1);
    EXPECT_EQ(fk.getIntFromFile(QStringLiteral("/prm/none.bin"), 0, QStringLiteral("целое")), -1);
    EXPECT_FALSE(fk.setIntToFile(fn, 1, QStringLiteral("целое"), 1));
    EXPECT_FALSE(fk.setIntToFile(fn, 0, QStringLiteral("нет"), 1));

    EXPECT_TRUE(fk.isFldExist(fn, QStringLiteral("флаг")));
    // Field names are case-sensitive.
    EXPECT_FALSE(fk.isFldExist(fn, QStringLiteral("Флаг")));
    // Nothing has set the flag yet, so this reads the default record, whose value is not "+".
    EXPECT_FALSE(fk.getBoolFromFile(fn, 0, QStringLiteral("флаг")));
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("флаг"), QStringLiteral("+")));
    EXPECT_TRUE(fk.getBoolFromFile(fn, 0, QStringLiteral("флаг")));
    // Only the exact text "+" counts.
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("текст"), QStringLiteral("+")));
    EXPECT_TRUE(fk.getBoolFromFile(fn, 0, QStringLiteral("текст")));
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("текст"), QStringLiteral(" +")));
    EXPECT_FALSE(fk.getBoolFromFile(fn, 0, QStringLiteral("текст")));
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("текст"), QStringLiteral("1")));
    EXPECT_FALSE(fk.getBoolFromFile(fn, 0, QStringLiteral("текст")));
    EXPECT_EQ(fk.getReprFromFile(QString(), 0, QStringLiteral("текст"), kFmt), QString());
}

TEST_F(FileKeshFieldsTest, RejectedTextOrMissingRowChangesNothing)
{
    // QByteArray shares its data and copies on write, so this keeps the old bytes even if the
    // cache later changes its own.
    const QByteArray before = fk.getFile(fn).value();
    EXPECT_FALSE(fk.setReprToFile(fn, 0, QStringLiteral("целое"), QStringLiteral("12.")));
    // 2025 is not a leap year, so the date is well formed but does not exist.
    EXPECT_FALSE(fk.setReprToFile(fn, 0, QStringLiteral("дата"), QStringLiteral("29-02-25")));
    EXPECT_FALSE(fk.setReprToFile(fn, 1, QStringLiteral("текст"), QStringLiteral("x")));
    EXPECT_EQ(fk.getFile(fn).value(), before);
    // The cached copy and the disk are compared separately, because a rejected write could have
    // reached just one of them.
    EXPECT_EQ(readBytes(wd.path(fn)), before);
}

TEST_F(FileKeshFieldsTest, IfNotEqualFormsWriteOnlyChanges)
{
    ASSERT_TRUE(fk.setIntToFile(fn, 0, QStringLiteral("целое"), 5));
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("текст"), QStringLiteral("abc")));
    // The disk file is changed behind the cache: an equal value must not be
    // written again, so the disk keeps the outside bytes.
    const QByteArray outside(fk.getFile(fn)->size(), 'Z');
    writeBytes(wd.path(fn), outside);
    // True means that the field holds the value, not that a write took place.
    EXPECT_TRUE(fk.setIntToFileIfNotEq(fn, 0, QStringLiteral("целое"), 5));
    EXPECT_TRUE(fk.setReprToFileIfNotEq(fn, 0, QStringLiteral("текст"), QStringLiteral("abc")));
    // "длинное" was not set in this test, so it still holds its default 0 and counts as equal.
    EXPECT_TRUE(fk.setInt64ToFileIfNotEq(fn, 0, QStringLiteral("длинное"), 0));
    EXPECT_EQ(readBytes(wd.path(fn)), outside);
    // A different value is written.
    EXPECT_TRUE(fk.setInt64ToFileIfNotEq(fn, 0, QStringLiteral("длинное"), 7));
    EXPECT_NE(readBytes(wd.path(fn)), outside);
    EXPECT_EQ(fk.getInt64FromFile(fn, 0, QStringLiteral("длинное")), 7);
    EXPECT_TRUE(fk.setIntToFileIfNotEq(fn, 0, TabDsr::getTabFld(dsr, QStringLiteral("целое")), 6));
    EXPECT_EQ(fk.getIntFromFile(fn, 0, QStringLiteral("целое")), 6);
    // A missing row is a failure, not a difference to be written.
    EXPECT_FALSE(fk.setIntToFileIfNotEq(fn, 3, QStringLiteral("целое"), 6));
}

// The rows hold t0/10, t1/11 and t2/12. A miss returns 0, which is also the number of the first
// row, so only the found flag separates "t0" at row 0 from no match.
TEST_F(FileKeshFieldsTest, FindByValue)
{
    QByteArray recs;
    for (int i = 0; i < 3; ++i) {
        QByteArray r = dsr->dfltRec;
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("t%1").arg(i), &r, dsr, QStringLiteral("текст")));
        TabDsr::intToRec(10 + i, &r, TabDsr::getTabFld(dsr, QStringLiteral("целое")));
        recs.append(r);
    }
    ASSERT_TRUE(fk.setFile(fn, recs));
    bool found = false;
    EXPECT_EQ(fk.findTextFromFile(fn, QStringLiteral("t0"), QStringLiteral("текст"), &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(fk.findTextFromFile(fn, QStringLiteral("t2"), QStringLiteral("текст"), &found), 2);
    EXPECT_TRUE(found);
    // The flag is still true from the search before, so this also checks that a miss resets it.
    // Letter case counts: "T2" does not match "t2".
    EXPECT_EQ(fk.findTextFromFile(fn, QStringLiteral("T2"), QStringLiteral("текст"), &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(fk.findIntFromFile(fn, 11, QStringLiteral("целое"), &found), 1);
    EXPECT_TRUE(found);
    EXPECT_EQ(fk.findIntFromFile(fn, 99, QStringLiteral("целое"), &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(fk.findIntFromFile(QStringLiteral("/prm/none"), 11, QStringLiteral("целое"), &found), 0);
    EXPECT_FALSE(found);
}

// False reports that at least one field failed and does not mean that nothing was copied.
TEST_F(FileKeshFieldsTest, CopyByFieldNames)
{
    const QString to = QStringLiteral("/prm/target.bin");
    ASSERT_GE(fk.setFileAttr(to, fieldLayouts().target), 0);
    ASSERT_EQ(fk.creFileDflt(to), 0);
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("сумма"), QStringLiteral("1.50")));
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("текст"), QStringLiteral("копия")));
    // "дата" holds a date in the source and an integer in the target: that
    // field fails, the others are copied.
    EXPECT_FALSE(fk.fileCopyPoFlds(fn, to));
    EXPECT_EQ(fk.getReprFromFile(to, 0, QStringLiteral("сумма"), kFmt), QStringLiteral("1.50"));
    EXPECT_EQ(fk.getReprFromFile(to, 0, QStringLiteral("текст"), kFmt), QStringLiteral("копия"));
    // The source has no field of this name, so the target keeps the default from its own layout.
    EXPECT_EQ(fk.getReprFromFile(to, 0, QStringLiteral("другое"), kFmt), QStringLiteral("ab"));

    // Without the conflicting field every shared field goes through.
    const QString to2 = QStringLiteral("/prm/target2.bin");
    ASSERT_GE(fk.setFileAttr(to2, dsr), 0);
    ASSERT_EQ(fk.creFileDflt(to2), 0);
    EXPECT_TRUE(fk.fileCopyPoFlds(fn, to2));
    // With the same layout on both sides the whole records can be compared byte for byte, which
    // covers the fields not set in this test as well.
    EXPECT_EQ(fk.getRec(to2, 0), fk.getRec(fn, 0));
    EXPECT_FALSE(fk.fileCopyPoFlds(fn, QStringLiteral("/prm/none")));
}

TEST_F(FileKeshFieldsTest, SecondsFromATimeField)
{
    ASSERT_TRUE(fk.setReprToFile(fn, 0, QStringLiteral("время"), QStringLiteral("01:02:03")));
    bool ok = false;
    // 1 * 3600 + 2 * 60 + 3 = 3723.
    EXPECT_EQ(getSecsFromFile(fn, 0, QStringLiteral("время"), &ok), 3723);
    EXPECT_TRUE(ok);
    // Not a time: the current time of day, ok false.
    const int now = QTime(0, 0).secsTo(QTime::currentTime());
    const int secs = getSecsFromFile(fn, 0, QStringLiteral("текст"), &ok);
    EXPECT_FALSE(ok);
    // The clock is read twice, here and inside the call, so the results may differ by a few
    // seconds.
    EXPECT_NEAR(secs, now, 5);
    // Without a place for the flag the result is 0, although the field still holds 01:02:03.
    EXPECT_EQ(getSecsFromFile(fn, 0, QStringLiteral("время"), nullptr), 0);
}

// findBin over five records of which rows 1 and 3 hold the key, both for a
// cached file (searched in memory) and an uncached one (searched on disk).
class FileKeshFindBinTest : public FileKeshFieldsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FileKeshFindBinTest, SearchModes)
{
    const QString name = QStringLiteral("/dat/find.bin");
    BinFldDsr* fld = TabDsr::getTabFld(dsr, QStringLiteral("текст"));
    QByteArray recs;
    for (int i = 0; i < 5; ++i) {
        QByteArray r = dsr->dfltRec;
        ASSERT_TRUE(TabDsr::reprToRec(i == 1 || i == 3 ? QStringLiteral("KEY%1").arg(i) : QStringLiteral("other%1").arg(i),
                          &r, dsr, QStringLiteral("текст")));
        recs.append(r);
    }
    // The file has to be on disk before it is registered, since the records are not passed through
    // the cache.
    writeBytes(wd.path(name), recs);
    ASSERT_GE(fk.setFileAttr(name, dsr, false, GetParam()), 0);
    const int len = dsr->recLen;
    auto rec = [&](int i) { return recs.mid(i * len, len); };

    // The count starts at -1 and the row at -7, so an expected row of -7 means that it was left
    // untouched. That holds for rez_allrecs, rez_lastrec and a search without a match, while a
    // start past the last record gives -1. Rows count from the start of the file: from row 2 the
    // match is row 3, not 1. rez_lastrec counts both matches but returns just the second. The
    // 18-byte key is cut to the field's 10 bytes, "KEY1" and six spaces, which equals the padded
    // field.
    const struct {
        QByteArray key;
        int start;
        int mode;
        int cmp;
        QByteArray result;
        int count;
        int row;
    } cases[] = {
        {"KEY", 0, rez_allrecs, cmp_beg, rec(1) + rec(3), 2, -7},
        {"KEY", 0, rez_firstrec, cmp_beg, rec(1), 1, 1},
        {"KEY", 2, rez_firstrec, cmp_beg, rec(3), 1, 3},
        {"KEY", 0, rez_lastrec, cmp_beg, rec(3), 2, -7},
        {"KEY", 5, rez_firstrec, cmp_beg, QByteArray(), 0, -1},
        {"EY3", 0, rez_firstrec, cmp_mid, rec(3), 1, 3},
        {"EY3", 0, rez_firstrec, cmp_beg, QByteArray(), 0, -7},
        // A key longer than the field is compared over the field's length.
        {QByteArray("KEY1      overflow"), 0, rez_firstrec, cmp_beg, rec(1), 1, 1},
    };
    for (const auto& c : cases) {
        int count = -1;
        int row = -7;
        const QByteArray res = fk.findBin(name, len, c.key, fld, &count, &row, c.start, c.mode, c.cmp);
        EXPECT_EQ(res, c.result) << c.key.constData() << " " << c.start << " " << c.mode;
        EXPECT_EQ(count, c.count) << c.key.constData() << " " << c.start << " " << c.mode;
        EXPECT_EQ(row, c.row) << c.key.constData() << " " << c.start << " " << c.mode;
    }

    // The text searches read the disk file.
    int count = 0;
    int row = -7;
    // The lower-case key matches "KEY1" only because of case_insens.
    EXPECT_EQ(fk.findText(name, len, QStringLiteral("key"), fld, &count, &row, 0, rez_firstrec, cmp_beg,
                          case_insens),
              rec(1));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(fk.findExText(name, len, QStringLiteral("KEY3"), fld, &count, &row, 0, rez_firstrec, case_sens),
              rec(3));
    EXPECT_EQ(row, 3);
    // Set to a non-zero value so that the 0 expected below must have been written by the failed
    // search.
    count = 5;
    EXPECT_EQ(fk.findBin(QStringLiteral("/dat/none"), len, "KEY", fld, &count, &row, 0, rez_firstrec, cmp_beg),
              QByteArray());
    EXPECT_EQ(count, 0);
}

// true runs the searches on the cached file, false on the uncached one, and both must give the
// same table of results.
INSTANTIATE_TEST_SUITE_P(CachedAndOnDisk, FileKeshFindBinTest, ::testing::Values(true, false));

} // namespace
