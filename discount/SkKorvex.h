#ifndef Z7_DISCOUNT_SKKORVEX_H
#define Z7_DISCOUNT_SKKORVEX_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "directories/ParaZI.h"
#include "discount/GetMeBack.h"
#include "discount/SkNo.h"

#include <functional>

class BinFldDsr;
class QDate;
class QTime;
class BinTabDsr;
class JCCRepr;
class QWidget;
class SkdAct;
class SkdAlt;
class SkdPromo;

// The discount system of the Korvex back office ("Tellor Korvex"): its
// directories (schemes, automatic and fixed discounts, discount and bonus
// cards, bonus schemes, gifts, questionnaires) arrive through the link
// `pduskorvex`, which owns their descriptions and files; the options are
// read at every use, so a load or an edit acts at the next operation.
// Beside its own discounts it runs three engines fed by the same load file:
// alternative discounts (SkdAlt), promotions (SkdAct) and promo codes
// (SkdPromo). Their codes come back raised by 600, 800 and 1000, those of
// the main fiscal register by 200 and those of the bonus service by 100,
// so that one getErrText serves all.
//
// The operations it does not serve yet answer as the empty system.
//
// Files: SkKorvex.cpp (state, set-up, options, error texts, the shared
// receipt helpers), SkKorvexAlt.cpp (the three engines and the named
// functions that reach them), SkKorvexAvt.cpp (the discount run and the
// automatic discounts by scheme), SkKorvexRuch.cpp (fixed and manual
// discounts, removal), SkKorvexDost.cpp (delivery receipts),
// SkKorvexBon.cpp (local bonus cards, bonus payment and accrual),
// SkKorvexPdrk.cpp (gifts), SkKorvexDk.cpp (card recognition, extra
// functions), SkKorvexTab.cpp (table maintenance, directory lines),
// SkKorvexAnk.cpp (buyer questionnaires), SkKorvexChek.cpp (the end of a
// receipt with a bonus card), SkKorvexRpt.cpp (bonus reports, shift close),
// SkKorvexDez.cpp (the bonus service: its card test, gifts, transactions
// and reports).
class SkKorvex : public SkNo
{
    Q_OBJECT
public:
    explicit SkKorvex(QObject *parent = nullptr);
    ~SkKorvex() override;

    // ---- The Skidka operations ----
    // 0 ready; 7 without the link, 41 to 44 when the discount-card file
    // could not take the current layout (the old file stays), 93 when the
    // own receipt could not be made.
    [[nodiscard]] int init() override;
    void term() override;
    QString name() override;
    void setErrList() override;
    QString getErrText(int code) override;
    [[nodiscard]] int getSkdType(JrnCurCh *receipt) override;
    [[nodiscard]] int odk() override;
    // Card recognition (SkKorvexDk.cpp): a fixed-discount card by its number
    // range, a card of the discount-card directory (the whole code), a
    // bonus-service card (9 characters, or a 10-digit telephone when the
    // service accrues by telephone), a local bonus card; else goods.
    TypeTestDkRez testDK(TypeWDrez code, JrnCurCh *receipt, SkdDesk *desk) override;
    TypeWDrez typeDisc(QByteArray code, int source, JrnCurCh *receipt, SkdDesk *desk) override;
    TypeWDrez typeAvt(QByteArray code, int source) override;
    [[nodiscard]] int getTovPokol(QByteArray &tovRec) override;
    // 0 and the row's percent for a card inside a row's "префикс от" and
    // "префикс до"; 8 outside every row, 9 without rows.
    TypeTestDkRez testFixDK(const QByteArray &card);
    QString dkText(JrnCurCh *receipt, const QString &tag, QByteArray &rec) override;
    [[nodiscard]] int dopFunc(JrnCurCh *receipt, SkdDesk *desk, const QString &function, const QString &arg) override;
    [[nodiscard]] int dopSprav(const QString &directory, const QString &command, const QString &data, int line) override;
    // Table maintenance (SkKorvexTab.cpp): a changed questionnaire
    // configuration rebuilds the questionnaire layout "/prm/ksbk.xml" in the
    // work folder; other tables need nothing.
    QString tabChangeMsg(const QString &table) override;
    SkdTabRez resetTab(const QString &table) override;
    SkdTabRez tabProg(const QString &table) override;
    void testChangeDir() override;
    void getReports(QStringList *list) override;
    SkdTabRez resetKsbk();
    static QString ksbkFileName();
    // Today's date as the default of every date field of the questionnaire.
    void setDateDfltSbk();
    void setDbgProt() override;
    [[nodiscard]] int vichAvtSkd(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly) override;
    [[nodiscard]] int vichRuchSkd(JrnCurCh *receipt, int percent, int sum, int tabNom, int line) override;
    void udalSkdItg(JrnCurCh *receipt) override;

