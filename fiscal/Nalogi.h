#ifndef Z7_FISCAL_NALOGI_H
#define Z7_FISCAL_NALOGI_H

// The tax model: the VAT entries (numbers 0 to 12), the six taxation systems
// with their bits (those of tag 1055), the re-registration reasons, and the
// tax and option tables of the main (register 0) and the additional (any
// other register number) fiscal register.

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

class Nalogi : public QObject
{
    Q_OBJECT
public:
    explicit Nalogi(QObject *parent = nullptr);

    // Finds the four tables, makes sure their files are usable and fills the
    // name lists; false, with the lists left empty, at the first failure.
    bool init();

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
    int setOption(int fr, const QString &field, const QString &text);
    void dbgOption(int fr, const QString &caption);
    int setNalog(int fr, int nomFr, int stavka, const QString &nazv);
    int setNalogNlg(int fr, int row, int nomFr, int stavka, const QString &nazv);
    void setXml(int fr);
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

private:
    static int ndx(int fr) { return fr == 0 ? 0 : 1; }
    bool findTables(int fr);
    NalogiRez resetTab(int fr, const QString &table);
    void fillLists();
    QString nameOfMask(int mask, const QStringList &names) const;

    // Item lists handed to the options layouts; they live as long as the model.
    QList<QStringList *> snoItems;
};

extern Nalogi *nalogi;

#endif
