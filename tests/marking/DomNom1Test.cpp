// The outside mark-check service client over its built-in tables in a
// private work folder and a loopback responder: its start, the requests
// and their judging, the fallback to the local marks directory and the
// loading of that directory.
#include "CdnEnv.h"
#include "KtnEnv.h"

#include "common/ForeignGround.h"
#include "common/TextFiles.h"
#include "exchange/korvex/DusKorvex.h"
#include "net/Obmen.h"
#include "journal/JrnCurCh.h"
#include "marking/DomNom1.h"
#include "settings/NastrTerm.h"
#include "support/FailingFs.h"
#include "support/KillChild.h"
#include "support/TestFiles.h"
#include "tables/BinTabDsr.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCodec>

using z7test::bodyOf;

namespace {

const QString kInn = QStringLiteral("7700000001");
const char kDirVar[] = "Z7_DOM1_POWERCUT_DIR";
const QString kGsMarka = QStringLiteral("0104600000000001215abc\x1d" "93xyz");

// The exchange's network check answering as the test sets.
class NetObmen : public Obmen
{
public:
    bool testNet(const QString &) override
    {
        ++calls;
        return up;
    }
    bool up = true;
    int calls = 0;
};

class Dom1 : public z7test::KtnEnv
{
protected:
    void SetUp() override
    {
        KtnEnv::SetUp();
        g.keep(nastrterm);
        g.keep(srabPath);
        g.keep(obmen);
        // A child of the power-cut test works in the parent's folder.
        const QString shared = qEnvironmentVariable(kDirVar);
        srabPath = shared.isEmpty() ? work.path() : shared;
        QDir().mkpath(srabPath + QStringLiteral("/prm"));
        QDir().mkpath(srabPath + QStringLiteral("/dat"));
        for (const char *res : {":/data/tab/kdomnom1.xml", ":/data/sys/sysadm_dusvrx.xml"}) {
            QFile f(QString::fromUtf8(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        sa.setKeshFileAttr();
        nt.nomKkm = QStringLiteral("05");
        nastrterm = &nt;
        obmen = &net;
    }
    // A started client whose server is the responder.
    void start(int timeout = 3)
    {
        ASSERT_TRUE(d.init());
        d.url = srv.url(QStringLiteral("/fm/hs/fairy/checkit")).toString();
        d.token = QStringLiteral("tok-1");
        d.timeoutSec = timeout;
    }
    static QByteArray reply(const QByteArray &text) { return nettest::httpAnswer(200, "OK", text); }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString p = work.path() + QLatin1Char('/') + name;
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return p;
    }
    static QByteArray cp1251(const QString &s) { return QTextCodec::codecForName("Windows-1251")->fromUnicode(s); }

    QTemporaryDir work;
    NastrTerm nt;
    NetObmen net;
    DomNom1 d;
    nettest::Responder srv;
};

TEST_F(Dom1, TheMessageTableIsFilledOrKept)
{
    ASSERT_TRUE(d.init());
    ASSERT_EQ(d.getErrMsgs().size(), 8);
    EXPECT_EQ(d.getErrMsg(-1), QStringLiteral("ПЧЗ. Неизвестная ошибка"));
    EXPECT_EQ(d.getErrMsg(3), QStringLiteral("ПЧЗ. Марка не найдена"));
    EXPECT_EQ(fk.getRowsOfFile(d.errFn), 8);

    // a table of 8 or more rows stays, whatever its codes; the error codes
    // reported are positions
    ASSERT_EQ(fk.dobavRecDflt(d.errFn, 1), 0);
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(fk.setIntToFile(d.errFn, i, QStringLiteral("код"), 100 + i));
        ASSERT_TRUE(fk.setReprToFile(d.errFn, i, QStringLiteral("текст"), QStringLiteral("текст %1").arg(i)));
    }
    start();
    ASSERT_EQ(d.getErrMsgs().size(), 10);   // the unknown-error text appended
    EXPECT_EQ(d.getErrMsg(-1), QStringLiteral("ПЧЗ. Неизвестная ошибка"));
    srv.answer = reply("текст 4");
    EXPECT_EQ(d.dopCheckMarka(kGsMarka, kInn, 1), 1);
    EXPECT_EQ(d.getLastErrCode(), 4);
    EXPECT_EQ(d.getErrText(1), QStringLiteral("текст 4"));

    // a table of fewer rows is refilled
    ASSERT_TRUE(fk.truncFile(d.errFn, 7));
    ASSERT_TRUE(d.init());
    EXPECT_EQ(d.getErrMsg(0), QStringLiteral("OK"));
    EXPECT_EQ(fk.getIntFromFile(d.errFn, 7, QStringLiteral("код")), 7);
}

TEST_F(Dom1, RepliesOfTheServiceAndTheBodies)
{
    start();
    const struct {
        QByteArray answer;
        int rc, errCode;
    } cases[] = {
        {reply("OK"), 0, 0},
        {reply("OK\n"), 1, 7},
        {reply(""), 1, 7},   // an empty 200 arrives as "***"
        {reply("ПЧЗ. Марка не в обороте"), 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        srv.answer = c.answer;
        d.begCheck();
        EXPECT_EQ(d.dopCheckMarka(kGsMarka, kInn, 1), c.rc) << d.getLastMsg().toStdString();
        EXPECT_EQ(d.getLastErrCode(), c.errCode);
    }
    EXPECT_EQ(bodyOf(srv.requests.at(0)),
              QByteArray("{\"token\":\"tok-1\", \"kkm\":05, \"cis\":\"0104600000000001215abc\\u001d93xyz\", "
                         "\"inn\":\"7700000001\", \"action\":\"check\" }"));
    EXPECT_EQ(z7test::headerValue(srv.requests.at(0), "Content-type"), QByteArray("json; charset=UTF-8"));
    srv.answer = reply("OK");
    EXPECT_EQ(d.dopOutMarka(kGsMarka, kInn, 1), 0);
    EXPECT_TRUE(bodyOf(srv.request).contains("\\u001d93xyz\", \"inn\":\"7700000001\", \"action\":\"out\" }"));
    EXPECT_EQ(d.bodyForPostOut(kGsMarka, kInn), QString::fromUtf8(bodyOf(srv.request)));
}

TEST_F(Dom1, ASilentServiceFailsWithinItsTimeOut)
{
    start(0);
    // a time-out of 0: aborted at once
    EXPECT_EQ(d.checkTestMarka(), 1);
    EXPECT_FALSE(d.getLastMsg().isEmpty());
    d.timeoutSec = 1;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(d.outTestMarka(), 1);
    EXPECT_LT(t.elapsed(), 2000 + 500);
    EXPECT_TRUE(d.getLastMsg().contains(QStringLiteral("Нет связи с сервером"))) << d.getLastMsg().toStdString();
}

TEST_F(Dom1, TheLocalDirectoryAnswersWhileTheNetworkIsDown)
{
    start();
    const QString file = writeFile(QStringLiteral("mrkchk05.txt"), cp1251(kInn + "\r\nM1\r\n"));
    ASSERT_EQ(d.getMrkSpravLoc(file, QString()), 0);
    srv.answer = reply("OK");
    net.up = false;
    d.begCheck();
    EXPECT_EQ(d.dopCheckMarka(QStringLiteral("M1"), kInn, 1), 0);
    EXPECT_TRUE(d.getLocalPoisk());
    EXPECT_EQ(d.dopCheckMarka(QStringLiteral("M2"), kInn, 1), 1);
    EXPECT_EQ(d.getLastErrCode(), 3);
    EXPECT_EQ(d.dopCheckMarka(QStringLiteral("M1"), QStringLiteral("7700000002"), 1), 1);
    EXPECT_EQ(d.getErrText(1), QStringLiteral("ПЧЗ. ИНН не совпадает"));
    EXPECT_TRUE(srv.requests.isEmpty());
    EXPECT_EQ(net.calls, 1);
    // the write-off sends nothing, repeats the verdict and ends local search
    EXPECT_EQ(d.dopOutMarka(QStringLiteral("M1"), kInn, 1), 1);
    EXPECT_EQ(d.getErrText(1), QStringLiteral("ПЧЗ. ИНН не совпадает"));
    EXPECT_TRUE(srv.requests.isEmpty());
    EXPECT_FALSE(d.getLocalPoisk());
    EXPECT_EQ(d.dopCheckMarka(QStringLiteral("M1"), kInn, 1), 0);
    EXPECT_EQ(srv.requests.size(), 1);
}

TEST_F(Dom1, TheKegBodyIsJsonWhateverItsValues)
{
    ASSERT_TRUE(z7test::KtnEnv::start());
    start();
    nt.nomKkm = QStringLiteral("12");   // "05" stands unquoted as it is, which no JSON reader takes
    srv.answer = reply("OK");
    JrnCurCh &c = *k.chek;
    ASSERT_GE(c.putRec(jrn->creKEGOPR(QStringLiteral("KEGOPRADD"), QStringLiteral("K\"1"), QStringLiteral("50.000"),
                            QStringLiteral("12.500"), QStringLiteral("31-12-27"))), 0);
    ASSERT_GE(k.putKtnMarka(&c, "0104600000000001215a\"c\x1d" "93xyz", k.flAll), 0);
    c.kegReport();
    ASSERT_FALSE(c.getKTN().isEmpty());
    EXPECT_EQ(d.dopKgopenMarka(&c), 0);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bodyOf(srv.request), &err);
    ASSERT_EQ(err.error, QJsonParseError::NoError) << bodyOf(srv.request).toStdString() << err.errorString().toStdString();
    EXPECT_EQ(doc.object().value(QStringLiteral("code")).toString(), QStringLiteral("K\"1"));
    EXPECT_EQ(doc.object().value(QStringLiteral("cis")).toString(), c.getKTN());
    EXPECT_EQ(doc.object().value(QStringLiteral("kkm")).toInt(), 12);
    EXPECT_TRUE(doc.object().value(QStringLiteral("open")).toBool());
    EXPECT_TRUE(bodyOf(srv.request).startsWith("{\"token\":\"tok-1\", \"kkm\":12, \"cis\":"));
    // under local search the keg no-link position
    net.up = false;
    d.begCheck();
    EXPECT_EQ(d.dopKgopenMarka(&c), 6);
}

TEST_F(Dom1, AFailedStartRefusesEverything)
{
    TabDsr bare;   // a registry without the client's descriptions
    TabDsr *saved = tabDsr;
    tabDsr = &bare;
    EXPECT_FALSE(d.init());
    tabDsr = saved;
    d.url = srv.url().toString();
    srv.answer = reply("OK 12");
    QString promo;
    EXPECT_EQ(d.dopCheckMarka(kGsMarka, kInn, 1), 1);
    EXPECT_EQ(d.getLastMsg(), QStringLiteral("Доп. обработка марок. Ошибки инициализации."));
    EXPECT_EQ(d.dopOutMarka(kGsMarka, kInn, 1), 1);
    EXPECT_EQ(d.checkTestMarka(), 1);
    EXPECT_EQ(d.getPromo(QStringLiteral("1.00"), QStringLiteral("1"), QStringLiteral("05"), &promo), 1);
    EXPECT_EQ(d.getMrkSpravLoc(writeFile(QStringLiteral("x.txt"), "7700000001\r\n"), QString()), 1);
    EXPECT_TRUE(srv.requests.isEmpty());
}

// The report in the exchange folder is made anew below its root: a link
// planted as its folder gets nothing (the file of its name out there stays
// as it was) and one planted at its name is replaced, its target untouched;
// the load goes on either way.
TEST_F(Dom1, AReportOnForeignGroundIsNeverWrittenThroughALink)
{
    start();
    QTemporaryDir obm, outside;
    ASSERT_TRUE(obm.isValid() && outside.isValid());
    const QString outFile = outside.path() + QStringLiteral("/mrkchk05.err");
    const struct {
        const char *name;
        const char *plant;    // the entry of the exchange folder made a link to outside
        const char *target;   // what the link points at, below outside
        bool written;         // the report is in the exchange folder afterwards
    } cases[] = {
        {"the folder a link", "out", "", false},
        {"the report's name a link", "out/mrkchk05.err", "/mrkchk05.err", true},
    };
    const QString keptRoot = ForeignGround::exchangeFolder();
    ForeignGround::setExchangeFolder(obm.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(obm.path()).removeRecursively() && QDir().mkpath(obm.path()));
        if (QString::fromLatin1(c.plant).contains(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(obm.path() + QStringLiteral("/out")));
        }
        ASSERT_TRUE(z7test::writeBytes(outFile, "keep"));
        ASSERT_TRUE(QFile::link(outside.path() + QString::fromLatin1(c.target),
                                obm.path() + QLatin1Char('/') + QString::fromLatin1(c.plant)));
        const QString rep = obm.path() + QStringLiteral("/out/mrkchk05.err");
        EXPECT_EQ(d.getMrkSpravLoc(writeFile(QStringLiteral("mrkchk05.txt"), cp1251(kInn + "\r\nA\r\n")), rep), 0);
        EXPECT_EQ(fk.getRowsOfFile(d.spravFn), 1);
        EXPECT_EQ(z7test::readBytes(outFile), QByteArray("keep"));
        const QFileInfo made(rep);
        EXPECT_EQ(made.isFile() && !made.isSymLink() && readAllFile(rep, 1).endsWith(QStringLiteral("OK\r\n")),
                  c.written);
    }
    ForeignGround::setExchangeFolder(keptRoot);
}

TEST_F(Dom1, LoadingTheDirectoryAndItsReport)
{
    start();
    const QString rep = work.path() + QStringLiteral("/mrkchk05.err");
    const auto load = [&](const QString &text) {
        return d.getMrkSpravLoc(writeFile(QStringLiteral("mrkchk05.txt"), cp1251(text)), rep);
    };
    const auto report = [&]() { return readAllFile(rep, 1).split(QStringLiteral("\r\n")); };
    ASSERT_EQ(load(kInn + "\r\nA\r\nB\r\n"), 0);
    EXPECT_EQ(fk.getRowsOfFile(d.spravFn), 2);
    // only the INN line empties the directory
    ASSERT_EQ(load(kInn + "\r\n"), 0);
    EXPECT_EQ(fk.getRowsOfFile(d.spravFn, false), 0);
    QStringList r = report();
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(QDateTime::fromString(r.at(0), QStringLiteral("dd-MM-yy hh:mm:ss")).isValid()) << r.at(0).toStdString();
    EXPECT_EQ(r.at(1), QStringLiteral("OK"));

    // a bad INN line leaves the directory as it was
    ASSERT_EQ(load(kInn + "\r\nA\r\n"), 0);
    EXPECT_EQ(load(kInn + " \r\nB\r\n"), 1);
    EXPECT_TRUE(report().at(1).startsWith(QStringLiteral("Не цифры в строке ИНН, файл <"))) << report().at(1).toStdString();
    EXPECT_EQ(load(QStringLiteral("77000\r\n")), 1);
    EXPECT_TRUE(d.getLastMsg().contains(QStringLiteral("Короткая строка ИНН")));
    EXPECT_EQ(fk.getRowsOfFile(d.spravFn), 1);
    // the report of a failed load holds the date and that load's own message,
    // none of the earlier operations'
    const QString missing = work.path() + QStringLiteral("/none.txt");
    EXPECT_EQ(d.getMrkSpravLoc(missing, rep), 1);
    r = report();
    ASSERT_EQ(r.size(), 3) << r.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.at(1), QStringLiteral("Не открыт файл справочников <%1>.").arg(missing));
    EXPECT_EQ(d.getLastMsg(), r.at(1));

