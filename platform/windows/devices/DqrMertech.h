#ifndef Z7_PLATFORM_WINDOWS_DEVICES_DQRMERTECH_H
#define Z7_PLATFORM_WINDOWS_DEVICES_DQRMERTECH_H

// The Mertech QR-code customer display on a serial port ("Mertech"). The
// driver only sends: a text command frame 02 F0 03 <word> 03 ("CLS",
// "correct", "mistake", "0D1302?") or a QR frame 02 F2 02 <length, 16 bits
// big-endian> <text in Windows-1251> 02 F2 03; the display draws the code.

#include "devices/DqrPok.h"
#include "devices/Rs232.h"

#include <functional>

class DqrMertech : public DqrPok
{
    Q_OBJECT
public:
    explicit DqrMertech(QObject *parent = nullptr);

    [[nodiscard]] int init(const TypeDopOborudDqrParam &parm) override;
    void term() override;
    void clear() override;
    void setQR(const QString &text) override;
    void testLink() override;
    void putOK() override;
    void putERROR() override;
    // The display has no service operations.
    [[nodiscard]] int prog(const QString &cmd) override;

    // Asks the display's software version; virtual, like the waits, so that
    // the link test's sequence can be recorded.
    virtual void testPo();
    // Waits while the events run: under 1000 ms the time itself, else in
    // rounds of 500 ms (the time rounded down to a multiple of 500).
    virtual void waitTimeout(int ms);

    // The frames.
    static QByteArray cmdFrame(const char *word);
    static QByteArray qrFrame(const QString &text);

    Rs232 rs;
    // Milliseconds of a monotonic clock; tests put a clock of their own.
    std::function<qint64()> clock;

private:
    void send(const QByteArray &frame);
};

#endif
