#ifndef SKNO_H
#define SKNO_H

#include "discount/Skidka.h"

// No discounts: the system in place when none is chosen or the chosen one
// failed.
class SkNo : public Skidka
{
    Q_OBJECT
public:
    explicit SkNo(QObject *parent = nullptr);
    int init() override;
    // The X report of the empty system; ready afterwards. Answers 0.
    int xRpt();
};

#endif
