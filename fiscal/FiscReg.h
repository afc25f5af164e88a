#ifndef Z7_FISCAL_FISCREG_H
#define Z7_FISCAL_FISCREG_H

// The one interface through which the whole program drives a fiscal register
// or a receipt printer. Every driver derives from it and overrides all 83
// operations; they are declared in the order of their numbers, and later
// drivers rely on that order, so none is ever renamed, merged or moved.

#include "tables/TypeReg.h"
#include "fiscal/FrTypeDja.h"
#include "fiscal/FrTypeDokRez.h"
#include "fiscal/FrTypeFdRekv.h"
#include "fiscal/FrTypeItogRez.h"
#include "journal/FrTypeSmenaItogi.h"
#include "fiscal/FrTypeStat.h"
#include "fiscal/TypeDopOborudDopPrnParam.h"
#include "fiscal/TypeDopOborudFrParam.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class FmtChk;
class FrRegRecord;
class JrnCurCh;
class QWidget;

// The answer of fiscGetParm: a result code and two texts.
struct FrTypeParmRez
{
    int rc = 0;
    QString text1;
    QString text2;
};

class FiscReg : public QObject
{
    Q_OBJECT
public:
    explicit FiscReg(QObject *parent = nullptr);
    ~FiscReg() override;

    [[nodiscard]] virtual int init(TypeDopOborudFrParam param) = 0;                        // 1
    [[nodiscard]] virtual int startAvtoriz() = 0;                                          // 2
    [[nodiscard]] virtual int stopAvtoriz() = 0;                                           // 3
    [[nodiscard]] virtual int term(QWidget *parent) = 0;                                   // 4
    virtual void initDopCp(FiscReg *source) = 0;                             // 5
    [[nodiscard]] virtual int setCodec(QString name) = 0;                                  // 6
    [[nodiscard]] virtual int tehnObnul(int mode, QString text) = 0;                       // 7
    virtual FrTypeStat stat(QString caller) = 0;                             // 8
    // The default body: the current status with rc and rcBak set to the code.
    virtual FrTypeStat errToStat(int rc) = 0;                                // 9
    [[nodiscard]] virtual int setTellor(int nom, QString name, bool flag) = 0;             // 10
    [[nodiscard]] virtual int openChek(int type, int sno) = 0;                             // 11
    [[nodiscard]] virtual int openNfcChek(int type) = 0;                                   // 12
    [[nodiscard]] virtual int enOpenChek() = 0;                                            // 13
    [[nodiscard]] virtual int closeChek() = 0;                                             // 14
    [[nodiscard]] virtual int closeNfcChek() = 0;                                          // 15
    [[nodiscard]] virtual int closeAnyDoc() = 0;                                           // 16
    virtual QPair<int, int> poditog(JrnCurCh *chek) = 0;                     // 17
    [[nodiscard]] virtual int testChek(JrnCurCh *chek) = 0;                                // 18
    virtual FrTypeItogRez itog(JrnCurCh *chek) = 0;                          // 19
    virtual QPair<int, int> tovChek(JrnCurCh *chek) = 0;                     // 20
    virtual QPair<int, int> povtChek(JrnCurCh *chek) = 0;                    // 21
    [[nodiscard]] virtual int otmena(JrnCurCh *chek) = 0;                                  // 22
    [[nodiscard]] virtual int djaOtkr(FrTypeDja *dja) = 0;                                 // 23
    virtual FrTypeDokRez vnes(int summa, JrnCurCh *chek) = 0;                // 24
    virtual FrTypeDokRez vipl(int summa, JrnCurCh *chek) = 0;                // 25
    [[nodiscard]] virtual int testVipl(int summa) = 0;                                     // 26
    [[nodiscard]] virtual int getNal(long long *nal) = 0;                                  // 27
    virtual FrTypeDokRez dekl(JrnCurCh *chek) = 0;                           // 28
    virtual FrTypeDokRez korr10(int kop, int summa, QString text, int n) = 0; // 29
    virtual FrTypeDokRez korr105(QString dsr, int flag) = 0;                 // 30
    [[nodiscard]] virtual int smenaOtkr(int nom, QString name, bool flag) = 0;             // 31
    virtual FrTypeDokRez xRpt(JrnCurCh *chek) = 0;                           // 32
    virtual FrTypeDokRez zRpt(JrnCurCh *chek) = 0;                           // 33
    virtual FrTypeSmenaItogi getSmenaItogi(int type, bool *flag) = 0;        // 34
    [[nodiscard]] virtual int charPerLine() = 0;                                           // 35
    [[nodiscard]] virtual int charPerBold() = 0;                                           // 36
    [[nodiscard]] virtual int printLine(QString text, int align) = 0;                      // 37
    [[nodiscard]] virtual int printBold(QString text, int align) = 0;                      // 38
    [[nodiscard]] virtual int otrezka(bool full) = 0;                                      // 39
    [[nodiscard]] virtual int progon() = 0;                                                // 40
    [[nodiscard]] virtual int waitEndPech() = 0;                                           // 41
    [[nodiscard]] virtual int setKKM(QString kkm) = 0;                                     // 42
    [[nodiscard]] virtual int setINN(QString inn) = 0;                                     // 43
    virtual QPair<int, QString> getINN() = 0;                                // 44
    [[nodiscard]] virtual int getBaudRate() = 0;                                           // 45
    [[nodiscard]] virtual int setBaudRate(int baud) = 0;                                   // 46
    virtual TypeReg getReg(QString name, bool *flag) = 0;                    // 47
    [[nodiscard]] virtual int tabToFile(QString tab) = 0;                                  // 48
    [[nodiscard]] virtual int tabFromFile(QString tab) = 0;                                // 49
    [[nodiscard]] virtual int tabNoFile(QString tab) = 0;                                  // 50
    virtual QPair<int, QString> tabProg(QString id, QWidget *parent) = 0;    // 51
    virtual QString drvName() = 0;                                           // 52
    virtual QString frName() = 0;                                            // 53
    virtual void setErrList() = 0;                                           // 54
    virtual QString getErrText(int rc) = 0;                                  // 55
    [[nodiscard]] virtual int getErr24chasa() = 0;                                         // 56
    [[nodiscard]] virtual int printEgaisKvit(JrnCurCh *chek) = 0;                          // 57
    [[nodiscard]] virtual int printQRcode(QString text) = 0;                               // 58
    [[nodiscard]] virtual int getFlFN() = 0;                                               // 59
    [[nodiscard]] virtual int testIoOFD() = 0;                                             // 60
    [[nodiscard]] virtual int getLastFdRekv(FrTypeFdRekv *rekv) = 0;                       // 61
    [[nodiscard]] virtual int getItogFr(JrnCurCh *chek) = 0;                               // 62
    [[nodiscard]] virtual int fiscRpt(QString name, QWidget *parent) = 0;                  // 63
    [[nodiscard]] virtual int fiscaliz(QString p1, QString p2, QString p3, QString p4) = 0; // 64
    [[nodiscard]] virtual int fiscRptDat(QString name, QDate from, QDate to, bool full) = 0; // 65
    [[nodiscard]] virtual int fiscRptSmen(QString name, int from, int to, bool full) = 0;  // 66
    virtual FrTypeParmRez fiscGetParm(QString name) = 0;                     // 67
    [[nodiscard]] virtual int execRptReg(FrRegRecord *rpt) = 0;                                  // 68
    [[nodiscard]] virtual int execRptPere(FrRegRecord *rpt) = 0;                                 // 69
    [[nodiscard]] virtual int getItogiReg(FrRegRecord *rpt) = 0;                                 // 70
    [[nodiscard]] virtual int rptNomDok(int nom, int n) = 0;                               // 71
    [[nodiscard]] virtual int rptArhFN(int n) = 0;                                         // 72
    [[nodiscard]] virtual int initDopPrn(TypeDopOborudDopPrnParam param) = 0;              // 73
    [[nodiscard]] virtual int printTovNfc(JrnCurCh *chek, int nom, QString title) = 0;     // 74
    virtual void setProvBumagi(int mode) = 0;                                // 75
    // The default body runs init on a copy of the parameters.
    [[nodiscard]] virtual int test(TypeDopOborudFrParam param, QString *report) = 0;       // 76
    [[nodiscard]] virtual int setNalogi() = 0;                                             // 77
    [[nodiscard]] virtual int servOper() = 0;                                              // 78
    [[nodiscard]] virtual int specOper(QString name, QString *rez) = 0;                    // 79
    [[nodiscard]] virtual int testKtn(JrnCurCh *chek, QString code, int &status, QString &msg) = 0; // 80
    virtual QString testOptKtn(QString name) = 0;                            // 81
    [[nodiscard]] virtual int testLink() = 0;                                              // 82
    virtual void setDbgParm(int bits) = 0;                                   // 83

signals:
    // The count of documents not yet sent to the data operator changed.
    void sgChangeCntFD(int cnt);

public:

