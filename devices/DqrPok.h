#ifndef DQRPOK_H
#define DQRPOK_H

#include <QObject>
#include <QString>

#include "devices/DeviceParams.h"

// The QR-code display: a small screen facing the buyer that shows the QR code
// of a fast payment, then a paid or an error picture. The start-up makes the
// configured driver; the SBP payment, the desk and the administrator reach it
// only through these operations and the global dqrPok.
class DqrPok : public QObject
{
    Q_OBJECT
public:
    explicit DqrPok(QObject *parent = nullptr);

    // Prepares the display with its settings; non-zero when it is ready.
    [[nodiscard]] virtual int init(const TypeDopOborudDqrParam &parm) = 0;
    // Releases the device.
    virtual void term() = 0;
    // Takes the code and the amount off the display.
    virtual void clear() = 0;
    // Shows a QR code of the text (the payment link of an SBP payment) and
    // the amount found in it.
    virtual void setQR(const QString &text) = 0;
    // Shows a test sequence on the display.
    virtual void testLink() = 0;
    // Shows the paid picture.
    virtual void putOK() = 0;
    // Shows the payment-error picture.
    virtual void putERROR() = 0;
    // Runs a named service operation of the driver: 0 when it was done,
    // non-zero (the reason in progErr) when not, or when the driver has no
    // such operation.
    [[nodiscard]] virtual int prog(const QString &cmd) = 0;

    // The payment link of the displays' link test: its host is a reserved
    // example name, so scanning the test code pays nobody.
    static QString sampleLink();

    // The settings; neither built-in driver fills them.
    TypeDopOborudDqrParam dqrParam;
    // Why the last service operation failed.
    QString progErr;
};

// The QR-code display; the null driver DqrNo when there is none.
extern DqrPok *dqrPok;

#endif
