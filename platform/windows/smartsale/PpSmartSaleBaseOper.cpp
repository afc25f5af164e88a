// The SmartSale drivers' card operations: sale, refund, refund by a
// reference, emergency cancellation, and the slip and reference records of
// the receipt.
#include "platform/windows/smartsale/PpSmartSaleBase.h"

#include <QDebug>

#include "common/StatusNames.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

// Sends card payments, refunds and cancellations to the terminal through a driver subclass and
// files the resulting slip. opl picks sale or refund by the receipt type; prd and vzv fill the
// request with put, run obmen and, on 0, store the amount in sumOper and the slip through
// chkToJrn. avarOtm relies on what they leave behind: sumOper, expOper, operPos and the request
// itself, which avarotm sends again under another operation code. Operations work on curCh and
// slipLines, so curCh has to be set before an exchange. The link is tested until it first answers,
// and linkOk then spares later calls the test.
bool PpSmartSaleBase::linkCheck()
{
    if (linkOk)
        return true;
    linkOk = testLink();
    if (!linkOk)
        lastMsg(1, QStringLiteral("Пинпад. Нет связи."));
    return linkOk;
}

int PpSmartSaleBase::opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent)
{
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::opl:") << summa << mainFr;
    if (!linkCheck())
        return 1;
    // Cleared before anything is sent, so that after a failed operation avarOtm does not find the
    // amount of an earlier one here.
    sumOper = 0;
    curCh = ch;
    parentWin = parent;
    flOtmena = false;
    lastMsgText.clear();
    const int type = ch ? ch->chekType : 0;
    if (type == 2) {
        title = QStringLiteral("Продажа. Оплата по карте.");
        return prd(summa);
    }
    if (type == 3) {
        // The record's place decides between a free refund and a refund by receipt; 0 or less, and
        // a missing journal, count as no reference.
        const int at = jrn ? ch->findRecKop(jrn->getKop(QStringLiteral("VCREKV"))) : -1;
        if (at <= 0) {
            title = QStringLiteral("Возврат. Возврат на карту");
            return vzv(summa, 0, QString(), QString());
        }
        title = QStringLiteral("Возврат по чеку. Возврат на карту");
        // Fills origAmount, authCode and rrn from the receipt in curCh, so it must run after curCh
        // is set and before the three are passed on.
        getVcParm();
        return vzv(summa, origAmount, authCode, rrn);
    }
    lastMsg(1, QStringLiteral("Недопустимый тип чека - %1.").arg(chekTypeToStr(type)));
    return 1;
}

// Builds and runs a sale for the amount. Returns 0 once the terminal has approved, even if the
// slip could not be recorded, because a non-zero result would say that the card was not charged.
int PpSmartSaleBase::prd(int amount)
{
    clearOper();
    put(Amount, QString::number(amount));
    put(Currency, QStringLiteral("643"));
    put(EntryMode, QStringLiteral("3"));
    put(DateTime, timeText());
    // Marks where the operation code goes and so must stand directly before its put. In the
    // console driver the mark is the size of the argument list: after four switches it is 4, the
    // index of the "-o01" that replOper53 later looks for.
    operPos = reqMark();
    expOper = 1;
    put(SaleOper, QStringLiteral("01"));
    put(TransNum, QString::number(numTrans));
    put(TermId, idTerm);
    put(Fld50, QStringLiteral("1"));
    put(Fld52, QStringLiteral("0"));
    logRequest(QStringLiteral("prd"));
    const int r = obmen(isTestKkmTrans(), false, true);
    if (r == 0) {
        // Kept for avarOtm, which takes a non-zero sumOper as the operation to cancel.
        sumOper = amount;
        // The card is charged: a slip that did not reach the receipt is told.
        if (!chkToJrn(QStringLiteral("BANKCHEK")))
            lastMsg(1, QStringLiteral("Чек терминала не записан в чек."));
        return 0;
    }
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::prd avarotm rc lastrc msg:") << r
                           << rc << lastMsgText;
    logChek();
    return r;
}

