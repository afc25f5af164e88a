// The open receipt: rounding to roubles, tax records, taxation system.

#include "journal/JrnCurCh.h"

#include "common/MoneyArith.h"
#include "directories/Nalogi.h"
#include "directories/SpravTov.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

void JrnCurCh::setNalOkrRM(int amount, int)
{
    Jrn &j = *jrn;
    itog = 0;
    itogFr = 0;
    okrDoRubM = amount;
    const int cnt = getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        const int op = j.getOper(&r);
        if (j.kasIdfKops.contains(op)) {
            trChekNach(&r);
        } else if (op == j.kopITOGFR || op == j.kopITOG) {
            const int v = static_cast<int>(TabDsr::int64FromRec(&r, j.s1Summa)) - amount;
            TabDsr::int64ToRec(v, &r, j.s1Summa);
            store->replRecord(i, r);
            (op == j.kopITOG ? itog : itogFr) = v;
        }
    }
    // The cash records, paid in one part or in several: the change, if
    // any, stands on the last part.
    QList<int> parts;
    qint64 received = 0;
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        if (j.getOper(&r) != j.kopNAL)
            continue;
        parts << i;
        received += TabDsr::int64FromRec(&r, j.s2Summa);
    }
    // A dearer total (the register counted more than the lines' sum) on a
    // receipt with no cash is paid by its non-cash payment: the register
    // took the whole total so.
    if (amount < 0 && parts.isEmpty())
        raiseNonCash(-amount);
    // What the cash must pay of the lowered total.
    const qint64 due = qint64(itog) - opl2 - opl3 - opl4;
    qint64 keep = received;  // what stays received
    qint64 change = 0;
    if (chekType == 3 || chekType == 4) {
        // Money goes to the customer: the cash is the rounded total and no
        // change (a change left in a record would be read back later).
        keep = due;
    } else if (received > due + qMax(amount, 0)) {
        // Change was given on the total: it grows by the rounding (it
        // shrinks by a dearer total).
        change = received - due;
    } else if (received > due || amount < 0) {
        // The buyer handed the total or less: the cash is what is due, the
        // dearer total the register took in cash too.
        keep = due;
    }
    qint64 before = 0;
    for (int k = 0; k < parts.size(); ++k) {
        QByteArray r = store->getRecord(parts.at(k));
        const bool last = k == parts.size() - 1;
        const qint64 was = TabDsr::int64FromRec(&r, j.s2Summa);
        // The parts before the last keep what they received as long as the
        // kept sum holds it; the last takes the rest and the change.
        const qint64 v = last ? keep - before : qMin(was, qMax<qint64>(0, keep - before));
        before += v;
        TabDsr::int64ToRec(v, &r, j.s2Summa);
        TabDsr::int64ToRec(last ? change : 0, &r, j.s2Summa2);
        qDebug() << "JrnCurCh::setNalOkrRM 2:" << itog << nal << v << (last ? change : 0);
        store->replRecord(parts.at(k), r);
    }
    poluch = clampSum(keep);
    sdacha = clampSum(change);
    nal = clampSum(keep - change);
    // A negative amount (the register's total above the lines' sum) is kept
    // too, with its sign: every reader takes the total as the lines' sum
    // less the record, so the receipt reads what the register counted.
    if (amount != 0) {
        if (putRec(creOkrRec(amount)) < 0)
            Q_ASSERT_X(false, "JrnCurCh::setNalOkrRM", "NALOKRRM not built"); // putRec has logged it
    } else
        okrDoRubM = 0;
}

void JrnCurCh::raiseNonCash(int amount)
{
    Jrn &j = *jrn;
    // The first non-cash payment of the receipt takes the amount.
    for (int i = 0; i < getRecCount(); ++i) {
        QByteArray r = store->getRecord(i);
        const int op = j.getOper(&r);
        int *reg = op == j.kopOPL2 ? &opl2 : op == j.kopOPL3 ? &opl3 : op == j.kopOPL4 ? &opl4 : nullptr;
        if (!reg)
            continue;
        const qint64 was = TabDsr::int64FromRec(&r, j.s1Summa);
        if (was <= 0)
            continue;
        TabDsr::int64ToRec(was + amount, &r, j.s1Summa);
        store->replRecord(i, r);
        *reg = clampSum(was + amount);
        return;
    }
}

int JrnCurCh::okrSpreadInForce()
{
    return nastrterm && nastrterm->itogOkrDoRub(1) != 1 ? Jrn::okrOverNotWhole : Jrn::okrOverAll;
}

