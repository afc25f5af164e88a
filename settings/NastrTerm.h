#ifndef Z7_SETTINGS_NASTRTERM_H
#define Z7_SETTINGS_NASTRTERM_H

#include <QObject>
#include <QString>

// Terminal settings.
class NastrTerm : public QObject
{
    Q_OBJECT
public:
    explicit NastrTerm(QObject *parent = nullptr);

    // The integer that stands for one whole unit of quantity:
    // 10 to the power of the quantity decimal places (both hold the same).
    int kolvoMnog = 1000;
    int kolvoDel = 1000;
};

// Decimal places of amounts (0..3) and of quantities (0..4).
extern int dpSumma;
extern int dpKolvo;
// Rouble and kopeck words of amounts in words.
extern QString *dpRubli;
extern QString *dpKopejki;

extern NastrTerm *nastrterm;

#endif
