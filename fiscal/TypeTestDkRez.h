#ifndef Z7_FISCAL_TYPETESTDKREZ_H
#define Z7_FISCAL_TYPETESTDKREZ_H

#include <QByteArray>
#include <QString>

// The result of a discount system's card test.
struct TypeTestDkRez {
    int code = 0;        // 0: the code is an accepted card; else an error code
    QByteArray card;     // card number as read
    // -1 not determined, 0 discount card, 1 local bonus card, 2 extra barcode
    // of a promotion, 3 eleventh-lunch card, 5 not a card, 6 bonus-service card
    int kind = 0;
    int percent = 0;     // hundredths of a percent
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;      // one byte in the card record
    int source = 0;      // input source of the code, carried back
    QString text1;       // the card's name text, written to the card record
    QString text2;       // text for the receipt
    QString text3;       // message for the cashier
};

#endif
