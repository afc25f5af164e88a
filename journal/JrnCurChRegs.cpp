// The open receipt: registers, totals, payments and their shares, return
// additions, sub-receipts and promotions.

#include "journal/JrnCurCh.h"

#include "common/MoneyArith.h"
#include "common/LocalClock.h"
#include "common/TextHelpers.h"
#include "directories/KtnMarks.h"
#include "directories/SpravTov.h"
#include "journal/AgtTvlTip.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnKorvexLink.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDateTime>
#include <QDebug>

// The settlement text for no PSROPL or PSRPLT record and for a kind those two readers do not list;
// kept in one place so that resetTotals, itgReport and both default branches give the same words.
static const char *const kPolnRasch = "ПОЛНЫЙ РАСЧЁТ";

// An amount field of a record, held inside an int.
static int sumFromRec(QByteArray *rec, BinFldDsr *fld)
{
    return clampSum(TabDsr::int64FromRec(rec, fld));
}

// Adds one amount to a register. A register may fall as well as rise, so the limit is tested on
// both sides; a sum of exactly maxChekSum still passes.
void JrnCurCh::addSum(int &acc, qint64 v)
{
    // Formed in 64 bits, so that the test sees the true sum: two ints near the top of their range
    // would wrap before they could be compared.
    const qint64 r = qint64(acc) + v;
    // The mark is only raised here; resetTotals lowers it before a new count. While it stands,
    // countAppended refuses to go on from the kept totals.
    if (r > maxChekSum || r < -maxChekSum)
        sumsOverLimit = true;
    acc = clampSum(r);
}

// A total formed from the registers; beyond what the receipt holds it marks
// the receipt.
int JrnCurCh::checkedSum(qint64 v)
{
    if (v > maxChekSum || v < -maxChekSum)
        sumsOverLimit = true;
    return clampSum(v);
}

// Cash is added up part by part (poluch, sdacha), so these must be zero before the records are
// read again, or a second reading would double them.
void JrnCurCh::sumOplClear()
{
    nal = okrDoRubM = opl2 = opl3 = opl4 = poluch = sdacha = oplBon = sumSkdBon = predopl = 0;
}

// Sets the moment a replayed receipt is counted at. An invalid moment ends the replay, and dates
// come from the clock again.
void JrnCurCh::setReplayNow(const QDateTime &at)
{
    replayDate = at.isValid() ? at.date() : QDate();
    replayTime = at.isValid() ? at.time() : QTime();
    // A new replay moment makes countSettings read the settings once more, then hold them for that
    // replay.
    replaySettingsRead = false;
}

// Gives the settings a count depends on, read again only when their source has changed: another
// object, or another version of its options.
const JrnCurCh::CountSettings &JrnCurCh::countSettings()
{
    // During a replay the first reading serves until setReplayNow is called again; outside one the
    // sources are compared on each call.
    if (replayDate.isValid() && replaySettingsRead)
        return settingsNow;
    KtnMarks *marks = KtnMarks::current();
    // Read before the comparison and on each pass, since the source compared below holds no
    // version for the goods directory.
    settingsNow.mp = spravtov && spravtov->ifMPriznak();
    SettingsSource from;
    from.term = nastrterm;
    from.marks = marks;
    // With no settings object the version is 1, not 0: its absence is a state that can be kept,
    // and the pointer in the source tells it from a real object of version 1.
    from.termVersion = nastrterm ? nastrterm->optionsVersion() : 1;
    from.marksVersion = marks ? marks->optVersion() : 1;
    // A table whose copy cannot be numbered is read every time.
    const bool keepable = from.termVersion != 0 && from.marksVersion != 0;
    if (!keepable || !(from == settingsFrom)) {
        settingsNow.printSetting = nastrterm && nastrterm->printRegChek();
        settingsNow.tbkPrice = marks ? marks->getOpt(QStringLiteral("табачная продукция:цена")) : QString();
        // A reading that cannot be kept leaves a blank source behind, so its values are not tied
        // to the objects they came from.
        settingsFrom = keepable ? from : SettingsSource();
    }
    replaySettingsRead = replayDate.isValid();
    return settingsNow;
}

// The date that stands in for a missing or unreadable one in a record: the replay's date during a
// replay, so that a replayed receipt does not depend on the day it is replayed.
QDate JrnCurCh::nowDate() const
{
    return replayDate.isValid() ? replayDate : LocalClock::today();
}

// Brings the registers to their state before the first record. What trChekNach reads from the
// header (chekDate, chekType, fio, frNom and the like) is not touched, so those fields keep their
// values until a header record is read.
void JrnCurCh::resetTotals()
{
    sumTov = sumTovNoTbk = skdTov = nbkTov = skdPiTov = nbkPiTov = 0;
    sumTovNet = lastTovNet = sumCashbackTov = sumTovSkd = skdNet = skdAll = nbkAll = 0;
    cntTov = cntTovKol0 = cntStrTovInf = sumStrTovInf = cntEmpty = sumKup = 0;
    itogFr = 0;
    sumsOverLimit = false;
    dkPos = -1;
    dkRec.clear();
    dkProc = dkDop1 = dkDop2 = dkDop3 = dkKind = 0;
    k11bRec.clear();
    k11bProc = k11bDop1 = k11bDop2 = k11bDop3 = k11bKind = 0;
    adrPok.clear();
    innPok.clear();
    nazvPok.clear();
    frFio.clear();
    dkText.clear();
    sumOplClear();
    if (replayDate.isValid()) {
        fdDate = replayDate;
        fdTime = replayTime;
    } else {
        // The clock is read once for both fields; two readings round midnight could pair the old
        // date with the new time.
        const QDateTime now = LocalClock::now();
        fdDate = now.date();
        fdTime = now.time();
    }
    // Both fields hold the clock's moment so far. trFDREKV lowers the flags when the record brings
    // its own, and clockMomentAnew renews a field only while its flag is up.
    fdDateClock = fdTimeClock = true;
    fnNom.clear();
    fdNom = -1;
    // Kind 4 goes with the full settlement text set below and stays unless a PSROPL or PSRPLT
    // record is met.
    psrKind = 4;
    psrSum = 0;
    psrText = tr(kPolnRasch);
    hasPsr = false;
    // Here and below -1 means that no such record was met, which a stored 0 could not be told
    // from.
    dokNom = -1;
    dostNom = -1;
    snoMain = snoDop = -1;
    snoRecMain.clear();
    snoRecDop.clear();
    snoName.clear();
    // The setting is the default; a CHEKPRINT record of the receipt overrides it, and hasChekPrint
    // tells that it did.
    printChek = countSettings().printSetting ? 1 : 0;
    hasChekPrint = false;
    isSup = false;
    vcp = 0;
}

