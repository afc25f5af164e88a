#ifndef Z7_FISCAL_FISCREG_H
#define Z7_FISCAL_FISCREG_H

// The fiscal register interface and the records that pass through it.
// So far only what the journal reads of a register is here: its number, its
// name and its software text, the last status and the shift totals.

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>

// Status of a register as its last status query answered.
struct FrTypeStat
{
    int rc = 0;         // 0: the other fields are valid
    int nalFn = 0;      // 1 with a fiscal storage
    int smenaSost = 0;  // 0 closed, 1 open, 2 open longer than allowed
    int chekSost = 0;   // 0 no document open, 1 open
    int chekTip = 0;    // type of the open document
    int lastChek = 0;   // number of the last receipt
    int lastSmena = 0;  // number of the last closed shift
    QDate date;
    QTime time;
    int errflag = 0;
    int dja = 0;        // 1 cash drawer open
    int rcbak = 0;      // the error behind the state
    int kolFd = 0;      // fiscal documents not yet sent
    int lastFd = 0;
    qint64 fp = 0;
    QDateTime dv;
    int star = 0;
};

// Shift totals of one operation kind (receipt type 2 to 5).
struct FrTypeSmenaItogi
{
    int rc = 0;
    int typ = 0;
    int kol = 0;
    int itog = 0;
    int sumnal = 0;
    int sumopl2 = 0;
    int sumopl3 = 0;
    int sumopl4 = 0;
    int kolnal = 0;
    int kolopl2 = 0;
    int kolopl3 = 0;
    int kolopl4 = 0;
    int sumokr = 0;
};

class FiscReg : public QObject
{
    Q_OBJECT
public:
    explicit FiscReg(QObject *parent = nullptr) : QObject(parent) {}
    ~FiscReg() override = default;

    virtual QString drvName() { return drvname; }
    virtual QString frName() { return frname; }

    FrTypeStat frStat;   // the driver's own copy of its last status
    QString drvname;     // driver name
    QString frname;      // register name
    QString frzavnom;    // serial (factory) number
    QString frpo;        // firmware text
};

extern FiscReg *fiscReg;
extern FiscReg *dopfiscReg;
extern FrTypeStat lastFrStat;
extern FrTypeStat doplastFrStat;

#endif