    // ---- Options, read at every call ----
    [[nodiscard]] bool isAvtSkd();
    [[nodiscard]] bool isFixSkd();
    [[nodiscard]] bool isUniNo();
    [[nodiscard]] bool isUniMax();
    [[nodiscard]] bool isUniSum();
    [[nodiscard]] bool isBon();
    [[nodiscard]] bool isDez();
    QString getOptNakopBon();
    bool isAltSkd() const { return altOn; }
    bool isDezRc() const { return dezInitRc == 0; }
    // Bonus rounding by the card kind of curChek: a local bonus card or a
    // bonus-service card by their options, anything else unchanged.
    [[nodiscard]] int sumOkr(int sum);
    [[nodiscard]] int sumOkrTo0(int sum);
    // A bonus payment rounded, rounded down again when rounding up took it
    // past the ceiling (the receipt's total, or the part of it the payment
    // limit allows) or the card's balance.
    [[nodiscard]] int bonRounded(int amount, int ceiling);

    // ---- Receipt helpers shared by the discount steps ----
    // Rebuilds the subtotal record from the spread shares.
    void skdPiPiToChek();
    // Removes the spread receipt discounts and the subtotal record.
    void udalSkdPi();
    // A record of the discounts into curChek. A refusal (the receipt stays
    // as it was) is logged and kept in recRefused: the operation the desk
    // called answers 95 with it.
    void putChekRec(const QByteArray &rec);
    [[nodiscard]] int withRecCheck(const std::function<int()> &run);
    // The bodies of the three operations withRecCheck answers for.
    [[nodiscard]] int vichAvtSkdRun(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly);
    [[nodiscard]] int vichRuchSkdRun(JrnCurCh *receipt, int percent, int sum, int tabNom, int line);
    [[nodiscard]] int virtOplRun(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk);
    QString recRefused;
    int recDepth = 0;
    [[nodiscard]] int skd1Tov();
    [[nodiscard]] int skd2Tov();
    [[nodiscard]] int getTovSumWithSkd(QByteArray *rec);
    [[nodiscard]] int getSkdSum(QByteArray *rec);
    void compressSBtext();
    // Removes exactly one record of curChek.
    void remOne(int n);
    // About a goods line: it is one; tobacco at its maximum retail price;
    // a discount or surcharge of its own goods; the goods' "скидка1" and
    // "скидка2".
    bool isTovLine(QByteArray &rec) const;
    bool isTbk(QByteArray &rec) const;
    bool ownSkd(QByteArray &rec) const;
    int lineSkd1(QByteArray &rec) const;
    int lineSkd2(QByteArray &rec) const;
    // Writes kind, percent and amount into goods line n.
    void putSkd(int n, int kind, int percent, int amount);
    // Takes the discount or surcharge off goods line n (its record r).
    void clearSkd(int n, QByteArray &r);

    // ---- The engines (SkKorvexAlt.cpp) ----
    [[nodiscard]] int initAltSkd();
    [[nodiscard]] int initActSkd();
    [[nodiscard]] int initPromoSkd();
    [[nodiscard]] int vichAltSkdOnly();
    void udalAltSkdOnly();
    [[nodiscard]] int testBonForAltSkd();
    QString textAltSkd(JrnCurCh *chek, const QString &tag, QByteArray &rec);
    [[nodiscard]] int vichBonForAltSkd();
    [[nodiscard]] int vichBonCashback();
    [[nodiscard]] int vichBonCashbackForAlt();
    // The bonus part of a receipt with a bonus card; the accrual steps with
    // the local bonus cards complete it.
    [[nodiscard]] int vichBonSkdOnly();
    // The goods' bonus coefficient ("скидка1" of the goods record).
    [[nodiscard]] int bonKoefTov(QByteArray *rec);
    // The accrual line "Бонусов к начислению: %1" of the receipt, once.
    void bonTextToChek();

