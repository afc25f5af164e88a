#ifndef Z7_PLATFORM_WINDOWS_VIKIPRINT_FRVIKIPRINT_H
#define Z7_PLATFORM_WINDOWS_VIKIPRINT_FRVIKIPRINT_H

// The driver of VikiPrint registers driven through the makers' library
// PiritLib (model "ВикиПринт_DRV-ФР", main or additional register). It
// reaches the device only through PiritLib::current(). Members are spread
// by concern: FrVikiPrint.cpp (construction, parameters, operations without
// the device, tables), FrVikiPrintInit.cpp (start-up, connection test,
// clock), FrVikiPrintAns.cpp (answer reader, error texts),
// FrVikiPrintStat.cpp (status and device information), FrVikiPrintSmena.cpp
// (shift, reports, counters).

#include "fiscal/FiscReg.h"
#include "fiscal/TypeTabListItem.h"
#include "platform/windows/vikiprint/PiritLib.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class BinTabDsr;
class XmlTabDsr;

class FrVikiPrint : public FiscReg
{
    Q_OBJECT
public:
    // Codes of this driver (texts in the error table "frvikiprintdrv.err").
    enum {
        RcText = 200,           // the text is already in the error text
        RcNoLink = 201,         // the register does not answer
        RcNoMoney = 211,        // not enough cash for the payout
        RcFormat = 216,         // the receipt templates did not load
        RcInterface = 234,      // an interface other than COM
        RcSmenaClosed = 235,    // Z report with the shift closed
        RcMark = 238,           // the register did not confirm a mark; text kept
        RcNotSupported = 239,   // an operation this driver does not provide
        Rc24Hours = 208,        // the shift is open longer than 24 hours
        RcNoDsr = 501,          // a table description is missing
        RcNoFile = 503          // a table has no file
    };

