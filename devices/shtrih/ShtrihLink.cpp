/*
 * Carries one command at a time to a register over a serial port or a TCP socket and brings back
 * its answer and result code. The builders fill cmdBuf, execCmd sends it, and the readers pick
 * fields out of ansBuf. execCmd hands over to commandCOM or commandTcp, which repeat single tries
 * of ENQ, frame, ACK and answer until one succeeds or the limits run out. takeLinkParam has to set
 * the ports and time-outs before connect looks for the link. The flavor given to the constructor
 * changes time-outs, log flags and the offset of result codes.
 */
#include "devices/shtrih/ShtrihLink.h"

#include "devices/DeviceParams.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "common/Z7Time.h"
#include "devices/PortLists.h"
#include "net/Tcp.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace {

// Shared by all links of the process; it scales the pauses of wait, while receive time-outs stay
// as set.
double g_waitScale = 1.0;

// The most repeats of an answer to another command.
constexpr int kMaxOther = 10;
// The result code on which repeatUncounted sends the same command again.
constexpr int kPrinting = 80;

// The byte at i, 0 beyond the end.
int at(const QByteArray &b, int i)
{
    return i < b.size() ? uchar(b.at(i)) : 0;
}

bool isFf(const QByteArray &b)
{
    return !b.isEmpty() && uchar(b.at(0)) == 0xFF;
}

} // namespace

// The order is part of the protocol: setBaudRate sends the index of a speed, so 9600 goes out as 2
// and 115200 as 6.
const QVector<int> ShtrihLink::speeds = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

ShtrihLink::ShtrihLink(Flavor f)
    : flavor(f)
    , clsName(f == Cp ? QStringLiteral("FrShtrihCP") : QStringLiteral("FrShtrih"))
{
    if (f == Cp)
        tcpName = QStringLiteral("shtrihcp");
}

ShtrihLink::~ShtrihLink()
{
    if (tcp)
        tcp->term();
    delete tcp;
}

void ShtrihLink::setWaitScale(double scale)
{
    g_waitScale = scale;
}

QString ShtrihLink::ln(const char *op) const
{
    return logPrefix + clsName + QStringLiteral("::") + QString::fromLatin1(op);
}

void ShtrihLink::traceLine(const char *op, const QString &text) const
{
    qDebug().noquote() << ln(op) << text;
}

// How long sndCmdOne lets sndMsg wait for the ACK of a frame. ansTmt is the time-out of the
// command now running, set by execCmd.
int ShtrihLink::ackWaitMs() const
{
    return flavor == Cp ? searchTmt : ansTmt;
}

// ---- builders and readers ----

void ShtrihLink::cmdprlToBuf(char cmd)
{
    // Starts a new command and drops the former one: the code byte, then the password in four
    // bytes. maskedHex counts on the password standing right here.
    cmdBuf.clear();
    cmdBuf.append(cmd);
    cmdIntToBuf(int(password), 4);
}

// The two-byte form of cmdprlToBuf; the password moves one place on, to bytes 2 to 5.
void ShtrihLink::cmd2prlToBuf(char sub)
{
    cmdBuf.clear();
    cmdBuf.append(char(0xFF));
    cmdBuf.append(sub);
    cmdIntToBuf(int(password), 4);
}

void ShtrihLink::cmdIntToBuf(int value, int n)
{
    cmdInt64ToBuf(static_cast<long long>(value), n);
}

// Writes the low byte first: 300 in three bytes gives 2C 01 00. A value too big for n bytes loses
// its high bytes without notice, so n must fit the range.
void ShtrihLink::cmdInt64ToBuf(long long value, int n)
{
    const unsigned long long v = static_cast<unsigned long long>(value);
    // A shift by 64 bits or more is undefined in C++, so bytes past the eighth are filled by the
    // sign instead.
    for (int i = 0; i < n; ++i)
        cmdBuf.append(char(i < 8 ? (v >> (8 * i)) & 0xFF : (value < 0 ? 0xFF : 0)));
}

// Cuts or pads with zeros to n bytes, so that the fields after it keep their offsets.
void ShtrihLink::cmdByteArrayToBuf(const QByteArray &bytes, int n)
{
    QByteArray b = bytes.left(n);
    b.append(QByteArray(n - b.size(), '\0'));
    cmdBuf.append(b);
}

// The cut comes after the encoding, so n counts bytes on the wire and not characters of the text.
void ShtrihLink::cmdStringToBuf(const QString &text, int n)
{
    cmdByteArrayToBuf(fromUnicode(1, text), n);
}

int ShtrihLink::cmdIntFromAns(int pos, int n) const
{
    return int(cmdInt64FromAns(pos, n));
}

