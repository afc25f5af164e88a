// The Korvex journal unloads: into the exchange folder (new, taken and
// untaken files, markers), the back office's requests, the names, and an
// FTP server on the loopback.
#include "journal/ReceiptTestUtil.h"

#include "common/ForeignGround.h"
#include "common/NetObmen.h"
#include "net/Obmen.h"
#include "exchange/DusEgais.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/JrnNames.h"
#include "marking/DomNom1.h"
#include "net/FtpServerProc.h"
#include "settings/XmlParser.h"
#include "support/FailingFs.h"
#include "common/ForeignLimits.h"
#include "common/OwnFiles.h"
#include "support/HostileFolder.h"
#include "support/KillChild.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QTimer>
#include <QTextCodec>

#include <functional>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using namespace z7test;

namespace {

// The link with a step run after each look at the unload file: the moment
// between that look and what follows it.
class Korvex : public DusKorvex
{
public:
    std::function<void()> afterTest;
    bool testUnldFile(const QString &path) override
    {
        const bool taken = DusKorvex::testUnldFile(path);
        if (afterTest)
            afterTest();
        return taken;
    }
};

class KorvexUnld : public ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        if (HasFatalFailure())
            return;
        // the tag words of the descriptions in this registry; kept, the
        // registry refers to them
        new XmlParser();
        openShiftJournal(sa);
        keptSobm = sobmPath;
        sobmPath = obm.path();
        dk.workDir = tmp.path();
        dk.dirUnld = QStringLiteral("out");
        dk.localUnldDir = obm.path() + QStringLiteral("/out");
        dk.fnUnld = QStringLiteral("rep.txt");
        dk.flagUnld = QStringLiteral("repfl.txt");
        ASSERT_TRUE(dk.repJrn.init(0));
        ASSERT_TRUE(dk.repCurJrn.init(0));
        ASSERT_TRUE(dk.repMark.init(0));
        pduskorvex = &dk;
        dk.setFlRabota(true);
        QObject::connect(&dk, &DusKorvex::snBegProcDev, [this](QString t) { labels << QStringLiteral("+") + t; });
        QObject::connect(&dk, &DusKorvex::snEndProcDev, [this](QString t) { labels << QStringLiteral("-") + t; });
    }
    void TearDown() override
    {
        if (ftp)
            obmen = ftp->kept;
        ftp.reset();
        sobmPath = keptSobm;
        sysAdm = nullptr;
        ReceiptTest::TearDown();
    }
    QByteArray kas(const char *op, int type, int nom)
    {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, QDate(2026, 12, 16),
                                QTime(10, 0, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    }
    QByteArray receipt(int nom, int summa)
    {
        return kas("CHEKNACH", 2, nom) + tov(goodsA, 1000, summa) + j().creSum1Rec(QStringLiteral("ITOG"), summa, 0)
               + j().creSum2Rec(QStringLiteral("NAL"), summa, QString(), 0) + kas("CHEKKON", 2, nom);
    }
    QString base(int z) const { return QStringLiteral("0100%1").arg(z, 4, 10, QLatin1Char('0')); }
    void shift(int z, const QByteArray &recs) { ASSERT_TRUE(writeBytes(dat(base(z) + QStringLiteral(".jrn")), recs)); }
    bool marked(int z) const { return QFileInfo::exists(dat(base(z) + QStringLiteral(".jro"))); }
    QString out(const QString &name = QStringLiteral("rep.txt")) const { return obm.path() + QStringLiteral("/out/") + name; }
    int lineCount(const QByteArray &b) const { return b.count("\r\n"); }
    // An FTP server on the loopback with an "out" folder and the transport
    // set to it; the link's unload folder there.
    void startFtp(const QString &quitReply = QString())
    {
        ftp.reset(new Ftp);
        ftp->server.quitReply = quitReply;
        ASSERT_TRUE(QDir(ftp->root.path()).mkdir(QStringLiteral("out")));
        ASSERT_TRUE(ftp->server.start(ftp->root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7")))
            << ftp->server.error.toStdString();
        QFile f(QStringLiteral(":/data/tab/kobmen.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        sa.setKeshFileAttr();
        ftp->kept = obmen;
        obmen = &ftp->transport;
        ASSERT_TRUE(ftp->transport.init());
        const QString par = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
        ASSERT_TRUE(fk.setReprToFile(par, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(ftp->server.port)));
        ASSERT_TRUE(fk.setReprToFile(par, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
        ASSERT_TRUE(fk.setReprToFile(par, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
        ASSERT_TRUE(fk.setReprToFile(par, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:05")));
        ASSERT_TRUE(fk.setReprToFile(par, 0, QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05")));
        ftp->transport.resetTab(QStringLiteral("Параметры FTP"));
        ftp->transport.slFtpAbort(QStringLiteral("test"));
        dk.ftpWorkFn = tmp.path() + QStringLiteral("/duskvftp.txt");
    }
    QString remote(const QString &name = QStringLiteral("rep.txt")) const
    {
        return ftp->root.path() + QStringLiteral("/out/") + name;
    }


    SysAdm sa;
    Korvex dk;
    QTemporaryDir obm, tmp;
    QString keptSobm;
    QStringList labels;
    struct Ftp {
        QTemporaryDir root;
        nettest::FtpServerProc server;
        Obmen transport;
        Obmen *kept = nullptr;
    };
    std::unique_ptr<Ftp> ftp;
};

TEST_F(KorvexUnld, NewJournalsGoToTheFolderAndAreMarked)
{
    shift(1, receipt(1, 1000));
    shift(2, receipt(1, 2000) + receipt(2, 3000));
    EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:Лок.ВЖ"), QStringLiteral("-Vrx:Лок.ВЖ")}));
    const QByteArray first = readBytes(out());
    EXPECT_TRUE(first.startsWith("#\r\n1\r\n1\r\n")) << first.constData();
    EXPECT_EQ(dk.reportNo, 1);
    // each receipt: goods, payment, end and total lines, numbered per journal
    EXPECT_EQ(lineCount(first), 3 + 4 * 3);
    EXPECT_TRUE(first.contains("\r\n10000;16.12.2026;10:00:00;11;01;1;3;")) << first.constData();
    EXPECT_TRUE(first.contains("\r\n20000;")) << first.constData();
    EXPECT_TRUE(marked(1) && marked(2));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("rep.txt.part"))));

    // nothing new: the untaken file stays as it is
    EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 0);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("нет невыгруженных журналов"))) << dk.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(out()), first);

    // a new journal follows the untaken lines byte for byte, without a header
    shift(3, receipt(1, 4000));
    EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 0);
    const QByteArray added = readBytes(out());
    EXPECT_TRUE(added.startsWith(first));
    EXPECT_EQ(lineCount(added), lineCount(first) + 4);
    EXPECT_TRUE(marked(3));

    // a taken file is replaced by a new one with the next report number
    QByteArray taken = added;
    taken[0] = '@';
    ASSERT_TRUE(writeBytes(out(), taken));
    shift(4, receipt(1, 5000));
    EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 0);
    EXPECT_TRUE(readBytes(out()).startsWith("#\r\n1\r\n2\r\n")) << readBytes(out()).constData();
    EXPECT_EQ(lineCount(readBytes(out())), 3 + 4);
}

// Unloading all journals again drops their markers only once the folder is
// there: a run with nowhere to go leaves the journals sent before marked.
TEST_F(KorvexUnld, AllJournalsWithNoFolderKeepTheirMarkers)
{
    shift(1, receipt(1, 1000));
    shift(2, receipt(1, 2000));
    ASSERT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    ASSERT_TRUE(marked(1) && marked(2));
    ASSERT_TRUE(QDir(out(QString())).removeRecursively());
    ASSERT_TRUE(writeBytes(obm.path() + QStringLiteral("/out"), "not a folder"));

    EXPECT_EQ(dk.luPutAllSmenJrn(QStringLiteral("Лок")), 1);
    EXPECT_TRUE(marked(1) && marked(2));

    ASSERT_TRUE(QFile::remove(obm.path() + QStringLiteral("/out")));
    EXPECT_EQ(dk.luPutAllSmenJrn(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(readBytes(out()).contains("\r\n10000;")) << readBytes(out()).constData();
    EXPECT_TRUE(readBytes(out()).contains("\r\n20000;")) << readBytes(out()).constData();
    EXPECT_TRUE(marked(1) && marked(2));
}

// The back office takes the untaken file while new journals are written for
// it: its mark goes in place, so the file keeps its size and, within the
// same second, its time. The run is refused and the mark stays.
TEST_F(KorvexUnld, AFileTakenDuringTheUnloadKeepsTheBackOfficesMark)
{
    struct Exchange {
        const QString kept = ForeignGround::exchangeFolder();
        explicit Exchange(const QString &folder) { ForeignGround::setExchangeFolder(folder); }
        ~Exchange() { ForeignGround::setExchangeFolder(kept); }
    } exchange(obm.path());
    shift(1, receipt(1, 1000));
    ASSERT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    QByteArray taken = readBytes(out());
    ASSERT_TRUE(taken.startsWith('#'));
    taken[0] = '@';
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(out()).constData(), &st), 0);
    shift(2, receipt(1, 2000));
    // at the first events the unload lets through, after it read the file
    bool marked2 = false, took = false;
    QTimer::singleShot(0, [&] {
        marked2 = marked(2);
        QFile f(out());
        const timespec t[2] = {st.st_atim, st.st_mtim};
        took = f.open(QIODevice::ReadWrite) && f.write(taken) == taken.size() && f.flush()
               && ::futimens(f.handle(), t) == 0;
    });
    EXPECT_NE(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 0);
    ASSERT_TRUE(took);
    ASSERT_FALSE(marked2);
    EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("файл выгрузки изменился"))) << dk.getMsgText().toStdString();
    EXPECT_EQ(readBytes(out()), taken);
    EXPECT_FALSE(marked(2));
}

// The exchange folder belongs to the FTP account: an unload folder there that
// is a link is refused (its target keeps its rights and gets no file), and a
// link planted at the unload file's name is replaced, not written through.
TEST_F(KorvexUnld, LinksPlantedInTheUnloadFolderLeadNowhere)
{
    shift(1, receipt(1, 1000));
    QTemporaryDir priv;
    ASSERT_TRUE(QFile::setPermissions(priv.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::link(priv.path(), obm.path() + QStringLiteral("/out")));
    EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 1);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("ссылка"))) << dk.getLastMsg().toStdString();
    EXPECT_EQ(QFileInfo(priv.path()).permissions() & 0x0077, 0);
    EXPECT_TRUE(QDir(priv.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(marked(1));

    ASSERT_TRUE(QFile::remove(obm.path() + QStringLiteral("/out")));
    ASSERT_TRUE(QDir(obm.path()).mkdir(QStringLiteral("out")));
    ASSERT_TRUE(writeBytes(priv.path() + QStringLiteral("/users.txt"), "5555"));
    ASSERT_TRUE(QFile::link(priv.path() + QStringLiteral("/users.txt"), out()));
    ASSERT_TRUE(QFile::link(priv.path() + QStringLiteral("/part.txt"), out(QStringLiteral("rep.txt.part"))));
    EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    EXPECT_FALSE(QFileInfo(out()).isSymLink());
    EXPECT_TRUE(readBytes(out()).startsWith("#\r\n1\r\n")) << readBytes(out()).constData();
    EXPECT_EQ(readBytes(priv.path() + QStringLiteral("/users.txt")), QByteArray("5555"));
    EXPECT_FALSE(QFileInfo::exists(priv.path() + QStringLiteral("/part.txt")));
    EXPECT_TRUE(marked(1));

    // the load folder the same
    dk.dirLoad = QStringLiteral("in");
    dk.fnLoad = QStringLiteral("users.txt");
    ASSERT_TRUE(QFile::link(priv.path(), obm.path() + QStringLiteral("/in")));
    dk.lastMsgClear();
    EXPECT_EQ(dk.luGetSprav(QStringLiteral("Лок")), 1);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("ссылка"))) << dk.getLastMsg().toStdString();
    EXPECT_EQ(QFileInfo(priv.path()).permissions() & 0x0077, 0);
    EXPECT_EQ(readBytes(priv.path() + QStringLiteral("/users.txt")), QByteArray("5555"));
}

