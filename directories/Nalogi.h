#ifndef Z7_DIRECTORIES_NALOGI_H
#define Z7_DIRECTORIES_NALOGI_H

// The tax model: the VAT entries (numbers 0 to 12), the six taxation systems
// with their bits (those of tag 1055), the re-registration reasons, and the
// tax and option tables of the main (register 0) and the additional (any
// other register number) fiscal register.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;

// Result of resetTabMfr and resetTabDfr: err 0 and an empty text on success.
struct NalogiRez
{
    int err = 0;
    QString text;
};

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

    // Finds the four tables, makes sure their files are usable and fills the
    // name lists; false, with the lists left empty, at the first failure.
    [[nodiscard]] bool init();

    // ---- Taxation-system masks (Nalogi.cpp) ----
    // Numbers are 1-based (1 "Общая" ... 6 "Патентная ..."), indexes 0-based.
    int nomToBit(int nom) const;
    int bitSystNalogObl(const QString &name) const;
    int nomSystNalogObl(int bit) const;
    bool ifOdnaSystNalogObl(int mask, int *nom) const;
    QString getNamSystNalogObl(int mask) const;
    QString getNamSystNalogOblForChek(int mask) const;
    QStringList getNamsSystNalogObl(int mask) const;
    QList<int> getNomsSystNalogObl(int mask) const;
    QString getPrichReg(int code) const;

    // ---- Register tables (NalogiTab.cpp) ----
    QString getNlgFrFn(int fr) const;
    QString getOptFrFn(int fr) const;
    QString getOption(int fr, const QString &field) const;
    [[nodiscard]] int setOption(int fr, const QString &field, const QString &text);
    void dbgOption(int fr, const QString &caption);
    // The register drivers' tax set-up; virtual so that a test can record it.
    // setNalog and setNalogNlg answer 1 when the row holds the entry
    // (written, or so already), 2 when there is no tax table to hold it
    // (no file cache, no table file: nothing done), 0 when a write failed.
    [[nodiscard]] virtual int setNalog(int fr, int nomFr, int stavka, const QString &nazv);
    [[nodiscard]] virtual int setNalogNlg(int fr, int row, int nomFr, int stavka, const QString &nazv);
    // The XML copies of the register's two tables: false when they were not
    // written (the old tables then come back at the next start; told in the
    // start-up results too). True without a parameter store.
    [[nodiscard]] virtual bool setXml(int fr);
    void setSysNalogOblDflt(int fr);
    void skipSysNalogOblDflt(int fr);
    NalogiRez resetTabMfr(const QString &table);
    NalogiRez resetTabDfr(const QString &table);

    QStringList nlgNames;       // VAT entries by number
    int nlgCount = 0;
    QStringList systNames;      // long names of the taxation systems
    QStringList systNamesChek;  // their receipt names
    QList<int> systBits;
    QStringList prichRegNames;  // re-registration reasons by code (tag 1101)

    // Per register: 0 main, 1 additional.
    BinTabDsr *nlgTabDsr[2] = {nullptr, nullptr};
    BinTabDsr *nlgOptDsr[2] = {nullptr, nullptr};
    QString nlgTabFn[2];
    QString nlgOptFn[2];

    // ---- Tax of a goods line (NalogiTov.cpp) ----
    TypeChekNlg lastNlg;           // the tax the last successful look-up found
    QList<TypeChekNlg> chekNlgs;   // per-receipt sums, one entry per VAT entry

    [[nodiscard]] int getSprTovValDflt(int fr);
    QString getSprTovNazvDflt(int fr);
    [[nodiscard]] int getNlgForFr(int fr, const QString &nazv);
    QString getNazvNlgForFr(int fr, int nlgFr);
    [[nodiscard]] int getNalogFrom(int fr, int n, bool log);
    [[nodiscard]] int getTovNalog(int fr, QByteArray *line, bool log);
    int getStavka(int fr, int n) const;
    QString getNazv(int fr, int n) const;
    static QString testTovNalog(const QString &value);
    [[nodiscard]] int getNlgSum(const QString &nazv, int sum);
    void initChekNlgs(int fr);
    void addChekLastNlg();

private:
    TypeChekNlg rowNlg(int fr, int row) const;
    [[nodiscard]] static int ndx(int fr) { return fr == 0 ? 0 : 1; }
    [[nodiscard]] bool findTables(int fr);
    NalogiRez resetTab(int fr, const QString &table);
    void fillLists();
    QString nameOfMask(int mask, const QStringList &names) const;

    // Item lists handed to the options layouts; they live as long as the model.
    QList<QStringList *> snoItems;
};

extern Nalogi *nalogi;

#endif
