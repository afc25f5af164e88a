#ifndef Z7_DIRECTORIES_SPRAVWGTBAR_H
#define Z7_DIRECTORIES_SPRAVWGTBAR_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "directories/TypeWDrez.h"

class BinFldDsr;
class BinTabDsr;

// Codes that are not plain goods codes: barcodes of weighed goods (a goods
// code and a weight) and card numbers. The rows of "Штрихкоды и карты" say
// which code lengths and prefixes such codes have, from which input sources
// each is accepted and how the code is taken apart (its layout).
class SpravWgtBar : public QObject
{
    Q_OBJECT
public:
    // Result of dobRec: 0 with an empty message, or 1 with the reason.
    struct DobRecRez {
        int code = 0;
        QString msg;
    };

    explicit SpravWgtBar(QObject *parent = nullptr);

    // Loads the table "Штрихкоды и карты"; false (said in the log) when it
    // has no description, no file or a file that cannot be read or made.
    [[nodiscard]] bool init();
    // Row of the first row matching the code's length and prefix; -1 none.
    [[nodiscard]] int find(QByteArray *code);
    // source: 1 card reader, 2 scanner, 3 keyboard; goodsOnly makes card
    // rows count as goods.
    TypeWDrez typeDiscWgt(QByteArray code, int source, bool goodsOnly);
    static char ean13E(const QByteArray &code);
    // One layout item at *position: its count (1 without digits) and its
    // upper-cased letter; -1 when the digits run to the end or are no number.
    [[nodiscard]] static int convWgtNC(const QString &layout, int *position, char *letter);
    static QString getErrText(int code);
    DobRecRez dobRec(int length, const QString &prefix, const QString &layout, int parameter,
                     bool cardReader, bool scanner, bool keyboard);
    // Empties the table: false when it was not written.
    [[nodiscard]] bool clear();
    [[nodiscard]] bool saveSprWtb();
    [[nodiscard]] bool restoreSprWtb();
    [[nodiscard]] bool redukcWtb(const QString &source, const QString &destination, const QString &errors,
                   int codePage, char separator);
    [[nodiscard]] bool addSprWtb(const QString &file);
    [[nodiscard]] bool newSprWtb(const QString &file);

    QString wtbFn;
    BinTabDsr *wtbDsr = nullptr;
    BinFldDsr *fldDlina = nullptr;
    BinFldDsr *fldPref = nullptr;
    BinFldDsr *fldRaskl = nullptr;
    BinFldDsr *fldDop = nullptr;
    BinFldDsr *fldKart = nullptr;
    BinFldDsr *fldScan = nullptr;
    BinFldDsr *fldKlav = nullptr;
    QString lastPref;     // prefix of the row the last find matched
    int plusNdx = -1;     // stored value of "+" in the source fields

private:
    void walkLayout(const QByteArray &code, const QString &layout, TypeWDrez *rez,
                    QByteArray *weight);
};

// The weight-barcode and card table; null until start-up creates it.
extern SpravWgtBar *spravwgtbar;

#endif
