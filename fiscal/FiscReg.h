#ifndef FISCREG_H
#define FISCREG_H

#include <QObject>
#include <QString>

class QWidget;
struct TypeDopOborudFrParam;

// A fiscal register driver. Only what the start-up and the shutdown call is
// here so far.
class FiscReg : public QObject
{
    Q_OBJECT
public:
    explicit FiscReg(QObject *parent = nullptr);
    // Opens the register with its settings; 0 on success, else an error code.
    virtual int init(const TypeDopOborudFrParam &parm);
    // Tests a parameter set without keeping it; 0 on success, *text the detail.
    virtual int test(const TypeDopOborudFrParam &parm, QString *text);
    // The register's display name.
    virtual QString frName();
    virtual QString getErrText(int code);
    // Loads the register's tax table.
    virtual void setNalogi();
    // The register that prints for this one as a receipt printer (or none).
    virtual void initDopCp(FiscReg *fr);
    // Ends the work with the register at program stop.
    virtual void term(QWidget *parent);
};

// The main and the additional fiscal register; empty when there is none.
extern FiscReg *fiscReg;
extern FiscReg *dopfiscReg;
// Kinds of the register being made, the main and the additional one: 0 with
// a fiscal storage, 1 a receipt printer as software register, 2 simulator.
extern int tipFrMain;
extern int tipFrDop;

#endif
