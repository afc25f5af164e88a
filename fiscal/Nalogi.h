#ifndef Z7_FISCAL_NALOGI_H
#define Z7_FISCAL_NALOGI_H

// The tax model: the VAT entries and taxation systems, the tax and option
// tables of the main (0) and the additional (any other index) fiscal
// register, and the tax of a goods line on each register.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;

// One tax as the model hands it out.
struct TypeChekNlg {
    int nlgFr = -1;   // the register's tax number; -1 in an accumulator entry no line reached
    int stavka = 0;   // rate, hundredths of a percent
    int sum = 0;      // tax amount, kopecks
    QString nazv;     // VAT name, one of nlgNames
};

class Nalogi : public QObject
{
    Q_OBJECT
public:
    explicit Nalogi(QObject *parent = nullptr);

    // ---- Vocabulary ----
    QStringList nlgNames;   // the VAT entries by VAT number (0 the register's default)
    int nlgCount = 0;
    QList<int> systBits;    // bit of each taxation system by 0-based index

    // Bit of a taxation system by its 1-based number; 0 for any other number.
    int nomToBit(int nom) const;
    // The mask is exactly one system's bit; *nom gets its 1-based number.
    bool ifOdnaSystNalogObl(int mask, int *nom) const;

    // ---- Register tables, index 0 the main register, 1 the additional ----
    BinTabDsr *nlgTabDsr[2] = {nullptr, nullptr};
    BinTabDsr *nlgOptDsr[2] = {nullptr, nullptr};
    QString nlgTabFn[2];
    QString nlgOptFn[2];

    QString getNlgFrFn(int fr) const { return nlgTabFn[fr == 0 ? 0 : 1]; }
    QString getOptFrFn(int fr) const { return nlgOptFn[fr == 0 ? 0 : 1]; }
    // Text of a field of the register's options row.
    QString getOption(int fr, const QString &fld) const;
    // Writes the text into the options row when it differs; 0 on failure.
    int setOption(int fr, const QString &fld, const QString &text);

    // ---- Tax of a goods line (NalogiTov.cpp) ----
    TypeChekNlg lastNlg;           // the tax the last successful look-up found
    QList<TypeChekNlg> chekNlgs;   // per-receipt sums, one entry per VAT entry

    int getSprTovValDflt(int fr);
    QString getSprTovNazvDflt(int fr);
    int getNlgForFr(int fr, const QString &nazv);
    QString getNazvNlgForFr(int fr, int nlgFr);
    int getNalogFrom(int fr, int n, bool log);
    int getTovNalog(int fr, QByteArray *line, bool log);
    int getStavka(int fr, int n) const;
    QString getNazv(int fr, int n) const;
    static QString testTovNalog(const QString &value);
    int getNlgSum(const QString &nazv, int sum);
    void initChekNlgs(int fr);
    void addChekLastNlg();

private:
    TypeChekNlg rowNlg(int fr, int row) const;
};

extern Nalogi *nalogi;

#endif
