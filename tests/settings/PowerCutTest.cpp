// Power cuts: this test program, re-run as a child, loops table rewrites,
// appends and parameter-store operations until it is killed (SIGKILL) at a
// random moment. Before each operation the child journals the checksum every
// file has before it and the checksum it will have after it (the operation
// is first done in a shadow copy of the work folder). After each kill every
// table and copy must be whole, old or new, none missing, and after the
// start-up no leftover may remain.
//
// The suite runs a short series; a long one by hand:
//     Z7_POWERCUT_TRIALS=400 build/tests/test_settings --gtest_filter='PowerCut.*'

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "settings/ParmXml.h"
#include "settings/XmlParser.h"
#include "support/GlobalsGuard.h"
#include "support/KillChild.h"
#include "support/TestFiles.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "support/Steps.h"

namespace {

const char *const kDirVar = "Z7_POWERCUT_DIR";
const QString kLog = QStringLiteral("/dat/log.dbt");
const QString kOpt = QStringLiteral("/prm/pcopt.bin");
const QString kList = QStringLiteral("/prm/pclist.bin");
// The folders whose files are checked: tables and copies (the backup
// folders are working copies of the store, not checked).
const char *const kChecked[] = {"prm", "prmxml", "dat"};

bool registerLayouts()
{
    static const bool ok = [] {
        if (!tabDsr)
            tabDsr = new TabDsr();
        setRaznConst();
        if (tabDsr->findDefTag(QStringLiteral("safd")) < 0 && !xmlParser)
            xmlParser = new XmlParser();
        QFile f(z7test::fixturePath("power_cut", "layouts.xml"));
        return tabDsr->xmlFileParser(&f) == 0;
    }();
    return ok;
}

// One work folder with its cache and store, made current by use().
struct Store {
    QString root;
    FileKesh fk;
    SysAdm sa;
    ParmXml px;

    explicit Store(const QString &dir) : root(dir) {}
    void use()
    {
        srabPath = root + QLatin1Char('/');
        fileKesh = &fk;
        sysAdm = &sa;
        parmXml = &px;
    }
    // The start-up: the tables registered (which mends what a cut left),
    // then the tables rebuilt from the copies that differ.
    void open(bool rebuild)
    {
        use();
        QDir().mkpath(root + QStringLiteral("/prm"));
        QDir().mkpath(root + QStringLiteral("/dat"));
        fk.init();
        sa.setKeshFileAttr();
        ASSERT_GE(fk.setFileAttr(kLog, tabDsr->getBinTabDsr(QStringLiteral("Сбой питания/Журнал"))), 0);
        if (rebuild) {
            ASSERT_EQ(px.parmFromXmlIfNotEq().code, 0);
        }
    }
};

// name -> checksum of every file of the checked folders.
QMap<QString, QString> snapshot(const QString &root)
{
    QMap<QString, QString> m;
    for (const char *folder : kChecked) {
        const QString dir = root + QLatin1Char('/') + QLatin1String(folder);
        for (const QString &n : QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            const QByteArray b = z7test::readBytes(dir + QLatin1Char('/') + n);
            m.insert(QLatin1String(folder) + QLatin1Char('/') + n,
                     QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex().left(12)));
        }
    }
    return m;
}

QByteArray listRecs(BinTabDsr *dsr, quint32 seed)
{
    QByteArray b;
    const int n = int(seed % 6);
    for (int i = 0; i < n; ++i) {
        QByteArray r = dsr->dfltRec;
        Z7_STEP(TabDsr::reprToRec(QString::number(seed + i), &r, dsr, QStringLiteral("код")));
        Z7_STEP(TabDsr::reprToRec(QStringLiteral("товар %1").arg(seed * 7 + i), &r, dsr, QStringLiteral("название")));
        b += r;
    }
    return b;
}

