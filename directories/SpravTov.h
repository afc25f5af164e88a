#ifndef Z7_DIRECTORIES_SPRAVTOV_H
#define Z7_DIRECTORIES_SPRAVTOV_H

#include <QByteArray>
#include <QObject>
#include <QList>
#include <QString>
#include <QStringList>

class BinTabDsr;
class QByteArray;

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

    // ---- Layout facts the journal reads ----
    // Maximum digits of "код" (the goods code length).
    int kodMaxLen = 0;
    // Positions and names of the layout's text-type fields.
    QList<int> textFldNdx;
    QStringList textFldNames;
    // The field configuration in the back-office form (pairs of field code
    // and width, 00 00, FF FF, barcode and code lengths, record length).
    QByteArray kst;
    // Back-office field codes: index -> field name in upper case.
    QStringList kstNames;

    // Fills kstNames.
    void kfgToKstJrnInit();
    // kst, as the KST record of a shift journal stores it.
    QByteArray kstToJrn() const { return kst; }
    // Readable form of field-configuration bytes and its parsing back.
    QString kstToReadable(QByteArray &bytes);
    QByteArray kstFromReadable(QString &text, const QString &sep);
    // A named field of a goods record as an integer or as text in a format.
    int getIntFromRecord(QByteArray rec, const QString &fldName);
    QString getReprFromRecord(QByteArray rec, const QString &fldName, const QString &fmt);

    // The free-price pseudo-goods: code cenaKod and barcode cenaBarcode.
    int cenaKod = 0;
    QString cenaBarcode = QStringLiteral("0");
    bool isCena(QByteArray rec);
    int cenaFromRecord(QByteArray rec);
    // Departments and groups: layouts and files (either may be missing).
    BinTabDsr *otdDsr = nullptr;
    QString otdFn;
    BinTabDsr *grpDsr = nullptr;
    QString grpFn;
    // The taxation system (item index) of a department or a group; -1 when
    // there is no such row (for a department also with an additional register).
    int getOtdNomSystNalog(int number);
    int getGrpNomSystNalog(int number);
    // ---- end of the journal's layout facts ----

private:
    QByteArray findAllBy(const QString &fldName, const QByteArray &code, int *count);
};

// The goods directory; null until it is loaded.
extern SpravTov *spravtov;

#endif
