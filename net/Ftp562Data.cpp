// Transfers of Ftp562 over the data connection: listings, downloads,
// uploads, passive and active mode.
#include "net/Ftp562.h"
#include "common/BoundedFile.h"
#include "common/ForeignLimits.h"
#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/ForeignRoot.h"

#include "net/TcpWithEvent.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

int Ftp562::pasvFtp()
{
    const int rc = cmdFtp("PASV\r\n", "227");
    if (rc != ErrOk)
        return rc;
    const int open = sReply.indexOf('(');
    const int shut = open < 0 ? -1 : sReply.indexOf(')', open + 1);
    if (shut < 0)
        return ErrCode;
    const QStringList parts = sReply.mid(open + 1, shut - open - 1).split(',');
    if (parts.size() != 6)
        return ErrCode;
    int nums[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        nums[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok || nums[i] < 0 || nums[i] > 255)
            return ErrCode;
    }
    portD = nums[4] * 256 + nums[5];
    return ErrOk;
}

// Active mode: the client listens on portAct at the control connection's
// local address and announces that address; the server connects to it.
int Ftp562::portFtp(int port)
{
    if (!tcpC || tcpC->getState() != QAbstractSocket::ConnectedState)
        return ErrSend;
    QHostAddress local = tcpC->localAddress();
    bool isV4 = false;
    const quint32 v4 = local.toIPv4Address(&isV4);
    if (!isV4)
        return ErrData;
    local = QHostAddress(v4);
    sLocalAddr = local.toString();
    delete actServer;
    actServer = new QTcpServer();
    if (!actServer->listen(local, quint16(port))) {
        if (dbg)
            qDebug() << "Ftp562::portFtp listen err:" << actServer->errorString();
        delete actServer;
        actServer = nullptr;
        return ErrData;
    }
    // Port 0 asks the system for a free port: the one listened on is announced.
    port = actServer->serverPort();
    const QString portPart = QString("%1,%2").arg(port / 256).arg(port % 256);
    const QString line = QString("PORT %1,%2\r\n").arg(QString(sLocalAddr).replace('.', ','), portPart);
    if (dbg)
        qDebug() << "Ftp562::portFtp port:" << port << portPart << line;
    const int rc = cmdFtp(line, "200");
    if (rc == ErrOk) {
        portD = port;
        if (dbg)
            qDebug() << "Ftp562::portFtp reply:" << sReply;
    }
    return rc;
}

int Ftp562::connectToHostDFtp(const QString &host, unsigned short port)
{
    if (!tcpD)
        return ErrData;
    if (transferMode == 0)
        return tcpD->init(host, port, tmtConnect, "connectToHostDFtp", false, flOtmena) ? ErrOk : ErrData;
    // active: the server's connection to our listener
    if (!actServer)
        return ErrData;
    NetWatch watch(fClock);
    if (!watch.poll(qint64(tmtConnect) * 1000, [this](int) {
            return actServer->hasPendingConnections() || (flOtmena && *flOtmena);
        })
        || !actServer->hasPendingConnections())
        return ErrData;
    tcpD->takeSocket(actServer->nextPendingConnection());
    delete actServer;
    actServer = nullptr;
    return ErrOk;
}

void Ftp562::closeDFtp()
{
    if (tcpD)
        tcpD->term();
}

int Ftp562::transferStart(const QString &name, const QString &type)
{
    if (cancelled())
        return nErr;
    sCommand = name;
    nErr = typeFtp(type);
    if (nErr != ErrOk)
        return nErr;
    if (transferMode != 0) {
        // active: the server connects once it has the transfer command
        nErr = portFtp(portAct);
        return nErr;
    }
    nErr = pasvFtp();
    if (nErr != ErrOk)
        return nErr;
    nErr = connectToHostDFtp(sHost, quint16(portD));
    return nErr;
}

