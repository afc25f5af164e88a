#ifndef Z7_DEVICES_MERCURY_FRMERKURFN12_H
#define Z7_DEVICES_MERCURY_FRMERKURFN12_H

// The Mercury fiscal register for fiscal data format 1.2, as the main or the
// additional register. It takes whole documents as JSON commands over TCP,
// each framed by a 4-byte big-endian length, inside short authenticated
// sessions (login, session key, SHA-256 hash).
//
// This file declares the whole driver. The command channel is in
// FrMerkurFn12Json.cpp, the set-up in FrMerkurFn12.cpp, the status in
// FrMerkurFn12Stat.cpp and the receipts, cash and printing in
// FrMerkurFn12Chek.cpp.

#include "fiscal/FiscReg.h"
#include "fiscal/TypeTabListItem.h"
#include "tables/TypeReg.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QTime>
#include <QVariant>

#include <functional>

class BinTabDsr;
class TcpWithEvent;
class XmlTabDsr;

class FrMerkurFn12 : public FiscReg
{
    Q_OBJECT
public:
    // Driver codes; the register's own codes are positive.
    enum : int {
        ErrTcpOpen = -1,
        ErrTcpWrite = -2,
        ErrTcpRead = -3,
        ErrLink = -4,
        ErrClosed = -5,
        ErrAnswer = -6,
        ErrExchange = -7,
        ErrItogom = -15,
        ErrInterface = -16,
        ErrNoPaper = -17,
        ErrCover = -18,
        ErrSnoMany = -19,
        ErrSnoNotReg = -20,
        ErrDebug = -21,
        Err24 = -22,
        ErrFmt = -23,
        ErrMrkType = -24,
        ErrFfd = -26,
        ErrNoMoney = -27,
        ErrDate = -28,
        ErrTime = -29,
        ErrItog = -30,
        ErrNotSupported = -31,
        ErrOkr = -32,
        ErrDearer = -33,
        ErrRepeat = 620,
        ErrRegData = 639,
        ErrNoSession = 646,
        ErrNoLayout = -1501,
        ErrNoFile = -1503
    };
    // Trace bits of the message level.
    enum : int {
        DbgGen = 0x1,
        DbgExch = 0x2,
        DbgStat = 0x20,
        DbgCmd = 0x100,
        DbgRpl = 0x200,
        DbgRplShort = 0x400,
        DbgMrk = 0x1000
    };

    explicit FrMerkurFn12(QObject *parent = nullptr);
    ~FrMerkurFn12() override;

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

    // ---- command channel ----
    [[nodiscard]] int setTcpLink(const QString &host, int port, int timeoutMs);
    [[nodiscard]] int testTcpLink();
    [[nodiscard]] int execTcpCmdOne(const QString &request, const QString &id, int timeoutMs);
    [[nodiscard]] int execTcpCmd(const QString &request, const QString &id, int timeoutMs = 0);
    [[nodiscard]] static int ba4BeToInt(const QByteArray &ba);
    [[nodiscard]] int openSession(const QString &id);
    [[nodiscard]] int closeSession(const QString &id);
    // Refreshes a table the administrator reads from the register's answer;
    // a table that could not be written is logged (the driver works from
    // its own copy).
    void tabToFileLogged(const QString &tab);
    // Closes the session after an operation whose own commands were all
    // answered: their answer stands, a failed close is only logged (the
    // next operation opens a session of its own).
    void endSession(const QString &id);
    QString getObr(const QString &name) const;
    static QString sanitizeStringObr(const QString &text);
    static void appJsonPos(QString *list, const QString &key, const QString &value);
    static void appJsonIntPos(QString *list, const QString &key, int value);
    static void appJsonBoolPos(QString *list, const QString &key, bool value);
    static void appJsonObjPos(QString *list, const QString &key, const QString &object);
    // Fills a template in one pass over its own text: %authHash, then the
    // given placeholders (name without "%"); values are not read again, so a
    // value holding a placeholder stays as typed. Every "&" of a value
    // becomes "&amp;". Empty when the template cannot be read. A part (an
    // object that goes as a value into another template: the cashier, the
    // agent, the industry attribute, the marking data) keeps its "&": the
    // fill of the request writes each one once.
    QString fillObr(const QString &name, const QList<QPair<QString, QString>> &subst, bool part = false) const;
    [[nodiscard]] int cmdNoParm(const QString &command);
    [[nodiscard]] int cmdNoParmClo(const QString &command, bool openFirst);
    [[nodiscard]] int cmdWithParm(const QString &command, const QString &pairs);
    [[nodiscard]] int cmdWithParmClo(const QString &command, const QString &pairs);
    int getIntRpl(const QString &key) const;
    // A number the answer must give: false, with value as it was and the
    // text and what came in the error log, when the key is absent or no number.
    [[nodiscard]] bool intRplRead(const QString &key, const QString &text, int *value) const;
    bool getBoolRpl(const QString &key) const;
    QString getStrRpl(const QString &key) const;
    QDateTime getDateTimeRpl(const QString &key) const;
    QString getErrTextM(int rc) const;
    [[nodiscard]] int errToLog(int rc);
    // The session hash: SHA-256 of the UTF-8 of login, password and key.
    static QString sessionHash(const QString &login, const QString &password, const QString &key);
    // The text with the connection password, the password, the session key
    // and the hash masked, as every trace line shows it.
    QString mask(const QString &text) const;