// The totals a whole count of the store leaves; recountTotals counts again
// when any of them is not as the count left it (a caller or another report
// wrote it).
#define Z7_COUNTED_TOTALS(X)                                                                                           \
    X(itog) X(opl2) X(opl4) X(nal) X(poluch) X(sdacha) X(itogFr) X(predopl) X(psrText) X(okrDoRubM) X(chekDate)      \
    X(chekTime) X(chekNom) X(kkm) X(frFio) X(fio) X(cashierNo) X(chekType) X(adrPok) X(innPok) X(nazvPok) X(dokNom) \
    X(dkText) X(snoName) X(dostNom) X(vcpDate) X(vcpTime) X(vcpChekNom) X(vcpCashier) X(vcp) X(bankChek) X(opl3)    \
    X(oplBon) X(sumSkdBon) X(prava) X(oplType) X(koefOpl) X(zNom) X(frNom) X(psrKind) X(psrSum) X(hasPsr)          \
    X(printChek) X(hasChekPrint) X(isSup) X(dostChek) X(dostRec) X(fdDate) X(fdTime) X(fnNom) X(fdNom) X(fp)      \
    X(dkPos) X(dkRec) X(dkProc) X(dkDop1) X(dkDop2) X(dkDop3) X(dkKind) X(k11bRec) X(k11bProc) X(k11bDop1)       \
    X(k11bDop2) X(k11bDop3) X(k11bKind) X(sumTov) X(sumTovNoTbk) X(skdTov) X(nbkTov) X(skdPiTov) X(nbkPiTov)      \
    X(sumTovNet) X(lastTovNet) X(sumCashbackTov) X(sumTovSkd) X(skdNet) X(skdAll) X(nbkAll) X(cntTov)             \
    X(cntTovKol0) X(cntStrTovInf) X(sumStrTovInf) X(cntEmpty) X(sumKup) X(snoMain) X(snoDop) X(snoRecMain)        \
    X(snoRecDop) X(sumsOverLimit) X(totalsCut)

// What the last whole count read and what it left. The totals are declared, stored and compared
// from the one list above, so a total added to the count belongs in that list: otherwise a write
// to it from elsewhere goes unnoticed and the old count is taken as holding.
struct JrnCurCh::Counted
{
    // what the count read besides the records
    quint64 version = 0;
    // Kept for their identity alone: the hooks are compared as addresses and not reached through
    // these pointers, so they may be gone by then.
    const void *marks = nullptr;
    const void *agt = nullptr;
    // The number of records counted, which is also the position where countAppended goes on.
    int records = 0;
    bool imageCut = false;
    QDate replayDate;
    QTime replayTime;
    // The day of the count: a header without a readable date takes it, so a count kept over
    // midnight no longer holds.
    QDate today;
    bool printSetting = false;
    bool mp = false;
    QString tbkPrice;
// decltype gives each copy the type of the member it mirrors, so changing a member's type needs no
// change here.
#define Z7_FIELD(m) decltype(JrnCurCh::m) m;
    Z7_COUNTED_TOTALS(Z7_FIELD)
#undef Z7_FIELD
};

// Stands after the definition of Counted because delete needs the complete type to run the
// destructors of its strings and records.
void JrnCurCh::CountedFree::operator()(Counted *c) const
{
    delete c;
}

// The settings and hooks the count reads besides the records, as they are now.
static void readCountInputs(JrnCurCh::Counted *c, JCCRepr *store, bool imageCut, const QDate &replayDate,
                            const QTime &replayTime, const JrnCurCh::CountSettings &settings)
{
    c->version = store ? store->version() : 0;
    c->marks = KtnMarks::current();
    c->agt = AgtTvlTip::current();
    c->imageCut = imageCut;
    c->replayDate = replayDate;
    c->replayTime = replayTime;
    // The same rule as nowDate, repeated because this function stands outside the class.
    c->today = replayDate.isValid() ? replayDate : LocalClock::today();
    c->printSetting = settings.printSetting;
    c->mp = settings.mp;
    c->tbkPrice = settings.tbkPrice;
}

// Called at the end of a count of the store, when the totals are final: whatever is changed after
// this call makes the kept count fail its comparison.
void JrnCurCh::keepCounted()
{
    if (!counted)
        counted.reset(new Counted);
    Counted *c = counted.get();
    readCountInputs(c, store, imageCut, replayDate, replayTime, countSettings());
    c->records = store ? store->size() : 0;
#define Z7_KEEP(m) c->m = m;
    Z7_COUNTED_TOTALS(Z7_KEEP)
#undef Z7_KEEP
}

// The settings and hooks the last whole count read are as they are now, and
// the totals it left are as it left them (no caller or report wrote one);
// the records are left to the caller.
bool JrnCurCh::countStillHolds()
{
    if (!counted || !store || !jrn)
        return false;
    // Only the inputs of this copy are filled. The totals are compared straight between the kept
    // copy and the live members, not through it.
    Counted now;
    readCountInputs(&now, store, imageCut, replayDate, replayTime, countSettings());
    const Counted &c = *counted;
    // The store's version is left out on purpose: recountTotals wants it equal, while
    // countAppended accepts a newer one if records were only appended.
    bool same = now.marks == c.marks && now.agt == c.agt && now.imageCut == c.imageCut
                && now.replayDate == c.replayDate && now.replayTime == c.replayTime && now.today == c.today
                && now.printSetting == c.printSetting && now.mp == c.mp && now.tbkPrice == c.tbkPrice;
#define Z7_SAME(m) same = same && c.m == m;
    Z7_COUNTED_TOTALS(Z7_SAME)
#undef Z7_SAME
    return same;
}

// The clock's moment as a count brings it anew.
void JrnCurCh::clockMomentAnew()
{
    // In a replay the clock is not read at all; otherwise one reading serves both the date and the
    // time.
    const QDateTime now = replayDate.isValid() ? QDateTime() : LocalClock::now();
    // A date or time that came from an FDREKV record is the receipt's own and stays.
    if (fdDateClock)
        fdDate = replayDate.isValid() ? replayDate : now.date();
    if (fdTimeClock)
        fdTime = replayDate.isValid() ? replayTime : now.time();
}

bool JrnCurCh::countAppended()
{
    // Goods lines added at the end since the last whole count, and nothing
    // else: a count of the whole store would read the records before them as
    // that count read them and reach the totals it left, so the count goes
    // on from there with the new lines alone. Anything else (a line changed
    // or taken out, another kind of record, a total written by a caller, a
    // receipt beyond what it holds) is counted whole.
    if (!countStillHolds() || imageCut || sumsOverLimit || cntEmpty != 0
        || !store->onlyAppendedSince(counted->version))
        return false;
    Jrn &j = *jrn;
    // With 5 records counted and 7 in the store now, records 5 and 6 are the new ones.
    const int from = counted->records;
    const int cnt = store->size();
    // A count of an empty store is not extended, and neither is one to which nothing was added.
    if (from <= 0 || cnt <= from || j.kopTOV == 0)
        return false;
    // All the new records are checked before the first is counted, so a refusal leaves the totals
    // as they were for the whole count that follows.
    for (int i = from; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        if (r.size() != recLen || j.getOper(&r) != j.kopTOV)
            return false;
    }
    clockMomentAnew();
    for (int i = from; i < cnt; ++i) {
        curRec = store->getRecord(i);
        // trTovPI_PP takes the line's bonus discount from the line state and not from the record,
        // so the line is examined first.
        examineLine(i);
        trTovPI_PP();
    }
    // What the end of a count forms from the sums, the change among it.
    sdacha = 0;
    // finishTotals writes the change only when the payments exceed the total, so the old change
    // had to go first. With 1000 received on 700 the change is 300; a further line of 400 makes
    // the total 1100, and 300 would stay.
    finishTotals(nullptr);
    return true;
}

