#ifndef Z7_DISCOUNT_SKZELMAR_H
#define Z7_DISCOUNT_SKZELMAR_H

#include <QByteArray>
#include <QFile>
#include <QDate>
#include <QMap>
#include <QStringList>
#include <QTime>

#include <functional>

#include "fiscal/Skidka.h"

class BinFldDsr;
class BinTabDsr;
class JCCRepr;

// The discount system the terminal carries itself ("Ostrivan Tellor"): its
// options, discount tables, discounts by conditions and manual discounts.
// Its whole configuration is the tables under "Настройки скидок/Ostrivan
// Tellor/". Money in kopecks, percents in hundredths of a percent.
//
// Files: SkZelmar.cpp (state, options, start-up, error texts, the small
// operations), SkZelmarTab.cpp (the discount tables), SkZelmarUsl.cpp (the
// discounts on the receipt and by conditions), SkZelmarRuch.cpp (manual
// discounts), SkZelmarDk.cpp (card recognition and card test),
// SkZelmarAvt.cpp (the automatic run, its removal and table changes),
// SkZelmarBon.cpp (bonus cards and bonus payment), SkZelmarRpt.cpp (the
// administrator reports), SkZelmarObm.cpp (the exchange folder and the
// directory loads).
class SkZelmar : public Skidka
{
    Q_OBJECT
public:
    explicit SkZelmar(QObject *parent = nullptr);
    ~SkZelmar() override;

    // ---- The Skidka operations ----
    [[nodiscard]] int init() override;
    void term() override;
    QString name() override;
    void setErrList() override;
    QString getErrText(int code) override;
    TypeTestDkRez testDK(TypeWDrez code, JrnCurCh *receipt, SkdDesk *desk) override;
    [[nodiscard]] int getSkdType(JrnCurCh *receipt) override;
    [[nodiscard]] int vichAvtSkd(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly) override;
    [[nodiscard]] int vichRuchSkd(JrnCurCh *receipt, int percent, int sum, int tabNom, int line) override;
    void udalSkdItg(JrnCurCh *receipt) override;
    [[nodiscard]] int odk() override;
    TypeWDrez typeDisc(QByteArray code, int source, JrnCurCh *receipt, SkdDesk *desk) override;
    TypeWDrez typeAvt(QByteArray code, int source) override;
    QString tabChangeMsg(const QString &table) override;
    SkdTabRez resetTab(const QString &table) override;
    SkdTabRez tabProg(const QString &table) override;
    void testChangeDir() override;
    void getReports(QStringList *list) override;
    [[nodiscard]] int execReport(const QString &name, QObject *window) override;
    void getSmenReports(QStringList *list) override;
    [[nodiscard]] int execSmenReport(const QString &name, ParaZI shift, QObject *window) override;
    [[nodiscard]] int xRpt() override;
    [[nodiscard]] int smenRpt(ParaZI shift) override;
    QString dkText(JrnCurCh *receipt, const QString &tag, QByteArray &rec) override;
    [[nodiscard]] int virtOpl(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk) override;
    [[nodiscard]] int chekRpt(JrnCurCh *receipt) override;
    [[nodiscard]] int getTovPokol(QByteArray &tovRec) override;
    [[nodiscard]] int dopFunc(JrnCurCh *receipt, SkdDesk *desk, const QString &function, const QString &arg) override;
    [[nodiscard]] int dopSprav(const QString &directory, const QString &command, const QString &data, int line) override;
    void setDbgProt() override;

