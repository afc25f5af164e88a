// The SmartSale drivers' bank reports: the routing of the report names, the
// reconciliation with its journal records and slip, the terminal's short
// and full reports, and the check of the shift's bank cheques.
#include "platform/windows/smartsale/PpSmartSaleBase.h"

#include <QDebug>

#include "common/SysLog.h"
#include "journal/FrTypeBankChek.h"
#include "journal/FrTypeSmnBeznalRpt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

// Runs the bank reports and checks the shift's card slips. execReport accepts only names from
// rptList, which getReports hands out, and passes them to the reconciliation or to one of the two
// parameter reports. Each of these fills the request, runs obmen and prints what arrived in
// slipLines; the reconciliation also records its totals in the receipt before printing. rptCheks
// talks to no terminal and works on the cheques already gathered in its argument.
void PpSmartSaleBase::getReports(QStringList *list)
{
    if (list)
        *list << rptList;
}

// Result codes: 0 done, 1 failed, 3 driver not initialised or no link, 4 a name that is not in
// rptList, 5 cancelled by the cashier.
int PpSmartSaleBase::execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent)
{
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::execReport:") << rpt << flNoInit;
    // Another component's report: its last message stays as it is.
    if (!rptList.contains(rpt))
        return 4;
    lastMsgText.clear();
    if (flNoInit) {
        lastMsg(3, initErrText);
        return 3;
    }
    if (!linkCheck())
        return 3;
    curCh = ch;
    title = rpt;
    parentWin = parent;
    lastMsgText.clear();
    // A name that is in rptList but matches none of the branches keeps this 4 and is returned as
    // 1, since 4 itself is kept for names of other components.
    int r = 4;
    if (rpt.contains(drvTag + QStringLiteral(": Сверка")))
        r = sverka();
    else if (rpt.contains(drvTag + QStringLiteral(": Краткий отчёт")))
        r = shortRpt();
    else if (rpt.contains(drvTag + QStringLiteral(": Полный отчёт")))
        r = fullRpt();
    // Looked at before r, so that a cancelled report is told apart from one that failed.
    if (flOtmena)
        return 5;
    return r != 0 ? 1 : 0;
}

// Runs the reconciliation, operation 59, records its totals and then prints the slip. Returns the
// exchange's code first, then 1 for totals not recorded, then the result of printing.
int PpSmartSaleBase::sverka()
{
    // Comes before the request is built: the console driver tests the link here, and clearOper
    // below then starts a fresh request.
    beforeSverka();
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::sverka:");
    clearOper();
    put(DateTime, timeText());
    expOper = 59;
    put(Operation, QStringLiteral("59"));
    put(TransFld, QString::number(numTrans));
    put(TermId, idTerm);
    logRequest(QStringLiteral("sverka"));
    const int r = obmen(isTestKkmTrans(), false, true);
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::/sverka:") << r;
    // The terminal's totals go into the receipt whatever the answer; totals
    // that did not, and a report that did not print, fail the report.
    bool kept = true;
    if (curCh && jrn) {
        // Must run before the BANKSMNZAKR record is made, as it sets sverkaKol and sverkaSum from
        // the slip.
        rptSverkaSlip(slipLines);
        kept = curCh->putNewRec(jrn->creTXT(QStringLiteral("REPORT"), QStringLiteral("SS: Сверка")), nullptr, true, false) >= 0;
        // The call stands before kept, so the slip is recorded even when the record before it
        // failed; the puts around it follow the same order.
        kept = chkToJrn(QStringLiteral("BANKCHEK")) && kept;
        kept = curCh->putNewRec(jrn->crePsr(QStringLiteral("BANKSMNZAKR"), sverkaKol, sverkaSum), nullptr, true,
                                false)
                   >= 0
               && kept;
        // Stores the exchange code and the message beside the totals, so a refused reconciliation
        // can be recognised in the receipt.
        kept = curCh->putNewRec(jrn->creTXTM(QStringLiteral("RPTRC"), r, lastMsgText), nullptr, true, false) >= 0 && kept;
        // chkToJrn has already saved the file once, but the totals and the result code were added
        // after that.
        kept = curCh->toFile() && kept;
    }
    // Returned only now, after the records are written, because a refused reconciliation has to
    // leave them too.
    if (r != 0)
        return r;
    if (!kept) {
        lastMsg(1, QStringLiteral("Итоги сверки не записаны в чек."));
        return 1;
    }
    if (const int rp = printSlipDoc())
        return rp;
    lastMsgText.clear();
    lastMsg(0, QStringLiteral("Дождитесь на пинпаде сообщения 'Ожидание команды от ККМ'"));
    return 0;
}