QByteArray JrnCurCh::creOkrRec(int amount) const
{
    return jrn->creOkrRec(amount, okrSpreadInForce());
}

void JrnCurCh::okrDoRubToTovs(QByteArray *buf)
{
    Jrn &j = *jrn;
    const int pos = findRecKop(j.kopNALOKRRM, buf);
    if (pos <= 0)
        return;
    QByteArray okr = recAt(pos, buf);
    const int r = static_cast<int>(TabDsr::int64FromRec(&okr, j.s1Summa));
    if (r == 0)
        return;
    // The rounding is spread as the receipt was rounded: its record says
    // how; a record of an older version, which does not, goes by the
    // setting in force. Under the first variant it goes on the lines that
    // are not whole roubles; a rounding it does not know goes over every
    // line with an amount.
    const int mark = j.s1OkrSpread ? TabDsr::intFromRec(&okr, j.s1OkrSpread) : Jrn::okrUnmarked;
    const bool roubleTest = mark == Jrn::okrOverNotWhole
                            || (mark != Jrn::okrOverAll && nastrterm && nastrterm->itogOkrDoRub(1) != 1);
    cntTovOkr = 0;
    sumTovOkr = 0;
    const int cnt = countOf(buf);
    QList<int> lines;
    QList<int> nets;
    // Every line that has an amount, for a rounding of the second variant
    // or of another unit, which the rouble test of the lines does not see.
    QList<int> allLines;
    QList<int> allNets;
    int sumAll = 0;
    for (int i = 0; i < cnt; ++i) {
        QByteArray l = recAt(i, buf);
        if (!isTovLine(l))
            continue;
        examineLine(i, buf);
        const int d = trSumTov(&l, nullptr, getSumSKDBONTOV());
        if (roubleTest && NastrTerm::sumOkr(d, 2, 2) != d) {
            ++cntTovOkr;
            sumTovOkr += d;
            lines.append(i);
            nets.append(d);
        }
        if (d > 0) {
            allLines.append(i);
            allNets.append(d);
            sumAll += d;
        }
    }
    qDebug() << "JrnCurCh::okrDoRubToTovs sumtovokr:" << r << sumTovOkr;
    // A negative one (the register's total above the lines' sum) is no
    // rouble rounding of any line: it too goes over every line.
    if (((!roubleTest && sumTovOkr == 0) || r < 0) && sumAll > 0) {
        lines = allLines;
        nets = allNets;
        cntTovOkr = lines.size();
        sumTovOkr = sumAll;
    }
    if (sumTovOkr == 0)
        return;
    // Each line's share is taken of the running sum, as a difference: lines
    // rounded up each on its own would add up past the rounding and leave
    // the last line less than nothing (a line given back more on its return
    // than it was paid).
    int given = 0;
    int upTo = 0;
    for (int k = 0; k < lines.size(); ++k) {
        upTo += nets.at(k);
        const int share = k == lines.size() - 1 ? r - given : umnogRazd(r, upTo, sumTovOkr) - given;
        given += share;
        curRec = recAt(lines.at(k), buf);
        trOkrToTov(share, true);
        replRecM(lines.at(k), curRec, nullptr, buf);
    }
}

void JrnCurCh::trOkrToTov(int amount, bool lower)
{
    Jrn &j = *jrn;
    qDebug() << "JrnCurCh::trOkrToTov:" << amount << lower;
    const int t = TabDsr::intFromRec(&curRec, j.tovSkdTip);
    const int d = static_cast<int>(TabDsr::int64FromRec(&curRec, j.tovSkdSumma));
    int a = 0;
    if (t != 0 && (t == j.kopSKDTOV || t == j.kopSKDPITOV))
        a = -d;
    else if (t != 0 && (t == j.kopNBKTOV || t == j.kopNBKPITOV))
        a = d;
    qDebug() << "JrnCurCh::trOkrToTov newsum:" << a;
    a = lower ? a - amount : a + amount;
    qDebug() << "JrnCurCh::trOkrToTov newsum 1:" << a;
    if (a < 0) {
        TabDsr::intToRec(j.kopSKDPITOV, &curRec, j.tovSkdTip);
        TabDsr::int64ToRec(-a, &curRec, j.tovSkdSumma);
    } else if (a > 0) {
        TabDsr::intToRec(j.kopNBKPITOV, &curRec, j.tovSkdTip);
        TabDsr::int64ToRec(a, &curRec, j.tovSkdSumma);
    } else {
        TabDsr::intToRec(0, &curRec, j.tovSkdTip);
        TabDsr::int64ToRec(0, &curRec, j.tovSkdSumma);
    }
}