// Brings the totals up to date and tells whether tovReport had to run. False means the kept count
// still held and only the state a count leaves behind was restored.
bool JrnCurCh::recountTotals()
{
    if (counted && store && jrn) {
        if (store->version() == counted->version && countStillHolds()) {
            // What a count would bring anew: the clock's moment, the line
            // state of the last goods line, the last record as the current one.
            clockMomentAnew();
            // The kept copy takes the new moment too; otherwise the next comparison would see the
            // date and time changed and count the receipt again for nothing.
            counted->fdDate = fdDate;
            counted->fdTime = fdTime;
            // -1 when the receipt has no goods line: the line state is then left alone.
            const int last = jrn->kopTOV != 0 ? findLastRecKop(jrn->kopTOV) : -1;
            if (last >= 0)
                examineLine(last);
            // A count ends with the last record in curRec, and callers find the same after a count
            // that was spared.
            const int cnt = store->size();
            if (cnt > 0)
                curRec = store->getRecord(cnt - 1);
            return false;
        }
    }
    tovReport();
    return true;
}

// Counts the totals from the records of an image, or of the store when buf is null. Either way the
// results go into the same members, so counting an image replaces the totals of the open receipt.
void JrnCurCh::tovReport(QByteArray *buf, bool flag)
{
    Q_UNUSED(flag);
    // Only the store can be counted on from where the last count ended; an image is read whole.
    if (!buf && countAppended())
        return;
    // Dropped before the members are overwritten. Only finishTotals keeps a count again, and not
    // for an image, so after one the store is counted afresh.
    counted.reset();
    resetTotals();
    if (!jrn || (!buf && !store)) {
        // nothing to read the records with: no totals at all
        totalsCut = true;
        return;
    }
    // A cut record at the end of an image is not read: the totals lack it.
    totalsCut = buf ? (recLen > 0 ? buf->size() % recLen != 0 : !buf->isEmpty()) : imageCut;
    if (buf && totalsCut)
        TabLog::logErrT(QStringLiteral("JrnCurCh::tovReport: %1: a cut record of the image is not counted in the totals")
                            .arg(name));
    Jrn &j = *jrn;
    // May remove records, so it must run before the number of records is taken.
    compressDKtext(buf);
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        curRec = recAt(i, buf);
        const int op = j.getOper(&curRec);
        if (op == 0) {
            // Emptied records are only counted here: removing them now would shift the positions
            // the loop runs over. finishTotals has them removed from the store.
            ++cntEmpty;
        } else if (op == j.kopTOV) {
            examineLine(i, buf);
            trTovPI_PP();
        } else if (op == j.kopCASHBACK) {
            // A CASHBACK record belongs to the goods line before it, whose net amount trTov1 has
            // left in lastTovNet. The order of the records thus decides which line is counted.
            sumCashbackTov = clampSum(qint64(sumCashbackTov) + lastTovNet);
        } else if (op == j.kopSTRTOVINF) {
            trStrTovPI_PP();
        } else if (op == j.kopSTRTOVKTN) {
        } else if (op == j.kopKUPNOM || op == j.kopKUPSUM) {
            // A KUPNOM or KUPSUM record counts as a line with a sum; sumKup holds these apart
            // because for receipt types 7, 8 and 9 it becomes the total.
            ++cntTov;
            const qint64 s = TabDsr::int64FromRec(&curRec, j.kupSumma);
            addSum(sumTov, s);
            addSum(sumKup, s);
        } else if (j.kasIdfKops.contains(op)) {
            // The header also brings chekType, which finishTotals needs to choose the total and
            // its sign.
            trChekNach(&curRec);
        } else if (op == j.kopVCREKV) {
            trVcRekv(&curRec);
        } else if (op == j.kopNAL) {
            // Cash paid in parts is one payment: every part was received.
            addSum(poluch, TabDsr::int64FromRec(&curRec, j.s2Summa));
        } else if (op == j.kopADRPOK) {
            adrPok = TabDsr::stringFromRec(&curRec, j.txtText, QString());
        } else if (op == j.kopINNPOK) {
            innPok = TabDsr::stringFromRec(&curRec, j.txtText, QString());
        } else if (op == j.kopNAMPOK) {
            nazvPok += TabDsr::stringFromRec(&curRec, j.txtmText, QString());
        } else if (sumOplSet(op)) {
        } else if (op == j.kopITOGFR) {
            itogFr = sumFromRec(&curRec, j.s1Summa);
        } else if (op == j.kopDK || op == j.kopBK || op == j.kopK11B || op == j.kopGMBK) {
            // When there are several card records the last one read stands, and dkPos points at
            // it, a K11B among them.
            dkPos = i;
            trDK(op);
        } else if (op == j.kopTEXTM) {
            trTEXTM();
        } else if (op == j.kopFDREKV) {
            trFDREKV();
        } else if (op == j.kopDOKNOM) {
            dokNom = TabDsr::intFromRec(&curRec, j.dokNomer);
        } else if (op == j.kopDOSTNOM) {
            dostNom = TabDsr::intFromRec(&curRec, j.dokNomer);
            // The whole record is kept beside its number, as later fields of it may be wanted.
            dostRec = curRec;
        } else if (op == j.kopDOSTCHEK) {
            dostChek = TabDsr::intFromRec(&curRec, j.dokNomer);
        } else if (op == j.kopPSROPL) {
            trPSROPL();
        } else if (op == j.kopPSRPLT) {
            trPSRPLT();
        } else if (op == j.kopSNO) {
            trSNO();
        } else if (op == j.kopCHEKPRINT) {
            hasChekPrint = true;
            printChek = TabDsr::intFromRec(&curRec, j.dokNomer);
        } else if (op == j.kopSUPFLAG) {
            isSup = true;
        } else if (op == j.kopFRFIO) {
            frFio = TabDsr::stringFromRec(&curRec, j.txtmText, QString());
        }
    }
    // Everything derived from the registers is formed here, after the last record, since the
    // payments and the rounding may stand anywhere among the goods.
    finishTotals(buf);
}

