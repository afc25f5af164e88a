#ifndef SKIDKA_H
#define SKIDKA_H

#include <QObject>

// The discount system. Only what the start-up and the shutdown call is here so far.
class Skidka : public QObject
{
    Q_OBJECT
public:
    explicit Skidka(QObject *parent = nullptr);
    // Ends the work with the device at program stop.
    virtual void term();
};

// The discount system in use.
extern Skidka *skidka;

#endif