    // ---- Automatic discounts (SkKorvexAvt.cpp) ----
    [[nodiscard]] int vichAvtSkdOnly();
    void avtAvtSkd(int schemeRows, int avtRows);
    [[nodiscard]] bool testAvtSkdMSum(int row);
    // The Korvex time window: equal bounds match only when both are 00:00,
    // "to" itself is outside, a window over midnight wraps.
    [[nodiscard]] static bool testVremOtDo(const QTime &from, const QTime &to, const QTime &now);
    void avtTovBasSumPi(int scheme);
    void vichAvtTovBasSumPi();
    void avtSkdToChek(int scheme);
    void creSkd2TovList();
    void avtInit();
    void setSkd2Tov(int value);
    bool testSkd1No(int cap) const { return cap == -100; }
    bool testSkd1Max(int cap) const { return testSkd1Max(cap, skdProc); }
    bool testSkd1Max(int cap, int limit) const { return cap != -100 && cap != 0 && cap < limit; }
    bool testSkd1NoOrMax(int cap) const { return cap != 0 && (cap == -100 || cap < skdProc); }
    [[nodiscard]] int getSkdProc(QByteArray *rec);
    [[nodiscard]] int avtTestTovSkd1(int scheme);
    void avtSkdToChekSkd1(int scheme);
    // Date and time at which the receipt began (the desk's, else now).
    QDate chekDate() const;
    QTime chekTime() const;

    // ---- Fixed and manual discounts (SkKorvexRuch.cpp) ----
    [[nodiscard]] int vichFixSkdOnly();
    [[nodiscard]] int poiskChekFixSkd(int onlyByCard, int kind);
    void vichChekFixSkdProc();
    void vichChekFixSkdSum();
    [[nodiscard]] int initForRuchSkd();
    [[nodiscard]] int getRuchTipSkd();
    [[nodiscard]] int getRuchIspSkd1();
    [[nodiscard]] int getRuchIspSkd2();
    [[nodiscard]] int skd1Proc();
    void vichChekBasSumPi();
    // Counts the line of curRec into the base of a receipt discount or
    // out of it.
    void vichTovBasSumPi(bool capTest);
    void skdPiToChek(bool capTest);
    void udalDk();
    // The bonus payment and the bonus records of the receipt.
    void udalBonOpl();
    // withPi: the spread receipt discounts and the subtotal record too.
    void udalBonItg(bool withPi = true);
    QString nameMaxProc = QStringLiteral("максимальный процент");
    QString nameSkdFlag = QStringLiteral("флаг начисления скидки");
    QString maxSkdSumText;

    // ---- Local bonus cards and bonus payment (SkKorvexBon.cpp) ----
    [[nodiscard]] int virtOpl(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk) override;
    QByteArray findBonDK(const QByteArray &code, int *row, bool *byNumber);
    TypeTestDkRez testBonDK(const QByteArray &code, int input);
    [[nodiscard]] int bonOpl(int nom, int sum);
    void bonTestOpl();
    // A bonus payment the receipt holds spread again over its lines as they
    // are now, within the total they leave: the payment and its shares stay
    // equal when a discount comes or goes without a discount run.
    void bonOplAgain();
    [[nodiscard]] int vichBonSkd();
    [[nodiscard]] int vichBonSkdPoTov();
    [[nodiscard]] int vichBonSkdPoSum();
    void skdBonPiToChek(int sum);
    [[nodiscard]] int addBonSkdPiToChek(int sum);
    // The line's share of a bonus payment; *given what it took.
    void addBonSkdTovSum(int share, int n, int *given);
    [[nodiscard]] int vichBonSkdVzv();
    // The first OPLBON record's amount, 0 without one.
    [[nodiscard]] int bonPaid();
    // "ограничение оплаты бонусами от суммы чека" in hundredths of a percent.
    [[nodiscard]] int payLimit();
    int bonBaseSum = 0;
    int bonTovNdx = -1;

