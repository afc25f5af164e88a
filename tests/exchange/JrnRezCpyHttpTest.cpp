// The HTTP reserve copy of the shift journals against a local responder,
// with a back-office link double that gives two lines per receipt.
#include <gtest/gtest.h>

#include "net/NetTestUtil.h"
#include "tables/FileKeshTestUtil.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/JrnRezCpyHttp.h"
#include "exchange/ThJrnRezCpyHttp.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>

#include <functional>
#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "common/ForeignListing.h"
#include "support/HostileFolder.h"
#include "support/TestFiles.h"

using namespace nettest;

namespace {

// The link's lines for a block "R<n>": two numbered lines per receipt; a
// block "Z<n>" is a shift close, after which the numbers begin again at 1;
// any other block is no receipt.
class KorvexDouble : public DusKorvex
{
public:
    QString putChekForHttp(const QByteArray &recs, QString *dat, int *trNum) override
    {
        if (!recs.startsWith('R') && !recs.startsWith('Z'))
            return QString();
        *dat = "261217101500";
        QString out;
        for (int i = 0; i < 2; ++i)
            out += QString("%1;%2;line%3\r\n").arg(*trNum).arg(QString::fromLatin1(recs)).arg(i);
        *trNum = recs.startsWith('Z') ? 1 : *trNum + 2;
        return out;
    }
};

// The exchange folder named as foreign ground while a case runs.
struct ForeignExchange {
    explicit ForeignExchange(const QString &folder) { ForeignGround::setExchangeFolder(folder); }
    ~ForeignExchange() { ForeignGround::setExchangeFolder(QString()); }
    ForeignExchange(const ForeignExchange &) = delete;
    ForeignExchange &operator=(const ForeignExchange &) = delete;
};

struct Descr {
    bool ok = true;
    Descr()
    {
        z7test::ensureSysadmVocabulary();
        for (const QString &res : {QString(":/data/sys/sysadm.xml"), dataDir() + "/jrnrezcpy/jrnbak.xml"}) {
            QFile f(res);
            ok = ok && tabDsr->xmlFileParser(&f) == 0;
        }
    }
};

class JrnCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static Descr *d = new Descr();
        ASSERT_TRUE(d->ok);
        oldKesh = fileKesh;
        oldSysAdm = sysAdm;
        fileKesh = &fk;
        sysAdm = &sa;
        sa.setKeshFileAttr();
        oldObm = sobmPath;
        sobmPath = obm.path();
        oldKorvex = pduskorvex;
        pduskorvex = &korvex;
        isSpravMod = true;
        ASSERT_EQ(fk.creFileDflt(sa.getBinFileName("Журналы смен/", "Резервное копирование")), 0);
        set("HTTP-сервер:URL", resp.url("/copy").toString());
        set("HTTP-сервер:формат данных", "текстовый отчёт Tellor Korvex");
        set("HTTP-сервер:периодичность отправки(сек.)", "5");
        set("HTTP-сервер:таймаут(сек.)", "3");
        resp.answer = httpAnswer(200, "OK", "");
    }
    void TearDown() override
    {
        static_cast<void>(httpSetBlkParm(false)); // the setting it replaces is not needed
        httpNetObmenName.clear();
        httpNetObmenFl = false;
        isSpravMod = false;
        pduskorvex = oldKorvex;
        sobmPath = oldObm;
        fileKesh = oldKesh;
        sysAdm = oldSysAdm;
    }
    void set(const QString &field, const QString &text)
    {
        ASSERT_TRUE(fk.setReprToFile(sa.getBinFileName("Журналы смен/", "Резервное копирование"), 0, field, text))
            << field;
    }
    void receipt(JrnRezCpyHttp &c, const QByteArray &rec, const QString &jrn = "01020017")
    {
        QByteArray r = rec;
        c.putHttp(r, jrn);
    }
    // One tick, then the answer (if a POST started).
    int tick(JrnRezCpyHttp &c)
    {
        const int before = resp.requests.size();
        static_cast<void>(c.testChangeDir()); // the case reads what reached the server, not the step's code
        if (c.sendInProgress())
            spin([&]() { return !c.sendInProgress(); }, resp.answer.isEmpty() ? 50 : 3000);
        return resp.requests.size() > before ? 1 : 0;
    }
    QStringList queue(JrnRezCpyHttp &c) const { return c.dirHttpKasKorvex(); }
    // the number the copier goes by, and its copy in the queue folder
    static QString numberFile() { return srabPath + "/dat/httptrans.next.txt"; }
    QString numberCopy() const { return obm.path() + "/jrnhttp/httptrans.next.txt"; }
    QString text(const JrnRezCpyHttp &c, const QString &name) const
    {
        QFile f(c.queueFolder() + name);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }

    z7test::WorkDir work;
    QTemporaryDir obm;
    FileKesh fk;
    SysAdm sa;
    KorvexDouble korvex;
    Responder resp;
    FileKesh *oldKesh = nullptr;
    SysAdm *oldSysAdm = nullptr;
    DusKorvex *oldKorvex = nullptr;
    QString oldObm;
};

} // namespace

