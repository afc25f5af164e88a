#ifndef Z7_TESTS_SUPPORT_PTYPEER_H
#define Z7_TESTS_SUPPORT_PTYPEER_H

// The far end of a serial line for device tests: a pseudo-terminal pair
// whose slave side ("/dev/pts/N") the program opens as its port, while the
// test plays the device on the master side.
//
// Used directly (write what the device sends, read or expect what the
// program sent) or as a scripted device: answer(rule) starts a thread that
// reads everything the program sends and lets the rule decide what to send
// back. The slave is set to raw mode at once and held open by the peer, so
// nothing is echoed and the line survives the program closing and reopening
// its port; hangUp() closes the master (a device unplugged mid-frame).

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <thread>

#include <termios.h>

namespace z7test {

class PtyPeer
{
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    bool isOpen() const { return master >= 0 && !slavePath.isEmpty(); }
    // The port name the program opens: "/dev/pts/N".
    QString slave() const { return slavePath; }

    // Sends bytes as the device; false when not all were written.
    bool write(const QByteArray &bytes);
    // The bytes the program sent, up to n, waiting at most timeoutMs for
    // them (not for more once n have come).
    QByteArray read(int n, int timeoutMs);
    // Everything the program sends until nothing more has come for quietMs.
    QByteArray readQuiet(int quietMs);
    // Exactly the given bytes come within timeoutMs.
    bool expect(const QByteArray &bytes, int timeoutMs);

    // Scripted device. The rule is called on the peer's thread with the bytes
    // received and not yet consumed (every time more arrive); it removes from
    // the front what it has handled and returns the answer to send (empty:
    // nothing). The default rule consumes everything and answers nothing.
    using Rule = std::function<QByteArray(QByteArray &pending)>;
    void answer(Rule rule);
    // Stops the scripted device (also done by the destructor).
    void stop();
    // Everything the scripted device has received since answer() started it.
    QByteArray received() const;

    // Common rules: every byte sent back; a fixed answer to each complete
    // request.
    static Rule echo();
    static Rule reply(const QByteArray &request, const QByteArray &answer);

    // The line settings the program has set on its port.
    termios settings() const;
    // The speed the program set (28800 and the other non-standard speeds
    // included); 0 when it cannot be read.
    int speed() const;

    // Closes the device side: the program's reads see a dead line.
    void hangUp();

private:
    int master = -1;
    int slaveHold = -1;
    QString slavePath;
    mutable QMutex lock;
    QByteArray got;
    std::atomic<bool> running{false};
    std::thread thread;
};

// A device folder of the test's own with the port names the program looks
// for ("ttyUSB1" ...), as links to pseudo-terminals or as plain files (a
// listed port that does not open as a line).
class TempDevDir
{
public:
    TempDevDir();
    QString path() const { return dir.path(); }
    // name -> target; false when it cannot be made.
    bool link(const QString &name, const QString &target);
    bool touch(const QString &name);

private:
    QTemporaryDir dir;
};

} // namespace z7test

#endif
