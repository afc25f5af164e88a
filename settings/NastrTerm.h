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

    // The cash-desk number text ("номер ккм" of "Настройки ККТ/Номер ккм",
    // trimmed), written into the journal header records.
    QString kkmNumber;
    // The cash-desk number in two characters: "1" -> "01", longer numbers cut
    // to their first two characters, an empty one "00".
    QString kkmNumber2() const;
};

// Decimal places of amounts (0..3) and of quantities (0..4).
extern int dpSumma;
extern int dpKolvo;
// Rouble and kopeck words of amounts in words.
extern QString *dpRubli;
extern QString *dpKopejki;

extern NastrTerm *nastrterm;

#endif