void JrnCurCh::walkLineTaxes(int fr, const std::function<void(int, const TypeChekNlg &)> &each)
{
    Jrn &j = *jrn;
    nalogi->initChekNlgs(fr);
    // A receipt rounded to roubles costs the rounded total: each line bears
    // its share of the rounding, spread over a copy of the receipt as the
    // rounding is spread over the lines.
    QList<int> rounded;
    if (findRecKop(j.kopNALOKRRM) > 0) {
        QByteArray copy = getChek();
        okrDoRubToTovs(&copy);
        for (int i = 0; i < countOf(&copy); ++i) {
            QByteArray l = recAt(i, &copy);
            if (!isTovLine(l))
                continue;
            examineLine(i, &copy);
            rounded << trSumTov(&l, nullptr, getSumSKDBONTOV());
        }
    }
    int nth = 0;
    // The walk runs to the current end: records attached to a line do not
    // shorten it.
    for (int i = 0; i < getRecCount(); ++i) {
        QByteArray line = store->getRecord(i);
        if (!isTovLine(line))
            continue;
        examineLine(i);
        // A line whose tax the model does not find bears none, not the tax
        // of the line before it.
        nalogi->lastNlg = TypeChekNlg();
        nalogi->lastNlg.nlgFr = 0;
        static_cast<void>(nalogi->getTovNalog(fr, &line, false)); // the tax found is in lastNlg
        // The tax is on what the line costs: its sum less its discounts, plus
        // its surcharge, as the receipt's total counts it.
        const int own = trSumTov(&line, nullptr, getSumSKDBONTOV());
        const int sum = nth < rounded.size() ? rounded.at(nth) : own;
        ++nth;
        static_cast<void>(nalogi->getNlgSum(nalogi->lastNlg.nazv, sum)); // the tax goes into lastNlg
        nalogi->addChekLastNlg();
        each(i, nalogi->lastNlg);
    }
}

void JrnCurCh::nlgAddReport(bool flag)
{
    const QString opt = jrnsmen ? jrnsmen->getOption(QStringLiteral("налоги в журнал"), QStringLiteral("не записывать"))
                                : QStringLiteral("не записывать");
    if (opt == QStringLiteral("не записывать") || !nalogi)
        return;
    const bool nonZeroOnly = opt == QStringLiteral("записывать ненулевые");
    Jrn &j = *jrn;
    qDebug() << "JrnCurCh::nlgAddReport cz:" << getRecCount() << !flag;
    walkLineTaxes(!flag ? 1 : 0, [&](int i, const TypeChekNlg &t) {
        qDebug() << "JrnCurCh::nlgAddReport i:" << i << !flag << t.nlgFr << t.stavka << t.sum << t.nazv;
        if (t.sum == 0 && nonZeroOnly)
            return;
        if (insRecIfTovSubkopMis(i, j.creNLG(QStringLiteral("NLGTOV"), t.nlgFr, t.stavka, t.sum, t.nazv)).isEmpty()) {
            TabLog::logErrT(QStringLiteral("JrnCurCh::nlgAddReport: %1: the NLGTOV record of line %2 is not built")
                                .arg(name)
                                .arg(i));
            Q_ASSERT_X(false, "JrnCurCh::nlgAddReport", "NLGTOV not built");
        }
    });
    int p;
    while ((p = findRecKop(j.kopNLGPI)) >= 0) {
        const int before = getRecCount();
        remRec(p);
        if (getRecCount() == before)
            break;
    }
    // Every VAT entry the lines reached has its total, the rates of 22 %
    // among them.
    for (int k = 1; k < nalogi->chekNlgs.size(); ++k) {
        const TypeChekNlg &t = nalogi->chekNlgs.at(k);
        if (t.nlgFr == -1 || (t.sum == 0 && nonZeroOnly))
            continue;
        if (putNewRec(j.creNLG(QStringLiteral("NLGPI"), t.nlgFr, t.stavka, t.sum, t.nazv), nullptr, true, false) < 0) {
            TabLog::logErrT(QStringLiteral("JrnCurCh::nlgAddReport: %1: the NLGPI record is not built").arg(name));
            Q_ASSERT_X(false, "JrnCurCh::nlgAddReport", "NLGPI not built");
        }
    }
    QByteArray image = getChek();
    j.dbgPrintChek(&image);
}

