#ifndef Z7_DEVICES_MSTAR_FRMSTAR_H
#define Z7_DEVICES_MSTAR_FRMSTAR_H

// The M-STAR fiscal register on a serial line, as the main or the
// additional register, over its packet and link layer (FrMStarCmd). This
// file holds the driver's set-up, its status and the small operations.
//
// The operations of receipts, printing, cash, shift and fiscal-storage
// reports come with their own piece of work; until then they answer 134
// ("Операция не поддерживается ФР") and send nothing.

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

    int init(TypeDopOborudFrParam param) override;
    int startAvtoriz() override;
    int stopAvtoriz() override;
    int term(QWidget *parent) override;
    void initDopCp(FiscReg *source) override;
    int setCodec(QString name) override;
    int tehnObnul(int mode, QString text) override;
    FrTypeStat stat(QString caller) override;
    FrTypeStat errToStat(int rc) override;
    int setTellor(int nom, QString name, bool flag) override;
    int openChek(int type, int sno) override;
    int openNfcChek(int type) override;
    int enOpenChek() override;
    int closeChek() override;
    int closeNfcChek() override;
    int closeAnyDoc() override;
    QPair<int, int> poditog(JrnCurCh *chek) override;
    int testChek(JrnCurCh *chek) override;
    FrTypeItogRez itog(JrnCurCh *chek) override;
    QPair<int, int> tovChek(JrnCurCh *chek) override;
    QPair<int, int> povtChek(JrnCurCh *chek) override;
    int otmena(JrnCurCh *chek) override;
    int djaOtkr(FrTypeDja *dja) override;
    FrTypeDokRez vnes(int summa, JrnCurCh *chek) override;
    FrTypeDokRez vipl(int summa, JrnCurCh *chek) override;
    int testVipl(int summa) override;
    int getNal(long long *nal) override;
    FrTypeDokRez dekl(JrnCurCh *chek) override;
    FrTypeDokRez korr10(int kop, int summa, QString text, int n) override;
    FrTypeDokRez korr105(QString dsr, int flag) override;
    int smenaOtkr(int nom, QString name, bool flag) override;
    FrTypeDokRez xRpt(JrnCurCh *chek) override;
    FrTypeDokRez zRpt(JrnCurCh *chek) override;
    FrTypeSmenaItogi getSmenaItogi(int type, bool *flag) override;
    int charPerLine() override;
    int charPerBold() override;
    int printLine(QString text, int align) override;
    int printBold(QString text, int align) override;
    int otrezka(bool full) override;
    int progon() override;
    int waitEndPech() override;
    int setKKM(QString kkm) override;
    int setINN(QString innText) override;
    QPair<int, QString> getINN() override;
    int getBaudRate() override;
    int setBaudRate(int baud) override;
    TypeReg getReg(QString name, bool *flag) override;
    int tabToFile(QString tab) override;
    int tabFromFile(QString tab) override;
    int tabNoFile(QString tab) override;
    QPair<int, QString> tabProg(QString id, QWidget *parent) override;
    QString drvName() override;
    QString frName() override;
    void setErrList() override;
    QString getErrText(int rc) override;
    int getErr24chasa() override;
    int printEgaisKvit(JrnCurCh *chek) override;
    int printQRcode(QString text) override;
    int getFlFN() override;
    int testIoOFD() override;
    int getLastFdRekv(FrTypeFdRekv *rekv) override;
    int getItogFr(JrnCurCh *chek) override;
    int fiscRpt(QString name, QWidget *parent) override;
    int fiscaliz(QString p1, QString p2, QString p3, QString p4) override;
    int fiscRptDat(QString name, QDate from, QDate to, bool full) override;
    int fiscRptSmen(QString name, int from, int to, bool full) override;
    FrTypeParmRez fiscGetParm(QString name) override;
    int execRptReg(RptNi *rpt) override;
    int execRptPere(RptNi *rpt) override;
    int getItogiReg(RptNi *rpt) override;
    int rptNomDok(int nom, int n) override;
    int rptArhFN(int n) override;
    int initDopPrn(TypeDopOborudDopPrnParam param) override;
    int printTovNfc(JrnCurCh *chek, int nom, QString title) override;
    void setProvBumagi(int mode) override;
    int test(TypeDopOborudFrParam param, QString *report) override;
    int setNalogi() override;
    int servOper() override;
    int specOper(QString name, QString *rez) override;
    int testKtn(JrnCurCh *chek, QString code, int &status, QString &msg) override;
    QString testOptKtn(QString name) override;
    int testLink() override;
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
    int tabToFileDsrFn(BinTabDsr *dsr, const QString &fileName);
    int tabFromFileDsrFn(BinTabDsr *dsr, const QString &fileName);
    // The layout and the file of a settings table; null or empty when the
    // driver has no such table.
    BinTabDsr *tabLayout(const QString &table) const;
    QString tabFileName(const QString &table) const;
    // The link password from "Пароль для связи" of its table file, else the
    // field's default.
    void loadLinkPassword();

    // ---- register readings ----
    int getCurZNom();
    int getNextChekNom();
    // The registration data (B6h); fills the state report's part of it.
    int getItogiRegLoc();
    int getTagLastReg(int tag, QString *text);
    int sostRasch();
    // The payment rows 0 to 15 of tables 32 and 33.
    int getOpl();
    // Whether the register was registered for FFD 1.2 with marked goods.
    int testFrForFfd12(bool *flag);
    // 0 for "no FN" on a register that started without one, else the code.
    int errIfNotFN(int rc) const;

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

    // Named register values.
    int lastSmena = 0;
    int curSmena = 0;
    int chekNom = 0;
    int lastChekNom = 0;
    QString oplNames[4];
    int nalInKassa = 0;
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
    int establishLink();
    void dbgLine(const QString &op, const QString &text) const;
};

#endif