    // State every driver keeps and callers read directly.
    FrTypeStat frStat;          // the driver's copy of its last status
    QString drvNameText;        // drvName(); middle word of the settings table paths
    QString frNameText;         // frName(); used in every error text
    QString serialNumber;       // "0000000000000000" counts as no register
    QString tabPrefix;          // "ФР/", "Доп. ФР/" or "Доп.принтер/"
    QString filePrefix;         // short name in file names ("frno"; "dop" in front for the additional one)
    QString firmware;
    TypeDopOborudFrParam frParam;
    int dopFlag = 0;            // 0 main register, 1 additional register
    int lastDokNom = 0;
    int lastDokType = 0;
    QString kkmNumber;
    FmtChk *fmtChk = nullptr;   // the template interpreter bound to this register
    bool flFN = false;          // fiscal mode; getFlFN()
    int fnErr = 0;              // fiscal-storage error found at init
    int tellorNom = 0;
    QString tellorName;
    QString tellorInn;
    quint16 taxSystems = 0;     // taxation-system bits registered in the register
    int ffdVersion = 0;         // 1 to 4
    QString fnNumber;
    int ofdCount = 0;           // documents not yet sent to the data operator
    int ofdFirst = 0;           // the first of them
    QDateTime ofdDateTime;      // and its date and time
    QString inn;
    QString regNumber;
    qint64 lastFd = 0;
    int lastFdInt = 0;
    quint32 fiscalSign = 0;
    QDateTime shiftStart;
    QDateTime lastDocDateTime;  // of the last fiscal document
    bool docData = false;       // the current document's data were received
    QString fnSoftVer;          // the fiscal storage's software version
    QString fnSoftType;         // and its type, as text
    int ofdStatus = 0;          // exchange status bits with the data operator
    bool ofdReading = false;    // a message for the data operator is being read
    // The marking values of the last code check: processing result (2105),
    // raw check result (2106) and check result (2005).
    int mrk2105 = 0;
    int mrk2106 = 0;
    int mrk2005 = 0;

