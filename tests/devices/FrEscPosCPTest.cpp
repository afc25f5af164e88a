// The ESC/POS and Ridoz PP7X receipt printers on a pseudo-terminal and over
// loopback TCP: the bytes of lines, cuts and drawer pulses, the status
// requests and their decoding, the additional printer's widths and header,
// and a printer that goes away in the middle of a receipt.
#include "FrSimTestUtil.h"

#include "common/CodePages.h"
#include "devices/printers/FrEscPosCP.h"
#include "devices/printers/FrRidozPP7XCP.h"
#include "fiscal/FrTypeDja.h"
#include "PtySettled.h"
#include "support/PtyPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <functional>
#include "support/Steps.h"

using namespace z7test;

namespace {

// A printer on a pty: it keeps every byte and answers DLE EOT n with the
// byte set for n (none for -1).
struct PrinterPeer
{
    PtyPeer pty;
    QMutex lock;
    int status[5] = {0x12, 0x12, 0x12, 0x12, 0x12};
    QList<int> asked;

    QString start()
    {
        pty.answer([this](QByteArray &in) {
            QMutexLocker l(&lock);
            QByteArray out;
            int i = 0;
            while ((i = in.indexOf("\x10\x04")) >= 0 && in.size() >= i + 3) {
                const int n = uchar(in.at(i + 2));
                asked << n;
                if (n >= 1 && n <= 4 && status[n] >= 0)
                    out.append(char(status[n]));
                in.remove(0, i + 3);
            }
            if (in.indexOf('\x10') < 0)
                in.clear();
            return out;
        });
        return pty.slave();
    }
    void set(int n, int v)
    {
        QMutexLocker l(&lock);
        status[n] = v;
    }
    QList<int> questions()
    {
        QMutexLocker l(&lock);
        return asked;
    }
};

// A network printer on a loopback port: it keeps the bytes of its one
// connection and answers DLE EOT 4 with its status byte.
struct NetPrinter
{
    QTcpServer server;
    QTcpSocket *sock = nullptr;
    QByteArray got;
    int status4 = 0x12;
    int asked = 0;

    int start()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            sock = server.nextPendingConnection();
            QObject::connect(sock, &QTcpSocket::readyRead, [this] {
                const QByteArray in = sock->readAll();
                got += in;
                for (int i = 0; (i = in.indexOf("\x10\x04", i)) >= 0; i += 3) {
                    ++asked;
                    if (status4 >= 0)
                        sock->write(QByteArray(1, char(status4)));
                }
            });
        });
        return server.serverPort();
    }
    // What arrived once the line has been quiet for 50 ms (at most 2 s):
    // the client's bytes are on the network when its send returns, and
    // they reach this side as segments of their own.
    QByteArray settle()
    {
        QElapsedTimer all, quiet;
        all.start();
        quiet.start();
        int seen = got.size();
        while (quiet.elapsed() < 50 && all.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
            if (got.size() != seen) {
                seen = got.size();
                quiet.start();
            }
        }
        return got;
    }
};

QByteArray line(const QString &t) { return QByteArray("\x1d\x21\x00", 3) + fromUnicode(CpWin1251, t) + "\r\n"; }
QByteArray bold(const QString &t) { return QByteArray("\x1d\x21\x11", 3) + fromUnicode(CpWin1251, t) + "\r\n"; }

template <class Fr>
class PrinterFx : public FrSimEnv
{
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        fr.askRetry = [](const QString &, const QString &) { return false; };
    }
    void TearDown() override
    {
        Z7_STEP(fr.term(nullptr) == 0);
        FrSimEnv::TearDown();
    }
    TypeDopOborudFrParam comParam()
    {
        TypeDopOborudFrParam p;
        p.isMain = true;
        p.interface = 1;
        p.port = peer.start();
        p.speed = QStringLiteral("115200");
        p.codec = QStringLiteral("WIN1251");
        p.searchTimeoutMs = 2000;
        p.commandTimeoutMs = 1000;
        return p;
    }
    int startCom()
    {
        fr.clock = [this] { return clockNow; };
        const int rc = fr.init(comParam());
        fr.charLine = 32;
        fr.charBold = 16;
        return rc;
    }
    // The bytes the printer got since the last call.
    QByteArray sent() { return settledSince(peer.pty, &seen); }
    PrinterPeer peer;
    Fr fr;
    int seen = 0;
};