// Sends the transfer command of a started transfer; in active mode then
// waits for the server's data connection. A refused command closes the
// listener, or in passive mode the data connection.
int Ftp562::transferCommand(const QString &line)
{
    nErr = cmdFtp(line, "150");
    if (transferMode == 0) {
        // the data connection of a refused command is never used: left open,
        // the next transfer would take it for its own and wait on it
        if (nErr != ErrOk)
            closeDFtp();
        return nErr;
    }
    if (nErr == ErrOk)
        nErr = connectToHostDFtp(sHost, quint16(portD));
    delete actServer;
    actServer = nullptr;
    return nErr;
}

// One read of the data connection. The wait is the configured loss
// time-out itself (not raised to the transport's one-minute least): a
// server that keeps the connection open and sends nothing ends the transfer
// once that time has passed. ok false: nothing came in time, or the cancel
// flag is up; an ok read with no bytes is the server's close.
QByteArray Ftp562::rcvData(bool *ok)
{
    return tcpD->rcv(tmtRcvData, ok, false, true, flOtmena, false);
}

// Ends a transfer whose data stopped coming: the data connection is closed
// and the server's final reply (mostly 426, or none at all) is taken off the
// control connection so that it does not answer the next command. Whatever
// that reply says, the transfer failed: 2.
int Ftp562::dataLost()
{
    tcpD->term();
    static_cast<void>(getReplyC("226", QString(), QString())); // only takes the reply off the line: it failed anyway
    nErr = ErrReply;
    return nErr;
}

// Ends a transfer whose read was cut short by the owner's cancel: the data
// connection is closed and the transfer gives 8 like a cancel seen between
// two blocks; the reply is not waited for (the cancel ends every wait, and
// the owner replaces a cancelled client).
int Ftp562::dataCancelled()
{
    tcpD->term();
    nErr = ErrStop;
    return nErr;
}

// Reads the data connection until the server closes it. ok false: a read
// failed (time-out or cancel).
QByteArray Ftp562::collectData(bool *ok)
{
    QByteArray all;
    *ok = true;
    for (;;) {
        bool rok = false;
        const QByteArray part = rcvData(&rok);
        if (dbg)
            qDebug() << "Ftp562::list rpldata ok:" << rok << part.size() << part;
        if (!rok) {
            *ok = false;
            return all;
        }
        if (part.isEmpty())
            return all;
        all += part;
    }
}

int Ftp562::list(const QString &path)
{
    const BusyScope busyScope(this);
    if (dbg)
        qDebug() << "Ftp562::list:" << static_cast<void *>(this) << logName << path << sCommand << tmtConnect
                 << tmtRcvData;
    const int rc = transferStart(path.isEmpty() ? tr("Чтение папки") : tr("Чтение параметров файла"), "A");
    if (rc != ErrOk)
        return rc;
    nErr = transferCommand(QString("LIST %1\r\n").arg(path));
    if (dbg)
        qDebug() << "Ftp562::list listFtp:" << nErr << path;
    if (nErr != ErrOk)
        return nErr;
    slListFile.clear();
    bool ok = false;
    const QByteArray data = collectData(&ok);
    if (!ok) {
        if (dbg)
            qDebug() << "Ftp562::list err data:" << tcpC->getLastError() << ifOtmena();
        // a read that ended because of the cancel is the cancel, not a lost line
        return ifOtmena() ? dataCancelled() : dataLost();
    }
    const QString text = QString::fromUtf8(data.constData()).trimmed();
    if (dbg)
        qDebug() << "Ftp562::list listdata:" << data.size() << text;
    slListFile = text.split("\r\n");
    slListName.clear();
    listSize.clear();
    for (const QString &line : qAsConst(slListFile)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        if (dbg)
            qDebug() << "Ftp562::list u sl:" << words.size() << words;
        if (words.isEmpty())
            continue;
        slListName << words.last();
        int size = 0;
        if (words.size() == 4)
            size = words.at(2).toInt();
        else if (words.size() == 9)
            size = words.at(4).toInt();
        listSize << size;
    }
    if (dbg)
        qDebug() << "Ftp562::list list:" << listSize << slListName;
    nErr = getReplyC("226", QString(), QString(), true);
    return nErr;
}

