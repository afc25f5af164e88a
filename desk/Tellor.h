#ifndef Z7_DESK_TELLOR_H
#define Z7_DESK_TELLOR_H

#include <QByteArray>
#include <QDateTime>

#include <QDate>
#include <QTime>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

#include "common/TypeErrText.h"
#include "discount/ActionRekv.h"
#include "discount/SkdDesk.h"
#include "desk/ObrPsKey.h"
#include "common/TypeErrText.h"
#include "directories/TypeWDrez.h"
#include "fiscal/TypeTestDkRez.h"
#include "fiscal/FrTypeFdRekv.h"
#include "fiscal/FrTypeStat.h"
#include "tables/NArray.h"
#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdKlav.h"
#include "ui/Widget.h"

class BinFldDsr;
class BinTabDsr;
class RptList;
class PoiskFileDlg;
class TabWidFileDlg;
class JCCRepr;
class QDate;
class QTime;
class JrnCurCh;
class KasWin;
class QLabel;
class QTimer;
class QLineEdit;
class QTableWidget;
class QWidget;
class QComboBox;
class QProgressBar;
class QPushButton;
class HelpKlav;
class LetDigKbd;
class QDialog;
class QTextEdit;
class Pinpad;
class FiscReg;
class SfpBarKbd;

// The cash desk: the one object through which a cashier sells. It holds the
// whole state of the sales mode (the open receipt and its scratch receipts,
// the desk window and its panels, the screen mode, the operation flags, the
// entered values, the last error) and carries every desk operation as a
// method. Its members are shared by all desk operations, which are spread
// over the Tellor*.cpp files by subject:
//   Tellor.cpp          construction, init, state queries, debug aids
//   TellorPanels.cpp    panels, status line and error output
//   TellorInput.cpp     keys, touches and scans into the number buffer and
//                       the program-key sequence
//   TellorMatch.cpp     matching against the keyboard program, semantic words
//   TellorDispatch.cpp  command words to desk operations
class Tellor : public QObject, public SkdDesk
{
    Q_OBJECT
public:
    explicit Tellor(QObject *parent = nullptr);
    ~Tellor() override;

    // ---- Services to the discount system (TellorSkd.cpp) ----
    QByteArray skdFindBarCode(const QByteArray &barcode, int *count) override;
    bool skdKeyLock() const override { return keyLock; }
    void setSkdKeyLock(bool on) override { keyLock = on; }
    ActionRekv &skdActRekv() override { return actRekv; }
    [[nodiscard]] int skdStrBonOpl(int n) override;
    void setSkdDezKodPdk(const QString &code) override { dezKodPdk = code; }
    QDate skdBegChekDate() const override;
    QTime skdBegChekTime() const override;

    // ---- Object and initialisation ----
    [[nodiscard]] bool init(QWidget *parent);
    int getChekStat() const { return chekStat; }
    QString getChekStat(int cntOFD);
    [[nodiscard]] int getStat(const QString &what, const QString &title = QString());
    void getJccStat();
    [[nodiscard]] bool getRegType();
    void clear() {}
    void clearFlags();
    void clrPrPkVzFlags();
    struct LastTellor {
        int nom = 0;
        QString fio;
        int prava = 0;
        QString pravaStr;
    };
    LastTellor getLastTellor() const;
    QString getLastError() const;
    void setDbgAct() { dbgAct = vvNomer; }
    void dbgPrintLObrPsKey(QList<ObrPsKey> *list);
    void koTest1();
    void koTest2();
    // Whether F8 is the group separator of a marking code now.
    bool getF8toGS1() const;

    // ---- Screen (TellorScreen.cpp: construction, layout, pop-up windows) ----
    [[nodiscard]] bool kiInit(QWidget *parent);
    void kiFindPanels();

    // ---- Panels, status and errors ----
    void outKasParm(int nom, const QString &prava, const QString &fio);
    void clrKasParm();
    void outChekParm(int nom, int tip, const QDate &d, const QTime &t, bool fl);
    void clrChekParm();
    void setChekStat(const QString &text);
    void outSmena(int nom);
    void outPoditog(JrnCurCh *chek = nullptr) override;
    void clrPoditog();
    void outInput(const QString &text);
    void clrInput();
    void clrInputX();
    void clrKolvo();  // the quantity label alone
    void resetInputX();
    void outTovParm(int kolvo, int cena, int summa, const QString &name);
    void outDkBkParm(int procent, const QString &name);
    void outTovSumma(int summa);
    void clrTovParm();
    void outTovKolvo(int kolvo);
    void outChekStat();
    void outChekPos(int) {}
    void clrChekPos() {}
    void outName(const QString &) {}
    void clrName() {}
    void clrTovKolvo() {}
    void outError(int code, const QString &title, const QString &text, const QString &unused = QString());
    void outVonError(int code, const QString &title);
    void errInput(const QString &tag = QString());
    void outFrError(int code, bool mainFr);
    // Register errors the journal refused wait alone in the open receipt
    // (outFrError), as do a refused sale by time and a register choice made
    // outside a receipt (journalOutsideReceipt): they are no receipt. Whether
    // the receipt holds anything else.
    [[nodiscard]] bool holdsReceipt(JrnCurCh *chek);
    // A record made outside a receipt goes to the shift journal at once,
    // behind the records waiting there; one the journal refuses waits with
    // them in the open receipt, no receipt, for the next receipt, shift close
    // or leaving, which journal them. In an open receipt it joins the receipt.
    void journalOutsideReceipt(const QByteArray &rec, const QString &what);
    // The register errors waiting alone in the open receipt go to the shift
    // journal; false, told to the cashier under the title, when it refuses them.
    [[nodiscard]] bool frErrorsToJournal(const QString &title);
    // The same untold: false, the errors waiting on, when the journal refuses them.
    [[nodiscard]] bool waitingToJournal();
    // An operation that takes the open receipt (a copy, a view, a receipt
    // brought back) needs none open; the register errors waiting alone there
    // go to the journal first. False, told to the cashier, when a receipt is
    // open or the journal refuses them.
    [[nodiscard]] bool openReceiptFree(const QString &title);
    void outDkvError(int code, const QString &title);

    // ---- Input pipeline ----
    [[nodiscard]] bool addChar(const InPsKey &pk);
    void addDig(const InPsKey &pk);
    [[nodiscard]] static bool testDig4(const InPsKey &pk);
    [[nodiscard]] bool getDigits(const QString &prompt);
    [[nodiscard]] int koDigitsOper(const QString &cmd, const QString &text);
    [[nodiscard]] int koPoiskTov();
    [[nodiscard]] int koPoiskEnter();
    [[nodiscard]] int koProgon();
    [[nodiscard]] int koMiss();

    // ---- Matching ----
    [[nodiscard]] int compOper(QStringList *pattern);
    [[nodiscard]] int semHandle(const QString &word, const QByteArray &data, const QString &text);
    bool isSem(const QString &word) const;
    bool semPoCene() const;
    void semKolvo();
    void semSprDk();
    [[nodiscard]] int semStrVvd();
    [[nodiscard]] int semStrVzvDk() { return semStrVvd(); }
    [[nodiscard]] int semStrDk() { return semStrVvd(); }

    // ---- Dispatch ----
    [[nodiscard]] int koHandleSkd(const QString &cmd);
    [[nodiscard]] int koHandleKtn(const QString &cmd);
    [[nodiscard]] int koHandle(const QString &cmd);
    [[nodiscard]] int koAnyTextOper(const QString &text);
    // The end of a command from a key or a touch: what the command refused
    // the cashier has been shown; a refusal without a message is logged.
    void cmdDone(const QString &cmd, int rc);

