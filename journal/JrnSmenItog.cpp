// The shift journal: shift totals as the fiscal register keeps them, the
// shift report, the non-cash report and the bonus report, all read from a
// shift journal.

#include "journal/JrnSmen.h"

#include "common/Globals.h"
#include "journal/FrTypeSmenaItogi.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/FrTypeSmnRpt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnKorvexLink.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

const char *const kOperNames[4] = {"ПРОДАЖА       ", "ВОЗВР.ПРОДАЖИ ", "ПОКУПКА       ", "ВОЗВР.ПОКУПКИ "};
const char *const kRegNames[6] = {"СКИДОК        ", "НАДБАВОК      ", "ОТМЕН         ",
                                  "ВНЕСЕНИЙ      ", "ВЫПЛАТ        ", "СТОРНИРОВАНИЙ "};
enum { RegSkd, RegNbk, RegOtm, RegVn, RegVp, RegStorno };

// Computes the registers of the receipt in the work receipt.
void computeRegs(JrnCurCh *w)
{
    w->itog = 0;
    w->itgRegs();
}

} // namespace

void JrnSmen::clearItg()
{
    itgPrd = itgVprd = itgPkp = itgVpkp = JrnItgGroup();
    bonTotal = bonCnt = vnTotal = vnCnt = vpTotal = vpCnt = otmTotal = otmCnt = 0;
    itgZNom = itgChekNom = itgKasNal = itgNetto = 0;
    itgOf[0] = itgOf[1] = RegItg();
    itgShown = -1;
}

void JrnSmen::showItg(int fr)
{
    const RegItg &t = itgOf[fr];
    itgPrd = t.prd;
    itgVprd = t.vprd;
    itgPkp = t.pkp;
    itgVpkp = t.vpkp;
    bonTotal = t.bonTotal;
    bonCnt = t.bonCnt;
    itgZNom = t.zNom;
    itgChekNom = t.chekNom;
    // A register's drawer holds its own receipts' cash and its own cash-ins
    // and payouts: a payout split over two registers takes each part from
    // the drawer of the register that paid it.
    itgKasNal = qMax(qint64(0), t.prd.nal + t.vpkp.nal + t.vnNal - t.vprd.nal - t.pkp.nal - t.vpNal);
    itgNetto = qMax(qint64(0), t.prd.total + t.vpkp.total - t.vprd.total - t.pkp.total);
    itgShown = fr;
}

