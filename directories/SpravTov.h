#ifndef Z7_DIRECTORIES_SPRAVTOV_H
#define Z7_DIRECTORIES_SPRAVTOV_H

#include <QByteArray>
#include <QObject>
#include <QString>

class BinTabDsr;
class QByteArray;

// The goods directory.
class SpravTov : public QObject
{
    Q_OBJECT
public:
    explicit SpravTov(QObject *parent = nullptr);
    // Loads the goods directory at start-up; true on success.
    bool init();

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
    // Whether the goods layout has the planned-stock field "план.остаток"
    // (without it there is no stock accounting).
    bool isPlanOst() const;
    // The department ("отдел") of a goods record; 0 without the field.
    int otdelFromRecord(QByteArray *rec) const;
    // The layout has the marking-attribute field "мпризнак" and the goods
    // option "использовать поле 'мпризнак'" is on.
    bool ifMPriznak() const;
    // Measure code of a measure name: "шт." 0, "кг" 11, "л" 41, others 0.
    static int tag2108FromName(const QString &name);
    // Looks in a bracketed, comma-separated list ("[18+,...]") for the first
    // entry that starts with the prefix; the entry goes to *found.
    static bool mpFromText(const QString &text, const QString &prefix, QString *found);

    // The goods key ("учётный атрибут"): 0 barcode, 1 code, 2 barcode then
    // code, 3 code then barcode; with raznCeny the price is the last
    // criterion. Fields are compared as raw bytes; a layout without a
    // barcode field counts every barcode as equal.
    int uchetAttrMode = 1;
    bool raznCeny = false;
    // The goods-report layout "j_tovrpt" (goods record in "товар", then
    // "сумма" and "количество"); null when there is none.
    BinTabDsr *tovRptDsr = nullptr;

    // Comparisons of two goods records by the goods key; the pointer forms
    // point at goods records inside larger buffers.
    bool eqUchetAttr(QByteArray *a, QByteArray *b) const;
    bool ltUchetAttr(const char *a, const char *b) const;
    int cmpUchetAttr(const char *a, const char *b) const;

private:
    QByteArray findAllBy(const QString &fldName, const QByteArray &code, int *count);
};

// The goods directory; null until it is loaded.
extern SpravTov *spravtov;

#endif
