#ifndef Z7_JOURNAL_JRNCURCH_H
#define Z7_JOURNAL_JRNCURCH_H

// The open receipt: the journal records of one receipt, in order, kept in a
// record store that its owner creates, with the registers computed from them
// (totals, payments, change, shares, header, cards, rounding and taxes) and
// the state of the goods line examined last.
//
// Many operations take `buf`: when it is null they work on the store,
// otherwise on that receipt image (record i at i x record length).

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <memory>

#include "common/MoneyArith.h"
#include "common/RecordFileSaver.h"
#include "tables/TypeReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurChView.h"
#include "directories/ParaZI.h"
#include "tables/KoefOpl.h"

class BinFldDsr;
class JCCRepr;
class QTableWidget;
struct TypeChekNlg;

class JrnCurCh : public QObject
{
    Q_OBJECT
public:
    explicit JrnCurCh(QObject *parent = nullptr);
    ~JrnCurCh() override;

    // ---- Life and files (JrnCurCh.cpp) ----
    [[nodiscard]] bool init(int recLen, int maxRecs, JCCRepr *store, const QString &name, int protocol);
    void clear();
    void clearServ();
    int getRecLen() const { return recLen; }
    [[nodiscard]] int getRecCount();
    QByteArray getRec(int n, bool *ok = nullptr);
    QByteArray getChek(bool *ok = nullptr);
    // Appends the records of a receipt image (recomputing and redrawing when
    // asked). A cut record at the image's end is dropped and logged, and the
    // receipt's totals then count as not whole (totalsOk) until it is
    // cleared: what the cut record held is missing.
    void putChek(QByteArray image, bool recompute);
    // How many records the last putChek placed (0: the image held none).
    int recsPut() const { return lastImageRecs; }
    // Appends one record as it is, without the receipt's rules, recomputing
    // or redrawing; its index, or -1 when nothing was put (no store, or a
    // record not of the record length: a builder of an operation without a
    // record kind gives an empty one).
    [[nodiscard]] int putRec(QByteArray rec);
    TypeReg getReg(const QString &regName) const;
    void setFisk(const QString &text) { fiskChek = text; }
    void setChekType(int type) { chekType = type; }
    void setProtocol(int level);
    // Writes the receipt whole into the file (a new file put in place of the
    // old one) and clears it; false, the receipt kept, when not every byte
    // reached the disk. An empty receipt writes nothing and answers true.
    [[nodiscard]] bool unload(const QString &path);
    // Finishes the receipt into the current shift journal (goods lines after
    // the total are dropped first); cleared on success. False when there is
    // no shift journal or its append failed (JrnSmen::putRec, its last
    // message says why): the receipt is kept, nothing of it is in the journal.
    [[nodiscard]] bool unload();
    // The same into the journal of the shift zi (JrnSmen::putZiRec).
    [[nodiscard]] bool unload(const ParaZI &zi);
    // Appends one record to the current shift journal (not to the receipt);
    // false when there is no journal or the append failed.
    [[nodiscard]] bool unloadRec(QByteArray rec);
    void log();
    // Replaces the receipt by the records of the file; a cut last record is
    // dropped and the operator told. False, the receipt unchanged, when the
    // file cannot be opened or read.
    [[nodiscard]] bool load(const QString &path);
    // Writes the receipt to the open-receipt file dat/curchek.jrn: a line
    // added at the end is appended to the file and synced, any other change
    // puts a new file in place of the old one; true when the file holds the
    // receipt durably. False when it did not reach the disk: the old file
    // kept, or (lastSave() NotDurable) the receipt at the name but not its
    // name on the disk, so that a power cut may bring the old file back.
    [[nodiscard]] bool toFile();
    // What the last toFile() left at the name.
    SaveOutcome lastSave() const { return lastSaved; }
    // Redraws the bound table with record n current (-1 the last row);
    // nothing while no table is bound. A redraw held (RedrawHold) is made
    // by this one.
    void outCurChek(int n);
    // From a hold's start to the next toFile() or the hold's end, the
    // redraw a placed record asks for waits: the totals are counted at once,
    // and the table is drawn by that toFile() while the record appended goes
    // out to the disk, before its sync (after the save when the file is
    // written whole), by an outCurChek(), or at the hold's end. Until then
    // the rows drawn (the current row, the rows of records, the line marks)
    // are those of the redraw before: a hold spans code that reads none of
    // them.
    class RedrawHold
    {
    public:
        RedrawHold(JrnCurCh *chek, bool on);
        ~RedrawHold();
        // Ends the hold before the object goes.
        void end();
        RedrawHold(const RedrawHold &) = delete;
        RedrawHold &operator=(const RedrawHold &) = delete;

