// The mark of a card operation asked of the terminal for the open receipt:
// saved before the terminal moves money, taken out by its answer (the slips,
// or the terminal's error), and found after a power cut in a receipt that
// came back without the answer, whose money may have moved all the same.
// So too the mark of a reversal of the receipt's card operation.
//
// The mark is a terminal error record ("PPERR") of a text of its own: a
// receipt stored with it reads as one the terminal did not settle to every
// reader of receipts (the shift journal, the back office, the cancel of a
// refund receipt), which is what an unsettled operation is; an answered
// operation never keeps it.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "devices/Pinpad.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"

namespace {

const char kAskedText[] = "Пинпад: операция по карте запрошена, сумма ";
// The mark of a reversal of the receipt's card operation asked of the
// terminal: the card part may be given back to the buyer once it is asked.
const char kCancelAskedText[] = "Пинпад: отмена оплаты по карте запрошена, сумма ";

// The last mark of the text in the receipt, -1 when it holds none.
int askedAt(JrnCurCh *c, const char *text = kAskedText)
{
    if (!c || !jrn)
        return -1;
    const int kErr = jrn->getKop(QStringLiteral("PPERR"));
    const QString asked = QString::fromUtf8(text);
    for (int i = c->getRecCount() - 1; i >= 0; --i) {
        QByteArray r = c->getRec(i);
        if (jrn->getOper(&r) == kErr && TabDsr::stringFromRec(&r, jrn->txtText, QString()).startsWith(asked))
            return i;
    }
    return -1;
}

// The amount the mark at n was asked for, as the receipt shows it.
QString askedAmount(JrnCurCh *c, int n, const char *text = kAskedText)
{
    QByteArray mark = c->getRec(n);
    return TabDsr::stringFromRec(&mark, jrn->txtText, QString()).mid(QString::fromUtf8(text).size()).trimmed();
}

// The marks of the text go from the receipt.
void settleMarks(JrnCurCh *c, const char *text)
{
    for (int n = askedAt(c, text); n >= 0; n = askedAt(c, text))
        if (c->remRec(n).isEmpty())
            break;
}

} // namespace

int Tellor::lastCancelSlipAt()
{
    return qMax(pjcc->findLastRecKop(jrn->getKop(QStringLiteral("BANKAVR"))),
                pjcc->findLastRecKop(jrn->getKop(QStringLiteral("RRNAVR"))));
}

JrnCurCh *Tellor::askedChek()
{
    // The main part of a receipt over two registers is paid with the whole
    // receipt on the disk: the mark goes there.
    return splitMain && psjcc && psjcc->getRecCount() > 0 ? psjcc : pjcc;
}

bool Tellor::markTerminalAsked(int summa, const QString &title)
{
    JrnCurCh *c = askedChek();
    chekPut(c, jrn->creTXT(QStringLiteral("PPERR"), QString::fromUtf8(kAskedText) + TabDsr::int64ToStr(summa, 4, QString()).trimmed()));
    if (saveChek(title, c))
        return true;
    // Nothing on the disk says the terminal was asked: it is not asked.
    settleTerminalAsked();
    return false;
}

void Tellor::settleTerminalAsked()
{
    for (JrnCurCh *c : {pjcc, psjcc})
        settleMarks(c, kAskedText);
}

int Tellor::reverseAtTerminal(bool emergency)
{
    const QString title = QStringLiteral("Отмена оплаты по кредитной карте.");
    // Back after a restart with the mark, the terminal was asked before the
    // power went and its answer was lost: it may have given the card part
    // back already.
    const int left = askedAt(pjcc, kCancelAskedText);
    pjcc->tovReport();
    const QString amount = left >= 0 ? askedAmount(pjcc, left, kCancelAskedText)
                                     : TabDsr::int64ToStr(curPp->sumOper != 0 ? curPp->sumOper : pjcc->opl2, 4, QString())
                                           .trimmed();
    // The terminal is asked with the disk saying so. (The main part of a
    // split receipt leaves the whole receipt on the disk, unpaid as it
    // comes back.)
    if (left < 0 && !splitMain) {
        chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"), QString::fromUtf8(kCancelAskedText) + amount));
        if (!saveChek(title)) {
            settleMarks(pjcc, kCancelAskedText);
            return -1;
        }
    }
    const bool savedNet = isNetZapr;
    const bool savedBusy = flItogBusy;
    isNetZapr = true;
    flItogBusy = true;
    bool ok = curPp->avarOtm(pjcc, curPpMain, parentWid, emergency) == 1;
    isNetZapr = savedNet;
    flItogBusy = savedBusy;
    if (!ok && left >= 0) {
        // A terminal that finds nothing to cancel now may have reversed it
        // before the power went: the cashier sees which at the terminal.
        const QString msg = curPp->getLastMsg().trimmed();
        questionOpen = true;
        ok = errCase(title,
                     QStringLiteral("Отмена оплаты по карте на сумму %1 могла пройти до сбоя питания: проверьте её на "
                                    "терминале.")
                             .arg(amount)
                         + (msg.isEmpty() ? QString() : QLatin1Char('\n') + msg)
                         + QStringLiteral("\nОтмена прошла на терминале?"),
                     QStringLiteral("Прошла"), QStringLiteral("Не прошла"), true, parentWid)
             == 1;
        questionOpen = false;
        SysLoad::logErrT(QStringLiteral("Tellor::reverseAtTerminal: %1 %2").arg(amount, ok ? QStringLiteral("прошла")
                                                                                        : QStringLiteral("не прошла")));
    }
    // The answer is in the receipt; the caller saves it there.
    settleMarks(pjcc, kCancelAskedText);
    return ok ? 1 : 0;
}