using EscPosFx = PrinterFx<FrEscPosCP>;
using RidozFx = PrinterFx<FrRidozPP7XCP>;

} // namespace

TEST_F(EscPosFx, LinesCutsAndTheDrawerAsBytes)
{
    // The first start resets the software register and prints the notice.
    ASSERT_EQ(startCom(), 0);
    EXPECT_TRUE(sent().contains(fromUnicode(CpWin1251, QStringLiteral("обнуление"))));

    ASSERT_EQ(fr.printLine(QStringLiteral("Молоко"), 1), 0);
    EXPECT_EQ(sent(), line(QStringLiteral("Молоко")));
    ASSERT_EQ(fr.printBold(QStringLiteral("ИТОГ"), 1), 0);
    EXPECT_EQ(sent(), bold(QStringLiteral("ИТОГ")));
    // A bold line longer than a bold line prints once, as a normal line.
    const QString longBold(20, QLatin1Char('x'));
    ASSERT_EQ(fr.printBold(longBold, 1), 0);
    EXPECT_EQ(sent(), line(longBold));
    ASSERT_EQ(fr.otrezka(true), 0);
    EXPECT_EQ(sent(), QByteArray("\x1b\x69"));
    ASSERT_EQ(fr.otrezka(false), 0);
    EXPECT_EQ(sent(), QByteArray("\x1b\x6d"));

    // The drawer: the pulse repeated by the count; nothing for 0.
    FrTypeDja dja;
    dja.flag1 = 1;
    dja.flag2 = 50;
    dja.flag3 = 100;
    dja.value = 2;
    ASSERT_EQ(fr.djaOtkr(&dja), 0);
    EXPECT_EQ(sent(), QByteArray("\x1b\x70\x01\x32\x64\x1b\x70\x01\x32\x64", 10));
    dja.value = 0;
    ASSERT_EQ(fr.djaOtkr(&dja), 0);
    fr.djaKol = 0;
    ASSERT_EQ(fr.djaOtkr(nullptr), 0);
    EXPECT_TRUE(sent().isEmpty());

    // A feed count outside 1 to 10 feeds one line.
    for (int n : {0, 11}) {
        fr.progonStrok = n;
        ASSERT_EQ(fr.progon(), 0);
        EXPECT_EQ(sent(), line(QStringLiteral("   ")));
    }

    // The QR code is named, not drawn.
    ASSERT_EQ(fr.printQRcode(QStringLiteral("t=20261217T1000&s=100.00")), 0);
    EXPECT_EQ(sent(), bold(QStringLiteral("qr-код 30х30 мм.")));
}