    // ---- The JSON receipt builder ----
    // Ordinary members used by the JSON receipt drivers of the Windows build
    // (defined with them in platform/windows/jsonreceipt/); a receipt becomes
    // one JSON document handed to an outside program through a folder.
    [[nodiscard]] int setNalogiUF();
    void initSpsRaschUF();
    void initPprUF();
    void initSnoUF();
    QString getJsonObr(const QString &name);
    [[nodiscard]] int getStatFN();
    [[nodiscard]] int setError2(const QString &place, int code, const QString &text);
    [[nodiscard]] int openChekUF(int type, int extra);
    [[nodiscard]] int novRegTovar(int i, bool kra, int hasKtn, const QString &marka);
    [[nodiscard]] int addOplUF(int type, int sum);
    void setOperator();
    // 0 when the document was handed over whole, else 1232 (setError2).
    [[nodiscard]] int closeChekUF();

    QStringList jsPaymentMethods;   // by tag 1214 minus one
    QStringList jsPaymentObjects;   // by tag 1212 minus one
    QStringList jsTaxationTypes;    // by taxation system in the tax model's order
    QStringList jsVats;             // by tax number
    QString jsonObrPath;            // template folder, ending in "/"
    QString jsonChekPath;           // folder of the handed-over documents, ending in "/"
    int err2Code = 0;
    QString err2Text;
    int lastFdNom = 0;
    int sdacha = 0;                 // change of the last receipt, kopecks
    QString jsChekType, jsItems, jsPayments, jsOperator, jsTaxationType, jsChekPrint, jsTimeZone;
    QString jsAmount, jsDepartment, jsName, jsPaymentMethod, jsPaymentObject, jsPiece, jsPrice,
        jsQuantity, jsVat;
    QString jsImc, jsImcParams, jsIndustryAttribute, jsIndustryInfo;
    QString nfcItems, nfcType;
    QStringList nfcLines;
    bool nfcOpen = false;
    QString jsClientInfo;
    JrnCurCh *jsChek = nullptr;     // the receipt being built; set by the driver
    int jsFrIndex = 0;              // the register's tax-table number
    bool jsDbg = false;             // the builder's detailed debug lines
    QString jsLastFile;             // the document handed over last
    QDateTime jsStampAt;            // when valid, the closing time of the file name
    std::function<void(const QString &tmp)> jsBeforeRename;   // a document written, not yet renamed
    // The fixed fiscal-storage state the JSON drivers report (getStatFN).
    int fnPhase = 0, fnCurDoc = 0, fnDocData = 0, fnShift = 0, fnFlags = 0;
    QDateTime fnDateTime;
};

// The registers and their last stored status, kept for the whole program.
extern FiscReg *fiscReg;                        // main register; FrNo when none
extern FiscReg *dopfiscReg;                     // additional register; null when none
extern FrTypeStat lastFrStat;
extern FrTypeStat doplastFrStat;
extern int tipFr;                               // 0 with a fiscal storage, 1 receipt printer, 2 none
extern int tipFrDop;
extern TypeDopOborudFrParam curFr;
extern TypeDopOborudFrParam curDopFr;
// The additional register was brought up by the start-up.
extern bool flDopFrOk;
// An initialisation of the additional register has been started.
extern bool flDopFrInit;

// The status refresh every caller runs before it decides from a register's
// state: testLink, then, only when the link answers, stat with the caller's
// name. A failed link stores only its code into the stored status; a status
// replaces the stored one whole. Answers the stored result code; 0 without
// doing anything for an additional register that does not exist.
[[nodiscard]] int refreshFrStat(bool main, const QString &caller);

#endif