    // a mark too long for the field is reported and skipped
    ASSERT_EQ(load(kInn + "\r\n" + QString(65, QLatin1Char('X')) + "\r\nC\r\n"), 0);
    r = report();
    EXPECT_EQ(r.at(1), QStringLiteral("Ошибка. Строка 1"));
    EXPECT_EQ(r.at(2), QStringLiteral("OK"));
    EXPECT_EQ(fk.getRowsOfFile(d.spravFn), 1);
    EXPECT_EQ(d.getMrkServName(), QStringLiteral("mrkchk05.txt"));
    EXPECT_EQ(d.getMrkServErrName(), QStringLiteral("mrkchk05.err"));
}

// The report to be sent is whole or not there: it is never written at its
// own name, where a disk stopping midway would leave a part to be sent as
// whole, and a report the folder refuses leaves neither it nor an earlier
// load's; the load says so and keeps its own result.
TEST_F(Dom1, TheReportIsWholeOrNotThere)
{
    start();
    const QString rep = work.path() + QStringLiteral("/mrkchk05.err");
    {
        const QString dir = writeFile(QStringLiteral("mrkchk05.txt"), cp1251(kInn + "\r\nA\r\n"));
        z7test::FileStopsMidWrite stops(rep, 10);
        ASSERT_TRUE(stops.ready());
        ASSERT_EQ(d.getMrkSpravLoc(dir, rep), 0);
        EXPECT_EQ(d.getLastMsg(), QString());
    }
    const QStringList r = readAllFile(rep, 1).split(QStringLiteral("\r\n"));
    ASSERT_EQ(r.size(), 3) << r.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(r.at(1), QStringLiteral("OK"));
    {
        // a line refused this time: a report other than the one there
        const QString dir = writeFile(QStringLiteral("mrkchk05.txt"),
                                      cp1251(kInn + "\r\n" + QString(65, QLatin1Char('X')) + "\r\nB\r\nC\r\n"));
        z7test::RenameOntoFails refused(rep);
        ASSERT_TRUE(refused.ready());
        EXPECT_EQ(d.getMrkSpravLoc(dir, rep), 0);
    }
    EXPECT_EQ(d.getLastMsg(), QStringLiteral("Файл ошибок справочника марок <%1> не записан.").arg(rep));
    EXPECT_FALSE(QFileInfo::exists(rep));
    EXPECT_EQ(fk.getRowsOfFile(d.spravFn), 2);
}