// Reads the low byte first and does not extend the sign: FF FF read as two bytes gives 65535, not
// -1. Bytes beyond the end of the answer count as zeros, so a short answer has to be told by its
// size.
long long ShtrihLink::cmdInt64FromAns(int pos, int n) const
{
    const QByteArray b = cmdByteArrayFromAns(pos, n).left(8);
    unsigned long long v = 0;
    for (int i = 0; i < b.size(); ++i)
        v |= static_cast<unsigned long long>(uchar(b.at(i))) << (8 * i);
    return static_cast<long long>(v);
}

// An n of 0 means all bytes from pos to the end. A field that runs past the end comes back
// shorter, and one that starts outside comes back empty.
QByteArray ShtrihLink::cmdByteArrayFromAns(int pos, int n) const
{
    if (pos < 0 || pos >= ansBuf.size())
        return QByteArray();
    return n == 0 ? ansBuf.mid(pos) : ansBuf.mid(pos, n);
}

QString ShtrihLink::cmdStringFromAns(int pos, int n) const
{
    QByteArray b = cmdByteArrayFromAns(pos, n);
    // The text ends at its first zero byte; padding behind it must not be decoded.
    const int z = b.indexOf('\0');
    if (z >= 0)
        b.truncate(z);
    return mtrailing(toUnicode(1, b), QLatin1Char(' '));
}

// ---- log ----

QString ShtrihLink::maskedHex(const QByteArray &cmd)
{
    // The password begins right after the code, at byte 1, or at byte 2 behind an FF prefix. So 11
    // 1E 00 00 00 is logged as "11 ** ** ** **".
    const int from = isFf(cmd) ? 2 : 1;
    // The service command FEh carries the access code after the password.
    const int to = !cmd.isEmpty() && uchar(cmd.at(0)) == 0xFE ? cmd.size() : from + 4;
    QString out;
    for (int i = 0; i < cmd.size(); ++i) {
        if (i)
            out += QLatin1Char(' ');
        out += (i >= from && i < to) ? QStringLiteral("**")
                                     : QString::fromLatin1(cmd.mid(i, 1).toHex().toUpper());
    }
    return out;
}

void ShtrihLink::dbgPrintCmd(const QByteArray &cmd) const
{
    const QString text = cmds.describe(cmd);
    if (!text.isEmpty())
        qDebug().noquote() << ln("dbgPrintCmd:") << text;
}

void ShtrihLink::dbgPrintAns(const FrTypeAnsCmd &ans, const QString &title) const
{
    if (!title.isEmpty())
        qDebug().noquote() << logPrefix + clsName + QStringLiteral("::") + title << ans.rc
                           << QString::fromLatin1(ans.ans.toHex(' ').toUpper());
}

// Each bit switches one kind of trace: 5 is 1 + 4 and turns on dbgOper and dbgCmd. The error list
// gets its log flag and prefix from here too.
void ShtrihLink::setDbgParm(int bits)
{
    // Taken as bits, -1 would switch on every trace.
    if (flavor == Cp && bits < 1)
        bits = 0;
    dbgOper = bits & 1;
    dbgTrans = bits & 2;
    dbgCmd = bits & 4;
    dbgItem = bits & 8;
    dbgTcp = bits & 16;
    dbgRetry = bits & 32;
    dbgKtn = bits & 4096;
    if (flavor == Cp) {
        dbgItem = dbgKtn = false;
        dbgTcp = dbgRetry = dbgTrans;
    }
    errs.log = dbgOper;
    errs.logName = ln("");
    qDebug().noquote() << ln("setDbgParm:") << bits << dbgOper << dbgTrans << dbgCmd << dbgItem << dbgTcp
                       << dbgRetry << dbgKtn;
}

bool ShtrihLink::loadPasswords(const QString &tableName, const QString &fileName, quint32 *service)
{
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(tableName) : nullptr;
    if (!dsr || !fileKesh) {
        qDebug().noquote() << ln("loadPasswords: нет таблицы паролей");
        return false;
    }
    // The attributes and the record description are set before the file is created with its
    // defaults, and creation is tried just when the file does not exist yet.
    if (fileKesh->setFileAttrIfNew(fileName, dsr) < 0 || fileKesh->setFileDsr(fileName, dsr) < 0
        || (!fileKesh->isFileExists(fileName) && fileKesh->creFileDflt(fileName) != 0)) {
        SysLog::logErrT(QStringLiteral("Ошибка создания файла <%1>").arg(tableName));
        return false;
    }
    // Repeated on each load, so a file that was there before is narrowed to its owner as well,
    // ahead of the password being read.
    QFile::setPermissions(srabPath + fileName, QFile::ReadOwner | QFile::WriteOwner);
    password = quint32(fileKesh->getInt64FromFile(fileName, 0, QStringLiteral("пароль ФР")));
    if (service)
        *service = quint32(fileKesh->getInt64FromFile(fileName, 0, QStringLiteral("код доступа сервиса")));
    return true;
}

