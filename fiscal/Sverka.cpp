/*
 * Compares the shift totals of a fiscal register with those of the shift journal and repairs the
 * journal from the text journal's image of an unconfirmed receipt. Totals are handled by kind, 2
 * to 5: sverkaOper compares one kind, sverkaSmen runs all four, and the sverkaJrn pair records the
 * journal's side alone. Verdicts and differences stay in globals, which korrJrnOtkr reads back
 * after sverkaSmen to choose the kinds that testRash treats. The repair paths close the text
 * journal's receipt through endLog. Throughout, main selects the main register or the additional
 * one.
 */
#include "fiscal/Sverka.h"

#include "common/MLogSystem.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "directories/TypeTellor.h"
#include "fiscal/Skidka.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "tables/TypeReg.h"

#include <QDebug>

#include <cstdlib>
#include <limits>

// Latest verdict for each kind, in the order 2 to 5. Both registers share these variables, so a
// run for one overwrites the results of the other.
TypeSverkaRez prdrez, vprdrez, pkprez, vpkprez;
// Totals as the register gave them.
FrTypeSmenaItogi prdfi, vprdfi, pkpfi, vpkpfi;
// Totals as the journal gave them.
FrTypeSmenaItogi prdji, vprdji, pkpji, vpkpji;
// Absolute differences between the two; korrJrnOtkr passes them to testRash.
FrTypeSmenaItogi prdfiji, vprdfiji, pkpfiji, vpkpfiji;

namespace {

// Record names of the kinds 2 to 5, in that order.
const char *const frNames[] = {"PRDFR", "VPRDFR", "PKPFR", "VPKPFR"};
// All these name tables are indexed by kind - 2 and must keep the same order.
const char *const jrNames[] = {"PRDJR", "VPRDJR", "PKPJR", "VPKPJR"};
const char *const kolNames[] = {"PRDKOLJR", "VPRDKOLJR", "PKPKOLJR", "VPKPKOLJR"};
const char *const raznNames[] = {"PRDFR_JR", "VPRDFR_JR", "PKPFR_JR", "VPKPFR_JR"};
const char *const korrNames[] = {"PRDKORR", "VPRDKORR", "PKPKORR", "VPKPKORR"};

// Receipt type of reconciliation documents: non-fiscal.
const int tipNefisk = 6;
// Code of a journal that cannot be summed because there is no journal object.
const int rcNoJrn = 2;
// Smallest difference in the total that counts as a discrepancy: 99 leaves the verdict at
// agreement but is still reported in diff, 100 makes it 1.
const int diffLimit = 100;

bool isKind(int kind)
{
    return kind >= 2 && kind <= 5;
}

// Does no range check, so the kind must already have passed isKind or come from a loop over 2 to
// 5. Kind 3 takes element 1, "VPRDFR" in frNames.
QString nm(const char *const names[], int kind)
{
    return QString::fromLatin1(names[kind - 2]);
}

const char *tf(bool b)
{
    return b ? "true" : "false";
}

// Null for other kinds. setSverkaRez tests for that; korrJrnOtkr dereferences directly because its
// loop stays within 2 to 5.
TypeSverkaRez *rezOf(int kind)
{
    switch (kind) {
    case 2: return &prdrez;
    case 3: return &vprdrez;
    case 4: return &pkprez;
    case 5: return &vpkprez;
    default: return nullptr;
    }
}

FrTypeSmenaItogi *jiOf(int kind)
{
    switch (kind) {
    case 2: return &prdji;
    case 3: return &vprdji;
    case 4: return &pkpji;
    case 5: return &vpkpji;
    default: return nullptr;
    }
}

FrTypeSmenaItogi *fijiOf(int kind)
{
    switch (kind) {
    case 2: return &prdfiji;
    case 3: return &vprdfiji;
    case 4: return &pkpfiji;
    case 5: return &vpkpfiji;
    default: return nullptr;
    }
}

// Without a journal object the answer looks like a failed read, with a nonzero rc, so callers need
// only one error path.
FrTypeSmenaItogi jrnItogi(int kind, bool main)
{
    if (!jrnsmen) {
        FrTypeSmenaItogi r;
        r.type = kind;
        r.rc = rcNoJrn;
        return r;
    }
    return jrnsmen->getSmenaItogi(kind, main);
}

// The first steps of both reconciliations: nothing to do for a missing
// additional register or another kind; the journal's totals, or the verdict 2
// (stored) when they cannot be read. True when the reconciliation goes on.
bool jrnItogiFor(int kind, bool main, FrTypeSmenaItogi *ji, TypeSverkaRez *rez)
{
    // On this exit rez keeps its default values and the stored verdict of the kind is not touched.
    if ((!main && !dopfiscReg) || !isKind(kind))
        return false;
    *ji = jrnItogi(kind, main);
    if (ji->rc == 0)
        return true;
    // Verdict 2 means the journal could not be read; the journal's own code travels in errCode.
    rez->rc = 2;
    rez->errCode = ji->rc;
    setSverkaRez(kind, *rez);
    return false;
}

// The amount a register value refers to; false when it refers to nothing.
bool regAmount(const TypeReg &reg, qint64 *amount)
{
    // On false, amount is left as it was, so the caller's initial value stands.
    if (!reg.value)
        return false;
    // The value pointer is untyped, and kind alone tells its width: BIGSUMMA is read as 64 bits,
    // anything else as int. A register of a new 64-bit kind would need its own case here.
    const int kindBigSumma = BinFldDsr::BIGSUMMA;
    *amount = reg.kind == kindBigSumma ? *static_cast<qint64 *>(reg.value) : *static_cast<int *>(reg.value);
    return true;
}

// True when the register's amount fits an int; otherwise the refusal is
// logged with what the amount is.
bool fitsInt(qint64 v, const QString &what)
{
    // Must be asked before narrowing with int(), since an amount may exceed what the records and
    // the int results can hold.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return true;
    SysLog::logErrT(QStringLiteral("%1: сумма %2 вне допустимого диапазона.")
                        .arg(what, TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString())));
    return false;
}

