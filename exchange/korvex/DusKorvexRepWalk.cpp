// The Korvex unload lines of whole receipts, shift journals, the current
// shift and the marks of a shift.

#include "exchange/korvex/DusKorvexRep.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "exchange/DusEgais.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// A code of 0 never matches. A kop left at 0 would otherwise pair with a record or a discount type
// that is also 0.
bool is(int op, int kop)
{
    return op != 0 && op == kop;
}

QString fldText(QByteArray &rec, const char *name)
{
    BinFldDsr *f = jrn ? jrn->jrnOprFld(jrn->getOper(&rec), QString::fromUtf8(name)) : nullptr;
    return f ? TabDsr::reprFromRec(&rec, f, QString()).trimmed() : QString();
}

QString money(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

// Unlike the function of the same name in DusKorvexRepFmt.cpp, this one drops the minus in both
// cases: "-5.00" with on false gives "5.00".
QString neg(QString v, bool on)
{
    if (v.startsWith(QLatin1Char('-')))
        v.remove(0, 1);
    return on ? QStringLiteral("-") + v : v;
}

qint64 sum4(const TypeSum4 &s)
{
    return s.nal + s.opl2 + s.opl3 + s.opl4;
}

const QList<int> &jrnTypes()
{
    // The receipt types asked for in closed shifts. curTypes leaves out the last five. Types 14
    // and 51, which putOneChek also handles, are in neither list, so they are not requested when a
    // journal is walked.
    static const QList<int> t{2, 3, 12, 13, 10, 7, 8, 24, 25, 42, 40, 41};
    return t;
}

const QList<int> &curTypes()
{
    static const QList<int> t{2, 3, 12, 13, 10, 7, 8};
    return t;
}

} // namespace

int DusKorvexRep::nextReportNo(int reportNo)
{
    // Keeps the number in 1..32767: 5 gives 6, 32767 gives 1, and a negative number also gives 1.
    return reportNo >= 32767 || reportNo < 0 ? 1 : reportNo + 1;
}

QString DusKorvexRep::header(int reportNo)
{
    bool ok = false;
    int desk = nastrterm ? nastrterm->nomKkm.trimmed().toInt(&ok) : 0;
    if (!ok)
        desk = 1;
    return QStringLiteral("#\r\n%1\r\n%2\r\n").arg(desk).arg(reportNo);
}

void DusKorvexRep::storeReportNo(int reportNo)
{
    if (!pduskorvex)
        return;
    pduskorvex->reportNo = reportNo;
    // On the disk before the number heads a report: a power cut after that
    // never gives it to another one. Not written, it is kept in memory for
    // this run; the next start reads the old number.
    if (fileKesh && !pduskorvex->obmFn.isEmpty()
        && !fileKesh->setIntToFileDurably(pduskorvex->obmFn, 0, QStringLiteral("номер отчёта"), reportNo))
        pduskorvex->lastMsg(1, QStringLiteral("Не записан номер отчёта в <%1>.").arg(pduskorvex->obmFn));
}

void DusKorvexRep::lastMsg(int err, const QString &text)
{
    // The text is kept for getLastMsg in every case, but it reaches the log only when the trace
    // flag is set.
    fLastMsg = noDusName ? text : QStringLiteral("Tellor Korvex. ") + text;
    if (!fDbg)
        return;
    if (err)
        SysLog::logErrT(fLastMsg);
    else
        SysLog::logText(fLastMsg);
}

