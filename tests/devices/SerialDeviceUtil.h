#ifndef Z7_TESTS_DEVICES_SERIALDEVICEUTIL_H
#define Z7_TESTS_DEVICES_SERIALDEVICEUTIL_H

// What the scale and display tests share: the shortened device wait, the
// frames of the CAS and M-ER protocols, a device that sends on its own and
// a device folder of links named like USB adapters.

#include "common/Z7Time.h"
#include "devices/Rs232.h"
#include "devices/SerialPortList.h"
#include "support/PtyPeer.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace devtest {

// One device millisecond lasts stepUs microseconds while it lives.
struct ShortWaits
{
    explicit ShortWaits(int stepUs = 100) : saved(Z7Time::waitStepUs) { Z7Time::waitStepUs = stepUs; }
    ~ShortWaits() { Z7Time::waitStepUs = saved; }
    int saved;
};

// A 15-byte frame: SOH STX status sign, six weight characters, the unit,
// the XOR of bytes 2 to 11 (spoilt on request), ETX EOT.
inline QByteArray scaleFrame(char status, char sign, const QByteArray &weight, const QByteArray &unit = "kg",
                             bool badCheck = false)
{
    QByteArray f("\x01\x02", 2);
    f.append(status).append(sign).append(weight.leftJustified(6, ' ', true)).append(unit.leftJustified(2, ' ', true));
    char x = 0;
    for (int i = 2; i < f.size(); ++i)
        x ^= f[i];
    f.append(char(badCheck ? x ^ 0x5A : x)).append('\x03').append('\x04');
    return f;
}

// A device that sends on its own: next() is asked every periodMs for the
// bytes to send (empty: nothing this time) until the sender stops.
class Sender
{
public:
    Sender(z7test::PtyPeer &peer, int periodMs, std::function<QByteArray()> next)
    {
        thread = std::thread([this, &peer, periodMs, next] {
            while (running) {
                const QByteArray b = next();
                if (!b.isEmpty())
                    peer.write(b);
                std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
            }
        });
    }
    ~Sender() { stop(); }
    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

private:
    std::atomic<bool> running{true};
    std::thread thread;
};

// A device folder in place of /dev for the test's lifetime.
struct DevFolder : z7test::TempDevDir
{
    DevFolder() { SerialPortList::setDevDir(path()); }
    ~DevFolder()
    {
        SerialPortList::setDevDir(QString());
        Rs232::clearPortsGiven();
    }
};

// Milliseconds a call took.
template <class F> qint64 timed(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

} // namespace devtest

#endif
