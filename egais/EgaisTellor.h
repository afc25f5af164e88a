#ifndef Z7_EGAIS_EGAISTELLOR_H
#define Z7_EGAIS_EGAISTELLOR_H

// The EGAIS sale link of the cash desk. So far only the slip of a sold
// receipt and what the split of a receipt between two fiscal registers asks.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTime>

class FiscReg;
class JrnCurCh;

class EgaisTellor : public QObject
{
    Q_OBJECT
public:
    explicit EgaisTellor(QObject *parent = nullptr) : QObject(parent) {}

    // Prints the EGAIS slip of a desk receipt through the register's line
    // operations; 0 on success, else the register's code. A receipt that
    // carries no EGAIS answer has no slip: nothing is printed and 0 is
    // answered.
    static int printKvit(JrnCurCh *chek, FiscReg *fr, bool cut, bool qr);

    // 1 when the EGAIS records of strong alcohol go with the main fiscal
    // register, 0 when with the additional one.
    int frForKra() const { return kraFr; }
    // The operation is one of the strong-alcohol EGAIS records (EGAISURL,
    // EGAISSIGN, EGAISVER).
    static bool kopForKra(int kop);

    int kraFr = 1;

    // ---- Alcohol sale options ("ЕГАИС/Опции продажи алкоголя") ----
    // A goods line of the receipt carries an excise mark with its text.
    static bool testEgais(JrnCurCh *chek, bool *flag = nullptr);
    // Strong alcohol: the alcohol-key mode, or the goods field of the alcohol
    // sign equal to the strong-alcohol value while its control is on.
    bool ifAlkEgais(QByteArray *tov, bool alkKey, bool flag = false) const;
    // Beer by the goods field of the alcohol sign while the beer control is on.
    bool ifPivEgais(QByteArray *tov) const;
    // The option "отложенные чеки" is "+".
    bool getParmSUP() const;
    // The goods field's value of the alcohol sign; -1 without the field.
    int alkSign(QByteArray *tov) const;

    bool parmSUP = false;                                    // "отложенные чеки"
    QString vremProdAlk = QStringLiteral("справочник товаров"); // "время продажи алкоголя"
    QTime kraOt = QTime(0, 0), kraDo = QTime(0, 0);          // "продажа креп. алкоголя от" / "до"
    QTime pivOt = QTime(0, 0), pivDo = QTime(0, 0);          // "продажа пива от" / "до"
    int kraVal = -1;                                         // "крепкий алкоголь: номер отдела/знач. поля"
    bool kraKontrol = false;                                 // "контроль крепкого алкоголя"
    int pivVal = -1;                                         // "пиво: номер отдела/знач. поля"
    bool pivKontrol = false;                                 // "контроль пива"
    QString alkFld;                                          // goods field of the alcohol sign; empty none
};

// The EGAIS link in use; null when EGAIS is not configured.
extern EgaisTellor *pegaiskas;

#endif
