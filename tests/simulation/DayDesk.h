#ifndef Z7_TESTS_SIMULATION_DAYDESK_H
#define Z7_TESTS_SIMULATION_DAYDESK_H

// A till for one simulated day: the desk over the real shift journal and the
// software register of a private work folder, the cashier's report menu,
// the shop's goods. `play` keys a day's steps in as the cashier types them
// and, after each, sets what the screen, the tape, the journal and the
// register show, and after an X or a Z the administrator's shift and cashier
// reports, against the simulator's own ledger.

#include "../desk/SimSaleDeskTest.h"

#include "DayCuts.h"
#include "DayKeyed.h"
#include "DayLedger.h"
#include "DayParties.h"
#include "DayStep.h"
#include "TerminalPeer.h"

#include "admin/KasAdmRpt.h"
#include "admin/Reports.h"
#include "directories/SpravKas.h"
#include "discount/SkZelmar.h"
#include "exchange/DusZelmar.h"

#include "../devices/ScriptSimPad.h"

#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace z7test {
class UtmPeer;
}

namespace sim {

// A weight of grams as the cashier types it, in kilos.
inline QString weight(long long grams)
{
    return QStringLiteral("%1.%2").arg(grams / 1000).arg(grams % 1000, 3, 10, QLatin1Char('0'));
}

// Four amounts (by payment kind, or by tax number) as one text.
inline QString byKinds(const ByKind &k)
{
    return QStringLiteral("%1/%2/%3/%4").arg(Ledger::money(k[0]), Ledger::money(k[1]), Ledger::money(k[2]),
                                             Ledger::money(k[3]));
}

// The register's tax number of the goods (the directory's, the register's
// default for 0), and the VAT contained in what a line of them costs.
int taxNumber(int goods);
Money vatIn(int goods, Money cost);
// The VAT by tax number as one text.
QString byRates(const ByRate &v);
// What each line costs after a cash rounding of okr (everyLine: spread over
// every line, as the second variant spreads it).
std::vector<Money> costs(const std::vector<LedgerLine> &lines, Money okr, bool everyLine);
// A printed line of the tape: the caption and the amount at the right of
// the line's width; "=" before an amount of the receipt.
QString tapeLine(const QString &caption, const QString &amount, int width = 32, bool eq = true);

// A check of the day: what the till shows against what the ledger wants.
template <typename A, typename B>
void same(QStringList *faults, const QString &what, const A &got, const B &want)
{
    if (!(got == want))
        *faults << QStringLiteral("%1: %2, the ledger %3").arg(what).arg(got).arg(want);
}

// The second register: the software register that refuses its next
// receipts with a code while `refuse` is set.
struct SecondFr : z7test::FileFrSim {
    int refuse = 0;
    int printChek(JrnCurCh *chek) override { return refuse ? refuse : z7test::FileFrSim::printChek(chek); }
};

class DayDesk : public z7test::SimSaleDeskTest
{
public:
    void SetUp() override;
    void TearDown() override;
    void TestBody() override {}