// Forms the totals, the change and the payment kind from the registers. Shared by the whole count
// and countAppended, so both end in the same way.
void JrnCurCh::finishTotals(QByteArray *buf)
{
    // A receipt with no FRFIO record, or an empty one, shows the cashier's name from the header.
    if (frFio.isEmpty())
        frFio = fio;
    // the totals are formed in 64 bits: a receipt beyond what it can hold is
    // marked, never wrapped round to a wrong sign
    sumTovSkd = checkedSum(qint64(sumTov) - skdTov + nbkTov);
    // Goes below zero when the surcharges exceed the discounts.
    skdNet = checkedSum(qint64(skdTov) - nbkTov + skdPiTov - nbkPiTov);
    skdAll = checkedSum(qint64(skdTov) + skdPiTov);
    nbkAll = checkedSum(qint64(nbkTov) + nbkPiTov);
    // A cross-check for the log: the total from the separate registers against the sum of the
    // lines' net amounts. The receipt's total is set below and replaces it.
    itog = checkedSum(qint64(sumTov) - skdTov + nbkTov - skdPiTov + nbkPiTov);
    if (itog != sumTovNet)
        qDebug() << "JrnCurCh::tovReport fr chek:" << itog << sumTovNet;
    // The cash rounding lowers what the goods lines come to: the receipt's
    // total is what was paid for them, whoever reads it again.
    itog = (chekType == 7 || chekType == 8 || chekType == 9) ? sumKup : checkedSum(qint64(sumTovNet) - okrDoRubM);
    // The signed form of the total: negative for the receipt types that pay money out.
    podItog = paysOut(chekType) ? -itog : itog;
    const qint64 paid = checkedSum(qint64(opl2) + opl3 + opl4 + poluch + predopl);
    // The change is whatever was paid above the total. On a total of 900 with 500 by card and 500
    // in cash, 1000 was paid: the change is 100 and the cash kept is 400.
    if (paid > itog)
        sdacha = checkedSum(paid - itog);
    // Needs the final change, and must itself come before getChekOpl, which looks at the cash kept
    // and not at the cash received.
    nal = checkedSum(qint64(poluch) - sdacha);
    oplType = getChekOpl();
    if (!buf && cntEmpty > 0) {
        // Removing records changes the store under the count just made, so that count is not kept
        // and the next one is made whole. An image with emptied records is left as it is.
        qDebug() << "JrnCurCh::tovReport compress:" << cntEmpty;
        compress();
    } else if (!buf) {
        keepCounted();
    }
}

// Reads the header of the receipt from rec, or from curRec when rec is null.
void JrnCurCh::trChekNach(QByteArray *rec)
{
    QByteArray r = rec ? *rec : curRec;
    Jrn &j = *jrn;
    bool ok = false;
    chekDate = TabDsr::dateFromRec(&r, j.kiDate, &ok);
    // A header with an unreadable date is dated by nowDate, so in a replay it takes the replay's
    // date.
    if (!ok)
        chekDate = nowDate();
    chekTime = TabDsr::timeFromRec(&r, j.kiTime);
    chekNom = TabDsr::intFromRec(&r, j.kiChekNom);
    kkm = QString::fromLocal8Bit(TabDsr::textFromRec(&r, j.kiKkm));
    fio = TabDsr::stringFromRec(&r, j.kiFio, QString());
    cashierNo = TabDsr::intFromRec(&r, j.kiKasNom);
    prava = TabDsr::intFromRec(&r, j.kiPrava);
    chekType = TabDsr::intFromRec(&r, j.kiChekType);
    // The kind as recorded. A tovReport count replaces it by the one getChekOpl derives from the
    // payments; itgReport leaves the recorded one.
    oplType = TabDsr::intFromRec(&r, j.kiOplType);
    koefOpl = TabDsr::koefoplFromRec(&r, j.kiKoefOpl);
    zNom = TabDsr::intFromRec(&r, j.kiZNom);
    frNom = TabDsr::intFromRec(&r, j.kiFr);
}

// Reads through the same field descriptions as the header but into the vcp members, so the
// receipt's own date, number and cashier stay untouched.
void JrnCurCh::trVcRekv(QByteArray *rec)
{
    QByteArray r = rec ? *rec : curRec;
    Jrn &j = *jrn;
    bool ok = false;
    vcpDate = TabDsr::dateFromRec(&r, j.kiDate, &ok);
    if (!ok)
        vcpDate = nowDate();
    vcpTime = TabDsr::timeFromRec(&r, j.kiTime);
    vcpChekNom = TabDsr::intFromRec(&r, j.kiChekNom);
    vcpCashier = TabDsr::intFromRec(&r, j.kiKasNom);
    // Tells that the record was met; resetTotals and itgReport bring it back to 0.
    vcp = 1;
}

// Reads a card record from curRec; op tells which of the card operations it is.
void JrnCurCh::trDK(int op)
{
    Jrn &j = *jrn;
    // K11B has its own set of fields, so a receipt can hold it together with one of the other
    // cards and neither overwrites the other.
    if (op == j.kopK11B) {
        k11bRec = j.getDK(curRec);
        k11bProc = TabDsr::intFromRec(&curRec, j.dkProc);
        k11bDop1 = TabDsr::intFromRec(&curRec, j.dkDop1);
        k11bDop2 = TabDsr::intFromRec(&curRec, j.dkDop2);
        k11bDop3 = TabDsr::intFromRec(&curRec, j.dkDop3);
        k11bKind = 3;
        return;
    }
    dkRec = j.getDK(curRec);
    dkProc = TabDsr::intFromRec(&curRec, j.dkProc);
    dkDop1 = TabDsr::intFromRec(&curRec, j.dkDop1);
    dkDop2 = TabDsr::intFromRec(&curRec, j.dkDop2);
    dkDop3 = TabDsr::intFromRec(&curRec, j.dkDop3);
    // Kind 1 is BK, 6 is GMBK and 0 is what remains, DK among it; K11B has 3 in its own field.
    dkKind = op == j.kopBK ? 1 : (op == j.kopGMBK ? 6 : 0);
}

// Only a text of type DKTEXT is taken; texts of other types pass without effect, and of several
// card texts the last stands.
void JrnCurCh::trTEXTM()
{
    if (TabDsr::intFromRec(&curRec, jrn->txtmTip) == jrn->getTextmTip(QStringLiteral("DKTEXT")))
        dkText = TabDsr::stringFromRec(&curRec, jrn->txtmText, QString());
}

void JrnCurCh::trFDREKV()
{
    Jrn &j = *jrn;
    bool ok = false;
    fdDate = TabDsr::dateFromRec(&curRec, j.fdDate, &ok);
    if (!ok)
        fdDate = nowDate();
    // An unreadable date is replaced by today's and stays marked as the clock's, so a later count
    // renews it. The time is taken as recorded in either case.
    fdDateClock = !ok;
    fdTime = TabDsr::timeFromRec(&curRec, j.fdTime);
    fdTimeClock = false;
    fnNom = TabDsr::stringFromRec(&curRec, j.fdNomFn, QString());
    fdNom = TabDsr::intFromRec(&curRec, j.fdNomFd);
    fp = TabDsr::int64FromRec(&curRec, j.fdFp);
}

// Reads the settlement record. PSRPLT writes the same fields, so the later of the two records in
// the receipt decides.
void JrnCurCh::trPSROPL()
{
    hasPsr = true;
    psrKind = TabDsr::intFromRec(&curRec, jrn->psrSposob);
    psrSum = sumFromRec(&curRec, jrn->psrSumma);
    // Kind 4 and any number not listed fall to the default text; psrKind still keeps the number as
    // recorded.
    switch (psrKind) {
    case 1: psrText = tr("ПРЕДОПЛАТА 100%"); break;
    case 2: psrText = tr("ПРЕДОПЛАТА"); break;
    case 3: psrText = tr("АВАНС"); break;
    case 6: psrText = tr("ПЕРЕДАЧА В КРЕДИТ"); break;
    case 7: psrText = tr("ОПЛАТА КРЕДИТА"); break;
    default: psrText = tr(kPolnRasch); break;
    }
    // The amount of kinds 1 and 2 counts as money already paid: finishTotals adds it to the
    // payments. With 400 prepaid on a total of 1000, cash of 600 settles it with no change. Kind 3
    // does not enter the payments here.
    if (psrKind == 1 || psrKind == 2)
        predopl = psrSum;
    qDebug() << "JrnCurCh::trPSROPL:" << psrKind << psrSum;
}

