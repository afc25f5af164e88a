#include "devices/printers/FrEscPosCP.h"

#include "common/CodePages.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "devices/DeviceParams.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTypeDja.h"
#include "net/Tcp.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDebug>

FrEscPosCP::FrEscPosCP(QObject *parent)
    : FrSimPrn(parent)
{
    drvNameText = QStringLiteral("ESC/POS ЧП");
    frNameText = drvNameText;
    prnType = QStringLiteral("термопринтер");
    filePrefix = QStringLiteral("frescposcp");
}

FrEscPosCP::~FrEscPosCP()
{
    rs.close();
    delete tcp;
}

void FrEscPosCP::logFr(const QString &text) const
{
    SysLog::logText(logName + QStringLiteral(": ") + text);
}

int FrEscPosCP::errToLog(int rc)
{
    SysLog::logErrTP(frNameText + QStringLiteral(": "), getErrText(rc));
    return rc;
}

int FrEscPosCP::init(TypeDopOborudFrParam param)
{
    tcpLevel = (param.msgLevel & 0x10) ? 3 : 0;
    const int rcInit = startBase(param);
    if (rcInit > 1)
        return rcInit;
    if (dbgMsg())
        qDebug().noquote() << logName + QStringLiteral("::init:") << flFN << dbgMsg() << dbgDet();
    if (param.interface == 1) {
        if (dbgMsg())
            qDebug().noquote() << logName + QStringLiteral("::setFrParam rc232:") << param.port << param.speed
                               << param.codec << param.search << param.searchTimeoutMs << param.commandTimeoutMs;
        portName = param.port;
        bool ok = false;
        speed = param.speed.toInt(&ok, 10);
        if (!ok)
            speed = 0;
        if (openPort(speed)) {
            logFr(QStringLiteral("open error"));
            lastRc = 33;
            return 33;
        }
        logFr(QStringLiteral("open ok"));
    } else if (param.interface == 0) {
        if (dbgMsg())
            qDebug().noquote() << logName + QStringLiteral("::setFrParam enet:") << param.ipAddress << param.ipPort
                               << param.searchTimeoutMs << param.commandTimeoutMs;
        ipAddress = param.ipAddress;
        ipPort = param.ipPort;
        delete tcp;
        tcp = new Tcp(QStringLiteral("escposcp"));
        if (setTcpLink(ipAddress, ipPort, param.searchTimeoutMs) != 0)
            return errToLog(32);
        SysLog::logText(tr("   %1ФР найден. Адрес %2, порт %3.").arg(tabPrefix, ipAddress).arg(ipPort));
    } else {
        m_lasterr = tr("Недопустимый интерфейс");
        lastRc = 52;
        return 52;
    }
    const FrTypeStat st = stat(QString());
    if (st.rc != 0) {
        lastRc = st.rc;
        return st.rc;
    }
    logCodePage();
    if (rcInit == 1)
        return printTehnObnul(0, QString());
    return 0;
}

int FrEscPosCP::startBase(const TypeDopOborudFrParam &param)
{
    const int rc = FrSimPrn::init(param);
    logFr(QStringLiteral("prnOpen init %1").arg(rc));
    lastRc = rc;
    if (rc <= 1)
        logFr(QStringLiteral("prnOpen1"));
    return rc;
}

void FrEscPosCP::logCodePage() const
{
    if (codec == CpWin1251)
        logFr(QStringLiteral("init W1251"));
    else if (codec == CpIbm866)
        logFr(QStringLiteral("init I866"));
}

int FrEscPosCP::test(TypeDopOborudFrParam param, QString *)
{
    return init(param);
}

int FrEscPosCP::term(QWidget *parent)
{
    if (frParam.interface == 1) {
        rs.close();
        portOpen = false;
    } else if (frParam.interface == 0 && tcp) {
        tcp->term();
    }
    return FrSimPrn::term(parent);
}

bool FrEscPosCP::openPort(int sp)
{
    if (dbgMsg())
        qDebug().noquote() << logName + QStringLiteral("::openPort") << sp << portName;
    rs.close();
    portOpen = false;
    rs.setId(frNameText);
    if (rs.open(portName, sp, 0, 0, dbgDet(), 8)) {
        portOpen = true;
        rs.setTmtRcv(1000, logName);
        return false;
    }
    rs.close();
    if (dbgMsg())
        qDebug().noquote() << QStringLiteral("Serial device ") << portName;
    SysLog::logErrTP(QStringLiteral("%1: %2, %3.").arg(frNameText, portName).arg(sp), tr("Ошибка открытия порта."));
    return true;
}

