// Loads and unloads of the back-office FTP worker against Debian's
// pyftpdlib server, with doubles of the link's directory forming and of its
// unload-line builder.
#include <gtest/gtest.h>

#include "net/FtpServerProc.h"
#include "net/NetTestUtil.h"
#include "tables/FileKeshTestUtil.h"

#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/DusKorvexRep.h"
#include "net/ObmenFtp.h"
#include "journal/JrnSmen.h"
#include "marking/DomNom1.h"
#include "exchange/DusKorvexFtp.h"
#include "net/Ftp562.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

using namespace nettest;
using z7test::readBytes;
using z7test::writeBytes;

namespace {

// Forms "directories" by keeping the load file's text; with errors set it
// writes them where the link writes its load errors.
class LinkDouble : public DusKorvex
{
public:
    // The result follows errors alone: with an empty text the load succeeds, otherwise it fails
    // and leaves an error file for the worker to send back.
    bool getSpravLoc() override
    {
        loaded << QString::fromUtf8(readBytes(localLoadFile));
        // The command is taken in before the result is known, so a test can check that a command
        // inside a failed load has no effect.
        servCmd(loaded.last());  // its run or restart command, as the loader reads it
        if (!errors.isEmpty())
            writeBytes(workDir + "/tmp_err.txt", errors);
        return errors.isEmpty();
    }
    QStringList loaded;
    QByteArray errors;
};

// Two lines per journal; every journal read.
class RepDouble : public DusKorvexRep
{
public:
    // The number is raised before the header is built, so the header carries the new one and a
    // test can tell from link.reportNo how many reports were formed. Journals 00010001 and
    // 00010002 give "z1;i1" and "z2;i1" under one header: the first four digits of the name come
    // out as i, the last four as z.
    QString creStrJrnRpt(const QList<ParaZI> &jrns, QList<ParaZI> *, int *reportNo, int *) override
    {
        ++*reportNo;
        QString t = QString("#\r\n0\r\n%1\r\n").arg(*reportNo);
        for (const ParaZI &j : jrns)
            t += QString("z%1;i%2\r\n").arg(j.z).arg(j.i) + big;
        return t;
    }
    QString creStrXrpt(int reportNo, int *err) override
    {
        *err = xerr;
        // On an error the header comes back without the closing "X" line. The tests take a file
        // that ends with that line as whole, so neither a bare header nor a cut file can pass for
        // one.
        if (xerr != 0)
            return QString("#\r\n0\r\n%1\r\n").arg(reportNo);
        return QString("#\r\n0\r\n%1\r\n").arg(reportNo) + xbig + "X\r\n";
    }
    // Filler added after each journal line; it makes an unload last long enough to be interrupted
    // half way.
    QString big;
    QString xbig;
    int xerr = 0; // the error of building the X report: only its header comes
};

// The mark-check service's directory load: its report saved, or not saved
// with a file of its name left in the folder.
class MarksDouble : public DomNom1
{
public:
    QString getMrkServName() const override { return "mrkchk01.txt"; }
    QString getMrkServErrName() const override { return "mrkchk01.err"; }
    // The return value is 0 whether or not the report was saved, so reportSaved is what tells the
    // worker that the file at err belongs to this load. With saves off writeBytes is not reached,
    // and a file already at that path stays as it was.
    int getMrkSpravLoc(const QString &path, const QString &err) override
    {
        loaded << QString::fromUtf8(readBytes(path));
        reportSaved = saves && writeBytes(err, "this load");
        return 0;
    }
    QStringList loaded;
    bool saves = true;
};

// Runs the real worker and transport against a server process whose root is a temporary folder, so
// a test plays the back office by writing and reading files under root. The link and the report
// builder are doubles, reached through the global pointers and setRep.
class WorkerSrv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = rootDir.path();
        ASSERT_TRUE(server.start(root, "kassa", "pw-3")) << server.error.toStdString();
        QDir(root).mkdir("in");
        QDir(root).mkdir("out");
        // The globals are remembered before they are pointed at the fixture's members; TearDown
        // puts them back before those members are destroyed.
        oldLink = pduskorvex;
        oldObm = pobmftp;
        oldJrn = jrnsmen;
        pduskorvex = &link;
        pobmftp = &obm;
        js.setNames("dat", "pkm.jrn");
        jrnsmen = &js;
        ASSERT_TRUE(obm.init("LAN", "kassa", "pw-3", "пассивный", QString("127.0.0.1:%1").arg(server.port), 5, 1, 5, false,
                 false, QString(), true));
        // The fixture keeps this pointer after handing the object to the worker, so that a test
        // can change the next report through big, xbig and xerr.
        rep = new RepDouble();
        w.setRep(rep);
        w.setTmpParm(work.path("/dat/duskvftp.txt"), work.path("/dat/tmp.txt"), QString(), getTmpDir());
        // The 0 leaves the load file on the server after a load; tests that pass 1 expect it to be
        // deleted.
        w.setLoadParm("in", "spr.txt", "sprfl.txt", "sprerr.txt", 0, false);
        w.setUnloadParm("out", "rep.txt", 0);
        w.init();
    }
    void TearDown() override
    {
        ASSERT_EQ(obm.endFtp(), 0);
        pduskorvex = oldLink;
        pobmftp = oldObm;
        jrnsmen = oldJrn;
    }
    // One load run as the worker needs it: a connection opened in the folder, the load, the
    // connection closed. A failed ASSERT leaves only this helper, not the calling test, which goes
    // on to its own checks.
    void load(const QString &dir = "in")
    {
        ASSERT_EQ(obm.begFtp(dir), 0) << obm.getLastMsg();
        w.loadSpravOne("..");
        ASSERT_EQ(obm.endFtp(), 0);
    }

    z7test::WorkDir work;
    // Members are destroyed in reverse order, so the worker goes before the link, transport and
    // journal it uses, and the server object before the folder it serves.
    QTemporaryDir rootDir;
    QString root;
    FtpServerProc server;
    LinkDouble link;
    ObmenFtp obm;
    JrnSmen js;
    RepDouble *rep = nullptr;
    DusKorvexFtp w;
    DusKorvex *oldLink = nullptr;
    ObmenFtp *oldObm = nullptr;
    JrnSmen *oldJrn = nullptr;
};

} // namespace

