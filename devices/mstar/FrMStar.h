#ifndef Z7_DEVICES_MSTAR_FRMSTAR_H
#define Z7_DEVICES_MSTAR_FRMSTAR_H

// The M-STAR fiscal register on a serial line, as the main or the
// additional register, over its packet and link layer (FrMStarCmd). This
// file holds the driver's set-up, its status and the small operations.
//
// Receipts, marking checks and printing are in FrMStarChek.cpp; the shift,
// cash, corrections and reports in FrMStarKassa.cpp. Operations the register
// does not provide answer 134 ("Операция не поддерживается ФР") and send
// nothing.

#include "devices/mstar/FrMStarCmd.h"
#include "fiscal/FiscReg.h"
#include "tables/TypeReg.h"

#include <QHash>
#include <QList>
#include <QStringList>

class BinTabDsr;
class XmlTabDsr;

class FrMStar : public FiscReg
{
    Q_OBJECT
public:
    explicit FrMStar(QObject *parent = nullptr);
    ~FrMStar() override;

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

    // Takes over the device parameters (init and test).
    void setFrParam(const TypeDopOborudFrParam &param);
    // The table prefix of the role and model: "ФР/MStar/".
    QString tabPath() const { return tabPrefix + drvNameText + QLatin1Char('/'); }
    // The settings folder and the date-time table file.
    QString dtpFile() const { return prmDir + filePrefix + QStringLiteral(".dtp"); }

    // The twelve settings tables of the register, in the order of set-up.
    static const QStringList &settingsTables();

    // ---- settings tables ----
    // The table menu of the administrator under "sysadm/" + the prefix
    // ("ФР/MStar/"): the tables with their files, then the programs.
    QPair<int, XmlTabDsr *> getTabs(const QString &prefix);
    // The register's tables into a table file and back, by the table's
    // "dop" rule (БМ bit set, МП one field per row, ТБ one row per row,
    // МТ one register table per field).
    [[nodiscard]] int tabToFileDsrFn(BinTabDsr *dsr, const QString &fileName);
    [[nodiscard]] int tabFromFileDsrFn(BinTabDsr *dsr, const QString &fileName);
    // The layout and the file of a settings table; null or empty when the
    // driver has no such table.
    BinTabDsr *tabLayout(const QString &table) const;
    QString tabFileName(const QString &table) const;
    // The link password from "Пароль для связи" of its table file, else the
    // field's default.
    void loadLinkPassword();

    // ---- register readings ----
    [[nodiscard]] int getCurZNom();
    [[nodiscard]] int getNextChekNom();
    // The registration data (B6h); fills the state report's part of it.
    [[nodiscard]] int getItogiRegLoc();
    [[nodiscard]] int getTagLastReg(int tag, QString *text);
    [[nodiscard]] int sostRasch();
    // The payment rows 0 to 15 of tables 32 and 33.
    [[nodiscard]] int getOpl();
    // Whether the register was registered for FFD 1.2 with marked goods.
    [[nodiscard]] int testFrForFfd12(bool *flag);
    // 0 for "no FN" on a register that started without one, else the code.
    int errIfNotFN(int rc) const;

    // ---- receipts (FrMStarChek.cpp) ----
    FrTypeItogRez itogProc(JrnCurCh *chek);
    // One goods line: 36h, the 1260 requisite when asked for, 42h.
    [[nodiscard]] int regTovar(int ndx, int n, bool kra, int ktn, const QString &marka);
    [[nodiscard]] int oplata(int row, int summa, const QString &text);
    [[nodiscard]] int getSNOchek(bool *single);
    [[nodiscard]] int setSNO(int bit);
    [[nodiscard]] int setAttrFd(int tag, const QString &text);
    [[nodiscard]] int setAdrPok(const QString &text);

    // ---- marking codes (FrMStarChek.cpp) ----
    [[nodiscard]] int testMrks();
    // The storage's own check of the code, traced only: the OISM check and
    // its saving decide the receipt.
    void testMrkInFN(const QString &code);
    [[nodiscard]] int testMrkInOISM();
    [[nodiscard]] int saveTestMrk();
    [[nodiscard]] int clrAllMrkTest();
    [[nodiscard]] int setAttr1260(const QString &value);

    // ---- shift, cash and reports (FrMStarKassa.cpp) ----
    FrTypeDokRez vnesvipl(int type, int summa);
    QPair<int, int> getOprReg(int reg, int ndx);
    QPair<int, qint64> getDenReg(int reg, int ndx);

    FrMStarCmd cmd;
    QString prmDir = QStringLiteral("/prm/");
    // Journal operations whose receipts the register registers as its own.
    QStringList jrnOps;
    int frIndex = 0;
    int cpl = 47;
    int cpb = 23;
    int maxNameLen = 56;
    bool docOpen = false;
    bool ffd12 = false;
    bool dbgNalog = false;
    // Started as an additional printer.
    bool dopPrn = false;
    // The receipt being registered or printed (not owned).
    JrnCurCh *curChek = nullptr;
    // The taxation-system bit of the receipt being registered.
    int chekSno = 0;
    // The pause before each poll of the marking system's answer, ms.
    int oismPauseMs = 1000;
    // The time-out of the shift opening's exchange, ms.
    int smenaOtkrTmt = 60000;

    // Named register values.
    int lastSmena = 0;
    int curSmena = 0;
    int chekNom = 0;
    int lastChekNom = 0;
    QString oplNames[4];
    qint64 nalInKassa = 0;
    int kassirNom = 0;
    QString kassirFio;
    QList<TypeReg> *regs = nullptr;
    // Payment rows of the non-cash and the prepayment type; -1 none.
    int beznalRow = -1;
    int predoplRow = -1;
    // The state report lines last built.
    QStringList sostList;

    // The table menu (owned; listed among the table layer's objects).
    XmlTabDsr *tabsDsr = nullptr;
    // The file and the bytes of the last reading of a table from the
    // register; the МТ writing sends only the fields changed since.
    QString lastReadFile;
    QByteArray lastReadBytes;

private:
    // Builds the table menu and lists it among the table layer's objects in
    // place of an earlier one of the same name.
    void registerTabs();
    int notSupported() const;
    [[nodiscard]] int printText(const QString &text, int attr);
    [[nodiscard]] int establishLink();
    void dbgLine(const QString &op, const QString &text) const;
};

#endif