    private:
        JrnCurCh *held = nullptr;
    };
    // While a moment is set, the totals take it as "now" (the date and time
    // of a receipt without its fiscal requisites) instead of reading the
    // clock for every receipt: a report replaying a shift sets it once. An
    // invalid moment goes back to the clock.
    void setReplayNow(const QDateTime &at);

    // ---- The receipt on screen (JrnCurChScr.cpp; drawing in journal/win) ----
    // Binds the receipt to a table of a window through the view the window
    // floor installed (JrnCurChTab::install); false without one or when the
    // view description does not build.
    [[nodiscard]] bool setTabCurChek(QTableWidget *table, const QString &viewName, float wFactor, float hFactor);
    JrnCurChView *getView() const { return view; }
    int getCntRow() const { return rowToRec.size(); }
    int getCurRow() const { return curRow; }
    [[nodiscard]] int setCurRow(int row);
    void setCurChekCurRow(int row);
    int getCurRecNum(int row) const;
    int getCurTovRowOnRecNum(int rec) const;
    QString getNameForTovRec(int n, QByteArray *buf = nullptr);
    QString pechDopPrn(QByteArray rec);
    QString pechSumProd(QByteArray rec);
    // Marks of the line state that a redraw resets and fills.
    void setLineMarks(bool kra, int ktn, int ktnInv, int ktnDop, int ktnFr);
    QList<int> rowToRec;
    int curRow = -1;
    // Makes the window-floor view of a table; installed by the window floor.
    static JrnCurChView *(*viewMaker)(JrnCurCh *chek, QTableWidget *table, const QString &viewName, float wFactor,
                                      float hFactor);

    // ---- Reports, filters and prints (JrnCurChRpt.cpp) ----
    void xzsReport(QByteArray *buf = nullptr);
    void kegReport(QByteArray *buf = nullptr);
    // Fills the non-cash sums and the bank texts; the number of records read.
    [[nodiscard]] int beznalReport();
    QByteArray kopValReport(int op, const QString &field, const QString &value, QByteArray *buf = nullptr);
    QByteArray chekToTovRpt(QByteArray *buf = nullptr);
    QByteArray sumCheks(QByteArray cur, QByteArray next);
    QByteArray filtrOtd(bool dop, QByteArray *buf = nullptr);
    QByteArray filtrOtd(int otd, QByteArray *buf = nullptr);
    QByteArray filtrGrp(int grp, QByteArray *buf = nullptr);
    void testOtd(QList<int> *list, int *nOut, int *nIn, QByteArray *buf = nullptr);
    [[nodiscard]] bool getFrForTovRec(int n, QList<int> *list, QByteArray *buf = nullptr);
    // The departments whose goods go to the additional register (the
    // settings' list "отделы для доп. ФР"), the list filtrOtd splits by.
    [[nodiscard]] static QList<int> dopFrOtdels();
    [[nodiscard]] bool isDopPrn(int n);
    QString chekToString(QByteArray *buf = nullptr);
    void dbgChekToTxtFile(const QString &path, QByteArray *buf = nullptr);
    void dbgPrintChek(QByteArray *buf, const QString &caption);
    void dbgPrintChekShort(int width, QByteArray *buf, const QString &caption);
    void dbgPrintOpl(const QString &caption);
    // Width of the short debug print of receipts; 0 prints whole lines.
    static int dbgShortWidth;

    // Reconciliation totals: PRDFR, PRDJR, VPRDFR, VPRDJR, PKPFR, PKPJR,
    // VPKPFR, VPKPJR; the cash in the drawer, -1 when none.
    TypeSum4 sverka[8];
    int kasNal = -1;
    // Keg operation fields.
    QString kegDateIso, kegDate, kegChekType, kegInn, kegKpp, kegCode, kegBestBeforeIso, kegBestBefore,
        kegVolume, kegRest, kegDocMode, kegDocCode, kegDocText, kegMarkJson;
    bool kegAdd = false;
    // Bank-terminal texts of the receipt.
    QStringList bankTexts;
    // Merging two line groups of the same goods.
    QByteArray sumChekCur, sumChekNext;
    int sumChekCntCur = 0, sumChekCntNext = 0, sumChekKolNext = 0, sumChekSumNext = 0, sumChekCena = 0;
    int sumChekBegCur = 0, sumChekBegNext = 0;

