#ifndef Z7_DISCOUNT_SKIDKA_H
#define Z7_DISCOUNT_SKIDKA_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "directories/TypeWDrez.h"
#include "discount/TypeTestDkRez.h"

class JrnCurCh;
class Tellor;

// The discount-system interface: exactly one system is in use at a time.
// Only the operations that code recognition, the start-up and the shutdown
// rely on are declared so far.
class Skidka : public QObject
{
    Q_OBJECT
public:
    explicit Skidka(QObject *parent = nullptr) : QObject(parent) {}

    // Prepares the system at start-up; 0 on success, else a code for
    // getErrText.
    virtual int init();
    // Ends the work of the system at program stop.
    virtual void term();

    // Message for a result code of this system.
    virtual QString getErrText(int code) = 0;
    // Whether a recognised card may be used in this receipt.
    virtual TypeTestDkRez testDK(TypeWDrez code, JrnCurCh *receipt, Tellor *desk) = 0;
    // Classifies an entered code as goods or one of the system's cards.
    virtual TypeWDrez typeDisc(QByteArray code, int source, JrnCurCh *receipt, Tellor *desk) = 0;
    // Classifies a code without a receipt (login, card entry).
    virtual TypeWDrez typeAvt(QByteArray code, int source) = 0;
};

// The discount system in use; SkNo when none is chosen or the chosen one
// failed.
extern Skidka *skidka;

#endif
