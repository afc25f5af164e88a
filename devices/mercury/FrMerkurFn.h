#ifndef Z7_DEVICES_MERCURY_FRMERKURFN_H
#define Z7_DEVICES_MERCURY_FRMERKURFN_H

// The Mercury-119F fiscal register with a fiscal storage, as the main or the
// additional register, over its own link and command layer. This file holds
// the driver's set-up, its status and error model and its device
// parameters.
//
// Receipts, printing, cash, the shift and its reports are in
// FrMerkurFnChek.cpp, FrMerkurFnPech.cpp and FrMerkurFnKassa.cpp, the
// fiscal-storage reports in FrMerkurFnRpt.cpp and the exchange with the
// fiscal data operator in FrMerkurFnOfd.cpp.

#include "devices/mercury/FrMerk119FnCmd.h"
#include "fiscal/FiscReg.h"
#include "fiscal/TypeTabListItem.h"
#include "net/TcpWithEvent.h"
#include "tables/TypeReg.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QTime>

class BinTabDsr;
class OperationProgress;
class QTimer;
class XmlTabDsr;

class FrMerkurFn : public FiscReg
{
    Q_OBJECT
public:
    // Driver codes (rows 1000H and on of the error table).
    enum : int {
        ErrPaper = 4096,
        ErrPrinter = 4097,
        ErrNotSaved = 4105,
        ErrNotNumber = 4107,
        ErrDate = 4109,
        ErrTime = 4110,
        ErrNoTable = 4111,
        ErrNotBuilt = 4114,
        ErrDja = 4115,
        ErrNoOfdAdr = 4126,
        ErrBtAdr = 4131,
        ErrFfdPpr = 4133,
        ErrDir = -2001
    };

