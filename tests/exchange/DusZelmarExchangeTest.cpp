// The Ostrivan Tellor link over a private work folder with the built-in
// descriptions: its options, the data-folder cycle and the loads.
#include "directories/GoodsDirTestUtil.h"
#include "exchange/DarizadTestUtil.h"
#include "exchange/DusZelmar.h"
#include "net/Obmen.h"
#include "net/FtpServerProc.h"
#include "journal/JrnNames.h"
#include "settings/NastrTerm.h"
#include "tables/FileKeshIndex.h"
#include "support/FailingFs.h"
#include "common/ForeignLimits.h"
#include "support/HostileFolder.h"
#include "support/TestFiles.h"
#include "common/ForeignGround.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTextCodec>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

using namespace z7test;

namespace {

// With the variable unset the path starts at /tests, and the parse of tables.xml in SetUp then
// fails with that name in the message.
QString caseDir()
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/zelmar_spr");
}

// Request lines are written as UTF-8 literals and must reach the link as Windows-1251 bytes. The
// answers go the other way round: the tests read them as UTF-8.
QByteArray cp1251(const char *utf8)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(QString::fromUtf8(utf8));
}

class ZelmarTest : public GoodsEnv
{
protected:
    void SetUp() override
    {
        GoodsEnv::SetUp();
        // The descriptions are parsed into tabDsr once per process. The flag is raised only after
        // the whole list has been parsed, so a failed parse is tried again by the next test.
        static bool loaded = false;
        if (!loaded) {
            for (const QString &name : {caseDir() + QStringLiteral("/tables.xml"), QStringLiteral(":/data/tab/kduszelmar.xml"),
                                        QStringLiteral(":/data/tab/kobmen.xml"),
                                        QStringLiteral(":/data/sys/sysadm_duszlm.xml")}) {
                QFile f(name);
                ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << name.toStdString() << tabDsr->getErrText().toStdString();
            }
            loaded = true;
        }
        sa.setKeshFileAttr();
        ASSERT_TRUE(QDir().mkpath(wd.path(QStringLiteral("/dat"))));
        // Owner-only rights are set before the link starts, so that the first test can tell
        // whether init or a poll changed them.
        ASSERT_EQ(::chmod(QFile::encodeName(wd.path(QStringLiteral("/dat"))).constData(), 0700), 0);
        ASSERT_TRUE(initWith(QStringLiteral("ТестЗелмар/Товары"))) << st.errorString().toStdString();
        ASSERT_TRUE(link.init(wd.workDir()));
    }
    QString dat(const QString &name) const { return wd.path(QStringLiteral("/dat/") + name); }
    bool put(const QString &name, const QByteArray &bytes) { return writeBytes(dat(name), bytes); }
    QByteArray get(const QString &name) const { return readBytes(dat(name)); }
    bool has(const QString &name) const { return QFileInfo::exists(dat(name)); }
    // A request is taken at the second pass that sees it unchanged.
    void passes(int n = 2)
    {
        for (int i = 0; i < n; ++i)
            link.testChangeDir();
    }
    void clearDat()
    {
        QDir d(wd.path(QStringLiteral("/dat")));
        // Only files are listed, so a folder planted under a request's name survives this and has
        // to be removed by its test. The file pkm.dbt is kept.
        for (const QString &f : d.entryList(QDir::Files | QDir::Hidden))
            if (f != QLatin1String("pkm.dbt"))
                d.remove(f);
    }
    // Every file of the data folder with its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        // Hidden files are included, so a work file left behind under a dotted name also makes two
        // snapshots differ.
        QMap<QString, QByteArray> m;
        for (const QString &f : QDir(wd.path(QStringLiteral("/dat"))).entryList(QDir::Files | QDir::Hidden))
            m.insert(f, get(f));
        return m;
    }
    // The department and the group are fixed at 1, which matches request lines ending in 1,1,0. A
    // loaded table can therefore be compared byte for byte with the records built here.
    QByteArray tov(const char *code, const char *name, const char *price, const char *drobn = "0")
    {
        return goods({{"код", code}, {"название", QString::fromUtf8(name)}, {"цена", price}, {"отдел", "1"},
                      {"группа", "1"}, {"дробн.кол-во", drobn}});
    }
    DusZelmar link;
};