// Works as trPSROPL does, with the kinds 11 to 13, but leaves predopl alone: its amount does not
// pay for the goods of this receipt.
void JrnCurCh::trPSRPLT()
{
    hasPsr = true;
    psrKind = TabDsr::intFromRec(&curRec, jrn->psrSposob);
    psrSum = sumFromRec(&curRec, jrn->psrSumma);
    switch (psrKind) {
    case 11: psrText = tr("ПЛАТЁЖ: ПРЕДОПЛАТА 100%"); break;
    case 12: psrText = tr("ПЛАТЁЖ: ПРЕДОПЛАТА"); break;
    case 13: psrText = tr("ПЛАТЁЖ: АВАНС"); break;
    default: psrText = tr(kPolnRasch); break;
    }
    qDebug() << "JrnCurCh::trPSRPLT:" << psrKind << psrSum;
}

int JrnCurCh::trSumTov(QByteArray *rec, bool *notWhole, int bonus)
{
    QByteArray r = rec ? *rec : curRec;
    const int v = jrn->novSumma(&r, bonus);
    // The flag tells that rounding to roubles would change the amount. With no settings object it
    // is false.
    setBoolFlag(notWhole, nastrterm && nastrterm->itogOkrDoRub(v) != v);
    return v;
}

// The line's own discount with its sign: positive for a discount, negative for a surcharge, 0 for
// neither. The addition goes on a discount only: 150 with 20 added gives 170, while a surcharge of
// 150 gives -150.
int JrnCurCh::trSkdTov(QByteArray *rec, int add)
{
    QByteArray r = rec ? *rec : curRec;
    Jrn &j = *jrn;
    const int t = TabDsr::intFromRec(&r, j.tovSkdTip);
    const qint64 d = TabDsr::int64FromRec(&r, j.tovSkdSumma);
    // The test for 0 keeps a line without a discount type from matching an operation code that is
    // itself 0.
    if (t != 0 && (t == j.kopSKDTOV || t == j.kopSKDPITOV))
        return clampSum(d + add);
    if (t != 0 && (t == j.kopNBKTOV || t == j.kopNBKPITOV))
        return clampSum(-d);
    return 0;
}

// Leaves the net amount of the goods line in curRec for the CASHBACK record that may follow it.
// The bonus discount comes from the line state, so the line must have been examined.
void JrnCurCh::trTov1()
{
    Jrn &j = *jrn;
    const qint64 s = TabDsr::int64FromRec(&curRec, j.tovSumma);
    const qint64 d = TabDsr::int64FromRec(&curRec, j.tovSkdSumma);
    const int t = TabDsr::intFromRec(&curRec, j.tovSkdTip);
    // A sum of 1000 with a bonus discount of 50 and a discount of 100 leaves 850; with a surcharge
    // of 100 instead it is 1050.
    qint64 net = s - lnSumSKDBONTOV;
    if (t == j.kopSKDTOV || t == j.kopSKDPITOV)
        net -= d;
    else if (t == j.kopNBKTOV || t == j.kopNBKPITOV)
        net += d;
    // Without a discount type the discount field is not looked at, whatever it holds.
    lastTovNet = clampSum(t == 0 ? s - lnSumSKDBONTOV : net);
}

// Adds the goods line in curRec to the registers. It relies on examineLine having been called for
// the same line.
void JrnCurCh::trTovPI_PP()
{
    Jrn &j = *jrn;
    ++cntTov;
    const qint64 s = TabDsr::int64FromRec(&curRec, j.tovSumma);
    if (TabDsr::intFromRec(&curRec, j.tovKolvo) == 0)
        ++cntTovKol0;
    // Without a marking module no goods are tobacco: the goods record is not built.
    KtnMarks *marks = KtnMarks::current();
    // The goods record is built only for the tobacco test, which needs the marking module.
    QByteArray goods = marks ? j.getTovFromRec(curRec) : QByteArray();
    if (!marks || !marks->testTbkTov(&goods))
        addSum(sumTovNoTbk, s);
    const int b = lnSumSKDBONTOV;
    addSum(sumTov, s);
    // The bonus discount goes into the skdPiTov register along with the discounts of type
    // SKDPITOV, so finishTotals takes it off the total with them; sumSkdBon below keeps it apart
    // as well.
    addSum(skdPiTov, b);
    const qint64 d = TabDsr::int64FromRec(&curRec, j.tovSkdSumma);
    const int t = TabDsr::intFromRec(&curRec, j.tovSkdTip);
    // The type decides which of the four registers takes the amount; a type that matches none adds
    // nothing, though the line still counts in sumTov.
    if (t != 0 && t == j.kopSKDTOV)
        addSum(skdTov, d);
    else if (t != 0 && t == j.kopSKDPITOV)
        addSum(skdPiTov, d);
    else if (t != 0 && t == j.kopNBKTOV)
        addSum(nbkTov, d);
    else if (t != 0 && t == j.kopNBKPITOV)
        addSum(nbkPiTov, d);
    trTov1();
    // The line's amount less its discounts, not its rounded unit price
    // times the quantity: the receipt charges what its lines cost.
    addSum(sumTovNet, j.novSumma(&curRec, b));
    addSum(sumSkdBon, b);
    if (protocol > 0)
        qDebug() << "JrnCurCh::trTovPI_PP tov tovmt:" << sumTov << sumTovNoTbk;
}

// These lines have a count and a sum of their own and do not enter sumTov or the receipt's total.
void JrnCurCh::trStrTovPI_PP()
{
    ++cntStrTovInf;
    addSum(sumStrTovInf, trSumTov(&curRec, nullptr, 0));
}

// Takes the payment or rounding record in curRec into its register and tells whether op was one.
// On false nothing has changed, so the callers use it as one link of their chain of record kinds.
bool JrnCurCh::sumOplSet(int op)
{
    Jrn &j = *jrn;
    // Without this an emptied record would match a payment whose operation code is 0.
    if (op == 0)
        return false;
    if (op == j.kopNAL) {
        // Every part of the cash counts, with the change given on it.
        addSum(poluch, TabDsr::int64FromRec(&curRec, j.s2Summa));
        // The second amount is change only when the record gives it a type.
        if (TabDsr::intFromRec(&curRec, j.s2Tip2) != 0)
            addSum(sdacha, TabDsr::int64FromRec(&curRec, j.s2Summa2));
        return true;
    }
    // Cash adds up over its records; the other kinds are assigned, so each register holds the
    // amount of the last record of its kind.
    const int s = sumFromRec(&curRec, j.s1Summa);
    if (op == j.kopOPL2)
        opl2 = s;
    else if (op == j.kopOPL3)
        opl3 = s;
    else if (op == j.kopOPL4)
        opl4 = s;
    else if (op == j.kopOPLBON)
        oplBon = s;
    else if (op == j.kopNALOKRRM)
        okrDoRubM = s;
    else
        return false;
    return true;
}

// How many kinds of payment the receipt has, not how many records: cash paid in three parts is
// one.
int JrnCurCh::cntOplat() const
{
    return (nal > 0 ? 1 : 0) + cntBezNal();
}

