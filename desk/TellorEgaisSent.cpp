// The mark of an EGAIS cheque sent to the transport module for the open
// receipt: saved before the cheque goes, taken out by the module's answer
// (the marks reported with its ticket, or its refusal), and found after a
// restart in a receipt that came back without the answer, whose cheque the
// module may have taken all the same. Sent again, its bottles would be sold
// twice in EGAIS: the cashier, who can see the module's cheques, says
// whether it took it.
//
// The mark is a terminal error record ("PPERR") of a text of its own, as the
// card's and the SBP code's are: a receipt stored with it reads as one whose
// outside party did not settle it.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "egais/EgaisTellor.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"

namespace {

const char kSentText[] = "ЕГАИС: чек отправлен в УТМ, ответ не получен";

// The receipt's last mark, -1 when it holds none.
int sentAt(JrnCurCh *c)
{
    if (!c || !jrn)
        return -1;
    const int kErr = jrn->getKop(QStringLiteral("PPERR"));
    const QString sent = QString::fromUtf8(kSentText);
    for (int i = c->getRecCount() - 1; i >= 0; --i) {
        QByteArray r = c->getRec(i);
        if (jrn->getOper(&r) == kErr && TabDsr::stringFromRec(&r, jrn->txtText, QString()).trimmed() == sent)
            return i;
    }
    return -1;
}

} // namespace

bool Tellor::markEgaisSent(const QString &title)
{
    chekPut(pjcc, jrn->creTXT(QStringLiteral("PPERR"), QString::fromUtf8(kSentText)));
    if (saveChek(title))
        return true;
    // Nothing on the disk says the cheque went: it does not go.
    settleEgaisSent();
    return false;
}

bool Tellor::egaisSentLeft()
{
    return sentAt(pjcc) >= 0;
}

void Tellor::settleEgaisSent()
{
    for (int n = sentAt(pjcc); n >= 0; n = sentAt(pjcc))
        if (pjcc->remRec(n).isEmpty())
            break;
}

int Tellor::egaisLeftSent(const QString &title, bool cancel)
{
    if (sentAt(pjcc) < 0 || !pegaiskas)
        return 0;
    SysLoad::logErrT(QStringLiteral("Tellor::egaisLeftSent: ЕГАИС-чек отправлен до перезапуска, ответ не получен"));
    const QString what = cancel ? QStringLiteral("Принят: он отменяется в ЕГАИС вместе с чеком. Не принят: чек "
                                                 "отменяется без ЕГАИС-чека.")
                                : QStringLiteral("Принят: чек регистрируется без квитанции ЕГАИС. Не принят: ЕГАИС-чек "
                                                 "отправляется снова.");
    questionOpen = true;
    const bool taken
        = errCase(title,
                  QStringLiteral("ЕГАИС-чек этого чека мог быть принят УТМ до сбоя питания: проверьте его в УТМ.\n")
                      + what + QStringLiteral("\nЕГАИС-чек принят УТМ?"),
                  QStringLiteral("Принят"), QStringLiteral("Не принят"), true, parentWid)
          == 1;
    questionOpen = false;
    SysLoad::logErrT(QStringLiteral("Tellor::egaisLeftSent: %1").arg(taken ? QStringLiteral("принят")
                                                                           : QStringLiteral("не принят")));
    settleEgaisSent();
    if (!taken)
        return 0;
    if (!pegaiskas->markTaken(pjcc)) {
        outError(1, title, QStringLiteral("Отметка ЕГАИС-чека не записана в чек. Чек не зарегистрирован."));
        return 1;
    }
    saveChekOrTell(title);
    return 2;
}

bool Tellor::egaisLetsCancel(const QString &title, bool ask)
{
    if (sentAt(pjcc) < 0)
        return true;
    // A cheque the module took is recalled by the cancel of the receipt
    // through the EGAIS of the desk; without it nothing could recall it.
    const bool canAsk = ask && pegaiskas && egaisKasOk;
    if (canAsk)
        return egaisLeftSent(title, true) != 1;
    SysLoad::logErrT(QStringLiteral("Tellor::egaisLetsCancel: ЕГАИС-чек без ответа УТМ, чек не отменён"));
    outError(1, title,
             ask ? QStringLiteral("ЕГАИС-чек мог быть принят УТМ до сбоя питания, а ЕГАИС на кассе не работает: "
                                  "чек не отменён.\nОтмените чек, когда ЕГАИС заработает.")
                 : QStringLiteral("ЕГАИС-чек мог быть принят УТМ до сбоя питания: чек не отменён.\n"
                                  "Нажмите «Отмена чека»: касса спросит, принят ли он."));
    return false;
}
