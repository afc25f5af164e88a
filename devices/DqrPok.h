#ifndef Z7_DEVICES_DQRPOK_H
#define Z7_DEVICES_DQRPOK_H

// The customer's QR-code display. The desk clears it when the payment
// windows close; the display drivers derive from this class.
class DqrPok
{
public:
    virtual ~DqrPok() = default;
    // Takes the code off the display.
    virtual void clear() {}
};

// The configured QR-code display; null when the terminal has none.
extern DqrPok *dqrpok;

#endif
