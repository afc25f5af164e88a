#ifndef Z7_PLATFORM_WINDOWS_JSONRECEIPT_FRATOLUF_H
#define Z7_PLATFORM_WINDOWS_JSONRECEIPT_FRATOLUF_H

#include "fiscal/FiscReg.h"
#include "fiscal/TypeTabListItem.h"
#include "tables/TypeReg.h"

#include <QList>
#include <QStringList>

class BinTabDsr;
class XmlTabDsr;

// A register of the desktop build that drives no device: each receipt becomes
// one JSON document (the register base's receipt builder) handed to an
// outside program through the exchange folder's "log/fratoluf/". Texts printed
// through it are collected as text items of a non-fiscal document.
class FrAtolUF : public FiscReg
{
    Q_OBJECT
public:
    explicit FrAtolUF(QObject *parent = nullptr);
    ~FrAtolUF() override;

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


    // ---- Set-up (FrAtolUFInit.cpp) ----
    void setFrParam(const TypeDopOborudFrParam &param);
    void setOption();
    [[nodiscard]] bool setOptDflt();
    [[nodiscard]] bool setKtnOptDflt();
    void getOpl();
    [[nodiscard]] bool writeOplFile();
    void creRegs();

    // ---- Status, texts and the service menu (FrAtolUFStat.cpp) ----
    [[nodiscard]] virtual int errToLastMsg(int rc);
    [[nodiscard]] int getZavNom();
    void getItogiRegLoc();
    void itogiReg();
    QPair<int, XmlTabDsr *> getVirtTabs(const QString &group);
    QStringList sostLines() const;

    // The twin's own codes for this driver's ones (1201, 1202, 1210, 1211,
    // 1230, 1231, 1232, 1233); this driver answers its own.
    virtual int rcOf(int code) const { return code; }
    // Stops start-up when the receipt templates cannot be read.
    virtual bool fmtFailStops() const { return false; }

    // Own printing into the text-item buffer.
    [[nodiscard]] int printline(const QString &text, int align);
    [[nodiscard]] int printbold(const QString &text, int align);

    // The codes this driver answers.
    enum {
        RcNoSno = 1210,          // the receipt has no taxation system
        RcSnoNotReg = 1211,      // its system is not registered
        RcVnes = 1230,
        RcVipl = 1231,
        RcNotSupported = 1233,   // nothing of the kind is produced here
    };

    QString printBuf;            // text items, joined by ",\r\n"
    bool storedDoc = false;      // a stored receipt is being printed
    bool copyDoc = false;        // as a copy
    JrnCurCh *curChek = nullptr;
    int cpl = 36, cpb = 18;      // ordinary and bold characters per line
    QStringList oplNames{tr("НАЛИЧНЫЕ"), tr("БЕЗНАЛИЧНЫЕ"), tr("ОПЛАТА3"), tr("ОПЛАТА4")};
    QList<int> cardKinds;        // record kinds that carry card or receipt texts
    bool dbg = false;

    QString cls = QStringLiteral("FrAtolUF");   // the class name of the trace lines
    QString baseKey = QStringLiteral("fratoluf");
    QString baseName;                           // the driver's own register name
    QString zavNomConst = QStringLiteral("000000000012345");
    bool flDopPrn = false;       // started as an additional printer
    // Table descriptions and files of the driver's group.
    BinTabDsr *dtpDsr = nullptr, *bdrDsr = nullptr, *optDsr = nullptr, *oplDsr = nullptr, *mdlDsr = nullptr,
              *ofdDsr = nullptr, *serDsr = nullptr, *ktnDsr = nullptr;
    QString optFile, ofdFile, mdlFile, serFile, ktnFile, oplFile;
    XmlTabDsr *tabsDsr = nullptr;
    QList<TypeTabListItem> tabList;
    QString lastTabErr;          // the last table whose description was missing
    // Options.
    int progonLines = 2, cplFld = 40, cpbFld = 20, qrSize = 6, djaNom = 0;
    bool qrPrint = true, chekShift = false;
    // Kept for the register list.
    int lastSmena = 0, curSmena = 0, chekNom = 0;
    int cashInDrawer = 0;
    QString lastMsgs;            // messages collected by errToLastMsg
    QList<TypeReg> regs;
    QStringList repLines;        // the report lines of "Состояние ККТ"
    int modelNumber = 0;

private:
    void gatherCardKinds();
};

#endif