    explicit FrVikiPrint(QObject *parent = nullptr);
    ~FrVikiPrint() override;

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;                        // 1
    [[nodiscard]] int startAvtoriz() override;                                          // 2
    [[nodiscard]] int stopAvtoriz() override;                                           // 3
    [[nodiscard]] int term(QWidget *parent) override;                                   // 4
    void initDopCp(FiscReg *source) override;                             // 5
    [[nodiscard]] int setCodec(QString name) override;                                  // 6
    [[nodiscard]] int tehnObnul(int mode, QString text) override;                       // 7
    FrTypeStat stat(QString caller) override;                             // 8
    FrTypeStat errToStat(int rc) override;                                // 9
    [[nodiscard]] int setTellor(int nom, QString name, bool flag) override;             // 10
    [[nodiscard]] int openChek(int type, int sno) override;                             // 11
    [[nodiscard]] int openNfcChek(int type) override;                                   // 12
    [[nodiscard]] int enOpenChek() override;                                            // 13
    [[nodiscard]] int closeChek() override;                                             // 14
    [[nodiscard]] int closeNfcChek() override;                                          // 15
    [[nodiscard]] int closeAnyDoc() override;                                           // 16
    QPair<int, int> poditog(JrnCurCh *chek) override;                     // 17
    [[nodiscard]] int testChek(JrnCurCh *chek) override;                                // 18
    FrTypeItogRez itog(JrnCurCh *chek) override;                          // 19
    QPair<int, int> tovChek(JrnCurCh *chek) override;                     // 20
    QPair<int, int> povtChek(JrnCurCh *chek) override;                    // 21
    [[nodiscard]] int otmena(JrnCurCh *chek) override;                                  // 22
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;                                 // 23
    FrTypeDokRez vnes(int summa, JrnCurCh *chek) override;                // 24
    FrTypeDokRez vipl(int summa, JrnCurCh *chek) override;                // 25
    [[nodiscard]] int testVipl(int summa) override;                                     // 26
    [[nodiscard]] int getNal(long long *nal) override;                                  // 27
    FrTypeDokRez dekl(JrnCurCh *chek) override;                           // 28
    FrTypeDokRez korr10(int kop, int summa, QString text, int n) override; // 29
    FrTypeDokRez korr105(QString dsr, int flag) override;                 // 30
    [[nodiscard]] int smenaOtkr(int nom, QString name, bool flag) override;             // 31
    FrTypeDokRez xRpt(JrnCurCh *chek) override;                           // 32
    FrTypeDokRez zRpt(JrnCurCh *chek) override;                           // 33
    FrTypeSmenaItogi getSmenaItogi(int type, bool *flag) override;        // 34
    [[nodiscard]] int charPerLine() override;                                           // 35
    [[nodiscard]] int charPerBold() override;                                           // 36
    [[nodiscard]] int printLine(QString text, int align) override;                      // 37
    [[nodiscard]] int printBold(QString text, int align) override;                      // 38
    [[nodiscard]] int otrezka(bool full) override;                                      // 39
    [[nodiscard]] int progon() override;                                                // 40
    [[nodiscard]] int waitEndPech() override;                                           // 41
    [[nodiscard]] int setKKM(QString kkm) override;                                     // 42
    [[nodiscard]] int setINN(QString innText) override;                                 // 43
    QPair<int, QString> getINN() override;                                // 44
    [[nodiscard]] int getBaudRate() override;                                           // 45
    [[nodiscard]] int setBaudRate(int baud) override;                                   // 46
    TypeReg getReg(QString name, bool *flag) override;                    // 47
    [[nodiscard]] int tabToFile(QString tab) override;                                  // 48
    [[nodiscard]] int tabFromFile(QString tab) override;                                // 49
    [[nodiscard]] int tabNoFile(QString tab) override;                                  // 50
    QPair<int, QString> tabProg(QString id, QWidget *parent) override;    // 51
    QString drvName() override;                                           // 52
    QString frName() override;                                            // 53
    void setErrList() override;                                           // 54
    QString getErrText(int rc) override;                                  // 55
    [[nodiscard]] int getErr24chasa() override;                                         // 56
    [[nodiscard]] int printEgaisKvit(JrnCurCh *chek) override;                          // 57
    [[nodiscard]] int printQRcode(QString text) override;                               // 58
    [[nodiscard]] int getFlFN() override;                                               // 59
    [[nodiscard]] int testIoOFD() override;                                             // 60
    [[nodiscard]] int getLastFdRekv(FrTypeFdRekv *rekv) override;                       // 61
    [[nodiscard]] int getItogFr(JrnCurCh *chek) override;                               // 62
    [[nodiscard]] int fiscRpt(QString name, QWidget *parent) override;                  // 63
    [[nodiscard]] int fiscaliz(QString p1, QString p2, QString p3, QString p4) override; // 64
    [[nodiscard]] int fiscRptDat(QString name, QDate from, QDate to, bool full) override; // 65
    [[nodiscard]] int fiscRptSmen(QString name, int from, int to, bool full) override;  // 66
    FrTypeParmRez fiscGetParm(QString name) override;                     // 67
    [[nodiscard]] int execRptReg(FrRegRecord *rpt) override;                                  // 68
    [[nodiscard]] int execRptPere(FrRegRecord *rpt) override;                                 // 69
    [[nodiscard]] int getItogiReg(FrRegRecord *rpt) override;                                 // 70
    [[nodiscard]] int rptNomDok(int nom, int n) override;                               // 71
    [[nodiscard]] int rptArhFN(int n) override;                                         // 72
    [[nodiscard]] int initDopPrn(TypeDopOborudDopPrnParam param) override;              // 73
    [[nodiscard]] int printTovNfc(JrnCurCh *chek, int nom, QString title) override;     // 74
    void setProvBumagi(int mode) override;                                // 75
    [[nodiscard]] int test(TypeDopOborudFrParam param, QString *report) override;       // 76
    [[nodiscard]] int setNalogi() override;                                             // 77
    [[nodiscard]] int servOper() override;                                              // 78
    [[nodiscard]] int specOper(QString name, QString *rez) override;                    // 79
    [[nodiscard]] int testKtn(JrnCurCh *chek, QString code, int &status, QString &msg) override; // 80
    QString testOptKtn(QString name) override;                            // 81
    [[nodiscard]] int testLink() override;                                              // 82
    void setDbgParm(int bits) override;                                   // 83

    // --- parameters and tables (FrVikiPrint.cpp)
    void setFrParam(const TypeDopOborudFrParam &p);
    void creRegs();
    // Virtual so that a test can lose a table of the list.
    virtual QPair<int, XmlTabDsr *> getTabs(const QString &folder);