    explicit FrMerkurFn(QObject *parent = nullptr);
    ~FrMerkurFn() override;

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int startAvtoriz() override;
    [[nodiscard]] int stopAvtoriz() override;
    [[nodiscard]] int term(QWidget *parent) override;
    void initDopCp(FiscReg *source) override;
    [[nodiscard]] int setCodec(QString name) override;
    [[nodiscard]] int tehnObnul(int mode, QString text) override;
    FrTypeStat stat(QString caller) override;
    FrTypeStat errToStat(int rc) override;
    [[nodiscard]] int setTellor(int nom, QString name, bool flag) override;
    [[nodiscard]] int openChek(int type, int sno) override;
    [[nodiscard]] int openNfcChek(int type) override;
    [[nodiscard]] int enOpenChek() override;
    [[nodiscard]] int closeChek() override;
    [[nodiscard]] int closeNfcChek() override;
    [[nodiscard]] int closeAnyDoc() override;
    QPair<int, int> poditog(JrnCurCh *chek) override;
    [[nodiscard]] int testChek(JrnCurCh *chek) override;
    FrTypeItogRez itog(JrnCurCh *chek) override;
    QPair<int, int> tovChek(JrnCurCh *chek) override;
    QPair<int, int> povtChek(JrnCurCh *chek) override;
    [[nodiscard]] int otmena(JrnCurCh *chek) override;
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;
    FrTypeDokRez vnes(int summa, JrnCurCh *chek) override;
    FrTypeDokRez vipl(int summa, JrnCurCh *chek) override;
    [[nodiscard]] int testVipl(int summa) override;
    [[nodiscard]] int getNal(long long *nal) override;
    FrTypeDokRez dekl(JrnCurCh *chek) override;
    FrTypeDokRez korr10(int kop, int summa, QString text, int n) override;
    FrTypeDokRez korr105(QString dsr, int flag) override;
    [[nodiscard]] int smenaOtkr(int nom, QString name, bool flag) override;
    FrTypeDokRez xRpt(JrnCurCh *chek) override;
    FrTypeDokRez zRpt(JrnCurCh *chek) override;
    FrTypeSmenaItogi getSmenaItogi(int type, bool *flag) override;
    [[nodiscard]] int charPerLine() override;
    [[nodiscard]] int charPerBold() override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int waitEndPech() override;
    [[nodiscard]] int setKKM(QString kkm) override;
    [[nodiscard]] int setINN(QString innText) override;
    QPair<int, QString> getINN() override;
    [[nodiscard]] int getBaudRate() override;
    [[nodiscard]] int setBaudRate(int baud) override;
    TypeReg getReg(QString name, bool *flag) override;
    [[nodiscard]] int tabToFile(QString tab) override;
    [[nodiscard]] int tabFromFile(QString tab) override;
    [[nodiscard]] int tabNoFile(QString tab) override;
    QPair<int, QString> tabProg(QString id, QWidget *parent) override;
    QString drvName() override;
    QString frName() override;
    void setErrList() override;
    QString getErrText(int rc) override;
    [[nodiscard]] int getErr24chasa() override;
    [[nodiscard]] int printEgaisKvit(JrnCurCh *chek) override;
    [[nodiscard]] int printQRcode(QString text) override;
    [[nodiscard]] int getFlFN() override;
    [[nodiscard]] int testIoOFD() override;
    [[nodiscard]] int getLastFdRekv(FrTypeFdRekv *rekv) override;
    [[nodiscard]] int getItogFr(JrnCurCh *chek) override;
    [[nodiscard]] int fiscRpt(QString name, QWidget *parent) override;
    [[nodiscard]] int fiscaliz(QString p1, QString p2, QString p3, QString p4) override;
    [[nodiscard]] int fiscRptDat(QString name, QDate from, QDate to, bool full) override;
    [[nodiscard]] int fiscRptSmen(QString name, int from, int to, bool full) override;
    FrTypeParmRez fiscGetParm(QString name) override;
    [[nodiscard]] int execRptReg(FrRegRecord *rpt) override;
    [[nodiscard]] int execRptPere(FrRegRecord *rpt) override;
    [[nodiscard]] int getItogiReg(FrRegRecord *rpt) override;
    [[nodiscard]] int rptNomDok(int nom, int n) override;
    [[nodiscard]] int rptArhFN(int n) override;
    [[nodiscard]] int initDopPrn(TypeDopOborudDopPrnParam param) override;
    [[nodiscard]] int printTovNfc(JrnCurCh *chek, int nom, QString title) override;
    void setProvBumagi(int mode) override;
    [[nodiscard]] int test(TypeDopOborudFrParam param, QString *report) override;
    [[nodiscard]] int setNalogi() override;
    [[nodiscard]] int servOper() override;
    [[nodiscard]] int specOper(QString name, QString *rez) override;
    [[nodiscard]] int testKtn(JrnCurCh *chek, QString code, int &status, QString &msg) override;
    QString testOptKtn(QString name) override;
    [[nodiscard]] int testLink() override;
    void setDbgParm(int bits) override;

