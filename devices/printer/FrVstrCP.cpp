/*
 * Sends text, cuts and QR codes to the built-in printer's device and turns its status byte into
 * the driver's codes. A text line is padded by printLine() or printBold(), encoded by printLL()
 * and written by printBuf() through writeDev(), which also carries the status request and the
 * raster rows. All of them share devHandle, so init() or testCodec() must open it first, and
 * closeDev() sets it back to -1. Both stat() and waitEndPech() judge the byte from readStat() and
 * put missing paper before a general fault.
 */
#include "devices/printer/FrVstrCP.h"

#include "MDevFile.h"
#include "MPrinter.h"
#include "RidozFunction.h"
#include "common/CodePages.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "common/WaitNoLoop.h"
#include "devices/printers/FrEscPosCP.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// The lengths are given because a sequence may hold a zero byte, where a plain C string would end:
// this one would lose its last byte.
const QByteArray kNormal("\x1B\x21\x00", 3);
const QByteArray kBold("\x1B\x21\xB0", 3);
const QByteArray kCharset("\x1B\x52\x11", 3);
const QByteArray kStatus("\x10\x04\x02", 3);
const int kPaperBytes = 48;

} // namespace

FrVstrCP::FrVstrCP(QObject *parent)
    : FrSimPrn(parent)
{
    drvNameText = QStringLiteral("Встроенный ЧП");
    frNameText = QStringLiteral("Встроенный ЧП");
    prnType = QStringLiteral("термопринтер");
    filePrefix = QStringLiteral("frvstrp");
}

FrVstrCP::~FrVstrCP()
{
    closeDev();
}

void FrVstrCP::logFr(const QString &text) const
{
    if (logOn)
        SysLog::logText(QStringLiteral("FrVstrCP:") + text);
}

void FrVstrCP::closeDev()
{
    // A closed device is left alone, so init(), term() and the destructor may each call this
    // without closing a handle twice.
    if (devHandle < 0)
        return;
    const int rc = MDevFile::current()->close(devHandle);
    logFr(rc == 0 ? QStringLiteral("close ok") : QStringLiteral("close error"));
    devHandle = -1;
}

int FrVstrCP::openDev()
{
    QString err;
    devHandle = RidozFunction::getDeviceHandle(port, err);
    if (devHandle < 0) {
        logFr(QStringLiteral("open error"));
        lastErr = 33;
        return 33;
    }
    logFr(QStringLiteral("open ok"));
    return 0;
}

int FrVstrCP::init(TypeDopOborudFrParam param)
{
    logOn = (param.msgLevel & 1) != 0;
    closeDev();
    TypeDopOborudFrParam base = param;
    // The base class starts with hasFn switched off, but setFrParam() below then stores the
    // parameters as they were given.
    base.hasFn = false;
    const int rc = FrSimPrn::init(base);
    logFr(QStringLiteral("prnOpen init %1").arg(rc));
    FrSimPrn::setFrParam(param);
    lastErr = rc;
    // A result of 1 is no failure: it lets the set-up go on and asks for the printing of
    // printTehnObnul() at the end.
    if (rc > 1)
        return rc;
    logFr(QStringLiteral("prnOpen1"));
    if (openDev() != 0)
        return 33;
    const FrTypeStat st = stat(QString());
    if (st.rc != 0) {
        lastErr = st.rc;
        return st.rc;
    }
    const bool set = writeDev(kCharset);
    logFr(codec == 2 ? QStringLiteral("init I866") : QStringLiteral("init W1251"));
    if (!set) {
        lastErr = 2;
        return 2;
    }
    if (rc == 1)
        return printTehnObnul(0, QString());
    return 0;
}

int FrVstrCP::term(QWidget *parent)
{
    // The device is closed after the base class has ended, so its handle is still open during that
    // call.
    const int rc = FrSimPrn::term(parent);
    closeDev();
    return rc;
}

int FrVstrCP::tehnObnul(int mode, QString text)
{
    // The report is printed first, and when that fails the base class's step is not run.
    const int rc = printTehnObnul(mode, text);
    if (rc)
        return rc;
    return FrSimPrn::tehnObnul(mode, text);
}

bool FrVstrCP::writeDev(const QByteArray &bytes)
{
    logFr(QStringLiteral("writeDev ") + QString::fromLatin1(bytes.toHex()));
    if (devHandle < 0)
        return false;
    // A partial write counts as a failure, as does a closed device above.
    return MDevFile::current()->write(devHandle, bytes.constData(), bytes.size()) == bytes.size();
}

int FrVstrCP::printBuf(const QByteArray &bytes)
{
    lastErr = writeDev(bytes) ? 0 : 15;
    return lastErr;
}

int FrVstrCP::printLL(const QByteArray &prefix, const QString &text, int width)
{
    // A control byte inside the text would start a command of the printer
    // (a cut, a drawer pulse, a size change): it goes as a blank.
    return printBuf(prefix + FrEscPosCP::lineText(codec, text.left(width)) + QByteArray("\r\n"));
}

