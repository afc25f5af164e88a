// Cash and settlement payments of the open receipt: the cash for the rest,
// the amount received with its change, the settlement methods (prepayment,
// advance, credit), the payment of a return by receipt, and the windows
// that show what is paid and what is left. Every path that writes a cash
// record asks the right "оплата 1", the cash rest after a card part too.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QWidget>

namespace {

int okrDoRub(int summa)
{
    return nastrterm ? nastrterm->itogOkrNal(summa) : summa;
}

bool obzVvod()
{
    return nastrterm && nastrterm->obzVvodSummi();
}

// The first non-zero non-cash payment of the receipt: its kind and amount.
int firstBezNal(JrnCurCh *c, int *summa)
{
    const int s[] = {0, 0, c->opl2, c->opl3, c->opl4};
    for (int k = 2; k <= 4; ++k)
        if (s[k] != 0) {
            *summa = s[k];
            return k;
        }
    *summa = 0;
    return 0;
}


} // namespace

int Tellor::nalDue(int summa)
{
    const int r = nastrterm ? nastrterm->itogOkr(summa) : summa;
    return r <= 0 && summa > 0 ? summa : r;
}

int Tellor::nalDueParts(int mode, int (*round)(int))
{
    pjcc->tovReport();
    if (mode != 3 || !pojcc || !pdjcc)
        return round(pjcc->itog);
    static_cast<void>(getItogFr()); // its sum is the registers'; it leaves each register's lines in pojcc and pdjcc
    return round(pojcc->itog) + round(pdjcc->itog);
}

int Tellor::nalFrMode()
{
    return getRecCountForFr(nullptr, true, false, nullptr);
}

int Tellor::nalDueFr(int mode)
{
    // Each register rounds its own part of a cash receipt: a receipt split
    // over two is due what its parts are due, a rouble less than its total
    // rounded when their kopecks add up past a rouble.
    pjcc->tovReport();
    return nalOkrFits(pjcc) ? nalDueParts(mode, okrDoRub) : okrDoRub(pjcc->itog);
}

int Tellor::nalDueChek(int mode)
{
    return nalDue(nalDueFr(mode));
}

bool Tellor::avtOpl(int kind)
{
    if (kind < 1 || kind > 4)
        return false;
    // Every payment asks the kind's right here: a card operation the
    // terminal may have made before a power cut is settled before another
    // kind pays the same receipt.
    return askedSettledFor(kind) && avtOper(QStringLiteral("оплата %1").arg(kind), oplName(kind));
}

bool Tellor::avtPsr(int method)
{
    QString right, caption;
    switch (method) {
    case 1:
    case 11:
        right = QStringLiteral("предоплата");
        caption = QStringLiteral("ПРЕДОПЛАТА 100%");
        break;
    case 2:
    case 12:
        right = QStringLiteral("предоплата");
        caption = QStringLiteral("ПРЕДОПЛАТА");
        break;
    case 3:
    case 13:
        right = QStringLiteral("аванс");
        caption = QStringLiteral("АВАНС");
        break;
    case 4:
        right = QStringLiteral("полный расчёт");
        caption = QStringLiteral("ПОЛНЫЙ РАСЧЁТ");
        break;
    case 5:
        right = QStringLiteral("частичный расчёт");
        caption = QStringLiteral("ЧАСТИЧНЫЙ РАСЧЁТ");
        break;
    case 6:
        right = QStringLiteral("передача в кредит");
        caption = QStringLiteral("ПЕРЕДАЧА В КРЕДИТ");
        break;
    case 7:
        right = QStringLiteral("оплата кредита");
        caption = QStringLiteral("ОПЛАТА КРЕДИТА");
        break;
    default:
        return false;
    }
    // A receipt whose card operation may have gone through before a power
    // cut is not settled by a prepayment, an advance or a credit either.
    return askedSettledFor(0) && avtOper(right, caption);
}

bool Tellor::payChekOtkr()
{
    getJccStat();
    if (!holdsReceipt(pjcc)) {
        outError(1, QString(), QStringLiteral("Чек закрыт."));
        return false;
    }
    return totalsWhole(QStringLiteral("Оплата"));
}