// A full disk leaves the untaken file as it was and marks nothing; a cancel
// after the first journal sends that one and marks it.
TEST_F(KorvexUnld, DiskFullAndCancel)
{
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    const QByteArray old("#\r\n1\r\n7\r\nold;\r\n");
    ASSERT_TRUE(writeBytes(out(), old));
    shift(1, receipt(1, 1000));
    {
        FileSizeLimit full(old.size() + 10);
        EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 1);
    }
    EXPECT_EQ(readBytes(out()), old);
    EXPECT_FALSE(marked(1));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("rep.txt.part"))));

    shift(2, receipt(1, 2000));
    shift(3, receipt(1, 3000));
    QFile::remove(out());
    QTimer::singleShot(0, [this] { dk.slOtmena(); });
    EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), 1);
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2) || marked(3));
    EXPECT_TRUE(readBytes(out()).contains("\r\n10000;")) << readBytes(out()).constData();
    EXPECT_FALSE(readBytes(out()).contains("\r\n20000;"));
}

// A journal whose marker is not made goes again with the next run: the run
// says so. On foreign ground a link at the marker's name is replaced, never
// written through.
TEST_F(KorvexUnld, AMarkerNotMadeIsTheRunsFailure)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.path() + QStringLiteral("/planted");
    const QString jro = dat(base(1) + QStringLiteral(".jro"));
    const struct {
        const char *what;
        bool foreign; // the journal folder named as a stick's
        std::function<bool()> lay;
        int rez;
    } cases[] = {
        {"a folder at the marker's name", false, [&] { return QDir().mkdir(jro); }, 1},
        {"a dangling link on foreign ground", true, [&] { return QFile::link(target, jro); }, 0},
    };
    struct Sticks {
        QStringList kept = ForeignGround::foreignFolders().mid(ForeignGround::exchangeFolder().isEmpty() ? 0 : 1);
        ~Sticks() { ForeignGround::setStickFolders(kept); }
    } sticks;
    shift(1, receipt(1, 1000));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ForeignGround::setStickFolders(c.foreign ? QStringList{dat(QString())} : QStringList());
        ASSERT_TRUE(QDir(jro).removeRecursively() && !QFileInfo::exists(jro));
        ASSERT_TRUE(!QFileInfo::exists(out()) || QFile::remove(out()));
        ASSERT_TRUE(c.lay());
        dk.lastMsgClear();
        EXPECT_EQ(dk.luPutUnldSmenJrn(QStringLiteral("Лок")), c.rez) << dk.getMsgText().toStdString();
        EXPECT_TRUE(readBytes(out()).contains("\r\n10000;")) << readBytes(out()).constData();
        EXPECT_EQ(dk.getMsgText().contains(QStringLiteral("не создан маркер")), c.rez != 0) << dk.getMsgText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QFileInfo(jro).isFile() && !QFileInfo(jro).isSymLink(), c.rez == 0);
    }
}

// Several journals for the FTP worker: numbered per journal, an unreadable
// one left out and flagged; the X report of the current shift.
TEST_F(KorvexUnld, JournalsOfTheWorkerAndTheXReport)
{
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("01010005.jrn")), receipt(1, 1000)));
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("01010006.jrn")), receipt(1, 2000)));
    QList<ParaZI> done{ParaZI(5, 1), ParaZI(6, 1), ParaZI(7, 0)};
    int reportNo = 9, err = -1;
    const QString text = dk.repJrn.creStrJrnRpt(done, &done, &reportNo, &err);
    EXPECT_EQ(reportNo, 10);
    EXPECT_TRUE(text.startsWith(QStringLiteral("#\r\n1\r\n10\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n1050000;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n1060000;"))) << text.toStdString();
    EXPECT_EQ(done, (QList<ParaZI>{ParaZI(5, 1), ParaZI(6, 1), ParaZI(-1, 0)}));
    EXPECT_EQ(dk.repJrn.getLastMsg(), QStringLiteral("Tellor Korvex. Выгрузка журнала смены, не открыт журнал смены 7, индекс 0."));

    // the X report: the number given, nothing stored, numbered from 0
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.jrn")), receipt(3, 1000)));
    dk.reportNo = 4;
    const QString x = dk.repJrn.creStrXrpt(4, &err);
    EXPECT_EQ(err, 0);
    EXPECT_TRUE(x.startsWith(QStringLiteral("#\r\n1\r\n4\r\n0;"))) << x.toStdString();
    EXPECT_EQ(dk.reportNo, 4);
    // a second X unload without new records does nothing
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    EXPECT_EQ(dk.luPutXrpt(), 0);
    const QString xf = dk.xrptFile();
    EXPECT_TRUE(QFileInfo::exists(xf)) << xf.toStdString();
    QFile::remove(xf);
    EXPECT_EQ(dk.luPutXrpt(), 0);
    EXPECT_FALSE(QFileInfo::exists(xf));
}

