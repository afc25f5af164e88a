#ifndef Z7_DEVICES_SERVICE_OLETEST_H
#define Z7_DEVICES_SERVICE_OLETEST_H

// The service console's test client of the outside OLE component: a line
// "ole <command> [text]" becomes one request datagram to the component over
// UDP ("ver": 'V', id; "repldb": 'P', id, 0, the text in Windows-1251, 0, 0),
// answered by one reply ('letter', id, code, text up to a zero byte). The
// component's address and port are those of the table
// "Обмен/Настройки ОЛЕ-компоненты"; the client listens to that peer only: it
// binds the loopback address for a component on this machine, and a reply
// counts only from the peer's address and port with the request's letter
// and id.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUdpSocket>

class OleTest : public QObject
{
    Q_OBJECT
public:
    explicit OleTest(const QString &logFile, QObject *parent = nullptr);

    // One console line; 0, 64 (no command) or 65 (no such command).
    [[nodiscard]] int cmd(const QString &line);
    [[nodiscard]] int init();
    [[nodiscard]] int cmdNoParm(const QString &command);
    [[nodiscard]] int cmdParm(const QStringList &parts);
    // Sends the request and waits for its reply (waitMs); always 0.
    [[nodiscard]] int obmen(const QString &command);
    QString getLastMsg() const { return lastMsg; }

    QString logFile;
    QString lastMsg;
    QUdpSocket socket;
    QByteArray request, reply;
    QHostAddress replyAddress;
    quint16 replyPort = 0;
    int counter = 0;
    QHostAddress peer;
    quint16 peerPort = 15000;
    bool replied = false;
    int waitMs = 10000;

public slots:
    void processPendingDatagrams();

private:
    void readSettings();
};

#endif