// A directory file that cannot be read to its end (a bad sector) is no
// shorter directory: the one loaded before stays, the report says why.
TEST_F(Dom1, ADirectoryFileReadShortLoadsNothing)
{
    start();
    const QString rep = work.path() + QStringLiteral("/mrkchk05.err");
    ASSERT_EQ(d.getMrkSpravLoc(writeFile(QStringLiteral("mrkchk05.txt"), cp1251(kInn + "\r\nA\r\nB\r\n")), rep), 0);
    ASSERT_EQ(fk.getRowsOfFile(d.spravFn), 2);
    const QByteArray bytes = cp1251(kInn + "\r\nC\r\nD\r\nE\r\n");
    const QString file = writeFile(QStringLiteral("mrkchk05.txt"), bytes);
    {
        z7test::FileReadFails bad(file, quint64(bytes.indexOf('D')));
        ASSERT_TRUE(bad.ready());
        EXPECT_EQ(d.getMrkSpravLoc(file, rep), 1);
    }
    const QStringList r = readAllFile(rep, 1).split(QStringLiteral("\r\n"));
    ASSERT_GE(r.size(), 2);
    EXPECT_TRUE(r.at(1).startsWith(QStringLiteral("Ошибка чтения файла справочников <%1>").arg(file)))
        << r.at(1).toStdString();
    EXPECT_EQ(d.getLastMsg(), r.at(1));
    EXPECT_EQ(fk.getRowsOfFile(d.spravFn), 2);
    d.begCheck();
    net.up = false;
    EXPECT_EQ(d.dopCheckMarka(QStringLiteral("B"), kInn, 1), 0);

    // The directory itself unreadable, as it is read at the start: the
    // check tells the read error, not that the mark is not there.
    z7test::FileReadFails bad(fk.getFullName(d.spravFn), 0);
    ASSERT_TRUE(bad.ready());
    ASSERT_LT(fk.setFileAttr(d.spravFn, fk.getFileDsr(d.spravFn)), 0);
    EXPECT_EQ(d.dopCheckMarka(QStringLiteral("B"), kInn, 1), 1);
    EXPECT_EQ(d.getErrText(1), QStringLiteral("ПЧЗ. Ошибка чтения локального справочника марок <%1>").arg(d.spravFn));
    EXPECT_EQ(d.getLastErrCode(), 7);
}