    // ---- Messages and options (SkZelmar.cpp) ----
    QString getLastMsg() const { return lastMsgText; }
    // Logs "Скидки Ostrivan Tellor. " + text and gathers it for the operator.
    void lastMsg(int isError, const QString &text);
    // The text of a field of row 0 of the file; dflt when empty. Logs the
    // value read.
    QString getOption(const QString &file, const QString &field, const QString &dflt);
    QString getAvtOption(const QString &field, const QString &dflt);
    [[nodiscard]] int getAvtIspSkd1();
    [[nodiscard]] int getAvtIspSkd2();
    // Rounding of bonus amounts (only for a bonus card in the receipt).
    [[nodiscard]] int sumOkr(int sum);
    [[nodiscard]] int sumOkrTo0(int sum);
    // A bonus payment rounded, rounded down again when rounding up took it
    // past the ceiling (the receipt's total, or the part of it the payment
    // limit allows) or the card's balance.
    [[nodiscard]] int bonRounded(int amount, int ceiling);
    // One item of a card layout; see SpravWgtBar::convWgtNC.
    [[nodiscard]] static int convWgtNC(const QString &text, int *pos, char *letter);
    // The gift chosen in the gift window.
    void slVibPdrk(const QString &code, int index);

    // ---- Discount tables (SkZelmarTab.cpp) ----
    [[nodiscard]] int initForAvtSkd();
    [[nodiscard]] int setTabUsl();
    [[nodiscard]] int setTabDk();
    [[nodiscard]] int initAvtSkd();
    [[nodiscard]] int resetTabDk();
    QString dknToReadable(QByteArray record, int width, char separator);

    // ---- Discounts on the receipt and by conditions (SkZelmarUsl.cpp) ----
    // The goods fields of the current line (curRec).
    [[nodiscard]] int skd2Tov();
    [[nodiscard]] int skd1Proc();
    [[nodiscard]] int skd1Int();
    void vichChekBasSumPi(int percent, QByteArray *records = nullptr);
    void vichTovBasSumPi(int percent);
    void skdPiToChek(int percent, int sum);
    // Spreads skdSum over one sub-receipt; skdSum then holds what its lines
    // were given.
    void skdPiToSubChek(int percent, int sum, QByteArray *records);
    void addSkdPiToChek(int sum);
    [[nodiscard]] int vichUslSkdTu(int type, int row);
    [[nodiscard]] int vichKolUslSkdTu(int type, int row);
    [[nodiscard]] int vichUslSkdPi();
    [[nodiscard]] int vichSumSkdPiForChek();
    void skdUslPiToChek(int percent);
    double vichAvtSkdUslPi();
    void vichTovBasSumUslPi();
    [[nodiscard]] int vichSumSkdUslForTov();
    [[nodiscard]] int getTovSumWithSkd(QByteArray *record);

    // ---- Manual discounts (SkZelmarRuch.cpp) ----
    [[nodiscard]] int initForRuchSkd();
    [[nodiscard]] int getRuchIspSkd1();
    [[nodiscard]] int getRuchIspSkd2();

    // ---- Card recognition and card test (SkZelmarDk.cpp) ----
    // Row of "Дисконтные карты" matching the code (sets dkPrefiks); -1 none.
    [[nodiscard]] int find(QByteArray *code);
    TypeTestDkRez poiskDK(TypeWDrez code);
    TypeTestDkRez poiskAkcBCO(TypeWDrez code);
    void dbgTestDkRez(const TypeTestDkRez &rez, const QString &label);
    // Appends the line and "\r\n" to the file (UTF-8).
    static void errToFile(QFile &file, const QString &line);
    // "Процент скидки по дисконтной карте" of the automatic options.
    [[nodiscard]] int optPercent(bool *ok);
    // The card number of the receipt's card record; empty without one.
    static QByteArray receiptCard(JrnCurCh *receipt);

    // ---- The automatic run and its removal (SkZelmarAvt.cpp) ----
    void vichAvtSkdPi();
    void vichAvtSkdSubChek();
    // Reads the conditions file into the working copy (uslData, uslCount)
    // with the fields of the conditions layout; raw: the file's bytes taken
    // before the cache registered it.
    void loadUsl(const QByteArray *raw);
    // Removes exactly one record of curChek (the receipt's own removal takes
    // the sub-records after it too).
    void remOne(int n);
    // Removes every record of curChek that matches (each alone).
    void remAllWhere(const std::function<bool(QByteArray &)> &matches);
    // A record of the discounts into curChek. A refusal (the receipt stays
    // as it was) is logged and kept in recRefused: the operation the desk
    // called answers 59 with it.
    void putChekRec(const QByteArray &rec);
    [[nodiscard]] int withRecCheck(const std::function<int()> &run);
    // The bodies of the three operations withRecCheck answers for.
    [[nodiscard]] int vichAvtSkdRun(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly);
    [[nodiscard]] int vichRuchSkdRun(JrnCurCh *receipt, int percent, int sum, int tabNom, int line);
    [[nodiscard]] int virtOplRun(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk);
    // A failure of the system's own files: logged, its text the one of 59.
    [[nodiscard]] int failText(const QString &text);
    QString recRefused;
    int recDepth = 0;

