#ifndef Z7_TABLES_NUMTOTEXT_H
#define Z7_TABLES_NUMTOTEXT_H

#include <QObject>
#include <QString>
#include <QStringList>

// Whole numbers and amounts in Russian words (upper case) for printed
// documents. One object serves the process: the global pnumToText.
// The working flags make it a GUI-thread-only object.
class NumToText : public QObject
{
    Q_OBJECT
public:
    explicit NumToText(QObject *parent = nullptr);

    // n in words, each word followed by a blank; 0 gives "НОЛЬ".
    // Numbers outside 0..999 999 999 give "ОЧЕНЬ БОЛЬШОЕ ЧИСЛО" and ok false.
    QString numToText(int n, bool *ok = nullptr);
    // An amount in minor units: roubles in words, kopecks in digits.
    QString sumToText(int amount, int decimals);

    // One digit at a position (0 units, 1 tens, 2 hundreds) of a group
    // (0 units, 3 thousands, 6 millions).
    QString digToText(int digit, int position, int group);
    // The units value (0..19) of a group with the group's word.
    QString dig1ToText(int value, int group);

private:
    QString zero;
    QString oneM;
    QString oneF;
    QString twoM;
    QString twoF;
    QString three;
    QString four;
    QStringList from5to19;
    QStringList tens;
    QStringList hundreds;
    QStringList thousandForms;  // after 1, after 2-4, otherwise
    QStringList millionForms;
    QString tooBig;

    int teen = 0;               // the tens digit just written was 1
    bool thousandsSeen = false; // the thousands group holds a nonzero digit
};

extern NumToText *pnumToText;

#endif