TEST_F(JrnCopy, InitChecksUrlAndFolder)
{
    set("HTTP-сервер:URL", "ftp://127.0.0.1/x");
    JrnRezCpyHttp bad("ord");
    EXPECT_FALSE(bad.init());
    EXPECT_EQ(bad.getLastMsg(), QString("Протокол не http/https: <ftp://127.0.0.1/x>."));

    ThJrnRezCpyHttp th;
    EXPECT_EQ(th.init(), 0);
    EXPECT_EQ(th.getLastMsg(), QString("Протокол не http/https: <ftp://127.0.0.1/x>."));
    EXPECT_FALSE(th.timerRuns());
    th.term();

    set("HTTP-сервер:URL", closedUrl("https") + "/x");
    JrnRezCpyHttp good("ord");
    EXPECT_TRUE(good.init());
    EXPECT_TRUE(QDir(obm.path() + "/jrnhttp").exists());
    EXPECT_EQ(good.nextTransaction(), 1);
    QFile num(obm.path() + "/jrnhttp/httptrans.next.txt");
    ASSERT_TRUE(num.open(QIODevice::ReadOnly));
    EXPECT_EQ(num.readAll(), QByteArray("1"));

    // the thread object ticks its copier only while background exchanges run
    ThJrnRezCpyHttp ok;
    ASSERT_EQ(ok.init(), 1);
    EXPECT_TRUE(ok.timerRuns());
    const int start = ok.copier()->countdown();
    isSpravMod = false;
    static_cast<void>(ok.testChangeDir()); // a tick: the case reads the countdown
    EXPECT_EQ(ok.copier()->countdown(), start);
    isSpravMod = true;
    static_cast<void>(ok.testChangeDir()); // a tick: the case reads the countdown
    EXPECT_EQ(ok.copier()->countdown(), start - 1);
    ok.start();
    ok.term();
    EXPECT_TRUE(ok.wait(2000));
    EXPECT_FALSE(ok.timerRuns());
}

TEST_F(JrnCopy, ThreeReceiptsOneFileThenPosted)
{
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    receipt(c, "R1");
    receipt(c, "X"); // not a receipt: nothing queued
    receipt(c, "R2");
    receipt(c, "R3");
    EXPECT_EQ(queue(c), QStringList({"01020017.00000001.rep.txt"}));
    EXPECT_EQ(text(c, "01020017.00000001.rep.txt").count("\r\n"), 6);
    EXPECT_EQ(c.nextTransaction(), 7);

    // periodic: five ticks count down, the sixth sends
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tick(c), 0) << i;
    EXPECT_EQ(tick(c), 1);
    EXPECT_TRUE(resp.request.startsWith("POST /copy/01020017 HTTP/1.1"));
    EXPECT_TRUE(resp.request.contains("line1"));
    EXPECT_TRUE(queue(c).isEmpty());
    EXPECT_EQ(c.countdown(), 5);

    // the numbering goes on after a restart
    JrnRezCpyHttp again("ord");
    ASSERT_TRUE(again.init());
    EXPECT_EQ(again.nextTransaction(), 7);
}

TEST_F(JrnCopy, PeriodZeroAndEndOfReceiptMode)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "0");
    {
        JrnRezCpyHttp c("ord");
        ASSERT_TRUE(c.init());
        receipt(c, "R1");
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(tick(c), 0);
        EXPECT_EQ(queue(c).size(), 1);
        QFile::remove(c.queueFolder() + queue(c).first());
    }
    set("HTTP-сервер:периодичность отправки(сек.)", "300");
    set("HTTP-сервер:способ отправки", "по концу чека");
    set("HTTP-сервер:формат параметров", "k,z,dat отдельно, как параметры запроса");
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    EXPECT_EQ(c.getHttpUrl(), resp.url("/copy").toString() + "?k=&z=&dat=");
    receipt(c, "R1");
    EXPECT_EQ(tick(c), 0);
    EXPECT_EQ(tick(c), 0);
    EXPECT_EQ(tick(c), 0);
    EXPECT_EQ(tick(c), 1) << "the fourth tick after the receipt sends";
    EXPECT_TRUE(resp.request.startsWith("POST /copy?k=01&z=020017&dat=261217101500 HTTP/1.1"));
    // an empty queue gives no request
    receipt(c, "X");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tick(c), 0);
}

TEST_F(JrnCopy, SecondFileWhileSending)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    receipt(c, "R1");
    const QByteArray ok = resp.answer;
    resp.answer.clear(); // hold the answer
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    ASSERT_TRUE(c.sendInProgress());
    receipt(c, "R2");
    EXPECT_EQ(queue(c), QStringList({"01020017.00000001.rep.txt", "01020017.00000003.rep.txt"}));
    EXPECT_TRUE(text(c, "01020017.00000001.rep.txt").contains("R1"));
    EXPECT_FALSE(text(c, "01020017.00000001.rep.txt").contains("R2"));
    // the answer comes: the first file goes
    ASSERT_TRUE(spin([&]() { return resp.requests.size() == 1; }));
    for (QTcpSocket *s : resp.server.findChildren<QTcpSocket *>())
        s->write(ok), s->disconnectFromHost();
    ASSERT_TRUE(spin([&]() { return !c.sendInProgress(); }));
    EXPECT_EQ(queue(c), QStringList({"01020017.00000003.rep.txt"}));
}