    // ---- Operations other desk parts share ----
    // Receipt entry.
    [[nodiscard]] int semVzvDk();
    [[nodiscard]] int semPkpDk();
    [[nodiscard]] int semVzvPkpDk();
    [[nodiscard]] int semPrdDk();
    void koPrdTov(bool kol, int rej, bool ves);
    [[nodiscard]] int koLastTov();
    [[nodiscard]] int koKolLastTov(bool ves);
    [[nodiscard]] int koStrLastOpr(int n) override;
    [[nodiscard]] int koTov(bool kol, bool ves);
    [[nodiscard]] int koSchTov(bool kol, bool ves);
    [[nodiscard]] int koStrTov(bool kol);
    [[nodiscard]] int koTovSum();
    [[nodiscard]] int koTovCen();
    [[nodiscard]] int koTovOtd();
    // Largest quantity in quantity units the desk takes, typed or weighed.
    static constexpr int kMaxKolvo = 9999999;
    // The weight less the typed tare becomes the quantity; false (with the
    // error shown) when the scale gave no weight above the tare.
    [[nodiscard]] bool koMinusTara();
    [[nodiscard]] int koDkMCard();
    [[nodiscard]] int koCen(bool kol);
    [[nodiscard]] int koOtd(bool kol);
    [[nodiscard]] int koOtmChek(bool fl);
    [[nodiscard]] int koAvrOtmChek();
    void koDiskKarta();
    [[nodiscard]] int koDkOper();
    [[nodiscard]] int koNomVzvChek(bool fl);
    [[nodiscard]] int koVcVzvAll();
    [[nodiscard]] int koVcVzvTov(bool kol);
    [[nodiscard]] int koRuchSkdProc();
    [[nodiscard]] int koRuchSkdSumma();
    [[nodiscard]] int koRuchSkdTab();
    [[nodiscard]] int koRuchNovCen();
    [[nodiscard]] int koAdrPok(bool fl);
    [[nodiscard]] int koAdrPokOper();
    [[nodiscard]] int koInnPok();
    [[nodiscard]] int koInnPokOper(const QString &inn);
    [[nodiscard]] int koNamPok();
    [[nodiscard]] int koNamPokOper(const QString &nam);
    [[nodiscard]] int koVskrTari();
    [[nodiscard]] int koPodarok();
    [[nodiscard]] int koNovBonKrt();
    void koCancel(const QString &reason);
    [[nodiscard]] int koVcCancel();
    void setVcVzvChek();
    void koOtmNulChek();
    [[nodiscard]] bool testAdrTelPokChekPrint();
    [[nodiscard]] bool testAdrTelPokOpt();
    [[nodiscard]] int vichSkdAvt();
    void udalSkdAvt();
    void koPiChek();
    void delKegOst0();
    // Payment, registration, shifts, reports, deferred receipts.
    void testChekPrint();
    [[nodiscard]] bool isRuchSkdNbkPI();
    void udalSkdAll();
    [[nodiscard]] int koRaschet();
    [[nodiscard]] int koSumNal();
    [[nodiscard]] int koNal();
    [[nodiscard]] int koBezNal(int nom);
    [[nodiscard]] int koSumBezNal(int nom);
    [[nodiscard]] int koPSROPL(int nom);
    [[nodiscard]] int koSumPSROPL(int nom);
    [[nodiscard]] int koPSRPLT(int nom);
    [[nodiscard]] int koSumNalFrOsn();
    [[nodiscard]] int koNalFrOsn();
    [[nodiscard]] int koSumSupNalFr();
    [[nodiscard]] int koSupNalFr();
    [[nodiscard]] int koPi();
    [[nodiscard]] int koKasZakr();
    [[nodiscard]] int koKasPereriv();
    [[nodiscard]] int koVnes();
    [[nodiscard]] int koVipl();
    [[nodiscard]] int koVnesRpt();
    [[nodiscard]] int koViplRpt();
    [[nodiscard]] int koDeklRpt();
    [[nodiscard]] int koKorrPrih();
    [[nodiscard]] int koKorrRash();
    [[nodiscard]] bool deklLineFits(int summa);
    [[nodiscard]] int koDeklSum();
    [[nodiscard]] int koDeklKup();
    [[nodiscard]] int koDeklItog(int summa, bool fl);
    [[nodiscard]] int koDeklStrLastPos();
    [[nodiscard]] int koLastProsmChek(bool fl);
    [[nodiscard]] int koNomProsmChek(bool fl);
    [[nodiscard]] int koSmenProsmChek();
    [[nodiscard]] int koLastTovPovtChek(bool tov, bool fl);
    [[nodiscard]] int koTovPovtChek(int from, int to, bool tov, bool fl);
    [[nodiscard]] int koLastPpChek();
    [[nodiscard]] int koNomPpChek();
    [[nodiscard]] int koBankChek();
    [[nodiscard]] int koDokOtlogChek();
    [[nodiscard]] int koNomOtlogChek();
    [[nodiscard]] int koNomProdChek();
    [[nodiscard]] int koMenuProdChek();
    [[nodiscard]] int koDokNomChek();
    [[nodiscard]] int koZakazNom();
    [[nodiscard]] int koMenuZakaz();
    [[nodiscard]] int koDopPrnChek();
    [[nodiscard]] int koOdinDopPrnChek();
    [[nodiscard]] int koSchetCheks();
    [[nodiscard]] int koChekCheks();
    [[nodiscard]] int rptRegSledChekSUP();
    [[nodiscard]] int rptVibChekSUP();
    [[nodiscard]] int saveSupChek();
    void koSubChek();
    [[nodiscard]] int koChekPrint(bool print);
    [[nodiscard]] int koDostavkaChek();
    [[nodiscard]] int kasDopReportName(const QString &name, int arg);
    [[nodiscard]] int koReg();
    [[nodiscard]] int cntSupChek();
    [[nodiscard]] int cntOtlChek();
    [[nodiscard]] int koPrChReg();
    // Authorization, windows, self-service, emulated scanner, screen.
    [[nodiscard]] int koDenJasch();
    [[nodiscard]] int koAvtOper();
    [[nodiscard]] int koAvtOperBar();
    [[nodiscard]] int infItog();
    [[nodiscard]] bool isInfOtkr();
    [[nodiscard]] int koAltVib(const QString &cmd);
    [[nodiscard]] int koSlfVkKol();
    [[nodiscard]] int koSlfOplata();
    [[nodiscard]] int koSlfOtkaz();
    void koSlfDiscClose();
    [[nodiscard]] int koEmlScanCur();
    [[nodiscard]] int koEmlScanNom();
    [[nodiscard]] int koStrEmlScanNom();
    [[nodiscard]] int koEmlScanStr0D0A(const QString &text);
    [[nodiscard]] int koEmlScanStr0A0D(const QString &text);
    [[nodiscard]] int koEmlScanStr0D(const QString &text);
    void sprZakr();
    void wid234Zakr();
    void vvZakr();
    void pbarZakr();
    void osnKlavOtkr();
    void dopKlavOtkr();
    void bklKlavOtkr();
    void proKlavOtkr();
    void gorKlav();
    void gorKlavZakr();
    void setCurChekRow(int row);
    [[nodiscard]] int getCurTovRowOnRecNum(int rec);
    void outDpChek();
    void obptPredStc();
    void obptSledStc();
    void obptPredSgc();
    void setGrNamesNachKonN();
    void koOtdForBar();
    void obptPrd(const QString &pk);
    void obptGrp(const QString &pk);

public slots:
    void pkHandleFK(InPsKey pk, QString id = QString());
    void pkHandle(InPsKey pk, QString id = QString());
    void kxy(TypeKXY kxyp);
    void slChangeCntFD(int cntOFD);
    void errClick();
    void slTovEnd();
    void slCurChek(int row, int column);
    void slCurChekUp();
    void slCurChekDown();
    void slCurChekHome();
    void slCurChekEnd();
    void slVcCurChekUp();
    void slVcCurChekDown();
    void slVcCurChekHome();
    void slVcCurChekEnd();
    void slSetFocus();
    void slSetFr(int setfrtype);

signals:
    void snKasZakr(int errcode, QString msg, bool zRptEnd);
    void snKasPerer(int errcode, QString msg, int nom);
    void snKasInitError(QString msg);
    void snKasReboot(bool flReExec, QString progname);
    void snError();
    void snItog();
    void snTovEnd();
    void snTovBeg();
    void sgOtlChekOpr(int rec, QString opr);

private:
    JrnCurCh *newChek(JCCRepr **store, const QString &name, const QString &err);
    void initOtl();
    void delCheks();
    // Logs the name of a step that has nothing to do, when key debugging is on.
    void quiet(const QString &name) const;
    void pkKeyLog(const InPsKey &pk) const;

public:
    // A password or a card read is being entered: logs show none of it.
    bool secretInput() const;

private:
    [[nodiscard]] bool pjccHas(const QString &oper);
    [[nodiscard]] bool atItog() { return pjccHas(QStringLiteral("ITOG")); }
    // The open receipt holds a payment record of a non-cash kind (2, 3 or 4).
    [[nodiscard]] bool pjccHasBezNal();

public:
    // ---- Identity, windows and geometry ----
    KasWin *kasWin = nullptr;
    QRect kasRect;
    QWidget *parentWid = nullptr;
    QTableWidget *tabChek = nullptr;
    bool poiskDlgOk = false;
    ErrWin errWin;
    QLineEdit *textEdit = nullptr;
    float kx = 1.0f, ky = 1.0f;
    float resizeKx = 1.0f, resizeKy = 1.0f;
    QStringList chekViewNames;
    QList<KeyToPkDescr> kasKeys;   // physical keys of the desk window
    QStringList kasHelp;
    QList<PbKeyDescr> kasPbKeys;   // on-screen keys of the desk screen

    // ---- Mode and state ----
    bool kasActive = false;
    int kasRegim = 0;
    bool focusGuard = false;
    bool keyLock = false;
    // The discount system takes its bonus payment back to put it again: the
    // receipt without it is not saved.
    bool skdBonStorno = false;
    bool errShown = false;
    bool rebootPending = false;
    bool rebootReExec = false;
    QString rebootProg;
    bool regChekaItogom = false;
    bool dopChekDone = false;
    bool vcMode = false;
    bool questionOpen = false;   // a question window waits for the cashier

    // ---- Fiscal status copy ----
    FrTypeStat frStat;
    int &chekStat = frStat.chekState;
    int &chekTip = frStat.chekType;
    int chekType = 0;

    // ---- Operation flags ----
    bool flVzv = false, flPkp = false, flPrd = false, flStrVvd = false, flSprDk = false;
    bool flLastTovKol = false, flPi = false, flKegOpr = false;

    // ---- The cashier ----
    int kasNom = 0;
    QString kasFio;
    int kasPrava = 0;
    QString kasPravaStr;
    int lastKasNom = 0;
    QString lastKasFio;
    int lastKasPrava = 0;
    QString lastKasPravaStr;

    // ---- The last error ----
    int lastErrCode = 0;
    QString lastErrText;
    QString lastErrTitle;

    // ---- Receipts ----
    JrnCurCh *pjcc = nullptr, *pjcctmp = nullptr, *pjcctmp2 = nullptr;
    JrnCurCh *pojcc = nullptr, *pdjcc = nullptr, *psjcc = nullptr, *pmjcc = nullptr;
    JrnCurCh *pvcjcc = nullptr;
    QList<JCCRepr *> stores;
    int curRow = 0;
    int nomChekFr = 0;
    int kopOtmNach = 0;
    int kopSupOtmNach = 0;
    QByteArray kopSbros;
    QByteArray dpRec;

    // ---- Keyboard-program words ----
    QStringList semWords, payWords, parolWords, otlogWords, skdSuffixes, navWords;
    // The semantic words as a set, asked at every word of the keyboard
    // program's sequences tried for a key; made again when semWords is no
    // longer the list it was made from.
    mutable QSet<QString> semWordSet;
    mutable QStringList semWordSetFrom;
    QList<ObrPsKey> obrPsKeys;
    QList<InPsKey> pkQueue;
    QList<NArray *> *curOpers = nullptr;
    QList<NArray *> *prdOpers = nullptr;
    int vvNomer = 0;
    int dbgAct = 0;
    int srcVvoda = 3;
    bool txtInpDone = true;
    int txtInpRez = 0;

    // ---- Entered values ----
    int vvSumma = 0;
    int vvKolvo = 0;
    int vvOtdel = 0;
    int vvProcent = 0;
    QByteArray vvBarcode;
    QString vvBarcodeText;
    QByteArray vvTovCode;
    QString barCmd;
    QByteArray egaisMarka;
    QByteArray ktnMarka;
    QString adrPok, innPok, namPok, anyText;
    bool avtOtkaz = false;
    QString digitsPurpose;

    // ---- Input pipeline ----
    QByteArray numBuf;
    QString numText;
    int numKind = 3;
    QString textInp;
    bool flTextInp = false;
    int kodVihod = 0, kodOtmena = 0, kodVvod = 0;
    int grCount = 0, grPerPage = 0, grFirst = 0;
    QByteArray poiskTovRec;

    // ---- Payments ----
    QString oplName1, oplName2, oplName3, oplName4, oplNameSbp;
    Pinpad *curPp = nullptr;

    // ---- Postponed receipts and orders ----
    QString otlFnMask, otlZakFnMask, otlSubdir, otlMask, otlogChekFn;
    BinTabDsr *otlogChekDsr = nullptr;
    bool otlDirOk = false;
    bool otlOneKas = false, otlNomDokVChek = false, otlAvtNom = false, otlZakazy = false, otlZakrZakaz = false;
    int otlZakazNom = -1;

    // ---- Components seen by the desk ----
    bool sfpBarOk = false, sfpSlfOk = false, flMag = true, egaisKasOk = false, egaisDocOk = false;
    bool flSkdAct = false, alkTov = false, flSprDkSave = false;
    int curOtd = -1;
    ActionRekv curAction;

    // ---- Panels ----
    QLabel *lblChekParm = nullptr, *lblSmena = nullptr, *lblKasParm = nullptr, *lblStatus = nullptr;
    QLineEdit *edVvod = nullptr;
    QLabel *lblKolvo = nullptr, *lblPoditog = nullptr, *lblTekTovar = nullptr;
    bool kasParmShown = false, statusShown = false;
    QPushButton *pbSimul = nullptr;
    QLineEdit *curInpLine = nullptr;
    QString inpShown, kolvoShown;
    QString chekParmText, smenaText, kasParmText;
    // The goods line's text of the current-goods panel and the values it
    // was formed from: the panel is given the same line several times a
    // scan (the line made, then made current again and again).
    struct TovParmText {
        bool formed = false;
        int kolvo = 0, cena = 0, summa = 0;
        QString name, text;
    } tovParmText;
    // The goods' name and price of the goods line put on the panel last,
    // with the line's bytes and the layouts they were read through: the
    // same line is made current several times a scan.
    struct GoodsOfLine {
        bool read = false;
        QByteArray rec;
        const void *journal = nullptr, *goods = nullptr, *layout = nullptr;
        const void *tovar = nullptr, *nameFld = nullptr, *cenaFld = nullptr;
        std::array<int, 15> fields{};
        QString name;
        int cena = 0;
    } goodsOfLine;
    const GoodsOfLine &goodsOfLineRec(const QByteArray &rec);
    // ---- Goods lookup and entry, goods lines, quantity, price and department (TellorTov*.cpp) ----
public:
    QByteArray koFindAllTovCode(int *ost, int *cnt);
    QByteArray koFindAllBarCode(int *ost, int *cnt);
    QByteArray testTov(QByteArray recs, int *cnt, const QByteArray &kvRecs, int kvCnt);
    QByteArray koViborTovCode(int *ost, int *cnt, const QString &caller);
    QByteArray koViborBarCode(int *ost, int *cnt, const QString &caller);
    QByteArray viborTov(const QByteArray &recs);
    [[nodiscard]] bool markaToBarCode();
    [[nodiscard]] int getIntGrp(int row);
    [[nodiscard]] int getIntOtd(int row);
    [[nodiscard]] bool testPlanOst(int kolvo, QByteArray *rec);
    [[nodiscard]] bool testVremProd(QByteArray *rec, bool wrJrn);
    [[nodiscard]] int prdTov(const QByteArray &code, int rej);
    [[nodiscard]] int prdTov(QByteArray rec, int kolvo, const QByteArray &edIzm, const QString &text,
                             bool needChek) override;
    [[nodiscard]] int prdTovT(QByteArray rec, int kolvo, int tipChek) override;
    void koPrd(QByteArray rec, bool kol, int rej, bool mark, const QByteArray &edIzm);
    [[nodiscard]] bool dopPos();
    [[nodiscard]] bool dopChek();
    [[nodiscard]] int getFrForTovRec(int n);
    [[nodiscard]] bool cenaTov(const QString &name);
    [[nodiscard]] bool getNomerOtd();
    [[nodiscard]] int kolLastTov(bool askStorno);
    [[nodiscard]] bool equalTov(QByteArray a, QByteArray b);
    [[nodiscard]] bool grupTov(int i);
    [[nodiscard]] bool grupChek();
    // Opens the receipt for the entry mode (0 sale, 1 return) when none is
    // open: its start record goes first and the start time is fixed.
    [[nodiscard]] bool tovBegChek(int rej);
    // Writes the open receipt to "/dat/curchek.jrn" so that a power cut
    // loses none of it; when the disk does not take it the cashier is told
    // that the line is not safe (what the line changed elsewhere stays).
    void tovSaveChek();
    // The same for a line that can be taken back: when the disk does not
    // take the receipt, it goes back to before (its image before the line)
    // and the line is refused with the message; false then. A file that
    // holds the line all the same (its name not yet on the disk) keeps it at
    // the desk too, the cashier told that a power cut may lose it: true.
    [[nodiscard]] bool tovSaveOrUndo(const QByteArray &before);
    // After a failed save of the receipt: true when its file holds it all
    // the same (the new file took the name, the folder's sync failed), so
    // that a caller that takes its change back on a failed save keeps it, as
    // the file does; logged under the title.
    [[nodiscard]] bool heldUndurably(JrnCurCh *chek, const QString &title);
    // Writes a receipt of the desk (the open one by default) to
    // "/dat/curchek.jrn"; when the disk does not take it the cashier is told
    // under the title (after a message already shown, beside it): false.
    [[nodiscard]] bool saveChek(const QString &title, JrnCurCh *chek = nullptr);
    // The open receipt's totals computed whole (no total or sum paid beyond
    // what a receipt holds): else the cashier is told under the title that
    // the receipt cannot be paid or registered, and false.
    [[nodiscard]] bool totalsWhole(const QString &title);
    // Binds the receipt to the desk's receipt table in the view; when the
    // view does not build the cashier is told under the title: false.
    [[nodiscard]] bool bindChekTab(JrnCurCh *chek, const QString &view, float wx, float wy, const QString &title);
    // The same where the step goes on either way (what it did is done): the
    // cashier is told, nothing else changes.
    void saveChekOrTell(const QString &title, JrnCurCh *chek = nullptr);
    void tellNotSaved(const QString &title);
    // Empties the open receipt and its file after the receipt was journalled; when
    // the disk does not take it the cashier is told that the receipt would
    // come back at the next start.
    void clearChekFile(const QString &title);
    // The time the goods rules go by; a test may put its own clock here.
    static QDateTime (*tovClock)();