int JrnCurCh::cntBezNal() const
{
    return (opl2 != 0 ? 1 : 0) + (opl3 != 0 ? 1 : 0) + (opl4 != 0 ? 1 : 0);
}

// 0 is nothing paid, 1 cash, 2 to 4 the one non-cash kind used, 5 a mixed payment.
int JrnCurCh::getChekOpl() const
{
    const int n = cntOplat();
    if (n == 0)
        return 0;
    if (n > 1)
        return 5;
    if (nal > 0)
        return 1;
    if (opl2 > 0)
        return 2;
    if (opl3 > 0)
        return 3;
    if (opl4 > 0)
        return 4;
    // Reached when the single payment counted is a negative one: cntBezNal counts whatever is not
    // zero, while the tests above want a positive amount.
    return 5;
}

// The shares of the four kinds in what was paid, in thousandths adding up
// to 1000; a kind paid has its share, so that the receipt's split by kind
// is the split of its money.
KoefOpl JrnCurCh::vichKoefOpl() const
{
    const qint64 total = qint64(nal) + opl2 + opl3 + opl4;
    // With nothing paid the whole share goes to cash, which also keeps the division below from a
    // zero total.
    if (total == 0)
        return KoefOpl(1000, 0, 0, 0);
    const auto share = [total](int amount) {
        // In 64 bits: a thousand times the amount leaves the int range once the amount passes
        // about two million.
        const qint64 p = qint64(1000) * amount;
        qint64 q = p / total;
        // The remainder rounds the share up from half on, so the four rounded shares may add up to
        // slightly more or less than 1000; the steps below settle that.
        if (p % total >= total / 2)
            ++q;
        return static_cast<int>(q);
    };
    int c = share(nal);
    int p2 = share(opl2);
    int p3 = share(opl3);
    int p4 = share(opl4);
    const int sum = c + p2 + p3 + p4;
    if (sum > 1000) {
        // The excess comes off payment 4 first. For cash 999, payment 2 of 1 and payment 3 of 1000
        // the shares are 500, 1 and 500, that is 1001: payment 4 would fall to -1, so cash, the
        // largest, gives up 1 and becomes 499.
        p4 = 1000 - c - p2 - p3;
        if (p4 < 0) {
            // The payment-4 share cannot give up all of the excess: the rest
            // comes off the largest of the other shares.
            const int excess = -p4;
            p4 = 0;
            if (c >= p2 && c >= p3)
                c -= excess;
            else if (p2 >= p3)
                p2 -= excess;
            else
                p3 -= excess;
        }
    } else if (sum < 1000) {
        // What is missing goes to the first kind that has a share, so that a kind not paid gets
        // none. Three equal payments of 100 give 333 each, and cash is raised to 334.
        if (c >= 1)
            c = 1000 - p2 - p3 - p4;
        else if (p2 >= 1)
            p2 = 1000 - p3 - p4;
        else if (p3 >= 1)
            p3 = 1000 - p4;
    }
    return KoefOpl(c, p2, p3, p4);
}

// Takes the totals as they were recorded, from the ITOG and payment records, and does not add up
// the goods lines. Returns 0 after reading to the end, or the place of the report operation that
// stopped it.
int JrnCurCh::itgReport()
{
    Jrn &j = *jrn;
    sumOplClear();
    cashbackBon = zNom = frNom = psrSum = itogFr = 0;
    psrKind = 4;
    psrText = tr(kPolnRasch);
    hasPsr = hasChekPrint = isSup = false;
    printChek = nastrterm && nastrterm->printRegChek() ? 1 : 0;
    dokNom = dostNom = -1;
    vcp = bankChek = 0;
    frFio.clear();
    const int beg[] = {j.kopXOTCHN, j.kopZOTCHN, j.kopSVERKAN};
    // The two lists share their places: 1, 2 and 3 stand for the same report whether its beginning
    // or its end was met, and 4 can only come from the second list.
    const int end[] = {j.kopXOTCH, j.kopZOTCH, j.kopSVERKA, j.kopXZSERR};
    // The place of a code in a list, from 1; 0 when it is not there.
    const auto placeIn = [](const auto &list, int code) {
        int at = 0;
        for (const int k : list) {
            ++at;
            if (k == code)
                return at;
        }
        return 0;
    };
    const int cnt = getRecCount();
    int stop = 0;
    for (int i = 0; i < cnt && stop == 0; ++i) {
        curRec = store->getRecord(i);
        const int op = j.getOper(&curRec);
        // The assignment within the test is meant: stop is both the result and the end of the
        // loop. Records from that operation on are not read.
        if (op != 0 && (stop = placeIn(beg, op)) != 0)
            break;
        if (op != 0 && (stop = placeIn(end, op)) != 0)
            break;
        if (op == 0)
            continue;
        if (j.kasIdfKops.contains(op))
            trChekNach(&curRec);
        else if (op == j.kopVCREKV)
            trVcRekv(&curRec);
        else if (op == j.kopITOG)
            itog = sumFromRec(&curRec, j.s1Summa);
        else if (sumOplSet(op)) {
        } else if (op == j.kopITOGFR)
            itogFr = sumFromRec(&curRec, j.s1Summa);
        else if (op == j.kopPSROPL)
            trPSROPL();
        else if (op == j.kopPSRPLT)
            trPSRPLT();
        else if (op == j.kopCHEKPRINT) {
            hasChekPrint = true;
            printChek = TabDsr::intFromRec(&curRec, j.dokNomer);
        } else if (op == j.kopSUPFLAG)
            isSup = true;
        else if (op == j.kopBANKCHEK)
            bankChek = 1;
        else if (op == j.kopDOKNOM)
            dokNom = TabDsr::intFromRec(&curRec, j.dokNomer);
        else if (op == j.kopDOSTNOM)
            dostNom = TabDsr::intFromRec(&curRec, j.dokNomer);
        else if (op == j.kopDOSTCHEK)
            dostChek = TabDsr::intFromRec(&curRec, j.dokNomer);
        else if (op == j.kopFDREKV)
            trFDREKV();
        else if (op == j.kopFRFIO)
            frFio = TabDsr::stringFromRec(&curRec, j.txtmText, QString());
    }
    if (frFio.isEmpty())
        frFio = fio;
    // Here the change was read from the cash records by sumOplSet, not worked out from the total
    // as finishTotals does.
    nal = clampSum(qint64(poluch) - sdacha);
    return stop;
}

// Adds up the recorded totals, then strips the header, total, payment and DOKNOM records from the
// store. The sum has to come first, as the records it reads are removed after it.
void JrnCurCh::schetReport()
{
    Jrn &j = *jrn;
    itog = 0;
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        if (j.getOper(&r) == j.kopITOG)
            itog = clampSum(qint64(itog) + TabDsr::int64FromRec(&r, j.s1Summa));
    }
    // These came from the header, which is about to be removed.
    zNom = frNom = 0;
    int i = 0;
    // After a removal the next record moves to the same position, so the index advances only past
    // a record that stays.
    while (i < store->size()) {
        QByteArray r = store->getRecord(i);
        const int op = j.getOper(&r);
        const bool drop = j.kasIdfKops.contains(op) || op == j.kopITOG || op == j.kopNAL || op == j.kopDOKNOM
                          || op == j.kopOPL2 || op == j.kopOPL3 || op == j.kopOPL4;
        if (drop && op != 0)
            store->remRecord(i);
        else
            ++i;
    }
}

