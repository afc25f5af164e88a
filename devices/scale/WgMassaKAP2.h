#ifndef Z7_DEVICES_SCALE_WGMASSAKAP2_H
#define Z7_DEVICES_SCALE_WGMASSAKAP2_H

#include "devices/Rs232.h"
#include "devices/Wgt.h"

struct TypeDopOborudParam;

// The Massa-K MK_A scale, protocol 2: the request 4Ah, the answer of five
// bytes (status, division, the weight in grams as 24 bits, little-endian,
// bit 23 the sign), at 4800 baud with even parity whatever the settings
// say. Up to three exchanges per weighing; the pauses do not let the Qt
// events run. The Mercury driver is this one with its own request, answer
// and weight.
class WgMassaKAP2 : public Wgt
{
    Q_OBJECT
public:
    explicit WgMassaKAP2(QObject *parent = nullptr);
    ~WgMassaKAP2() override;

    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
    void term() override;
    [[nodiscard]] int getVes(bool *ok) override;
    QString getErrText() override { return errText; }
    // Discards pending input, then the tare byte three times, 10 ms apart.
    [[nodiscard]] bool taraReset() override;

    Rs232 rs;
    bool portOpened = false;

protected:
    [[nodiscard]] int getVes1(bool *ok);
    // The weight of a complete answer; false with the error text.
    [[nodiscard]] virtual bool weightOf(const QByteArray &answer, int *weight);
    void clear();
    void waitTimeout(int ms) { spin(ms); }

    // The differences of the Mercury driver.
    QString cls = QStringLiteral("WgMassaKAP2");
    QString displayName;
    // The port speed (0: the settings').
    int fixedSpeed = 4800;
    int clearMax = 5;
    char request = 0x4A;
    int answerSize = 5;
    char tareByte = 0x0D;
};

#endif