int Ftp562::nlst()
{
    const BusyScope busyScope(this);
    int rc = transferStart(tr("Чтение папки краткое"), "A");
    if (rc != ErrOk)
        return rc;
    nErr = transferCommand("NLST\r\n");
    if (nErr != ErrOk) {
        if (dbg)
            qDebug() << "Ftp562::nlst err:" << nErr;
        return nErr;
    }
    slListName.clear();
    bool ok = false;
    const QByteArray data = collectData(&ok);
    if (!data.isEmpty()) {
        QString text = QString::fromUtf8(data.constData()).trimmed();
        text.replace(QRegularExpression(" {1,}"), ",");
        slListName << text.split("\r\n");
    }
    // the final reply may already be waiting among the lines read
    QString reply;
    if (!slReply.isEmpty()) {
        reply = slReply.takeFirst();
    } else {
        bool rok = false;
        const QByteArray bytes = tcpC->rcv(tmtRcvData, &rok, false, true, flOtmena, false);
        if (!rok) {
            nErr = ErrReply;
            return nErr;
        }
        reply = QString::fromUtf8(bytes.constData());
    }
    reply = reply.trimmed();
    kodReply = reply.left(3);
    nErr = reply.startsWith("226") || reply.startsWith("450") ? ErrOk : ErrCode;
    return nErr;
}

int Ftp562::get(const QString &remoteFile, const QString &localFile, bool *stop, qint64 limit)
{
    const BusyScope busyScope(this);
    sFileRefusal.clear();
    int rc = transferStart(tr("Чтение файла"), "I");
    if (rc != ErrOk)
        return rc;
    nErr = transferCommand(QString("RETR %1\r\n").arg(remoteFile));
    if (nErr != ErrOk)
        return nErr;
    // a download into the exchange folder is made anew there, never through
    // a link planted at its name
    QFile file;
    if (!openForWrite(&file, localFile)) {
        if (dbg)
            qDebug() << QString("Ftp562::get Error: Cannot open %1 for writing: %2 ").arg(localFile, file.errorString());
        // end the transfer so that its reply does not answer the next command
        tcpD->term();
        static_cast<void>(getReplyC("226", QString(), QString())); // only takes the reply off the line: it failed anyway
        nErr = ErrFile;
        return nErr;
    }
    bool writeErr = false;
    bool lost = false;
    bool cancelledRead = false;
    bool tooLong = false;
    qint64 got = 0;
    for (;;) {
        bool ok = false;
        const QByteArray part = rcvData(&ok);
        if (!ok) {
            // a read that ended because of the cancel is the cancel, wherever
            // the transfer was, not a lost line
            if (ifOtmena() || (stop && *stop))
                cancelledRead = true;
            else
                lost = true;
            break;
        }
        if (part.isEmpty())
            break;
        // what others send takes no more than its bound, of memory or disk
        got += part.size();
        if (got > limit) {
            tooLong = true;
            break;
        }
        if (file.write(part) != part.size()) {
            writeErr = true;
            break;
        }
        if (stop && *stop)
            break;
        emit snFileSize(int(file.size()));
        QCoreApplication::processEvents();
    }
    // the last bytes wait in the file's buffer: a full disk shows only there;
    // and the file is on the disk before the transfer ends well, so that a
    // caller that then deletes the server's copy never leaves the file in
    // neither place after a power cut
    if (!writeErr && !lost && !cancelledRead && !tooLong && (!file.flush() || !syncedToDisk(&file)))
        writeErr = true;
    file.close();
    if (tooLong) {
        static_cast<void>(remFile(localFile)); // a part of the file is no file; the refusal is the answer
        tcpD->term(); // the server stops sending
        static_cast<void>(getReplyC("226", QString(), QString(), true)); // only takes the reply off the line: the file is refused anyway
        sFileRefusal = tr("Файл %1 сервера больше допустимых %2 байт: не принят.").arg(remoteFile).arg(limit);
        nErr = ErrFile;
        return nErr;
    }
    if (cancelledRead) {
        static_cast<void>(remFile(localFile)); // a part left is no file either; the cancel is the answer
        return dataCancelled();
    }
    if (lost) {
        // what came so far is not the file
        static_cast<void>(remFile(localFile)); // a part left is no file either; the loss is the answer
        return dataLost();
    }
    const bool stopped = stop && *stop;
    if (stopped || writeErr)
        tcpD->term(); // the server stops sending and answers at once
    nErr = getReplyC("226", QString(), QString(), true);
    if (writeErr && nErr == ErrOk)
        nErr = ErrFile;
    if (nErr != ErrOk)
        static_cast<void>(remFile(localFile)); // a part left is no file either; the error is the answer
    if (stopped) {
        static_cast<void>(remFile(localFile)); // the same for a stopped transfer
        nErr = ErrStop;
    }
    return nErr;
}