// Finds how much of the receipt's total falls on lines with cashback, and the bonus recorded for
// them. It reads itog, so the total must have been formed before.
void JrnCurCh::kbReport()
{
    Jrn &j = *jrn;
    cashbackBon = itogNoCashback = sumCashbackTov = 0;
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        curRec = store->getRecord(i);
        const int op = j.getOper(&curRec);
        if (op == j.kopTOV) {
            examineLine(i);
            // trTov1 works on curRec, so the goods line is put there again after examineLine.
            curRec = store->getRecord(i);
            trTov1();
        } else if (op == j.kopCASHBACK && op != 0) {
            // Counts the line before the CASHBACK record: a line of 850 followed by one adds 850
            // here, and a line without one adds nothing.
            sumCashbackTov = clampSum(qint64(sumCashbackTov) + lastTovNet);
            cashbackBon = clampSum(qint64(cashbackBon) + TabDsr::int64FromRec(&curRec, j.stpBonus));
        }
    }
    itogNoCashback = clampSum(qint64(itog) - sumCashbackTov);
}

// Writes the amount into the first bonus discount record (SKDBONTOV) of the image. Returns the
// amount when it was written, and 0 with no image or no such record.
int JrnCurCh::addSkdBonOpl(int amount, QByteArray *image)
{
    if (!image)
        return 0;
    const int bon = jrn->getKop(QStringLiteral("SKDBONTOV"));
    const int cnt = getChekRecCount(image);
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = image->mid(i * recLen, recLen);
        if (jrn->getOper(&r) == jrn->kopSKDTOVPARM && TabDsr::intFromRec(&r, jrn->stpSkdTip) == bon) {
            TabDsr::int64ToRec(amount, &r, jrn->stpBonus);
            // The record keeps its length, so the positions of the others in the image do not
            // move.
            image->replace(i * recLen, recLen, r);
            return amount;
        }
    }
    return 0;
}

// Puts the bonus discount of a receipt of type 3 into a VZVOPLBON record at the card's position.
// sumSkdBon must already be counted.
void JrnCurCh::addVzvOplBon()
{
    if (chekType != 3)
        return;
    Jrn &j = *jrn;
    // The earlier record goes first: a repeated call then leaves no second one, an outdated one
    // disappears even when there is no bonus now, and the card's position is looked up after the
    // removal has shifted the records.
    const int old = findRecKop(j.kopVZVOPLBON);
    if (old >= 0)
        remRec(old);
    if (sumSkdBon == 0)
        return;
    // A GMBK card is preferred to a BK one; with neither, no record is written.
    int card = findRecKop(j.kopGMBK);
    if (card < 0)
        card = findRecKop(j.kopBK);
    if (card < 0)
        return;
    if (store->insRecord(card, j.creSum1Rec(QStringLiteral("VZVOPLBON"), sumSkdBon, 0)) < 0) {
        TabLog::logErrT(QStringLiteral("JrnCurCh::addVzvOplBon: %1: the VZVOPLBON record is not built").arg(name));
        Q_ASSERT_X(false, "JrnCurCh::addVzvOplBon", "VZVOPLBON not built");
    }
}

// Renews the DOSTNOM record of a receipt of type 3. The argument only chooses between removing
// (-1) and writing; the number itself comes from the link.
void JrnCurCh::addVzvDost(int n)
{
    qDebug() << "JrnCurCh::addVzvDost:" << n << chekType << 3 << dostNom;
    if (chekType != 3)
        return;
    const int old = findRecKop(jrn->kopDOSTNOM);
    if (old >= 0)
        remRec(old);
    if (n == -1)
        return;
    const JrnKorvexLink *korvex = JrnKorvexLink::current();
    // One after the last number of the shift, or 0 when there is no link.
    const int nomer = korvex ? korvex->getDostSmenLast() + 1 : 0;
    if (putNewRec(jrn->creDokNom(QStringLiteral("DOSTNOM"), nomer), nullptr, true, false) < 0) {
        TabLog::logErrT(QStringLiteral("JrnCurCh::addVzvDost: %1: the DOSTNOM record is not built").arg(name));
        Q_ASSERT_X(false, "JrnCurCh::addVzvDost", "DOSTNOM not built");
    }
}

// Removes the records whose operation code is 0, from the image or, when buf is null, from the
// store. Positions found before the call are no longer valid after it.
void JrnCurCh::compress(QByteArray *buf)
{
    if (buf) {
        int i = 0;
        // Only whole records are examined; a cut one at the end of the image stays as it is.
        while ((i + 1) * recLen <= buf->size()) {
            QByteArray r = buf->mid(i * recLen, recLen);
            if (jrn->getOper(&r) == 0)
                buf->remove(i * recLen, recLen);
            else
                ++i;
        }
        return;
    }
    int i = 0;
    while (i < store->size()) {
        QByteArray r = store->getRecord(i);
        if (jrn->getOper(&r) != 0) {
            ++i;
            continue;
        }
        bool ok = false;
        store->remRecord(i, &ok);
        // A record the store did not remove would be met at the same index for ever, so the loop
        // ends.
        if (!ok)
            break;
    }
}

// Removes the card texts (TEXTM of type DKTEXT) from the position on.
static void removeDkTexts(JrnCurCh *c, JCCRepr *store, QByteArray *buf, int from)
{
    const int dktext = jrn->getTextmTip(QStringLiteral("DKTEXT"));
    const int len = c->recLen;
    int i = from;
    while (true) {
        // An empty record means the end, both for an image with less than a whole record left and
        // for the store.
        QByteArray r = buf ? ((i + 1) * len <= buf->size() ? buf->mid(i * len, len) : QByteArray())
                           : store->getRecord(i);
        if (r.isEmpty())
            break;
        if (jrn->getOper(&r) == jrn->kopTEXTM && TabDsr::intFromRec(&r, jrn->txtmTip) == dktext) {
            if (buf) {
                buf->remove(i * len, len);
            } else {
                bool ok = false;
                store->remRecord(i, &ok);
                if (!ok)
                    break;
            }
        } else {
            ++i;
        }
    }
}

// A card text has a meaning only beside its card: when the receipt has no card record, its card
// texts are removed; one card of any kind keeps them all.
void JrnCurCh::compressDKtext(QByteArray *buf)
{
    Jrn &j = *jrn;
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        const int op = j.getOper(&r);
        if (op != 0 && (op == j.kopDK || op == j.kopBK || op == j.kopK11B || op == j.kopGMBK))
            return;
    }
    removeDkTexts(this, store, buf, 0);
}