    // Runs the day; the first fault found, with the step and the keys that
    // led to it, or an empty text.
    QString play(const Day &day);
    // The keys of the day so far, one step a line.
    QStringList keys;
    // A day whose step is counted or cut at a write (DayDeskCuts.cpp); none
    // for a plain day.
    DayCut *cut = nullptr;
    // Whether a set-up step failed fatally on this till: the fatal
    // failures of the running test since the till was set up (a test that
    // plays many days goes on after one of them failed so).
    bool failedFatally() const;

private:
    // The step's keys and checks: what failed, or empty.
    [[nodiscard]] QString runStep(const Step &s);
    // the step counted, or cut at a write, and the day after (DayDeskCuts.cpp)
    [[nodiscard]] QString countStep(const Step &s);
    [[nodiscard]] QString cutStep(const Step &s);
    [[nodiscard]] QString between(Between b, Money held);
    bool receiptWritten(size_t from, int done) const;
    QString receiptLeftOnDisk(int done) const;
    [[nodiscard]] bool splitInMemoryOnly(const QString &back, const QStringList &asWas, int done) const;
    [[nodiscard]] bool markWhole(int from) const;
    // Whether the receipt holds a mark of an operation asked of a party
    // (the terminal's card operation, or by its text another's) whose
    // answer never came.
    bool terminalAskedLeft(JrnCurCh *c, const QString &mark = QStringLiteral("Пинпад: операция по карте запрошена"));
    QString refundsInJournal(const QString &rrn, int chekType);
    [[nodiscard]] QString finishOpen(size_t state);
    [[nodiscard]] QString dayEnd();
    void checkReadBack(const QString &what);
    [[nodiscard]] QString restInCashAfterCut();
    [[nodiscard]] QString purchaseInCashAfterCut(const ReceiptInLedger &r);
    // The receipt being keyed as the ledger has it (DayDeskKeyed.cpp): the
    // step's lines and parts paid, kept at every key of a counted step.
    KeyedReceipt keyed;
    int receiptsSeen = 0;               // the receipts the counted step opened
    std::vector<LedgerLine> keyedBack;  // a return's lines, each at what it gives back
    std::vector<size_t> offTerminal;    // the step's keys typed again after a cut with no terminal at the desk
    void keyLines(const std::vector<LedgerLine> *lines);
    std::optional<ReceiptInLedger> keyedNow() const;
    // The open receipt with its lines' discounts, which receiptText leaves out.
    QString receiptMatch(JrnCurCh *c);
    // The ledger's record of the receipt open after a cut, as the counted
    // step had it at one of its keys: false, with why, when it never had it.
    [[nodiscard]] bool receiptInLedger(ReceiptInLedger *out, QString *why);
    // What the keys typed in the open receipt paid by the ledger's rules, as
    // far as one of them (or none) leaves it as the receipt's payments
    // stand: false when none does.
    [[nodiscard]] bool paidByKeys(ReceiptInLedger *r, const std::vector<KeyTyped> &typed);
    // The payment window after a start: the part paid and the rest to pay
    // the ledger's.
    void checkRestShown(const QString &what, const ReceiptInLedger &r);
    void checkToldAtStart(const QString &what);
    void checkStepStart();
    void checkCutStart(size_t state);
    QString closingWant;  // the closing window the last receipt checked shows, as the ledger has it
    void checkAgainstLedger(const QString &what, const ReceiptInLedger &r);
    QString handBackIn(const ReceiptInLedger &r) const;  // what its cancel has the cashier hand back
    Money cancelledIn(const ReceiptInLedger &r) const;  // what its cancel counts
    [[nodiscard]] QString cardStruckOutWithNoTerminal(size_t state);
    void keyStopped();  // the key just typed was stopped or refused, as the step meant
    void renumberAfterCut(const Ledger &start);
    QString registerKey() const;
    QString receiptText(JrnCurCh *c);
    // The counting disk, the messages told kept and a window left waiting
    // for the cashier closed after a while, for a day with a cut.
    void cutsUp();
    void cutsDown();
    std::unique_ptr<z7test::CutDisk> disk;
    std::unique_ptr<QTimer> windowWatch;
    // The step's own answer to a window the desk waits on (true: answered):
    // the watch gives the window to it before closing it, so that a window
    // the step answers is answered so however the timers fall.
    std::function<bool()> windowAnswer;
    QStringList told;  // the messages and windows of the cut's recovery
    QList<int> idleCashiers;  // the cashiers of the shift who signed in and did nothing
    // The administrator's cash-in (above zero) or payout made between a cut
    // and the opening: kept in every ledger the recovery takes.
    Money betweenCash = 0;
    bool betweenUnsigned = false;  // made before any cashier signed in to the shift
    // Made after the table's cashier's sign-in, the last the shift's journal
    // holds: the cashier report counts it in that cashier's block.
    bool betweenTable = false;
    void bookBetweenCash();
    QString betweenFrom, betweenTo;  // the register's key before and after it
    // The sales read back from the journal: from the cut step's first, in
    // the shift it was cut in.
    size_t readFrom = 0;
    int readShift = -1;
    void adopt(const Ledger &l);
    void splitNotCharged(int asked, Money took);
    std::function<void(const QString &)> wordSeen;  // before each key typed
    std::function<void()> menuSeen;                 // before each entry chosen from the report menu
    bool answering = false;  // answerPrompts answers the desk's prompts
    QString openingTold;                            // what the desk told as it opened
    bool reopening = false;                         // the desk being made again, its open receipt not yet back
    // The cashier signed in all day.
    static constexpr int cashierNom = 3;
    static constexpr int tableCashierNom = 1;  // the cashier the back office's table gives the code
    void signIn();
    void journalSignIn();
    // The cashier's sign-in journalled (a refusal of a full disk once made
    // again); false when the journal did not take it.
    [[nodiscard]] bool signInJournalled();
    void typeKeys(const QString &k);
    [[nodiscard]] QString sale(const Step &s);
    [[nodiscard]] QString cancel(const Step &s);
    // What is left of a sale returned by its number, or from the receipt
    // viewer's menu (`viewed`).
    // With `cut` the power goes once the return's lines are chosen, before
    // its refund.
    [[nodiscard]] QString returnWhole(const Step &s, bool viewed, bool cut = false);
    [[nodiscard]] QString returnLine(const Step &s, bool cut = false);
    [[nodiscard]] QString returnParts(const Step &s);
    [[nodiscard]] QString returnPart(LedgerSale &sale, int li, long long q, bool cut);
    [[nodiscard]] bool refundedOnSecond(const LedgerSale &sale, int li) const;
    // A cash-in or a payout of the step's amount, or of `again` (one done
    // again after a cut took it).
    [[nodiscard]] QString cashOp(const Step &s, bool in, Money again = 0);
    void bookCashOp(bool in, Money amount);
    [[nodiscard]] QString report(bool z);
    // The X or the Z the register printed, whole, against the ledger
    // (DayDeskPrinted.cpp).
    void checkPrinted(const QString &tape);
    [[nodiscard]] QString powerCut(const Step &s);
    [[nodiscard]] QString setRounding(const Step &s);
    // With `cancel` the cashier cancels the receipt the paper out stopped.
    [[nodiscard]] QString paperOut(const Step &s, bool cancel);
    [[nodiscard]] QString keyCash(const QString &what);
    [[nodiscard]] QString payInCash(const std::vector<LedgerLine> &lines, const QString &what);
    void bookCashSale(const std::vector<LedgerLine> &lines, const QString &what);
    // A receipt registered paid whole by card (by kind 2) or in cash: checked
    // and booked.
    void bookPaidWhole(const QString &what, const std::vector<LedgerLine> &lines, Money total, bool byCard);
    void bookSale(const QString &what, const std::vector<LedgerLine> &lines, Money total, const ByKind &paid, Money okr);
    int rounding = 0;  // 0 none, 1 the first variant of roubles down, 2 any other
    CashRounding okrSet;  // the cash rounding set
    int keptZnakOkr = 0, keptTipOkr = 0;
    [[nodiscard]] QString enterLines(const std::vector<Line> &lines, std::vector<LedgerLine> *out);
    [[nodiscard]] QString choose(const QString &entry);
    [[nodiscard]] QString refund(LedgerSale &sale, const std::vector<std::pair<int, long long>> &parts);
    // The return of those parts of the sale the register counted: into the
    // ledger, its receipt checked.
    void bookRefund(LedgerSale &sale, const std::vector<std::pair<int, long long>> &parts);
    // A free return the register counted, its cash `r` (`okr` kept by the
    // rounding): into the ledger, its receipt checked.
    void bookFreeReturn(const std::vector<LedgerLine> &lines, Money r, Money okr);
    // What the return of those parts gives back, by kind, as the money rules share it.
    [[nodiscard]] LedgerBack refundBack(const LedgerSale &sale, const std::vector<std::pair<int, long long>> &parts) const;
    void reopen();
    // The register, the journal and the desk made again from the folder, as
    // a start after a power cut makes them; what failed, or empty.
    [[nodiscard]] QString restart();
    // The tables, the register and the journal started again, the desk not
    // yet opened.
    [[nodiscard]] QString startAgain();
    [[nodiscard]] QString cacheFromDisk();  // the start's tables read from the disk, as a new start reads them
    // The desk made again (reopen): `failed` when it does not start, or, in
    // a day cut at a write, that the power went at the cut.
    [[nodiscard]] QString openAgain(const QString &failed);
    // In a day cut at a write, whether the cut has stopped the disk.
    bool cutStopped() const;
    // The power cut with a receipt open and the till made again: what
    // failed, that the receipt (named) is gone, or empty.
    [[nodiscard]] QString cutWithReceipt(const QString &receipt);
    // The keys `act` types (what failed, or empty) with the disk stopping at
    // byte `at` of `file` and every later write lost, as at a power cut,
    // noted in the keys; then the till made again: what failed, or empty.
    [[nodiscard]] QString cutMidWrite(const QString &file, quint64 at, const std::function<QString()> &act);

