#ifndef THHTTPQUE_H
#define THHTTPQUE_H

#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>

// Thread object of the same shape for a folder of queued HTTP files: a
// one-second timer, a file lister and a message list. Its tick has no work
// yet.
class ThHttpQue : public QThread
{
    Q_OBJECT
public:
    explicit ThHttpQue(QObject *parent = nullptr);

    [[nodiscard]] int init();
    QStringList filesForHttp() const;
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return fLastMsg; }
    void clrLastMsg() { fLastMsg.clear(); }

public slots:
    void term();
    void slTestChangeDir() {}

protected:
    void run() override;

private:
    bool fStarted = false;
    QTimer fTimer;
    QString fLastMsg;
    QString fQueueDir;
    QString fText2;
    QStringList fFilters;
};

#endif
