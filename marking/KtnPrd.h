#ifndef Z7_MARKING_KTNPRD_H
#define Z7_MARKING_KTNPRD_H

// The marking module of the cash desk: which goods are marked and of which
// kind, the settings that steer the desk's handling of marks, the parsing
// of a scanned mark, the mark records of a receipt and the fiscal tags of
// marked goods. One object for the program's life (`pktnprd`), made and
// started by the loader.
//
// The members are spread over files by concern: KtnPrd.cpp (rules and
// option queries), KtnPrdInit.cpp (start-up), KtnPrdMarka.cpp (parsing),
// KtnPrdRec.cpp (receipt records and the message store), KtnPrdTag.cpp
// (fiscal tags), KtnPrdCheck.cpp (what the desk asks of the mark checks).
// What the floors below ask of it is KtnMarks, which it installs when made.

#include "common/TypeErrText.h"
#include "directories/KtnMarks.h"
#include "directories/ParaZI.h"
#include "marking/TypeKtnRez.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class BinFldDsr;
class BinTabDsr;
class CdnOnlTest;
class JCCRepr;
class JrnCurCh;
class QWidget;

class KtnPrd : public QObject, public KtnMarks
{
    Q_OBJECT
public:
    explicit KtnPrd(QObject *parent = nullptr);
    ~KtnPrd() override;

    // ---- Start-up ----
    // Reads the sale options, binds the error-message and shift-report
    // tables, makes the working receipt and the keg options; true when
    // every table and the receipt are ready.
    [[nodiscard]] bool init();
    // Binds the keg options table (its file made with the defaults when
    // missing) and clears the two per-sale keg flags.
    [[nodiscard]] bool kegInit();
    // The description and the file of a table of "Марочные изделия/": the
    // file is registered with the layout and made with the default rows when
    // it does not exist yet. ok false (logged) when the description or the
    // file name is missing; withFile false binds the description only.
    static BinTabDsr *bindTable(const QString &item, QString *fn, bool *ok, bool withFile = true);
    // Fills the list from the comma list of an options field; false when an
    // item was not a number (the numbers that were are kept).
    [[nodiscard]] bool setOtdList(QList<int> *list, const QString &fieldName);
    // Bit 0: dbgProt; bit 1 switches dbgOut on, bit 2 dbgSmen.
    void setDbgParm(int level);

    // ---- Classification of goods records ----
    [[nodiscard]] bool ifTovKTN(QByteArray *tov, int *kind, int *subKind) override;
    [[nodiscard]] bool ifTovKTNmp(QByteArray *tov, int *kind, int *subKind);
    [[nodiscard]] virtual bool ifVzvTovKTNstd(QByteArray *tov, int *kind, int *subKind, bool *asUnmarked);
    [[nodiscard]] virtual bool ifVzvTovKTNmp(QByteArray *tov, int *kind, int *subKind, int *mode);
    [[nodiscard]] int getTovKPCZ(QByteArray *tov);
    [[nodiscard]] int getTovMUC(QByteArray *tov);
    [[nodiscard]] bool isMPriznak(QByteArray *tov, const QString &key, int *value);
    [[nodiscard]] virtual int getMpErr(QByteArray *tov, int dflt);
    [[nodiscard]] bool testTbkTov(QByteArray *tov) override;
    [[nodiscard]] int ifPivKTNSUP(QByteArray *tov);
    [[nodiscard]] bool testPivTovSUP(JrnCurCh *chek);
    // The code is that of marked goods (flAll); one of the kinds of marked
    // goods (tobacco ... textiles, or flAll). Code 0 is never a marked kind.
    bool ifTipKTN(int kind) const override { return kind != 0 && kind == flAll; }
    bool ifTipKTN1(int kind) const;
    int getFlTbk() const override { return flTbk; }
    int getFlAll() const override { return flAll; }
    int getFlKeg() const override { return flKeg; }
    int getFlVnuKeg() const override { return flVnuKeg; }
    virtual void clrMrc() { mrc = -1; }

