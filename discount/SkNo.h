#ifndef Z7_DISCOUNT_SKNO_H
#define Z7_DISCOUNT_SKNO_H

#include "discount/Skidka.h"

// No discounts: the system in place when none is chosen or the chosen one
// failed. It knows no cards: codes are recognised by the weight-barcode
// table alone.
class SkNo : public Skidka
{
    Q_OBJECT
public:
    explicit SkNo(QObject *parent = nullptr);
    int init() override;
    // The X report of the empty system; ready afterwards. Answers 0.
    int xRpt();

    QString getErrText(int code) override;
    TypeTestDkRez testDK(TypeWDrez code, JrnCurCh *receipt, Tellor *desk) override;
    TypeWDrez typeDisc(QByteArray code, int source, JrnCurCh *receipt, Tellor *desk) override;
    TypeWDrez typeAvt(QByteArray code, int source) override;
    // Without a discount system a registered receipt goes to no report.
    void chekRpt(JrnCurCh *chek) override;
};

#endif