    QString poiskTovKey;
    int nTovSprav = 0;
    QByteArray korvexTovRecs;
    int korvexTovCnt = 0;
    QList<int> korvexKolvoList, tovKolvoList, tovIstList;
    int nTovKolvo = 0;
    int vibTovNdx = 0;
    int ktnTip = 0, ktnVid = -1;
    QByteArray curTovRec, sprTovRec;
    int curTovSumma = 0;
    int lastRecNum = -1;
    QDateTime begChekDT;
    QString viborTovKey;
    int viborTovRow = -1;
    bool viborTovDone = true;
    QWidget *viborTovWin = nullptr;

public slots:
    void slViborTov(QString key, int row);

    // ---- Desk screen: construction, layout and pop-up windows (TellorScreen.cpp) ----
public:
    QWidget *kiNamToWid(const QString &name) const;
    void kiLayout(const QString &layout);
    void kiSepWinLayout(QWidget *win, const QString &anchor);
    void mkAlign(const Widget &w);
    void yAlign(const Widget &w, int top, int bottom);
    void resizeTabCc(int bottom);
    void moveKlav(int bottom);
    [[nodiscard]] bool kiTestKbd() { return true; }
    // Enquiry, low-stock, progress and information windows (TellorScreenInfo.cpp).
    void sprOtkr(int kolvo, int cena, int summa, const QString &name, int ostatok);
    void sprbkOtkr(int bonus, const QString &nomer);
    void ostOtkr(int kolvo, int cena, int unused, const QString &name, int ostatok);
    void ostZakr();
    void pbarOtkr(const QString &title);
    void infOtkr(const QString &title, const QString &text);
    [[nodiscard]] bool infWait();
    void infZakr();
    void infSetText(const QString &text);
    void infBeg();
    void infEnd();
    int infSavedRegim = 0;
    // Amount, prompt and alternatives windows (TellorScreenVal.cpp).
    void wid2Otkr(const QString &c1, int a1, const QString &c2, int a2, bool readOnly);
    void wid21Otkr(const QString &c1, int a1, const QString &c2, int a2, bool readOnly);
    void wid3Otkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3, bool readOnly);
    void wid4Otkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                  const QString &c4, int a4, bool readOnly);
    void wid2EditOtkr(const QString &c1, int a1, const QString &c2);
    void wid3EditOtkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3);
    void wid4EditOtkr(const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                      const QString &c4);
    void wid2Zakr();
    void wid21Zakr();
    void wid3Zakr();
    void wid4Zakr();
    bool isNdoOtkr() const;
    // Сброс done: a sale paid in part shows its payment window again.
    void paidRestBack();
    void vvOtkr(int summa, const QString &operation);
    // Opens the prompt window with its caption; false when the screen has
    // no prompt window.
    [[nodiscard]] bool avtAdmOtkr(const QString &caption, int echo);
    // The same for a prompt that reads the desk's own input line when the
    // screen has no prompt window.
    void avtAdmPrompt(const QString &caption, int echo);
    void avtAdmZakr();
    void altAdmOtkr(const QString &caption, const QStringList &alternatives);
    void altAdmZakr();
    [[nodiscard]] bool altSno(int snoMask, int frIndex);
    QStringList altList;
    int altNdx = 0, altCnt = 0;
    bool keyLockSaved = false, keyLockSavedSet = false;
    QLineEdit *prevInpLine = nullptr;
    // Key blocks shown with the work, and the receipt cursor (TellorScreenKeys.cpp).
    void prdKlavOtkr();
    void gorKlavOtkr();
    void viOtkr();
    void viZakr();
    JrnCurCh *shownChek() const;
    void curTovToLastReg();
    int vcCurRow = 0;

public slots:
    void slCurChekHomeEnd();
    void slVcCurChek(int row, int column);
    void slFocusChanged(QWidget *old, QWidget *now);

public:
    Widget kasWinWid;
    HelpKlav *helpKlav = nullptr;
    Widget osnKlav, dopKlav, gorKlavWid, oplKlav, proKlav, bkKlav;
    LetDigKbd *osnKbd = nullptr, *dopKbd = nullptr, *gorKbd = nullptr, *oplKbd = nullptr, *proKbd = nullptr,
              *bkKbd = nullptr;
    int osnKeyBase = 0, dopKeyBase = 100, gorKeyBase = 200, oplKeyBase = 300, proKeyBase = 400, bkKeyBase = 500;
    bool gorKlavSep = false;
    StdKlav stdKlav;
    bool stdKlavOk = false;
    QLabel *lblTiKolvo = nullptr, *lblTiItog = nullptr;
    bool viHidden = false;
    bool oplKlavSep = true, dopKlavSep = true, sprOtdelno = false, fixedLayout = false;
    QString poiskRazmer;
    int m_DkKasMode = 0;
    int tabBottomY = 0, tabBottomYDop = 0;
    QList<QWidget *> layoutBars;
    // Pop-up windows of the desk and the children they are filled through.
    Widget avtAdmWin, altAdmWin, win2, win21, win3, win4, sprWin, sprkegWid, ostWin, pbarWin, infWin, vvWin,
        sprbkWin;
    QLabel *avtAdmLbl = nullptr, *altAdmLbl = nullptr;
    int avtAdmFont = 0, altAdmFont = 0;
    QComboBox *altBox = nullptr;
    struct ValWin {
        QLabel *icon = nullptr;
        QLabel *lb[4] = {nullptr, nullptr, nullptr, nullptr};
        QLabel *w[3] = {nullptr, nullptr, nullptr};
        QLineEdit *edit = nullptr;
    };
    ValWin w2, w21, w3, w4;
    QLabel *sprNazv = nullptr, *sprCena = nullptr, *sprKolvo = nullptr, *sprSumma = nullptr, *sprOstatok = nullptr;
    QLabel *kegNazv = nullptr, *kegKegov = nullptr, *kegVolume = nullptr, *kegOstatok = nullptr, *kegSrok = nullptr,
           *kegAdd = nullptr, *kegLbOstatok2 = nullptr, *kegOstatok2 = nullptr;
    QLabel *ostNazv = nullptr, *ostCena = nullptr, *ostKolvo = nullptr, *ostOstatok = nullptr;
    QLabel *pbarTitle = nullptr, *infTitle = nullptr, *infText = nullptr;
    QProgressBar *pbarBar = nullptr;
    QLabel *vvOperac = nullptr, *vvSummaLbl = nullptr;
    QLabel *sprbkNomer = nullptr, *sprbkBonus = nullptr;

private:
    [[nodiscard]] bool kiParams();
    [[nodiscard]] bool kiPopups();
    Widget kiKeyBlock(const QString &name, const QString &obj, int base, LetDigKbd **kbd);
    QWidget *kiBar(int x, int w, int h);
    [[nodiscard]] bool kiParamMissing(const QString &item);
    void valFill(const Widget &w, const ValWin &v, const QList<QPair<QString, int>> &rows, bool edit, bool readOnly);
    void keepHotKeysFree(const Widget &w);
    // How much of a caption's width its value takes (0: none).
    static int captionGap(const QLabel *caption, const QWidget *value);
    void valZakr(const Widget &w);
    void deskFocus();

    // ---- Payment model, register choice and the total (TellorPay*.cpp, TellorItog*.cpp) ----
