#ifndef SKIDKA_H
#define SKIDKA_H

#include <QObject>
#include <QString>

// The discount system. Only what the start-up and the shutdown call is here
// so far.
class Skidka : public QObject
{
    Q_OBJECT
public:
    explicit Skidka(QObject *parent = nullptr);
    // Prepares the system; 0 on success, else a code for getErrText.
    virtual int init();
    virtual QString getErrText(int code);
    // Ends the work of the system at program stop.
    virtual void term();
};

// The discount system in use.
extern Skidka *skidka;

#endif