    // ---- Placing records (JrnCurCh.cpp) ----
    // Places a record by the receipt's rules (goods lines merged, card
    // records kept last, payments summed), recomputes and redraws. The result
    // is the index written or merged into; -1 when the record was refused and
    // the receipt is as it was: a negative quantity with no line to take it
    // from, a line or payment that would go beyond maxChekSum (`refusal` says
    // why), or a record not of the record length. `ok` is false with -1, and
    // also when the receipt went beyond its capacity (the record is placed
    // all the same). A quantity that takes a line to 0 removes the line: the
    // result is its old index and `ok` true.
    [[nodiscard]] int putNewRec(QByteArray rec, bool *ok = nullptr, bool goodsRules = true, bool byCode = false);
    [[nodiscard]] int putNewRecTov(QByteArray rec, bool *ok, bool byCode);
    [[nodiscard]] int putNewRecOpl(QByteArray rec, bool *ok);
    // Appends a text record and redraws; a record not of the record length
    // is a programming error (logged, asserted in debug builds).
    void putNewRecText(QByteArray rec);
    // Places a long text as records of the operation, chunk by chunk; the
    // index of the first, or -1 when a chunk was refused (the receipt is then
    // as it was).
    [[nodiscard]] int putLongText(const QString &opName, const QString &text);
    QList<QByteArray> delDK();
    void insDK(const QList<QByteArray> &cards);
    // Inserting after record n: the record inserted (or the one found), an
    // empty array when nothing was inserted (n outside the receipt, a record
    // not of the record length).
    QByteArray insRec(int n, QByteArray rec, bool *ok = nullptr);
    QByteArray insRecIfMis(int n, QByteArray rec, bool *ok = nullptr);
    QByteArray insRecIfTovSubkopMis(int n, QByteArray rec, bool *ok = nullptr);
    // `ok` true: inserted; false with the record: it replaced the line's
    // record of the same operation; false with an empty array: nothing done.
    QByteArray insrplRecIfTovSubkopMis(int n, QByteArray rec, bool *ok = nullptr);
    // The position for the next insertion; the last index when nothing was
    // inserted.
    [[nodiscard]] int insRecAfterSubkop(int n, QByteArray rec, int op);

    // ---- Replacing, removing, finding (JrnCurChFind.cpp) ----
    QByteArray replRec(int n, QByteArray rec, bool *ok = nullptr);
    QByteArray replRecM(int n, QByteArray rec, bool *ok = nullptr, QByteArray *buf = nullptr);
    QByteArray replRecsM(int n, QByteArray recs, bool *ok = nullptr);
    QByteArray replRecsOnRecs(int n, int m, QByteArray recs, bool *ok = nullptr);
    // Set the operation (the receipt number) of record n; an n outside the
    // receipt is a programming error (logged, asserted in debug builds).
    void setKopRec(int op, int n);
    void setChekNomRec(int nom, int n);
    void chgKrtParm(int value, BinFldDsr *fld);
    // Remove record n and the sub-operation records after it (remRec leaves
    // the marking records) and recompute. The result is the record removed,
    // empty when n is outside the receipt and nothing was removed. `ok` is
    // the flag of the walk over the records after it: true when it stopped
    // at a record of another kind, false when it ran to the end of the
    // receipt (a removal all the same) or nothing was removed. Whether the
    // record went is the result, not `ok`.
    QByteArray remRec(int n, bool *ok = nullptr);
    QByteArray remRecWithKtn(int n, bool *ok = nullptr);
    QByteArray remLastRec(bool *ok = nullptr);
    void remAllKop(int op);

