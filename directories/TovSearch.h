#ifndef Z7_DIRECTORIES_TOVSEARCH_H
#define Z7_DIRECTORIES_TOVSEARCH_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoreApplication>

// The goods look-up of the goods-entry windows (the goods receipt and the
// inventory count), one rule for both: what was entered is looked up by the
// terminal's search mode ("код", "штрихкод", "код;штрихкод",
// "штрихкод;код"), a text too long for a code only as a barcode.
class TovSearch
{
public:
    enum Key { ByCode, ByBarcode };
    // The keys to try, in order; none for a mode it does not know. Without
    // a code text only the barcode.
    static QList<Key> order(const QString &mode, bool haveCode);
    // The goods-directory record of the entry (*found its count, 0 none);
    // goods the directory does not know may be known to the Korvex link's
    // units of measure, when a code was entered.
    static QByteArray inDirectory(const QString &mode, const QByteArray &entered, const QByteArray &codeText,
                                  int *found);
    // The weight-barcode test of an entry too long for a goods code: a
    // weight barcode gives its goods code (in *entered, and in *codeText
    // when short enough) and its weight (*weight, -1 without one). A weight
    // in the barcode after a quantity was given, or none without one, is
    // refused: false with the reason in *error, its texts beginning with
    // what ("Инвентаризация товара", ...).
    [[nodiscard]] static bool weightBarcode(QByteArray *entered, QByteArray *codeText, bool qtyGiven, const QString &what,
                              int *weight, QString *error);
};

#endif
