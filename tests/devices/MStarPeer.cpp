/*
 * Plays a cash register at the far end of a pseudo-terminal. Incoming bytes reach feed, which
 * picks out ENQ bytes and request frames, records the requests, lets reply choose an answer from
 * what the test has set, and then damages that answer if a fault is queued. The test's calls and
 * the terminal's callback share the state under one mutex. It is not recursive, so reply, which
 * runs while feed holds it, must not call the locking setters and getters.
 */
#include "MStarPeer.h"

#include <QThread>

#include <sys/prctl.h>

namespace z7test {

namespace {

// One text key serves both the table cells (table/row) and the answers chosen by first field
// (command/field): key(0xC7, 1209) is "199/1209".
QString key(int t, int r)
{
    return QStringLiteral("%1/%2").arg(t).arg(r);
}

} // namespace

MStarPeer::MStarPeer() = default;

MStarPeer::~MStarPeer()
{
    // The answer callback works on this object's members, so the terminal is stopped while they
    // still exist.
    pty.stop();
}

QString MStarPeer::serial()
{
    pty.answer([this](QByteArray &in) {
        const int before = in.size();
        const QByteArray out = feed(in);
        if (paceBaud > 0) {
            // Sleeps of a few bytes' time are kept short: no timer slack.
            ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            // feed takes what it has handled out of the buffer, so the difference in size is the
            // bytes consumed. Each counts as ten bits on the line: 50 bytes in and out at 115200
            // baud take 4340 microseconds. The mutex is already free during the sleep.
            QThread::usleep(ulong((before - in.size() + out.size()) * 10 * 1000000LL / paceBaud));
        }
        return out;
    });
    return pty.slave();
}

void MStarPeer::setSpeed(int s)
{
    QMutexLocker l(&lock);
    speed = s;
}

void MStarPeer::setPassword(const QByteArray &p)
{
    QMutexLocker l(&lock);
    pwd = p;
}

void MStarPeer::setAnswer(int cmd, const QList<QByteArray> &fields)
{
    QMutexLocker l(&lock);
    answers[cmd] = fields;
}

void MStarPeer::setInfo(int n, const QList<QByteArray> &fields)
{
    QMutexLocker l(&lock);
    info[n] = fields;
}

void MStarPeer::setReg(int n, const QList<QByteArray> &fields)
{
    QMutexLocker l(&lock);
    regs[n] = fields;
}

void MStarPeer::setAnswerFor(int cmd, int n, const QList<QByteArray> &fields)
{
    QMutexLocker l(&lock);
    answersFor[key(cmd, n)] = fields;
}

// Takes no lock here, because each setter takes it. The info and register lists begin with their
// own number since reply sends the fields exactly as stored.
void MStarPeer::setRegistered()
{
    setInfo(1, {"1", "00106712345678"});
    setInfo(2, {"2", "1.0.5"});
    setInfo(14, {"14", "4"});
    setAnswer(0x05, {"20", "0"});
    setAnswer(0x13, {"050324", "123001"});
    setAnswer(0x04, {"0"});
    setAnswer(0xB0, {"3", "0", "0", "1", "0", "050324", "1200", "9999078900001234", "157", "fn 2.0", "1", "010124",
                     "0", "5"});
    setAnswer(0xB2, {"1", "0", "2", "150", "050324", "1130"});
    setAnswer(0xB6, {"010124", "0900", "7701234567", "0000000001012345", "1", "12", "0", "0", "0"});
    setAnswerFor(0xC7, 1209, {"4"});
    setAnswerFor(0xC7, 1290, {"256"});
    setReg(1, {"1", "41"});
    setReg(2, {"2", "7"});
    for (int row = 0; row < 16; ++row) {
        setCell(32, row, QByteArray("Opl") + QByteArray::number(row));
        setCell(33, row, row == 1 ? "2" : row == 3 ? "3" : "1");
    }
    setCell(86, 0, "42");
}

TypeDopOborudFrParam MStarPeer::param(const QString &port, bool main) const
{
    TypeDopOborudFrParam p;
    p.name = QStringLiteral("MStar");
    p.interface = 1;
    p.port = port;
    p.portName = port;
    p.speed = QStringLiteral("115200");
    p.search = QStringLiteral("Не искать");
    p.searchTimeoutMs = 2000;
    p.commandTimeoutMs = 2000;
    p.hasFn = true;
    p.isMain = main;
    return p;
}

// Faults queue up behind those already waiting. A queued None lets one answer through whole, so
// None and then Silence silences the second answer.
void MStarPeer::fault(int cmd, Fault f, int n)
{
    QMutexLocker l(&lock);
    for (int i = 0; i < n; ++i)
        faults[cmd] << f;
}

// Holds one error per command: a second call before the request comes replaces the first.
void MStarPeer::fail(int cmd, int code, const QList<QByteArray> &texts)
{
    QMutexLocker l(&lock);
    fails[cmd] = qMakePair(code, texts);
}

void MStarPeer::setCell(int table, int row, const QByteArray &value)
{
    QMutexLocker l(&lock);
    cells[key(table, row)] = value;
}

QByteArray MStarPeer::cell(int table, int row) const
{
    QMutexLocker l(&lock);
    return cells.value(key(table, row));
}

void MStarPeer::queueAnswer(int cmd, const QList<QByteArray> &fields)
{
    QMutexLocker l(&lock);
    queued[cmd] << fields;
}

QList<int> MStarPeer::docs() const
{
    QMutexLocker l(&lock);
    return closed;
}

int MStarPeer::openDoc() const
{
    QMutexLocker l(&lock);
    return openType;
}

QList<int> MStarPeer::cmds(int from) const
{
    QMutexLocker l(&lock);
    QList<int> c;
    for (int i = from; i < reqs.size(); ++i)
        c << reqs.at(i).cmd;
    return c;
}

QList<MStarPeer::Req> MStarPeer::requests() const
{
    QMutexLocker l(&lock);
    return reqs;
}

int MStarPeer::count(int cmd) const
{
    QMutexLocker l(&lock);
    int n = 0;
    for (const Req &r : reqs)
        n += r.cmd == cmd;
    return n;
}

qint64 MStarPeer::sentCount() const
{
    QMutexLocker l(&lock);
    return sentBytes;
}

int MStarPeer::enqCount() const
{
    QMutexLocker l(&lock);
    return enqs;
}

QByteArray MStarPeer::hex2(int v)
{
    return QByteArray::number(v & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// Callers start at 1 to leave STX out of the checksum.
char MStarPeer::xorOf(const QByteArray &b, int from)
{
    char x = 0;
    for (int i = from; i < b.size(); ++i)
        x ^= b.at(i);
    return x;
}

// For id 0x21, command 0x30, error 0 and no fields, the bytes 21 33 30 30 30 03 XOR to 0x21, so
// the frame ends in the characters "21".
QByteArray MStarPeer::answer(int id, int cmd, int err, const QList<QByteArray> &fields)
{
    QByteArray a;
    a.append(char(0x02)).append(char(id)).append(hex2(cmd)).append(hex2(err));
    for (const QByteArray &f : fields)
        a.append(f).append(char(0x1C));
    a.append(char(0x03));
    a.append(hex2(uchar(xorOf(a, 1))));
    return a;
}

QByteArray MStarPeer::reply(const Req &r)
{
    if (r.password != pwd)
        return answer(r.id, r.cmd, 6, {});
    // A forced error is used up once and returns before the document state below changes. A wrong
    // password returns earlier still and leaves the error waiting.
    if (fails.contains(r.cmd)) {
        const auto f = fails.take(r.cmd);
        return answer(r.id, r.cmd, f.first, f.second);
    }
    if (r.cmd == 0x30) {
        openType = r.fields.value(0).toInt();
    } else if (r.cmd == 0x31 && openType >= 0) {
        closed << openType;
        openType = -1;
    } else if (r.cmd == 0x32) {
        openType = -1;
    }
    QList<QByteArray> out;
    const int n = r.fields.value(0).toInt();
    // Queued answers come after the open and close tracking, so a queued answer to 30h still opens
    // a document. They come before the switch, so one for 12h leaves the table unwritten.
    if (!queued.value(r.cmd).isEmpty())
        return answer(r.id, r.cmd, 0, queued[r.cmd].takeFirst());
    switch (r.cmd) {
    case 0x02:
        out = info.value(n);
        break;
    case 0x01:
        out = regs.value(n);
        break;
    case 0x11: {
        const QString k = key(r.fields.value(0).toInt(), r.fields.value(1).toInt());
        // A cell that was never set is an error, while one set to an empty value is answered with
        // an empty field.
        if (!cells.contains(k))
            return answer(r.id, r.cmd, 3, {"нет поля"});
        out << cells.value(k);
        break;
    }
    case 0x12: {
        const int t = r.fields.value(0).toInt();
        const int row = r.fields.value(1).toInt();
        cells[key(t, row)] = r.fields.value(2);
        // The answer goes out under the old password; the new one holds
        // from the next request on.
        if (t == 20 && row == 0)
            pwd = r.fields.value(2);
        break;
    }
    default:
        // The answer set for this first field wins, then the one for the command alone; with
        // neither, the answer is error 0 without fields.
        out = answersFor.value(key(r.cmd, n), answers.value(r.cmd));
        break;
    }
    return answer(r.id, r.cmd, 0, out);
}

QByteArray MStarPeer::feed(QByteArray &in)
{
    QMutexLocker l(&lock);
    QByteArray out;
    const bool rightSpeed = speed == 0 || pty.speed() == speed;
    for (;;) {
        const int s = in.indexOf(char(0x02));
        const int enq = in.indexOf(char(0x05));
        // A 05 byte counts as ENQ only ahead of the next STX; behind it, the byte belongs to a
        // frame.
        if (enq >= 0 && (s < 0 || enq < s)) {
            in.remove(0, enq + 1);
            ++enqs;
            if (rightSpeed)
                out.append(char(0x06));
            continue;
        }
        if (s < 0) {
            in.clear();
            break;
        }
        in.remove(0, s);
        // The search starts behind STX, four password bytes, the id and two command characters, so
        // a 03 byte among those does not end the frame. An unfinished frame stays in the buffer
        // for the next call.
        const int e = in.indexOf(char(0x03), 8);
        if (e < 0 || in.size() < e + 3)
            break;
        const QByteArray f = in.left(e + 3);
        in.remove(0, e + 3);
        // At the wrong speed a frame is dropped unrecorded, whereas an ENQ is still counted.
        if (!rightSpeed)
            continue;
        Req r;
        r.raw = f;
        r.password = f.mid(1, 4);
        r.id = uchar(f.at(5));
        r.cmd = f.mid(6, 2).toInt(nullptr, 16);
        QByteArray data = f.mid(8, e - 8);
        // FS closes a field, so a trailing one adds no empty field; a last field without FS is
        // taken too.
        while (!data.isEmpty()) {
            const int fs = data.indexOf(char(0x1C));
            if (fs < 0) {
                r.fields << data;
                break;
            }
            r.fields << data.left(fs);
            data.remove(0, fs + 1);
        }
        // Recorded before the checksum test, so requests() and count() include damaged frames.
        // Such a frame uses up no fault.
        reqs << r;
        if (f.mid(e + 1, 2) != hex2(uchar(xorOf(f.left(e + 1), 1)))) {
            out += answer(r.id, r.cmd, 7, {});
            continue;
        }
        const Fault fl = faults.value(r.cmd).isEmpty() ? None : faults[r.cmd].takeFirst();
        // The request takes effect even if the fault then hides the answer: after a silenced 31h
        // the document is closed.
        QByteArray a = reply(r);
        switch (fl) {
        case None: break;
        case OtherId: a = answer(r.id == 0x21 ? 0x22 : 0x21, r.cmd, 0, {}); break;
        case Silence: a.clear(); break;
        // Drops the two checksum characters, ETX and the one byte before it.
        case CutBody: a = a.left(a.size() - 4); break;
        // Changes the last checksum digit to one that is sure to differ: 0 becomes 1, anything
        // else becomes 0.
        case BadCrc: a[a.size() - 1] = a.at(a.size() - 1) == '0' ? '1' : '0'; break;
        case BadErrField: {
            // The error characters replaced, the checksum made anew: only the
            // field is wrong.
            QByteArray b = a.left(4) + badErrChars + a.mid(6, a.size() - 8);
            a = b + hex2(uchar(xorOf(b, 1)));
            break;
        }
        }
        out += a;
    }
    sentBytes += out.size();
    return out;
}

} // namespace z7test