// Runs a refund, with orig, auth and ref optional: 0 or an empty text leaves the item out of the
// request. The references are checked first, so a refused one returns 1 before any exchange.
int PpSmartSaleBase::vzv(int amount, qint64 orig, const QString &auth, const QString &ref)
{
    clearOper();
    for (const QString &t : {auth, ref})
        if (!t.isEmpty() && !refAllowed(t)) {
            lastMsg(1, QStringLiteral("Недопустимый номер ссылки: %1").arg(t));
            return 1;
        }
    // Set before the OrigAmount item is put, since the console driver fills that item from
    // reqAmount and not from the value passed.
    reqAmount = amount;
    put(Amount, QString::number(amount));
    if (orig > 0)
        put(OrigAmount, QString::number(orig));
    put(Currency, QStringLiteral("643"));
    put(EntryMode, QStringLiteral("3"));
    if (!auth.isEmpty())
        put(AuthCode, auth);
    if (!ref.isEmpty())
        put(RefNumber, ref);
    put(DateTime, timeText());
    operPos = reqMark();
    // The original amount chooses the operation. With orig 0 the request carries 04, with orig
    // 150000 it carries 29; expOper follows, as the answer is matched against it. avarotm accepts
    // 1 and 4 only, so a refund sent as 29 cannot be cancelled through it.
    if (orig < 1) {
        expOper = 4;
        put(Operation, QStringLiteral("04"));
    } else {
        expOper = 29;
        put(Operation, QStringLiteral("29"));
    }
    put(TransNum, QString::number(numTrans));
    put(TermId, idTerm);
    put(OrigOper, QStringLiteral("01"));
    put(Fld50, QStringLiteral("1"));
    put(Fld52, QStringLiteral("0"));
    logRequest(QStringLiteral("vzv"));
    const int r = obmen(isTestKkmTrans(), false, true);
    if (r == 0) {
        sumOper = amount;
        if (!chkToJrn(QStringLiteral("BANKCHEK")))
            lastMsg(1, QStringLiteral("Чек терминала не записан в чек."));
        return 0;
    }
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::vzv avarotm rc lastrc msg:") << r
                           << rc << lastMsgText;
    logChek();
    return r;
}

// Refund by a reference typed in by hand. Details from an earlier receipt are cleared, and the
// original amount goes as 0, so vzv sends operation 04 with the reference alone.
int PpSmartSaleBase::vzvRrn(JrnCurCh *ch, bool, int summa, const QString &rrnText, bool, QWidget *parent)
{
    if (!linkCheck())
        return 1;
    title = QStringLiteral("Возврат денег на карту");
    curCh = ch;
    parentWin = parent;
    authCode.clear();
    shortRrn.clear();
    transId.clear();
    origAmount = 0;
    rrn = rrnText.trimmed();
    return vzv(summa, 0, QString(), rrn);
}

QString PpSmartSaleBase::vvodRRN()
{
    return isTransId() ? QStringLiteral(" Введите из чека поле <ID ТРАНЗАКЦИИ>")
                       : QStringLiteral(" Введите из чека поле <...RRN>");
}

// Collects the original payment's details from the receipt's VC records. Where a kind occurs more
// than once the last record wins; without a VCOPL record origAmount stays 0, which makes vzv send
// a plain refund.
void PpSmartSaleBase::getVcParm()
{
    authCode.clear();
    rrn.clear();
    shortRrn.clear();
    transId.clear();
    origAmount = 0;
    if (!curCh || !jrn)
        return;
    const int kopRrn = jrn->getKop(QStringLiteral("VCRRN"));
    const int kopOpl = jrn->getKop(QStringLiteral("VCOPL"));
    const int kopSlip = jrn->getKop(QStringLiteral("VCSLIP"));
    const QString authMark = QStringLiteral("КОД АВТОРИЗАЦИИ:");
    QStringList slip;
    for (int i = 0; i < curCh->getRecCount(); ++i) {
        QByteArray r = curCh->getRec(i);
        const int op = jrn->getOper(&r);
        if (op == kopRrn) {
            rrn = jrn->reprFromRec(r, QStringLiteral("текст"), QString()).trimmed();
        } else if (op == kopOpl) {
            origAmount = TabDsr::int64FromRec(&r, jrn->s2Summa2);
        } else if (op == kopSlip) {
            const QString line = jrn->reprFromRec(r, QStringLiteral("текст"), QString());
            slip << line;
            // The code is whatever follows the marker, trimmed: "КОД АВТОРИЗАЦИИ: 123456" gives
            // "123456".
            const int at = line.indexOf(authMark);
            if (at >= 0)
                authCode = line.mid(at + authMark.size()).trimmed();
        }
    }
    // The slip is searched only when no VCRRN record gave a reference. getRrnFromLine stores what
    // it finds in the members, and getRrn then chooses between them.
    if (rrn.isEmpty()) {
        for (const QString &line : slip)
            getRrnFromLine(line);
        rrn = getRrn();
    }
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::/getVcParm:")
                           << curCh->getRecCount() << authCode << rrn << origAmount;
}

// Prefers the kind of reference the driver works with and falls back to the other, so the result
// is empty only when both are.
QString PpSmartSaleBase::getRrn()
{
    if (isTransId())
        return transId.isEmpty() ? rrn : transId;
    return rrn.isEmpty() ? transId : rrn;
}

