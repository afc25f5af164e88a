#ifndef Z7_EXCHANGE_DUSKORVEX_H
#define Z7_EXCHANGE_DUSKORVEX_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class BinTabDsr;

// The link to the "Tellor Korvex" back office. So far it holds the goods
// look-ups over the back office's units of measure (packs, boxes): each row
// of the table "Единицы измерения" has its own barcode, the code of its
// goods item, a name, a price and a coefficient (base units in thousandths).
class DusKorvex : public QObject
{
    Q_OBJECT
public:
    explicit DusKorvex(QObject* parent = nullptr);
    // Ends the link at program stop.
    void term();

    // Adapted goods records of all unit rows with that barcode, joined; the
    // goods record to adapt may be empty (then the directory's record of the
    // row's code, or the default goods record, is used).
    QByteArray findAllBarCode(const QByteArray& barcode, int* count, const QByteArray& tovRec,
                              QList<int>* koeffs = nullptr);
    // The same for the unit rows of a goods code; tovRec is always adapted.
    QByteArray findAllTovCode(const QByteArray& code, int* count, const QByteArray& tovRec,
                              QList<int>* koeffs = nullptr);

    BinTabDsr* edIzmDsr = nullptr;  // layout of "Единицы измерения"
    QString edIzmFn;                // its file, relative to the work folder

private:
    QByteArray findAll(const QByteArray& key, int* count, const QByteArray& tovRec,
                       QList<int>* koeffs, bool byBarcode);
    QByteArray adaptTov(const QByteArray& tovRec, const QByteArray& edRec, bool withCode,
                        int koeff) const;

    QByteArray lastRecs;        // unit rows of the last lookup
    int lastCnt = 0;
    QList<int> lastKoeffs;      // their coefficients
};

// The Korvex link; null when it is not the configured accounting system.
extern DusKorvex* pduskorvex;

#endif
