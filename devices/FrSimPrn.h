#ifndef Z7_DEVICES_FRSIMPRN_H
#define Z7_DEVICES_FRSIMPRN_H

// The software fiscal register: a register for a printer without fiscal
// memory of its own. The program keeps the shift and document registers in
// the NVRAM file ("/dat/<prefix>.nvr"), appends one Z record per closed shift
// to the fiscal-memory file ("/dat/<prefix>.fpz") and prints line by line
// into the print file ("/dat/<desk><prefix>.cht"). Every receipt-printer
// driver and the printer simulator derive from it and replace printLine,
// printBold, otrezka and progon to reach their device.
//
// Documents are all or nothing: a receipt, a cash-in or a cash-out whose
// printing or saving fails leaves every register as it was, so a retry
// counts once.

#include "common/KeptFile.h"
#include "fiscal/FiscReg.h"
#include "devices/MGenerateQRCode.h"
#include "fiscal/TypeTabListItem.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <QTime>

#include <functional>

class BinTabDsr;
class FrSimulTape;
class JCCRepr;
class XmlTabDsr;

// Every register the NVRAM file keeps, with the derived next numbers; copied
// whole to take a document back.
struct FrSimRegs
{
    int lastChek = 0;
    int chekStat = 0;
    int lastZ = 0;
    int smenaStat = 0;
    int tekSmena = 1;
    int lastDok = 0;
    int chekNom = 1;
    int chekType = 2;
    qint64 itgsum = 0;
    // The shift's amounts are 64-bit: a shift may pass what an int holds.
    qint64 sumnal = 0, sumopl2 = 0, sumopl3 = 0, sumopl4 = 0;
    qint64 sumvnes = 0, sumvipl = 0;
    int kolvnes = 0, kolvipl = 0;
    qint64 sumprd = 0, sumprdnal = 0, sumprdopl2 = 0, sumprdopl3 = 0, sumprdopl4 = 0;
    int kolprd = 0, kolprdnal = 0, kolprdopl2 = 0, kolprdopl3 = 0, kolprdopl4 = 0;
    qint64 sumvprd = 0, sumvprdnal = 0, sumvprdopl2 = 0, sumvprdopl3 = 0, sumvprdopl4 = 0;
    int kolvprd = 0, kolvprdnal = 0, kolvprdopl2 = 0, kolvprdopl3 = 0, kolvprdopl4 = 0;
    qint64 sumpok = 0, sumpoknal = 0, sumpokopl2 = 0, sumpokopl3 = 0, sumpokopl4 = 0;
    int kolpok = 0;
    qint64 sumvpok = 0, sumvpoknal = 0, sumvpokopl2 = 0, sumvpokopl3 = 0, sumvpokopl4 = 0;
    int kolvpok = 0;
    qint64 sumotm = 0;
    int kolotm = 0;
    // Correction receipts of the shift, in cash: of income (money taken
    // and not registered in time) and of expense (money paid out so).
    qint64 sumkorrprih = 0, sumkorrrash = 0;
    int kolkorrprih = 0, kolkorrrash = 0;
    qint64 sumkasnal = 0;
    qint64 viruchka = 0;
    int tekPrd = 1, tekVprd = 1, tekPok = 1, tekVpok = 1;
    int lastFd = 1;
    int kasnom = 0;
    QString kasfio;
    QDateTime begsmeni;
    int bankChek = 0;
};

// One record of the fiscal memory.
struct FrSimFpZ
{
    int lastZ = 0;
    QDateTime datesmeni;
    qint64 itgsum = 0, sumprd = 0, sumvprd = 0, sumpok = 0, sumvpok = 0;
};

class FrSimPrn : public FiscReg
{
    Q_OBJECT
public:
    explicit FrSimPrn(QObject *parent = nullptr);
    ~FrSimPrn() override;

    // The tape window a simulator prints on (none here). A receipt, an X and
    // a Z report reach it as one batch, whole when the call returns.
    virtual FrSimulTape *tape() const { return nullptr; }

    // ---- Injectable behaviour (tests, the window floor) ----
    // The clock of every document, status and file stamp.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // The pause of the emulated mark check (three seconds by default).
    std::function<void()> ktnPause;
    // The paper-out question of a receipt: true to print it again. Without
    // it the window floor's fault question (frErrCaseHook) is asked.
    std::function<bool(const QString &title, const QString &text)> askRetry;
    // Sets the system clock; installed by the start-up. Without it setting
    // the date and time answers 10.
    static std::function<bool(const QDate &, const QTime &)> setClockHook;

    // ---- The interface ----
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