QString jrnName()
{
    return jrnsmen ? jrnsmen->name() : QString();
}

// A record the reconciliation builds itself into its document: only a
// programming error (a builder of an unknown kind) keeps it out; putRec
// logs it.
void putOwn(JrnCurCh *chek, const QByteArray &rec)
{
    if (chek->putRec(rec) < 0)
        Q_ASSERT_X(false, "Sverka", "a reconciliation record is not put");
}

void putOwnNew(JrnCurCh *chek, const QByteArray &rec)
{
    if (chek->putNewRec(rec, nullptr, true, false) < 0) {
        // getOper takes a pointer to a modifiable array, so a copy is passed to keep the const
        // record.
        QByteArray r = rec;
        SysLog::logErrT(QStringLiteral("Sverka: the record %1 is not placed").arg(jrn->getStrKop(jrn->getOper(&r))));
        Q_ASSERT_X(false, "Sverka", "a reconciliation record is not placed");
    }
}

// Outcome 0 closes the text journal's receipt as written, 1 as not written with the reason in
// text. Without a shift journal nothing happens.
void endLog(int outcome, const QString &text)
{
    if (jrnsmen)
        static_cast<void>(jrnsmen->chekEndLog(outcome, text)); // it logs a line not written; the repair's outcome stands
}

// The image of the last unconfirmed receipt of the text journal.
struct Obraz
{
    // Empty when there is no unconfirmed receipt; type and fr then mean nothing.
    QStringList lines;
    // Receipt kind, compared with chekType and with the kinds 2 to 5.
    int type = 0;
    // 0 for the main register, nonzero for the additional one.
    int fr = 0;
};

Obraz readObraz()
{
    Obraz o;
    if (jrnsmen)
        o.lines = jrnsmen->chekFromLog(&o.type, &o.fr);
    return o;
}