// The numbers begin again after a shift close: a block queued while the
// journal's only file is on its way goes to a file after it, never over it,
// and the lines after that never into the file on its way.
TEST_F(JrnCopy, NumbersBeganAgainWhileSending)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    receipt(c, "R1");
    receipt(c, "Z1");
    ASSERT_EQ(c.nextTransaction(), 1);
    const QByteArray ok = resp.answer;
    resp.answer.clear(); // hold the answer
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    ASSERT_TRUE(c.sendInProgress());
    ASSERT_TRUE(spin([&]() { return resp.requests.size() == 1; }));
    receipt(c, "R2");
    receipt(c, "R3");
    EXPECT_EQ(queue(c), QStringList({"01020017.00000001.rep.txt", "01020017.00000002.rep.txt"}));
    EXPECT_FALSE(text(c, "01020017.00000001.rep.txt").contains(";R2;"));
    for (QTcpSocket *s : resp.server.findChildren<QTcpSocket *>())
        s->write(ok), s->disconnectFromHost();
    ASSERT_TRUE(spin([&]() { return !c.sendInProgress(); }));
    EXPECT_TRUE(resp.requests.first().contains(";Z1;"));
    ASSERT_EQ(queue(c), QStringList({"01020017.00000002.rep.txt"}));
    const QString rest = text(c, "01020017.00000002.rep.txt");
    EXPECT_TRUE(rest.contains(";R2;") && rest.contains(";R3;")) << rest.toStdString();
}

// The queue file's name holds the last 8 digits of its first number: a
// number past 99999999 queued while the journal's file is on its way goes to
// a file after it, and the lines after that never into the file on its way;
// when no name is left after that file the block is refused with a message.
TEST_F(JrnCopy, NumberPastEightDigitsWhileSending)
{
    struct Case {
        QByteArray start;
        int before; // receipts queued before the send
        QStringList after; // the queue once the file on its way is taken
        QString msg;
    };
    const Case cases[] = {
        {"99999990", 6, {"01020017.99999991.rep.txt"}, ""},
        {"99999999", 1, {},
         "Нет имени для нового файла очереди после <%1>.\r\n"
         "Записи журнала 01020017 не поставлены в очередь отправки."},
    };
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    for (const Case &cs : cases) {
        QDir(obm.path() + "/jrnhttp").removeRecursively();
        ASSERT_TRUE(QDir().mkpath(obm.path() + "/jrnhttp"));
        ASSERT_TRUE(QDir().mkpath(srabPath + "/dat"));
        ASSERT_TRUE(z7test::writeBytes(numberFile(), cs.start));
        resp.requests.clear();
        resp.answer = httpAnswer(200, "OK", "");
        JrnRezCpyHttp c("ord");
        ASSERT_TRUE(c.init());
        for (int i = 1; i <= cs.before; ++i)
            receipt(c, "R" + QByteArray::number(i));
        const QString first = "01020017." + QString::fromLatin1(cs.start) + ".rep.txt";
        ASSERT_EQ(queue(c), QStringList({first}));
        const QByteArray ok = resp.answer;
        resp.answer.clear(); // hold the answer
        static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
        static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
        ASSERT_TRUE(c.sendInProgress());
        ASSERT_TRUE(spin([&]() { return resp.requests.size() == 1; }));
        const int next = c.nextTransaction();
        receipt(c, "R7");
        receipt(c, "R8");
        EXPECT_FALSE(text(c, first).contains(";R7;") || text(c, first).contains(";R8;")) << cs.start.constData();
        for (QTcpSocket *s : resp.server.findChildren<QTcpSocket *>())
            s->write(ok), s->disconnectFromHost();
        ASSERT_TRUE(spin([&]() { return !c.sendInProgress(); }));
        EXPECT_EQ(queue(c), cs.after) << cs.start.constData();
        if (cs.msg.isEmpty()) {
            const QString rest = text(c, cs.after.first());
            EXPECT_TRUE(rest.contains(";R7;") && rest.contains(";R8;")) << rest.toStdString();
        } else {
            const QString once = cs.msg.arg(c.queueFolder() + first);
            EXPECT_EQ(c.getLastMsg(), once + "\r\n" + once) << "both blocks refused";
            EXPECT_EQ(c.nextTransaction(), next) << "the numbers are given back";
        }
    }
}

// A number file that cannot be written after the lines were queued is
// reported as such: the lines are in the queue and go out.
TEST_F(JrnCopy, NumberFileNotWrittenLinesStillQueued)
{
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    const QString number = c.numberFile();
    ASSERT_EQ(number, numberFile());
    ASSERT_TRUE(QFile::remove(number));
    ASSERT_TRUE(QDir().mkpath(number)); // a folder in its place: the number cannot be written
    receipt(c, "R1");
    EXPECT_EQ(c.getLastMsg(), QString("Не записан номер транзакции в файл <%1>.").arg(number));
    ASSERT_EQ(queue(c), QStringList({"01020017.00000001.rep.txt"}));
    EXPECT_TRUE(text(c, "01020017.00000001.rep.txt").contains(";R1;"));
    EXPECT_EQ(c.nextTransaction(), 3);
}

