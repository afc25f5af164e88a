/*
 * Checks how journal file names are composed and how the journal folder is listed, mostly on empty
 * files, because the listings under test go by names. The fixture points the global srabPath at a
 * temporary folder and puts it back afterwards, so each case sees only what it creates there.
 * Expected lists hold pairs of Z number and index: 01010003.jrn is desk 01, index 01, Z number 3,
 * hence {3, 1}.
 */
#include "journal/JrnNames.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "journal/JrnSmen.h"
#include "JrnTestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keeps the order given, and list equality is order-sensitive, so the cases below check the order
// of the results too.
QList<ParaZI> zl(std::initializer_list<std::pair<int, int>> l)
{
    QList<ParaZI> r;
    for (const auto &p : l)
        r.append(ParaZI(p.first, p.second));
    return r;
}

// A work folder with a journal folder "dat" and a cash desk numbered 1.
class JrnFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir(work.path()).mkpath("dat"));
        savedPath = srabPath;
        srabPath = work.path();
        desk.setNumber("1", "01");
    }
    void TearDown() override { srabPath = savedPath; }

    void touch(const QString &name)
    {
        QFile f(work.path() + "/dat/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    bool exists(const QString &name) const { return QFile::exists(work.path() + "/dat/" + name); }

    QTemporaryDir work;
    QString savedPath;
    DeskSetup desk;
};

} // namespace

TEST(JrnNames, ZeroFilledFieldsKeepTheirLastDigits)
{
    EXPECT_EQ(zeroFilled(123, 4), "0123");
    // The width also cuts: only the last four characters stay, so Z number 12345 becomes 2345.
    EXPECT_EQ(zeroFilled(12345, 4), "2345");
    // The minus sign counts as a character and is padded like a digit.
    EXPECT_EQ(zeroFilled(-5, 4), "00-5");
    EXPECT_EQ(zeroFilled(0, 2), "00");
    // The index is passed second but written first: 01, then 0123.
    EXPECT_EQ(iizzzz(123, 1), "010123");
    EXPECT_EQ(zzzzcccccccc(7, 42), "000700000042");
    EXPECT_EQ(ccccccccssssssss(1, 2), "0000000100000002");
}

TEST(JrnNames, ByteArraysCompareAsUnsignedBytes)
{
    EXPECT_EQ(cmpByteArray("abc", "abd", 3), -1);
    EXPECT_EQ(cmpByteArray("abd", "abc", 3), 1);
    EXPECT_EQ(cmpByteArray("abX", "abY", 2), 0);
    // As signed chars 0xff would be -1 and sort below 1.
    EXPECT_EQ(cmpByteArray("\xff", "\x01", 1), 1);
    EXPECT_EQ(cmpByteArray("a", "b", 0), 0);
}

TEST(JrnNames, KeyListLookup)
{
    // Both parts must match: {5, 0} at position 0 is passed over although its Z number is equal.
    EXPECT_EQ(ziListIndexOf(zl({{5, 0}, {5, 1}}), ParaZI(5, 1)), 1);
    EXPECT_EQ(ziListIndexOf(QList<ParaZI>(), ParaZI(0, 0)), -1);
    EXPECT_TRUE(ParaZI().isCurrent());
}

TEST_F(JrnFolder, JournalNamesCarryTheDeskIndexAndZNumber)
{
    EXPECT_EQ(kkKKMnom(), "01");
    EXPECT_EQ(kkiizzzz("dat", 123, 0), "/dat/01000123");
    EXPECT_EQ(kkiizzzz("", 123, 0), "01000123");
    EXPECT_EQ(kkiizzzz("", 12345, 2), "01022345");
    // A fourth argument takes the place of the desk prefix.
    EXPECT_EQ(kkiizzzz("", 1, 2, "ABC"), "ABC020001");
    EXPECT_EQ(kkii("dat", 3), "/dat/0103");

    desk.setNumber("", ""); // settings not read yet
    EXPECT_EQ(kkKKMnom(), "00");
}

