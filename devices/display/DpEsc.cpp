/*
 * Drives a two-line customer display over a serial port. initDp() opens the port and sends the
 * start bytes through virtual methods that a model can override; setLines() then encodes and
 * writes the texts. lastLines remembers what was sent, to skip repeats, and a failed write empties
 * it so that the same text goes out again. writeFailed keeps a run of failed writes to one log
 * line.
 */
#include "devices/display/DpEsc.h"

#include "common/CodePages.h"
#include "common/SysLog.h"
#include "common/Z7Time.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

DpEsc::DpEsc(QObject *parent)
    : DpSimCom(parent)
{
}

DpEsc::~DpEsc()
{
    rs.close();
}

void DpEsc::setDpType()
{
    publishDpType(20, 2, QStringLiteral("dp2"));
}

void DpEsc::term()
{
    rs.close();
    portOpen = false;
}

void DpEsc::waitTimeout(int ms)
{
    Z7Time t;
    const auto until = [&t](int limit) {
        t.start();
        while (t.elapsed() < limit) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    };
    // Below 1000 ms this is one wait; from there on it is rounds of 500 ms, each followed by a log
    // step: 1000 gives two rounds.
    if (ms < 1000) {
        until(Z7Time::waitMs(ms));
        return;
    }
    for (int i = 0; i < ms / 500; ++i) {
        until(Z7Time::waitMs(500));
        SysLog::logPointStep();
    }
}

bool DpEsc::initDp(const QString &port, int speed)
{
    qDebug().noquote() << "initDp" << '"' + port + '"' << speed;
    static_cast<void>(DpSimCom::initDp(port, speed)); // clears the picture, always true; the port decides
    // Stays false until the start steps end: their waits run Qt events, and a setLines() called
    // from one would write between the start bytes.
    portOpen = false;
    const QString header = tr("Дисплей покупателя: %1, %2.").arg(port).arg(speed);
    rs.close();
    rs.setId(cls);
    if (!rs.open(port, speed, 0, 0, false, 8)) {
        qDebug().noquote() << cls + QStringLiteral("::initDp Serial device ") + '"' + port + '"';
        SysLog::logErrTP(header, tr("Ошибка открытия порта: %1.").arg(port));
        return false;
    }
    initSteps();
    putClear();
    lastLines.clear();
    qDebug() << "/initDp";
    portOpen = true;
    return true;
}

void DpEsc::initSteps()
{
    SysLog::logText(tr("   Инициализация."));
    putInit();
    waitTimeout(1000);
    SysLog::logText(tr("   Установка кириллицы."));
    putRus();
    waitTimeout(1000);
}

void DpEsc::putBytes(const QByteArray &bytes)
{
    if (rs.write(bytes) == bytes.size()) {
        writeFailed = false;
        return;
    }
    // What the display shows is now unknown, so the next setLines() must not skip equal texts.
    lastLines.clear();
    if (!writeFailed)
        SysLog::logErrTP(tr("Дисплей покупателя: %1.").arg(rs.portName), tr("Ошибка записи в порт."));
    writeFailed = true;
}

void DpEsc::putInit()
{
    putBytes(QByteArrayLiteral("\x1B\x40"));
}

void DpEsc::putClear()
{
    putBytes(QByteArrayLiteral("\x0C"));
}

void DpEsc::putRus()
{
    putBytes(QByteArrayLiteral("\x1B\x74\x06"));
}

void DpEsc::setLines(QList<TypeFrDpStr> *lines, bool clear)
{
    QStringList texts;
    if (lines)
        for (const TypeFrDpStr &s : *lines)
            texts << s.text;
    traceLines(texts);
    if (!portOpen)
        return;
    const QByteArray blank(dpCl, ' ');
    if (!resendSame) {
        if (texts == lastLines)
            return;
        // Stored before the write; a failure in putClear() or in the lines below empties it again.
        lastLines = texts;
    }
    // An empty list writes nothing and leaves the picture, yet it is remembered above, so the
    // earlier text is sent again when it returns.
    if (texts.isEmpty())
        return;
    // Cut after encoding, so dpCl limits the bytes sent, not the characters of the QString.
    const QByteArray first = fromUnicode(codecKind, texts.at(0)).left(dpCl);
    const QByteArray second = texts.size() > 1 ? fromUnicode(codecKind, texts.at(1)).left(dpCl) : blank;
    traceOutput();
    if (clear)
        putClear();
    const int r1 = rs.write(first);
    const int r2 = rs.write(second);
    traceWrite(r1, first, r2, second);
    if (r1 == first.size() && r2 == second.size()) {
        writeFailed = false;
    } else {
        lastLines.clear();
        if (!writeFailed)
            SysLog::logErrTP(tr("Дисплей покупателя: %1.").arg(rs.portName), tr("Ошибка записи в порт."));
        writeFailed = true;
    }
}

void DpEsc::traceWrite(int r1, const QByteArray &l1, int r2, const QByteArray &l2)
{
    // The plain display traces nothing here; a model overrides it.
    Q_UNUSED(r1)
    Q_UNUSED(l1)
    Q_UNUSED(r2)
    Q_UNUSED(l2)
}