// The number the copier goes by is its own, in the work folder: a number laid
// in the queue folder, where its copy lies, makes the numbers sent neither go
// back, nor repeat, nor jump. Only the first start of a copier that keeps its
// own takes the number an earlier version kept there, once.
TEST_F(JrnCopy, ANumberLaidInTheQueueFolderChangesNoNumberSent)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    {
        JrnRezCpyHttp c("ord");
        ASSERT_TRUE(c.init());
        receipt(c, "R1");
        receipt(c, "R2");
        ASSERT_EQ(c.nextTransaction(), 5);
        EXPECT_EQ(z7test::readBytes(numberCopy()), "5");
    }
    for (const char *laid : {"1", "3", "1000"}) {
        SCOPED_TRACE(laid);
        ASSERT_TRUE(z7test::writeBytes(numberCopy(), laid));
        JrnRezCpyHttp c("ord");
        ASSERT_TRUE(c.init());
        receipt(c, QByteArray("R") + laid);
        EXPECT_EQ(z7test::readBytes(numberCopy()), QByteArray::number(c.nextTransaction())) << "the copy follows";
    }
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    for (int i = 0; i < 6 && !queue(c).isEmpty(); ++i)
        tick(c);
    ASSERT_TRUE(queue(c).isEmpty()) << c.getLastMsg().toStdString();
    QList<int> sent;
    for (const QByteArray &r : resp.requests)
        for (const QByteArray &line : r.mid(r.indexOf("\r\n\r\n") + 4).split('\n'))
            if (line.contains(";line"))
                sent << line.left(line.indexOf(';')).toInt();
    EXPECT_EQ(sent, (QList<int>{1, 1, 3, 3, 5, 5, 7, 7, 9, 9})) << "two lines a receipt, under its number";

    ASSERT_TRUE(QFile::remove(numberFile()));
    ASSERT_TRUE(z7test::writeBytes(numberCopy(), "41"));
    JrnRezCpyHttp first("ord");
    ASSERT_TRUE(first.init());
    EXPECT_EQ(first.nextTransaction(), 41);
    EXPECT_EQ(z7test::readBytes(numberFile()), "41");
}

// A queue file never grows past the bound of what is sent: while the server
// is down, a receipt that would take the journal's file past it begins the
// next file, and every receipt goes, once, when the server is back. Lines
// that would not fit even a file of their own are refused with a message.
TEST_F(JrnCopy, AQueueFileNeverPassesTheBoundOfWhatIsSent)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    const QString url = resp.url("/copy").toString();
    set("HTTP-сервер:URL", closedUrl() + "/copy");
    const qint64 bound = 64; // two receipts' lines, not three
    {
        JrnRezCpyHttp down("ord");
        ASSERT_TRUE(down.init());
        down.setQueueBound(bound);
        for (int r = 1; r <= 7; ++r) {
            receipt(down, "R" + QByteArray::number(r));
            tick(down);
        }
        ASSERT_EQ(queue(down).size(), 4) << queue(down).join(' ').toStdString();
        for (const QString &f : queue(down))
            EXPECT_LE(QFileInfo(down.queueFolder() + f).size(), bound) << f.toStdString();
    }
    set("HTTP-сервер:URL", url);
    JrnRezCpyHttp up("ord");
    ASSERT_TRUE(up.init());
    up.setQueueBound(bound);
    for (int i = 0; i < 12 && !queue(up).isEmpty(); ++i)
        tick(up);
    EXPECT_TRUE(queue(up).isEmpty()) << up.getLastMsg().toStdString();
    QByteArray all;
    for (const QByteArray &r : resp.requests)
        all += r;
    for (int r = 1; r <= 7; ++r)
        EXPECT_EQ(all.count(";R" + QByteArray::number(r) + ";"), 2) << r << " " << up.getLastMsg().toStdString();

    up.setQueueBound(10);
    receipt(up, "R8");
    EXPECT_TRUE(up.getLastMsg().contains("Записи чека больше 10 байт: в файл очереди не помещаются."))
        << up.getLastMsg().toStdString();
    EXPECT_TRUE(queue(up).isEmpty());
    EXPECT_EQ(up.nextTransaction(), 15) << "the numbers are given back";
}