int JrnSmen::itgReport(const ParaZI &zi, bool main)
{
    // A report asks the totals of several kinds, of both registers, one
    // after the other: one walk of the journal's receipts computes them for
    // both registers, and is made again when the journal's bytes differ.
    // The bytes themselves are kept and compared, so that totals are never
    // answered for a journal they were not computed from (a journal
    // replaced by another of the same length within one file-time tick).
    //
    // A journal grows by appending: when the bytes walked last are the
    // start of the bytes now, the walk goes on from where each of its
    // passes stopped short of the end (the call that reached the end, which
    // counted nothing, is made again over the longer journal), so that a
    // close that writes its own records between two questions does not walk
    // the whole shift again. The totals are the same as a walk from the
    // start gives.
    const int fr = main ? 0 : 1;
    setRdZi(zi);
    const QFileInfo fi(rd->fileName());
    setRdZi(ParaZI());
    QString key;
    QByteArray bytes;
    QFile whole(fi.absoluteFilePath());
    if (fi.exists() && whole.open(QIODevice::ReadOnly)) {
        bytes = whole.readAll();
        if (whole.error() == QFileDevice::NoError && bytes.size() == whole.size())
            key = QStringLiteral("%1|%2|%3").arg(fi.absoluteFilePath()).arg(zi.z).arg(zi.i);
        whole.close();
    }
    if (!key.isEmpty() && key == itgKey && bytes == itgBytes) {
        // The members keep what the last answer left in them for its register.
        if (itgShown != fr)
            showItg(fr);
        return 0;
    }
    const int len = jrn ? jrn->recLen : 0;
    const bool resume = !key.isEmpty() && key == itgKey && len > 0 && itgBytes.size() % len == 0
                        && bytes.size() > itgBytes.size()
                        && std::memcmp(bytes.constData(), itgBytes.constData(), size_t(itgBytes.size())) == 0;
    itgKey.clear();
    itgBytes.clear();
    if (resume) {
        vnTotal = itgWalk.vnTotal;
        vnCnt = itgWalk.vnCnt;
        vpTotal = itgWalk.vpTotal;
        vpCnt = itgWalk.vpCnt;
        otmTotal = itgWalk.otmTotal;
        otmCnt = itgWalk.otmCnt;
    } else {
        clearItg();
        itgWalk = ItgWalk();
    }
    const int opened = openForCheks(zi);
    if (opened != 0)
        return opened == 1 ? 0 : 2;
    const QString file = rd->fileName();
    if (!key.isEmpty()) {
        // The walk reads the bytes just read.
        rdBuf = bytes;
        rdBufOf = rd;
        rdBufAt = 0;
    }
    // A walk cut short leaves the totals read so far of the register asked.
    const auto fail = [this, fr](int code) {
        closeRd();
        setRdZi(ParaZI());
        showItg(fr);
        return code;
    };
    Jrn &j = *jrn;
    JrnCurCh *w = work();
    // Where a pass goes on when the journal has grown: the first of its
    // calls that counted nothing and reached the end of the bytes walked.
    const int recs = len > 0 ? int(bytes.size() / len) : 0;
    int from = -1;
    const auto stop = [&from, recs](int at, int rc, int after) {
        if (from < 0 && (rc == 1 || (rc == 3 && after >= recs)))
            from = at;
    };
    int &dost = itgWalk.dost;
    int pos = itgWalk.from[0];
    // Receipts.
    while (true) {
        const int at = pos;
        const int rc = nextTovChek(&pos, false);
        stop(at, rc, pos);
        if (rc == 1)
            break;
        if (rc == 2) {
            readerFail(2, at, file);
            return fail(2);
        }
        if (rc == 3) {
            readerFail(3, at, file);
            continue;
        }
        computeRegs(w);
        dost = qMax(dost, w->dostNom);
        if (w->frNom != 0 && w->frNom != 1)
            continue;
        RegItg &t = itgOf[w->frNom];
        t.zNom = w->zNom;
        t.chekNom = w->chekNom;
        const int cash = w->nal, p2 = w->opl2, p3 = w->opl3, p4 = w->opl4;
        // Adds the receipt to a group: the total given, the payments of every
        // kind, the rounding-off when asked, the counts of the payments above
        // 0 (pay 4 where the group counts it).
        const auto add = [&](JrnItgGroup &g, int total, bool countP4, bool withOkr) {
            g.total += total;
            g.nal += cash;
            g.opl2 += p2;
            g.opl3 += p3;
            g.opl4 += p4;
            if (withOkr)
                g.okr += w->okrDoRubM;
            ++g.cnt;
            if (cash > 0)
                ++g.cntNal;
            if (p2 > 0)
                ++g.cntOpl2;
            if (countP4 && p4 > 0)
                ++g.cntOpl4;
        };
        // A receipt passed on credit takes no money, and one closed against a
        // prepayment or an advance takes only what was paid beside it: the
        // registers count such a receipt among their receipts at what was
        // paid, and so do these totals, for a return or a purchase as for a
        // sale. An advance is paid whole, in cash under the rounding of
        // totals too: the cash it did not take is in the rounding as any
        // other receipt's.
        const bool atPaid = w->psrKind == 6 || (w->psrKind >= 1 && w->psrKind <= 3);
        const bool withOkr = !atPaid || w->psrKind == 3;
        const int paid = cash + p2 + p3 + p4;
        switch (w->chekType) {
        case 2:
            if (w->psrKind == 1)
                ++t.prd.cnt;
            else if (atPaid)
                add(t.prd, paid, true, withOkr);
            else
                add(t.prd, w->itog, true, true);
            if (w->oplBon > 0) {
                t.bonTotal += w->oplBon;
                ++t.bonCnt;
            }
            break;
        case 3:
            add(t.vprd, atPaid ? paid : w->itog, false, withOkr);
            break;
        case 4:
            add(t.pkp, atPaid ? paid : w->itog, false, withOkr);
            break;
        case 5:
            add(t.vpkp, atPaid ? paid : w->itog, true, withOkr);
            break;
        default:
            break;
        }
    }
    itgWalk.from[0] = from < 0 ? pos : from;
    if (JrnKorvexLink *korvex = JrnKorvexLink::current())
        korvex->putDostSmenLast(dost);
    // Corrections, of each register.
    from = -1;
    pos = itgWalk.from[1];
    int korr[2] = {0, 0};
    while (true) {
        QByteArray r;
        const int at = pos;
        int korrFr = -1;
        const int rc = scanRec(
            &pos,
            [&j, &korrFr](int op, QByteArray &rec) {
                if (!j.isKorrRecKop(op))
                    return false;
                korrFr = TabDsr::intFromRec(&rec, j.jrnOprFld(op, QStringLiteral("фр")));
                return korrFr == 0 || korrFr == 1;
            },
            &r, false);
        stop(at, rc, pos);
        if (rc == 1)
            break;
        if (rc != 0) {
            SysLog::logErrT(tr("Ошибка чтения коррекции %1. Файл %2").arg(at).arg(file));
            return fail(2);
        }
        RegItg &t = itgOf[korrFr];
        const int op = j.getOper(&r);
        JrnItgGroup *g = op == j.kopPRDKORR    ? &t.prd
                         : op == j.kopVPRDKORR ? &t.vprd
                         : op == j.kopPKPKORR  ? &t.pkp
                         : op == j.kopVPKPKORR ? &t.vpkp
                                               : nullptr;
        if (!g)
            continue;
        const TypeSum4 s = j.getSum4(r);
        const qint64 sum = s.nal + s.opl2 + s.opl3 + s.opl4;
        g->total += sum;
        g->nal += s.nal;
        g->opl2 += s.opl2;
        g->opl3 += s.opl3;
        g->opl4 += s.opl4;
        g->korrTotal += sum;
        g->korrNal += s.nal;
        g->korrOpl2 += s.opl2;
        g->korrOpl3 += s.opl3;
        g->korrOpl4 += s.opl4;
        ++g->korrCnt;
        ++korr[korrFr];
    }
    for (int f = 0; f < 2; ++f) {
        if (korr[f] == 0)
            continue;
        const RegItg &t = itgOf[f];
        qDebug() << "JrnSmen::itgReport korr prd:" << f << t.prd.korrTotal << t.prd.korrNal << t.prd.korrOpl2
                 << t.prd.korrOpl3 << t.prd.korrOpl4 << t.prd.korrCnt;
        qDebug() << "JrnSmen::itgReport korr vprd:" << f << t.vprd.korrTotal << t.vprd.korrNal << t.vprd.korrOpl2
                 << t.vprd.korrOpl3 << t.vprd.korrOpl4 << t.vprd.korrCnt;
    }
    itgWalk.from[1] = from < 0 ? pos : from;
    // Cash in and out: the totals both registers', the drawers each its own.
    from = -1;
    pos = itgWalk.from[2];
    while (true) {
        QByteArray r;
        const int at = pos;
        const int rc = nextVnVpRec(&pos, &r, false);
        stop(at, rc, pos);
        if (rc == 1)
            break;
        if (rc != 0) {
            SysLog::logErrT(tr("Ошибка чтения записи %1. Файл %2").arg(at).arg(file));
            return fail(2);
        }
        const int op = j.getOper(&r);
        const qint64 s = TabDsr::int64FromRec(&r, j.jrnOprFld(op, QStringLiteral("сумма")));
        const int moneyFr = TabDsr::intFromRec(&r, j.jrnOprFld(op, QStringLiteral("фр")));
        RegItg *own = moneyFr == 0 || moneyFr == 1 ? &itgOf[moneyFr] : nullptr;
        if (op == j.kopRAZMEN) {
            vnTotal += s;
            ++vnCnt;
            if (own)
                own->vnNal += s;
        } else {
            vpTotal += s;
            ++vpCnt;
            if (own)
                own->vpNal += s;
        }
    }
    itgWalk.from[2] = from < 0 ? pos : from;
    // Cancelled receipts, both registers.
    from = -1;
    pos = itgWalk.from[3];
    while (true) {
        const int at = pos;
        const int rc = nextOtmChek(&pos, false);
        stop(at, rc, pos);
        if (rc == 1)
            break;
        if (rc == 2) {
            SysLog::logErrT(tr("Ошибка чтения отменённого чека %1. Файл %2").arg(at).arg(file));
            return fail(2);
        }
        if (rc == 3)
            continue;
        computeRegs(w);
        otmTotal += w->itog;
        ++otmCnt;
    }
    itgWalk.from[3] = from < 0 ? pos : from;
    itgWalk.vnTotal = vnTotal;
    itgWalk.vnCnt = vnCnt;
    itgWalk.vpTotal = vpTotal;
    itgWalk.vpCnt = vpCnt;
    itgWalk.otmTotal = otmTotal;
    itgWalk.otmCnt = otmCnt;
    closeRd();
    setRdZi(ParaZI());
    showItg(fr);
    qDebug() << "JrnSmen::/itgReport:" << itgPrd.total << itgVprd.total << itgPkp.total << itgVpkp.total;
    itgKey = key;
    itgBytes = key.isEmpty() ? QByteArray() : bytes;
    return 0;
}