bool Tellor::payPreamble()
{
    sprZakr();
    if (!payChekOtkr())
        return false;
    return dopChek();
}

void Tellor::putNal(int summa, int sdacha)
{
    pjccAppend(jrn->creSum2Rec(QStringLiteral("NAL"), summa, QStringLiteral("SDACHANAL"), sdacha));
    pjcc->tovReport();
}

void Tellor::putNalOkr(int summa, int paid, int t, int mode)
{
    // Under the first variant a cash receipt is rounded down to whole
    // roubles: an amount typed from the rounded total up to the total itself
    // is what the buyer handed over, and the change is given on the rounded
    // total. The desk takes the rounding here, since a cash record of the
    // total with no change reads as "the total in cash" to the register.
    // A receipt over two registers is due what its parts are due, whatever
    // was handed over: the desk takes that rounding, and its parts are
    // rounded each on its own before the cash is shared (chekNaDva).
    pjcc->tovReport();
    const int due = nalDueFr(mode);
    if (due < t && paid >= due && (paid <= t || mode == 3) && pjcc->opl2 == 0 && pjcc->opl3 == 0
        && pjcc->opl4 == 0) {
        putNal(summa, paid - due);
        pjccDrop(QStringLiteral("NALOKRRM"));
        pjccAppend(pjcc->creOkrRec(t - due));
        putItog(-1);
        return;
    }
    if (paid >= t) {
        putNal(summa, paid - t);
        return;
    }
    // The buyer paid the rounded total: the rest is the cash rounding, one
    // record that lowers the total the screen, the tape, the journal and the
    // register read, whichever variant registers it.
    putNal(summa, 0);
    pjccDrop(QStringLiteral("NALOKRRM"));
    pjccAppend(pjcc->creOkrRec(t - paid));
    putItog(-1);
}

int Tellor::payItog(const QString &tag, bool frOsn)
{
    return frOsn ? koItogFrOsn(tag, false, true) : koItog(tag, false, true);
}

// Steps of the cash for the rest once the receipt kind is a sale or a
// purchase return: a receipt at its total, the payment window, an earlier
// part, a zero receipt, or the whole receipt in cash.
int Tellor::nalOstatok(bool frOsn)
{
    const QString pref = frOsn ? QStringLiteral("koNalFrOsn") : QStringLiteral("koNal");
    pjcc->tovReport();
    const int t = pjcc->itog;
    const int p = summaOplat();
    bool toPart = false;
    if (atItog()) {
        if (isNdoOtkr()) {
            if (obzVvod())
                return 0;
            toPart = true;
        } else if (p >= t || pjcc->psrKind == 6) {
            // Paid, or settled on credit: a retried registration, no payment.
            return payItog(pref + QStringLiteral(" nal prod:"), frOsn);
        } else if (p > 0) {
            ndoOtkr();
            return 0;
        }
    }
    if (toPart || p != 0) {
        if (!avtOpl(1))
            return 0;
        putNal(t - p, 0);
        return payItog(pref + QStringLiteral(" sdacha 3:"), frOsn);
    }
    if (t == 0) {
        if (!avtOpl(1))
            return 0;
        putItog(-1);
        putNal(0, 0);
        return payItog(pref + QStringLiteral(" sdacha 2:"), frOsn);
    }
    if (!avtOpl(1))
        return 0;
    const int mode = frOsn ? 1 : nalFrMode();
    if (pjcc->chekType == 2 && obzVvod()) {
        wid2EditOtkr(QStringLiteral("ИТОГО"), nalDueChek(mode), QStringLiteral("ПОЛУЧЕНО"));
        koPiChek();
        return 0;
    }
    putItog(-1);
    // A sale over two registers pays what its parts are due, each rounded
    // as its register rounds it.
    const int due = pjcc->chekType == 2 && mode == 3 ? nalDueFr(mode) : t;
    if (due < t)
        putNalOkr(due, due, t, mode);
    else
        putNal(t, 0);
    return payItog(pref + QStringLiteral(" sdacha 1:"), frOsn);
}