    // power cuts with money waiting on the disk (DayDeskCuts.cpp)
    [[nodiscard]] QString payCut(const Step &s);
    // The return's lines chosen, of the total they come to.
    [[nodiscard]] QString cutInReturn(Money total);
    [[nodiscard]] QString xCut(const Step &s);

    // a first part by card, kind 3 or 4, the rest in cash (DayDeskKinds.cpp)
    [[nodiscard]] QString kindPartPay(const Step &s, const std::vector<LedgerLine> &lines, Money total);

    // The administrator's reports of the shift (DayDeskReports.cpp): the
    // shift report's totals and the cashier report's.
    void checkReports(const QString &what, const ParaZI &shift);
    // The second register's open shift has its receipts in the journal's
    // shift before (a Z over two registers cut between their closes): the
    // reports of the journal's shift count none of them.
    bool dopInShiftBefore = false;
    // The administrator's reports made, with their figures template: what
    // failed, or empty.
    [[nodiscard]] QString admUp();
    std::unique_ptr<KasAdmRpt> adm;
    LedgerCount stornosOpen;  // the stornos of the receipt being keyed in

    // fault steps (DayDeskFaults.cpp)
    [[nodiscard]] QString cardTerm(const Step &s);
    [[nodiscard]] QString frRefuse(const Step &s);
    [[nodiscard]] QString diskFull(const Step &s);
    [[nodiscard]] QString cutInside(const Step &s);
    [[nodiscard]] QString cutAndRestart(const Step &s);
    void checkFiscalMemory(const QString &what);
    // The start after a cut Z: a main register's shift still open closed by
    // the Z again; one the cut closed (and the second register's, when
    // `dopClosed`) into the ledger, the journal left open over it closed as
    // the desk's opening closes it. What failed, or empty.
    [[nodiscard]] QString afterCutZ(bool mainClosed, bool dopClosed);
    // As the desk's opening does after a cut Z: the journal left open over
    // the register's shift the cut closed gets the Z records it lacks. What
    // failed, or empty.
    [[nodiscard]] QString closeJournalOfClosedShift();
    // Whether the journal is open over the shift the register has closed.
    [[nodiscard]] bool journalOfClosedShift();
    [[nodiscard]] QString terminalUp();
    [[nodiscard]] QString linesAtTerminal(const Step &s, std::vector<LedgerLine> *lines);
    void bookCardSale(const std::vector<LedgerLine> &lines, const FrSimRegs &before);
    // With `received` the cash handed over at the first try (more than
    // due), the change on the receipt.
    [[nodiscard]] QString payAgain(const QString &what, const std::vector<LedgerLine> &lines, const FrSimRegs &before,
                                   Money received = 0);
    void bookUnseen(const std::vector<LedgerLine> &lines, const QString &what);
    std::unique_ptr<TerminalPeer> term;

