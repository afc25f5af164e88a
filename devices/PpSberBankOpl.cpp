// Sberbank card operations the desk starts: payment and refund of a receipt
// (PUR, REF), refund by reference number and emergency cancellation (VOI),
// and the slip of an answer in the receipt and on the register.
#include "devices/PpSberBank.h"

#include <QDebug>

#include "common/StatusNames.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

namespace {

// The text of the last record of that kind in the receipt; empty when none.
QString lastText(JrnCurCh *ch, const QString &kind, bool skipFirst, bool *found = nullptr)
{
    QString text;
    if (found)
        *found = false;
    if (!ch || !jrn)
        return text;
    const int kop = jrn->getKop(kind);
    for (int i = skipFirst ? 1 : 0; i < ch->getRecCount(); ++i) {
        QByteArray r = ch->getRec(i);
        if (jrn->getOper(&r) != kop)
            continue;
        text = jrn->reprFromRec(r, QStringLiteral("текст"), QString()).trimmed();
        if (found)
            *found = true;
    }
    return text;
}

} // namespace

int PpSberBank::begOper(JrnCurCh *ch, int summa, const QString &rrnText, const QString &t)
{
    lastMsgText.clear();
    if (flNoInit)
        return initError();
    if (!needLink())
        return 1;
    curCh = ch;
    sumOper = summa;
    rrn = rrnText;
    title = t;
    lastOper.valid = false;
    return 0;
}

int PpSberBank::zombiStop(int rc) const
{
    // A zombie cancellation that timed out or was cancelled ends the wait
    // of the whole operation: its own request is then not sent at all.
    if (rc == 0 && flOtmena)
        return zombiRc == 6 ? 6 : 5;
    return rc;
}

int PpSberBank::opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent)
{
    otdelForFr(mainFr);
    numObmen = 1;
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::opl:") << summa << isDvaUrLica() << mainFr << otdelMain
                 << otdelDop;
    if (const int rc = begOper(ch, summa, QString(), QString()))
        return rc;
    const int type = ch ? ch->chekType : 0;
    if (type == 2) {
        title = QStringLiteral("Пинпад. Продажа");
    } else if (type == 3) {
        bool byChek = false;
        lastText(ch, QStringLiteral("VCREKV"), true, &byChek);
        if (byChek) {
            title = QStringLiteral("Пинпад. Возврат по чеку.");
            getVcParm();
            // The buyer gets back what the desk returns, never more than the
            // card paid for the earlier receipt.
            if (summa > vcOpl) {
                lastMsg(1, QStringLiteral("Сумма возврата больше оплаты картой по чеку."));
                return 1;
            }
        } else {
            title = QStringLiteral("Пинпад. Возврат");
        }
    } else {
        lastMsg(1, QStringLiteral("Недопустимый тип чека - %1.").arg(chekTypeToStr(type)));
        return 1;
    }
    setRptExecWin(parent);
    numObmen = 1;
    int rc = zombiStop(otmZombi());
    if (rc == 0) {
        setWinTitle(title);
        rc = ttkChek();
    }
    delRptExecWin();
    if (rc == 0 || rc == 3) {
        // The terminal has charged the card: the payment stands, a slip that
        // did not reach the receipt is told in the last message.
        if (!chkToJrn(QStringLiteral("BANKCHEK")))
            lastMsg(1, QStringLiteral("%1. Чек терминала не записан в чек.").arg(title));
        lastOper.valid = true;
        lastOper.ch = ch;
        lastOper.ern = ern;
        lastOper.amount = sumOper;
        lastOper.rrn = rrn;
        lastOper.otdelMain = mainFr;
    }
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::/opl:") << rc << rrn;
    return rc;
}

int PpSberBank::ttkChek()
{
    return ttkChekStd();
}