// Error answers keep the file in the queue, with the server's reason.
TEST_F(JrnCopy, ErrorAnswersKeepTheFile)
{
    struct Case { QByteArray answer; bool refused; QString msg; };
    const Case cases[] = {
        {httpAnswer(200, "OK", "<html>HTTP ERROR 409 dup</html>"), false, "1 Задание с таким uuid уже есть на сервере"},
        {httpAnswer(409, "Conflict", "HTTP ERROR 409"), false, "1 Задание с таким uuid уже есть на сервере"},
        {httpAnswer(200, "OK", "HTTP ERROR 400"), false, "1 Ошибка формата запроса"},
        {httpAnswer(302, "Found", ""), false, "1 Ошибка запроса к серверу 302"},
        {httpAnswer(301, "Moved Permanently", "moved"), false, "1 Ошибка запроса к серверу 301"},
        {QByteArray(), true, "1 Нет связи с сервером."},
    };
    for (const Case &cs : cases) {
        if (cs.refused)
            set("HTTP-сервер:URL", closedUrl() + "/copy");
        set("HTTP-сервер:периодичность отправки(сек.)", "1");
        JrnRezCpyHttp c("ord");
        ASSERT_TRUE(c.init());
        for (const QString &f : queue(c))
            QFile::remove(c.queueFolder() + f);
        resp.answer = cs.answer;
        receipt(c, "R1");
        static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
        tick(c);
        ASSERT_TRUE(spin([&]() { return !c.sendInProgress(); }));
        EXPECT_EQ(queue(c).size(), 1) << cs.msg;
        EXPECT_EQ(c.getLastMsg(), cs.msg);
        EXPECT_FALSE(httpNetObmenFl);
    }
}

TEST_F(JrnCopy, SilentServerBoundedThenSentAgain)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    static_cast<void>(httpSetBlkParm(true)); // the setting it replaces is not needed
    receipt(c, "R1");
    resp.answer.clear();
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    ASSERT_TRUE(c.sendInProgress());
    EXPECT_TRUE(httpNetObmenFl) << "the claim is held during the POST";
    ASSERT_TRUE(spin([&]() { return resp.requests.size() == 1; }));
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    EXPECT_TRUE(c.sendInProgress());
    static_cast<void>(c.testChangeDir()); // third tick: the time-out of 3 s; the case reads what reached the server
    EXPECT_FALSE(c.sendInProgress());
    EXPECT_FALSE(httpNetObmenFl) << "the claim is released";
    EXPECT_EQ(queue(c).size(), 1);
    resp.answer = httpAnswer(200, "OK", "");
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    EXPECT_EQ(tick(c), 1) << "the file goes again";
    EXPECT_TRUE(queue(c).isEmpty());
}

// A queued file goes under the journal it was queued for: after a restart,
// and when the next shift's receipts came before it was sent.
TEST_F(JrnCopy, QueuedFileGoesUnderItsOwnJournal)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    set("HTTP-сервер:формат параметров", "название журнала:kkzzzzzz");
    {
        JrnRezCpyHttp before("ord");
        ASSERT_TRUE(before.init());
        receipt(before, "R1", "01020017");
    }
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    receipt(c, "R2", "01020018");
    ASSERT_EQ(queue(c), QStringList({"01020017.00000001.rep.txt", "01020018.00000003.rep.txt"}));
    static_cast<void>(c.testChangeDir()); // the countdown tick; the case reads what reached the server
    ASSERT_EQ(tick(c), 1);
    EXPECT_TRUE(resp.request.startsWith("POST /copy/01020017 HTTP/1.1")) << resp.request.left(40).constData();
    EXPECT_TRUE(resp.request.contains(";R1;"));
    static_cast<void>(c.testChangeDir()); // the countdown tick; the case reads what reached the server
    ASSERT_EQ(tick(c), 1);
    EXPECT_TRUE(resp.request.startsWith("POST /copy/01020018 HTTP/1.1")) << resp.request.left(40).constData();
    EXPECT_TRUE(queue(c).isEmpty());

    // the query form names the file's cash desk and shift the same way
    set("HTTP-сервер:формат параметров", "k,z,dat отдельно, как параметры запроса");
    JrnRezCpyHttp q("ord");
    ASSERT_TRUE(q.init());
    receipt(q, "R3", "01020019");
    receipt(q, "R4", "03020020");
    static_cast<void>(q.testChangeDir()); // the countdown tick; the case reads what reached the server
    ASSERT_EQ(tick(q), 1);
    EXPECT_TRUE(resp.request.startsWith("POST /copy?k=01&z=020019&")) << resp.request.left(50).constData();
}