void ShtrihLink::setErrList(const QString &workDir, bool fn)
{
    errs.logName = ln("");
    errs.load(workDir, fn);
}

// Accepts a code with or without the offset: for the Cp flavor both 10054 and 54 read the text of
// 54.
QString ShtrihLink::logText(int rc)
{
    // The printer's codes carry the offset; its table is by device code.
    return getErrText(flavor == Cp && rc >= 10000 ? rc - 10000 : rc);
}

void ShtrihLink::error(int rc)
{
    const QString text = logText(rc);
    if (dbgOper)
        qDebug().noquote() << ln("error:") << rc << text;
    SysLog::logErrTP(dispName, text);
}

void ShtrihLink::logFailedStep(const QString &step, int rc)
{
    if (rc != 0)
        SysLog::logErrTP(dispName, step + QStringLiteral(": ") + logText(rc));
}

int ShtrihLink::errToLog(int rc)
{
    SysLog::logErrTP(dispName, logText(rc));
    return rc;
}

// Sleeps in steps of up to 100 ms, shortened at the end so that the limit is not overrun by a
// whole step.
void ShtrihLink::wait(int ms)
{
    const int limit = int(ms * g_waitScale);
    const int step = qMax(1, int(100 * g_waitScale));
    Z7Time t;
    t.start();
    while (t.elapsed() < limit) {
        WaitNoLoop w(qMin(step, qMax(1, limit - t.elapsed())));
        w.start(QThread::HighestPriority);
        w.wait();
        // Events are handled just in pauses longer than a second, and from their second second on.
        // The pauses of 100 and 500 ms in the command loops dispatch none here, so no handler can
        // start another command from this call in mid-exchange.
        if (ms > 1000 && t.elapsed() > 1000)
            QCoreApplication::processEvents();
    }
}

// ---- frame and handshake ----

QByteArray ShtrihLink::frame(const QByteArray &cmd) const
{
    // STX, the length, the command, then the XOR of the length and the command bytes; STX stays
    // out of the sum. For the command 10 20 the length is 02 and the check byte is 02 ^ 10 ^ 20 =
    // 32 (hexadecimal).
    QByteArray f;
    f.append(STX);
    f.append(char(cmd.size()));
    f.append(cmd);
    char lrc = char(cmd.size());
    for (char c : cmd)
        lrc ^= c;
    f.append(lrc);
    return f;
}

// Returns the code without the offset, which is added just for the message of showError. Check for
// 0 before reading ansBuf: when the port cannot be opened, the call ends before ansBuf is
// replaced.
int ShtrihLink::execCmd(int timeoutMs, bool showError, bool log)
{
    ansTmt = timeoutMs;
    const bool dump = flavor == Cp ? dbgCmd : (log || dbgCmd);
    if (dump) {
        qDebug().noquote() << ln("execCmd:") << maskedHex(cmdBuf);
        if (dbgCmd)
            dbgPrintCmd(cmdBuf);
    }
    FrTypeAnsCmd a;
    if (cmdBuf.size() > maxCmdLen) {
        // The frame's length byte cannot count it: a wrapped length would
        // leave the rest of the bytes for the register to read as frames.
        qDebug().noquote() << ln("execCmd too long:") << cmdBuf.size();
        a.rc = 263;
    } else if (iface == 0) {
        a = commandTcp(cmdBuf);
    } else if (iface == 1) {
        // commandCOM closes the port after a lost exchange, so a later command may have to open it
        // again.
        if (!portOpen) {
            const int r = openPort(baud);
            if (r != 0) {
                qDebug().noquote() << ln("execCmd openport:") << r;
                return r;
            }
        }
        a = commandCOM(cmdBuf);
    } else {
        a.rc = 295;
    }
    ansBuf = a.ans;
    if (dump && flavor == Fr)
        qDebug().noquote() << ln("execCmd:/") << a.rc << QString::fromLatin1(a.ans.toHex(' ').toUpper());
    if (a.rc != 0 && showError)
        error(offset(a.rc));
    return a.rc;
}

// Finds the result code in an answer, whose place depends on the command: mostly byte 1, but E0
// and E1 carry none and count as success. other is set when the answer does not echo the command;
// the 250 returned with it is not a code from the device.
int ShtrihLink::answerCode(const QByteArray &cmd, const QByteArray &ans, bool *other) const
{
    *other = false;
    if (ans.isEmpty() || cmd.isEmpty() || ans.at(0) != cmd.at(0)) {
        *other = true;
        return 250;
    }
    const uchar c = uchar(cmd.at(0));
    if (c == 0xE0 || c == 0xE1)
        return 0;
    if (c == 0x8D)
        return ans.size() == 2 ? 0 : at(ans, 1);
    if (c == 0xFF) {
        // A two-byte answer has no room for the subcommand, so its second byte is the code: FF 33
        // means 51. A longer one repeats the subcommand first: FF 45 00 answers FF 45 with code 0.
        if (ans.size() == 2)
            return uchar(ans.at(1));
        if (at(ans, 1) != at(cmd, 1)) {
            *other = true;
            return 250;
        }
        return at(ans, 2);
    }
    return at(ans, 1);
}