TEST_F(WorkerSrv, LoadWithAndWithoutFlag)
{
    writeBytes(root + "/in/spr.txt", "goods v1");
    load();
    EXPECT_TRUE(link.loaded.isEmpty()) << "no flag, no load";
    EXPECT_TRUE(QFile::exists(root + "/in/spr.txt"));

    // The flag is an empty file: its presence starts the load, not its content. The load removes
    // it, which is why the next call finds nothing to do although spr.txt is still there.
    writeBytes(root + "/in/sprfl.txt", "");
    load(); // "-": the load file stays on the server
    EXPECT_EQ(link.loaded, QStringList({"goods v1"}));
    EXPECT_TRUE(QFile::exists(root + "/in/spr.txt"));
    EXPECT_FALSE(QFile::exists(root + "/in/sprfl.txt"));
    load();
    EXPECT_EQ(link.loaded.size(), 1) << "the same file waits for a new flag";

    w.setLoadParm("in", "spr.txt", "sprfl.txt", "sprerr.txt", 1, false); // "удалять"
    writeBytes(root + "/in/sprfl.txt", "");
    link.errors = "строка 3: нет кода";
    load();
    EXPECT_EQ(link.loaded.size(), 2);
    // A load that reported errors still uses up the load file in this mode; what remains on the
    // server is the error text.
    EXPECT_FALSE(QFile::exists(root + "/in/spr.txt"));
    EXPECT_EQ(readBytes(root + "/in/sprerr.txt"), link.errors) << "the errors go back to the server";
    EXPECT_FALSE(QFile::exists(work.path("/dat/duskvftp.txt")));
    EXPECT_FALSE(QFile::exists(getTmpDir() + "/tmp_err.txt"));
    EXPECT_TRUE(link.workDir.startsWith(getTmpDir())) << "working files in the private folder";
    EXPECT_EQ(link.fnLoadErr, QString("sprerr.txt"));
}