    // --- the register's tables, service programs, taxes (FrVikiPrintTab.cpp)
    [[nodiscard]] int getTable(int table, int index);
    [[nodiscard]] int getTableInt(int table, int index, int *value);
    [[nodiscard]] int getTableString(int table, int index, QString *value);
    [[nodiscard]] int tabToFileDsrFn(BinTabDsr *dsr, const QString &file);
    [[nodiscard]] int tabToFileDsrFnTB4041(BinTabDsr *dsr, const QString &file);

    // --- documents, text, copies and cash (FrVikiPrintDoc.cpp)
    [[nodiscard]] int printLineRekv(const QString &text, int align);
    [[nodiscard]] int printBoldRekv(const QString &text, int align);
    [[nodiscard]] int vnesvipl(int type, int summa, FrTypeDokRez *rez);
    [[nodiscard]] int getLastCheck();
    // The fiscal sign of the answer's field k; 0 and not read when no number.
    void takeChekSign(int k);

    // --- goods positions (FrVikiPrintTov.cpp)
    [[nodiscard]] int regTovar(int line, int pos, bool alk, int ktnKind, const QString &ktn);
    [[nodiscard]] int setDopRekvForTov(int line, const QString &ktn);
    // The register's check of a position's mark with the marking authority:
    // 0 (accepted, or sold unmarked) or 238.
    [[nodiscard]] int testMrkForTov(int line, int pos, const QString &ktn);
    [[nodiscard]] int testMrk(const QString &ktn, const QString &qty, int status, int unit, int further);
    [[nodiscard]] int confMrk(int accept);
    [[nodiscard]] int addMrk(const QString &ktn, int status, int unit, int result);
    // The code as the library takes it: group separators as "$1d", IBM866.
    static QByteArray mrkForLib(const QString &ktn);
    int mrkOicm = 0;            // the marking authority's result of the last check
    int mrk2109 = 0;

    // --- the whole sale (FrVikiPrintItog.cpp)
    [[nodiscard]] int itogProc(JrnCurCh *chek, FrTypeItogRez *rez);
    [[nodiscard]] int oplata(int type, int summa, const QString &text);

    // --- start-up and clock (FrVikiPrintInit.cpp)
    [[nodiscard]] int commandStart();
    [[nodiscard]] int getPiritDateTime();
    [[nodiscard]] int setPiritDateTime();
    void getCmdAns(int n, const QByteArray &bytes);

    // --- answers and errors (FrVikiPrintAns.cpp)
    [[nodiscard]] int getMData(const PiritAnswer &ans, const QString &name);
    [[nodiscard]] int getLastFdNom(int *nom);
    [[nodiscard]] int setError(int rc, const QString &caller);
    [[nodiscard]] int getExErrorInfo(int kind, const QString &caller);
    // Field k of the last answer; empty beyond its last field.
    QByteArray field(int k) const;
    int fieldInt(int k) const;
    // Field k as a number into *value: an empty field reads as 0, a text
    // that is no number gives false and leaves *value as it was.
    [[nodiscard]] bool fieldNumber(int k, int *value) const;
    // An answer field that could not be read: the error text is the given
    // one with what came in the field; RcText.
    [[nodiscard]] int unreadField(const QString &text, int k);
    // A number of a document the register has closed, from what came in
    // its answer: one that is empty or no number is asked of the register
    // anew by reread (which stores it in *value) and the error log names
    // it; the document stands whatever comes, and a number not had either
    // way stays as it was.
    void closedNumber(const QByteArray &came, int *value, const QString &text, const std::function<int()> &reread);

    // --- status and device information (FrVikiPrintStat.cpp)
    [[nodiscard]] int getKKTinf(int request);
    [[nodiscard]] int getKKTreg(int request);
    [[nodiscard]] int getECT(int request, const QString &name);
    [[nodiscard]] int getZavNom();
    [[nodiscard]] int getInn();
    [[nodiscard]] int getRegNom();
    [[nodiscard]] int getLastFiscDateTime();
    [[nodiscard]] int getVerPO();
    [[nodiscard]] int getRegNlg();
    [[nodiscard]] int getVerFfdKktFN();
    [[nodiscard]] int getStatInfObm();
    [[nodiscard]] int getLastRegDT();
    [[nodiscard]] int getPrnStat();
    [[nodiscard]] int CheckSum();
    // The register's state report into sostLines (no library call).
    void sostKKT();