    // ---- Ready-made schemes (SkZelmarSchas.cpp) ----
    SkdTabRez setSchasChas();
    SkdTabRez setUslSchasChas(const QList<QStringList> &rows);
    SkdTabRez setDkFix();
    SkdTabRez setSchasFix();
    // The rows of "Счастливый час": "время от", "время до", "процент",
    // "текст" as texts.
    QList<QStringList> schasRows();
    // Replaces the file by the records of the texts; err: the index of the
    // first text that failed to convert, else negative.
    [[nodiscard]] bool writeTab(const QString &fn, BinTabDsr *dsr, const QStringList &texts, int *err = nullptr);
    // "Опции", "Опции автоматических скидок" (with the card directory's
    // layout when card) and "Поля" of a scheme.
    SkdTabRez writeSchemeOptions(const QString &name, bool card, const QStringList &fields);
    SkdTabRez writeSchemeUsl(const QString &name, const QStringList &texts, bool emptyFirst);

    // ---- Promotions (SkZelmarAkc.cpp) ----
    void vichAkcSkd();
    QByteArray getAkcRec(int number);
    [[nodiscard]] bool testAkcDate(QByteArray akc);
    void vichAkcFishki();
    [[nodiscard]] int testDopBar(const QString &barcode);
    void vichAkcNaTovar();
    [[nodiscard]] bool testOtd(int department);
    void vichAkcNpoceneK();
    void vichAkcNpoK(int number);
    void udalAkcSkd();
    // "скидка1" of the goods of a goods line, 0 for any other record.
    [[nodiscard]] int akcMark(QByteArray &rec);
    // The price less the promotion price of curAkc for the line's goods;
    // 0 when the promotion price is not lower.
    [[nodiscard]] int akcPriceDiff();
    // The promotion discount and its text on the current line.
    void putAkcSkd(int discount);
    // Removes the SKDTOVTEXT records under a goods line.
    void removeSkdText(int line);

    // ---- Bonus cards and bonus payment (SkZelmarBon.cpp) ----
    TypeTestDkRez poiskBonKrt(TypeWDrez code);
    [[nodiscard]] int procBonKrt(int balance);
    QString getSkdBonOpt(const QString &field);
    [[nodiscard]] int getIntSkdBonOpt(const QString &field);
    [[nodiscard]] int bonOpl(int payment, int sum);
    void bonTestOpl();
    void udalBonOpl();
    void vichBonSkd();
    void vichChekBasSumPiBon(QByteArray *records);
    void vichTovBasSumPiBon();
    void skdPiToChekBon();
    // The line's share of a bonus payment; *given what it took.
    void addBonSkdTovSum(int share, QByteArray *record, int *given);
    void bonTextToChek();
    QString dkTextBon(const QString &tag, QByteArray &rec);
    // The receipt's bonus payment (OPLBON), 0 without one.
    [[nodiscard]] int bonOplSum();
    // The most the receipt may pay by bonuses: the card's balance, the
    // receipt total and the limit of "ограничение оплаты бонусами".
    [[nodiscard]] int bonLimit(int wanted);
    // The part of the receipt total bonuses may pay, whatever the balance.
    [[nodiscard]] int bonCeiling();
    // Whether the current line takes part in the bonus payment.
    [[nodiscard]] bool tovTakesBon();