// A text holding a control byte (a goods name or a customer's text) prints
// it as a blank: the printer never takes a part of the text as a cut, a
// drawer pulse, a size change or a line of its own.
TEST_F(EscPosFx, ControlBytesInATextPrintAsBlanks)
{
    ASSERT_EQ(startCom(), 0);
    const struct
    {
        const char *what;
        QChar c;
    } cases[] = {{"ESC i, a cut", QChar(0x1b)}, {"GS, a size", QChar(0x1d)}, {"DLE, a status", QChar(0x10)},
                 {"LF", QChar(0x0a)},           {"CR", QChar(0x0d)},         {"NUL", QChar(0x00)},
                 {"DEL", QChar(0x7f)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sent();
        ASSERT_EQ(fr.printLine(QStringLiteral("Сыр") + c.c + QStringLiteral("i"), 1), 0);
        EXPECT_EQ(sent(), line(QStringLiteral("Сыр i")));
        ASSERT_EQ(fr.printBold(QStringLiteral("Итог") + c.c + QStringLiteral("p"), 1), 0);
        EXPECT_EQ(sent(), bold(QStringLiteral("Итог p")));
    }
}

TEST_F(EscPosFx, PaperStatusAndWithheldLines)
{
    ASSERT_EQ(startCom(), 0);
    // The paper check off: nothing is asked.
    fr.provBumagi = false;
    sent();
    EXPECT_EQ(fr.stat(QString()).rc, 0);
    EXPECT_TRUE(sent().isEmpty());

    fr.provBumagi = true;
    struct Case
    {
        int answer, rc, rcBak, errFlag;
    } cases[] = {{0x72, 0, 14, 0x200},
                 {0x12, 0, 0, 0},
                 // FIXED: the paper-end bits 60h set beside the near-end
                 // bits are still no paper; so is either bit of 60h alone.
                 {0x7e, 0, 14, 0x200},
                 {0x52, 0, 14, 0x200},
                 {0x32, 0, 14, 0x200},
                 {0x1e, 0, 0, 0},
                 {-1, 37, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        peer.set(4, c.answer);
        const FrTypeStat st = fr.stat(QString());
        EXPECT_EQ(sent(), QByteArray("\x10\x04\x04"));
        EXPECT_EQ(st.rc, c.rc);
        EXPECT_EQ(st.rcBak, c.rcBak);
        EXPECT_EQ(st.errFlags & 0x201, c.errFlag);
    }
    // A late answer of an earlier request left on the line is not taken
    // for the answer of the next one.
    peer.set(4, 0x72);
    ASSERT_TRUE(peer.pty.write(QByteArray(1, '\x12')));
    QThread::msleep(50);
    EXPECT_EQ(fr.stat(QString()).rcBak, 14);
    sent();
    // After a no-paper status a line answers 14 and sends nothing.
    peer.set(4, 0x72);
    fr.stat(QString());
    sent();
    EXPECT_EQ(fr.printLine(QStringLiteral("x"), 1), 14);
    EXPECT_TRUE(sent().isEmpty());
    peer.set(4, 0x12);
    fr.stat(QString());
    sent();
    EXPECT_EQ(fr.printLine(QStringLiteral("x"), 1), 0);
    EXPECT_EQ(sent(), line(QStringLiteral("x")));
}

TEST_F(EscPosFx, InterfacesOtherThanComAndNetworkAreRefused)
{
    TypeDopOborudFrParam p = comParam();
    p.interface = 2;
    fr.clock = [this] { return clockNow; };
    EXPECT_EQ(fr.init(p), 52);
    EXPECT_EQ(fr.getErrText(52), QStringLiteral("Недопустимый интерфейс"));
    EXPECT_TRUE(peer.pty.readQuiet(50).isEmpty());
}

TEST_F(EscPosFx, PrinterGoneMidReceiptLeavesTheRegisterAsBefore)
{
    ASSERT_EQ(startCom(), 0);
    ASSERT_EQ(fr.smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    ASSERT_EQ(fr.itog(receipt(2, 10000, 10000, 10000)).rc, 0);
    const FrSimRegs before = fr.r;
    const QByteArray nvram = readBytes(fr.nvramPath());
    peer.pty.hangUp();
    const FrTypeItogRez rez = fr.itog(receipt(2, 20000, 20000, 20000));
    EXPECT_EQ(rez.rc, 15);
    EXPECT_EQ(fr.r.lastChek, before.lastChek);
    EXPECT_EQ(fr.r.sumkasnal, before.sumkasnal);
    EXPECT_EQ(fr.r.kolprd, before.kolprd);
    // Nothing counted; the receipt stays open, in the register's memory too.
    QByteArray open = nvram;
    open.replace("\r\nchekStat=0\r\n", "\r\nchekStat=1\r\n");
    EXPECT_EQ(readBytes(fr.nvramPath()), open + "chekType=2\r\n");
}

TEST_F(EscPosFx, AdditionalPrinterMarginAndHeader)
{
    TypeDopOborudDopPrnParam p;
    p.number = 1;
    p.printer = QStringLiteral("ESC/POS ЧП");
    p.interface = 1;
    p.port = peer.start();
    p.speed = QStringLiteral("115200");
    p.codec = QStringLiteral("WIN1251");
    p.searchTimeoutMs = 2000;
    p.commandTimeoutMs = 1000;
    p.charsPerLine = 32;
    p.boldCharsPerLine = 16;
    p.leftMargin = 2;
    p.header = QStringLiteral("Магазин%%Добро пожаловать");
    fr.clock = [this] { return clockNow; };
    ASSERT_EQ(fr.initDopPrn(p), 0);
    EXPECT_TRUE(fr.filePrefix.startsWith(QStringLiteral("dopprnfr"))) << fr.filePrefix.toStdString();
    EXPECT_EQ(fr.charLine, 30);
    EXPECT_EQ(fr.charBold, 14);
    sent();
    const QString wide(40, QLatin1Char('a'));
    ASSERT_EQ(fr.printLine(wide, 1), 0);
    EXPECT_EQ(sent(), line(QStringLiteral("  ") + wide.left(30)));
    ASSERT_EQ(fr.printBold(QString(14, QLatin1Char('b')), 1), 0);
    EXPECT_EQ(sent(), bold(QStringLiteral("  ") + QString(14, QLatin1Char('b'))));
    // "%%" leaves an empty header line between its neighbours.
    QStringList zag;
    for (int i = 0; i < 3; ++i)
        zag << kesh.getReprFromFile(fr.zagFn, i, QStringLiteral("строка"), QString()).trimmed();
    EXPECT_EQ(zag, (QStringList{QStringLiteral("Магазин"), QString(), QStringLiteral("Добро пожаловать")}));
}

TEST_F(EscPosFx, NetworkPrinterAnswersAndTakesTheLines)
{
    NetPrinter net;
    const int port = net.start();
    TypeDopOborudFrParam p;
    p.isMain = true;
    p.interface = 0;
    p.ipAddress = QStringLiteral("127.0.0.1");
    p.ipPort = port;
    p.codec = QStringLiteral("WIN1251");
    p.searchTimeoutMs = 2000;
    p.commandTimeoutMs = 1000;
    fr.clock = [this] { return clockNow; };
    ASSERT_EQ(fr.init(p), 0);
    fr.charLine = 32;
    fr.provBumagi = true;
    net.status4 = 0x72;
    EXPECT_EQ(fr.stat(QString()).rcBak, 14);
    net.status4 = 0x12;
    EXPECT_EQ(fr.stat(QString()).rcBak, 0);
    // A "paper present" that comes after its request has timed out, and
    // waits on the connection unread, is not taken for the answer of the
    // next request.
    net.status4 = -1;
    ASSERT_EQ(fr.stat(QString()).rc, 37);
    ASSERT_NE(net.sock, nullptr);
    ASSERT_EQ(net.sock->write(QByteArray(1, '\x12')), 1);
    ASSERT_TRUE(net.sock->waitForBytesWritten(1000));
    QThread::msleep(50);
    net.status4 = 0x72;
    EXPECT_EQ(fr.stat(QString()).rcBak, 14);
    net.status4 = 0x12;
    EXPECT_EQ(fr.stat(QString()).rcBak, 0);
    net.settle();
    net.got.clear();
    ASSERT_EQ(fr.printLine(QStringLiteral("Сеть"), 1), 0);
    ASSERT_EQ(fr.otrezka(true), 0);
    EXPECT_EQ(net.settle(), line(QStringLiteral("Сеть")) + QByteArray("\x1b\x69"));
}

TEST_F(RidozFx, StatusOnTheSerialLineAndCuts)
{
    ASSERT_EQ(startCom(), 0);
    fr.provBumagi = true;
    sent();
    const int before = peer.questions().size();
    EXPECT_EQ(fr.stat(QString()).rcBak, 0);
    EXPECT_EQ(peer.questions().mid(before), (QList<int>{1, 2, 3, 4}));
    peer.set(2, 0x40);
    EXPECT_EQ(fr.stat(QString()).rcBak, 14);
    peer.set(2, 0x12);
    peer.set(4, 0x20);
    EXPECT_EQ(fr.stat(QString()).rcBak, 14);
    // Lines still go out while the paper is reported out.
    sent();
    EXPECT_EQ(fr.printLine(QStringLiteral("x"), 1), 0);
    EXPECT_EQ(sent(), line(QStringLiteral("x")));
    // Every cut is a full cut.
    ASSERT_EQ(fr.otrezka(false), 0);
    EXPECT_EQ(sent(), QByteArray("\x1b\x69"));
    EXPECT_EQ(fr.drvName(), QStringLiteral("RidozPP7X ЧП"));
}

TEST_F(RidozFx, NetworkPrinterIsNeverAsked)
{
    NetPrinter net;
    const int port = net.start();
    TypeDopOborudFrParam p;
    p.isMain = true;
    p.interface = 0;
    p.ipAddress = QStringLiteral("127.0.0.1");
    p.ipPort = port;
    p.searchTimeoutMs = 2000;
    p.commandTimeoutMs = 1000;
    fr.clock = [this] { return clockNow; };
    ASSERT_EQ(fr.init(p), 0);
    fr.provBumagi = true;
    EXPECT_EQ(fr.stat(QString()).rc, 0);
    net.settle();
    EXPECT_EQ(net.asked, 0);
}

// What the printer refuses (the lines withheld without paper) and a printer
// gone from its line reach the caller of every operation that writes to it,
// with the register's text of the code.
TEST_F(EscPosFx, EveryPrinterOperationReportsNoPaperAndAPrinterGone)
{
    ASSERT_EQ(startCom(), 0);
    fr.djaKol = 1;
    fr.otrezkaType = 1;
    struct Case {
        const char *what;
        bool withheld;  // held back without paper
        std::function<int(FrEscPosCP &)> op;
    } cases[] = {
        {"строка", true, [](FrEscPosCP &f) { return f.printLine(QStringLiteral("Хлеб"), 1); }},
        {"жирная строка", true, [](FrEscPosCP &f) { return f.printBold(QStringLiteral("Итог"), 1); }},
        {"прогон", true, [](FrEscPosCP &f) { return f.progon(); }},
        {"QR-код", true, [](FrEscPosCP &f) { return f.printQRcode(QStringLiteral("t=20261217T1000&s=100.00")); }},
        {"отрезка", false, [](FrEscPosCP &f) { return f.otrezka(true); }},
        {"денежный ящик", false, [](FrEscPosCP &f) { return f.djaOtkr(nullptr); }},
        {"закрытие документа", false, [](FrEscPosCP &f) { return f.closeChek(); }},
    };
    fr.provBumagi = true;
    peer.set(4, 0x72);
    ASSERT_EQ(fr.stat(QString()).rcBak, 14);
    for (const Case &c : cases)
        if (c.withheld) {
            EXPECT_EQ(c.op(fr), 14) << c.what;
            EXPECT_TRUE(fr.getErrText(14).contains(QStringLiteral("Нет бумаги"))) << c.what;
        }
    peer.set(4, 0x12);
    ASSERT_EQ(fr.stat(QString()).rcBak, 0);
    peer.pty.hangUp();
    for (const Case &c : cases) {
        EXPECT_EQ(c.op(fr), 15) << c.what;
        EXPECT_TRUE(fr.getErrText(15).contains(QStringLiteral("Сбой принтера"))) << c.what;
    }
}