    [[nodiscard]] int findRecKop(int op, QByteArray *buf = nullptr);
    [[nodiscard]] int findLastRecKop(int op, QByteArray *buf = nullptr);
    [[nodiscard]] int findTextM(int type, QByteArray *buf = nullptr);
    [[nodiscard]] int findSkdNbkPiRec();
    [[nodiscard]] int findSubkop(int n, int op);
    [[nodiscard]] int findKopSubTov(int n, int op, QByteArray *buf = nullptr);
    [[nodiscard]] int findSubKopTovParm(int n, int type, QByteArray *buf = nullptr);
    [[nodiscard]] int findRecTovCodeBin(QByteArray rec, bool *ok = nullptr);
    [[nodiscard]] int findRecUa(QByteArray rec, bool *ok = nullptr, bool isGoods = false);
    [[nodiscard]] int getTovCena(QByteArray rec, bool *ok = nullptr);
    [[nodiscard]] int getTovKolvo(QByteArray rec, bool *ok = nullptr);
    [[nodiscard]] int getKolvoTov(const QString &code);
    [[nodiscard]] int getLastRecNum(QByteArray &rec);
    [[nodiscard]] int getLastRecNumCBK(QByteArray &rec);
    [[nodiscard]] int getRecNumCBK(QByteArray &rec);
    [[nodiscard]] bool testSupChek();
    [[nodiscard]] bool isRecTovSubkop(int n, int op, QByteArray *buf = nullptr);
    [[nodiscard]] int getSubkopCnt(int n, QByteArray *buf = nullptr);
    // Loads the line state below of the goods line at n (getSubkopCnt without
    // its count of sub-records).
    void examineLine(int n, QByteArray *buf = nullptr) { static_cast<void>(getSubkopCnt(n, buf)); } // the state is what is wanted
    [[nodiscard]] int getSubkopCntPlusTov(int n, QByteArray *buf = nullptr) { return getSubkopCnt(n, buf) + 1; }
    QByteArray getSubkopChek(int n, int *cnt, QByteArray *buf = nullptr);

    QByteArray getChekRec(int n, bool *ok, QByteArray *buf);
    static QByteArray getChekRec(QByteArray *image, int n, bool *ok, int recLen);
    int getChekRecCount(QByteArray *image) const;
    // Replaces record n of a sub-receipt's records (no screen update).
    QByteArray replChekRecM(QByteArray *image, int n, QByteArray rec, bool *ok = nullptr)
    {
        return replRecM(n, rec, ok, image);
    }

    // Line state of the goods line examined last (getSubkopCnt).
    QString getKRA() const { return lnKRA; }
    bool getFlagKRA() const { return lnFlagKRA; }
    int getFlagKTN() const { return lnFlagKTN; }
    QString getKTN() const { return lnKTN; }
    int getFlagKTN2() const { return lnFlagKTN2; }
    QString getKTN2() const { return lnKTN2; }
    int getTestKtnFr() const { return lnTestKtnFr; }
    QString getKTN1265() const { return lnKTN1265; }
    int getFlagKTNINV() const { return lnFlagKTNINV; }
    QString getKTNINV() const { return lnKTNINV; }
    QString getKTNERR() const { return lnKTNERR; }
    int getFlagKTNDOP() const { return lnFlagKTNDOP; }
    int getFlagKTNFR() const { return lnFlagKTNFR; }
    bool getIsTovKTN() const { return lnIsTovKTN; }
    QString getKTNmarka() const { return lnFlagKTN ? lnKTN : lnKTNINV; }
    bool getFlagAGT() const { return lnFlagAGT; }
    QByteArray getAGTREKV() const { return lnAGTREKV; }
    QString getAGTNAIM() const { return lnAGTNAIM; }
    int getNlgNomer() const { return lnNlgNomer; }
    int getNlgProc() const { return lnNlgProc; }
    int getNlgSumma() const { return lnNlgSumma; }
    QString getNlgText() const { return lnNlgText; }
    bool getFlagSKDALT() const { return lnFlagSKDALT; }
    bool getFlagCASHBACK() const { return lnFlagCASHBACK; }
    int getProcCASHBACK() const { return lnProcCASHBACK; }
    int getSummCASHBACK() const { return lnSummCASHBACK; }
    int getNdxCASHBACK() const { return lnNdxCASHBACK; }
    bool getFlagALTCENA() const { return lnFlagALTCENA; }
    int getAltOldCena() const { return lnAltOldCena; }
    int getAltNewCena() const { return lnAltNewCena; }
    bool getFlagEDIZMTOV() const { return lnFlagEDIZMTOV; }
    int getKolvoEDIZMTOV() const { return lnKolvoEDIZMTOV; }
    int getLinkKEG() const { return lnLinkKEG; }
    int getSumSKDBONTOV() const { return lnSumSKDBONTOV; }

