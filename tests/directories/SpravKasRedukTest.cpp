// Cashier and requisites files from the back office: reduction with its
// report, replacing and appending, and the cashier-file command.
#include "SpravKasTestUtil.h"
#include "support/FailingFs.h"

using namespace z7test;

namespace {

class SpravKasRedukTest : public DirEnv {
protected:
    void SetUp() override
    {
        DirEnv::SetUp();
        setCodes({QStringLiteral("Кассир=1111"), QStringLiteral("СисАдмин=9999")});
        ASSERT_TRUE(sk.init());
        users0 = readBytes(wd.path(QStringLiteral("/dat/pkm.ksr")));
        ASSERT_FALSE(users0.isEmpty());
    }
    QString fixture(const QString &name) const { return testData(QStringLiteral("kas_reduction/") + name); }
    // A copy of a fixture in the exchange folder of the test.
    QString inbox(const QString &name)
    {
        QDir().mkpath(wd.path(QStringLiteral("/obmen")));
        const QString path = wd.path(QStringLiteral("/obmen/") + name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixture(name), path));
        return path;
    }
    QByteArray usersNow() const { return readBytes(wd.path(QStringLiteral("/dat/pkm.ksr"))); }
    QString roleOf(QByteArray *all, int row) const
    {
        QByteArray r = all->mid(row * sk.kasRecLen, sk.kasRecLen);
        return TabDsr::reprFromRec(&r, sk.fldPrava, QString());
    }
    int intOf(QByteArray *all, int row, BinFldDsr *fld) const
    {
        QByteArray r = all->mid(row * sk.kasRecLen, sk.kasRecLen);
        return TabDsr::intFromRec(&r, fld);
    }

    SpravKas sk;
    QByteArray users0;
};