// Writes the slip and its reference into the receipt under the given record kind. Returns true
// when there is no receipt or journal to write to, and false if any record or the file failed.
bool PpSmartSaleBase::chkToJrn(const QString &kind)
{
    // The references are taken afresh from this slip; otherwise one read for an earlier payment
    // could be recorded with it.
    rrn.clear();
    shortRrn.clear();
    transId.clear();
    for (const QString &line : slipLines)
        getRrnFromLine(line);
    rrn = getRrn();
    if (!curCh || !jrn)
        return true;
    bool ok = true;
    // The record is written before ok is looked at, so one failed line does not stop the lines
    // after it.
    for (const QString &line : slipLines)
        ok = curCh->putNewRec(jrn->creTXT(kind, line), nullptr, true, false) >= 0 && ok;
    // A cancellation's reference goes under RRNAVR and any other under RRN, which keeps the two
    // apart in the receipt.
    if (!rrn.isEmpty())
        ok = curCh->putNewRec(
                 jrn->creTXT(kind == QLatin1String("BANKAVR") ? QStringLiteral("RRNAVR") : QStringLiteral("RRN"), rrn),
                 nullptr, true, false)
                 >= 0
             && ok;
    // What the terminal did must survive a restart of the till.
    return curCh->toFile() && ok;
}

// Prints slipLines on the fiscal register and stops at the first line that fails, leaving its code
// in slipRc. With no register at all it returns false with slipRc still 0.
bool PpSmartSaleBase::chkToFr()
{
    slipRc = 0;
    if (!fr)
        fr = fiscReg;
    if (!fr)
        return false;
    for (const QString &line : slipLines) {
        slipRc = fr->printLine(line, 1);
        if (slipRc != 0)
            return false;
    }
    return true;
}

int PpSmartSaleBase::printSlipDoc()
{
    const int rc = slipDocToFr([this]() { return chkToFr() ? 0 : slipRc; });
    if (rc == 0)
        return 0;
    lastMsg(1, QStringLiteral("Чек терминала не напечатан: %1").arg(fr->getErrText(rc)));
    return 1;
}

// Prints the slip twice; the second copy is tried only if the first went through.
void PpSmartSaleBase::slipCopiesToFr()
{
    if (chkToFr() && chkToFr())
        return;
    lastMsg(1, QStringLiteral("Чек терминала не напечатан: %1").arg(fr ? fr->getErrText(slipRc) : QStringLiteral("нет ФР")));
}

void PpSmartSaleBase::logChek()
{
    if (slipLines.isEmpty()) {
        SysLog::logText(QStringLiteral("SmartSale: нет чека."));
        return;
    }
    SysLog::logText(drvName + QStringLiteral(": чек --------------."));
    for (const QString &line : slipLines)
        SysLog::logText(line);
    SysLog::logText(drvName + QStringLiteral(": /чек --------------."));
}

// Cancels the current operation and returns 1 when it was cancelled or there was no amount to
// cancel, 0 when the link is down or the cancellation failed. This is the reverse of prd and vzv,
// where 0 is success.
int PpSmartSaleBase::avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip)
{
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::avarOtm:") << mainFr << printSlip;
    // The operation just approved (the desk has not finished it yet) is what
    // is cancelled, else the receipt's card payment.
    if (sumOper == 0)
        sumOper = ch ? ch->opl2 : 0;
    if (sumOper == 0)
        return 1;
    lastMsgText.clear();
    if (!linkCheck())
        return 0;
    curCh = ch;
    parentWin = parent;
    title = QStringLiteral("Пинпад. Аварийная отмена");
    // the lines of the operation before are not this cancellation's slip
    slipLines.clear();
    const int code = avarotm();
    // A cancellation the terminal confirmed is recorded even when the
    // cashier pressed the cancel key while its answer came.
    if (code == 0 && !chkToJrn(QStringLiteral("BANKAVR")))
        lastMsg(1, QStringLiteral("Чек терминала не записан в чек."));
    // a refusal before any exchange has no slip; a refused exchange may
    // bring one of its own
    if (printSlip && (code == 0 || !slipLines.isEmpty()))
        slipCopiesToFr();
    // Forgotten whatever the outcome, so the next call starts from the receipt's own card payment.
    sumOper = 0;
    return code == 0 ? 1 : 0;
}

// Repeats the last request with its operation replaced by 53. clearOper is deliberately absent:
// the amount, transaction number and other items must still be those of the operation being
// cancelled.
int PpSmartSaleBase::avarotm()
{
    if (expOper != 1 && expOper != 4)
        return setErr(18);
    if (!replOper53())
        return setErr(19);
    // Changed only after the replacement worked, because the answer is matched against expOper.
    expOper = 53;
    logRequest(QStringLiteral("avarotm"));
    const int r = obmen(isTestKkmTrans(), false, true);
    if (r != 0)
        logChek();
    return r;
}
