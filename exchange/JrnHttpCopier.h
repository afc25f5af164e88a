#ifndef Z7_EXCHANGE_JRNHTTPCOPIER_H
#define Z7_EXCHANGE_JRNHTTPCOPIER_H

// The journal's copy on the back office's HTTP server (the journal's hook
// JrnHttpCopy): a copier ticked by the journal in the main thread ("ord"),
// or the copier of a thread object that ticks it itself ("thr"). The thread
// object or the copier is a child of the journal, as the journal's own
// objects are; this object ends it when it goes.

#include "journal/JrnHttpCopy.h"

class JrnRezCpyHttp;
class QObject;
class ThJrnRezCpyHttp;

class JrnHttpCopier : public JrnHttpCopy
{
public:
    JrnHttpCopier(bool ownThread, QObject *parent);
    ~JrnHttpCopier() override;

    [[nodiscard]] bool init() override;
    QString getLastMsg() const override;
    // Starts the thread (at a low priority) and has the copier take the
    // journal's blocks: queued when on its own thread, else directly.
    void start(JrnSmen *journal) override;
    void testChangeDir() override;
    void term() override;

    // The thread object, or none in the main thread.
    ThJrnRezCpyHttp *thread() const { return fThread; }
    // The copier at work (the thread's or the own one); none before the
    // thread's init.
    JrnRezCpyHttp *copier() const;

    // Installs the maker the journal makes its copy with (the start-up
    // where the journal is made, the tests that copy a journal).
    static void install();

private:
    ThJrnRezCpyHttp *fThread = nullptr;
    JrnRezCpyHttp *fCopier = nullptr;
};

#endif