TEST_F(Dom1, TheLinkAndTheDispatchReachTheService)
{
    ASSERT_TRUE(z7test::KtnEnv::start({{QStringLiteral("признак марочной продукции"),
                                        QStringLiteral("поле 'отдел' в справ.товаров")}}));
    start();
    g.keep(pduskorvex);
    DusKorvex link;
    QByteArray marked = dept(30000);
    int mode = -1;
    pduskorvex = nullptr;
    pdomnom1 = &d;
    EXPECT_FALSE(k.ifKtnDom(&marked, &mode));   // no back-office link
    pduskorvex = &link;
    d.optNePodtv = 0;
    EXPECT_TRUE(k.ifKtnDom(&marked, &mode));
    EXPECT_EQ(mode, 0);
    d.skipList = {30000};
    EXPECT_FALSE(k.ifKtnDom(&marked, &mode));
    QByteArray plain = dept(5);
    d.skipList.clear();
    EXPECT_FALSE(k.ifKtnDom(&plain, &mode));

    srv.answer = reply("ПЧЗ. Марка не в обороте");
    int code = -1;
    QString text;
    EXPECT_EQ(link.domCheckMarkaIO(kGsMarka, kInn, 1, &code, &text), 1);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(text, QStringLiteral("ПЧЗ. Марка не в обороте"));
    // The link's own message carries its name, as all of its messages do.
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Tellor Korvex. ") + text);
    EXPECT_FALSE(link.domCheckMarka(kGsMarka, marked, &code, &text));
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Tellor Korvex. ") + text);  // not piled up
    srv.answer = reply("OK");
    EXPECT_TRUE(link.domCheckMarka(kGsMarka, marked, &code, &text));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(link.domOutMarkaIO(kGsMarka, kInn, 1), 0);
    EXPECT_TRUE(bodyOf(srv.request).contains("\"action\":\"out\""));
    pdomnom1 = nullptr;
    EXPECT_TRUE(link.domCheckMarka(kGsMarka, marked, &code, &text));   // no service: nothing to refuse
}