    // ---- set-up and status ----
    void setFrParam(const TypeDopOborudFrParam &param);
    void setOption();
    void dbgStat();
    [[nodiscard]] int statProg(const QString &id);
    [[nodiscard]] int getStatus(const QString &id);
    [[nodiscard]] int getCommonInfo();
    [[nodiscard]] int getRegistrationInfo();
    void toSostStat();
    void printStat(const FrTypeStat &st, const QString &title);
    [[nodiscard]] int getDateTime();
    [[nodiscard]] int setDateTime();
    static QString getDateTimeCmd(const QDateTime &dt);

    // ---- marking checks ----
    [[nodiscard]] int testMrks(JrnCurCh *chek);
    [[nodiscard]] int testMrk(int type, const QString &code);
    [[nodiscard]] int checkMarkingCode(int type, const QString &code);
    [[nodiscard]] int mcCheckResult(int *rez, QString *text);
    [[nodiscard]] int getMarkingCodeCheckResult();
    [[nodiscard]] int abortCheck(int *rez, QString *text);
    // The check result of the goods line at idx: -1 none, 0 accepted, else refused.
    int getMrkRezMc(int idx) const;
    static QString strCheckRez(int code);
    static QString strMcType(int code);
    static QString strProcessingResult(int code);
    // The poll pause and the stopwatch of the check (tests shorten them).
    static std::function<void(int ms)> pollWaitSeam;
    static std::function<qint64()> clockSeam;
    QList<int> mrkNdx;
    QStringList mrkCodes;
    QList<int> mrkTypes;
    QList<int> mrkRez;
    QStringList mrkText;
    bool mcOffline = false, mcFnValid = false, mcCompleted = false;
    int mcFnRez = 0, mcType = 0, mcOnlineRez = 0;
    QString mcOnlineDescr;

    // ---- settings tables ----
    QString tabPath() const;
    // The file of a table ("/prm/" + table key + extension).
    QString tabFile(const QString &table) const;
    [[nodiscard]] int loadLayouts();
    void getTabs(const QString &t);
    // Finds or creates the table files with their defaults; reads the options.
    [[nodiscard]] int openTabFiles();
    void readMrkOptions();
    // Replaces a table file with these rows of texts; false when it could not.
    [[nodiscard]] bool writeLines(const QString &table, const QList<QStringList> &rows);
    // The five header lines made of the registration data.
    QStringList zagLines() const;
    static QString jsonText(const QVariantMap &map, const char *key);

