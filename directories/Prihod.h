#ifndef Z7_DIRECTORIES_PRIHOD_H
#define Z7_DIRECTORIES_PRIHOD_H

#include <QByteArray>
#include <QObject>
#include <QString>

class BinFldDsr;
class BinTabDsr;

// The goods receipt: acceptance acts of deliveries counted against the
// supplier's waybill. Owns the act files of the acts folder and their record
// layout (which takes the barcode, code and price fields of the goods
// directory), the numbering of the acts and the acts list. The receipt
// window (PrihodWin) derives from it.
class Prihod : public QObject
{
    Q_OBJECT
public:
    Prihod(const QString &folder, bool *ok, QObject *parent = nullptr);
    ~Prihod() override;

    [[nodiscard]] bool init();
    [[nodiscard]] bool setDirDsr(const QString &folder);

    QString getOption(const QString &name, const QString &dflt);
    [[nodiscard]] int getLastDocNum();
    // Keeps the last act number in the options, on the disk before the
    // answer: false when not written.
    [[nodiscard]] bool setLastDocNum(int n);
    // The file name of the next act, its number kept; empty (with the last
    // message) when the number could not be kept.
    QString getNextPrhFn();
    QString getPrhFn(int row);
    static QString prhFnFromNomDoc(int n);
    [[nodiscard]] static int nomdocFromPrhFn(const QString &name);
    [[nodiscard]] int getNomDoc(int row);
    // False when the acts list was not written.
    [[nodiscard]] bool setNomDoc(int row, int number);
    [[nodiscard]] bool isPrhAkt(int number);
    // The acts-list row of the act, -1 when not listed.
    [[nodiscard]] int aktRow(int number);
    // The act file's number of records.
    [[nodiscard]] int aktSize(int number) const;
    QByteArray crePrhAktiRec(int number);
    // Adds a row for each act file not listed and brings the "размер" of
    // the listed ones up to date; false (with the last message) when the
    // list was not written.
    [[nodiscard]] bool crePrhAkti();

    // Makes the act file of the acts folder the current one, created with
    // its default records when missing; false (with the last message) when
    // it cannot be read or created.
    [[nodiscard]] bool setFile(const QString &name);
    void crePrhRec(int counted, int amount, int waybill);

    void close() {}
    void lastMsg(int isError, const QString &text);
    QString getLastMsg() const { return msgs; }

    // ---- State ----
    QString aktiFn;                 // the acts list, relative to the work folder
    BinTabDsr *aktiDsr = nullptr;
    BinTabDsr *aktDsr = nullptr;    // the act layout, laid out over the goods fields
    BinFldDsr *barcodeFld = nullptr;
    BinFldDsr *kodFld = nullptr;
    BinFldDsr *nameFld = nullptr;
    BinFldDsr *cenaFld = nullptr;
    BinFldDsr *fSumFld = nullptr;
    BinFldDsr *fKolFld = nullptr;
    BinFldDsr *tKolFld = nullptr;
    BinFldDsr *rKolFld = nullptr;
    QString optFn;
    QString dir;                    // the acts folder, ending with "/"
    QString prhFn;                  // the current act file's name
    QString prhFfn;                 // and its full path
    BinTabDsr *optDsr = nullptr;
    int prhRow = -1;                // row of the current line in the act
    bool confirmInput = false;
    QByteArray prhRec;              // the current act line
    BinFldDsr *nomDocFld = nullptr;
    BinFldDsr *razmerFld = nullptr;
    QString msgs;

signals:
    void enter();
    void esc();
};

#endif