// A queue file that cannot be read stays queued with a message; only a
// truly empty one leaves without a request.
TEST_F(JrnCopy, UnreadableQueueFileStays)
{
    const ForeignExchange foreign(obm.path());
    const QString name = "01020017.00000001.rep.txt";
    const QString path = obm.path() + "/jrnhttp/" + name;
    const QString second = obm.path() + "/second";
    // a file of the program's own left by a run that kept no record of its queue
    ASSERT_TRUE(QDir().mkpath(obm.path() + "/jrnhttp"));
    ASSERT_TRUE(z7test::writeBytes(path, "1;R1;line0\r\n"));
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    ASSERT_EQ(c.queueFolder() + name, path);
    // a second name makes the file unreadable to the queue, as a read error would
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    EXPECT_EQ(c.putAllHttpKasKorvexSgn(), 1);
    EXPECT_EQ(queue(c), QStringList({name}));
    EXPECT_EQ(c.getLastMsg(),
              QString("Не прочитан файл очереди <%1>, он остаётся в очереди: у файла больше одного имени.").arg(path));
    EXPECT_FALSE(c.sendInProgress());
    EXPECT_FALSE(httpNetObmenFl);

    ASSERT_TRUE(QFile::remove(second));
    ASSERT_EQ(c.putAllHttpKasKorvexSgn(), 0);
    ASSERT_TRUE(spin([&]() { return !c.sendInProgress(); }));
    EXPECT_TRUE(queue(c).isEmpty());
    ASSERT_EQ(resp.requests.size(), 1);
    EXPECT_TRUE(resp.request.contains(";R1;"));

    ASSERT_TRUE(z7test::writeBytes(path, ""));
    EXPECT_EQ(c.putAllHttpKasKorvexSgn(), 0);
    EXPECT_TRUE(queue(c).isEmpty());
    EXPECT_FALSE(c.sendInProgress());
    EXPECT_EQ(resp.requests.size(), 1);
}

// What is posted as the register's journal copy is only what the copier
// queued itself: a file it did not make (planted by the exchange account,
// or put in place of one of its own, by another account or its own), one
// grown or changed in place since the copier wrote it, are told by name and
// left; the copier's own file after them still goes.
TEST_F(JrnCopy, OnlyWhatTheCopierQueuedIsPosted)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    const ForeignExchange foreign(obm.path());
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    receipt(c, "R1", "01020014");
    receipt(c, "R2", "01020015");
    receipt(c, "R3", "01020016");
    receipt(c, "R4", "01020017");
    const QStringList ours = queue(c);
    ASSERT_EQ(ours.size(), 4);
    const QString q = c.queueFolder();
    // the first grew past the bound (sparse: no disk)
    QFile big(q + ours.at(0));
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    ASSERT_TRUE(big.resize(ForeignLimit::kQueueEntry + 5));
    big.close();
    // the second was put in place, by another account where the test may
    ASSERT_TRUE(QFile::remove(q + ours.at(1)));
    ASSERT_TRUE(z7test::writeBytes(q + ours.at(1), "1;SWAPPED;line0\r\n"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(q + ours.at(1)).constData(), 54321, 54321), 0);
    }
    // the third was changed in place, its length kept
    QByteArray third = z7test::readBytes(q + ours.at(2));
    third.replace("R3", "X3");
    ASSERT_TRUE(z7test::writeBytes(q + ours.at(2), third));
    // a file of the copier's form the copier never made, first in the queue
    const QString planted = q + "01020013.00000001.rep.txt";
    ASSERT_TRUE(z7test::writeBytes(planted, "1;PLANTED;line0\r\n"));

    EXPECT_EQ(queue(c), ours) << "a file the copier did not queue is no queue file";
    EXPECT_TRUE(c.getLastMsg().contains(planted)) << c.getLastMsg().toStdString();
    int posts = 0;
    for (int i = 0; i < 3 && posts == 0; ++i)
        posts += tick(c);
    ASSERT_EQ(posts, 1) << c.getLastMsg().toStdString();
    EXPECT_TRUE(resp.request.contains(";R4;")) << resp.request.toStdString();
    for (const QByteArray &r : resp.requests) {
        EXPECT_FALSE(r.contains("PLANTED"));
        EXPECT_FALSE(r.contains(QByteArray(64, '\0')));
        EXPECT_FALSE(r.contains("SWAPPED"));
        EXPECT_FALSE(r.contains("X3"));
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(c.getLastMsg().contains(
            QString("Файл очереди <%1> изменён не программой: он не отправляется.").arg(q + ours.at(i))))
            << i << " " << c.getLastMsg().toStdString();
        EXPECT_TRUE(QFileInfo::exists(q + ours.at(i))) << "what others changed is left as it is";
    }
    EXPECT_TRUE(QFileInfo::exists(planted)) << "what others put there is left as it is";
    EXPECT_EQ(c.queuedRecord(), QStringList()) << "the changed files left the record, the sent one too";
}

// The start-up hands the exchange folder to the FTP account: the journal's
// copies queued before the restart are still the copier's, by its record,
// and go with the receipts queued after it; a record an earlier version
// wrote (names alone) is read too.
TEST_F(JrnCopy, TheQueueOutlivesTheHandOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the hand-out gives files to another account, which root alone may";
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    const ForeignExchange foreign(obm.path());
    {
        JrnRezCpyHttp before("ord");
        ASSERT_TRUE(before.init());
        receipt(before, "R1");
        receipt(before, "R2", "01020016");
    }
    // the earlier version's record: the names alone
    JrnRezCpyHttp probe("ord");
    ASSERT_TRUE(probe.init());
    const QStringList queued = probe.queuedRecord();
    ASSERT_EQ(queued.size(), 2);
    ASSERT_TRUE(z7test::writeBytes(probe.recordFile(), queued.at(0).toUtf8() + "\n"
                                                           + probe.queuedRecord().at(1).toUtf8() + "\n"));
    z7test::HandOut handOut({obm.path()});
    ASSERT_TRUE(handOut.made());
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    receipt(c, "R3");
    EXPECT_TRUE(c.getLastMsg().isEmpty()) << c.getLastMsg().toStdString();
    EXPECT_EQ(queue(c), queued);
    for (int i = 0; i < 6 && !queue(c).isEmpty(); ++i)
        tick(c);
    EXPECT_TRUE(queue(c).isEmpty()) << c.getLastMsg().toStdString();
    QByteArray all;
    for (const QByteArray &r : resp.requests)
        all += r;
    for (const char *r : {";R1;", ";R2;", ";R3;"})
        EXPECT_TRUE(all.contains(r)) << r << " " << c.getLastMsg().toStdString();
    EXPECT_EQ(resp.requests.size(), 2);
}