FrTypeSmenaItogi JrnSmen::getSmenaItogi(const ParaZI &zi, int type, bool main)
{
    FrTypeSmenaItogi it;
    it.type = type;
    // The journal the shift key names: a closed shift is read from its own
    // journal whether or not a shift is open now.
    setRdZi(zi);
    const bool exists = rd->exists();
    setRdZi(ParaZI());
    if (!exists)
        return it;
    it.rc = itgReport(zi, main);
    if (it.rc != 0)
        return it;
    const JrnItgGroup *g = type == 2 ? &itgPrd : type == 3 ? &itgVprd : type == 4 ? &itgPkp : type == 5 ? &itgVpkp
                                                                                                       : nullptr;
    if (g) {
        it.count = g->cnt;
        it.total = g->total;
        it.sums[0] = g->nal;
        it.sums[1] = g->opl2;
        it.sums[2] = g->opl3;
        it.sums[3] = g->opl4;
        it.counts[0] = g->cntNal;
        it.counts[1] = g->cntOpl2;
        it.counts[2] = g->cntOpl3;
        it.counts[3] = g->cntOpl4;
        it.kop = g->okr;
    } else if (type == 7 || type == 8) {
        it.count = type == 7 ? vnCnt : vpCnt;
        it.total = type == 7 ? vnTotal : vpTotal;
        it.sums[0] = it.total;
    } else if (type == 10) {
        it.count = otmCnt;
        it.total = otmTotal;
    }
    return it;
}

