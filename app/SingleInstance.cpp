#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

static const char *const AckByte = "A";

// A folder that only this account can have made: a folder of ours that
// nobody else may write to.
static bool isOwnPrivateFolder(const QString &folder)
{
    struct stat st;
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString SingleInstance::privateFolder(const QString &key)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (isOwnPrivateFolder(runtime))
        return runtime;
    // beside the program: a folder "run" made for the program's account alone
    const QString run = QFileInfo(key).absolutePath() + QStringLiteral("/run");
    const QByteArray path = QFile::encodeName(run);
    if (::mkdir(path.constData(), 0700) != 0) {
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            ::chmod(path.constData(), 0700);
    }
    return isOwnPrivateFolder(run) ? run : QString();
}

bool SingleInstance::peerIsOwnAccount(const QLocalSocket &socket)
{
    struct ucred cred;
    socklen_t len = sizeof(cred);
    const int fd = int(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::geteuid();
}

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
{
    const QByteArray hash =
        QCryptographicHash::hash((key + QLatin1Char('|') + QString::number(::getuid())).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const QString base = QStringLiteral("z7tellor-") + QString::fromLatin1(hash);
    // The socket and its lock lie where no other account can put its own
    // first; without such a folder the shared temporary folder is used and
    // only an instance of this account counts.
    const QString folder = privateFolder(key);
    name = folder.isEmpty() ? base : QDir(folder).absoluteFilePath(base);
    const QString lockName =
        folder.isEmpty() ? QDir::temp().absoluteFilePath(base + QStringLiteral(".lock")) : name + QStringLiteral(".lock");

    // The check and the start of listening are made under a lock, so two
    // starts at the same moment cannot both become the first.
    QLockFile lock(lockName);
    lock.tryLock(5000);

    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        const bool own = peerIsOwnAccount(probe);
        probe.disconnectFromServer();
        if (own) {
            running = true;
            return;
        }
        qWarning("SingleInstance: %s belongs to another account", qPrintable(name));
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
    // only a start of the program's own account may give it orders
    if (!peerIsOwnAccount(*socket)) {
        socket->disconnectFromServer();
        return;
    }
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
