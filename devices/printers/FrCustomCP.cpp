/*
 * Drives a receipt printer through a device file and prints the QR code beside six text lines as
 * one raster picture. During itog() the lines printed by the base class are collected in chekLines
 * instead of being sent, while specOper() marks where the QR block begins and fetches the QR text.
 * Once the receipt is registered, checkPrint() sends the lines before the mark as text and passes
 * the following ones to printQR(). Output goes through printBuf() and answers come through
 * readByte(), both on fd, which init() opens. A printing failure after registration is kept in
 * printFailed for a later status.
 */
#include "devices/printers/FrCustomCP.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "devices/DeviceParams.h"
#include "fiscal/FmtChk.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Shared by all objects of the class. While no maker is set, slToBmp() returns an empty picture
// and printQR() falls back to text lines.
FrCustomCP::TextBmpMaker FrCustomCP::textBmpMaker;
QString FrCustomCP::defaultDevPath = QStringLiteral("/dev/usb/lp0");
// A mark inside chekLines only: printBold() puts it before a collected line, and checkPrint()
// strips it and chooses the font by it.
const QString FrCustomCP::Font2 = QStringLiteral("{%Font2%}");

namespace {

// The sizes of a one-bit BMP of our own makers: width, height (the rows in
// the file) and the bytes of a row; all 0 when it is not one.
struct BmpGeo
{
    int width = 0, height = 0, row = 0;
};

int le32At(const QByteArray &b, int pos)
{
    // The bytes are taken as unsigned, so one above 0x7F does not spread its sign over the rest.
    // The bytes 60 01 00 00 give 0x160 = 352. The caller must make sure that four bytes follow
    // pos.
    return int(quint32(uchar(b.at(pos))) | quint32(uchar(b.at(pos + 1))) << 8 | quint32(uchar(b.at(pos + 2))) << 16
               | quint32(uchar(b.at(pos + 3))) << 24);
}

BmpGeo bmpGeo(const QByteArray &bmp)
{
    BmpGeo g;
    // 62 bytes are the file header (14), the picture header (40) and a palette of two colours (8);
    // the rows start right after them.
    if (bmp.size() < 62 || !bmp.startsWith("BM"))
        return g;
    g.width = le32At(bmp, 18);
    // A negative height in a BMP only tells that the rows run from the top down, so the sign is
    // dropped.
    g.height = qAbs(le32At(bmp, 22));
    // BMP rows are padded to four bytes: a width of 352 dots gives 44 bytes, a width of 353 gives
    // 48.
    g.row = ((g.width + 31) / 32) * 4;
    // Never more rows than the bytes hold.
    if (g.row > 0)
        g.height = qMin(g.height, (bmp.size() - 62) / g.row);
    return g;
}

} // namespace

FrCustomCP::FrCustomCP(QObject *parent)
    : FrEscPosCP(parent)
{
    drvNameText = QStringLiteral("CUSTOM ЧП");
    frNameText = drvNameText;
    filePrefix = QStringLiteral("frcustomcp");
    logName = QStringLiteral("FrCustomCP");
    devPath = defaultDevPath;
}

FrCustomCP::~FrCustomCP()
{
    if (fd >= 0)
        ::close(fd);
}

int FrCustomCP::openPrinter()
{
    lastRc = 0;
    // An earlier descriptor is closed first, so a repeated init() does not leak it.
    if (fd >= 0)
        ::close(fd);
    fd = ::open(QFile::encodeName(devPath).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    return fd >= 0 ? 0 : 33;
}

int FrCustomCP::init(TypeDopOborudFrParam param)
{
    const int rcInit = startBase(param);
    if (rcInit > 1)
        return rcInit;
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::init:") << param.port << param.speed << param.codec
                           << param.search << flFN << dbgMsg() << dbgDet();
    if (openPrinter() != 0) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrCustomCP::init open error:") << devPath;
        logFr(QStringLiteral("open error"));
        lastRc = 33;
        return 33;
    }
    logFr(QStringLiteral("open ok"));
    static_cast<void>(printBuf(QByteArray("\x1b\x47\xff", 3))); // the status below tells a dead line
    // Both flags are cleared before anything is printed, or the lines of printTehnObnul() below
    // would be stored instead of sent.
    collect = false;
    qrBlock = false;
    const FrTypeStat st = stat(QString());
    if (st.rc != 0) {
        lastRc = st.rc;
        return st.rc;
    }
    logCodePage();
    const QString ten(10, QLatin1Char(' '));
    // The indent comes from ten blanks, so it never exceeds ten. Bold lines get half of it,
    // rounded down: an indent of 5 gives five blanks for normal lines and two for bold ones.
    lmText = levOtstup > 0 ? ten.left(levOtstup) : QString();
    lmbText = levOtstup > 0 ? ten.left(levOtstup / 2) : QString();
    lmBold = levOtstup > 0 ? levOtstup / 2 : 0;
    qDebug().noquote() << QStringLiteral("FrCustomCP::init lm:") << levOtstup << lmText.size() << lmBold << lmbText.size();
    initForQR();
    int rc = 0;
    if (rcInit == 1)
        rc = printTehnObnul(0, QString());
    return rc;
}