    // ---- Registers, totals, payments (JrnCurChRegs.cpp) ----
    void tovReport(QByteArray *buf = nullptr, bool flag = false);
    // tovReport of the store for a caller that only wants the totals read
    // again: when neither the records, nor what the count takes besides
    // them, nor the totals a caller may set changed since the last whole
    // count, the count is not made again; the current time, the line state
    // of the last goods line and the current record are brought up to date
    // as a count would. True when the records were counted.
    [[nodiscard]] bool recountTotals();
    // The last tovReport computed whole totals: every record of the receipt
    // was read whole (no cut record in the image computed, none dropped from
    // an image put into the receipt, a journal model to read them with) and
    // no total or paid sum is beyond what the receipt holds. A receipt is
    // paid or registered only then.
    bool totalsOk() const { return !sumsOverLimit && !totalsCut; }
    // Recomputes a stored receipt; 1 to 4 when a report or reconciliation
    // record stops the pass (its place in the opening or closing list), else 0.
    [[nodiscard]] int itgReport();
    // itgReport for a caller that wants only the registers.
    void itgRegs() { static_cast<void>(itgReport()); } // the registers are what is wanted
    void schetReport();
    void trChekNach(QByteArray *rec = nullptr);
    void trVcRekv(QByteArray *rec = nullptr);
    void trDK(int op);
    void trTEXTM();
    void trFDREKV();
    void trPSROPL();
    void trPSRPLT();
    [[nodiscard]] int trSumTov(QByteArray *rec, bool *notWhole, int bonus);
    [[nodiscard]] int trSkdTov(QByteArray *rec, int add);
    void trTov1();
    void trTovPI_PP();
    void trStrTovPI_PP();
    [[nodiscard]] bool sumOplSet(int op);
    void sumOplClear();
    int cntOplat() const;
    int cntBezNal() const;
    int getChekOpl() const;
    KoefOpl vichKoefOpl() const;
    void kbReport();
    [[nodiscard]] int addSkdBonOpl(int amount, QByteArray *image);
    void addVzvOplBon();
    void addVzvDost(int n);
    void compress(QByteArray *buf = nullptr);
    void compressDKtext(QByteArray *buf = nullptr);
    void dkReportLastSubChek(QByteArray *buf = nullptr);
    [[nodiscard]] int getLastSubChekBeg(QByteArray *buf = nullptr);
    [[nodiscard]] int getSubChekCount(bool *tail, int *count, QByteArray *buf = nullptr);
    QByteArray getNextSubChek(int from, bool *last, QByteArray *buf = nullptr);
    [[nodiscard]] bool getNextAct(int from, int *beg, int *end);
    [[nodiscard]] int getEndAct(int n);
    [[nodiscard]] bool isPosInAct(int pos, int *beg, int *end);
    [[nodiscard]] bool getPosOpenAct(int *beg, int *end);
    [[nodiscard]] bool getNextPosAct(int *cnt, int unused, int limit);
    [[nodiscard]] bool getNextTovAct(int *pos, int *beg, int *end);
    void movNOVCSI();

    // ---- Rounding and taxes (JrnCurChNlg.cpp) ----
    // A negative amount raises the total: the register counted more than
    // the lines come to.
    void setNalOkrRM(int amount, int unused = 0);
    void okrDoRubToTovs(QByteArray *buf = nullptr);
    // The receipt's cash rounding record of `amount`, marked with the way
    // the setting in force spreads it over the lines, so that a return
    // under another setting spreads it the same way.
    [[nodiscard]] QByteArray creOkrRec(int amount) const;
    // How the setting in force spreads a cash rounding over the lines
    // (Jrn::okrOverNotWhole or Jrn::okrOverAll).
    static int okrSpreadInForce();
    void trOkrToTov(int amount, bool lower);
    void nlgAddReport(bool flag);
    // The registers "налог1" to "налог12" (the receipt's VAT of each VAT
    // entry) and "налог" (its whole VAT) anew: the receipt's tax totals
    // where it holds them, else the tax of each goods line on the
    // receipt's register, counted as the tax totals are.
    void nlgReport();
    [[nodiscard]] bool getSystNalogObl(int fr, int *sno, QByteArray *buf = nullptr);
    void trSNO();
    void setSNO(int bits);

    // The largest amount the receipt keeps, as a line, a total or the sum
    // paid: what the registers hold.
    static constexpr qint64 maxChekSum = sumCap;
    // The last computation of the registers found a total or the paid sum
    // beyond maxChekSum (a receipt made elsewhere; new lines never get there).
    bool sumsOverLimit = false;
    // The last computation of the registers did not read every record whole.
    bool totalsCut = false;
    // Why putNewRec refused the last line or payment; empty when it did not.
    QString refusal;

