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


    // ---- Set-up (FrAtolUFInit.cpp) ----
    void setFrParam(const TypeDopOborudFrParam &param);
    int setOption();
    bool setOptDflt();
    bool setKtnOptDflt();
    int getOpl();
    bool writeOplFile();
    void creRegs();

    // ---- Status, texts and the service menu (FrAtolUFStat.cpp) ----
    virtual int errToLastMsg(int rc);
    int getZavNom();
    int getItogiRegLoc();
    void itogiReg();
    QPair<int, XmlTabDsr *> getVirtTabs(const QString &group);
    QStringList sostLines() const;

    // The twin's own codes for this driver's ones (1201, 1202, 1210, 1211,
    // 1230, 1231, 1232, 1233); this driver answers its own.
    virtual int rcOf(int code) const { return code; }
    // Stops start-up when the receipt templates cannot be read.
    virtual bool fmtFailStops() const { return false; }

    // Own printing into the text-item buffer.
    int printline(const QString &text, int align);
    int printbold(const QString &text, int align);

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