// Loads the image's records into the receipt; an image that converts to no
// records ends the text journal's receipt as empty.
bool loadObraz(const Obraz &o, JrnCurCh *chek)
{
    const QByteArray image = jrnsmen ? jrnsmen->chekSlToBa(o.lines) : QByteArray();
    if (image.isEmpty()) {
        endLog(1, QStringLiteral("Пустой образ чека"));
        return false;
    }
    // Clears only after the image has proved usable, so a failed load leaves the receipt's
    // previous contents alone.
    chek->clear();
    chek->putChek(image, true);
    return true;
}

// Writes a repaired receipt into the shift journal: goods posting, the spare
// copy, the journal, the text journal's end line, the log line and the
// discount system's report. False when the journal refused it: the text
// journal's receipt then ends as not written.
bool zapisChek(JrnCurCh *chek, bool main, const char *dbgTag)
{
    ifTovRpt(chek, main);
    // The copy is taken before the journal write; the discount system later works from
    // jrn->tmpChek, not from chek.
    const bool copied = jrn && jrn->chekToTmp(chek);
    if (!chek->unload()) {
        // The journal's message is fetched before endLog makes another call on the same object,
        // which might replace it.
        const QString why = jrnsmen ? jrnsmen->getLastMsg() : QString();
        endLog(1, QStringLiteral("Ошибка записи в журнал"));
        MLogSystem::instance().logWrite(QStringLiteral("%1:чек не записан в журнал. %2").arg(jrnName(), why),
                                        MLogSystem::llNone);
        return false;
    }
    endLog(0, QString());
    MLogSystem::instance().logWrite(QStringLiteral("%1:чек записан в журнал.").arg(jrnName()),
                                    MLogSystem::llNone);
    // The discount system is told only after the journal accepted the receipt and only when the
    // copy exists. A nonzero answer is logged and does not undo the write.
    if (copied && skidka) {
        const int rc = skidka->chekRpt(jrn->tmpChek);
        if (rc != 0)
            SysLog::logErrT(QStringLiteral("%1: система скидок не учла записанный чек (%2).").arg(jrnName()).arg(rc));
    } else if (!copied)
        qDebug() << dbgTag;
    return true;
}

// Needs a non-null jrn. The shift number is the last closed shift plus one, that is the current
// shift: after closed shift 41 the record carries 42. The last argument marks the register, 0 main
// and 1 additional.
QByteArray sbrosHeader(const TypeTellor &kas, bool main)
{
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    return jrn->creKasIdfRec(QStringLiteral("SBROS"), nastrterm ? nastrterm->nomKkm : QString(), kas.nom,
                             st.lastChek, tipNefisk, 0, st.date, st.time, KoefOpl(1, 0, 0, 0),
                             st.lastShift + 1, kas.name, kas.prava, main ? 0 : 1);
}

// Takes the record by value, so the caller's header stays unchanged and can serve again with
// another operation code.
QByteArray withKop(QByteArray rec, int kop)
{
    jrn->putOper(kop, &rec);
    return rec;
}

} // namespace

// Differences are absolute, so they do not tell which side is larger: 1500 against 1700 and 1700
// against 1500 both give 200. The rc of either argument is not looked at; callers must have
// checked it.
FrTypeSmenaItogi sverkaRazn(const FrTypeSmenaItogi &fi, const FrTypeSmenaItogi &ji)
{
    FrTypeSmenaItogi d;
    d.count = std::abs(fi.count - ji.count);
    d.total = std::abs(fi.total - ji.total);
    for (int i = 0; i < 4; ++i) {
        d.sums[i] = std::abs(fi.sums[i] - ji.sums[i]);
        d.counts[i] = std::abs(fi.counts[i] - ji.counts[i]);
    }
    return d;
}

void setSverkaRez(int kind, const TypeSverkaRez &rez)
{
    if (TypeSverkaRez *r = rezOf(kind))
        *r = rez;
}