TEST_F(JrnFolder, ExportNamePatterns)
{
    desk.setNumber("12", "12");
    EXPECT_EQ(fnKKM("k#-*.txt", 5), "k12-5.txt");
    // A number of -1 leaves the star in place, which gives a pattern for any number.
    EXPECT_EQ(fnKKM("k#-*.txt", -1), "k12-*.txt");
    EXPECT_EQ(fnKKM("", 5), "");
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 30, 0));
    EXPECT_EQ(fnKkmData("#-*-%", 42, "7", t), "7-000042-05032024143000");
    EXPECT_EQ(fnKkmData("#-*-%", -1, "7", t), "7-*-05032024143000");
    EXPECT_EQ(fnKkmData("", 1, "7", t), "");
}

TEST_F(JrnFolder, ListsTheClosedShiftsOfThisDesk)
{
    for (const char *n : {"pkm.jrn", "01000012.jrn", "01010003.jrn", "02000001.jrn", "01000012.jrn.txt"})
        touch(n);
    QList<ParaZI> l;
    creJrnList(".jrn", &l);
    // 02000001 belongs to another desk, pkm.jrn has no numbered name, and .jrn.txt does not end in
    // .jrn.
    EXPECT_EQ(l, zl({{12, 0}, {3, 1}}));

    QList<ParaZI> cur;
    addTekJrn(&cur);
    EXPECT_EQ(cur, zl({{0, 0}}));
    QFile::remove(work.path() + "/dat/pkm.jrn");
    cur.clear();
    addTekJrn(&cur);
    EXPECT_TRUE(cur.isEmpty());
}

TEST_F(JrnFolder, UnloadListSkipsJournalsWithACompanion)
{
    for (const char *n : {"01000012.jrn", "01000013.jrn", "01000013.jro", "01010003.jrn", "01000000.jrn",
                          "01000099.jro"})
        touch(n);
    QList<ParaZI> a, b;
    creJrnUnld(".jro", &a, &b);
    // 13 has its .jro, and Z number 0 is not listed even without one.
    EXPECT_EQ(a, zl({{12, 0}, {3, 1}}));
    EXPECT_EQ(b, a);

    QList<ParaZI> unloaded;
    creJrnList(".jro", &unloaded);
    // A listing looks at its own ending alone, so 99 appears without a journal.
    EXPECT_EQ(unloaded, zl({{13, 0}, {99, 0}}));
}

TEST_F(JrnFolder, FromToListRemovesTheCompanionsInRange)
{
    for (const char *n : {"01000012.jrn", "01000012.jro", "01000013.jrn", "01000013.jro", "01010003.jrn",
                          "01010003.jro", "01000012.jrn.txt"})
        touch(n);
    QList<ParaZI> part;
    creJrnOtDo(4, 12, ".jro", &part);
    // The range includes its upper bound and tests the Z number whatever the index: 13 lies above
    // it, 3 below.
    EXPECT_EQ(part, zl({{12, 0}}));
    EXPECT_FALSE(exists("01000012.jro"));
    EXPECT_TRUE(exists("01000013.jro"));
    EXPECT_TRUE(exists("01000012.jrn"));
    EXPECT_TRUE(exists("01000012.jrn.txt"));

    QList<ParaZI> all;
    creJrnOtDo(0, 9999, ".jro", &all);
    // The list names the journals in range, not the files removed: 12 is here although its .jro
    // went in the first call.
    EXPECT_EQ(all, zl({{12, 0}, {13, 0}, {3, 1}}));
    EXPECT_FALSE(exists("01000013.jro"));
    EXPECT_FALSE(exists("01010003.jro"));

    // Now every journal is to be unloaded again.
    QList<ParaZI> a, b;
    creJrnUnld(".jro", &a, &b);
    EXPECT_EQ(a, all);
}

TEST_F(JrnFolder, AnEndingNeverLeadsOutOfTheJournalFolder)
{
    touch("01000012.jrn");
    QFile outside(work.path() + "/victim");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    QList<ParaZI> l;
    // Joined to dat/01000012, this ending would spell the victim file one level above dat.
    creJrnOtDo(0, 9999, "/../../victim", &l);
    EXPECT_TRUE(l.isEmpty());
    EXPECT_TRUE(QFile::exists(work.path() + "/victim"));
    creJrnList("/../x", &l);
    creJrnUnld("\\..", &l, &l);
    EXPECT_TRUE(l.isEmpty());
}