void DusKorvexRep::putOneChek(QByteArray *chek, int type, qint64 *n)
{
    if (!jrn || !chek || chek->size() < jrn->recLen || type == 0)
        return;
    if (fDbg)
        jrn->dbgPrintChek(chek);
    // Fills ownChek with this receipt. The goods, cancelled and report branches read totals, card
    // and marks from it, so they write nothing when it is missing; the other branches work on the
    // raw bytes and do not need it.
    const auto load = [this, chek] {
        if (!ownChek)
            return false;
        ownChek->clear();
        ownChek->putChek(*chek, false);
        ownChek->tovReport();
        return true;
    };
    switch (type) {
    case 2:
    case 3:
    case 51:
        if (load())
            putRptTovChek(chek, n, type);
        break;
    case 12:
    case 13:
        if (load()) {
            // Has to follow load and precede putRptXZOtch, which reads sverka and kasNal of
            // ownChek. zNom and zIdx are set here because that method may look the shift up by
            // them.
            ownChek->xzsReport();
            QByteArray r = chek->left(jrn->recLen);
            zNom = static_cast<int>(TabDsr::int64FromRec(&r, jrn->kiZNom));
            zIdx = 0;
            putRptXZOtch(chek, n, type);
        }
        break;
    case 7:
    case 8:
        putRptVnViOtch(chek, n, type);
        break;
    case 10: {
        QByteArray r = chek->left(jrn->recLen);
        // A cancelled receipt still carries its former type in the opening record. That type, 2 or
        // 3, is passed on in place of 10, because the signs of the lines depend on it; any other
        // type is skipped.
        const int otm = jrn->getChekType(r);
        if ((otm == 2 || otm == 3) && load())
            putRptOtmChek(chek, n, otm);
        break;
    }
    case 14:
        putRptAvtKasOtch(chek, n, type);
        break;
    case 24:
        putRptServChek(chek, n, type);
        break;
    case 25:
        putRptNalChek(chek, n, type);
        break;
    case 40:
    case 41:
        putRptKegChek(chek, n, type);
        break;
    case 42:
        putRegSotrChek(chek, n, type);
        break;
    default:
        break;
    }
}