public:
    [[nodiscard]] int summaOplat();
    [[nodiscard]] int summaBezNal();
    [[nodiscard]] int cntBezNal();
    [[nodiscard]] int cntOplat();
    [[nodiscard]] bool isBezNalZero(int kind);
    [[nodiscard]] int nomBezNalNotZero(int *summa);
    [[nodiscard]] int nomTwoBezNalNotZero(int *summa, int *kind, int *unused1, int *unused2);
    [[nodiscard]] int summaPsrOpl(int unused);
    QList<int> oplsNotZero(JrnCurCh *chek);
    [[nodiscard]] int cntVcOplat();
    [[nodiscard]] int cntVcBezNalOplat();
    [[nodiscard]] int nomVcBezNalNotZero(int *summa);
    QString oplName(int kind) const;
    static QString oplOpr(int kind);
    [[nodiscard]] bool isPrdOkrNal();
    bool testRekvUrLic() const { return false; }
    void setKeyOpl();
    void putItog(int amount);
    void itgOpl();
    void vcItgOpl();
    void koStrItog();
    void koStrItogIfNoOpl();
    void koStrNalIfNoBeznal();
    void koStrBeznal();
    // False, the cashier told, when the amount would take the receipt's
    // payments beyond what a receipt holds.
    [[nodiscard]] bool oplFits(int amount);
    void setChekOpl(JrnCurCh *chek, int nal, int opl2, int opl4, int opl3 = 0, int sdacha = 0);
    void ustChekOpl();
    // The settlement sum of a part receipt's PSROPL record.
    void setPsrSumma(JrnCurCh *chek, int summa);
    [[nodiscard]] int getRecCountForFr(bool *byOtd, bool cash, bool card, bool *allowed);
    void chekNaDva(bool withOpl);
    [[nodiscard]] int getItogFr();
    int getCurFr() const;
    int getCurDopFr() const;

    // Receipt opening and the records that tie a receipt to its register.
    [[nodiscard]] int getChekType(int kind, QString *name, QString *nameUp, bool *dflt);
    [[nodiscard]] int begPrdChek(int kind);
    QByteArray creKasIdfRec(const QString &oper, int nom, int type, bool main);
    void setFrParmForChek(bool main);
    QByteArray creChekNach(int *mode);
    QByteArray creChekSno(int fr, const QString &typeName, bool *ok);
    void setChekRegNach(JrnCurCh *chek, bool main);
    void udalChekRegNach(JrnCurCh *chek);
    void udalItog(JrnCurCh *chek);
    void udalWrongChekNachEnd(JrnCurCh *chek);
    void zamChekNach(JrnCurCh *chek, bool registered);
    void zamChekKon(JrnCurCh *chek, bool main);
    void zavChek(JrnCurCh *chek, bool main, bool beforeReg);
    void setBegChekDT();
    // The receipt's start as the login window hands it to the back office's
    // sale-ban rules.
    void shareBegChek(const QDateTime &start);
    [[nodiscard]] bool unloadFisChek();

    // The total, the registration and the register checks around it.
    struct RegStart {
        int lastChek = 0;
        bool fdOk = false;
        FrTypeFdRekv fd;
        bool valid = false;   // taken in this run of the desk
    };
    [[nodiscard]] int koItog(const QString &caller, bool skipAlk, bool restart);
    [[nodiscard]] int koItogProc1();
    [[nodiscard]] int itog1fr(bool main, bool repeat);
    [[nodiscard]] int itog1frProc(bool main, bool repeat);
    [[nodiscard]] int itog2fr(bool repeat);
    void afterItog1(const QString &suffix, bool main);
    // The work after a registered receipt's journal write, its register's
    // copy gone: the discount system's report, the back offices (the
    // delivery's payout among them), the EGAIS slip and the further bank
    // slips of the receipt in lastChekImage. Once: after the copy's removal,
    // so that a cut repeats none of it; the start does it for a receipt it
    // finds journalled with its copy still there.
    void afterJournalled(bool main);
    void endChek(const QString &tag);
    [[nodiscard]] int testKasFrTape(const QString &title, bool main);
    [[nodiscard]] int errToStat(int code, bool main);
    [[nodiscard]] int testFrLink();
    QString getFrError(int code, bool main);
    [[nodiscard]] int closeChekIfOtkr(const QString &title);
    [[nodiscard]] int testChekZakr(const QString &title);
    [[nodiscard]] int jrnChekZakr(const QString &title);
    [[nodiscard]] int test1fr(bool main);
    [[nodiscard]] int test2fr();
    // Whether a register took a receipt the shift journal lacks, known by
    // its kind and the number it was to get (a document number when
    // fdNumbers): from the register's status (st, read now) and its shift's
    // count of receipts of that kind against the journal's, never from the
    // number alone, which a cash document made between may have taken.
    enum class FrTook { No, Yes, CannotTell };
    FrTook frTookChek(bool main, const FrTypeStat &st, int type, int nom, bool fdNumbers);
    void testChekPriOtkr(int fr);
    // At the opening: a cash in or out marked in the open receipt's file is
    // settled against its register (journalled once, dropped, or left open).
    void vvdRegBack();
    // At the opening, after it: a receipt whose cancellation was under way
    // (its copy for the register a cancellation) is gone when the journal
    // has the cancellation, or is open again as before it.
    void otmRegBack();
    // The opening's settling of what a cut left: cash documents, cancellations, receipts.
    void regBackAtOpening();
    // Whether the journal's last cancellation ends with this end record and
    // is among its records from `from` on (those before were there as the
    // cancellation began).
    bool cancelJournalled(const QByteArray &kon, qint64 from);
    // A cash in or out's mark the start settled (or left for the next start
    // to journal), or a receipt whose cancellation it found journalled,
    // still on the disk: the opening takes it for no open receipt.
    bool markLeftOnDisk = false;
    // The mark left holds money the register took and the journal refused
    // at the start: it is journalled before the next document begins.
    bool vvdToJournal = false;
    // The cash document's mark on the disk was written by this run (as the
    // register was asked, or by the start's settling of it): the records at
    // its place are its own. A mark of a run before the start owns only the
    // records journalled before the start.
    bool vvdMarkOwn = false;
    // The open receipt's file holds the lines of a cash in, a cash out or a
    // declaration being typed (a crash leaves them for the start to tell).
    bool vvdOnDisk = false;
    // A move to a store the start finished (the receipt taken off the
    // desk): the opening tells the cashier where the receipt went.
    QString storeMoveTold;
    [[nodiscard]] int rashItogov(const QString &title, const QString &detail);
    void saveLastChek(bool main);
    // The end line of the receipt in the protocol; one that is not written
    // is logged by the journal, and the next start reads the protocol as
    // after a power cut (the journal settles the receipt).
    void protEnd(int outcome, const QString &text);
    void delLastCheks(int fr, bool keepLog = false);
    void delLastCheks(bool keepLog = false);
    QString lastChekFn(int fr) const;

    // Goods lines summed before a receipt goes to the register.
    [[nodiscard]] bool testMrkChek();
    void compressChekMrk();
    [[nodiscard]] bool sumMrkOne(int start);
    void setChekCmprMrk(JrnCurCh *chek);
    int cmprPos = 0;

    RegStart regStartOsn, regStartDop;
    bool flItogBusy = false, flAsk18 = true, flKasReboot = false;
    int regChekType = 0;
    bool splitMain = false;        // the main part of a split receipt is at the register
    QByteArray splitRest;          // the additional part of a split receipt whose main part is left open, paid
    QByteArray lastChekImage;      // the receipt just finished, for its last-receipt copies

    int chekNomFr = 0, zNomFr = 0, frOfChek = 0;
    // The number a receipt the register took while the desk was down got
    // (-1 none): its completion takes it, not the register's last, which a
    // cash document made since may have moved on.
    int regTookNom = -1;
    QDate frDate, begChekDate;
    QTime frTime, begChekTime;
    FrTypeFdRekv fdRekvChek;
    bool fdRekvChekOk = false;
    QByteArray lastOprRec;
    int dostNomPending = -1;        // delivery number of the receipt being returned
    bool totalsMismatch = false;    // journal and register disagree: the shift must be closed
    // The registers' last closed shifts when totalsMismatch was set: a Z
    // after it closes the shift that disagreed; and whether each had a shift
    // open then (one that had none has none for the Z to close).
    int mismatchZ[2] = {-1, -1};
    bool mismatchOpen[2] = {true, true};
    bool pkpChosen = false, prdChosen = false;  // purchase or sale chosen by key before the receipt

    // The sums of a return by receipt that the payment model refreshes:
    // what is left to refund in cash and by the non-cash kind of the sale,
    // and of the part the sale settled on credit or by a prepayment (its
    // method 6, 1 or 2, 0 none), which goes back settled so.
    int vcNalSumma = 0, vcBezNalSumma = 0, vcBezNalNom = 0;
    int vcPsrSumma = 0, vcPsrNom = 0;
    // What earlier returns by the source receipt took back: their goods
    // lines, and their refunds in cash (1), by the kinds 2 to 4, and
    // settled on credit or by a prepayment (0).
    QList<QByteArray> vcVzvLines;
    qint64 vcVzvPaid[5] = {0, 0, 0, 0, 0};
    int regCntOsn = 0, regCntDop = 0, regFrMode = 0;
    QString frSufOsn, frSufDop;

private:
    int oplSumma(JrnCurCh *chek, int kind) const;
    // Removes the first record of the kind; false when there was none.
    [[nodiscard]] bool pjccRemove(const QString &oper);
    // The same where it does not matter whether there was one.
    void pjccDrop(const QString &oper);
    void pjccAppend(const QByteArray &rec);

public:
    // ---- Records of the desk's receipts in memory (TellorPay.cpp) ----
    // Every receipt of the desk is made with its record store, so placing
    // records in it cannot fail; a refusal is a fault of the program, which
    // is logged (and stops a debug build).
    static void chekPut(JrnCurCh *chek, const QByteArray &rec);
    // The receipt's first record of rec's kind becomes rec, or rec is put
    // when it has none: a payment of a kind is one record, its amount the
    // last one placed, however often the key that pays it is typed.
    static void chekPlace(JrnCurCh *chek, const QByteArray &rec);
    // Appends the records of a receipt image; recompute: its totals after.
    static void chekAppend(JrnCurCh *chek, const QByteArray &image, bool recompute);
    // The receipt becomes the image: cleared, then the image's records.
    static void chekReplace(JrnCurCh *chek, const QByteArray &image, bool recompute);
    // The header and payment registers read from the receipt's records.
    static void chekHeader(JrnCurCh *chek);
    // Record n (one the caller found in the receipt) becomes of kind op.
    static void chekSetKop(JrnCurCh *chek, int op, int n);

private:
    void clrCurLine();

    // ---- Function-key captions (TellorScreenFk.cpp) ----
public:
    void setFkNames();
    void setFkName(const QString &pk);
    void setFkNameKbd(const QString &pk, LetDigKbd *kbd, int keyBase);
    void setFkDop();
    void setFkGor();
    QPair<int, int> setFkDopKbd(const QString &pk, bool show);
    QPair<int, int> setFkGorKbd(const QString &pk, bool show);
    void setPbNameKbd(int i, const QString &caption);
    // The quick-goods buttons and the panel's goods-key count.
    QList<QPushButton *> pbTovList;
    int tovKeyCount = 0;

private:
    void setFkGrid(bool gor);
    QPair<int, int> setFkKbd(LetDigKbd *kbd, int keyBase, const QString &pk, bool show);

    // ---- Operations shared by the authorization, payment and closing parts ----
    // (declared together so that each part can call the others)
public:
    [[nodiscard]] bool otkr(int kasNom, QWidget *parent);
    void setOtkrError(const QString &text);
    [[nodiscard]] bool avtOper(const QString &right, const QString &prompt);
    [[nodiscard]] bool avtAdmin(const QString &prompt);
    [[nodiscard]] bool testDJa(const QString &title);
    [[nodiscard]] bool avtOpl(int kind);
    // Virtual so that a test can play a terminal that does not reverse.
    // With strikeOut the card payment, once reversed (or with nothing for a
    // terminal to reverse), goes from the receipt in the same save as the
    // terminal's cancel.
    [[nodiscard]] virtual bool otmLastOprKreKrt(bool cancel, bool emergency, bool strikeOut = false);
    // The terminal approved another amount than summa: cancelled there, told; 2.
    [[nodiscard]] int otherAmount(int kind, int summa, int approved, const QString &title);
    // The slips and reference numbers of a card operation cancelled there, so marked.
    void markCardOprCancelled();
    [[nodiscard]] bool testKreKrt(bool main);
    void setFrForPp();
    [[nodiscard]] int kasSverka(const QString &title);
    // The journal and the registers disagree: no receipt until a Z.
    void demandZ();
    // The reconciliation's records in the open receipt to the shift journal;
    // false (logged, the records dropped) when the journal did not take them.
    [[nodiscard]] bool unloadSverka(const QString &title);
    [[nodiscard]] int kasSverkaOper(int type, const QString &title);
    [[nodiscard]] int koDeklOtmChek();
    void otmChek();
    // Cancels the open receipt in the shift journal alone; false when the
    // journal did not take it, or an outside party may hold what the
    // receipt asked of it (cancelSettled), the receipt as it was, the
    // cashier told.
    [[nodiscard]] bool otmChekNoReg(int fr);
    // Whether an outside party has settled all the open receipt asked of it,
    // so that its cancel loses nothing the buyer paid or the EGAIS module
    // holds: false (the cashier told why and what to do) while an SBP code's
    // mark or an EGAIS cheque's mark is left unanswered; ask: the cashier is
    // asked about the cheque, which settles it.
    [[nodiscard]] bool cancelSettled(const QString &title, bool ask);
    [[nodiscard]] int isChekSUP();
    QString minSupChekFn(int n);
    [[nodiscard]] int testAlkToUtm();
    // Virtual so that a test can play a recall that fails.
    [[nodiscard]] virtual bool otmEgaisKvitTov(JrnCurCh *chek);
    // ---- Storno, receipt cancellation and returns by receipt (TellorStorno.cpp, TellorOtm.cpp, TellorVzv.cpp) ----