// Reads the card anew for the last sub-receipt alone, so that a card of an earlier one does not
// carry over.
void JrnCurCh::dkReportLastSubChek(QByteArray *buf)
{
    Jrn &j = *jrn;
    dkPos = -1;
    dkRec.clear();
    dkText.clear();
    dkProc = dkDop1 = dkDop2 = dkDop3 = dkKind = 0;
    const int from = getLastSubChekBeg(buf);
    const int cnt = countOf(buf);
    for (int i = from; i < cnt; ++i) {
        curRec = recAt(i, buf);
        const int op = j.getOper(&curRec);
        if (op != 0 && (op == j.kopDK || op == j.kopBK || op == j.kopK11B)) {
            dkPos = i;
            trDK(op);
            // The first card found in the part decides here, whereas tovReport lets the last one
            // stand.
            return;
        }
    }
    // No card in this part: its card texts go, while those of the earlier sub-receipts, before
    // this position, are kept.
    removeDkTexts(this, store, buf, from);
}

int JrnCurCh::getLastSubChekBeg(QByteArray *buf)
{
    const int last = jrn->kopSUBCHEK != 0 ? findLastRecKop(jrn->kopSUBCHEK, buf) : -1;
    // With no SUBCHEK record the search gives -1, and the last part begins at 0, which is the
    // whole receipt.
    return last + 1;
}

// Counts the sub-receipts. A SUBCHEK record closes one; goods or a DK card after the last of them
// make one more, still unclosed. With SUBCHEK at 4 and 8 and goods at 9, count is 2, tail is true
// and 3 is returned.
int JrnCurCh::getSubChekCount(bool *tail, int *count, QByteArray *buf)
{
    Jrn &j = *jrn;
    const int cnt = countOf(buf);
    int sc = 0;
    int last = -1;
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        if (j.getOper(&r) == j.kopSUBCHEK) {
            ++sc;
            last = i;
        }
    }
    bool t = false;
    // When nothing is closed yet the search starts at record 1, so record 0 is not looked at.
    for (int i = last < 0 ? 1 : last + 1; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        const int op = j.getOper(&r);
        if (op == j.kopTOV || op == j.kopDK) {
            t = true;
            break;
        }
    }
    if (count)
        *count = sc;
    setBoolFlag(tail, t);
    const int res = sc + (t ? 1 : 0);
    qDebug() << "JrnCurCh::getSubChekCount sc:" << res << sc;
    return res;
}

// Returns the records from the given position through the next SUBCHEK record, that one included,
// so the caller's next position is this one plus the number of records returned.
QByteArray JrnCurCh::getNextSubChek(int from, bool *last, QByteArray *buf)
{
    Jrn &j = *jrn;
    const int cnt = countOf(buf);
    QByteArray res;
    if (from >= cnt) {
        setBoolFlag(last, true);
        qDebug() << "JrnCurCh::getNextSubChek size:" << 0;
        return res;
    }
    bool hasGoods = false;
    for (int i = from; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        res += r;
        const int op = j.getOper(&r);
        if (op == j.kopTOV || op == j.kopDK)
            hasGoods = true;
        if (op == j.kopSUBCHEK) {
            // Not the last even when the store ends here: the next call then starts past the end
            // and returns nothing with last set.
            setBoolFlag(last, false);
            qDebug() << "JrnCurCh::getNextSubChek size:" << res.size() / recLen;
            return res;
        }
    }
    setBoolFlag(last, true);
    // A tail with neither goods nor a DK card is no sub-receipt and comes back empty.
    if (!hasGoods)
        res.clear();
    qDebug() << "JrnCurCh::getNextSubChek size:" << res.size() / recLen;
    return res;
}

// Finds the next act from the position on. An end of 0 together with true means the act is not
// closed; on false both positions are 0.
bool JrnCurCh::getNextAct(int from, int *beg, int *end)
{
    const int cnt = getRecCount();
    int b = -1;
    for (int i = qMax(0, from); i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        if (jrn->getOper(&r) == jrn->kopSKDACTBEG) {
            b = i;
            break;
        }
    }
    if (b < 0) {
        if (beg)
            *beg = 0;
        if (end)
            *end = 0;
        return false;
    }
    if (beg)
        *beg = b;
    if (end)
        *end = getEndAct(b);
    return true;
}

// The first SKDACTEND after n. 0 can mean that there is none, because for n from 0 on a found end
// is at least 1.
int JrnCurCh::getEndAct(int n)
{
    const int cnt = getRecCount();
    for (int i = n + 1; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        if (jrn->getOper(&r) == jrn->kopSKDACTEND)
            return i;
    }
    return 0;
}

bool JrnCurCh::isPosInAct(int pos, int *beg, int *end)
{
    qDebug() << "JrnCurCh::isPosInAct:" << pos << getRecCount();
    int from = 0;
    int b = 0;
    int e = 0;
    while (getNextAct(from, &b, &e)) {
        // Acts are found in ascending order, so once one begins past the position, no later one
        // can hold it.
        if (b > pos)
            return false;
        // An unclosed act holds everything after its beginning, and both borders belong to the
        // act: for one from 3 to 7, position 7 is inside and 8 is not.
        if (e == 0 || e >= pos) {
            if (beg)
                *beg = b;
            if (end)
                *end = e;
            return true;
        }
        from = b + 1;
    }
    return false;
}

// Finds the first act with no SKDACTEND anywhere after its beginning.
bool JrnCurCh::getPosOpenAct(int *beg, int *end)
{
    int from = 0;
    int b = 0;
    int e = 0;
    while (getNextAct(from, &b, &e)) {
        if (e == 0) {
            if (beg)
                *beg = b;
            if (end)
                *end = e;
            return true;
        }
        from = b + 1;
    }
    return false;
}

// Advances the counter and tells whether it is still within the limit. With a limit of 3, a
// counter of 2 becomes 3 and gives true; the next call makes it 4 and gives false.
bool JrnCurCh::getNextPosAct(int *cnt, int, int limit)
{
    const int old = cnt ? *cnt : 0;
    if (cnt)
        ++*cnt;
    return limit >= old + 1;
}

bool JrnCurCh::getNextTovAct(int *pos, int *beg, int *end)
{
    if (pos && beg && end && *beg < *pos && *pos < *end)
        curRec = store->getRecord(*pos);
    return false;
}

// Moves the amounts held in NOVCSITOV records onto the goods lines they follow, then removes those
// records.
void JrnCurCh::movNOVCSI()
{
    Jrn &j = *jrn;
    bool any = false;
    const int cnt = getRecCount();
    // The goods line that the attached records now being read belong to; -1 when there is none.
    int line = -1;
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        const int op = j.getOper(&r);
        if (op == j.kopTOV) {
            line = i;
            continue;
        }
        // A record that cannot be attached to a line ends the group, so a NOVCSITOV after it does
        // not reach back to that line.
        if (!j.isTovSubKop(op)) {
            line = -1;
            continue;
        }
        if (op != j.kopNOVCSITOV || line < 0)
            continue;
        QByteArray l = store->getRecord(line);
        // The sum and the discount amount are replaced; the type of the discount stays as the line
        // has it.
        TabDsr::int64ToRec(TabDsr::int64FromRec(&r, j.s4Opl2), &l, j.tovSumma);
        TabDsr::int64ToRec(TabDsr::int64FromRec(&r, j.s4Opl3), &l, j.tovSkdSumma);
        store->replRecord(line, l);
        // Emptied, not removed, so that cnt and the line's position stay true for the rest of the
        // loop; one compress at the end takes them all out.
        j.putOper(0, &r);
        store->replRecord(i, r);
        any = true;
    }
    if (any)
        compress();
}