    // The technological-reset notice of a receipt printer ("Технологическое"
    // "обнуление" centred in bold, the cashier, the date and time, the feed
    // after a receipt), then the wait for the end of printing; 0 or the
    // first failed print.
    [[nodiscard]] int printTehnObnul(int nom, const QString &name);
    // The cashier line (when asked) and the line of the date and time.
    [[nodiscard]] int printKasDate(int nom, const QString &name, bool kassir);
    // Prints a block of marked-up lines ("%ж" bold, "%ц" centred, "%п"
    // left and right parts).
    [[nodiscard]] virtual int printStr(QString text, int mode);
    virtual void initDopCpParam();

    // ---- Own operations ----
    void setFrParam(TypeDopOborudFrParam param);
    // Options, requisites, taxation systems of the settings tables.
    QString getOpt(const QString &name);
    [[nodiscard]] int setOpt(const QString &name, const QString &text);
    QString getRekv(const QString &name);
    [[nodiscard]] int setRekv(const QString &name, const QString &text);
    QString getSno(const QString &name);
    [[nodiscard]] int saveRekv();
    [[nodiscard]] bool setOptDflt();
    [[nodiscard]] bool setRekvDflt();
    [[nodiscard]] bool setZagDflt();
    [[nodiscard]] bool setReklDflt();
    [[nodiscard]] bool setOplDflt();
    void getVerFfd();
    QPair<int, XmlTabDsr *> getTabs(const QString &t);

    // Memory.
    [[nodiscard]] int loadNVram();
    [[nodiscard]] int saveNVram();
    void initNVram();
    void initSmnRegs();
    void saveSmnRegs();
    void restSmnRegs();
    [[nodiscard]] int saveFpZ();
    // At start: drops what a Z report cut short left at the fiscal memory's
    // end, its unfinished last line and the record of the shift the NVRAM
    // still has open (7 when the file cannot be cut).
    [[nodiscard]] int dropUnfinishedFpZ();
    // Cuts the fiscal memory back to size bytes and forces the cut to the
    // disk; false when that did not happen.
    [[nodiscard]] bool cutFp(qint64 size);
    [[nodiscard]] int sumFpZ(bool byNumber, int from, int to, const QDate &dateFrom, const QDate &dateTo);
    [[nodiscard]] int fiscRpt();
    [[nodiscard]] int otkrsmen(int nom, const QString &name);
    [[nodiscard]] int avarTO();
    QString getQrForChek();
    // Dry run of a goods line's registration for the debug log; changes
    // nothing.
    void novRegTovar(int line, bool alcMark, int ktnFlag, const QString &ktn);
    void dbgTestKtn();
    // Reloads the options table under the driver's own prefix.
    [[nodiscard]] int initEgaisKvit();
    [[nodiscard]] int getItogFrMerk119F(JrnCurCh *chek);

    // Printing.
    [[nodiscard]] int printToFile(const QString &line);
    [[nodiscard]] int printZagRekl(const QString &fileName);
    [[nodiscard]] int printZag();
    [[nodiscard]] int printRekl();
    [[nodiscard]] int linesZagRekl(const QString &fileName);
    [[nodiscard]] int linesZag();
    [[nodiscard]] int linesRekl();
    QByteArray testForEsc(QString text, bool *ok);
    void dbgPrintState(const QString &title);

    // File names (full paths).
    QString nvramPath() const { return nvramFn; }
    QString fpPath() const { return fpFn; }
    QString tapePath() const { return tapeFile.fileName(); }

