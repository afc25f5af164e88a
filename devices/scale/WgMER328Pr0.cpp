/*
 * Listens to a scale that sends weight frames unasked and returns the first stable weight above
 * zero. init succeeds only when something answers an ENQ, and the search in testLink may move the
 * driver to another port: port then names the one in use, while cfgPort keeps the one from the
 * settings. A weighing discards input for a while, lets rcvVes cut the byte stream into frames
 * that testVes judges, and after a failure tests the link to choose the error text.
 */
#include "devices/scale/WgMER328Pr0.h"

#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/DeviceParams.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace {
const char SOH = 0x01, STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05;
// A frame is 15 bytes; a run without EOT longer than this is noise.
const int MaxFrame = 64;
QString hexByte(char b)
{
    return QString::number(uchar(b), 16);
}
} // namespace

WgMER328Pr0::WgMER328Pr0(QObject *parent) : Wgt(parent) {}

WgMER328Pr0::~WgMER328Pr0()
{
    term();
}

bool WgMER328Pr0::init(const TypeDopOborudParam &parm)
{
    port = parm.port;
    // The bare name is the form testLink compares with the port list.
    port.remove(QStringLiteral("/dev/"));
    cfgPort = port;
    speed = parm.speed;
    unit = parm.weightUnit;
    // msgLevel is a bit mask: 1 logs the steps, 2 the bytes, so a level of 2 logs the bytes
    // without the steps.
    logOn = (parm.msgLevel & 1) != 0;
    byteLogOn = (parm.msgLevel & 2) != 0;
    qDebug() << "WgMER328Pr0::init" << port << speed << unit << parm.msgLevel << logOn << byteLogOn;
    errText.clear();
    name = tr("Весы M-ER 328 AC(PX) Pr=0");
    prefix = QStringLiteral("%1: %2, %3.").arg(name, port).arg(speed);
    rs.setId(QStringLiteral("WgMER328Pr0"));
    // The link test opens the port itself, so nothing has to be opened before it.
    const int r = testLink();
    if (r != 0) {
        SysLog::logErrTP(prefix, tr("Нет связи."));
        errText = prefix + tr("Нет связи.");
    }
    qDebug() << "WgMER328Pr0::/init testlink" << r;
    return r == 0;
}

void WgMER328Pr0::term()
{
    if (rs.isOpen())
        rs.close();
    portOpened = false;
}

int WgMER328Pr0::openPort1()
{
    if (logOn)
        qDebug() << "WgMER328Pr0::openPort1:" << speed << port;
    const int r = rs.openPort1(port, speed, 0, 0, logOn, 8);
    // Taken from the port itself rather than from the return code, which callers see only as 0 or
    // 1.
    portOpened = rs.isOpen();
    if (r == 0)
        return 0;
    if (logOn)
        qDebug() << "WgMER328Pr0::openPort1 portname:" << port;
    SysLog::logErrTP(prefix, tr("Ошибка открытия порта."));
    return 1;
}

// The port must be open. The value of the byte is not checked: the scale also sends unasked, so a
// byte of a weight frame counts as an answer too.
bool WgMER328Pr0::testLinkOnly()
{
    if (rs.sndByte(ENQ) != 1)
        return false;
    char b = 0;
    if (!rcv(&b, 1000))
        return false;
    if (byteLogOn)
        qDebug().noquote() << "WgMER328Pr0::testLinkOnly b:" << hexByte(b);
    return true;
}

// A port that opens but stays silent gives 1, just like one that does not open.
int WgMER328Pr0::testLink1()
{
    const int r = openPort1();
    if (r != 0)
        return r;
    return testLinkOnly() ? 0 : 1;
}