void DusKorvexRep::putRptTovChek(QByteArray *chek, qint64 *n, int type)
{
    Jrn &j = *jrn;
    QByteArray head = chek->left(j.recLen);
    // A type 51 receipt always keeps the record's number; the other types may show the fiscal
    // document number instead.
    if (type == 51)
        setOtmConstPart(head, 0);
    else
        setConstPart(head, ownChek->fdNom);
    ownChek->okrDoRubToTovs();
    const bool card = !ownChek->dkRec.isEmpty();
    // Without the link object the mark lines fall back to the kinds 160 and 260.
    const int egaisKind = pduskorvex ? pduskorvex->egaisMarkType : 160;
    const int markKind = pduskorvex ? pduskorvex->markType : 260;
    DusEgais *const desk = DusEgais::current();
    // Without this a receipt with no ITOG record would close with the total of the receipt before
    // it.
    sItog.clear();
    const int cnt = ownChek->getRecCount();
    int kind = 0;
    QString tail;
    // the tail first, then the line with the kind its builder gave
    const auto put = [&](const QString &t) { constPart(n, kind, t); };
    // Record 0 is the opening one and went into the constant part. The index can also move inside
    // the body, when a unit record is used up together with its goods line.
    for (int i = 1; i < cnt; ++i) {
        QByteArray r = ownChek->getRec(i);
        const int op = j.getOper(&r);
        if (is(op, j.kopTOV) || is(op, j.kopSTRTOVINF)) {
            const bool tov = is(op, j.kopTOV);
            // Both marks are fetched while i still points at the goods record; further down i may
            // step over the unit record.
            const QString egais = desk ? desk->egaisMarka(ownChek, i) : QString();
            const QString ktn = pktnprd ? pktnprd->getKtnMarka(ownChek, i, nullptr) : QString();
            // Sets the flag and the bonus amount of line i, which are read next. rptSkdTovRec asks
            // ownChek for the bonus again, so no other line may be examined before it is called.
            ownChek->examineLine(i);
            const bool kra = tov && ownChek->getFlagKRA();
            const int bon = ownChek->getSumSKDBONTOV();
            QByteArray next = i + 1 < cnt ? ownChek->getRec(i + 1) : QByteArray();
            int nextOp = next.isEmpty() ? 0 : j.getOper(&next);
            put(rptTovRec(r, &kind, type, kra));
            if (is(nextOp, j.kopEDIZMTOV)) {
                put(rptEdIsmRec(next, &kind));
                // The unit record is used up here, otherwise the loop would meet it again. next
                // and nextOp then move on to the record after it.
                ++i;
                next = i + 1 < cnt ? ownChek->getRec(i + 1) : QByteArray();
                nextOp = next.isEmpty() ? 0 : j.getOper(&next);
                // a unit line stands for the position: no seller line after it
                if (is(nextOp, j.kopPDCPOS))
                    nextOp = 0;
            }
            if (!egais.isEmpty())
                put(rptTovMarka(egais, &kind, lastBarcode, egaisKind));
            if (!ktn.isEmpty())
                put(rptTovMarka(ktn, &kind, lastBarcode, markKind));
            if (!tov) {
                // A kopSTRTOVINF record gives two lines, the goods line and the one that offsets
                // it. With a record sum of 100.00 a sale gets 100.00 and then -100.00. Discounts
                // and the seller are skipped for it.
                put(rptStrTovRec(r, &kind, type));
                continue;
            }
            if (is(nextOp, j.kopPDCPOS))
                put(rptPdcPos(next, &kind, QString::number(j.getOtdel(&r))));
            // A journal without this field gives type 0, which is() never matches, so only a bonus
            // amount can then bring a discount line.
            const int tip = j.tovSkdTip ? TabDsr::intFromRec(&r, j.tovSkdTip) : 0;
            if (is(tip, j.kopNBKTOV) || is(tip, j.kopNBKPITOV))
                put(rptNbkTovRec(r, &kind, type));
            if (is(tip, j.kopSKDTOV) || is(tip, j.kopSKDPITOV) || bon > 0)
                put(rptSkdTovRec(r, &kind, type));
            // With a card each goods line gets one line of kind 70, with or without a discount;
            // the discount type decides where the percent comes from.
            if (card) {
                if (is(tip, j.kopSKDPITOV))
                    put(rptDkTovRec(r, &kind, type));
                else
                    put(rptBonTovRec(r, &kind, type));
            }
        } else if (is(op, j.kopSKDPI)) {
            if (card)
                put(rptDkPiRec(r, &kind, type));
        } else if (is(op, j.kopPDCCHK)) {
            put(rptPdcChek(r, &kind));
        } else if (pduskorvex && is(op, pduskorvex->kopOtmPdrk)) {
            put(rptOtmPdrkRec(r, &kind));
        } else if (is(op, j.kopCHEKKON)) {
            // sItog comes from the ITOG record, which therefore has to stand before the closing
            // record in the receipt. In a return both lines are negative.
            constPart(n, 54, QStringLiteral(";%1;;;%2;").arg(sFr, neg(sItog, type == 3)));
            constPart(n, 55, QStringLiteral(";;;;%1;").arg(neg(sItog, type == 3)));
        } else if (is(op, j.kopSUPOTMKON)) {
            // A receipt ended this way gets three lines: 54 and 58 with the ITOG total as it
            // stands, then 56 with the total of ownChek made negative.
            constPart(n, 54, QStringLiteral(";%1;;;%2;").arg(sFr, sItog));
            constPart(n, 58, QStringLiteral(";;;;%1;").arg(sItog));
            constPart(n, 56, QStringLiteral(";;;;%1;").arg(neg(money(ownChek->itog), true)));
        } else if (is(op, j.kopITOG)) {
            sItog = fldText(r, "сумма");
        } else if (is(op, j.kopNAL) || is(op, j.kopOPL2) || is(op, j.kopOPLBON) || is(op, j.kopOPL4)) {
            tail = rptOplRec(r, &kind, type);
            // A payment that rptOplRec does not know gives an empty tail and uses no line number.
            if (!tail.isEmpty())
                put(tail);
        } else if (is(op, j.kopDOSTNOM)) {
            put(rptDostNom(r, &kind));
        } else if (is(op, j.kopSTRDOST)) {
            put(rptStrDostNom(r, &kind));
        }
    }
}