    // ---- receipts, cash, printing ----
    // A journal quantity with this many decimals as the register's "qty".
    static qint64 qtyToReg(qint64 kolvo, int decimals);
    [[nodiscard]] int regTovar(int idx, bool kra, int ktn, const QString &marka);
    QString setCashierInfo(const QString &name, const QString &innText) const;
    void appCashierInfo(QString *parm, const QString &name, const QString &innText) const;
    void appbuyerInfo(QString *parm) const;
    // The payment names; a missing file is made with the defaults (a failed
    // write is logged, the defaults stay in use).
    void getOpl();
    void setOplDflt();
    [[nodiscard]] int openServChek();
    [[nodiscard]] int otmChekKorr();
    [[nodiscard]] int repeatPrint();
    [[nodiscard]] int getChekStatus(const QString &id);
    int chekTypeRtoM(int type) const;
    [[nodiscard]] static bool netBumagi(int rc);
    [[nodiscard]] int printBuf(const QString &markup, const QString &text);
    [[nodiscard]] int otrezkaProc(bool cut);
    [[nodiscard]] int printZag();
    [[nodiscard]] int printZagRekl(const QString &file);
    // One header row as printed: "%ж" bold, "%ц" centred, "%п" the two
    // parts at both edges.
    QString zagLine(const QString &row, bool *bold) const;
    [[nodiscard]] int smena(const QString &command, int nom, const QString &name);
    FrTypeDokRez vnvp(const QString &command, int summa);
    [[nodiscard]] int clearMarkingCodeValidationTable();

    // The pause between attempts (tests shorten it); blocks the caller.
    static std::function<void(int ms)> waitSeam;
    // Tests may reach the link's state.
    TcpWithEvent *transport() const { return tcp; }

    // Credentials and link check ("Опции").
    QString login, password, conPassword, linkCheck;
    QString hash;
    QString sessionKey, protocolVer;
    bool sessionOpen = false;
    QString host;
    int port = 0;
    QByteArray cmdBuf;
    QString rplText;
    QMap<QString, QVariant> rplObj;
    int rplRc = 0;
    QString rplDescr;
    QString obrDir;  // the work folder's "mercury12/", set by init
    int dbgLevel = 0;
    bool dbgGen = false, dbgExch = false, dbgStatOn = false, dbgCmd = false, dbgRpl = false,
         dbgRplShort = false, dbgMrk = false;

    // Register state.
    JrnCurCh *curChek = nullptr;
    int chekNom = 0;
    // The closing answer gave no number: the next status read gives it.
    bool chekNomUnread = false;
    int chekCnt = 0;
    QList<int> chekTypes;
    int lastSmena = 0;
    int curSmena = 0;
    int timeZone = 3;
    QDate frDate;
    QTime frTime;
    int cpl = 48;
    int cpb = 24;
    QList<int> cplList;
    int sdacha = 0;
    QList<TypeReg> *regs = nullptr;
    QString oplNames[4];
    QString modelName;
    QString chekId;
    QString kasObj;
    QString ffdTotalVer;
    qint64 kasNal = 0;
    bool forMarkedGoods = false;
    QString mestRas, adrRas, orgName, ownerInn;
    QDateTime regDateTime;
    int regDocNom = 0;
    // The shift's amounts in 64 bits: a shift's takings pass an int's
    // 21 474 836.47.
    qint64 vnesSum = 0, viplSum = 0;
    qint64 grp[4][3] = {};  // sum, cash, non-cash of sale, sale return, purchase, purchase return
    int grpQty[4] = {};     // their receipts
    qint64 nalVKasse = 0;
    int fontNom = 4;
    int chekSum = 0;
    // What the register's total of the receipt being closed is above the
    // journal's; kept in the receipt once the register has closed it.
    int dearer = 0;
    QString progVer, protVer;
    int chekSnoBit = 0;
    int bankChek = 0;     // the bank slip was printed inside the last receipt
    int chekStat = 0;     // open-document state of the register
    bool smenaOpen = false;
    bool fiscalSignRead = true; // false: the last receipt's answer held a sign that is no number
    int fnPhase = 0;
    int fnFlags = 0;
    bool fmtOk = false;
    // Settings tables.
    QHash<QString, BinTabDsr *> dsrs;
    XmlTabDsr *tabsDsr = nullptr;
    QList<TypeTabListItem> tabList;
    QStringList sostList;
    QVariantMap ofdObj, oismObj;
    QString ffdFnVer, ffdKktVer;
    // Marking options.
    bool mrkNoCheck = false, mrkNoLink = true, mrkAsk = false;
    int mrkTimeoutSec = 30;
    int mrkPeriodSec = 5;

private:
    void buildRegs();
    // Writes the dearer total of the register into the closed receipt.
    void keepDearerTotal(JrnCurCh *chek);
    void trace(const QString &head, const QString &text) const;
    TcpWithEvent *tcp = nullptr;
};

#endif
