#ifndef MPOWERTHREAD_H
#define MPOWERTHREAD_H

#include <QThread>

#include <atomic>

// Watches the terminal's power key on its input device, on a thread of its
// own: the key's presses, releases and holds are signalled with the event's
// value (1, 0, 2); the release of the suspend key is only reported.
class MPowerThread : public QThread
{
    Q_OBJECT
public:
    explicit MPowerThread(QObject *parent = nullptr);

    static constexpr int powerKeyCode = 116;
    static constexpr int suspendKeyCode = 205;

    // The wait for input and the stop wait before the thread is terminated.
    int selectMs = 100;
    int exitWaitMs = 5000;

signals:
    void sendMessage(QString str);
    void powerKeyStateChanged(int state);

public slots:
    void exitThread();

protected:
    void run() override;

private:
    void message(const QString &text, bool trace);

    std::atomic<bool> fRunning{false};
};

#endif
