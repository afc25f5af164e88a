// Scanner and card data as key presses, and the hot-plug events.

#include "app/SysLoad.h"
#include "common/TextHelpers.h"

#include "app/ProgramGlobals.h"
#include "app/TermProc.h"
#include "devices/McVstr.h"
#include "devices/ScanRS232.h"
#include "devices/ScWgDL9800.h"
#include "MLinuxFunction.h"

#include <QDir>

#include <QCoreApplication>
#include <QDebug>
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

void SysLoad::startScanRS232()
{
    if (scancom) {
        connect(scancom, &ScanRS232::dataReady, this, &SysLoad::scDataReady, Qt::UniqueConnection);
        scancom->start(QThread::InheritPriority);
    }
    if (scwgdl9800) {
        // The scanner-scale cuts its own frames; its barcodes arrive as
        // scanned codes.
        disconnect(scwgdl9800, &ScWgDL9800::barcode, this, nullptr);
        connect(scwgdl9800, &ScWgDL9800::barcode, this,
                [](const QByteArray &code) { putScMcData(code, int(Qt::Key_F35)); });
        scwgdl9800->start(QThread::InheritPriority);
    }
}

void SysLoad::scDataReady()
{
    qDebug() << "SysLoad::scDataReady:" << scancom;
    if (!scancom)
        return;
    const QByteArray bytes = scancom->readData();
    // The suffix is read again for each piece: the settings may change it.
    for (const auto &piece : scSplit(bytes, scancomDOP.suffix))
        putScMcData(piece.first, piece.second ? int(Qt::Key_F35) : 0);
}

void SysLoad::startMc()
{
    if (!magcard)
        return;
    connect(magcard, &McVstr::dataReady, this, &SysLoad::mcDataReady, Qt::UniqueConnection);
    logText(QStringLiteral("SysLoad::startMc: magcard start"));
    mcDest = 0;
    magcard->start(QThread::InheritPriority);
}

void SysLoad::mcDataReady()
{
    qDebug() << "SysLoad::mcDataReady" << mcDest;
    if (!magcard)
        return;
    MC_TRACK_DATA_ST tracks;
    magcard->readData(&tracks);
    if (mcDest != 0)
        return;
    QByteArray bytes;
    if (magcardDOP.track == 1)
        bytes = QByteArray(tracks.data1, tracks.len1);
    else if (magcardDOP.track == 2)
        bytes = QByteArray(tracks.data2, tracks.len2);
    else if (magcardDOP.track == 3)
        bytes = QByteArray(tracks.data3, tracks.len3);
    // A card code is a password: its length and a masked form only.
    logText(QStringLiteral("SysLoad::mcDataReady: ") + maskedCard(bytes));
    const QByteArray code = mcCut(bytes, magcardDOP.suffix);
    if (!code.isEmpty())
        putScMcData(code, int(Qt::Key_F34));
}

void SysLoad::devSdAdd()
{
    logText(QStringLiteral("SysLoad::devSdAdd:"));
    const QStringList names = QDir(devFolder).entryList({QStringLiteral("sd*"), QStringLiteral("mmcblk*")},
                                                        QDir::AllEntries | QDir::System, QDir::Name);
    logText(QStringLiteral("SysLoad::devSdAdd sd: %1").arg(names.join(QLatin1Char(' '))));
    for (const QString &n : names)
        deviceAdd(n);
}

void SysLoad::usbUMount()
{
    if (!MLinuxFunction::USBUMount(QStringLiteral("/mnt/usb")))
        logErrT(tr("Флешка /mnt/usb не отключена."));
}

void SysLoad::slProcAdd(QString name)
{
    emit sgProcAdd(name);
}

void SysLoad::slProcDel(QString name)
{
    emit sgProcDel(name);
}

void SysLoad::putScMcData(const QByteArray &data, int endKey)
{
    QWidget *w = pwidScMc.data();
    if (flKeyDbg) {
        // Card data is a password: only its length and a masked form; a
        // marking code (longer than any goods barcode) is shown masked.
        const QString shown = endKey == int(Qt::Key_F34) ? maskedCard(data)
                              : data.size() > 20         ? maskMiddle(QString::fromLocal8Bit(data))
                                                         : QStringLiteral("\"%1\" %2").arg(QString::fromLocal8Bit(data),
                                                                     QString::fromLatin1(data.toHex(' ')));
        logText(QStringLiteral("SysLoad::putScMcData: %1 %2 %3")
                    .arg(w ? w->objectName() : QStringLiteral("-"))
                    .arg(endKey)
                    .arg(shown));
    }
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