// The child of the power-cut test: loads directories of 5 000 and 10 000
// marks in turn until it is killed.
TEST_F(Dom1, ChildLoadsForever)
{
    if (!qEnvironmentVariableIsSet(kDirVar))
        GTEST_SKIP() << "run by DirectoryLoadSurvivesAPowerCut";
    ASSERT_TRUE(d.init());
    QByteArray a = cp1251(kInn) + "\r\n", b = a;
    for (int i = 0; i < 10000; ++i) {
        if (i < 5000)
            a += "A" + QByteArray::number(i) + "\r\n";
        b += "B" + QByteArray::number(i) + "\r\n";
    }
    const QString fa = writeFile(QStringLiteral("a.txt"), a), fb = writeFile(QStringLiteral("b.txt"), b);
    ASSERT_EQ(d.getMrkSpravLoc(fa, QString()), 0);
    z7test::writeBytes(srabPath + QStringLiteral("/progress"), "S\n");
    for (int n = 0;; ++n)
        static_cast<void>(d.getMrkSpravLoc(n % 2 ? fa : fb, QString())); // the parent kills the child at a random moment
}

TEST_F(Dom1, DirectoryLoadSurvivesAPowerCut)
{
    ASSERT_TRUE(d.init());
    const int len = d.spravDsr->recLen;
    const int trials = z7test::killTrials("Z7_DOM1_POWERCUT_TRIALS", 4);
    for (int t = 0; t < trials; ++t) {
        QTemporaryDir dir;
        const unsigned long delay = QRandomGenerator::global()->bounded(20000, 400000);
        z7test::killChildLater(QStringLiteral("Dom1.ChildLoadsForever"), kDirVar, dir.path(),
                               dir.path() + QStringLiteral("/progress"), delay);
        const QByteArray table = z7test::readBytes(dir.path() + d.spravFn);
        ASSERT_EQ(table.size() % len, 0) << delay;
        const int rows = table.size() / len;
        EXPECT_TRUE(rows == 5000 || rows == 10000) << rows << " after " << delay;
        BinFldDsr *f = TabDsr::getTabFld(d.spravDsr, QStringLiteral("текст"));
        QByteArray head = table.left(len), tail = table.right(len);
        const QString a = TabDsr::stringFromRec(&head, f, QString()), z = TabDsr::stringFromRec(&tail, f, QString());
        EXPECT_EQ(a.left(1), z.left(1)) << "one load only";
        EXPECT_EQ(a.left(1), rows == 5000 ? QStringLiteral("A") : QStringLiteral("B"));
    }
}