int WgMER328Pr0::testLink()
{
    int r = testLink1();
    if (r == 0 || !Rs232::isPortACMorUSB(port))
        return r;
    const QString first = port;
    QStringList others = Rs232::getPortsOnName(first);
    // With no other name in the list there is nothing left to try, and the first result stands.
    if (others.isEmpty() || (others.size() == 1 && others.first() == first))
        return r;
    others.removeAll(first);
    for (const QString &other : others) {
        // A port of the list that the settings give to another device (a
        // register, a printer) is never opened.
        rs.close();
        if (Rs232::isPortInUse(other, cfgPort)) {
            qDebug() << "WgMER328Pr0::testLink busy:" << other;
            continue;
        }
        // openPort1 reads this member, so it changes before the test. If no port answers, it keeps
        // the last one tried, and the next search starts from that name.
        port = other;
        r = testLink1();
        if (r == 0) {
            if (logOn)
                qDebug() << "WgMER328Pr0::testLink new port:" << port;
            break;
        }
    }
    return r;
}

// Runs for the whole time even on a quiet line, handling events meanwhile so that the program
// keeps responding.
void WgMER328Pr0::clear(int ms)
{
    if (logOn)
        qDebug() << "WgMER328Pr0::clear:" << ms;
    const int limit = Z7Time::waitMs(ms);
    Z7Time t;
    t.start();
    int dropped = 0;
    char chunk[1000];
    while (t.elapsed() < limit) {
        QCoreApplication::processEvents();
        const qint64 n = rs.bytesAvailable();
        // A read takes no more than the chunk holds: of 2500 waiting bytes at most 1000 go now,
        // the rest in later passes.
        if (n > 0)
            dropped += rs.read(chunk, int(qMin<qint64>(n, sizeof chunk)));
        else
            QThread::msleep(1);
    }
    if (logOn)
        qDebug() << "WgMER328Pr0::/clear:" << dropped;
}

bool WgMER328Pr0::rcvVes(int ms, int *weight)
{
    if (byteLogOn)
        qDebug() << "WgMER328Pr0::rcvVes:";
    frame.clear();
    // The clock starts before the port is reset, so the time for reopening counts against ms.
    Z7Time t;
    t.start();
    // Remembers only the latest complete frame: 0 for a stable zero, -1 for a rejected one. A
    // stable zero followed by an unstable frame therefore ends as a failure, not as a weight of 0.
    int lastTest = -1;
    const bool reopened = rs.reset();
    if (byteLogOn)
        qDebug() << "WgMER328Pr0::rcvVes reset:" << reopened;
    const int limit = Z7Time::waitMs(ms);
    bool collecting = false;
    while (t.elapsed() < limit) {
        QCoreApplication::processEvents();
        const qint64 avail = rs.bytesAvailable();
        char b = 0;
        if (avail <= 0 || rs.read(&b, 1) != 1) {
            QThread::msleep(1);
            continue;
        }
        if (byteLogOn)
            qDebug().noquote() << "WgMER328Pr0::rcvVes t u b:" << t.elapsed() << avail << hexByte(b) << collecting;
        // Listening may begin in the middle of a frame; everything up to the next SOH is dropped.
        if (!collecting) {
            if (b == SOH) {
                frame = QByteArray(1, b);
                collecting = true;
            }
            continue;
        }
        frame.append(b);
        if (b != EOT) {
            // The 65th byte without an EOT drops the run, and collecting waits for a new SOH.
            if (frame.size() > MaxFrame) {
                frame.clear();
                collecting = false;
            }
            continue;
        }
        if (byteLogOn)
            qDebug().noquote() << "WgMER328Pr0::rcvVes blk:" << frame.toHex(' ');
        int value = -1;
        const bool pass = testVes(frame, &value);
        lastTest = pass ? value : -1;
        // A stable zero does not end the wait: a weight that arrives within the limit still wins.
        if (pass && value != 0) {
            if (byteLogOn)
                qDebug() << "WgMER328Pr0::rcvVes u t:" << rs.bytesAvailable() << t.elapsed();
            *weight = value;
            return true;
        }
        frame.clear();
        collecting = false;
    }
    QCoreApplication::processEvents();
    if (lastTest == 0) {
        *weight = 0;
        return true;
    }
    return false;
}

