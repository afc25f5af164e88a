/*
 * Plays a register that speaks length-prefixed binary frames with a CRC, on a pseudo-terminal. The
 * bytes go to feed, which cuts out whole frames and records them, and on to reply, which answers
 * from scripted bytes, queued errors or the numbered parameters. With storage kept on, a document
 * also passes through account, which updates the parameters as a register's memory would. The
 * mutex guards the state shared by the test and the terminal's callback; account, ofdParam and
 * reply expect it to be held already and must not call the locking methods.
 */
#include "MercuryPeer.h"

#include "common/ByteAccess.h"
#include "common/Checksums.h"

#include <QThread>

#include <sys/prctl.h>

namespace z7test {

namespace {

int rd16(const QByteArray &b, int pos)
{
    return uchar(b.at(pos)) | (uchar(b.at(pos + 1)) << 8);
}

} // namespace

// The first entry with the tag wins. A missing tag and a tag with an empty value both give an
// empty result.
QByteArray MercuryPeer::Doc::value(int tag) const
{
    for (const auto &t : tlvs)
        if (t.first == tag)
            return t.second;
    return QByteArray();
}

MercuryPeer::MercuryPeer()
{
    // Parameter 1 answers the link test.
    params[1] = le16(1);
}

MercuryPeer::~MercuryPeer()
{
    pty.stop();
}

void MercuryPeer::keepStorage(bool on)
{
    QMutexLocker l(&lock);
    storage = on;
}

// Works on copies of parameters 206, 200 and 305 and writes them back only for a document that
// counts. Missing or short values are padded with zeros first, so the fixed offsets below exist.
void MercuryPeer::account(const Doc &d)
{
    QByteArray sh = params.value(206).leftJustified(5, '\0');
    QByteArray fn = params.value(200).leftJustified(29, '\0');
    // Little-endian number of any length up to eight bytes: E8 03 gives 1000, and an empty value
    // gives 0.
    const auto vln = [](const QByteArray &b) {
        qint64 v = 0;
        for (int i = b.size() - 1; i >= 0; --i)
            v = (v << 8) | uchar(b.at(i));
        return v;
    };
    qint64 cash = vln(params.value(305));
    bool fiscal = true;
    switch (d.code) {
    case 2:
        sh[0] = 1;
        sh.replace(1, 2, le16(rd16(sh, 1) + 1));
        break;
    case 8:
        sh[0] = 0;
        break;
    case 93:
        cash += vln(d.value(915));
        break;
    case 94:
        cash -= vln(d.value(915));
        break;
    case 4:
    case 89:
        // Only the closing part ends the receipt.
        fiscal = !d.value(1031).isEmpty() || !d.value(1081).isEmpty() || !d.value(1216).isEmpty();
        cash += vln(d.value(1031));
        break;
    case 20:
    case 92:
        break;
    default:
        fiscal = false;
        break;
    }
    // Leaving here drops the copies, so an unknown code or an unfinished receipt changes no
    // parameter.
    if (!fiscal)
        return;
    if (d.code == 4 || d.code == 89 || d.code == 20)
        sh.replace(3, 2, le16(rd16(sh, 3) + 1));
    // The last four of the 29 bytes count the documents: 9D 00 00 00 (157) becomes 9E 00 00 00.
    fn.replace(25, 4, le32(quint32(rd16(fn, 25) | (rd16(fn, 27) << 16)) + 1));
    params[206] = sh;
    params[200] = fn;
    // Once ofdQueue has been called, every document counted here also queues a message under its
    // new number.
    if (ofdOn) {
        ofdMsgs << ofdMessage(quint32(rd16(fn, 25) | (rd16(fn, 27) << 16)), QByteArray("fd"));
        ofdParam();
    }
    // Writes as few bytes as the amount needs, so 1000 becomes E8 03; zero or less becomes a
    // single 0 byte.
    QByteArray c;
    for (qint64 v = cash; v > 0; v >>= 8)
        c.append(char(v & 0xFF));
    params[305] = c.isEmpty() ? QByteArray(1, '\0') : c;
}

// Rebuilds parameter 204 from the queue, so it has to follow each change to ofdMsgs or ofdWait.
// Byte 0 holds 0x02 for messages queued and 0x04 for one handed out and unconfirmed; the queue
// length and the first message's number follow. That number is read from the message's first four
// bytes, which must exist.
void MercuryPeer::ofdParam()
{
    QByteArray v;
    v.append(char((ofdMsgs.isEmpty() ? 0 : 0x02) | (ofdWait ? 0x04 : 0)));
    v.append(char(0));
    v.append(le16(ofdMsgs.size()));
    v.append(le32(ofdMsgs.isEmpty() ? 0 : quint32(rd16(ofdMsgs.first(), 0) | (rd16(ofdMsgs.first(), 2) << 16))));
    v.append(le32(ofdMsgs.isEmpty() ? 0 : 1706745900));
    params[204] = v;
}

void MercuryPeer::ofdQueue(const QList<QByteArray> &messages)
{
    QMutexLocker l(&lock);
    ofdOn = true;
    ofdWait = false;
    ofdMsgs = messages;
    ofdParam();
}

QByteArray MercuryPeer::ofdMessage(quint32 nom, const QByteArray &body)
{
    return le32(nom) + QByteArray::fromHex("a1b2c3d4e5f6") + body;
}

int MercuryPeer::ofdLeft() const
{
    QMutexLocker l(&lock);
    return ofdMsgs.size();
}

bool MercuryPeer::ofdWaiting() const
{
    QMutexLocker l(&lock);
    return ofdWait;
}

QList<QByteArray> MercuryPeer::ofdReceipts() const
{
    QMutexLocker l(&lock);
    return ofdKvits;
}

QString MercuryPeer::serial()
{
    pty.answer([this](QByteArray &in) {
        const int before = in.size();
        const QByteArray out = feed(in);
        {
            // feed has released the mutex by now, so it can be taken again. The inner block frees
            // it before the sleep, and the test can query the peer meanwhile.
            QMutexLocker l(&lock);
            sent += out.size();
        }
        // The line carries the request before the register can answer, and
        // the answer before the host has it.
        if (paceBaud > 0) {
            ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
            // Ten bits a byte: 96 bytes in and out at 9600 baud take 100 ms.
            QThread::usleep(ulong((before - in.size() + out.size()) * 10 * 1000000LL / paceBaud));
        }
        return out;
    });
    return pty.slave();
}

// Asking for the record also starts the peer, through serial().
TypeDopOborudFrParam MercuryPeer::record()
{
    TypeDopOborudFrParam p;
    p.name = QStringLiteral("Меркурий-119Ф");
    p.port = serial();
    p.speed = QStringLiteral("115200");
    p.search = QStringLiteral("Не искать");
    p.searchTimeoutMs = 500;
    return p;
}

qint64 MercuryPeer::sentCount() const
{
    QMutexLocker l(&lock);
    return sent;
}

void MercuryPeer::setParam(int nom, const QByteArray &value)
{
    QMutexLocker l(&lock);
    params[nom] = value;
}

QByteArray MercuryPeer::param(int nom) const
{
    QMutexLocker l(&lock);
    return params.value(nom);
}

void MercuryPeer::setSpeed(int s)
{
    QMutexLocker l(&lock);
    speed = s;
}

// The bytes go out exactly as given, one entry per request, so an entry must be a whole frame if
// the host is to accept it. A new list replaces what was left of the old one.
void MercuryPeer::script(int cmd, const QList<QByteArray> &raw)
{
    QMutexLocker l(&lock);
    scripted[cmd] = raw;
}

void MercuryPeer::fail(int cmd, int code, int n)
{
    QMutexLocker l(&lock);
    for (int i = 0; i < n; ++i)
        fails[cmd] << code;
}

void MercuryPeer::setStatus(quint16 statKKT, quint8 statObor)
{
    QMutexLocker l(&lock);
    kkt = statKKT;
    obor = statObor;
}

void MercuryPeer::setSilent(bool on)
{
    QMutexLocker l(&lock);
    silent = on;
}

void MercuryPeer::dieIn(int cmd)
{
    QMutexLocker l(&lock);
    dieCmd = cmd;
}

void MercuryPeer::setFirmware(const QByteArray &data)
{
    QMutexLocker l(&lock);
    firmware = data;
}

QList<MercuryPeer::Req> MercuryPeer::requests() const
{
    QMutexLocker l(&lock);
    return reqs;
}

int MercuryPeer::count(int cmd) const
{
    QMutexLocker l(&lock);
    int n = 0;
    for (const Req &r : reqs)
        n += r.cmd == cmd;
    return n;
}

QList<MercuryPeer::Doc> MercuryPeer::docs() const
{
    QMutexLocker l(&lock);
    return documents;
}

int MercuryPeer::crc(const QByteArray &bytes)
{
    return crc16(bytes.constData(), quint16(bytes.size())) & 0xFFFF;
}

QByteArray MercuryPeer::le16(int v)
{
    return getBa2FromUShort(quint16(v));
}

QByteArray MercuryPeer::le32(quint32 v)
{
    return getBa4FromUInt(v);
}

QByteArray MercuryPeer::frame(int cmd, const QByteArray &data)
{
    QByteArray f;
    f.append(char(0x02));
    // The length counts the command, the data and the two CRC bytes, but neither the 02 nor
    // itself. Without data it is 3 and the whole frame 6 bytes; the CRC covers everything after
    // the 02.
    f.append(le16(data.size() + 3));
    f.append(char(cmd));
    f.append(data);
    f.append(le16(crc(f.mid(1))));
    return f;
}

QByteArray MercuryPeer::answer(int cmd, const QByteArray &data, quint16 statKKT, int rc, quint8 statObor)
{
    QByteArray d = le16(statKKT) + le16(rc);
    d.append(char(statObor));
    return frame(cmd, d + data);
}

QByteArray MercuryPeer::reply(int cmd, const QByteArray &data)
{
    if (cmd == 0x53) {
        Doc d;
        if (data.size() >= 4) {
            d.code = rd16(data, 0);
            const QByteArray v = data.mid(4, rd16(data, 2));
            // Each entry is a tag, a length and a value: 07 04 02 00 E8 03 is tag 1031 with the
            // two bytes of 1000, and p moves from 0 to 6. A rest shorter than four bytes ends the
            // loop.
            for (int p = 0; p + 4 <= v.size();) {
                const int tag = rd16(v, p);
                const int len = rd16(v, p + 2);
                d.tlvs << qMakePair(tag, v.mid(p + 4, len));
                p += 4 + len;
            }
        }
        documents << d;
        // A document that is about to get a scripted or failing answer is listed in docs() but
        // leaves the storage alone. The test has to come before takeFirst below empties those
        // queues.
        if (storage && scripted.value(cmd).isEmpty() && fails.value(cmd).isEmpty())
            account(d);
    }
    if (!scripted.value(cmd).isEmpty())
        return scripted[cmd].takeFirst();
    // A queued error is answered under command 0xFF, not under the request's own command as the
    // errors further down are.
    if (!fails.value(cmd).isEmpty())
        return answer(0xFF, QByteArray(), kkt, fails[cmd].takeFirst(), obor);
    QByteArray out;
    switch (cmd) {
    case 0x5C: {
        // -1 marks a request too short to name a parameter, which then counts as unknown.
        const int nom = data.size() >= 2 ? rd16(data, 0) : -1;
        if (!params.contains(nom))
            return answer(cmd, QByteArray(), kkt, 0x0006, obor);
        const QByteArray v = params.value(nom);
        out = le16(nom) + le16(v.size()) + v;
        break;
    }
    case 0x57:
        if (data.size() >= 4)
            params[rd16(data, 0)] = data.mid(4, rd16(data, 2));
        break;
    case 0x45:
        out = firmware;
        break;
    case 0xA1:
        if (ofdMsgs.isEmpty())
            return answer(cmd, QByteArray(), kkt, 0x0031, obor);
        // The message stays first in the queue until A2h confirms it, so asking again returns the
        // same one.
        out = ofdMsgs.first();
        ofdWait = true;
        ofdParam();
        break;
    case 0xA2:
        // A confirmation counts only with a zero first word and after A1h has handed a message
        // out; otherwise the queue stays as it is and the answer still reports 0.
        if (data.size() >= 4 && rd16(data, 0) == 0 && ofdWait && !ofdMsgs.isEmpty()) {
            ofdKvits << data.mid(4, rd16(data, 2));
            ofdMsgs.removeFirst();
            ofdWait = false;
            ofdParam();
        }
        break;
    default:
        break;
    }
    return answer(cmd, out, kkt, 0, obor);
}

QByteArray MercuryPeer::feed(QByteArray &in)
{
    QMutexLocker l(&lock);
    QByteArray out;
    for (;;) {
        if (dead) {
            in.clear();
            break;
        }
        const int s = in.indexOf(char(0x02));
        if (s < 0) {
            in.clear();
            break;
        }
        in.remove(0, s);
        if (in.size() < 3)
            break;
        // The length leaves out the first three bytes, so a whole frame is len + 3 long. A shorter
        // buffer waits for the next call.
        const int len = rd16(in, 1);
        if (in.size() < len + 3)
            break;
        const QByteArray f = in.left(len + 3);
        in.remove(0, len + 3);
        // A length under 3 has no room for a command and a CRC, and the reads below would run past
        // the frame.
        if (len < 3 || crc(f.mid(1, len)) != rd16(f, len + 1))
            continue; // a damaged request goes unanswered
        if (silent || (speed != 0 && pty.speed() != speed))
            continue;
        Req r;
        r.cmd = uchar(f.at(3));
        r.data = f.mid(4, len - 3);
        reqs << r;
        // The request takes full effect before the peer dies on it, though the host gets just half
        // of the answer: 5 of 11 bytes when there is no data. From then on all input is discarded.
        const QByteArray a = reply(r.cmd, r.data);
        if (r.cmd == dieCmd) {
            out += a.left(a.size() / 2);
            dead = true;
            break;
        }
        out += a;
    }
    return out;
}

} // namespace z7test
