/*
 * Runs a request-and-answer weighing over a serial line: init0 opens the port, getVes repeats
 * getVes1 until one exchange succeeds, and getVes1 sends the request, collects 15 bytes, has
 * test() check them and converts the digits. Derived drivers steer this flow through fields such
 * as attempts, reopenEach, enqWithDc1 and pointAt. Error texts are set before the outcome of a
 * step is known, so errText can hold one after a good weighing; only the ok flag tells success.
 */
#include "devices/scale/WgCaser.h"

#include "common/Z7Time.h"
#include "devices/DeviceParams.h"

#include <QDebug>

namespace {
const char SOH = 0x01, STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, ACK = 0x06, DC1 = 0x11;
// The bytes of text from a position up to a count, ending early at a zero.
QByteArray piece(const QByteArray &b, int from, int count)
{
    QByteArray p = b.mid(from, count);
    const int zero = p.indexOf('\0');
    return zero >= 0 ? p.left(zero) : p;
}
} // namespace

WgCaser::WgCaser(QObject *parent) : Wgt(parent) {}

WgCaser::~WgCaser()
{
    term();
}

bool WgCaser::init(const TypeDopOborudParam &parm)
{
    if (!init0(parm, tr("Весы CAS-ER")))
        return false;
    initCmd();
    return true;
}

bool WgCaser::init0(const TypeDopOborudParam &parm, const QString &displayName)
{
    logOn = parm.msgLevel > 0;
    qDebug().noquote() << cls + QStringLiteral("::init") << parm.port << parm.speed << logOn;
    errText.clear();
    portOpened = false;
    name = displayName;
    rs.setId(cls);
    // Closing first lets init run again on a driver whose port is still open.
    rs.close();
    if (!rs.open(parm.port, parm.speed, 0, 0, false, 8)) {
        portFailed(sep, parm.port, parm.speed);
        return false;
    }
    portOpened = true;
    clear();
    return true;
}

void WgCaser::initCmd()
{
    // The scale answers nothing here; a command the line did not take shows
    // in the first weighing, which then has no answer.
    for (char b : QByteArrayLiteral("<AL>\t"))
        if (rs.sndByte(b) != 1) {
            qDebug().noquote() << cls + QStringLiteral("::initCmd: not sent");
            break;
        }
    qDebug().noquote() << cls + QStringLiteral("::/init");
}

void WgCaser::term()
{
    if (rs.isOpen())
        rs.close();
    portOpened = false;
}

void WgCaser::clear()
{
    char b;
    // A read that brings no byte ends either loop early, so a quiet line does not cost the full
    // limit.
    if (clearMax > 0) {
        for (int i = 0; i < clearMax && rcv(&b, 10); ++i) {
        }
        return;
    }
    const int limit = Z7Time::waitMs(1000);
    Z7Time t;
    t.start();
    while (t.elapsed() < limit && rcv(&b, 10)) {
    }
}

int WgCaser::getVes(bool *ok)
{
    // The caller may pass null, but the loop below needs a flag to see whether a try succeeded.
    bool dummy = false;
    if (!ok)
        ok = &dummy;
    if (logOn)
        qDebug().noquote() << cls + QStringLiteral("::getVes:");
    int w = 0;
    for (int i = 0; i < attempts; ++i) {
        waitTimeout(200);
        // A port that does not open again gives this try no answer.
        if (reopenEach && !rs.reset()) {
            errText = msg(tr("нет связи."));
            *ok = false;
            continue;
        }
        w = getVes1(ok);
        if (*ok) {
            if (logOn)
                qDebug().noquote() << cls + QStringLiteral("::/getVes:") << w;
            return w;
        }
        if (logOn)
            qDebug().noquote() << cls + QStringLiteral("::getVes err:") << i;
    }
    // Reached only after the last try failed: ok is already false and errText belongs to that try.
    return 0;
}

int WgCaser::getVes1(bool *ok)
{
    *ok = true;
    // Old bytes must go before the request, or one of them would be read as the answer to ENQ.
    clear();
    errText = msg(tr("нет связи."));
    char b = 0;
    // A request the line did not take has no answer: "нет связи".
    const bool sent = enqWithDc1 ? rs.sndByte(ENQ) == 1 && rs.sndByte(DC1) == 1 : rs.sndByte(ENQ) == 1;
    if (!sent) {
        *ok = false;
        return 0;
    }
    if (!rcv(&b, 1000)) {
        if (logOn)
            qDebug().noquote() << cls + QStringLiteral("::getVes1 timeout:");
        *ok = false;
        return 0;
    }
    if (logOn)
        qDebug().noquote() << cls + QStringLiteral("::getVes1 b:") << QString::number(uchar(b), 16);
    if (b != ACK) {
        *ok = false;
        return 0;
    }
    // With enqWithDc1 the DC1 went out together with the ENQ and must not be sent twice.
    if (!enqWithDc1 && rs.sndByte(DC1) != 1) {
        *ok = false;
        return 0;
    }
    QByteArray frame;
    // The 1000 ms limit holds for each byte, not for the frame; one missing byte fails the whole
    // try.
    while (frame.size() < 15) {
        if (!rcv(&b, 1000)) {
            *ok = false;
            break;
        }
        frame.append(b);
    }
    if (logOn || traceAlways)
        qDebug().noquote() << cls + (traceAlways ? QStringLiteral("::getVes ok buf:") : QStringLiteral("::getVes1 ok buf:"))
                           << *ok << frame.toHex(' ') << frame.mid(4, 8);
    if (!*ok)
        return 0;
    if (!test(frame)) {
        *ok = false;
        return 0;
    }
    // The digits before the point and the three after it.
    const QByteArray digits = piece(frame, 4, pointAt - 4) + piece(frame, pointAt + 1, 3);
    // With pointAt 6 a field "12.345" gives "12" and "345", so "12345". With pointAt 5 one digit
    // is taken before the point and bytes 6 to 8 after it.
    int w = 0;
    *ok = weightOfDigits(digits, true, sep, &w);
    return w;
}

bool WgCaser::test(const QByteArray &frame)
{
    errText = msg(tr("ошибка данных."));
    if (frame.size() < 15)
        return false;
    // Byte 12 is the XOR of bytes 2 to 11, so including it must bring the result to zero.
    char x = 0;
    for (int i = 2; i <= 12; ++i)
        x ^= frame[i];
    if (x != 0)
        return false;
    if (frame[0] != SOH || frame[1] != STX || frame[13] != ETX || frame[14] != EOT || frame[10] != 'k'
        || frame[11] != 'g' || frame[pointAt] != '.')
        return false;
    // The status is judged before the sign: a negative weight that is still settling is reported
    // as unstable.
    switch (frame[2]) {
    case 'U':
        errText = msg(tr("вес нестабильный."));
        return false;
    case 'S':
        if (frame[3] == ' ')
            return true;
        errText = msg(tr("отрицательный вес."));
        return false;
    default: // "F" and anything unknown
        errText = msg(tr("переполнение веса."));
        return false;
    }
}
