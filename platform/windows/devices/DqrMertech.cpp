/*
 * Drives the QR-code display by building byte frames and writing them to the serial port. The
 * public commands wrap a word or a text in a frame and pass it to send(), which drops it when the
 * port is closed, so init() has to succeed first. Waiting is built on the replaceable clock and
 * keeps the event loop running, and the link test strings commands and waits together.
 */
#include "platform/windows/devices/DqrMertech.h"

#include "common/SysLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QTextCodec>

#include <memory>

DqrMertech::DqrMertech(QObject *parent)
    : DqrPok(parent)
{
    // The lambda shares ownership of the timer, so it lives as long as any copy of clock does.
    auto t = std::make_shared<QElapsedTimer>();
    t->start();
    clock = [t] { return t->elapsed(); };
}

int DqrMertech::init(const TypeDopOborudDqrParam &parm)
{
    SysLog::logText(tr("   Инициализация."));
    const QString title = tr("Дисплей QR-кода: %1, %2.").arg(parm.port).arg(parm.speed);
    // Allows a second init() with other settings without a term() in between.
    if (rs.isOpen())
        rs.close();
    // Here 1 means success and 0 failure, the reverse of an error code.
    if (rs.open(parm.port, parm.speed, 0, 0, false, 8)) {
        qDebug().noquote() << QStringLiteral("DqrMertech::/init");
        return 1;
    }
    qDebug().noquote() << QStringLiteral("DqrMertech::init Serial device \"%1\"").arg(parm.port);
    SysLog::logErrTP(title, tr("Ошибка открытия порта: %1.").arg(parm.port));
    return 0;
}

void DqrMertech::term() { rs.close(); }

QByteArray DqrMertech::cmdFrame(const char *word)
{
    // "CLS" becomes 02 F0 03 43 4C 53 03, seven bytes.
    return QByteArray("\x02\xF0\x03", 3) + QByteArray(word) + QByteArray("\x03", 1);
}

QByteArray DqrMertech::qrFrame(const QString &text)
{
    const QByteArray t = QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
    // The length is of the bytes sent: a character of two UTF-16 units
    // goes out as one.
    const int n = t.size();
    // Explicit sizes keep the markers independent of null termination.
    QByteArray f("\x02\xF2\x02", 3);
    // High byte first: 300 bytes of text give 01 2C. The field can express at most 65535.
    f.append(char((n >> 8) & 0xFF)).append(char(n & 0xFF));
    return f + t + QByteArray("\x02\xF2\x03", 3);
}

void DqrMertech::send(const QByteArray &frame)
{
    // A closed port takes nothing; the display reports nothing back, so a
    // frame the line did not take is all that is known.
    if (rs.isOpen() && rs.write(frame) != frame.size())
        qDebug().noquote() << QStringLiteral("DqrMertech::send: frame not sent");
}

void DqrMertech::clear()
{
    qDebug().noquote() << QStringLiteral("DqrMertech::clear:");
    send(cmdFrame("CLS"));
}

void DqrMertech::putOK()
{
    qDebug().noquote() << QStringLiteral("DqrMertech::putOK:");
    send(cmdFrame("correct"));
}

void DqrMertech::putERROR()
{
    qDebug().noquote() << QStringLiteral("DqrMertech::putERROR:");
    send(cmdFrame("mistake"));
}

void DqrMertech::testPo()
{
    qDebug().noquote() << QStringLiteral("DqrMertech::testPo:");
    send(cmdFrame("0D1302?"));
}

void DqrMertech::setQR(const QString &text)
{
    send(qrFrame(text));
    qDebug().noquote() << QStringLiteral("DqrMertech::setQR: \"%1\"").arg(text);
}

int DqrMertech::prog(const QString &cmd)
{
    // The refusal is left in progErr for the caller to show; the 1 reports failure.
    progErr = tr("Операция <%1> не предусмотрена для дисплея QR-кода.").arg(cmd);
    return 1;
}

void DqrMertech::waitTimeout(int ms)
{
    auto waitFor = [this](int span) {
        const qint64 start = clock();
        // Events handled here may call back into this object before the wait ends.
        while (clock() - start < span)
            QCoreApplication::processEvents();
    };
    if (ms < 1000) {
        waitFor(ms);
        return;
    }
    // 3000 ms makes six rounds, and 1300 ms makes two, that is 1000 ms.
    for (int i = 0; i < ms / 500; ++i)
        waitFor(500);
}

// Returns after about 21 seconds: five waits of 3 and one of 6, the longer one leaving time to
// scan the code.
void DqrMertech::testLink()
{
    qDebug().noquote() << QStringLiteral("DqrMertech::testLink:");
    waitTimeout(3000);
    clear();
    waitTimeout(3000);
    testPo();
    waitTimeout(3000);
    putOK();
    waitTimeout(3000);
    putERROR();
    waitTimeout(3000);
    clear();
    setQR(sampleLink());
    waitTimeout(6000);
    clear();
}