void DusKorvexRep::putRptOtmChek(QByteArray *chek, qint64 *n, int type)
{
    Jrn &j = *jrn;
    const int cnt = ownChek->getRecCount();
    bool any = false;
    // Looks for a goods line first, so a cancelled receipt without goods writes nothing and uses
    // no line numbers.
    for (int i = 1; i < cnt && !any; ++i) {
        QByteArray r = ownChek->getRec(i);
        const int op = j.getOper(&r);
        any = is(op, j.kopTOV) || is(op, j.kopSTRTOVINF);
    }
    if (!any)
        return;
    setOtmConstPart(chek->left(j.recLen), 0);
    int kind = 0;
    const auto put = [&](const QString &t) { constPart(n, kind, t); };
    for (int i = 1; i < cnt; ++i) {
        QByteArray r = ownChek->getRec(i);
        const int op = j.getOper(&r);
        if (is(op, j.kopTOV) || is(op, j.kopSTRTOVINF)) {
            // kra is passed as false, so a cancelled line keeps the department of its record.
            put(rptTovRec(r, &kind, type, false));
            QByteArray next = i + 1 < cnt ? ownChek->getRec(i + 1) : QByteArray();
            if (!next.isEmpty() && is(j.getOper(&next), j.kopEDIZMTOV)) {
                put(rptEdIsmRec(next, &kind));
                // Steps over the unit record just written; r still holds the goods record for the
                // cancelling line below.
                ++i;
            }
            if (is(op, j.kopSTRTOVINF))
                put(rptStrTovRec(r, &kind, type));
        } else if (is(op, j.kopOTMKON) || is(op, j.kopSUPOTMKON)) {
            // The sign undoes the receipt: cancelling a sale gives a negative total, cancelling a
            // return a positive one.
            constPart(n, 56, QStringLiteral(";;;;%1;").arg(neg(money(ownChek->itog), type != 3)));
        }
    }
}

void DusKorvexRep::putRptXZOtch(QByteArray *chek, qint64 *n, int type)
{
    Jrn &j = *jrn;
    const int cnt = j.recLen > 0 ? chek->size() / j.recLen : 0;
    if (cnt == 0)
        return;
    // The date, time and register come from the last record of the report, whereas the shift
    // number further down is read from the first.
    setConstPart(chek->mid((cnt - 1) * j.recLen, j.recLen), ownChek->fdNom);
    const TypeSum4 *s = ownChek->sverka;
    // Entries 0 and 6 add to the revenue, 2 and 4 take away from it. With sums of 1000, 200, 100
    // and 50 for entries 0, 2, 4 and 6 the result is 1000 - 200 - 100 + 50 = 750.
    qint64 rev = sum4(s[0]) - sum4(s[2]) - sum4(s[4]) + sum4(s[6]);
    // A zero result makes the odd entries 1, 3, 5 and 7 count instead, with the same signs.
    if (rev == 0)
        rev = sum4(s[1]) - sum4(s[3]) - sum4(s[5]) + sum4(s[7]);
    qint64 cash = ownChek->kasNal;
    // A negative kasNal is treated as not known. Type 12 then shows the revenue, type 13 asks the
    // shift totals, and if these cannot be had the cash is 0.
    if (cash < 0) {
        if (type == 12) {
            cash = rev;
        } else if (jrnsmen && jrnsmen->itgReport(ParaZI(zNom, zIdx), sFr != QStringLiteral("1")) == 0) {
            // the drawer and revenue of the report's own register (sFr "1" the additional one)
            cash = jrnsmen->itgKasNal;
            // The revenue worked out above is kept if at least one entry has a nonzero kop, even
            // when it came to 0; only with none filled is it replaced by the net total of the
            // shift.
            bool anySverka = false;
            for (int k = 0; k < 8; ++k)
                anySverka = anySverka || s[k].kop != 0;
            if (!anySverka)
                rev = jrnsmen->itgNetto;
        } else {
            cash = 0;
        }
    }
    const QString fr = sFr == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1");
    QByteArray head = chek->left(j.recLen);
    const QString z = QString::number(j.kiZNom ? TabDsr::int64FromRec(&head, j.kiZNom) : zNom);
    constPart(n, type == 12 ? 60 : 61, QStringLiteral("%1;%2;%3;;%4;").arg(z, fr, money(cash), money(rev)));
}

void DusKorvexRep::putRegSotrChek(QByteArray *chek, qint64 *n, int type)
{
    Q_UNUSED(type);
    Jrn &j = *jrn;
    setConstPart(chek->left(j.recLen), -1);
    int kind = 0;
    for (int i = j.recLen; i + j.recLen <= chek->size(); i += j.recLen) {
        QByteArray r = chek->mid(i, j.recLen);
        // Other records are passed over, so a receipt without a kopREGSOTR record writes nothing.
        // The kind is a literal because kind is set during the same call.
        if (is(j.getOper(&r), j.kopREGSOTR))
            constPart(n, 92, rptRegSotr(r, &kind));
    }
}