    // ---- State ----
    QString name;
    int recLen = 0;
    int minRows = 25;
    JCCRepr *store = nullptr;
    QList<TypeReg> *regs = nullptr;
    int protocol = 0;
    QByteArray curRec;
    int lastPut = -1;
    int lastImageRecs = 0;
    bool tabBound = false;
    // The open-receipt file as toFile left it: a new line is appended there.
    RecordFileSaver saver;
    SaveOutcome lastSaved = SaveOutcome::Saved;

    // Registers
    int itog = 0, opl2 = 0, opl4 = 0, nal = 0, poluch = 0, sdacha = 0, itogFr = 0, predopl = 0;
    QString psrText;
    int okrDoRubM = 0;
    // The total as the desk shows it: below 0 where the money goes out of
    // the drawer (a sale's return, a purchase, a cash out).
    int podItog = 0;
    static bool paysOut(int type) { return type == 3 || type == 4 || type == 8; }
    // The records whose rows show the mark of a line chosen (the return
    // view's lines returned); none once the receipt is cleared.
    QSet<int> chosenRecs;
    QDate chekDate;
    QTime chekTime;
    int chekNom = 0;
    QString kkm, frFio, fio;
    int cashierNo = 0;
    int chekType = 0;
    QString fiskChek, adrPok, innPok, nazvPok;
    int dokNom = -1;
    QString dkText, snoName;
    int dostNom = -1;
    QDate vcpDate;
    QTime vcpTime;
    int vcpChekNom = 0, vcpCashier = 0, vcp = 0, bankChek = 0;
    QStringList chekTypeNames;
    // The VAT by VAT entry (0 to 12) and in all, in kopecks (nlgReport).
    static constexpr int nlgEntries = 13;
    int nlgSums[nlgEntries] = {};
    int nlgItog = 0;

    // Other values
    int opl3 = 0, oplBon = 0, sumSkdBon = 0, prava = 0, oplType = 0;
    KoefOpl koefOpl;
    int zNom = 0, frNom = 0;
    int psrKind = 4, psrSum = 0;
    bool hasPsr = false;
    int printChek = 0;
    bool hasChekPrint = false, isSup = false;
    int dostChek = 0;
    QByteArray dostRec;
    QDate fdDate;
    QTime fdTime;
    QString fnNom;
    int fdNom = -1;
    qint64 fp = 0;
    int dkPos = -1;
    QByteArray dkRec;
    int dkProc = 0, dkDop1 = 0, dkDop2 = 0, dkDop3 = 0, dkKind = 0;
    QByteArray k11bRec;
    int k11bProc = 0, k11bDop1 = 0, k11bDop2 = 0, k11bDop3 = 0, k11bKind = 0;

    // Totals
    int sumTov = 0, sumTovNoTbk = 0, skdTov = 0, nbkTov = 0, skdPiTov = 0, nbkPiTov = 0;
    int sumTovNet = 0, lastTovNet = 0, sumCashbackTov = 0, sumTovSkd = 0, skdNet = 0, skdAll = 0,
        nbkAll = 0;
    int cntTov = 0, cntTovKol0 = 0, cntStrTovInf = 0, sumStrTovInf = 0, cntEmpty = 0, sumKup = 0;
    int cashbackBon = 0, itogNoCashback = 0;