// Decides whether an answer the register already held may stand for this command. On try 0 the
// command has not been sent yet, so the answer belongs to an earlier one and is refused. On a
// later try it may be the reply to the lost try, and is taken if it echoes the command with code
// 0. The 264 given otherwise makes the caller's loop try again.
FrTypeAnsCmd ShtrihLink::takePending(const QByteArray &cmd, const FrTypeAnsCmd &pending, int tryNo) const
{
    FrTypeAnsCmd r;
    r.rc = 264;
    if (pending.rc != 0 || tryNo <= 0)
        return r;
    bool other = false;
    const int code = answerCode(cmd, pending.ans, &other);
    if (!other && code == 0) {
        r.rc = 0;
        r.ans = pending.ans;
    }
    return r;
}

int ShtrihLink::sndMsg(const QByteArray &cmd)
{
    const QByteArray f = frame(cmd);
    // Just the command part of the frame is passed on, since maskedHex finds the password by
    // counting from the code byte.
    trace("sndMsg:", [&] { return maskedHex(f.mid(2, cmd.size())); });
    if (rs.sndBuf(f) < f.size())
        return 293;
    const int b = rs.rcvByte();
    trace("sndMsg rcvbyte:", [&] { return QString::number(b); });
    // Silence and NAK both become 263, on which commandCOM closes and reopens the port.
    return b == ACK ? 0 : 263;
}

FrTypeAnsCmd ShtrihLink::rcvMsg()
{
    FrTypeAnsCmd r;
    r.rc = 263;
    rs.setTmtRcv(searchTmt, QStringLiteral("rcvMsg"));
    int b = rs.rcvByte();
    if (b != STX) {
        trace("rcvMsg no STX:", [&] { return QString::number(b); });
        return r;
    }
    const int len = rs.rcvByte();
    if (len <= 0) {
        trace("rcvMsg len:", [&] { return QString::number(len); });
        return r;
    }
    rs.setTmtRcv(cmdTmt, QStringLiteral("rcvMsg"));
    // One byte more than the length, for the check byte that follows the data.
    QByteArray buf(len + 1, '\0');
    int got = 0;
    if (rs.rcvBlock(buf.data(), len + 1, cmdTmt, &got, QStringLiteral("rcvMsg")) != 0) {
        trace("rcvMsg short:", [&] { return QString::number(got); });
        return r;
    }
    // The same sum as in frame: it starts from the length and leaves out STX.
    char lrc = char(len);
    for (int i = 0; i < len; ++i)
        lrc ^= buf.at(i);
    if (lrc != buf.at(len)) {
        trace("rcvMsg snd NAK:", [&] { return QString::fromLatin1(buf.toHex(' ')); });
        // The answer is refused either way; the register sends it again.
        if (rs.sndByte(NAK) != 1)
            trace("rcvMsg NAK not sent:", [&] { return QString(); });
        return r;
    }
    trace("rcvMsg snd ACK:", [&] { return QString::fromLatin1(buf.left(len).toHex(' ').toUpper()); });
    // The answer came whole; an ACK that did not go out makes the register
    // offer it again on the next ENQ, where it is taken as pending.
    if (rs.sndByte(ACK) != 1)
        trace("rcvMsg ACK not sent:", [&] { return QString(); });
    r.rc = 0;
    r.ans = buf.left(len);
    return r;
}

// Drops incoming bytes until a receive brings none. The cap of 256 keeps a line that never falls
// silent from holding the loop.
void ShtrihLink::rcvAll()
{
    for (int i = 0; i < 256; ++i)
        if (rs.rcvByte() < 0)
            return;
    qDebug().noquote() << ln("/rcvAll err:");
}

// One try. The reply to ENQ tells the register's state: NAK means it waits for a command, ACK that
// it still has an answer to hand over. Anything else is drained and given back as 264; no reply to
// three ENQs gives 268.
FrTypeAnsCmd ShtrihLink::sndCmdOne(const QByteArray &cmd, int tryNo)
{
    FrTypeAnsCmd r;
    rs.clear();
    rs.setTmtRcv(flavor == Cp ? searchTmt : ansTmt, QStringLiteral("sndCmdOne"));
    int b = -1;
    for (int i = 0; i < 3 && b < 0; ++i) {
        // An ENQ the line did not take is a try without an answer.
        if (rs.sndByte(ENQ) != 1)
            continue;
        b = rs.rcvByte();
        trace("sndCmdOne on ENQ rcvbyte:", [&] { return QString::number(b); });
    }
    if (b < 0) {
        wait(500);
        r.rc = 268;
        return r;
    }
    if (b == NAK) {
        rs.setTmtRcv(ackWaitMs(), QStringLiteral("sndMsg"));
        r.rc = sndMsg(cmd);
        if (r.rc != 0)
            return r;
        return rcvMsg();
    }
    // rcvMsg runs before takePending decides, so the waiting answer is read off the line even when
    // it is then refused, and the next ENQ can find the register ready.
    if (b == ACK)
        return takePending(cmd, rcvMsg(), tryNo);
    rcvAll();
    r.rc = 264;
    return r;
}

