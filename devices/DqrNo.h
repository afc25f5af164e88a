#ifndef DQRNO_H
#define DQRNO_H

#include "devices/DqrPok.h"

// The null QR-code display: the driver in place when there is none. It is
// always ready and does nothing.
class DqrNo : public DqrPok
{
    Q_OBJECT
public:
    explicit DqrNo(QObject *parent = nullptr);
    [[nodiscard]] int init(const TypeDopOborudDqrParam &parm) override;
    void term() override {}
    void clear() override {}
    void setQR(const QString &text) override { Q_UNUSED(text) }
    void testLink() override {}
    void putOK() override {}
    void putERROR() override {}
    // There is no display to serve.
    [[nodiscard]] int prog(const QString &cmd) override;
};

#endif