TEST_F(ZelmarTest, InitMakesItsOptionsAndReadsTheFolders)
{
    EXPECT_TRUE(fk.isFileExists(link.optFn));
    EXPECT_TRUE(QFileInfo::exists(wd.path(link.optFn)));
    EXPECT_EQ(link.razd, QStringLiteral(","));
    EXPECT_TRUE(link.zagrDir.isEmpty());
    EXPECT_NE(link.agtDsr, nullptr);
    struct stat sb {};
    ASSERT_EQ(::stat(QFile::encodeName(wd.path(QStringLiteral("/dat"))).constData(), &sb), 0);
    // FIXED: the data folder (journals, users) keeps its owner-only rights;
    // the link used to open it to the group and others at every start.
    EXPECT_EQ(sb.st_mode & 07777, 0700u);
    passes();
    ASSERT_EQ(::stat(QFile::encodeName(wd.path(QStringLiteral("/dat"))).constData(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 07777, 0700u) << "nor at a poll";

    // A leading slash is added, a closing one is dropped, and # gives way to the terminal's
    // number: with nomKkm 0123456789, #/in becomes /0123456789/in. An empty option stays empty and
    // does not turn into the root.
    const struct {
        const char *in;
        QString out;
    } folders[] = {{"", QString()}, {"exch/", QStringLiteral("/exch")},
                   {"#/in", QStringLiteral("/0123456789/in")}, {"in/", QStringLiteral("/in")}};
    NastrTerm terminal;
    terminal.nomKkm = QStringLiteral("0123456789");
    // The number is read through the global pointer, so the local terminal is put there for the
    // loop and the old one is restored afterwards.
    NastrTerm *const savedTerminal = nastrterm;
    nastrterm = &terminal;
    for (const auto &c : folders) {
        ASSERT_TRUE(fk.setReprToFile(link.optFn, 0, QStringLiteral("папка загрузки"), QString::fromUtf8(c.in)));
        // The option is written straight to its file; zagrDir is a copy held by the link and
        // follows only after this reset.
        EXPECT_EQ(link.resetTab(QStringLiteral("Опции")).first, 0);
        EXPECT_EQ(link.zagrDir, c.out) << c.in;
    }
    nastrterm = savedTerminal;

    // The share is rounded, not cut: 2 of 3 is 66.7 and shows as 67. With a total of 0 there is
    // nothing to divide by, and the bare count is shown.
    EXPECT_EQ(DusZelmar::progressText(QStringLiteral("x"), 1, 3), QStringLiteral("x 33%"));
    EXPECT_EQ(DusZelmar::progressText(QStringLiteral("x"), 2, 3), QStringLiteral("x 67%"));
    EXPECT_EQ(DusZelmar::progressText(QStringLiteral("x"), 7, 0), QStringLiteral("x 7"));

    const QByteArray piece = tov("5", "Гвозди", "1.00", "0");
    const QString control = QStringLiteral("контроль продажи дробного количества");
    // No resetTab follows here, unlike for the folder: the check has to see the new option value
    // on its next call.
    ASSERT_TRUE(fk.setReprToFile(link.optFn, 0, control, QStringLiteral("+")));
    // With the control on, 1500 is refused for goods whose fraction field is 0 and 2000 is
    // accepted. Field value 1 lifts the refusal for the goods, and option - lifts it for the same
    // piece goods.
    EXPECT_FALSE(link.testDrobnKol(1500, piece));
    EXPECT_TRUE(link.testDrobnKol(2000, piece));
    EXPECT_TRUE(link.testDrobnKol(1500, tov("6", "Мука", "1.00", "1")));
    ASSERT_TRUE(fk.setReprToFile(link.optFn, 0, control, QStringLiteral("-")));
    EXPECT_TRUE(link.testDrobnKol(1500, piece));
}

TEST_F(ZelmarTest, TheCycleAnswersEachRequestOnce)
{
    const QByteArray before = tov("1", "Хлеб", "10.00") + tov("2", "Молоко", "20.00");
    ASSERT_TRUE(writeBytes(goodsFile(), before));
    const QByteArray add = cp1251("$$$ADD\r\n3,Соль,3.00,1,1,0\r\n");

    // an answer not taken yet keeps the request; once taken, the next pass loads it
    ASSERT_TRUE(put("a.tvr", add));
    ASSERT_TRUE(put("a.tvo", "old"));
    passes();
    EXPECT_TRUE(has("a.tvr"));
    EXPECT_EQ(get("a.tvo"), QByteArray("old"));
    // Removing the answer plays the other side taking it. The request was already seen unchanged
    // while it waited, and nothing but this file held it back.
    QFile::remove(dat("a.tvo"));
    passes();
    EXPECT_FALSE(has("a.tvr"));
    // The converted table a.dbt is only a step between the request and the directory, and it must
    // not outlive the load.
    EXPECT_FALSE(has("a.dbt"));
    EXPECT_EQ(QString::fromUtf8(get("a.tvo")),
              QStringLiteral("Ostrivan Tellor. Справочник товаров. Операция \"добавление\" выполнена успешно.\r\n"));
    // The table is nothing but records of recLen bytes, so the size alone counts the goods: two
    // before and one added make three.
    EXPECT_EQ(readBytes(goodsFile()).size(), 3 * st.recLen);

    // "pkm" is handled as "tmp": never through the terminal's own tables
    clearDat();
    // Taken after the addition, so it holds three goods; the comparisons below show that neither
    // pkm request changed a price or added a line.
    const QByteArray dir = readBytes(goodsFile());
    ASSERT_TRUE(put("pkm.tvr", cp1251("$$$PRC\r\n1,Хлеб,12.00,1,1,0\r\n")));
    // Unlike a.tvo above, this old answer does not hold the request back: pkm.tvr is used up and
    // the new text stands at the end of tmp.tvo.
    ASSERT_TRUE(put("tmp.tvo", "old"));
    passes();
    EXPECT_FALSE(has("pkm.tvr"));
    EXPECT_FALSE(has("tmp.tvr"));
    EXPECT_FALSE(has("tmp.dbt"));
    EXPECT_TRUE(QString::fromUtf8(get("tmp.tvo")).endsWith(
        QStringLiteral("Ostrivan Tellor. Управляющий оператор <Переоценка(т.е. замена цены)> не реализован\r\n")));
    EXPECT_EQ(readBytes(goodsFile()), dir);
    // its rename blocked: skipped with an error line
    clearDat();
    // A file cannot be renamed onto a folder, so this folder blocks the step from pkm.tvr to
    // tmp.tvr.
    ASSERT_TRUE(QDir().mkpath(dat("tmp.tvr")));
    ASSERT_TRUE(put("pkm.tvr", add));
    passes(3);
    EXPECT_TRUE(has("pkm.tvr"));
    EXPECT_FALSE(has("tmp.tvo"));
    EXPECT_EQ(readBytes(goodsFile()), dir);
    // clearDat removes files only and would leave this folder in the way of what follows.
    ASSERT_TRUE(QDir(dat("tmp.tvr")).removeRecursively());

    // the listing: both kinds in one name order
    clearDat();
    // The files are made out of name order, and d.oto fits neither mask. The answer must merge the
    // matches of both masks into one sorted list, not print one mask after the other.
    for (const char *f : {"x.tvo", "a.kao", "c.tvo", "d.oto"})
        ASSERT_TRUE(put(QString::fromLatin1(f), "1"));
    ASSERT_TRUE(put("b.dir", "*.tvo,*.kao\n"));
    passes();
    EXPECT_EQ(get("b.dio"), QByteArray("a.kao\r\nc.tvo\r\nx.tvo\r\n"));
    EXPECT_FALSE(has("b.dir"));

    // the shift's takings, rewritten by each run
    ASSERT_TRUE(put("finrpt.cmd", ""));
    passes();
    const QByteArray first = get("finrpt.cmo");
    EXPECT_TRUE(first.startsWith("ВЫРУЧКА=")) << first.toStdString();
    EXPECT_TRUE(first.contains(";НАЛИЧНЫЕ=") && first.contains(";БЕЗНАЛИЧНЫЕ="));
    EXPECT_FALSE(first.contains('\n'));
    EXPECT_FALSE(has("finrpt.cmd"));
    // An old takings answer does not hold the command back, as an old goods answer does. Nothing
    // is sold between the two runs, so the new file must equal the first one.
    ASSERT_TRUE(put("finrpt.cmo", "old"));
    ASSERT_TRUE(put("finrpt.cmd", ""));
    passes();
    EXPECT_EQ(get("finrpt.cmo"), first);

    // inventory to text without its file: the command stays for a later pass
    ASSERT_TRUE(put("invtotext.5.cmd", ""));
    passes();
    EXPECT_EQ(QString::fromUtf8(get("invtotext.5.cmo")), QStringLiteral("Нет файла инвентаризации\r\n"));
    // An answer alone does not end this command: it is reported as failed and kept, so a pass
    // after the inventory file has arrived can still carry it out.
    EXPECT_TRUE(has("invtotext.5.cmd"));

    // an unknown command stays without answer
    ASSERT_TRUE(put("x.cmd", ""));
    passes();
    EXPECT_TRUE(has("x.cmd"));
    EXPECT_FALSE(has("x.cmo"));

    // a pass over answered requests changes nothing
    ASSERT_TRUE(put("a.tvr", add));
    ASSERT_TRUE(put("a.tvo", "taken later"));
    // The folder also still holds x.cmd and invtotext.5.cmd, so the snapshot covers the unknown
    // and the failed command as well as the goods request held by its answer.
    const auto still = snapshot();
    passes(3);
    EXPECT_EQ(snapshot(), still);
}

// Goods without departments and groups: such requests are no requests.
TEST_F(ZelmarTest, DepartmentsAndGroupsNeedTheirGoodsFields)
{
    // This second call swaps the goods description set up by the fixture for one without the two
    // fields; the link itself is not started again.
    ASSERT_TRUE(initWith(QStringLiteral("ТестЗелмар/Простые"))) << st.errorString().toStdString();
    ASSERT_TRUE(put("a.otd", cp1251("1,Хлеб\r\n")));
    ASSERT_TRUE(put("a.grp", cp1251("1,Хлеб\r\n")));
    // The listing request is the control: its answer shows that the passes did run, so the
    // untouched a.otd and a.grp were passed over and not merely never looked at.
    ASSERT_TRUE(put("b.dir", "*.*\n"));
    passes();
    EXPECT_TRUE(has("a.otd"));
    EXPECT_TRUE(has("a.grp"));
    EXPECT_FALSE(has("a.oto"));
    EXPECT_FALSE(has("a.gro"));
    EXPECT_TRUE(has("b.dio"));
}

TEST_F(ZelmarTest, RestartCommandsComeAfterThePass)
{
    QSignalSpy restart(&link, &DusZelmar::snReExec);
    const struct {
        const char *cmd;
        QString prog;
    } cases[] = {{"reexec.cmd", QString()}, {"reexecbs.cmd", QStringLiteral("BEZ_SOHR")}};
    for (const auto &c : cases) {
        clearDat();
        // The spy lives through both cases, so the signal of the first one has to be dropped
        // before the second is counted.
        restart.clear();
        ASSERT_TRUE(put(QString::fromLatin1(c.cmd), ""));
        ASSERT_TRUE(put("c.tvr", cp1251("$$$ADD\r\n7,Чай,5.00,1,1,0\r\n")));
        // The first pass only notes the two files. The second must both load c.tvr and ask for the
        // restart, which is why the answer c.tvo is looked for as soon as the signal has come.
        link.testChangeDir();
        EXPECT_TRUE(restart.isEmpty());
        link.testChangeDir();
        ASSERT_EQ(restart.count(), 1) << c.cmd;
        EXPECT_TRUE(has("c.tvo"));
        // The command must be gone by the time the restart is asked for; left in the folder, it
        // would be found again by the restarted program and restart it without end.
        EXPECT_FALSE(has(QString::fromLatin1(c.cmd)));
        // Both commands pass true first. They differ in the second argument, which is empty for
        // reexec.cmd and BEZ_SOHR for reexecbs.cmd.
        EXPECT_EQ(restart.at(0).at(0).toBool(), true);
        EXPECT_EQ(restart.at(0).at(1).toString(), c.prog);
        link.testChangeDir();
        EXPECT_EQ(restart.count(), 1);
    }
}

TEST_F(ZelmarTest, AGrowingRequestWaitsAndANestedPassReturnsAtOnce)
{
    QByteArray lines;
    // The lines come to 11, 13 or 15 bytes by the digits of the number: 9 x 11 + 90 x 13 + 151 x
    // 15 = 3534. The cuts at 100 and 3000 bytes are thus both real prefixes, and each pass finds a
    // longer file.
    for (int i = 1; i <= 250; ++i)
        lines += cp1251(QStringLiteral("%1,Отдел %1\r\n").arg(i).toUtf8().constData());
    ASSERT_TRUE(put("g.otd", lines.left(100)));
    link.testChangeDir();
    ASSERT_TRUE(put("g.otd", lines.left(3000)));
    link.testChangeDir();
    EXPECT_TRUE(has("g.otd"));
    EXPECT_FALSE(has("g.oto"));
    ASSERT_TRUE(put("g.otd", lines));
    // The third pass is the first to see the full file, so it still only notes it; the load
    // belongs to the pass made under the running clock.
    link.testChangeDir();
    EXPECT_TRUE(has("g.otd"));

    // the load lets the event loop run: the clock's pass then does nothing,
    // and the answer is not there while the load runs
    int nested = 0;
    bool answerSeen = false;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] {
        ++nested;
        // The answer is looked for before the nested pass is made, so what is seen here is the
        // state that the outer load has left so far.
        answerSeen = answerSeen || has("g.oto");
        link.testChangeDir();
    });
    // A zero timer fires only when an event loop runs, and the test runs none itself. A nested
    // count above 0 therefore proves that the load let events through.
    clock.start(0);
    link.testChangeDir();
    clock.stop();
    EXPECT_GT(nested, 0);
    EXPECT_FALSE(answerSeen);
    EXPECT_FALSE(has("g.otd"));
    EXPECT_EQ(QString::fromUtf8(get("g.oto")), QStringLiteral("Ostrivan Tellor. Выполнен успешно.\r\n"));
    EXPECT_EQ(fk.getIntFromFile(st.otdFn, 0, QStringLiteral("номер")) > 0, true);
    // All 250 departments must be there exactly once; a nested pass that loaded the same request
    // again could show up here or in the answer.
    EXPECT_EQ(QFileInfo(wd.path(st.otdFn)).size(), 250 * st.otdDsr->recLen);
}