void setSverkaItogi(int kind, const FrTypeSmenaItogi &fi, const FrTypeSmenaItogi &ji,
                    const FrTypeSmenaItogi &fiji)
{
    FrTypeSmenaItogi *f = nullptr;
    switch (kind) {
    case 2: f = &prdfi; break;
    case 3: f = &vprdfi; break;
    case 4: f = &pkpfi; break;
    case 5: f = &vpkpfi; break;
    // Leaving here for another kind keeps the dereferences of jiOf and fijiOf below from meeting
    // null.
    default: return;
    }
    *f = fi;
    *jiOf(kind) = ji;
    *fijiOf(kind) = fiji;
}

// Verdicts are 1 for a discrepancy, 2 for unreadable journal totals and 3 for an error from the
// register. The journal is asked first, so when it fails the register is not queried at all.
// Records are added only with write set and a document given, but verdict and totals are stored
// either way.
TypeSverkaRez sverkaOper(int kind, JrnCurCh *chek, bool write, bool main, bool *flag)
{
    const int fr = main ? 0 : 1;
    qDebug() << "sverkaOper:" << kind << write << fr;
    TypeSverkaRez rez;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    FrTypeSmenaItogi ji;
    if (!jrnItogiFor(kind, main, &ji, &rez))
        return rez;

    FrTypeSmenaItogi fi;
    if (reg) {
        fi = reg->getSmenaItogi(kind, flag);
    } else {
        // -1 stands for no register totals: the comparison is skipped, and so are the register and
        // difference records, while the journal's records are still written.
        fi.rc = -1;
    }
    FrTypeSmenaItogi d;
    if (fi.rc != -1) {
        // Leaves before setSverkaItogi, so the stored totals of this kind remain those of an
        // earlier run; only the verdict is new.
        if (fi.rc != 0) {
            rez.rc = 3;
            rez.errCode = fi.rc;
            qDebug() << "/sverkaOper rc=3:" << frErrText(fi.rc, main) << kind << write << fr << fi.rc;
            setSverkaRez(kind, rez);
            return rez;
        }
        d = sverkaRazn(fi, ji);
        // Only the overall total decides. Differences in counts or in single payment types are
        // recorded but do not change the verdict.
        if (d.total >= diffLimit) {
            rez.rc = 1;
            rez.diff = d.total;
        } else {
            rez.diff = d.total;
        }
        qDebug() << "sverkaOper rezrc:" << rez.rc << rez.diff;
    }

    ji.rc = 0;
    if (write && chek && jrn) {
        if (fi.rc != -1)
            putOwn(chek, jrn->creSum4Rec(nm(frNames, kind), fi, fr));
        putOwn(chek, jrn->creSum4Rec(nm(jrNames, kind), ji, fr));
        putOwn(chek, jrn->creInt4Rec(nm(kolNames, kind), ji, fr));
        // A difference below the limit is written down too: 40 gives no discrepancy verdict but
        // still a record.
        if (fi.rc != -1 && (rez.rc == 1 || rez.diff != 0))
            putOwn(chek, jrn->creSum4Rec(nm(raznNames, kind), d, fr));
    }
    setSverkaItogi(kind, fi, ji, d);
    setSverkaRez(kind, rez);
    qDebug() << "/sverkaOper rez.rc:" << rez.rc;
    return rez;
}

TypeSverkaRez sverkaSmen(JrnCurCh *chek, bool write, bool main)
{
    // One flag is shared by the four queries and the cash register read below, so what the
    // register object leaves in it carries over from call to call.
    bool flag = true;
    int rcs[4] = {0, 0, 0, 0};
    for (int kind = 2; kind <= 5; ++kind) {
        const TypeSverkaRez r = sverkaOper(kind, chek, write, main, &flag);
        // Stops at the first unreadable side. Kinds after it are not compared and keep their
        // earlier stored verdicts, so the globals should be used only after a result of 0 or 1.
        if (r.rc == 2 || r.rc == 3)
            return r;
        rcs[kind - 2] = r.rc;
    }
    qDebug() << "sverkaSmen 1:";
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (reg) {
        qint64 nal = 0;
        // The range test stands last, so an amount out of range is logged only when it would
        // really have been written. The reconciliation goes on without the cash record.
        if (regAmount(reg->getReg(QStringLiteral("наличных в кассе"), &flag), &nal) && chek && jrn
            && fitsInt(nal, QStringLiteral("Наличных в кассе ФР")))
            putOwnNew(chek, jrn->creSum1Rec(QStringLiteral("KASNAL"), int(nal), 0));
    }
    qDebug() << "sverkaSmen cnt:" << (chek ? chek->getRecCount() : 0);
    qDebug() << "sverkaSmen prd vprd pkp vpkp:" << rcs[0] << rcs[1] << rcs[2] << rcs[3];
    // The summary verdict is 1 if any kind differs. Its diff is not filled in; the amounts by kind
    // are in the globals.
    TypeSverkaRez rez;
    for (int rc : rcs)
        if (rc == 1)
            rez.rc = 1;
    qDebug() << (rez.rc == 1 ? "/sverkaSmen err:" : "/sverkaSmen ok:");
    return rez;
}

