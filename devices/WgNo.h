#ifndef Z7_DEVICES_WGNO_H
#define Z7_DEVICES_WGNO_H

#include "devices/Wgt.h"

// The null scale: in place when there is no scale, the model is unknown or
// the configured driver did not start. Every weighing and every tare reset
// fails, with the text "Весы отсутствуют.".
class WgNo : public Wgt
{
    Q_OBJECT
public:
    explicit WgNo(QObject *parent = nullptr);
    [[nodiscard]] bool init(const TypeDopOborudParam &parm) override;
    void term() override {}
    [[nodiscard]] int getVes(bool *ok) override;
    QString getErrText() override;
    [[nodiscard]] bool taraReset() override { return false; }
};

#endif