int PpSberBank::ttkChekStd()
{
    if (flNoInit)
        return initError();
    startOutRpl();
    setNextReqId();
    if (const int rc = openOperLink(QStringLiteral("ttkChekStd"), title))
        return rc;
    ++ernCounter;
    ern = ernCounter;
    haveErn = true;
    // The marker is on disk before the terminal can charge anybody: without
    // it an operation left unanswered would never be cancelled before the
    // next one, so the request is not sent.
    if (!putErn()) {
        closeOperLink();
        lastMsg(1, QStringLiteral("%1. Не создан файл неоконченной операции. Операция не выполнена.").arg(title));
        return 1;
    }
    rqErn.set(QByteArray::number(ern));
    rqAmount.set(QByteArray::number(sumOper));
    rqMsgId.set(curCh && curCh->chekType == 2 ? QByteArray("PUR") : QByteArray("REF"));
    reqList.clear();
    reqList << rqMsgId << rqEcr << rqErn << rqAmount << rqBufSize;
    if (!rrn.isEmpty()) {
        rqRrn.set(rrn.toLatin1());
        reqList << rqRrn;
    }
    if (rqReqId.length > 0)
        reqList << rqReqId;
    if (isDvaUrLica()) {
        rqOtdel.set(QByteArray(1, char(otdel)));
        reqList << rqOtdel;
    }
    if (protocol == 2 && dbgObm)
        dbgListTLV(QStringLiteral("PpSberBank::ttkChekStd input:"), reqList, false);
    const int rc = exchange(title, true, true, true);
    // The terminal has the request: a time-out or the cashier's cancel says
    // nothing of what it did. Its marker stays for the cancellation.
    if (rc == 5 || rc == 6)
        lastMsg(1, QStringLiteral("Результат операции на терминале неизвестен. Если она прошла, её отменят перед "
                                  "следующей операцией по карте."));
    if (anRrn.length > 0)
        rrn = tlvvToStr(anRrn);
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::/ttkChekStd:") << rc << rrn;
    return rc;
}

void PpSberBank::getVcParm()
{
    rrn.clear();
    vcOpl = 0;
    if (!curCh || !jrn)
        return;
    const int kopRrn = jrn->getKop(QStringLiteral("VCRRN"));
    const int kopOpl = jrn->getKop(QStringLiteral("VCOPL"));
    for (int i = 0; i < curCh->getRecCount(); ++i) {
        QByteArray r = curCh->getRec(i);
        const int op = jrn->getOper(&r);
        if (op == kopRrn)
            rrn = jrn->reprFromRec(r, QStringLiteral("текст"), QString()).trimmed();
        else if (op == kopOpl)
            vcOpl = int(TabDsr::int64FromRec(&r, jrn->s2Summa2));
    }
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::getVcParm:") << rrn << vcOpl;
}

int PpSberBank::vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrnText, bool printSlip, QWidget *parent)
{
    otdelForFr(mainFr);
    if (const int rc = begOper(ch, summa, rrnText, QStringLiteral("Пинпад. Возврат на карту")))
        return rc;
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::opl 2:") << summa << rrn;
    setRptExecWin(parent);
    numObmen = 1;
    int rc = zombiStop(otmZombi());
    if (rc != 0) {
        delRptExecWin();
        return rc;
    }
    if (!haveErn) {
        ern = ++ernCounter;
        haveErn = true;
    }
    setWinTitle(title);
    rc = otmOper(title);
    delRptExecWin();
    // No marker is kept for a refund by number: the cashier checks it.
    if (rc == 5 || rc == 6)
        lastMsg(1, QStringLiteral("Результат операции на терминале неизвестен. Проверьте её на терминале."));
    // 3: the terminal refunded, but another amount than asked. The money has
    // moved: its slip and reference number go into the receipt as for 0.
    if (rc == 0 || rc == 3) {
        // The refund is done at the bank whatever the receipt and the slip do.
        if (!chkToJrn(QStringLiteral("BANKCHEK")))
            lastMsg(1, QStringLiteral("%1. Чек терминала не записан в чек.").arg(title));
        if (printSlip)
            slipCopiesToFr();
    }
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("PpSberBank::/vzvRrn:") << rc;
    return rc;
}

