#ifndef SINGLEINSTANCE_H
#define SINGLEINSTANCE_H

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

// Makes sure that one instance of a program file runs per user. The first
// start listens on a local socket named after the program's path; a later
// start finds it there and hands it a text message.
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
    bool sendMessage(const QString &message, int timeoutMs);

    QString serverName() const { return name; }

signals:
    void messageReceived(const QString &message);

private:
    void readConnection();

    QString name;
    bool running = false;
    QLocalServer *server = nullptr;
};

#endif