int FrCustomCP::term(QWidget *)
{
    if (fd >= 0)
        ::close(fd);
    // The destructor tests fd, so it must not keep the number of a closed descriptor.
    fd = -1;
    return 0;
}

void FrCustomCP::initForQR()
{
    // rasterHdr opens and rasterTra closes the picture that bmp2ToBin1b2a62() builds; both must be
    // filled before that call.
    rasterHdr = dumpToBa(QStringLiteral("18 1b 32 1b 2a 6f 30 51 1b 2a 74 32 30 30 52 1b 26 6c 33 31 34 36 52 "
                                        "1b 26 6b 34 57 1b 2a 70 30 59 0d"));
    rasterTra = dumpToBa(QStringLiteral("1b 2a 72 42 1b 40"));
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::initForQR hdr tra:") << rasterHdr.toHex(' ')
                           << rasterTra.toHex(' ');
}

QByteArray FrCustomCP::dumpToBa(const QString &text)
{
    // Text that starts with two slashes gives no bytes; otherwise "1b 40" becomes the two bytes
    // 0x1B and 0x40.
    if (text.startsWith(QStringLiteral("//")))
        return QByteArray();
    QString t = text;
    t.remove(QLatin1Char(' '));
    return QByteArray::fromHex(t.toLatin1());
}

int FrCustomCP::printBuf(const QByteArray &bytes)
{
    lastRc = 0;
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::printBuf:") << bytes.size();
    qint64 done = 0;
    // The device may take only part of the bytes, so the loop goes on from done. With a closed
    // device nothing is written and the count below makes it error 15.
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::/printBuf:") << done;
    // A printer that did not take the bytes failed the print.
    if (done != bytes.size())
        lastRc = 15;
    return lastRc;
}

int FrCustomCP::readByte()
{
    if (fd < 0)
        return -1;
    const int wait = frParam.commandTimeoutMs > 0 ? frParam.commandTimeoutMs : 1000;
    QElapsedTimer t;
    t.start();
    for (;;) {
        // The remaining time is worked out anew on each pass, so interrupted calls do not stretch
        // the total wait beyond the limit.
        const int rest = wait - int(t.elapsed());
        if (rest <= 0)
            return -1;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, rest);
        if (r < 0 && errno == EINTR)
            continue;
        // A timeout ends here, and so does a device that reports an error without data to read.
        if (r <= 0 || !(p.revents & POLLIN))
            return -1;
        unsigned char b = 0;
        const ssize_t n = ::read(fd, &b, 1);
        if (n == 1)
            return b;
        if (n < 0 && errno == EINTR)
            continue;
        return -1;
    }
}

int FrCustomCP::readstat(int *first, int *second)
{
    // Later findings replace earlier ones. A first byte of 0x60 sets 14 and then 15; a second byte
    // with a bit of 0x0c turns that into 14, and no second answer turns it into 37.
    int code = 0;
    *first = 0;
    *second = 0;
    // A request that did not go out has no answer: the link error below.
    const int b1 = printBuf(QByteArray("\x10\x04\x02", 3)) == 0 ? readByte() : -1;
    if (b1 >= 0) {
        *first = 1;
        if (b1 & 0x04)
            qDebug() << "Print head up (paper jam).";
        if (b1 & 0x08)
            qDebug() << "Paper is being fed by FEED button.";
        if (b1 & 0x20) {
            qDebug() << "Printing stops due to paper end.";
            code = 14;
        }
        if (b1 & 0x40) {
            qDebug() << "Error";
            code = 15;
        }
    } else {
        qDebug() << "Link error";
    }
    const int b2 = printBuf(QByteArray("\x1b\x76", 2)) == 0 ? readByte() : -1;
    if (b2 >= 0) {
        *second = 1;
        // Paper running low is only logged and does not stop the printing.
        if (b2 & 0x03)
            qDebug() << "Near paper end sensor: Near paper end";
        if (b2 & 0x0c) {
            qDebug() << "Paper end sensor: Paper end";
            code = 14;
        }
    } else {
        qDebug() << "Link error";
        code = 37;
    }
    qDebug().noquote() << QStringLiteral("FrCustomCP::readstat 100402:") << *first << QString::number(qMax(b1, 0), 16);
    qDebug().noquote() << QStringLiteral("FrCustomCP::stat ESC v:") << *second << QString::number(qMax(b2, 0), 16);
    qDebug().noquote() << QStringLiteral("FrCustomCP::stat err:") << code;
    lastRc = code;
    return code;
}

