#ifndef Z7_NET_JRNREZCPYHTTP_H
#define Z7_NET_JRNREZCPYHTTP_H

// The HTTP copier of shift-journal records. So far it takes the records
// and keeps them in its queue; sending comes with the network transports.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class JrnRezCpyHttp : public QObject
{
    Q_OBJECT
public:
    explicit JrnRezCpyHttp(const QString &logName, QObject *parent = nullptr);

    bool init();
    QString getLastMsg() const { return lastMsgText; }
    // One sending step.
    void testChangeDir();
    void term();

    QString logName;
    // The records waiting for sending, with the base name of their shift.
    QList<QPair<QByteArray, QString>> queue;

signals:
    void sgQueued();

public slots:
    void putHttp(QByteArray recs, QString base);

private:
    QString lastMsgText;
};

#endif
