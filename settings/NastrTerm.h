#ifndef Z7_SETTINGS_NASTRTERM_H
#define Z7_SETTINGS_NASTRTERM_H

// Typed access to the terminal settings: the single-row and multi-row tables of
// the directory "Настройки ККТ/". Every setting is read from its table file at
// each call, so an edit in the table editor is seen at the next read; only the
// few derived values below are kept, and resetTab() refreshes them.

#include "common/Globals.h"
#include "common/ParaXY.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class BinTabDsr;
class QWidget;
class XmlNamRel;
class XmlTabDsr;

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

    [[nodiscard]] bool init();
    NastrTermRez resetTab(const QString &name);
    void initDbgOption();
    void getReports(QStringList *list) const;

    // Generic readers (row 0 of one table, by field name).
    QString getOption(const QString &fld) const;
    bool getBoolOption(const QString &fld) const;
    int getIntOption(const QString &fld) const;
    qint64 getInt64Option(const QString &fld) const;
    // Stays while "Опции" holds what it held (FileKesh::copyVersion); 0: read anew.
    quint64 optionsVersion() const;
    int getDetInt(const QString &fld, int dflt) const;
    QString getDetStr(const QString &fld, const QString &dflt) const;
    int getZnakOkr(const QString &fld, int dflt) const;
    int getTipOkr(const QString &fld, int dflt) const;
    QString getOkrOpt(const QString &fld) const;
    [[nodiscard]] int getUtcInt(int unused = 0);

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
    QString vibToRptFr(int vibor) const;
    int viborCdn() const;
    int viborPp() const;
    int viborDJa() const;
    bool testDJa() const;
    QString getDvaFrOpt(const QString &fld) const;
    void setTempFr(const QString &vibor) { tempFr = vibor; }
    void resetTempFr() { tempFr.clear(); }
    bool testTempFr() const { return !tempFr.isEmpty(); }

    // Choice of the register and of the bank terminal (NastrTermDvaFr.cpp):
    // the two-register and two-pinpad commands offered as extra reports.
    // execReport answers 4 for a name that is not one of them, 0 when done
    // or nothing was to change, else the refusal's code; the text for the
    // operator is then in getLastMsg.
    [[nodiscard]] int execReport(const QString &name, QWidget *parent);
    QString getLastMsg() const { return lastMsgTxt; }
    void lastMsg(int level, const QString &text);
    [[nodiscard]] int rptFr(int index, QWidget *parent);
    [[nodiscard]] int rptPp(int index, QWidget *parent);
    [[nodiscard]] bool setTekFr(const QString &vibor);
    [[nodiscard]] bool setTekPp(const QString &vibor);
    [[nodiscard]] bool testZrptFr();
    [[nodiscard]] int testOsnFr();
    [[nodiscard]] int testDopFr();
    QString getTellorForOPL(int n) const;
    QString lastMsgTxt;
    // The start-up's bring-up of the additional register: 0 or an error code
    // with its message in *msg. Installed by the start-up.
    std::function<int(QString *msg)> dopFrInitHook;
    // The clock check of a register against the terminal with the status
    // date and time (false: the additional register). Installed by the
    // login window.
    std::function<void(const QDateTime &frTime, bool main)> synhFrToTermHook;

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
    [[nodiscard]] static int sumOkr(int summa, int znak, int tip);
    int itogOkr(int summa) const;
    int itogOkrDoRub(int summa) const;
    // The cash due of a receipt under the rounding to roubles: a total that
    // the rounding would take to nothing stays as it is.
    int itogOkrNal(int summa) const;
    int rezOkr(int summa) const;
    [[nodiscard]] static int genOkr(int summa) { return summa; }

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

    // Function keys (NastrTermFk.cpp). A key is named by the desk as "FK"
    // and two digits, the row "Ф" and the same digits.
    [[nodiscard]] bool initFkDsr();
    [[nodiscard]] bool initFkFn();
    [[nodiscard]] bool dopInitFk();
    NastrTermRez resetTabFk(const QString &name);
    NastrTermRez resetFk();
    [[nodiscard]] bool setKasFkKiRepr(BinTabDsr *dsr);
    QString getFkName(const QString &key) const;
    int getFkWidth(const QString &key) const;
    int getFkHeight(const QString &key) const;
    QString getFkIcon(const QString &key) const;
    int getFkPointSize(const QString &key) const;
    int getFkPointSize() const;
    QString getFkStyle(const QString &key) const;
    QStringList *getFkListPk(const QString &key) const;
    bool getFkRazm() const;
    int getFkRows() const;
    QString getKasFkStyle(const QString &id, const QString &fn, const QString &tabStyle,
                          const QString &tabCt, const QString &tabBg) const;
    QStringList *getKasFkListPk(const QString &id, const QString &fn, const QStringList &names,
                                const QStringList &values) const;
    QString getPkRepr(const QString &word) const;
    QString clrNameToVal(const QString &name) const;
    QByteArray getFkBa(const QString &id) const;

    // Cashier keyboard from the standard layout (NastrTermKk.cpp).
    NastrTermRez getKasStdAttr(bool read);
    [[nodiscard]] bool setKkParm(bool osn);
    void setEnumItemsKasKlav(bool osn);
    NastrTermRez creKasPoStd(bool osn);
    NastrTermRez creKasFunkPoStd(bool osn);
    // Writes the cashier key codes "к1".."к16" of the row: the first field
    // not written, empty when all were.
    QString creKasFunkPk(int row, const QString &pk);
    NastrTermRez resetTabKas(const QString &name);
    QPair<int, int> getKasCxR(const QString &fnOptions) const;
    QString getKkRepr(const ParaXY &xy, const QString &fld) const;
    QString getKkStyle(const ParaXY &xy, bool osn) const;
    QString getKkCt(const ParaXY &xy, bool osn) const;
    QString getKkBg(const ParaXY &xy, bool osn) const;
    QString getKkName(const ParaXY &xy, bool osn) const;
    QString getKkIcon(const ParaXY &xy, bool osn) const;
    int getKkWidth(const ParaXY &xy, bool osn) const;
    int getKkHeight(const ParaXY &xy, bool osn) const;
    int getKkPointSize(const ParaXY &xy, bool osn) const;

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

    // Function keys and the cashier keyboard.
    BinTabDsr *dsrFkOpt = nullptr;
    BinTabDsr *dsrKkOpt = nullptr;
    QString fnFkOpt;
    QString fnKkOpt;
    int fkRyadov = 1;
    QStringList kasStyleNames;
    QStringList clrNames;
    QStringList clrValues;
    QString fkStyle;
    QString fkCt;
    QString fkBg;
    int fkPointSizeDflt = 16;
    int kkPointSizeDflt = 16;
    XmlNamRel *relPk = nullptr;
    QStringList pkNames;
    QStringList pkValues;
    BinTabDsr *dsrFkFunk = nullptr;
    BinTabDsr *dsrKkFunk = nullptr;
    QString fnFkFunk;
    QString fnKkFunk;

    QString fnKkCurFunk;
    QString fnKkCurOpt;
    QString kkCurName;
    XmlTabDsr *kbKkCur = nullptr;
    BinTabDsr *dsrKkCur = nullptr;
    int kkCurCols = 0;
    int kkCurRows = 0;
    int kkCurFs = 0;
    ParaXY kkStdLvu;
    ParaXY kkStdKbf;
    ParaXY kkStdKwh;
    ParaXY kkStdKsp;
    int kkStdWidth = 0;
    int kkStdHeight = 0;
    int kkStdFs = 0;
    QStringList kkKeyIds;
    XmlTabDsr *kbKkStd = nullptr;

private:
    // The text of a field of a table file, empty without the file or field.
    static QString fileRepr(const QString &fn, int row, const QString &fld);
    // The row of a function key ("FK" and two digits) in the functions file,
    // -1 when there is none.
    int fkRow(const QString &key) const;
    int kkRow(const ParaXY &xy) const;

    // The texts of "Опции" read since its copy got the number optsVersion:
    // the desk asks for some seven of them at each scan.
    mutable QHash<QString, QString> opts;
    mutable quint64 optsVersion = 0;
};

extern NastrTerm *nastrterm;

#endif
