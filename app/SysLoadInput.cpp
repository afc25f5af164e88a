// Scanner and card data as key presses, and the hot-plug events.

#include "app/SysLoad.h"

#include "app/TermProc.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QWidget>

bool SysLoad::isUsbFlash(const QString &name)
{
    static const QRegularExpression media(QStringLiteral("^(sd.[1-9]|mmcblk[01]p[1-9])$"));
    return media.match(name).hasMatch();
}

QList<QPair<QByteArray, bool>> SysLoad::scSplit(const QByteArray &bytes, int suffix)
{
    QList<QPair<QByteArray, bool>> pieces;
    const char s = char(suffix & 0xFF);
    if ((suffix & 0xFF) == 0) {
        pieces << qMakePair(bytes, true);
        return pieces;
    }
    QByteArray rest = bytes;
    for (;;) {
        const int d = rest.indexOf(s);
        if (d < 0) {
            pieces << qMakePair(rest, false);
            return pieces;
        }
        pieces << qMakePair(rest.left(d), true);
        if (d == rest.size() - 1)
            return pieces;
        rest = rest.mid(d + 1);
    }
}

QByteArray SysLoad::mcCut(const QByteArray &bytes, int suffix)
{
    if ((suffix & 0xFF) == 0)
        return bytes;
    const int d = bytes.indexOf(char(suffix & 0xFF));
    return d < 0 ? QByteArray() : bytes.left(d);
}

QString SysLoad::maskedCard(const QByteArray &bytes)
{
    // A card code is a password: only its length reaches the log.
    return QStringLiteral("%1 байт \"%2\"").arg(bytes.size()).arg(QString(bytes.size(), QLatin1Char('*')));
}

void SysLoad::putScMcData(const QByteArray &data, int endKey)
{
    QWidget *w = pwidScMc.data();
    if (!w || data.isEmpty())
        return;
    for (const char c : data) {
        const int b = int(uchar(c));
        QKeyEvent ev(QEvent::KeyPress, b, Qt::NoModifier, QString(QChar(b)), false, 1);
        QCoreApplication::sendEvent(w, &ev);
    }
    if (endKey != 0) {
        QKeyEvent ev(QEvent::KeyPress, endKey, Qt::NoModifier, QString(QChar(ushort(endKey & 0xFFFF))), false, 1);
        QCoreApplication::sendEvent(w, &ev);
        logText(QStringLiteral("SysLoad::putScMcData suf: %1").arg(endKey));
    }
}

void SysLoad::deviceAdd(QString name)
{
    logText(QStringLiteral("SysLoad::deviceAdd: %1").arg(name));
    if (isUsbFlash(name)) {
        logText(QStringLiteral("SysLoad::deviceAdd flash: %1").arg(name));
        emit sgUsbSdAdd(name);
    } else if (name.startsWith(QLatin1String("ttyUSB"))) {
        emit sgTtyUsbAdd(name);
    } else if (name.startsWith(QLatin1String("ttyACM"))) {
        emit sgTtyAcmAdd(name);
    } else if (name.startsWith(QLatin1String("mouse"))) {
        if (termProc)
            termProc->cursorOn();
    } else if (name.startsWith(QLatin1String("vpn"))) {
        emit sgOtherUsbAdd(name);
    }
}

void SysLoad::deviceChange(QString name)
{
    if (isUsbFlash(name))
        emit sgUsbSdChg(name);
    else if (name.startsWith(QLatin1String("ttyUSB")))
        emit sgTtyUsbChg(name);
    else if (name.startsWith(QLatin1String("ttyACM")))
        emit sgTtyAcmChg(name);
    else if (name.startsWith(QLatin1String("vpn")))
        emit sgOtherUsbChg(name);
}

void SysLoad::deviceRemove(QString name)
{
    logText(QStringLiteral("SysLoad::deviceRemove: %1").arg(name));
    if (isUsbFlash(name)) {
        emit sgUsbSdRem(name);
    } else if (name.startsWith(QLatin1String("ttyUSB"))) {
        emit sgTtyUsbRem(name);
    } else if (name.startsWith(QLatin1String("ttyACM"))) {
        emit sgTtyAcmRem(name);
    } else if (name.startsWith(QLatin1String("mouse"))) {
        if (termProc)
            termProc->cursorOff();
    } else if (name.startsWith(QLatin1String("vpn"))) {
        emit sgOtherUsbRem(name);
    }
}