    // ---- Eleventh free lunch: options and card (SkZelmar11.cpp) ----
    [[nodiscard]] int initFor11obed();
    [[nodiscard]] int init11obed();
    [[nodiscard]] int resetTabDk11obed();
    [[nodiscard]] int setTabDk11obed();
    TypeTestDkRez poiskDK11obed(TypeWDrez code);
    QString dkText11obed(const QString &tag, QByteArray &rec);
    // Whether the goods line is a dish of the lunch department.
    [[nodiscard]] bool isTov11obed(QByteArray &rec);
    // The dish type of a goods line (its goods' "скидка2").
    [[nodiscard]] int skd2Tov11obed(QByteArray &rec);
    // The dish type 1 to 3 of a lunch line; 0 for any other record.
    [[nodiscard]] int dishType(QByteArray &rec);
    void vichSkd11obed();
    void maxSkd11obed(int count);
    void midSkd11obed(int count);
    void minSkd11obed(int count);
    void fixSkd11obed(int count, int perLunch);
    void getNext11obed();
    void skd11obedOdin(int line1, int line2, int line3);
    void besplTov11obed(int index, QByteArray *record);
    void udalSkd11obed();
    // Makes count lunches free, the first of the lines of ndx (by dish type
    // 1 to 3), then the next ones getNext11obed finds.
    void freeLunches(int count, const int *ndx);
    // The first K11B, resp. SKD11OBED, record of the records (slices of the
    // journal's record length) or of curChek when null; empty when none.
    QByteArray getRecRpt11obed(QByteArray *records);
    QByteArray getRecRpt11obedBO(QByteArray *records);
    QByteArray firstRecOf(QByteArray *records, int op);
    // Deletes the exchange files of the scheme older than days (32 for 0).
    void avtUdal11obed(int days);

    // ---- Administrator reports (SkZelmarRpt.cpp) ----
    // "ЖН: Справочник карт в текст": the card directories of dat offered
    // for conversion; 0, or 1 with the reason in the last message.
    [[nodiscard]] int dknToText(QObject *window);
    // A conversion key of that window: the chosen file into dat/krt.txt.
    // The service reports: the card directory file chosen in the
    // administrator's list as text in dat/krt.txt.
    [[nodiscard]] int servReport(const QString &name);
    // 0 when the whole text replaced target; 1 when source is not read
    // whole or target not written (target then keeps what it had).
    [[nodiscard]] int dknBinToTxt(const QString &source, const QString &target, char separator);
    // The gift choice at the desk: 0 (also when none was chosen), 63 no
    // gifts file, 64 no window.
    [[nodiscard]] int viborPdrk();
    // The gift window the window floor installs: the gifts file with the
    // goods layout under the screen description and title, modal over the
    // window; every key command goes to onKey with the current row, and a
    // choice ("SOHRAN") or leaving ("VIHOD") ends it. 0 when a gift was
    // chosen, 1 when the cashier left, 2 when the file cannot be shown, 3
    // when the window cannot be made.
    static std::function<int(const QString &file, BinTabDsr *layout, const QString &screen, const QString &title,
                             QObject *window, std::function<void(const QString &, int)> onKey)>
        pdrkChoose;
    int pdrkRow = -1;
    // The layout the card directories are written as text by.
    BinTabDsr *dknTextDsr = nullptr;
    static QStringList dknCodes();
    BinTabDsr *dknLayoutOfCode(const QString &code);
    // "ЖН: Новая бонусная карта": the questionnaire of a new buyer.
    [[nodiscard]] int anketaPokRpt(QObject *window);
    // The binary-file editor the window floor installs: the one-record file
    // edited with its layout, the table name and the title under the
    // window; -1 when it cannot be opened, 0 when the operator confirmed,
    // another value when he left.
    static std::function<int(const QString &file, BinTabDsr *layout, const QString &table, const QString &title,
                             QObject *window)>
        editRecord;