    // the card at the terminal, a cut in a cash operation (DayDeskCard.cpp)
    [[nodiscard]] QString cardRefund(const Step &s);
    [[nodiscard]] QString cardCancel(const Step &s);
    [[nodiscard]] QString cardPartCancelled(const Step &s, const std::vector<LedgerLine> &lines, bool sber);
    [[nodiscard]] QString withSlips(bool sber, const std::function<QString()> &act);
    [[nodiscard]] bool setSlips(const QString &format);
    [[nodiscard]] QString slipsBack();
    [[nodiscard]] QString firstCardPart(const Step &s, const std::vector<LedgerLine> &lines, Money *card);
    [[nodiscard]] QString cashCut(const Step &s);
    [[nodiscard]] QString paidByTerminal(const std::vector<LedgerLine> &lines);
    [[nodiscard]] QString cardSale(const Step &s, std::vector<LedgerLine> *lines);
    [[nodiscard]] QString refundToCard(const Step &r, bool whole, bool cut, const QString &what);
    [[nodiscard]] QString restInCash(const QString &what);
    void keyPin(const QString &pin);
    int bankRecs(const QString &kind);
    bool termOn = false;  // the terminal is the desk's pinpad (linked again after a restart)
    // The return just refused for want of cash in the drawer: by the register
    // at the close, after its card part was refunded, or by the desk before
    // the terminal was asked (cardAsked false).
    [[nodiscard]] bool shortOfCash(bool *cardAsked = nullptr);
    bool shortBeforeCard = false;  // the last return cancelled so, its card never refunded