FrTypeSmenaItogi JrnSmen::getSmenaItogi(int type, bool main)
{
    return getSmenaItogi(ParaZI(0, 0), type, main);
}

int JrnSmen::isFscOpr()
{
    int rc = itgReport(ParaZI(0, 0), true);
    if (rc != 0)
        return rc;
    const qint64 mainSum = itgPrd.total + itgVprd.total + itgPkp.total + itgVpkp.total;
    rc = itgReport(ParaZI(0, 0), false);
    if (rc != 0)
        return rc;
    const qint64 dopSum = itgPrd.total + itgVprd.total + itgPkp.total + itgVpkp.total;
    return mainSum != 0 || dopSum != 0 ? 1 : 0;
}

JrnFiskItogi JrnSmen::getSmenaFiskItogi(bool main)
{
    JrnFiskItogi f;
    if (!smenaOpened()) {
        f.code = 2;
        return f;
    }
    f.code = itgReport(ParaZI(0, 0), main);
    if (f.code != 0)
        return f;
    f.hasSums = itgPrd.total + itgVprd.total + itgPkp.total + itgVpkp.total != 0;
    f.zNom = itgZNom;
    f.chekNom = itgChekNom;
    const QString text = tr("Смена %1 индекс %2.").arg(itgZNom).arg(0);
    if (f.hasSums) {
        f.total = itgPrd.total + itgVpkp.total - itgVprd.total - itgPkp.total;
        f.nal = itgPrd.nal + itgVpkp.nal - itgVprd.nal - itgPkp.nal;
        f.opl2 = itgPrd.opl2 + itgVpkp.opl2 - itgVprd.opl2 - itgPkp.opl2;
        f.opl3 = itgPrd.opl3 + itgVpkp.opl3 - itgVprd.opl3 - itgPkp.opl3;
        f.opl4 = itgPrd.opl4 + itgVpkp.opl4 - itgVprd.opl4 - itgPkp.opl4;
        const JrnSmenRez rez = closeSmen(itgZNom);
        if (rez.code != 0) {
            SysLog::logErrT(tr("Ошибка закрытия журнала. ") + text);
            SysLog::logErrT(rez.text);
            f.code = 1;
        } else {
            SysLog::logText(tr("Журнал принудительно закрыт. ") + text);
            if (!rez.text.isEmpty())
                SysLog::logText(rez.text);
        }
    } else {
        // Receipts without amounts: the journal is set aside as ".bak", not
        // deleted, so its cash movements, cancelled receipts and reports stay.
        const JrnSmenRez rez = udalPkmJrn();
        if (rez.code != 0)
            SysLog::logErrT(rez.text);
    }
    return f;
}