void DusKorvexRep::putRptKegChek(QByteArray *chek, qint64 *n, int type)
{
    Jrn &j = *jrn;
    setConstPart(chek->left(j.recLen), -1);
    // The loop only collects these values, a later record replacing an earlier one, and a single
    // line is written at the end. What the receipt does not hold stays empty, and accepted stays
    // "0".
    QString kod, bar, rest, inn, kpp, srok, marka, accepted = QStringLiteral("0");
    for (int i = j.recLen; i + j.recLen <= chek->size(); i += j.recLen) {
        QByteArray r = chek->mid(i, j.recLen);
        const int op = j.getOper(&r);
        if (is(op, j.kopTOV)) {
            kod = j.getReprFromJrnTov(r, QStringLiteral("код")).trimmed();
            bar = j.getReprFromJrnTov(r, QStringLiteral("штрихкод")).trimmed();
        } else if (is(op, j.kopKEGOPRADD) || is(op, j.kopKEGOPRDEL)) {
            rest = j.kegOstatok ? TabDsr::reprFromRec(&r, j.kegOstatok, QString()).trimmed() : QString();
            const QString d = j.kegSrok ? TabDsr::reprFromRec(&r, j.kegSrok, QString()).trimmed() : QString();
            // Two date forms are tried. "05-03-26" is read as 1926 and moved to 2026, then written
            // as "2026-03-05" for kopKEGOPRADD and as "05.03.2026" for kopKEGOPRDEL. A text that
            // fits neither form is passed on as it is.
            QDate date = QDate::fromString(d, QStringLiteral("dd-MM-yy"));
            if (date.isValid() && date.year() < 2000)
                date = date.addYears(100);
            if (!date.isValid())
                date = QDate::fromString(d, QStringLiteral("dd.MM.yy")).addYears(100);
            srok = !date.isValid() ? d
                   : is(op, j.kopKEGOPRADD) ? date.toString(QStringLiteral("yyyy-MM-dd"))
                                            : date.toString(QStringLiteral("dd.MM.yyyy"));
        } else if (is(op, j.kopREKVORG)) {
            inn = j.roInn ? TabDsr::reprFromRec(&r, j.roInn, QString()).trimmed() : QString();
            kpp = j.roKpp ? TabDsr::reprFromRec(&r, j.roKpp, QString()).trimmed() : QString();
        } else if (is(op, j.kopTOVKTN)) {
            marka = fldText(r, "текст");
        } else if (is(op, j.kopKEGADDDOC)) {
            // "1" needs both the field and a code of 0 in it; a journal without the field gives
            // "0".
            accepted = j.kadKod && TabDsr::int64FromRec(&r, j.kadKod) == 0 ? QStringLiteral("1") : QStringLiteral("0");
        }
    }
    // Type 40 gives kind 321 with "1" in the second field, type 41 gives 320 with "0". The line is
    // written even if no record was recognised.
    constPart(n, type == 40 ? 321 : 320,
              QStringLiteral("%1;%2;0.00;%3;0.00;%4;%5;%6;%7;%8;%9;")
                  .arg(kod, type == 40 ? QStringLiteral("1") : QStringLiteral("0"), rest, bar, inn, kpp, srok, accepted,
                       marka));
}

void DusKorvexRep::putRptTovChekMarki(QByteArray *chek, int type)
{
    Jrn &j = *jrn;
    // Reads the document number and the marks from ownChek, so the caller has to load the receipt
    // first, as walk does.
    setConstPart(chek->left(j.recLen), ownChek->fdNom);
    DusEgais *const desk = DusEgais::current();
    const int cnt = ownChek->getRecCount();
    for (int i = 1; i < cnt; ++i) {
        QByteArray r = ownChek->getRec(i);
        // Cancelled positions have another operation code and are passed over, so their marks are
        // not listed.
        if (!is(j.getOper(&r), j.kopTOV))
            continue;
        const QString egais = desk ? desk->egaisMarka(ownChek, i) : QString();
        if (!egais.isEmpty())
            rptAlkMarka(egais, j.getReprFromJrnTov(r, QStringLiteral("код")).trimmed(), type == 3);
    }
}

