#ifndef Z7_DIRECTORIES_DKVSEARCH_H
#define Z7_DIRECTORIES_DKVSEARCH_H

#include <QByteArray>

// Goods records of the goods directory and of the Korvex link; ost receives
// the stock of the first one when stock is kept, else 0.
QByteArray findAllBarCodeDkv(const QByteArray& barcode, int* ost, int* count);
QByteArray findAllTovCodeDkv(const QByteArray& code, int* ost, int* count);

#endif