// The X report of the current shift: none yet is a report of no sales; a
// journal that is there and cannot be read is an error, not a report of no
// sales (it would replace the last whole one on the server).
TEST_F(KorvexUnld, XReportOfAnUnreadableJournal)
{
    struct Case {
        const char *name;
        QByteArray journal; // empty: no journal
        bool error;
    };
    const QByteArray whole = receipt(3, 1000);
    const Case cases[] = {
        {"no shift", QByteArray(), false},
        {"whole records", whole, false},
        {"a cut record", whole + QByteArray(7, 'x'), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dat(QStringLiteral("pkm.jrn")));
        if (!c.journal.isEmpty()) {
            ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.jrn")), c.journal));
        }
        int err = -1;
        const QString x = dk.repJrn.creStrXrpt(4, &err);
        EXPECT_EQ(err != 0, c.error) << err;
        EXPECT_TRUE(x.startsWith(QStringLiteral("#\r\n1\r\n4\r\n"))) << x.toStdString();
        if (c.error) {
            EXPECT_EQ(dk.repJrn.getLastMsg(),
                      QStringLiteral("Tellor Korvex. Выгрузка X-отчёта, не прочитан журнал текущей смены."));
        }
    }
}

// An X report that did not reach the server is sent by the next call, with
// no new sale in between.
TEST_F(KorvexUnld, FailedXReportUploadIsSentAgain)
{
    startFtp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.jrn")), receipt(3, 1000)));
    const QString xname = QFileInfo(dk.xrptFile()).fileName();
    ASSERT_TRUE(QDir(ftp->root.path() + QStringLiteral("/out")).removeRecursively()); // no unload folder: the connection fails
    EXPECT_EQ(dk.vigrXrpt(), 1);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Выгрузка X-отчёта: ошибка при соединении."))) << dk.getLastMsg().toStdString();
    ASSERT_TRUE(QDir(ftp->root.path()).mkdir(QStringLiteral("out")));
    EXPECT_EQ(dk.vigrXrpt(), 0) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(readBytes(remote(xname)).startsWith("#\r\n1\r\n")) << xname.toStdString();
    // sent: the next call without a new sale sends nothing
    ASSERT_TRUE(QFile::remove(remote(xname)));
    EXPECT_EQ(dk.vigrXrpt(), 0);
    EXPECT_FALSE(QFileInfo::exists(remote(xname)));
}

// The child of the kill test: the exchange folder is the shared one; it
// unloads one new journal after another into the untaken file until it is
// killed. It writes its work folder and then "S".
TEST_F(KorvexUnld, CutChildLoop)
{
    const QString shared = qEnvironmentVariable("Z7_KORVEX_UNLD_CUT_DIR");
    if (shared.isEmpty())
        GTEST_SKIP() << "run by KorvexUnld.UntakenFileStaysWholeWhenKilled";
    sobmPath = shared;
    dk.localUnldDir = shared + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(out(QString()).replace(obm.path(), shared)));
    ASSERT_TRUE(writeBytes(shared + QStringLiteral("/work"), work.path().toUtf8()));
    ASSERT_TRUE(writeBytes(shared + QStringLiteral("/progress"), "S\n"));
    for (int z = 1; z < 9999; ++z) {
        QByteArray recs;
        for (int k = 1; k <= 40; ++k)
            recs += receipt(k, 1000 + k);
        shift(z, recs);
        dk.setFlRabota(true);
        static_cast<void>(dk.luPutUnldSmenJrn(QStringLiteral("Лок"))); // cut at any moment: the parent judges what is left
    }
}

// A kill at any moment leaves the untaken file as it was followed by whole
// journals, and every journal marked as sent is in it.
TEST_F(KorvexUnld, UntakenFileStaysWholeWhenKilled)
{
    const int trials = killTrials("Z7_KORVEX_CUT_TRIALS", 4);
    QRandomGenerator rng(20261219);
    const QByteArray old("#\r\n1\r\n7\r\nold;\r\n");
    int sent = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        QTemporaryDir shared;
        ASSERT_TRUE(QDir().mkpath(shared.filePath(QStringLiteral("out"))));
        const QString file = shared.filePath(QStringLiteral("out/rep.txt"));
        ASSERT_TRUE(writeBytes(file, old));
        ASSERT_TRUE(killChildLater(QStringLiteral("KorvexUnld.CutChildLoop"), "Z7_KORVEX_UNLD_CUT_DIR", shared.path(),
                                   shared.filePath(QStringLiteral("progress")), rng.bounded(1000, 300000)));
        const QString childWork = QString::fromUtf8(readBytes(shared.filePath(QStringLiteral("work"))));
        const QByteArray text = readBytes(file);
        ASSERT_TRUE(text.startsWith(old)) << text.left(200).constData();
        QMap<int, int> perZ;
        for (const QByteArray &l : text.mid(old.size()).split('\n')) {
            if (l.isEmpty())
                continue;
            ASSERT_TRUE(l.endsWith(";\r")) << l.constData();
            perZ[l.left(l.indexOf(';')).toLongLong() / 10000]++;
        }
        sent += perZ.size();
        for (auto it = perZ.cbegin(); it != perZ.cend(); ++it)
            EXPECT_EQ(it.value(), 40 * 4) << "journal " << it.key() << " whole";
        for (int z = 1; z < 9999; ++z) {
            if (!QFileInfo::exists(childWork + QStringLiteral("/dat/") + base(z) + QStringLiteral(".jro")))
                break;
            EXPECT_TRUE(perZ.contains(z)) << "marked journal " << z << " is in the file";
        }
        if (childWork.startsWith(QDir::tempPath()) && childWork.size() > QDir::tempPath().size() + 4)
            QDir(childWork).removeRecursively();
    }
    EXPECT_GT(sent, 0) << "the children unloaded something before they were killed";
}

TEST_F(KorvexUnld, RequestsOfTheBackOffice)
{
    const QString flag = tmp.path() + QStringLiteral("/repfl.txt");
    lastFrStat.lastShift = 40;
    const struct {
        const char *text;
        int unldFlagEmpty;
        int rez;
        const char *msg;
    } cases[] = {{"n\r\n", 0, 1, ""},
                 {"all\r\n", 0, 1, ""},
                 {"s\r\n5;7\r\n", 0, 1, ""},
                 {"s\r\n;\r\n", 0, 1, ""},
                 {"s\r\n5\r\n", 0, 0, ""},
                 {"s\r\nx;7\r\n", 0, 0, ""},
                 {"s\r\n41;41\r\n", 0, 1, ""},
                 {"c\r\n12;\r\n", 0, 2, ""},
                 {"c\r\n", 0, 0, ""},
                 {"", 0, 0, "Пустой файл-флаг."},
                 {"", 1, 1, ""},
                 {"", 2, 1, ""},
                 {"q\r\n", 0, 0, "Недопустимый оператор файла-флага."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.unldFlagEmpty));
        ASSERT_TRUE(writeBytes(flag, c.text));
        dk.unldFlagEmpty = c.unldFlagEmpty;
        dk.lastMsgClear();
        EXPECT_EQ(dk.flagToJrn(flag), c.rez);
        const QString msg = QString::fromUtf8(c.msg);
        if (!msg.isEmpty())
            EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Обмен. Ошибки при операциях с файлами."));
        else
            EXPECT_TRUE(dk.getLastMsg().isEmpty()) << dk.getLastMsg().toStdString();
    }
    // the current shift alone for its own number; receipts 12 to the end
    ASSERT_TRUE(writeBytes(flag, "s\r\n41;41\r\n"));
    ASSERT_EQ(dk.flagToJrn(flag), 1);   // 1: journals listed
    EXPECT_EQ(dk.unldJrns, QList<ParaZI>{ParaZI(0, 0)});
    ASSERT_TRUE(writeBytes(flag, "c\r\n12;\r\n"));
    ASSERT_EQ(dk.flagToJrn(flag), 2);   // 2: a receipt range
    EXPECT_EQ(dk.rcptRange.z, 12);
    EXPECT_EQ(dk.rcptRange.i, 1999999999);
}