    // ---- Gifts (SkKorvexPdrk.cpp) ----
    [[nodiscard]] int vichPdrkAvtSkd();
    [[nodiscard]] int vichPdrkAvtSkdTov(int scheme);
    [[nodiscard]] int vichPdrk(int scheme);
    // Quantity of a goods code in the receipt (units of measure counted in
    // the goods' own quantity), with its amount and line count.
    [[nodiscard]] int obmTov(const QString &code, int *sum, int *count);
    [[nodiscard]] int tovPdrk(int row);
    QList<ParaZI> chekPdrk(int *given);
    [[nodiscard]] bool skdPdrkMnogo(const QList<ParaZI> &pairs);
    void skdPdrkOdin(ParaZI pair, int qty);
    [[nodiscard]] int ndxTovEdizm(const QString &code, int coef);
    QByteArray poiskEdIzm(const QString &code, int coef, int *found);
    QByteArray poiskVibPdrk(const QByteArray &offer, int *rest, int *found, QByteArray *unitRec);
    [[nodiscard]] int otmPdrk(const QByteArray &row, int count);
    [[nodiscard]] bool isOtmPdrk(const QString &code);
    void strOtmPdrk(const QString &code);
    void slVibPdrk(QString key, int row);
    // The gift choice window the window floor installs: the offers file
    // with the units layout under the screen description and title, over
    // parent, modal; every key the window does not handle itself goes to
    // onKey with the current row until onKey answers true. 0 when the
    // cashier ended with a key, 3 when the window cannot be made, 4 when
    // the file cannot be shown. Without it gifts answer 3.
    static std::function<int(const QString &file, BinTabDsr *layout, const QString &screen, const QString &title,
                             QWidget *parent, std::function<bool(const QString &, int)> onKey)>
        pdrkChoose;
    QList<QString> pdrkKodList;
    QString pdrkTovKod;
    int pdrkObem = 0;
    QByteArray pdrkRows;
    QByteArray pdrkVibor;
    int pdrkViborCnt = 0;
    bool pdrkSamTov = false;
    bool vibPdrkDone = false;
    QString vibPdrkKey;
    int vibPdrkRow = -1;
    QString pdrkTovName;

    // ---- The bonus-service hooks of the receipt and the menu (SkKorvexDez.cpp) ----
    // The number of queued transactions (0 when the client is not ready).
    [[nodiscard]] int getDezCount();
    // The service's gift for a gift code: the buyer's card, found by the
    // telephone the service gives, written into the receipt; 0, 100 + the
    // client's code, 176 no card for that telephone, 175 the desk refused
    // the card. debug: the gift answer from the file (test mode only).
    [[nodiscard]] int dezGift(JrnCurCh *receipt, SkdDesk *desk, const QString &code, bool debug);
    // The gift the service gave last: its goods code, name and price.
    QString dezKodPdk, dezNamePdk;
    int dezCenaPdk = 0;
    // The bonus service's menu reports ("GetMeBack: ..."); 4 for a name it
    // does not serve.
    [[nodiscard]] int dezReport(const QString &name, QObject *window);
    // The receipt's transaction (a sale or a return, else 47) queued, or
    // filed as failed for a card that is no card; sent at once under
    // "отправка по концу чека". Records the step "dez" once it is queued;
    // a transaction the queue or the error folder holds already is not
    // made again. 0 or a code.
    [[nodiscard]] int dezChekRpt(JrnCurCh *receipt);

    // ---- End of a receipt with a bonus card (SkKorvexChek.cpp) ----
    // The accrual and write-off lines of "/dat/pkm.bnn", the local balance
    // (the absolute "доп1" + "доп2" - paid), the write-off file ".bon" of the
    // unload folder and its upload (remote accumulation), or the bonus
    // service's transaction. Each step is recorded in the state file; a
    // receipt done is never done again.
    [[nodiscard]] int chekRpt(JrnCurCh *receipt) override;
    [[nodiscard]] int bonChekRpt(bool recovering);
    QStringList vichBonNakChek();
    // At start-up: the last receipt of the shift with a bonus card gets the
    // steps its end did not record.
    [[nodiscard]] int recoverChekRpt();
    static QString bonFileName();
    static QString chekStateFileName();
    // Called after every step recorded (tests cut the work there).
    static std::function<void(const QString &step)> chekStepHook;
    struct ChekState {
        QString id;             // kkm;z;receipt;yyyyMMdd
        QStringList steps;      // lines, balance, bon, dez, done
        QStringList pending;    // ".bon" files not yet uploaded
    } chekState;
    bool chekStateLost = false;