// Requests a terminal report through operation 63, with user command 20 for the short one and 21
// for the full one. It only leaves the slip in slipLines; printing is up to the caller, which lets
// sverkaKl print later.
int PpSmartSaleBase::parmRpt(bool full)
{
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::parmRpt:") << full;
    clearOper();
    expUserOper = full ? 21 : 20;
    expOper = 63;
    put(Operation, QStringLiteral("63"));
    put(TermId, idTerm);
    put(UserCmd, full ? QStringLiteral("21") : QStringLiteral("20"));
    logRequest(QStringLiteral("parmRpt"));
    const int r = obmen(false, true, true);
    if (dbgProt)
        qDebug().noquote() << logPrefix + QLatin1Char(' ') + cls() + QStringLiteral("::/parmRpt:") << r;
    return r;
}

int PpSmartSaleBase::shortRpt()
{
    if (const int r = parmRpt(false))
        return r;
    return printSlipDoc();
}

int PpSmartSaleBase::fullRpt()
{
    if (const int r = parmRpt(true))
        return r;
    return printSlipDoc();
}

// Reads the amount, number, card and date out of each cheque's slip, stores the amount in int2 and
// reports gaps in the numbering through messages. The result is 0 in every case, so gaps show only
// in messages and the trace.
int PpSmartSaleBase::rptCheks(FrTypeSmnBeznalRpt *rpt)
{
    if (!rpt)
        return 0;
    const QString head = logPrefix + QLatin1Char(' ') + cls();
    qDebug().noquote() << head + QStringLiteral("::rptCheks:") << rpt->cheks.size() << rpt->int4 << rpt->int5;
    rpt->int6 = 0;
    rpt->int7 = 0;
    const QString mSum = QStringLiteral("СУММА:");
    const QString mCard = QStringLiteral("КАРТА:");
    const QString mDate = QStringLiteral("ДАТА(ТЕРМИНАЛ):");
    const QString mNum = QStringLiteral("ЧЕК:");
    bool odobreno = false;
    bool first = true;
    int prevNom = 0;
    qint64 total = 0;
    for (int i = 0; i < rpt->cheks.size(); ++i) {
        FrTypeBankChek &c = rpt->cheks[i];
        // Each cheque has the amount of its own slip, 0 without one.
        qint64 amount = 0;
        QString card, date, numText;
        for (const QString &line : c.lines) {
            int at = -1;
            // A line counts for the first marker found in it, in this order. If a marker occurs on
            // several lines of one slip, the last one wins.
            if ((at = line.indexOf(mSum)) >= 0)
                amount = summa(line.mid(at + mSum.size()));
            else if ((at = line.indexOf(mCard)) >= 0)
                card = line.mid(at + mCard.size()).trimmed();
            else if ((at = line.indexOf(mDate)) >= 0)
                date = line.mid(at + mDate.size()).trimmed();
            else if ((at = line.indexOf(mNum)) >= 0)
                numText = line.mid(at + mNum.size()).trimmed();
            // Set by any approved cheque and not reset between cheques; it goes only into the
            // closing trace.
            if (line.contains(QStringLiteral("ОДОБРЕНО")))
                odobreno = true;
        }
        // A cheque without a slip has no number, so it takes no part in the check and leaves
        // prevNom as it was.
        if (!c.lines.isEmpty()) {
            const int nom = numText.toInt();
            // Each number must be one above the last. For 5, 6, 8 the third cheque gives the
            // message "6 8". A slip without a number counts as 0, so 5, none, 6 gives two
            // messages, "5 0" and "0 6".
            if (!first && nom != prevNom + 1) {
                qDebug().noquote() << QStringLiteral("!!! ******************************************");
                qDebug().noquote() << QStringLiteral("Нарушение нумерации чеков, текущий %1, предыдущий %2")
                                          .arg(nom)
                                          .arg(prevNom);
                rpt->messages << QStringLiteral("Нарушение нумерации чеков: %1 %2").arg(prevNom).arg(nom);
            }
            prevNom = nom;
            first = false;
        }
        c.int2 = amount;
        total += amount;
        qDebug().noquote() << head + QStringLiteral("::rptCheks bank i:") << i + 1 << date << amount << total << card
                           << prevNom;
        qDebug().noquote() << head + QStringLiteral("::rptCheks jrn i:") << i + 1 << c.int3 << c.int4 << c.int1
                           << c.lines.size();
    }
    qDebug().noquote() << head + QStringLiteral("::rptCheks itog:") << odobreno << rpt->cheks.size() << total;
    return 0;
}