    // ---- Option queries, read from the table files at every call ----
    // The text of a field of "Марочные изделия/Опции продажи", row 0.
    QString getOpt(const QString &name) const override;
    quint64 optVersion() const override;
    bool ifSltTestMrkExi() const;
    bool ifSltTestNo() const;
    bool ifCenaSpravTov() const;
    bool ifCenaMRC() const;
    bool ifCenaMRCif0() const;
    // The text of a field of "Марочные изделия/Кеги пива:опции", row 0 (a
    // value set by setKegPrdOpt for the sale in hand wins).
    QString kegPrdOpt(const QString &option) const;
    void setKegPrdOpt(const QString &option, const QString &value) { kegOpts.insert(option, value); }
    virtual bool ifKegPrdOpt(const QString &option, const QString &value) const;
    bool ifKegOstError() const;
    bool ifKegOstNemark() const;
    bool ifKegOstZapros() const;
    bool ifNoKegPrdNemark() const;
    bool ifNoKegPrdZapros() const;
    bool ifNoKegPrdError() const;
    bool ifKegPrdVol() const;
    bool ifKegPrdCmprPrintPos() const;
    bool ifKegPrdCmprChekToJrn() const;
    bool ifKegPrdCmprOneToJrn() const;
    // Keg connection settings of the selected check channel: false, 0 and
    // "отсутствует" while the channel has no check object.
    bool ifKegPodklOpt(const QString &option, const QString &value) const;
    bool ifKegOtklOstEq0() const;
    virtual int getKegDocIntReg() const;
    virtual QString getKegDocStrReg() const;
    void setKegPrdNmk(bool on) { kegPrdNmk = on; }
    void setTempKegPrdVol(bool on) { tmpKegPrdVol = on; }

    // ---- Mark parsing ----
    // Kind of a mark: 0 a goods barcode, 1 GTIN first, 2 AI "01", 3 AI "02"
    // package code, 4 not a mark; fills the parse state and the price.
    [[nodiscard]] virtual int markaToRekv(const QByteArray &marka);
    [[nodiscard]] virtual bool markaToBarCode(const QByteArray &marka, QByteArray *barcode);
    [[nodiscard]] int markaToMrc(const QString &marka);
    virtual int getMrc() const;
    QString insGSbeforeKS(const QString &marka) const;
    QString delKS(const QString &marka) const;
    static QString delGS(const QString &text);
    static QString markaToKodIdent(const QString &marka);
    QString insGStoMarka(const QString &marka);
    QString insGStoMarkaProc(const QString &marka);
    QString markaToKodTovara(const QString &marka, bool insGs, bool delTail) override;
    void dbgMarka();
    void dbgTestMarka(const QString &marka);
    void dbgTestBase64(const QString &base64, const QString &marka);

    // ---- Mark records of a receipt ----
    [[nodiscard]] virtual int putKtnMarka(JrnCurCh *chek, const QByteArray &marka, int kind);
    [[nodiscard]] virtual int putInvKtnMarka(JrnCurCh *chek, const QByteArray &tovRec, const QByteArray &marka,
                               const QString &err);
    [[nodiscard]] virtual int putDomInvKtnMarka(JrnCurCh *chek, const QByteArray &tovRec, const QByteArray &marka, int code,
                                  const QString &err);
    [[nodiscard]] int replKtnToInvKtn(JrnCurCh *chek, int line, int code, const QString &err) override;
    QString getKtnMarka(JrnCurCh *chek, int line, QByteArray *buf);
    [[nodiscard]] virtual int findKtnMarka(JrnCurCh *chek, const QByteArray &marka);
    [[nodiscard]] virtual int findTovKtnMarka(JrnCurCh *chek, const QByteArray &marka);
    [[nodiscard]] int findTovValidKtnMarka(JrnCurCh *chek, const QByteArray &marka);
    [[nodiscard]] virtual int findNextTovValidKtnMarka(int line, JrnCurCh *chek, const QByteArray &marka);
    // The result code of a failure text (101 ... 110); an unknown text gets
    // "Неизвестная ошибка. " in front.
    [[nodiscard]] int invKtnCode(QString *err);
    int getErrCode105() const override { return errCodes.value(ndx105, 105); }
    void outFromChek(bool withBodies, JrnCurCh *chek);
    // The JSON body of a write-off at the outside mark-check service.
    QString bodyForPostOut(const QString &marka, const QString &inn) const;