public:
    [[nodiscard]] int koTestStrLastOpr(int n);
    [[nodiscard]] int koStrLastOprProc(int n);
    [[nodiscard]] int koStrTovProc(int n);
    void koStrLastTovProc(int n);
    [[nodiscard]] int koStrPrdTov(bool kol);
    [[nodiscard]] bool koFindChek(int a, int b, bool *main, bool firstMain, int ca, int cb);
    [[nodiscard]] bool koFindChekJrn(const QString &file, int a, int b, bool *main, bool firstMain, int ca, int cb);
    [[nodiscard]] bool koFindChekZakrSmen(int a, int b, bool *main, bool firstMain, int ca, int cb);
    [[nodiscard]] bool begVcVzvChek();
    // The source receipt's cash rounding carried into its lines.
    void carrySaleRounding();
    // The returns by the source receipt that the shift journals hold, into
    // vcVzvLines and vcVzvPaid; false (the cashier told) when a journal
    // could not be read.
    // By the sale's first record (`source`), the return view's sale by default.
    [[nodiscard]] bool vcEarlierReturns(const QByteArray *source = nullptr);
    // Every goods line of the source receipt has been returned already.
    [[nodiscard]] bool vcAllReturned();
    // The source receipt may be returned: one non-cash kind at most, its
    // rounding carried into its lines, the earlier returns by it read, and
    // something left; false with the cashier told.
    [[nodiscard]] bool vcReturnable();
    [[nodiscard]] bool koVcVzvAllJrn(QByteArray &rec);
    [[nodiscard]] bool koVcVzvAllOneRec(QByteArray &rec);
    // A record copied into the return goes to the disk at once (the return
    // as it was before it when the disk refuses it), but while the whole
    // sale is returned (vcWhole): then the return goes to the disk whole,
    // with its refund, as its view is left.
    [[nodiscard]] bool vcSaveOrUndo(const QByteArray &before);
    bool vcWhole = false;
    void copyPok();
    [[nodiscard]] int koVcExit();
    [[nodiscard]] int koVcOtmena();
    // The return by receipt the open receipt holds, known to the desk: its
    // sale found again (after a start, by the sale's first record the
    // return keeps: register, number, kind, desk, date and time), the
    // earlier returns by it read, and what it allows worked out. False, the
    // cashier told, when the open receipt is none or its sale cannot be read.
    [[nodiscard]] bool vcBack();
    // What the sale allows of a return (vcNalSumma, vcBezNal*, vcPsr*) from
    // the source receipt and the earlier returns by it.
    void vcAllowance();
    // The return's total as its ITOG and its refund split by what the sale
    // allows into its payment records, on the disk: what leaving the view
    // writes.
    void vcPlacePayments();
    // The part of a receipt settled on credit or by a prepayment, its
    // "PSROPL" of method 6, 1 or 2 (the method in *method, 0 none): paid by
    // no cash or card of the receipt.
    static int psrSettled(const JrnCurCh *chek, int *method);
    // What a cancellation leaves with the shop of what the buyer paid into
    // the receipt (cash taken, a kind no terminal reverses), as the lines
    // that tell the cashier to hand it back; empty when nothing.
    QString handBackText();
    // The receipt the journal took as cancelled, for the register's own
    // cancellation of it.
    QByteArray otmChekImage;
    // The register cancels the receipt it holds open, given the one the
    // journal took as cancelled (its image; none when empty); its result.
    [[nodiscard]] int otmenaOf(FiscReg *reg, const QByteArray &image);
    // The receipt the journal took as cancelled whose cancellation the
    // register (0 main, 1 additional) refused: it holds it open still, and
    // the next cancel there (a new receipt, a report, a cash document, the
    // cashier's "Отменить незакрытый чек") gives it that receipt, so that
    // both count it once.
    QByteArray otmHeld[2];
    // The register's cancel of the receipt it holds open: with the one the
    // journal took as cancelled when it holds that one, else with none (the
    // journal counted no cancel of it); its result.
    [[nodiscard]] int otmenaHeld(bool main);
    // The return view's marks of the source lines returned, and what the
    // cashier does next, on the current-goods line (TellorVzvHint.cpp): a
    // line or the whole receipt; the way out once lines were chosen, also
    // when the whole receipt was refused; the refund's parts where it is
    // paid back in cash and by another kind.
    void vcMarkReturned();
    void vcHint();
    void vcHintAfterRefusal();
    void vcSplitHint(int nal, int bezNal);
    // The final text of a cancellation: information, or an error when a card
    // payment was not reversed or EGAIS was not recalled.
    void otmChekReport(const QString &krtText, const QString &egaisText);
    // The line a cancellation adds for a card operation the terminal did not
    // reverse: a sale's payment to refund by its number, a return's refund
    // that stays on the card.
    QString krtNotReversedText();
    // A card payment made through the bank terminal is in the receipt and the
    // terminal can still reverse it.
    bool flOplKrt = false;
    // Operations of the marking, keg, EGAIS and promotion parts that storno,
    // cancellation and returns hand over to.
    [[nodiscard]] int strSkdAct(int rec, int beg, int end);
    void koStrLastKtnKegProc(int row, bool storno);
    [[nodiscard]] int koVcVzvAllKeg(QByteArray rec, int row);
    void koOtmKegChek();
    [[nodiscard]] bool egaisKvitTov(JrnCurCh *chek);
    [[nodiscard]] bool ifAlkEgais(QByteArray *tov);
    [[nodiscard]] bool egaisTovMarka(const QString &name);
    [[nodiscard]] int findEgaisMarka(JrnCurCh *chek, const QByteArray &marka);
    // The excise mark's records after the goods line at rec (-1: at the end);
    // false when they could not be placed.
    [[nodiscard]] bool putEgaisMarka(JrnCurCh *chek, const QByteArray &marka, int rec);

    // ---- Shift reports, reconciliation, leaving, the cashier's menu and report lists ----
    // (TellorRpt.cpp, TellorSverka.cpp, TellorReg.cpp, TellorKasRpt.cpp)
public:
    [[nodiscard]] int koXreport();
    [[nodiscard]] int koZreport();
    [[nodiscard]] bool getNomerFr(const QString &title);
    [[nodiscard]] int getSmenSum(int kind, int fr);
    [[nodiscard]] bool bcSynch(const QString &oper, const QString &title);
    [[nodiscard]] int koRegExecProc(int row);
    void koRegChekOpr();
    // Whether a user of the given role may run an entry that needs the other
    // role; СисАдмин above Админ above Кассир above any other role.
    [[nodiscard]] static bool roleCovers(const QString &userRole, const QString &entryRole);
    void setKasReports();
    void setPrChReports();
    TypeErrText_ resetTab(const QString &tab, bool byName);
    TypeErrText_ resetTabKas(bool byName);
    TypeErrText_ resetTabPrCh(bool byName);
    static void setPrChRpt(QStringList *names);
    [[nodiscard]] int koPrChRegExec(int row);
    [[nodiscard]] int koPrChRegVzvChek();
    [[nodiscard]] int kasDopReport(int row);
    // The menu entries and the role each needs, in table order.
    QStringList pkasrptnames, pkasrptprava, pprchrptnames, pprchrptprava;
    RptList *rptList = nullptr;
    bool zRptPending = false;
    bool regExecBusy = false;          // a chosen entry is being processed
    QByteArray regChekImage;           // a receipt a report handed back
    QString regChekOpr;
    // Operations of other parts this one calls.

public slots:
    void slEndRpt(TypeErrRpt rez);
    void koRegExit();
    void koRegExec(int row);
    void slRegChekOpr(QByteArray image, QString opr);

private:
    // The report connections (and the list window when init made none).
    void initReports();
    // Leaves the desk for the login window.
    void leaveDesk();
    [[nodiscard]] int kasLeave(bool pereriv);
    // The checks before a shift report: 1 refused (shown), -1 a periodic
    // report forbids it, 0 go on (the progress window is up).
    [[nodiscard]] int shiftRptCheck(const QString &title);
    // The key-log line and the rights check of a chosen list entry.
    [[nodiscard]] bool regRight(const QString &name, const QString &role);
    // Loads a report table at start-up; false when it has no description.
    void loadRptTab(const QString &tab, QStringList *names, QStringList *prava);
    // ---- Cash and settlement payments, copies and reprints, cash in and out, corrections ----
    // (TellorCash.cpp, TellorCopy.cpp, TellorVvd.cpp)
public:
    [[nodiscard]] bool avtPsr(int method);
    [[nodiscard]] int koVcItog();
    [[nodiscard]] int koItogFrOsn(const QString &tag, bool skipAlk, bool restart);
    [[nodiscard]] int sumNal(int summa, int *itog);
    [[nodiscard]] int koNal_1();
    [[nodiscard]] int koSumNal_1();
    void ozcOtkr();
    void ndoOtkr();
    [[nodiscard]] int koPrintTovPovtChek(bool tov, bool main, bool clearAfter);
    [[nodiscard]] int koNomTovPovtChek(bool tov, bool mainFirst);
    void avtTovPovtChek();
    [[nodiscard]] bool findViewChek(int nomOsn, int nomDop, bool *main, bool mainFirst, int typeOsn, int typeDop);
    [[nodiscard]] bool setVVD(int type);
    [[nodiscard]] int koDeklItogVnes(int summa, bool detail, bool main);
    [[nodiscard]] int koDeklItogVipl(int summa, bool detail, bool main);
    // The detail document of a cash in or out into the journal; a money
    // record the journal refused (money) goes ahead of it in the same write.
    [[nodiscard]] int koDeklChek(int summa, bool main, const QByteArray &money = QByteArray());
    [[nodiscard]] bool putItogVnesVipl(int summa);
    [[nodiscard]] int zaprVnesVipl(bool vnes, int summa);
    void koDeklOtmNulChek();
    // Сброс with nothing typed in an entry of cash that holds no line yet.
    void vvdSbros();
    void vvdOtmNulChek();
    void prdvzvSumErr();
    void koDeklPi() {}
    void toTovchek();
    [[nodiscard]] int koKorrSumItog(int type);
    static QString vvdTitle(int type);
    // Of other parts.

    JrnCurCh *viewChek = nullptr;   // the receipt viewed or reprinted
    bool viewChekMain = true;
    int lastNfChekNom = 0;

private:
    [[nodiscard]] bool payChekOtkr();
    [[nodiscard]] bool payPreamble();
    void putNal(int summa, int sdacha);
    // The cash part that brings the payments to paid of the total t: with
    // its change, or, short of t by less than the rounding unit (the rounded
    // total taken), with the shortfall as the receipt's cash rounding. Under
    // the first variant an amount from the rounded total up to t takes the
    // whole rounding and its change on the rounded total.
    // A receipt over two registers (mode 3) takes the rounding its parts
    // are due, and an amount above t its change on what they are due.
    void putNalOkr(int summa, int paid, int t, int mode);
    // The least cash that pays the total under the rounding of totals: a
    // total that the rounding would take to nothing is due whole.
    static int nalDue(int summa);
    // The open receipt's total with each register's part rounded by
    // `round`: over two registers (mode 3) its parts each rounded on its
    // own, added up; otherwise its total rounded. The parts' lines are left
    // in pojcc and pdjcc.
    [[nodiscard]] int nalDueParts(int mode, int (*round)(int));
    // The registers the open receipt goes to when it is paid in cash.
    [[nodiscard]] int nalFrMode();
    // What the registers take of the open receipt paid in cash, each
    // rounding its part of a cash receipt to roubles, and what the buyer is
    // due in cash: that rounded as the settings round totals.
    [[nodiscard]] int nalDueFr(int mode);
    [[nodiscard]] int nalDueChek(int mode);
    // Whether the receipt is a cash receipt its register rounds to roubles
    // (a prepayment, credit or return by receipt pays to the kopeck), and
    // that rounding done.
    [[nodiscard]] static bool nalOkrFits(const JrnCurCh *chek);
    void nalOkrReg(JrnCurCh *chek);
    [[nodiscard]] int payItog(const QString &tag, bool frOsn);
    [[nodiscard]] int nalOstatok(bool frOsn);
    [[nodiscard]] bool hasPsr();
    void psrUzheEst();
    void showViewChek();
    void putChekPrint(bool print);
    [[nodiscard]] int vvdOtkr(int type);
    [[nodiscard]] int vnesVipl(int type);
    [[nodiscard]] int vvdReg(int summa, bool detail, bool main, bool vnes);
    // The cash in or out the register is about to be asked for, as it goes
    // to the open receipt's file: the document with its total and a mark of
    // its register and of the number the register's next document gets; the
    // document in memory stays as it was.
    QByteArray vvdMarked(const FrTypeStat &st, int summa, bool detail, bool main);
    // A mark's record with the place in the shift journal its record goes to.
    static QByteArray vvdPlaced(QByteArray rec, BinFldDsr *field, qint64 at);
    // The settled mark goes from the open receipt's file (markLeftOnDisk
    // when the disk keeps it).
    void vvdSettled(const QString &title);
    [[nodiscard]] bool vvdJournalMoney(const QByteArray &money, bool vnes, int summa);
    void vvdNotJournalled(bool vnes, int summa);
    // The open receipt's file holds the image (nothing when empty); the
    // document in memory stays as it was. False when it is not on the disk.
    [[nodiscard]] bool vvdFile(const QByteArray &image);
    void vvdSave();
    void vvdRestart();
    [[nodiscard]] int korrOtkr(int type);

    // ---- Deferred receipts, postponed receipts and orders ----
    // (TellorSup.cpp the deferred store, TellorSupReg.cpp their registration,
    // reports and choice, TellorOtl.cpp postponed receipts, TellorZakaz.cpp
    // orders and document numbers, TellorTake.cpp moves between a store and
    // the desk that survive a power cut)