    // the bank terminal's day close (DayDeskTerminal.cpp)
    [[nodiscard]] QString termClose(const Step &s);
    [[nodiscard]] QString closeTermDay(bool refused);
    z7test::ScriptSimPad *pad = nullptr;

    // refunds to a card by the reference number, a card part taken back by
    // storno, a refund after the terminal's day close (DayDeskRrn.cpp)
    [[nodiscard]] QString rrnRefund(const Step &s);
    [[nodiscard]] QString stornoCard(const Step &s);
    [[nodiscard]] QString cardPartStruckOut(const Step &s, const std::vector<LedgerLine> &lines, bool sber);
    [[nodiscard]] QString termRefund(const Step &s);
    [[nodiscard]] QString refundByRrn(const Step &s, const QString &rrn, Money total);
    [[nodiscard]] QString returnWithRrn(const std::vector<Line> &lines, const QString &rrn);
    [[nodiscard]] QString answerPrompts(const QStringList &typed, const std::function<QString()> &act);
    [[nodiscard]] QString typeRrn(const QString &rrn);
    void checkTerminal(const QString &what);
    // Keys a return by receipt types once its lines are chosen, before its
    // refund: what failed, or empty.
    std::function<QString()> inReturn;

    // The checks after a step; each adds what disagrees.
    // A return's part settled back: its method (6 a credit, 1 or 2 a
    // prepayment) and sum.
    void checkReceipt(const QString &what, Money total, const ByKind &kinds, Money received, Money change, bool back,
                      Money okr = 0, int method = 0, Money settled = 0);
    void checkShift();
    void checkCashDocuments();
    QStringList faults;

    // What the closing window shows (the first shown, or the one of `rows`),
    // and every amount window shown.
    QString shownWindow(int rows = 0) const;
    QStringList shownWindows(int rows = 0) const;
    QString tape() const;
    ByKind lastPayments();
    QList<Money> lastOf(const QString &k);
    int lastNom(int type);

    // receipt steps (DayDeskReceipt.cpp)
    void setUpReceipt();
    void tearDownReceipt();
    [[nodiscard]] QString receiptSale(const Step &s);
    // The discount system that serves the step's receipt, none for most.
    Skidka *stepDiscounts(const Step &s);
    [[nodiscard]] QString beforePay(const Step &s, std::vector<LedgerLine> *lines);
    [[nodiscard]] QString lineDiscounts(const Step &s, std::vector<LedgerLine> *lines);
    [[nodiscard]] QString receiptDiscount(const Step &s, std::vector<LedgerLine> *lines);
    [[nodiscard]] QString storno(const Step &s, std::vector<LedgerLine> *lines);
    [[nodiscard]] QString postpone(const Step &s, const std::vector<LedgerLine> &lines);
    // With `cut` the power goes once the return's lines are chosen.
    [[nodiscard]] QString freeReturn(const Step &s, bool cut = false);
    // The step's lines as far as a receipt of them stays within its maximum.
    static std::vector<Line> withinReceiptMax(const std::vector<Line> &lines);
    // What the step's lines come to keyed in one receipt (the same goods on
    // one line).
    static Money keyedTotal(const std::vector<Line> &lines);
    void checkLines(const QString &what, const std::vector<LedgerLine> &lines);
    [[nodiscard]] bool touchLine(size_t n);
    void touchRow(size_t n);  // the key word "LINE<n>"
    void strikeOutCard();     // the key word "STORNOOPL2"
    void typeRrnKey(const QString &rrn);  // the key word "RRN<number>"
    static bool rrnKey(const QString &w);  // whether the word is one "RRN<number>"
    std::vector<int> goodsRecs();
    // The VAT of the receipt just registered, of lines after a cash rounding
    // of okr (what they come to, by tax number), or as given; into the group.
    ByRate checkVat(const QString &what, const std::vector<LedgerLine> &lines, Money okr, LedgerGroup *group);
    void checkVat(const QString &what, const ByRate &want, LedgerGroup *group);
    void checkShiftVat();
    std::unique_ptr<SkZelmar> zelRuch, zelAvt;
    DusZelmar zelLink;