    // Receipts: every fiscal document is one document part (53h) holding the
    // TLVs collected in dokBuf.
    enum : int {
        ErrZeroChek = 0x102C,
        ErrOkr = 0x102D,
        ErrSnoMany = 0x1021,
        ErrSnoNotReg = 0x1022,
        ErrAgtMix = 0x102B,
        ErrNoPpr = 0x1025,
        ErrJrnSmen = 0x1016,
        ErrNoMoney = 0x1018,
        ErrChekFmt = 0x1017,   // a document part past what one TLV carries
        ErrDateFmt = 0x100D,
        ErrZNotClosed = 0x1020,
        ErrAvtInkas = 0x1028,
        ErrSmenaClosed = 0x1F
    };
    static constexpr int kDokTmt = 40000;
    static constexpr int kPrnTmt = 10000;
    // Sends the pending buffer as one part with this code (0 when empty);
    // the buffer is emptied before the send, so a part never goes twice. A
    // buffer too long for one TLV goes not at all: ErrChekFmt.
    [[nodiscard]] int putChek(int code);
    [[nodiscard]] int novRegTovar(int n, bool kra, int ktn, const QString &marka);
    void regAdrPok(const QString &adr);
    FrTypeItogRez itogProc(JrnCurCh *chek);
    // The payment amounts of the closing part and its tags.
    struct Opl
    {
        int cash = 0, elec = 0, pred = 0, okr = 0;
        int poluch = 0, sdacha = 0;
        bool kredit = false;
    };
    Opl calcOpl(JrnCurCh *chek, int total) const;
    QByteArray oplTags(const Opl &o, int total) const;
    // Cash, shift and reports.
    FrTypeDokRez vnesVipl(int code, int summa);
    [[nodiscard]] int rptSmenOtkr();
    // The receipt made current and the status, at the start of a report.
    FrTypeStat rptStart(JrnCurCh *chek);
    // The correction reason (1177, 1178, 1179) from the form; empty when the
    // reason's date is not valid.
    QByteArray creOsnKorr(const QString &form);
    [[nodiscard]] int setItogiSmeni();
    [[nodiscard]] int avtInkas();
    [[nodiscard]] int readSmenaNom(int *nom);
    void setRegInt(const QString &name, long long value);
    long long regInt(const QString &name);
    // The registration data (parameter 201).
    [[nodiscard]] int getItogiRegLoc();
    // The header and place-of-settlement lines of a registration report.
    void newKlishe(FrRegRecord *rpt);
    void naimPolzToKlishe(FrRegRecord *rpt);
    void adresRasToMestRas(FrRegRecord *rpt);

    QByteArray dokBuf;
    int chekKod = 4;
    bool chekFlag = false;
    int chekSno = 0;
    JrnCurCh *curChek = nullptr;
    bool flSvyazChek = false;
    bool flPovt = false;
    QByteArray regData;

    // The exchange with the fiscal data operator: the storage's messages go
    // to the operator's server over TCP in the background, on the driver's
    // timer, and the operator's receipts go back to the storage.
    enum : int {
        ErrOfdNotSaved = 4116,
        ErrOfdNotRead = 4117,
        ErrOfdSaved = 4121,
        ErrOfdBusy = 4122,
        ErrOfdNoFile = 4123,
        ErrOfdNoDocs = 4135,
        ErrOfdOff = 4138,
        ErrOfdConn = -2002,
        ErrOfdRcv = -2003
    };
    static constexpr int kOfdRcvTmt = 120;
    // The server's pause (s) that ends its receipt.
    static constexpr int kOfdPauseSec = 1;
    static constexpr int kOfdSndTmt = 60;
    static constexpr int kOfdFirstMs = 2000;
    static constexpr int kOfdNextMs = 1000;
    static constexpr int kOfdProbeMs = 10000;
    [[nodiscard]] int ioOFD();
    [[nodiscard]] int testOFD();
    [[nodiscard]] int testOFDserver();
    // (Re)starts or stops the exchange timer, when there is one.
    void tmrOfdStart(int ms);
    void tmrOfdStop();
    // Creates the exchange timer (not started) when there is none.
    void tmrOfdMake();
    [[nodiscard]] int initTcpPort();
    void termTcpPort();
    [[nodiscard]] int getDokFromKKT(QByteArray *dok);
    [[nodiscard]] int putDokToOFD(const QByteArray &dok);
    [[nodiscard]] int getKvitFromOFD(QByteArray *kvit);
    [[nodiscard]] int putKvitToKKT(const QByteArray &kvit);
    // Saves the whole message as "dok<number>.bin": the new file replaces
    // the old one only once it is written completely.
    [[nodiscard]] int putDokToFile(const QByteArray &dok);
    [[nodiscard]] int getDokFromFile(QByteArray *dok);
    QString ioOfdOst() const;
    QString dbgIoOFD() const;
    // One probe of the unreachable server.
    void testMaxOFD();
    // The work of one tick; whether an exchange ran. direct runs the
    // exchange at once instead of from the event loop.
    [[nodiscard]] bool ofdTick(bool direct);
    // The number of a saved or read message (its first four bytes).
    static quint32 dokNom(const QByteArray &dok);
    // The little-endian 16-bit number at pos of an answer; 0 past its end.
    [[nodiscard]] static int le16At(const QByteArray &b, int pos);
    // The progress window of the service programs (none without a window
    // floor); its cancel reaches slOtmena.
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();

