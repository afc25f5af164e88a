// Exchange rules of the Korvex load: the same file twice leaves the same
// tables, a kill at any moment leaves every table whole (old or new), and a
// full disk keeps the old goods directory.
//
// A longer series of kills by hand:
//     Z7_KORVEX_CUT_TRIALS=200 build/tests/test_exchange --gtest_filter='KorvexCut.*'
#include "KorvexEnv.h"

#include "support/FailingFs.h"
#include "support/KillChild.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <csignal>
#include <memory>

using namespace z7test;

namespace {

const char *const kCutDir = "Z7_KORVEX_CUT_DIR";

QString load(int variant)
{
    // Two loads that change every table the cut test watches.
    const QString v = QString::number(variant);
    QString t = QStringLiteral("##@@&&$$$CLR PROD DIS_C\n#\n");
    for (int i = 0; i < 300; ++i)
        t += QStringLiteral("%1;46%2;x;Товар %3;%4.00;1;0;2;0;0;1;0;0;0;0;7;1\n")
                 .arg(100 + i)
                 .arg(1000000 + i, 11, 10, QLatin1Char('0'))
                 .arg(v)
                 .arg(i + variant);
    t += QStringLiteral("7;;Группа %1;;;;;;;;;;;;;;0\n").arg(v);
    for (int i = 0; i < 50; ++i)
        t += QStringLiteral("#%1;47%2;;Упак %3;%4.00;;;;;2\n").arg(100 + i).arg(1000000 + i, 11, 10, QLatin1Char('0')).arg(v).arg(i + variant);
    t += QStringLiteral("[5;Продавец %1;Чек\n").arg(v);
    for (int i = 0; i < 50; ++i)
        t += QStringLiteral("%%1;Карта %2;Чек;%3;1;0;;;;;;;;\n").arg(7000 + i).arg(v).arg(i + variant);
    return t;
}

class KorvexCut : public KorvexEnv
{
protected:
    QStringList watched() { return {st.tovFn, st.grpFn, dk.edIzmFn, dk.pdcFn, skdFn("dkn")}; }
    // "path hash" of every watched table.
    QStringList state()
    {
        QStringList out;
        for (const QString &fn : watched())
            out << fk.getFullName(fn) + QLatin1Char('\t')
                       + QString::fromLatin1(QCryptographicHash::hash(readBytes(fk.getFullName(fn)), QCryptographicHash::Sha1).toHex());
        return out;
    }
};

TEST_F(KorvexCut, TheSameFileTwiceGivesTheSameTables)
{
    ASSERT_TRUE(loadText(load(1))) << errText().toStdString();
    const QStringList first = state();
    ASSERT_TRUE(loadText(load(2)));
    EXPECT_NE(state(), first);
    ASSERT_TRUE(loadText(load(1)));
    EXPECT_EQ(state(), first);
}

TEST_F(KorvexCut, AFullDiskKeepsTheOldGoods)
{
    ASSERT_TRUE(loadText(load(1)));
    const QByteArray goods = readBytes(fk.getFullName(st.tovFn));
    const QByteArray units = readBytes(fk.getFullName(dk.edIzmFn));
    QString big = load(2);
    // short lines, long records: the goods binary outgrows the load file
    for (int i = 0; i < 6000; ++i)
        big += QStringLiteral("%1;;;Ещё;1;1;;;;;;;;;;;1\n").arg(5000 + i);
    big.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    dk.localLoadFile = tmp.path() + QStringLiteral("/big.txt");
    ASSERT_TRUE(writeBytes(dk.localLoadFile, cp1251Of(big)));
    bool ok = true;
    {
        // room for the marked copy and the work files, not for the goods
        // directory's records
        FileSizeLimit limit(200 * 1024);
        ok = dk.getSpravLoc();
    }
    EXPECT_GT(QFileInfo(dk.workPath(QStringLiteral("tvr"))).size() + 1, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(fk.getFullName(st.tovFn)), goods);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Ошибки преобразования справочника товаров.")))
        << dk.getLastMsg().toStdString();
    // the units were replaced whole
    EXPECT_EQ(rows(dk.edIzmFn).count(QStringLiteral("Упак 2")), 50);
    Q_UNUSED(units);

    // a work file that cannot be written whole stops the load before any table
    const QByteArray units2 = readBytes(fk.getFullName(dk.edIzmFn));
    {
        FileSizeLimit limit(20 * 1024);
        ok = dk.getSpravLoc();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(fk.getFullName(st.tovFn)), goods);
    EXPECT_EQ(readBytes(fk.getFullName(dk.edIzmFn)), units2);
}

// A goods binary the disk stops taking part-way, and keeps as it is, is
// never applied: the old goods directory stays whole.
TEST_F(KorvexCut, GoodsTheDiskDidNotTakeWholeAreNotApplied)
{
    ASSERT_TRUE(loadText(load(1)));
    const QByteArray goods = readBytes(fk.getFullName(st.tovFn));
    ASSERT_GT(goods.size(), 2 * st.recLen);
    bool ok = true;
    {
        FileStopsMidWrite stop(dk.workDir + QStringLiteral("/tmp.dbt"), quint64(st.recLen));
        ASSERT_TRUE(stop.ready());
        ok = loadText(load(2));
        ASSERT_TRUE(stop.stopped());
    }
    EXPECT_FALSE(ok);
    // FIXED: the one record the disk took replaced the whole directory.
    EXPECT_EQ(readBytes(fk.getFullName(st.tovFn)), goods);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Ошибки преобразования справочника товаров.")))
        << dk.getLastMsg().toStdString();
}

// So is a groups binary: the old groups stay whole.
TEST_F(KorvexCut, GroupsTheDiskDidNotTakeWholeAreNotApplied)
{
    ASSERT_TRUE(loadText(load(1)));
    const QByteArray groups = readBytes(fk.getFullName(st.grpFn));
    ASSERT_FALSE(groups.isEmpty());
    bool ok = true;
    {
        FileStopsMidWrite stop(dk.workDir + QStringLiteral("/tmp.grp.bin"), 10);
        ASSERT_TRUE(stop.ready());
        ok = loadText(load(2));
        ASSERT_TRUE(stop.stopped());
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(fk.getFullName(st.grpFn)), groups);
}

// A file of the load the disk stops taking for a while and then takes
// again: the marked copy would go over the load file with the lines it
// missed, and the goods work file would make a directory without them, so
// the load fails and no table changes.
TEST_F(KorvexCut, AFileOfTheLoadMissingLinesFailsTheLoad)
{
    ASSERT_TRUE(loadText(load(1)));
    const QStringList before = state();
    // goods enough for the work file to be written out during the walk
    QString text = load(2);
    for (int i = 0; i < 700; ++i)
        text += QStringLiteral("%1;;x;Ещё;1.00;1;0;2;0;0;1;0;0;0;0;7;1\n").arg(5000 + i);
    const struct {
        const char *file;
        const char *msg;
    } cases[] = {{"/tmp_rpf.txt", "Не записан файл замены <%1>."}, {"/tmp_tvr.txt", "Не записан файл справочника <%1>."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dk.workDir + QString::fromLatin1(c.file);
        auto stop = std::make_unique<FileStopsMidWrite>(path, 100);
        ASSERT_TRUE(stop->ready());
        // the disk comes back at the first progress point after it stopped
        bool recovered = false;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (stop && stop->stopped()) {
                stop.reset();
                recovered = true;
            }
        });
        tick.start();
        const bool ok = loadText(text);
        tick.stop();
        stop.reset();
        ASSERT_TRUE(recovered) << "the file stopped before the last progress point";
        EXPECT_FALSE(ok);
        EXPECT_TRUE(dk.getMsgText().contains(QString::fromUtf8(c.msg).arg(path))) << dk.getMsgText().toStdString();
        EXPECT_FALSE(QFile::exists(dk.workDir + QStringLiteral("/tmp_rpf.txt")));
        EXPECT_EQ(state(), before);
    }
}