void JrnCurCh::nlgReport()
{
    std::fill(std::begin(nlgSums), std::end(nlgSums), 0);
    nlgItog = 0;
    if (!jrn || !store || !nalogi)
        return;
    Jrn &j = *jrn;
    qint64 all = 0;
    bool held = false;
    for (int i = 0; i < getRecCount(); ++i) {
        QByteArray r = store->getRecord(i);
        if (j.getOper(&r) != j.kopNLGPI)
            continue;
        // the totals the receipt was registered with, by their VAT name
        held = true;
        const qint64 sum = TabDsr::int64FromRec(&r, j.nlgSumma);
        const int k = nalogi->nlgNames.indexOf(TabDsr::reprFromRec(&r, j.nlgText, QString()));
        if (k > 0 && k < nlgEntries)
            nlgSums[k] = clampSum(qint64(nlgSums[k]) + sum);
        all += sum;
    }
    if (!held) {
        walkLineTaxes(frNom, [](int, const TypeChekNlg &) {});
        for (int k = 1; k < nlgEntries && k < nalogi->chekNlgs.size(); ++k) {
            nlgSums[k] = nalogi->chekNlgs.at(k).sum;
            all += nlgSums[k];
        }
    }
    nlgItog = clampSum(all);
}

bool JrnCurCh::getSystNalogObl(int fr, int *sno, QByteArray *buf)
{
    Jrn &j = *jrn;
    qDebug() << "JrnCurCh::getSystNalogObl:" << fr;
    int match = -1;
    const int cnt = countOf(buf);
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        const int op = j.getOper(&r);
        if (op == j.kopCHEKNACH) {
            frNom = TabDsr::intFromRec(&r, j.kiFr);
        } else if (op == j.kopSNO && op != 0 && TabDsr::intFromRec(&r, j.snoFr) == fr) {
            const int v = TabDsr::intFromRec(&r, j.snoSno);
            const int n = nalogi ? nalogi->nomSystNalogObl(v) : -1;
            if (n > 0) {
                if (sno)
                    *sno = n - 1;
                return true;
            }
            match = v;
            break;
        }
    }
    qDebug() << "JrnCurCh::getSystNalogObl 1:" << frNom;
    if (!nalogi)
        return false;
    const QString vibor = nalogi->getOption(frNom, QStringLiteral("выбор cистемы налогообложения"));
    if (vibor == QStringLiteral("значение по умолчанию")) {
        const QString dflt = nalogi->getOption(frNom, QStringLiteral("cистема налогообложения по умолчанию"));
        const int n = nalogi->systNames.indexOf(dflt);
        if (n < 0)
            return false;
        if (sno)
            *sno = n;
        qDebug() << "JrnCurCh::/getSystNalogObl: dflt:" << n;
        return true;
    }
    const bool byOtd = vibor == QStringLiteral("справочник отделов") && j.jtOtdel;
    const bool byGrp = vibor == QStringLiteral("справочник групп") && j.jtGrp;
    if (!byOtd && !byGrp)
        return false;
    qDebug() << "JrnCurCh::getSystNalogObl 2:" << vibor;
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = recAt(i, buf);
        if (!isTovLine(r))
            continue;
        qDebug() << "JrnCurCh::getSystNalogObl i:" << i;
        int s = -1;
        if (spravtov) {
            if (byGrp)
                s = spravtov->getGrpNomSystNalog(TabDsr::intFromRec(&r, j.jtGrp));
            else
                s = spravtov->getOtdNomSystNalog(TabDsr::intFromRec(&r, j.jtOtdel));
        }
        if (s == -1)
            return false;
        if (match == -1)
            match = s;
        else if (s != match)
            return false;
    }
    if (sno)
        *sno = match;
    qDebug() << "JrnCurCh::/getSystNalogObl:" << match;
    return true;
}

void JrnCurCh::trSNO()
{
    Jrn &j = *jrn;
    const int v = TabDsr::intFromRec(&curRec, j.snoSno);
    if (TabDsr::intFromRec(&curRec, j.snoFr) != 0) {
        snoDop = v;
        snoRecDop = curRec;
    } else {
        snoMain = v;
        snoRecMain = curRec;
    }
}

void JrnCurCh::setSNO(int bits)
{
    snoName = nalogi ? nalogi->getNamSystNalogOblForChek(bits) : QStringLiteral("?");
}