// Stores the journal's totals and the verdict but leaves the stored register totals and
// differences as they were, so those must not be read as results of this call.
TypeSverkaRez sverkaJrnOper(int kind, JrnCurCh *chek, bool write, bool main)
{
    const int fr = main ? 0 : 1;
    qDebug() << "sverkaJrnOper:" << kind << write << fr;
    TypeSverkaRez rez;
    FrTypeSmenaItogi ji;
    if (!jrnItogiFor(kind, main, &ji, &rez))
        return rez;
    if (write && chek && jrn) {
        putOwn(chek, jrn->creSum4Rec(nm(jrNames, kind), ji, fr));
        putOwn(chek, jrn->creInt4Rec(nm(kolNames, kind), ji, fr));
    }
    *jiOf(kind) = ji;
    setSverkaRez(kind, rez);
    qDebug() << "/sverkaJrnOper:" << rez.rc;
    return rez;
}

TypeSverkaRez sverkaJrnSmen(JrnCurCh *chek, bool write, bool main)
{
    qDebug() << "sverkaJrnSmen:" << tf(write) << tf(main);
    for (int kind = 2; kind <= 5; ++kind) {
        const TypeSverkaRez r = sverkaJrnOper(kind, chek, write, main);
        // 2 is the only failure sverkaJrnOper produces, as no register is queried.
        if (r.rc == 2)
            return r;
    }
    qDebug() << "sverkaJrnSmen 1:";
    qDebug() << "sverkaSmen cnt:" << (chek ? chek->getRecCount() : 0);
    qDebug() << "/sverkaJrnSmen ok:";
    return TypeSverkaRez();
}

bool testSmenDopFr(bool noRecs, JrnCurCh *chek, int kasNom, const QString &fio, int prava)
{
    const FrTypeSmenaItogi s = jrnItogi(2, false);
    const FrTypeSmenaItogi r = jrnItogi(3, false);
    // Totals that could not be read count as no use, so the answer is false when both reads fail,
    // just as for an unused register.
    const bool prd = s.rc == 0 && (s.count >= 1 || s.total > 0);
    const bool vprd = r.rc == 0 && (r.count >= 1 || r.total > 0);
    const bool used = prd || vprd;
    qDebug() << "testSmenDopFr:" << s.rc << s.count << s.total << r.rc << r.count << r.total << used;
    if (used && !noRecs && chek && jrn) {
        // Whatever the receipt held is dropped here. The document is then built in order: header,
        // sales totals, return totals, and the header again under the closing operation code.
        chek->clear();
        const QByteArray head = jrn->creKasIdfRec(
            QStringLiteral("SVERKAN"), nastrterm ? nastrterm->nomKkm : QString(), kasNom, 0, tipNefisk, 0,
            lastFrStat.date, lastFrStat.time, KoefOpl(1, 0, 0, 0), 0, fio, prava, 1);
        putOwnNew(chek, head);
        FrTypeSmenaItogi s0 = s, r0 = r;
        // Just one of the two reads has to succeed to get here, so the copies have rc cleared and
        // both records are made as ordinary totals.
        s0.rc = r0.rc = 0;
        putOwn(chek, jrn->creSum4Rec(QStringLiteral("PRDJR"), s0, 1));
        putOwn(chek, jrn->creSum4Rec(QStringLiteral("VPRDJR"), r0, 1));
        putOwnNew(chek, withKop(head, jrn->kopSVERKA));
        // The answer is the register's use; a document not written is the
        // journal's failure, told in the error log (the receipt keeps it).
        if (!chek->unload())
            SysLog::logErrT(QStringLiteral("Итоги доп. ФР не записаны в журнал смены. %1")
                                .arg(jrnsmen ? jrnsmen->getLastMsg() : QString()));
    }
    return used;
}