// The restart a load asks for follows the load that went through; one that
// failed restarts nothing.
TEST_F(WorkerSrv, AFailedLoadRestartsNothing)
{
    QSignalSpy reexec(&link, &DusKorvex::snReExec);
    // With an empty flag name the load file alone starts the load, so no flag is written in this
    // test.
    w.setLoadParm("in", "spr.txt", QString(), "sprerr.txt", 1, false);
    writeBytes(root + "/in/spr.txt", "##@@&&$$$REEXEC");
    link.errors = "строка 2: неправильная структура";
    load();
    ASSERT_EQ(link.loaded.size(), 1);
    EXPECT_EQ(reexec.size(), 0);
    // Mode 1 deleted the file after the failed load, so it has to be put back for the second one.
    writeBytes(root + "/in/spr.txt", "##@@&&$$$REEXEC");
    link.errors.clear();
    load();
    ASSERT_EQ(link.loaded.size(), 2);
    // One signal, not two: the request read during the failed load is not kept and added to this
    // one.
    EXPECT_EQ(reexec.size(), 1);
}

TEST_F(WorkerSrv, NumberedSetsNeedTheirFlagAndPlainNames)
{
    // The patterns are given to the link as well as to the worker, and both sides have to agree.
    // The star stands for the part that ties a set together: spr1.txt belongs to sprfl1.txt.
    link.starLoad = true;
    link.fnLoad = "spr*.txt";
    link.fnLoadFlag = "sprfl*.txt";
    link.fnLoadErr = "sprerr*.txt";
    w.setLoadParm("in", "spr*.txt", "sprfl*.txt", "sprerr*.txt", 1, false);
    writeBytes(root + "/in/spr1.txt", "set 1");
    writeBytes(root + "/in/spr2.txt", "set 2");
    writeBytes(root + "/in/sprfl1.txt", "");
    // This set has its flag, so the name part ".._x" is the one reason for it to be skipped.
    writeBytes(root + "/in/spr.._x.txt", "bad");
    writeBytes(root + "/in/sprfl.._x.txt", "");
    ASSERT_EQ(obm.begFtp("in"), 0);
    w.loadSpravStar("..");
    ASSERT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(link.loaded, QStringList({"set 1"}));
    EXPECT_TRUE(QFile::exists(root + "/in/spr2.txt")) << "set 2 waits for its flag";
    EXPECT_TRUE(QFile::exists(root + "/in/spr.._x.txt")) << "a name part other than letters and digits is skipped";

    // the link alone, with names a server could list
    EXPECT_EQ(link.getStarList({"sprfl../x.txt", "spr../x.txt", "sprfl7.txt", "spr7.txt"}), 1);
    // The error name is built from the same part as the pair: 7 put into sprerr*.txt gives
    // sprerr7.txt. The "../x" pair has its flag too, yet adds no entry, so a listed name cannot
    // lead out of the folder.
    EXPECT_EQ(link.starErrList, QStringList({"sprerr7.txt"}));
}

TEST_F(WorkerSrv, TwoClosedShiftsInOneFileWithMarkers)
{
    writeBytes(work.path("/dat/00010001.jrn"), "j1");
    writeBytes(work.path("/dat/00010002.jrn"), "j2");
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadJrns("..");
    ASSERT_EQ(obm.endFtp(), 0);
    const QByteArray sent = readBytes(root + "/out/rep.txt");
    EXPECT_TRUE(sent.contains("z1;i1") && sent.contains("z2;i1")) << sent.constData();
    // The .jro file beside a journal marks it as sent; the next run goes by these markers.
    EXPECT_TRUE(QFile::exists(work.path("/dat/00010001.jro")));
    EXPECT_TRUE(QFile::exists(work.path("/dat/00010002.jro")));
    // Both journals went into one report, so the number rose by one and not by two.
    EXPECT_EQ(link.reportNo, 1);

    // nothing left to send: nothing is built
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadJrns("..");
    ASSERT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(link.reportNo, 1);
}

