#ifndef PINPAD_H
#define PINPAD_H

#include <QObject>
#include <QString>

struct TypePinpadParam;

// The bank terminal driver. Only what the start-up and the shutdown call is
// here so far.
class Pinpad : public QObject
{
    Q_OBJECT
public:
    explicit Pinpad(QObject *parent = nullptr);
    // Opens the terminal with its settings; true on success.
    virtual bool init(const TypePinpadParam &parm);
    // The last message of the driver.
    virtual QString getLastMsg();
    // Ends the work with the device at program stop.
    virtual void term();

    // The role at the head of the driver's log lines ("Пинпад", "Доп. пинпад").
    QString roleText;
    // Prefix of the driver's report names (empty or "Доп.").
    QString rptPrefix;
    // The driver is not initialised.
    bool flNoInit = true;
    // The driver's own name.
    QString ppName;
};

// The main and the additional bank terminal; empty when there is none.
extern Pinpad *pinpad;
extern Pinpad *doppinpad;

#endif