void tovRptErrLog(int rc, bool notFound, int chekNom, const QDate &date, const QTime &time)
{
    // notFound alone is enough for a message even though rc reports success.
    if (rc == 0 && !notFound)
        return;
    const QString d = date.toString(QStringLiteral("dd-MM-yyyy"));
    const QString t = time.toString(QStringLiteral("hh:mm"));
    const QString a = QStringLiteral("Ошибка сортировки чека. Чек %1, дата %2, время %3.").arg(chekNom).arg(d, t);
    const QString b = QStringLiteral("Ошибка списания остатков. Чек %1, дата %2, время %3.").arg(chekNom).arg(d, t);
    const QString c = QStringLiteral("Ошибка товарного отчёта. Чек %1, дата %2, время %3.").arg(chekNom).arg(d, t);
    const QString see = QStringLiteral(" См. протокол.");
    if (rc == 0) {
        SysLog::logErrT(b + QStringLiteral(" Товар в чеке отсутствует в справочнике товаров."));
        return;
    }
    // 1 is compared as a whole value, while 2 and 4 are bits that may come together: 6 logs both
    // the stock line and the goods report line.
    if (rc == 1) {
        SysLog::logErrT(a);
        return;
    }
    if (rc & 2)
        SysLog::logErrT(b + see);
    if (rc & 4)
        SysLog::logErrT(c + see);
}

void ifTovRpt(JrnCurCh *chek, bool main)
{
    const bool ost = nastrterm && nastrterm->uchetOst();
    // Either switch is enough: the goods report or stock accounting. With both off, or without a
    // receipt or goods directory, nothing is posted.
    if (!chek || !spravtov || !(spravtov->tovRpt || ost))
        return;
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    QByteArray recs = chek->chekToTovRpt(nullptr);
    bool notFound = false;
    const int rc = spravtov->addChekTovRpt(&recs, ost, chek->chekType, nastrterm && nastrterm->ostPriVzv(),
                                           &notFound);
    // The receipt number and time in the message come from the last status of the chosen register,
    // not from the receipt.
    tovRptErrLog(rc, notFound, st.lastChek, st.date, st.time);
}

// An operation code of 0 marks an absent record, which lets the caller tell it from takings of
// zero through present.
qint64 getViruchka(const TypeSverkaSum4 &sum, bool *present)
{
    const bool is = sum.kop != 0;
    if (present)
        *present = is;
    return is ? sum.nal + sum.opl2 + sum.opl3 + sum.opl4 : 0;
}

int getFrOprSumOpl(int kind, int nopl, int *summa, bool main, bool *flag)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 1;
    const FrTypeSmenaItogi it = reg->getSmenaItogi(kind, flag);
    if (it.rc != 0)
        return it.rc;
    // Payment numbers start at 1 and the array at 0, so payment 2 reads sums[1]. A number outside
    // 1 to 4 yields 0 with a success code.
    const qint64 v = (nopl >= 1 && nopl <= 4) ? it.sums[nopl - 1] : 0;
    if (!fitsInt(v, QStringLiteral("Итог смены ФР")))
        return rcSumOutOfRange;
    if (summa)
        *summa = int(v);
    return 0;
}

