// Goods from back-office files: reduction of goods texts, the four ways of
// applying binary goods files, the exchange folder scan, the text form of the
// directory and the deletion of one record.

#include "directories/GoodsDirTestUtil.h"

#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

using namespace z7test;

namespace {

QString caseDir()
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/goods_reduction");
}

class SpravTovRedukcTest : public GoodsEnv {
protected:
    void SetUp() override
    {
        GoodsEnv::SetUp();
        static bool loaded = false;
        if (!loaded) {
            QFile f(caseDir() + QStringLiteral("/tables.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            loaded = true;
        }
        ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/СНалогом")))
            << st.errorString().toStdString();
        ASSERT_EQ(st.nalogNdx, 5);
    }

    // A goods record: code, name, stock (the barcode is made of the code).
    QByteArray rec(int code, const QString &name, const QString &ost = QStringLiteral("0"),
                   const QString &price = QStringLiteral("1.00"))
    {
        return goods({{"код", QString::number(code)},
                      {"штрихкод", QStringLiteral("46000000000%1").arg(code, 2, 10, QLatin1Char('0'))},
                      {"название", name},
                      {"цена", price},
                      {"план.остаток", ost}});
    }
    QString dat(const QString &name) const { return wd.path(QStringLiteral("/dat/") + name); }
    QByteArray dir() const { return readBytes(goodsFile()); }
    QByteArray bak() const { return readBytes(goodsFile() + QStringLiteral(".bak")); }
    bool text(const QString &name, const QByteArray &lines) { return writeBytes(dat(name), lines); }
};

TEST_F(SpravTovRedukcTest, ControlLineDelAndThreeLinesGiveCodeThreeAndThreeRecords)
{
    int oper = -1;
    const QString rep = dat("del.rep");
    EXPECT_TRUE(st.redukcTov(caseDir() + "/del.tvr", dat("del.dbt"), rep, 3, ',', nullptr, &oper,
                             true, true));
    EXPECT_EQ(oper, 3);
    auto line = [this](const char *code, const char *bar, const char *name, const char *price,
                       const char *ost, const char *tax) {
        return goods({{"код", code}, {"штрихкод", bar}, {"название", QString::fromUtf8(name)},
                      {"цена", price}, {"план.остаток", ost}, {"налог", tax}});
    };
    EXPECT_EQ(readBytes(dat("del.dbt")),
              line("1", "4600000000015", "Хлеб", "10.00", "1", "1")
                  + line("2", "4600000000022", "Молоко", "20.00", "2", "2")
                  + line("3", "4600000000039", "Соль", "3.00", "3", "3"));
    EXPECT_TRUE(readBytes(rep).isEmpty());

    // Without the operator the control line is data, and fails.
    EXPECT_FALSE(st.redukcTov(caseDir() + "/del.tvr", dat("del.dbt"), rep, 3, ',', nullptr,
                              nullptr, false, false));
    EXPECT_TRUE(readText(rep).contains("$$$DEL.\r\nОшибка редукции, поле 1: .\r\n"))
        << readText(rep).toStdString();
    EXPECT_EQ(readBytes(dat("del.dbt")).size(), 3 * st.recLen);
}

TEST_F(SpravTovRedukcTest, BadLinesAreReportedAndTheGoodOnesConverted)
{
    int oper = -1;
    EXPECT_FALSE(st.redukcTov(caseDir() + "/bad.tvr", dat("bad.dbt"), dat("bad.rep"), 3, ',',
                              nullptr, &oper, true, false));
    EXPECT_EQ(oper, 0);
    EXPECT_EQ(readText(dat("bad.rep")).toStdString(),
              QString::fromUtf8(fixture("goods_reduction", "bad.rep")).toStdString());
    // The tax appended as "0"; the short line takes the defaults.
    const QByteArray shortLine = goods({{"код", "2"}, {"штрихкод", "4600000000022"},
                                        {"название", "Молоко"}, {"цена", "5.00"}});
    EXPECT_EQ(bytesText(readBytes(dat("bad.dbt"))),
              bytesText(goods({{"код", "1"}, {"штрихкод", "4600000000015"}, {"название", "Хлеб"},
                               {"цена", "10.00"}, {"план.остаток", "2"}, {"налог", "0"}})
                        + shortLine));

    // Missing sources and targets are one report line each.
    struct {
        QString src, dst;
        const char *text;
    } cases[] = {
        {dat("none.tvr"), dat("x.dbt"), "Нет файла tvr: "},
        {wd.path("/dat"), dat("x.dbt"), "Не открыт файл tvr: "},
        {caseDir() + "/del.tvr", wd.path("/nofolder/x.dbt"), "Не создан файл dbt: "},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(st.redukcTov(c.src, c.dst, dat("x.rep"), 3, ',', nullptr, &oper, true, false));
        const QString name = QString::fromUtf8(c.text).startsWith("Не создан") ? c.dst : c.src;
        EXPECT_EQ(readText(dat("x.rep")), QString::fromUtf8(c.text) + name + ".\r\n");
    }
}

// A goods text that fails to read midway gives no binary file to apply,
// wherever it stops: at a line's end or within one.
TEST_F(SpravTovRedukcTest, ATextThatReadsShortIsNoDirectory)
{
    const QByteArray tvr = fixture("goods_reduction", "del.tvr");
    const int lineEnd = tvr.indexOf("\r\n", 8) + 2;
    ASSERT_GT(lineEnd, 8);
    ASSERT_TRUE(text(QStringLiteral("short.tvr"), tvr));
    for (const int at : {lineEnd, lineEnd + 5}) {
        SCOPED_TRACE(at);
        int oper = -1;
        bool cut = false, ok = true;
        {
            FileReadFails bad(dat("short.tvr"), quint64(at));
            ASSERT_TRUE(bad.ready());
            ok = st.redukcTov(dat("short.tvr"), dat("short.dbt"), dat("short.rep"), 3, ',', nullptr, &oper, true,
                              false, &cut);
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(cut);
        EXPECT_TRUE(readBytes(dat("short.dbt")).isEmpty());
        EXPECT_TRUE(readText(dat("short.rep")).contains(QStringLiteral("Ошибка чтения файла tvr: ") + dat("short.tvr")))
            << readText(dat("short.rep")).toStdString();
    }
}

TEST_F(SpravTovRedukcTest, ProgressEvery101LinesAndTheStopFlag)
{
    QByteArray lines;
    for (int i = 1; i <= 250; ++i)
        lines += QByteArray::number(i) + ",,n,1.00,1,1\r\n";
    ASSERT_TRUE(text("many.tvr", lines));
    QList<int> seen;
    bool run = true;
    bool stopAt = false;
    QObject::connect(&st, &SpravTov::snRedukcTov, [&](int n) {
        seen << n;
        if (stopAt)
            run = false;
    });
    EXPECT_TRUE(st.redukcTov(dat("many.tvr"), dat("many.dbt"), dat("many.rep"), 1, ',', &run,
                             nullptr, true, false));
    EXPECT_EQ(seen, (QList<int>{101, 202}));
    EXPECT_EQ(readBytes(dat("many.dbt")).size(), 250 * st.recLen);

    seen.clear();
    stopAt = true;
    EXPECT_FALSE(st.redukcTov(dat("many.tvr"), dat("many.dbt"), dat("many.rep"), 1, ',', &run,
                              nullptr, true, false));
    EXPECT_EQ(seen, QList<int>{101});
    EXPECT_EQ(readBytes(dat("many.dbt")).size(), 100 * st.recLen);
}

TEST_F(SpravTovRedukcTest, EachOperationMergesAndKeepsThePreviousDirectoryAsBak)
{
    const QByteArray before = rec(1, "один", "1") + rec(2, "два", "2");
    const QByteArray incoming = rec(3, "три-нов", "7") + rec(2, "два-нов", "5");
    const struct {
        const char *op;
        QByteArray expected;
    } cases[] = {
        {"rplSprTov", rec(2, "два-нов", "5") + rec(3, "три-нов", "7")},
        {"addKolTov", rec(1, "один", "1") + rec(2, "два", "7") + rec(3, "три-нов", "7")},
        {"rplRekvTov", rec(1, "один", "1") + rec(2, "два-нов", "5") + rec(3, "три-нов", "7")},
        {"delTovTov", rec(1, "один", "1")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.op);
        ASSERT_TRUE(writeBytes(goodsFile(), before));
        QFile::remove(goodsFile() + ".bak");
        ASSERT_TRUE(text("new.dbt", incoming));
        const QString op = QString::fromLatin1(c.op);
        const bool ok = op == "rplSprTov"    ? st.rplSprTov(dat("new.dbt"), true)
                        : op == "addKolTov"  ? st.addKolTov(dat("new.dbt"), true)
                        : op == "rplRekvTov" ? st.rplRekvTov(dat("new.dbt"), true)
                                             : st.delTovTov(dat("new.dbt"), true);
        EXPECT_TRUE(ok) << st.errorString().toStdString();
        EXPECT_EQ(bytesText(dir()), bytesText(c.expected));
        EXPECT_EQ(bak(), before);
        EXPECT_FALSE(QFileInfo::exists(wd.path(st.tmpFn)));
    }

    // Deleting goods the directory does not have changes nothing.
    ASSERT_TRUE(writeBytes(goodsFile(), before));
    ASSERT_TRUE(text("new.dbt", rec(9, "нет")));
    EXPECT_TRUE(st.delTovTov(dat("new.dbt"), false));
    EXPECT_EQ(dir(), before);
}

// Each way of applying a goods file leaves the new directory's name on the
// disk before it reports the directory changed: a power cut after a load
// does not bring back the goods of before it.
TEST_F(SpravTovRedukcTest, EachOperationSyncsTheFolderAfterTheNewDirectoryTakesItsName)
{
    const char *const ops[] = {"rplSprTov", "addKolTov", "rplRekvTov", "delTovTov"};
    for (const char *c : ops) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(writeBytes(goodsFile(), rec(1, "один", "1") + rec(2, "два", "2")));
        ASSERT_TRUE(text("new.dbt", rec(3, "три-нов", "7") + rec(2, "два-нов", "5")));
        const QString op = QString::fromLatin1(c);
        bool ok = false;
        QStringList steps;
        {
            FsyncLog log;
            ok = op == "rplSprTov"    ? st.rplSprTov(dat("new.dbt"), false)
                 : op == "addKolTov"  ? st.addKolTov(dat("new.dbt"), false)
                 : op == "rplRekvTov" ? st.rplRekvTov(dat("new.dbt"), false)
                                      : st.delTovTov(dat("new.dbt"), false);
            steps = log.steps();
        }
        ASSERT_TRUE(ok) << st.errorString().toStdString();
        const QString goods = QFileInfo(goodsFile()).canonicalFilePath();
        const QString all = steps.join(QLatin1Char('\n'));
        const int renamed = steps.lastIndexOf(QStringLiteral("rename ") + goods);
        ASSERT_GE(renamed, 0) << all.toStdString();
        const QString syncFolder = QStringLiteral("sync ") + QFileInfo(goods).path();
        EXPECT_GT(steps.lastIndexOf(syncFolder), renamed) << all.toStdString();
    }
}

// A replacement already in the goods' order, each goods once, is taken as
// it is (no sort is made of it); one whose goods come twice, in order, is
// folded as one out of order is.
TEST_F(SpravTovRedukcTest, AReplacementInOrderIsTakenAsItIs)
{
    const QByteArray inOrder = rec(2, "два-нов", "5") + rec(3, "три-нов", "7");
    ASSERT_TRUE(writeBytes(goodsFile(), rec(1, "один", "1")));
    ASSERT_TRUE(text("new.dbt", inOrder));
    ASSERT_TRUE(st.rplSprTov(dat("new.dbt"), false)) << st.errorString().toStdString();
    EXPECT_EQ(bytesText(dir()), bytesText(inOrder));
    // The same goods twice, in order: folded into one, their rests summed.
    ASSERT_TRUE(text("new.dbt", rec(2, "два-нов", "5") + rec(2, "два-нов", "4") + rec(3, "три-нов", "7")));
    ASSERT_TRUE(st.rplSprTov(dat("new.dbt"), false)) << st.errorString().toStdString();
    ASSERT_EQ(dir().size(), 2 * st.recLen);
    QByteArray two = dir().left(st.recLen);
    EXPECT_EQ(st.ostatokFromRecord(two), st.ostatokFromRecord(rec(2, "x", "9")));
    EXPECT_EQ(dir().mid(st.recLen), rec(3, "три-нов", "7"));
}

TEST_F(SpravTovRedukcTest, AddingToAnEmptyDirectorySortsAndFolds)
{
    ASSERT_TRUE(writeBytes(goodsFile(), QByteArray()));
    ASSERT_TRUE(text("new.dbt", rec(5, "пять", "1") + rec(4, "четыре", "2") + rec(5, "пять-2", "3")));
    EXPECT_TRUE(st.addKolTov(dat("new.dbt"), false));
    ASSERT_EQ(dir().size(), 2 * st.recLen);
    EXPECT_EQ(dir().left(st.recLen), rec(4, "четыре", "2"));
    QByteArray five = dir().mid(st.recLen);
    EXPECT_EQ(st.kodFromRecord(five), "5");
    EXPECT_EQ(st.ostatokFromRecord(five), st.ostatokFromRecord(rec(5, "x", "4")));
    EXPECT_FALSE(QFileInfo::exists(goodsFile() + ".bak"));  // nothing to keep

    // An empty new file changes nothing.
    ASSERT_TRUE(text("empty.dbt", QByteArray()));
    const QByteArray now = dir();
    EXPECT_TRUE(st.addKolTov(dat("empty.dbt"), false));
    EXPECT_TRUE(st.rplRekvTov(dat("empty.dbt"), false));
    EXPECT_EQ(dir(), now);
}

TEST_F(SpravTovRedukcTest, AFailedReplacementLeavesTheGoodsFileByteForByte)
{
    const QByteArray before = rec(1, "один") + rec(2, "два");
    ASSERT_TRUE(writeBytes(goodsFile(), before));
    QByteArray big;
    for (int i = 20; i > 0; --i)
        big += rec(i, "много");
    ASSERT_TRUE(text("new.dbt", big));
    {
        FileSizeLimit limit(big.size() / 2);
        EXPECT_EQ(st.replace(dat("new.dbt")), int(SpravTov::RdRplFailed));
        EXPECT_EQ(st.append(dat("new.dbt")), int(SpravTov::RdAddFailed));
    }
    EXPECT_FALSE(st.errorString().isEmpty());
    EXPECT_EQ(dir(), before);
    EXPECT_EQ(readBytes(dat("new.dbt")), big);

    // A sorter error (a file it cannot read) leaves the directory with its
    // message.
    ASSERT_TRUE(QDir().mkpath(dat("folder.dbt")));
    st.setErrorString(QString(), false);
    EXPECT_FALSE(st.rplSprTov(dat("folder.dbt"), false));
    EXPECT_FALSE(st.addKolTov(dat("folder.dbt"), false));
    EXPECT_FALSE(st.errorString().isEmpty());
    EXPECT_EQ(dir(), before);
    EXPECT_FALSE(QFileInfo::exists(goodsFile() + ".bak"));
}

// A goods file added straight (the EGAIS waybill's goods, kept from before a
// change of the goods layout or lying in the exchange folder's archive) that
// is no whole number of records is refused, as the commands refuse it: the
// directory stays byte for byte and the file is left to its owner.
TEST_F(SpravTovRedukcTest, AddingAFileOfNoWholeRecordsIsRefused)
{
    const QByteArray incoming = rec(3, "три", "7") + rec(2, "два-нов", "5");
    const QByteArray cases[] = {incoming.left(incoming.size() - 1), incoming + QByteArray(5, '7')};
    for (const QByteArray &before : {rec(1, "один", "1") + rec(2, "два", "2"), QByteArray()}) {
        for (const QByteArray &cut : cases) {
            SCOPED_TRACE(before.size());
            SCOPED_TRACE(cut.size());
            ASSERT_TRUE(writeBytes(goodsFile(), before));
            QFile::remove(goodsFile() + ".bak");
            ASSERT_TRUE(text("spt.bin", cut));
            st.setErrorString(QString(), false);
            EXPECT_FALSE(st.addKolTov(dat("spt.bin"), true));
            EXPECT_TRUE(st.errorString().endsWith("Размер справочника не кратен длине записи"))
                << st.errorString().toStdString();
            EXPECT_EQ(dir(), before);
            EXPECT_EQ(readBytes(dat("spt.bin")), cut);
        }
    }
}

TEST_F(SpravTovRedukcTest, CommandsAnswerTheirCodes)
{
    const QByteArray before = rec(1, "один");
    ASSERT_TRUE(writeBytes(goodsFile(), before));

    EXPECT_EQ(st.cmd('Z', dat("a.tvr"), false), int(SpravTov::RdBadCmd));
    EXPECT_EQ(st.replace(dat("none.dbt")), int(SpravTov::RdNoFile));

    // A binary file of a wrong size is refused and removed.
    ASSERT_TRUE(text("odd.dbt", QByteArray(st.recLen + 1, '\0')));
    EXPECT_EQ(st.cmd('P', dat("odd.dbt"), false), int(SpravTov::RdBadSize));
    EXPECT_TRUE(st.errorString().endsWith("Размер справочника не кратен длине записи"));
    EXPECT_FALSE(QFileInfo::exists(dat("odd.dbt")));

    // A text with a bad line is not applied and stays beside its report.
    ASSERT_TRUE(text("bad.tvr", "2,4600000000022,two,1.00,1,1\r\n3,12ab,three,1.00,1,1\r\n"));
    EXPECT_EQ(st.cmd('P', dat("bad.tvr"), true), int(SpravTov::RdTextErrors));
    EXPECT_EQ(dir(), before);
    EXPECT_TRUE(QFileInfo::exists(dat("bad.tvr")));
    EXPECT_TRUE(readText(dat("bad.rep")).contains("Ошибка редукции, строка 2, поле 2: 12ab"));
    EXPECT_FALSE(QFileInfo::exists(dat("bad.dbt")));

    // A good text is applied; its file, the binary file and, asked so, the
    // report go.
    ASSERT_TRUE(text("good.tvs", "2,4600000000022,two,1.00,1,1\r\n"));
    EXPECT_EQ(st.cmd('A', dat("good.tvs"), true), 0);
    EXPECT_EQ(dir().size(), 2 * st.recLen);
    EXPECT_EQ(bak(), before);
    for (const char *gone : {"good.tvs", "good.dbt", "good.rep"})
        EXPECT_FALSE(QFileInfo::exists(dat(gone))) << gone;
}

TEST_F(SpravTovRedukcTest, TheFolderScanAppliesEachFileInNameOrder)
{
    ASSERT_TRUE(writeBytes(goodsFile(), rec(1, "один")));
    ASSERT_TRUE(text("b.tvr", "3,,three,1.00,1,1\r\n"));
    ASSERT_TRUE(text("a.tvr", "2,,two,1.00,1,1\r\n"));
    ASSERT_TRUE(text("c.tvs", "4,,four,1.00,1,1\r\n"));
    ASSERT_TRUE(text("pkm.tvr", "5,,five,1.00,1,1\r\n"));
    ASSERT_TRUE(text("x.ost", "anything\r\n"));
    st.slTestChangeDir();

    // a replaced the directory, then b replaced it, then c was added.
    EXPECT_EQ(st.sizeRec(), 2);
    EXPECT_EQ(st.kodFromRecord(st.getRec(0)), "3");
    EXPECT_EQ(st.kodFromRecord(st.getRec(1)), "4");
    EXPECT_EQ(st.kodFromRecord(bak()), "3");
    for (const char *gone : {"a.tvr", "b.tvr", "c.tvs", "x.ost"})
        EXPECT_FALSE(QFileInfo::exists(dat(gone))) << gone;
    // The reserved name stays; it and the unknown kind get their reports
    // beside them.
    EXPECT_TRUE(QFileInfo::exists(dat("pkm.tvr")));
    EXPECT_EQ(readText(dat("x.rep")), "Файл <x.ost>. Операция для расширения <ost> не реализована.\r\n");
    EXPECT_EQ(readText(dat("pkm.rep")), "Файл <pkm.tvr>. Операция для расширения <tvr> не реализована.\r\n");
}

TEST_F(SpravTovRedukcTest, TextFormReadsBackAndRecordsAreDeleted)
{
    const QByteArray all = rec(1, "Хлеб", "2", "10.50") + rec(2, "Молоко", "1") + rec(3, "Соль");
    ASSERT_TRUE(writeBytes(goodsFile(), all));
    EXPECT_FALSE(st.spravTovToTvr(goodsFile(), dat("out.tvr"), ';'));
    EXPECT_TRUE(st.spravTovToTvr(dat("none.dbt"), dat("out2.tvr"), ';'));
    EXPECT_TRUE(st.redukcTov(dat("out.tvr"), dat("back.dbt"), dat("back.rep"), 1, ';', nullptr,
                             nullptr, true, false));
    EXPECT_EQ(readBytes(dat("back.dbt")), all);

    EXPECT_TRUE(st.udalRec(1));
    EXPECT_EQ(dir(), rec(1, "Хлеб", "2", "10.50") + rec(3, "Соль"));
    EXPECT_EQ(bak(), all);
    EXPECT_TRUE(st.udalRec(1));
    EXPECT_FALSE(st.udalRec(1));
    EXPECT_TRUE(st.udalRec(0));
    EXPECT_TRUE(QFileInfo::exists(goodsFile()));
    EXPECT_EQ(dir().size(), 0);
}

} // namespace
