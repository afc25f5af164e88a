#ifndef Z7_DEVICES_WGSCDL9800_H
#define Z7_DEVICES_WGSCDL9800_H

#include "devices/Wgt.h"

// The scale part of the DL9800 scanner-scale. It has no port of its own: it
// sends the weight request "S14\r" through the scanner part (scwgdl9800)
// and waits for the weight that the scanner part passes to putVes().
class WgScDL9800 : public Wgt
{
    Q_OBJECT
public:
    explicit WgScDL9800(QObject *parent = nullptr);
    ~WgScDL9800() override;

    // True when the scanner part exists.
    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
    // The port belongs to the scanner part: nothing to close.
    void term() override {}
    // One weighing: the request, then at most 1000 ms for the weight while
    // the event loop runs.
    [[nodiscard]] int getVes(bool *ok) override;
    QString getErrText() override { return errText; }
    // The device has no tare command: false.
    [[nodiscard]] bool taraReset() override;
    void putVes(QByteArray data) override;

    // The name by which the scanner part knows its partner.
    static QString scaleName();

    bool weightArrived = false;
    QByteArray weightBytes;
};

#endif