int FrEscPosCP::setTcpLink(const QString &ip, int port, int timeoutMs)
{
    if (dbgMsg())
        qDebug().noquote() << tabPrefix + logName + QStringLiteral("::setTcpLink:") << ip << port << timeoutMs
                           << dbgDet() << tcpLevel;
    tcp->setDbg(dbgMsg(), tcpLevel);
    if (tcp->init(ip, port, qMax(1, timeoutMs / 1000), QStringLiteral("setTcpLink"), false, false, nullptr))
        return 0;
    SysLog::logErrT(tr("ошибка инициализации: %1.").arg(tcp->getLastError()));
    return 32;
}

int FrEscPosCP::printBuf(const QByteArray &bytes)
{
    lastRc = 0;
    if (frParam.interface == 1) {
        const int n = portOpen ? rs.write(bytes) : -1;
        if (n != bytes.size()) {
            qDebug().noquote() << logName + QStringLiteral("::printBuf comerr:") << n << bytes.size();
            lastRc = 15;
        }
    } else if (frParam.interface == 0) {
        if (!tcp || !tcp->snd(bytes, qMax(1, frParam.searchTimeoutMs / 1000))) {
            qDebug().noquote() << logName + QStringLiteral("::printBuf tcperr:")
                               << (tcp ? tcp->getLastError() : QString());
            lastRc = 15;
        }
    }
    return lastRc;
}

int FrEscPosCP::rcvByte()
{
    if (frParam.interface == 1)
        return portOpen ? rs.rcvByte() : -1;
    if (frParam.interface != 0 || !tcp)
        return -1;
    bool ok = false;
    const QByteArray ba = tcp->rcv(qMax(1, frParam.commandTimeoutMs / 1000), &ok, false, true, nullptr, false);
    if (!ok)
        qDebug().noquote() << logName + QStringLiteral("::rcvByte !ok:") << tcp->getLastError();
    if (dbgDet() || !holdsWithoutPaper())
        qDebug().noquote() << logName + QStringLiteral("::rcvByte ba:") << ok << ba.size();
    return ba.isEmpty() ? -1 : int(uchar(ba.at(0)));
}

int FrEscPosCP::printLL(const QByteArray &prefix, const QString &text, int n)
{
    if (holdsWithoutPaper() && prnStat.rcBak == 14)
        return 14;
    return printBuf(prefix + lineText(codec, text.left(n)) + QByteArray("\r\n"));
}

QByteArray FrEscPosCP::lineText(int cp, const QString &text)
{
    QByteArray b = fromUnicode(cp, text);
    for (char &c : b)
        if (uchar(c) < 0x20 || uchar(c) == 0x7f)
            c = ' ';
    return b;
}

int FrEscPosCP::printLine(QString text, int align)
{
    if (dbgMsg())
        qDebug().noquote() << logName + QStringLiteral("::printLine:") << text << align;
    static_cast<void>(FrSimPrn::printLine(text, align)); // the tape copy; the printer's answer counts
    const QString s = alignString(text.left(charLine), align, charLine);
    return printLL(normalPrefix(), QString(levOtstup, QLatin1Char(' ')) + s, charLine + levOtstup);
}

int FrEscPosCP::printBold(QString text, int align)
{
    if (charBold == charLine || text.size() > charBold)
        return printLine(text, align);
    static_cast<void>(FrSimPrn::printBold(text, align)); // the tape copy; the printer's answer counts
    const QString s = alignString(text.left(charBold), align, charBold);
    if (dbgMsg())
        qDebug().noquote() << logName + QStringLiteral("::printBold:") << s;
    return printLL(boldPrefix(), QString(levOtstup, QLatin1Char(' ')) + s, charBold + levOtstup);
}

int FrEscPosCP::otrezka(bool full)
{
    static_cast<void>(FrSimPrn::otrezka(full)); // the tape copy; the printer's answer counts
    lastRc = printBuf(full ? QByteArray("\x1b\x69", 2) : partialCut());
    return lastRc;
}