TEST_F(KorvexUnld, StarNumbersAndNames)
{
    dk.reportNo = 41;
    const QList<ParaZI> list{ParaZI(23, 0), ParaZI(24, 1)};
    EXPECT_EQ(dk.getStarNom(list), 42);
    dk.starNomMode = 1;
    EXPECT_EQ(dk.getStarNom(list), 23);
    dk.starNomMode = 2;
    EXPECT_EQ(dk.getStarNom(list), 10024);
    EXPECT_EQ(dk.getStarNomCurZ(), 0);
    dk.starNomMode = 0;
    dk.reportNo = 32767;
    EXPECT_EQ(dk.getStarNom(QList<ParaZI>()), 1);
}

TEST_F(KorvexUnld, ReceiptsOfTheCurrentShiftOnRequest)
{
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.jrn")), receipt(11, 1000) + receipt(12, 2000) + receipt(13, 3000)));
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("repfl.txt")), "c\r\n12;\r\n"));
    // an untaken file keeps its lines; the receipts follow them
    ASSERT_TRUE(writeBytes(out(), "#\r\n1\r\n7\r\nold;\r\n"));
    EXPECT_EQ(dk.luPutFlagSmenJrn(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(dk.getLastMsg().endsWith(QStringLiteral("Чеки 12-1999999999 выгружены."))) << dk.getLastMsg().toStdString();
    const QByteArray text = readBytes(out());
    EXPECT_TRUE(text.startsWith("#\r\n1\r\n7\r\nold;\r\n")) << text.constData();
    EXPECT_EQ(lineCount(text), 4 + 2 * 4);
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("repfl.txt"))));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:Лок.ВФЖ"), QStringLiteral("-Vrx:Лок.ВФЖ")}));
}

// An excise mark after every goods line of a receipt.
struct MarkedGoods : DusEgais {
    bool deskActive() const override { return true; }
    BinFldDsr *alkField() const override { return nullptr; }
    int kraOtdel() const override { return 0; }
    int pivOtdel() const override { return 0; }
    bool pivControl() const override { return false; }
    QTime saleFrom(bool) const override { return QTime(); }
    QTime saleTo(bool) const override { return QTime(); }
    QString getAlkParmFromSpravTov(QByteArray *) const override { return QString(); }
    QString egaisMarka(JrnCurCh *, int) override { return QStringLiteral("22N00001"); }
};

// An unload file the folder's root will not read (here one with a second
// name) keeps its lines: neither the requested receipts after an untaken
// file nor a journal's marks after its lines are written over lines that
// were not read.
TEST_F(KorvexUnld, LinesThatWereNotReadAreNeverWrittenOver)
{
    // the exchange folder is foreign ground, as the start-up names it
    const QString keptRoot = ForeignGround::exchangeFolder();
    ForeignGround::setExchangeFolder(obm.path());
    auto secondName = [this](const QString &file) {
        return ::link(QFile::encodeName(file).constData(), QFile::encodeName(out(QStringLiteral("second.txt"))).constData()) == 0;
    };
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.jrn")), receipt(11, 1000) + receipt(12, 2000)));
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("repfl.txt")), "c\r\n12;\r\n"));
    const QByteArray untaken("#\r\n1\r\n7\r\nold;\r\n");
    ASSERT_TRUE(writeBytes(out(), untaken));
    ASSERT_TRUE(secondName(out()));
    EXPECT_EQ(dk.luPutFlagSmenJrn(QStringLiteral("Лок")), 1);
    EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("не открыт файл выгрузки"))) << dk.getMsgText().toStdString();
    EXPECT_EQ(readBytes(out()), untaken);
    ASSERT_TRUE(QFile::remove(out()) && QFile::remove(out(QStringLiteral("second.txt"))));

    static MarkedGoods marks;
    struct Installed {
        DusEgais::Source kept = DusEgais::install([]() -> DusEgais * { return &marks; });
        ~Installed() { DusEgais::install(kept); }
    } installed;
    shift(3, receipt(1, 1000));
    ASSERT_EQ(dk.luPutOneSmenJrn(base(3) + QStringLiteral(".jrn")), 0) << dk.getLastMsg().toStdString();
    const QStringList files = QDir(out(QString())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QByteArray lines = readBytes(out(files.at(0)));
    // the marks follow the lines of a file that was read
    ASSERT_EQ(dk.luPutOneSmenJrnMarki(base(3) + QStringLiteral(".jrn")), 0) << dk.getLastMsg().toStdString();
    const QByteArray marked = readBytes(out(files.at(0)));
    ASSERT_TRUE(marked.startsWith(lines) && marked.contains("22N00001")) << marked.constData();
    ASSERT_TRUE(writeBytes(out(files.at(0)), lines));
    ASSERT_TRUE(secondName(out(files.at(0))));
    EXPECT_NE(dk.luPutOneSmenJrnMarki(base(3) + QStringLiteral(".jrn")), 0);
    EXPECT_EQ(readBytes(out(files.at(0))), lines);
    ForeignGround::setExchangeFolder(keptRoot);
}

// The back office takes a journal's file while the journal's marks are
// built for it: they are not written over its mark.
TEST_F(KorvexUnld, MarksAfterAFileTakenMeanwhileAreRefused)
{
    struct TakingGoods : MarkedGoods {
        std::function<void()> step; // run once, at the first mark asked for
        QString egaisMarka(JrnCurCh *c, int i) override
        {
            if (step)
                std::exchange(step, nullptr)();
            return MarkedGoods::egaisMarka(c, i);
        }
    };
    static TakingGoods marks;
    struct Installed {
        DusEgais::Source kept = DusEgais::install([]() -> DusEgais * { return &marks; });
        ~Installed()
        {
            DusEgais::install(kept);
            marks.step = nullptr;
        }
    } installed;
    shift(3, receipt(1, 1000));
    ASSERT_EQ(dk.luPutOneSmenJrn(base(3) + QStringLiteral(".jrn")), 0) << dk.getLastMsg().toStdString();
    const QStringList files = QDir(out(QString())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString file = out(files.at(0));
    QByteArray taken = readBytes(file);
    ASSERT_TRUE(taken.startsWith('#')) << taken.constData();
    taken[0] = '@';
    bool took = false;
    marks.step = [&] { took = writeBytes(file, taken); };
    dk.lastMsgClear();
    EXPECT_NE(dk.luPutOneSmenJrnMarki(base(3) + QStringLiteral(".jrn")), 0);
    ASSERT_TRUE(took);
    EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("файл выгрузки изменился"))) << dk.getMsgText().toStdString();
    EXPECT_EQ(readBytes(file), taken);
}

// The unload unasked (the shift's, the watcher's) leaves a file the back
// office has not taken as it is: it may be reading it, and would mark
// lines taken it never read, or lose its mark on the file replaced and read
// its lines twice. The journals wait, unmarked, and go in a file of their
// own once the back office has taken it.
TEST_F(KorvexUnld, TheUnaskedUnloadLeavesAFileTheBackOfficeHasNotTaken)
{
    shift(1, receipt(1, 1000));
    ASSERT_EQ(dk.luPutUnldSmenJrnSmen(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    ASSERT_TRUE(dk.creUnldFlag());
    ASSERT_TRUE(marked(1));
    const QByteArray first = readBytes(out());
    ASSERT_TRUE(first.startsWith("#\r\n1\r\n1\r\n")) << first.constData();
    shift(2, receipt(1, 2000));
    dk.lastMsgClear();
    EXPECT_EQ(dk.luPutUnldSmenJrnSmen(QStringLiteral("Лок")), 14);
    EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("файл выгрузки не обработан"))) << dk.getMsgText().toStdString();
    EXPECT_EQ(readBytes(out()), first);
    EXPECT_FALSE(marked(2));
    QByteArray taken = first;
    taken[0] = '@';
    ASSERT_TRUE(writeBytes(out(), taken));
    EXPECT_EQ(dk.luPutUnldSmenJrnSmen(QStringLiteral("Лок")), 0) << dk.getLastMsg().toStdString();
    ASSERT_TRUE(dk.creUnldFlag());
    const QByteArray second = readBytes(out());
    EXPECT_TRUE(second.startsWith("#\r\n1\r\n2\r\n")) << second.constData();
    EXPECT_TRUE(second.contains("\r\n20000;")) << second.constData();
    EXPECT_FALSE(second.contains("\r\n10000;")) << second.constData();
    EXPECT_TRUE(marked(2));
}

