#ifndef Z7_DEVICES_SCALE_WGCASSWII_SND_H
#define Z7_DEVICES_SCALE_WGCASSWII_SND_H

#include "devices/scale/WgCaser.h"

// The CAS SW-II scale that sends its weight on its own: the driver only
// listens for a line feed and takes the 11 bytes after it (sign, digit,
// point, three digits, a byte, "kg", two bytes).
class WgCasSWII_Snd : public WgCaser
{
    Q_OBJECT
public:
    explicit WgCasSWII_Snd(QObject *parent = nullptr);

    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
    [[nodiscard]] int getVes(bool *ok) override;

protected:
    [[nodiscard]] int getVes1(bool *ok) override;
    // Waits up to ms for a line feed, discarding the bytes before it.
    [[nodiscard]] bool rcvLF(int ms);
    [[nodiscard]] bool testLine(const QByteArray &line);
};

#endif
