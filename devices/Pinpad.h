#ifndef PINPAD_H
#define PINPAD_H

#include <QObject>

// The bank terminal driver. Only what the start-up and the shutdown call is here so far.
class Pinpad : public QObject
{
    Q_OBJECT
public:
    explicit Pinpad(QObject *parent = nullptr);
    // Ends the work with the device at program stop.
    virtual void term();
};

// The main and the additional bank terminal; empty when there is none.
extern Pinpad *pinpad;
extern Pinpad *doppinpad;

#endif
