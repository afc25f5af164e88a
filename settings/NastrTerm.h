#ifndef Z7_SETTINGS_NASTRTERM_H
#define Z7_SETTINGS_NASTRTERM_H

// Typed access to the terminal settings: the single-row and multi-row tables of
// the directory "Настройки ККТ/". Every setting is read from its table file at
// each call, so an edit in the table editor is seen at the next read; only the
// few derived values below are kept, and resetTab() refreshes them.

#include "common/Globals.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;

// Result of resetTab(): code 0 success, 1 failure, and the message.
struct NastrTermRez {
    int code = 0;
    QString msg;
};

class NastrTerm : public QObject
{
    Q_OBJECT
public:
    explicit NastrTerm(QObject *parent = nullptr);
    ~NastrTerm() override;

    bool init();
    NastrTermRez resetTab(const QString &name);
    void initDbgOption();
    void getReports(QStringList *list) const;

    // Generic readers (row 0 of one table, by field name).
    QString getOption(const QString &fld) const;
    bool getBoolOption(const QString &fld) const;
    int getIntOption(const QString &fld) const;
    qint64 getInt64Option(const QString &fld) const;
    int getDetInt(const QString &fld, int dflt) const;
    QString getDetStr(const QString &fld, const QString &dflt) const;
    int getZnakOkr(const QString &fld, int dflt) const;
    int getTipOkr(const QString &fld, int dflt) const;
    QString getOkrOpt(const QString &fld) const;
    int getUtcInt(int unused = 0);

    // Options of "Опции".
    bool obzVvodSummi() const;
    bool zaprAdrTelPok() const;
    bool zaprChekPrint() const;
    bool avtOtmNulChek() const;
    bool prdVSpkp() const;
    bool printRegChek() const;
    int regChekaItogom() const { return 1; }
    bool regTovPoKol() const;
    bool grupPriPech() const;
    bool cenaVSotdel() const;
    bool vichSkdPoPi() const;
    bool vvodKmdTxt() const;
    QString poiskTov() const;
    bool printTovNazv() const;
    QString getTovNazvDflt() const;
    int getTag2108Dflt() const;
    int whenPred18plus() const;
    bool pred18plus(QByteArray *tovRec) const;
    int delay18plus() const;
    bool otkrDjaNal() const;
    int maxSumOtkrCen() const;

    // Stock options of "Остатки".
    bool uchetOst() const;
    bool prdPriOtrOst() const;
    bool ostPriVzv() const;
    bool sprPriOst() const;

    // Two registers.
    int viborFr() const;
    // Stores the register choice in "выбор ФР" and writes the table's XML
    // copy; false when either fails.
    bool setTekFr(const QString &choice);
    QString vibToRptFr(int vibor) const;
    int viborCdn() const;
    int viborPp() const;
    int viborDJa() const;
    bool testDJa() const;
    QString getDvaFrOpt(const QString &fld) const;
    void setTempFr(const QString &vibor) { tempFr = vibor; }
    void resetTempFr() { tempFr.clear(); }
    bool testTempFr() const { return !tempFr.isEmpty(); }

    // Deferred receipts and the application area.
    QString getOgc(const QString &fld) const;
    QString getSfp(const QString &fld) const;
    bool getSfpMag() const;
    bool getSfpBar() const;
    bool getSfpSlf() const;
    bool getEgaisPrd() const;
    bool isEgaisPrd() const { return getEgaisPrd(); }
    bool getEgaisDoc() const;
    bool isEgaisDoc() const { return getEgaisDoc(); }
    bool isEgaisSup() const;
    bool isKtn() const;
    bool isFfd12() const;
    bool isNds57() const;
    bool isNds22() const;
    bool isVneshChek() const;
    bool isSubChek() const;
    bool isDvaPp() const;

    // Rounding of amounts in minor currency units.
    static int sumOkr(int summa, int znak, int tip);
    int itogOkr(int summa) const;
    int itogOkrDoRub(int summa) const;
    int rezOkr(int summa) const;
    static int genOkr(int summa) { return summa; }

    // Payment kinds and automatic printing.
    bool getKreKrtOpt(int nomOpl, int tipChek, int *kolChekov, bool *podtv, bool *nefisk,
                      bool *vChekFr, bool *otrezka = nullptr) const;
    bool getBonKrtOpt(int nomOpl, int tipChek) const;
    bool getSbpOpt(int nomOpl, int tipChek) const;
    bool getApcOpt(int tipChek, int *povtor, int *tovarn, bool *podtv) const;
    int getBonOpl() const;
    int getSbpOpl() const;
    QString getChekForOPL2() const;
    QString getChekForOPL4() const;
    int getPointSizeFor1() const;
    int getPointSizeFor0() const;
    void initKreKrt();
    void initApc();

signals:
    void snSetFr(int vibor);

public:
    BinTabDsr *dsrRekvOrg = nullptr;  QString fnRekvOrg;
    BinTabDsr *dsrNomKkm = nullptr;   QString fnNomKkm;
    BinTabDsr *dsrOpt = nullptr;      QString fnOpt;
    BinTabDsr *dsrOst = nullptr;      QString fnOst;
    BinTabDsr *dsrDvaFr = nullptr;    QString fnDvaFr;
    BinTabDsr *dsrOkr = nullptr;      QString fnOkr;
    BinTabDsr *dsrDet = nullptr;      QString fnDet;
    BinTabDsr *dsrUtc = nullptr;      QString fnUtc;
    BinTabDsr *dsrKreKrt = nullptr;   QString fnKreKrt;
    BinTabDsr *dsrBonKrt = nullptr;   QString fnBonKrt;
    BinTabDsr *dsrSbp = nullptr;      QString fnSbp;
    BinTabDsr *dsrOgc = nullptr;      QString fnOgc;
    BinTabDsr *dsrSfp = nullptr;      QString fnSfp;
    BinTabDsr *dsrAvtPrn = nullptr;   QString fnAvtPrn;
    BinTabDsr *dsrOptSa = nullptr;    QString fnOptSa;

    QString adresOrg;
    QString naimOrg;
    QString innOrg;
    QString kppOrg;
    QString nomKkm2;
    QString nomKkm;
    int itogZnakOkr = 0;
    int itogTipOkr = 0;
    // The integer that stands for one whole unit of quantity:
    // 10 to the power of the quantity decimal places (both hold the same).
    int kolvoMnog = 1000;
    int kolvoDel = 1000;
    QList<int> *otdel18plus = nullptr;
    QString poiskKod, poiskShtrihkod, poiskKodShtrihkod, poiskShtrihkodKod;
    QList<int> *otdelDopFr = nullptr;
    QList<int> tipChekKrt;
    QList<int> nomOplKrt;
    QList<int> beznalOpl;
    QList<int> tipChekApc;
    QString tempFr;
    QStringList rptDvaFr;
    QStringList vibFrTxt;
    QStringList rptDvaPp;
    QStringList vibPpTxt;
};

extern NastrTerm *nastrterm;

#endif