    // a document the desk did not make (DayDeskOutside.cpp)
    [[nodiscard]] QString outsideSale(const Step &s);
    [[nodiscard]] QString outsideApart();

    // the back office's cashier table (DayDeskCashiers.cpp)
    [[nodiscard]] QString cashierTable(const Step &s);
    void seatCashier(int nom, const QString &fio);  // the cashier at the desk, as a sign-in makes him
    // Keys the table's cashier types at the desk (his receipt's payment
    // again after a failed write told him): the desk's cashier back after.
    void typeAsTableCashier(const QString &k);
    std::unique_ptr<SpravKas> cashiers;  // the users table, made at the first table, anew at each start after
    [[nodiscard]] bool placeInitialCodes();  // the installation's codes of the default users
    [[nodiscard]] QString cashiersAgain();   // the cashier directory of a start (once it was made)
    static bool tableBroken(const Step &s);
    static QString tableFio(const Step &s);
    // After the power cut of a table's step, the users table as the start
    // finds it into the ledger (`before`: the table's cashier's name as the
    // step began).
    void cashiersAfterCut(const Step &s, const QString &before);

    // the SBP payment (DayDeskSbp.cpp)
    [[nodiscard]] QString sbpSale(const Step &s);
    [[nodiscard]] QString sbpUp();
    [[nodiscard]] QString sbpStart();
    [[nodiscard]] bool payTable(const QString &table, const QString &fn, BinTabDsr **dsr, QString *file);
    [[nodiscard]] QString payRow(const QString &fn, const BinTabDsr *dsr, int kind, bool on);
    std::shared_ptr<struct SbpBank> bank;  // the loopback bank, made at the first SBP step
    // An SBP step's receipt finished after a cut on the till as the step
    // had it: the bank's component started again, the SBP row in place.
    [[nodiscard]] QString sbpTill(bool on);

    // the parties outside the till (DayDeskParties.cpp): their exchanges
    // with the step, and their ledgers checked after every step
    PartyExchanges exchanges;
    void checkParties();
    std::set<int> sbpSeen;  // the bank's transactions the journals showed registered
    void checkTerminalLedger();
    // The terminal's slip numbers of the open receipt (and of the whole
    // receipt, of a split receipt's part): paid there, not yet registered.
    std::set<QString> openSlipNumbers();
    std::set<QString> termSeen;  // the terminal's operations the journals showed registered
    // The terminal's operations the cashier told the desk were made after a
    // start, which their receipts took without the slip, and the receipts
    // (their shift, number and register) found to hold them.
    int termMadeSlipless = 0;
    size_t termStepFrom = 0;  // the terminal's operations as the cut step began
    bool termAskCut = false;  // the step cut at an exchange with the terminal
    std::set<QString> heldSlipNumbers();
    bool madeAtTerminal(const QString &question);
    bool reversedAtTerminal(const QString &question);
    void cancelUnheldAtTerminal();
    std::map<QString, QString> termSlipless;

