#ifndef Z7_DEVICES_SHTRIH_FRSHTRIH_H
#define Z7_DEVICES_SHTRIH_FRSHTRIH_H

// The fiscal register that speaks the Shtrih protocol, on a serial line or
// over TCP, in one of three roles: the main register, the additional
// register, or an additional printer. The link and command layer is the
// shared Shtrih link; the role gives the log prefix, the register index and
// the file key of the driver's tables.
//
// A receipt reaches the register line by line (FrShtrihChek.cpp) in the
// form its fiscal data format version asks for, its marks checked and
// bound in the fiscal storage (FrShtrihKtn.cpp). A receipt the register
// closed is registered: a failed wait after the closing command goes into
// the status record, never into the result.

#include "devices/shtrih/ShtrihLink.h"
#include "fiscal/FiscReg.h"
#include "fiscal/TypeTabListItem.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>

// The structure of a register table (name, rows, fields) or of one of its
// fields (name, type 0 number or 1 text, size in bytes), with the result code.
struct ShtrihTabStruct
{
    int rc = 0;
    QString name;
    int n1 = 0;
    int n2 = 0;
};

class BinTabDsr;
class OperationProgress;
class XmlTabDsr;

class FrShtrih : public FiscReg, public ShtrihLink
{
    Q_OBJECT
public slots:
    void slOtmena() { otmenaFlag = true; }

public:
    explicit FrShtrih(QObject *parent = nullptr);
    ~FrShtrih() override;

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

    // Takes the parameter record: role, names, link settings, error tables.
    void setFrParam(const TypeDopOborudFrParam &param);
    // The register password and the service access code from the driver's
    // table "Пароли" of its role (the file is created with the defaults and
    // readable by the owner only); the built-in values without the table.
    void setPasswords();
    // The driver's table list: its own tables and service programs (the
    // group "sysadm/" + name), then the register's tables 1 to 32 read from
    // the register and added to it. getTabs answers 0 when at least one
    // table was listed or none failed, else the last failure's code.
    QPair<int, XmlTabDsr *> getVirtTabs(const QString &name);
    QPair<int, XmlTabDsr *> getTabs(const QString &name);
    // The layout of one register table from its fields' structures.
    QPair<int, BinTabDsr *> getTabDsr(TypeTabListItem *item);
    QPair<int, QString> tabProgOfd(const QString &id, QWidget *parent);
    // The settings tables' descriptions and files, the table list and its
    // registration (the tables step of the initialisation); 0 or a code.
    [[nodiscard]] int setTables();

    // The register's own tables and service commands.
    ShtrihTabStruct getTabStruct(int tab);
    ShtrihTabStruct getFldStruct(int tab, int fld);
    // The value is then in the answer buffer from position 2.
    [[nodiscard]] int getTable(int tab, int row, int fld);
    [[nodiscard]] int putTable(int tab, int row, int fld, const QByteArray &value);
    [[nodiscard]] int initTabs();
    // 22h, then 23h with the same bytes.
    [[nodiscard]] int setDate(const QDate &date);
    // 21h, seconds 0.
    [[nodiscard]] int setTime(const QTime &time);
    // The reboot: FEh with the service access code and 0Bh.
    [[nodiscard]] int perezagr();
    // Reads the options table "Опции" of the role ("/prm/<file key>.opt");
    // widths of 0 or no number take the register's defaults and are written
    // back. Always 0.
    void setOption();
    // Create the options or marking-options file with the table's defaults;
    // false (and an error line) when it cannot be made.
    [[nodiscard]] bool setOptDflt();
    [[nodiscard]] bool setKtnOptDflt();
    // The file of a driver table of the role and its layout (null without one).
    QString optFile(const QString &ext) const { return prmDir + fileKey + ext; }
    BinTabDsr *roleDsr(const QString &table) const;
    // The paper flags of the status into a status error (107, 108, 249, 248).
    void setErrTape(short flags);
    void setErrTape(short flags, FrTypeStat *st);
    // The type text of a register table field: "BIN:n", "CHAR:n" or "UNDEF".
    static QString nameLenTip(int kind, int len);

    // Identification and the register's parameters (the initialisation).
    [[nodiscard]] int initFrForDopPrn(TypeDopOborudFrParam param);
    [[nodiscard]] int getDevType();
    [[nodiscard]] int getZavNom();
    [[nodiscard]] int getLongZavNomRnm();
    [[nodiscard]] int getZavNomTab18();
    void getVerFfd();
    [[nodiscard]] int getVerFN();
    [[nodiscard]] int getOtrezka();
    [[nodiscard]] int getOpl();
    [[nodiscard]] int getFrPrmOFD();
    [[nodiscard]] int testNds22();
    // The widths of a model code and name.
    static QPair<int, int> modelWidths(int code, const QString &name);