int FrEscPosCP::progon()
{
    if (progonStrok < 1 || progonStrok > 10)
        progonStrok = 1;
    return feedLines(progonStrok);
}

int FrEscPosCP::waitEndPech()
{
    lastRc = 0;
    return 0;
}

int FrEscPosCP::djaOtkr(FrTypeDja *dja)
{
    lastRc = 0;
    if (dja) {
        if (dja->value == 0)
            return 0;
        QByteArray cmd("\x1b\x70", 2);
        cmd.append(char(dja->flag1)).append(char(dja->flag2)).append(char(dja->flag3));
        qDebug().noquote() << logName + QStringLiteral("::djaOtkr:") << dja->value << cmd.toHex(' ');
        for (int i = 0; i < dja->value; ++i) {
            const int rc = printBuf(cmd);
            if (rc != 0)
                return rc;
        }
        return 0;
    }
    qDebug().noquote() << logName + QStringLiteral("::djaOtkr:") << djaKol << djaKanal << djaT1 << djaT2;
    if (djaKol > 0) {
        QByteArray cmd("\x1b\x70", 2);
        cmd.append(char(djaKanal)).append(char(djaT1)).append(char(djaT2));
        for (int i = 0; i < djaKol; ++i)
            if (const int rc = printBuf(cmd))
                return rc;
    }
    return 0;
}

int FrEscPosCP::smenaOtkr(int nom, QString name, bool flag)
{
    return FrSimPrn::smenaOtkr(nom, name, flag);
}

QString FrEscPosCP::getErrText(int rc)
{
    return FrSimPrn::getErrText(rc);
}

int FrEscPosCP::readstat(int n, int *out)
{
    lastRc = 0;
    // A byte left on the line (the late answer of an earlier request) is
    // not this request's answer: it would tell the paper as it was then.
    if (frParam.interface == 1 && portOpen) {
        char stale = 0;
        while (rs.rcvByte(&stale, 0) == 0) {
        }
    } else if (frParam.interface == 0 && tcp) {
        const int dropped = tcp->dropWaiting();
        if (dropped > 0 && dbgMsg())
            qDebug().noquote() << logName + QStringLiteral("::readstat dropped:") << dropped;
    }
    lastRc = printBuf(QByteArray("\x10\x04", 2) + char(n));
    if (lastRc != 0)
        return lastRc;
    const int b = rcvByte();
    if (b == -1) {
        lastRc = 37;
        return 37;
    }
    *out = b;
    return lastRc;
}

int FrEscPosCP::paperCheck()
{
    int st = 0;
    const int a = readstat(4, &st);
    if (dbgMsg())
        qDebug().noquote() << logName + QStringLiteral("::stat upaper:") << a << QString::number(st, 16);
    if (a != 0) {
        lastRc = a;
        return a;
    }
    // Either bit of 60h is the paper end, whatever the near-end bits say.
    if ((st & 0x60) != 0) {
        lastRc = 14;
        return 14;
    }
    return lastRc;
}

FrTypeStat FrEscPosCP::stat(QString)
{
    lastRc = 0;
    if (!provBumagi)
        return errToStat(0);
    return errToStat(paperCheck());
}

FrTypeStat FrEscPosCP::statFor(int rc)
{
    prnStat = FrSimPrn::stat(QString());
    if (rc == 14) {
        prnStat.rcBak = 14;
        prnStat.rc = 0;
        prnStat.errFlags |= 0x200;
    } else if (rc == 15) {
        prnStat.rcBak = 15;
        prnStat.rc = 0;
        prnStat.errFlags |= 1;
    } else {
        prnStat.rc = rc;
    }
    frStat = prnStat;
    return prnStat;
}

FrTypeStat FrEscPosCP::errToStat(int rc)
{
    return statFor(rc);
}