    // the bonus payment (DayDeskBonus.cpp)
    [[nodiscard]] QString bonusUp();
    [[nodiscard]] QString bonusPay(const Step &s, std::vector<LedgerLine> *lines);
    [[nodiscard]] QString bonusTill(bool on);
    bool bonusReady = false;  // the bonus cards and options made, before the first bonus step
    bool bonusRowOn = false;  // the bonus payment's row of the settings in place
    bool slipsSet = false;    // the terminal's slip format a step set, not yet the Sberbank's again
    [[nodiscard]] QString bonusRow(bool on);
    Money bonusOpen = 0;      // the bonus payment of the receipt being paid

    // settlement by a prepayment (DayDeskPrepaid.cpp)
    [[nodiscard]] QString prepaidSale(const Step &s);

    // deferred receipts (DayDeskDeferred.cpp)
    [[nodiscard]] QString deferredSale(const Step &s);
    [[nodiscard]] QString deferredRun(const Step &s);
    [[nodiscard]] QString deferUp();
    void deferredTill(bool on);
    [[nodiscard]] QString deferredBackAfterCut(size_t state);
    int deferredBefore = 0;  // the deferred receipts stored as the deferred step began
    [[nodiscard]] QString deferredCash(const Step &s);
    std::shared_ptr<struct DeferTill> defer;  // EGAIS and its transport module, made at the first deferred step
    // strong alcohol within its hours, its EGAIS cheque (DayDeskAlcohol.cpp)
    [[nodiscard]] QString alcoholSale(const Step &s);
    [[nodiscard]] QString alcoholRun(const Step &s);
    // The step's lines keyed in but its bottles (the loaf, in a step of
    // EGAIS): what failed, or empty.
    [[nodiscard]] QString linesBeforeBottles(const Step &s, std::vector<LedgerLine> *lines);
    void checkEgais();
    // Whether the module took a cheque of every bottle of the receipt.
    bool egaisTook(JrnCurCh *c);
    QStringList receiptMarks(JrnCurCh *c);  // the marks of the receipt's bottles
    // The transport module's requests as exchanges of the step.
    void utmExchanges(z7test::UtmPeer *peer);
    std::map<QString, QStringList> egaisReceipts;  // the journal's sales seen with bottles: their marks
    // a receipt split over two registers (DayDeskSplit.cpp)
    [[nodiscard]] QString secondUp();
    // Whether a sale's number, typed for a return, finds the second
    // register's receipt of the open shift before the main register's sale
    // of a closed one (noted in the keys).
    [[nodiscard]] bool secondHasNumber(int nom);
    void answerMainRegister();
    [[nodiscard]] QString splitPayout(Money amount, size_t counted);
    [[nodiscard]] QString splitStep(const Step &s);
    [[nodiscard]] QString splitSale(const Step &s);
    [[nodiscard]] QString splitRefused(const Step &s);
    [[nodiscard]] QString splitReturn(const Step &s);
    [[nodiscard]] QString splitLines(const Step &s, std::vector<LedgerLine> *lines, LedgerSplit *split);
    static LedgerSplit splitOf(const std::vector<LedgerLine> &lines);
    LedgerSplit splitInCash(const std::vector<LedgerLine> &lines) const;
    void bookSplit(const QString &what, LedgerSplit split, const FrSimRegs &before, const FrSimRegs &dopBefore);
    void checkSecond();
    std::unique_ptr<SecondFr> dfr;  // made at the first split step, the second register for the rest of the day

    // a receipt passed on credit, and a credit paid later (DayDeskCredit.cpp)
    [[nodiscard]] QString creditStep(const Step &s);
    [[nodiscard]] QString passOnCredit(const Step &s);
    [[nodiscard]] QString payCredit(const Step &s);
    void checkSettlement(const QString &what, int method, Money sum);
    // The last sale booked, its `settled` by the settlement of `method`
    // (1, 2 a prepayment, 6 a credit of its `lines` to pay later).
    void bookSettled(const std::vector<LedgerLine> &lines, int method, Money settled);
    [[nodiscard]] QString cashPartFirst(Money total, int a, Money *part);

    // settlement by an advance (DayDeskAdvance.cpp)
    [[nodiscard]] QString markAdvance(const std::vector<LedgerLine> &lines);
    void bookAdvance(const QString &what);
    Money advanceMarked = -1;  // the sum of the advance the open receipt is marked with, -1 with none