public:
    [[nodiscard]] bool initSUP();
    QString supFfn(int n) const;
    [[nodiscard]] static int supFnToNom(const QString &name);
    QStringList supList();
    [[nodiscard]] int maxSupChek();
    [[nodiscard]] bool testVremProdChekSUP();
    [[nodiscard]] bool testAlkVremProdSUP(QByteArray tov, bool piv);
    [[nodiscard]] bool testVremProdSUP(QByteArray tov);
    [[nodiscard]] bool testFrChekSUP();
    [[nodiscard]] int restSupChek(const QString &name, bool toTmp);
    [[nodiscard]] int remSupChek(const QString &name);
    [[nodiscard]] int printSupChek(const QString &name);
    [[nodiscard]] int printNextSupChek();
    [[nodiscard]] int itog1supnfr(bool main);
    [[nodiscard]] int itog1supnfrProc(bool main);
    [[nodiscard]] int itog2supnfr();
    // The rounding of a deferred cash receipt to what it is due: its
    // rounding record and totals.
    void supNalOkr(JrnCurCh *chek, int due);
    // The parts of a deferred cash receipt over two registers rounded each
    // on its own, then its payments shared between them.
    void supNalParts();
    void afterItog1SupNal(const QString &suffix, bool main);
    // A deferred cash receipt the register printed and the journal refused
    // stays open as it was printed (its own header, supNalPrinted): its next
    // total journals it and closes it, the register printing nothing again.
    [[nodiscard]] bool supNalPrinted();
    [[nodiscard]] int journalSupNalAgain();
    // The printed deferred cash receipt into the journal and closed; 1 when
    // the journal refused it, told and kept open.
    [[nodiscard]] int journalSupNal(const QString &suffix);
    void zavChekSupNal(JrnCurCh *chek, bool main, bool flag);
    void setFrParmForChekSupNal(bool main);
    void zamChekNachSupNal(JrnCurCh *chek);
    void zamChekKonSupNal(JrnCurCh *chek, bool main);
    // The number of the last deferred cash receipt in the current shift journal.
    [[nodiscard]] int lastSupNalNom();
    void koNdxChekSUP(int pos);
    [[nodiscard]] int koNomChekSUP();
    [[nodiscard]] int rptOtlogChekSUP(int *count, int *nal, int *beznal, bool writeText);
    [[nodiscard]] int rptRegSohrChekSUP() { return saveSupChek(); }

    QString otlFfn(int kas, int nom, int zakaz) const;
    QString otlFiltr(int kas, int zakaz) const;
    int otlFnToNom(const QString &name) const;
    [[nodiscard]] static int otlFnToZak(const QString &name);
    QStringList otlList(int zakaz) const;
    [[nodiscard]] int maxOtlChek();
    void koNdxProdChek(int pos);
    [[nodiscard]] int rptOtlChekRpt(QWidget *parent);
    TypeErrRpt otmAllOtlChek(int kas, int prava, const QString &fio);
    void removeLogFfn(int fr);

    void koNdxZakaz(int pos);
    QStringList getOtlogCheks();

    // Reads a store file whole: false when it does not open or comes short.
    [[nodiscard]] static bool readWhole(const QString &path, QByteArray *image);
    // A receipt taken out of store files into the open receipt, or put from
    // the open receipt into one: the open receipt on the disk
    // ("/dat/curchek.jrn") and the store files change under a note that
    // names them, so that a new desk after a power cut finishes the move.
    [[nodiscard]] bool takeBegin(const QStringList &files);
    void takeEnd();
    [[nodiscard]] bool putBegin(const QString &file);
    // Removes a store file for good, its folder synced, before the move's
    // note goes: a power cut after brings back no copy of a receipt the desk
    // has or has let go. False when the file does not go.
    [[nodiscard]] static bool dropStoreFile(const QString &fn);
    void storeMoveRecover();
    QString storeMoveFn() const;

    // The desk's list window (kasRegim 6, 8 and 13): opened with the title
    // and the lines, closed when a line is chosen or the window is left.
    void lstWinOpen(const QString &title, const QStringList &lines, int cur);
    void lstWinClose();
    // Opens the list window in the dialog mode; a choice from it closes it
    // and answers whether the position names a line (else the entry is reset).
    void lstOpen(int regim, const QString &title, const QStringList &lines);
    [[nodiscard]] bool lstChoice(int pos, int size);
    [[nodiscard]] bool supTimeFree();
    // An open sale receipt; otherwise "Чек закрыт." or "Не чек продажи." shown.
    [[nodiscard]] bool testProdChekOtkr();

    QString supSubdir, supDir;
    int supLastNom = 0, supCount = 0, supNalNom = 0;
    bool flSupEgaisErr = false;
    QStringList supNames;
    int otlCount = 0;
    QList<int> otlNoms;
    QStringList lstLines;        // the lines of the list window last opened
    QString lstTitle;
    TabWidFileDlg *otlDlg = nullptr;
    int otlCol = 0, otlRow = -1;
    QString otlColName, otlColTitle, otlAction;
    int sdachaItog = 0, sdachaPoluch = 0, sdachaSumma = 0;   // the last cash payment's window
    bool supDopPart = false;     // the additional part of a split deferred cash receipt is printing

public slots:
    void slOtlChekOtch(QString pk, int rec);
    void slOtlChekSectionPressed(QString name, int li);
    void slOtlChekOpr(int rec, QString opr);

    // ---- Buyer data and the text prompt (TellorPok.cpp) ----
public:
    [[nodiscard]] int koTextInput(QList<NArray *> *opers, const QString &caption, bool withKbd);
    [[nodiscard]] static bool isDigitsText(const QString &text);

private:
    [[nodiscard]] bool pjccPrintFlag();
    // A buyer's record into the open receipt; false (the cashier told) when
    // the receipt did not take it.
    [[nodiscard]] bool putPokRec(const QByteArray &rec, const QString &what);

    // ---- Age check (Tellor18.cpp) ----
public:
    [[nodiscard]] bool pred18plusInit();
    void pred18plusOtkr();
    void delay18plus();
    void updateDelay18plus();
    void pred18plusItog();
    Widget okno18, ok18;
    LetDigKbd *kbd18 = nullptr;
    QList<KeyToPkDescr> keys18;
    QStringList help18;
    QLabel *lblDoc = nullptr, *lblBfd = nullptr, *lblDelay = nullptr, *lbl18plus = nullptr;
    int ostDelay18 = 0;
    bool gotov18 = false;
    QTimer *timer18 = nullptr;

public slots:
    void pred18plusZakr();

    // ---- Opening and leaving sales, operation authorization (TellorOtkr.cpp, TellorAvt.cpp) ----
public:
    [[nodiscard]] bool jrnHttpErrKasOtkr();
    [[nodiscard]] bool jrnHttpErrAll();
    [[nodiscard]] int testDjJaDopFr(QString *msg);
    void koKasReboot();
    // The confirmation's time-out in seconds from its setting's text.
    [[nodiscard]] static int otkrConfirmSecs(const QString &setting);

    int frRc = 0;                // result of the last register call of otkr
    int kasIdfFlag = 0;
    bool sverkaDone = false;     // journal and registers reconciled in this period
    int vzvDostNom = -1;         // delivery number of the receipt being returned
    int kegCnt = 0;
    int supNalVal[3] = {0, 0, 0};
    bool rptFlags[3] = {true, false, false};
    bool ppLinkOk = false, dopPpLinkOk = false;
    QString ppLinkErr, dopPpLinkErr;
    QString jrnSrvMsg;           // the journal server's message kept for the end of otkr

public slots:
    void slReboot(bool flReExec, QString progname);

private:
    QString otkrFrError(int rc, bool main) const;
    [[nodiscard]] bool otkrFail(const QString &text);
    void otkrKeepJrnMsg();
    [[nodiscard]] int otkrOpenShift(bool main);
    void otkrPut(const QByteArray &rec);
    void otkrUnload();
    void otkrFrRecs();

public:
    // The receipt open when the desk was left comes back from its file at
    // the opening, with what the desk needs to go on with it: the payment
    // window of a part paid, the return view of a return by receipt whose
    // view was never left.
    void otkrChekBack();
    // A part of a payment is on the disk before the desk waits for the
    // rest; one the disk did not take is taken back (the receipt as before),
    // the cashier told. Whether the file holds it (one whose name is not yet
    // on the disk stays, the cashier told that a power cut may lose it).
    [[nodiscard]] bool partSaved(const QByteArray &before, const QString &title);
    // An amount typed to pay a return by receipt, by cash or by a kind, is
    // refused (told): its refund is the split its sale allows. Whether so.
    [[nodiscard]] bool vcAmountRefused();

private:

    // ---- Card payment, bank receipts, refund to a card, SBP payment and copies on the
    //      additional printers (TellorCard.cpp, TellorCardAsked.cpp, TellorBankChek.cpp,
    //      TellorVzvKrt.cpp, TellorSbp.cpp, TellorDopPrn.cpp) ----
