#ifndef Z7_DIRECTORIES_SPRAVKORVEXLINK_H
#define Z7_DIRECTORIES_SPRAVKORVEXLINK_H

// The goods of the Korvex back-office link as the goods and card searches
// ask for them: the link's units of measure (packs, boxes) carry barcodes
// and codes of their own. The link (exchange/korvex/DusKorvex) stands above
// the directories; it implements this and installs where the searches find
// it when it is made. Without the link the searches find the directory's
// goods alone.

#include "common/HookSlot.h"

#include <QByteArray>
#include <QList>

class SpravKorvexLink : public HookSlot<SpravKorvexLink>
{
public:
    virtual ~SpravKorvexLink() = default;
    // The goods records of all unit rows with that barcode (or goods code),
    // joined, tovRec adapted to each; count gets their number, koeffs the
    // units' coefficients. Empty when there is none.
    virtual QByteArray findAllBarCode(const QByteArray &barcode, int *count, const QByteArray &tovRec,
                                      QList<int> *koeffs = nullptr) = 0;
    virtual QByteArray findAllTovCode(const QByteArray &code, int *count, const QByteArray &tovRec,
                                      QList<int> *koeffs = nullptr) = 0;
    // The goods record of a barcode sold in a unit of the link (by the
    // directory's search mode); count gets the number found, rest the stock
    // remainder, extra the unit's journal record. Empty when none.
    virtual QByteArray findBarCode(const QByteArray &barcode, int *rest, int *count, int mode, QByteArray *extra) = 0;
};

#endif