// The unload folder made hostile: the back office's request flag and an
// untaken unload file are read below the folder's root only; a pipe planted
// at their names holds no unload (and no desk) on it.
TEST_F(KorvexUnld, HostileUnloadFolder)
{
    ForeignGround::setExchangeFolder(obm.path());
    QTemporaryDir outside;
    z7test::HostileFolder h({obm.path()}, outside.path());
    const QByteArray untaken("#\r\n1\r\n7\r\nold;\r\n");
    auto lay = [&](const char *flag) {
        QDir().mkpath(out(QString()));
        QFile::remove(dat(base(1) + QStringLiteral(".jro")));
        writeBytes(out(), untaken);
        if (flag)
            writeBytes(out(QStringLiteral("repfl.txt")), flag);
    };
    shift(1, receipt(1, 1000));
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.jrn")), receipt(11, 1000) + receipt(12, 2000)));
    auto kept = [&] { return readBytes(out()).startsWith(untaken) && readBytes(out()).size() > untaken.size(); };
    // the flag and the untaken unload file are read whole
    const auto op = [&](const QString &name, const char *flag, std::function<bool()> run) {
        z7test::HostileFolder::Op o{name, [&, flag] { lay(flag); }, std::move(run)};
        o.reads = QStringList{QStringLiteral("out/*")};
        o.told = [&] { return dk.getMsgText(); };
        o.toldInLog = true;
        return o;
    };
    h.check(op(QStringLiteral("выгрузка Korvex по флагу"), "n\r\n",
               [&] { return dk.luPutFlagSmenJrn(QStringLiteral("Лок")) == 0 && kept() && marked(1); }));
    h.check(op(QStringLiteral("выгрузка Korvex чеков по флагу"), "c\r\n12;\r\n",
               [&] { return dk.luPutFlagSmenJrn(QStringLiteral("Лок")) == 0 && kept(); }));
    // unasked, the run leaves the untaken file as it is (a plain file only
    // read back: a pipe planted there would hold the test)
    h.check(op(QStringLiteral("выгрузка Korvex по концу смены"), nullptr, [&] {
        const bool left = dk.luPutUnldSmenJrnSmen(QStringLiteral("Лок")) == 14 && !marked(1);
        const QFileInfo f(out());
        return left && f.isFile() && !f.isSymLink() && readBytes(out()) == untaken;
    }));
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
    EXPECT_GT(h.runs, 0);
}

// The unload folder swapped for a link out of the exchange folder after the
// taken unload file was looked at: neither the file nor the back office's
// flag out there is removed; the run says so.
TEST_F(KorvexUnld, AFolderSwappedForALinkLeadsNoRemoveOutside)
{
    ForeignGround::setExchangeFolder(obm.path());
    const QByteArray taken("@\r\n1\r\n7\r\nold;\r\n");
    const QString outDir = obm.path() + QStringLiteral("/out");
    const struct {
        const char *flag;
        int swapAt; // the look at the unload file after which the folder is swapped
    } cases[] = {{"c\r\n12;\r\n", 1}, {"n\r\n", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flag);
        QTemporaryDir outside;
        ASSERT_TRUE(outside.isValid());
        const QString outRep = outside.path() + QStringLiteral("/rep.txt");
        const QString outFlag = outside.path() + QStringLiteral("/repfl.txt");
        ASSERT_TRUE(writeBytes(outRep, taken) && writeBytes(outFlag, c.flag));
        if (QFileInfo(outDir).isSymLink()) {
            ASSERT_TRUE(QFile::remove(outDir));
        }
        ASSERT_TRUE(QDir(obm.path() + QStringLiteral("/real")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(out(QString())));
        ASSERT_TRUE(writeBytes(out(), taken) && writeBytes(out(QStringLiteral("repfl.txt")), c.flag));
        int looks = 0;
        bool swapped = false;
        dk.afterTest = [&] {
            if (++looks == c.swapAt)
                swapped = QDir(obm.path()).rename(QStringLiteral("out"), QStringLiteral("real"))
                          && QFile::link(outside.path(), outDir);
        };
        dk.lastMsgClear();
        EXPECT_EQ(dk.luPutFlagSmenJrn(QStringLiteral("Лок")), 14);
        dk.afterTest = nullptr;
        ASSERT_TRUE(swapped);
        EXPECT_EQ(readBytes(outRep), taken);
        EXPECT_EQ(readBytes(outFlag), QByteArray(c.flag));
        EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("файл выгрузки не удалён"))) << dk.getMsgText().toStdString();
        EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("флаг не удалён"))) << dk.getMsgText().toStdString();
    }
}

TEST_F(KorvexUnld, FtpUploadWholeAndRemoteFileRules)
{
    startFtp();
    if (HasFatalFailure())
        return;
    const QString remote = this->remote();

    shift(1, receipt(1, 1000));
    EXPECT_EQ(dk.ftpPutUnldSmenJrn(), 0) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(readBytes(remote).startsWith("#\r\n1\r\n1\r\n")) << readBytes(remote).constData();
    EXPECT_FALSE(QFileInfo::exists(remote + QStringLiteral(".part")));
    EXPECT_TRUE(marked(1));

    // an untaken remote file with "не выгружать": nothing goes, nothing is marked
    shift(2, receipt(1, 2000));
    EXPECT_EQ(dk.ftpPutUnldSmenJrn(), 1);
    EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("Выгрузка: есть файл."))) << dk.getLastMsg().toStdString();
    EXPECT_FALSE(marked(2));
    // taken, with "выгрузить если обработан": removed and replaced
    QByteArray taken = readBytes(remote);
    taken[0] = '@';
    ASSERT_TRUE(writeBytes(remote, taken));
    dk.unldIfExists = 1;
    EXPECT_EQ(dk.ftpPutUnldSmenJrn(), 0) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(readBytes(remote).startsWith("#\r\n1\r\n2\r\n"));
    EXPECT_TRUE(marked(2));

    // the exchange slot held elsewhere
    ASSERT_TRUE(ftpNetObmenBeg(QStringLiteral("other")));
    dk.lastMsgClear();
    EXPECT_EQ(dk.begDkvFtp(QStringLiteral("Tellor Korvex"), QStringLiteral("Выгрузка")), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. Выгрузка: идёт обмен по ФТП. Повторите позже."));
    dk.lastMsgClear();
    EXPECT_EQ(dk.begDkvFtp(QStringLiteral("Tellor Korvex"), QString()), 1);
    EXPECT_TRUE(dk.getLastMsg().isEmpty());
    ASSERT_TRUE(ftpNetObmenEnd(QStringLiteral("other")));
}

// A request the link refuses goes back as the flag's ".err": the request
// then the reasons, in Windows-1251; nothing is unloaded or marked.
TEST_F(KorvexUnld, RefusedFtpRequestAnswersWithErr)
{
    startFtp();
    if (HasFatalFailure())
        return;
    shift(1, receipt(1, 1000));
    ASSERT_TRUE(writeBytes(remote(QStringLiteral("repfl.txt")), "q\r\n"));
    EXPECT_EQ(dk.ftpPutFlagSmenJrn(), 1);
    const QString err = QTextCodec::codecForName("Windows-1251")->toUnicode(readBytes(remote(QStringLiteral("repfl.txt.err"))));
    EXPECT_TRUE(err.startsWith(QStringLiteral("q\r\n\r\n"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Недопустимый оператор файла-флага."))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("repfl.txt"))));
    EXPECT_FALSE(QFileInfo::exists(remote()));
    EXPECT_FALSE(marked(1));
}

// Files sent from a list: a name with its marker already there is skipped,
// a sent one gets its marker (or, without a marker kind, leaves the
// folder); a name with a path is never sent.
TEST_F(KorvexUnld, ListUploadMarkers)
{
    startFtp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("a.txt")), "a"));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("b.txt")), "b"));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("b.txo")), ""));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("c.jsn")), "c"));
    ASSERT_TRUE(writeBytes(obm.path() + QStringLiteral("/d.txt"), "d"));
    EXPECT_EQ(dk.vigrListFn({QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("../d.txt")}, QStringLiteral(".txt"),
                            QStringLiteral(".txo")),
              0)
        << dk.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(remote(QStringLiteral("a.txt"))), QByteArray("a"));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("a.txo"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("a.txt"))));
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("b.txt"))));
    EXPECT_FALSE(QFileInfo::exists(ftp->root.path() + QStringLiteral("/d.txt")));
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("d.txt"))));
    EXPECT_EQ(dk.vigrListFn({QStringLiteral("c.jsn")}, QString(), QString()), 0);
    EXPECT_EQ(readBytes(remote(QStringLiteral("c.jsn"))), QByteArray("c"));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("c.jsn"))));
    // from another folder, the unload folder left as it is
    QTemporaryDir other;
    ASSERT_TRUE(writeBytes(other.filePath(QStringLiteral("e.jsoo")), "e"));
    EXPECT_EQ(dk.vigrListFn({QStringLiteral("e.jsoo")}, QString(), QString(), other.path()), 0);
    EXPECT_EQ(readBytes(remote(QStringLiteral("e.jsoo"))), QByteArray("e"));
    EXPECT_EQ(dk.localUnldDir, obm.path() + QStringLiteral("/out"));
}