public:
    // Before the terminal moves money for the open receipt: its mark that the terminal is asked for
    // summa, on the disk; false (the cashier told, the mark gone) when the disk did not take it, and
    // the terminal is not to be asked.
    [[nodiscard]] bool markTerminalAsked(int summa, const QString &title);
    // The terminal has answered: its mark goes (the answer is in the receipt, saved with it).
    void settleTerminalAsked();
    // The terminal asked to reverse the receipt's card operation, its mark on the disk first (-1: not
    // asked, told); back after a restart without its answer, the cashier says. 1 reversed, 0 not.
    [[nodiscard]] int reverseAtTerminal(bool emergency);
    // A receipt back after a restart with a mark its terminal never
    // answered: the operation may have moved the money. A cancellable one
    // (a card payment) is cancelled at the terminal when it can name it, and
    // 0: to be asked again. Else the cashier checks it at the terminal: with
    // askCashier asked whether it was made, 2 made (the mark gone, the
    // payment the caller's to record), 0 not made (to be asked again);
    // without, told what to check, the mark an error of an operation not
    // known. 1: the receipt stays unpaid.
    [[nodiscard]] int terminalLeftAsked(bool cancellable, bool askCashier, const QString &title);
    // Whether a payment of kind may be taken with what the terminal was asked: false (the cashier
    // told) while the receipt holds a reversal it never answered, or an operation it never answered
    // and kind is not one the terminal pays, whose key settles it first.
    [[nodiscard]] bool askedSettledFor(int kind);
    // The receipt whose disk copy the mark goes into.
    JrnCurCh *askedChek();
    // The open receipt's last cancel slip of a terminal, -1 when none.
    int lastCancelSlipAt();
    [[nodiscard]] int sumBezNal(int kind, int summa, int *itog);
    [[nodiscard]] int koBezNal_1(int kind);
    [[nodiscard]] int koCoreBezNal(int kind);
    [[nodiscard]] int beznalDvaPp(int kind);
    [[nodiscard]] int beznalDopPart(int kind, const QString &title);  // the additional part of beznalDvaPp, in pjcc
    [[nodiscard]] int zaprBezNal(int kind, int summa);
    [[nodiscard]] int oplBonKrt(int kind, int summa);
    [[nodiscard]] int beznalChecks(int kind, int summa, int zapr);
    [[nodiscard]] int beznalStart(int kind);
    [[nodiscard]] int oplOtmKreKrt(int kind, int summa);
    [[nodiscard]] int oplKreKrt(int kind, int summa, bool *flag);
    // A return paid summa by the non-cash kind leaves a cash part the
    // drawer of its register holds; false, the cashier told, when it does not.
    [[nodiscard]] bool vzvNalHeld(int kind, int summa, bool main);
    void setCurPp(bool main);
    // The kind is the SBP payment for the open receipt's kind.
    [[nodiscard]] bool isSbpKind(int kind);
    // The card-operation flag: the open receipt holds a terminal operation
    // that can still be cancelled (kept with the receipt: its live "BANKCHEK"
    // or "RRN" records count after a restart).
    [[nodiscard]] bool isOprKreKrt();
    // The register side whose terminal pays the open receipt.
    [[nodiscard]] bool ppSideOfChek();
    // Terminal state: usable flags and refusal texts ([0] main, [1]
    // additional), set by testKreKrt; the current terminal's.
    bool ppUsable[2] = {true, true};
    QString ppRefusal[2];
    bool curPpOk = false, curPpMain = true;
    QString curPpErr;
    bool flOprKreKrt = false;
    QByteArray oprKreKrtNach;   // the start record of the receipt the flag belongs to

    // Bank receipts.
    [[nodiscard]] bool isBankChek();
    [[nodiscard]] bool isBankChek1(JrnCurCh *chek);
    void curBankChek(int kind, bool main);
    void printCurBankChek(bool first, bool main);
    [[nodiscard]] int printCurBankChekProc(bool main);
    void uslCurBankChek1(JrnCurCh *chek, bool main);
    [[nodiscard]] int printCurBankChek1(JrnCurCh *chek, bool main);
    // The slips of a card payment settled at the terminal at once (approved,
    // then reversed), each once; the register's error is shown.
    [[nodiscard]] int printSettledSlips(int kind, bool main);
    [[nodiscard]] int printBankLines(const QStringList &texts, bool main);
    [[nodiscard]] int uslCurBankChek(const QList<int> &kinds, bool main, bool all);
    void koPrintBankChek();
    void readKreKrtOpt(int kind, int tipChek);
    int bcKolvo = 2, bcCopies = 0;
    bool bcPodtv = false, bcNefisk = false, bcVChekFr = true, bcOtrezka = true;

    // Refund to a card.
    [[nodiscard]] int vzvKrt();
    [[nodiscard]] bool vzvKrtSumma();
    [[nodiscard]] bool vzvKrtRrn(const QString &prompt);
    [[nodiscard]] bool vzvPrompt(const QString &caption);
    [[nodiscard]] int koVzvKrt();
    // A refund by the reference number that terminal pp made for another
    // amount than asked (its result 3): the receipt's opr record takes the
    // amount refunded when it is read and at most most, the cashier told;
    // the amount the record then holds.
    int vzvOtherAmount(Pinpad *pp, int asked, int most, const QString &opr);
    [[nodiscard]] int vzvVvodRrn();
    QString vzvGetRrnOtm();
    // The open return holds a refund to the card by its reference number
    // that the terminal made: neither its storno nor the receipt's cancel
    // can take it back.
    [[nodiscard]] bool vzvRrnMade();
    int vzvSumma = 0;
    QString vzvRrnText;

    // SBP payment.
    [[nodiscard]] int koSbp(int kind, qint64 summa);
    // Runs the SBP component for summa; paid, the receipt holds the payment
    // record `paid`.
    [[nodiscard]] int oplSbp(qint64 summa, const QByteArray &paid);
    QString sbpErrText;
    // A receipt back after a restart with the mark of an SBP code whose
    // wait never ended (TellorSbpAsked.cpp): the bank asked about it. The
    // SBP key's answer (paid: registered; the bank's word not known or the
    // new wait not paid: told, the receipt unpaid), or -1 when the receipt
    // holds no such code (any more) and a new one may be asked.
    [[nodiscard]] int sbpLeftAsked(int kind);
    // Whether a payment of kind may be taken with an SBP code left waiting:
    // false (the cashier told) while the receipt holds one and kind is not
    // the SBP key's, which settles it first.
    [[nodiscard]] bool sbpSettledFor(int kind);
    // The cashier told at the opening of a receipt back with such a code.
    void tellSbpLeftAsked();
    // cancelSettled's part for the bank (the code settled at the SBP key).
    [[nodiscard]] bool sbpLetsCancel(const QString &title);

    // Copies on the additional printers.
    void avtDopPrnChek();
    [[nodiscard]] int rptDopPrnChek();
    [[nodiscard]] bool zaprDopPrnChek(int slot, int mode);
    void dopPrnChek(int slot, int mode);
    QList<int> srchDopPrn();

    // Of other parts, called here.
    void vzvNdoOtkr();

    // ---- Cards, manual and automatic discounts, marking codes
    //      (TellorDk.cpp, TellorSkd.cpp, TellorKtn.cpp) ----
public:
    // Cards: koDiskKarta, koDkOper, koDkMCard, koNovBonKrt and koPodarok are
    // declared with the receipt-entry commands above.
    [[nodiscard]] bool avtDkIn();
    [[nodiscard]] int diskKarta(TypeWDrez wd, int rej);
    [[nodiscard]] bool testKarta(const TypeWDrez &wd, TypeTestDkRez *dk);
    [[nodiscard]] int diskKartaToJrn(TypeTestDkRez dk, int rej) override;
    QString dkVvodError(const TypeTestDkRez &dk) const;
    // A discount system's error while classifying a code: shown under
    // "Ввод карты" for a card, else under the title; true when there was one.
    [[nodiscard]] bool typeDiscError(const TypeWDrez &wd, const QString &title);
    // Manual discounts keep the receipt-level discounts in place when they
    // apply to the current goods line.
    bool isRuchSkdTov(int kop, const QString &cmd) const;

    // Marking codes.
    [[nodiscard]] bool getKtnTovMarka(const QString &prompt);
    [[nodiscard]] bool ktnTovEan(const QString &prompt);
    [[nodiscard]] bool testKtnTovMarka(QString *err);
    [[nodiscard]] bool ktnTovMarka(const QString &name);
    [[nodiscard]] int koPrdKtnTov(int rej, int summa, bool markRead, const QByteArray &edIzm = QByteArray());
    [[nodiscard]] int koPrdKtn(QByteArray tov, QByteArray line, QByteArray strLine);
    [[nodiscard]] int putStdInvKtnMarka(int mode, const QString &err, const QByteArray &line, const QByteArray &strLine,
                          const QByteArray &extra);
    [[nodiscard]] int putDomInvKtnMarka(int mode, int code, const QString &err, const QByteArray &line,
                          const QByteArray &strLine);
    [[nodiscard]] bool setMrc(bool *found, int *cena);
    [[nodiscard]] bool findKtnMarkaSmen(const QByteArray &marka, int type);
    [[nodiscard]] int koVzvKtnStd(QByteArray tov, QByteArray line, QByteArray strLine);
    [[nodiscard]] int koVzvKtnMp(QByteArray tov, QByteArray line, QByteArray strLine);
    // Storno of the marked goods line at record n of the open receipt.
    void koStrLastKtnTovProc(int n);
    void koStrKtnTov(QByteArray tov);
    [[nodiscard]] int putKtnMarka(const QByteArray &marka, int tip);
    [[nodiscard]] int findKtnMarka(const QByteArray &marka);
    [[nodiscard]] int findTovKtnMarka(const QByteArray &marka);
    void koMrkTest() {}
    void koMrkPrdTest() {}
    // An error mode of the marking settings as its number (0 sell as
    // unmarked, 1 refuse, 2 ask the cashier).
    [[nodiscard]] static int ktnErrMode(const QString &value);

    QString ktnDublInfo;
    int tovFr = 0, tovCdn = 0;

    // ---- Beer kegs, alcohol and EGAIS, promotions (TellorKeg.cpp, TellorEgais.cpp, TellorAct.cpp) ----
public:
    // Kegs.
    [[nodiscard]] int findKeg(const QByteArray &code, const QString &marka);
    [[nodiscard]] int findKegMarka(const QString &marka);
    [[nodiscard]] int koPrdKtnKegParm(int rej);
    [[nodiscard]] int koPrdKtnKeg(int rej, const QByteArray &extra, bool *flag);
    [[nodiscard]] int koPrdKtnKeg1(int rej, const QByteArray &extra, bool *flag);
    [[nodiscard]] int koPrdKtnKeg2(int rej, const QByteArray &extra, bool *flag);
    [[nodiscard]] int koPrdKtnKegErr(int rej, const QByteArray &extra, bool *flag, int errCode);
    [[nodiscard]] int koVzvKtnKeg(int rej, const QByteArray &extra);
    void sprkegOtkr(const QString &name, int kegov, int vol, int ost, int ost2, const QString &add,
                    const QString &srok);
    void sprkegZakr();
    [[nodiscard]] int findLinkKeg(int link);
    // The keg lines of the goods line at record n that are taken back with
    // it: the line itself and the other line of its keg link.
    QList<int> kegLinkLines(int n);
    // What the keg line at record n took from its keg (0 when it came from
    // none), and the keg's row (-1 none).
    [[nodiscard]] int kegLineTook(int n, int *row);
    // A returned keg line at record n takes back from its keg what the
    // return added (nothing when returns leave the remainder alone).
    void kegVzvTakeBack(int n);
    // The keg's remainder in the back office's keg table; a table that did
    // not take it is logged (the sale goes on, the remainder is set again by
    // the next line).
    void setKegOst(int keg, int ost);
    int kegNom = -1, kegOst = 0, kegVol = 0;
    QString kegAddStr, kegSrokStr;  // connection and expiry dates (kegAdd, kegSrok are the panel labels)
    int kegNom2 = -1, kegOst2 = 0, kegVol2 = 0;
    QString kegAdd2, kegSrok2;
    int kegKolvo = 0;
    QString kegMarka;
    QByteArray kegTovLine;
    QString kegTovName;
    int curTovCena = 0;
    // Alcohol and EGAIS.
    [[nodiscard]] bool egaisTovEan(const QString &title);
    [[nodiscard]] int koEgaisTovOper();
    [[nodiscard]] bool findEgaisMarkaSmen(QByteArray &marka, int type);
    [[nodiscard]] bool testAlkVremProd(QByteArray *tov, bool beer, bool byKey, bool wrJrn);
    // The time rules apply to the next goods (a sale receipt, or none open
    // and no return ahead); the receipt start is fixed now when none is open.
    [[nodiscard]] bool vremProdStart();
    // Records a sale refused by a time rule ("VREMPRODERR": the receipt
    // start and the attempt as hhmm), written out at once without a receipt
    // (journalOutsideReceipt).
    void putVremProdErr(const QByteArray &rec, const QTime &start);
    [[nodiscard]] int testEgaisMarkaTov(JrnCurCh *chek, bool postpone);
    [[nodiscard]] int testPivTov(JrnCurCh *chek, bool postpone);
    [[nodiscard]] int vzvAlkCena0();
    [[nodiscard]] int putAlkParm(int rec);
    // Marks the open receipt as postponed because of an EGAIS sending error
    // (the deferred-receipt part reads the mark).
    void setFlagSupChekEgaisErr();
    QString egaisDublInfo;
    int egaisErrCode = 0;
    QString egaisErrText;
    // The EGAIS cheque's mark in the open receipt (TellorEgaisSent.cpp):
    // put and saved before the cheque goes (false, the cashier told and the
    // mark gone, when the disk did not take it: the cheque does not go);
    // taken out once the module answered or the exchange failed.
    [[nodiscard]] bool markEgaisSent(const QString &title);
    void settleEgaisSent();
    // Whether the open receipt holds the mark of a cheque left unanswered.
    [[nodiscard]] bool egaisSentLeft();
    // A receipt back after a restart with the mark: the cashier says
    // whether the module took the cheque (asked as the receipt is to be
    // registered, or cancelled). 0 not taken (to be sent again, or none to
    // recall), 2 taken (the marks reported, the receipt saved: its cancel
    // recalls the cheque), 1 refused (told).
    [[nodiscard]] int egaisLeftSent(const QString &title, bool cancel = false);
    // cancelSettled's part for the module: false while the mark stays (not
    // asked, the desk's EGAIS not working, or the answer not saved).
    [[nodiscard]] bool egaisLetsCancel(const QString &title, bool ask);
    // Promotions.
    [[nodiscard]] int testSkdAct();
    [[nodiscard]] bool ifSkdAct(const QString &code);
    void creCurSkdAct();
    [[nodiscard]] int testTovPdkSkdAct(bool *same, int *total, int *cenaPdk, int *summaPdk);
    void creSkdAct(const QString &shk, const QString &naim);
    [[nodiscard]] int execSkdAct();
    [[nodiscard]] int execSkdAktTovEqPdk(int total, int summaPdk);
    void endCurSkdAct();
    [[nodiscard]] int strOnlySkdAct(int beg, int end);
    void koActStrLastOpr(int n);
    static QString getSkdActErrText(int code);
    // Takes a failed promotion's lines back and closes its block.
    void dropSkdAct();
    ActionRekv actRekv;
    QString actShk, actNaim, actKodTov, actKodPdk, actNaimTov, actNaimPdk;
    int actKolTov = 0, actKolPdk = 0, actBonTov = 0, actBonPdk = 0, actOstPdk = 100;
    int actBegRec = 0;
    bool actExec = false;

    // ---- The shift's receipts to view and the delivery cash movements (TellorSmenProsm.cpp) ----