    // ---- State ----
    FrSimRegs r;
    JrnCurCh *curChek = nullptr;
    bool zagPrinted = false;
    QDate dateDok;
    QString rptName;  // the title of the X or Z report being printed
    QTime timeDok;
    int chekSno = 0;
    int flXRpt = 0, flZRpt = 0;
    int charLine = 32, charBold = 16;
    int levOtstup = 0;
    bool xRptFull = true, zRptFull = true, zagPriOtkr = false, smnPoPervDok = false;
    int progonPosle = 2, otrezkaType = 1, progonDo = 4, progonStrok = 2, smnHours = 24;
    bool pechatChek = true;
    int qrSize = 6;
    bool provBumagi = false;
    bool oneBeznalOpl = false;
    QString mestRasch;
    QString oplName1, oplName2, oplName3, oplName4, oplNameBeznal;
    int djaKanal = 0, djaT1 = 0, djaT2 = 0, djaKol = 0;
    QString prnType;
    QString port;
    int codec = 0;
    int dpSum = 2;
    MGenerateQRCode qrGen;
    QString qrText;
    QList<TypeReg> regs;
    FrSimRegs savedRegs;
    FrSimFpZ fpZ;
    QStringList fpTorn;   // the numbers of the damaged records the last summing skipped
    qint64 foItgsum = 0, foPrd = 0, foVprd = 0, foPok = 0, foVpok = 0;
    int foZOt = 0, foZDo = 0;
    QDate foDateOt, foDateDo;
    QDateTime foTimeOt, foTimeDo;
    qint64 fpSize = 0;
    QStringList errList;
    bool noErrFile = false;
    QString m_lasterr;
    QString avarText;
    bool flAvar = false;
    bool flInit = false;
    bool flDbg = false;
    bool flTabLog = false;
    bool flDopPrn = false;        // an additional printer: no header, advertising, framing
    bool flTovChek = false;       // a goods receipt is being printed
    bool flPovt = false;          // a copy is being printed
    bool flChekOpen = false;      // the register opened the receipt the interpreter prints
    int fd = 1;                   // register "фд"
    int fp = 0;                   // register "фп" (unsigned 32-bit value)
    FiscReg *srcFr = nullptr;
    JrnCurCh *intChek = nullptr;
    JCCRepr *intChekRepr = nullptr;
    XmlTabDsr *tabsDsr = nullptr;
    QList<TypeTabListItem> tabList;
    QStringList jrnKinds;          // the journal record kinds the register takes

    // Layouts and file names of the settings tables.
    BinTabDsr *oplDsr = nullptr, *zagDsr = nullptr, *reklDsr = nullptr, *optDsr = nullptr,
              *rekvDsr = nullptr, *dtpDsr = nullptr, *djaDsr = nullptr, *mrsDsr = nullptr,
              *snoDsr = nullptr, *ktnDsr = nullptr, *mrkDsr = nullptr;
    QString oplFn, zagFn, reklFn, optFn, rekvFn, dtpFn, djaFn, mrsFn, snoFn, ktnFn, mrkFn;

protected:
    // The table prefix followed by the driver name and "/".
    QString tPrefix() const { return tabPrefix + drvNameText + QLatin1Char('/'); }
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    // The number in the first line of a test hook file in "/dat/"; only with
    // the fiscal debug switch on, every use logged.
    [[nodiscard]] bool hookCode(const QString &name, int *code);
    [[nodiscard]] int printMarked(const QString &line);
    // The text cut to the width and aligned (2 right, 4 centre).
    static QString cutAlign(const QString &text, int width, int align);
    // Prints a receipt through its template, framed by openChek/closeChek.
    [[nodiscard]] virtual int printChek(JrnCurCh *chek);
    void getDjaParm();
    void buildRegs();
    [[nodiscard]] int loadOptions();
    [[nodiscard]] int xmlCopy(const QString &ext);   // the XML copy of a settings table
    // Names the print file (a full path); the simulators keep one per shift.
    void setPrintFile(const QString &path);
    // A simulator's register that has never worked starts with empty
    // registers, without the emergency reset of a lost memory.
    bool newStartsClean = false;
    // Feeds n lines of three blanks through printLine: 0 or the first failure.
    [[nodiscard]] int feedLines(int n);

private:
    // The file key the first start found: every start makes the register's
    // file names from it, so that a register started again reads the memory
    // it wrote.
    QString firstKey;
    QString nvramFn;
    QString fpFn;
    // The print file, kept open from line to line.
    KeptFile tapeFile;
    bool tapeOpen = false;
    [[nodiscard]] int printDocCode(int rc);   // 500 and more becomes 30
    // A receipt whose print stopped (no paper, a printer fault): the
    // registers as it opened, the receipt open of its kind, in memory and in
    // the memory file.
    void leftOpen(const FrSimRegs &opened, int kind);
    void moneyToRegs(JrnCurCh *chek, int kind);
    // The correction receipt's document: its kind, number, cash and total,
    // the cashier and the time.
    [[nodiscard]] int printKorr(bool income, int summa, int nom, const QString &name);
    // A cash document was printed: the document counters move on.
    void countDok();
    // The shift opened for a document where it is closed: 0, or the
    // register's refusal.
    [[nodiscard]] int shiftForDok();
    // A cash document whose print answered rc: counted and saved, or on a
    // failure nothing of it kept (the registers as before, a shift it
    // opened open, as `opened`).
    [[nodiscard]] FrTypeDokRez keepDok(int rc, const FrSimRegs &before, const FrSimRegs &opened);
    // The common part of the X and Z reports: prints the report with the
    // grand total raised by the shift; *kept is the grand total before.
    [[nodiscard]] int printRpt(JrnCurCh *chek, bool z, qint64 *kept);
};

#endif