int Tellor::koNal()
{
    if (!payPreamble())
        return 0;
    pjcc->tovReport();
    const int kind = pjcc->chekType;
    if (kind == 23)
        return koVzvKrt();
    if (kind == 3 || kind == 4) {
        const int t = pjcc->itog;
        const int p = summaOplat();
        if (p == t || pjcc->findRecKop(jrn->kopVCREKV) > 0)
            return koVcItog();
        if (!avtOpl(1))
            return 0;
        putItog(-1);
        // The cash pays out what the earlier parts, cash or not, left.
        putNal(t - p, 0);
        return koItog(QStringLiteral("koNal:"), false, true);
    }
    return nalOstatok(false);
}

int Tellor::koSumNal()
{
    if (!payPreamble())
        return 0;
    pjcc->tovReport();
    int a = vvSumma;
    const int t = pjcc->itog;
    // A receipt over two registers, a return too, is due what its parts
    // are due, each rounded as its register rounds it.
    const int mode = nalFrMode();
    const int r = nalDueChek(mode);
    const int p = summaOplat();
    SysLoad::logText(QStringLiteral("Tellor::koSumNal: %1 %2 %3 %4").arg(a).arg(t).arg(r).arg(p));
    if (!oplFits(a))
        return 0;
    const QByteArray before = pjcc->getChek();
    // A part of the cash waits for the rest on the disk.
    const auto part = [this, a, &before]() {
        putNal(a, 0);
        if (partSaved(before, QStringLiteral("Оплата наличными")))
            ndoOtkr();
        return 0;
    };
    if (vcAmountRefused())
        return 0;
    if (pjcc->chekType == 3) {
        if (!avtOpl(1))
            return 0;
        if (p != 0 || a >= t) {
            outError(1, QString(), QStringLiteral("Чек возврата. Ввод суммы запрещён."));
            return 0;
        }
        putItog(-1);
        if (a == r) {
            putNal(t, 0);
            return koItog(QStringLiteral("koSumNal sdacha 1:"), false, true);
        }
        return part();
    }
    // Paid whole already, its registration refused: the amount typed again
    // retries the registration and adds no cash record beside the ones paid.
    if (p != 0 && p >= t && atItog())
        return payItog(QStringLiteral("koSumNal prod:"), false);
    if (!avtOpl(1))
        return 0;
    if (p != 0) {
        if (p + a >= r) {
            putNalOkr(a, p + a, t, mode);
            return koItog(QStringLiteral("koSumNal sdacha 3:"), false, true);
        }
        return part();
    }
    putItog(-1);
    if (a >= r) {
        putNalOkr(a, a, t, mode);
        return koItog(QStringLiteral("koSumNal sdacha 2:"), false, true);
    }
    return part();
}

bool Tellor::vcAmountRefused()
{
    if ((pjcc->chekType != 3 && pjcc->chekType != 4) || pjcc->findRecKop(jrn->kopVCREKV) <= 0)
        return false;
    outError(1, QStringLiteral("Возврат по чеку."), QStringLiteral("Чек возврата. Ввод суммы запрещён."));
    return true;
}

bool Tellor::partSaved(const QByteArray &before, const QString &title)
{
    if (pjcc->toFile())
        return true;
    if (heldUndurably(pjcc, title)) {
        outError(1, title, QStringLiteral("Чек не сохранён на диске. При сбое питания оплата может быть потеряна."));
        return true;
    }
    SysLoad::logErrT(QStringLiteral("Tellor::partSaved: открытый чек не сохранён в /dat/curchek.jrn, оплата снята (%1)")
                         .arg(title));
    chekReplace(pjcc, before, true);
    pjcc->outCurChek(-1);
    outPoditog();
    outError(1, title, QStringLiteral("Чек не сохранён на диске. Оплата не принята."));
    return false;
}

int Tellor::koNalFrOsn()
{
    if (!payChekOtkr())
        return 0;
    if (pjcc->chekType != 2) {
        outError(1, QString(), QStringLiteral("Не чек продажи."));
        return 0;
    }
    if (!dopChek())
        return 0;
    return nalOstatok(true);
}