int PpSberBank::avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip)
{
    qDebug() << logPrefix + QStringLiteral("PpSberBank::avarOtm:") << mainFr << printSlip;
    otdelForFr(mainFr);
    if (flNoInit) {
        static_cast<void>(initError()); // its text is the message; avarOtm answers 0 for nothing cancelled
        return 0;
    }
    if (!needLink())
        return 0;
    curCh = ch;
    title = QStringLiteral("Пинпад. Аварийная отмена");
    setRptExecWin(parent);
    lastMsgText.clear();
    numObmen = 1;
    // What to cancel: the marker file, else the last operation of this
    // receipt (the desk confirmed it with oplTerm before it failed), else the
    // card payment the receipt itself records.
    if (getErn()) {
        rrn = lastOper.valid && lastOper.ern == ern ? lastOper.rrn : QString();
    } else if (lastOper.valid && lastOper.ch == ch) {
        ern = lastOper.ern;
        haveErn = true;
        sumOper = lastOper.amount;
        rrn = lastOper.rrn;
    } else {
        const QString recRrn = lastText(ch, QStringLiteral("RRN"), false);
        // A receipt holds one non-cash payment at most: the card's may be
        // of any of the non-cash kinds.
        const int paid = ch ? ch->opl2 + ch->opl3 + ch->opl4 : 0;
        const auto lastOf = [ch](const char *kind) {
            return ch && jrn ? ch->findLastRecKop(jrn->getKop(QString::fromLatin1(kind))) : -1;
        };
        const int madeAt = qMax(lastOf("BANKCHEK"), lastOf("RRN"));
        // Nothing to cancel: no card operation was made for the receipt, or
        // the terminal has answered the cancellation of the last one.
        if ((madeAt < 0 && paid <= 0) || (madeAt >= 0 && qMax(lastOf("BANKAVR"), lastOf("RRNAVR")) > madeAt)) {
            delRptExecWin();
            return 1;
        }
        // The terminal's slip or payment stands in the receipt, but the
        // operation cannot be named to the terminal (an answer without its
        // reference number, a payment the desk did not record): the card
        // may stay charged, which the cashier settles on the terminal.
        if (recRrn.isEmpty() || paid <= 0) {
            lastMsg(1, QStringLiteral("%1. Операция по карте не опознана: в чеке нет номера ссылки или суммы оплаты "
                                      "картой. Отмените операцию на терминале.")
                           .arg(title));
            delRptExecWin();
            return 0;
        }
        rrn = recRrn;
        sumOper = paid;
        if (!haveErn) {
            ern = ++ernCounter;
            haveErn = true;
        }
    }
    const int rc = otmOper(QStringLiteral("Аварийная отмена"));
    // 3: the terminal cancelled, but for another amount than the card paid
    // (the amounts are in the last message). It has answered: neither the
    // marker nor the operation is cancelled once more, its slip goes into
    // the receipt, and the cashier settles the difference; the receipt's
    // card part is not taken as reversed.
    if (rc == 0 || rc == 3) {
        delErn();
        lastOper.valid = false;
        if (!chkToJrn(QStringLiteral("BANKAVR")))
            lastMsg(1, QStringLiteral("%1. Чек терминала не записан в чек.").arg(title));
    }
    if (rc == 3)
        lastMsg(1, QStringLiteral("%1. Терминал отменил операцию не на сумму оплаты картой. Проверьте операцию на "
                                  "терминале.")
                       .arg(title));
    if (printSlip)
        slipCopiesToFr();
    delRptExecWin();
    return rc == 0 ? 1 : 0;
}

QStringList PpSberBank::getChek() const
{
    QString text = receipt;
    if (text.isEmpty())
        text = pds1;
    if (text.isEmpty())
        text = pds2;
    if (text.isEmpty())
        return QStringList();
    QStringList first, second;
    bool inSecond = false;
    int empty = 0;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        if (line.isEmpty()) {
            if (++empty == 3)
                inSecond = true;
            continue;
        }
        empty = 0;
        (inSecond ? second : first) << line;
    }
    const bool dropSecond = optRepr(QStringLiteral("удалять второй чек"), QStringLiteral("+")) == QLatin1String("+");
    if (!second.isEmpty() && !dropSecond)
        first << second;
    return first;
}

bool PpSberBank::chkToJrn(const QString &kind, bool save)
{
    if (!curCh || !jrn)
        return true;
    bool ok = true;
    for (const QString &line : getChek())
        ok = curCh->putNewRec(jrn->creTXT(kind, line), nullptr, true, false) >= 0 && ok;
    if (anRrn.length > 0) {
        rrn = tlvvToStr(anRrn);
        ok = curCh->putNewRec(jrn->creTXT(kind == QLatin1String("BANKAVR") ? QStringLiteral("RRNAVR") : QStringLiteral("RRN"),
                                          rrn),
                              nullptr, true, false)
                 >= 0
             && ok;
    }
    // What the terminal did must survive a restart of the till.
    if (save && !curCh->toFile())
        ok = false;
    return ok;
}

int PpSberBank::chkToFr()
{
    slipRc = 0;
    if (!fr)
        fr = fiscReg;
    if (!fr)
        return 0;
    for (const QString &line : getChek()) {
        slipRc = fr->printLine(line, 1);
        if (slipRc != 0)
            return 0;
    }
    return 1;
}

void PpSberBank::slipCopiesToFr()
{
    if (chkToFr() == 1 && chkToFr() == 1)
        return;
    lastMsg(1, QStringLiteral("%1. Чек терминала не напечатан: %2")
                   .arg(title, fr ? fr->getErrText(slipRc) : QStringLiteral("нет ФР")));
}