// Payment 1 is answered with the cash now in the drawer, read directly; the others are worked out
// from the shift totals. On any nonzero code summa is left untouched, and 1 means there is no such
// register.
int getFrSumOpl(int nopl, int *summa, bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 1;
    bool flag = true;
    if (nopl == 1) {
        qint64 nal = 0;
        // The result is ignored on purpose of the initial value: a register value that refers to
        // nothing leaves nal at 0, and 0 is answered.
        regAmount(reg->getReg(QStringLiteral("наличных в кассе"), &flag), &nal);
        if (!fitsInt(nal, QStringLiteral("Наличных в кассе ФР")))
            return rcSumOutOfRange;
        if (summa)
            *summa = int(nal);
        return 0;
    }
    int prd = 0, pkp = 0, vprd = 0, vpkp = 0;
    const struct {
        int kind;
        int *sum;
    } steps[] = {{2, &prd}, {4, &pkp}, {3, &vprd}, {5, &vpkp}};
    for (const auto &s : steps) {
        const int rc = getFrOprSumOpl(s.kind, nopl, s.sum, main, &flag);
        if (rc != 0)
            return rc;
    }
    // Money in less money out: sales and purchase returns add, purchases and sale returns
    // subtract. With 500, 20, 100 and 50 the net is 370. Widening the first operand makes the
    // whole sum 64-bit, so it cannot overflow before the range test.
    const qint64 net = qint64(prd) + vpkp - pkp - vprd;
    if (!fitsInt(net, QStringLiteral("Итог смены ФР")))
        return rcSumOutOfRange;
    if (summa)
        *summa = int(net);
    return 0;
}

// Answers 0 when the totals agree, 1 when the receipt was written into the journal and 2 when it
// was not. The cheap checks of register, type and sum come before the register is queried, and
// each one that fails closes the text journal's receipt with its reason.
int korrJrnPovtOtm(JrnCurCh *chekRest, JrnCurCh *chekCur, bool main)
{
    const Obraz o = readObraz();
    qDebug() << "korrJrnPovtOtm:" << o.lines.size() << o.type << o.fr << tf(main);
    if (o.lines.isEmpty() || !chekRest || !chekCur)
        return 2;
    // True when the image belongs to the other register: fr 1 with main true, or fr 0 with main
    // false.
    if ((o.fr != 0) == main) {
        endLog(1, QStringLiteral("Не тот ФР"));
        return 2;
    }
    if (chekCur->chekType != o.type) {
        endLog(1, QStringLiteral("Не тот тип чека"));
        return 2;
    }
    if (!loadObraz(o, chekRest))
        return 2;
    qDebug() << "korrJrnPovtOtm itog:" << chekRest->itog << chekCur->itog;
    if (chekRest->itog != chekCur->itog) {
        endLog(1, QStringLiteral("Не тот итог чека"));
        return 2;
    }
    bool flag = true;
    // No document and no writing: only the verdict and difference of this one kind are wanted. The
    // globals are updated all the same.
    const TypeSverkaRez r = sverkaOper(o.type, nullptr, false, main, &flag);
    // The totals could not be obtained, so nothing is decided and the text journal's receipt is
    // left open.
    if (r.rc > 1)
        return 2;
    if (r.rc == 0) {
        endLog(1, QStringLiteral("Нет расхождений"));
        return 0;
    }
    // The receipt is taken for the missing one only if its sum explains the whole difference:
    // 25000 against a difference of 25000 is written, against 30000 it is refused.
    if (chekCur->itog == r.diff)
        return zapisChek(chekRest, main, "korrJrnPovtOtm chekToTmp err:") ? 1 : 2;
    endLog(1, QStringLiteral("Несовпадение итога чека и расхождения"));
    return 2;
}