// One operation, the same in both folders for the same seed.
void runOp(Store &s, int op, quint32 seed)
{
    s.use();
    BinTabDsr *logDsr = s.fk.getFileDsr(kLog);
    switch (op) {
    case 0:
        ASSERT_TRUE(s.fk.setReprToFile(kOpt, 0, QStringLiteral("число"), QString::number(seed % 100000)));
        break;
    case 1:
        ASSERT_TRUE(s.fk.setFile(kList, listRecs(s.fk.getFileDsr(kList), seed)));
        break;
    case 2:
    case 3: {
        QByteArray recs;
        for (int i = 0; i < (op == 2 ? 1 : 7); ++i) {
            QByteArray r = logDsr->dfltRec;
            ASSERT_TRUE(TabDsr::reprToRec(QString::number(seed + i), &r, logDsr, QStringLiteral("номер")));
            ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("строка журнала %1").arg(seed), &r, logDsr, QStringLiteral("текст")));
            recs += r;
        }
        ASSERT_TRUE(s.fk.dobRecs(kLog, recs));
        break;
    }
    case 4:
        if (s.fk.getRowsOfFile(kLog, false) > 120) {
            ASSERT_TRUE(s.fk.truncFile(kLog, int(seed % 40)));
        } else if (s.fk.getRowsOfFile(kLog, false) > 0) {
            ASSERT_TRUE(s.fk.udalRec(kLog, 0));
        }
        break;
    case 5:
        ASSERT_EQ(s.px.parmToXml().code, 0);
        break;
    case 6:
        ASSERT_EQ(s.px.parmFromXml().code, 0);
        break;
    default:
        ASSERT_EQ(s.px.parmFromXmlIfNotEq().code, 0);
        break;
    }
}

void copyTree(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    for (const char *folder : {"prm", "prmxml", "dat", "prmbak", "prmxmlbak"}) {
        const QString src = from + QLatin1Char('/') + QLatin1String(folder);
        const QString dst = to + QLatin1Char('/') + QLatin1String(folder);
        QDir().mkpath(dst);
        for (const QString &n : QDir(src).entryList(QDir::Files | QDir::Hidden))
            QFile::copy(src + QLatin1Char('/') + n, dst + QLatin1Char('/') + n);
    }
}

// The journal line of an operation: "B <op> name=old/new ...", "-" for no file.
QString beginLine(int op, const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList names = before.keys() + after.keys();
    names.removeDuplicates();
    QString line = QStringLiteral("B %1").arg(op);
    for (const QString &n : names)
        line += QStringLiteral(" %1=%2/%3").arg(n, before.value(n, QStringLiteral("-")), after.value(n, QStringLiteral("-")));
    return line + QStringLiteral(" ;\n");  // a line cut by the kill has no end mark
}

void appendLine(QFile *journal, const QString &line)
{
    journal->write(line.toUtf8());
    journal->flush();
}

} // namespace

// The child: runs until it is killed (or for 30 s at most).
TEST(PowerCut, ChildLoop)
{
    const QString root = qEnvironmentVariable(kDirVar);
    if (root.isEmpty())
        GTEST_SKIP() << "run by PowerCut.TablesAndCopiesSurviveAKill";
    ASSERT_TRUE(registerLayouts());
    QFile journal(root + QStringLiteral("/journal.txt"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly | QIODevice::Append));
    const QString work = root + QStringLiteral("/work");
    const QString shadow = root + QStringLiteral("/shadow");

    Store real(work);
    real.open(true);
    copyTree(work, shadow);
    Store twin(shadow);
    twin.open(false);
    appendLine(&journal, QStringLiteral("S\n"));

    QRandomGenerator rng(quint32(QCoreApplication::applicationPid()));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        const int op = int(rng.bounded(8));
        const quint32 seed = rng.generate();
        const QMap<QString, QString> before = snapshot(work);
        runOp(twin, op, seed);
        const QMap<QString, QString> after = snapshot(shadow);
        appendLine(&journal, beginLine(op, before, after));
        runOp(real, op, seed);
        if (snapshot(work) != after) {
            appendLine(&journal, QStringLiteral("X the work folder differs from its shadow after op %1\n").arg(op));
            FAIL();
        }
        appendLine(&journal, QStringLiteral("E\n"));
    }
}

