#ifndef Z7_DIRECTORIES_TYPEWDREZ_H
#define Z7_DIRECTORIES_TYPEWDREZ_H

#include <QByteArray>
#include <QString>

// What a scanned, keyed or card-read code turned out to be: goods ("товар"),
// weighed goods with the weight from the barcode ("вес"), a card ("карта",
// "дисконтная карта", ...) or an error (rc non-zero). A plain value record.
struct TypeWDrez {
    // 0 success; 1 to 5 errors of the weight-barcode table; 101 to 105 the
    // same handed on by a discount system; other values a discount system's.
    int rc = 0;
    QString type;
    // The goods code or card number built by a layout, or the code entered.
    QByteArray barcode;
    // The prefix of the weight-barcode row that matched.
    QByteArray pref;
    // Weighed goods: the weight (quantity) or -1 without one; a card: the
    // row's additional parameter.
    int wgtdop = 0;
    // Input source: 1 card reader, 2 scanner, 3 keyboard.
    int srcin = 0;

    // Debug print: the optional title, the header line and the six values.
    void dbgPrint(const QString &title = QString()) const;
};

#endif
