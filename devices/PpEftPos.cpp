// The link of the EFTPOS driver: set-up, message envelope, the serial
// sessions and frames, the TCP message stream and the error texts.
#include "devices/PpEftPos.h"

#include <QCoreApplication>
#include <QThread>
#include <QDebug>

#include <algorithm>
#include <cctype>

#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/DeviceParams.h"
#include "devices/Rs232.h"
#include "net/TcpWithEvent.h"

namespace {

const char ENQ = 0x05;
const char ACK = 0x06;
const char EOT = 0x04;
const char NAK = 0x15;
const char DLE = 0x10;
const char STX = 0x02;
const char ETX = 0x03;

QString errText(int code)
{
    switch (code) {
    case 10: return QStringLiteral("Ошибка открытия порта");
    case 11: return QStringLiteral("Ошибка передачи блока");
    case 12: return QStringLiteral("Превышен таймаут приема");
    case 20: return QStringLiteral("Ошибка открытия сессии передачи");
    case 21: return QStringLiteral("Ошибка открытия сессии приема");
    case 22: return QStringLiteral("Ошибка связи");
    case 23: return QStringLiteral("Не принят пакет команды");
    case 24: return QStringLiteral("Не принят пакет ответа");
    case 25: return QStringLiteral("Неправильная lrc");
    case 26: return QStringLiteral("Ошибка кода ответа");
    case 30: return QStringLiteral("Ошибка преобразования длины");
    case 31: return QStringLiteral("Отмена оператором");
    default: return QString();
    }
}

char lrcOf(const QByteArray &bytes)
{
    char x = 0;
    for (char c : bytes)
        x ^= c;
    return x;
}

} // namespace

PpEftPos::PpEftPos(QObject *parent)
    : Pinpad(parent), com(new Rs232()), tcp(new TcpWithEvent(QStringLiteral("EftPos"), this))
{
}

PpEftPos::~PpEftPos()
{
    delRptExecWin();
    delete com;
}

int PpEftPos::linkErr(int code)
{
    lastMsg(code, errText(code));
    return code;
}

int PpEftPos::answerTmt() const
{
    return tmtAnsMs > 0 ? tmtAnsMs : tmtAns * 1000;
}

bool PpEftPos::init(const TypePinpadParam &prm)
{
    flNoInit = true;
    drvName = QStringLiteral("EftPos");
    lastMsgText.clear();
    copyParm(prm);
    logPrefix = ppName;
    logPPparam(logPrefix + QStringLiteral(" PpEftPos::init:"), prm);
    rptList.clear();
    rptList << QStringLiteral("%1EFT: Сверка").arg(rptPrefix) << QStringLiteral("%1EFT: Краткий отчёт").arg(rptPrefix)
            << QStringLiteral("%1EFT: Полный отчёт").arg(rptPrefix);
    codec = setCodec(codecName);
    curCh = nullptr;
    idTerm10 = idTerm.right(10).rightJustified(10, QLatin1Char('0'));
    const int rc = interf != 0 ? initSerPort() : initTcpPort();
    rcvBlock.clear();
    rcvOutOfStep = false;
    rcvPos = 0;
    if (rc != 0 || !testLink())
        return false;
    SysLog::logText(logPrefix + QStringLiteral(" PpEftPos::init: инициализации завершилась успешно."));
    flNoInit = false;
    return true;
}

void PpEftPos::term()
{
    qDebug() << "PpEftPos::term:";
    if (flNoInit)
        return;
    if (interf != 0)
        com->close();
    else
        tcp->term();
    portOpen = false;
}

int PpEftPos::initSerPort()
{
    qDebug() << "PpEftPos::initSerPort:" << comPort << comSpeed;
    portOpen = false;
    com->close();
    if (!com->open(comPort, comSpeed, 0, 0, msgLevel > 1, 8)) {
        SysLog::logErrT(QStringLiteral("EFTPOS:%1, %2.").arg(comPort).arg(comSpeed));
        lastMsg(10, QStringLiteral("Ошибка открытия порта: %1.").arg(comPort));
        return 10;
    }
    portOpen = true;
    return 0;
}