// True asks the caller to send the same command again without spending a try. False means a->rc is
// final, be it 0, an error of the device, 250 after too many foreign answers or 80 after printing
// too long.
bool ShtrihLink::repeatUncounted(const QByteArray &cmd, FrTypeAnsCmd *a, Repeats *rep, bool overTcp)
{
    bool other = false;
    a->rc = answerCode(cmd, a->ans, &other);
    if (other) {
        if (dbgRetry)
            qDebug().noquote() << ln("commandCOM NeprOtvetFR 1:") << rep->others;
        // An answer to another command: repeated, but not for ever.
        if (++rep->others > kMaxOther)
            return false;
        // A NAK that did not go out: the repeat finds the link's state.
        if (overTcp && sndByteTcp(NAK) != 0)
            trace("commandCOM NAK not sent:", [&] { return QString(); });
        wait(100);
        return true;
    }
    if (a->rc != kPrinting)
        return false;
    // Still printing: repeated for at most the command time-out.
    if (!rep->printing) {
        // The clock starts at the first such answer and runs on through the repeats, so cmdTmt
        // limits the whole wait and not each round.
        rep->printing = true;
        rep->busy.start();
    } else if (rep->busy.elapsed() >= cmdTmt) {
        return false;
    }
    if (dbgRetry)
        qDebug().noquote() << ln("commandCOM idetpech:") << rep->busy.elapsed();
    wait(100);
    return true;
}

FrTypeAnsCmd ShtrihLink::commandCOM(const QByteArray &cmd)
{
    FrTypeAnsCmd a;
    Repeats rep;
    // The loop header does not count, because the repeats asked for by repeatUncounted must not
    // use up one of the five tries.
    for (int tryNo = 0; tryNo < 5;) {
        a = sndCmdOne(cmd, tryNo);
        // No reply or a broken frame puts the port itself in doubt, so it is closed and opened
        // anew; the other failures just pause.
        if (a.rc == 263 || a.rc == 268) {
            rs.close();
            portOpen = false;
            wait(500);
            ++tryNo;
            // After the fifth failure the port stays closed, and the next execCmd opens it.
            if (tryNo < 5) {
                const int r = openPort(baud);
                if (r != 0) {
                    a.rc = r;
                    return a;
                }
            }
            continue;
        }
        if (a.rc != 0) {
            wait(500);
            ++tryNo;
            continue;
        }
        if (!repeatUncounted(cmd, &a, &rep, false))
            return a;
    }
    return a;
}

// ---- TCP ----

QByteArray ShtrihLink::tcpRcv(int timeoutMs)
{
    if (!tcp)
        return QByteArray();
    bool ok = false;
    // Milliseconds are cut to whole seconds, but never to 0: 2500 waits 2 seconds and 400 waits 1.
    return tcp->rcv(qMax(1, timeoutMs / 1000), &ok, false, true, nullptr, false);
}

int ShtrihLink::sndByteTcp(int b)
{
    trace("sndByteTcp:", [&] { return QString::number(b); });
    if (!tcp || !tcp->snd(QByteArray(1, char(b)), searchTmt / 1000))
        return 275;
    return 0;
}

// Reads the one-byte reply, passing over a single leading FF. If nothing follows that FF, Cp
// reports 0, which sndCmdOneTcp treats as an unexpected byte, while the other flavor reads once
// more.
int ShtrihLink::rcvByteTcp()
{
    QByteArray d = tcpRcv(cmdTmt);
    if (!d.isEmpty() && uchar(d.at(0)) == 0xFF) {
        d.remove(0, 1);
        if (d.isEmpty()) {
            if (flavor == Cp)
                return 0;
            d = tcpRcv(cmdTmt);
        }
    }
    if (d.isEmpty())
        return -1;
    // One read may bring the ACK together with the start of the answer; what follows the first
    // byte is kept for rcvMsgTcp.
    tcpRest = d.mid(1);
    trace("rcvByteTcp:", [&] { return QString::number(uchar(d.at(0))); });
    return uchar(d.at(0));
}