int FrEscPosCP::printTehnObnul(int nom, const QString &name)
{
    int rc = printBold(stringToField(tr("Технологическое"), charBold, Qt::AlignHCenter), 1);
    if (rc == 0)
        rc = printBold(stringToField(tr("обнуление"), charBold, Qt::AlignHCenter), 1);
    if (rc == 0 && nom > 0)
        rc = printLine(tr("Кассир ") + QString::number(nom) + QLatin1Char(' ') + name, 1);
    if (rc == 0) {
        const QDateTime t = now();
        rc = printLine(t.toString(QStringLiteral("dd-MM-yy")) + QStringLiteral("  ") + t.toString(QStringLiteral("HH-mm")),
                       1);
    }
    if (rc != 0)
        return rc;
    for (int i = 0; i < progonPosle; ++i)
        if ((rc = printLine(QStringLiteral("  "), 1)) != 0)
            return rc;
    return waitEndPech();
}

int FrEscPosCP::tehnObnul(int mode, QString text)
{
    const int rc = printTehnObnul(mode, text);
    if (rc != 0)
        return rc;
    return FrSimPrn::tehnObnul(mode, text);
}

void FrEscPosCP::setZag()
{
    if (!zagDsr || zagFn.isEmpty() || !fileKesh)
        return;
    const QStringList parts = zagText.split(QLatin1Char('%'));
    int err = -1, errType = 0;
    QByteArray *rec = TabDsr::strListToRec(zagDsr, parts, &err, true, &errType, false);
    qDebug().noquote() << logName + QStringLiteral("::setZag:") << parts << err << (rec ? rec->toHex() : QByteArray());
    // The header printed is zagText; the table only shows it.
    if (rec && err == -1 && !fileKesh->setFile(zagFn, *rec))
        SysLog::logErrT(tr("Ошибка записи таблицы <Заголовок> %1").arg(zagFn));
    delete rec;
}

int FrEscPosCP::initDopPrn(TypeDopOborudDopPrnParam p)
{
    flDopPrn = true;
    zagText = p.header;
    if (filePrefix.startsWith(QStringLiteral("fr")))
        filePrefix.prepend(QStringLiteral("dopprn"));
    const int rc = init(doFrParamToDopPrnParam(p));
    if (rc != 0)
        return rc;
    charLine = p.charsPerLine;
    charBold = p.boldCharsPerLine;
    levOtstup = p.leftMargin;
    if (levOtstup > 0) {
        charLine -= levOtstup;
        charBold -= levOtstup;
    }
    fmtChk->setCp(charLine, charBold);
    fmtChk->setDbg(p.msgLevel);
    setZag();
    provBumagi = p.paperCheck != 0;
    otrezkaType = p.cutMode;
    progonDo = p.feedBeforeCut;
    progonPosle = p.feedAfterReceipt;
    return rc;
}

int FrEscPosCP::printQRcode(QString text)
{
    qDebug().noquote() << logName + QStringLiteral("::printQRcode:") << text << qrSize;
    int rowBytes = 0;
    bool ok = false;
    const QByteArray bmp = qrGen.getBmpCode1(text, qrSize, &rowBytes, &ok);
    const int rows = rowBytes > 0 ? bmp.size() / rowBytes : 0;
    qDebug().noquote() << logName + QStringLiteral("::printQRcode WIN:") << ok << rowBytes << rows;
    // The printers take no image: the receipt names the code instead.
    if (rows != 0)
        return printBold(tr("qr-код 30х30 мм."), 1);
    return 0;
}

int FrEscPosCP::egaisInit(int n)
{
    qrSize = n;
    if (progonStrok < 1 || progonStrok > 10)
        progonStrok = 1;
    if (!fmtChk->init(this, QString()))
        SysLog::logErrT(tr("Формат чека."));
    fmtChk->setCp(charLine, charBold);
    qDebug().noquote() << logName + QStringLiteral("::egaisInit:") << n;
    return 0;
}

int FrEscPosCP::readstat1(int, int *out)
{
    // A request that did not go out has no answer.
    const int a = printBuf(QByteArray("\x1b\x76", 2)) == 0 ? rcvByte() : -1;
    qDebug().noquote() << logName + QStringLiteral("::readstat1 esc:") << a;
    const int b = printBuf(QByteArray("\x1d\x72\x01", 3)) == 0 ? rcvByte() : -1;
    qDebug().noquote() << logName + QStringLiteral("::readstat1 gs:") << b;
    if (b == -1)
        return 37;
    *out = b;
    return 0;
}

int FrEscPosCP::testCodec(const QString &port, const QString &codecName)
{
    portName = port;
    return setCodec(codecName);
}
