#ifndef DQRPOK_H
#define DQRPOK_H

#include <QObject>

struct TypeDopOborudDqrParam;

// The QR-code display driver. Only what the start-up calls is here so far.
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
    // Shows the error state (a failed payment).
    virtual void putERROR() {}
};

// The QR-code display; the null driver DqrNo when there is none.
extern DqrPok *dqrPok;

#endif