    // Rounding and taxation system
    int cntTovOkr = 0, sumTovOkr = 0;
    int snoMain = -1, snoDop = -1;
    QByteArray snoRecMain, snoRecDop;

private:
    // Raises the first non-cash payment record by the amount.
    void raiseNonCash(int amount);
    void addSum(int &acc, qint64 v);
    [[nodiscard]] int putNewRecPlain(QByteArray rec, bool *ok, bool goodsRules, bool byCode);
    // Writes the payment shares of the receipt as it is into its header.
    void putKoefOpl();
    [[nodiscard]] int checkedSum(qint64 v);
    QByteArray filtrBy(BinFldDsr *goodsFld, int value, QByteArray *buf);
    [[nodiscard]] bool goodsIn(QByteArray &rec, BinFldDsr *goodsFld, const QList<int> &list);
    JrnCurChView *view = nullptr;
    // A cut record was dropped from an image put into the receipt.
    bool imageCut = false;
    void resetLine();
    void resetTotals();

public:
    // What the last whole count of the store read besides the records and
    // the totals it left (JrnCurChRegs.cpp).
    struct Counted;

private:
    struct CountedFree
    {
        void operator()(Counted *c) const;
    };
    // Null when the totals are not those of a whole count of the store.
    std::unique_ptr<Counted, CountedFree> counted;
    void keepCounted();
    [[nodiscard]] bool countStillHolds();
    // Counts on from the last whole count when only goods lines were added
    // at the end since; false, with nothing changed, when the store is to be
    // counted whole.
    [[nodiscard]] bool countAppended();
    // The end of a count: the totals formed from the sums.
    void finishTotals(QByteArray *buf);
    void clockMomentAnew();
    // The fiscal moment of the last count came from the clock.
    bool fdDateClock = true, fdTimeClock = true;
    QDate nowDate() const;
    QDate replayDate;
    QTime replayTime;
public:
    // The settings a count reads besides the records (JrnCurChRegs.cpp).
    struct CountSettings
    {
        bool printSetting = false;  // receipts printed by the register
        bool mp = false;            // the goods' sign of a marked product
        QString tbkPrice;           // the marking module's tobacco price rule
    };

private:
    // Read now, or, while a replay moment is set, once for the whole replay:
    // the walk over a shift's receipts is at one moment, the settings too.
    // Out of a replay the options are kept while their tables hold what
    // they held (their cache's copy numbers) and read again when one moves.
    const CountSettings &countSettings();
    CountSettings settingsNow;
    bool replaySettingsRead = false;
    struct SettingsSource
    {
        const void *term = nullptr;
        const void *marks = nullptr;
        quint64 termVersion = 0;
        quint64 marksVersion = 0;
        bool operator==(const SettingsSource &o) const
        {
            return term == o.term && marks == o.marks && termVersion == o.termVersion && marksVersion == o.marksVersion;
        }
    };
    SettingsSource settingsFrom;  // what settingsNow's options were read from (versions 0: none kept)
    void refresh(int current);
    // A RedrawHold lives; a redraw waits, with the record to make current.
    bool redrawHeld = false;
    bool redrawDue = false;
    int redrawAt = -1;
    void drawDue();
    QByteArray recAt(int i, QByteArray *buf);
    [[nodiscard]] int countOf(QByteArray *buf);
    QByteArray remRecImpl(int n, bool *ok, bool withKtn);
    bool isTovLine(QByteArray &rec) const;
    // Each goods line of the receipt (its index) with its tax on register
    // fr (0 main, 1 the additional one), as the tax model finds it, on what
    // the line costs, and added to the tax model's receipt totals; `each`
    // may attach records after its line.
    void walkLineTaxes(int fr, const std::function<void(int, const TypeChekNlg &)> &each);
    bool readCenaRegim() const;
    [[nodiscard]] bool writeFileSafely(const QString &path, const QByteArray &bytes);
    [[nodiscard]] int findSubkopSame(int n, int op, int *last);
    [[nodiscard]] int findSameGoodsLine(QByteArray &rec, bool *ok);

    // Line state
    QString lnKRA;
    bool lnFlagKRA = false;
    int lnFlagKTN = 0;
    QString lnKTN;
    int lnFlagKTN2 = 0;
    QString lnKTN2;
    int lnTestKtnFr = -1;
    QString lnKTN1265;
    int lnFlagKTNINV = 0;
    QString lnKTNINV;
    QString lnKTNERR;
    int lnFlagKTNDOP = 0, lnFlagKTNFR = 0;
    bool lnIsTovKTN = false;
    bool lnFlagAGT = false;
    QByteArray lnAGTREKV;
    QString lnAGTNAIM;
    int lnNlgNomer = -1, lnNlgProc = 0, lnNlgSumma = 0;
    QString lnNlgText;
    bool lnFlagSKDALT = false, lnFlagCASHBACK = false;
    int lnProcCASHBACK = 0, lnSummCASHBACK = 0, lnNdxCASHBACK = -1;
    bool lnFlagALTCENA = false;
    int lnAltOldCena = 0, lnAltNewCena = 0;
    bool lnFlagEDIZMTOV = false;
    int lnKolvoEDIZMTOV = 0, lnLinkKEG = -1, lnSumSKDBONTOV = 0;
};

#endif
