#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

static const char *const AckByte = "A";

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
{
    const QByteArray hash =
        QCryptographicHash::hash((key + QLatin1Char('|') + QString::number(::getuid())).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    name = QStringLiteral("z7tellor-") + QString::fromLatin1(hash);

    // The check and the start of listening are made under a lock, so two
    // starts at the same moment cannot both become the first.
    QLockFile lock(QDir::temp().absoluteFilePath(name + QStringLiteral(".lock")));
    lock.tryLock(5000);

    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        probe.disconnectFromServer();
        running = true;
        return;
    }
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!server->listen(name))
        qWarning("SingleInstance: cannot listen on %s", qPrintable(name));
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::sendMessage(const QString &message, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    out << message;
    socket.write(block);
    if (!socket.waitForBytesWritten(int(qMax<qint64>(1, timeoutMs - clock.elapsed()))))
        return false;
    const bool taken = socket.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - clock.elapsed())))
                       && socket.read(1) == AckByte;
    socket.disconnectFromServer();
    return taken;
}

void SingleInstance::readConnection()
{
    QLocalSocket *socket = server->nextPendingConnection();
    if (!socket)
        return;
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket]() {
        QDataStream in(socket);
        in.startTransaction();
        QString message;
        in >> message;
        if (!in.commitTransaction())
            return;
        socket->write(AckByte);
        socket->flush();
        emit messageReceived(message);
    });
}