// Throws away what still arrives, until the socket has been quiet for 100 ms, with 5 seconds as
// the limit for the whole call.
void ShtrihLink::rcvByteAllTcp()
{
    if (!tcp)
        return;
    Z7Time all;
    all.start();
    Z7Time quiet;
    quiet.start();
    // Tcp::rcv waits in whole seconds: look at the socket in short passes.
    while (all.elapsed() < 5000 && quiet.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (tcp->getState() != QAbstractSocket::ConnectedState)
            return;
        bool ok = false;
        const QByteArray d = tcp->rcv(0, &ok, false, true, nullptr, false);
        // Each piece of data starts the quiet time again.
        if (!d.isEmpty())
            quiet.start();
        WaitNoLoop w(5);
        w.step(false);
    }
}

int ShtrihLink::sndMsgTcp(const QByteArray &cmd)
{
    const QByteArray f = frame(cmd);
    trace("sndMsgTcp:", [&] { return maskedHex(cmd); });
    if (!tcp || !tcp->snd(f, searchTmt / 1000))
        return 275;
    return rcvByteTcp() == ACK ? 0 : 263;
}

// Takes the frame from got, else from what rcvByteTcp left in tcpRest, else from the socket.
FrTypeAnsCmd ShtrihLink::rcvMsgTcp(const QByteArray &got)
{
    FrTypeAnsCmd r;
    r.rc = 263;
    QByteArray d = got;
    if (d.isEmpty()) {
        d = tcpRest;
        tcpRest.clear();
    }
    Z7Time t;
    t.start();
    if (d.isEmpty())
        d = tcpRcv(cmdTmt);
    // A frame split over segments is completed within the command time-out.
    for (;;) {
        if (!d.isEmpty() && d.at(0) == ACK)
            d.remove(0, 1);
        // STX, the length and the check byte add three: a length of 5 is whole at 8 bytes. Until
        // the length byte is there the sum cannot be made, hence the test for 2.
        const bool whole = d.size() >= 2 && d.size() >= uchar(d.at(1)) + 3;
        if (whole || (!d.isEmpty() && d.at(0) != STX) || t.elapsed() >= cmdTmt)
            break;
        // Just the time left is given to each further read, so that many small segments do not add
        // up to many time-outs.
        const QByteArray more = tcpRcv(cmdTmt - t.elapsed());
        if (more.isEmpty())
            break;
        d += more;
    }
    // The shortest valid frame has four bytes: STX, the length, one byte of data and the check
    // byte.
    if (d.size() < 4 || d.at(0) != STX) {
        trace("rcvMsgTcp bad:", [&] { return QString::fromLatin1(d.toHex(' ')); });
        return r;
    }
    const int len = uchar(d.at(1));
    if (len == 0 || d.size() < len + 3) {
        trace("rcvMsgTcp short:", [&] { return QString::fromLatin1(d.toHex(' ')); });
        return r;
    }
    char lrc = char(len);
    for (int i = 0; i < len; ++i)
        lrc ^= d.at(2 + i);
    const bool good = lrc == d.at(2 + len);
    trace(good ? "rcvMsgTcp snd ACK:" : "rcvMsgTcp snd NAK:",
          [&] { return QString::fromLatin1(d.toHex(' ').toUpper()); });
    // As on the serial line: a whole answer stands without its ACK.
    if (sndByteTcp(good ? ACK : NAK) != 0)
        trace("rcvMsgTcp ACK/NAK not sent:", [&] { return QString(); });
    // Done after an ACK and a NAK alike, so late bytes do not turn up as the reply to the next
    // ENQ.
    if (flavor == Cp)
        rcvByteAllTcp();
    if (!good)
        return r;
    r.rc = 0;
    r.ans = d.mid(2, len);
    return r;
}

FrTypeAnsCmd ShtrihLink::sndCmdOneTcp(const QByteArray &cmd, int tryNo)
{
    FrTypeAnsCmd r;
    // A rest of the former exchange must not be read as the start of this answer.
    tcpRest.clear();
    if (sndByteTcp(ENQ) != 0) {
        wait(500);
        r.rc = 275;
        return r;
    }
    const int b = rcvByteTcp();
    if (b < 0) {
        wait(500);
        r.rc = 268;
        return r;
    }
    if (b == NAK) {
        r.rc = sndMsgTcp(cmd);
        if (r.rc != 0)
            return r;
        return rcvMsgTcp(QByteArray());
    }
    // The register replied with an answer frame and no ACK before it. rcvByteTcp has already taken
    // the STX off, so it is put back in front of the rest. Passing at least 1 lets takePending
    // weigh the answer even on the first try.
    if (b == STX) {
        QByteArray f(1, STX);
        f += tcpRest;
        tcpRest.clear();
        return takePending(cmd, rcvMsgTcp(f), qMax(tryNo, 1));
    }
    if (b == ACK)
        return takePending(cmd, rcvMsgTcp(QByteArray()), tryNo);
    // An unexpected byte: the try is lost whether the ACK goes out or not.
    if (sndByteTcp(ACK) != 0)
        trace("sndCmdOneTcp ACK not sent:", [&] { return QString(); });
    r.rc = 264;
    return r;
}