    // ---- Message store ----
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return lastMsgText; }
    // ---- Shift mark files (KtnPrdSmen.cpp) ----
    // The marks sold and the invalid marks of a closed shift into their
    // files; 0 when done, else the reason in getLastMsg.
    [[nodiscard]] virtual int smenRpt(ParaZI shift);
    QStringList getSmenReports(QStringList *list) const;
    // smenRpt for "Vrx: Отчёт по маркам", 4 for another report.
    [[nodiscard]] int execSmenReport(const QString &name, ParaZI shift, QWidget *parent);
    [[nodiscard]] int creSmenMrkOut(ParaZI shift);
    [[nodiscard]] int creSmenMrkInv(ParaZI shift);
    [[nodiscard]] int creSmenMrkOutTxt(ParaZI shift);
    [[nodiscard]] int creSmenMrkOutJson(ParaZI shift);
    [[nodiscard]] int creSmenMrkInvTxt(ParaZI shift);
    [[nodiscard]] int creSmenMrkInvJson(ParaZI shift);
    // The shift's lists: withdrawn, then invalid marks.
    QList<QString> smnOutBody, smnOutMarka, smnOutInn, smnOutKod, smnOutBarcode;
    QList<QString> smnInvMarka, smnInvInn, smnInvKod, smnInvBarcode, smnInvCode, smnInvText, smnInvDate;
    QString getLastText() const { return lastText; }
    int getLastCode() const { return lastCode; }

    // ---- Fiscal tags ----
    [[nodiscard]] bool markaTo1162(const QByteArray &marka, QByteArray *out) override;
    [[nodiscard]] bool markaToTLV1162(const QString &marka, QByteArray *out) override;
    [[nodiscard]] bool gtinFromStoBa(const QString &gtin, QByteArray *out);
    static QStringList test21(const QString &text);
    [[nodiscard]] int getPPR(QByteArray *tov, bool alk) override;
    QByteArray tlv1260(const QString &tag1265) override;
    // The value of tag 1260 (tags 1262 to 1265) with tag 1265 = the text;
    // empty when the text is too long for its TLV.
    static QByteArray tlv1260Value(const QString &tag1265);
    // The TLV 1260 of that value; empty for an empty value or one too long.
    static QByteArray tlv1260Of(const QByteArray &value);
    bool getTag1260() const override { return tag1260; }

    // ---- Check dispatch (KtnPrdCheck.cpp) ----
    // Selects the check channel of the following checks: 0 the main
    // register's, 1 the additional register's.
    void setCdn(int channel) override { cdn = channel; }
    int getCdn() const { return cdn; }
    // The selected channel has a check object.
    virtual bool isCdn() const { return curCdn() != nullptr; }
    bool cdnOnlineTest() const;
    bool cdnOflineTest() const;
    bool getOflIsMrkTest() const { return cdnOflineTest(); }
    int getCdnOnlineTest(QString *text) const;
    // Whether the outside mark service ("ПЧЗ"), the online check ("СЧЗ") or
    // the offline check ("ЛЧЗ") applies to the goods, with its error mode;
    // the last two select the channel of the goods' register.
    [[nodiscard]] virtual bool ifKtnDom(QByteArray *tov, int *mode);
    [[nodiscard]] virtual bool ifKtnCdn(QByteArray *tov, int *mode);
    [[nodiscard]] virtual bool ifKtnOfl(QByteArray *tov, int *mode);
    // The check of a mark for the desk: online first, the offline check
    // after a failure of the online one.
    // A confirmation whose tag 1265 (getTag1265) forms no TLV 1260, or does
    // not fit the journal's record of it, is none: code 214.
    virtual TypeKtnRez testKtnMarka(const QByteArray &marka, const QByteArray &tov);
    // The confirmation, or code 214 when tag 1265 of the last check does not
    // fit whole (tag1265Fits) also in the field store that keeps it.
    TypeKtnRez withTag1265(const TypeKtnRez &rez, const BinFldDsr *store = nullptr) const;
    // Whether the text as tag 1265 fits whole in the journal's record of it,
    // in its TLV 1260 and in the field store when one is given (an empty
    // text fits).
    static bool tag1265Fits(const QString &tag, const BinFldDsr *store = nullptr);
    TypeKtnRez testCdnMarka(const QByteArray &marka, const QByteArray &tov);
    [[nodiscard]] int checkCdnMarka(const QString &marka, const QString &fn);
    TypeKtnRez testOflMarka(const QByteArray &marka, const QByteArray &tov);
    [[nodiscard]] int checkOflMarka(const QString &marka, const QString &fn);
    bool ifCdnCheckErr(int code) const;
    QString cdnCheckErrToStr(int code) const;
    // Tag 1265 of the last check; expiry of the last tested mark.
    virtual QString getTag1265() const;
    virtual QDateTime getExpireDate(bool *has) const;
    virtual bool isTcpiot() const { return false; }
    TypeKtnRez testTcpiotMarka(const QByteArray &marka, const QByteArray &tov);
    // Tells the marking authority through the selected channel that a keg
    // was connected to a tap (the product document as JSON text).
    virtual TypeKtnRez podklKegMarka(const QString &document);

    // Administration of the channels: 0 done, else the reason in the last text.
    [[nodiscard]] int setSysadmCdnHealth(int channel);
    [[nodiscard]] int initSysadmOflServ(int channel);
    [[nodiscard]] int statSysadmOflServ(int channel);
    [[nodiscard]] int setCdnHealth() { return healthOf(0); }
    [[nodiscard]] int dopSetCdnHealth() { return healthOf(1); }
    [[nodiscard]] int initOflServ() { return oflInitOf(0); }
    [[nodiscard]] int initDopOflServ() { return oflInitOf(1); }
    [[nodiscard]] int statOflServ() { return oflStatOf(0); }
    [[nodiscard]] int statDopOflServ() { return oflStatOf(1); }

    // Start-up at the login window: the TSPIoT mode (never on), then the
    // check objects of both channels (a channel whose online check is not
    // configured gets none).
    [[nodiscard]] virtual int initTcpiot(TypeErrText_ *rez);
    [[nodiscard]] virtual bool initCdn(TypeErrText_ *mainOnline, TypeErrText_ *mainOffline, TypeErrText_ *dopOnline,
                         TypeErrText_ *dopOffline);

    // ---- Members (read directly by the desk) ----
    QByteArray mrkAi, mrkGtin, mrkRest;   // parse state of the last markaToRekv
    QString mrcAlphabet;
    int mrcRadix = 0;
    QString dbgMarkaText;
    QByteArray dbgMarkaBytes;
    QStringList dbgMarki, dbgMarkiOut;

    int priz = -1;
    int prizNo = 0, prizOtd = 1, prizDop6 = 2, prizGrp = 3, prizDop8 = 4;
    int otdTbk = -1;
    BinTabDsr *optDsr = nullptr, *errDsr = nullptr;
    QString optFn, errFn;
    BinFldDsr *fldKtn = nullptr;
    int flTbk = 0, flMeh = 0, flMed = 0, flObu = 0, flTek = 0, flAll = 0, flKeg = 0, flPiv = 0,
        flNmkKeg = 0, flVnuKeg = 0;
    QList<int> *otdAll = nullptr, *otdVzv = nullptr, *otdKeg = nullptr, *otdPiv = nullptr;
    bool vzvNemark = false, testShk = false, sltErrTov = false, tag1260 = false, testDublSmen = false,
         rusErr = false;
    QList<int> errCodes;
    QStringList errTexts;
    int ndx101 = 0, ndx105 = 0, ndx110 = 0, ndx106 = 0, ndx107 = 0, ndx108 = 0, ndx109 = 0;
    int ordOism = 0, ordOtkaz = 0, ordErrMarka = 0;
    QString ordFr;
    int akzPriz = 0;
    int akzNo = 0, akzOtd = 1, akzDop1 = 2;
    BinFldDsr *akzFld = nullptr;
    QList<int> *otdAkz = nullptr;
    JCCRepr *chekRepr = nullptr;
    JrnCurCh *chek = nullptr;
    BinTabDsr *rptDsr = nullptr;
    QString rptFn, mrkRpt, postOutBody;
    // Marks of the receipt last collected by outFromChek: withdrawn ...
    QList<QString> outBody, outMarka, outInn, outKod, outBarcode, outDate;
    // ... and invalid.
    QList<QString> invMarka, invInn, invKod, invBarcode, invCode, invText, invDate;
    QString lastMsgText, lastText;
    int lastCode = 0;
    bool dbgProt = false, dbgOut = false, dbgSmen = false;
    int protocol = 0;
    CdnOnlTest *cdnOnl0 = nullptr, *cdnOnl1 = nullptr;   // the check objects of channels 0 and 1
    int cdn = 0;
    QByteArray tag1260Val;
    BinTabDsr *kegDsr = nullptr;
    QString kegFn;
    bool tmpKegPrdVol = false, kegPrdNmk = false;
    QString mpText;
    QMap<QString, QString> kegOpts;   // keg options set for the sale in hand