// The first character of the file on the server tells its state: "#" is not taken yet, "@" is
// taken. Mode 0 leaves the old file alone, mode 1 replaces it once it is marked "@".
TEST_F(WorkerSrv, OldUnloadFileOnTheServer)
{
    writeBytes(work.path("/dat/00010003.jrn"), "j3");
    writeBytes(root + "/out/rep.txt", "#\r\nold");
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadJrns(".."); // "не выгружать"
    ASSERT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(readBytes(root + "/out/rep.txt"), QByteArray("#\r\nold"));
    // No marker without an upload, otherwise the shift would be left out of later runs and never
    // reach the server.
    EXPECT_FALSE(QFile::exists(work.path("/dat/00010003.jro")));

    w.setUnloadParm("out", "rep.txt", 1); // "выгрузить если обработан", not taken yet
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadJrns("..");
    ASSERT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(readBytes(root + "/out/rep.txt"), QByteArray("#\r\nold"));

    // Stands for the back office having processed the file; the journal held back twice now goes
    // out.
    writeBytes(root + "/out/rep.txt", "@\r\nold");
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadJrns("..");
    ASSERT_EQ(obm.endFtp(), 0);
    EXPECT_TRUE(readBytes(root + "/out/rep.txt").contains("z3;i1"));
    EXPECT_TRUE(QFile::exists(work.path("/dat/00010003.jro")));
}

TEST_F(WorkerSrv, XReportAndItsRemoval)
{
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadXrpt("..");
    EXPECT_TRUE(readBytes(root + "/out/xrep.txt").endsWith("X\r\n"));
    w.removeXrpt("..");
    EXPECT_FALSE(QFile::exists(root + "/out/xrep.txt"));
    EXPECT_EQ(obm.client()->state(), 3) << "the run's connection stays for its next steps";
    EXPECT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(obm.client()->state(), 0);
}

// An X report that could not be written whole locally (a full disk) is not
// uploaded: the server keeps the last complete one.
TEST_F(WorkerSrv, ShortXReportFileIsNotUploaded)
{
    // The first upload gives a complete file to compare with; without it an unchanged server could
    // not be told from an empty one.
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadXrpt("..");
    ASSERT_EQ(obm.endFtp(), 0);
    const QByteArray whole = readBytes(root + "/out/xrep.txt");
    ASSERT_TRUE(whole.endsWith("X\r\n"));
    // 20000 characters are well over the 4000 byte limit set below, so the local file cannot be
    // written whole. The limit object lives in its own block and covers just this one unload.
    rep->xbig = QString(20000, 'x');
    {
        z7test::FileSizeLimit full(4000);
        ASSERT_EQ(obm.begFtp("out"), 0);
        w.unloadXrpt("..");
        ASSERT_EQ(obm.endFtp(), 0);
    }
    const QByteArray kept = readBytes(root + "/out/xrep.txt");
    EXPECT_TRUE(kept == whole) << kept.size() << " bytes on the server";
}

// An X report whose building reported an error (an unreadable journal, a
// failed line) is not uploaded: the server keeps the last whole one.
TEST_F(WorkerSrv, XReportWithAnErrorIsNotUploaded)
{
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadXrpt("..");
    ASSERT_EQ(obm.endFtp(), 0);
    const QByteArray whole = readBytes(root + "/out/xrep.txt");
    ASSERT_TRUE(whole.endsWith("X\r\n"));
    // From here the builder returns a bare header with an error, so an upload would show as a file
    // without the "X" line.
    rep->xerr = 1;
    ASSERT_EQ(obm.begFtp("out"), 0);
    w.unloadXrpt("..");
    ASSERT_EQ(obm.endFtp(), 0);
    EXPECT_EQ(readBytes(root + "/out/xrep.txt"), whole);
}