void JrnSmen::initSmnRpt(const ParaZI &zi, FrTypeSmnRpt *rpt)
{
    *rpt = FrTypeSmnRpt();
    rpt->rc = 0;
    rpt->z = zi.z;
    rpt->index = zi.i;
    for (int i = 0; i < 4; ++i)
        rpt->oper[i].name = QString::fromUtf8(kOperNames[i]);
    for (int i = 0; i < 6; ++i)
        rpt->reg[i].name = QString::fromUtf8(kRegNames[i]);
}

void JrnSmen::addFrOper(FrTypeOper *oper, JrnCurCh *chek)
{
    ++oper->count;
    oper->total += chek->itog;
    if (chek->nal > 0) {
        oper->nalTotal += chek->nal;
        ++oper->nalCount;
    }
    if (chek->opl2 > 0) {
        oper->opl2Total += chek->opl2;
        ++oper->opl2Count;
    }
    // Kind 3 in the sum beside the second pair, the record's third payment
    // pair carries the SBP payments.
    if (chek->opl3 > 0)
        oper->dop1 += chek->opl3;
    if (chek->opl4 > 0) {
        oper->opl3Total += chek->opl4;
        ++oper->opl3Count;
    }
    // The cash part as the terminal's rounding of totals leaves it.
    if (nastrterm)
        oper->okrTotal += nastrterm->itogOkr(chek->poluch - chek->sdacha);
}

void JrnSmen::addFrReg(FrTypeReg *reg, qint64 amount)
{
    ++reg->count;
    reg->total += amount;
}