int Tellor::koSumNalFrOsn()
{
    if (!payChekOtkr())
        return 0;
    pjcc->tovReport();
    const int a = vvSumma;
    const int t = pjcc->itog;
    if (a < nalDue(t)) {
        outError(1, QString(), QStringLiteral("Введённая сумма меньше суммы чека."));
        return 0;
    }
    if (pjcc->chekType != 2) {
        outError(1, QString(), QStringLiteral("Не чек продажи."));
        return 0;
    }
    if (!avtOpl(1))
        return 0;
    putItog(-1);
    putNalOkr(a, a, t, 1);
    return koItogFrOsn(QStringLiteral("koSumNal sdacha 2:"), false, true);
}

int Tellor::koItogFrOsn(const QString &tag, bool skipAlk, bool restart)
{
    const int vibor = nastrterm ? nastrterm->viborFr() : 0;
    static const char *const names[] = {"Два ФР: Только основной", "Два ФР: Только дополнительный",
                                        "Два ФР: Основной+дополнительный"};
    const QString prev = QString::fromUtf8(names[qBound(0, vibor, 2)]);
    // The register choice goes back to what it was whatever came of the
    // receipt; a choice that did not switch or come back is shown.
    if (vibor != 0) {
        const int sw = kasDopReportName(QString::fromUtf8(names[0]), 1);
        if (sw != 0 || lastErrCode != 0) {
            const int err = lastErrCode != 0 ? lastErrCode : sw;
            cmdDone(prev, kasDopReportName(prev, 1));
            return err;
        }
    }
    const int rc = koItog(tag, skipAlk, restart);
    if (vibor != 0)
        cmdDone(prev, kasDopReportName(prev, 1));
    return rc;
}

int Tellor::koNal_1()
{
    if (!payPreamble())
        return 0;
    pjcc->tovReport();
    const int t = pjcc->itog;
    const int p = summaOplat();
    if (pjcc->chekType == 3) {
        if (!avtOpl(1))
            return 0;
        if (nastrterm)
            nastrterm->setTempFr(QStringLiteral("только основной"));
        putItog(-1);
        putNal(t - p, 0);
        return koItog(QStringLiteral("koNal_1 1:"), false, true);
    }
    if (p != 0) {
        outError(1, QString(), QStringLiteral("Недостаточная оплата."));
        return 0;
    }
    if (!avtOpl(1))
        return 0;
    if (nastrterm)
        nastrterm->setTempFr(QStringLiteral("только основной"));
    if (t == 0) {
        putItog(-1);
        putNal(0, 0);
        return koItog(QStringLiteral("koNal_1 3:"), false, true);
    }
    if (pjcc->chekType == 2 && obzVvod()) {
        wid2EditOtkr(QStringLiteral("ИТОГО"), nalDue(t), QStringLiteral("ПОЛУЧЕНО"));
        koPiChek();
        return 0;
    }
    putItog(-1);
    putNal(t, 0);
    return koItog(QStringLiteral("koNal_1 2:"), false, true);
}

int Tellor::koSumNal_1()
{
    if (!payPreamble())
        return 0;
    pjcc->tovReport();
    const int t = pjcc->itog;
    const int a = vvSumma;
    if (summaOplat() != 0) {
        outError(1, QString(), QStringLiteral("Оплата только всего чека сразу."));
        return 0;
    }
    if (!avtOpl(1))
        return 0;
    if (a < t) {
        outError(1, QString(), QStringLiteral("Недостаточная оплата."));
        return 0;
    }
    if (nastrterm)
        nastrterm->setTempFr(QStringLiteral("только основной"));
    putItog(-1);
    putNal(a, a - t);
    return koItog(QStringLiteral("koSumNal_1 1:"), false, true);
}