// The questionnaires sent once, all of them again on request; the bonus
// files only with the link's own cards; the mark-check service's unload
// files sent from the data folder with their
// markers, the unload folder left as it is.
TEST_F(KorvexUnld, QuestionnairesAndMarkFilesOverFtp)
{
    startFtp();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("anketa1.txt")), "q1"));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("anketa1.txo")), ""));
    EXPECT_EQ(dk.vigrAnketa(), 0);
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("anketa1.txt"))));
    EXPECT_EQ(dk.vigrAnketaVse(), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(remote(QStringLiteral("anketa1.txt"))), QByteArray("q1"));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("anketa1.txo"))));

    class MarkFiles : public DomNom1
    {
    public:
        QStringList getVigrFiltrs() const override { return {QStringLiteral("*.mrk.out.json")}; }
    };
    // the bonus files go only while the link keeps its own cards
    ASSERT_TRUE(writeBytes(out(QStringLiteral("01-5-3.bon")), "b1"));
    EXPECT_EQ(dk.vigrBonus(), 0);
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("01-5-3.bon"))));
    QFile kd(QStringLiteral(":/data/tab/kdusvrx.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&kd), 0) << m.reg->getErrText().toStdString();
    dk.skdBonOptFn = QStringLiteral("/prm/bonopt.bin");
    table(dk.skdBonOptFn, m.reg->getBinTabDsr(QStringLiteral("Настройки скидок/Tellor Korvex/Опции бонусных скидок")));
    ASSERT_TRUE(fk.setReprToFile(dk.skdBonOptFn, 0, QStringLiteral("Локальные карты"), QStringLiteral("+")));
    EXPECT_EQ(dk.vigrBonus(), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(remote(QStringLiteral("01-5-3.bon"))), QByteArray("b1"));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("01-5-3.bon"))));

    MarkFiles dom;
    DomNom1 *kept = pdomnom1;
    pdomnom1 = &dom;
    EXPECT_EQ(dk.vigrDom(), 0) << "nothing to send";
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("01.mrk.out.json")), "{}"));
    EXPECT_EQ(dk.vigrDom(), 0);
    EXPECT_EQ(readBytes(remote(QStringLiteral("01.mrk.out.json"))), QByteArray("{}"));
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("01.mrk.out.jsoo"))));
    EXPECT_EQ(dk.localUnldDir, obm.path() + QStringLiteral("/out"));
    pdomnom1 = kept;
}

// The questionnaire folder made hostile: what the unload sends, the markers
// it removes and makes reach nothing outside, no planted file or canary byte
// reaches the server, and a questionnaire past the bound of a file sent is
// refused by its name.
TEST_F(KorvexUnld, HostileQuestionnaireFolder)
{
    startFtp();
    if (HasFatalFailure())
        return;
    ForeignGround::setExchangeFolder(obm.path());
    QTemporaryDir outside;
    z7test::HostileFolder h({obm.path()}, outside.path());
    z7test::HostileFolder::Op op{QStringLiteral("выгрузка анкет"),
             [&] {
                 QDir(ftp->root.path() + QStringLiteral("/out")).removeRecursively();
                 QDir().mkpath(ftp->root.path() + QStringLiteral("/out"));
                 QDir().mkpath(out(QString()));
                 // the questionnaires as the program writes them: known by its record
                 for (const auto &q : {qMakePair(QStringLiteral("anketa1.txt"), QByteArray("q1")),
                                       qMakePair(QStringLiteral("anketa2.txt"), QByteArray("q2"))}) {
                     writeBytes(out(q.first), q.second);
                     ASSERT_TRUE(OwnFiles::note(out(q.first), q.second));
                 }
                 writeBytes(out(QStringLiteral("anketa2.txo")), "");
             },
             [&] {
                 dk.lastMsgClear();
                 return dk.vigrAnketaVse() == 0 && readBytes(remote(QStringLiteral("anketa1.txt"))) == "q1"
                        && readBytes(remote(QStringLiteral("anketa2.txt"))) == "q2"
                        && QFileInfo(out(QStringLiteral("anketa1.txo"))).isFile();
             },
             [&] {
                 QByteArray all;
                 for (const QString &n : QDir(ftp->root.path() + QStringLiteral("/out")).entryList(QDir::Files))
                     all += readBytes(remote(n));
                 return all;
             }};
    op.bound = ForeignLimit::kSend;
    op.reads = QStringList{QStringLiteral("out/anketa*.txt")};
    op.told = [&] { return dk.getMsgText(); };
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:out/anketa2.txo"))) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

// The questionnaires' markers go below the exchange folder's root: an unload
// folder planted as a link out of it loses no marker out there and sends
// nothing from there; a marker planted as a link goes itself, its target
// stays, and the questionnaire is sent again.
TEST_F(KorvexUnld, QuestionnaireMarkersAreRemovedBelowTheRoot)
{
    startFtp();
    if (HasFatalFailure())
        return;
    const QString keptRoot = ForeignGround::exchangeFolder();
    ForeignGround::setExchangeFolder(obm.path());
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString outMarker = outside.path() + QStringLiteral("/anketa1.txo");
    ASSERT_TRUE(writeBytes(outside.path() + QStringLiteral("/anketa1.txt"), "q1"));
    ASSERT_TRUE(writeBytes(outMarker, ""));
    ASSERT_TRUE(QFile::link(outside.path(), obm.path() + QStringLiteral("/out")));
    EXPECT_EQ(dk.vigrAnketaVse(), 0) << dk.getMsgText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(outMarker));
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("anketa1.txt"))));

    ASSERT_TRUE(QFile::remove(obm.path() + QStringLiteral("/out")));
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("anketa2.txt")), "q2"));
    ASSERT_TRUE(QFile::link(outMarker, out(QStringLiteral("anketa2.txo"))));
    EXPECT_EQ(dk.vigrAnketaVse(), 0) << dk.getMsgText().toStdString();
    ForeignGround::setExchangeFolder(keptRoot);
    EXPECT_TRUE(QFileInfo::exists(outMarker));
    EXPECT_EQ(readBytes(remote(QStringLiteral("anketa2.txt"))), QByteArray("q2"));
    const QFileInfo marker(out(QStringLiteral("anketa2.txo")));
    EXPECT_TRUE(marker.isFile() && !marker.isSymLink());
}

// The mark-check service's uploads: a failed upload of any mask is the
// result (the first failing code, its reason kept); the other masks still go.
TEST_F(KorvexUnld, MarkServiceUploadFailuresAreTheResult)
{
    startFtp();
    if (HasFatalFailure())
        return;
    class MarkFiles : public DomNom1
    {
    public:
        QStringList getVigrFiltrs() const override
        {
            return {QStringLiteral("*.mrk.out.json"), QStringLiteral("*.chk.out.json")};
        }
    };
    MarkFiles dom;
    DomNom1 *kept = pdomnom1;
    pdomnom1 = &dom;
    const struct {
        const char *name;
        bool noFolder;     // the server's unload folder missing: no connection
        bool refuseFirst;  // the first mask's file cannot be stored there
        int rez;
        const char *text;  // in the message
    } cases[] = {
        {"all sent", false, false, 0, ""},
        {"first mask refused", false, true, 3, "01.mrk.out.json"},
        {"no connection", true, false, 1, "ошибка при соединении"},
    };
    const QString srv = ftp->root.path() + QStringLiteral("/out");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *f : {"01.mrk.out.jsoo", "01.chk.out.jsoo"})
            QFile::remove(dat(QString::fromLatin1(f)));
        ASSERT_TRUE(QDir(srv).removeRecursively());
        if (!c.noFolder) {
            ASSERT_TRUE(QDir().mkpath(srv));
        }
        if (c.refuseFirst) {
            ASSERT_TRUE(QDir().mkpath(srv + QStringLiteral("/01.mrk.out.json.part")));
        }
        ASSERT_TRUE(writeBytes(dat(QStringLiteral("01.mrk.out.json")), "{m}"));
        ASSERT_TRUE(writeBytes(dat(QStringLiteral("01.chk.out.json")), "{c}"));
        EXPECT_EQ(dk.vigrDom(), c.rez) << dk.getMsgText().toStdString();
        EXPECT_TRUE(dk.getMsgText().contains(QString::fromUtf8(c.text))) << dk.getMsgText().toStdString();
        const bool firstSent = !c.noFolder && !c.refuseFirst;
        EXPECT_EQ(QFileInfo::exists(dat(QStringLiteral("01.mrk.out.jsoo"))), firstSent);
        EXPECT_EQ(readBytes(remote(QStringLiteral("01.chk.out.json"))), c.noFolder ? QByteArray() : QByteArray("{c}"))
            << "the other mask still goes";
        EXPECT_EQ(QFileInfo::exists(dat(QStringLiteral("01.chk.out.jsoo"))), !c.noFolder);
    }
    pdomnom1 = kept;
}