FrTypeAnsCmd ShtrihLink::commandTcp(const QByteArray &cmd)
{
    FrTypeAnsCmd a;
    Repeats rep;
    for (int tryNo = 0; tryNo < 5;) {
        a = sndCmdOneTcp(cmd, tryNo);
        // A failed send ends the command at once, as there is no reconnect in this loop; the
        // caller sees it as 258.
        if (a.rc == 275) {
            a.rc = 258;
            return a;
        }
        if (a.rc != 0) {
            wait(500);
            ++tryNo;
            continue;
        }
        if (!repeatUncounted(cmd, &a, &rep, true))
            return a;
    }
    // Silence in the last try is also given as 258; 263 and 264 go out as they are.
    if (a.rc == 268)
        a.rc = 258;
    return a;
}

// ---- link ----

int ShtrihLink::openPort1(int speed)
{
    rs.setId(clsName);
    portOpen = rs.openPort1(port, speed, 0, 0, false, 8) == 0 && rs.isOpen();
    if (!portOpen) {
        if (flavor == Cp && dbgOper)
            qDebug().noquote() << ln("openPort1 err:") << port;
        SysLog::logErrTP(QStringLiteral("%1: %2, %3.").arg(dispName, port).arg(speed),
                         QStringLiteral("Ошибка открытия порта."));
        return 259;
    }
    return 0;
}

int ShtrihLink::openPort(int speed)
{
    rs.setId(clsName);
    const int r = rs.openPort(port, speed, 0, 0, false, 8);
    // The port may have been opened under another name. port follows it, so the next opening
    // starts from there, while ownPort keeps the old name.
    if (r == 0 && rs.portName != port && !rs.portName.isEmpty())
        port = rs.portName;
    return r == 0 ? 0 : 259;
}

// Probes with ENQ alone, so no command is run. Either reply proves the link; 261 means the port
// opened but stayed silent, 259 that it did not open.
int ShtrihLink::testLink1(int speed, int timeoutMs)
{
    if (openPort1(speed) != 0)
        return 259;
    for (int i = 0; i < 3; ++i) {
        rs.setTmtRcv(timeoutMs, QStringLiteral("testLink1"));
        if (rs.sndByte(ENQ) != 1)
            continue;
        const int b = rs.rcvByte();
        trace("testLink1 rcvbyte:", [&] { return QString::number(b); });
        if (b == NAK)
            return 0;
        if (b == ACK) {
            // The waiting answer is read so that it does not meet the first real command; its
            // content does not matter here.
            rcvMsg();
            return 0;
        }
    }
    return 261;
}

// A USB device may come back under another number, so the ports of the same name family are tried
// too. On success port holds the name that answered.
int ShtrihLink::testLink(int speed, int timeoutMs)
{
    int r = testLink1(speed, timeoutMs);
    if (r == 0 || !Rs232::isPortACMorUSB(port))
        return r;
    QStringList others = Rs232::getPortsOnName(port);
    others.removeAll(port);
    for (const QString &p : others) {
        // Never another device's line.
        if (Rs232::isPortInUse(p, ownPort))
            continue;
        port = p;
        r = testLink1(speed, timeoutMs);
        if (r == 0)
            break;
    }
    return r;
}

void ShtrihLink::logNotFound(int speed) const
{
    const QString who = flavor == Cp ? QString() : logPrefix;
    SysLog::logText(QStringLiteral("   %1ФР не найден. Порт ").arg(who) + port + QStringLiteral(" , скорость ")
                    + QString::number(speed));
}

int ShtrihLink::setLink(int speed, int timeoutMs)
{
    // An unlisted speed is refused before the port is touched.
    if (!speeds.contains(speed))
        return offset(258);
    const int r = testLink(speed, timeoutMs);
    if (r == 259)
        return offset(259);
    if (r != 0) {
        logNotFound(speed);
        return offset(258);
    }
    // Stored just after the register has replied at this speed, as later openings use baud.
    baud = speed;
    if (flavor == Cp && dbgOper)
        qDebug().noquote() << "ФР: связь установлена" << speed;
    return 0;
}

int ShtrihLink::findBaud(int timeoutMs)
{
    if (speeds.isEmpty())
        return 258;
    for (int s : speeds) {
        const int r = testLink(s, timeoutMs);
        // A port that does not open is not tried at the other speeds; 258 is kept for one that
        // opened without a reply.
        if (r == 259)
            return 259;
        if (r == 0) {
            baud = s;
            return 0;
        }
        logNotFound(s);
        QCoreApplication::processEvents();
    }
    return 258;
}