// Walks the header records of a shift's journal from its start, both
// registers: the first and the last give their dates and times; a receipt or cancelled
// receipt it begins is read into the work receipt and handed to `doc` with
// its reading code (0, 1 or 3; an unfinished one is logged). Returns 0, or 2
// when the journal cannot be opened or read.
int JrnSmen::walkHeaders(const ParaZI &zi, QDate *firstDate, QTime *firstTime, QDate *lastDate, QTime *lastTime,
                         const std::function<void(bool, int)> &doc)
{
    setRdZi(zi);
    if (!openRd()) {
        setRdZi(ParaZI());
        return 2;
    }
    Jrn &j = *jrn;
    JrnCurCh *w = work();
    int code = 0;
    int pos = 0;
    bool first = true;
    while (true) {
        int kop = 0;
        int rc = nextKasIdfRec(&pos, &kop, false);
        if (rc == 1)
            break;
        if (rc != 0) {
            code = 2;
            break;
        }
        computeRegs(w);
        if (first) {
            *firstDate = w->chekDate;
            *firstTime = w->chekTime;
            first = false;
        }
        *lastDate = w->chekDate;
        *lastTime = w->chekTime;
        const bool otm = kop == j.kopOTMNACH;
        if (!otm && kop != j.kopCHEKNACH) {
            ++pos;
            continue;
        }
        rc = otm ? nextOtmChek(&pos, false) : nextTovChek(&pos, false);
        if (rc == 2) {
            code = 2;
            break;
        }
        if (rc == 3) {
            SysLog::logErrT(tr("Смена %1 %2. Битый чек.").arg(zi.i).arg(zi.z));
            qDebug() << "JrnSmen: broken receipt" << getSymChek(w);
        }
        doc(otm, rc);
        if (rc == 1)
            break;
    }
    closeRd();
    setRdZi(ParaZI());
    return code;
}

void JrnSmen::addChekToSmnRpt(FrTypeSmnRpt *rpt, JrnCurCh *w, bool otm)
{
    Jrn &j = *jrn;
    if (otm) {
        computeRegs(w);
        addFrReg(&rpt->reg[RegOtm], w->itog);
        return;
    }
    w->tovReport();
    const int skd = w->skdTov + w->skdPiTov;
    const int nbk = w->nbkTov + w->nbkPiTov;
    int strCnt = 0;
    // a receipt's storno lines add up past an int
    qint64 strSum = 0;
    // A storno at the desk leaves the line taken back as an information
    // record (STRTOVINF) in the receipt; a storno record of its own counts
    // as well.
    const auto isStorno = [&j](int op) {
        return op != 0 && (op == j.kopSTRTOV || op == j.kopSTRTOVINF);
    };
    for (int i = 0; i < w->getRecCount(); ++i) {
        QByteArray r = w->getRec(i);
        if (isStorno(j.getOper(&r))) {
            ++strCnt;
            strSum += TabDsr::int64FromRec(&r, j.tovSumma);
        }
    }
    computeRegs(w);
    switch (w->chekType) {
    case 2:
        addFrOper(&rpt->oper[0], w);
        if (skd > 0)
            addFrReg(&rpt->reg[RegSkd], skd);
        if (nbk > 0)
            addFrReg(&rpt->reg[RegNbk], nbk);
        rpt->reg[RegStorno].count += strCnt;
        rpt->reg[RegStorno].total += strSum;
        break;
    case 3:
    case 4:
    case 5:
        addFrOper(&rpt->oper[w->chekType - 2], w);
        break;
    case 7:
        addFrReg(&rpt->reg[RegVn], w->itog);
        break;
    case 8:
        addFrReg(&rpt->reg[RegVp], w->itog);
        break;
    default:
        break;
    }
}

FrTypeSmnRpt JrnSmen::getSmnRpt(const ParaZI &zi)
{
    FrTypeSmnRpt rpt;
    initSmnRpt(zi, &rpt);
    JrnCurCh *w = work();
    const auto doc = [&](bool otm, int) { addChekToSmnRpt(&rpt, w, otm); };
    rpt.rc = walkHeaders(zi, &rpt.firstDate, &rpt.firstTime, &rpt.lastDate, &rpt.lastTime, doc);
    if (rpt.rc != 0)
        return rpt;
    const FrTypeOper *o = rpt.oper;
    rpt.dopInt[0] = qMax(qint64(0), o[0].total + o[3].total - o[1].total - o[2].total);
    rpt.dopInt[1] = o[0].nalTotal + o[3].nalTotal - o[1].nalTotal - o[2].nalTotal;
    rpt.dopInt[2] = o[0].okrTotal + o[3].okrTotal - o[1].okrTotal - o[2].okrTotal;
    rpt.dopInt[3] = o[0].opl2Total + o[3].opl2Total - o[1].opl2Total - o[2].opl2Total;
    rpt.dopInt[4] = o[0].opl2Count + o[1].opl2Count + o[2].opl2Count + o[3].opl2Count;
    if (!nastrterm || nastrterm->rezOkr(99999) == 0)
        rpt.dopInt[2] = 0;
    qDebug() << "JrnSmen::getSmnRpt nalokrugl:" << rpt.dopInt[2];
    return rpt;
}