// A load file that cannot be read past some point (a bad sector of a
// stick): the load stops there with the reason, instead of walking on over
// empty lines, and no table changes.
TEST_F(KorvexCut, ALoadFileThatFailsToReadMidwayFailsTheLoad)
{
    ASSERT_TRUE(loadText(load(1)));
    const QStringList before = state();
    QString text = load(2);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    dk.localLoadFile = tmp.path() + QStringLiteral("/spr.txt");
    ASSERT_TRUE(writeBytes(dk.localLoadFile, cp1251Of(text)));
    // a guard: the operator would cancel a walk that does not end
    int points = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (++points == 50)
            dk.slOtmena();
    });
    bool ok = true;
    {
        FileReadFails cut(dk.localLoadFile, 20000);
        ASSERT_TRUE(cut.ready());
        tick.start();
        ok = dk.getSpravLoc();
        tick.stop();
    }
    EXPECT_FALSE(ok);
    const QString m = QStringLiteral("Ошибка чтения файла справочников <%1>: ").arg(dk.localLoadFile);
    EXPECT_TRUE(dk.getMsgText().contains(m)) << dk.getMsgText().toStdString();
    EXPECT_TRUE(errText().contains(m)) << errText().toStdString();
    EXPECT_FALSE(QFile::exists(dk.workDir + QStringLiteral("/tmp_rpf.txt")));
    EXPECT_EQ(state(), before);
}

