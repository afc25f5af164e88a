#include "devices/service/OleTest.h"

#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDebug>
#include <QTextCodec>

namespace {

const QString kFolder = QStringLiteral("Обмен/");
const QString kTable = QStringLiteral("Настройки ОЛЕ-компоненты");
const QString kDefaultPeer = QStringLiteral("127.0.0.1");

QString quoted(const QString &s) { return QStringLiteral("\"%1\"").arg(s); }

// The text from byte 3 up to the first zero byte, a character a byte.
QString replyText(const QByteArray &r)
{
    const QByteArray t = r.mid(3);
    const int z = t.indexOf('\0');
    return QString::fromLatin1(z < 0 ? t : t.left(z));
}

} // namespace

OleTest::OleTest(const QString &log, QObject *parent)
    : QObject(parent), logFile(log)
{
}

int OleTest::cmd(const QString &line)
{
    const QStringList parts = line.split(QLatin1Char(' '));
    QStringList q;
    for (const QString &p : parts)
        q << quoted(p);
    qDebug().noquote() << QStringLiteral("OleTest::cmd:") << quoted(line) << QStringLiteral("(%1)").arg(q.join(QStringLiteral(", ")));
    if (parts.size() < 2) {
        lastMsg = tr("Ошибка: %1 - нет команды").arg(line);
        return 64;
    }
    if (parts.at(1) == QLatin1String("init"))
        return init();
    if (parts.size() == 2)
        return cmdNoParm(parts.at(1));
    return cmdParm(parts);
}

void OleTest::readSettings()
{
    peer = QHostAddress(kDefaultPeer);
    peerPort = 15000;
    const QString file = sysAdm ? sysAdm->getBinFileName(kFolder, kTable) : QString();
    if (file.isEmpty() || !fileKesh)
        return;
    bool ok = false;
    int port = fileKesh->getReprFromFile(file, 0, QStringLiteral("порт для UDP"), QStringLiteral("0,r, "))
                         .trimmed()
                         .toInt(&ok);
    // The field holds the port's 16 bits; above 32767 it reads negative.
    if (ok && port < 0)
        port += 65536;
    if (ok && port > 0 && port < 65536)
        peerPort = quint16(port);
    const QString text =
        fileKesh->getReprFromFile(file, 0, QStringLiteral("адрес ОЛЕ-компоненты"), QStringLiteral("0,r, ")).trimmed();
    QHostAddress a;
    if (!text.isEmpty() && a.setAddress(text) && a.protocol() == QAbstractSocket::IPv4Protocol)
        peer = a;
    else if (!text.isEmpty())
        SysLog::logErrT(tr("%1%2: адрес ОЛЕ-компоненты <%3> не является адресом IPv4, взят %4.")
                            .arg(kFolder, kTable, text, kDefaultPeer));
}

int OleTest::init()
{
    lastMsg.clear();
    connect(&socket, &QUdpSocket::readyRead, this, &OleTest::processPendingDatagrams, Qt::UniqueConnection);
    readSettings();
    // A component on this machine is heard on the loopback address only.
    if (socket.state() == QAbstractSocket::UnconnectedState) {
        const QHostAddress local = peer.isLoopback() ? QHostAddress(QHostAddress::LocalHost)
                                                     : QHostAddress(QHostAddress::AnyIPv4);
        // The component of this machine may hold the port itself: then a
        // free port of the same address takes the replies. The port is never
        // shared with it, or the requests could come back to this socket.
        if (!socket.bind(local, peerPort, QAbstractSocket::DontShareAddress))
            socket.bind(local, 0);
    }
    qDebug().noquote() << QStringLiteral("OleTest::init:") << quoted(peer.toString());
    return 0;
}

