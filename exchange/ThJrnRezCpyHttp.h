#ifndef Z7_EXCHANGE_THJRNREZCPYHTTP_H
#define Z7_EXCHANGE_THJRNREZCPYHTTP_H

#include <QString>
#include <QThread>
#include <QTimer>

class JrnRezCpyHttp;

// Thread object of the HTTP journal copy: it creates the copier ("thr") and
// ticks it once a second from its own timer. The object, the timer and the
// copier belong to the main thread, where all the copy's work runs; the
// worker thread only runs an idle event loop until term.
class ThJrnRezCpyHttp : public QThread
{
    Q_OBJECT
public:
    explicit ThJrnRezCpyHttp(QObject *parent = nullptr);
    // Ends the worker thread and waits for it: the object may go while
    // its thread still runs (settings read again, the journal closed).
    ~ThJrnRezCpyHttp() override;

    [[nodiscard]] int init();
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return fLastMsg; }
    void clrLastMsg() { fLastMsg.clear(); }
    JrnRezCpyHttp *copier() const { return fCopier; }
    bool timerRuns() const { return fTimer.isActive(); }

public slots:
    void term();
    void testChangeDir();

protected:
    void run() override;

private:
    JrnRezCpyHttp *fCopier = nullptr;
    bool fStarted = false;
    QTimer fTimer;
    QString fLastMsg;
};

#endif