bool WgMER328Pr0::testVes(const QByteArray &buf, int *value)
{
    *value = -1;
    // Anything but a whole frame is a data error.
    if (buf.size() != 15)
        return false;
    // Bytes 2 to 12 include the check byte, so an intact frame gives zero.
    char x = 0;
    for (int i = 2; i <= 12; ++i)
        x ^= buf[i];
    if (x != 0) {
        // Taking byte 12 out of x again leaves the XOR of bytes 2 to 11, the check byte that would
        // have matched.
        if (logOn)
            qDebug().noquote() << "WgMER328Pr0::test:" << buf.toHex(' ') << hexByte(char(x ^ buf[12]));
        return false;
    }
    // The first byte is not compared here, because rcvVes starts a frame only at SOH. Any status
    // but 'S' counts as no usable weight.
    if (buf[1] != STX || buf[13] != ETX || buf[2] != 'S')
        return false;
    if (byteLogOn)
        qDebug().noquote() << "WgMER328Pr0::testVes buf:" << QStringLiteral("'%1'").arg(QLatin1Char(buf[10]))
                           << QLatin1Char(buf[11]) << QLatin1Char(buf[6]) << buf << buf.toHex(' ');
    if (buf[11] != 'g') {
        qDebug().noquote() << "WgMER328Pr0::testVes kg/g 1:" << QLatin1Char(buf[10]) << QLatin1Char(buf[11])
                           << QLatin1Char(buf[6]);
        return false;
    }
    if (buf[10] != 'k' && buf[10] != ' ') {
        qDebug().noquote() << "WgMER328Pr0::testVes kg/g 2:" << QLatin1Char(buf[10]) << QLatin1Char(buf[11])
                           << QLatin1Char(buf[6]);
        return false;
    }
    if (buf[6] != '.' && buf[6] != '0')
        return false;
    if (buf[3] != ' ')
        return false;
    // Byte 6 is left out of the number: "01.234" gives "01234", which is 1234. All five characters
    // must be digits.
    const QByteArray text = buf.mid(4, 2) + buf.mid(7, 3);
    bool number = true;
    for (char c : text)
        number = number && c >= '0' && c <= '9';
    const int n = number ? text.toInt() : 0;
    if (byteLogOn)
        qDebug() << "WgMER328Pr0::testVes ves:" << unit << text << n << number;
    if (!number)
        return false;
    // The factor comes from the settings, not from the unit in the frame: 00012 is 12 with unit 0
    // and 12000 with unit 1. Any other setting rejects the frame.
    if (unit == 0) {
        *value = n;
    } else if (unit == 1) {
        *value = n * 1000;
    } else {
        qDebug() << "WgMER328Pr0::testVes unit:" << unit << text << n << number;
        return false;
    }
    return true;
}

int WgMER328Pr0::getVes1alt(bool *ok)
{
    bool dummy = false;
    if (!ok)
        ok = &dummy;
    *ok = true;
    errText = name + tr(": нет связи.");
    clear(1000);
    int w = 0;
    const bool got = rcvVes(4000, &w);
    if (logOn)
        qDebug() << "WgMER328Pr0::getVes1alt lv:" << got << frame.size();
    if (got) {
        if (logOn)
            qDebug() << "WgMER328Pr0::getVes1alt uves:" << w;
        // An empty scale is a failure with its own text, so a successful weighing never returns 0.
        if (w != 0)
            return w;
        errText = name + tr(": вес равен 0.");
        *ok = false;
        return 0;
    }
    const QString lost = tr(": сбой связи. Снимите и положите товар.");
    // Any answer means the scale is connected but sent nothing usable. Otherwise testLink opens
    // the port anew and may find the scale under another name; this weighing still fails, and the
    // next one uses the port found.
    if (testLinkOnly())
        errText = name + lost;
    else
        errText = name + (testLink() == 0 ? lost : tr(": нет связи."));
    *ok = false;
    return 0;
}