// Walks the receipts of a journal held in memory: every receipt of the
// wanted types is written (only those of range when one is given); a reader
// error stops the walk with the message.
QString DusKorvexRep::walk(QByteArray *jrnRecs, qint64 first, int *err, const QList<int> &types, const QString &what,
                           bool marks, const ParaZI *range)
{
    chekNom = -1;
    *err = 0;
    QString saved;
    // The text being built is put aside and restored at the end, so a walk neither adds to nor
    // loses what was in out before the call.
    saved.swap(out);
    qint64 n = first;
    int pos = 0;
    QList<int> kinds = types;
    while (jrnsmen && jrn && jrnRecs) {
        int kind = 0, e = 0;
        // nextChek moves pos on, so the starting place is kept for the error message.
        const int at = pos;
        QByteArray *doc = jrnsmen->nextChek(jrnRecs, &pos, &kind, &e, &kinds);
        // The lines of the receipts before the error are still returned. A caller that wants a
        // whole journal or nothing has to test err, as creStrJrnRpt and creStrXrpt do.
        if (e != 0) {
            lastMsg(1, tr("%1, строка <%2>, тип чека  <%3>, ошибка <%4>.").arg(what).arg(at).arg(kind).arg(e));
            *err = e;
            delete doc;
            break;
        }
        if (!doc || doc->isEmpty()) {
            delete doc;
            break;
        }
        // Here z is the lowest and i the highest receipt number, both included: (5, 8) takes
        // receipts 5 to 8. Receipts outside it use no line numbers.
        if (range) {
            QByteArray r = doc->left(jrn->recLen);
            const int nom = jrn->getChekNom(r);
            if (nom < range->z || nom > range->i) {
                delete doc;
                continue;
            }
        }
        if (marks) {
            // The type list lets reports and cancelled receipts through as well, but marks are
            // taken from sales and returns only.
            if ((kind == 2 || kind == 3) && ownChek) {
                ownChek->clear();
                ownChek->putChek(*doc, false);
                ownChek->tovReport();
                putRptTovChekMarki(doc, kind);
            }
        } else {
            putOneChek(doc, kind, &n);
        }
        // walk owns each receipt that nextChek hands out, so every way out of the loop body,
        // continue and break included, has to delete it.
        delete doc;
    }
    QString res;
    res.swap(out);
    out.swap(saved);
    return res;
}

QString DusKorvexRep::creStrChekRpt(QByteArray *jrnRecs, qint64 first, int *err)
{
    return walk(jrnRecs, first, err, jrnTypes(), tr("Выгрузка журнала смены"), false, nullptr);
}

QString DusKorvexRep::putSmenJrnFrpt(QByteArray *jrnRecs, bool withNo, qint64 first, int *reportNo, int *err)
{
    QString head;
    // The new number is stored before the journal is walked, so it stays used even if the walk
    // ends in an error.
    if (withNo && reportNo) {
        *reportNo = nextReportNo(*reportNo);
        storeReportNo(*reportNo);
        head = header(*reportNo);
    }
    return head + creStrChekRpt(jrnRecs, first, err);
}

QString DusKorvexRep::putSmenJrnFrptMarki(QByteArray *jrnRecs, int *err)
{
    return walk(jrnRecs, 0, err, curTypes(), tr("Выгрузка марок журнала смены"), true, nullptr);
}

QString DusKorvexRep::putChekJrnLoc(QByteArray *jrnRecs, const ParaZI &range, bool withNo, int *reportNo, int *err)
{
    QString head;
    if (withNo && reportNo) {
        *reportNo = nextReportNo(*reportNo);
        storeReportNo(*reportNo);
        head = header(*reportNo);
    }
    // The first line number is derived from the range: receipts 5 to 8 start at 8 * 1000000 + 5 *
    // 10000 = 8050000. The casts come before the multiplication because an upper number of 3000
    // already goes past 32 bits.
    const qint64 first = qint64(range.i) * 1000000 + qint64(range.z) * 10000;
    return head + walk(jrnRecs, first, err, curTypes(), tr("Выгрузка журнала текущей смены"), false, &range);
}