    // State, waits and counters.
    [[nodiscard]] int getStatFN();
    [[nodiscard]] int getStatInfObm();
    [[nodiscard]] int sbrosFN();
    [[nodiscard]] int sostRasch();
    [[nodiscard]] int prodPechati();
    [[nodiscard]] int getPrmOFD();
    [[nodiscard]] int ogdChekSost(bool open);
    [[nodiscard]] int testProdPech(int rc, QWidget *parent);
    // The paper before a report: 0 with paper or after "Продолжить";
    // otherwise the report stops with kNoPaper (or the failed cancellation
    // of the open receipt).
    [[nodiscard]] int testBumaga(bool *paper);
    static constexpr int kNoPaper = 107;  // the register's "Нет чековой ленты"
    // A cash rounding the receipt holds that the register cannot take, and
    // the most its one byte of rounding in kopecks holds.
    static constexpr int ErrOkr = 300;
    static constexpr int kMaxOkr = 255;
    // A money register's value: the result and the 6-byte value.
    QPair<int, qint64> getDenReg(int n);
    QPair<int, int> getOprReg(int n);
    [[nodiscard]] int getItogiRegLoc();
    [[nodiscard]] int getTab18();
    void itogiReg();
    static QDateTime ba5ToDT(const QByteArray &b);
    // The register's state as lines of text ("Состояние ККТ").
    void toSostStat();
    QStringList sostText;

    // Printing.
    [[nodiscard]] int printBa(char cmd, const QByteArray &bytes, int width);
    [[nodiscard]] int printBaLine(const QByteArray &bytes);
    [[nodiscard]] int printBaBold(const QByteArray &bytes);
    [[nodiscard]] int protjagka(int flags, int lines);
    [[nodiscard]] int docHead(const QString &title, int nom);

    // Cash in or out (50h, 51h); the result of an accepted correction.
    FrTypeDokRez cashDoc(char cmd, int summa);
    void korrDone(FrTypeDokRez *r, int type);
    // The named registers (the additional printer's without the cashier).
    void creRegs(bool cashier);

    // Reports and the archive of the fiscal storage.
    [[nodiscard]] int rptNomDokDok(int nom);
    [[nodiscard]] int rptNomDokTlv(int nom);
    [[nodiscard]] int mrptArhFN(int n, bool f1, bool f2);
    [[nodiscard]] int rashZapros();
    // The two registration report commands with their values.
    [[nodiscard]] int rptRegCmds(int reason, const QByteArray &inn, const QByteArray &rnm, int sno, int modes, const char *tag);
    // Receipt registration.
    FrTypeItogRez itogFN(JrnCurCh *chek);
    FrTypeItogRez itogFNProc(JrnCurCh *chek);
    [[nodiscard]] int regTovarFfd10(int line, int type);
    [[nodiscard]] int regSkdNbk(int line);
    [[nodiscard]] int regTovarFfd105(int line, bool excise, int marked, const QString &mark, int *markRc);
    [[nodiscard]] int regTovarFfd12(int line, bool excise, int marked, const QString &mark, int *markRc);
    [[nodiscard]] int regTovarFfd(int line, int version, bool excise, int marked, const QString &mark, int *markRc);
    [[nodiscard]] int regTextTag(int tag, const QString &text);
    [[nodiscard]] int regTLV(const QByteArray &tlv);
    [[nodiscard]] int regTLVoper(const QByteArray &tlv);
    [[nodiscard]] int agtRekv(int version);
    QPair<int, long long> poditogFN();
    [[nodiscard]] int closeChekFN();
    [[nodiscard]] int closeChekFfd105();
    // The register's document type of a receipt type (8Dh).
    [[nodiscard]] static int docType(int chekType);
    // The tax byte of FF46h for a register tax number.
    [[nodiscard]] static int taxByte(int nom);
    // A line's quantity, kept with the decimals of the desk's settings, in
    // the register's units of 10^-places (3 in the sales of format 1.0, 6 in
    // FF46h), rounded half up.
    [[nodiscard]] static qint64 regKolvo(int kolvo, int places);
    // The department byte of the format 1.0 commands: the goods' department
    // from 1 to 16, else 1.
    int otdel10(QByteArray *rec) const;
    // The payments of FF45h from the subtotal.
    struct Opl105
    {
        long long cash = 0, elec = 0, pred = 0, credit = 0;
        int okr = 0;
    };
    Opl105 opl105(JrnCurCh *chek, long long subtotal) const;
    // The closing commands 85h and 8Eh: payments 1 to n of five bytes.
    [[nodiscard]] int closeCmd(char cmd, int payments);
    // The wait after an accepted closing command: its code goes into the
    // status record, the document number comes from the last status.
    void closeWait();
    void keepWaitCode(int rc);
    // Marks (format 1.2).
    [[nodiscard]] int testMrks();
    [[nodiscard]] int testMrk(int i);
    [[nodiscard]] int acceptMrk(bool accept, int *tag2106);
    void testMrkRez(int pos);
    [[nodiscard]] int mrkToTov(int line, const QString &mark);
    void insDoprc(int line, int code, const QString &where, const QString &text);
    JrnCurCh *curChek = nullptr;
    long long podytogFr = 0;
    long long podytogRazn = 0;
    int sdacha = 0;
    QList<int> ktnLines;
    QStringList ktnMarks;
    QList<int> ktnRez;
    int tag2106 = 0, isErr = 0, tag2005 = 0;