    TcpWithEvent ofdTcp;
    bool ofdBusy = false;
    bool ofdSuspended = true;
    bool ofdCancelReq = false;
    bool ofdTcpCancel = false;
    bool ofdTcpOpen = false;
    int ofdLastRc = 0;
    int ofdRcvTmt = kOfdRcvTmt;
    OperationProgress *rptWin = nullptr;
    bool rptWinShown = false;

public slots:
    void slIoOFD();
    void slIoOFDobm();
    void slOtmena();
    void slIoOfdOstCon(int rest);
    void slIoOfdOstRcv(int rest);
    void slDbgIoOFD();

public:
    // Set-up.
    void setFrParam(const TypeDopOborudFrParam &param);
    // Removes the saved documents for the data operator ("dok*.bin").
    void delDokFile();
    // Waits without running window events (the link's scaled wait).
    void wait(int ms) { cmd.wait(ms); }

    // The table prefix of the role and model: "ФР/Меркурий-119Ф/".
    QString tabPath() const { return tabPrefix + drvNameText + QLatin1Char('/'); }

    // Status (the register's answers into the status record and the base).
    void getStatRpl();
    [[nodiscard]] int getStatFN();
    // Parameter 206, the shift state, whole up to the last receipt number.
    [[nodiscard]] int readShiftState(QByteArray *v);
    [[nodiscard]] int getVerFN();
    [[nodiscard]] int getStatInfObm();
    void getVerFfd();
    [[nodiscard]] int getDevType();
    void outDevType();
    void toSostStat();
    void printSost();
    void printStatInfObm();

    // Errors.
    // Logs the register's text of the code.
    void errToLog(int rc);
    void lastMsg(int flag, const QString &text);
    QString getLastMsg() const { return msgAcc; }

    // Device parameters.
    [[nodiscard]] int getIntPrm(int nom, int *value);
    [[nodiscard]] int putIntPrm(int nom, int value);
    [[nodiscard]] int getAsciiPrm(int nom, QString *text);
    [[nodiscard]] int putAsciiPrm(int nom, const QString &text);
    [[nodiscard]] int getDateTime();
    [[nodiscard]] int setDateTime();
    [[nodiscard]] int readPrmKKM();
    // The file of a driver table: "/prm/" + file key + extension.
    QString getFrFileName(const QString &ext) const;
    // The file of a table with its layout registered; created with its
    // defaults when asked and missing. Empty without the layout.
    QString tabFile(const QString &table, const QString &ext, bool create);
    [[nodiscard]] int sostRasch();
    // The registration parameter block of the report in rptNi (fiscal TLVs);
    // empties the message accumulator and sets *flag.
    QByteArray creParmReg(bool *flag);
    // Each line padded with blanks and cut to the width, all joined.
    static QString strListToFixStr(const QStringList &lines, int width);

    [[nodiscard]] int writePrmKKM();
    [[nodiscard]] int setSohrPrm();
    [[nodiscard]] int getOFDprm();
    void readMestRas();
    void readKlishe();
    void getDjaParm();
    [[nodiscard]] bool testDjaParm();

    // Settings tables.
    static QString extOf(const QString &table);
    // The layout of an own table of the role (null without one).
    BinTabDsr *layout(const QString &table) const;
    // The layouts of every table, own or copied; 4111 when one is missing.
    [[nodiscard]] int loadLayouts();
    void getTabs(const QString &t);
    [[nodiscard]] bool setOplDflt();

    // Reading rules of the device parameters.
    [[nodiscard]] static int ruleContrast(int v) { return v > 7 ? 7 : v; }
    [[nodiscard]] static int ruleFnTimer(int v) { return v < 5 || v > 60 ? 5 : v; }
    [[nodiscard]] static int ruleOfdInterval(int v) { return v < 5 || v > 3600 ? 60 : v; }
    [[nodiscard]] static int ruleDateDiff(int v) { return v > 255 ? 0 : v; }
    [[nodiscard]] static int ruleWait(int v) { return v > 60 ? 60 : v; }