protected:
    int mrc = -1;

private:
    // The check object of the selected channel; null when none.
    CdnOnlTest *curCdn() const { return cdn == 1 ? cdnOnl1 : cdn == 0 ? cdnOnl0 : nullptr; }
    // Runs an administrator operation on a channel, restoring the selection.
    [[nodiscard]] int onChannel(int channel, int (KtnPrd::*op)(int));
    [[nodiscard]] int healthOf(int channel);
    [[nodiscard]] int oflInitOf(int channel);
    [[nodiscard]] int oflStatOf(int channel);
    // The channel's object; without one the last text says there is no
    // offline server.
    CdnOnlTest *oflServ(int channel);
    // The sign text's token for the check of the kind; the mode from it.
    [[nodiscard]] bool ifKtnChk(QByteArray *tov, int *mode, const QString &token, bool online);
    // The sign field read as an integer; whether the goods' sign text is in use.
    int signValue(QByteArray *tov) const;
    // Kind and sub-kind of a sign value at a sale or a return.
    bool kindsOf(int v, bool sale, int *kind, int *subKind) const;
    bool mpInUse() const;
    QString mpOf(QByteArray *tov) const;
    void clearLists();
    QString fillOutBody(const QString &marka, const QString &inn, const QString &token) const;
    // The write-off body template: with the service's token when the
    // outside mark-check service exists.
    static QString bodyTemplate();
    QString smenMrkFn(ParaZI shift, const QString &ending) const;
    [[nodiscard]] int writeSmenMrk(ParaZI shift, const QString &ending, bool json, bool inv);
    // Marks of the goods line at n: valid mark and its flag, inventory mark
    // and its flag (JrnCurCh::getSubkopCnt).
    [[nodiscard]] bool lineMarks(JrnCurCh *chek, int n, QString *marka, QString *inv, int *invFlag);
    [[nodiscard]] int findTovMarka(int start, JrnCurCh *chek, const QByteArray &marka, bool withInv);
};

// The marking module; null until the loader makes it.
extern KtnPrd *pktnprd;

#endif