    // ---- The exchange folder and directory loads (SkZelmarObm.cpp) ----
    [[nodiscard]] int k11bToText();
    void rcK11bToText(int result);
    // The eleventh-lunch cards as text for the back office: the exchange
    // folder's "11obed" copy of the directory's name, ending ".11k".
    QString k11bExportFile() const;
    // The directory a card load works on.
    void setCurSpravDk();
    void setCurSprav11obed();
    [[nodiscard]] int extRptObrSpravDk(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] int rptObrSpravDk(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] bool redukcDk(const QString &source, const QString &result, const QString &answer, int codePage,
                  char separator, int *outMode, bool detailed);
    [[nodiscard]] int replSpravDk(const QString &newFile, const QString &answer);
    [[nodiscard]] int addSpravDk(const QString &newFile, const QString &answer);
    [[nodiscard]] int replNakDk(const QString &newFile, const QString &answer);
    [[nodiscard]] int zamenFldDk(const QString &newFile, const QString &answer, BinTabDsr *layout, const QString &valueField,
                   BinFldDsr *keyField);
    [[nodiscard]] int zamenNakDk11obed(const QString &newFile, const QString &answer);
    [[nodiscard]] int extRptObrSpravAkc(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] int extRptObrSpravUsl(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] int extRptObrSpravSch(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] int extRptObrSpravBonKrt(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] int rptObrSpravAkc(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] int rptObrSpravUsl(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] int rptObrSpravSch(const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] int rptObrSpravBonKrt(const QString &source, const QString &result, const QString &answer);
    enum { SpravAkc, SpravUsl, SpravSch, SpravBonKrt };
    // One load of the actions, conditions, happy-hour or bonus-card table.
    [[nodiscard]] int rptObrSprav(int kind, const QString &source, const QString &result, const QString &answer);
    [[nodiscard]] static bool sameFile(const QString &a, const QString &b);

    // The directory of a card load: layout, file, number and value fields.
    BinTabDsr *curSpravDsr = nullptr;
    QString curSpravFn;
    BinFldDsr *curSpravFldNom = nullptr, *curSpravFldCel = nullptr;
    // The sort buffer of a load in bytes; 0 sizes it by the data.
    int sortCapacityOverride = 0;

    // ---- Shift reports and the receipt hook (SkZelmarSmen.cpp) ----
    [[nodiscard]] int smenRpt11obedDK(ParaZI shift, bool print);
    [[nodiscard]] int smenRpt11obedBO(ParaZI shift, bool print);
    [[nodiscard]] int smen11obedRpt(ParaZI shift);
    [[nodiscard]] int jrndkToTxt(QByteArray &records, const QString &file);
    [[nodiscard]] int smndkToTxt(QByteArray &records, const QString &file);
    [[nodiscard]] int printTxt(const QString &file);
    [[nodiscard]] int smenRptBon(ParaZI shift, bool clean);
    [[nodiscard]] int chekRpt11obed();
    [[nodiscard]] int replNakIfLt(int card, int nak);
    // The working files of a shift's lunch report, from its journal's name.
    void setSmenRptFiles(const ParaZI &shift);
    [[nodiscard]] bool k11bCard(QByteArray &rec, int *card);
    // Every document of the kinds in the shift's journal, in order; false
    // when the journal cannot be read.
    [[nodiscard]] bool eachChekOfShift(const ParaZI &shift, QList<int> kinds,
                         const std::function<void(int kind, QByteArray &doc)> &each);
    // The window and shift of the report running.
    QObject *rptWindow = nullptr;
    ParaZI rptShift;
    QString rpt11bJrnFn, rpt11bTxtFn, rpt11bKrtFn, rpt11bSprFn;

    // ---- State ----
    // Promotions of one run: the promotion applied, the "N по цене K"
    // numbers met, the chips left by barcode (quantity).
    QByteArray curAkc;
    QList<int> akcNpoKList;
    QMap<QString, int> akcChips;