int FrVstrCP::printLine(QString text, int align)
{
    return printLL(kNormal, alignString(text.left(charLine), align, charLine), charLine);
}

int FrVstrCP::printBold(QString text, int align)
{
    // Text too long for the bold width goes out in the normal font, where charLine limits it,
    // rather than losing its end at charBold.
    if (text.size() > charBold)
        return printLine(text, align);
    return printLL(kBold, alignString(text.left(charBold), align, charBold), charBold);
}

int FrVstrCP::otrezka(bool full)
{
    return printBuf(full ? QByteArray("\x1D\x56\x00", 3) : QByteArray("\x1D\x56\x01", 3));
}

int FrVstrCP::progon()
{
    // A number of lines outside 1 to 10 is replaced by 1, and the member keeps that value.
    if (progonStrok < 1 || progonStrok > 10)
        progonStrok = 1;
    return feedLines(progonStrok);
}

int FrVstrCP::readStat()
{
    // A request that did not go out has no answer: the printer is not ready.
    if (!writeDev(kStatus))
        return 0x01;
    char b = 0;
    const qint64 n = devHandle < 0 ? 0 : MDevFile::current()->read(devHandle, &b, 1);
    return n == 1 ? uchar(b) : 0x01;
}

FrTypeStat FrVstrCP::stat(QString caller)
{
    FrTypeStat st = FrSimPrn::stat(caller);
    const int s = readStat();
    // Paper is tested first, so a byte of 0x21 reports 14 and not 15. With neither bit set the
    // base class's state stays untouched.
    if (s & 0x20) {
        st.rc = st.rcBak = 14;
        st.errFlags |= 512;
    } else if (s & 0x01) {
        st.rc = st.rcBak = 15;
        st.errFlags |= 1;
    }
    frStat = st;
    return st;
}

int FrVstrCP::waitEndPech()
{
    // This code stays when the 60 passes run out with lines still unprinted.
    lastErr = 15;
    int lines = 0;
    for (int i = 0; i < 60; ++i) {
        lines = MPrinter::getUnprintedLines(devHandle);
        const int s = readStat();
        if (s & 0x20) {
            qDebug() << "FrVstrCP::waitEndPech i l netbumagi:" << i << lines;
            lastErr = 14;
            break;
        }
        if (s & 0x01) {
            qDebug() << "FrVstrCP::waitEndPech i l printerror:" << i << lines;
            lastErr = 15;
            break;
        }
        if (lines == 0) {
            lastErr = 0;
            break;
        }
        WaitNoLoop w(50);
        w.step(true);
    }
    qDebug() << "FrVstrCP::/waitEndPech:" << lines << lastErr;
    return lastErr;
}

QByteArray FrVstrCP::qrRows(const QString &text, int *width)
{
    bool ok = false;
    const QByteArray bmp = qrGen.getBmpCode1(text, qrSize, width, &ok);
    // The rows follow the 62 bytes of the headers and the palette.
    return ok && bmp.size() > 62 ? bmp.mid(62) : QByteArray();
}

int FrVstrCP::printQRcode(QString text)
{
    int width = 0;
    const QByteArray rows = qrRows(text, &width);
    // A QR code that could not be built is skipped with 0, so it does not fail the printing around
    // it.
    if (rows.isEmpty() || width <= 0)
        return 0;
    // The rows are centred in whole bytes: a width of 20 leaves (48 - 20) / 2 = 14 zero bytes on
    // the left. A row wider than the paper gets no margin.
    const QByteArray margin(qMax(0, (kPaperBytes - width) / 2), '\0');
    int on = 1;
    if (MDevFile::current()->ioctl(devHandle, requestRaster, &on) < 0)
        return 53;
    int rc = 0;
    // Only whole rows are sent; a shorter rest at the end is left out.
    for (int pos = 0; pos + width <= rows.size(); pos += width) {
        if (!writeDev(margin + rows.mid(pos, width))) {
            rc = 53;
            break;
        }
    }
    // A printer left in raster mode would print the next text as dots.
    int off = 0;
    if (MDevFile::current()->ioctl(devHandle, requestRaster, &off) < 0 && rc == 0)
        rc = 53;
    return rc;
}

int FrVstrCP::djaOtkr(FrTypeDja *dja)
{
    // dja serves only the log line and may be null.
    int handle = -1;
    const int rc = RidozFunction::openCashDrawer(&handle);
    qDebug() << "FrVstrCP::djaOtkr:" << (dja ? dja->value : -1) << handle << rc << (rc == -2 ? 17 : 0);
    // 16 "Нет денежного ящика" when the device does not open, 17 "Денежный
    // ящик не открыт" when it refused the request.
    return rc == 0 ? 0 : rc == -2 ? 16 : 17;
}

int FrVstrCP::testCodec(const QString &device, const QString &codePage)
{
    port = device;
    static_cast<void>(setCodec(codePage)); // only takes the number of the code page: 0
    closeDev();
    return openDev();
}

void FrVstrCP::termTestCodec()
{
    closeDev();
}