    // ---- Reports and the shift's bonus file (SkKorvexRpt.cpp) ----
    void getSmenReports(QStringList *list) override;
    [[nodiscard]] int execSmenReport(const QString &name, ParaZI shift, QObject *window) override;
    [[nodiscard]] int execReport(const QString &name, QObject *window) override;
    [[nodiscard]] int xRpt() override;
    // The bonus file "/dat/pkm.bnn" copied whole into the unload folder as
    // "<kkm>-<Z>-<ddMMyy>.bnn" and removed; -1 with the texts in msgList.
    [[nodiscard]] int smenRpt(ParaZI shift) override;
    [[nodiscard]] int rptBonChek(ParaZI shift);
    [[nodiscard]] int printBonRpt();
    [[nodiscard]] int printSumBonRpt(ParaZI shift, bool always);

    // ---- Buyer questionnaires (SkKorvexAnk.cpp) ----
    // A new questionnaire (the table emptied to one default record) or the
    // last one edited again; 0 written, 32 no editor, 33 cancelled, 34 the
    // file could not be written (no fields, a card number not of digits).
    [[nodiscard]] int anketaPokRpt(QObject *window);
    [[nodiscard]] int redAnketaPokRpt(QObject *window);
    [[nodiscard]] int anketaToFile();
    // The record editor the window floor installs: the table's file with its
    // layout, the screen and title, over window; -1 when it cannot be made,
    // 0 when the operator confirmed, another value when he left.
    static std::function<int(const QString &file, BinTabDsr *layout, const QString &screen, const QString &title,
                             QObject *window)>
        anketaEdit;

    // ---- Delivery receipts (SkKorvexDost.cpp) ----
    [[nodiscard]] int vichDostSkdOnly();
    void stornoDost(JrnCurCh *receipt);
    [[nodiscard]] int dostavka(JrnCurCh *receipt);

    // ---- The bonus service (SkKorvexDez.cpp) ----
    // Claims the service's exchange and tests the network: 0 (release it
    // with httpDezObmenEnd), 69 busy, 70 no network.
    [[nodiscard]] int begDezHttp(const QString &name);
    void endDezHttp(const QString &name);
    // A queue run's result: 0, or the code of the service's client raised
    // by 100, whose text (getErrText) names each transaction that failed.
    [[nodiscard]] int dezRunResult(int rc);
    int dezRunCode = 0;
    QStringList dezRunNames;
    TypeTestDkRez testDezDK(const QByteArray &code, int input);
    TypeTestDkRez testDezPhoneToDK(const QByteArray &code, int input);
    [[nodiscard]] int getDezUsers(QWidget *parent);
    [[nodiscard]] int setAllDezBonus();
    [[nodiscard]] int setAllDezBonusP(QWidget *parent);
    [[nodiscard]] int allDezBonus(bool unsent, QWidget *parent);
    GetMeBack dez;

    // ---- State ----
    SkdDesk *desk = nullptr;
    bool inRun = false;       // a discount run is going on
    JrnCurCh *curChek = nullptr;
    QByteArray curRec;
    QObject *kasDesk = nullptr;
    QWidget *kasWidget = nullptr;
    int cntBase = 0, sumBase = 0, cntNoBase = 0, sumNoBase = 0;
    int skdProc = 0, skdSum = 0, dkProc = 0;
    QString skdText;
    QList<int> skd2RecList;
    QList<QString> skd2TovCodes;
    int ruchSkd1Isp = -1, ruchSkd2Isp = -1;

