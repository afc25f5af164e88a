#ifndef FISCREG_H
#define FISCREG_H

#include <QObject>

class QWidget;

// A fiscal register driver. Only what the start-up and the shutdown call is
// here so far.
class FiscReg : public QObject
{
    Q_OBJECT
public:
    explicit FiscReg(QObject *parent = nullptr);
    // Ends the work with the register at program stop.
    virtual void term(QWidget *parent);
};

// The main and the additional fiscal register; empty when there is none.
extern FiscReg *fiscReg;
extern FiscReg *dopfiscReg;

#endif