namespace {

// Checks the work folder against the last journalled operation; empty when
// it is sound, else what is wrong.
QString checkAfterKill(const QString &root)
{
    const QStringList lines = QString::fromUtf8(z7test::readBytes(root + QStringLiteral("/journal.txt")))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString begin;
    bool ended = false;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("X ")))
            return l;
        if (l.startsWith(QLatin1String("B ")) && l.endsWith(QLatin1String(" ;"))) {
            begin = l;
            ended = false;
        } else if (l == QLatin1String("E")) {
            ended = true;
        } else if (l == QLatin1String("S")) {
            begin.clear();
        }
    }
    const QString work = root + QStringLiteral("/work");
    Store s(work);
    s.open(false);  // registration cuts a torn tail and drops save leftovers
    const QMap<QString, QString> now = snapshot(work);
    if (!begin.isEmpty()) {
        QMap<QString, QString> seen = now;
        const QStringList parts = begin.split(QLatin1Char(' '));
        for (const QString &p : parts.mid(2, parts.size() - 3)) {
            const int eq = p.indexOf(QLatin1Char('='));
            const QString name = p.left(eq);
            const QStringList oldNew = p.mid(eq + 1).split(QLatin1Char('/'));
            const QString cur = now.value(name, QStringLiteral("-"));
            const bool isOld = !ended && cur == oldNew.value(0);
            if (!isOld && cur != oldNew.value(1))
                return QStringLiteral("%1 is %2, neither old nor new (%3) after %4")
                    .arg(name, cur, p.mid(eq + 1), begin.left(4));
            seen.remove(name);
        }
        for (const QString &name : seen.keys())
            if (!name.startsWith(QLatin1String("prmxml/")) || !isSaveTempName(name))
                return QStringLiteral("stray file %1 after %2").arg(name, begin.left(4));
    }
    const TypeParmRez rebuilt = s.px.parmFromXmlIfNotEq();
    if (rebuilt.code != 0)
        return QStringLiteral("the start-up did not rebuild the tables: %1").arg(rebuilt.text);
    for (const QString &name : snapshot(work).keys())
        if (isSaveTempName(name))
            return QStringLiteral("leftover %1 after the start-up").arg(name);
    return QString();
}

} // namespace

TEST(PowerCut, TablesAndCopiesSurviveAKill)
{
    ASSERT_TRUE(registerLayouts()) << tabDsr->getErrText().toStdString();
    z7test::GlobalsGuard guard;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("work"));
    {
        Store s(work);
        s.open(false);
        ASSERT_EQ(s.fk.creFileDflt(kOpt), 0);
        ASSERT_TRUE(s.fk.setFile(kList, listRecs(s.fk.getFileDsr(kList), 3)));
        ASSERT_TRUE(s.fk.setFile(kLog, QByteArray()));
        ASSERT_EQ(s.px.parmToXml().code, 0);
    }

    const int trials = z7test::killTrials("Z7_POWERCUT_TRIALS", 50);
    QRandomGenerator rng(20261217);
    int cutMidOperation = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        const QString journal = dir.filePath(QStringLiteral("journal.txt"));
        QFile::remove(journal);
        // Killed once it has started its loop, a random time later.
        const bool running = z7test::killChildLater(QStringLiteral("PowerCut.ChildLoop"), kDirVar, dir.path(), journal,
                                                    rng.bounded(2000, 150000));
        ASSERT_TRUE(running) << "the child ended by itself: "
                             << QString::fromUtf8(z7test::readBytes(journal)).right(300).toStdString();
        const QByteArray tail = z7test::readBytes(journal).right(2);
        if (tail != "E\n" && tail != "S\n")
            ++cutMidOperation;
        const QString fault = checkAfterKill(dir.path());
        ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
    }
    std::printf("power cuts: %d trials, %d in the middle of an operation\n", trials, cutMidOperation);
}
