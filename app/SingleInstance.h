#ifndef SINGLEINSTANCE_H
#define SINGLEINSTANCE_H

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Makes sure that one instance of a program file runs per user. The first
// start listens on a local socket named after the program's path, in a
// folder only the program's account can write to; a later start finds it
// there and hands it a text message. A socket served by another account is
// never taken for the program's own.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key: what identifies the program (its path).
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another instance was found (this one is then not listening).
    bool isRunning() const { return running; }
    // Sends a message to the running instance; true when it was taken
    // within timeoutMs.
    [[nodiscard]] bool sendMessage(const QString &message, int timeoutMs);

    QString serverName() const { return name; }

    // The folder of the socket: the session's runtime folder when it is the
    // account's own and closed to others, else "run" beside the program
    // (made 0700); empty when neither can be trusted.
    static QString privateFolder(const QString &key);
    // True when the other end of the connected socket runs under this
    // process's account.
    [[nodiscard]] static bool peerIsOwnAccount(const QLocalSocket &socket);

signals:
    void messageReceived(const QString &message);

private:
    void readConnection();

    QString name;
    bool running = false;
    QLocalServer *server = nullptr;
};

#endif