int Tellor::sumNal(int summa, int *itog)
{
    SysLoad::logText(QStringLiteral("Tellor::sumNal: %1").arg(summa));
    if (!pjcc)
        return 1;
    udalSkdAvt();
    // Nothing is paid over discounts that failed (their message is shown).
    const int s = vichSkdAvt();
    if (s != 0)
        return lastErrCode != 0 ? lastErrCode : s;
    pjcc->tovReport();
    vvSumma = pjcc->itog;
    if (itog)
        *itog = vvSumma;
    const int rc = koSumNal();
    return lastErrCode != 0 ? lastErrCode : rc;
}

int Tellor::koRaschet()
{
    if (!payPreamble())
        return 0;
    pjcc->tovReport();
    const int t = pjcc->itog;
    const int p = summaOplat();
    if (pjcc->chekType == 2) {
        if (p != 0) {
            outError(1, QString(), QStringLiteral("Чек в состоянии расчёта."));
            return 0;
        }
        if (!oplKlavSep) {
            if (osnKlav.widget)
                osnKlav.widget->hide();
            if (oplKlav.widget)
                oplKlav.widget->show();
        }
    } else {
        if (!oplKlavSep) {
            outError(1, QString(), QStringLiteral("Не чек продажи."));
            return 0;
        }
        if (p != 0) {
            outError(1, QString(), QStringLiteral("Чек в состоянии расчёта."));
            return 0;
        }
    }
    if (t == 0) {
        outError(1, QString(), QStringLiteral("Чек в состоянии расчёта."));
        return 0;
    }
    wid2EditOtkr(QStringLiteral("ИТОГО"), nalDueChek(nalFrMode()), QStringLiteral("ПОЛУЧЕНО"));
    koPiChek();
    return 0;
}

int Tellor::koVcItog()
{
    // A return by receipt whose lines were chosen but whose view was never
    // left (the power went in between) has no refund split yet: it gets the
    // one leaving the view writes, by what its sale allows, found again
    // after the start. So does one that holds its total but no refund
    // record, whatever write left it so: it is never registered with
    // nothing paid back.
    pjcc->tovReport();
    const bool noRefund = !atItog()
                          || (pjcc->itog != 0 && !pjccHas(QStringLiteral("NAL")) && !pjccHas(QStringLiteral("OPL2"))
                              && !pjccHas(QStringLiteral("OPL3")) && !pjccHas(QStringLiteral("OPL4"))
                              && !pjccHas(QStringLiteral("PSROPL")));
    if (pjcc->findRecKop(jrn->kopVCREKV) > 0 && noRefund) {
        if (!vcBack())
            return 0;
        vcPlacePayments();
    }
    pjcc->tovReport();
    const int t = pjcc->itog;
    // The refund goes back by the kind that paid the sale, whichever it is;
    // a part settled on credit or by a prepayment is neither it nor cash.
    int b = 0;
    const int k = firstBezNal(pjcc, &b);
    // The cash part is a cash record like any other: it needs the right. A
    // card part still to refund at the terminal goes first and settles there
    // a card operation left unanswered by a power cut (oplKreKrt asks the
    // cashier before the terminal), so the mark does not refuse the key
    // that pays the return. A part the terminal refunded already is known
    // by its operation (in memory, or its slip or reference number on the
    // disk), not by a slip alone: a terminal that gives no slip refunds it
    // once too, and the total typed again after a refused registration asks
    // it nothing.
    const bool cardFirst = b > 0 && !isOprKreKrt();
    if (pjccHas(QStringLiteral("NAL"))
        && !(cardFirst ? avtOper(QStringLiteral("оплата 1"), oplName(1)) : avtOpl(1)))
        return 0;
    const int settled = psrSettled(pjcc, nullptr);
    int c = t - b - settled;
    // Only a return by receipt takes its split here: any other receipt comes
    // here paid whole, its registration retried (refused, or the power gone
    // before it), and registers the parts it was paid by, to the kopeck.
    const bool byReceipt = pjcc->findRecKop(jrn->kopVCREKV) > 0;
    if (byReceipt && b >= 1 && c >= 1) {
        int r = nastrterm ? nastrterm->rezOkr(c) : 0;
        // The kind takes the cash part's remainder only as far as it has
        // left to refund: never more goes back by it than it paid.
        if (k == vcBezNalNom) {
            r = qMin(r, qMax(0, vcBezNalSumma - b));
        } else if (const int at = pjcc->findRecKop(jrn->kopVCREKV), v = pjcc->findRecKop(jrn->kopVCOPL);
                   at > 0 && v > 0) {
            // The desk started again with the return open: what the kind
            // has left is the sale's part of it (its "VCOPL" record) less
            // what the earlier returns of the sale gave back by it.
            QByteArray rec = pjcc->getRec(v);
            const QByteArray sale = pjcc->getRec(at);
            if (!vcEarlierReturns(&sale))
                return 0;
            r = int(qMin<qint64>(r, qMax<qint64>(0, TabDsr::int64FromRec(&rec, jrn->s2Summa2) - vcVzvPaid[k] - b)));
        }
        b += r;
        c = t - b - settled;
        if (r != 0) {
            const bool hadNal = pjccRemove(QStringLiteral("NAL"));
            const bool hadOpl = pjccRemove(oplOpr(k));
            pjcc->tovReport();
            if (hadNal)
                putNal(c, 0);
            if (hadOpl)
                pjccAppend(jrn->creSum1Rec(oplOpr(k), b, 0));
            pjcc->tovReport();
        }
    }
    SysLoad::logText(QStringLiteral("Tellor::koVcItog: %1 %2 %3 %4").arg(t).arg(k).arg(b).arg(c));
    vcBezNalNom = k;
    vcBezNalSumma = b;
    vcNalSumma = c;
    // A card part already refunded on a terminal is not refunded again.
    if (cardFirst && oplOtmKreKrt(k, b) != 0)
        return 0;
    putItog(-1);
    return koItog(QStringLiteral("koVcItog:"), false, true);
}

