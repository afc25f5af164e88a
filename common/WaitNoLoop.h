#ifndef WAITNOLOOP_H
#define WAITNOLOOP_H

#include <QThread>

// A thread that only sleeps a fixed number of milliseconds. The caller
// starts it and waits for it: a pause without a nested event loop.
class WaitNoLoop : public QThread
{
    Q_OBJECT
public:
    explicit WaitNoLoop(int ms);
    int sleepMs() const { return fMs; }

    // One waiting step: run the thread, wait for it and then, when asked,
    // let the pending window events run once.
    void step(bool processEvents);

protected:
    void run() override;

private:
    int fMs;
};

#endif