// The child of the kill test: loads the two files in turn until it is
// killed. It writes its work folder, the two states and then "S".
TEST_F(KorvexCut, ChildLoop)
{
    const QString shared = qEnvironmentVariable(kCutDir);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by KorvexCut.TablesStayWholeWhenKilled";
    ASSERT_TRUE(loadText(load(1)));
    const QStringList a = state();
    ASSERT_TRUE(loadText(load(2)));
    const QStringList b = state();
    ASSERT_TRUE(writeBytes(shared + QStringLiteral("/states"), (a + b + QStringList{tmp.path()}).join(QLatin1Char('\n')).toUtf8()));
    ASSERT_TRUE(writeBytes(shared + QStringLiteral("/progress"), "S\n"));
    for (int i = 1;; ++i)
        loadText(load(i % 2 + 1));
}

TEST_F(KorvexCut, TablesStayWholeWhenKilled)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const int trials = killTrials("Z7_KORVEX_CUT_TRIALS", 6);
    QRandomGenerator rng(20261218);
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        QFile::remove(shared.filePath(QStringLiteral("progress")));
        QFile::remove(shared.filePath(QStringLiteral("states")));
        ASSERT_TRUE(killChildLater(QStringLiteral("KorvexCut.ChildLoop"), kCutDir, shared.path(),
                                   shared.filePath(QStringLiteral("progress")), rng.bounded(1000, 400000)));
        const QStringList states = QString::fromUtf8(readBytes(shared.filePath(QStringLiteral("states")))).split('\n');
        ASSERT_EQ(states.size(), 11);
        QString root;
        for (int i = 0; i < 5; ++i) {
            const QString path = states.at(i).section('\t', 0, 0);
            const QString now = QString::fromLatin1(QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha1).toHex());
            EXPECT_TRUE(now == states.at(i).section('\t', 1) || now == states.at(i + 5).section('\t', 1))
                << path.toStdString();
            root = path.section(QStringLiteral("/dat/"), 0, 0).section(QStringLiteral("/prm/"), 0, 0);
        }
        // the child's folders stay behind a kill
        for (const QString &left : {root, states.at(10)})
            if (left.startsWith(QDir::tempPath()) && left.size() > QDir::tempPath().size() + 4)
                QDir(left).removeRecursively();
    }
}

} // namespace