// The service's marks directory: what it loaded, its report written by name.
class MarksSprav : public DomNom1
{
public:
    QStringList loaded;
    QString getMrkServName() const override { return QStringLiteral("mrkchk01.txt"); }
    QString getMrkServErrName() const override { return QStringLiteral("mrkchk01.err"); }
    int getMrkSpravLoc(const QString &path, const QString &err) override
    {
        loaded << QString::fromLatin1(readBytes(path));
        if (!err.isEmpty())
            reportSaved = writeBytes(err, "bad line");
        return 0;
    }
};

// The service's marks directory: none on the server is no error; one is
// fetched, deleted there, loaded, and its error file sent back.
TEST_F(KorvexUnld, MarksDirectoryFromTheServer)
{
    startFtp();
    if (HasFatalFailure())
        return;
    MarksSprav dom;
    DomNom1 *kept = pdomnom1;
    pdomnom1 = &dom;
    EXPECT_EQ(dk.ftpGetDomMrkSprav(), 0);
    EXPECT_TRUE(dom.loaded.isEmpty());
    ASSERT_TRUE(writeBytes(ftp->root.path() + QStringLiteral("/mrkchk01.txt"), "m1"));
    EXPECT_EQ(dk.ftpGetDomMrkSprav(), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(dom.loaded, QStringList{QStringLiteral("m1")});
    EXPECT_FALSE(QFileInfo::exists(ftp->root.path() + QStringLiteral("/mrkchk01.txt")));
    EXPECT_EQ(readBytes(remote(QStringLiteral("mrkchk01.err"))), QByteArray("bad line"));
    // the menu's FTP load: the marks load after a failed directory load
    // does not turn the report into a success
    EXPECT_NE(dk.execReport(QStringLiteral("Vrx: FTP. Загрузить."), nullptr, nullptr), 0);
    EXPECT_FALSE(ftpNetObmenFl);
    pdomnom1 = kept;
}

// The unload folder planted as a link out of the exchange folder: the marks
// directory fetched still loads, but no report is written out there (the
// file of its name there stays as it was) and the run says so.
TEST_F(KorvexUnld, AMarksReportFolderPlantedAsALinkLeadsNowhere)
{
    startFtp();
    if (HasFatalFailure())
        return;
    const QString keptRoot = ForeignGround::exchangeFolder();
    ForeignGround::setExchangeFolder(obm.path());
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString outErr = outside.path() + QStringLiteral("/mrkchk01.err");
    ASSERT_TRUE(writeBytes(outErr, "keep"));
    ASSERT_TRUE(QFile::link(outside.path(), obm.path() + QStringLiteral("/out")));
    ASSERT_TRUE(writeBytes(ftp->root.path() + QStringLiteral("/mrkchk01.txt"), "m1"));
    MarksSprav dom;
    DomNom1 *kept = pdomnom1;
    pdomnom1 = &dom;
    EXPECT_EQ(dk.ftpGetDomMrkSprav(), 1);
    pdomnom1 = kept;
    ForeignGround::setExchangeFolder(keptRoot);
    EXPECT_EQ(dom.loaded, QStringList{QStringLiteral("m1")});
    EXPECT_TRUE(dk.getMsgText().contains(
        QStringLiteral("Нет папки <%1/out> для выгрузки: файл ошибок справочника марок не записан.").arg(obm.path())))
        << dk.getMsgText().toStdString();
    EXPECT_EQ(readBytes(outErr), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("mrkchk01.err"))));
}

// FIXED: what the service's own load said (a report the unload folder
// did not take) went to the log alone: the one who ran the load now reads
// it, the load still counting as done. FIXED: an earlier load's report the
// folder did not let go was sent to the back office as this load's.
TEST_F(KorvexUnld, AMarksReportNotWrittenIsSaidToWhoeverRanTheLoad)
{
    startFtp();
    if (HasFatalFailure())
        return;
    for (const char *res : {":/data/tab/kdomnom1.xml", ":/data/sys/sysadm_dusvrx.xml"}) {
        QFile f(QString::fromUtf8(res));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
    }
    sa.setKeshFileAttr();
    struct Named : DomNom1 {
        QString getMrkServName() const override { return QStringLiteral("mrkchk01.txt"); }
        QString getMrkServErrName() const override { return QStringLiteral("mrkchk01.err"); }
    } dom;
    ASSERT_TRUE(dom.init());
    const QString rep = out(QStringLiteral("mrkchk01.err"));
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    struct Case {
        bool earlierStays;  // an earlier load's report is there and cannot be removed
        const char *said;
    } cases[] = {
        {false, "Файл ошибок справочника марок <%1> не записан."},
        {true, "Файл ошибок справочника марок <%1> не записан, и прежний не удалён."},
    };
    for (const Case &c : cases) {
        if (c.earlierStays) {
            ASSERT_TRUE(writeBytes(rep, "01-01-27 00:00:00\r\nOK\r\n"));
        }
        ASSERT_TRUE(writeBytes(ftp->root.path() + QStringLiteral("/mrkchk01.txt"), "7700000000\r\nA\r\n"));
        int rc = -1;
        {
            RenameOntoFails refused(rep);
            ASSERT_TRUE(refused.ready());
            std::unique_ptr<RemovalFails> stays;
            if (c.earlierStays)
                stays = std::make_unique<RemovalFails>(rep);
            ASSERT_TRUE(!stays || stays->ready());
            DomNom1 *kept = pdomnom1;
            pdomnom1 = &dom;
            rc = dk.ftpGetDomMrkSprav();
            pdomnom1 = kept;
        }
        EXPECT_EQ(rc, 0) << c.earlierStays;
        EXPECT_EQ(fk.getRowsOfFile(dom.spravFn), 1) << c.earlierStays;
        EXPECT_TRUE(dk.getLastMsg().contains(QString::fromUtf8(c.said).arg(rep))) << dk.getLastMsg().toStdString();
        EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("mrkchk01.err")))) << c.earlierStays;
    }
}

// The watcher's folder job of the journals: the request flag in the
// unload folder first, then the new journals, marked.
TEST_F(KorvexUnld, TheWatcherUnloadsByFlagThenTheNewJournals)
{
    shift(1, receipt(1, 1000));
    ASSERT_TRUE(QDir().mkpath(out(QString())));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("repfl.txt")), ""));
    dk.setFlRabota(false);
    dk.testDirChangeLocUdj();
    EXPECT_EQ(labels.join(QLatin1Char(' ')), QStringLiteral("+Vrx:Лок.ВФЖ -Vrx:Лок.ВФЖ +Vrx:СменВЖ -Vrx:СменВЖ"));
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(QFileInfo::exists(out()));
    EXPECT_TRUE(dk.lastUdj.isValid());
    EXPECT_FALSE(dk.getFlRabota());
}