// An upload is done only when the server confirms it after the data: a data
// connection lost on the way gives 4, a missing reply or a lost control
// connection 2. The local file is opened before anything is sent, so an
// unreadable file leaves nothing on the server; a read that fails on the way
// gives 6 whatever the server answers (what it got is not the file).
int Ftp562::put(const QString &localFile, const QString &remoteFile, bool *stop, int blockSize)
{
    const BusyScope busyScope(this);
    sFileRefusal.clear();
    if (cancelled())
        return nErr;
    // Only a plain file of one link of the program's own is sent: a link, a
    // second name of a private file or a file another account wrote never is.
    BoundedFile file(ForeignLimit::kSend);
    if (!ForeignGround::openToSend(&file, localFile)) {
        sCommand = tr("Запись файла");
        sFileRefusal = ForeignRoot::refusedText(localFile);
        if (dbg)
            qDebug() << QString("Ftp562::put Error: Cannot open %1 for reading: %2 ").arg(localFile, file.errorString());
        nErr = ErrFile;
        return nErr;
    }
    int rc = transferStart(tr("Запись файла"), "I");
    if (rc != ErrOk)
        return rc;
    nErr = transferCommand(QString("STOR %1\r\n").arg(remoteFile));
    if (nErr != ErrOk)
        return nErr;
    if (blockSize <= 0)
        blockSize = 1024;
    bool sendErr = false;
    bool readErr = false;
    while (!(stop && *stop)) {
        const QByteArray block = file.read(blockSize);
        if (block.isEmpty()) {
            readErr = file.error() != QFileDevice::NoError || !file.atEnd();
            break;
        }
        if (tcpD->getState() != QAbstractSocket::ConnectedState || !tcpD->snd(block, 30)) {
            sendErr = true;
            break;
        }
        QCoreApplication::processEvents();
    }
    file.close();
    // The server answers once it has read the whole file, and a slow line
    // may still carry much of it: the wait for the answer starts when the
    // server's side has every byte. Bytes that stop leaving for the loss
    // time-out are a lost data connection.
    if (!sendErr && !readErr && !tcpD->waitSent(tmtRcvData, flOtmena, stop) && !(stop && *stop)
        && !ifOtmena())
        sendErr = true;
    tcpD->term();
    nErr = getReplyC("226", QString(), QString());
    if (sendErr && nErr == ErrOk)
        nErr = ErrData;
    if (readErr && nErr == ErrOk) {
        if (dbg)
            qDebug() << QString("Ftp562::put Error: %1 not read to its end").arg(localFile);
        nErr = ErrFile;
    }
    if (stop && *stop)
        nErr = ErrStop;
    return nErr;
}