TEST_F(Dom1, MasksOfTheShiftMarkFiles)
{
    const struct {
        const char *mode;
        QStringList vigr, unvigr, ext;
    } cases[] = {
        {"в формате json", {"*.mrk.out.json", "*.mrk.inv.json"}, {"*.mrk.out.jsoo", "*.mrk.inv.jsoo"}, {".json", ".jsoo"}},
        {"в формате txt", {"*.mrk.out.txt", "*.mrk.inv.txt"}, {"*.mrk.out.txo", "*.mrk.inv.txo"}, {".txt", ".txo"}},
        {"отсутствуют", {}, {}, {}},
    };
    for (const auto &c : cases) {
        k.mrkRpt = QString::fromUtf8(c.mode);
        EXPECT_EQ(d.getVigrFiltrs(), c.vigr) << c.mode;
        EXPECT_EQ(d.getUnvigrFiltrs(), c.unvigr) << c.mode;
        EXPECT_EQ(d.getVigrExt(), c.ext) << c.mode;
        EXPECT_EQ(DomNom1::fileListForUdal().size(), 8);
    }
    QStringList list{QStringLiteral("X")};
    EXPECT_EQ(d.getSmenReports(&list), list);
    EXPECT_EQ(d.execSmenReport(QStringLiteral("Vrx: Отчёт по маркам"), ParaZI(), nullptr), 4);
}

} // namespace