bool Tellor::hasPsr()
{
    return pjccHas(QStringLiteral("PSROPL")) || pjccHas(QStringLiteral("PSRPLT"));
}

void Tellor::psrUzheEst()
{
    outError(1, QStringLiteral("Предмет расчёта."),
             QStringLiteral("Предмет расчёта уже есть. Если надо изменить удалите прежний и введите ещё раз."));
}

int Tellor::koPSROPL(int method)
{
    if (!payChekOtkr())
        return 0;
    if (hasPsr()) {
        psrUzheEst();
        return 0;
    }
    if (!dopChek() || !avtPsr(method))
        return 0;
    const QByteArray before = pjcc->getChek();
    putItog(-1);
    pjcc->tovReport();
    const int t = pjcc->itog;
    const int p = summaOplat();
    if (method == 6) {
        if (p != 0) {
            outError(1, QStringLiteral("Закрытие чека."), QStringLiteral("Данный предмет расчёта только без оплат."));
            return 0;
        }
        pjccAppend(jrn->crePsr(QStringLiteral("PSROPL"), 6, t));
        return koItog(QStringLiteral("koPSROPL perkredit:"), false, true);
    }
    if (method == 2) {
        pjccAppend(p != 0 ? jrn->crePsr(QStringLiteral("PSROPL"), 2, t - p)
                          : jrn->crePsr(QStringLiteral("PSROPL"), 1, t));
        return koItog(QStringLiteral("koPSROPL predopl:"), false, true);
    }
    pjccAppend(jrn->crePsr(QStringLiteral("PSROPL"), method, t));
    pjcc->tovReport();
    static_cast<void>(partSaved(before, QStringLiteral("Предмет расчёта."))); // one not saved is taken back and told
    return 0;
}