// A power cut between the copier's record and its queue file: the record
// hears of an addition before the file takes it, and vouches for the file
// as it was or as the addition left it, a new file too.
TEST_F(JrnCopy, APowerCutBetweenTheRecordAndTheFileLosesNothing)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    const auto line = [](const QString &path, const QByteArray &kept, const QByteArray &added, bool made) {
        const QByteArray all = kept + added;
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return QByteArray();
        const QByteArray id = QByteArray::number(qint64(st.st_dev)) + '\t' + QByteArray::number(qint64(st.st_ino));
        const auto digest = [](const QByteArray &b) {
            return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex();
        };
        return QFileInfo(path).fileName().toUtf8() + '\t'
               + (made ? id + '\t' + QByteArray::number(kept.size()) + '\t' + digest(kept)
                       : QByteArray("-1\t-1\t-1\t"))
               + '\t' + (made ? id : QByteArray("-1\t-1")) + '\t' + QByteArray::number(all.size()) + '\t'
               + digest(all) + '\n';
    };
    const struct {
        const char *name;
        bool made;        // the file was there before the addition
        bool fileTookIt;  // the cut came after the file's write
        const char *sent;
    } cases[] = {
        {"an addition the file never took", true, false, ";R1;"},
        {"an addition the record never heard was made", true, true, ";R2;"},
        {"a new file the record never heard was made", false, true, ";R1;"},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.name);
        resp.requests.clear();
        QDir(obm.path() + "/jrnhttp").removeRecursively();
        QFile::remove(numberFile());
        JrnRezCpyHttp c("ord");
        ASSERT_TRUE(c.init());
        receipt(c, "R1");
        const QString path = c.queueFolder() + "01020017.00000001.rep.txt";
        const QByteArray first = z7test::readBytes(path);
        receipt(c, "R2");
        const QByteArray both = z7test::readBytes(path);
        ASSERT_TRUE(both.startsWith(first) && both.size() > first.size());
        if (!cs.fileTookIt) {
            ASSERT_TRUE(z7test::writeBytes(path, first)); // the same file, as before the addition
        }
        const QByteArray rec = cs.made ? line(path, first, both.mid(first.size()), true)
                                       : line(path, QByteArray(), both, false);
        ASSERT_FALSE(rec.isEmpty());
        ASSERT_TRUE(z7test::writeBytes(c.recordFile(), rec));
        JrnRezCpyHttp again("ord");
        ASSERT_TRUE(again.init());
        ASSERT_EQ(queue(again), QStringList{"01020017.00000001.rep.txt"});
        static_cast<void>(again.testChangeDir()); // the countdown tick; the case reads what reached the server
        ASSERT_EQ(tick(again), 1) << again.getLastMsg().toStdString();
        EXPECT_TRUE(resp.request.contains(cs.sent)) << resp.request.toStdString();
        EXPECT_EQ(resp.request.contains(";R2;"), cs.fileTookIt);
        EXPECT_TRUE(queue(again).isEmpty());
    }
}

// 100,000 names of the queue's form planted in its folder cost the copier's
// ticks and receipts no time of the window's thread worth the name: the
// folder is listed off it, the copier's own files are those of its record,
// and of the foreign names a thousand at most are told and remembered.
TEST_F(JrnCopy, PlantedNamesCostTheQueueNoTime)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    const ForeignExchange foreign(obm.path());
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    const QByteArray dir = QFile::encodeName(c.queueFolder());
    for (int i = 0; i < 100000; ++i) {
        const int f = ::open((dir + "01020099." + QByteArray::number(i) + ".rep.txt").constData(),
                             O_WRONLY | O_CREAT | O_CLOEXEC, 0664);
        ASSERT_GE(f, 0);
        ::close(f);
    }
    const bool keptOn = SysLog::flLoadMsg;
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    qint64 longest = 0;
    const auto timed = [&longest](const std::function<void()> &step) {
        QElapsedTimer t;
        t.start();
        step();
        longest = qMax(longest, t.elapsed());
    };
    int posts = 0;
    for (int r = 1; r <= 3; ++r) {
        timed([&] { receipt(c, "R" + QByteArray::number(r)); });
        for (int i = 0; i < 3; ++i) {
            timed([&] { static_cast<void>(c.testChangeDir()); }); // a tick: the case reads what reached the server
            if (c.sendInProgress()) {
                ASSERT_TRUE(spin([&]() { return !c.sendInProgress(); }, 3000));
                ++posts;
            }
            QThread::msleep(100);
        }
    }
    EXPECT_EQ(posts, 3) << c.getLastMsg().toStdString();
    EXPECT_TRUE(queue(c).isEmpty());
    // each waits for the listing a moment only; the disk's syncs of a busy
    // machine take the rest (a listing on the window's thread took seconds)
    EXPECT_LT(longest, 20 * ForeignListing::kWaitMs) << "a tick or a receipt held the window";
    std::cout << "the longest step over 100,000 planted names: " << longest << " ms\n";
    for (int i = 0; i < 3; ++i)
        static_cast<void>(c.dirHttpKasKorvex()); // lists again: the case reads what it tells
    // told: a thousand names, and once that there are more
    const QStringList told = SysLog::loadMsgList;
    SysLog::flLoadMsg = keptOn;
    SysLog::loadMsgList.clear();
    EXPECT_EQ(told.filter("не поставлен в очередь программой: он не отправляется").size(), 1000);
    EXPECT_EQ(told.filter("больше 1000 файлов, не поставленных в очередь программой").size(), 1);
}

