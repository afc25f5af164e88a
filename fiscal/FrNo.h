/*
 * Declares a FiscReg whose methods can be called without a device, so code holding a FiscReg
 * pointer needs no special case for a missing register. A null pointer and an object of this class
 * are different things: hasFr answers true for the object, and its absence shows in the codes it
 * returns. The teller, number and INN given to it are kept in members, and init should run before
 * use because it sets the role-dependent prefix and flag.
 */
#ifndef Z7_FISCAL_FRNO_H
#define Z7_FISCAL_FRNO_H

#include "fiscal/FiscReg.h"

// The driver of an installation without a fiscal register (or with a model
// the program does not know): every operation that would register, print or
// open a document fails with code 1, "ФР отсутствует.", so each fiscal action
// fails visibly while the rest of the program works; queries answer neutral
// values.
class FrNo : public FiscReg
{
    Q_OBJECT
public:
    // Sets the names, the file prefix and an empty INN; the role, main or additional, is not known
    // until init.
    explicit FrNo(QObject *parent = nullptr);

    // Takes the role from param.isMain, and answers 0 in either case.
    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int startAvtoriz() override;
    [[nodiscard]] int stopAvtoriz() override;
    [[nodiscard]] int term(QWidget *parent) override;
    void initDopCp(FiscReg *source) override;
    [[nodiscard]] int setCodec(QString name) override;
    [[nodiscard]] int tehnObnul(int mode, QString text) override;
    // The caller's name is ignored, and only rc of the returned status is filled in; the other
    // members keep their defaults and say nothing about a shift or a receipt.
    FrTypeStat stat(QString caller) override;
    // Cannot clear an error: the returned status again has code 1.
    FrTypeStat errToStat(int rc) override;
    // The number and name are remembered for later, the flag is ignored.
    [[nodiscard]] int setTellor(int nom, QString name, bool flag) override;
    [[nodiscard]] int openChek(int type, int sno) override;
    [[nodiscard]] int openNfcChek(int type) override;
    [[nodiscard]] int enOpenChek() override;
    [[nodiscard]] int closeChek() override;
    [[nodiscard]] int closeNfcChek() override;
    [[nodiscard]] int closeAnyDoc() override;
    // The pair is a code, here 0, and the receipt's own total, so a receipt with itog 1500 gives
    // (0, 1500).
    QPair<int, int> poditog(JrnCurCh *chek) override;
    [[nodiscard]] int testChek(JrnCurCh *chek) override;
    FrTypeItogRez itog(JrnCurCh *chek) override;
    QPair<int, int> tovChek(JrnCurCh *chek) override;
    QPair<int, int> povtChek(JrnCurCh *chek) override;
    [[nodiscard]] int otmena(JrnCurCh *chek) override;
    // Does not write to dja, so the caller must not read an answer from it.
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;
    FrTypeDokRez vnes(int summa, JrnCurCh *chek) override;
    FrTypeDokRez vipl(int summa, JrnCurCh *chek) override;
    [[nodiscard]] int testVipl(int summa) override;
    // Writes 0 to *nal when the pointer is given and reports success.
    [[nodiscard]] int getNal(long long *nal) override;
    FrTypeDokRez dekl(JrnCurCh *chek) override;
    FrTypeDokRez korr10(int kop, int summa, QString text, int n) override;
    FrTypeDokRez korr105(QString dsr, int flag) override;
    [[nodiscard]] int smenaOtkr(int nom, QString name, bool flag) override;
    FrTypeDokRez xRpt(JrnCurCh *chek) override;
    FrTypeDokRez zRpt(JrnCurCh *chek) override;
    // Answers code -1 and leaves the flag untouched, so the totals are not to be used.
    FrTypeSmenaItogi getSmenaItogi(int type, bool *flag) override;
    [[nodiscard]] int charPerLine() override;
    [[nodiscard]] int charPerBold() override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int waitEndPech() override;
    // Changes the serial number too, so goods sent to this register afterwards report the new one.
    [[nodiscard]] int setKKM(QString kkm) override;
    [[nodiscard]] int setINN(QString innText) override;
    // Answers code 0 with whatever setINN stored last, or with an empty text before the first
    // call; an empty INN is thus not an error here.
    QPair<int, QString> getINN() override;
    [[nodiscard]] int getBaudRate() override;
    [[nodiscard]] int setBaudRate(int baud) override;
    // Returns a register holding only the name asked for; the flag is not written.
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
    // Answers 0, meaning no requisites, and leaves rekv as it was.
    [[nodiscard]] int getLastFdRekv(FrTypeFdRekv *rekv) override;
    [[nodiscard]] int getItogFr(JrnCurCh *chek) override;
    [[nodiscard]] int fiscRpt(QString name, QWidget *parent) override;
    [[nodiscard]] int fiscaliz(QString p1, QString p2, QString p3, QString p4) override;
    [[nodiscard]] int fiscRptDat(QString name, QDate from, QDate to, bool full) override;
    [[nodiscard]] int fiscRptSmen(QString name, int from, int to, bool full) override;
    // Logs the name and returns a default-made result, whatever the parameter.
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
    // Empties *rez when it is given, then answers 0.
    [[nodiscard]] int specOper(QString name, QString *rez) override;
    // Answers 1 and fills both out arguments, with a message saying that the check at entry is not
    // implemented.
    [[nodiscard]] int testKtn(JrnCurCh *chek, QString code, int &status, QString &msg) override;
    QString testOptKtn(QString name) override;
    [[nodiscard]] int testLink() override;
    // Only logs the bits; no state changes.
    void setDbgParm(int bits) override;

private:
    // The one answer of every operation that needs a register.
    static constexpr int rcNoFr = 1;
};

#endif