int Tellor::koSumPSROPL(int method)
{
    const int a = vvSumma;
    if (pjcc && pjcc->getRecCount() > 0) {
        pjcc->tovReport();
        if (method == 2 && summaOplat() + a >= pjcc->itog)
            return koPSROPL(2);
    }
    if (!payChekOtkr())
        return 0;
    if (pjcc->chekType != 2) {
        outError(1, QStringLiteral("Закрытие чека."),
                 QStringLiteral("Данный предмет способа расчёта только для чека продажи."));
        return 0;
    }
    if (!avtPsr(method) || !dopChek())
        return 0;
    if (summaOplat() != 0) {
        outError(1, QStringLiteral("Предлоплата."), QStringLiteral("Только весь остаток оплаты чека."));
        return 0;
    }
    const QByteArray before = pjcc->getChek();
    putItog(-1);
    pjccAppend(jrn->crePsr(QStringLiteral("PSROPL"), method, a));
    pjcc->tovReport();
    if (partSaved(before, QStringLiteral("Предмет расчёта.")))
        ndoOtkr();
    return 0;
}

int Tellor::koPSRPLT(int method)
{
    if (!payChekOtkr())
        return 0;
    if (hasPsr()) {
        psrUzheEst();
        return 0;
    }
    if (!dopChek() || !avtPsr(method))
        return 0;
    if (method != 11) {
        outError(1, QStringLiteral("Чек предоплаты."), QStringLiteral("Возможна только предоплата 100%."));
        return 0;
    }
    pjcc->tovReport();
    const QByteArray before = pjcc->getChek();
    pjccAppend(jrn->crePsr(QStringLiteral("PSRPLT"), 11, pjcc->itog));
    pjcc->tovReport();
    static_cast<void>(partSaved(before, QStringLiteral("Предмет расчёта."))); // one not saved is taken back and told
    return 0;
}

void Tellor::ozcOtkr()
{
    // The closing window takes the place of the payment window, whose rest
    // would read as still to pay.
    wid234Zakr();
    if (!pjcc)
        return;
    pjcc->tovReport();
    const int t = pjcc->itog;
    const int c = pjcc->nal;
    const int g = pjcc->poluch;
    const int s = pjcc->sdacha;
    const int p = pjcc->predopl;
    int b = 0;
    const int kind = firstBezNal(pjcc, &b);
    int types = (c != 0 ? 1 : 0) + (p != 0 ? 1 : 0);
    for (int v : {pjcc->opl2, pjcc->opl3, pjcc->opl4})
        if (v != 0)
            ++types;
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::ozcOtkr: %1 3 2 : %2 %3 %4 %5 %6 %7 %8")
                             .arg(pjcc->chekType).arg(g).arg(s).arg(t).arg(p).arg(c).arg(pjcc->opl2).arg(pjcc->opl4));
    const QString itogo = QStringLiteral("ИТОГО");
    const QString kVidache = oplName(1) + QStringLiteral(": К ВЫДАЧЕ");
    const QString vozvrat = oplName(kind) + QStringLiteral(": ВОЗВРАТ");
    const QString ostatok = QStringLiteral("ОСТАТОК:");
    if (pjcc->chekType == 3 || pjcc->chekType == 4) {
        // A part settled on credit or against a prepayment goes back settled
        // so, no money: its row names it beside the cash paid out and the
        // kind, never a rest to pay.
        int method = 0;
        const int settled = psrSettled(pjcc, &method);
        if (settled > 0) {
            const QString back = (method == 6 ? QStringLiteral("КРЕДИТ") : QStringLiteral("ПРЕДОПЛАТА"))
                                 + QStringLiteral(": ВОЗВРАТ");
            if (c > 0 && b > 0)
                ozcWid(4, itogo, t, kVidache, c, vozvrat, b, back, settled);
            else if (c > 0 || b > 0)
                ozcWid(3, itogo, t, c > 0 ? kVidache : vozvrat, c > 0 ? c : b, back, settled);
            else
                ozcWid(21, itogo, t, back, settled);
            return;
        }
        // A return by receipt is paid out as it stands: the sale's rounding
        // is in its lines already.
        const auto rub = [this](int v) { return pjcc->vcp ? v : okrDoRub(v); };
        if (types >= 2) {
            ozcWid(3, itogo, t, kVidache, c, vozvrat, b);
        } else if (c > 0 && rub(c) == rub(t)) {
            const int r = rub(c);
            ozcWid(21, itogo, r, kVidache, r);
        } else if (c > 0 && c < t) {
            ozcWid(3, itogo, t, kVidache, c, ostatok, t - c);
        } else if (c > 0) {
            const int r = rub(t);
            ozcWid(21, itogo, r, kVidache, r);
        } else if (b < t) {
            ozcWid(3, itogo, t, vozvrat, b, ostatok, t - b);
        } else {
            ozcWid(21, itogo, t, vozvrat, b);
        }
        return;
    }
    const QString nal = QStringLiteral("НАЛИЧНЫЕ");
    const QString sdacha = QStringLiteral("СДАЧА");
    const QString predopl = QStringLiteral("ПРЕДОПЛАТА");
    // A receipt of 0.00 paid with cash handed over keeps no cash, and the
    // whole of what was handed over is the change owed: shown as any change.
    if ((types == 1 && c > 0) || (types == 0 && g > 0)) {
        // The total as the register rounds it (the first variant); a
        // rounding the desk took is in the receipt's total already. Over
        // two registers each rounds its own part and the desk took that
        // rounding (nalDueFr): the total is what they take, a part under a
        // rouble to the kopeck.
        const int r = dopfiscReg && nalFrMode() == 3 ? t : okrDoRub(t);
        const int gg = g == c ? r : g;
        const int ss = g == c ? 0 : g - r;
        ozcWid(3, itogo, r, nal, gg, sdacha, ss);
    } else if (types == 1) {
        const QString name = p > 0 ? predopl : oplName(kind);
        ozcWid(2, itogo, t, name, t);
    } else if (types == 2 && c > 0) {
        const QString name = p > 0 ? predopl : oplName(kind);
        const int v = p > 0 ? p : b;
        ozcWid(4, itogo, t, name, v, nal, g, sdacha, s);
    } else if (types == 2) {
        ozcWid(3, itogo, t, predopl, p, oplName(kind), b);
    }
}