int ShtrihLink::findPort(int timeoutMs)
{
    const QString configured = port;
    for (const QString &p : getComArray(QStringList())) {
        // The port set on entry is skipped because connect has already run findBaud on it.
        if (p == QStringLiteral("Не используется") || p == configured)
            continue;
        // A port the settings give to another device is never searched.
        if (Rs232::isPortInUse(p, ownPort))
            continue;
        port = p;
        if (findBaud(timeoutMs) == 0)
            return 0;
    }
    rs.close();
    return 258;
}

int ShtrihLink::setTcpLink(const QString &h, int p, int timeoutMs)
{
    // Created once and kept, so a second call sets up the same object again; the destructor
    // deletes it.
    if (!tcp)
        tcp = new Tcp(tcpName);
    // The final ACK of an answer and the next ENQ are two small writes in a
    // row: with Nagle's delay the ENQ would wait for the register's delayed
    // acknowledgement on every command.
    tcp->setLowDelay(true);
    // Level 1: the client never dumps the payload (the password travels in it).
    tcp->setDbg(flavor == Cp ? dbgTrans : dbgTcp, flavor == Cp ? 0 : 1);
    if (tcp->init(h, p, qMax(1, timeoutMs / 1000), QStringLiteral("setTcpLink"), false, false, nullptr))
        return 0;
    SysLog::logErrT(QStringLiteral("ошибка инициализации: %1.").arg(tcp->getLastError()));
    return 259;
}

void ShtrihLink::takeLinkParam(const TypeDopOborudFrParam &param)
{
    iface = param.interface;
    port = param.port;
    // port may move during a search, while ownPort keeps the name from the settings for the
    // isPortInUse checks.
    ownPort = param.port;
    baud = param.speed.toInt();
    searchMode = param.search;
    host = param.ipAddress;
    tcpPort = param.ipPort;
    // A time-out of 0 or less falls back to 3 seconds here and to 10 seconds for commands.
    searchTmt = param.searchTimeoutMs > 0 ? param.searchTimeoutMs : 3000;
    cmdTmt = param.commandTimeoutMs > 0 ? param.commandTimeoutMs : 10000;
    ansTmt = cmdTmt;
}

// Brings up the link by iface: 1 is serial, 0 is TCP, and another value gives 295. On the serial
// line the set speed comes first, and searchMode decides how far to look after that.
int ShtrihLink::connect()
{
    if (iface == 1) {
        if (ownPort.isEmpty())
            ownPort = port;
        portOpen = false;
        int r = setLink(baud, searchTmt);
        const QString cur = QStringLiteral("По текущему порту");
        // Compared with the offset, as setLink has already added it. openPort1 has logged the
        // failure, so it is not logged again.
        if (r == offset(259) && searchMode == cur)
            return r;
        if (r != 0) {
            if (searchMode == cur) {
                r = findBaud(searchTmt);
            } else if (searchMode == QStringLiteral("По всем портам")) {
                // The other speeds of the current port are tried before the other ports.
                r = findBaud(searchTmt);
                if (r != 0)
                    r = findPort(searchTmt);
            }
            if (r != 0)
                return errToLog(r);
        }
        SysLog::logText(QStringLiteral("   %1ФР найден. Порт %2, скорость %3.").arg(logPrefix, port).arg(baud));
        return 0;
    }
    if (iface == 0) {
        const int r = setTcpLink(host, tcpPort, searchTmt);
        if (r != 0)
            return errToLog(r);
        SysLog::logText(QStringLiteral("   %1ФР найден. Адрес %2, порт %3.").arg(logPrefix, host).arg(tcpPort));
        return 0;
    }
    return errToLog(295);
}

int ShtrihLink::getBaudRate()
{
    cmdprlToBuf(0x15);
    cmdIntToBuf(0, 1);
    static_cast<void>(execCmd(cmdTmt, false, false)); // the answer is not read: the speed in use is known
    return baud;
}

// The command travels at the old speed, and just after its success is the port tested at the new
// one. An unlisted speed is refused before anything is sent.
int ShtrihLink::setBaudRate(int speed)
{
    const int idx = speeds.indexOf(speed);
    if (idx < 0)
        return flavor == Cp ? 10054 : 54;
    cmdprlToBuf(0x14);
    cmdIntToBuf(0, 1);
    cmdIntToBuf(idx, 1);
    cmdIntToBuf(100, 1);
    int r = execCmd(cmdTmt, false, false);
    if (r != 0)
        return offset(r);
    // testLink opens the port at the new speed and waits for a reply to ENQ; baud keeps the old
    // value until that has come.
    r = testLink(speed, searchTmt);
    if (r != 0)
        return offset(r);
    baud = speed;
    return 0;
}
