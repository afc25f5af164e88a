#ifndef Z7_PLATFORM_WINDOWS_ATOL_FRATOLDRV_H
#define Z7_PLATFORM_WINDOWS_ATOL_FRATOLDRV_H

// The driver of ATOL registers driven through the maker's library fptr10
// (model "АТОЛ_DRV-ФР", main or additional register). It reaches the device
// only through Fptr10Lib::current(). Members are spread by concern:
// FrAtolDrv.cpp (construction, tables, options, operations without the
// device), FrAtolDrvAttr.cpp (library parameters, error recording),
// FrAtolDrvInit.cpp (start-up and connection), FrAtolDrvStat.cpp (register
// state and fiscal-storage queries).

#include "fiscal/FiscReg.h"
#include "fiscal/TypeTabListItem.h"
#include "platform/windows/atol/Fptr10Lib.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>

class BinTabDsr;
class FmtChk;
struct TypeTrNrVrDok;
class XmlTabDsr;

class FrAtolDrv : public FiscReg
{
    Q_OBJECT
public:
    // Codes of this driver beside the library's own error numbers.
    enum {
        RcCollected = 1201,     // start-up went on past failures: the collected message
        RcFormat = 1202,        // the receipt templates did not load
        RcBadDate = 1203,       // the date of the clock table does not parse
        RcBadTime = 1204,       // the time of the clock table does not parse
        RcInterface = 1205,     // an interface other than Ethernet and serial port
        RcNotClosed = 1206,     // the document did not close
        RcNotPrinted = 1207,    // the closed document could not be printed
        RcKorrSno = 1208,       // the correction receipt's taxation system is unknown
        RcKorrDate = 1209,      // the correction basis date does not parse
        RcManySno = 1210,       // the receipt has no one taxation system
        RcSnoNotReg = 1211,     // the receipt's taxation system is not registered
        RcNoPpr = 1212,         // a goods line without a payment object
        RcOplType = 1213,       // a payment kind this driver does not know
        RcSmenaClosed = 1214,   // the shift did not open
        RcSmenaOpen = 1215,     // the shift did not close
        RcNoEgaisKvit = 1216,   // the EGAIS ticket is not printed by this register
        RcMarks = 1217,         // a marked line without its kept check
        RcZagFile = 1219,       // the header table could not be made
        RcDrvVersion = 1220,    // the library version is not one this driver works with
        RcNoLibrary = 1221,     // fptr10 could not be loaded
        RcNotSupported = 1222,  // an operation this driver does not provide
        RcNoDocNumber = 1223,   // a JSON answer that names no fiscal document
        RcNoDsr = 1501,         // a table description is missing
        RcNoFile = 1503,        // a table has no file
        Rc24Hours = 68          // the shift is open longer than 24 hours
    };

    explicit FrAtolDrv(QObject *parent = nullptr);
    ~FrAtolDrv() override;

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
    // The EGAIS slip printed through the given register's operations.
    [[nodiscard]] int printEgaisKvitOn(FiscReg *printer, JrnCurCh *chek);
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

    // --- construction, tables and options (FrAtolDrv.cpp)
    void setFrParam(const TypeDopOborudFrParam &p);
    QPair<int, XmlTabDsr *> getTabs(const QString &folder);
    void readOptions();
    void creRegs();
    [[nodiscard]] int execJson(const QString &task);
    void getOpl();

    // --- receipts (FrAtolDrvChek.cpp)
    [[nodiscard]] int tellorRegister();
    [[nodiscard]] int checkDocumentClosed();
    [[nodiscard]] int itogCheck(int summa);
    [[nodiscard]] int paymentByCheck(int kind, int summa);
    [[nodiscard]] int opl1Check(int type, int summa);
    [[nodiscard]] int getRem(int summa, int *rem, int *change);
    [[nodiscard]] int errVerDrv();
    // The TLV block the library formed from the tags set before.
    QByteArray formTlv();
    // The number of the receipt just closed: the last FD number when receipts
    // are numbered by it, else the register's own.
    [[nodiscard]] int closedChekNom();

    // --- shift, reports and cash (FrAtolDrvSmena.cpp)
    [[nodiscard]] int sostRasch();
    // The shift's sum of a receipt type and payment kind, of cash in or out:
    // 0 with the sum, or the register's code.
    [[nodiscard]] int getSmenaSum(int type, int kind, qint64 *sum);
    [[nodiscard]] int getSmenaVnVpCount(int kind);
    [[nodiscard]] int getSmenaVnVpSum(int kind, qint64 *sum);
    [[nodiscard]] int getSmenaCount(int type);
    // Cash in (true) or out: the amount and the register's document.
    FrTypeDokRez cashDoc(int summa, bool in);

    // --- the fiscal-storage archive (FrAtolDrvArh.cpp)
    [[nodiscard]] int readNextRecord(const QString &id);
    // Reads document nom into curDok (empty records when the reading fails).
    void getDocNumber(int nom);
    void getLastDocDbg();
    void getDocRekvMap(int nom, const QDateTime &dt, QMap<QString, QString> *map);
    // The requisites of the document a JSON task's answer names; RcNoDocNumber
    // (map untouched) when it names none.
    [[nodiscard]] int execJsonRekvMap(const QString &task, QMap<QString, QString> *map);
    [[nodiscard]] int getLastDocLines();
    [[nodiscard]] int getDocNumberDbg();