TEST_F(WorkerSrv, ServerKilledDuringUnload)
{
    writeBytes(work.path("/dat/00010004.jrn"), "j4");
    // 8 << 20 is 8388608 characters, so the transfer takes many steps and the poll has time to see
    // it begin.
    rep->big = QString(8 << 20, 'y');
    ASSERT_EQ(obm.begFtp("out"), 0);
    QTimer poll;
    // The timer belongs to this thread, so it fires only because unloadJrns runs an event loop
    // while it waits. A new QFileInfo is made at each tick, so the size is not a cached one, and a
    // missing file counts as 0.
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        // the transfer goes under a ".part" name first
        if (QFileInfo(root + "/out/rep.txt.part").size() > 0 || QFileInfo(root + "/out/rep.txt").size() > 0)
            server.kill();
    });
    poll.start(1);
    w.unloadJrns("..");
    poll.stop();
    ASSERT_EQ(obm.endFtp(), 0);
    // Without the marker the journal still counts as unsent, so the shift is not lost with the
    // connection.
    EXPECT_FALSE(QFile::exists(work.path("/dat/00010004.jro")));
    EXPECT_FALSE(QFile::exists(root + "/out/rep.txt")) << "no half file under the real name";
    // The header and the journal line come on top of the filler, hence strictly more than 8 << 20
    // bytes.
    EXPECT_GT(QFileInfo(work.path("/dat/duskvftp.txt")).size(), 8 << 20) << "the local unload file stays";
}

TEST_F(WorkerSrv, RefusedLoginLoadsAndUnloadsNothing)
{
    ASSERT_TRUE(obm.init("LAN", "kassa", "bad", "пассивный", QString("127.0.0.1:%1").arg(server.port), 5, 1, 5, false, false,
             QString(), true));
    // With a 5 second tick an interval of 1 second gives the period 1 / 5 + 1 = 1, due at the
    // second tick, so the three ticks below do reach a connection attempt.
    link.loadIntervalSec = 1;
    link.jrnIntervalSec = 1;
    link.ftpCheckSec = 5;
    w.init();
    writeBytes(root + "/in/spr.txt", "g");
    writeBytes(root + "/in/sprfl.txt", "");
    writeBytes(work.path("/dat/00010005.jrn"), "j5");
    for (int i = 0; i < 3; ++i)
        w.slTestChangeDirNew();
    EXPECT_TRUE(link.loaded.isEmpty());
    EXPECT_TRUE(QFile::exists(root + "/in/sprfl.txt"));
    EXPECT_FALSE(QFile::exists(root + "/out/rep.txt"));
    EXPECT_FALSE(QFile::exists(work.path("/dat/00010005.jro")));
    EXPECT_TRUE(obm.getLastMsg().startsWith("ОБМЕНФТП. Установка соединения: нет связи. Установка соединения: 4"))
        << obm.getLastMsg();
    // 530 is the FTP reply for a login that was not accepted; it must get through to the message.
    EXPECT_TRUE(obm.getLastMsg().contains("530"));
}

// FIXED: a report of the marks directory load the service did not save
// (an earlier load's left at its name) went to the server as this load's.
TEST_F(WorkerSrv, OnlyAMarksReportThisLoadSavedGoesBack)
{
    MarksDouble dom;
    // Restores the global even when an ASSERT leaves the test early. It is declared after dom and
    // so destroyed before it, which means pdomnom1 never points at a dead object.
    struct Kept {
        DomNom1 *was = pdomnom1;
        ~Kept() { pdomnom1 = was; }
    } kept;
    pdomnom1 = &dom;
    for (const bool saves : {false, true}) {
        dom.saves = saves;
        // Both passes begin with a stale report at the very name the service would use, so the
        // file's existence alone proves nothing.
        ASSERT_TRUE(writeBytes(getTmpDir() + "/mrkchk01.err", "an earlier load"));
        ASSERT_TRUE(writeBytes(root + "/in/mrkchk01.txt", "m1"));
        ASSERT_EQ(obm.begFtp("in"), 0) << obm.getLastMsg();
        w.loadDomMrkSprav("..");
        ASSERT_EQ(obm.endFtp(), 0);
        // The load itself runs in both passes, one entry after the first and two after the second;
        // only the sending of the report differs.
        EXPECT_EQ(dom.loaded.size(), saves ? 2 : 1);
        EXPECT_EQ(QFile::exists(root + "/in/mrkchk01.err"), saves);
        EXPECT_EQ(readBytes(root + "/in/mrkchk01.err"), saves ? QByteArray("this load") : QByteArray()) << saves;
    }
}