int PpEftPos::initTcpPort()
{
    qDebug() << "PpEftPos::initTcpPort:" << ipAdr << ipPort;
    portOpen = false;
    if (!tcp->init(ipAdr, ipPort, tmtCon, QString(), true, nullptr)) {
        SysLog::logErrT(QStringLiteral("EFTPOS:%1, %2.").arg(ipAdr).arg(ipPort));
        lastMsg(10, QStringLiteral("Ошибка открытия порта: %1.").arg(tcp->getLastError()));
        return 10;
    }
    portOpen = true;
    return 0;
}

void PpEftPos::wait(int ms)
{
    Z7Time t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

int PpEftPos::sndBlk(const QByteArray &bytes)
{
    if (com->write(bytes) == bytes.size())
        return 0;
    wait(retryWriteMs);
    if (com->write(bytes) == bytes.size())
        return 0;
    // A USB adapter that dropped off: open the port again and write once more.
    com->close();
    if (!com->open(comPort, comSpeed, 0, 0, msgLevel > 1, 8))
        return linkErr(10);
    if (com->write(bytes) == bytes.size())
        return 0;
    return linkErr(11);
}

int PpEftPos::sndByte(char b)
{
    return sndBlk(QByteArray(1, b));
}

void PpEftPos::sndEot()
{
    // The session ends here whatever comes of it; a terminal that did not
    // get the EOT ends it on its own time-out.
    if (sndBlk(QByteArray(1, EOT)) != 0)
        qDebug() << "PpEftPos::sndEot: EOT not sent";
}

int PpEftPos::rcvBuf(QByteArray *dst, int count, int tmt, const QByteArray &expected)
{
    Z7Time t;
    t.start();
    dst->clear();
    for (;;) {
        if (t.elapsed() >= tmt)
            return linkErr(12);
        const int avail = int(com->bytesAvailable());
        if (avail > 0) {
            QByteArray part(qMin(avail, count - dst->size()), '\0');
            const int n = com->read(part.data(), part.size());
            part.truncate(n);
            if (!part.isEmpty() && dst->isEmpty() && expected.contains(part.at(0))) {
                dst->append(part);
                return 0;
            }
            dst->append(part);
            if (dst->size() >= count)
                return 0;
        }
        QCoreApplication::processEvents();
        if (flOtmena)
            return linkErr(31);
        if (avail <= 0)
            QThread::msleep(2);
    }
}

int PpEftPos::rcvByte(char *b, int tmt, const QByteArray &expected)
{
    QByteArray got;
    const int rc = rcvBuf(&got, 1, tmt, expected);
    *b = rc == 0 && !got.isEmpty() ? got.at(0) : '\0';
    return rc;
}

int PpEftPos::rcvCtl(char *b, int tmt, const QByteArray &expected)
{
    // Only the bytes the step waits for belong to this session: anything
    // else is what an earlier exchange left on the line (a late answer's
    // ENQ or frame), and taken as a handshake it would open the session
    // with that answer in it.
    Z7Time t;
    t.start();
    int stale = 0;
    int rc = 0;
    for (;;) {
        rc = rcvByte(b, qMax(0, tmt - int(t.elapsed())), expected);
        if (rc != 0 || expected.contains(*b))
            break;
        ++stale;
    }
    logStale(stale);
    return rc;
}

void PpEftPos::logStale(int count)
{
    if (count > 0)
        SysLog::logErrT(logPrefix + QStringLiteral(" EFTPOS: отброшено %1 байт прежнего обмена.").arg(count));
}

int PpEftPos::onSessionCmd()
{
    qDebug() << "PpEftPos::onSessionSrc";
    for (int i = 0; i < 3; ++i) {
        if (const int rc = sndByte(ENQ))
            return rc;
        char b;
        Z7Time t;
        t.start();
        // A silent terminal is the normal case here; only the last try reports.
        const QString saved = lastMsgText;
        const int rc = rcvCtl(&b, tmtEnqMs, QByteArray(1, ACK));
        if (rc == 0)
            return 0;
        lastMsgText = saved;
        if (rc == 31)
            return linkErr(31);
    }
    if (const int rc = sndByte(EOT))
        return rc;
    return linkErr(20);
}

int PpEftPos::sndPktCmdCom(const QByteArray &frame)
{
    if (const int rc = onSessionCmd())
        return rc;
    for (int i = 0; i < 3; ++i) {
        qDebug() << "pktCmd:" << frame.toHex(' ');
        if (const int rc = sndBlk(frame))
            return rc;
        char b = 0;
        const QString saved = lastMsgText;
        const int rc = rcvCtl(&b, tmtEnqMs, QByteArray(1, ACK) + NAK);
        lastMsgText = saved;
        if (rc == 31)
            return linkErr(31);
        if (rc == 0 && b == ACK)
            return sndByte(EOT);
    }
    if (const int rc = sndByte(EOT))
        return rc;
    return linkErr(23);
}

int PpEftPos::onSessionAns(int tmt)
{
    qDebug() << "PpEftPos::onSessionDst";
    char b;
    if (const int rc = rcvCtl(&b, tmt, QByteArray(1, ENQ)))
        return rc;
    for (int i = 0; i < 3; ++i) {
        if (const int rc = sndByte(ACK))
            return rc;
        if (const int rc = rcvByte(&b, tmtSessionMs, QByteArray(1, DLE) + ENQ)) {
            sndEot();
            return rc;
        }
        if (b == DLE)
            return 0;
    }
    if (const int rc = sndByte(EOT))
        return rc;
    return linkErr(21);
}

int PpEftPos::rcvData()
{
    QByteArray frame;
    for (;;) {
        char b;
        if (const int rc = rcvByte(&b, tmtByteMs, QByteArray(1, ETX)))
            return rc;
        frame.append(b);
        if (b == ETX)
            break;
    }
    // STX, the message, DLE, ETX.
    pktAns = frame.mid(1, qMax(0, frame.size() - 3));
    char lrc;
    if (const int rc = rcvByte(&lrc, tmtByteMs, QByteArray()))
        return rc;
    if (frame.size() < 3 || frame.at(0) != STX || frame.at(frame.size() - 2) != DLE || lrc != lrcOf(pktAns))
        return linkErr(25);
    return 0;
}

int PpEftPos::rcvPktAnsCom(int tmt)
{
    if (const int rc = onSessionAns(tmt))
        return rc;
    bool good = false;
    for (int i = 0; i < 3; ++i) {
        const int rc = rcvData();
        if (rc == 31) {
            sndEot();
            return 31;
        }
        char b;
        good = rc == 0;
        if (!good) {
            if (sndByte(NAK) != 0 || rcvByte(&b, tmtSessionMs, QByteArray(1, DLE)) != 0) {
                sndEot();
                return linkErr(flOtmena ? 31 : 24);
            }
            continue;
        }
        if (sndByte(ACK) != 0 || rcvByte(&b, tmtSessionMs, QByteArray(1, DLE) + EOT) != 0) {
            sndEot();
            return linkErr(flOtmena ? 31 : 24);
        }
        if (b != DLE)
            return 0;
    }
    sndEot();
    // A frame that failed its check is never taken as the answer.
    if (!good) {
        pktAns.clear();
        return linkErr(24);
    }
    return 0;
}

int PpEftPos::sndPktCmd(const QByteArray &bytes)
{
    if (interf != 0)
        return sndPktCmdCom(bytes);
    qDebug() << "PpEftPos::sndPktCmd:" << bytes;
    if (!tcp->snd(bytes, 60))
        return linkErr(11);
    return 0;
}

int PpEftPos::rcvPktAns(int tmt)
{
    if (interf != 0)
        return rcvPktAnsCom(tmt);
    Z7Time t;
    t.start();
    QByteArray rest = rcvBlock.mid(rcvPos);
    // An answer may come in several reads: read on until the whole message
    // is in or the time is up.
    for (;;) {
        int need = 14;
        if (rest.size() >= 14) {
            // Two hexadecimal digits, nothing else: a sign or a blank would
            // take a length the terminal never sent, and the messages after
            // it would be read out of step.
            const QByteArray field = rest.mid(12, 2);
            bool ok = std::all_of(field.begin(), field.end(), [](char c) { return std::isxdigit(uchar(c)) != 0; });
            const int len = ok ? field.toInt(&ok, 16) : 0;
            if (!ok) {
                rcvBlock.clear();
                rcvPos = 0;
                rcvOutOfStep = true;
                return linkErr(30);
            }
            need = 14 + len;
            if (rest.size() >= need) {
                pktAns = rest.left(need);
                rcvBlock = rest;
                rcvPos = need;
                return 0;
            }
        }
        const int left = tmt - t.elapsed();
        bool ok = false;
        QByteArray more;
        if (left > 0)
            more = tcp->rcv(qMax(1, (left + 999) / 1000), &ok, true, true, &flOtmena, false);
        if (flOtmena) {
            rcvBlock.clear();
            rcvPos = 0;
            rcvOutOfStep = true;
            return linkErr(31);
        }
        if (more.isEmpty()) {
            rcvBlock.clear();
            rcvPos = 0;
            rcvOutOfStep = true;
            return linkErr(24);
        }
        rest.append(more);
    }
}

int PpEftPos::dropWaiting()
{
    if (interf == 0)
        return tcp->dropWaiting();
    int n = 0;
    char buf[256];
    for (qint64 avail = com->bytesAvailable(); avail > 0; avail = com->bytesAvailable()) {
        const int got = com->read(buf, int(qMin<qint64>(avail, sizeof buf)));
        if (got <= 0)
            break;
        n += got;
    }
    return n;
}

void PpEftPos::dropStale()
{
    // The terminal sends nothing unasked: what waits before a command is
    // the rest of an earlier exchange (a late answer, the tail of a broken
    // message) and would be read as this command's answer.
    int dropped = qMax(0, rcvBlock.size() - rcvPos);
    rcvBlock.clear();
    rcvPos = 0;
    dropped += dropWaiting();
    if (rcvOutOfStep) {
        // The rest of a message that broke off may still be on the way: the
        // command waits until the line has been quiet for a byte's time.
        Z7Time t;
        t.start();
        for (;;) {
            wait(tmtByteMs);
            const int n = dropWaiting();
            dropped += n;
            if (n == 0 || t.elapsed() >= answerTmt())
                break;
        }
        rcvOutOfStep = false;
    }
    logStale(dropped);
}

int PpEftPos::putCmd(const QString &code, const QString &data)
{
    qDebug() << "PpEftPos::putCmd:" << code << data;
    const QString msg = code + idTerm10 + QStringLiteral("%1").arg(data.size(), 2, 16, QLatin1Char('0')).toUpper()
                        + data;
    pktCmd = msg.toLocal8Bit();
    QByteArray bytes = pktCmd;
    if (interf != 0)
        bytes = QByteArray(1, DLE) + STX + pktCmd + DLE + ETX + lrcOf(pktCmd);
    logTextCmd(pktCmd);
    dropStale();
    const int rc = sndPktCmd(bytes);
    // A serial session given up half-way: the terminal may still be
    // sending its part of it.
    if (rc != 0 && interf != 0)
        rcvOutOfStep = true;
    return rc;
}

int PpEftPos::getAns()
{
    qDebug() << "PpEftPos::getAns:";
    ++numObmen;
    for (;;) {
        if (const int rc = rcvPktAns(answerTmt())) {
            if (interf != 0)
                rcvOutOfStep = true;
            return rc;
        }
        logTextAns(pktAns);
        const QString code = ansCode();
        if (code == QLatin1String("5X")) {
            const QString num = ansText(14, 2);
            bool ok = false;
            const int n = num.toInt(&ok);
            lastMsg(ok && n != 0 ? n : 1, QStringLiteral("Ошибка: %1 %2").arg(num, ansText(16)));
            return 28;
        }
        if (code != QLatin1String("55"))
            return 0;
    }
}

int PpEftPos::testLinkCnlEft()
{
    int rc = onSessionCmd();
    if (rc == 0)
        rc = sndByte(EOT);
    wait(testLinkPauseMs);
    return rc == 0 ? 0 : linkErr(22);
}

QString PpEftPos::ansCode() const
{
    return QString::fromLatin1(pktAns.left(2));
}