TEST_F(JrnCopy, RefusedClaimPostsNothing)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    JrnRezCpyHttp c("ord");
    ASSERT_TRUE(c.init());
    static_cast<void>(httpSetBlkParm(true)); // the setting it replaces is not needed
    ASSERT_TRUE(httpNetObmenBeg("other"));
    receipt(c, "R1");
    static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    EXPECT_EQ(tick(c), 0);
    EXPECT_EQ(c.countdown(), 60) << "next step after 60 ticks";
    EXPECT_TRUE(httpNetObmenFl);
    EXPECT_EQ(httpNetObmenName, QString("other")) << "the other claim stays held";
    EXPECT_EQ(queue(c).size(), 1);
    spin([] { return false; }, 30);
    EXPECT_TRUE(resp.requests.isEmpty());

    // no background exchanges: the step is refused the same way
    ASSERT_TRUE(httpNetObmenEnd("other"));
    isSpravMod = false;
    for (int i = 0; i < 61; ++i)
        static_cast<void>(c.testChangeDir()); // a tick: the case reads what reached the server
    EXPECT_EQ(c.countdown(), 60);
    EXPECT_TRUE(resp.requests.isEmpty());
}

// The queue in an exchange folder made hostile: a planted queue file, number
// file or folder never sends a byte of the canary or changes it.
TEST_F(JrnCopy, HostileQueueFolder)
{
    set("HTTP-сервер:периодичность отправки(сек.)", "1");
    ForeignGround::setExchangeFolder(obm.path());
    QTemporaryDir outside;
    z7test::HostileFolder h({obm.path()}, outside.path());
    const QString q = obm.path() + "/jrnhttp/";
    QString told;
    // the number the copier went by last, which the copy in the queue folder
    // holds after each run, whatever was laid there
    int next = 0;
    z7test::HostileFolder::Op op{"копия журнала на HTTP-сервере",
             [&] {
                 QDir().mkpath(q);
                 z7test::writeBytes(q + "httptrans.next.txt", "7");
                 z7test::writeBytes(q + "01020016.00000005.rep.txt", "5;R0;line0\r\n");
             },
             [&] {
                 JrnRezCpyHttp c("ord");
                 if (!c.init())
                     return false;
                 receipt(c, "R1");
                 told += c.getLastMsg() + "\n";
                 bool sent = false;
                 for (int i = 0; i < 6 && !queue(c).isEmpty(); ++i) {
                     sent = tick(c) == 1 || sent;
                     told += c.getLastMsg() + "\n";
                 }
                 const bool numbered = next == 0 || c.nextTransaction() == next + 2;
                 next = c.nextTransaction();
                 // The copy for others is replaced whole where a file, a link
                 // or a pipe lay; a device or a folder laid at its name stays
                 // (told in the log) and is never read here: a device may
                 // read without end.
                 const QFileInfo copy(q + "httptrans.next.txt");
                 QFile copied(copy.filePath());
                 const bool copyHolds = (copy.exists() && !copy.isFile())
                                        || (copy.isFile() && copied.open(QIODevice::ReadOnly)
                                            && copied.read(64) == QByteArray::number(next));
                 return sent && queue(c).isEmpty() && numbered && copyHolds;
             },
             [&] {
                 QByteArray all;
                 for (const QByteArray &r : resp.requests)
                     all += r;
                 return all;
             }};
    op.bound = ForeignLimit::kQueueEntry;
    op.reads = QStringList{"jrnhttp/*.rep.txt"};
    op.told = [&] { return told; };
    // a file the copier did not queue is never read: refused as not its own
    op.refusedAs = QStringLiteral("не поставлен в очередь программой");
    // the copier runs on the window's thread: planted names cost it little
    // (its ticks alone are timed closer by PlantedNamesCostTheQueueNoTime)
    op.crowdMs = 10000;
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains("0:jrnhttp/httptrans.next.txt")) << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}