FrTypeStat FrCustomCP::stat(QString)
{
    int a = 0, b = 0;
    lastRc = readstat(&a, &b);
    return errToStat(lastRc);
}

FrTypeStat FrCustomCP::errToStat(int rc)
{
    // The link error 37 is reported as 15 and told apart by the flag 0x400.
    FrTypeStat st = statFor(rc == 37 ? 15 : rc);
    if (rc == 37)
        st.errFlags |= 0x400;
    // A registered receipt whose printing failed is reported once.
    if (printFailed && st.rc == 0 && st.rcBak == 0) {
        // Only rcBak carries the failure, rc stays 0. While the printer reports an error of its
        // own the flag waits, so the lost print is still told once the printer has recovered.
        st.rcBak = 15;
        st.errFlags |= 1;
        printFailed = false;
    }
    prnStat = st;
    frStat = st;
    return st;
}

int FrCustomCP::sendLine(const QString &text, bool boldLine, int cp)
{
    // ESC @ resets the printer, so the font prefix has to follow it on each line, and no font is
    // carried over from the line before.
    QByteArray b("\x1b\x40\x1b\x47\xff", 5);
    b += boldLine ? boldPrefix() : normalPrefix();
    b += lineText(cp, text) + QByteArray("\r\n");
    return printBuf(b);
}

int FrCustomCP::printLine(QString text, int align)
{
    const QString t = text.trimmed();
    // The indent is added to the width, so it takes no room from the text: with 42 characters and
    // an indent of 3 the line is cut at 45.
    const int w = charLine + levOtstup;
    const QString s = alignString((lmText + t).left(w), align, w);
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::printLine:") << collect << text << align << s;
    // Collecting goes before the QR block: during itog() lines after the mark still go to
    // chekLines. Only outside of it does qrLines fill, with trimmed text and no alignment, for
    // printQRcode().
    if (collect) {
        chekLines << s;
        return 0;
    }
    if (qrBlock) {
        qrLines << t;
        return 0;
    }
    return sendLine(s.left(w), false, codec);
}

int FrCustomCP::printBold(QString text, int align)
{
    // Without a separate bold width, or when the text does not fit it, the line goes out in the
    // normal font and under the normal limit.
    if (charBold == charLine || text.size() > charBold)
        return printLine(text, align);
    const QString t = text.trimmed();
    const int w = charBold + lmBold;
    const QString s = alignString((lmbText + t).left(w), align, w);
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::printBold:") << collect << text << align << s;
    if (collect) {
        chekLines << Font2 + s;
        return 0;
    }
    if (qrBlock) {
        qrLines << t;
        return 0;
    }
    return sendLine(s.left(w), true, codec);
}

int FrCustomCP::otrezka(bool)
{
    // A cut asked for while a receipt is collected would cut before the
    // receipt is printed: the receipt is cut once it is printed.
    if (collect)
        return 0;
    lastRc = printBuf(QByteArray("\x1b\x69", 2));
    return lastRc;
}

FrTypeItogRez FrCustomCP::itog(JrnCurCh *chek)
{
    // A printer that cannot print refuses the receipt before it counts.
    int a = 0, b = 0;
    const int code = readstat(&a, &b);
    if (code != 0) {
        FrTypeItogRez rez;
        rez.rc = code;
        return rez;
    }
    chekLines.clear();
    qrLines.clear();
    // This must be set before the base class's itog(), whose printed lines are to be held back
    // until the receipt is registered. It is cleared right after the call, whatever the result, so
    // later lines go to the printer again.
    collect = true;
    qrBlock = false;
    const FrTypeItogRez r = FrSimPrn::itog(chek);
    qrBlock = false;
    collect = false;
    qDebug().noquote() << QStringLiteral("FrCustomCP::itog vimos parm:") << blockStart << qrText << chekLines;
    // A refused receipt prints nothing; its collected lines stay until the next itog() clears
    // them.
    if (r.rc != 0)
        return r;
    int rc = checkPrint(chekLines, false, blockStart, qrText);
    qDebug().noquote() << QStringLiteral("FrCustomCP::itog vimos rc:") << rc;
    // An uncut receipt is a print that did not finish, told as one.
    if (rc == 0 && otrezkaType != 0)
        rc = otrezka(true);
    if (rc != 0) {
        // The result returned below stays that of the registration, because the receipt already
        // counts; errToStat() passes the failure on.
        printFailed = true;
        SysLog::logErrT(tr("Чек зарегистрирован, печать на принтере не выполнена (код %1)").arg(rc));
    }
    return r;
}