public:
    void chekDostViplNal(int summa, bool main, int dostNom, int chekNom);
    // True when the register took the cash in, also when its document failed after.
    [[nodiscard]] bool chekDostVnesNal(int summa, bool main, int dostNom, int chekNom);
    bool smenProsmBusy = false;  // the shift's receipts list is open

private:
    [[nodiscard]] bool chekDostNal(int summa, bool main, int dostNom, int chekNom, int kind);

    // ---- Emulated scanner, gifts of the bonus service, merging of marked
    // lines and the outside command interface (TellorEmlScan.cpp,
    // TellorGift.cpp, TellorDuble.cpp, TellorCore.cpp) ----
public:
    void koEmlScanInit();
    [[nodiscard]] int koEmlScanStr(const QString &text);
    static QString koEmlScanNom(int n);
    [[nodiscard]] int emlScanRaw(const QString &text, const QList<int> &ends);
    QString emlScanFile;
    int emlScanNom = 1;
    QString coreHandle(const QString &line);
    QString coreContHandle(const QString &line);
    QString coreKtnmHandle(const QString &line);
    QString coreEgaismHandle(const QString &line);
    QString coreGetStat();
    QString coreGetError(int *code) const;
    void coreSubRegim(const QString &regim, int cena, int summa, const QString &naim, const QByteArray &tovRec,
                      const QByteArray &dopRec);
    QString coreRegim = QStringLiteral("CONT");
    int coreCena = 0;
    int coreSumma = 0;
    QString coreNaim;
    QByteArray coreTovRec;
    QByteArray coreDopRec;
    [[nodiscard]] int sumFirstDuble(int c, const QByteArray &marka);
    [[nodiscard]] int sumNextDuble(int c, const QByteArray &marka);
    QByteArray formFictChek(QByteArray recs);
    [[nodiscard]] int sumDuble(int c, const QByteArray &marka, bool first);
    QByteArray sumGrpCur;
    QByteArray sumGrpNext;
    int sumCurBeg = -1, sumNextBeg = -1;  // first records of the current and the next group
    [[nodiscard]] int koDezGift();
    [[nodiscard]] bool dezGiftMarka(const QString &prefix);
    QString dezKodPdk;
    // Total and registration: the links to the alcohol, deferred-receipt
    // and cash-drawer parts.
    // The EGAIS and draught-beer tests of a receipt going to a register: 0 go
    // on, 3 the receipt became a deferred one, else the refusal's code.
    [[nodiscard]] int itogAlkTests(bool *deferred);
    // Opens the cash drawer for a receipt paid (partly) in cash.
    void itogDjaNal();
    // A receipt the deferred-receipt test keeps back: 0 go on with the
    // registration, else the result to return (the deferred store's).
    [[nodiscard]] int itogSup(int cash, bool *deferred);
    // The last total stored the receipt as a deferred one: no copies follow.
    bool itogDeferred = false;
    // ---- Goods-button panels of a catering desk ----
public:
    // "BT01" … "BT99", "B100" …: a key name of button i counted from 1.
    static QString vtKeyName(const QString &base, int i);
    // Caption wrapping with explicit settings (symbols per line, lines,
    // wrapping kind 0 blank / 1 length / 2 separator, separator).
    static QString vtCaption(const QString &name, int simv, int strok, int perenos, const QString &razd);
    void initVtPB(LetDigKbd *kbd, int base);
    void initVtPBproc(LetDigKbd *kbd, int base);
    void creVtName();
    QString getVtNameKbd(const QString &name) const;
    void setVtNameKbd(int i, const QString &name);
    void setGrNameKbd(int i, const QString &name);
    [[nodiscard]] int sizeTovG();
    [[nodiscard]] int sizeTovOtdGrp();
    void setVtNamesNachKonG();
    void setVtNamesPoKruguG();
    void setVtNamesNachKonN();
    void setVtNamesPoKruguN();
    void obptPredStcG();
    void obptSledStcG();
    void obptPredStcN();
    void obptSledStcN();
    void obptPervStc();
    void obptSledSgc();
    void obptTovVid();
    [[nodiscard]] bool obptTestTovar(const QString &code);
    void bklKlavOtkrCont();
    QList<QPushButton *> tovButtons, grpButtons;
    QString vtNameFld = QStringLiteral("название");
    int tovPerPage = -1, tovFirst = 0, tovTotal = 0, grSel = 0, curGrp = 0;
    bool flBezGrp = false, flPoGrp = false, flPoOtd = false, flOtdSel = false;
    QString otdFile, grpFile;
    QStringList vtNames, vtBarcodes, vtCodes;
    QList<int> vtGroups;
    QStringList grpBarcodes, grpCodes, grpNames, pageBarcodes, pageCodes;
    QList<int> otdTovList, otdGrpList, grpTovList;

private:
    // The flat selection: all goods, or the chosen group or department.
    bool vtFlat() const;
    bool vtCircular() const;
    QString vtGrouping() const;
    void vtFillFlat(bool circular);
    void vtFillGroup(bool circular);
    void vtStyle(QPushButton *b, bool vibr, bool grp) const;

    // ---- Self-service checkout ----
public:
    void koSlfBegin();
    void koSlfDiscOpen();
    void bgksk(const QString &pk);
    void vkksk(const QString &pk);
    QDialog *bgDlg = nullptr, *vkDlg = nullptr;
    QTextEdit *bgTextEdit = nullptr, *vkTextEdit = nullptr;
    QWidget *slfInfo = nullptr;
    QTextEdit *slfInfoText = nullptr;
    QString vkText;
    int vkRez = 0;
    // The pauses after a paid purchase: the thank-you from the first to the
    // second, in milliseconds from the payment's end.
    int slfThanksFrom = 1999, slfThanksTo = 4999;

private:
    void slfBuild();
    void slfRun(QDialog *dlg, int *rez);

    // ---- Hot keys cut to one row; amount windows mirrored on the customer
    //      display (TellorScreenDsp.cpp) ----
public:
    void gorKlavInit();
    void ozcWid(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3 = QString(),
                int a3 = 0, const QString &c4 = QString(), int a4 = 0);
    void dplWidOtkr(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3 = QString(),
                    int a3 = 0, const QString &c4 = QString(), int a4 = 0);

    // ---- What the total and the registration hand on (TellorItogMore.cpp) ----
public:
    // The promo code of the outside mark-check service, as a PROMOKOD record.
    void itogPromo();
    // After a register took a receipt summed by keg marks: the journal forms.
    void itogCmprJrn();
    // The delivery cash-in of a returned delivery receipt before its registration.
    void itogDostVnes(bool main);
    // The delivery cash-out and the back offices after a registered receipt.
    void afterItogLinks(JrnCurCh *chek, bool main);

    // ---- The duplicate's EGAIS slip, the shift close's hook ----
public:
    // Prints the EGAIS slip of the viewed receipt on the register (main or
    // additional) when EGAIS acknowledged its alcohol; a slip the register
    // refused is shown with its error.
    void povtEgaisKvit(bool main);
    // Installs the cancellation of all postponed receipts that the close
    // runs through the administrator reports.
    void setOtlHook();

    // ---- Screen of a catering or self-service desk ----
public:
    // The quick-goods key block of the desk window, built by the catering
    // panel from its description (a catering desk only).
    void kiBkKlav();
    // The self-service windows from their descriptions: the quantity window,
    // the welcome screen and the card hint; a window that lacks its text
    // area or keys is logged (and stays unused).
    void kiSlfWins();
    // Touches and keys of the welcome screen and of the quantity window.
    void bgkxy(TypeKXY kxy);
    void slbgInPsKey(InPsKey key);
    void vkkxy(TypeKXY kxy);
    void slvkInPsKey(InPsKey key);
    SfpBarKbd *sfpBarKbd = nullptr;
    QList<KeyToPkDescr> vkKeyToPk, bgKeyToPk;
    QStringList vkHelp, bgHelp;
    QList<PbKeyDescr> vkPbKeys, bgPbKeys;
    Widget vkWid, vkDigits, bgWid, bgBegin, slfInfoWid;
    LetDigKbd *vkKbd = nullptr, *bgKbd = nullptr;
    QLabel *vkNazv = nullptr;

private:
    // The catering desk with its panel's settings read.
    bool quickGoods() const;
    // The key help of a self-service window.
    void slfHelp(QStringList *help);

    // ---- Initialisation of the windows scale, the goods search window, the
    // report and department lists (TellorInit2.cpp), the goods search
    // (TellorPoisk.cpp), touches of the standard key row in text input
    // (TellorTextTouch.cpp) ----
public:
    PoiskFileDlg *poiskDlg = nullptr;
    RptList *otdForBarList = nullptr;
    // The window scale factors kx, ky; returns the width the search and list
    // windows get (0: their own).
    [[nodiscard]] int initScale();
    void initPoisk(int w);
    [[nodiscard]] bool initRptList(int w);
    void initOtdForBar(int w);
    // The search window's title and its start column (the name field among
    // the goods fields, -1 none).
    QString poiskTitle() const;
    int poiskStartCol() const;

private:
    void kxyText(const TypeKXY &kxyp);

    // ---- Goods lookup and goods lines: more ----
public:
    // One record in the search order, the last match in file order; no
    // back-office units, no choice.
    QByteArray koFindTovCode(int *ost, int *cnt);
    // The record chosen in the goods search window as the only hit.
    QByteArray koViborTovRec(int *ost, int *cnt);
    // Field "номер" of a row of the goods directory's groups / departments.
    QString getReprGrp(int row);
    QString getReprOtd(int row);
    // Tobacco sold at the price of its mark: refused with its error.
    [[nodiscard]] bool testTbkTov(QByteArray rec);
    // The additional-code prompt: true when confirmed, the code in *kod.
    [[nodiscard]] bool dopKod(const QString &caption, QByteArray *kod);
    void slOtdForBarExec(int row);
    void slOtdForBarExit();
    QStringList otdForBarNames;
    QList<int> otdForBarNoms;
    int otdForBarRows = 0;

private:
    // Steps of the new price of the current line after its authorization.
    [[nodiscard]] int novCenLine();

    // ---- Review fixes: payment window, marked-line storno ----
public:
    // The non-cash kinds 2, 3 and 4 of the open receipt with a non-zero sum,
    // in this order: kind and sum. What summaOplat and cntBezNal count.
    QList<QPair<int, int>> bezNalOplats();
    // The receipt whose delivery cash-in the register took (register, start
    // of the receipt, total): a second first attempt of the same receipt,
    // after a refusal that came later, does not take it in again.
    QString dostVnesDone;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
