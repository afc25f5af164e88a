// The record of what the write-offs moved to the archives: what is written
// is read back whole, the act numbers in runs, and a record of the earlier
// form (no numbers) is read as it was.
#include <gtest/gtest.h>

#include "egais/writeoff/ArchivedActs.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

using namespace z7test;

TEST(ArchivedActs, WrittenAndReadBackWholeInEitherForm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ArchivedActs record(dir.path() + QStringLiteral("/vtarh.txt"));
    EXPECT_FALSE(record.exists());
    EXPECT_TRUE(record.read().isEmpty());

    QMap<QString, ArchivedActs::Shift> shifts;
    shifts[QStringLiteral("v0012")] = {QStringLiteral("v0012_0004"), true, {1, 2, 3, 4, 7, 1003, 9999}};
    shifts[QStringLiteral("s0013")] = {QString(), false, {0}};
    shifts[QStringLiteral("0014")] = {QStringLiteral("s0014_0002_akt.bin"), true, {}};
    ASSERT_TRUE(record.write(shifts));
    EXPECT_EQ(readBytes(record.path()), QByteArray("0014\ts0014_0002_akt.bin\t1\n"
                                                   "s0013\t\t0\t0\n"
                                                   "v0012\tv0012_0004\t1\t1-4,7,1003,9999\n"));
    const QMap<QString, ArchivedActs::Shift> back = record.read();
    ASSERT_EQ(back.keys(), shifts.keys());
    for (const QString &k : shifts.keys()) {
        SCOPED_TRACE(k.toStdString());
        EXPECT_EQ(back[k].top, shifts[k].top);
        EXPECT_EQ(back[k].done, shifts[k].done);
        EXPECT_EQ(back[k].numbers, shifts[k].numbers);
    }

    // The beer record of the earlier form, and lines no record writes: a
    // run past the four digits is cut at them, a broken run taken for none.
    ASSERT_TRUE(writeBytes(record.path(), "0012\ts0012_0003_akt.bin\t1\n"
                                          "v0015\tv0015_0001\t0\t9998-12000,x,5-6-7,8\n"
                                          "lone\n"));
    const QMap<QString, ArchivedActs::Shift> old = record.read();
    ASSERT_EQ(old.keys(), (QStringList{QStringLiteral("0012"), QStringLiteral("v0015")}));
    EXPECT_TRUE(old[QStringLiteral("0012")].done);
    EXPECT_EQ(old[QStringLiteral("0012")].top, QStringLiteral("s0012_0003_akt.bin"));
    EXPECT_TRUE(old[QStringLiteral("0012")].numbers.empty());
    EXPECT_EQ(old[QStringLiteral("v0015")].numbers, (std::set<int>{8, 9998, 9999}));
}