    // --- corrections, documents and the receipt copy (FrAtolDrvDok.cpp)
    [[nodiscard]] int openKorr105(const QString &file, int tellor);
    [[nodiscard]] int oplKorr105(const QString &file);
    QString getQrForChek();
    [[nodiscard]] int sepPrintChek();
    // A document of the templates printed with the copy and template flags
    // on while it prints.
    [[nodiscard]] int printShablon(JrnCurCh *chek, bool povt, int (FmtChk::*print)());

    // --- library parameters and error recording (FrAtolDrvAttr.cpp)
    [[nodiscard]] int setError(const QString &where, int result);
    [[nodiscard]] int setError2(const QString &where, int code, const QString &text);
    [[nodiscard]] int errToLastMsg(int code);
    void addLastMsg(bool error, const QString &text);
    int skipNoFnErr(int code) const;
    QString readStringAttr(int param);
    QDateTime readDateTimeAttr();
    [[nodiscard]] qint64 readSumAttr(int param);
    QByteArray readByteArrayAttr(int param, int first = 32);
    void writeStringAttr(int param, const QString &text);
    void writeSumAttr(int param, int amount);
    void writeKolvoAttr(int param, int quantity);
    static QString docTypeName(int type);
    static QString tagTypeText(int type);
    static QString tagTypeName(int type);
    void getRegModes();

    // --- start-up and connection (FrAtolDrvInit.cpp)
    [[nodiscard]] int initDrv();
    [[nodiscard]] int initCom(const QString &speed);
    [[nodiscard]] int initEth();
    // The library's settings to the trace.
    void getSettings();
    [[nodiscard]] int getUnitVersion();
    [[nodiscard]] int getConfigVersion();
    [[nodiscard]] int set_VALIDATE_MARK_WITH_FNM_ONLY(bool on);
    void setSepPrintFile();
    // The status read after a connection was opened, told as "<model>. Зав.номер
    // <number>." or as the error's text appended to the report.
    [[nodiscard]] int testOpened(QString *report);
    // The model table's record from what the register told; the XML copies
    // of the settings files named with the parameter key.
    void writeModelFile();
    void writeXmlCopies(const QString &tag);

    // --- register state (FrAtolDrvStat.cpp)
    [[nodiscard]] int getStatus(bool log);
    [[nodiscard]] int getSmenaStat(bool ask);
    [[nodiscard]] int getChekStat(bool ask);
    [[nodiscard]] int getLastFnDoc();
    [[nodiscard]] int getFnInfo();
    [[nodiscard]] int getStatInfObm();
    [[nodiscard]] int getItogiRegLoc();
    [[nodiscard]] int getItogiRegLocJson();
    [[nodiscard]] int getFndtFfdVer();

    // --- texts, clock, tables and service programs (FrAtolDrvTab.cpp)
    [[nodiscard]] int setDateTime();
    [[nodiscard]] bool initZag();
    [[nodiscard]] int readStrDevSett(int n, QString &text);
    [[nodiscard]] int readIntDevSett(int n, int &value);
    [[nodiscard]] int writeStrDevSett(int n, const QString &text);
    [[nodiscard]] int writeIntDevSett(int n, int value);
    // The register state report, one text per line, into sostStat.
    void toSostStat();

    // --- marking-code checks and goods lines (FrAtolDrvTov.cpp)
    [[nodiscard]] int testMrks();
    [[nodiscard]] int testMrk(int k);
    [[nodiscard]] int novRegTovar(int i, bool kra, bool ktn, const QString &marka);
    [[nodiscard]] int novRegTovar12(int i, bool kra, bool ktn, const QString &marka);
    // The TLV 1260 of the line's mark; RcMarks when it forms none.
    [[nodiscard]] int dop1260();
    [[nodiscard]] int testRegTovar(int cena);

    // --- printing outside the receipt body (FrAtolDrvPrint.cpp)
    // One line appended to the separate-printer copy file; 0 or 1.
    [[nodiscard]] int appendCopyLine(const QString &line);
    // The print answer of a line for the copy file: 0, or RcNoFile with its
    // text when the file did not take it.
    [[nodiscard]] int copyLineRc(int rc);

    // The settings object given to the library for the serial port at the
    // given speed, and for Ethernet.
    QString comSettings(const QString &speed) const;
    QString ethSettings() const;

    // --- state
    QString fileKey = QStringLiteral("fratoldrv");  // parameter key, "dop" in front for the additional register
    int frIndex = 0;                 // 0 main, 1 additional
    int msgLevel = 0;
    bool dbgDrv = false;             // driver log
    bool dbgDrv2 = false;            // second debug flag
    QList<int> jrnKinds;             // journal codes of the second pass
    QString vnesName, viplName;      // cash-in and cash-out names
    int vnesCount[2] = {0, 0};
    int viplCount[2] = {0, 0};