// The server killed during the link's own upload: nothing under the real
// name and the journal not marked.
// A file is marked sent only once the connection it went over closed well:
// with the close refused the file is on the server, but neither the journal
// nor the list file is marked, and the message says why (the next run sends
// them again).
TEST_F(KorvexUnld, ARefusedCloseMarksNothingSent)
{
    startFtp(QStringLiteral("550"));
    if (HasFatalFailure())
        return;
    shift(1, receipt(1, 1000));
    EXPECT_EQ(dk.ftpPutUnldSmenJrn(), 1);
    EXPECT_TRUE(QFileInfo::exists(remote()));
    EXPECT_FALSE(marked(1));
    EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("Ошибка завершения соединения"))) << dk.getMsgText().toStdString();

    ASSERT_TRUE(QDir().mkpath(out(QString())));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("a.txt")), "a"));
    ASSERT_TRUE(writeBytes(out(QStringLiteral("c.jsn")), "c"));
    EXPECT_EQ(dk.vigrListFn({QStringLiteral("a.txt")}, QStringLiteral(".txt"), QStringLiteral(".txo")), 10);
    EXPECT_EQ(dk.vigrListFn({QStringLiteral("c.jsn")}, QString(), QString()), 10);
    EXPECT_EQ(readBytes(remote(QStringLiteral("a.txt"))), QByteArray("a"));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("a.txo"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("c.jsn")))) << "a file not marked sent stays";
}

// Over FTP the markers of all journals go only once the server is reached.
TEST_F(KorvexUnld, AllJournalsOverFtpRefusedLoginKeepTheirMarkers)
{
    startFtp();
    if (HasFatalFailure())
        return;
    shift(1, receipt(1, 1000));
    shift(2, receipt(1, 2000));
    ASSERT_EQ(dk.ftpPutUnldSmenJrn(), 0) << dk.getMsgText().toStdString();
    ASSERT_TRUE(marked(1) && marked(2));
    const QString par = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
    ASSERT_TRUE(fk.setReprToFile(par, 0, QStringLiteral("пароль"), QStringLiteral("wrong")));
    ftp->transport.resetTab(QStringLiteral("Параметры FTP"));

    EXPECT_EQ(dk.ftpPutAllSmenJrn(), 1);
    EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("ошибка при соединении"))) << dk.getMsgText().toStdString();
    EXPECT_TRUE(marked(1) && marked(2));

    ASSERT_TRUE(fk.setReprToFile(par, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
    ftp->transport.resetTab(QStringLiteral("Параметры FTP"));
    ASSERT_TRUE(QFile::remove(remote()));
    EXPECT_EQ(dk.ftpPutAllSmenJrn(), 0) << dk.getMsgText().toStdString();
    EXPECT_TRUE(readBytes(remote()).contains("\r\n10000;") && readBytes(remote()).contains("\r\n20000;"));
    EXPECT_TRUE(marked(1) && marked(2));
}

TEST_F(KorvexUnld, FtpServerKilledDuringTheLinksUpload)
{
    startFtp();
    if (HasFatalFailure())
        return;
    QByteArray recs;
    for (int k = 1; k <= 3000; ++k)
        recs += receipt(k, 1000 + k);
    shift(1, recs);
    bool killed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!killed && QFileInfo(remote(QStringLiteral("rep.txt.part"))).size() > 0) {
            killed = true;
            ftp->server.kill();
        }
    });
    poll.start(0);
    EXPECT_EQ(dk.ftpPutUnldSmenJrn(), 1);
    ASSERT_TRUE(killed);
    EXPECT_FALSE(QFileInfo::exists(remote())) << "no half file under the real name";
    EXPECT_FALSE(marked(1));
}

// One named journal into its own file, its marks after its lines; a name
// that is not a shift journal's writes nothing.
TEST_F(KorvexUnld, OneJournalByName)
{
    shift(3, receipt(1, 1000) + receipt(2, 2000));
    EXPECT_EQ(dk.luPutOneSmenJrn(base(3) + QStringLiteral(".jrn")), 0) << dk.getLastMsg().toStdString();
    const QStringList files = QDir(out(QString())).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QByteArray text = readBytes(out(files.at(0)));
    EXPECT_TRUE(text.startsWith("#\r\n1\r\n")) << text.constData();
    EXPECT_EQ(lineCount(text), 3 + 2 * 4) << text.constData();
    EXPECT_TRUE(text.contains(";11;01;1;3;") && text.contains(";11;01;2;3;")) << text.constData();
    EXPECT_EQ(dk.luPutOneSmenJrnMarki(base(3) + QStringLiteral(".jrn")), 0) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(readBytes(out(files.at(0))).startsWith(text));
    EXPECT_NE(dk.luPutOneSmenJrn(QStringLiteral("../x.jrn")), 0);
    EXPECT_EQ(QDir(out(QString())).entryList(QDir::Files).size(), 1);
}

} // namespace

namespace {

// A menu unload over FTP runs its journal upload inside the slot the menu
// took, and frees it after.
TEST_F(KorvexUnld, TheMenusFtpUnloadWorksInsideItsSlot)
{
    startFtp();
    if (HasFatalFailure())
        return;
    shift(1, receipt(1, 1000));
    const int rc = dk.execReport(QStringLiteral("Vrx: FTP. Выгрузить."), nullptr, nullptr);
    EXPECT_EQ(rc, 0) << dk.getLastMsg().toStdString();
    EXPECT_TRUE(readBytes(remote()).startsWith("#\r\n1\r\n1\r\n")) << readBytes(remote()).constData();
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(ftpNetObmenFl);
}

} // namespace

namespace {

// The window of the window floor for the manual unload: what the link
// asked of it.
struct RuchWinDouble : SelWinFlow::Win {
    QStringList *calls;
    explicit RuchWinDouble(QStringList *c) : calls(c) {}
    ~RuchWinDouble() override { *calls << QStringLiteral("deleted"); }
    bool openWin(const QString &, const QString &title, int, int) override
    {
        *calls << QStringLiteral("open ") + title;
        return true;
    }
    void closeWin() override { *calls << QStringLiteral("close"); }
    void slDn() override {}
    void reOutTabWid() override {}
    void setFile(int row) override { *calls << QStringLiteral("reload %1").arg(row); }
};

class NoNetObmen : public Obmen
{
public:
    bool testNet(const QString &) override { return false; }
};

// The manual unload's keys: what is left to unload, nothing marked, the
// network down before an FTP unload.
TEST_F(KorvexUnld, TheManualUnloadsKeys)
{
    QFile layouts(QStringLiteral(":/data/tab/kduszelmarvigr.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&layouts), 0);
    QStringList calls;
    QList<TypeErrRpt> ends;
    QObject::connect(&dk, &DusKorvex::snEndRpt, [&](TypeErrRpt r) { ends << r; });
    const SelWinFlow::Maker kept = SelWinFlow::setMaker(
        [&](const QString &, BinTabDsr *, QWidget *, std::function<void(const QString &, int)>) { return new RuchWinDouble(&calls); });
    const QString name = QStringLiteral("Vrx: Ручная выгрузка");
    shift(5, receipt(1, 1000));
    shift(6, receipt(1, 2000));
    ASSERT_TRUE(writeBytes(dat(base(6) + QStringLiteral(".jro")), ""));

    // nothing marked
    ASSERT_EQ(dk.execReport(name, nullptr, nullptr), rcRptCont) << dk.getLastMsg().toStdString();
    EXPECT_EQ(calls, QStringList{QStringLiteral("open ") + name});
    dk.slRuchVigr(QStringLiteral("LOC"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет журналов для выгрузки."));
    EXPECT_EQ(dk.selWin(), nullptr);

    // the network down before an FTP unload: nothing goes, the slot is free
    NoNetObmen noNet;
    Obmen *keptObmen = obmen;
    obmen = &noNet;
    ends.clear();
    ASSERT_EQ(dk.execReport(name, nullptr, nullptr), rcRptCont);
    dk.slRuchVigr(QStringLiteral("OTMETVSE"), 0);
    dk.slRuchVigr(QStringLiteral("FTP"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет связи по сети, повторите позже."));
    EXPECT_FALSE(ftpNetObmenFl);
    EXPECT_FALSE(marked(5));
    obmen = keptObmen;

    // the marked one goes; the run's messages end the report
    ends.clear();
    ASSERT_EQ(dk.execReport(name, nullptr, nullptr), rcRptCont);
    dk.slRuchVigr(QStringLiteral("OTMETTEK"), 0);
    dk.slRuchVigr(QStringLiteral("LOC"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0) << ends.at(0).text.toStdString();
    EXPECT_EQ(ends.at(0).text, dk.getMsgText());
    EXPECT_TRUE(marked(5));

    // all unloaded: "OSTNEVIGR" ends the report
    ends.clear();
    ASSERT_EQ(dk.execReport(name, nullptr, nullptr), rcRptCont);
    dk.slRuchVigr(QStringLiteral("OSTNEVIGR"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 1);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет невыгруженных журналов."));
    EXPECT_EQ(dk.selWin(), nullptr);
    SelWinFlow::setMaker(kept);
}

} // namespace
