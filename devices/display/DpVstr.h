#ifndef DPVSTR_H
#define DPVSTR_H

#include "devices/display/DpSimCom.h"

// The customer display built into the terminal, "Встроенный": a character
// device of the terminal's kernel whose size is read from the device, so
// one driver serves two- and four-line displays.
class DpVstr : public DpSimCom
{
    Q_OBJECT
public:
    // The display's device file and its driver requests.
    static const QString DefaultDevice;
    static constexpr unsigned long ReqRowDots = 0x80044C00UL;
    static constexpr unsigned long ReqColDots = 0x80044C01UL;
    static constexpr unsigned long ReqLight = 0x40044C02UL;

    explicit DpVstr(QObject *parent = nullptr);
    ~DpVstr() override;

    void setDpType() override;
    void term() override;
    [[nodiscard]] bool initDp(const QString &port, int speed) override;
    void setLines(QList<TypeFrDpStr> *lines, bool clear) override;

    [[nodiscard]] int openDev(const QString &path);
    // Closes the device file; a refused close is traced (the handle goes
    // either way).
    void closeDev();
    // 1 when the device took every byte, 0 otherwise.
    [[nodiscard]] int writeDev(const QByteArray &bytes);
    [[nodiscard]] int lightOn();
    [[nodiscard]] int lightOff();

    // One size request on a short open of the device; 0 when the device
    // does not open or answer.
    [[nodiscard]] static int dotsOf(const QString &device, unsigned long request);

    int fd = -1;

private:
    // A write the display did not take: the first of a run is logged.
    void noteWrite(bool ok);
    bool writeFailed = false;
    [[nodiscard]] int light(int value);
};

#endif
