#ifndef Z7_DIRECTORIES_SPRAVTOV_H
#define Z7_DIRECTORIES_SPRAVTOV_H

#include <QByteArray>
#include <QObject>
#include <QString>

class BinTabDsr;

// The goods directory.
class SpravTov : public QObject
{
    Q_OBJECT
public:
    explicit SpravTov(QObject *parent = nullptr);

    BinTabDsr *tovDsr = nullptr;  // goods record layout ("Товары/Товары")
    int recLen = 0;               // goods record length
    QString tovFn;                // goods file relative to the work folder ("/dat/pkm.dbt")

    // Every goods record whose barcode / code equals the key (its text up to
    // the first zero byte, in the field's stored form), joined in file order;
    // count receives their number. place is not used.
    QByteArray findAllBarCode(const QByteArray &code, int *place, int *count);
    QByteArray findAllTovCode(const QByteArray &code, int *place, int *count);
    // The planned stock ("план.остаток") of a goods record; 0 without the field.
    int ostatokFromRecord(const QByteArray &rec);

private:
    QByteArray findAllBy(const QString &fldName, const QByteArray &code, int *count);
};

// The goods directory; null until it is loaded.
extern SpravTov *spravtov;

#endif