    // a tax system other than the day's one (DayDeskTax.cpp): the step's
    // systems in place (none: the day's one)
    [[nodiscard]] QString taxSystemSale(const Step &s);
    [[nodiscard]] QString taxTill(const Step *s = nullptr);
    [[nodiscard]] QString taxSystemPaid(const std::vector<LedgerLine> &lines, int sys, const std::array<int, 2> &depts);
    [[nodiscard]] QString taxSystemRefused(const std::vector<LedgerLine> &lines, bool several);
    void checkTaxSystem(const QString &what, const LedgerSale &sale, const std::array<int, 2> &depts);
    // the administrator's "Инкассация" (DayDeskCollect.cpp)
    [[nodiscard]] QString collect(const Step &s);
    // What the opening tells of the step's payout the power cut short: as
    // the register's state after the cut has it, paid or not.
    void checkCollectTold(const QString &what);
    std::vector<std::pair<bool, Money>> collectAsked;  // the step's payouts asked of the registers: main, amount

    // a correction receipt (DayDeskCorrection.cpp)
    [[nodiscard]] QString correction(const Step &s);
    // The register's and the journal's corrections of the shift against the
    // ledger's (after every step).
    void checkCorrections();

    // a power cut inside a Z over two registers (DayDeskZCut.cpp)
    [[nodiscard]] QString zCutTwo(const Step &s);
    [[nodiscard]] QString finishSecondZ();
    void countMainClosedFirst(size_t counted);
    // After a disk that went on, the registers' state the step's own power
    // cut took it to, where the uncut run never held it: counted as the
    // step's with the ledger the step keeps, once its checks found nothing.
    void countWentOnState();

    // purchases from a seller, and their returns (DayDeskPurchase.cpp)
    [[nodiscard]] QString purchase(const Step &s);
    [[nodiscard]] QString purchaseKinds(const Step &s);
    [[nodiscard]] QString purchaseReturn(const Step &s);
    [[nodiscard]] QString kindKey(const QString &key, bool back);
    [[nodiscard]] QString keyPurchase(const std::vector<Line> &keep, std::vector<LedgerLine> *lines, bool back = false);
    [[nodiscard]] QString cashInFor(Money amount);
    [[nodiscard]] QString purchaseShort(const std::vector<Line> &keep, const std::vector<LedgerLine> &lines, Money lineSum,
                                        bool typed = false);
    [[nodiscard]] QString purchaseByCard(const std::vector<Line> &keep, const std::vector<LedgerLine> &lines, Money total);
    [[nodiscard]] QString purchaseReturnByReceipt(const Step &s, bool cut);
    [[nodiscard]] QString drawerShortOf(const std::vector<Line> &keep, int a);
    void checkPurchase(const QString &what, int type, Money total, const ByKind &k, Money okr);
    void bookPurchase(const QString &what, const std::vector<LedgerLine> &lines, Money total, const ByKind &k,
                      Money okr);
    // What the cash rounding of the first variant takes off lines of the sum
    // paid in cash alone: its kopecks.
    Money cashRounding(Money sum) const { return rounding == 1 && sum >= 100 ? sum % 100 : 0; }

    Ledger L;
    int fatalAtSetUp = 0;
    Reports rpt;
    Reports *savedReports = nullptr;
};

// The terminal as the desk's pinpad while a step runs, linked as the sales'
// opening links it; the pinpad as it was after, on the desk of the moment.
struct TerminalOn {
    TerminalOn(std::unique_ptr<Tellor> &d, Pinpad *t, bool *on) : desk(d), flag(on)
    {
        pinpad = t;
        *flag = true;
        desk->ppLinkOk = desk->testKreKrt(true);
        desk->setFrForPp();
    }
    ~TerminalOn()
    {
        pinpad = kept;
        *flag = false;
        desk->ppLinkOk = desk->testKreKrt(true);
    }
    TerminalOn(const TerminalOn &) = delete;
    TerminalOn &operator=(const TerminalOn &) = delete;
    Pinpad *const kept = pinpad;
    std::unique_ptr<Tellor> &desk;  // made anew by a restart
    bool *flag;
};

} // namespace sim

#endif