TEST_F(ZelmarTest, DepartmentsGroupsAndAgents)
{
    // a bad third line: the table stays as it was
    const QByteArray otdBefore = readBytes(wd.path(st.otdFn));
    ASSERT_TRUE(QFile::copy(caseDir() + QStringLiteral("/bad.otd"), dat("bad.otd")));
    // The loads are called directly here, with request, converted file and answer as arguments, so
    // there is no second pass to wait for and the return code can be checked.
    EXPECT_EQ(link.extRptObrSpravOtd(dat("bad.otd"), dat("bad.otd.bin"), dat("bad.oto")), 1);
    QByteArray expected = readBytes(caseDir() + QStringLiteral("/bad.oto"));
    // The stored answer carries a mark where the path of the request belongs, because the work
    // folder differs from run to run.
    expected.replace("<source>", dat("bad.otd").toUtf8());
    EXPECT_EQ(get("bad.oto").toStdString(), expected.toStdString());
    // One bad line rejects the whole department file. Goods behave differently: there the good
    // lines are taken all the same.
    EXPECT_EQ(readBytes(wd.path(st.otdFn)), otdBefore);

    // good groups: replaced, sorted by name, in the cache; numbers for ENUMs
    ASSERT_TRUE(QFile::copy(caseDir() + QStringLiteral("/good.grp"), dat("good.grp")));
    EXPECT_EQ(link.extRptObrSpravGrp(dat("good.grp"), dat("good.grp.bin"), dat("good.gro")), 0);
    EXPECT_EQ(get("good.gro"), readBytes(caseDir() + QStringLiteral("/good.gro")));
    QStringList names;
    // The stored name is read in a padded format, hence the trim before the order is compared.
    for (int i = 0; i < 3; ++i)
        names << fk.getReprFromFile(st.grpFn, i, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed();
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("Бакалея,Овощи,Сыры"));
    // The request carries numbers for these fields, while the table gives back the text of the
    // chosen ENUM value; the rows are already in name order here, not in the order of the request.
    EXPECT_EQ(fk.getReprFromFile(st.grpFn, 0, QStringLiteral("продажа"), QString()), QStringLiteral("запрещена"));
    EXPECT_EQ(fk.getReprFromFile(st.grpFn, 1, QStringLiteral("продажа"), QString()), QStringLiteral("разрешена"));
    EXPECT_EQ(fk.getReprFromFile(st.grpFn, 2, QStringLiteral("налог"), QString()), QStringLiteral("НДС 10%"));

    // the new table cannot be written beside the old one (a folder has its
    // name): the old table stays
    const QByteArray grpBefore = readBytes(wd.path(st.grpFn));
    ASSERT_TRUE(QDir().mkpath(wd.path(st.grpFn) + QStringLiteral(".new")));
    ASSERT_TRUE(put("big.grp", cp1251("5,Крупы\r\n6,Масла\r\n")));
    // The conversion itself succeeds and only the last step, putting the new table in place,
    // fails. The load must return 1 and the answer must name the rename.
    EXPECT_EQ(link.extRptObrSpravGrp(dat("big.grp"), dat("big.grp.bin"), dat("big.gro")), 1);
    EXPECT_EQ(readBytes(wd.path(st.grpFn)), grpBefore);
    EXPECT_EQ(QString::fromUtf8(get("big.gro")), QStringLiteral("Ostrivan Tellor. Ошибка переименования.\r\n"));

    // agents: a table of their own, and none without its description
    ASSERT_TRUE(put("a.agt", cp1251("100,1,ООО Ромашка,7701234567,84951234567,5.00,0\r\n")));
    // The converted a.agt.bin stays in the data folder after the load; it is used again below as
    // the table put in place behind the link.
    EXPECT_EQ(link.extRptObrSpravAgt(dat("a.agt"), dat("a.agt.bin"), dat("a.ago")), 0);
    bool found = false;
    QByteArray agent = link.findAgt(QStringLiteral("100"), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(link.getAgtInt(&agent, QStringLiteral("признак агента")), 1);
    EXPECT_EQ(link.getAgtStr(&agent, QStringLiteral("ИНН")).trimmed(), QStringLiteral("7701234567"));
    // the table is held in memory for the scans' look-ups: a new load, and a
    // table put over it on disk behind the link, are what the next look-up sees
    ASSERT_TRUE(put("c.agt", cp1251("200,0,ООО Лютик,7701234568,84951234568,3.00,0\r\n")));
    EXPECT_EQ(link.extRptObrSpravAgt(dat("c.agt"), dat("c.agt.bin"), dat("c.ago")), 0);
    // The second load replaces the agents and does not add to them, so 100 must be gone. An answer
    // from the table held in memory before the load would still find it.
    EXPECT_TRUE(link.findAgt(QStringLiteral("100"), &found).isEmpty());
    EXPECT_FALSE(found);
    agent = link.findAgt(QStringLiteral("200"), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(link.getAgtInt(&agent, QStringLiteral("признак агента")), 0);
    const QString agents = wd.path(link.agtFn);
    // QFile::rename does not overwrite an existing file, so the current table has to be removed
    // first.
    ASSERT_TRUE(QFile::remove(agents));
    ASSERT_TRUE(QFile::rename(dat("a.agt.bin"), agents));
    QThread::msleep(FileKeshIndex::kNoticeMs + 1);  // the cache reads the disk's change notices this often
    EXPECT_FALSE(link.findAgt(QStringLiteral("100"), &found).isEmpty());
    EXPECT_TRUE(found);
    EXPECT_TRUE(link.findAgt(QStringLiteral("200"), &found).isEmpty());
    EXPECT_FALSE(found);
    // A null description stands for a terminal that has no agents table. The load must then answer
    // with its refusal and return 1, not work with the null pointer.
    link.agtDsr = nullptr;
    EXPECT_EQ(link.extRptObrSpravAgt(dat("a.agt"), dat("a.agt.bin"), dat("b.ago")), 1);
    EXPECT_EQ(QString::fromUtf8(get("b.ago")), QStringLiteral("Справочник не предусмотрен.\r\n"));
}

TEST_F(ZelmarTest, GoodsAndGifts)
{
    ASSERT_TRUE(writeBytes(goodsFile(), tov("1", "Хлеб", "10.00")));
    // one bad line: the good ones are added, the answer holds the errors,
    // then the result
    ASSERT_TRUE(put("a.tvr", cp1251("$$$ADD\r\n2,Молоко,20.00,1,1,0\r\nzz,Соль,x\r\n")));
    // The return code is 1 although Молоко is added: 1 says that some line was refused, not that
    // nothing was done. The size check below shows the good line in the directory.
    EXPECT_EQ(link.extRptObrSpravTov(dat("a.tvr"), dat("a.dbt"), dat("a.tvo")), 1);
    EXPECT_EQ(readBytes(goodsFile()).size(), 2 * st.recLen);
    const QString answer = QString::fromUtf8(get("a.tvo"));
    EXPECT_EQ(answer, QStringLiteral("Ошибка редукции, строка 2: слишком короткая строка.\r\nzz,Соль,x.\r\n"
                                     "Ошибка редукции, строка 2, поле 1: zz.\r\n"
                                     "Ostrivan Tellor. Справочник товаров. Операция \"добавление\" выполнена для "
                                     "принятых строк, строки с ошибками не приняты.\r\n"));

    // replace
    ASSERT_TRUE(put("b.tvr", cp1251("$$$RPL\r\n9,Сахар,70.00,1,1,0\r\n")));
    EXPECT_EQ(link.extRptObrSpravTov(dat("b.tvr"), dat("b.dbt"), dat("b.tvo")), 0);
    // Replacing leaves only what the request holds: Хлеб and Молоко are gone and the file is
    // exactly one record.
    EXPECT_EQ(readBytes(goodsFile()), tov("9", "Сахар", "70.00"));
    EXPECT_EQ(QString::fromUtf8(get("b.tvo")),
              QStringLiteral("Ostrivan Tellor. Справочник товаров. Операция \"замена\" выполнена успешно.\r\n"));

    // gifts: the gifts table replaced
    ASSERT_FALSE(link.pdrFn.isEmpty());
    ASSERT_TRUE(put("p.pdr", cp1251("$$$RPL\r\n4,Подарок,0.00,1,1,0\r\n")));
    EXPECT_EQ(link.extRptObrSpravPdr(dat("p.pdr"), dat("p_pdrk.bin"), dat("p.pdo")), 0);
    // Gifts share the record layout of the goods, so the same helper builds the expected bytes.
    EXPECT_EQ(readBytes(wd.path(link.pdrFn)), tov("4", "Подарок", "0.00"));
    EXPECT_EQ(QString::fromUtf8(get("p.pdo")), QStringLiteral("Справочник подарков заменён.\r\n"));
}

// A goods file the disk stops taking part-way (a disk that keeps the file
// as it is, cut) is never applied: the directory stays whole and the answer
// names the write error.
TEST_F(ZelmarTest, GoodsTheDiskDidNotTakeWholeAreNotApplied)
{
    const QByteArray old = tov("1", "Хлеб", "10.00") + tov("2", "Молоко", "20.00");
    ASSERT_TRUE(writeBytes(goodsFile(), old));
    ASSERT_TRUE(put("c.tvr", cp1251("$$$RPL\r\n9,Сахар,70.00,1,1,0\r\n8,Соль,5.00,1,1,0\r\n")));
    int rez = -1;
    {
        // The limit is one record and the request holds two, so the cut falls exactly on a record
        // boundary: the file left on disk looks like a whole, shorter directory, and its shape
        // cannot give the loss away.
        FileStopsMidWrite stop(dat("c.dbt"), quint64(st.recLen));
        ASSERT_TRUE(stop.ready());
        rez = link.extRptObrSpravTov(dat("c.tvr"), dat("c.dbt"), dat("c.tvo"));
        // Without this check the test could pass on a run where the write never met the limit.
        ASSERT_TRUE(stop.stopped());
    }
    EXPECT_EQ(rez, 1);
    // FIXED: the first record, all the disk took, replaced the directory.
    EXPECT_EQ(readBytes(goodsFile()), old);
    // Only the start is compared, up to the path of the file.
    EXPECT_TRUE(QString::fromUtf8(get("c.tvo")).startsWith(QStringLiteral("Ошибка записи файла dbt: ") + dat("c.dbt")))
        << get("c.tvo").constData();
}

// The gifts table lies in the data folder as "skdzlm_pdrk.bin": a gifts
// request named after it converts beside the table, never into it, and the
// table holds the new gifts afterwards.
TEST_F(ZelmarTest, AGiftsRequestNamedAfterTheGiftsTable)
{
    // The whole case rests on this name. The previous test converts p.pdr into p_pdrk.bin; by the
    // same pattern skdzlm.pdr would give skdzlm_pdrk.bin, the table itself.
    ASSERT_EQ(QFileInfo(link.pdrFn).fileName(), QStringLiteral("skdzlm_pdrk.bin"));
    const QString gifts = wd.path(link.pdrFn);
    ASSERT_TRUE(writeBytes(gifts, tov("3", "Старый", "0.00")));
    ASSERT_TRUE(put("skdzlm.pdr", cp1251("$$$RPL\r\n4,Подарок,0.00,1,1,0\r\n")));
    passes();
    EXPECT_FALSE(has("skdzlm.pdr"));
    EXPECT_EQ(QString::fromUtf8(get("skdzlm.pdo")), QStringLiteral("Справочник подарков заменён.\r\n"));
    // Cleaning up after the request must not take the table along, which would happen if the
    // converted file and the table were one.
    ASSERT_TRUE(QFileInfo::exists(gifts));
    EXPECT_EQ(readBytes(gifts), tov("4", "Подарок", "0.00"));
}

TEST_F(ZelmarTest, DiscountCardsAreHandedToTheDiscountSystem)
{
    ASSERT_TRUE(put("src.krt", "cards"));
    // the discount system's folder poll answers after 300 ms
    QTimer::singleShot(300, [this] {
        // The shot can fire only while the load waits with its event loop running. It answers only
        // if the cards have been handed over as 00000000.krt by then.
        if (has("00000000.krt"))
            put("00000000.kro", "принято\r\n");
    });
    EXPECT_EQ(link.rptObrSpravDk(dat("src.krt"), QString(), dat("k.kro")), 0);
    const QString answer = QString::fromUtf8(get("k.kro"));
    // The answer is put together from two parts: the text of the discount system first, then the
    // link's own closing line.
    EXPECT_TRUE(answer.startsWith(QStringLiteral("принято\r\n"))) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(QStringLiteral("Ostrivan Tellor. Выполнен успешно.\r\n")));
    EXPECT_FALSE(has("00000000.krt"));
    EXPECT_FALSE(has("00000000.kro"));

    // no answer within the wait
    link.dkWaitRounds = 2;
    link.clearLastMsg();
    EXPECT_EQ(link.rptObrSpravDk(dat("src.krt"), QString(), dat("t.kro")), 1);
    EXPECT_EQ(QString::fromUtf8(get("t.kro")),
              QStringLiteral("Ostrivan Tellor. Загрузка дисконтных карт, таймаут обработки файла - <%1>.\r\n")
                  .arg(dat("src.krt")));
    // After a timeout the handed-over file is withdrawn as well, so the discount system cannot
    // pick up cards that were already reported as failed.
    EXPECT_FALSE(has("00000000.krt"));
}

// The administrator's loads from the exchange folder, a USB stick and the
// FTP server.
class ZelmarMenuTest : public ZelmarTest
{
protected:
    void SetUp() override
    {
        // The base starts the link first; the folders of the link are then pointed at the
        // temporary ones.
        ZelmarTest::SetUp();
        NastrTerm *const saved = nastrterm;
        terminal.nomKkm = QStringLiteral("01");
        nastrterm = &terminal;
        restoreTerminal = saved;
        obm = sobm.path();
        sobmPath = obm;
        link.obmDir = obm;
        link.tmpDir = staging.path();
        // Begin and end signals go into one list with + and -, so a comparison also proves their
        // order and that each begin has its end.
        QObject::connect(&link, &DusZelmar::snBegProcDev, [this](QString l) { labels << QStringLiteral("+") + l; });
        QObject::connect(&link, &DusZelmar::snEndProcDev, [this](QString l) { labels << QStringLiteral("-") + l; });
    }
    void TearDown() override
    {
        nastrterm = restoreTerminal;
        ZelmarTest::TearDown();
    }
    // Answers carry the terminal's own number in their name, while the requests in these tests are
    // named 00000000.
    QString k() const { return kkKKMnom() + QStringLiteral("000000"); }
    NastrTerm terminal;
    NastrTerm *restoreTerminal = nullptr;
    QTemporaryDir sobm;
    QTemporaryDir staging;
    QString obm;
    QStringList labels;
};

TEST_F(ZelmarMenuTest, LocalFolderAndUsbStick)
{
    ASSERT_TRUE(writeBytes(goodsFile(), tov("1", "Хлеб", "10.00")));
    const QString in = obm + QStringLiteral("/");
    ASSERT_TRUE(writeBytes(in + "00000000.tvr", cp1251("$$$ADD\r\n2,Молоко,20.00,1,1,0\r\n")));
    ASSERT_TRUE(writeBytes(in + "00000000.otd", cp1251("1,Хлеб\r\n")));
    ASSERT_TRUE(writeBytes(in + "00000000.grp", cp1251("1,Выпечка\r\n")));
    ASSERT_TRUE(writeBytes(in + "00000000.agt", cp1251("5,0,ООО Поле\r\n")));
    ASSERT_TRUE(writeBytes(in + "00000000.krt", "cards"));
    link.dkWaitRounds = 2;  // nobody answers the cards here
    link.flRabota = true;
    // The result is 1 because the cards time out. That must not stop the other four loads: all
    // five answers are written and the goods grow by one.
    EXPECT_EQ(link.rptLuLoadSpravTov(QStringLiteral("Лок")), 1);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:Лок.ЗСТ"), QStringLiteral("-ЖН:Лок.ЗСТ")}));
    for (const char *ext : {".tvo", ".oto", ".gro", ".kro", ".ago"})
        EXPECT_TRUE(QFileInfo::exists(in + k() + QLatin1String(ext))) << ext;
    EXPECT_TRUE(QString::fromUtf8(readBytes(in + k() + ".gro")).endsWith(QStringLiteral("Ostrivan Tellor. Выполнен успешно.\r\n")));
    EXPECT_TRUE(QString::fromUtf8(readBytes(in + k() + ".kro")).contains(QStringLiteral("таймаут обработки файла")));
    EXPECT_EQ(readBytes(goodsFile()).size(), 2 * st.recLen);
    // the answers stay until taken: a second run loads nothing again
    const QByteArray dir = readBytes(goodsFile());
    link.flRabota = true;
    // With all five answers still in place every request is skipped, the cards too, so there is no
    // timeout this time and the result is 0.
    EXPECT_EQ(link.rptLuLoadSpravTov(QStringLiteral("Лок")), 0);
    EXPECT_EQ(readBytes(goodsFile()), dir);

    // no stick: the unmount is asked all the same
    QStringList mounts;
    // The two functions stand in for mount and unmount and write into one list, which shows the
    // order of the calls as well as their arguments.
    link.setMounter([&](const QString &dev, const QString &) { mounts << dev; return false; },
                    [&](const QString &folder) { mounts << QStringLiteral("umount ") + folder; return true; });
    lastInsertUSBDev.clear();
    link.clearLastMsg();
    link.flRabota = true;
    EXPECT_EQ(link.rptLuLoadSpravTov(QStringLiteral("USB")), 1);
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Нет USB-диска ()."));
    // With no device name the mount is not even tried, and the list holds the unmount alone.
    EXPECT_EQ(mounts, QStringList{QStringLiteral("umount /mnt/usb")});

    // a stick whose load folder is chosen by the operator, who chooses none
    QTemporaryDir stick;
    mounts.clear();
    link.usbDir = stick.path();
    lastInsertUSBDev = QStringLiteral("sdb1");
    link.setMounter([&](const QString &dev, const QString &) { mounts << dev; return true; },
                    [&](const QString &folder) { mounts << QStringLiteral("umount ") + folder; return true; });
    // This value makes the link ask for the folder instead of using a fixed one; as with the other
    // folder values, it takes effect only after the reset.
    ASSERT_TRUE(fk.setReprToFile(link.optFn, 0, QStringLiteral("папка загрузки"), QStringLiteral("/*")));
    link.resetTab(QStringLiteral("Опции"));
    QString asked;
    const auto old = DusZelmar::setFolderChoiceHook([&](const QString &start, QWidget *, bool *ok) {
        // An empty start is recorded under a visible mark, so a failure can tell a choice started
        // without a folder from a hook that was never called.
        asked = start.isEmpty() ? QStringLiteral("<root>") : start;
        *ok = false;
        return QString();
    });
    link.flRptExec = true;
    link.clearLastMsg();
    link.flRabota = true;
    EXPECT_EQ(link.rptLuLoadSpravTov(QStringLiteral("USB")), 1);
    EXPECT_EQ(asked, stick.path());
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. папка не выбрана."));
    // The stick was mounted before the question was asked, so it has to be unmounted although the
    // operator chose nothing.
    EXPECT_EQ(mounts, (QStringList{QStringLiteral("sdb1"), QStringLiteral("umount ") + stick.path()}));
    // The hook refers to locals of this test, so it must not stay installed after the test ends.
    DusZelmar::setFolderChoiceHook(old);
    lastInsertUSBDev.clear();
}

// The loads from the exchange folder made hostile: each request is read and
// each answer written through the folder's root, so nothing planted there
// leads a byte out of it or holds the load.
TEST_F(ZelmarMenuTest, HostileExchangeFolder)
{
    // The exchange folder is made known for the whole check and cleared again right after it,
    // before the results are looked at.
    ForeignGround::setExchangeFolder(obm);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    HostileFolder h({obm}, outside.path());
    const QString in = obm + QStringLiteral("/");
    HostileFolder::Op op{QStringLiteral("Zelmar: загрузка справочников из папки обмена"),
             [&] {
                 // Each preparation puts the goods back to one record, so a good load always ends
                 // at exactly two records, however many runs came before.
                 writeBytes(goodsFile(), tov("1", "Хлеб", "10.00"));
                 writeBytes(in + "00000000.tvr", cp1251("$$$ADD\r\n2,Молоко,20.00,1,1,0\r\n"));
                 writeBytes(in + "00000000.grp", cp1251("1,Выпечка\r\n"));
             },
             [&] {
                 link.flRabota = true;
                 static_cast<void>(link.rptLuLoadSpravTov(QStringLiteral("Лок"))); // what counts is below
                 // the answer is read only as a plain file: what a hostile run left there may be a pipe
                 const QFileInfo gro(in + k() + ".gro");
                 // The run counts as good only if both loads worked: the goods hold two records,
                 // and the groups answer is a plain file, not a link, that ends with the success
                 // line.
                 return readBytes(goodsFile()).size() == 2 * st.recLen && gro.isFile() && !gro.isSymLink()
                        && QString::fromUtf8(readBytes(gro.filePath()))
                               .endsWith(QStringLiteral("Ostrivan Tellor. Выполнен успешно.\r\n"));
             }};
    // a request is read whole, as a load
    op.bound = ForeignLimit::kLoad;
    op.reads = QStringList{QStringLiteral("*.tvr"), QStringLiteral("*.grp")};
    op.told = [&] { return link.getLastMsg(); };
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    // An empty failure list proves something only if the checks reached the names that matter, so
    // one request and one answer must be among those touched.
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:00000000.tvr"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:") + k() + QStringLiteral(".tvo"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

TEST_F(ZelmarMenuTest, FtpServer)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("in")));
    nettest::FtpServerProc server;
    ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7"))) << server.error.toStdString();
    Obmen transport;
    Obmen *const savedObmen = obmen;
    // The link reaches the transport through this global pointer; the transport is a local object,
    // so the old pointer is put back at the end of the test.
    obmen = &transport;
    ASSERT_TRUE(transport.init());
    const QString ftp = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(server.port)));
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
    // Both limits are set to five seconds, so the server that goes away below cannot hold the test
    // for long.
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:05")));
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05")));
    transport.resetTab(QStringLiteral("Параметры FTP"));
    transport.slFtpAbort(QStringLiteral("test"));
    ASSERT_TRUE(fk.setReprToFile(link.optFn, 0, QStringLiteral("папка загрузки"), QStringLiteral("in")));
    link.resetTab(QStringLiteral("Опции"));
    ASSERT_TRUE(link.init(wd.workDir()));
    // The staging folder is set again because the link has just been started a second time.
    link.tmpDir = staging.path();

    // no requests: nothing to do
    link.flRabota = true;
    EXPECT_EQ(link.rptFtpLoadSpravTov(), 0);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:FTP.ЗСТ"), QStringLiteral("-ЖН:FTP.ЗСТ")}));

    // the goods answer not taken yet: the goods are not fetched, the groups are
    const QString in = root.path() + QStringLiteral("/in/");
    ASSERT_TRUE(writeBytes(in + "00000000.tvr", cp1251("$$$RPL\r\n2,Молоко,20.00,1,1,0\r\n")));
    // The old answer lies on the server, beside the request, so the link has to look there before
    // it fetches anything.
    ASSERT_TRUE(writeBytes(in + k() + ".tvo", "old"));
    ASSERT_TRUE(writeBytes(in + "00000000.grp", cp1251("1,Выпечка\r\n")));
    const QByteArray dir = readBytes(goodsFile());
    link.flRabota = true;
    // A request held back by its answer is no error: the groups are loaded, the goods are left
    // alone and the result is 0.
    EXPECT_EQ(link.rptFtpLoadSpravTov(), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(in + k() + ".tvo"), QByteArray("old"));
    EXPECT_EQ(readBytes(goodsFile()), dir);
    EXPECT_EQ(QString::fromUtf8(readBytes(in + k() + ".gro")), QStringLiteral("Ostrivan Tellor. Выполнен успешно.\r\n"));
    // The requests stay on the server after a load, while the data folder's cycle removes them.
    // The answer alone marks a request as done.
    EXPECT_TRUE(QFileInfo::exists(in + "00000000.tvr"));
    EXPECT_TRUE(QFileInfo::exists(in + "00000000.grp"));

    // the server gone in the middle of a fetch; the progress window shows
    // the file being fetched with the transfer's bytes
    ProgressRecorder rec;
    link.setRptExecWin(nullptr);
    // With the groups answer out of the way the request counts as new again; the goods answer is
    // left and keeps the goods out of this run.
    QFile::remove(in + k() + ".gro");
    QByteArray big;
    // 65536 lines of 1024 bytes make 64 MiB, large enough for the transfer to be still under way
    // when its first state signal arrives.
    for (int i = 0; i < 64 * 1024; ++i)
        big += QByteArray(1023, 'a') + '\n';
    ASSERT_TRUE(writeBytes(in + "00000000.grp", big));
    // The first state signal ends the server, so the break falls inside the transfer and not
    // before the connection.
    QMetaObject::Connection kill = QObject::connect(&transport, &Obmen::snFtpState, [&] { server.kill(); });
    link.clearLastMsg();
    link.flRabota = true;
    EXPECT_EQ(link.rptFtpLoadSpravTov(), 1);
    QObject::disconnect(kill);
    EXPECT_TRUE(link.getLastMsg().contains(QStringLiteral("Ошибка обмена при чтении справочников ")))
        << link.getLastMsg().toStdString();
    ASSERT_FALSE(rec.states.isEmpty());
    // The first text shown must already name the file and not just the state of the transfer.
    EXPECT_TRUE(rec.states.first().startsWith(QStringLiteral("00000000.grp. FTP: "))) << rec.states.first().toStdString();
    link.slMdmState(QStringLiteral("Дозвон, ждите."));
    EXPECT_EQ(rec.states.last(), QStringLiteral("Модем: Дозвон, ждите."));
    link.progress(QStringLiteral("Журналы"), 1, 3);
    EXPECT_EQ(rec.states.last(), QStringLiteral("Журналы 33%"));
    link.delRptExecWin();
    // Counted after the window is gone: a modem message that comes later must add no state, so the
    // link has to cope with having no window.
    const int shown = rec.states.size();
    link.slMdmState(QStringLiteral("Связь"));
    EXPECT_EQ(rec.states.size(), shown);
    obmen = savedObmen;
}

} // namespace