void Tellor::ndoOtkr()
{
    wid234Zakr();
    if (!pjcc)
        return;
    pjcc->tovReport();
    const int t = pjcc->itog;
    const int c = pjcc->nal;
    const int p = pjcc->predopl;
    // The non-cash payments that the rest is computed from, so that the
    // lines add up to the rest the next payment key takes.
    const QList<QPair<int, int>> bez = bezNalOplats();  // kind, amount
    const int types = (c != 0 ? 1 : 0) + (p != 0 ? 1 : 0) + bez.size();
    const QString itogo = QStringLiteral("ИТОГО");
    const QString ostatok = QStringLiteral("ОСТАТОК");
    const QString poluch = QStringLiteral("ПОЛУЧЕНО");
    const int rest = t - summaOplat();
    if (types == 1) {
        QString name;
        int v = 0;
        if (c > 0) {
            name = oplName(1);
            v = c;
        } else if (p > 0) {
            name = QStringLiteral("ПРЕДОПЛАТА");
            v = p;
        } else if (!bez.isEmpty()) {
            name = oplName(bez.first().first);
            v = bez.first().second;
        } else {
            return;
        }
        wid3EditOtkr(name, v, ostatok, t - v, poluch);
        dplWidOtkr(3, itogo, t, name, v, ostatok, t - v);
    } else if (types == 2 && c > 0) {
        const QString name = !bez.isEmpty() ? oplName(bez.first().first) : QStringLiteral("ПРЕДОПЛАТА");
        const int v = !bez.isEmpty() ? bez.first().second : p;
        wid4EditOtkr(name, v, QStringLiteral("НАЛИЧНЫЕ"), c, ostatok, rest, poluch);
        dplWidOtkr(4, itogo, t, name, v, QStringLiteral("НАЛИЧНЫЕ"), c, ostatok, rest);
    } else if (types == 2 && bez.size() >= 2) {
        const QString n1 = oplName(bez.at(0).first), n2 = oplName(bez.at(1).first);
        wid4EditOtkr(n1, bez.at(0).second, n2, bez.at(1).second, ostatok, rest, poluch);
        dplWidOtkr(4, itogo, t, n1, bez.at(0).second, n2, bez.at(1).second, ostatok, rest);
    }
}