    QList<TypeTabListItem> tabList;
    XmlTabDsr *tabsDsr = nullptr;
    BinTabDsr *dtpDsr = nullptr, *mdlDsr = nullptr, *serDsr = nullptr, *oplDsr = nullptr,
              *optDsr = nullptr, *zagDsr = nullptr, *pqrDsr = nullptr;
    QString dtpFile, mdlFile, serFile, oplFile, optFile, zagFile, pqrFile;

    QString klishe[3];
    QString oplNames[4];
    int lastSmena = 0;               // "посл.смена"
    int curSmena = 0;                // "тек.смена"
    int chekNom = 0;                 // "чекном", the next receipt
    qint64 nalVKasse = 0;            // "наличных в кассе"
    int bankChek = 0;                // "банкчек"
    int fd = 0;                      // "фд"
    QString qr;                      // "qr"
    QDate devDate;
    QTime devTime;
    QList<int> regTags;
    QString lastJson;
    QList<TypeReg> regs;
    // The receipt being registered; its goods lines and marks are read here.
    JrnCurCh *curChek = nullptr;
    // The marking codes of the receipt checked by the register: the goods
    // record index, its code and the check result (tag 2106, 999 when the
    // check did not finish), element k of each for the same line.
    QList<int> mrkIdx;
    QStringList mrkMarks;
    QList<int> mrkRez;
    int mrkPolls = 240;              // status polls per code
    int mrkPollMs = 500;             // between two polls
    bool dumpLastDoc = false;        // the last document goes to the log after closing
    QStringList sostStat;            // the lines of the state report
    bool fdDataFlag = false;         // the last document's date is known
    bool printRedirect = false;      // printing goes to the separate-printer copy
    // The fiscal document read back last; the template interpreter holds it
    // too while it prints from it.
    std::shared_ptr<TypeTrNrVrDok> curDok;
    int chekSno = 0;                 // the taxation system the receipt was opened with
    int sdacha = 0;                  // the change of the last receipt
    int nextChekNom = 0;             // the next receipt when receipts are numbered by the FD
    bool flPovt = false;             // a receipt copy is printed
    bool flShablon = false;          // a template document is printed

    // options
    bool opt1260 = true;
    bool optPulse = false;
    int pulseOn = 10, pulseDelay = 10, pulseCount = 3;
    bool optBeep = false;
    bool optSepPrint = false;
    bool optDbg1260 = false;
    int beepWaitMs = 500;            // between the start-up beeps

    // connection
    // The speeds tried in turn when the serial port is searched.
    QStringList searchSpeeds{QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                             QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                             QStringLiteral("57600"), QStringLiteral("115200")};
    Fptr10Lib::Handle handle = nullptr;
    bool haveHandle = false;
    bool opened = false;
    QString drvVersion;
    QString drvSubVersion;
    QString firmwareVersion = QStringLiteral("Не определена");
    QString configVersion = QStringLiteral("Не определена");
    int modelNumber = 0;
    QString modelName = QStringLiteral("Не определена");
    QString noFnText;
    int timeZone = 3;
    QString sepPrintName;
    QFile sepPrintFile;

    // error recording
    int lastErrCode = 0;
    QString lastErrText;
    QString lastMsg;

    // status block
    int libSmenaState = 0, libSmenaNom = 0, libChekType = 0, statusDocNom = 0;
    int lineWidth = 0, boldWidth = 0;
    bool fnFlag1 = false, fnFlag2 = false, fnFlag3 = false, drawerFlag = false;
    QString devName;
    int statInts[6] = {0, 0, 0, 0, 0, 0};
    double statDouble = 0;
    bool statBools[7] = {false, false, false, false, false, false, false};
    // derived state
    int smenaState = 0;
    int chekState = 0;
    int chekType = 0;
    int devChekNom = 0;
    int lastChekNom = 0;
    quint32 fdSign = 0;
    bool ofdCurrent = false;
    int regFdNom = 0;
    bool fnFlags[5] = {false, false, false, false, false};
    // fiscal storage
    int fnPhase = 0;
    int fnWarnings = 0;
    QString fnVersion;
    QString fnType;
    QDateTime lastFdDateTime;
    int ofdBits = 0;
    bool ofdRead = false;
    int regCount = 0;
    QDateTime regDateTime;
    int regModes = 0;
    int ffdVersion2 = 0;

private:
    // The values of one goods line that its registration sends.
    struct TovLine {
        QByteArray rec, tov;
        QString name;
        int cena = 0, summa = 0, kolvo = 0, skdTip = 0, skdSumma = 0, nalog = 0, ppr = 0, sposob = 4, mera = 0;
    };
    TovLine tovLine(int i, bool kra);
    [[nodiscard]] int tovHead(const TovLine &t, bool sum);
    void tovAgent();
    Fptr10Lib *lib() const { return Fptr10Lib::current(); }
    QString prefix() const { return tabPrefix; }
};

#endif