    // Eleventh free lunch
    bool is11obed = false;
    BinTabDsr *opt11obedDsr = nullptr;
    QString opt11obedFn;
    BinTabDsr *k11bDsr = nullptr, *k11bDsrZelmar = nullptr;
    QString k11bFn;
    int k11bRecLen = 0;
    BinFldDsr *fldK11bNom = nullptr, *fldK11bCel = nullptr;
    QString k11bObmPath;
    int k11bNomLen = 9, besplObedNom = 0, obedOtdel = 0;
    bool k11bRptPrint = true, k11bRptLokal = true;
    QString skd11obedNach;
    int skd11obedFixSum = 0;
    int textm11obed = 0;
    // One calculation: the discount given, and per dish type (index 1 to 3)
    // the sum, count and average of its lines, its dearest and cheapest
    // lines not yet chosen (amount -1: none).
    int skd11obedSum = 0;
    int bludSum[4] = {}, bludCnt[4] = {}, bludMid[4] = {};
    int maxNdx[4] = {}, maxSum[4] = {}, minNdx[4] = {}, minSum[4] = {};
    int obedSum = 0, obedCnt = 0, obedMid = 0;

    // General
    // Set while a run goes: a run asked meanwhile (the storno of a bonus
    // payment runs the desk's discount stage) returns at once.
    bool avtRunning = false;
    // The prefix of the card kind find matched last.
    QString dkPrefiks;
    // The bonus card found last; the goods line taking a bonus share.
    QByteArray bonKrtRec;
    int bonRecNdx = -1;
    QString skdPrefix;
    QString razdTxt = QStringLiteral(",");
    bool dbgProt = false;
    SkdDesk *tellor = nullptr;

    // Option tables
    BinTabDsr *optDsr = nullptr;
    QString optFn;
    BinTabDsr *avtOptDsr = nullptr;
    QString avtOptFn;
    BinTabDsr *ruchOptDsr = nullptr;
    QString ruchOptFn;

    // Option values
    QString skdType;
    QString avtSkdType;
    QString dkIsp;
    QString dknStrukt;
    QString dkOpozn;
    int ispSkd1 = 0;   // 0 "-", 3 maximum percent, 4 percent, 5 promotion sign
    int ispSkd2 = 0;   // 0 "-", 1 discount flag, 2 condition type
    bool bonOplOn = false;
    int okrZnak = 0;
    int okrTip = 0;
    int textmBonus = 0;
    int textmSkdBonus = 0;

    // Conditions
    BinTabDsr *polyaDsr = nullptr;
    QString polyaFn;
    bool polyaOk = false;
    BinTabDsr *maxUslDsr = nullptr;
    BinTabDsr *uslDsr = nullptr;
    QString uslFn;
    QByteArray uslData;
    int uslCount = 0;
    int uslRecLen = 0;
    BinFldDsr *fldUslTip = nullptr, *fldUslDataOt = nullptr, *fldUslDataDo = nullptr,
              *fldUslVremOt = nullptr, *fldUslVremDo = nullptr, *fldUslDniNed = nullptr,
              *fldUslChislaMes = nullptr, *fldUslKol = nullptr, *fldUslTipKol = nullptr,
              *fldUslSumma = nullptr, *fldUslDk = nullptr, *fldUslIst = nullptr,
              *fldUslProc = nullptr, *fldUslText = nullptr;
    int ndxBolRavno = -1, ndxTovBespl = -1;
    int ndxDkDolzhna = -1, ndxDkNeImeet = -1;
    QStringList istEnum;
    int ndxIstDopCena = -1, ndxIstSkd1 = -1, ndxIstDk = -1, ndxIstProc = -1;

    // Discount-card directory and card kinds
    BinTabDsr *dknDsr = nullptr;
    QString dknFn;
    QString dknFile;
    int dknRecLen = 0;
    QStringList dknStruktList;
    BinTabDsr *dknDsrNom = nullptr, *dknDsrNomProc = nullptr, *dknDsrPrefProc = nullptr,
              *dknDsrNomProcKod = nullptr, *dknDsrNomCel = nullptr;
    BinTabDsr *dkDsr = nullptr;
    QString dkFn;
    BinFldDsr *fldDkDlina = nullptr, *fldDkPref = nullptr, *fldDkRaskl = nullptr, *fldDkTip = nullptr,
              *fldDkKart = nullptr, *fldDkScan = nullptr, *fldDkKlav = nullptr;
    int ndxPlus = -1;