    FrMerk119FnCmd cmd;
    // The folder of saved documents for the data operator, set by init;
    // before it no document is saved, read or removed.
    QString dokDir;
    QString msgAcc;
    int modelNo = 0;
    bool errNoFile = false;
    QStringList errList;
    bool dbg = false;
    bool dbgLink = false;
    QList<TypeReg> *regs = nullptr;
    FrTypeStat startStat;
    int tapeWidth = 0;
    int cpl = 0;
    int cpb = 0;
    int boldAttr = 0;
    QString maker;
    QString verPo;
    QString buildNo;
    QString oplNames[4];
    QString xRptName;
    int lastChekNo = 0;
    int nextChekNo = 0;
    int lastSmena = 0;
    int curSmena = 0;
    bool smenaOpen = false;

    // Status mirrors.
    quint16 statKKT = 0;
    int mmpl = 80;
    bool protNoConfirm = false;
    bool testOn = false;
    quint8 statObor = 0;
    bool dpReady = false, djaOpen = false, mainMode = false, prnErr = false, cutterOn = false, paperEnd = false;

    // FN status, version, exchange.
    int fnPhase = 0;
    int fnDoc = 0;
    int fnDocData = 0;
    int fnShift = 0;
    int fnWarn = 0;
    quint32 fnLastDocTime = 0;
    QDateTime fnLastDocDt;
    quint32 fnLastFd = 0;
    QString fnVersion;
    int fnSoftType = 0;
    QString fnSoftTypeText;
    int obmStat = 0;
    int obmRead = 0;
    int obmCount = 0;
    quint32 obmFirst = 0;
    QDateTime obmFirstDt;
    int ffdKkt = 1;
    int ffdFn = 1;
    // Registration values shown by the state report.
    QDateTime regDt;
    QString regRnm;
    int regModes = 0;
    int regExtModes = 0;

    QDate frDate;
    QTime frTime;
    int timeZone = 3;
    int fnTimer = 0;

    bool smenaFirstDoc = false;
    bool ofdBlocked = false;
    bool block1162 = false;
    int ofdPostpone = 10;
    int ofdConnTmt = 5;
    // The lines of the state report.
    QStringList sostList;

    int xMark = 0;
    // The shift totals, cancellations, cash in the drawer and takings, in
    // the order of their registers.
    static constexpr int kTotals = 36;
    // The amounts in 64 bits (a shift may pass what an int holds), the
    // counts beside them, each at its register's index.
    qint64 smenaTotals[kTotals] = {};
    int smenaCounts[kTotals] = {};
    // The index of a shift total by its register name; -1 when none.
    [[nodiscard]] static int totalNdx(const QString &name);
    // Whether the shift total at that index is an amount (else a count).
    [[nodiscard]] static bool totalIsSum(int i);
    int zMark = 0;

    // The registration report being executed.
    FrRegRecord *rptNi = nullptr;
    QString kpp;
    QString ofdAdr;
    int ofdPort = 0;
    int ofdTimer = 0;
    QString ofdCheckAdr;
    // 0 on, 2 on with the server not reached yet, 3 off.
    int ofdMode = 0;
    int ofdProbes = 0;
    QTimer *ofdTimerObj = nullptr;
    QStringList mestRas, adresRas, naimPolz, klishe;
    int djaChannel = 0, djaOn = 0, djaOff = 0, djaCount = 0;
    QHash<QString, BinTabDsr *> dsrs;
    XmlTabDsr *tabsDsr = nullptr;
    QList<TypeTabListItem> tabList;

private:
    // A parameter text cut into lines of the line width.
    [[nodiscard]] int readLines(int nom, QStringList *lines);
    // The non-empty head of the rows of a text table as its file holds them.
    QStringList linesOfTable(const QString &table);
    // The lines into the field "строка" of a table's rows, the rest emptied.
    void linesToTable(const QString &table, const QStringList &lines);
    void dbgLine(const char *op, const QString &text) const;
};

#endif
