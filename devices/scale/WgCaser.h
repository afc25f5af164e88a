#ifndef Z7_DEVICES_SCALE_WGCASER_H
#define Z7_DEVICES_SCALE_WGCASER_H

#include "devices/Rs232.h"
#include "devices/Wgt.h"

struct TypeDopOborudParam;

// The CAS-ER scale: asked with ENQ, it answers ACK, and after DC1 a frame
// of 15 bytes (SOH STX, status, sign, six weight characters with the point
// at byte 6, "kg", a check byte, ETX EOT). A weighing takes up to ten
// attempts, each after a pause and a reopening of the port. The other CAS
// drivers are this one with the differences set in their constructors.
class WgCaser : public Wgt
{
    Q_OBJECT
public:
    explicit WgCaser(QObject *parent = nullptr);
    ~WgCaser() override;

    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
    void term() override;
    [[nodiscard]] int getVes(bool *ok) override;
    QString getErrText() override { return errText; }
    // The scale has no tare command.
    [[nodiscard]] bool taraReset() override { return true; }

    Rs232 rs;
    bool portOpened = false;

protected:
    // Opens the port under the display name; false with the error text.
    [[nodiscard]] bool init0(const TypeDopOborudParam &parm, const QString &displayName);
    // The start command "<AL>" and TAB, one write per byte.
    void initCmd();
    // One exchange.
    [[nodiscard]] virtual int getVes1(bool *ok);
    // Checks a 15-byte frame; false with the error text.
    [[nodiscard]] bool test(const QByteArray &frame);
    // Discards pending input.
    void clear();
    [[nodiscard]] bool rcv(char *b, int ms) { return rcvPolling(rs, b, ms); }
    void waitTimeout(int ms) { waitEvents(ms); }
    // The name, the driver's separator and the message.
    QString msg(const QString &text) const { return name + sep + text; }

    // The differences of the drivers built on this one.
    QString cls = QStringLiteral("WgCaser");
    QString sep = QStringLiteral(": ");
    int pointAt = 6;
    int attempts = 10;
    bool reopenEach = true;
    bool enqWithDc1 = false;
    bool traceAlways = false;
    // clear(): at most this many bytes (0: until 1000 ms have passed).
    int clearMax = 0;
};

#endif