    // --- shift and counters (FrVikiPrintSmena.cpp)
    [[nodiscard]] int getCurZNom();
    [[nodiscard]] int NextChekNom();
    // Numbers of a successful report: from the last fiscal document with a
    // fiscal storage, else the next receipt number; fiscal sign 1.
    void reportNumbers(FrTypeDokRez *rez);

    PiritLib *lib();

    // The computer's clock that the register is set from; tests fix it.
    std::function<QDateTime()> clock;

    // Members of the driver.
    QString portName;
    QList<int> baudList{4800, 9600, 19200, 38400, 57600, 115200};
    QString searchText;
    int baud = 0;
    QString firmwareVersion;
    QString modelName;
    QString libVersion;
    QString fnText;             // field 4 of fiscal-storage request 14
    int fnInt = 0;              // field 5 of it
    int fnSoftTypeInt = 0;
    int modelId = 0;
    int prnFlags = 0;
    int prnCode = 0;
    QDate lastFiscDate;
    QTime lastFiscTime;
    int fatalStatus = 0;
    int curFlags = 0;
    int docStatus = 0;
    bool chekOpen = false;
    bool fiscDoc = false;
    bool shiftOpen = false;
    int chekSno = 0;            // taxation-system bit of the open receipt
    bool dopPrn = false;        // started as the desk's additional printer
    qint64 lastChekSign = 0;
    bool lastChekSignRead = true; // false: the register's last answer held no number for it
    QDate lastChekDate;
    QTime lastChekTime;
    QString lastChekFn;
    QString extErrText;
    QList<int> extErrCodes{1, 3};
    QList<int> linkErrCodes{1007, 1008, 1009, 2001};
    QString note;
    QStringList sostLines;
    int lastChekNom = 0;
    int nextChekNom = 0;
    int lastSmena = 0;
    int curSmena = 0;
    int cpl = 42;
    int cpb = 21;
    QString oplNames[4];
    int prepayType = 2;
    int electronType = 1;
    QByteArray rawAnswer;
    QList<QByteArray> fields;
    QDateTime piritDateTime;
    BinTabDsr *dtpDsr = nullptr;
    BinTabDsr *rkvDsr = nullptr;
    BinTabDsr *mdlDsr = nullptr;
    BinTabDsr *listDsr[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    QString listFile[5];
    BinTabDsr *optDsr = nullptr;   // the driver's options ("Печать QR-кода")
    QString optFile;
    QString dtpFile;
    QString rkvFile;
    QString mdlFile;
    int lastFdNom = 0;
    QList<TypeReg> regs;
    int curChekSum = 0;
    qint64 cashAmount = 0;
    quint16 kktModes = 0;
    quint16 kktModesExt = 0;
    QDate regDate;
    QTime regTime;
    QString fileKey;            // table name: "frvikiprintdrv", "dop" in front for the additional one
    QList<int> jrnKinds;        // journal record kinds the templates print themselves
    QList<TypeTabListItem> tabList;
    XmlTabDsr *tabsDsr = nullptr;
    JrnCurCh *curChek = nullptr;

    // Register tax numbers of the VAT rates, set by setNalogi.
    int nlgNo = 3;
    int nlg20 = 0;
    int nlg20120 = 4;
    int nlg22 = 10;
    int nlg22122 = 11;
    QList<int> nlg57{6, 7, 8, 9};
    QList<int> nlg22s{10, 11};

    // Error table.
    QStringList errLines;
    bool noErrFile = false;
    QString errText;

    // Debug word.
    int msgLevel = 0;
    bool dbgProt = false;       // bit 0: protocol log
    bool dbgBit1 = false;
    bool dbgBit2 = false;
    bool dbgHex = false;        // bit 3: raw answer dumps
    bool dbgBal = false;        // bit 4: field-by-field dumps
    bool dbgStr = false;        // bit 5: fields as a text list

    static const char *const libVersionText;
};

#endif