int OleTest::cmdNoParm(const QString &command)
{
    lastMsg.clear();
    request.clear();
    ++counter;
    int rc = 0;
    if (command == QLatin1String("ver")) {
        request.append('V').append(char(counter & 0xFF));
        rc = obmen(command);
        if (rc == 0)
            lastMsg = replyText(reply);
    } else {
        lastMsg = tr("Ошибка: %1 - нет такой команды").arg(command);
        rc = 65;
    }
    qDebug().noquote() << QStringLiteral("OleTest::/cmdNoParm:") << quoted(command) << rc << quoted(lastMsg);
    return rc;
}

int OleTest::cmdParm(const QStringList &parts)
{
    lastMsg.clear();
    request.clear();
    ++counter;
    if (parts.value(1) != QLatin1String("repldb")) {
        lastMsg = tr("Ошибка: %1 - нет такой команды").arg(parts.value(1));
        return 65;
    }
    request.append('P').append(char(counter & 0xFF)).append('\0');
    request.append(QTextCodec::codecForName("Windows-1251")->fromUnicode(parts.value(2)));
    request.append('\0').append('\0');
    return obmen(parts.value(1));
}

int OleTest::obmen(const QString &command)
{
    qDebug().noquote() << QStringLiteral("OleTest::obmen:") << quoted(command)
                       << quoted(QString::fromLatin1(request.toHex()));
    // an earlier reply is never taken for this one's
    replied = false;
    reply.clear();
    if (socket.writeDatagram(request, peer, peerPort) != request.size()) {
        lastMsg = tr("Ошибка: запрос %1 не отправлен: %2").arg(command, socket.errorString());
        return 66;
    }
    Z7Time watch;
    watch.start();
    while (!replied && watch.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!replied) {
        lastMsg = tr("Ошибка: нет ответа ОЛЕ-компоненты на %1 за %2 мс").arg(command).arg(waitMs);
        return 66;
    }
    return 0;
}

void OleTest::processPendingDatagrams()
{
    while (socket.hasPendingDatagrams()) {
        QByteArray d(int(socket.pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 port = 0;
        const qint64 n = socket.readDatagram(d.data(), d.size(), &from, &port);
        d.resize(int(qMax<qint64>(n, 0)));
        qDebug().noquote() << QStringLiteral("UdpWgt::processPendingDatagrams:")
                           << quoted(QStringLiteral("[Z7 Server]: Incoming connection. Client IP: %1:%2")
                                         .arg(from.toString())
                                         .arg(port));
        qDebug().noquote() << QStringLiteral("UdpWgt::processPendingDatagrams dataR:")
                           << quoted(QString::fromLatin1(d.toHex()));
        // Only the peer's answer to this request counts.
        if (!from.isEqual(peer, QHostAddress::ConvertV4MappedToIPv4) || port != peerPort) {
            qDebug().noquote() << QStringLiteral("UdpWgt::processPendingDatagrams not the peer:") << from.toString()
                               << port;
            continue;
        }
        if (d.size() <= 2) {
            qDebug().noquote() << QStringLiteral("UdpWgt::processPendingDatagrams dataR small:") << d.size();
            continue;
        }
        qDebug().noquote() << QStringLiteral("UdpWgt::processPendingDatagrams cmd:") << quoted(QString(QChar(d.at(0))))
                           << QStringLiteral("id:") << quoted(QString::number(uchar(d.at(1)), 16))
                           << QStringLiteral("rc:") << quoted(QString::number(uchar(d.at(2)), 16));
        if (request.size() < 2 || d.at(0) != request.at(0) || d.at(1) != request.at(1)) {
            qDebug().noquote() << QStringLiteral("UdpWgt::processPendingDatagrams not this request:")
                               << QString::fromLatin1(request.left(2).toHex());
            continue;
        }
        if (d.size() > 3)
            qDebug().noquote() << QStringLiteral("UdpWgt::processPendingDatagrams data:") << quoted(replyText(d));
        reply = d;
        replyAddress = from;
        replyPort = port;
        replied = true;
    }
}