int FrCustomCP::checkPrint(const QStringList &lines, bool, int n, const QString &qr)
{
    int a = 0, b = 0;
    const int code = readstat(&a, &b);
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::checkPrint:") << n << qr << lines << a << b << code;
    if (code != 0)
        return code;
    // The first n lines go out one by one, and the first failure ends the printing.
    for (int i = 0; i < n && i < lines.size(); ++i) {
        QString l = lines.at(i);
        const bool boldLine = l.startsWith(Font2);
        if (boldLine)
            l.remove(0, Font2.size());
        const int rc = sendLine(l, boldLine, CpIbm866);
        if (rc != 0)
            return rc;
    }
    QStringList six;
    for (int i = qMax(n, 0); i < lines.size() && six.size() < 6; ++i) {
        QString l = lines.at(i);
        if (l.startsWith(Font2))
            l.remove(0, Font2.size());
        six << l;
    }
    // Empty lines fill the block up to six, so that the text picture has 6 * 33 = 198 rows, the
    // fixed number that bmp2ToBin1b2a62() sends.
    while (six.size() < 6)
        six << QString();
    return printQR(six, qr);
}

int FrCustomCP::printQR(const QStringList &six, const QString &qr)
{
    int rowBytes = 0;
    bool ok = false;
    const QByteArray qrBmp = qr.isEmpty() ? QByteArray() : qrGen.getBmpCode1(qr, 6, &rowBytes, &ok);
    // This is the number of rows in the QR picture; it stays 0 when the picture could not be made.
    const int a = ok && rowBytes > 0 ? (qrBmp.size() - 62) / rowBytes : 0;
    if (a == 0) {
        // No code to print beside: the lines go out as text.
        for (const QString &l : six) {
            const int rc = sendLine(l, false, CpIbm866);
            if (rc != 0)
                return rc;
        }
        return 0;
    }
    textBmp = slToBmp(six, 352, 33);
    qDebug().noquote() << QStringLiteral("FrCustomCP::printQR left:") << qr << textBmp.size();
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::printQR:") << 629 << 2 << 352 << a;
    initForQR();
    // Without a text picture the lines go out as text first. The raster block after them then
    // holds the QR code alone, since bmpGeo() gives a row of 0 bytes for an empty picture.
    if (textBmp.isEmpty()) {
        for (const QString &l : six) {
            if (l.trimmed().isEmpty())
                continue;
            const int rc = sendLine(l, false, CpIbm866);
            if (rc != 0)
                return rc;
        }
    }
    // The gap shrinks as the code grows: 200 rows leave (261 - 200) / 8 = 7 bytes, and a code of
    // more than 261 rows gets none.
    return printBuf(bmp2ToBin1b2a62(textBmp, qrBmp, 2, qMax(0, (261 - a) / 8)));
}

QByteArray FrCustomCP::slToBmp(const QStringList &lines, int width, int lineHeight)
{
    if (lines.isEmpty() || !textBmpMaker)
        return QByteArray();
    qDebug().noquote() << QStringLiteral("FrCustomCP::slToBmp:") << width << lineHeight << lineHeight * lines.size()
                       << lines;
    return textBmpMaker(lines, width, lineHeight);
}