int Tellor::terminalLeftAsked(bool cancellable, bool askCashier, const QString &title)
{
    const int n = askedAt(pjcc);
    if (n < 0)
        return 0;
    const QString amount = askedAmount(pjcc, n);
    SysLoad::logErrT(QStringLiteral("Tellor::terminalLeftAsked: %1 %2 %3").arg(amount).arg(cancellable).arg(bool(curPp)));
    // A payment the terminal may hold is cancelled there, when it can name
    // one: the cancel's slip in the receipt says it did. A terminal that
    // answers there is nothing to cancel knows nothing of an operation of
    // the run before the restart, which is no proof that none was made; a
    // refund by the reference number has no cancel at all.
    QString msg;
    if (cancellable && curPp) {
        const bool savedNet = isNetZapr;
        const bool savedBusy = flItogBusy;
        isNetZapr = true;
        flItogBusy = true;
        const bool done = curPp->avarOtm(pjcc, curPpMain, parentWid, true) == 1 && lastCancelSlipAt() > n;
        isNetZapr = savedNet;
        flItogBusy = savedBusy;
        msg = curPp->getLastMsg().trimmed();
        if (done) {
            curPp->oplTerm();
            markCardOprCancelled();
            settleTerminalAsked();
            chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"),
                                      QStringLiteral("Пинпад: отмена оплаты по кредитной карте без ошибок.")));
            // Asked again only from a receipt whose disk holds the cancel.
            return saveChek(title) ? 0 : 1;
        }
    }
    const QString what = QStringLiteral("Операция по карте на сумму %1 могла пройти до сбоя питания: проверьте её на "
                                         "терминале.")
                             .arg(amount)
                         + (msg.isEmpty() ? QString() : QLatin1Char('\n') + msg);
    if (askCashier) {
        questionOpen = true;
        const bool made = errCase(title, what + QStringLiteral("\nОперация прошла на терминале?"),
                                  QStringLiteral("Прошла"), QStringLiteral("Не прошла"), true, parentWid)
                          == 1;
        questionOpen = false;
        SysLoad::logErrT(QStringLiteral("Tellor::terminalLeftAsked: %1 %2").arg(amount, made ? QStringLiteral("прошла")
                                                                                           : QStringLiteral("не прошла")));
        // Made, the receipt takes it without the terminal's slip, which went
        // with the power; not made, it is asked again under a mark of its
        // own. Neither leaves an error of the terminal in a receipt its
        // terminal may settle.
        settleTerminalAsked();
        return made ? 2 : 0;
    }
    // Left to the cashier: the mark gives way to the terminal's error of an
    // operation not known, so that the payment key, pressed again once the
    // cashier has seen to the terminal, asks it anew.
    pjcc->replRec(n, jrn->creTXT(QStringLiteral("PPERR"),
                                 QStringLiteral("Пинпад: операция по карте на сумму %1 могла пройти до сбоя питания")
                                     .arg(amount)));
    saveChekOrTell(title);
    outError(1, title,
             what + QStringLiteral("\nЕсли она прошла, отмените её на терминале, затем оплатите чек снова. Чек не оплачен."));
    return 1;
}

bool Tellor::askedSettledFor(int kind)
{
    // The mark of the text left unanswered: the cashier told what settles
    // it (`told`, the amount for %1), and false.
    const auto unsettled = [this, kind](const char *text, const QString &told) {
        const int n = askedAt(pjcc, text);
        if (n < 0)
            return true;
        const QString amount = askedAmount(pjcc, n, text);
        SysLoad::logErrT(QStringLiteral("Tellor::askedSettledFor: %1 %2 %3").arg(kind).arg(amount, QString::fromUtf8(text)));
        outError(1, QStringLiteral("Оплата"), told.arg(amount));
        return false;
    };
    // A reversal of the card part the terminal may have made before a
    // restart: the receipt is not paid holding a part given back.
    if (!unsettled(kCancelAskedText,
                   QStringLiteral("Отмена оплаты по карте на сумму %1 могла пройти до сбоя питания. Сначала нажмите "
                                  "сторно оплаты картой или отмените чек: отмена будет проверена на терминале. Оплата не "
                                  "принята.")))
        return false;
    // An SBP code the buyer may have paid before a restart first.
    if (!sbpSettledFor(kind))
        return false;
    // A kind the terminal pays settles the mark itself before it asks the
    // terminal (oplKreKrt); cash and SBP would take the money a second time.
    if (kind >= 2 && kind <= 4 && !isSbpKind(kind))
        return true;
    return unsettled(kAskedText, QStringLiteral("Операция по карте на сумму %1 могла пройти до сбоя питания. Сначала "
                                                "нажмите клавишу оплаты картой: она проверит операцию на терминале. "
                                                "Оплата не принята."));
}
