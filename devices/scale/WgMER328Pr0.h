#ifndef Z7_DEVICES_SCALE_WGMER328PR0_H
#define Z7_DEVICES_SCALE_WGMER328PR0_H

#include "devices/Rs232.h"
#include "devices/Wgt.h"

struct TypeDopOborudParam;

// The M-ER 328 AC(PX) scale with protocol 0: it sends its weight on its
// own, frame after frame (SOH STX, status, sign, six weight characters,
// "kg" or " g", a check byte, ETX EOT). A weighing listens for up to four
// seconds and takes the first stable frame of a weight above zero; a link
// test with ENQ tells a silent scale from one that sends unusable frames,
// and a USB adapter that came back under another number is looked for
// among the free ports of its family.
class WgMER328Pr0 : public Wgt
{
    Q_OBJECT
public:
    explicit WgMER328Pr0(QObject *parent = nullptr);
    ~WgMER328Pr0() override;

    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
    void term() override;
    [[nodiscard]] int getVes(bool *ok) override { return getVes1alt(ok); }
    QString getErrText() override { return errText; }
    // The scale has no tare command.
    [[nodiscard]] bool taraReset() override { return true; }

    Rs232 rs;
    bool portOpened = false;
    // "%1: %2, %3." with the name, the port and the speed: the error lines.
    QString prefix;
    QByteArray frame;

protected:
    // Discards what comes for ms.
    void clear(int ms);
    [[nodiscard]] bool rcv(char *b, int ms) { return rcvPolling(rs, b, ms); }
    // ENQ answered by any byte within a second.
    [[nodiscard]] bool testLinkOnly();
    // 0 opened, 1 not.
    [[nodiscard]] int openPort1();
    // 0 the scale answers on the port.
    [[nodiscard]] int testLink1();
    // testLink1, then the other free ports of a USB family; 0 when found.
    [[nodiscard]] int testLink();
    // The first stable frame of a weight above zero within ms; true with the
    // weight, or with 0 when the last frame tested was a stable zero.
    [[nodiscard]] bool rcvVes(int ms, int *weight);
    // Whether the frame carries a usable weight (its value set, -1 when not).
    [[nodiscard]] bool testVes(const QByteArray &buf, int *value);
    [[nodiscard]] int getVes1alt(bool *ok);

    // The port the settings give: a search never takes another device's port
    // but may come back to it.
    QString cfgPort;
};

#endif