QByteArray FrCustomCP::bmp2ToBin1b2a62(const QByteArray &text, const QByteArray &qr, int lead, int gap)
{
    const BmpGeo A = bmpGeo(text);
    const BmpGeo B = bmpGeo(qr);
    const int o = A.row;
    const int t = B.row;
    // Each raster row is the lead, the text row, the gap and the QR row. With 2, 44, 7 and 28
    // bytes the length is 81, and the row's command ends in "81W".
    const int len = lead + o + gap + t;
    const QByteArray digits = QByteArray::number(len);
    const QByteArray prefix = QByteArray("\x1b\x2a\x62", 3) + digits + 'W';
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::bmp2ToBin1b2a62:") << text.size() << qr.size() << lead << gap
                           << 62 << o << t << prefix.toHex(' ');
    QByteArray out = rasterHdr;
    out.reserve(rasterHdr.size() + 198 * (prefix.size() + len) + rasterTra.size());
    const QByteArray leadBytes(lead, '\0');
    const QByteArray gapBytes(gap, '\0');
    // The length in the prefix must match the bytes that follow it, so a picture that has run out
    // of rows is continued with zeros of the same width. Rows beyond 198 are left out.
    for (int r = 0; r < 198; ++r) {
        out += prefix;
        out += leadBytes;
        // Rows are sent in the order they are stored, whatever the sign of the height was, so the
        // makers must store the top row first.
        out += r < A.height ? text.mid(62 + r * o, o) : QByteArray(o, '\0');
        out += gapBytes;
        out += r < B.height ? qr.mid(62 + r * t, t) : QByteArray(t, '\0');
    }
    out += rasterTra;
    return out;
}

int FrCustomCP::printQRcode(QString text)
{
    qDebug().noquote() << QStringLiteral("FrCustomCP::printQRcode:") << text << qrSize;
    int rowBytes = 0;
    bool ok = false;
    const QByteArray qrBmp = qrGen.getBmpCode1(text, qrSize, &rowBytes, &ok);
    const int a = ok && rowBytes > 0 ? (qrBmp.size() - 62) / rowBytes : 0;
    qDebug().noquote() << QStringLiteral("FrCustomCP::printQRcode WIN:") << qrSize << ok << rowBytes << a
                       << qrBmp.size();
    // As in the block above with no code, nothing is printed; here that is no error.
    if (a == 0)
        return 0;
    const QString file = srabPath + QStringLiteral("/dat/test.bmp");
    // The file is a copy on the side: whether it was saved is only logged and does not affect the
    // printing.
    const bool saved = qrGen.getBmpFile1(text, qrSize, file);
    qDebug().noquote() << QStringLiteral("FrCustomCP::printQRcode save:") << saved << QFile(file).size();
    // The text beside the code is what printLine() and printBold() put into qrLines since the
    // "begstrforqr" mark.
    textBmp = slToBmp(qrLines, 352, 33);
    const int gap = qMax(0, (245 - a) / 8);
    qDebug().noquote() << QStringLiteral("FrCustomCP::printQRcode lm2:") << a << gap << qrLines;
    initForQR();
    return printBuf(bmp2ToBin1b2a62(textBmp, qrBmp, 4, gap));
}

int FrCustomCP::specOper(QString name, QString *rez)
{
    if (rez)
        rez->clear();
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("FrCustomCP::specOper:") << name;
    if (name.startsWith(QStringLiteral("qr"))) {
        qrText = getQrForChek();
        qDebug().noquote() << QStringLiteral("FrCustomCP::specOper qr:") << qrText;
    } else if (name.startsWith(QStringLiteral("begstrforqr"))) {
        qrBlock = true;
        qrLines.clear();
        // This is the index of the next line to be collected, and so the number of lines that
        // checkPrint() prints as plain text before the QR block.
        blockStart = chekLines.size();
        qDebug().noquote() << QStringLiteral("FrCustomCP::specOper beg:") << blockStart;
    }
    return 0;
}

int FrCustomCP::test(TypeDopOborudFrParam, QString *report)
{
    if (!report)
        return 0;
    qDebug().noquote() << QStringLiteral("FrCustomCP::test:") << *report;
    // The report is also the input: text beginning with "QR" in either case prints a sample code,
    // and other text only clears lastRc.
    if (report->left(2).toUpper() == QStringLiteral("QR"))
        return printQRcode(QStringLiteral("t=20240101T1200&s=100.00&fn=9999078900001234&i=1&fp=1234567890&n=1"));
    lastRc = 0;
    return 0;
}

int FrCustomCP::initDopPrn(TypeDopOborudDopPrnParam p)
{
    zagText = p.header;
    // "frcustomcp" becomes "dopprnfrcustomcp". On a second call the name no longer starts with
    // "fr", so the prefix is not added twice.
    if (filePrefix.startsWith(QStringLiteral("fr")))
        filePrefix.prepend(QStringLiteral("dopprn"));
    const int rc = init(doFrParamToDopPrnParam(p));
    if (rc != 0)
        return rc;
    // The widths are set after init() so that the values given for this printer are the ones that
    // remain. fmtChk gets the same two numbers before setZag() runs.
    charLine = p.charsPerLine;
    charBold = p.boldCharsPerLine;
    fmtChk->setCp(charLine, charBold);
    setZag();
    provBumagi = p.paperCheck != 0;
    return rc;
}