void JrnSmen::rptBeznal(qint64 amount)
{
    if (!beznalRpt)
        beznalRpt = new FrTypeSmnBeznalRpt;
    beznalRpt->int4 += amount;
    if (amount != 0)
        ++beznalRpt->int5;
}

FrTypeSmnBeznalRpt JrnSmen::getSmnBeznalRpt(const ParaZI &zi)
{
    if (!beznalRpt)
        beznalRpt = new FrTypeSmnBeznalRpt;
    FrTypeSmnBeznalRpt &b = *beznalRpt;
    b = FrTypeSmnBeznalRpt();
    b.int1 = zi.z;
    b.int2 = zi.i;
    JrnCurCh *w = work();
    const auto doc = [&](bool otm, int) {
        if (otm)
            return;
        computeRegs(w);
        const int t = w->chekType;
        const int sign = (t == 2 || t == 5) ? 1 : (t == 3 || t == 4) ? -1 : 0;
        if (sign != 0) {
            rptBeznal(sign * w->opl2);
            rptBeznal(sign * w->opl4);
        }
        static_cast<void>(w->beznalReport()); // the sums and texts are wanted, not the count
        if (w->opl2 > 0 || !w->bankTexts.isEmpty()) {
            FrTypeBankChek bc;
            bc.int1 = w->opl2;
            bc.lines = w->bankTexts;
            // Date and time of the receipt as yyyyMMdd and HHmmss.
            bc.int3 = w->chekDate.isValid() ? w->chekDate.toString(QStringLiteral("yyyyMMdd")).toInt() : 0;
            bc.int4 = w->chekTime.isValid() ? w->chekTime.toString(QStringLiteral("HHmmss")).toInt() : 0;
            b.cheks.append(bc);
        }
    };
    b.rc = walkHeaders(zi, &b.date1, &b.time1, &b.date2, &b.time2, doc);
    qDebug() << "JrnSmen::getSmnBeznalRpt beznal:" << b.int4 << b.int5 << b.cheks.size();
    return b;
}

int JrnSmen::bonReport(const ParaZI &zi)
{
    qDebug() << "JrnSmen::bonReport:" << zi.z << zi.i;
    bonTotal = bonCnt = 0;
    setRdZi(zi);
    const QString file = rd->fileName();
    if (!rd->exists()) {
        lastMsg(1, tr("Нет файла %1").arg(file));
        setRdZi(ParaZI());
        return 0;
    }
    if (!rd->open(QIODevice::ReadOnly)) {
        lastMsg(1, tr("Не открыт файл %1 на чтение чеков.").arg(file));
        setRdZi(ParaZI());
        return 2;
    }
    JrnCurCh *w = work();
    int code = 0;
    int pos = 0;
    while (true) {
        const int at = pos;
        const int rc = nextTovChek(&pos, false);
        if (rc == 1)
            break;
        if (rc == 2 || rc == 3) {
            lastMsg(1, tr("Ошибка %1 чтения чека %2. Файл %3").arg(rc).arg(at).arg(file));
            if (rc == 2) {
                code = 2;
                break;
            }
            qDebug() << "JrnSmen::bonReport:" << getSymChek(w);
            continue;
        }
        computeRegs(w);
        if (w->chekType == 2 && w->oplBon > 0) {
            bonTotal += w->oplBon;
            ++bonCnt;
        }
    }
    closeRd();
    setRdZi(ParaZI());
    return code;
}