QString DusKorvexRep::creStrJrnRpt(const QList<ParaZI> &jrns, QList<ParaZI> *done, int *reportNo, int *err)
{
    *err = 0;
    // Leaves before a report number is taken, so an empty request does not use one up.
    if (jrns.isEmpty())
        return QString();
    *reportNo = nextReportNo(*reportNo);
    storeReportNo(*reportNo);
    QString res = header(*reportNo);
    for (int k = 0; k < jrns.size(); ++k) {
        const ParaZI zi = jrns.at(k);
        QByteArray *recs = jrnsmen ? jrnsmen->readJrn(zi) : nullptr;
        // A journal that cannot be opened does not stop the unload: its entry in done becomes (-1,
        // 0) and the next one is tried. done is matched by position, so it has to follow the order
        // of jrns.
        if (!recs) {
            lastMsg(1, tr("Выгрузка журнала смены, не открыт журнал смены %1, индекс %2.").arg(zi.z).arg(zi.i));
            if (done && k < done->size())
                (*done)[k] = ParaZI(-1, 0);
            continue;
        }
        int e = 0;
        // Each journal starts at its own number: index 2 and shift 15 give 2 * 1000000 + 15 *
        // 10000 = 2150000. Neighbouring shift numbers are thus 10000 lines apart.
        const QString lines = creStrChekRpt(recs, qint64(zi.i) * 1000000 + qint64(zi.z) * 10000, &e);
        delete recs;
        *err = e;
        // The lines read before the error are dropped, so the text never holds part of a journal.
        if (e != 0) {
            if (done && k < done->size())
                (*done)[k] = ParaZI(-1, 0);
            continue;
        }
        res += lines;
    }
    return res;
}

QString DusKorvexRep::creStrXrpt(int reportNo, int *err)
{
    *err = 0;
    QString res = header(reportNo);
    // The pair (0, 0) stands for the current shift. Its lines are numbered from 0, and the report
    // number is the caller's, neither raised nor stored here.
    QByteArray *recs = jrnsmen ? jrnsmen->readJrn(ParaZI(0, 0)) : nullptr;
    if (!recs) {
        // no current shift is a report of no sales; a journal that is there
        // and cannot be read is not: it would replace the last whole report
        if (jrnsmen && QFileInfo::exists(srabPath + jrnsmen->getJrnSmenRabFn(ParaZI(0, 0)))) {
            lastMsg(1, tr("Выгрузка X-отчёта, не прочитан журнал текущей смены."));
            *err = 1;
        }
        return res;
    }
    int e = 0;
    const QString lines = creStrChekRpt(recs, 0, &e);
    delete recs;
    // After an error only the header is returned, together with the code, so the caller must test
    // err to tell this from a shift without sales.
    if (e == 0)
        res += lines;
    *err = e;
    return res;
}

QString DusKorvexRep::putChekForHttp(QByteArray *chek, QString *stamp, qint64 *n)
{
    if (!jrn || !chek || chek->size() < jrn->recLen)
        return QString();
    QByteArray head = chek->left(jrn->recLen);
    const int op = jrn->getOper(&head);
    // Only a receipt whose first record is an opening one of a suitable kind is taken. On this way
    // out stamp and n are left untouched.
    if (!jrn->isKasIdfKop(op) || is(op, jrn->kopVCREKV))
        return QString();
    if (stamp) {
        stamp->clear();
        QByteArray h = head;
        // The year is written with two digits again, so no century correction is needed:
        // "05-03-24" and "14:07:09" give "240305140709". A part that cannot be read is left out of
        // the stamp.
        const QDate d = QDate::fromString(TabDsr::reprFromRec(&h, jrn->kiDate, QString()).trimmed(), QStringLiteral("dd-MM-yy"));
        const QTime t = QTime::fromString(TabDsr::reprFromRec(&h, jrn->kiTime, QString()).trimmed(), QStringLiteral("hh:mm:ss"));
        *stamp = d.toString(QStringLiteral("yyMMdd")) + t.toString(QStringLiteral("hhmmss"));
    }
    int type = jrn->getChekType(head);
    // For X and Z reports the opening operation decides the type, overriding what getChekType
    // returned.
    if (is(op, jrn->kopXOTCHN))
        type = 12;
    else if (is(op, jrn->kopZOTCHN))
        type = 13;
    QString saved;
    // Gives this receipt an empty buffer, so that only its own lines are returned; the earlier
    // text is put back afterwards.
    saved.swap(out);
    putOneChek(chek, type, n);
    QString res;
    res.swap(out);
    out.swap(saved);
    // After a Z report the caller's counter starts again at 1. This comes after the lines are
    // written, so the report itself still carries the old numbering.
    if (type == 13)
        *n = 1;
    return res;
}