    // Receipt cancel.
    [[nodiscard]] int otmenChek(bool *wasOpen);
    [[nodiscard]] int otmenChekWithMsg();
    // The progress window of a long register operation; its cancel sets the
    // flag the waits and polls read.
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();
    OperationProgress *rptExecWin = nullptr;
    bool otmenaFlag = false;

    // State of the register (the status and the fiscal storage).
    int mode = 0;
    int flagsWord = 0;
    int docNom = 0;
    int chekNom = 0;
    int curSmena = 0;
    int lastSmena = 0;
    qint64 nalVal = 0;
    QString oplNames[4];
    bool fwTexts = false;
    QString statZavNom;
    QString fwVersion, fwBuild;
    int protoVer = 0, protoSub = 0;
    int cutMode = 0;
    int fnPhase = 0, fnCurDoc = 0, fnDocData = 0, fnShift = 0, fnFlags = 0;
    QDateTime fnLastDT;
    QString fnVerText, fnTypeText;
    int ofdBits = 0, ofdReading = 0;
    // Registration totals.
    QDateTime regDT;
    int regModes = 0, regAgent = 0, regExt = 0;
    int nameLimit = 40;
    // The named registers of the driver.
    QList<TypeReg> regs;
    QString rptInn, rptRnm;   // the last registration report's values, for the log

    // The access code of the service command FEh.
    quint32 serviceCode = 0;

    // The table list.
    QList<TypeTabListItem> tabList;
    XmlTabDsr *tabsDsr = nullptr;
    bool regTabsListed = false;  // the register's tables are in the list
    int fldOtrezka = -1;         // the receipt-cut field of table 1
    BinTabDsr *dtpDsr = nullptr, *bdrDsr = nullptr, *optDsr = nullptr, *mdlDsr = nullptr, *ofdDsr = nullptr,
              *serDsr = nullptr, *ktnDsr = nullptr;
    // The data operator's server as last read from the register's table 19.
    QString ofdHost;
    int ofdPort = 0;
    int ofdTimer = 0;

    using ShtrihLink::testLink;
    using ShtrihLink::wait;

    // The role.
    bool dopPrn = false;      // an additional printer
    int frIndex = 0;          // 0 main, 1 additional register
    QString fileKey = QStringLiteral("frshtrih");
    QString prmDir = QStringLiteral("/prm/");

    // Identification (filled by the initialisation).
    int modelCode = 0;
    int submode = 0;
    bool isMstar = false;
    int cplDflt = 36;
    int cpbDflt = 18;
    int cpl = 36;
    int cpb = 18;
    int nameLen = 40;

    // Options.
    bool kontrLenta = false;  // "Контрольная лента" is "+"
    int progonLines = 1;
    int cplFld = 40;         // field widths of the line commands
    int cpbFld = 20;
    bool noQrDop = false;    // the additional register prints no QR code
    int qrSize = 6;
    bool printQr = false;
    int drawer = 0;
    bool smenaFirstDoc = false;

private:
    void dropRegTabs();
    void registerTabs();
    [[nodiscard]] int regTabToFile(TypeTabListItem &item);
    [[nodiscard]] int regTabFromFile(TypeTabListItem &item);
    [[nodiscard]] int drvTabToFile(const TypeTabListItem &item);
    [[nodiscard]] int drvTabFromFile(const TypeTabListItem &item);
    [[nodiscard]] bool creDflt(const QString &table, const QString &ext, const char *tag);
};

#endif