TEST_F(SpravKasRedukTest, ReductionTakesGoodLinesAndReportsTheOthersWithoutCodes)
{
    const QString out = wd.path(QStringLiteral("/tmp.ksr"));
    const QString rep = wd.path(QStringLiteral("/tmpkas.err"));
    EXPECT_FALSE(sk.redukKas(fixture(QStringLiteral("kassiry.kas")), out, rep, 1, ';'));
    EXPECT_EQ(readBytes(rep), readBytes(fixture(QStringLiteral("expected.rep"))));

    QByteArray recs = readBytes(out);
    ASSERT_EQ(recs.size(), 6 * sk.kasRecLen);
    const struct {
        int number;
        int code;
        const char *role;
    } want[] = {{1, 1111, "Админ"},    {2, 2222, "Админ"},    {8, 6666, "Кассир"},
                {9, 9999, "СисАдмин"}, {10, 0, "Сотрудник"}, {11, 0, "Сотрудник"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(intOf(&recs, i, sk.fldNomer), want[i].number) << i;
        EXPECT_EQ(intOf(&recs, i, sk.fldParol), want[i].code) << i;
        EXPECT_EQ(roleOf(&recs, i), QString::fromUtf8(want[i].role)) << i;
    }
    QByteArray first = recs.left(sk.kasRecLen);
    EXPECT_EQ(TabDsr::reprFromRec(&first, sk.fldFio, QString()), QStringLiteral("Иванов"));

    // The missing source is one report line.
    EXPECT_FALSE(sk.redukKas(wd.path(QStringLiteral("/nope.kas")), out, rep, 1, ';'));
    EXPECT_EQ(QString::fromUtf8(readBytes(rep)),
              QStringLiteral("Нет файла kas: ") + wd.path(QStringLiteral("/nope.kas")) + QStringLiteral(".\r\n"));
}

TEST_F(SpravKasRedukTest, ReplacingNeedsAWholeFileWithASystemAdministrator)
{
    const QString out = wd.path(QStringLiteral("/tmp.ksr"));
    const QString rep = wd.path(QStringLiteral("/tmpkas.err"));
    ASSERT_TRUE(sk.redukKas(fixture(QStringLiteral("nosysadmin.kas")), out, rep, 1, ';'));
    EXPECT_TRUE(readBytes(rep).isEmpty());
    EXPECT_EQ(sk.newSprKas(out), 2);
    EXPECT_EQ(sk.getErrText(2), QStringLiteral("нет сисадмина"));
    EXPECT_EQ(usersNow(), users0);

    writeBytes(wd.path(QStringLiteral("/empty.ksr")), QByteArray());
    EXPECT_EQ(sk.newSprKas(wd.path(QStringLiteral("/empty.ksr"))), 1);
    writeBytes(wd.path(QStringLiteral("/part.ksr")), readBytes(out).left(sk.kasRecLen + 3));
    EXPECT_EQ(sk.newSprKas(wd.path(QStringLiteral("/part.ksr"))), 1);
    EXPECT_EQ(usersNow(), users0);

    // Appending takes no role check.
    EXPECT_TRUE(sk.addSprKas(out));
    EXPECT_EQ(usersNow(), users0 + readBytes(out));

    ASSERT_TRUE(sk.redukKas(fixture(QStringLiteral("good.kas")), out, rep, 1, ';'));
    EXPECT_EQ(sk.newSprKas(out), 0);
    EXPECT_EQ(usersNow(), readBytes(out));
    EXPECT_EQ(sk.findTellor(9999), 3);
}

TEST_F(SpravKasRedukTest, RequisitesAreReducedAndReplaced)
{
    const QString out = wd.path(QStringLiteral("/tmp.rekvofd"));
    const QString rep = wd.path(QStringLiteral("/tmprekvofd.err"));
    EXPECT_FALSE(sk.redukRekvOfd(fixture(QStringLiteral("rekv.txt")), out, rep, 1, ';'));
    EXPECT_TRUE(QString::fromUtf8(readBytes(rep)).endsWith(QStringLiteral("Ошибка редукции строка 2, поле 3: .\r\n")));
    EXPECT_EQ(sk.getRekvFIO(1), QString());
    EXPECT_EQ(sk.newSprRekvOfd(out), 0);
    EXPECT_EQ(sk.getRekvFIO(1), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(sk.getRekvINN(1), QStringLiteral("7701234567"));
    EXPECT_EQ(sk.getRekvINN(2), QString());
}

TEST_F(SpravKasRedukTest, CashierFileCommand)
{
    // Bad lines: 20, the source gone, the table as it was.
    QString src = inbox(QStringLiteral("kassiry.kas"));
    EXPECT_EQ(sk.cmd(155, src, false, ';', QStringLiteral(".kao")), 20);
    EXPECT_FALSE(QFile::exists(src));
    EXPECT_FALSE(QFile::exists(wd.path(QStringLiteral("/obmen/kassiry.ksr"))));
    EXPECT_EQ(readBytes(wd.path(QStringLiteral("/obmen/kassiry.kao"))),
              readBytes(fixture(QStringLiteral("expected.rep"))));
    EXPECT_EQ(usersNow(), users0);

    // No system administrator: 21, the table as it was.
    src = inbox(QStringLiteral("nosysadmin.kas"));
    EXPECT_EQ(sk.cmd(155, src, true, ';', QStringLiteral(".rep")), 21);
    EXPECT_FALSE(QFile::exists(src));
    EXPECT_EQ(usersNow(), users0);
    EXPECT_EQ(sk.findTellor(1111), 1);

    // An empty file reduces cleanly to nothing, which replaces nothing.
    writeBytes(wd.path(QStringLiteral("/obmen/pusto.kas")), QByteArray());
    EXPECT_EQ(sk.cmd(155, wd.path(QStringLiteral("/obmen/pusto.kas")), true, ';', QStringLiteral(".rep")), 21);
    EXPECT_EQ(usersNow(), users0);

    EXPECT_EQ(sk.cmd(154, src, true, ';', QStringLiteral(".rep")), 11);

    // A good file replaces the table; the report is dropped on request.
    src = inbox(QStringLiteral("good.kas"));
    EXPECT_EQ(sk.cmd(155, src, true, ';', QStringLiteral(".rep")), 0);
    EXPECT_FALSE(QFile::exists(wd.path(QStringLiteral("/obmen/good.rep"))));
    EXPECT_FALSE(QFile::exists(wd.path(QStringLiteral("/obmen/good.ksr"))));
    QByteArray now = usersNow();
    ASSERT_EQ(now.size(), 2 * sk.kasRecLen);
    EXPECT_EQ(roleOf(&now, 1), QStringLiteral("СисАдмин"));
    EXPECT_EQ(sk.findTellor(9999), 3);
}

// Dropping the report is for a clean reduction only: the report of one that
// failed names the refused lines and stays for the back office.
TEST_F(SpravKasRedukTest, DropReportKeepsTheReportOfAFailedReduction)
{
    const QString src = inbox(QStringLiteral("kassiry.kas"));
    EXPECT_EQ(sk.cmd(155, src, true, ';', QStringLiteral(".kao")), 20);
    EXPECT_FALSE(QFile::exists(src));
    EXPECT_EQ(readBytes(wd.path(QStringLiteral("/obmen/kassiry.kao"))),
              readBytes(fixture(QStringLiteral("expected.rep"))));
    EXPECT_EQ(usersNow(), users0);
    // No hidden part of the report is left beside it.
    EXPECT_EQ(QDir(wd.path(QStringLiteral("/obmen"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kassiry.kao")});
}

// The report of a failed reduction stays until the back office sends the
// file again: once that reduction succeeds, the stale report goes too.
TEST_F(SpravKasRedukTest, ACleanReductionDropsTheReportOfAnEarlierFailedOne)
{
    const QString src = inbox(QStringLiteral("kassiry.kas"));
    const QString rep = wd.path(QStringLiteral("/obmen/kassiry.rep"));
    EXPECT_EQ(sk.cmd(155, src, true, ';', QStringLiteral(".rep")), 20);
    ASSERT_TRUE(QFile::exists(rep));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("good.kas")), src));
    EXPECT_EQ(sk.cmd(155, src, true, ';', QStringLiteral(".rep")), 0);
    EXPECT_FALSE(QFile::exists(rep));
    EXPECT_EQ(sk.findTellor(9999), 3);
    EXPECT_TRUE(QDir(wd.path(QStringLiteral("/obmen"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(SpravKasRedukTest, ACashierFileNamedLikeTheUsersTableIsReducedApart)
{
    const QString src = wd.path(QStringLiteral("/dat/pkm.kas"));
    QFile::copy(fixture(QStringLiteral("nosysadmin.kas")), src);
    EXPECT_EQ(sk.cmd(155, src, true, ';', QStringLiteral(".rep")), 21);
    EXPECT_EQ(usersNow(), users0);
    EXPECT_EQ(sk.findTellor(9999), 3);
}

// A disk that fills while the records are written, or a source that fails to
// read midway: the reduction fails with the write or the read in its report
// and leaves nothing to load, not the records of the part done.
TEST_F(SpravKasRedukTest, AReductionCutByAFullDiskOrAShortReadLeavesNoRecords)
{
    QByteArray text = "1;Admin;9999;3\r\n";
    for (int i = 2; i <= 200; ++i)
        text += QStringLiteral("%1;Kassir %1;%2;1\r\n").arg(i).arg(10000 + i).toLatin1();
    const QString src = wd.path(QStringLiteral("/big.kas"));
    const QString out = wd.path(QStringLiteral("/tmp.ksr"));
    const QString rep = wd.path(QStringLiteral("/tmpkas.err"));
    ASSERT_TRUE(writeBytes(src, text));
    ASSERT_EQ(sk.kasRecLen, 32);
    bool ok = true;
    {
        FileSizeLimit limit(4096);
        ok = sk.redukKas(src, out, rep, 1, ';');
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(out).size(), 0);
    EXPECT_EQ(QString::fromUtf8(readBytes(rep)), QStringLiteral("Ошибка записи файла: %1.\r\n").arg(out));
    EXPECT_EQ(sk.newSprKas(out), 1);
    EXPECT_EQ(usersNow(), users0);

    for (const int at : {1600, 1605}) {
        SCOPED_TRACE(at);
        {
            FileReadFails bad(src, quint64(at));
            ASSERT_TRUE(bad.ready());
            ok = sk.redukKas(src, out, rep, 1, ';');
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(readBytes(out).size(), 0);
        // A line cut within is reported as a bad line besides.
        EXPECT_TRUE(QString::fromUtf8(readBytes(rep)).endsWith(QStringLiteral("Ошибка чтения файла: %1.\r\n").arg(src)))
            << readBytes(rep).toStdString();
        EXPECT_EQ(sk.newSprKas(out), 1);
        EXPECT_EQ(usersNow(), users0);
    }

    // With room the file is taken whole.
    EXPECT_TRUE(sk.redukKas(src, out, rep, 1, ';'));
    EXPECT_EQ(readBytes(out).size(), 200 * sk.kasRecLen);
}

} // namespace