    // Happy hour, promotions, gifts, bonus tables
    BinTabDsr *schasDsr = nullptr;
    QString schasFn;
    BinTabDsr *akcDsr = nullptr;
    QString akcFn;
    BinFldDsr *fldAkcNazv = nullptr, *fldAkcCena = nullptr, *fldAkcDopBar = nullptr,
              *fldAkcOtdSoput = nullptr, *fldAkcTip = nullptr, *fldAkcDataOt = nullptr,
              *fldAkcDataDo = nullptr, *fldAkcKolN = nullptr, *fldAkcKolK = nullptr;
    QString pdrkFn;
    BinTabDsr *tovDsr = nullptr;
    BinTabDsr *bonKrtDsr = nullptr, *novBonKrtDsr = nullptr, *bonOptDsr = nullptr, *bonNakDsr = nullptr;
    QString bonKrtFn, novBonKrtFn, bonOptFn, bonNakFn;

    // Working receipt
    JrnCurCh *curChek = nullptr;
    QByteArray curRec;
    int curRecNdx = -1;
    JrnCurCh *tmpChek = nullptr;
    JCCRepr *tmpRepr = nullptr;
    QDate chekDate;
    QTime chekTime;

    // Subtotal calculation
    int sumNoBase = 0, cntNoBase = 0;
    int sumBase = 0, cntBase = 0;
    int sumMaxBase = 0, cntMaxBase = 0;
    int uslBaseSum = 0;
    int skdSum = 0;
    int skdMaxSum = 0;
    int uslMaxSkd = 0;
    int dkProc = 0;
    int skdProc = 0;
    int uslProc = 0;
    int uslIst = -1;
    QString skdText;
    int curUslIst = -1;
    int curUslProc = 0;
    QString curUslText;

    // Messages
    QStringList errList;
    bool noErrFile = false;
    QString errArg;
    QString okText;
    QString freeErrText;
    QString lastMsgText;

    // The texts the options are compared with.
    const QString tNeIsp = tr("не используется");
    const QString tRuch = tr("ручная");
    const QString tAvt = tr("автоматическая");
    const QString tIsp = tr("используется");
    const QString tSPoditoga = tr("с подитога");
    const QString tOtsut = tr("отсутствует");
    const QString tPoDlinePref = tr("по длине и префиксу");
    const QString tPoPref = tr("по префиксу");
    const QString tFlagNach = tr("флаг начисления скидки");
    const QString tMaxProc = tr("максимальный процент");
    const QString tUslSkd = tr("условие скидки");
    const QString tProcSkd = tr("процент скидки");
    const QString tPriznAkc = tr("признак акции");

private:
    // A description of the prefix's table: logged and null when missing.
    BinTabDsr *prefDsr(const QString &table);
    // The file of the prefix's table: logged and empty when not mapped.
    QString prefFn(const QString &table);
    // Registers the file (cached, on disk) with the layout; a missing file
    // is created with the layout's default records.
    void regFile(const QString &file, BinTabDsr *dsr, bool createDefault);
    void tovDopCena(int *price, bool *has);
    QByteArray curTov();
    // Whether the current line takes part / is left out of a receipt
    // discount (walks of the base sums and the spreading).
    [[nodiscard]] bool tovTakesPart(bool testTobacco);
    [[nodiscard]] bool tovLeftOut();
    [[nodiscard]] int lineSum();
    [[nodiscard]] bool lineCapped(int percent, int *p);
    void putLineSkd(int kind, int percent, int sum);
    void renewPiRec(int sum, int percent, int discount, const QString &text);
    [[nodiscard]] int spreadRecs(QByteArray *image, int percent);
    // Clears the shares of the receipt-wide discount and its record.
    void udalSkdPi();
    [[nodiscard]] int piBaseSum();
    [[nodiscard]] bool hasDkInChek();
};

#endif