// Reconciles the whole shift and then treats each kind that differs. 0 means the reconciliation
// was carried out, not that the totals agreed; otherwise the code is that of the unreadable side
// or of the document that could not be written.
int korrJrnOtkr(JrnCurCh *chekRest, JrnCurCh *chekDoc, const TypeTellor &kas, bool write, bool main)
{
    if (!chekRest || !chekDoc || !jrn)
        return 2;
    Obraz o = readObraz();
    // An image of the other register counts as not found and is left unclosed, so that register's
    // own run can still use it.
    const bool found = !o.lines.isEmpty() && (o.fr != 0) != main;
    qDebug() << "korrJrnOtkr:" << tf(found) << o.type << tf(write) << tf(main);
    if (found && !loadObraz(o, chekRest))
        return 2;
    QByteArray sbros;
    if (write) {
        sbros = sbrosHeader(kas, main);
        chekDoc->clear();
        putOwn(chekDoc, withKop(sbros, jrn->kopXZSERR));
    }
    const TypeSverkaRez r = sverkaSmen(chekDoc, write, main);
    if (write) {
        // After a register error the document ends with the plain header record; otherwise it ends
        // with the reconciliation operation code. The header is reused, which works because
        // withKop changes only its copy.
        putOwn(chekDoc, r.rc == 3 ? sbros : withKop(sbros, jrn->kopSVERKAN));
        if (!chekDoc->unload()) {
            // the reconciliation document is not in the journal: no repair after it
            SysLog::logErrT(QStringLiteral("Документ сверки не записан в журнал смены. %1")
                                .arg(jrnsmen ? jrnsmen->getLastMsg() : QString()));
            return rcNoJrn;
        }
    }
    if (r.rc > 1)
        return r.rc;
    if (r.rc == 0) {
        if (found)
            endLog(1, QStringLiteral("Нет расхождений"));
        return 0;
    }
    for (int kind = 2; kind <= 5; ++kind) {
        // These verdicts and differences were stored by the sverkaSmen call above, so no other
        // reconciliation may run in between.
        if (rezOf(kind)->rc == 1)
            testRash(chekRest, !found, o.type, kind, *fijiOf(kind), nm(korrNames, kind), main);
    }
    return 0;
}

// Without an image the difference itself goes into the shift journal as a correction record named
// korrName. With an image the receipt is written instead, provided its type is the kind that
// differs.
void testRash(JrnCurCh *chek, bool noImage, int logType, int kind, const FrTypeSmenaItogi &diff,
              const QString &korrName, bool main)
{
    qDebug() << "testRash:" << tf(noImage) << logType << kind << diff.total << korrName << tf(main);
    if (noImage) {
        if (!jrn || !jrnsmen || !jrnsmen->putRec(jrn->creSum4Rec(korrName, diff, main ? 0 : 1))) {
            endLog(1, QStringLiteral("Ошибка записи в журнал"));
            MLogSystem::instance().logWrite(QStringLiteral("%1:коррекция %2 не записана в журнал. %3")
                                                .arg(jrnName(), korrName, jrnsmen ? jrnsmen->getLastMsg() : QString()),
                                            MLogSystem::llNone);
            return;
        }
        endLog(0, QString());
        return;
    }
    if (!chek)
        return;
    // Kept for the log line below, because the receipt's total is about to be replaced.
    const int summaChek = chek->itog;
    if (!fitsInt(diff.total, QStringLiteral("Расхождение с ФР"))) {
        endLog(1, QStringLiteral("Расхождение вне допустимого диапазона"));
        return;
    }
    // The receipt takes the discrepancy as its total, so what is written closes the gap for this
    // kind.
    chek->itog = int(diff.total);
    // A discrepancy in another kind cannot come from this receipt: an image of type 2 does not
    // settle a difference in kind 3, and the refusal is logged with both sums.
    if (logType == kind && chek->itog != 0) {
        static_cast<void>(zapisChek(chek, main, "testRash chekToTmp err:")); // a refusal ends the text journal's receipt
        return;
    }
    endLog(1, QStringLiteral("Несовпадение сумм"));
    MLogSystem::instance().logWrite(
        QStringLiteral("%1:чек не записан в журнал. Сумма чека = %2, расхождение = %3")
            .arg(jrnName(), TabDsr::int64ToStr(summaChek, BinFldDsr::SUMMA, QString()),
                 TabDsr::int64ToStr(diff.total, BinFldDsr::SUMMA, QString())),
        MLogSystem::llNone);
}
