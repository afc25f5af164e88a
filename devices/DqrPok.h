#ifndef DQRPOK_H
#define DQRPOK_H

#include <QObject>
#include <QString>

struct TypeDopOborudDqrParam;

// The QR-code display driver: the start-up opens it, the SBP payment shows
// its code and its outcome on it.
class DqrPok : public QObject
{
    Q_OBJECT
public:
    explicit DqrPok(QObject *parent = nullptr);
    // Opens the display with its settings; true on success.
    virtual bool init(const TypeDopOborudDqrParam &parm);
    // Takes the code off the display (the desk does when the payment
    // windows close).
    virtual void clear() {}
    // Shows a QR code of the text (the payment link of an SBP payment).
    virtual void setQR(const QString &text) { Q_UNUSED(text) }
    // Shows the success mark (a payment made).
    virtual void putOK() {}
    // Shows the error state (a failed payment).
    virtual void putERROR() {}
};

// The QR-code display; the null driver DqrNo when there is none.
extern DqrPok *dqrPok;

#endif