    // Tables of the link: files, layouts and the fields read.
    QString schemeFn, avtSkdFn, fixSkdFn, dknFn, bonKrtFn, bonSchFn, bonOptFn, ruchOptFn, ruchProcFn,
        anketaKfgFn, anketaFn, pdrkFn;
    BinTabDsr *schemeDsr = nullptr, *avtSkdDsr = nullptr, *fixSkdDsr = nullptr, *dknDsr = nullptr,
              *dknOldDsr = nullptr, *bonKrtDsr = nullptr, *bonSchDsr = nullptr, *bonOptDsr = nullptr,
              *ruchOptDsr = nullptr, *ruchProcDsr = nullptr, *anketaKfgDsr = nullptr, *anketaDsr = nullptr,
              *pdrkDsr = nullptr;
    BinFldDsr *fldSchemeKod = nullptr, *fldSchemeKrt = nullptr;
    BinFldDsr *fldAvtScheme = nullptr, *fldAvtTip = nullptr, *fldAvtProc = nullptr, *fldAvtText = nullptr,
              *fldAvtDateOt = nullptr, *fldAvtDateDo = nullptr, *fldAvtTimeOt = nullptr, *fldAvtTimeDo = nullptr,
              *fldAvtDayOt = nullptr, *fldAvtDayDo = nullptr, *fldAvtSumOt = nullptr, *fldAvtSumDo = nullptr,
              *fldAvtBirth = nullptr, *fldAvtZapret = nullptr;
    BinFldDsr *fldFixTip = nullptr, *fldFixVid = nullptr, *fldFixProc = nullptr, *fldFixSum = nullptr,
              *fldFixText = nullptr, *fldFixFlag = nullptr, *fldFixKrt = nullptr, *fldFixPrefOt = nullptr,
              *fldFixPrefDo = nullptr;
    BinFldDsr *fldDknNom = nullptr, *fldDknText = nullptr;
    BinFldDsr *fldBknNom = nullptr, *fldBknPhone = nullptr, *fldBknScheme = nullptr, *fldBknSum = nullptr,
              *fldBknText = nullptr;
    BinFldDsr *fldBonProc = nullptr, *fldBonScheme = nullptr;
    int pdrkRecLen = 0;
    BinFldDsr *fldTovSkd1 = nullptr;
    int kopOtmPdrk = 0, textmBonus = 0, textmSkdBonus = 0;
    int lokOkrZnak = 0, lokOkrTip = 0, dezOkrZnak = 0, dezOkrTip = 0;
    int bonOgrProc = 10000;

    // The bonus service.
    QString dezHttpType, dezAccount, dezKey;
    int dezSchemeCode = 0;
    bool dezByPhone = false;
    int dezPeriod = 0;
    int dezInitRc = 1;
    bool dezKrtReady = false;
    TypeTestDkRez lastTest;

    // The engines, owned; each serves only while on.
    SkdAlt *skdAlt = nullptr;
    SkdAct *skdAct = nullptr;
    SkdPromo *skdPromo = nullptr;
    bool altOn = false, actOn = false, promoOn = false;
    int altInitRc = -1, actInitRc = -1, promoInitRc = -1;
    // Where the engines keep their load files: the private temporary folder.
    QString tmpDir;

    // The own temporary receipt of the bonus reports.
    JCCRepr *ownRepr = nullptr;
    JrnCurCh *ownChek = nullptr;
    QString tmpTovFn, tmpEdizmFn;

    QStringList msgList;
    QString pdrkMsg;
    QString msgArg11, msgArg23, msgArg28;

    int errBaseDez = 100, errBaseFr = 200, errBaseAlt = 600, errBaseAct = 800, errBasePromo = 1000;
    bool dbgSkd = false, dbgProt = false;

private:
    int oneUnit() const;
    QString lineKod(QByteArray rec) const;
    QByteArray findGoods(const QString &code);
    QList<QByteArray> pdrkRowList() const;
    void takeTables();
    // Brings a discount-card file of the older layout to the current one:
    // 0, or 41 to 44 with the old file in place.
    [[nodiscard]] int upgradeDknFile();
    QString opt(const char *name);
    QString bonOpt(const char *name);
    QString chekId(JrnCurCh *c) const;
    void readChekState();
    // The state file written whole; a failure is logged and raises
    // chekStateLost, which the receipt's end answers with 94.
    void writeChekState();
    void chekStep(const QString &step);
    [[nodiscard]] bool putBonLines(const QStringList &lines, bool whole);
    [[nodiscard]] int uploadBonFiles();
    [[nodiscard]] int dezChekStep();
    void logFr(int code);
    void dropOwnChek();
};

#endif
